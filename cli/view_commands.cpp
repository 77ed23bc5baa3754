// The exports of the class, teacher and room timetables and of the search's week table.
#include <iostream>
#include <stdexcept>

#include "business/class_crc.h"
#include "business/crc_teacher.h"
#include "business/grid_workbook.h"
#include "business/room_grid.h"
#include "business/timetable_analysis.h"
#include "business/timetable_search.h"
#include "business/week_table.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "db/datetime.h"
#include "db/names.h"
#include "spreadsheet/output_path.h"
#include "spreadsheet/text_books.h"
#include "spreadsheet/workbook.h"

namespace cli {

namespace {

// The columns before the periods, kept in view: four in every timetable, as in the windows.
constexpr int kLeadColumns = business::kCrosstabLeadFields;

// Takes "--out OUT" out of the words and answers OUT.
std::string takeOut(Args& args) {
    // Only the first "--out" is taken, and a later one stays in args.
    // {"f","class","A","--out","x.xlsx"} answers "x.xlsx" and leaves {"f","class","A"}.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--out") continue;
        if (i + 1 >= args.size()) throw UsageError{"--out takes a file"};
        std::string out = args[i + 1];
        const auto at = args.begin() + static_cast<std::ptrdiff_t>(i);
        // The option and its value are both removed, so later size checks count only the
        // positional words.
        args.erase(at, at + 2);
        return out;
    }
    throw UsageError{"--out is missing"};
}

// The sheet of the window's grid, named after what it holds, its titles as the window shows
// them; the title names the file's current term and active department.
void writeGrid(db::Connection& connection, const std::string& path, const std::string& gridName,
               const db::RowSet& rows, std::vector<std::string> titles, int frozenColumns) {
    // The title facts are the current term's code, the active department and today's date.
    const business::ExportFacts facts{business::TCurrentTerm(connection).FTermCode,
                                      business::TCurrentDept(connection).FDept,
                                      db::formatDate(std::chrono::system_clock::now())};
    // The content name of the grid is used both as the worksheet name and in the title.
    const std::string what = business::GridContent(gridName);
    spreadsheet::Workbook book(path);
    business::WriteGridSheet(book.addWorksheet(what), business::ExportTitle(what, facts), titles, rows,
                             frozenColumns);
    book.save();
    // The path and the row count are printed only after the save.
    std::cout << path << '\n' << "行数 " << rows.rowCount() << '\n';
}

}  // namespace

int exportCommand(const Args& given) {
    // The words are copied because takeOut removes from them.
    Args args = given;
    const std::string out = takeOut(args);
    // There must be at least one name after the kind.
    if (args.size() < 3) throw UsageError{"export takes a file, class|teacher|room and names"};
    // The output path is checked before the file is opened.
    spreadsheet::RequireNothingAt(out);
    const std::string& kind = args[1];
    const std::vector<std::string> names(args.begin() + 2, args.end());
    db::Connection connection;
    openFileToRead(connection, args[0]);
    if (kind == "class") {
        business::TClassCrcDBProcess store(connection);
        store.OpenClassTimetable({}, names);
        writeGrid(connection, out, "dgCrcClass", store.GridQuery(), store.GridQuery().fieldNames(), kLeadColumns);
    } else if (kind == "teacher") {
        business::TCrcTeacherDBProcess store(connection);
        business::TCrcTeacher entry;
        entry.FTeacherNames = names;
        store.OpenTeacherTimetable(entry);
        writeGrid(connection, out, "dgCrcTeacher", store.GridQuery(), store.GridQuery().fieldNames(), kLeadColumns);
    } else if (kind == "room") {
        business::RoomGridRows rows(connection);
        // The room names are bound as parameters, with one placeholder generated per name.
        rows.open("", "教室 IN (" + business::placeholders(names.size()) + ")",
                  db::Params(names.begin(), names.end()));
        std::vector<std::string> titles = rows.fieldNames();
        // Column 1 is retitled in place; the other titles keep the field names.
        titles[1] = "主用";  // as the room timetable titles it
        writeGrid(connection, out, "dgRoomCrc", rows, titles, kLeadColumns);
    } else {
        throw UsageError{"unknown timetable: " + kind};
    }
    return 0;
}

int weekCommand(const Args& given) {
    Args args = given;
    const std::string out = takeOut(args);
    if (args.size() != 3) throw UsageError{"week takes a file, teacher|class|room|group and a value"};
    // Maps each command word to the caption that SearchChoice takes.
    const struct {
        const char* word;
        const char* caption;
    } kinds[] = {{"teacher", "教师"}, {"class", "班级"}, {"room", "教室"}, {"group", "排课班"}};
    const char* caption = nullptr;
    // The words are distinct, so at most one matches, and there is no need to stop early.
    for (const auto& k : kinds)
        if (args[1] == k.word) caption = k.caption;
    if (!caption) throw UsageError{"unknown week table: " + args[1]};
    // The week table fills one book, saved under the name with its number.
    spreadsheet::RequireNothingAt(spreadsheet::NumberedBookName(out, 1));

    db::Connection connection;
    openFileToRead(connection, args[0]);
    db::Query found(connection);
    // count is the search's total, printed after the books.
    const int count = business::SearchTimetable(found, business::SearchChoice(caption), args[2]);
    const business::TWeekTable table = business::BuildWeekTable(business::SearchRows(found));
    // Every cell of the fixed-size week table is written through the callback, in the books named
    // after out.
    const spreadsheet::TextBooks books = spreadsheet::WriteTextBooks(
        business::TWeekTable::kRows, business::TWeekTable::kCols,
        [&table](int row, int col) { return table.cells[row][col]; }, "输出课表", out);
    // A failed write is reported under the first book's name. The paths of books already saved are
    // not printed.
    if (!books.complete) throw std::runtime_error("无法写入：" + spreadsheet::NumberedBookName(out, 1));
    for (const auto& path : books.saved) std::cout << path << '\n';
    std::cout << "总计 " << count << " 节时课" << '\n';
    // The periods that did not fit the week table are printed by name.
    for (const auto& name : table.skipped) std::cout << "未排入周课表的节时: " << name << '\n';
    return 0;
}

}  // namespace cli
