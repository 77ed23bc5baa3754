/*
 * Reads the timetable cells (Curriculum), the scheduling tasks (CrcTask) and the course-plan tasks
 * into in-memory queries, and either reports mismatches as text lines under section headers or
 * rewrites the columns derived from them. ConflictList and ConsistencyCheck only read.
 * RewriteTasks and RewriteTimetable walk one table and build the wanted column values for each
 * row. changesOf compares those values with the stored row, and write updates only the columns
 * that differ, one savepoint per walked row inside a db::Batch. RecountTasks and RewriteTasks both
 * take a task's counters from CountersFromCells.
 */
#include "business/timetable_check.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "business/course_plan_task.h"
#include "business/wishes.h"
#include "db/batch.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

// RewriteTasks runs only the walk statement. The per-row lookup text is for display: the rewrite
// itself reads every course-plan task in one statement and groups the rows by 排课任务编号.
const TRewriteSource kTaskRewriteSource = {
    "SELECT ID, 编号, 任务编号, 是否合班, 排课班, 排课人数, 待排节, 已排节, 备注 FROM CrcTask "
    "ORDER BY 编号",
    "SELECT ID, 任务编号, 班号, 排课任务编号, 是否单班, 是否合班, 合班备注, 排课班, 排课人数, "
    "是否设置, 备注 FROM CoursePlanTask WHERE 排课任务编号 = ? ORDER BY ID",
    "编号"};

// RewriteTimetable runs the walk statement over every cell. It finds each cell's task in a map
// built from one read of CrcTask, not by running the lookup for each cell.
const TRewriteSource kTimetableRewriteSource = {
    "SELECT ID, 编号, 是否已排, 排课任务编号, 排课权重, 备注 FROM Curriculum ORDER BY ID",
    "SELECT 编号, 任务编号, 是否合班, 排课人数, 待排节, 已排节, 备注 FROM CrcTask WHERE 编号 = ?",
    "排课任务编号"};

