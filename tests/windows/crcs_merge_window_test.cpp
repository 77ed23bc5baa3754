/*
 * Exercises the merge window that joins master database A with slave B. It covers connecting both,
 * A's rows following B's cells and A's log, rebuilding B's log, replaying it into A, and reporting
 * result lines A cannot store. SetUp copies the program's own file beside it under the slave's
 * default name, then opens the window. connectBoth opens both connections through actConDBExecute,
 * which every grid check needs first. Changes to B are made beforehand through a separate
 * db::Connection on the copy, so the window sees them when it connects.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/tools/crcs_merge_window.h"
#include "windows/tools/merge_compare_window.h"

namespace {

using testing_support::DemoProgram;
using windows::tools::TfrmCrcsMerge;

// The program's own file is the master; a department's copy of it lies beside it under
// the slave's default name.
class CrcsMergeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy is made before the window opens, so B's default path already names an existing
        // file.
        std::filesystem::copy_file(program.folder() + "Korvane.dat", slavePath());
        window = &program.open<TfrmCrcsMerge>("frmCrcsMerge");
    }
    std::string slavePath() { return program.folder() + "Korvanexx.dat"; }
    template <typename T>
    T& child(const char* name) {
        return DemoProgram::child<T>(*window, name);
    }
    QString pane(const char* name) { return child<QLabel>(name).text(); }
    db::RowSet& rows(const char* grid) { return child<widgets::DataGrid>(grid).rowSet(); }
    void connectBoth() {
        window->actConDBExecute();
        ASSERT_TRUE(window->connectionA().isOpen());
        ASSERT_TRUE(window->connectionB().isOpen());
    }

    DemoProgram program;
    TfrmCrcsMerge* window = nullptr;
};

TEST_F(CrcsMergeWindowTest, ConnectsTheDefaultPathsAndShowsBothFiles) {
    EXPECT_EQ(window->objectName(), "frmCrcsMerge");
    EXPECT_EQ(window->windowTitle(), "合并");
    EXPECT_EQ(child<QLineEdit>("bedtA").text(), ".\\Korvane.dat");
    EXPECT_EQ(child<QLineEdit>("bedtB").text(), ".\\Korvanexx.dat");
    EXPECT_EQ(child<QComboBox>("cbbCurrentTerm").currentText().toStdString(),
              program.main->currentTerm().FTermCode);
    EXPECT_EQ(child<QComboBox>("cbbCurrentDept").currentText(), "教务处");
    EXPECT_EQ(window->pathA(), program.folder() + "Korvane.dat");

    connectBoth();
    // Both connections open. Each side shows 3000 cells and B's log holds 1200 lines. A's two task
    // grids share one row set, so their counts match.
    EXPECT_EQ(pane("spMain"), " 主表A已连接。 从表B已连接。");
    EXPECT_EQ(pane("spCCA"), "CCA:3000");
    EXPECT_EQ(pane("spCCB"), "CCB:3000");
    EXPECT_EQ(pane("spCTA"), "CTA:" + QString::number(rows("dgCTA").rowCount()));
    EXPECT_TRUE(pane("spCPTB").startsWith("CPTB:"));
    EXPECT_EQ(rows("dgCCLogB").rowCount(), 1200);
    EXPECT_EQ(rows("dgCrcTaskA").rowCount(), rows("dgCTA").rowCount()) << "one row set, two grids";
    // Lists of B's log values: the empty entry (no filter) and the departments.
    EXPECT_EQ(child<QComboBox>("cbbLogModule").count(), 2);
    EXPECT_EQ(child<QComboBox>("cbbLogOpa").count(), 4);

    // A second connect opens nothing again and keeps the files it has.
    child<QLineEdit>("bedtB").setText("./nowhere.dat");
    window->actConDBExecute();
    EXPECT_TRUE(program.dialogs.messages().empty());
    EXPECT_EQ(window->connectionB().path(), slavePath());

    // The exchange closes both and swaps the paths.
    window->bbtnExchangeClick();
    EXPECT_FALSE(window->connectionA().isOpen());
    EXPECT_FALSE(rows("dgCurriculumA").isActive());
    EXPECT_EQ(child<QLineEdit>("bedtA").text(), "./nowhere.dat");
    EXPECT_EQ(child<QLineEdit>("bedtB").text(), ".\\Korvane.dat");
    window->actConDBExecute();  // the file that is not there: its row sets cannot open
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_TRUE(program.dialogs.messages()[0].contains("nowhere.dat"));

    child<QLineEdit>("bedtA").clear();
    window->bbtnExchangeClick();
    window->actConDBExecute();
    EXPECT_EQ(program.dialogs.messages().back(), "未指定主库和从库");

    // The path buttons ask for a database file; a cancelled dialog changes nothing.
    program.dialogs.fileAnswers = {"/data/dept.dat", ""};
    window->bedtBButtonClick();
    EXPECT_EQ(child<QLineEdit>("bedtB").text(), "/data/dept.dat");
    EXPECT_TRUE(program.dialogs.shown.back().text.contains("*.dat")) << "the filter of database files";
    window->bedtBButtonClick();
    EXPECT_EQ(child<QLineEdit>("bedtB").text(), "/data/dept.dat");
}

TEST_F(CrcsMergeWindowTest, RowsOfAFollowTheRowsOfB) {
    connectBoth();
    // Positions on B's first placed cell. A's curriculum row follows it by ID, the task box shows
    // its task, and both task grids move to that task.
    db::RowSet& cellsB = rows("dgCurriculumB");
    ASSERT_TRUE(cellsB.locate("是否已排", std::int64_t{1}));
    const std::string task = cellsB["排课任务编号"].asText();
    EXPECT_EQ(rows("dgCurriculumA")["ID"].asText(), cellsB["ID"].asText());
    EXPECT_EQ(child<QLineEdit>("dcbbCrcTaskID").text().toStdString(), task);
    EXPECT_EQ(rows("dgCrcTaskB")["ID"].asText(), task);
    EXPECT_EQ(rows("dgCrcTaskA")["ID"].asText(), task);

    // A line of A's log brings both task grids to its task.
    db::RowSet& logA = rows("dgCCLogA");
    logA.last();
    const std::string logged = logA["参数1"].asText();
    ASSERT_NE(logged, task);
    // Clicking A's last log line moves dgCTA and dgCTB to the task in its 参数1.
    window->dgCCLogACellClick(logA.rowNumber());
    EXPECT_EQ(rows("dgCTA")["编号"].asText(), logged);
    EXPECT_EQ(rows("dgCTB")["编号"].asText(), logged);

    // The box writes B's cell.
    auto& box = child<QLineEdit>("dcbbCrcTaskID");
    // Changing the box writes its text into B's Curriculum row. A separate connection on the copy
    // reads it back.
    box.setText("9999");
    window->dcbbCrcTaskIDChange();
    db::Connection b;
    b.setTarget(slavePath(), "rtp5093841");
    b.open();
    EXPECT_EQ(db::toText(b.scalar("SELECT 排课任务编号 FROM Curriculum WHERE ID = ?", {cellsB["ID"].value()})), "9999");
}

// Before connecting, B removes the lesson in 一教101 at 五12D and logs the Delete, so B's log has
// 1201 lines. Filtered to Delete, one line is merged and A's newest log line reads 完成删除. A
// cancelled rebuild keeps 1201 lines. A real rebuild gives 1199 lines, all found already placed in
// A.
TEST_F(CrcsMergeWindowTest, RebuildsBsLogReplaysItAndFiltersBothLogs) {
    // B, as a department's copy, removes one lesson and places another.
    {
        db::Connection b;
        b.setTarget(slavePath(), "rtp5093841");
        b.open();
        business::TCrcDBProcess engine(b, "待定");
        business::TRoomCrc cell;
        cell.FRoom = "一教101";
        cell.FPeriod = "五12D";
        business::TCrcTaskRemain task;
        std::string message;
        ASSERT_EQ(engine.RemoveTask(cell, task, message), business::PlacementOutcome::Done) << message;
        business::TCCLog log(b);
        ASSERT_TRUE(business::WriteTimetableLine(log, "Delete", task.FCode, "一教101", "五12D", message, "经管系"));
    }
    connectBoth();
    ASSERT_EQ(rows("dgCCLogB").rowCount(), 1201);

    // Only the removal: filtered by its operation.
    child<QComboBox>("cbbLogOper").setCurrentText("Delete");
    EXPECT_EQ(pane("spMain"), "过滤信息 1 条!");
    // Clearing the record makes the merge summary the only dialog checked.
    program.dialogs.shown.clear();
    window->actMergeExecute();
    EXPECT_EQ(pane("spMain"), "合并从表排课操作列表 1 条至主表");
    // It ends with what became of the lines, by kind.
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].title, "合并结果");
    EXPECT_EQ(program.dialogs.shown[0].text, "合并从表排课操作列表 1 条至主表。\n完成删除：1 条");
    db::RowSet& logA = rows("dgCCLogA");
    EXPECT_EQ(logA.rowCount(), 1201);
    logA.last();
    EXPECT_EQ(logA["状态"].asText(), "完成删除");
    EXPECT_TRUE(logA["执行"].asBool());
    EXPECT_EQ(pane("spCCA"), "CCA:3000");
    EXPECT_GE(child<QComboBox>("cbbCCLogOperStatus").findText("完成删除"), 0);
    EXPECT_TRUE(child<QPushButton>("bbtnMerge").isEnabled());

    // Rebuilt from B's placed cells: the replay then finds all of them in A already.
    child<QComboBox>("cbbLogOper").setCurrentText("");
    program.dialogs.confirmAnswers = {false};
    window->actMergeInfoBuildExecute();
    EXPECT_EQ(rows("dgCCLogB").rowCount(), 1201) << "cancelled";
    window->actMergeInfoBuildExecute();
    EXPECT_EQ(pane("spMain"), "生成从表排课操作列表 1199 条");
    EXPECT_EQ(rows("dgCCLogB").rowCount(), 1199);
    // After a rebuild the log tab, index 1, is shown.
    EXPECT_EQ(child<QTabWidget>("pcMain").currentIndex(), 1);
    EXPECT_TRUE(child<QPushButton>("bbtnMergeInfoCreate").isEnabled());
    window->actMergeExecute();
    EXPECT_EQ(pane("spMain"), "合并从表排课操作列表 1199 条至主表");
    EXPECT_EQ(program.dialogs.shown.back().text,
              "合并从表排课操作列表 1199 条至主表。\n已完成，课时已排入：1199 条");

    // A's status list grows and never loses a value; its filter shows one status.
    auto& status = child<QComboBox>("cbbCCLogOperStatus");
    EXPECT_GE(status.findText("完成删除"), 0);
    status.setCurrentText("已完成，课时已排入");
    EXPECT_EQ(pane("spMain"), "过滤信息 1199 条!");
    EXPECT_EQ(logA.rowCount(), 1199);
    window->actCCLogACBInitExecute();
    EXPECT_EQ(logA.rowCount(), 1199) << "the filter stays in force";
    EXPECT_GE(status.findText("完成删除"), 0);
}

TEST_F(CrcsMergeWindowTest, AResultLineThatCannotBeStoredIsToldAndTheReplayGoesOn) {
    {
        db::Connection b;
        b.setTarget(slavePath(), "rtp5093841");
        b.open();
        // B's log is replaced by exactly two Delete lines for 一教101, at 五12D and 五34D, with log
        // IDs counting from 1.
        b.execute("DELETE FROM CCLog");
        business::TCCLog log(b);
        for (const char* period : {"五12D", "五34D"}) {
            log.FModule = "Curriculum";
            log.FOperation = "Delete";
            log.FArg1 = "一教101";
            log.FArg2 = period;
            log.FArg3 = "1";
            ASSERT_TRUE(log.WriteLine());
        }
    }
    // The trigger aborts A's log insert for 五12D only. The first result line then cannot be stored
    // while the second still can.
    program.connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON CCLog WHEN NEW.参数2 = '五12D' "
        "BEGIN SELECT RAISE(ABORT, 'no room'); END");
    connectBoth();
    window->actMergeExecute();
    // The summary reports 1 of 2 lines unstored, and a second message names B's log ID 1.
    EXPECT_EQ(pane("spMain"), "合并从表排课操作列表 2 条至主表，其中 1 条日记无法存入");
    ASSERT_EQ(program.dialogs.messages().size(), 2u);
    EXPECT_TRUE(program.dialogs.messages()[0].startsWith(
        "合并从表排课操作列表 2 条至主表，其中 1 条日记无法存入。\n"));
    EXPECT_EQ(program.dialogs.messages()[1], "日记无法存入：1 条合并结果（从表日志 ID 1）");
    EXPECT_EQ(rows("dgCCLogA").rowCount(), 1201) << "the second line's result is stored";
    EXPECT_TRUE(child<QPushButton>("bbtnMerge").isEnabled());
}

TEST_F(CrcsMergeWindowTest, OpensCompareWindowsAndLooksRight) {
    connectBoth();
    // btnMergeClick opens exactly one compare window, a visible top-level child. It is closed
    // before the screenshots of both tabs.
    window->btnMergeClick();
    const auto compares = window->findChildren<windows::tools::TfrmMergeCompare*>();
    ASSERT_EQ(compares.size(), 1);
    EXPECT_TRUE(compares[0]->isVisible());
    EXPECT_TRUE(compares[0]->isWindow());
    compares[0]->close();
    QApplication::processEvents();

    window->showNormal();
    window->resize(1200, 700);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*window, "crcs_merge.png");
    child<QTabWidget>("pcMain").setCurrentIndex(1);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*window, "crcs_merge_log.png");
}

}  // namespace
