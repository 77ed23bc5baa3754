/*
 * Gives the room timetable tests one fixture that owns a fresh demo program, and helpers that act
 * on the window as the user would and then read back what it shows. Cell pickers (placeable,
 * teacherConflict, placedCell) query the database file for suitable cells. The event helpers then
 * send synthetic drag, drop and selection events to the grid's viewport at those cells. The
 * checkers compare the grid's row set with the crosstab view vcCrcRoom, or count the CCLog lines
 * written since the fixture was built. pointOf scrolls before it measures, so every event helper
 * aims at a cell that is actually on the viewport.
 */
#pragma once
// The room timetable on the demo college, and what its tests do to it as the user would:
// drags, drops and the cells they aim at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>

#include "business/placement_engine.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/task_drag.h"

namespace testing_support {

using business::PlacementOutcome;
using windows::scheduling::TfrmRoomCrc;

// One aimed cell: the task code to drop, the room as the grid's first column shows it, and the
// period as a grid field name such as 一12D.
struct Drop {
    std::string task, room, period;
};

// started is set when the fixture is built, after program, so logLines counts only the lines
// written during the test itself.
class RoomTimetableTest : public ::testing::Test {
protected:
    TfrmRoomCrc& openRoomTimetable() { return program.open<TfrmRoomCrc>("frmRoomCrc"); }

    QLabel& pane(TfrmRoomCrc& w, const char* name) { return DemoProgram::child<QLabel>(w, name); }

