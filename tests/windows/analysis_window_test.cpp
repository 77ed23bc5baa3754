// The analysis window on the demo college.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "db/query.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/views/analysis_window.h"

namespace {

using testing_support::DemoProgram;
using windows::views::TfrmAnalysis;

// Fixture on a DemoProgram. open() goes through the main window's button, which asks for a lock
// code, so the code is queued first as the answer to the input dialog.
class AnalysisTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    QString pane(TfrmAnalysis& w, const char* name) { return DemoProgram::child<QLabel>(w, name).text(); }
    // Opens as the main window does, behind its lock.
    TfrmAnalysis& open() {
        program.dialogs.inputAnswers = {app::kLockCode};
        program.main->bbtnCrcAnalysisClick();
        auto* w = qobject_cast<TfrmAnalysis*>(program.main->findWindow("frmAnalysis"));
        // findWindow gives null when the window did not open, for example when the lock was
        // refused. Throwing ends the test instead of dereferencing null.
        if (!w) throw std::runtime_error("the analysis did not open");
        return *w;
    }
    DemoProgram program;
};

TEST_F(AnalysisTest, ClassesOnFourDaysAreMarkedOnFiveNot) {
    // 24会计1班 loses its Friday.
    db().execute("UPDATE Curriculum SET 是否已排 = 0 WHERE 节时 IN (SELECT 编号 FROM Period WHERE 节时 LIKE '五%') "
                 "AND 排课任务编号 IN (SELECT cpt.排课任务编号 FROM CoursePlanTask cpt JOIN Class c "
                 "ON c.班号 = cpt.班号 WHERE c.班级 = '24会计1班')");
    // The window is opened after the update, so it reads the timetable without that class's Friday
    // lessons.
    auto& w = open();
    const int classes = static_cast<int>(db::toInteger(db().scalar("SELECT Count(*) FROM Class")));
    EXPECT_EQ(w.classGrid().rowSet().rowCount(), classes);
    // The class grid keeps its first four columns frozen.
    EXPECT_EQ(w.classGrid().frozenColumns(), 4);
    auto& list = w.classList();
    w.actGetAnalysisClassListExecute();
    w.actGetAnalysisClassListExecute();  // a second run lists each class once
    ASSERT_EQ(list.count(), classes);
    EXPECT_EQ(pane(w, "spMain"), QString::number(classes));
    // Only the class left without a Friday is ticked, and only its item can be ticked by the user.
    for (int r = 0; r < list.count(); ++r) {
        const bool four = list.item(r)->text() == "24会计1班";
        EXPECT_EQ(list.item(r)->checkState(), four ? Qt::Checked : Qt::Unchecked) << list.item(r)->text().toStdString();
        EXPECT_EQ(list.item(r)->flags().testFlag(Qt::ItemIsUserCheckable), four);
    }
    for (const char* name : {"24会计1班", "24会计2班"}) {  // marked or not, a double click finds it
        list.setCurrentItem(list.findItems(name, Qt::MatchExactly)[0]);
        w.cklClassListDblClick();
        EXPECT_EQ(w.classGrid().rowSet()["班级"].asText(), name);
    }
}

TEST_F(AnalysisTest, LessonListOneRowPerClassCourseAndTeacher) {
    const QByteArray home = qgetenv("HOME");
    // HOME points at the program folder while the Excel export runs, and the old value is put back
    // after the export.
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = open();
    EXPECT_GT(DemoProgram::child<QComboBox>(w, "cbbClass").count(), 40);
    w.actGetAnalysisCrcPeriodListExecute();
    // Run twice: the table and the task list must not gather a second copy of the rows.
    w.actGetAnalysisCrcPeriodListExecute();
    auto& table = w.resultTable();
    const int combinations = static_cast<int>(db::toInteger(
        db().scalar("SELECT Count(*) FROM (SELECT DISTINCT 班级, 课程, 主讲教师 FROM vCrcClass)")));
    EXPECT_EQ(table.rowCount(), combinations);
    EXPECT_EQ(w.lessonTaskList().count(), combinations) << "each run lists its own rows";
    EXPECT_EQ(pane(w, "spMain"), QString::number(combinations));
    EXPECT_EQ(table.fieldNames()[4], "一12D");
    // Four leading columns, then 50 period columns, the first of which is named 一12D.
    EXPECT_EQ(table.fieldCount(), 4 + 50);
    // Every placed lesson of a class shows under its period.
    int lessons = 0;
    // Column 3 holds each row's lesson count. The counts must add up to the number of distinct
    // placed lessons in vCrcClass.
    for (int r = 0; r < table.rowCount(); ++r) lessons += static_cast<int>(db::toInteger(table.valueAt(r, 3)));
    EXPECT_EQ(lessons, db::toInteger(db().scalar("SELECT Count(*) FROM (SELECT DISTINCT * FROM vCrcClass)")));

    auto& grid = w.resultGrid();
    const int narrow = grid.columnWidth(5);
    auto& width = DemoProgram::child<QComboBox>(w, "cbbCrcTempWidth");
    width.setCurrentText("30");
    w.cbbCrcTempWidthChange();
    // Width 30 widens the period columns from 5 to 53 alike, to more than five times the old
    // width, while four columns stay frozen.
    EXPECT_GT(grid.columnWidth(5), 5 * narrow);
    EXPECT_EQ(grid.columnWidth(5), grid.columnWidth(53));
    EXPECT_EQ(grid.frozenColumns(), 4);

    // One confirmation answers the export question. The file that is opened must hold a single
    // sheet 课表分析 with the rows and two title rows.
    program.dialogs.confirmAnswers = {true};
    w.bbtnOutPutExcelClick();
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    spreadsheet::XlsxReader book(program.dialogs.opened[0].toStdString());
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"课表分析"});
    EXPECT_EQ(static_cast<int>(book.sheet(1).rows().size()), combinations + 2);  // two title rows
    qputenv("HOME", home);

    width.setCurrentText("10");
    w.cbbCrcTempWidthChange();
    DemoProgram::child<QTabWidget>(w, "pcAnalysis").setCurrentIndex(2);
    w.resize(1100, 640);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "analysis.png");
}

}  // namespace