namespace {

using db::toText;

// The stored value, without a copy.
const db::Value& at(const db::Query& q, int row, int column) {
    return q.row(row)[column];
}

std::string yesNo(const db::Value& v) {
    // Any value db::toBool takes as true is shown as "-1", whatever number is stored.
    return db::toBool(v) ? "-1" : "0";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether `code` is one of the comma-separated codes: a code that merely holds it, as
// "CPT10" holds "CPT1", is another code.
bool listsCode(const std::string& codes, const std::string& code) {
    // Example: in "CPT1, CPT10", looking for "CPT10" first tries the piece "CPT1", whose length 4
    // differs from 5. It then tries " CPT10", which is "CPT10" once the leading space is trimmed,
    // and matches.
    std::size_t start = 0;
    // The loop runs while start <= size, so a trailing empty piece after a final comma is visited
    // too. An empty piece never matches, because last > first is required, so an empty list
    // returns false.
    while (start <= codes.size()) {
        std::size_t end = codes.find(',', start);
        if (end == std::string::npos) end = codes.size();
        std::size_t first = start, last = end;
        while (first < last && codes[first] == ' ') ++first;
        while (last > first && codes[last - 1] == ' ') --last;
        if (last > first && codes.compare(first, last - first, code) == 0 &&
            code.size() == last - first)
            return true;
        // After the last piece end equals the size, so start passes it and the loop stops.
        start = end + 1;
    }
    return false;
}

// The rows of a statement keyed by the text of one column; a null key is left out, as a
// look-up "column = ?" never finds it.
std::unordered_map<std::string, int> rowsByKey(const db::Query& q, int column) {
    std::unordered_map<std::string, int> rows;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Value& key = at(q, r, column);
        // emplace does not overwrite, so a repeated key keeps its first row in the statement's
        // order.
        if (!db::isNull(key)) rows.emplace(toText(key), r);
    }
    return rows;
}

// Count per key of "SELECT key, Count(...) ... GROUP BY key".
std::unordered_map<std::string, std::int64_t> countsByKey(db::Connection& c, const char* sql,
                                                          const db::Params& params = {}) {
    db::Query q(c);
    q.open(sql, params);
    std::unordered_map<std::string, std::int64_t> counts;
    for (int r = 0; r < q.rowCount(); ++r)
        if (!db::isNull(at(q, r, 0))) counts[toText(at(q, r, 0))] = db::toInteger(at(q, r, 1));
    return counts;
}

// A null key or a key not in the map counts as 0, so a task with no grouped rows reads as having
// none.
template <typename Map>
auto countOf(const Map& counts, const db::Value& key) -> typename Map::mapped_type {
    if (db::isNull(key)) return 0;
    const auto it = counts.find(toText(key));
    return it == counts.end() ? 0 : it->second;
}

// Expects columns in the order period, name, count. It adds the section header first, then one
// line per grouped row, for example "P3, X 在2冲突2条".
void addConflicts(db::Connection& c, TCheckReport& report, const char* header, const char* sql,
                  const std::string& skippedName) {
    report.push_back({header, true});
    db::Query q(c);
    q.open(sql);
    for (int r = 0; r < q.rowCount(); ++r) {
        const std::string name = toText(at(q, r, 1));
        // An empty placeholder name is held by every name; it must not hide them all.
        if (!skippedName.empty() && contains(name, skippedName)) continue;
        const std::string count = toText(at(q, r, 2));
        report.push_back(
            {toText(at(q, r, 0)) + ", " + name + " 在" + count + "冲突" + count + "条"});
    }
}

// Only placed cells are read. The inner joins drop a cell whose room, period or task has no
// matching row, so such a cell is never tested against the wishes.
void addWishBreaks(db::Connection& c, TCheckReport& report) {
    report.push_back({"不排时间", true});
    const TWishBook wishes(c);
    db::Query q(c);
    q.open("SELECT p.节时, r.教室, t.编号, t.排课班 FROM Curriculum cu JOIN Room r ON r.编号 = cu.教室 "
           "JOIN Period p ON p.编号 = cu.节时 JOIN CrcTask t ON t.编号 = cu.排课任务编号 "
           "WHERE cu.是否已排 = 1 ORDER BY p.ID, r.教室");
    for (int r = 0; r < q.rowCount(); ++r) {
        // The period name is trimmed by the schema helper before the look-up, so it matches the
        // form Refusal receives.
        const std::string period = db::schema::trimmedPeriodName(toText(at(q, r, 0)));
        const std::string room = toText(at(q, r, 1)), task = toText(at(q, r, 2));
        const std::string refusal = wishes.Refusal(task, room, period);
        // An empty refusal means the placement breaks no wish, so no line is added.
        if (!refusal.empty())
            report.push_back({period + ", " + room + ", " + task + " " + toText(at(q, r, 3)) + ": " + refusal});
    }
}

// Columns of the CrcTask statement the checks read, in its order.
enum TaskColumn { tCode, tPlanCodes, tCombined, tGroup, tSize, tRoom, tToPlace, tPlaced, tMemo };
// Columns of the course-plan task statement of the last section.
enum PlanColumn { pCode, pTask, pCombined, pGroup, pSize, pRoom, pHours, pWeeks, pSingle, pSet };

}  // namespace

// Sections come in a fixed order: teacher clashes, class clashes, then wish breaks. Class clashes
// pass an empty placeholder, so no class is skipped.
TCheckReport ConflictList(db::Connection& connection, const std::string& undecidedTeacher) {
    connection.ensureOpen();
    TCheckReport report;
    addConflicts(connection, report, "教师冲突",
                 "SELECT 节时, 主讲教师, Count(教室) AS 教室之计数 FROM vCrcConflictTeacher "
                 "GROUP BY 节时, 主讲教师 HAVING (Count(教室)>1) ORDER BY 节时, 主讲教师",
                 undecidedTeacher);
    addConflicts(connection, report, "班级冲突",
                 "SELECT 节时, 班级, Count(教室) AS 教室之计数 FROM vCrcConflictClass "
                 "GROUP BY 节时, 班级 HAVING (Count(教室)>1) ORDER BY 节时, 班级",
                 "");
    addWishBreaks(connection, report);
    return report;
}

