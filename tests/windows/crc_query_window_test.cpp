// The search window on the demo college.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "business/placement_engine.h"
#include "db/query.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/edu_string_grid.h"
#include "windows/views/crc_query_window.h"

namespace {

using testing_support::DemoProgram;
using windows::views::TfrmCrcQuery;

// Each test builds a fresh DemoProgram, and the helpers read its connection. They also find the
// search window's value box, its record-count label and its grid's row count by object name.
class CrcQueryTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    QComboBox& values(TfrmCrcQuery& w) { return DemoProgram::child<QComboBox>(w, "cbbQueryComm"); }
    QString count(TfrmCrcQuery& w) { return DemoProgram::child<QLabel>(w, "lblRecCount").text(); }
    int rows(TfrmCrcQuery& w) { return w.grid().rowSet().rowCount(); }

    // Places two periods of a task in neighbouring periods of one free room, so that the
    // week table has a run to merge; answers the task's teacher.
    std::string placeARun() {
        business::TCrcDBProcess engine(db(), "待定");
        db::Query tasks(db());
        // Only tasks whose teacher is not "待定" and that have at least two periods left (待排节 >= 2)
        // can take both halves of a run. Ordering by 编号 makes the chosen task the same on every
        // run.
        tasks.open("SELECT 编号, 主讲教师 FROM vCrcTask WHERE 主讲教师 <> '待定' AND 待排节 >= 2 ORDER BY 编号");
        db::Query rooms(db());
        rooms.open("SELECT 教室 FROM Room ORDER BY 教室");
        for (int t = 0; t < tasks.rowCount(); ++t) {
            // Tasks, then days 二, 三 and 四, then rooms are tried in turn. The first room where both
            // halves can be placed ends the search.
            for (const char* day : {"二", "三", "四"}) {
                for (int r = 0; r < rooms.rowCount(); ++r) {
                    business::TCrcTaskRemain task;
                    task.FCode = db::toText(tasks.valueAt(t, 0));
                    std::string message;
                    business::TRoomCrc first, second;
                    first.FRoom = second.FRoom = db::toText(rooms.valueAt(r, 0));
                    // The two halves differ only in the D/S suffix after "78", e.g. 二78D and 二78S.
                    // The merge test later expects them as one block covering rows 7 and 8.
                    first.FPeriod = std::string(day) + "78D";
                    second.FPeriod = std::string(day) + "78S";
                    // If the first half cannot be placed, nothing has changed yet, so the next
                    // room is tried at once.
                    if (engine.PlaceTask(task, first, message) != business::PlacementOutcome::Done) continue;
                    if (engine.PlaceTask(task, second, message) == business::PlacementOutcome::Done)
                        return db::toText(tasks.valueAt(t, 1));
                    // Only the first half got in, so it is taken out again before the next try.
                    // This leaves the database as it was.
                    engine.RemoveTask(first, task, message);
                }
            }
        }
        // ADD_FAILURE fails the test but lets it continue. The returned empty teacher then makes
        // the later queries find nothing.
        ADD_FAILURE() << "no two free neighbouring periods";
        return {};
    }

    DemoProgram program;
};

// The window opens searching the 教师 column with the box's first teacher. Its grid must hold one
// row per distinct combination of the seven vCrc columns counted below for that teacher.
TEST_F(CrcQueryTest, OpensOnTheFirstTeacherWithTheWeekTable) {
    auto& w = program.open<TfrmCrcQuery>("frmCrcQuery");
    ASSERT_NE(w.searchColumn(), nullptr);
    EXPECT_STREQ(w.searchColumn()->caption, "教师");
    const QString teacher = values(w).currentText();
    EXPECT_EQ(teacher, values(w).itemText(0));
    const int lessons = static_cast<int>(db::toInteger(db().scalar(
        "SELECT Count(*) FROM (SELECT DISTINCT 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注 FROM vCrc "
        "WHERE 主讲教师 = ?)", {teacher.toStdString()})));
    EXPECT_GT(lessons, 0);
    EXPECT_EQ(rows(w), lessons);
    // For example, 12 lessons give the label "总计 12 节时课    ", which ends in four spaces.
    EXPECT_EQ(count(w), "总计 " + QString::number(lessons) + " 节时课    ");
    auto& tabs = DemoProgram::child<QTabWidget>(w, "pcCrc");
    EXPECT_EQ(tabs.currentWidget(), &w.weekTable());
    EXPECT_EQ(w.grid().rowSetModel().title(0), "节时");
    EXPECT_EQ(w.grid().columnWidth(1), 100);

    auto& week = w.weekTable();
    // Cells takes (column, row). Row 0 is the header, column 0 holds the half-day names (merged,
    // so cell 0,4 lies in block 0), column 1 holds the lesson numbers 1 to 11, and columns 2 to 8
    // hold the days starting at "一".
    EXPECT_EQ(week.Cells(2, 0), "一");
    EXPECT_EQ(week.Cells(0, 1), "上午");
    EXPECT_EQ(week.FindBlock(0, 4), 0);
    EXPECT_EQ(week.Cells(1, 11), "11");
    // Each lesson shows in its day and lesson, once: the list and the table agree.
    int shown = 0;
    // The scan covers 7 day columns × 11 lesson rows. The count of filled cells must equal the
    // lesson count, so no lesson is drawn twice or left out.
    for (int c = 2; c < 9; ++c)
        for (int r = 1; r < 12; ++r) shown += week.Cells(c, r).isEmpty() ? 0 : 1;
    EXPECT_EQ(shown, lessons);
}

