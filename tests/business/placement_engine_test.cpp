/*
 * Tests TCrcDBProcess, the engine that places a task's lesson into a room cell, removes it and
 * moves it, on the small college. A fixture wraps PlaceTask and RemoveTask and reads back a task's
 * placed/remaining counters and a cell's placed flag, task, weight and remark as one joined text.
 * The tests check messages, class and teacher conflicts, the placeholder teacher 待定, cells whose
 * task is missing, and that a refused or failed write leaves counters and cells as they were.
 */
#include <gtest/gtest.h>

#include "business/placement_engine.h"
#include "tests/business/small_college.h"

namespace {

using business::PlacementOutcome;

class PlacementEngineTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a fresh small college, so placements never carry from
    // one test to another.
    void SetUp() override { testing_support::fillSmallCollege(c); }

    PlacementOutcome place(const std::string& task, const std::string& room,
                           const std::string& period) {
        business::TCrcTaskRemain t;
        t.FCode = task;
        business::TRoomCrc cell;
        cell.FRoom = room;
        cell.FPeriod = period;
        // Only the outcome is returned; the engine's text lands in message for the test to
        // inspect.
        return engine.PlaceTask(t, cell, message);
    }
    PlacementOutcome remove(const std::string& room, const std::string& period) {
        business::TRoomCrc cell;
        cell.FRoom = room;
        cell.FPeriod = period;
        business::TCrcTaskRemain t;
        return engine.RemoveTask(cell, t, message);
    }
    // Gives 'placed/remaining'; for example 1002 reads '0/2' before any placement.
    std::string counters(const std::string& task) {
        return db::toText(c.scalar("SELECT 已排节 || '/' || 待排节 FROM CrcTask WHERE 编号 = ?", {task}));
    }
    // A free cell reads '0,,0,': not placed, no task, weight 0, no remark.
    std::string cellState(const std::string& room, const std::string& period) {
        return db::toText(c.scalar(
            "SELECT 是否已排 || ',' || 排课任务编号 || ',' || 排课权重 || ',' || 备注 FROM vCrcRoom "
            "WHERE 教室 = ? AND 节时 = ?",
            {room, period}));
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    // 待定 is the placeholder teacher name, which the engine never reports in a teacher conflict.
    business::TCrcDBProcess engine{c, "待定"};
    std::string message;
};

TEST_F(PlacementEngineTest, PlacesAPeriodAndMovesTheCounters) {
    EXPECT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Done);
    EXPECT_EQ(message, "排入: 一12D 一教101 (Java 25软件1班 李娜 )");
    // 1002 starts at 0/2, so one placement gives 1/1, and the cell takes weight 100.
    EXPECT_EQ(counters("1002"), "1/1");
    EXPECT_EQ(cellState("一教101", "一12D"), "1,1002,100,");
    EXPECT_EQ(db::toInteger(c.scalar("SELECT 待排周 FROM CrcTask WHERE 编号 = '1002'")), 16);
}

TEST_F(PlacementEngineTest, TakenCellAndLastPeriodDoNothing) {
    ASSERT_EQ(place("1004", "一教101", "一12D"), PlacementOutcome::Done);
    EXPECT_EQ(counters("1004"), "1/0");
    // 1004 had one period to place (1/0 after a single placement), so a second try is NothingDone
    // with an empty message, not a refusal.
    EXPECT_EQ(place("1004", "一教102", "一12S"), PlacementOutcome::NothingDone);  // none left
    EXPECT_EQ(message, "");
    // A taken cell is also NothingDone, leaving 1002 at 0/2 and the cell with 1004.
    EXPECT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::NothingDone);  // taken
    EXPECT_EQ(message, "");
    EXPECT_EQ(counters("1002"), "0/2");
    EXPECT_EQ(cellState("一教101", "一12D"), "1,1004,100,");
}