// Each table is read once and compared in memory; the lines and their numbers are those of
// a walk that looks every row up in turn.
TCheckReport ConsistencyCheck(db::Connection& connection) {
    connection.ensureOpen();
    TCheckReport report;
    // n numbers lines across all three sections. numbered advances it for each line in the first
    // two sections, while the third section advances it once per course-plan row, whether or not
    // that row yields a line.
    int n = 1;
    auto line = [&](const std::string& text) { report.push_back({text}); };
    auto numbered = [&](const std::string& text) {
        line("[" + std::to_string(n) + "] " + text);
        ++n;
    };

    db::Query tasks(connection);
    // The select list must stay in TaskColumn order, because every later read indexes the row by
    // those enumerators.
    tasks.open(
        "SELECT 编号, 任务编号, 是否合班, 排课班, 排课人数, 教室要求, 待排节, 已排节, 备注 "
        "FROM CrcTask ORDER BY 编号");
    const auto taskByCode = rowsByKey(tasks, tCode);

    report.push_back({"课表检查", true});
    {
        // A free occupancy mark (a placed cell without task, kept so by the rewrite) is
        // meant to be there.
        db::Query placed(connection);
        // The count is bound as a parameter for instr. A placed cell with an empty code whose
        // remark lacks the mark is still counted, under the empty code.
        placed.open(
            "SELECT DISTINCT 排课任务编号, Count(排课任务编号) AS 次数 FROM vCurriculum "
            "WHERE (是否已排=1) AND NOT (排课任务编号 = '' AND instr(备注, ?) > 0) "
            "GROUP BY 排课任务编号 ORDER BY 排课任务编号",
            {std::string(kOccupancyMark)});
        for (int r = 0; r < placed.rowCount(); ++r) {
            const std::string code = toText(at(placed, r, 0));
            const std::int64_t k = db::toInteger(at(placed, r, 1));
            const auto task = taskByCode.find(code);
            // A code absent from the task map, including an empty one, gets the "找不到 排课任务" line.
            if (task == taskByCode.end()) {
                numbered(code + ", 课表中已排 " + std::to_string(k) + " 节，却找不到 排课任务 ");
            } else if (const db::Value& p = at(tasks, task->second, tPlaced);
                       db::toInteger(p) != k) {
                numbered(code + ", 已排标记 " + toText(p) + " 节，课表中找到 " + std::to_string(k) +
                         " 节");
            }
        }
    }

    report.push_back({"排课任务检查", true});
    {
        // Counts every cell row naming the task with no 是否已排 filter, so free cells that still name
        // a task add to k.
        const auto cellCounts = countsByKey(
            connection,
            "SELECT 排课任务编号, Count(编号) AS 次数 FROM vCurriculum GROUP BY 排课任务编号");
        const auto planCounts = countsByKey(connection,
                                            "SELECT 排课任务编号, Count(任务编号) AS 次数 FROM "
                                            "vCoursePlanTask GROUP BY 排课任务编号");
        for (int r = 0; r < tasks.rowCount(); ++r) {
            const db::Value& codeValue = at(tasks, r, tCode);
            const std::string code = toText(codeValue);
            const std::int64_t k = countOf(cellCounts, codeValue);
            const std::string p = toText(at(tasks, r, tPlaced));
            const std::int64_t placed = db::toInteger(at(tasks, r, tPlaced));
            // Example: 5 cells and 已排节 4 gives "多排"; 3 cells and 已排节 4 gives "少排".
            if (k != placed)
                numbered(code + ", 课表中已排 " + std::to_string(k) + " 节，任务中却登记已排 " + p +
                         (k > placed ? " 节，多排" : " 节，少排"));
            const std::int64_t m = countOf(planCounts, codeValue);
            const std::string ms = std::to_string(m);
            // m is the number of course-plan tasks that point to this task; 0 means nothing sets
            // it.
            if (m == 0) {
                numbered(code + ", 未设 " + ms + " 条，多余 ");
            } else if (m >= 2) {
                if (!db::toBool(at(tasks, r, tCombined)))
                    numbered(code + ", 由 " + ms + " 条开课任务设置，排课任务表合班登记 " +
                             yesNo(at(tasks, r, tCombined)) + " 错误");
                const std::string codes = toText(at(tasks, r, tPlanCodes));
                // Only the presence of a comma is tested here; whether each code is listed is
                // checked per course-plan row in the next section.
                if (!contains(codes, ","))
                    numbered(code + ", 由 " + ms +
                             " 条开课任务设置，排课任务表中开课任务编号登记 " + codes + " 缺少");
            }
        }
    }

    report.push_back({"开课任务检查", true});
    {
        db::Query plans(connection);
        // The select list must stay in PlanColumn order, because v() indexes the row by those
        // enumerators.
        plans.open(
            "SELECT DISTINCT 任务编号, 排课任务编号, 是否合班, 排课班, 排课人数, 教室要求, 周学时, "
            "周数, 是否单班, 是否设置 FROM vCoursePlanTask ORDER BY 任务编号");
        for (int r = 0; r < plans.rowCount(); ++r, ++n) {
            auto v = [&](PlanColumn c) -> const db::Value& { return at(plans, r, c); };
            const std::string t = toText(v(pCode));
            const std::string c = toText(v(pTask));
            // The opening bracket is left off so each line can put its severity letter first, as
            // in "[E7] CPT2, ...".
            const std::string num = std::to_string(n) + "] " + t;
            // For an unset course-plan task, only a stray combined flag or task code is reported,
            // and the remaining checks are skipped.
            if (!db::toBool(v(pSet))) {
                if (db::toBool(v(pCombined)))
                    line("[W" + num + ", 未设, 却为合班" + yesNo(v(pCombined)));
                if (!c.empty()) line("[W" + num + ", 未设, 却有排课任务编号" + c);
                continue;
            }
            // Once the row is marked as set, the task it names must exist, or none of the field
            // comparisons can run.
            const auto found = taskByCode.find(c);
            if (found == taskByCode.end()) {
                line("[E" + num + ", 已设, 但排课任务表中 找不到编号" + c + " 记录");
                continue;
            }
            auto task = [&](TaskColumn col) -> const db::Value& {
                return at(tasks, found->second, col);
            };
            const std::string codes = toText(task(tPlanCodes));
            // Exact membership, so "CPT1" is not taken as listed in "CPT10".
            if (!listsCode(codes, t))
                line("[E" + num + ", 已设, 但 开课任务编号 " + t + "未登记入排课任务表编号 " +
                     codes + " .");
            // The raw stored values are compared, not their yes/no readings.
            if (v(pCombined) != task(tCombined))
                line("[E" + num + ", 已设, 合班 " + yesNo(v(pCombined)) + " 不同于排课任务表中 " +
                     yesNo(task(tCombined)) + ".");
            if (v(pGroup) != task(tGroup))
                line("[W" + num + ", 已设, 排课班 " + toText(v(pGroup)) + " 不同于排课任务表中 " +
                     toText(task(tGroup)) + ".");
            if (v(pSize) != task(tSize))
                line("[H" + num + ", 已排, 排课人数" + toText(v(pSize)) + " 不同于排课任务表中 " +
                     toText(task(tSize)) + " 人");
            // Example: 待排 2 and 已排 1 make 3. With 周学时 4 the line says "少于计划"; with 2 it says
            // "多于计划"; with 3 no line is added.
            const double scheduled = db::toFloat(task(tToPlace)) + db::toFloat(task(tPlaced));
            const double hours = db::toFloat(v(pHours));
            const std::string both =
                "待排" + toText(task(tToPlace)) + "＋已排" + toText(task(tPlaced));
            if (scheduled < hours)
                line("[E" + num + ", 已排, 周学时" + toText(v(pHours)) + "大于排课任务表中 " +
                     both + " ,少于计划");
            if (scheduled > hours)
                line("[E" + num + ", 已排, 周学时" + toText(v(pHours)) + " 小于排课任务表中 " +
                     both + " ,多于计划");
            // Single and combined are expected to be opposite; both set or both clear gives a
            // warning.
            if (db::toBool(v(pSingle)) == db::toBool(v(pCombined)))
                line("[W" + num + ", 已设, 合班 " + yesNo(v(pCombined)) + " ,单班 " +
                     yesNo(v(pSingle)));
        }
    }
    return report;
}

