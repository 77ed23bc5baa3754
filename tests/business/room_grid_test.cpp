/*
 * Tests that RoomGridRows, opened over a demo college, shows the same cells as the vcCrcRoom
 * crosstab view. They also test that refreshCells picks up both a placement made on this
 * connection and writes made by a second connection. The fixture creates the demo college in a
 * temporary directory and opens one connection, which the grid, the queries and the placement
 * engine all share. expectSameAsView compares field names, the row count and every cell as text,
 * reporting the first cell that differs.
 */
#include <gtest/gtest.h>

#include "business/demo_college.h"
#include "business/placement_engine.h"
#include "business/room_grid.h"
#include "db/collation.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/support/temp_dir.h"

namespace {

class RoomGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        business::createCollege(path, business::CollegeKind::Demo);
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
    // The grid and the crosstab view, cell by cell.
    void expectSameAsView(business::RoomGridRows& grid, const std::string& where, const db::Params& params) {
        db::Query view(c);
        // The view is sorted by room name through db::byName so its rows line up with the grid's
        // order. The caller must already have opened the grid with the same filter.
        view.open("SELECT * FROM vcCrcRoom WHERE " + where + " ORDER BY " + db::byName("教室"), params);
        ASSERT_EQ(grid.fieldNames(), view.fieldNames());
        ASSERT_EQ(grid.rowCount(), view.rowCount());
        for (int r = 0; r < view.rowCount(); ++r)
            for (int col = 0; col < view.fieldCount(); ++col)
                ASSERT_EQ(db::toText(grid.valueAt(r, col)), db::toText(view.valueAt(r, col)))
                    << "row " << r << " column " << view.fieldNames()[col];
    }
    std::string placedText(business::RoomGridRows& grid, const std::string& room, const std::string& period) {
        grid.locate("教室", room);
        return grid.field(period).asText();
    }

    testing_support::TempDir dir;
    std::string path = dir.path().string() + "/Korvane.dat";
    db::Connection c;
};

TEST_F(RoomGridTest, ShowsWhatTheCrosstabViewShows) {
    business::RoomGridRows grid(c);
    // With no type and a where clause that is always true, open is expected to return 60 for the
    // whole demo college.
    EXPECT_EQ(grid.open("", "1=1", {}), 60);
    expectSameAsView(grid, "1=1", {});
    // The first argument is expected to act as a 类型 prefix filter joined to the caller's where
    // clause and its bound parameter. That is why the view check spells both out as literals.
    grid.open("多媒体", "(主用教学部 like ?)", {std::string("信息%")});
    ASSERT_GT(grid.rowCount(), 0);
    expectSameAsView(grid, "类型 LIKE '多媒体%' AND 主用教学部 LIKE '信息%'", {});
}

TEST_F(RoomGridTest, RefreshReadsTheChangedCellsOrEverythingAfterAnotherProgramWrote) {
    business::RoomGridRows grid(c);
    grid.open("", "1=1", {});
    // A free cell and a task with periods left.
    db::Query free(c);
    // The unplaced cell with the lowest ID; every task below is offered this same cell.
    free.open("SELECT 编号, 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 0 ORDER BY ID LIMIT 1");
    db::Query tasks(c);
    tasks.open("SELECT 编号 FROM CrcTask WHERE 待排节 > 0 ORDER BY ID");
    business::TCrcDBProcess engine(c, std::string(db::kPlaceholderTeacherName));
    business::TCrcTaskRemain placing;
    business::TRoomCrc cell;
    std::string message;
    auto outcome = business::PlacementOutcome::Refused;
    // Tasks are tried in ID order until one is placed. A refused task leaves the outcome other
    // than Done, so the loop goes on. If none fits, the assertion reports the last message.
    for (tasks.first(); !tasks.eof() && outcome != business::PlacementOutcome::Done; tasks.next()) {
        placing.FCode = tasks["编号"].asText();
        cell.FCode = free["编号"].asText();
        outcome = engine.PlaceTask(placing, cell, message);
    }
    ASSERT_EQ(outcome, business::PlacementOutcome::Done) << message;

    const std::string room = free["教室"].asText(), period = free["节时"].asText();
    // Before refreshCells the grid still shows the cell empty, so it does not re-read on its own.
    EXPECT_EQ(placedText(grid, room, period), "");
    grid.refreshCells({cell.FCode});
    EXPECT_EQ(placedText(grid, room, period),
              placing.FCourse + "/" + placing.FTeachingGroup + "/" + placing.FTeacher);
    expectSameAsView(grid, "1=1", {});

    // Another program takes the lesson out again and marks another cell: both show.
    db::Connection other;
    other.setTarget(path, std::string(db::kDatabasePassword));
    other.open();
    other.execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '' WHERE 编号 = ?", {cell.FCode});
    other.execute("UPDATE Curriculum SET 是否已排 = 1, 备注 = '占用标记' WHERE ID = "
                  "(SELECT MAX(ID) FROM Curriculum WHERE 是否已排 = 0)");
    // With an empty list, the grid is expected to notice the second connection's writes and
    // re-read everything. The comparison with the view then covers the cell the other program
    // marked as well.
    grid.refreshCells({});
    EXPECT_EQ(placedText(grid, room, period), "");
    expectSameAsView(grid, "1=1", {});
}

}  // namespace