TEST_F(PlacementEngineTest, RefusalsNameTheLessonInTheWay) {
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> before;  // task, room, period placed first
        std::array<const char*, 3> attempt;
        const char* message;
    };
    // Each message names the kind of conflict, the period and room of the lesson in the way, then
    // its course, class, teacher and remark in brackets. When class and teacher are both busy the
    // class conflict is reported, and a period named 加一12D counts as the same time as 一12D.
    const std::vector<Case> cases = {
        {"a class of a combined task is busy", {{"1002", "一教101", "一12D"}}, {"1001", "一教102", "一12D"},
         "班级冲突：一12D，一教101，(Java，25软件1班，李娜，)"},
        {"the other class of it", {{"1005", "一教103", "一12S"}}, {"1001", "一教101", "一12S"},
         "班级冲突：一12S，一教103，(英语，25软件2班，待定，)"},
        {"the teacher is busy", {{"1004", "一教101", "一12S"}}, {"1001", "一教102", "一12S"},
         "教师冲突：一12S，一教101，(Java，25网络1班，张伟，)"},
        {"both busy: the class conflict", {{"1004", "一教101", "一12D"}, {"1002", "一教103", "一12D"}},
         {"1001", "一教102", "一12D"}, "班级冲突：一12D，一教103，(Java，25软件1班，李娜，)"},
        {"a single class by its group", {{"1001", "一教101", "一12S"}}, {"1002", "一教102", "一12S"},
         "班级冲突：一12S，一教101，(高等数学，25软件1班软件2班，张伟，)"},
        {"a period whose name ends with this one's", {{"1002", "一教101", "加一12D"}},
         {"1001", "一教102", "一12D"}, "班级冲突：加一12D，一教101，(Java，25软件1班，李娜，)"},
        {"the placeholder teacher's class is still checked", {{"1003", "一教101", "一12D"}},
         {"1004", "一教102", "一12D"}, "班级冲突：一12D，一教101，(英语，25网络1班，待定，)"},
    };
    // Each case builds its own database and engine, so lessons placed for one case cannot block
    // the next.
    for (const auto& k : cases) {
        testing_support::ScratchDatabase fresh;
        testing_support::fillSmallCollege(fresh.connection);
        business::TCrcDBProcess e(fresh.connection, "待定");
        std::string m;
        for (const auto& [task, room, period] : k.before) {
            business::TCrcTaskRemain t;
            t.FCode = task;
            business::TRoomCrc cell;
            cell.FRoom = room;
            cell.FPeriod = period;
            ASSERT_EQ(e.PlaceTask(t, cell, m), PlacementOutcome::Done) << k.name << ": " << m;
        }
        // All counters are captured as one string, so any counter a refused placement moved shows
        // up as a difference.
        const auto before = db::toText(fresh.connection.scalar(
            "SELECT group_concat(编号 || ':' || 已排节 || '/' || 待排节) FROM CrcTask"));
        business::TCrcTaskRemain t;
        t.FCode = k.attempt[0];
        business::TRoomCrc cell;
        cell.FRoom = k.attempt[1];
        cell.FPeriod = k.attempt[2];
        EXPECT_EQ(e.PlaceTask(t, cell, m), PlacementOutcome::Refused) << k.name;
        EXPECT_EQ(m, k.message) << k.name;
        EXPECT_NE(m.find("冲突"), std::string::npos);
        EXPECT_EQ(db::toText(fresh.connection.scalar(
                      "SELECT group_concat(编号 || ':' || 已排节 || '/' || 待排节) FROM CrcTask")),
                  before)
            << k.name;
    }
}

// 1003 and 1005 both have the placeholder teacher and different classes, so both can take 一12D in
// different rooms.
TEST_F(PlacementEngineTest, PlaceholderTeacherIsNeverInConflict) {
    ASSERT_EQ(place("1003", "一教101", "一12D"), PlacementOutcome::Done);
    EXPECT_EQ(place("1005", "一教102", "一12D"), PlacementOutcome::Done) << message;
}