// An empty report, or one holding only headers, has no problems.
bool HasProblems(const TCheckReport& report) {
    return std::any_of(report.begin(), report.end(),
                       [](const TCheckLine& l) { return !l.isHeader; });
}

namespace {

// Values of these columns are shown through yesNo in change lines; all other columns appear as
// text.
const std::set<std::string> kYesNoColumns = {"是否合班", "是否单班", "是否设置", "是否已排"};

// A column name and the value wanted for it. write puts the name into SQL text, and every caller
// here passes a literal.
struct Assignment {
    std::string column;
    db::Value value;
};

// The assignments that change the row's stored values, and the line that tells them.
struct RowChange {
    // Only the assignments whose value differs from the stored one.
    std::vector<Assignment> set;
    std::string line;
};

// Each wanted column is found by name in q, so the statement must select it. Example line: "课表 12:
// 排课权重 0 -> 100; 备注  -> X", where the label comes before the first change and "; " separates the
// rest.
RowChange changesOf(const db::Query& q, int row, const std::string& label,
                    const std::vector<Assignment>& wanted) {
    RowChange change;
    for (const auto& a : wanted) {
        const db::Value& old = at(q, row, q.fieldIndex(a.column));
        if (old == a.value) continue;
        auto shown = [&](const db::Value& v) {
            return kYesNoColumns.count(a.column) ? yesNo(v) : toText(v);
        };
        change.line += (change.set.empty() ? label + ": " : "; ") + a.column + " " + shown(old) +
                       " -> " + shown(a.value);
        change.set.push_back(a);
    }
    return change;
}

// Builds "UPDATE table SET a = ?, b = ? WHERE ID = ?", with the id bound last. Callers call it
// only with a non-empty set; with none, the statement would have no assignment.
void write(db::Connection& c, const char* table, const db::Value& id, const RowChange& change) {
    std::string sql = std::string("UPDATE ") + table + " SET ";
    db::Params params;
    for (const auto& a : change.set) {
        sql += (params.empty() ? "" : ", ") + a.column + " = ?";
        params.push_back(a.value);
    }
    params.push_back(id);
    c.execute(sql + " WHERE ID = ?", params);
}

// Stored as integer 1 or 0.
db::Value yes(bool on) {
    return std::int64_t{on ? 1 : 0};
}

}  // namespace

