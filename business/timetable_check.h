#pragma once
// The check of the timetable against its tasks and the rewrites of their derived columns,
// shared by the check window and the headless tool. The reports are lines of text under
// section headers; yes/no values are written "-1" and "0". The rewrites write each row with
// the rows it carries along whole (a savepoint of its own), committed in batches of a few
// hundred, so a run that stops half way keeps the batches before it and can be run again.
#include <cstdint>
#include <string>
#include <vector>

#include "db/connection.h"

namespace business {

struct TCheckLine {
    std::string text;
    bool isHeader = false;

    bool operator==(const TCheckLine&) const = default;
};
using TCheckReport = std::vector<TCheckLine>;

// Teachers ("教师冲突") and classes ("班级冲突") placed in more than one room in one period.
// Teachers whose name contains the placeholder teacher's name are left out. Then placed
// lessons that break a wish ("不排时间"; the wish may be younger than the lesson), one line
// each: period, room, task and group, and the refusal the engine would give now.
TCheckReport ConflictList(db::Connection& connection, const std::string& undecidedTeacher);

// Cells against tasks ("课表检查"), tasks against cells and course-plan tasks
// ("排课任务检查"), course-plan tasks against tasks ("开课任务检查"). Changes nothing.
TCheckReport ConsistencyCheck(db::Connection& connection);

// True when some line of the report is not a header.
bool HasProblems(const TCheckReport& report);

struct TRewriteResult {
    int rowsWalked = 0;
    int tasksChanged = 0;
    int coursePlanTasksChanged = 0;
    int cellsChanged = 0;
    std::vector<std::string> changes;  // one line per row changed: its key, old -> new values

    int rowsChanged() const { return tasksChanged + coursePlanTasksChanged + cellsChanged; }
};

// A task's counters as its placed cells give them: `已排节` the placed cells that hold it,
// `待排节` what is left of all its periods (`已排节` + `待排节` as they were), never below 0.
struct TTaskCounters {
    std::int64_t placed = 0;
    std::int64_t toPlace = 0;
};
TTaskCounters CountersFromCells(std::int64_t placedBefore, std::int64_t toPlaceBefore,
                                std::int64_t placedCells);

// Sets the counters of the tasks with these codes from their placed cells; a code that no
// task has is passed over. For a writer that changed tasks or cells other than through the
// placement engine, as the compare's update and insert do.
void RecountTasks(db::Connection& connection, const std::vector<std::string>& taskCodes);

// "重写任务": each task's course-plan task codes, combined flag, and (when asked, or when
// no course-plan task points to it) its teaching group's name and size, from the
// course-plan tasks that point to it; those get their flags, and the same name and size.
// Its counters are set from its placed cells (CountersFromCells).
TRewriteResult RewriteTasks(db::Connection& connection, bool rename, bool resize);

// "重写课表": placed cells take weight 100, and their task's remark when they have none of
// their own (a remark a user typed stays); a placed cell whose task is gone is freed, its
// remark keeping the lost code, unless its remark holds an occupancy mark; a free cell
// naming a task is cleared.
TRewriteResult RewriteTimetable(db::Connection& connection);

// "重写任务: ..." / "重写课表: ...": how many rows were walked and changed.
std::string TasksRewriteSummary(const TRewriteResult& result);
std::string TimetableRewriteSummary(const TRewriteResult& result);

// What each rewrite walks, and the rows it reads for one walked row (bound to the row's
// field `keyField`); for showing them beside each other.
struct TRewriteSource {
    const char* walk;
    const char* lookup;
    const char* keyField;
};
extern const TRewriteSource kTaskRewriteSource;
extern const TRewriteSource kTimetableRewriteSource;

// The text a remark holds to keep a cell occupied without a task.
inline constexpr const char* kOccupancyMark = "占用标记";

}  // namespace business