TEST_F(PlacementEngineTest, ARenamedGroupCannotHideItsClass) {
    // Renaming 1002's group does not hide its class: 25软件1班 is still busy with 1001's combined
    // lesson.
    c.execute("UPDATE CrcTask SET 排课班 = 'Java提高班' WHERE 编号 = '1002'");
    ASSERT_EQ(place("1001", "一教101", "一12D"), PlacementOutcome::Done);
    EXPECT_EQ(place("1002", "一教102", "一12D"), PlacementOutcome::Refused);
    EXPECT_EQ(message.rfind("班级冲突：", 0), 0u);
}

TEST_F(PlacementEngineTest, RemovingClearsTheCellAndItsRemark) {
    ASSERT_EQ(place("1001", "一教101", "一12D"), PlacementOutcome::Done);
    // The remark is set directly so the removal message can be seen to carry it.
    c.execute("UPDATE Curriculum SET 备注 = '需要投影' WHERE 排课任务编号 = '1001'");
    EXPECT_EQ(remove("一教101", " 一12D "), PlacementOutcome::Done);  // blanks around the period
    EXPECT_EQ(message, "删除：一12D，一教101，(高等数学，25软件1班软件2班，张伟，需要投影)");
    EXPECT_EQ(cellState("一教101", "一12D"), "0,,0,");
    // Removing returns the period, so 1001 goes from 1/3 back to 0/4.
    EXPECT_EQ(counters("1001"), "0/4");
    // The cell is now free, so a second removal is NothingDone.
    EXPECT_EQ(remove("一教101", "一12D"), PlacementOutcome::NothingDone);
}

TEST_F(PlacementEngineTest, MissingTaskOrCellIsAnErrorThatWritesNothing) {
    // An unknown task or room is Error, and the message names the missing code or room.
    EXPECT_EQ(place("9999", "一教101", "一12D"), PlacementOutcome::Error);
    EXPECT_NE(message.find("9999"), std::string::npos);
    EXPECT_EQ(place("1002", "二教201", "一12D"), PlacementOutcome::Error);
    EXPECT_NE(message.find("二教201"), std::string::npos);
    // Neither error moved 1002's counters.
    EXPECT_EQ(counters("1002"), "0/2");
}

TEST_F(PlacementEngineTest, APlacedCellWithoutItsTaskIsFreedAndMovesNoCounters) {
    struct Case {
        const char* name;
        const char* task;    // the code the cell holds
        const char* remark;
        const char* message;
    };
    const Case cases[] = {
        {"an occupancy mark without a task", "", "占用标记 实验室检修", "删除：一12D，一教101，(，，，占用标记 实验室检修)"},
        {"a lesson whose task was deleted", "1002", "", "删除：一12D，一教101，(，，，)"},
    };
    // With 1002 deleted, the second case's cell points at a task that no longer exists.
    c.execute("DELETE FROM CrcTask WHERE 编号 = '1002'");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The cell is marked placed by hand, outside the engine, so no counter was ever moved for
        // it.
        c.execute("UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = ?, 排课权重 = 100, 备注 = ? WHERE 编号 = "
                  "(SELECT 编号 FROM vCrcRoom WHERE 教室 = '一教101' AND 节时 = '一12D')",
                  {std::string(k.task), std::string(k.remark)});
        const std::string others = db::toText(c.scalar("SELECT group_concat(编号 || ':' || 已排节 || '/' || 待排节) FROM CrcTask"));
        business::TRoomCrc cell;
        cell.FRoom = "一教101";
        cell.FPeriod = "一12D";
        business::TCrcTaskRemain task;
        // A course left in the record from before must be cleared, since the removal finds no
        // task.
        task.FCourse = "left from before";
        EXPECT_EQ(engine.RemoveTask(cell, task, message), PlacementOutcome::Done) << message;
        EXPECT_EQ(message, k.message);
        // FCode still gives back the code the cell held, even when its task is gone.
        EXPECT_EQ(task.FCode, k.task);
        EXPECT_EQ(task.FCourse, "") << "the record says there was no task";
        EXPECT_EQ(cellState("一教101", "一12D"), "0,,0,");
        // No task's counters changed, since there was no task to give a period back to.
        EXPECT_EQ(db::toText(c.scalar("SELECT group_concat(编号 || ':' || 已排节 || '/' || 待排节) FROM CrcTask")),
                  others);
    }
}