TTaskCounters CountersFromCells(std::int64_t placedBefore, std::int64_t toPlaceBefore,
                                std::int64_t placedCells) {
    // Example: 已排 3 and 待排 2 with 4 placed cells give {4, 1}; with 7 cells they give {7, 0},
    // because the remainder is clamped at zero.
    return {placedCells, std::max<std::int64_t>(0, placedBefore + toPlaceBefore - placedCells)};
}

// All codes are updated in one transaction. The set removes duplicate codes and visits the rest in
// sorted order.
void RecountTasks(db::Connection& connection, const std::vector<std::string>& taskCodes) {
    connection.ensureOpen();
    db::Transaction tx(connection);
    for (const auto& code : std::set<std::string>(taskCodes.begin(), taskCodes.end())) {
        db::Query task(connection);
        task.open("SELECT 已排节, 待排节 FROM CrcTask WHERE 编号 = ?", {code});
        if (task.isEmpty()) continue;
        // Counts only the cells marked placed that name the task.
        const std::int64_t cells = db::toInteger(connection.scalar(
            "SELECT count(*) FROM Curriculum WHERE 是否已排 = 1 AND 排课任务编号 = ?", {code}));
        const TTaskCounters counters =
            CountersFromCells(task.field(0).asInteger(), task.field(1).asInteger(), cells);
        connection.execute("UPDATE CrcTask SET 已排节 = ?, 待排节 = ? WHERE 编号 = ?",
                           {counters.placed, counters.toPlace, code});
    }
    tx.commit();
}

