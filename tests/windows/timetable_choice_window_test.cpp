// The class and teacher timetables on the demo college.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "db/query.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "windows/views/class_timetable_window.h"
#include "windows/views/teacher_timetable_window.h"

namespace {

using testing_support::DemoProgram;
using windows::views::TfrmClassCrc;
using windows::views::TfrmCrcTeacher;
using windows::views::TimetableChoiceWindow;

class TimetableChoiceTest : public ::testing::Test {
protected:
    // The pointer away from the windows: over the list it would open it.
    TimetableChoiceTest() { QCursor::setPos(3000, 3000); }

    db::Connection& db() { return program.connection(); }

    // Returns the first row whose text matches exactly. If none matches, it records a non-fatal
    // failure and returns 0, the top header line, so the test goes on with a click there.
    int rowOf(TimetableChoiceWindow& w, const QString& text) {
        auto& list = w.checkList();
        for (int r = 0; r < list.count(); ++r)
            if (list.item(r)->text() == text) return r;
        ADD_FAILURE() << "not in the list: " << text.toStdString();
        return 0;
    }
    // A click on the line, as the user gives it: the list opens first.
    void click(TimetableChoiceWindow& w, const QString& text) {
        auto& list = w.checkList();
        // Opens the list, then finds the item, scrolls to it and clicks its centre. A click leaves
        // the list open; the ticks are read only when the list is left, as the first test checks.
        w.CheckListEnter();
        QListWidgetItem* item = list.item(rowOf(w, text));
        // The rect of an item scrolled out of view would lie outside the viewport, and a click
        // there would miss the item.
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }
    // Clicks each text in turn and then leaves the list once, so the window reads the ticks once.
    // Naming a text twice clicks it twice, so its tick ends as it was before.
    void choose(TimetableChoiceWindow& w, std::initializer_list<QString> texts) {
        for (const auto& t : texts) click(w, t);
        w.CheckListExit();
    }
    // Reads the named field of every row, in the order the grid holds them. An inactive row set,
    // where nothing has been read yet, gives an empty vector.
    std::vector<std::string> shownNames(TimetableChoiceWindow& w, const char* field) {
        auto& rows = w.grid().rowSet();
        std::vector<std::string> names;
        if (!rows.isActive()) return names;
        for (int r = 0; r < rows.rowCount(); ++r) names.push_back(db::toText(rows.valueAt(r, rows.fieldIndex(field))));
        return names;
    }
    // Returns the text of a named QLabel child, such as the record count pane "spRecNum".
    QString pane(QWidget& w, const char* name) { return DemoProgram::child<QLabel>(w, name).text(); }

