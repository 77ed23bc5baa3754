// The course import window, base-table maintenance, the edition switch and the system update.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "db/query.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/record_navigator.h"
#include "windows/planning/course_plan_window.h"
#include "windows/tools/course_import_window.h"
#include "windows/tools/data_table_maintain_window.h"
#include "windows/tools/system_update_window.h"
#include "windows/tools/ver_change_window.h"

namespace {

using testing_support::DemoProgram;
using windows::tools::TForm5;
using windows::tools::TfrmDataTableMaintain;
using windows::tools::TfrmSystemUpdate;
using windows::tools::TfrmVerChange;

class DatabaseToolsWindowsTest : public ::testing::Test {
protected:
    template <typename T>
    static T& child(QWidget& w, const char* name) { return DemoProgram::child<T>(w, name); }
    std::int64_t count(const std::string& sql, const db::Params& params = {}) {
        return db::toInteger(program.connection().scalar(sql, params));
    }
    std::string text(const std::string& sql, const db::Params& params = {}) {
        return db::toText(program.connection().scalar(sql, params));
    }
    static QString label(QWidget& w) { return child<QLabel>(w, "lblRecNum").text(); }
    static void typeTableName(QWidget& w, const QString& name) {
        auto& box = child<QComboBox>(w, "cbbTableName");
        box.setEditText(name);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    }

    DemoProgram program;
};

// The course-import window is reached only through the plan window's button, so the test opens the
// plan window first and clicks that button.
TEST_F(DatabaseToolsWindowsTest, CourseImportWindowBesideAnAccessTable) {
    auto& plans = program.open<windows::planning::TfrmPreCrcPlanTask>("frmPreCrcPlanTask");
    child<QPushButton>(plans, "bbtnCoursePlanInput").click();
    // The click returns nothing, so the window is looked up by its object name through the main
    // window; the ASSERT stops the test when it did not open.
    auto* w = qobject_cast<TForm5*>(program.main->findWindow("Form5"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "导入数据");
    auto& courses = child<widgets::DataGrid>(*w, "dbgrd1");
    auto* model = courses.model();
    ASSERT_EQ(model->columnCount(), 24);
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), "开设教研室");
    // The row count is measured against the live Course table, so the expectation follows whatever
    // the demo college holds.
    EXPECT_EQ(model->rowCount(), count("SELECT count(*) FROM Course"));
    EXPECT_EQ(model->data(model->index(0, 6)).toString(), "");  // Course holds no such column

    // What is typed into the course grid is posted to the course table.
    const std::string id = model->data(model->index(0, 0)).toString().toStdString();
    // setData is expected to post at once; the row is read back by the ID taken from column 0, not
    // by grid position.
    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("高等数学（一）")));
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = ?", {id}), "高等数学（一）");
    // Writing to the column Course lacks returns false and produces exactly one message, not an
    // engine error.
    EXPECT_FALSE(model->setData(model->index(0, 6), QStringLiteral("软件室")));
    EXPECT_EQ(program.dialogs.messages().size(), 1u);

    // The scripted dialog answers the next file request with this path, so the answer must be
    // queued before Button1 is clicked.
    program.dialogs.fileAnswers.push_back(QString::fromUtf8(TESSORY_FIXTURES "/access/nwind.mdb"));
    child<QPushButton>(*w, "Button1").click();
    auto& list = child<QListWidget>(*w, "ListBox1");
    ASSERT_FALSE(list.findItems("Shippers", Qt::MatchExactly).isEmpty());
    // Shippers is listed but MSysObjects is not, so the list holds the file's tables without its
    // system tables.
    EXPECT_TRUE(list.findItems("MSysObjects", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(child<QLineEdit>(*w, "Edit1").text().endsWith("nwind.mdb"));
    list.setCurrentItem(list.findItems("Shippers", Qt::MatchExactly).first());
    // The signal is emitted directly to run the double-click handler; Shippers in the fixture has
    // 3 rows.
    emit list.itemDoubleClicked(list.currentItem());
    EXPECT_EQ(child<widgets::DataGrid>(*w, "DBGrid2").model()->rowCount(), 3);
    // Pending layout and paint events run first so the screenshot shows the loaded grid.
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*w, "course_import.png");

    // A file that cannot be read: the list keeps what it shows.
    program.dialogs.shown.clear();
    program.dialogs.fileAnswers.push_back(QString::fromStdString(program.folder()) + "missing.mdb");
    // Button1Click is called directly with a path in the temp folder that was never created.
    w->Button1Click();
    EXPECT_EQ(program.dialogs.shown.back().kind, "error");
    EXPECT_FALSE(list.findItems("Shippers", Qt::MatchExactly).isEmpty());
}

