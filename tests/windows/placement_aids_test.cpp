// Beyond placing by hand, on the demo college: hints on the room timetable while a task is
// dragged or chosen, the suggestion list, and the automatic placement window with its undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "business/timetable_score.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/rowset_model.h"
#include "windows/scheduling/auto_place_window.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/suggestion_window.h"
#include "windows/scheduling/task_drag.h"

namespace {

using business::PlacementOutcome;
using testing_support::DemoProgram;
using windows::scheduling::TfrmAutoPlace;
using windows::scheduling::TfrmCrcTaskRemain;
using windows::scheduling::TfrmRoomCrc;
using windows::scheduling::TfrmSuggestions;

// Opens the room timetable and the remaining-task window before each test, because hints,
// suggestions and the automatic run connect the two. The raw pointers stay valid as long as
// program does.
class PlacementAidsTest : public ::testing::Test {
protected:
    void SetUp() override {
        room = &program.open<TfrmRoomCrc>("frmRoomCrc");
        remaining = &program.open<TfrmCrcTaskRemain>("frmCrcTaskRemain");
    }
    db::Connection& db() { return program.connection(); }
    widgets::DataGrid& grid() { return room->grid(); }
    // Takes the lowest task code that still has more than one period to place, so placing one
    // period leaves the task with work remaining.
    std::string openTask() { return db::toText(db().scalar("SELECT min(编号) FROM CrcTask WHERE 待排节 > 1")); }

    // The engine's answer for the task in the cell, tried and rolled back.
    PlacementOutcome engineSays(const std::string& task, int row, int column) {
        // A separate engine on the same connection answers for the same cell, so the window's hint
        // can be compared with what a real placement would return.
        business::TCrcDBProcess engine(db(), "待定");
        business::TCrcTaskRemain t;
        t.FCode = task;
        business::TRoomCrc cell;
        // The room comes from column 0 of the grid row and the period from the column's field
        // name, so the cell is addressed exactly as the grid lays it out.
        cell.FRoom = db::toText(grid().rowSet().valueAt(row, 0));
        cell.FPeriod = grid().rowSet().fieldNames()[column];
        std::string message;
        // Opened before PlaceTask and never committed, so any write from one trial cannot change
        // the answers for the later cells in the loop.
        db::Transaction trial(db());
        return engine.PlaceTask(t, cell, message);
    }
    // Scrolls first so the cell is inside the viewport; for a cell scrolled out of view,
    // visualRect gives a point outside the visible area.
    QPoint pointOf(int row, int column) {
        const QModelIndex index = grid().model()->index(row, column);
        grid().scrollTo(index);
        return grid().visualRect(index).center();
    }
    // Joins ID, placed flag, task code, weight and note of each Curriculum row into one string.
    // Ordered by ID, the whole timetable before and after a run can be compared with one
    // EXPECT_EQ.
    std::vector<std::string> timetable() {
        db::Query q(db());
        q.open("SELECT ID, 是否已排, 排课任务编号, 排课权重, 备注 FROM Curriculum ORDER BY ID");
        std::vector<std::string> rows;
        for (q.first(); !q.eof(); q.next())
            rows.push_back(q.field(0).asText() + q.field(1).asText() + q.field(2).asText() + q.field(3).asText() +
                           q.field(4).asText());
        return rows;
    }

