/*
 * Builds the printable weeks of classes, teachers or rooms from the placed lessons. Each kind maps
 * to the search window's choice for its column. BuildTimetableSheets reads the lessons of every
 * name in one ordered query and the classes of every (period, room) cell in another. sheetOf then
 * turns each name's rows into a week table plus the lessons placed in it, each carrying its table
 * cell and classes.
 */
#include "business/timetable_sheet.h"

#include <map>
#include <utility>

#include "business/college_timetable.h"
#include "business/item_lists.h"
#include "business/timetable_search.h"
#include "db/query.h"
#include "db/server_uri.h"

namespace business {

namespace {

// The view column a kind is found by: the search window's.
const TSearchChoice& choiceOf(TSheetKind kind) { return SearchChoice(SheetCaption(kind)); }

using ClassesByCell = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

// (period, room) → the classes taught there, in name order.
ClassesByCell classesByCell(db::Connection& connection) {
    db::Query q(connection);
    // Ordering by class before grouping fills, and so keeps, each cell's list in class-name order;
    // DISTINCT stops a class repeating in one cell.
    q.open("SELECT DISTINCT 节时, 教室, 班级 FROM vCrc ORDER BY 班级");
    ClassesByCell classes;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Row& row = q.row(r);
        classes[{db::toText(row[0]), db::toText(row[1])}].push_back(db::toText(row[2]));
    }
    return classes;
}

TTimetableSheet sheetOf(TSheetKind kind, const std::string& name, std::vector<TSearchRow> rows,
                        const ClassesByCell& classes, const std::string& college, const std::string& term) {
    TTimetableSheet sheet;
    sheet.kind = kind;
    sheet.name = name;
    sheet.title = college + " " + term + "学期 " + SheetCaption(kind) + "课表：" + name;
    // The week table is built from the rows before the loop moves them into the lessons; swapping
    // the two would hand it emptied strings.
    sheet.table = BuildWeekTable(rows);
    for (auto& row : rows) {
        int day = 0, lesson = 0;
        // Rows whose period cannot be placed, or whose lesson falls on header row 0 or past the
        // table, get no TSheetLesson; the day is shifted past the fixed columns to give the table
        // column.
        if (!PeriodPlace(row.FPeriod, day, lesson) || lesson < 1 || lesson >= TWeekTable::kRows) continue;
        TSheetLesson placed{std::move(row), day + TWeekTable::kFixedCols, lesson, {}};
        if (const auto found = classes.find({placed.row.FPeriod, placed.row.FRoom}); found != classes.end())
            placed.classes = found->second;
        sheet.lessons.push_back(std::move(placed));
    }
    return sheet;
}

}  // namespace

std::string CollegeName(const std::string& target) { return db::targetName(target); }

const char* SheetCaption(TSheetKind kind) {
    switch (kind) {
    case TSheetKind::Class: return "班级";
    case TSheetKind::Teacher: return "教师";
    case TSheetKind::Room: return "教室";
    }
    return "";
}

std::vector<std::string> SheetNames(db::Connection& connection, TSheetKind kind) {
    return SearchValues(connection, choiceOf(kind));
}

std::vector<TTimetableSheet> BuildTimetableSheets(db::Connection& connection, TSheetKind kind,
                                                  const std::vector<std::string>& names,
                                                  const std::string& college, const std::string& term) {
    const TSearchChoice& choice = choiceOf(kind);
    requireColumns(connection, choice.view, {choice.column});
    // The search's rows and order (see SearchTimetable) for every name at once.
    const std::string key = db::quoteName(choice.column);
    const std::string day = "substr(trim(节时), 1, 1)";
    db::Query q(connection);
    // The key column leads both the select and the order, so each name's rows arrive together in
    // the search's order; the day key is the first character's position in the bound weekday
    // string, 1 to 7, else 8, e.g. a period starting with 三 gets 3.
    q.open(db::distinctOrdered("SELECT DISTINCT " + key + ", 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注 FROM vCrc",
                               "vCrc",
                               key + ", CASE WHEN " + day + " = '' THEN 8 ELSE COALESCE(NULLIF(instr(?, " + day +
                                   "), 0), 8) END, 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注"),
           {std::string("一二三四五六日")});
    std::map<std::string, std::vector<TSearchRow>> rowsOf;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Row& row = q.row(r);
        // Column 0 is the key, so the row's fields are read from 1 onward, one place later than in
        // SearchRows.
        rowsOf[db::toText(row[0])].push_back({db::toText(row[1]), db::toText(row[2]), db::toText(row[3]),
                                              db::toText(row[4]), db::toBool(row[5]), db::toText(row[6]),
                                              db::toText(row[7])});
    }
    const ClassesByCell classes = classesByCell(connection);
    std::vector<TTimetableSheet> sheets;
    sheets.reserve(names.size());
    for (const auto& name : names) {
        const auto found = rowsOf.find(name);
        // A name with no placed lessons still gets a sheet, built from an empty row list.
        sheets.push_back(sheetOf(kind, name, found == rowsOf.end() ? std::vector<TSearchRow>{} : found->second,
                                 classes, college, term));
    }
    return sheets;
}

}  // namespace business