// Reads the tasks, the placed-cell count per task, and every course-plan task once before writing
// anything.
TRewriteResult RewriteTasks(db::Connection& connection, bool rename, bool resize) {
    connection.ensureOpen();
    TRewriteResult result;
    db::Query tasks(connection);
    tasks.open(kTaskRewriteSource.walk);
    const auto placedCells = countsByKey(
        connection,
        "SELECT 排课任务编号, count(*) FROM Curriculum WHERE 是否已排 = 1 GROUP BY 排课任务编号");
    // Every course-plan task once, by the task it points to, in row order; a rewrite of one
    // task changes none of another's.
    db::Query plans(connection);
    plans.open(
        "SELECT ID, 任务编号, 班号, 排课任务编号, 是否单班, 是否合班, 合班备注, 排课班, 排课人数, "
        "是否设置, 备注 FROM CoursePlanTask ORDER BY ID");
    // Course-plan rows by the task code they name, kept in ID order. Rows with a null code belong
    // to no task.
    std::unordered_map<std::string, std::vector<int>> plansOf;
    const int planTaskField = plans.fieldIndex("排课任务编号");
    for (int r = 0; r < plans.rowCount(); ++r)
        if (!db::isNull(at(plans, r, planTaskField)))
            plansOf[toText(at(plans, r, planTaskField))].push_back(r);
    // The shared empty list for a task that no course-plan task names.
    const std::vector<int> none;
    TCoursePlanTaskDBProcess store(connection);
    db::Batch batch(connection);

    try {
        for (int r = 0; r < tasks.rowCount(); ++r, ++result.rowsWalked) {
            const db::Value& code = at(tasks, r, tasks.fieldIndex("编号"));
            const auto found = db::isNull(code) ? plansOf.end() : plansOf.find(toText(code));
            const std::vector<int>& rows = found == plansOf.end() ? none : found->second;

            std::vector<std::string> codes;
            std::string joined;
            for (int p : rows) {
                codes.push_back(toText(at(plans, p, plans.fieldIndex("任务编号"))));
                // Codes are joined without spaces in ID order, for example "CPT1,CPT2".
                joined += (codes.size() == 1 ? "" : ",") + codes.back();
            }
            // With no course-plan task, name stays "空" and size stays 0, because the look-up is
            // not called.
            std::string name = "空";
            int size = 0;
            if (!rows.empty()) store.GetCombinedClassName(codes, name, size);
            const bool combined = rows.size() >= 2;

            std::vector<std::pair<db::Value, RowChange>> planChanges;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int p = rows[i];
                // Every course-plan task of the task gets the same flags, and the same name and
                // size when asked.
                std::vector<Assignment> wanted = {{"是否合班", yes(combined)},
                                                  {"是否单班", yes(!combined)}};
                if (rename) wanted.push_back({"排课班", name});
                if (resize) wanted.push_back({"排课人数", std::int64_t{size}});
                wanted.push_back({"是否设置", yes(true)});
                RowChange change = changesOf(plans, p, "开课任务 " + codes[i], wanted);
                // Column 0 of the plans statement is ID, the key write needs.
                if (!change.set.empty())
                    planChanges.emplace_back(at(plans, p, 0), std::move(change));
            }
            std::vector<Assignment> wanted = {{"任务编号", joined}, {"是否合班", yes(combined)}};
            // The name is also written when it is still "空", so a task with no course-plan task
            // shows that name even without rename.
            if (rename || name == "空") wanted.push_back({"排课班", name});
            // Likewise, size 0 is written even without resize.
            if (resize || size == 0) wanted.push_back({"排课人数", std::int64_t{size}});
            const TTaskCounters counters =
                CountersFromCells(db::toInteger(at(tasks, r, tasks.fieldIndex("已排节"))),
                                  db::toInteger(at(tasks, r, tasks.fieldIndex("待排节"))),
                                  countOf(placedCells, code));
            wanted.push_back({"已排节", counters.placed});
            wanted.push_back({"待排节", counters.toPlace});
            // The walk statement holds every column named in wanted, as changesOf looks each one
            // up by name.
            const RowChange taskChange = changesOf(tasks, r, "排课任务 " + toText(code), wanted);
            // A task whose rows all already hold the wanted values writes nothing and is not
            // counted as changed.
            if (planChanges.empty() && taskChange.set.empty()) continue;

            // The course-plan rows and the task row share one savepoint, so they are kept or lost
            // together.
            db::Transaction row = batch.unit();
            for (const auto& [id, change] : planChanges)
                write(connection, "CoursePlanTask", id, change);
            if (!taskChange.set.empty()) write(connection, "CrcTask", at(tasks, r, 0), taskChange);
            row.commit();
            batch.unitDone();
            // Lines and counts are recorded only after commit, so the result lists only rows that
            // were written.
            for (const auto& [id, change] : planChanges) result.changes.push_back(change.line);
            if (!taskChange.set.empty()) result.changes.push_back(taskChange.line);
            result.coursePlanTasksChanged += static_cast<int>(planChanges.size());
            result.tasksChanged += taskChange.set.empty() ? 0 : 1;
        }
    } catch (...) {
        batch.keepDone();  // the tasks before the error stay rewritten
        throw;
    }
    // After a full walk, finish deals with the batch that is still open.
    batch.finish();
    return result;
}

