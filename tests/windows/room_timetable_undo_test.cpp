// Ctrl+Z and Ctrl+Y on the room timetable: the hand work of the run taken back and done
// again, shown in the grid, the status bar, the run's messages and the history window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "db/names.h"
#include "tests/windows/room_timetable_fixture.h"
#include "windows/scheduling/crc_memo_dialog.h"
#include "windows/scheduling/operate_record_window.h"

namespace {

using business::PlacementOutcome;
using testing_support::DemoProgram;
using testing_support::Drop;
using testing_support::RoomTimetableTest;
using windows::scheduling::TfrmRoomCrc;

// Adds a way to press Ctrl keys on the room timetable, and readers for the history window's undo
// label and for a cell's remark in the file.
class RoomTimetableUndoTest : public RoomTimetableTest {
protected:
    // The keys reach the room timetable when it is the active window, as the user presses them.
    void press(TfrmRoomCrc& w, int key) {
        QApplication::setActiveWindow(
            &w);  // offscreen, the history window on top stays active otherwise
        // Without this check a key would silently go to whichever window is active, and the test
        // would then fail far from its cause.
        ASSERT_EQ(QApplication::activeWindow(), &w);
        QTest::keyClick(&w.grid(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    }
    QString undoLabel() {
        // Reads the label from the history window through the program's opener at each call, so
        // the text is the one shown after the latest step.
        auto& record = program.open<windows::scheduling::TfrmOperateRecord>("frmOperateRecord");
        return DemoProgram::child<QLabel>(record, "lblUndo").text();
    }
    std::string remark(const Drop& d) {
        return db::toText(db().scalar("SELECT 备注 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
                                      {d.room, d.period}));
    }
};

TEST_F(RoomTimetableUndoTest, CtrlZTakesBackEachStepAndCtrlYDoesItAgain) {
    auto& w = openRoomTimetable();
    EXPECT_EQ(undoLabel(), "没有可撤销的操作");
    const Drop d = placeable();
    // The counters before the drop; after Ctrl+Z they must match this text again.
    const std::string free = counters(d.task);
    dropTask(w, d);
    const std::string shown = gridText(w, d.room, d.period);
    ASSERT_FALSE(shown.empty());
    const QString placement = pane(w, "spMain").text();
    // The history names the step by the text the status bar showed for it, prefixed with the undo
    // key.
    EXPECT_EQ(undoLabel(), QStringLiteral("Ctrl+Z 撤销：") + placement);

    press(w, Qt::Key_Z);
    EXPECT_EQ(gridText(w, d.room, d.period), "");
    EXPECT_EQ(viewText(d.room, d.period), "");
    EXPECT_EQ(counters(d.task), free);
    EXPECT_EQ(pane(w, "spMain").text(), QStringLiteral("已撤销：") + placement);
    EXPECT_EQ(QString::fromStdString(program.main->OperationMessageList.back()),
              pane(w, "spMain").text());
    // Taking back a placement writes a Delete line whose first three parameters are room, period
    // and task, the same as a hand deletion.
    EXPECT_EQ(logLines("Delete"), 1);
    EXPECT_EQ(
        db::toText(db().scalar(
            "SELECT 参数1 || ',' || 参数2 || ',' || 参数3 FROM CCLog ORDER BY ID DESC LIMIT 1")),
        d.room + "," + d.period + "," + d.task);
    // With the only step taken back, nothing is left to undo and the step is offered for redo
    // instead.
    EXPECT_EQ(undoLabel(), QStringLiteral("没有可撤销的操作\nCtrl+Y 重做：") + placement);

    press(w, Qt::Key_Y);
    EXPECT_EQ(gridText(w, d.room, d.period), shown);
    // Two Add lines: the drop itself and the redo.
    EXPECT_EQ(logLines("Add"), 2);
    EXPECT_EQ(pane(w, "spMain").text(), QStringLiteral("已重做：") + placement);

    // A removal, taken back: the lesson and its remark return.
    select(w, d);
    w.actOpenModifyCrcMemoExecute();
    DemoProgram::child<QComboBox>(*w.memoWindow(), "cbbMemo").setCurrentText("需要投影");
    w.memoWindow()->bbtnSaveMemoClick();
    w.memoWindow()->reject();
    select(w, d);
    // Answers the delete question with yes; the deletion is then the latest step, after the
    // remark.
    program.dialogs.confirmAnswers = {true};
    w.actDeleteCrcExecute();
    ASSERT_EQ(gridText(w, d.room, d.period), "");
    press(w, Qt::Key_Z);
    // Undoing the deletion brings back the lesson as the file shows it, its remark with it, and
    // writes a third Add line.
    EXPECT_EQ(gridText(w, d.room, d.period), viewText(d.room, d.period));
    EXPECT_EQ(remark(d), "需要投影");
    EXPECT_EQ(logLines("Add"), 3);
    // The remark before it.
    press(w, Qt::Key_Z);
    EXPECT_EQ(remark(d), "");
    EXPECT_EQ(logLines("Add"), 3) << "a remark writes no log line";

    // An occupancy mark, taken back and done again, shown in the grid each time.
    const int lines = logLines("Add") + logLines("Delete");
    select(w, d);
    w.actOpenMarkCrcExecute();
    w.memoWindow()->bbtnSaveMemoClick();
    w.memoWindow()->reject();
    ASSERT_EQ(remark(d), "占用标记");
    const std::string marked = gridText(w, d.room, d.period);
    press(w, Qt::Key_Z);
    EXPECT_EQ(remark(d), "");
    // With the remark already gone, removing the mark leaves the cell as it looked right after the
    // drop.
    EXPECT_EQ(gridText(w, d.room, d.period), shown);
    press(w, Qt::Key_Y);
    EXPECT_EQ(remark(d), "占用标记");
    EXPECT_EQ(gridText(w, d.room, d.period), marked);
    // The mark is taken back once more, so the move below starts from the plain lesson.
    press(w, Qt::Key_Z);
    EXPECT_EQ(logLines("Add") + logLines("Delete"), lines) << "a mark writes no log line";

    // A move, taken back: one Delete and one Add, the lesson where it was.
    const std::string to = db::toText(db().scalar(
        "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 LIMIT 1",
        {d.period}));
    const std::string code = db::toText(
        db().scalar("SELECT 编号 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?", {d.room, d.period}));
    // Calls the window's move directly with the lesson's cell code, into a free room of the same
    // period.
    ASSERT_EQ(w.moveLesson(code, to, d.period), PlacementOutcome::Done);
    ASSERT_EQ(gridText(w, d.room, d.period), "");
    const int deletes = logLines("Delete"), adds = logLines("Add");
    press(w, Qt::Key_Z);
    EXPECT_EQ(gridText(w, d.room, d.period), shown);
    EXPECT_EQ(gridText(w, to, d.period), "");
    EXPECT_EQ(logLines("Delete"), deletes + 1);
    EXPECT_EQ(logLines("Add"), adds + 1);
    EXPECT_EQ(w.grid().currentIndex().data().toString().toStdString(), shown)
        << "the lesson's cell is current";
}

// Another program placed into the cell the step freed: the step cannot come back there.
TEST_F(RoomTimetableUndoTest, AnUndoWhoseCellWasTakenMeanwhileSaysWhyAndChangesNothing) {
    auto& w = openRoomTimetable();
    const Drop d = placedCell();
    select(w, d);
    program.dialogs.confirmAnswers = {true};
    w.actDeleteCrcExecute();
    ASSERT_EQ(gridText(w, d.room, d.period), "");

    // A second connection on the same database file stands for another program; its placement is
    // not seen by the window's own state.
    db::Connection other;
    other.setTarget(program.folder() + "Korvane.dat", std::string(db::kDatabasePassword));
    other.open();
    business::TCrcDBProcess engine(other, "待定");
    db::Query tasks(other);
    tasks.open("SELECT 编号 FROM CrcTask WHERE 待排节 > 0 AND 编号 <> ? ORDER BY ID", {d.task});
    std::string placedBy;
    // Tries the tasks with periods left, other than the deleted one, until one is placed into the
    // freed cell.
    for (tasks.first(); !tasks.eof() && placedBy.empty(); tasks.next()) {
        business::TCrcTaskRemain task;
        task.FCode = tasks["编号"].asText();
        business::TRoomCrc cell;
        cell.FRoom = d.room;
        cell.FPeriod = d.period;
        std::string message;
        if (engine.PlaceTask(task, cell, message) == PlacementOutcome::Done) placedBy = task.FCode;
    }
    ASSERT_FALSE(placedBy.empty());
    // Counters of both tasks and the log count, so that the refused undo can be shown to change
    // none of them.
    const std::string countersBefore = counters(d.task) + " " + counters(placedBy);
    const int lines = logLines("Add") + logLines("Delete");
    // Only the undo's own message should be shown after this point.
    program.dialogs.shown.clear();

    press(w, Qt::Key_Z);
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    const QString why = program.dialogs.shown[0].text;
    EXPECT_TRUE(why.startsWith(QStringLiteral("无法撤销“删除："))) << why.toStdString();
    EXPECT_TRUE(why.contains(QString::fromStdString("单元 " + d.room + " " + d.period +
                                                    " 此后已被改动（现排 " + placedBy)))
        << why.toStdString();
    EXPECT_EQ(pane(w, "spMain").text(), why);
    EXPECT_EQ(counters(d.task) + " " + counters(placedBy), countersBefore);
    EXPECT_EQ(logLines("Add") + logLines("Delete"), lines);
    EXPECT_TRUE(undoLabel().startsWith(QStringLiteral("Ctrl+Z 撤销：删除："))) << "the step stays";
}

}  // namespace