    // gtest builds a new fixture for each test, so each test gets a fresh demo program and its own
    // database.
    DemoProgram program;
};

TEST_F(TimetableChoiceTest, ClassesShowOnlyOnceTickedAndTheListLeft) {
    // Adds a class that copies the grade, major and department of one existing row but has no
    // timetable entries of its own. The check below expects such a class to be left out of the
    // list.
    db().execute("INSERT INTO Class (班号, 班级, 年级, 专业, 教学部) "
                 "SELECT '9999999', '无课班', 年级, 专业, 教学部 FROM Class LIMIT 1");
    auto& w = program.open<TfrmClassCrc>("frmClassCrc");
    // Until something is ticked and the list is left, the row set stays inactive.
    EXPECT_FALSE(w.grid().rowSet().isActive()) << "nothing ticked, nothing read";
    auto& list = w.checkList();
    // There are more than four lines: the top header, three department headers and at least one
    // class.
    ASSERT_GT(list.count(), 4);
    EXPECT_TRUE(list.isHeader(0));
    EXPECT_EQ(list.item(0)->text(), "请选择班级");
    QStringList headers;
    // Collects the department headers after the top line, sorted so that the check does not depend
    // on their order.
    for (int r = 1; r < list.count(); ++r)
        if (list.isHeader(r)) headers << list.item(r)->text();
    headers.sort();
    EXPECT_EQ(headers, QStringList({"信息工程系", "机电工程系", "经济管理系"}));
    EXPECT_TRUE(list.findItems("无课班", Qt::MatchExactly).isEmpty()) << "a class with nothing placed";
    EXPECT_FALSE(w.isCheckListOpen());

    // After one click the list is still open and no rows have been read yet.
    click(w, "24会计1班");
    EXPECT_TRUE(w.isCheckListOpen());
    EXPECT_FALSE(w.grid().rowSet().isActive()) << "read when the list is left";
    w.CheckListExit();
    EXPECT_FALSE(w.isCheckListOpen());
    // Leaving the list reads exactly the one ticked class, and the count pane shows 1.
    EXPECT_EQ(shownNames(w, "班级"), std::vector<std::string>{"24会计1班"});
    EXPECT_EQ(pane(w, "spRecNum"), "1");

    // The same ticks again read nothing: what changed meanwhile shows after 刷新 only.
    db().execute("UPDATE Curriculum SET 是否已排 = 0 WHERE 排课任务编号 IN (SELECT cpt.排课任务编号 FROM "
                 "CoursePlanTask cpt JOIN Class c ON c.班号 = cpt.班号 WHERE c.班级 = '24会计1班')");
    // Joins the texts of every period column of the first row, starting after the kLeadColumns
    // leading columns. An empty result means the row shows no lesson.
    auto periodTexts = [&] {
        std::string texts;
        for (int c = TimetableChoiceWindow::kLeadColumns; c < w.grid().rowSet().fieldCount(); ++c)
            texts += db::toText(w.grid().rowSet().valueAt(0, c));
        return texts;
    };
    // Before the update is read back, the class shows lessons.
    ASSERT_FALSE(periodTexts().empty());
    // Clicking 24会计2班 twice ticks it and then unticks it. Leaving the list therefore finds the
    // same ticks as before and reads nothing, so the lessons marked unplaced still show.
    choose(w, {"24会计2班", "24会计2班"});
    EXPECT_FALSE(periodTexts().empty());
    // Refresh reads the rows again, and now the lessons with 是否已排 = 0 are gone from the class's
    // row.
    DemoProgram::child<QPushButton>(w, "bbtnRefresh").click();
    EXPECT_EQ(periodTexts(), "");
}

TEST_F(TimetableChoiceTest, GroupsSelectAllAndClear) {
    auto& w = program.open<TfrmClassCrc>("frmClassCrc");
    auto& all = DemoProgram::child<QCheckBox>(w, "ckbSelectAll");
    auto& none = DemoProgram::child<QCheckBox>(w, "ckbUnselectAll");
    // Every line that is not one of the four headers (the top header and the three departments) is
    // a class.
    const int classes = w.checkList().count() - 4;

    // Ticking a department header ticks all of its classes.
    choose(w, {"信息工程系"});
    std::vector<std::string> group;
    // The department's classes are the lines after its header, up to the next header or the end of
    // the list.
    for (int r = rowOf(w, "信息工程系") + 1; r < w.checkList().count() && !w.checkList().isHeader(r); ++r)
        group.push_back(w.checkList().item(r)->text().toStdString());
    EXPECT_EQ(group.size(), 15u);
    auto shown = shownNames(w, "班级");
    // Both lists are sorted so that the comparison does not depend on order.
    std::sort(group.begin(), group.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, group);

    // Select all ticks every line, the headers included. The rows are read at once, without
    // leaving the list.
    all.click();
    EXPECT_EQ(w.checkList().item(0)->checkState(), Qt::Checked) << "headers too";
    EXPECT_EQ(static_cast<int>(shownNames(w, "班级").size()), classes) << "only classes are names";
    // Unticking one class by hand also clears the select-all box.
    click(w, "24会计1班");
    EXPECT_FALSE(all.isChecked()) << "a tick by hand ends select all";
    w.CheckListExit();
    // After leaving the list, there is one row fewer than the number of classes.
    EXPECT_EQ(static_cast<int>(shownNames(w, "班级").size()), classes - 1);

    // Unselect all clears every tick and empties the grid, and the count pane drops to 0.
    none.click();
    EXPECT_TRUE(w.checkList().checkedItems().isEmpty());
    EXPECT_TRUE(shownNames(w, "班级").empty());
    EXPECT_EQ(pane(w, "spRecNum"), "0");
}

TEST_F(TimetableChoiceTest, WidthsLockedColumnsSortStatusAndExport) {
    // Points HOME at the test folder for the rest of the test, so anything written under HOME
    // lands there. The old value is put back at the end.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = program.open<TfrmClassCrc>("frmClassCrc");
    choose(w, {"24会计1班", "24数控1班"});
    auto& grid = w.grid();
    // The four leading columns are frozen by default.
    EXPECT_EQ(grid.frozenColumns(), 4);
    auto& width = DemoProgram::child<QComboBox>(w, "cbbColumnWidth");
    EXPECT_EQ(width.currentText(), "自动");
    // The change handler is called directly after each setCurrentText.
    width.setCurrentText("5");
    w.cbbColumnWidthChange();
    // Width of the first period column at setting 5.
    const int narrow = grid.columnWidth(4);
    width.setCurrentText("20");
    w.cbbColumnWidthChange();
    // At setting 20 all period columns share one width, more than three times the width at 5.
    EXPECT_EQ(grid.columnWidth(4), grid.columnWidth(5));
    EXPECT_GT(grid.columnWidth(4), 3 * narrow);
    // Unticking the lock unfreezes the columns; the second click locks them again before sorting.
    DemoProgram::child<QCheckBox>(w, "ckbLockColumn").click();
    EXPECT_EQ(grid.frozenColumns(), 0);
    DemoProgram::child<QCheckBox>(w, "ckbLockColumn").click();

    // Two clicks on the 班级 title sort in descending order. The title gets the ▼ mark, and the
    // frozen columns stay frozen.
    w.TitleClick(3);
    w.TitleClick(3);
    EXPECT_EQ(shownNames(w, "班级"), (std::vector<std::string>{"24数控1班", "24会计1班"}));
    EXPECT_EQ(grid.rowSetModel().title(3), "▼班级");
    EXPECT_EQ(grid.frozenColumns(), 4);

    auto& rows = grid.rowSet();
    int column = 4;
    while (db::toText(rows.valueAt(0, column)).empty()) ++column;
    // The scan above finds the first period column with a lesson in row 0. Clicking that cell
    // fills the status panes with the class, the period field name and the cell text.
    w.CellClick(0, column);
    EXPECT_EQ(pane(w, "spfsClassName"), "24数控1班");
    EXPECT_EQ(pane(w, "spfsPeriod").toStdString(), rows.fieldNames()[column]);
    EXPECT_EQ(pane(w, "spfsCrc").toStdString(), db::toText(rows.valueAt(0, column)));

    // The first export's confirmation is answered no and opens nothing; the second is answered
    // yes.
    program.dialogs.confirmAnswers = {false, true};
    w.bbtnOutputExcelClick();
    EXPECT_TRUE(program.dialogs.opened.empty());
    w.bbtnOutputExcelClick();
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    // The workbook is read back: it has one sheet, named 班级课表. The title keeps its sort mark, and
    // the rows keep their sorted order.
    spreadsheet::XlsxReader book(program.dialogs.opened[0].toStdString());
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"班级课表"});
    EXPECT_EQ(book.sheet(1).value(2, 4), "▼班级");
    EXPECT_EQ(book.sheet(1).value(3, 4), "24数控1班");
    qputenv("HOME", home);
}

