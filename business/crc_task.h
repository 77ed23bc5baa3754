#pragma once
// Scheduling tasks: what the room timetable places. Each department numbers its tasks in
// its own range of IDs, base + 1 to base + 999 (the base is `param2` of its [system] row);
// the code is the ID in decimal. The teacher is stored by staff number, "0000000" while
// undecided.
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"

namespace business {

// A task to read or write, or the criteria of a list: FCode, FCourse, FTeachingGroup,
// FTeacher, FRoomRequirement and FDept take part when not empty, FIsCombined when true.
// FCourse and FDept come from vCrcTask; writes leave them out. When written, FTeacher may
// hold a staff number or a name.
struct TCrcTask {
    std::string FCode;
    std::string FCourse;
    std::string FTeachingGroup;
    std::string FTeacher;
    int FPeriodsToPlace = 0;
    std::string FRoomRequirement;
    int FGroupSize = 0;
    bool FIsCombined = false;
    std::string FTaskCodes;  // course-plan task codes, each followed by a comma when combined
    int FWeeksToPlace = 0;
    std::string FDept;
    int FPeriodsPlaced = 0;
    std::string FMemo;
};

class TCrcTaskDBProcess {
public:
    explicit TCrcTaskDBProcess(db::Connection& connection);

    // Fills the task of FCode from vCrcTask; false and the record unchanged when none.
    bool GetCrcTaskByCode(TCrcTask& task);
    // One line per distinct row of `columns` (comma-separated vCrcTask columns, checked
    // against the view) over the tasks the criteria select: the values joined by ", ". An
    // empty column list leaves the list as it was.
    void ListCrcTaskLines(const TCrcTask& task, const std::string& columns, const std::string& extra,
                          const db::Params& extraParams, std::vector<std::string>& list);
    // Opens on GridQuery() the vCrcTask rows the criteria select; answers the count.
    int OpenCrcTasks(const TCrcTask& task, const std::string& extra, const db::Params& extraParams);
    db::Query& GridQuery() { return grid_; }
    // " WHERE " and one condition for each field that takes part, each followed by
    // " AND ", then " " and `extra` (program text, a complete condition).
    static std::string BuildCrcTaskFilter(const TCrcTask& task, const std::string& extra,
                                          db::Params& params);

    // Creates the task with the next free ID of the department's range, in one
    // transaction; on return FCode holds its code. A full range, an ID already taken (the
    // ranges of two departments overlap) or a failed write is a db::Error naming it, and
    // no row is changed.
    void InsertCrcTask(TCrcTask& task, const std::string& deptID);
    // Rewrites the stored columns of the task of FCode; false when there is none or the
    // write failed.
    bool UpdateCrcTask(const TCrcTask& task);
    // Deletes the task of FCode; false when there was none.
    bool DeleteCrcTask(const TCrcTask& task);

private:
    // The staff number of the teacher whose staff number or name is `teacher` (of two of
    // that name the task's `current` one, else the first), or "0000000".
    std::string resolveTeacher(const std::string& teacher, const std::string& current);

    db::Connection& connection_;
    db::Query query_;
    db::Query grid_;
};

}  // namespace business
