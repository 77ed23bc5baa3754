/*
 * Answers questions about classes' lessons for the class timetable. It finds one lesson by task
 * code or by room and period, lists the distinct values of a column among lessons at a room and
 * period, and opens the grid of chosen classes. It also finds the placed cells that keep a teacher
 * or a set of classes busy. The busy queries are built as SQL text with their parameters appended
 * in the same order. They then yield either their first cell in some periods or all their cells,
 * ordered by room name and then cell ID.
 */
#include "business/class_crc.h"

#include "business/item_lists.h"
#include "db/collation.h"
#include "db/names.h"
#include "db/schema.h"

namespace business {

// Example: 3 gives "?, ?, ?"; 0 gives an empty string.
std::string placeholders(std::size_t n) {
    std::string marks;
    for (std::size_t i = 0; i < n; ++i) marks += i ? ", ?" : "?";
    return marks;
}

// Appends nine values in the order of the question marks below, so the text and params must change
// together. The union yields the staff numbers of teachers with that name, and the name itself
// when no teacher has it as staff number and it is not the placeholder number. It also yields the
// placeholder number when the name is the placeholder teacher's and no teacher holds that number.
std::string StaffNumbersShownAs(const std::string& teacherName, db::Params& params) {
    const std::string placeholder(db::kPlaceholderStaffNo);
    params.insert(params.end(), {teacherName, teacherName, teacherName, teacherName, placeholder,  // a number
                                 placeholder, teacherName, std::string(db::kPlaceholderTeacherName), placeholder});
    return "(SELECT 教工号 FROM Teacher WHERE 姓名 = ? "
           "UNION SELECT ? WHERE NOT EXISTS (SELECT 1 FROM Teacher WHERE 教工号 = ?) AND ? <> ? "
           "UNION SELECT ? WHERE ? = ? AND NOT EXISTS (SELECT 1 FROM Teacher WHERE 教工号 = ?))";
}

TClassCrcDBProcess::TClassCrcDBProcess(db::Connection& connection)
    : connection_(connection), lookup_(connection), grid_(connection) {
    connection_.ensureOpen();
}

bool TClassCrcDBProcess::GetClassEntry(TClassCrc& entry) {
    // Two look-ups rather than one with OR, so that each can use its index.
    lookup_.open("SELECT * FROM vCrcClass WHERE 任务编号 = ?", {entry.FTaskCode});
    // When no lesson has the task code, falls back to room and trimmed period.
    if (lookup_.isEmpty())
        lookup_.open("SELECT * FROM vCrcClass WHERE 教室 = ? AND trim(节时) = ?",
                     {entry.FRoom, db::schema::trimmedPeriodName(entry.FPeriod)});
    const bool found = !lookup_.isEmpty();
    // When nothing is found the entry is left as it came; the lookup is closed either way.
    if (found) {
        entry.FTaskCode = lookup_["任务编号"].asText();
        entry.FClassCode = lookup_["班号"].asText();
        entry.FClassName = lookup_["班级"].asText();
        entry.FPeriod = lookup_["节时"].asText();
        entry.FRoom = lookup_["教室"].asText();
        entry.FCourse = lookup_["课程"].asText();
        entry.FTeacher = lookup_["主讲教师"].asText();
        entry.FIsCombined = lookup_["是否合班"].asBool();
        entry.FTeachingGroup = lookup_["排课班"].asText();
        entry.FDept = lookup_["教学部"].asText();
        entry.FGrade = lookup_["年级"].asText();
        entry.FMemo = lookup_["备注"].asText();
    }
    lookup_.close();
    return found;
}

std::vector<std::string> ListLessonValues(db::Query& query, const std::string& view, const std::string& room,
                                          const std::string& period, const std::string& column,
                                          const std::string& condition, const db::Params& params) {
    requireColumns(query.connection(), view, {column});
    // The room is matched as a prefix and the period as a suffix, each escaped; the caller's
    // condition parameters follow these two. Example: a period "12" matches every period name
    // ending in "12".
    db::Params all = {db::escapeLike(room) + "%", "%" + db::escapeLike(period)};
    all.insert(all.end(), params.begin(), params.end());
    query.open(db::distinctOrdered("SELECT DISTINCT " + db::quoteName(column) + " FROM " + db::quoteName(view) +
                                       " WHERE (教室 LIKE ? ESCAPE '\\') AND (节时 LIKE ? ESCAPE '\\') AND (" +
                                       condition + ")",
                                   view, ListOrder(view, column)),
               all);
    std::vector<std::string> list = query.columnTexts(0);
    query.close();
    return list;
}

void TClassCrcDBProcess::ListClassValues(const TClassCrc& entry, const std::string& column,
                                         const std::string& condition, const db::Params& params,
                                         std::vector<std::string>& list) {
    list = ListLessonValues(lookup_, "vCrcClass", entry.FRoom, entry.FPeriod, column, condition, params);
}

int TClassCrcDBProcess::OpenClassTimetable(const TClassCrc& entry,
                                           const std::vector<std::string>& classNames) {
    // A member takes part only when set: an empty one would pull in every class whose
    // department, grade or section is stored empty, none of them asked for.
    std::string where = "班级 IN (" + placeholders(classNames.size()) + ")";
    db::Params params(classNames.begin(), classNames.end());
    const std::pair<const char*, const std::string*> members[] = {
        {"教学部", &entry.FDept}, {"年级", &entry.FGrade}, {"教研室", &entry.FTeachingSection}};
    for (const auto& [column, value] : members) {
        if (value->empty()) continue;
        where += std::string(" OR ") + column + " = ?";
        params.push_back(*value);
    }
    // Grid notifications stay paused while it reopens.
    db::NotificationPause pause(grid_);
    grid_.open("SELECT * FROM vcCrcClass WHERE " + where + " ORDER BY " + db::byName("班级"), params);
    return grid_.rowCount();
}

namespace {

// The placed cells of the tasks whose teacher shows under a name, in the order a conflict
// names them: the first room by name first. CROSS JOIN keeps the order: from the teacher's
// tasks to their cells, never from every cell of the period. Its conditions stand in WHERE,
// where SQLite plans them as it would ON and the server takes them after a CROSS JOIN.
std::string teacherCells(const std::string& teacherName, db::Params& params) {
    // Appends the teacher's parameters to `params`, so anything bound after them, such as period
    // codes, must come later in the text too.
    return "SELECT c.编号, c.节时 FROM CrcTask t CROSS JOIN Curriculum c "
           "LEFT JOIN Room r ON r.编号 = c.教室 "
           "WHERE c.排课任务编号 = t.编号 AND t.主讲教师 IN " + StaffNumbersShownAs(teacherName, params) + " AND c.是否已排 = 1";
}

// Likewise for the tasks one of the classes takes (their names bound first).
std::string classCells(std::size_t classCount) {
    return "SELECT c.编号, c.节时 FROM Class cl CROSS JOIN CoursePlanTask cpt "
           "CROSS JOIN Curriculum c CROSS JOIN CrcTask t "
           "LEFT JOIN Room r ON r.编号 = c.教室 "
           "WHERE cpt.班号 = cl.班号 AND c.排课任务编号 = cpt.排课任务编号 AND t.编号 = c.排课任务编号 "
           "AND cl.班级 IN (" + placeholders(classCount) + ") AND cpt.排课任务编号 <> '' "
           "AND c.是否已排 = 1";
}

// Conflicts are ordered by room name under the name collation, then by cell ID within a room.
const std::string kConflictOrder = " ORDER BY r.教室 COLLATE " + std::string(db::kNameCollation) + ", c.ID";

std::optional<std::string> firstCell(db::Connection& c, const std::string& cells, db::Params params,
                                     const std::vector<std::string>& periodCodes) {
    // `params` is a copy, so the period codes appended here never reach the caller's list; they
    // follow the cell query's own parameters.
    params.insert(params.end(), periodCodes.begin(), periodCodes.end());
    const db::Value cell = c.scalar(
        cells + " AND c.节时 IN (" + placeholders(periodCodes.size()) + ")" + kConflictOrder + " LIMIT 1", params);
    // No row means no busy cell in those periods.
    if (db::isNull(cell)) return std::nullopt;
    return db::toText(cell);
}

std::vector<TBusyCell> allCells(db::Connection& c, const std::string& cells, const db::Params& params) {
    db::Query q(c);
    q.open(cells + kConflictOrder, params);
    std::vector<TBusyCell> busy;
    // Each entry holds a cell code and its period code.
    for (q.first(); !q.eof(); q.next()) busy.push_back({q.field(0).asText(), q.field(1).asText()});
    return busy;
}

}  // namespace

std::optional<std::string> TClassCrcDBProcess::FindTeacherBusy(
    const std::string& teacherName, const std::vector<std::string>& periodCodes) {
    // An empty period list asks nothing and answers none.
    if (periodCodes.empty()) return std::nullopt;
    db::Params params;
    const std::string cells = teacherCells(teacherName, params);
    return firstCell(connection_, cells, std::move(params), periodCodes);
}

std::optional<std::string> TClassCrcDBProcess::FindClassesBusy(
    const std::vector<std::string>& classNames, const std::vector<std::string>& periodCodes) {
    // Likewise with no classes.
    if (periodCodes.empty() || classNames.empty()) return std::nullopt;
    return firstCell(connection_, classCells(classNames.size()), db::Params(classNames.begin(), classNames.end()),
                     periodCodes);
}

std::vector<TBusyCell> TClassCrcDBProcess::ListTeacherBusy(const std::string& teacherName) {
    db::Params params;
    const std::string cells = teacherCells(teacherName, params);
    return allCells(connection_, cells, params);
}

std::vector<TBusyCell> TClassCrcDBProcess::ListClassesBusy(const std::vector<std::string>& classNames) {
    // No classes gives an empty list without a query.
    if (classNames.empty()) return {};
    return allCells(connection_, classCells(classNames.size()), db::Params(classNames.begin(), classNames.end()));
}

}  // namespace business