TEST_F(TimetableChoiceTest, NamesWithQuotesAndTeachersWithoutName) {
    // A name with double quotes must still select exactly its own class.
    db().execute("UPDATE Class SET 班级 = '24会计\"1\"班' WHERE 班级 = '24会计1班'");
    auto& classes = program.open<TfrmClassCrc>("frmClassCrc");
    choose(classes, {"24会计\"1\"班"});
    EXPECT_EQ(shownNames(classes, "班级"), std::vector<std::string>{"24会计\"1\"班"});

    // Takes any teacher named in vCrc other than 待定 and blanks that teacher's name in Teacher.
    const std::string teacher = db::toText(db().scalar("SELECT 主讲教师 FROM vCrc WHERE 主讲教师 <> '待定' LIMIT 1"));
    db().execute("UPDATE Teacher SET 姓名 = '' WHERE 姓名 = ?", {teacher});
    auto& teachers = program.open<TfrmCrcTeacher>("frmCrcTeacher");
    EXPECT_EQ(DemoProgram::child<QComboBox>(teachers, "cbbColumnWidth").currentText(), "自动");
    EXPECT_EQ(DemoProgram::child<QComboBox>(teachers, "cbbGroupType").count(), 5);
    EXPECT_EQ(teachers.checkList().item(0)->text(), "请选择教师");
    // The kEmptyName line stands for the blank name, so the rows read have an empty 主讲教师.
    choose(teachers, {TfrmCrcTeacher::kEmptyName});
    EXPECT_EQ(shownNames(teachers, "主讲教师"), std::vector<std::string>{""}) << "(空) is the teacher without a name";
    // Clicking kEmptyName again unticks it, and 待定 is ticked, which leaves one row.
    choose(teachers, {TfrmCrcTeacher::kEmptyName, "待定"});
    EXPECT_EQ(shownNames(teachers, "主讲教师"), std::vector<std::string>{"待定"});
    EXPECT_EQ(pane(teachers, "spRecNum"), "1");
}

