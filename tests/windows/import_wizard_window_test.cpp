/*
 * Drives the course-plan import wizard from choosing a file to writing rows into the
 * CoursePlanOriginTemp staging table. openWizard opens the entry window, queues the file answer
 * and clicks its open button; the wizard opens as a child of that window and has already read the
 * file. A test then picks a table on page 0, which moves to page 1 where a row range is set on the
 * source grid, extracts it into the preview grid on page 2, and saves. Some steps are user clicks,
 * others call the action handlers directly. staged() counts what the save wrote, and each test
 * starts with a new DemoProgram.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "db/schema.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/edu_string_grid.h"
#include "windows/tools/import_course_plan_window.h"
#include "windows/tools/import_wizard_window.h"

namespace {

using testing_support::DemoProgram;
using windows::tools::TfrmImportCoursePlan;
using windows::tools::TfrmImportWizard;

// The fixture workbook, which holds one sheet, 软件技术.
const QString kSheet = QString::fromUtf8(TESSORY_FIXTURES "/import/软件技术.xls");

class ImportWizardTest : public ::testing::Test {
protected:
    template <typename T>
    static T& child(QWidget& w, const char* name) { return DemoProgram::child<T>(w, name); }

    // The course-plan import window's button opens the wizard, which asks for a file at once.
    TfrmImportWizard& openWizard(const QString& file) {
        // The wizard asks for a file as soon as it opens, so the answer must be queued before
        // bbtnOpenFile is clicked.
        auto& entry = program.open<TfrmImportCoursePlan>("frmImportCoursePlan");
        program.dialogs.fileAnswers.push_back(file);
        child<QPushButton>(entry, "bbtnOpenFile").click();
        QApplication::processEvents();
        // The wizard is not opened by name, so it is found as a child of the entry window; a
        // missing wizard throws instead of returning a null reference.
        auto* wizard = entry.findChild<TfrmImportWizard*>();
        if (!wizard) throw std::runtime_error("the wizard did not open");
        return *wizard;
    }
    // A click on the source grid's cell, as the user makes it.
    static void clickCell(widgets::DataGrid& grid, int row, int column) {
        const QModelIndex index = grid.model()->index(row, column);
        // The cell is scrolled into view and events are run first so visualRect gives an on-screen
        // point; the click goes through the viewport, so the grid's own mouse handling runs.
        grid.scrollTo(index);
        QApplication::processEvents();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }
    static void clickBox(QSpinBox& box) {
        QTest::mouseClick(box.findChild<QLineEdit*>(), Qt::LeftButton);
    }
    int staged() {
        return static_cast<int>(db::toInteger(program.connection().scalar("SELECT count(*) FROM CoursePlanOriginTemp")));
    }

    DemoProgram program;
};

TEST_F(ImportWizardTest, AWorkbookFromFileToStagingTable) {
    TfrmImportWizard& w = openWizard(kSheet);
    auto& pages = child<QTabWidget>(w, "pgcWizard");
    EXPECT_EQ(w.windowTitle(), "导入向导");
    EXPECT_EQ(program.dialogs.shown.back().kind, "open");
    EXPECT_EQ(child<QLineEdit>(w, "btnedtDataFile").text(), kSheet);
    auto& group = child<QGroupBox>(w, "rgFileType");
    const auto radios = group.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    // The Excel choice is checked from the file itself.
    EXPECT_TRUE(radios[0]->isChecked());  // "Excel 文件    "
    auto& tables = child<QListWidget>(w, "lbTableName");
    ASSERT_EQ(tables.count(), 1);
    EXPECT_EQ(tables.item(0)->text(), "软件技术");
    pages.setCurrentIndex(0);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "import_wizard_file.png");

    tables.setCurrentRow(0);
    // The double-click opens the sheet and moves to page 1 with the current term preset, 22 fields
    // and 14 grid rows.
    emit tables.itemDoubleClicked(tables.item(0));
    EXPECT_EQ(pages.currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(w, "cbbTerm").currentText().toStdString(), program.main->currentTerm().FTermCode);
    EXPECT_EQ(child<QSpinBox>(w, "neFieldCount").value(), 22);
    auto& grid = child<widgets::DataGrid>(w, "dgImportTemp");
    EXPECT_EQ(grid.model()->rowCount(), 14);
    EXPECT_LE(grid.columnWidth(3), 30);

    // Until a box is clicked, a cell click changes no number; then it fills the clicked one.
    auto& start = child<QSpinBox>(w, "neStartNo");
    auto& end = child<QSpinBox>(w, "neEndNo");
    // No box has been clicked yet, so the click on grid row 9 only shows that cell's text; both
    // numbers stay at 6.
    clickCell(grid, 9, 2);
    EXPECT_EQ(start.value(), 6);
    EXPECT_EQ(end.value(), 6);
    EXPECT_EQ(child<QPlainTextEdit>(w, "mSelectItem").toPlainText(), "软件工程导论");
    clickBox(end);
    EXPECT_FALSE(end.isReadOnly());
    EXPECT_TRUE(start.isReadOnly());
    // With the end box chosen, grid row 12 gives 13, so numbers are the zero-based grid row plus
    // one; row 5 then gives a start of 6.
    clickCell(grid, 12, 1);
    EXPECT_EQ(end.value(), 13);
    clickBox(start);
    clickCell(grid, 5, 1);
    EXPECT_EQ(start.value(), 6);
    EXPECT_EQ(end.value(), 13);
    child<QComboBox>(w, "cbbGrade").setEditText("25");
    child<QComboBox>(w, "cbbMajor").setEditText("软件技术");
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "import_wizard_range.png");

    // Rows 6 to 13 are 8 rows, so the preview holds 9 with its header row, and 23 columns for 22
    // fields plus column 0; Cells takes the column first.
    child<QPushButton>(w, "bbtnPickData").click();
    EXPECT_EQ(pages.currentIndex(), 2);
    auto& preview = child<widgets::TEduStringGrid>(w, "sgSelectedDataView");
    ASSERT_EQ(preview.RowCount(), 9);
    EXPECT_EQ(preview.ColCount(), 23);
    EXPECT_EQ(preview.Cells(1, 0), "序号");
    EXPECT_EQ(preview.Cells(22, 0), "备注");
    EXPECT_EQ(preview.Cells(2, 1), "GG001");
    EXPECT_EQ(preview.Cells(3, 8), "思想道德与法治");
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "import_wizard_preview.png");

    program.dialogs.shown.clear();
    // All 8 rows are saved, the progress bar is hidden again, and each row carries the term, the
    // grade 25 and the major typed on page 1.
    child<QPushButton>(w, "bbtnSaveTemp").click();
    EXPECT_EQ(program.dialogs.messages(), std::vector<QString>{"导入数据成功保存8条"});
    EXPECT_FALSE(child<QProgressBar>(w, "pbSaveTemp").isVisible());
    EXPECT_EQ(staged(), 8);
    EXPECT_EQ(db::toText(program.connection().scalar(
                  "SELECT 学期 || '/' || 年级 || '/' || 专业 FROM CoursePlanOriginTemp WHERE 开课编号 = '5'")),
              program.main->currentTerm().FTermCode + "/25/软件技术");
}

TEST_F(ImportWizardTest, AnEmptyRangeSavesNothing) {
    TfrmImportWizard& w = openWizard(kSheet);
    auto& tables = child<QListWidget>(w, "lbTableName");
    tables.setCurrentRow(0);
    w.actOpenTableExecute();
    // The start row opens at 6, as the first test shows, so an end of 5 leaves an empty range:
    // only the header row, and a save of 0.
    child<QSpinBox>(w, "neEndNo").setValue(5);
    child<QComboBox>(w, "cbbGrade").setEditText("25");
    w.actPrePickDataExecute();
    EXPECT_EQ(child<widgets::TEduStringGrid>(w, "sgSelectedDataView").RowCount(), 1);
    program.dialogs.shown.clear();
    w.actSaveToTempExecute();
    EXPECT_EQ(program.dialogs.messages(), std::vector<QString>{"导入数据成功保存0条"});
    EXPECT_EQ(staged(), 0);

    // Without a grade, a major and a term the extraction does nothing.
    for (const char* box : {"cbbGrade", "cbbMajor", "cbbTerm"}) child<QComboBox>(w, box).setEditText("");
    child<QSpinBox>(w, "neEndNo").setValue(13);
    w.actPrePickDataExecute();
    EXPECT_EQ(child<widgets::TEduStringGrid>(w, "sgSelectedDataView").RowCount(), 1);
}

TEST_F(ImportWizardTest, UnsupportedTypeAndPasswordRetryOnTheFilePage) {
    // plans.txt is never written, and the first line of the message covers both an unsupported
    // type and a wrong password.
    TfrmImportWizard& w = openWizard(QString::fromStdString(program.folder()) + "plans.txt");
    EXPECT_EQ(program.dialogs.messages().at(0).section('\n', 0, 0), "数据类型不支持或者密码不正确！");
    auto& group = child<QGroupBox>(w, "rgFileType");
    // The failure shows as a red style on the file-type group, with neither type checked.
    EXPECT_TRUE(group.styleSheet().contains("204, 0, 0"));
    for (auto* radio : group.findChildren<QRadioButton*>()) EXPECT_FALSE(radio->isChecked());

    // A database file guarded by a password the wizard does not know: refused until typed.
    const std::string guarded = program.folder() + "other.dat";
    // A database created with a password the wizard does not have.
    db::schema::createDatabase(guarded, "secret");
    program.dialogs.shown.clear();
    program.dialogs.fileAnswers.push_back(QString::fromStdString(guarded));
    w.actOpenFileExecute();
    EXPECT_EQ(program.dialogs.messages().size(), 1u);
    auto& password = child<QLineEdit>(w, "medtPsw");
    // The refusal marks the password field red and checks the Access choice.
    EXPECT_TRUE(password.styleSheet().contains("204, 0, 0"));
    EXPECT_TRUE(group.findChildren<QRadioButton*>()[1]->isChecked());  // "Access 文件"
    program.dialogs.shown.clear();
    password.setText("secret");
    // Typing the password and running the change handler retries the open: no dialog, the red
    // style is cleared, and the tables are listed.
    w.medtPswChange();
    EXPECT_TRUE(program.dialogs.shown.empty());
    EXPECT_TRUE(password.styleSheet().isEmpty());
    EXPECT_GT(child<QListWidget>(w, "lbTableName").count(), 10);
}

// A text file of 45 lines whose credits are words: all saved, the values listed once, as
// many as a message box can show.
TEST_F(ImportWizardTest, ValuesThatCannotBeReadAreListedOnceAtTheEnd) {
    const std::string path = program.folder() + "plans.CSV";
    {
        // Binary mode keeps the \r\n line ends as written; each of the 45 lines has the word 四
        // where the number of credits belongs.
        std::ofstream out(path, std::ios::binary);
        out << "序号,课程编号,课程名称,学分\r\n";
        for (int n = 1; n <= 45; ++n) out << n << ",K" << n << ",课程" << n << ",四\r\n";
    }
    TfrmImportWizard& w = openWizard(QString::fromStdString(path));
    auto& tables = child<QListWidget>(w, "lbTableName");
    ASSERT_EQ(tables.count(), 1);
    EXPECT_EQ(tables.item(0)->text(), "plans.CSV");
    tables.setCurrentRow(0);
    w.actOpenTableExecute();
    EXPECT_EQ(child<QSpinBox>(w, "neFieldCount").value(), 4);
    child<QSpinBox>(w, "neStartNo").setValue(1);
    child<QSpinBox>(w, "neEndNo").setValue(45);
    child<QComboBox>(w, "cbbGrade").setEditText("25");
    w.actPrePickDataExecute();
    program.dialogs.shown.clear();
    w.actSaveToTempExecute();
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    const QStringList lines = program.dialogs.messages()[0].split('\n');
    // 32 lines: the summary, 30 listed values, and a last line for the other 15, so 30 + 15 = 45;
    // all 45 rows are still staged.
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0], "导入数据成功保存45条");
    EXPECT_EQ(lines[1], "第1行（序号1）学分无法读取：“四”");
    EXPECT_EQ(lines[31], "……另有15处无法读取");
    EXPECT_EQ(staged(), 45);
}

TEST_F(ImportWizardTest, ClosingTheWizardWithoutSavingChangesNothing) {
    TfrmImportWizard& w = openWizard(kSheet);
    // Opening the entry window again while the wizard is up must leave it visible after the wizard
    // closes, with nothing staged.
    auto& entry = program.open<TfrmImportCoursePlan>("frmImportCoursePlan");
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(staged(), 0);
    EXPECT_TRUE(entry.isVisible());
}

}  // namespace
