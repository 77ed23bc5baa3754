/*
 * Checks the wishes, periods or rooms forbidden to a teacher, class, room or task, against each
 * part that places or judges a lesson. These are the engine's PlaceTask and MoveTask, the hints
 * and suggestions, the ConflictList check and the automatic placement. TWishStore writes the
 * wishes by owner code and period code, and reads them back in the week's order. The fixture puts
 * an engine and a store on one small college, and its helpers read a cell's task and a task's
 * counters straight from the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "business/auto_placement.h"
#include "business/placement_engine.h"
#include "business/placement_hints.h"
#include "business/placement_suggestions.h"
#include "business/timetable_check.h"
#include "business/wishes.h"
#include "tests/business/small_college.h"

namespace {

using business::DropHint;
using business::PlacementOutcome;
using business::WishOwner;

// engine and store take c in their initialisers, so they must stay declared after scratch and c.
class WishesTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::fillSmallCollege(c); }

    // Only the task code and the cell's room and period names are set; PlaceTask writes any
    // refusal into message.
    PlacementOutcome place(const std::string& task, const std::string& room, const std::string& period) {
        business::TCrcTaskRemain t;
        t.FCode = task;
        business::TRoomCrc cell;
        cell.FRoom = room;
        cell.FPeriod = period;
        return engine.PlaceTask(t, cell, message);
    }
    std::string cellTask(const std::string& room, const std::string& period) {
        // Reads through vCrcRoom by room and period name; a free cell gives empty text.
        return db::toText(c.scalar("SELECT 排课任务编号 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?", {room, period}));
    }
    std::string counters(const std::string& task) {
        // Placed and still-to-place lessons: for example, "1/1" for a task of two lessons with one
        // placed.
        return db::toText(c.scalar("SELECT 已排节 || '/' || 待排节 FROM CrcTask WHERE 编号 = ?", {task}));
    }
    std::vector<std::string> wishLines() {
        std::vector<std::string> lines;
        bool inSection = false;
        for (const auto& line : business::ConflictList(c, "待定")) {
            // Each header switches collection on or off, so only lines under 不排时间 are kept, up to
            // the next header.
            if (line.isHeader) inSection = line.text == "不排时间";
            else if (inSection) lines.push_back(line.text);
        }
        return lines;
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    business::TCrcDBProcess engine{c, "待定"};
    business::TWishStore store{c};
    std::string message;
};

// One wish of each kind, a cell it forbids with the refusal expected, and a cell of the same
// task it leaves open.
struct WishCase {
    const char* kind;
    const char* wish;  // the row written
    const char* task;
    const char* room;
    const char* period;
    const char* refusal;
    const char* openRoom;
    const char* openPeriod;
};

// Wishes are written with codes while cells and refusals use names: P1 is 一12D, P2 一12S, R1 一教101,
// R3 一教103, and 1000002 is 李娜. The task-room case forbids a room, not a period, so its open cell
// keeps the period and changes the room.
const WishCase kCases[] = {
    {"teacher", "INSERT INTO TeacherNoTime (教工号, 节时) VALUES ('1000002', 'P1')", "1002", "一教101", "一12D",
     "教师不可排：一12D，李娜", "一教101", "一12S"},
    {"class of a combined task", "INSERT INTO ClassNoTime (班号, 节时) VALUES ('C2', 'P2')", "1001", "一教102",
     "一12S", "班级不可排：一12S，25软件2班", "一教102", "一12D"},
    {"class of a single task", "INSERT INTO ClassNoTime (班号, 节时) VALUES ('C3', 'P1')", "1003", "一教103",
     "一12D", "班级不可排：一12D，25网络1班", "一教103", "一12S"},
    {"room", "INSERT INTO RoomNoTime (教室, 节时) VALUES ('R3', 'P2')", "1002", "一教103", "一12S",
     "教室不可排：一12S，一教103", "一教102", "一12S"},
    {"task", "INSERT INTO TaskNoTime (排课任务编号, 节时) VALUES ('1004', 'P1')", "1004", "一教101", "一12D",
     "任务不可排：一12D，1004", "一教101", "一12S"},
    {"task room", "INSERT INTO TaskNoRoom (排课任务编号, 教室) VALUES ('1005', 'R1')", "1005", "一教101", "一12D",
     "任务不可排：一教101，1005", "一教102", "一12D"},
};

TEST_F(WishesTest, TheEngineRefusesEachKindWithItsMessageAndWritesNothing) {
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.kind);
        // Each case gets its own database, so one wish never blocks another case's open cell.
        testing_support::ScratchDatabase fresh;
        testing_support::fillSmallCollege(fresh.connection);
        fresh.connection.execute(k.wish);
        business::TCrcDBProcess e(fresh.connection, "待定");
        business::TCrcTaskRemain task;
        task.FCode = k.task;
        business::TRoomCrc cell;
        cell.FRoom = k.room;
        cell.FPeriod = k.period;
        EXPECT_EQ(e.PlaceTask(task, cell, message), PlacementOutcome::Refused);
        EXPECT_EQ(message, k.refusal);
        // A refusal writes nothing: the task's counter stays 0 and no cell is marked placed.
        EXPECT_EQ(db::toInteger(fresh.connection.scalar("SELECT 已排节 FROM CrcTask WHERE 编号 = ?", {k.task})), 0);
        EXPECT_EQ(db::toInteger(fresh.connection.scalar("SELECT count(*) FROM Curriculum WHERE 是否已排 = 1")), 0);
        // The task and cell are reset before the open cell is tried, so nothing from the refused
        // call carries over.
        task = {};
        task.FCode = k.task;
        cell = {};
        cell.FRoom = k.openRoom;
        cell.FPeriod = k.openPeriod;
        EXPECT_EQ(e.PlaceTask(task, cell, message), PlacementOutcome::Done) << message;
    }
}

TEST_F(WishesTest, HintsAndSuggestionsShowEachKindAsTheEngineJudgesIt) {
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.kind);
        testing_support::ScratchDatabase fresh;
        testing_support::fillSmallCollege(fresh.connection);
        fresh.connection.execute(k.wish);
        business::TPlacementHints hintSource(fresh.connection, "待定");
        const business::TTaskHints hints = hintSource.ForTask(k.task);
        // At takes the period, whether the cell is taken, and the room. WishAt gives the same text
        // the engine refuses with.
        EXPECT_EQ(hints.At(k.period, false, k.room), DropHint::Forbidden);
        EXPECT_EQ(hints.WishAt(k.period, k.room), k.refusal);
        EXPECT_EQ(hints.At(k.openPeriod, false, k.openRoom), DropHint::Place);

        business::TPlacementSuggestions suggestions(fresh.connection, "待定");
        std::vector<std::string> offered;
        for (const auto& s : suggestions.ForTask(k.task)) offered.push_back(s.cell.room + " " + s.cell.period);
        // Suggestions never offer the forbidden cell and offer the open one exactly once.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), std::string(k.room) + " " + k.period), 0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), std::string(k.openRoom) + " " + k.openPeriod), 1);
    }
}

TEST_F(WishesTest, APeriodWishTintsTheWholeColumnARoomWishOnlyItsCell) {
    c.execute("INSERT INTO TeacherNoTime (教工号, 节时) VALUES ('1000002', 'P1')");
    c.execute("INSERT INTO RoomNoTime (教室, 节时) VALUES ('R3', 'P2')");
    business::TPlacementHints hintSource(c, "待定");
    const auto hints = hintSource.ForTask("1002");
    // A teacher's period wish needs no room, so it holds for every room of the period.
    EXPECT_EQ(hints.At("一12D", false), DropHint::Forbidden);  // every room of the period
    EXPECT_EQ(hints.At("一12S", false), DropHint::Place);      // the room's wish needs the room
    EXPECT_EQ(hints.At("一12S", false, "一教103"), DropHint::Forbidden);
    // A taken cell reads Taken even in a forbidden period.
    EXPECT_EQ(hints.At("一12D", true, "一教101"), DropHint::Taken);
}

TEST_F(WishesTest, AMoveIntoAForbiddenPeriodIsRefusedAndTheLessonStays) {
    ASSERT_EQ(place("1002", "一教101", "一12S"), PlacementOutcome::Done);
    store.Forbid(WishOwner::Teacher, "1000002", {"P1"});
    business::TRoomCrc from, to;
    from.FRoom = "一教101";
    from.FPeriod = "一12S";
    to.FRoom = "一教102";
    to.FPeriod = "一12D";
    business::TCrcTaskRemain task;
    std::string removal, placement;
    // 1002 is taught by 1000002, whose P1 is now forbidden, so the move to 一12D is refused.
    EXPECT_EQ(engine.MoveTask(from, to, task, removal, placement), PlacementOutcome::Refused);
    EXPECT_EQ(placement, "教师不可排：一12D，李娜");
    EXPECT_EQ(cellTask("一教101", "一12S"), "1002");
    EXPECT_EQ(cellTask("一教102", "一12D"), "");
    // The lesson stays in 一教101 一12S, and the counters keep one placed and one to place.
    EXPECT_EQ(counters("1002"), "1/1");
}

TEST_F(WishesTest, TheCheckListsPlacedLessonsThatBreakAYoungerWish) {
    ASSERT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(place("1001", "一教102", "一12S"), PlacementOutcome::Done);
    // Nothing is forbidden yet, so the two placed lessons break no wish.
    EXPECT_TRUE(wishLines().empty());
    store.Forbid(WishOwner::Teacher, "1000002", {"P1"});
    store.Forbid(WishOwner::Class, "C2", {"P2"});
    store.Forbid(WishOwner::Room, "R1", {"P3"});  // nothing placed there
    // Each line names period, room, task and group, then the engine's refusal. The room wish on P3
    // adds nothing, as no lesson sits there.
    EXPECT_EQ(wishLines(), (std::vector<std::string>{"一12D, 一教101, 1002 25软件1班: 教师不可排：一12D，李娜",
                                                     "一12S, 一教102, 1001 25软件1班软件2班: 班级不可排：一12S，25软件2班"}));
    const auto report = business::ConflictList(c, "待定");
    EXPECT_TRUE(business::HasProblems(report));
    store.Allow(WishOwner::Teacher, "1000002", {"P1"});
    store.Allow(WishOwner::Class, "C2", {"P2"});
    // Allowing the periods again clears both lines.
    EXPECT_TRUE(wishLines().empty());
}

TEST_F(WishesTest, TheAutomaticPlacementNeverUsesAForbiddenCell) {
    // 1002 may go nowhere on 一12D and not into 一教101 at all.
    store.Forbid(WishOwner::Teacher, "1000002", {"P1"});
    store.Forbid(WishOwner::Room, "R2", {"P2"});
    store.ForbidRooms("1002", {"R1"});
    business::TAutoPlacement placement(c, "待定", "");
    business::TAutoPlacementOptions options;
    options.moveBudget = 20000;
    const auto run = placement.Run(options);
    // After the run, the check finds no lesson in a forbidden cell.
    EXPECT_TRUE(run.error.empty()) << run.error;
    EXPECT_GT(run.placed, 0);
    EXPECT_TRUE(wishLines().empty());
}

TEST_F(WishesTest, TheStoreFindsOwnersByCodeOrNameAndKeepsTheWeeksOrder) {
    // OwnerCode accepts a name or a code and returns the code. An unknown owner throws db::Error,
    // as does an unknown period name.
    EXPECT_EQ(store.OwnerCode(WishOwner::Teacher, "李娜"), "1000002");
    EXPECT_EQ(store.OwnerCode(WishOwner::Teacher, "1000002"), "1000002");
    EXPECT_EQ(store.OwnerCode(WishOwner::Class, "25网络1班"), "C3");
    EXPECT_EQ(store.OwnerCode(WishOwner::Room, "一教102"), "R2");
    EXPECT_EQ(store.OwnerCode(WishOwner::Task, "1004"), "1004");
    EXPECT_THROW(store.OwnerCode(WishOwner::Teacher, "王五"), db::Error);
    EXPECT_EQ(store.PeriodCode("一12S"), "P2");
    EXPECT_EQ(store.PeriodCode("P3"), "P3");
    EXPECT_THROW(store.PeriodCode("二12D"), db::Error);

    store.Forbid(WishOwner::Class, "C1", {"P3", "P1"});
    // Forbidding a ticked period again adds no second row, and the list comes back in period
    // order, P1 before P3.
    store.Forbid(WishOwner::Class, "C1", {"P1"});  // already ticked: stays once
    EXPECT_EQ(store.ForbiddenPeriods(WishOwner::Class, "C1"), (std::vector<std::string>{"P1", "P3"}));
    // SetForbidden replaces the owner's whole list.
    store.SetForbidden(WishOwner::Class, "C1", {"P2"});
    EXPECT_EQ(store.ForbiddenPeriods(WishOwner::Class, "C1"), (std::vector<std::string>{"P2"}));
    EXPECT_TRUE(store.ForbiddenPeriods(WishOwner::Class, "C2").empty());
    store.ForbidRooms("1001", {"R3", "R1"});
    // AllowRooms removes only the rooms named.
    store.AllowRooms("1001", {"R3"});
    EXPECT_EQ(store.ForbiddenRooms("1001"), (std::vector<std::string>{"R1"}));
}

TEST_F(WishesTest, MinimumDaysStayWithinTheWeeksDays) {
    EXPECT_EQ(store.MinimumDays("1001"), 0);
    // The value must lie between 0 and the week's two days. 3, -1 and an unknown task throw and
    // leave 2 in place.
    store.SetMinimumDays("1001", 2);  // the fixture's week has the days 一 and 加
    EXPECT_EQ(store.MinimumDays("1001"), 2);
    EXPECT_THROW(store.SetMinimumDays("1001", 3), db::Error);
    EXPECT_THROW(store.SetMinimumDays("1001", -1), db::Error);
    EXPECT_THROW(store.SetMinimumDays("9999", 1), db::Error);
    EXPECT_EQ(store.MinimumDays("1001"), 2);
}

}  // namespace
