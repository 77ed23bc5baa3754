/*
 * Drives the room timetable window of the demo college through its filters, drops, menu actions,
 * timer, query edition and exports. After each action it checks the outcome against the database
 * file: the grid against vcCrcRoom, the task counters in CrcTask and the log lines in CCLog. Each
 * test starts from a fresh fixture program and picks its cells with the fixture's queries. It acts
 * through the window's public handlers or through synthetic events on the grid's viewport. Dialogs
 * are recorded by the demo program, whose confirmAnswers are taken in order, one per question.
 * DropWhileDragging lets a drop happen inside the drag the grid starts, as it does when a user
 * drags.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "business/placement_engine.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "spreadsheet/xlsx_editor.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/room_timetable_fixture.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/crc_memo_dialog.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/move_target_dialog.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/task_drag.h"

namespace {

using business::PlacementOutcome;
using testing_support::DemoProgram;
using testing_support::Drop;
using testing_support::RoomTimetableTest;
using windows::scheduling::TfrmRoomCrc;

TEST_F(RoomTimetableTest, OpensOnEveryRoomWithLockedStripedPeriods) {
    auto& w = openRoomTimetable();
    const int rooms = static_cast<int>(db::toInteger(db().scalar("SELECT count(*) FROM Room")));
    // The title carries the number of rooms in the file, and the unfiltered grid shows every one
    // of them.
    EXPECT_EQ(w.windowTitle(), QString("教室课表 %1").arg(rooms));
    EXPECT_EQ(w.grid().rowSet().fieldNames()[0], "教室");
    EXPECT_EQ(w.grid().model()->headerData(1, Qt::Horizontal).toString(), "主用");
    // The four leading room columns stay fixed while the period columns scroll.
    EXPECT_EQ(w.grid().frozenColumns(), 4);
    EXPECT_EQ(DemoProgram::child<QComboBox>(w, "cbbRoomTypeFlt").itemText(0), "所有类型");
    EXPECT_EQ(DemoProgram::child<QComboBox>(w, "cbbBuildingFlt").itemText(0), "全院");
    EXPECT_TRUE(DemoProgram::child<QCheckBox>(w, "ckbOptimize").isChecked());
    const Drop placed = placedCell();
    // A placed cell shows the same text as the crosstab view gives for that room and period.
    EXPECT_EQ(gridText(w, placed.room, placed.period), viewText(placed.room, placed.period));

    // Filters narrow the rooms; one day shows only its periods; width 3 and the lock survive a sort.
    auto& type = DemoProgram::child<QComboBox>(w, "cbbRoomTypeFlt");
    // Item 0 is the all-types entry, so index 1 is the first real type.
    type.setCurrentIndex(1);
    w.actRefreshRoomExecute();
    // The filter matches by prefix, so a type counts together with any type whose name begins with
    // it.
    const auto ofType = db::toInteger(db().scalar("SELECT count(*) FROM Room WHERE 类型 LIKE ?",
                                                  {type.currentText().toStdString() + "%"}));
    EXPECT_EQ(w.grid().rowSet().rowCount(), ofType);
    DemoProgram::child<QComboBox>(w, "cbbPeriodDayFlt").setCurrentText("二");
    DemoProgram::child<QComboBox>(w, "cbbColumnWide").setCurrentText("3");
    w.actRefreshRoomExecute();
    // Period fields are named by day and period; with 二 chosen, Monday's 一12D is hidden and
    // Tuesday's 二12D shows.
    const int first = w.grid().rowSet().fieldIndex("一12D"), tuesday = w.grid().rowSet().fieldIndex("二12D");
    EXPECT_TRUE(w.grid().isColumnHidden(first));
    EXPECT_FALSE(w.grid().isColumnHidden(tuesday));
    // A width of 3 gives three characters and at most one more as margin: with charWidth 12, the
    // column is 36 to 48 wide.
    const int margin =
        w.grid().columnWidth(tuesday) - 3 * w.grid().charWidth();  // three characters and a margin
    EXPECT_GE(margin, 0);
    EXPECT_LE(margin, w.grid().charWidth());
    // Clicking the room title sorts the rows; the sort must keep the four frozen columns.
    w.dgRoomCrcTitleClick(0);
    EXPECT_EQ(w.grid().frozenColumns(), 4);
}

TEST_F(RoomTimetableTest, ADropPlacesShowsLogsAndReloadsTheRemainingTasks) {
    // The remaining-tasks window is opened first, so the drop has to reload a grid that is already
    // shown.
    auto& remaining = program.open<windows::scheduling::TfrmCrcTaskRemain>("frmCrcTaskRemain");
    auto& w = openRoomTimetable();
    const Drop d = placeable();
    const std::string before = counters(d.task);
    dropTask(w, d);

    // The counters differ after the drop, so the engine wrote the placement to the file.
    EXPECT_NE(counters(d.task), before);
    EXPECT_EQ(gridText(w, d.room, d.period), viewText(d.room, d.period));
    EXPECT_FALSE(gridText(w, d.room, d.period).empty());
    // The status text is also the last entry of the main window's operation messages.
    EXPECT_TRUE(pane(w, "spMain").text().startsWith("排入: "));
    ASSERT_FALSE(program.main->OperationMessageList.empty());
    EXPECT_EQ(QString::fromStdString(program.main->OperationMessageList.back()), pane(w, "spMain").text());
    EXPECT_EQ(logLines("Add"), 1);
    EXPECT_TRUE(program.dialogs.messages().empty());
    // The title names the dropped task, its room and its period in this form.
    EXPECT_EQ(w.windowTitle(), QString::fromStdString("任务: " + d.task + " -> " + d.room + " , " + d.period));

    auto& tasks = DemoProgram::child<widgets::DataGrid>(remaining, "dgCrcTaskRemain").rowSet();
    if (tasks.locate("编号", d.task)) {  // a task whose last period went is hidden
        EXPECT_EQ(tasks["已排节"].asText() + "/" + tasks["待排节"].asText(), counters(d.task));
    }
}

// Another program on the same database places a lesson: the grid shows it at the next
// look (the timer, or the window's activation), without a restart, and keeps the user's cell.
TEST_F(RoomTimetableTest, AnotherProgramsPlacementShowsWithoutARestart) {
    auto& w = openRoomTimetable();
    const auto& timer = DemoProgram::child<QTimer>(w, "tmrOthers");
    // The window checks for other programs' writes on its own timer, at least every 10 seconds.
    EXPECT_TRUE(timer.isActive());
    EXPECT_LE(timer.interval(), 10000);
    const Drop placed = placedCell();
    // A current cell is set away from the drop target, to check later that the reload keeps it.
    w.selectCell(placed.room, placed.period);
    const QModelIndex current = w.grid().currentIndex();
    const Drop d = placeable();
    ASSERT_EQ(gridText(w, d.room, d.period), "");

    // Nothing written by others: the grid is not read again.
    pane(w, "spMain").setText("before");
    // Calls the timer's handler directly instead of waiting for the interval.
    w.tmrOthersTimer();
    EXPECT_EQ(pane(w, "spMain").text(), "before");

    // A second connection to the same file stands for another program on that database.
    db::Connection other;
    other.setTarget(program.folder() + "Korvane.dat", std::string(db::kDatabasePassword));
    other.open();
    business::TCrcDBProcess engine(other, "待定");
    business::TCrcTaskRemain task;
    task.FCode = d.task;
    business::TRoomCrc cell;
    cell.FRoom = d.room;
    cell.FPeriod = d.period;
    std::string message;
    // The other program's placement is written to the file and never passes through the window.
    ASSERT_EQ(engine.PlaceTask(task, cell, message), PlacementOutcome::Done) << message;
    EXPECT_EQ(gridText(w, d.room, d.period), "") << "not before the next look";

    // The next check sees the write, reloads the grid and reports it in the status bar.
    w.tmrOthersTimer();
    EXPECT_FALSE(gridText(w, d.room, d.period).empty());
    EXPECT_EQ(gridText(w, d.room, d.period), viewText(d.room, d.period));
    EXPECT_TRUE(pane(w, "spMain").text().startsWith(QStringLiteral("已显示其他用户的更改"))) << pane(w, "spMain").text().toStdString();
    // Row and column are checked separately, because the reload replaces the model and its old
    // indexes.
    EXPECT_EQ(w.grid().currentIndex().row(), current.row());
    EXPECT_EQ(w.grid().currentIndex().column(), current.column());
}

TEST_F(RoomTimetableTest, ALogLineThatCannotBeStoredIsToldAndThePlacementStays) {
    // Every insert into CCLog now aborts, so the log line fails while the placement itself can
    // still be written.
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON CCLog BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    auto& w = openRoomTimetable();
    const Drop d = placeable();
    const std::string before = counters(d.task);
    dropTask(w, d);
    EXPECT_NE(counters(d.task), before);
    // The one message is the log failure; the placement stays, and the grid shows it.
    EXPECT_EQ(program.dialogs.messages(), std::vector<QString>{"日记无法存入"});
    EXPECT_FALSE(gridText(w, d.room, d.period).empty());
}

TEST_F(RoomTimetableTest, RefusedAndTakenDropsChangeNothing) {
    auto& w = openRoomTimetable();
    const Drop conflict = teacherConflict();
    const std::string before = counters(conflict.task);
    // The teacher already teaches in this period, so the engine refuses and its reason is shown
    // once.
    dropTask(w, conflict);
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_TRUE(program.dialogs.messages()[0].contains("冲突：")) << program.dialogs.messages()[0].toStdString();
    EXPECT_EQ(pane(w, "spMain").text(), program.dialogs.messages()[0]);
    EXPECT_EQ(counters(conflict.task), before);
    EXPECT_EQ(logLines("Add"), 0);
    // The refused cell stays empty, and no Add line is written.
    EXPECT_EQ(gridText(w, conflict.room, conflict.period), "");

    // Onto a placed cell: the engine does nothing and nothing is said.
    program.dialogs.shown.clear();
    const Drop taken = placedCell();
    const std::string text = gridText(w, taken.room, taken.period);
    // Dropping the same task onto a placed cell: the engine leaves it, shows no dialog and logs
    // nothing.
    dropTask(w, {conflict.task, taken.room, taken.period});
    EXPECT_TRUE(program.dialogs.shown.empty());
    EXPECT_EQ(gridText(w, taken.room, taken.period), text);
    EXPECT_EQ(logLines("Add"), 0);

    // Room columns and foreign drags are refused before any drop.
    const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(conflict.task));
    // Column 3 is one of the frozen room columns, so the drag over it is refused.
    EXPECT_FALSE(dragOver(w, pointOf(w, conflict.room, 3), *data));
    QMimeData foreign;
    foreign.setText(QString::fromStdString(conflict.task));
    // A plain text drag carrying the task code is not the window's task format and is refused.
    EXPECT_FALSE(dragOver(w, pointOf(w, conflict.room, conflict.period), foreign));
}

TEST_F(RoomTimetableTest, DeleteAsksThenRemovesAndBringsTheTaskForward) {
    auto& remaining = program.open<windows::scheduling::TfrmCrcTaskRemain>("frmCrcTaskRemain");
    auto& w = openRoomTimetable();
    const Drop placed = placedCell();
    const std::string before = counters(placed.task);
    db::Query cell(db());
    cell.open("SELECT 课程, 排课班, 教师 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?", {placed.room, placed.period});

    select(w, placed);
    // The first answer is no; the question text is built from the cell's room, period, teacher,
    // class and course.
    program.dialogs.confirmAnswers = {false};
    w.actDeleteCrcExecute();
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].text.toStdString(),
              "确认删除\"" + placed.room + ", " + placed.period + "\" " + cell["教师"].asText() + " 在 " +
                  cell["排课班"].asText() + " 的 " + cell["课程"].asText() + "课时吗?");
    // A declined question changes no counter.
    EXPECT_EQ(counters(placed.task), before);

    program.dialogs.confirmAnswers = {true};
    w.actDeleteCrcExecute();
    EXPECT_NE(counters(placed.task), before);
    EXPECT_EQ(gridText(w, placed.room, placed.period), "");
    EXPECT_TRUE(pane(w, "spMain").text().startsWith("删除："));
    EXPECT_EQ(logLines("Delete"), 1);
    // The Delete line carries room, period and task as its first three parameters.
    EXPECT_EQ(db::toText(db().scalar("SELECT 参数1 || ',' || 参数2 || ',' || 参数3 FROM CCLog ORDER BY ID DESC LIMIT 1")),
              placed.room + "," + placed.period + "," + placed.task);
    auto& tasks = DemoProgram::child<widgets::DataGrid>(remaining, "dgCrcTaskRemain").rowSet();
    // The remaining-tasks grid moves to the freed task, and the main window's pending task to
    // locate is used up.
    EXPECT_EQ(db::toText(tasks.valueAt(tasks.rowNumber(), 0)), placed.task);
    EXPECT_TRUE(program.main->TaskToLocate.empty());

    // A free cell: nothing asked, nothing done.
    program.dialogs.shown.clear();
    // On a free cell, Delete returns before asking anything.
    w.actDeleteCrcExecute();
    EXPECT_TRUE(program.dialogs.shown.empty());
}

TEST_F(RoomTimetableTest, MovingAPlacedLessonLogsADeleteAndAnAdd) {
    auto& w = openRoomTimetable();
    const Drop placed = placedCell();
    const std::string before = counters(placed.task);
    // The same period in a free room: its own teacher and classes do not stand in the way.
    const std::string room = db::toText(db().scalar(
        "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 LIMIT 1", {placed.period}));
    auto& adjust = DemoProgram::child<QCheckBox>(w, "ckbAdjustFixed");
    // With this box checked, a placed lesson can be dragged to another cell.
    adjust.setChecked(true);
    const auto cellCode = db::toText(db().scalar("SELECT 编号 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
                                                 {placed.room, placed.period}));
    const auto data = windows::scheduling::placedCellMimeData(QString::fromStdString(cellCode));
    const QPoint target = pointOf(w, room, placed.period);
    ASSERT_TRUE(dragOver(w, target, *data));
    drop(w, target, *data);

    // A move frees one period and takes another, so the task's counters end as they began.
    EXPECT_EQ(counters(placed.task), before);
    EXPECT_EQ(gridText(w, placed.room, placed.period), "");
    EXPECT_EQ(gridText(w, room, placed.period), viewText(room, placed.period));
    EXPECT_EQ(logLines("Delete"), 1);
    EXPECT_EQ(logLines("Add"), 1);
    // The Delete line has the lower ID, so the old cell is freed before the new one is taken.
    EXPECT_LT(db::toInteger(db().scalar("SELECT max(ID) FROM CCLog WHERE 操作 = 'Delete'")),
              db::toInteger(db().scalar("SELECT max(ID) FROM CCLog WHERE 操作 = 'Add'")));

    // Through the chooser, onto a taken cell: nothing moves.
    adjust.setChecked(false);
    const Drop other = placedCell();
    // The moved lesson is selected in its new room; the chooser then aims it at another placed
    // cell.
    select(w, {"", room, placed.period});
    w.actMoveCrcExecute();
    auto* chooser = w.findChild<windows::scheduling::TfrmMoveTarget*>("frmMoveTarget");
    ASSERT_NE(chooser, nullptr);
    DemoProgram::child<QComboBox>(*chooser, "cbbTargetRoom").setCurrentText(QString::fromStdString(other.room));
    DemoProgram::child<QComboBox>(*chooser, "cbbTargetPeriod").setCurrentText(QString::fromStdString(other.period));
    chooser->accept();
    EXPECT_EQ(gridText(w, room, placed.period), viewText(room, placed.period));
    EXPECT_FALSE(gridText(w, room, placed.period).empty());
    // No further Delete line is written, so the lesson stayed in its room.
    EXPECT_EQ(logLines("Delete"), 1);
}

TEST_F(RoomTimetableTest, MemoAndMarkOnPlacedCells) {
    auto& w = openRoomTimetable();
    const Drop placed = placedCell();
    select(w, placed);
    // The remark has an entry of its own in the menu, beside the mark's.
    auto& remarkEntry = DemoProgram::child<QAction>(w, "Add1");
    EXPECT_TRUE(remarkEntry.isVisible());
    EXPECT_TRUE(DemoProgram::child<QAction>(w, "Mark").isVisible());
    auto& menu = DemoProgram::child<QMenu>(w, "pmRoomCrc");
    // The menu is shown only for the screenshot and hidden again before the entry is used.
    menu.popup(w.mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    DemoProgram::saveScreenshot(menu, "room_timetable_menu.png");
    menu.hide();
    remarkEntry.trigger();
    auto* memo = w.memoWindow();
    ASSERT_TRUE(memo->isVisible());
    // The memo dialog reaches the cell through the main window, which points at the engine's
    // placement cell.
    EXPECT_EQ(program.main->CurrentCell, &w.engine()->FPlaceCell);
    DemoProgram::child<QComboBox>(*memo, "cbbMemo").setCurrentText("需要投影");
    memo->bbtnSaveMemoClick();
    memo->reject();
    EXPECT_EQ(pane(w, "spMain").text(), "更新备注: ");
    EXPECT_EQ(db::toText(db().scalar("SELECT 备注 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
                                     {placed.room, placed.period})),
              "需要投影");

    // The mark offers the occupancy text beside the remark.
    w.actOpenMarkCrcExecute();
    // The mark keeps the present remark and adds the occupancy text after a space.
    EXPECT_EQ(DemoProgram::child<QComboBox>(*memo, "cbbMemo").currentText(), "需要投影 占用标记");
    memo->bbtnSaveMemoClick();
    memo->reject();
    EXPECT_EQ(db::toText(db().scalar("SELECT 备注 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
                                     {placed.room, placed.period})),
              "需要投影 占用标记");

    // Free cells take neither.
    const Drop free = placeable();
    select(w, free);
    w.actOpenMarkCrcExecute();
    // On a free cell the mark opens no dialog.
    EXPECT_FALSE(memo->isVisible());
}

TEST_F(RoomTimetableTest, DeleteFreesACellWhoseTaskIsGone) {
    struct Case {
        const char* name;
        const char* task;
        const char* remark;
    };
    const Case cases[] = {
        {"an occupancy mark without a task", "", "占用标记 实验室检修"},
        {"a lesson whose task was deleted since", "99999", ""},
    };
    db::Query free(db());
    // The first two free cells by ID, one for each case in order.
    free.open("SELECT 编号, 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 0 ORDER BY ID LIMIT 2");
    auto& w = openRoomTimetable();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string code = free["编号"].asText(), room = free["教室"].asText(), period = free["节时"].asText();
        free.next();
        // Occupies the cell straight in Curriculum, without a task in CrcTask to go with it.
        db().execute("UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = ?, 排课权重 = 100, 备注 = ? WHERE 编号 = ?",
                     {std::string(k.task), std::string(k.remark), code});
        w.actRefreshRoomExecute();
        // The grid shows the remark, which is empty for the second case even though the cell is
        // taken.
        EXPECT_EQ(gridText(w, room, period), k.remark);
        const int deletes = logLines("Delete");

        select(w, {"", room, period});
        w.actDeleteCrcExecute();
        // The delete resets the row completely: not placed, no task code and no remark.
        EXPECT_EQ(db::toText(db().scalar("SELECT 是否已排 || ',' || 排课任务编号 || ',' || 备注 FROM Curriculum "
                                         "WHERE 编号 = ?",
                                         {code})),
                  "0,,");
        EXPECT_EQ(gridText(w, room, period), "");
        EXPECT_TRUE(pane(w, "spMain").text().startsWith("删除：")) << pane(w, "spMain").text().toStdString();
        EXPECT_EQ(logLines("Delete"), deletes + 1);
        // Only the confirmation is shown; the missing task brings no error.
        ASSERT_EQ(program.dialogs.shown.size(), 1u) << "the question only";
        EXPECT_EQ(program.dialogs.shown[0].kind, "confirm");
        program.dialogs.shown.clear();
    }
}

// Offscreen, a drag returns at once; a user's drop happens inside it, while the grid is still
// handling the pointer's move that started the drag. This drops as the drag is made, inside
// that same handling.
class DropWhileDragging : public QObject {
public:
    DropWhileDragging(QObject& window, std::function<void()> drop) : window_(window), drop_(std::move(drop)) {
        // Watches the window for the object the grid creates when it starts its drag.
        window_.installEventFilter(this);
    }
    ~DropWhileDragging() override { window_.removeEventFilter(this); }
    bool dropped = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The first non-widget child added to the window is taken as the drag starting; dropped
        // makes the drop run only once.
        if (event->type() == QEvent::ChildAdded && !dropped &&
            !static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            dropped = true;
            drop_();
        }
        // Returning false lets the event go on to the window as usual.
        return false;
    }

private:
    QObject& window_;
    std::function<void()> drop_;
};

TEST_F(RoomTimetableTest, AMovedLessonIsTheCellTheNextDeleteAimsAt) {
    auto& w = openRoomTimetable();
    auto& grid = w.grid();
    const Drop placed = placedCell();
    // A free room of the same period, some rows away.
    const std::string room = db::toText(db().scalar(
        "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 DESC LIMIT 1", {placed.period}));
    ASSERT_NE(room, placed.room);
    const auto cellCode = db::toText(
        db().scalar("SELECT 编号 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?", {placed.room, placed.period}));
    // First row whose room matches, or -1.
    auto rowOf = [&](const std::string& name) {
        for (int r = 0; r < grid.rowSet().rowCount(); ++r)
            if (db::toText(grid.rowSet().valueAt(r, 0)) == name) return r;
        return -1;
    };
    const int column = grid.rowSet().fieldIndex(placed.period);
    // Answers no to the Del question, so it shows which cell the action aims at without deleting
    // anything.
    auto questionNames = [&](const std::string& cellRoom) {
        program.dialogs.shown.clear();
        program.dialogs.confirmAnswers = {false};
        w.actDeleteCrcExecute();  // the Del key's action
        return !program.dialogs.shown.empty() &&
               program.dialogs.shown[0].text.startsWith(QString::fromStdString("确认删除\"" + cellRoom + ", "));
    };

    // Pressed on the lesson and pulled onto the free cell, with "调整已排" checked.
    DemoProgram::child<QCheckBox>(w, "ckbAdjustFixed").setChecked(true);
    const QPoint press = pointOf(w, placed.room, placed.period);
    QMouseEvent down(QEvent::MouseButtonPress, press, grid.viewport()->mapToGlobal(press), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &down);
    {
        const auto data = windows::scheduling::placedCellMimeData(QString::fromStdString(cellCode));
        DropWhileDragging dropper(w, [&] {
            const QPoint target = pointOf(w, room, placed.period);
            ASSERT_TRUE(dragOver(w, target, *data));
            drop(w, target, *data);
        });
        // Two pixels beyond the drag distance makes the grid start a drag rather than treat the
        // motion as a click.
        const QPoint pulled = press + QPoint(QApplication::startDragDistance() + 2, 0);
        QMouseEvent move(QEvent::MouseMove, pulled, grid.viewport()->mapToGlobal(pulled), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        // Proves the drop really ran inside the drag's handling.
        ASSERT_TRUE(dropper.dropped);
    }
    EXPECT_EQ(gridText(w, room, placed.period), viewText(room, placed.period));
    EXPECT_FALSE(gridText(w, room, placed.period).empty());
    // The moved lesson's new cell becomes the current one, so Del aims at the lesson there.
    EXPECT_EQ(grid.currentIndex().row(), rowOf(room));
    EXPECT_EQ(grid.currentIndex().column(), column);
    EXPECT_TRUE(questionNames(room));

    // Back through the chooser: the lesson's old cell is the current one then.
    DemoProgram::child<QCheckBox>(w, "ckbAdjustFixed").setChecked(false);
    // With the box unchecked, the move goes through the chooser dialog instead of a drag.
    w.actMoveCrcExecute();
    auto* chooser = w.findChild<windows::scheduling::TfrmMoveTarget*>("frmMoveTarget");
    ASSERT_NE(chooser, nullptr);
    DemoProgram::child<QComboBox>(*chooser, "cbbTargetRoom").setCurrentText(QString::fromStdString(placed.room));
    DemoProgram::child<QComboBox>(*chooser, "cbbTargetPeriod").setCurrentText(QString::fromStdString(placed.period));
    chooser->accept();
    EXPECT_EQ(gridText(w, placed.room, placed.period), viewText(placed.room, placed.period));
    // After the chooser move, the current cell is once more the lesson's old cell.
    EXPECT_EQ(grid.currentIndex().row(), rowOf(placed.room));
    EXPECT_EQ(grid.currentIndex().column(), column);
    EXPECT_TRUE(questionNames(placed.room));
}

TEST_F(RoomTimetableTest, QueryEditionLooksAndMarksOnly) {
    // Makes the version of type 1 the only active one and reloads it, which puts the program in
    // the query edition.
    db().execute("UPDATE [Version] SET IsActive = (VerType = 1)");
    program.main->currentVer().LoadActiveVer();
    ASSERT_TRUE(program.main->currentVer().IsQueryEdition());
    auto& w = openRoomTimetable();
    EXPECT_FALSE(DemoProgram::child<QPushButton>(w, "bbtnCriPlanOpen").isEnabled());
    EXPECT_FALSE(DemoProgram::child<QPushButton>(w, "bbtnCheckCrc").isEnabled());
    EXPECT_FALSE(DemoProgram::child<QCheckBox>(w, "ckbAdjustFixed").isEnabled());
    for (const char* name : {"Delete1", "Open1", "Move1"})
        EXPECT_FALSE(DemoProgram::child<QAction>(w, name).isEnabled()) << name;
    // Marks and the class timetable stay available; placing, deleting and moving do not.
    EXPECT_TRUE(DemoProgram::child<QAction>(w, "Mark").isEnabled());
    EXPECT_TRUE(DemoProgram::child<QPushButton>(w, "bbtnClassCrc").isEnabled());
}

TEST_F(RoomTimetableTest, ExportsWhatTheGridShowsAndTheTimetableTitles) {
    const QByteArray home = qgetenv("HOME");
    // Exports go under HOME, so it is pointed at the test's folder and set back at the end.
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = openRoomTimetable();
    // The first export is declined and opens nothing; the second is accepted and opens one file.
    program.dialogs.confirmAnswers = {false, true};
    w.bbtnOutExcelClick();
    EXPECT_TRUE(program.dialogs.opened.empty());
    w.bbtnOutExcelClick();
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    const auto grid = spreadsheet::XlsxReader(program.dialogs.opened[0].toStdString()).sheet(1);
    EXPECT_EQ(grid.value(2, 1), "教室");  // below the title row
    EXPECT_EQ(grid.value(2, 2), "主用");
    // Two rows more than the grid: the title row and the header row.
    EXPECT_EQ(static_cast<int>(grid.rows().size()), w.grid().rowSet().rowCount() + 2);
    // A whole week across: A4 pages enough to read it, the room columns on each.
    EXPECT_TRUE(grid.pageSetup.a4);
    EXPECT_GT(grid.pageSetup.pagesWide, 1);
    // For example, 60 fields would allow fewer than 20 pages across, so each page holds several
    // periods.
    EXPECT_LT(grid.pageSetup.pagesWide, w.grid().rowSet().fieldCount() / 3) << "pages of a few periods each";
    EXPECT_EQ(grid.pageSetup.titleColumns, 4);
    EXPECT_EQ(grid.pageSetup.titleRows, 2);

    // No template beside the program: the user is told, nothing is opened.
    program.dialogs.shown.clear();
    w.bbtnBuildExcelClick();
    const QString copy = program.main->timetableCopyPath();
    // Two dialogs: the question about the copy, and then the error, because no template lies
    // beside the program.
    ASSERT_EQ(program.dialogs.shown.size(), 2u);
    EXPECT_EQ(program.dialogs.shown[0].text, "要导出所显示的课表到\"" + copy + "\"吗? ");
    EXPECT_EQ(program.dialogs.shown[1].text, "导出课表出错，请重试，或者选择\"导出到Excel\"! ");

    // Puts the template where the export looks for it, so the next export can build the copy.
    ASSERT_TRUE(QFile::copy(QString(TESSORY_BIN_DIR) + "/Curriculum.xlsx",
                            QString::fromStdString(program.folder()) + "Curriculum.xlsx"));
    w.bbtnBuildExcelClick();
    ASSERT_EQ(program.dialogs.opened.size(), 2u);
    EXPECT_EQ(program.dialogs.opened[1], copy);
    {
        spreadsheet::XlsxEditor mine(copy.toStdString());
        mine.setText("班级课表", 30, 1, "我的备注");
        mine.save();
    }
    // The day's copy already exists and is reused, so the note written into row 30 survives the
    // export.
    w.bbtnBuildExcelClick();  // the day's copy is used again, with the user's note
    const auto sheet = spreadsheet::XlsxReader(copy.toStdString()).sheet("班级课表");
    EXPECT_EQ(sheet.value(8, 1), "教室");
    EXPECT_EQ(sheet.value(8, 5), "一12");  // 一12D and 一12S share one title
    EXPECT_EQ(sheet.value(30, 1), "我的备注");
    qputenv("HOME", home);
}

TEST_F(RoomTimetableTest, ScreenshotBesideTheRemainingTasks) {
    auto& w = openRoomTimetable();
    w.showNormal();
    w.resize(1100, 620);
    select(w, placedCell());
    const QModelIndex current = w.grid().currentIndex();
    // The click fills the status bar, which then shows whether the lesson is fixed.
    w.dgRoomCrcCellClick(current.row(), current.column());  // the status bar shows the lesson
    EXPECT_EQ(pane(w, "spIsFixed").text(), "已排");
    auto& remaining = program.open<windows::scheduling::TfrmCrcTaskRemain>("frmCrcTaskRemain");
    remaining.resize(520, 620);
    QApplication::processEvents();
    const QPixmap timetable = w.grab(), tasks = remaining.grab();
    // Puts the two windows side by side on a white canvas as wide as both together and as tall as
    // the taller one.
    QPixmap both(timetable.width() + tasks.width(), std::max(timetable.height(), tasks.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, timetable);
    painter.drawPixmap(timetable.width(), 0, tasks);
    painter.end();
    QDir().mkpath(TESSORY_SCREENSHOT_DIR);
    const QString file = QString(TESSORY_SCREENSHOT_DIR) + "/room_timetable.png";
    ASSERT_TRUE(both.save(file));
    EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