// Choices 1 to 5 search the named vCrc column. For each one, the box's second entry is set as the
// text and the grid is counted the same distinct way as the teacher search.
TEST_F(CrcQueryTest, EveryChoiceSearchesItsColumn) {
    auto& w = program.open<TfrmCrcQuery>("frmCrcQuery");
    const struct {
        int choice;
        const char* column;
    } choices[] = {{1, "班级"}, {2, "节时"}, {3, "教室"}, {4, "课程"}, {5, "排课班"}};
    for (const auto& c : choices) {
        w.setChoice(c.choice);
        const QString value = values(w).itemText(1);
        values(w).setEditText(value);  // every change of the text searches
        ASSERT_GT(rows(w), 0) << c.column;
        const auto expected = db::toInteger(db().scalar(
            std::string("SELECT Count(*) FROM (SELECT DISTINCT 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注 "
                        "FROM vCrc WHERE ") + c.column + " = ?)", {value.toStdString()}));
        EXPECT_EQ(rows(w), expected) << c.column;
    }
    // 节时 and 课程 have no week table: it keeps what the last teaching group drew.
    w.setChoice(2);
    const QString before = w.weekTable().Cells(2, 1) + w.weekTable().Cells(2, 2);
    values(w).setEditText(values(w).itemText(0));
    EXPECT_EQ(w.weekTable().Cells(2, 1) + w.weekTable().Cells(2, 2), before);

    // For 合班, the text "True" matches 是否合班 = 1. The quoted text "'True'" matches nothing and
    // raises no dialog.
    w.setChoice(6);  // 合班
    values(w).setEditText("True");
    EXPECT_EQ(rows(w), db::toInteger(db().scalar(
        "SELECT Count(*) FROM (SELECT DISTINCT 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注 FROM vCrc WHERE 是否合班 = 1)")));
    EXPECT_GT(rows(w), 0);
    values(w).setEditText("'True'");
    EXPECT_EQ(rows(w), 0);
    EXPECT_TRUE(program.dialogs.shown.empty()) << "no error for a text that is no yes/no value";

    w.setChoice(7);  // 编号: the cell code
    // Any placed cell's code from vCrcRoom must give exactly one row, and that row's column 1 must
    // be the cell's room.
    const std::string cell = db::toText(db().scalar("SELECT 编号 FROM vCrcRoom WHERE 是否已排 = 1 LIMIT 1"));
    values(w).setEditText(QString::fromStdString(cell));
    DemoProgram::child<QPushButton>(w, "bbtnQuery").click();  // the text may already be the first code
    ASSERT_EQ(rows(w), 1);
    EXPECT_EQ(db::toText(w.grid().rowSet().valueAt(0, 1)),
              db::toText(db().scalar("SELECT 教室 FROM vCrcRoom WHERE 编号 = ?", {cell})));

    // One real teacher is renamed to a name holding an apostrophe (doubled inside the SQL
    // literal). Searching for it then has to carry a quote in the value.
    db().execute("UPDATE Teacher SET 姓名 = 'O''Neil' WHERE 姓名 = ?",
                 {db::toText(db().scalar("SELECT 主讲教师 FROM vCrc WHERE 主讲教师 <> '待定' LIMIT 1"))});
    w.setChoice(0);
    values(w).setEditText("O'Neil");
    EXPECT_GT(rows(w), 0) << "a quote is searched for";
}