    DemoProgram program;
    TfrmRoomCrc* room = nullptr;
    TfrmCrcTaskRemain* remaining = nullptr;
};

TEST_F(PlacementAidsTest, ADraggedTaskShowsWhatADropWouldDoInEveryFreeCell) {
    const std::string task = openTask();
    const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(task));
    // Aims at row 0 and the first period column; columns below kRoomColumns hold room data, not
    // periods.
    const QPoint point = pointOf(0, TfrmRoomCrc::kRoomColumns);
    // Only a drag-enter is sent, never a drop, so the hints must come from the drag alone. The
    // drag-leave at the end must remove them.
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid().viewport(), &enter);
    ASSERT_TRUE(room->hints().has_value());
    EXPECT_EQ(room->hints()->task.FCode, task);

    // Every free cell of the first rooms says what the engine would do there.
    int placeable = 0, refused = 0;
    // Covers the first six rooms. An occupied cell must have no hint. A free cell must agree with
    // the engine: Done means the hint starts with the placeable text, and any other outcome means
    // the hint names a conflict.
    for (int row = 0; row < 6; ++row) {
        for (int column = TfrmRoomCrc::kRoomColumns; column < grid().model()->columnCount(); ++column) {
            const QString hint = room->hintText(row, column);
            if (!grid().model()->index(row, column).data().toString().isEmpty()) {
                EXPECT_TRUE(hint.isEmpty());
                continue;
            }
            const PlacementOutcome outcome = engineSays(task, row, column);
            if (outcome == PlacementOutcome::Done) {
                ++placeable;
                EXPECT_TRUE(hint.startsWith(QStringLiteral("可排入"))) << hint.toStdString();
            } else {
                ++refused;
                EXPECT_TRUE(hint.contains(QStringLiteral("冲突"))) << hint.toStdString();
            }
        }
    }
    // Both counts above zero ensure the demo data exercises each kind of hint.
    EXPECT_GT(placeable, 0);
    EXPECT_GT(refused, 0);
    // The period titles carry the same answer, coloured, with the reason as their tooltip.
    auto& model = grid().rowSetModel();
    const int column = TfrmRoomCrc::kRoomColumns;
    // While hints are active, the header of the first period column must have a background colour
    // and a non-empty tooltip.
    EXPECT_TRUE(model.headerData(column, Qt::Horizontal, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    DemoProgram::saveScreenshot(*room, "room_timetable_hints.png");

    QDragLeaveEvent leave;
    QApplication::sendEvent(grid().viewport(), &leave);
    EXPECT_FALSE(room->hints().has_value());
    // Leaving must also clear the header colour, not only the hints state.
    EXPECT_FALSE(model.headerData(column, Qt::Horizontal, Qt::BackgroundRole).isValid());
}

TEST_F(PlacementAidsTest, TheChosenTaskKeepsItsHintsWhileTipsAreOn) {
    // Ticking the tips checkbox turns on hints for the task currently selected in the remaining
    // list, with no drag involved.
    auto& tips = DemoProgram::child<QCheckBox>(*remaining, "ckbHint");
    tips.click();
    ASSERT_TRUE(room->hints().has_value());
    EXPECT_EQ(room->hints()->task.FCode, remaining->currentTask());
    auto& rows = DemoProgram::child<widgets::DataGrid>(*remaining, "dgCrcTaskRemain").rowSet();
    // After moving the cursor to row 3 and processing events, the hints must follow the new
    // current task.
    rows.moveTo(3);
    QApplication::processEvents();
    EXPECT_EQ(room->hints()->task.FCode, remaining->currentTask());
    tips.click();
    EXPECT_FALSE(room->hints().has_value());
}

TEST_F(PlacementAidsTest, ADoubleClickedSuggestionIsPlacedAndLoggedLikeADrop) {
    auto& rows = DemoProgram::child<widgets::DataGrid>(*remaining, "dgCrcTaskRemain").rowSet();
    // Selects the open task, so that the suggestions are made for a task with periods still left.
    ASSERT_TRUE(rows.locate("编号", db::Value(openTask())));
    const std::string task = remaining->currentTask();
    const auto before = db::toInteger(db().scalar("SELECT 待排节 FROM CrcTask WHERE 编号 = ?", {task}));
    DemoProgram::child<QToolButton>(*remaining, "bbtnSuggest").click();
    auto* suggestions = qobject_cast<TfrmSuggestions*>(program.main->findWindow("frmSuggestions"));
    ASSERT_NE(suggestions, nullptr);
    ASSERT_FALSE(suggestions->suggestions().empty());
    // The first suggestion must match the room in the first table row, so the table keeps the
    // order of suggestions().
    const auto best = suggestions->suggestions().front().cell;
    EXPECT_EQ(DemoProgram::child<QTableWidget>(*suggestions, "lvSuggestions").item(0, 0)->text().toStdString(), best.room);
    DemoProgram::saveScreenshot(*suggestions, "suggestions.png");

    // The double-click must do what a drop does: leave one fewer period, put the task in the cell,
    // write exactly one Add log row with task, room and period, and append a message that starts
    // with the placement prefix.
    suggestions->lvSuggestionsDblClick(0);
    EXPECT_EQ(db::toInteger(db().scalar("SELECT 待排节 FROM CrcTask WHERE 编号 = ?", {task})), before - 1);
    EXPECT_EQ(db::toText(db().scalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = ?", {best.cellCode})), task);
    EXPECT_EQ(db::toInteger(db().scalar("SELECT count(*) FROM CCLog WHERE 操作 = 'Add' AND 参数1 = ? AND 参数2 = ? "
                                        "AND 参数3 = ?",
                                        {task, best.room, best.period})),
              1);
    // rfind from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(program.main->operationMessages().back().rfind("排入: ", 0), 0u);
    // The list now leaves out that cell.
    for (const auto& s : suggestions->suggestions()) EXPECT_NE(s.cell.cellCode, best.cellCode);
}

TEST_F(PlacementAidsTest, TheAutomaticRunPlacesTheListedTasksAndItsUndoPutsEverythingBack) {
    // A snapshot of every Curriculum row, which must come back exactly after the undo.
    const auto before = timetable();
    // The "? = ''" arm makes an empty department code sum every department's remaining periods;
    // otherwise only the current department is summed. The label must show this number, and the
    // run must place exactly that many.
    const auto open = db::toInteger(db().scalar("SELECT sum(待排节) FROM vCrcTaskRemain WHERE 教学部 = ? OR ? = ''",
                                                {program.main->currentDept().FDept, program.main->currentDept().FDept}));
    DemoProgram::child<QToolButton>(*remaining, "bbtnAutoPlace").click();
    auto* run = qobject_cast<TfrmAutoPlace*>(program.main->findWindow("frmAutoPlace"));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(DemoProgram::child<QLabel>(*run, "lblTasks").text().contains(QString::number(open)));
    DemoProgram::child<QSpinBox>(*run, "seSeconds").setValue(2);
    DemoProgram::child<QPushButton>(*run, "bbtnStart").click();
    // The click returns only after the run, so lastRun is already set here; an empty error means
    // the run succeeded.
    ASSERT_TRUE(run->lastRun().has_value());
    EXPECT_EQ(run->lastRun()->error, "");
    EXPECT_EQ(run->lastRun()->placed, open);
    // The score before and after, as the score window would give them.
    const auto& result = *run->lastRun();
    EXPECT_EQ(result.hardAfter, 0);
    // The label is built from the same result fields: hard conflicts before and after (after must
    // be 0), then soft cost before and after.
    EXPECT_EQ(DemoProgram::child<QLabel>(*run, "lblScore").text(),
              QStringLiteral("硬冲突 %1 → 0，软代价 %2 → %3").arg(result.hardBefore).arg(result.softBefore).arg(result.softAfter));
    // softAfter must equal a fresh scoring of the stored timetable, so the window reports the real
    // outcome.
    EXPECT_EQ(result.softAfter, business::ScoreCollegeTimetable(db(), "待定").cost.Soft());
    // No CrcTask may have periods left, and both the conflict list and the consistency check must
    // find no problems.
    EXPECT_EQ(db::toInteger(db().scalar("SELECT sum(待排节) FROM CrcTask")), 0);
    EXPECT_FALSE(business::HasProblems(business::ConflictList(db(), "待定")));
    EXPECT_FALSE(business::HasProblems(business::ConsistencyCheck(db())));
    // The room timetable must still show one row per Room record.
    EXPECT_EQ(room->grid().rowSet().rowCount(), static_cast<int>(db::toInteger(db().scalar("SELECT count(*) FROM Room"))));
    DemoProgram::saveScreenshot(*run, "auto_place.png");

    // The undo asks for confirmation; the queued true answer accepts it.
    program.dialogs.confirmAnswers = {true};
    DemoProgram::child<QPushButton>(*run, "bbtnUndo").click();
    // Undo must restore every Curriculum row exactly, and the undo button must be disabled
    // afterwards.
    EXPECT_EQ(timetable(), before);
    EXPECT_FALSE(DemoProgram::child<QPushButton>(*run, "bbtnUndo").isEnabled());
}

}  // namespace