TEST_F(PlacementEngineTest, AFailedWriteIsReportedAndUndone) {
    // The cell write fails after the counters were written: both are undone.
    c.execute("CREATE TRIGGER refuse BEFORE UPDATE ON Curriculum BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    EXPECT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Error);
    EXPECT_NE(message.find("磁盘已满"), std::string::npos);
    // The counters are back at 0/2, so the counter write was rolled back along with the cell
    // write.
    EXPECT_EQ(counters("1002"), "0/2");
}

TEST_F(PlacementEngineTest, MovingALessonIsOneStepThatMeetsOnlyOtherLessons) {
    auto move = [&](const std::string& fromRoom, const std::string& fromPeriod,
                    const std::string& toRoom, const std::string& toPeriod) {
        business::TRoomCrc from, to;
        from.FRoom = fromRoom;
        from.FPeriod = fromPeriod;
        to.FRoom = toRoom;
        to.FPeriod = toPeriod;
        business::TCrcTaskRemain task;
        std::string removal;
        // The removal message comes back separately from the placement message, which is left in
        // message.
        const auto outcome = engine.MoveTask(from, to, task, removal, message);
        if (outcome == PlacementOutcome::Done) {
            EXPECT_EQ(removal.rfind("删除：", 0), 0u);
        }
        return outcome;
    };
    ASSERT_EQ(place("1001", "一教101", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(place("1004", "一教102", "一12S"), PlacementOutcome::Done);

    // Its own teacher and classes in its own period are no conflict for the lesson itself.
    EXPECT_EQ(move("一教101", "一12D", "一教103", "一12D"), PlacementOutcome::Done) << message;
    EXPECT_EQ(message, "排入: 一12D 一教103 (高等数学 25软件1班软件2班 张伟 )");
    EXPECT_EQ(cellState("一教101", "一12D"), "0,,0,");
    EXPECT_EQ(cellState("一教103", "一12D"), "1,1001,100,");
    // A move frees one cell and fills another, so the counters stay at 1/3.
    EXPECT_EQ(counters("1001"), "1/3");

    // 张伟 teaches 1004 in 一12S: refused, and the lesson stays where it was.
    EXPECT_EQ(move("一教103", "一12D", "一教101", "一12S"), PlacementOutcome::Refused);
    // The refusal names 张伟's lesson in 一教102 at 一12S.
    EXPECT_EQ(message.rfind("教师冲突：一12S，一教102", 0), 0u);
    EXPECT_EQ(cellState("一教103", "一12D"), "1,1001,100,");
    EXPECT_EQ(cellState("一教101", "一12S"), "0,,0,");
    // The refused move is undone as a whole: the lesson stays in 一教103, the target stays free, the
    // counters stay at 1/3.
    EXPECT_EQ(counters("1001"), "1/3");

    // Onto a taken cell, or from a free one: nothing.
    EXPECT_EQ(move("一教103", "一12D", "一教102", "一12S"), PlacementOutcome::NothingDone);
    // 一教101 at 一12D was freed by the first move, so there is nothing to move from it.
    EXPECT_EQ(move("一教101", "一12D", "一教101", "加一12D"), PlacementOutcome::NothingDone);
    // A room that does not exist is an Error, as it is for PlaceTask, and both cells keep their
    // lessons.
    EXPECT_EQ(move("一教103", "一12D", "二教201", "一12D"), PlacementOutcome::Error);
    EXPECT_EQ(cellState("一教103", "一12D"), "1,1001,100,");
    EXPECT_EQ(cellState("一教102", "一12S"), "1,1004,100,");
}

}  // namespace
