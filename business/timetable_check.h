#pragma once
// The check of the timetable against its tasks and the rewrites of their derived columns,
// shared by the check window and the headless tool. The reports are lines of text under
// section headers; yes/no values are written "-1" and "0". The rewrites write each row with
// the rows it carries along whole (a savepoint of its own), committed in batches of a few
// hundred, so a run that stops half way keeps the batches before it and can be run again.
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
// Teachers whose name contains the placeholder teacher's name are left out.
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

// "重写任务": each task's course-plan task codes, combined flag, and (when asked, or when
// no course-plan task points to it) its teaching group's name and size, from the
// course-plan tasks that point to it; those get their flags, and the same name and size.
TRewriteResult RewriteTasks(db::Connection& connection, bool rename, bool resize);

// "重写课表": placed cells take weight 100 and their task's remark; a placed cell whose task
// is gone is freed, its remark keeping the lost code, unless its remark holds an occupancy
// mark; a free cell naming a task is cleared.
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