TEST_F(TimetableChoiceTest, EveryShowingListsTheNamesOfNowAndKeepsTheTicksThatStillExist) {
    struct Case {
        const char* window;
        const char* field;
        const char* kept;     // ticked, and still there
        const char* renamed;  // ticked, then renamed while the window was closed
        const char* rename;   // the statement that renames it to 新名字
    };
    // One case per window. The field is the grid column that holds the names ticked in the list.
    const Case cases[] = {
        {"frmClassCrc", "班级", "24会计1班", "24会计2班", "UPDATE Class SET 班级 = '新名字' WHERE 班级 = ?"},
        {"frmCrcTeacher", "主讲教师", "孙俊", "叶蕾", "UPDATE Teacher SET 姓名 = '新名字' WHERE 姓名 = ?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.window);
        // The window is opened through the common base class, so the same checks run for both
        // windows.
        auto& w = program.open<TimetableChoiceWindow>(k.window);
        choose(w, {k.kept, k.renamed});
        ASSERT_EQ(shownNames(w, k.field).size(), 2u);
        // The window is closed before the rename, so the change happens while the window is not
        // showing.
        w.close();
        db().execute(k.rename, {std::string(k.renamed)});

        // The return value is not kept: the checks go on through w, so this relies on open showing
        // the same window again.
        program.open<TimetableChoiceWindow>(k.window);
        auto& list = w.checkList();
        // The new name is listed exactly once, without a restart.
        EXPECT_EQ(list.findItems("新名字", Qt::MatchExactly).size(), 1) << "listed without a restart";
        EXPECT_TRUE(list.findItems(k.renamed, Qt::MatchExactly).isEmpty());
        // Only the kept tick survives. The renamed line's tick is not carried over to 新名字.
        EXPECT_EQ(list.checkedItems(), QStringList{k.kept});
        EXPECT_EQ(shownNames(w, k.field), std::vector<std::string>{k.kept}) << "the gone name left the grid";
    }
}

TEST_F(TimetableChoiceTest, Screenshots) {
    auto& classes = program.open<TfrmClassCrc>("frmClassCrc");
    choose(classes, {"24会计1班", "24会计2班", "25软件1班", "26网络2班"});
    // Clicking a cell fills the status panes, so they show in the screenshot.
    classes.CellClick(0, 4);
    classes.resize(1000, 360);
    // Lets pending events run, so the resize and layout are painted before the grab.
    QApplication::processEvents();
    DemoProgram::saveScreenshot(classes, "class_timetable.png");

    auto& teachers = program.open<TfrmCrcTeacher>("frmCrcTeacher");
    choose(teachers, {"孙俊", "叶蕾", "贺杰航"});
    auto& width = DemoProgram::child<QComboBox>(teachers, "cbbColumnWidth");
    width.setCurrentText("15");
    teachers.cbbColumnWidthChange();
    teachers.CellClick(1, 4);
    teachers.resize(1000, 300);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(teachers, "teacher_timetable.png");
    // The list opened over the grid, as the user sees it while ticking.
    teachers.CheckListEnter();
    // Lets the opened list paint before the grab.
    QApplication::processEvents();
    DemoProgram::saveScreenshot(teachers, "teacher_timetable_list.png");
    EXPECT_TRUE(teachers.isCheckListOpen());
}

}  // namespace