    // The viewport point of a cell, scrolled into view.
    QPoint pointOf(TfrmRoomCrc& w, const std::string& room, int column) {
        auto& grid = w.grid();
        int row = -1;
        // If several rows match, the last one wins. With no match, row stays -1, the expectation
        // fails and the index below is invalid.
        for (int r = 0; r < grid.rowSet().rowCount(); ++r)
            if (db::toText(grid.rowSet().valueAt(r, 0)) == room) row = r;
        EXPECT_GE(row, 0) << room;
        const QModelIndex index = grid.model()->index(row, column);
        // visualRect of a cell that is off the viewport lies outside it, and an event sent there
        // would hit no cell, so the grid is scrolled first.
        grid.scrollTo(index);
        return grid.visualRect(index).center();
    }
    QPoint pointOf(TfrmRoomCrc& w, const std::string& room, const std::string& period) {
        // Maps a period name to its grid column through the row set's field index; an unknown
        // period gives whatever fieldIndex returns for a missing field.
        return pointOf(w, room, w.grid().rowSet().fieldIndex(period));
    }
    bool dragOver(TfrmRoomCrc& w, const QPoint& point, const QMimeData& data) {
        // Qt delivers moves only to a widget the drag has entered.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.grid().viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.grid().viewport(), &move);
        // Both must be accepted. The grid can accept the enter yet refuse the move over a room
        // column or over a payload without a task code.
        return enter.isAccepted() && move.isAccepted();
    }
    void drop(TfrmRoomCrc& w, const QPoint& point, const QMimeData& data) {
        QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.grid().viewport(), &event);
    }
    void dropTask(TfrmRoomCrc& w, const Drop& d) {
        const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(d.task));
        const QPoint point = pointOf(w, d.room, d.period);
        // A failed ASSERT leaves only this helper, so the drop is skipped while the calling test
        // goes on to its own checks.
        ASSERT_TRUE(dragOver(w, point, *data));
        drop(w, point, *data);
    }
    std::string gridText(TfrmRoomCrc& w, const std::string& room, const std::string& period) {
        auto& rows = w.grid().rowSet();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (db::toText(rows.valueAt(r, 0)) == room) return db::toText(rows.valueAt(r, rows.fieldIndex(period)));
        // A text that no cell holds, so a missing room never passes for a free cell, whose text is
        // empty.
        return "no such room";
    }
    std::string viewText(const std::string& room, const std::string& period) {
        // Reads the same cell from the file's crosstab view, with the period quoted as a column
        // name, for comparison with gridText.
        return db::toText(db().scalar("SELECT " + db::quoteName(period) + " FROM vcCrcRoom WHERE 教室 = ?", {room}));
    }
    int logLines(const std::string& operation) {
        // Counts the Curriculum log lines of one operation whose time is no earlier than started,
        // compared as text.
        return static_cast<int>(db::toInteger(db().scalar(
            "SELECT count(*) FROM CCLog WHERE 模块 = 'Curriculum' AND 操作 = ? AND 时间 >= ?",
            {operation, started})));
    }
    std::string counters(const std::string& task) {
        // Placed and remaining periods of a task as one text, for example 2/4 when 2 are placed
        // and 4 remain, so one comparison covers both counters.
        return db::toText(db().scalar("SELECT 已排节 || '/' || 待排节 FROM CrcTask WHERE 编号 = ?", {task}));
    }

    // A task and a free cell where the engine would place it (tried and rolled back).
    Drop placeable() {
        db::Query cells(db()), tasks(db());
        // At most 20 free cells, latest periods first, each tried against every task with periods
        // left in ID order; the first Done wins, so at worst 20 times the task count trials run.
        cells.open("SELECT 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 0 ORDER BY 节时 DESC, 教室 LIMIT 20");
        tasks.open("SELECT 编号 FROM CrcTask WHERE 待排节 > 0 ORDER BY ID");
        business::TCrcDBProcess engine(db(), "待定");
        for (cells.first(); !cells.eof(); cells.next())
            for (tasks.first(); !tasks.eof(); tasks.next()) {
                business::TCrcTaskRemain task;
                task.FCode = tasks["编号"].asText();
                business::TRoomCrc cell;
                cell.FRoom = cells["教室"].asText();
                cell.FPeriod = cells["节时"].asText();
                std::string message;
                // The transaction lives for one trial only, so each attempt is taken back before
                // the next one and before the return; the returned cell is still free in the file.
                db::Transaction trial(db());  // never committed
                if (engine.PlaceTask(task, cell, message) == PlacementOutcome::Done)
                    return {task.FCode, cell.FRoom, cell.FPeriod};
            }
        // The failure does not stop the test; the empty Drop that follows aims at no room.
        ADD_FAILURE() << "no placeable task";
        return {};
    }
    // A task whose teacher already teaches in a period, and a free cell of that period.
    Drop teacherConflict() {
        db::Query q(db());
        // Picks a placed cell whose task's main teacher also has another task with periods left;
        // that other task is the one returned, with the same period.
        q.open("SELECT t2.编号, c.节时 FROM vCrcRoom c JOIN CrcTask t1 ON t1.编号 = c.排课任务编号 "
               "JOIN CrcTask t2 ON t2.主讲教师 = t1.主讲教师 AND t2.编号 <> t1.编号 AND t2.待排节 > 0 "
               "WHERE c.是否已排 = 1 AND t1.主讲教师 <> '0000000' ORDER BY c.ID LIMIT 1");
        const std::string period = q["节时"].asText();
        // The first free room of that period by name, so the only obstacle to the drop is the
        // teacher.
        const std::string room = db::toText(db().scalar(
            "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 LIMIT 1", {period}));
        return {q["编号"].asText(), room, period};
    }
    Drop placedCell() {
        db::Query q(db());
        // Skips placed cells without a task code, such as occupancy marks, so the returned task
        // always exists as a code.
        q.open("SELECT 排课任务编号, 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 1 AND 排课任务编号 <> '' "
               "ORDER BY ID LIMIT 1");
        return {q["排课任务编号"].asText(), q["教室"].asText(), q["节时"].asText()};
    }
    void select(TfrmRoomCrc& w, const Drop& d) {
        auto& grid = w.grid();
        const QPoint point = pointOf(w, d.room, d.period);
        // The current index is taken from the cell's point, after pointOf has scrolled it into
        // view.
        grid.setCurrentIndex(grid.indexAt(point));
    }
    db::Connection& db() { return program.connection(); }

    DemoProgram program;
    std::string started = db::nowText();
};

}  // namespace testing_support