// Cells fall into four cases: placed with an existing task, placed with a missing task and an
// occupancy mark, placed with a missing task and no mark, and free but naming a task. Free cells
// with no code are left as they are.
TRewriteResult RewriteTimetable(db::Connection& connection) {
    connection.ensureOpen();
    TRewriteResult result;
    db::Query cells(connection);
    cells.open(kTimetableRewriteSource.walk);
    db::Query tasks(connection);
    tasks.open("SELECT 编号, 备注 FROM CrcTask");
    // Column 1 of this statement is the task's remark, copied to cells that have none.
    const auto taskByCode = rowsByKey(tasks, 0);
    const int placedField = cells.fieldIndex("是否已排"),
              codeField = cells.fieldIndex("排课任务编号"), memoField = cells.fieldIndex("备注");
    const std::string mark = kOccupancyMark;
    db::Batch batch(connection);

    try {
        for (int r = 0; r < cells.rowCount(); ++r, ++result.rowsWalked) {
            const std::string code = toText(at(cells, r, codeField));
            const std::string memo = toText(at(cells, r, memoField));
            std::vector<Assignment> wanted;
            if (db::toBool(at(cells, r, placedField))) {
                const auto task = taskByCode.find(code);
                if (task != taskByCode.end()) {
                    wanted.push_back({"排课权重", std::int64_t{100}});
                    // A remark of the cell's own (typed by a user, or an occupancy mark) stays.
                    if (memo.empty()) wanted.push_back({"备注", at(tasks, task->second, 1)});
                } else if (contains(memo, mark)) {
                    // The cell stays placed as an occupancy holder, and its code is cleared;
                    // ConsistencyCheck skips such cells.
                    wanted = {{"排课权重", std::int64_t{100}}, {"排课任务编号", std::string()}};
                } else {
                    // The cell is freed, and its remark keeps the code of the missing task.
                    wanted = {{"排课权重", std::int64_t{0}},
                              {"备注", code},
                              {"排课任务编号", std::string()},
                              {"是否已排", yes(false)}};
                }
            } else if (!code.empty()) {
                wanted = {{"排课任务编号", std::string()},
                          {"排课权重", std::int64_t{0}},
                          {"备注", std::string()}};
            } else {
                continue;
            }
            // Column 1 of the walk is the cell's 编号, which labels its change line.
            const RowChange change = changesOf(cells, r, "课表 " + toText(at(cells, r, 1)), wanted);
            if (change.set.empty()) continue;
            db::Transaction row = batch.unit();
            // Column 0 of the walk is ID.
            write(connection, "Curriculum", at(cells, r, 0), change);
            row.commit();
            batch.unitDone();
            result.changes.push_back(change.line);
            ++result.cellsChanged;
        }
    } catch (...) {
        batch.keepDone();  // the cells before the error stay rewritten
        throw;
    }
    batch.finish();
    return result;
}

// rowsWalked here counts task rows.
std::string TasksRewriteSummary(const TRewriteResult& result) {
    return "重写任务：排课任务 " + std::to_string(result.rowsWalked) + " 条，改写排课任务 " +
           std::to_string(result.tasksChanged) + " 条、开课任务 " +
           std::to_string(result.coursePlanTasksChanged) + " 条";
}

// rowsWalked here counts cells.
std::string TimetableRewriteSummary(const TRewriteResult& result) {
    return "重写课表：课表单元 " + std::to_string(result.rowsWalked) + " 个，改写 " +
           std::to_string(result.cellsChanged) + " 个";
}

}  // namespace business
