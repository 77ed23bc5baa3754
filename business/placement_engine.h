#pragma once
// The only code that puts a period of a scheduling task into a timetable cell or takes it
// out again. A placement is refused when the task's teacher or one of its classes is
// already taught in that period, or when a wish forbids the period or the room (TWishBook). Each operation runs in one transaction, its checks
// included, and answers with an outcome and one message text.
#include <string>
#include <vector>

#include "business/class_crc.h"
#include "business/course_plan_task.h"
#include "business/crc_task_remain.h"
#include "business/room_crc.h"
#include "db/connection.h"

namespace business {

enum class PlacementOutcome {
    Done,         // placed or removed; the message says what
    Refused,      // a teacher or class conflict, or a wish; nothing written
    NothingDone,  // the cell is taken (or, removing, free), or the task has no periods left
    Error,        // the message is the error's text; nothing written
};

class TCrcDBProcess {
public:
    // `undecidedTeacher`: the placeholder teacher's name; a teacher whose name contains it
    // is never tested for conflicts.
    TCrcDBProcess(db::Connection& connection, std::string undecidedTeacher);

    // The caller sets the task's code and the cell's room and period names (or its code).
    PlacementOutcome PlaceTask(TCrcTaskRemain& task, TRoomCrc& cell, std::string& message);
    // The probe carries the period, room and type of a cell and the task code, teacher,
    // combined flag and teaching group of a task. True when the message is not empty: a
    // conflict, or the text of an error.
    bool CheckConflicts(const TRoomCrc& probe, std::string& message);
    // The caller sets the cell's room and period (or its code); the task removed is the one
    // the cell holds, whose code ends up in `task`. A placed cell is always freed: when its
    // task no longer exists (or it never held one) no counters move.
    PlacementOutcome RemoveTask(TRoomCrc& cell, TCrcTaskRemain& task, std::string& message);
    // Moves the lesson of `from` into the free cell `to` in one transaction; the conflicts
    // are those the lesson would meet once it has left `from`. Refused or failed, nothing
    // changes. The messages are those of the removal and of the placement (Done: both set;
    // otherwise the one that says why).
    PlacementOutcome MoveTask(TRoomCrc& from, TRoomCrc& to, TCrcTaskRemain& task,
                              std::string& removal, std::string& placement);

    // The rules by which it judges, for those that show them beforehand (hints, suggestions,
    // the automatic placement):
    // whether a teacher is the placeholder, never tested for conflicts;
    bool IsUndecided(const std::string& teacher) const;
    // the classes a task is tested for: those of its course-plan tasks and its teaching
    // group's name, which names the class of a single-class task;
    std::vector<std::string> TaskClasses(const std::string& taskCode, const std::string& teachingGroup);
    // the refusal's text for the lesson of a placed cell in the way.
    std::string ConflictText(const std::string& kind, const std::string& cellCode);
    static constexpr const char* kTeacherConflict = "教师冲突：";
    static constexpr const char* kClassConflict = "班级冲突：";

    // Working records that windows fill before calling and read afterwards.
    TClassCrc FClassProbe;
    TCoursePlanTask FPlanTaskProbe;
    TCrcTaskRemain FPlaceTask;
    TRoomCrc FPlaceCell;
    TCrcTaskRemain FRemoveTask;
    TRoomCrc FRemoveCell;

private:
    // The conflict message, or empty; errors are thrown.
    std::string findConflict(const TRoomCrc& probe);
    std::vector<std::string> periodsEndingWith(const std::string& period);

    db::Connection& connection_;
    std::string undecidedTeacher_;
    TCrcTaskRemainDBProcess tasks_;
    TRoomCrcDBProcess cells_;
    TClassCrcDBProcess classes_;
    TCoursePlanTaskDBProcess planTasks_;
};

}  // namespace business
