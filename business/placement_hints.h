#pragma once
// What dropping a task on each cell of the room timetable would do, for every period at
// once: place it, be refused for the teacher or for a class or for a wish (不排时间), or
// nothing (the cell is taken, or the task has no period left). One pass per task: the teacher's and the classes' placed
// lessons are read once, not once per cell. The answers are the placement engine's own, as
// the file stands when they are read.
#include <map>
#include <memory>
#include <string>

#include "business/class_crc.h"
#include "business/crc_task_remain.h"
#include "business/placement_engine.h"
#include "business/wishes.h"
#include "db/connection.h"

namespace business {

enum class DropHint { Place, TeacherConflict, ClassConflict, Forbidden, Taken, NoPeriodsLeft };

struct TTaskHints {
    struct Blocker {
        DropHint kind = DropHint::Place;  // Place: nothing in the way
        std::string cellCode;             // the lesson in the way
    };

    TCrcTaskRemain task;
    std::map<std::string, Blocker> byPeriod;  // by trimmed period name
    std::shared_ptr<const TWishBook> wishes;  // the task's

    // What a drop on a cell of the period does; `taken`: the cell holds a lesson. Without a
    // room, only the wishes that hold in every room of the period count.
    DropHint At(const std::string& periodName, bool taken, const std::string& room = {}) const;
    // The wish's refusal for the cell (or, without a room, for the whole period); empty when none.
    std::string WishAt(const std::string& periodName, const std::string& room = {}) const;
    // The lesson in the way of a free cell of the period (kind Place when none).
    const Blocker& BlockerAt(const std::string& periodName) const;
};

class TPlacementHints {
public:
    TPlacementHints(db::Connection& connection, const std::string& undecidedTeacher);

    // Throws db::Error when there is no such task.
    TTaskHints ForTask(const std::string& taskCode);
    // The engine's refusal text for a blocker; empty when nothing is in the way.
    std::string Message(const TTaskHints::Blocker& blocker);

private:
    db::Connection& connection_;
    TCrcDBProcess engine_;
    TCrcTaskRemainDBProcess tasks_;
    TClassCrcDBProcess classes_;
};

}  // namespace business
