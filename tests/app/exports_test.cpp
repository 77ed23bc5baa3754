/*
 * Tests the export paths by reading each written file back through XlsxReader, so every check
 * depends on the reader as well as the writer. They cover writing data grids to a new workbook,
 * laying that workbook out for handing out, the save dialog's remembered folder and free names,
 * and refusing to replace a file that exists. They also cover filling a user's copy of the
 * timetable template and the main window's export flow. The fixture gives each test a scratch
 * plain database with a two-row Cell table. Tests that touch the documents folder point HOME at
 * the temporary directory and restore it at the end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <filesystem>
#include <fstream>

#include "app/exports.h"
#include "app/main_window.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "spreadsheet/output_path.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xlsx_editor.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scratch_database.h"
#include "widgets/data_grid.h"
#include "widgets/grid_sort.h"

namespace {

class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The IDs run against the room order (1 is 一教102, 2 is 一教101), so sorting by room visibly
        // reverses the rows. Row 2 has nulls in every slot, which must export as empty text.
        c.executeScript(R"(
            CREATE TABLE Cell (ID INTEGER PRIMARY KEY, 教室 TEXT, 是否已排 BOOLEAN NOT NULL DEFAULT 0,
                               "一12D" TEXT, "一12S" TEXT, "一34D" TEXT);
            INSERT INTO Cell VALUES (1, '一教102', 1, '高等数学/25软件1班/张伟', NULL, 'x');
            INSERT INTO Cell VALUES (2, '一教101', 0, NULL, NULL, NULL);
        )");
    }
    testing_support::ScratchDatabase scratch{testing_support::ScratchDatabase::Kind::Plain};
    testing_support::TempDir& dir = scratch.dir;
    db::Connection& c = scratch.connection;
};

// The department is empty; the titles below show 教务处 in its place.
const business::ExportFacts kFacts{"2026-2027-1", "", "2026-12-11"};

TEST_F(ExportsTest, GridExportHoldsTitlesAndEveryRowAsShown) {
    db::Query q(c);
    q.open("SELECT * FROM Cell ORDER BY ID");
    widgets::DataGrid grid(q);
    grid.setObjectName("dgRoomCrc");
    grid.setColumnHidden(0, true);  // hidden columns are exported too
    // Sorting by column 1 puts ID 2 first and marks that heading with ▲. The boolean column shows
    // as False and True, and the sheet is named after the grid's object name.
    widgets::SortGridByColumn(grid, 1);
    const auto path = dir.file("grid.xlsx");
    ASSERT_TRUE(app::writeGridsWorkbook({&grid}, path, kFacts));

    spreadsheet::XlsxReader book(path);
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"教室课表"});  // named after what it holds
    EXPECT_EQ(book.sheet(1).rows(),
              (std::vector<std::vector<std::string>>{
                  {"教室课表  2026-2027-1学期  教务处  2026-12-11", "", "", "", "", ""},
                  {"ID", "▲教室", "是否已排", "一12D", "一12S", "一34D"},
                  {"2", "一教101", "False", "", "", ""},
                  {"1", "一教102", "True", "高等数学/25软件1班/张伟", "", "x"}}));
}

// What a user hands out: a title across the table, every cell bordered, columns as wide as
// their texts, the titles and the grid's frozen columns kept in view, landscape on one page
// across with the titles on every page.
TEST_F(ExportsTest, GridExportIsLaidOutToHandOut) {
    db::Query q(c);
    q.open("SELECT * FROM Cell ORDER BY ID");
    widgets::DataGrid grid(q);
    grid.setObjectName("dgCrcClass");
    // With two frozen columns, the sheet is expected to freeze two rows as well: the title and the
    // headings.
    grid.setFrozenColumns(2);
    const auto path = dir.file("handout.xlsx");
    ASSERT_TRUE(app::writeGridsWorkbook({&grid}, path, {"2026-2027-1", "信息工程系", "2026-12-11"}));

    const auto sheet = spreadsheet::XlsxReader(path).sheet("班级课表");
    EXPECT_EQ(sheet.value(1, 1), "班级课表  2026-2027-1学期  信息工程系  2026-12-11");
    EXPECT_EQ(sheet.merges, std::vector<std::string>{"A1:F1"});
    EXPECT_TRUE(sheet.styles.at({1, 1}).bold);
    // Rows 2 to 4 are the headings and both data rows across six columns. Every one of these cells
    // is boxed, bold only in the headings, and row 5 carries no style.
    for (int r = 2; r <= 4; ++r)
        for (int col = 1; col <= 6; ++col) {
            const auto style = sheet.styles.find({r, col});
            ASSERT_NE(style, sheet.styles.end()) << r << "," << col;
            EXPECT_TRUE(style->second.borders) << r << "," << col;
            EXPECT_EQ(style->second.bold, r == 2) << r << "," << col;
        }
    EXPECT_FALSE(sheet.styles.count({5, 1})) << "nothing below the table";
    // A Chinese character as wide as two digits, and a little room; the file adds its
    // padding of less than a character.
    const std::vector<std::pair<int, double>> widths = {{1, 4}, {2, 9}, {4, 25}, {6, 7}};  // ID, 一教101, …
    for (auto [col, characters] : widths) EXPECT_NEAR(sheet.columnWidth(col).value_or(0), characters + 0.5, 0.5) << col;
    EXPECT_EQ(sheet.frozenRows, 2);
    EXPECT_EQ(sheet.frozenCols, 2);
    // A pagesTall of 0 is what the reader keeps from a fitToHeight of 0 in the file.
    EXPECT_EQ(sheet.pageSetup,
              (spreadsheet::PageSetup{.landscape = true, .pagesWide = 1, .pagesTall = 0, .titleRows = 2, .a4 = true}));
}

TEST_F(ExportsTest, EmptyDataSetGivesTitlesOnlyAndAClosedOneNoFile) {
    db::Query q(c);
    // No row has an ID above 9, so only the title and the two headings remain.
    q.open("SELECT ID, 教室 FROM Cell WHERE ID > 9");
    widgets::DataGrid grid(q);
    grid.setObjectName("dgCrcClass");
    ASSERT_TRUE(app::writeGridsWorkbook({&grid}, dir.file("empty.xlsx"), kFacts));
    EXPECT_EQ(spreadsheet::XlsxReader(dir.file("empty.xlsx")).sheet(1).rows(),
              (std::vector<std::vector<std::string>>{{"班级课表  2026-2027-1学期  教务处  2026-12-11", ""},
                                                     {"ID", "教室"}}));

    q.close();
    // A closed query writes nothing: the call returns false and no file is created.
    EXPECT_FALSE(app::writeGridsWorkbook({&grid}, dir.file("closed.xlsx"), kFacts));
    EXPECT_FALSE(std::filesystem::exists(dir.file("closed.xlsx")));
}

// The save dialog starts in the folder last saved to (the documents folder until then) on
// a free name; the file chosen is never one that is there, and a cancelled dialog changes
// nothing.
TEST_F(ExportsTest, TheSaveDialogRemembersTheFolderAndNeverOffersAFileThatIsThere) {
    const QByteArray home = qgetenv("HOME");
    // HOME is pointed at the temporary directory so the documents folder lies inside it.
    qputenv("HOME", QByteArray::fromStdString(dir.path().string()));
    const QString documents = QString::fromStdString(dir.file("Documents"));
    const QString mine = QString::fromStdString(dir.file("交给教务处"));
    QDir().mkpath(mine);
    testing_support::ScriptedDialogs dialogs;
    // The name joins the prefix and the given moment as "yyyy-MM-dd HHmmss".
    const QString name = app::exportFileName("搜索", QDateTime(QDate(2026, 12, 11), QTime(15, 30, 5)));
    EXPECT_EQ(name, "搜索 2026-12-11 153005.xlsx");
    auto ask = [&] { return app::askExportFile(dialogs, nullptr, name, spreadsheet::NothingAt); };

    EXPECT_EQ(app::exportFolder(), documents);  // by default
    EXPECT_EQ(ask(), documents + "/" + name);
    EXPECT_EQ(dialogs.proposedSaves.back(), documents + "/" + name);

    // The answer lacks .xlsx, so the extension is added, and the new folder is remembered.
    dialogs.saveAnswers = {mine + "/周课表"};  // typed without its extension, in another folder
    EXPECT_EQ(ask(), mine + "/周课表.xlsx");
    EXPECT_EQ(app::exportFolder(), mine);  // remembered
    // A file with the proposed name now exists, so the next proposal becomes the " (2)" name.
    std::ofstream((mine + "/" + name).toStdString()) << "kept";
    EXPECT_EQ(ask(), mine + "/搜索 2026-12-11 153005 (2).xlsx");  // proposed there, and free
    EXPECT_EQ(dialogs.proposedSaves.back(), mine + "/搜索 2026-12-11 153005 (2).xlsx");
    // Picking the existing file still yields the free name, so nothing is overwritten.
    dialogs.saveAnswers = {mine + "/" + name};  // the user picks the file that is there
    EXPECT_EQ(ask(), mine + "/搜索 2026-12-11 153005 (2).xlsx");

    dialogs.saveAnswers = {QString()};  // cancelled
    EXPECT_EQ(ask(), QString());
    EXPECT_EQ(app::exportFolder(), mine);

    // The remembered folder no longer exists, so the documents folder is used again, and saving
    // there stores no setting.
    QDir(mine).removeRecursively();  // a remembered folder that has gone: the documents again
    EXPECT_EQ(app::exportFolder(), documents);
    dialogs.saveAnswers = {documents + "/a.xlsx"};
    ask();
    EXPECT_FALSE(QSettings().contains("exports/folder")) << "the default is not stored";
    qputenv("HOME", home);
}

// An export, or a user's file named like one, is never replaced: the writer itself refuses.
TEST_F(ExportsTest, AnExportNeverWritesOverAFileThatIsThere) {
    const std::string there = dir.file("搜索.xlsx");
    // The existing file must make the writer throw spreadsheet::Error with its content untouched,
    // while a free name next to it succeeds.
    std::ofstream(there) << "kept";
    db::Query q(c);
    q.open("SELECT * FROM Cell");
    widgets::DataGrid grid(q);
    grid.setObjectName("dgSearch");
    EXPECT_THROW(app::writeGridsWorkbook({&grid}, there, kFacts), spreadsheet::Error);
    std::ifstream in(there);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "kept");
    EXPECT_TRUE(app::writeGridsWorkbook({&grid}, dir.file("搜索 (2).xlsx"), kFacts));
}

TEST_F(ExportsTest, TimetableTitlesGoIntoTheUsersCopyAndNothingElseChanges) {
    const QString exportFolder = QString::fromStdString(dir.file("docs"));
    QDir().mkpath(exportFolder);
    const QDate day(2026, 12, 11);
    // The copy is named after the day. A second call returns the same path without copying again,
    // so the note written to row 20 survives.
    const QString copy = app::copyTimetableTemplate(TESSORY_BIN_DIR, exportFolder, day);
    EXPECT_TRUE(copy.endsWith("课表2026-12-11.xlsx"));
    {
        spreadsheet::XlsxEditor mine(copy.toStdString());  // the user's own note in the copy
        mine.setText("班级课表", 20, 2, "我的备注");
        mine.save();
    }
    EXPECT_EQ(app::copyTimetableTemplate(TESSORY_BIN_DIR, exportFolder, day), copy);  // kept

    db::Query q(c);
    q.open("SELECT 教室, \"一12D\", \"一12S\", \"一34D\" FROM Cell");
    widgets::DataGrid grid(q);
    // Headings go on row 8 as passed, the slot pair 一12D and 一12S share one heading, and the facts
    // fill rows 3 to 5 beside the template's labels.
    app::writeTimetableTitles(grid, copy.toStdString(), 8, kFacts);

    const auto sheet = spreadsheet::XlsxReader(copy.toStdString()).sheet("班级课表");
    EXPECT_EQ(sheet.value(3, 1), "学期：");  // the template's labels, filled beside
    EXPECT_EQ(sheet.value(3, 2), "2026-2027-1");
    EXPECT_EQ(sheet.value(4, 2), "教务处");
    EXPECT_EQ(sheet.value(5, 2), "2026-12-11");
    EXPECT_EQ(sheet.value(8, 1), "教室");
    EXPECT_EQ(sheet.value(8, 2), "一12");  // the pair 一12D, 一12S
    EXPECT_EQ(sheet.value(8, 3), "一34D");
    EXPECT_EQ(sheet.value(8, 4), "");
    EXPECT_EQ(sheet.value(20, 2), "我的备注");
    EXPECT_EQ(sheet.value(1, 1), "课  程  表");
    EXPECT_EQ(sheet.value(2, 1), "");  // no data rows are written
}

TEST_F(ExportsTest, TimetableExportErrorsReachTheCaller) {
    db::Query q(c);
    q.open("SELECT 教室 FROM Cell");
    widgets::DataGrid grid(q);
    // Errors are expected for a missing file, a workbook without the timetable sheet and a missing
    // template folder.
    EXPECT_ANY_THROW(app::writeTimetableTitles(grid, dir.file("missing.xlsx"), 8, kFacts));
    {
        spreadsheet::Workbook other(dir.file("other.xlsx"));
        other.addWorksheet("Sheet1");
        other.save();
    }
    EXPECT_ANY_THROW(app::writeTimetableTitles(grid, dir.file("other.xlsx"), 8, kFacts));
    EXPECT_ANY_THROW(app::copyTimetableTemplate(QString::fromStdString(dir.file("nowhere")),
                                                QString::fromStdString(dir.path().string()),
                                                QDate(2026, 1, 1)));
}

TEST(MainWindowExportTest, ExportIsSavedWhereTheUserChoosesAndHandedToTheUser) {
    testing_support::TempDir dir;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.path().string()));
    const std::string folder = dir.path().string() + "/";
    // The database is created with the program's password inside the temporary folder, so TdmData
    // opens a fresh one there.
    db::schema::createDatabase(folder + "Korvane.dat", std::string(db::kDatabasePassword));
    app::TdmData data(folder);
    testing_support::ScriptedDialogs dialogs;
    app::TfrmMain main(data, dialogs);
    main.show();

    db::Query q(data.acData);
    q.open("SELECT 编号, 节时 FROM Period");
    widgets::DataGrid grid(q);
    grid.setObjectName("dgSearch");
    dialogs.shown.clear();
    // The first export is cancelled, so nothing is opened, no message is shown and the export
    // folder stays empty.
    dialogs.saveAnswers = {QString()};  // cancelled: nothing written, nothing said
    main.ExportGridsToWorkbook({&grid});
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QDir(main.exportFolder()).entryList(QDir::Files).isEmpty());

    // The second export takes the proposal in Documents. The file is then handed to the user by
    // opening it, and the closing message names its path.
    main.ExportGridsToWorkbook({&grid});  // the proposal taken
    ASSERT_EQ(dialogs.opened.size(), 1u);
    const QString path = dialogs.opened[0];
    EXPECT_EQ(QFileInfo(path).absolutePath(), QString::fromStdString(folder + "Documents"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("课表搜索 "));
    EXPECT_TRUE(dialogs.messages().back().contains(path));  // the user is told where
    const auto sheet = spreadsheet::XlsxReader(path.toStdString()).sheet("课表搜索");
    const QString title = QString::fromStdString(sheet.value(1, 1));
    EXPECT_TRUE(title.startsWith("课表搜索  ")) << title.toStdString();
    // The title ends with today's date in ISO form, since the main window stamps exports with the
    // current date.
    EXPECT_TRUE(title.endsWith(QDate::currentDate().toString(Qt::ISODate))) << title.toStdString();
    // Headings are on row 2, below the title, so column 2 holds the second selected column.
    EXPECT_EQ(sheet.value(2, 2), "节时");
    qputenv("HOME", home);
}

}  // namespace
