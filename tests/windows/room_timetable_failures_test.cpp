// The room timetable when the file cannot be read: every handler says why, nothing is left
// half done, and the grid goes on showing what the file holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>

#include "tests/windows/room_timetable_fixture.h"
#include "windows/scheduling/crc_memo_dialog.h"
#include "windows/scheduling/move_target_dialog.h"

namespace {

using testing_support::DemoProgram;
using testing_support::Drop;
using windows::scheduling::TfrmRoomCrc;

// Reading a cell's course fails where `condition` holds (SQL over vCrcRoom's columns), as
// every read fails while another program holds the file past the wait: vCrcRoom is put
// aside and a view that raises an error there stands in for it, until the end of the scope.
class FailingCellReads {
public:
    FailingCellReads(db::Connection& c, const std::string& condition) : c_(c) {
        original_ = db::toText(c.scalar("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'vCrcRoom'"));
        c.execute("DROP VIEW vCrcRoom");
        c.execute("CREATE VIEW vCrcRoomKept AS " + original_.substr(original_.find("SELECT")));
        c.execute("CREATE VIEW vCrcRoom AS SELECT 编号, 类型, 教室, 节时, 主用教学部, 是否已排, 排课任务编号, 排课权重, "
                  "备注, CASE WHEN " + condition + " THEN json('{' || 编号) ELSE 课程 END AS 课程, 排课班, 是否合班, "
                  "教师, ID, 座位数 FROM vCrcRoomKept");
    }
    ~FailingCellReads() {
        c_.execute("DROP VIEW vCrcRoom");
        c_.execute("DROP VIEW vCrcRoomKept");
        c_.execute(original_);
    }

    static constexpr const char* kError = "malformed JSON";

private:
    db::Connection& c_;
    std::string original_;
};

class RoomTimetableFailuresTest : public testing_support::RoomTimetableTest {
protected:
    // The first cell whose text differs from the file's crosstab, or empty.
    std::string firstDifference(TfrmRoomCrc& w) {
        db::Query view(db());
        view.open("SELECT * FROM vcCrcRoom ORDER BY 教室");
        auto& rows = w.grid().rowSet();
        for (int r = 0; r < rows.rowCount(); ++r) {
            const std::string room = db::toText(rows.valueAt(r, 0));
            if (!view.locate("教室", room)) return room + " is not in the file";
            for (int c = TfrmRoomCrc::kRoomColumns; c < rows.fieldCount(); ++c)
                if (db::toText(rows.valueAt(r, c)) != view[rows.fieldNames()[c]].asText())
                    return room + " " + rows.fieldNames()[c] + ": " + db::toText(rows.valueAt(r, c));
        }
        return {};
    }
    std::string cells() {
        return db::toText(db().scalar("SELECT group_concat(是否已排 || 排课任务编号 || 备注, ';') FROM Curriculum"));
    }
    void expectOneError() {
        ASSERT_EQ(program.dialogs.messages().size(), 1u);
        EXPECT_EQ(program.dialogs.shown.back().kind, "error");
        EXPECT_TRUE(program.dialogs.messages()[0].contains(FailingCellReads::kError))
            << program.dialogs.messages()[0].toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

TEST_F(RoomTimetableFailuresTest, AFilterListThatCannotReadShowsWhyAndTheGridStaysTrue) {
    auto& w = openRoomTimetable();
    const int rooms = w.grid().rowSet().rowCount();
    const QString title = w.windowTitle();
    const Drop d = placeable();
    const std::string type = db::toText(db().scalar("SELECT 类型 FROM Room WHERE 教室 = ?", {d.room}));
    auto& types = DemoProgram::child<QComboBox>(w, "cbbRoomTypeFlt");
    int other = 1;
    while (types.itemText(other).toStdString() == type) ++other;
    {
        FailingCellReads locked(db(), "1");
        // As the user chooses another room type than the drop's: through the program's
        // event handling.
        {
            const QSignalBlocker quiet(types);
            types.setCurrentIndex(other - 1);
        }
        QTest::keyClick(&types, Qt::Key_Down);
        expectOneError();
    }
    EXPECT_EQ(w.grid().rowSet().rowCount(), rooms);
    EXPECT_EQ(w.windowTitle(), title);
    // The next change shows in its own room's row.
    dropTask(w, d);
    EXPECT_FALSE(gridText(w, d.room, d.period).empty());
    EXPECT_EQ(firstDifference(w), "");
}

TEST_F(RoomTimetableFailuresTest, HandlersThatCannotReadSayWhyAndChangeNothing) {
    const char* entries[] = {"Delete1", "Add1", "Mark", "Move1"};
    auto& w = openRoomTimetable();
    const Drop placed = placedCell();
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        select(w, placed);
        program.dialogs.shown.clear();
        const std::string before = cells();
        {
            FailingCellReads locked(db(), "1");
            DemoProgram::child<QAction>(w, entry).trigger();
            expectOneError();
        }
        EXPECT_EQ(pane(w, "spMain").text(), program.dialogs.messages()[0]);
        EXPECT_EQ(cells(), before);
        EXPECT_FALSE(w.memoWindow()->isVisible());
        EXPECT_EQ(w.findChild<windows::scheduling::TfrmMoveTarget*>("frmMoveTarget"), nullptr);
        EXPECT_EQ(gridText(w, placed.room, placed.period), viewText(placed.room, placed.period));
    }
}

TEST_F(RoomTimetableFailuresTest, ADropWhoseRefreshCannotReadIsShownAndTheNextChangeReadsTheWholeGrid) {
    auto& w = openRoomTimetable();
    const Drop first = placeable();
    db().execute("UPDATE Curriculum SET 备注 = '读不出' WHERE 编号 = (SELECT 编号 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?)",
                 {first.room, first.period});
    {
        // The placement is written; reading the cell back afterwards fails.
        FailingCellReads locked(db(), "是否已排 = 1 AND 备注 = '读不出'");
        dropTask(w, first);
        expectOneError();
    }
    EXPECT_EQ(logLines("Add"), 1) << "the placement happened and is logged";
    EXPECT_EQ(pane(w, "spMain").text(), program.dialogs.messages()[0]);

    const Drop second = placeable();
    dropTask(w, second);
    EXPECT_EQ(logLines("Add"), 2);
    EXPECT_FALSE(gridText(w, first.room, first.period).empty());
    EXPECT_EQ(firstDifference(w), "");
    EXPECT_EQ(program.dialogs.messages().size(), 1u);
}

}  // namespace