// After placeARun, one other period of the same teacher gets "X" appended to its name. The window
// must still list it, but it must leave it out of the week table and name it in the status label.
TEST_F(CrcQueryTest, WeekTableMergesARunAndNamesPeriodsItCannotPlace) {
    const std::string teacher = placeARun();
    // One of the teacher's other periods loses its "D": it names no lesson any more.
    const std::string period = db::toText(db().scalar(
        "SELECT 节时 FROM vCrc WHERE 主讲教师 = ? AND 节时 NOT LIKE '%78_' ORDER BY 节时 LIMIT 1", {teacher}));
    ASSERT_FALSE(period.empty());
    db().execute("UPDATE Period SET 节时 = ? WHERE 节时 = ?", {period + "X", period});
    auto& w = program.open<TfrmCrcQuery>("frmCrcQuery");
    values(w).setEditText(QString::fromStdString(teacher));
    auto& week = w.weekTable();
    int merged = 0;
    // Blocks starting in columns 0 and 1 are the half-day and lesson labels. Only blocks from
    // column 2 on are lessons.
    for (const auto& b : week.Blocks())
        if (b.Left >= 2) {
            ++merged;
            // The single merged lesson spans two rows starting at row 7, matching the 78 periods
            // of the run.
            EXPECT_EQ(b.Bottom - b.Top, 1);
            EXPECT_EQ(b.Top, 7);
            EXPECT_FALSE(week.Cells(b.Left, b.Top).endsWith(")")) << "a run shows without (D)/(S)";
            EXPECT_TRUE(week.Cells(b.Left, b.Bottom).endsWith("(S)"));
        }
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(DemoProgram::child<QLabel>(w, "spMain").text().toStdString(),
              "节时名不合规则，未排入课表：" + period + "X");
    EXPECT_EQ(rows(w), static_cast<int>(db::toInteger(db().scalar(
                           "SELECT Count(DISTINCT 节时) FROM vCrc WHERE 主讲教师 = ?", {teacher}))))
        << "the list page keeps every period";

    // The window is sized and its events processed so the screenshot shows the finished layout.
    w.resize(1100, 720);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "search_week_table.png");
}

TEST_F(CrcQueryTest, BothExports) {
    // HOME points at the program's folder for the exports and is set back at the end.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = program.open<TfrmCrcQuery>("frmCrcQuery");
    // The week table is exported without a confirmation. The list export at 187 takes one confirm
    // answer.
    w.bbtnOutCrcClick();  // no question first
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    const QString file = w.weekTableFileName();
    EXPECT_EQ(file, "课表" + QDate::currentDate().toString(Qt::ISODate) + ".xlsx");
    // The opened file gets "1" before ".xlsx": chopped(5) drops the extension, so "课表D.xlsx" is
    // written as "<export folder>/课表D1.xlsx".
    EXPECT_EQ(program.dialogs.opened[0], program.main->exportFolder() + "/" + file.chopped(5) + "1.xlsx");
    spreadsheet::XlsxReader book(program.dialogs.opened[0].toStdString());
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"输出课表1"});
    // Sheet cells are 1-based, so the week table's cell (column 1, row 11) = "11" lands at row 12,
    // column 2.
    EXPECT_EQ(book.sheet(1).value(1, 1), "午别");
    EXPECT_EQ(book.sheet(1).value(12, 2), "11");

    program.dialogs.confirmAnswers = {true};
    w.bbtnOutExcelClick();
    ASSERT_EQ(program.dialogs.opened.size(), 2u);
    spreadsheet::XlsxReader list(program.dialogs.opened[1].toStdString());
    EXPECT_EQ(list.sheet(1).value(2, 1), "节时");  // below the title row
    // The list sheet has a title row above the header row, so it holds the grid rows plus 2.
    EXPECT_EQ(static_cast<int>(list.sheet(1).rows().size()), rows(w) + 2);
    qputenv("HOME", home);
}

// A second week-table export on the same day goes to "<stem> (2)1.xlsx". The first file's bytes,
// read here beforehand, must be unchanged.
TEST_F(CrcQueryTest, TheDaysSecondWeekTableIsSavedBesideTheFirst) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = program.open<TfrmCrcQuery>("frmCrcQuery");
    w.bbtnOutCrcClick();
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    const QString first = program.dialogs.opened[0];
    QFile book(first);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = book.readAll();
    book.close();

    w.bbtnOutCrcClick();
    ASSERT_EQ(program.dialogs.opened.size(), 2u);
    const QString stem = program.main->exportFolder() + "/" + w.weekTableFileName().chopped(5);
    EXPECT_EQ(first.toStdString(), (stem + "1.xlsx").toStdString());
    EXPECT_EQ(program.dialogs.opened[1].toStdString(), (stem + " (2)1.xlsx").toStdString());
    EXPECT_EQ(spreadsheet::XlsxReader(program.dialogs.opened[1].toStdString()).sheet(1).value(1, 1),
              "午别");
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_EQ(book.readAll(), firstBytes);
    qputenv("HOME", home);
}

}  // namespace
