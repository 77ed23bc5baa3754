/*
 * Compares the program's Course table (A) with the same table in a copied file (B), row by row on
 * a key, and copies or marks rows between them through the merge-compare window. SetUp makes B
 * from the program's file with three courses changed and creates the window as its own top-level
 * window under the main window. btnConnTableClick must come first: it opens both tables and picks
 * the key; btnCompareClick then builds the compare table that the category filters, check buttons
 * and update, insert and mark actions all work on. The tests call the handlers directly and check
 * the status panes, lists, grids and A's file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>

#include "db/names.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/tools/merge_compare_window.h"

namespace {

using testing_support::DemoProgram;
using windows::tools::TfrmMergeCompare;

// Each entry becomes its text, then + or - for checked, then e or d for enabled, so "1+e" is
// checked and enabled; whole lists can be compared in one expectation.
QStringList items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        texts << item->text() + (item->checkState() == Qt::Checked ? "+" : "-") +
                     ((item->flags() & Qt::ItemIsEnabled) ? "e" : "d");
    }
    return texts;
}

// The program's own file as A, a copy beside it as B that differs in three courses: one
// renamed, one missing, one added.
class MergeCompareWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string slave = program.folder() + "Korvanexx.dat";
        // copy_file with default options fails when the target exists; every test has a new
        // DemoProgram and folder, so it does not.
        std::filesystem::copy_file(program.folder() + "Korvane.dat", slave);
        db::Connection b;
        b.setTarget(slave, std::string(db::kDatabasePassword));
        b.open();
        // Three differences: ID 1 gets a new name and 3 credits, ID 2 exists only in A, and 9001
        // exists only in B.
        b.executeScript(
            "UPDATE Course SET 课程 = '思想道德修养', 学分 = 3 WHERE ID = 1;"
            "DELETE FROM Course WHERE ID = 2;"
            "INSERT INTO Course (ID, 编号, 课程, 学分) VALUES (9001, 'C9001', '数据结构', 4);");
        window = new TfrmMergeCompare(*program.main, program.main.get());
        // The window has the main window as its parent but is shown as a separate top-level
        // window.
        window->setWindowFlag(Qt::Window);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { window->close(); }

    template <typename T>
    T& child(const char* name) {
        return DemoProgram::child<T>(*window, name);
    }
    QString pane(const char* name) { return child<QLabel>(name).text(); }
    QAbstractButton* groupItem(const char* group, int item) {
        // The group's buttons are named after the group plus _ and their index.
        return child<QGroupBox>(group).findChild<QAbstractButton*>(QString(group) + "_" + QString::number(item));
    }
    int count(const std::string& sql) {
        return static_cast<int>(db::toInteger(program.connection().scalar(sql)));
    }
    std::string text(const std::string& sql) { return db::toText(program.connection().scalar(sql)); }
    void connectAndCompare() {
        window->btnConnTableClick();
        ASSERT_EQ(window->keyField(), "ID");
        window->btnCompareClick();
        ASSERT_NE(window->compareResult(), nullptr);
    }
    // As a double-click on the LineID in the list does.
    void chooseLine(std::int64_t lineId) {
        const auto found = child<QListWidget>("cklComp").findItems(QString::number(lineId), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The entry whose text is the LineID is double-clicked by its row, which must position the
        // compare table on that line.
        window->cklCompDblClick(child<QListWidget>("cklComp").row(found[0]));
        ASSERT_EQ(window->compareTable()["LineID"].asInteger(), lineId);
    }

    DemoProgram program;
    TfrmMergeCompare* window = nullptr;
};

TEST_F(MergeCompareWindowTest, ComparesCourseOnItsKeyAndListsTheDifferences) {
    EXPECT_EQ(window->objectName(), "frmMergeCompare");
    EXPECT_EQ(window->windowTitle(), "合并比较");
    EXPECT_EQ(window->tableName(), "Course");
    window->btnConnTableClick();
    EXPECT_EQ(child<QComboBox>("cbbFieldName").currentText(), "ID");
    // Both sides hold 77 courses, and B's update field list offers 24 fields.
    EXPECT_EQ(pane("spARecNum"), "表A:77");
    EXPECT_EQ(pane("spBRecNum"), "表B:77");
    EXPECT_EQ(child<QListWidget>("cklUpdateFieldList").count(), 24);

    window->btnCompareClick();
    EXPECT_EQ(pane("spMain"), "B中比较记录 77,新记录 1条;A中比较记录 77,新记录 1,不等记录 1,相等记录 75");
    EXPECT_EQ(pane("spCompareDiff"), "共1条");
    EXPECT_EQ(child<QPlainTextEdit>("redtCompare").toPlainText(),
              "表B多记录:ID9001\n"
              "ID:1,课程:表A.思想道德与法治-表B.思想道德修养,学分:表A.4-表B.3,共2项\n"
              "表A多:ID");
    EXPECT_EQ(child<QTabWidget>("pcMain").currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>("cbbTableA").text(), "A：.\\Korvane.dat(Course)");
    const QStringList a = items(child<QListWidget>("cklTableAItem"));
    // In A, the unequal row is checked, the row only in A is enabled but unchecked, and equal rows
    // are disabled.
    EXPECT_EQ(a.mid(0, 3), (QStringList{"1+e", "2-e", "3-d"}));
    const QStringList b = items(child<QListWidget>("cklTableBItem"));
    EXPECT_EQ(b.mid(0, 2), (QStringList{"1-d", "3-d"}));
    EXPECT_EQ(b.last(), "9001-e");
    const QStringList comp = items(child<QListWidget>("cklComp"));
    // In the comparison list, a category marker such as *, =, !> or <! comes before its lines.
    EXPECT_EQ(comp.mid(0, 3), (QStringList{"*-e", "1-e", "=-e"}));
    EXPECT_EQ(comp.mid(comp.size() - 4), (QStringList{"!>-e", "19001-e", "<!-e", "2-e"}));
    EXPECT_EQ(groupItem("rgComp", 0)->text(), "*   1");
    EXPECT_EQ(groupItem("rgComp", 2)->text(), "!>  1");
    EXPECT_EQ(groupItem("rgComp", 4)->text(), "All 78");
    EXPECT_TRUE(groupItem("rgComp", 4)->isChecked());
    EXPECT_EQ(child<QCheckBox>("ckbHideEqual").text(), "隐藏相同值字段&H   共50列.");

    // "><" keeps A's unequal key and shows its row alone; B, given the same choice, all rows.
    groupItem("rzchckgrp1", 0)->click();
    EXPECT_EQ(items(child<QListWidget>("cklTableAItem")), QStringList{"1+e"});
    EXPECT_EQ(child<QSpinBox>("nedtTableACount").value(), 1);
    EXPECT_EQ(child<widgets::DataGrid>("dgA").rowSet().rowCount(), 1);
    EXPECT_TRUE(groupItem("rzchckgrp2", 0)->isChecked());
    EXPECT_TRUE(child<QListWidget>("cklTableBItem").count() == 0);
    EXPECT_EQ(child<widgets::DataGrid>("dgB").rowSet().rowCount(), 77);
    // Choosing ?* clears the >< choice, so one choice holds at a time; the status pane reports B's
    // filter.
    groupItem("rzchckgrp1", 1)->click();  // "?*": the row only on each side
    EXPECT_EQ(items(child<QListWidget>("cklTableAItem")), QStringList{"2-e"});
    EXPECT_FALSE(groupItem("rzchckgrp1", 0)->isChecked());
    EXPECT_EQ(child<widgets::DataGrid>("dgB").rowSet().rowCount(), 1);
    EXPECT_EQ(pane("spMain"), "B表过滤：1");
    // B's == keeps the 76 rows also in A, while A's grid stays on its own choice.
    groupItem("rzchckgrp2", 2)->click();  // B's own: "==", the rows also in A
    EXPECT_EQ(child<widgets::DataGrid>("dgB").rowSet().rowCount(), 76);
    EXPECT_EQ(child<widgets::DataGrid>("dgA").rowSet().rowCount(), 1) << "A keeps its choice";
    groupItem("rzchckgrp2", 3)->click();

    // A chosen comparison row brings A's and B's rows.
    chooseLine(19001);
    EXPECT_EQ(child<widgets::DataGrid>("dgB").rowSet()["ID"].asText(), "9001");
}

TEST_F(MergeCompareWindowTest, UpdatesInsertsAndMarksRowsOfA) {
    connectAndCompare();
    // The restriction: 备注 must be null; row 1's is.
    child<QComboBox>("cbbMasterFieldFlt").setCurrentText("备注");
    chooseLine(1);
    // 备注 is chosen as the restriction, and row 1's 备注 is null, so B's name and credits are copied;
    // credits read back as 3.0.
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(pane("spMain"), "更新记录号1");
    EXPECT_EQ(text("SELECT 课程 || '/' || 学分 FROM Course WHERE ID = 1"), "思想道德修养/3.0");
    // Filled, it refuses: A stays, and the refusal is listed.
    program.connection().execute("UPDATE Course SET 课程 = 'x', 备注 = '有' WHERE ID = 1");
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(pane("spMain"), "ID:1项备注非Null");
    EXPECT_TRUE(child<QPlainTextEdit>("redtCompare").toPlainText().endsWith("\nID:1项备注非Null"));
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 1"), "x");
    // Without the restriction, after the question.
    child<QCheckBox>("ckbIsFieldFlt").click();
    EXPECT_FALSE(child<QComboBox>("cbbMasterFltType").isEnabled());
    // With no restriction each update asks first: No leaves A alone, and the Yes on the next call
    // copies B's name.
    program.dialogs.confirmAnswers = {false, true};
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 1"), "x") << "No: the user sets a restriction";
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 1"), "思想道德修养");

    // Not an unequal row.
    chooseLine(3);
    program.dialogs.shown.clear();
    // A Yes is queued in case a question is asked; row 3 is equal, so it is refused as not
    // updatable.
    program.dialogs.confirmAnswers = {true};
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(program.dialogs.messages(), std::vector<QString>{"3 非可更新记录！"});

    // The row only in B, inserted once.
    chooseLine(19001);
    // Both answers are queued for the first insert; the second insert leaves 9001 in A only once.
    program.dialogs.confirmAnswers = {true, true};
    window->bbtnAppendB2AClick();
    EXPECT_EQ(pane("spMain"), "插入记录号9001");
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 9001"), "数据结构");
    EXPECT_TRUE(items(child<QListWidget>("cklTableAItem")).contains("9001+e"));
    window->bbtnAppendB2AClick();
    EXPECT_EQ(count("SELECT Count(*) FROM Course WHERE ID = 9001"), 1);

    // The row only in A gets its mark.
    chooseLine(2);
    // The row only in A is marked by prefixing * to its 编号, so C0002 becomes *C0002.
    window->actDelectAExecute();
    EXPECT_EQ(pane("spMain"), "标记删除2");
    EXPECT_EQ(text("SELECT 编号 FROM Course WHERE ID = 2"), "*C0002");
}

TEST_F(MergeCompareWindowTest, UpdatesAreNotRestrictedUntilAColumnIsChosen) {
    connectAndCompare();
    // The restriction box starts checked but with no column, so updates go through without a
    // question or refusal.
    EXPECT_TRUE(child<QCheckBox>("ckbIsFieldFlt").isChecked());
    EXPECT_EQ(child<QComboBox>("cbbMasterFieldFlt").currentText(), "");
    chooseLine(1);
    window->bbtnUpdateB2AClick();
    EXPECT_EQ(pane("spMain"), "更新记录号1");
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 1"), "思想道德修养");

    program.connection().execute("UPDATE Course SET 课程 = 'x' WHERE ID = 1");
    // The * category checks its one unequal row, and the batch update copies only that row.
    groupItem("rgComp", 0)->click();  // "*": the unequal rows checked
    window->bbtnMatchUpdateB2AClick();
    EXPECT_EQ(pane("spMain"), "批量更新1条记录");
    EXPECT_EQ(text("SELECT 课程 FROM Course WHERE ID = 1"), "思想道德修养");
    EXPECT_TRUE(program.dialogs.shown.empty()) << "no question, no refusal";
}

TEST_F(MergeCompareWindowTest, CategoriesChecksBatchesAndHiddenColumns) {
    connectAndCompare();
    auto& comp = child<QListWidget>("cklComp");
    groupItem("rgComp", 0)->click();  // "*"
    // Each category filters the compare table: 1 unequal row, 75 equal, 78 in all; with = chosen,
    // field item 2 is unchecked.
    EXPECT_EQ(window->compareTable().rowCount(), 1);
    EXPECT_EQ(child<QSpinBox>("nedtCheckCount").value(), 1);
    groupItem("rgComp", 1)->click();  // "=": nothing to copy
    EXPECT_EQ(window->compareTable().rowCount(), 75);
    EXPECT_EQ(child<QListWidget>("cklUpdateFieldList").item(2)->checkState(), Qt::Unchecked);
    groupItem("rgComp", 4)->click();
    EXPECT_EQ(window->compareTable().rowCount(), 78);

    // Every entry checked: the batch takes the unequal rows only, or the rows only in B.
    groupItem("ckgComp", 0)->click();
    EXPECT_EQ(items(comp).filter("-e").size(), 0);
    program.dialogs.confirmAnswers = {true};
    child<QCheckBox>("ckbIsFieldFlt").click();
    window->bbtnMatchUpdateB2AClick();
    EXPECT_EQ(pane("spMain"), "批量更新1条记录");
    window->bbtnMatchAppendB2AClick();
    EXPECT_EQ(pane("spMain"), "批量插入1条记录");
    EXPECT_EQ(count("SELECT Count(*) FROM Course"), 78);
    // Unchecking all clears every + mark and releases the check-all button.
    groupItem("ckgComp", 1)->click();
    EXPECT_EQ(items(comp).filter("+").size(), 0);
    EXPECT_FALSE(groupItem("ckgComp", 0)->isChecked());

    // The four-digit entries beginning with 1: only 19001 is longer.
    groupItem("ckgSelect", 6)->click();  // "A": the short ones
    EXPECT_EQ(comp.item(1)->checkState(), Qt::Checked);
    EXPECT_NE(items(comp).indexOf("19001-e"), -1);

    // Only 课程 and 学分 differ in the unequal row: the other 21 pairs but the key are hidden.
    child<QCheckBox>("ckbHideEqual").click();
    EXPECT_EQ(pane("spMain"), "共50列，已隐藏21列");
    EXPECT_EQ(child<QCheckBox>("ckbHideEqual").text(), "隐藏相同值字段&H   共50列.隐藏21列.");
    auto& grid = child<widgets::DataGrid>("dgComp");
    EXPECT_TRUE(grid.isColumnHidden(4) && grid.isColumnHidden(5));  // 编号
    EXPECT_FALSE(grid.isColumnHidden(2) || grid.isColumnHidden(6) || grid.isColumnHidden(7));
    EXPECT_EQ(child<QListWidget>("cklUpdateFieldList").item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(child<QListWidget>("cklUpdateFieldList").item(2)->checkState(), Qt::Checked);
    child<QCheckBox>("ckbHideEqual").click();
    EXPECT_EQ(child<QCheckBox>("ckbHideEqual").text(), "隐藏相同值字段&H   共50列.");
    EXPECT_FALSE(grid.isColumnHidden(5));
}

TEST_F(MergeCompareWindowTest, ExportsTheUnequalRowsAndRefusesAViewWithoutKey) {
    const QByteArray home = qgetenv("HOME");
    // HOME points at the temp folder while exporting, so the workbook is written there; the old
    // value is restored after.
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    connectAndCompare();
    groupItem("rgComp", 1)->click();
    program.dialogs.confirmAnswers = {true};
    window->bbtnOutPutUnEqualClick();
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    const auto sheet = spreadsheet::XlsxReader(program.dialogs.opened[0].toStdString()).sheet(1);
    EXPECT_EQ(sheet.rows().size(), 5u) << "the title, the column titles and three rows that differ";
    // After the export, the compare table keeps the = filter and its 75 rows.
    EXPECT_EQ(window->compareTable().filterText(), "Comp = '='") << "the filter as it was";
    EXPECT_EQ(window->compareTable().rowCount(), 75);
    qputenv("HOME", home);

    program.dialogs.shown.clear();
    auto& tables = child<QComboBox>("cbbTableName");
    tables.setCurrentText("vCrcRoom");
    // vCrcRoom offers no key column, so the key box is empty and the comparison is refused with
    // one message.
    window->cbbTableNameSelect();
    EXPECT_EQ(child<QComboBox>("cbbFieldName").count(), 0);
    window->btnCompareClick();
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_TRUE(program.dialogs.messages()[0].contains("没有主键列"));
}

TEST_F(MergeCompareWindowTest, Screenshots) {
    connectAndCompare();
    // A fixed size so both screenshots show the same layout.
    window->resize(1240, 760);
    auto& tabs = child<QTabWidget>("pcMain");
    tabs.setCurrentIndex(0);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*window, "merge_compare.png");
    tabs.setCurrentIndex(1);
    groupItem("rgComp", 0)->click();
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*window, "merge_compare_update.png");
}

}  // namespace