TEST_F(DatabaseToolsWindowsTest, BaseTablesByTabAndByName) {
    auto& w = program.open<TfrmDataTableMaintain>("frmDataTableMaintain");
    EXPECT_EQ(w.windowTitle(), "基础数据维护");
    auto& tabs = child<QTabBar>(w, "tcDataTable");
    // The 11 tabs open on index 1, the teachers, whose record count is read live for the label
    // check.
    ASSERT_EQ(tabs.count(), 11);
    EXPECT_EQ(tabs.currentIndex(), 1);  // the teachers, loaded
    const auto teachers = count("SELECT count(*) FROM Teacher");
    EXPECT_EQ(label(w), "共有记录" + QString::number(teachers) + "条");
    // Tab 6 is the Room table, which the demo college fills with 60 rows.
    tabs.setCurrentIndex(6);
    EXPECT_EQ(label(w), "共有记录60条");
    EXPECT_EQ(w.rows().baseTable(), "Room");

    // "其它" before a name is chosen says so; no engine error.
    program.dialogs.shown.clear();
    // Choosing tab 10 (其它) with no name yet must raise no dialog, only the hint in the label and
    // an empty grid.
    tabs.setCurrentIndex(10);
    EXPECT_TRUE(program.dialogs.shown.empty());
    EXPECT_EQ(label(w), "未选择数据表：请在“其它”的列表中选择或输入表名");
    EXPECT_EQ(child<widgets::DataGrid>(w, "dgTable").model()->rowCount(), 0);
    tabs.setCurrentIndex(6);

    // A name typed under "其它" is loaded, a second one too; a name the file lacks is refused.
    typeTableName(w, "vCrcRoom");
    EXPECT_EQ(tabs.currentIndex(), 10);
    EXPECT_EQ(label(w), "共有记录3000条");
    // The lower-case name is expected to give Term's row count.
    typeTableName(w, "term");
    EXPECT_EQ(label(w), "共有记录" + QString::number(count("SELECT count(*) FROM Term")) + "条");
    program.dialogs.shown.clear();
    // A name the database lacks gives one error dialog, and the label and grid both drop to zero.
    typeTableName(w, "tessory_access");
    EXPECT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].kind, "error");
    EXPECT_EQ(label(w), "共有记录0条");
    EXPECT_EQ(child<widgets::DataGrid>(w, "dgTable").model()->rowCount(), 0);

    // Deleting a room that holds placed lessons is refused, saying so; a new one gets its cells.
    tabs.setCurrentIndex(6);
    auto& rows = w.rows();
    // The first room, by ID, with a placed lesson in Curriculum (是否已排 = 1); locate must find it in
    // the grid's rows.
    const std::string placedRoom = text("SELECT r.编号 FROM Room r JOIN Curriculum c ON c.教室 = r.编号 "
                                        "WHERE c.是否已排 = 1 ORDER BY r.ID LIMIT 1");
    ASSERT_TRUE(rows.locate("编号", placedRoom));
    program.dialogs.shown.clear();
    // Delete is pressed through the navigator as the user would; exactly one message is expected
    // and the room row must remain.
    child<widgets::RecordNavigator>(w, "dn").button(widgets::RecordNavigator::Delete)->click();
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_NE(program.dialogs.messages()[0].indexOf("节已排的课，不能删除"), -1);
    EXPECT_EQ(count("SELECT count(*) FROM Room WHERE 编号 = ?", {placedRoom}), 1);
    // A new room posted through the row set is expected to leave 50 Curriculum rows naming R999.
    rows.append();
    rows["编号"].setText("R999");
    rows["教室"].setText("实训楼999");
    rows.post();
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 教室 = 'R999'"), 50);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "data_table_maintain.png");

    // Shown again, it starts on the teachers.
    w.close();
    program.main->openWindow("frmDataTableMaintain");
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(label(w), "共有记录" + QString::number(teachers) + "条");
}

// 作息时间 is a tab of its own; a time that does not read, or an end before the start, is
// refused in a message that names the lesson, and the file keeps its time.
TEST_F(DatabaseToolsWindowsTest, TheBellScheduleIsABaseTable) {
    auto& w = program.open<TfrmDataTableMaintain>("frmDataTableMaintain");
    auto& tabs = child<QTabBar>(w, "tcDataTable");
    ASSERT_EQ(tabs.tabText(9), "作息时间");
    tabs.setCurrentIndex(9);
    EXPECT_EQ(label(w), "共有记录12条");
    DemoProgram::saveScreenshot(w, "bell_schedule.png");
    auto* model = child<widgets::DataGrid>(w, "dgTable").model();
    // The end-time column is found by its header rather than by a fixed index.
    int end = -1;
    for (int col = 0; col < model->columnCount(); ++col)
        if (model->headerData(col, Qt::Horizontal).toString() == "结束时间") end = col;
    ASSERT_GE(end, 0);
    program.dialogs.shown.clear();
    // 7:50 is before lesson 1's start of 08:00, so setData returns false and one message names the
    // lesson and shows both times as HH:MM.
    EXPECT_FALSE(model->setData(model->index(0, end), QStringLiteral("7:50")));
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_EQ(program.dialogs.messages()[0], "作息时间第 1 节：结束时间 07:50 应晚于开始时间 08:00");
    // The refused edit is cancelled, and the file keeps 08:45.
    w.rows().cancel();
    EXPECT_EQ(text("SELECT 结束时间 FROM BellSchedule WHERE 节次 = 1"), "08:45");
    // 8:50 is accepted and stored zero-padded as 08:50.
    EXPECT_TRUE(model->setData(model->index(0, end), QStringLiteral("8:50")));
    EXPECT_EQ(text("SELECT 结束时间 FROM BellSchedule WHERE 节次 = 1"), "08:50");
}

TEST_F(DatabaseToolsWindowsTest, EditionSwitchTakesEffectAtTheNextStart) {
    auto& w = program.open<TfrmVerChange>("frmVerChange");
    EXPECT_EQ(w.windowTitle(), "系统分发");
    EXPECT_EQ(child<QLineEdit>(w, "edtVerExe").text(), "2.0.0");
    EXPECT_EQ(child<QLineEdit>(w, "edtVerDat").text(), "2.0");
    auto& editions = child<QComboBox>(w, "cbbVerType");
    auto& depts = child<QComboBox>(w, "cbbDept");
    ASSERT_EQ(editions.count(), 3);
    EXPECT_EQ(editions.currentText(), "教务处排课版");
    // The main title is kept to show that applying an edition does not change the running program.
    const QString title = program.main->windowTitle();

    // Edition 1 needs a department, so the department box appears and its second entry is chosen.
    editions.setCurrentIndex(1);
    EXPECT_TRUE(depts.isVisible());
    depts.setCurrentIndex(1);
    const QString dept = depts.currentText();
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "ver_change.png");
    // Applying sets IsActive on the chosen Version row and writes the department to the active
    // system row.
    child<QPushButton>(w, "bbtnSetVerType").click();
    EXPECT_EQ(text("SELECT VerName FROM [Version] WHERE IsActive = 1"), "教学部排课版");
    EXPECT_EQ(QString::fromStdString(text("SELECT Dept FROM [system] WHERE IsActive = 1")), dept);
    EXPECT_FALSE(child<QPushButton>(w, "bbtnSetVerType").isEnabled());
    EXPECT_EQ(program.main->windowTitle(), title);
    EXPECT_EQ(program.dialogs.messages(), std::vector<QString>{"系统分发已设置为“教学部排课版（" +
                                                               dept + "）”，重新启动程序后生效。"});

    // The first edition is the office's: no department, and none stays active.
    editions.setCurrentIndex(0);
    EXPECT_FALSE(depts.isVisible());
    EXPECT_FALSE(child<QLabel>(w, "lblDept").isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "bbtnSetVerType").isEnabled());
    child<QPushButton>(w, "bbtnSetVerType").click();
    EXPECT_EQ(text("SELECT VerName FROM [Version] WHERE IsActive = 1"), "教务处排课版");
    EXPECT_EQ(count("SELECT count(*) FROM [system] WHERE IsActive = 1"), 0);
    EXPECT_EQ(program.dialogs.messages().back(),
              "系统分发已设置为“教务处排课版”，重新启动程序后生效。");

    // Shown again, it shows what the program started with.
    w.close();
    // Reopened, the window shows the edition the program started with.
    program.main->openWindow("frmVerChange");
    EXPECT_EQ(editions.currentText(), "教务处排课版");
}

TEST_F(DatabaseToolsWindowsTest, SystemUpdateShowsEachStep) {
    // The view is dropped and every 编号 is overwritten before the window opens, so the update has
    // both repairs to do.
    program.connection().execute("DROP VIEW vcCrcCountRoom");
    program.connection().execute("UPDATE Curriculum SET 编号 = 'x'");
    auto& w = program.open<TfrmSystemUpdate>("frmSystemUpdate");
    EXPECT_EQ(w.windowTitle(), "系统升级");
    program.dialogs.shown.clear();
    child<QPushButton>(w, "bbtnUpdate").click();
    // Exactly two dialogs are expected, in order: the renumbering first, then the recreated view.
    ASSERT_EQ(program.dialogs.shown.size(), 2u);
    EXPECT_EQ(program.dialogs.shown[0].title, "系统升级");
    EXPECT_EQ(program.dialogs.shown[0].text, "更新资源表编号成功");
    EXPECT_EQ(program.dialogs.shown[1].text, "创建查询vcCrcCountRoom成功");
    // IS NOT is SQLite's null-aware comparison, so a count of 0 means every row's 编号 now equals
    // its ID as text.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 编号 IS NOT CAST(ID AS TEXT)"), 0);
}

}  // namespace
