/*
 * Tests TCCLog, the writer of CCLog lines, on a scratch schema database: each member lands in its
 * column, the next ID is one past the current maximum, and a failed write returns false with a
 * reason and leaves no row. A last test fills the small college and checks that the room
 * timetable's write helper, automatic placement, a replay and a log rebuild all name the office as
 * the person when no department is active, while a set FPerson is kept.
 */
#include <gtest/gtest.h>

#include "business/operation_log.h"

#include "business/auto_placement.h"
#include "business/timetable_merge.h"
#include "db/query.h"
#include "db/schema.h"
#include "tests/business/small_college.h"
#include "tests/support/scratch_database.h"

namespace {

class OperationLogTest : public ::testing::Test {
protected:
    testing_support::ScratchDatabase scratch{testing_support::ScratchDatabase::Kind::Schema};
    db::Connection& c = scratch.connection;
};

TEST_F(OperationLogTest, WritesEveryMemberIntoItsColumn) {
    business::TCCLog log(c);
    log.FModule = "Curriculum";
    log.FOperation = "Delete";
    log.FArg1 = "一教101";
    log.FArg2 = "一12D";
    log.FArg3 = "1001";
    // Longer than the old column widths: stored whole rather than cut or refused.
    log.FRemark = "删除：一12D 一教101 (高等数学 25软件1班软件2班 张伟 ) 这一段说明文字比五十个字符还要长得多，也要完整保存下来";
    // The time reads back in the same text form it was parsed from.
    log.FTime = db::parseDateTime("2026-12-11 15:04:05");
    log.FPerson = "信息工程系教学部";
    log.FApplied = true;
    ASSERT_TRUE(log.WriteLine());

    db::Query q(c);
    q.open("SELECT * FROM CCLog");
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q["ID"].asInteger(), 1);  // the first line of an empty table
    EXPECT_EQ(q["模块"].asText(), "Curriculum");
    EXPECT_EQ(q["操作"].asText(), "Delete");
    EXPECT_EQ(q["参数1"].asText(), "一教101");
    EXPECT_EQ(q["参数3"].asText(), "1001");
    // 参数4 was left unset and reads back as empty text.
    EXPECT_EQ(q["参数4"].asText(), "");
    EXPECT_EQ(q["备注"].asText(), log.FRemark);
    EXPECT_EQ(q["时间"].asText(), "2026-12-11 15:04:05");
    EXPECT_EQ(q["人员"].asText(), "信息工程系教学部");
    EXPECT_TRUE(q["执行"].asBool());
}

TEST_F(OperationLogTest, NextIdFollowsTheRemainingMaximum) {
    business::TCCLog log(c);
    log.FModule = "Curriculum";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(log.WriteLine());
    // IDs 1 and 2 remain, so the next write takes Max(ID)+1 = 3 again and the count is back to 3.
    c.execute("DELETE FROM CCLog WHERE ID = 3");
    ASSERT_TRUE(log.WriteLine());
    EXPECT_EQ(db::toInteger(c.scalar("SELECT Max(ID) FROM CCLog")), 3);
    EXPECT_EQ(db::toInteger(c.scalar("SELECT Count(*) FROM CCLog")), 3);
}

TEST_F(OperationLogTest, FailureIsReportedAndLeavesNoHalfLine) {
    business::TCCLog log(c);
    c.execute("DROP TABLE CCLog");
    // With the table dropped the write returns false, and LastError carries a message that names
    // CCLog.
    EXPECT_FALSE(log.WriteLine());
    EXPECT_NE(log.LastError().find("CCLog"), std::string::npos);

    // The table is recreated empty, so only the trigger below can make the next write fail.
    c.execute(db::schema::kCreateLogTable);
    // A trigger standing in for any failure after the ID was taken.
    c.execute("CREATE TRIGGER refuse BEFORE INSERT ON CCLog WHEN NEW.备注 = 'bad' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    log.FRemark = "bad";
    EXPECT_FALSE(log.WriteLine());
    // The count stays 0: the refused insert leaves no partial line behind.
    EXPECT_EQ(db::toInteger(c.scalar("SELECT Count(*) FROM CCLog")), 0);
}

// One rule for whom a line names, whoever writes it: the active department, or the office.
TEST(LogPersonTest, EveryWriterNamesTheOfficeWhenNoDepartmentIsActive) {
    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    testing_support::fillSmallCollege(c);  // no department active
    auto persons = [&] {
        db::Query q(c);
        // coalesce turns a null person into '(null)', so a writer that left 人员 unset shows up as
        // its own entry instead of disappearing from the list.
        q.open("SELECT DISTINCT coalesce(人员, '(null)') FROM CCLog");
        return q.columnTexts(0);
    };
    const std::vector<std::string> office = {"教务处"};

    business::TCCLog log(c);  // the room timetable's drop, the command line's place
    ASSERT_TRUE(
        business::WriteTimetableLine(log, "Add", "1002", "一教101", "一12D", "排入: 一12D", ""));
    business::TAutoPlacementOptions options;  // the automatic placement
    options.taskCodes = {"1004"};
    options.moveBudget = 1000;
    // Only task 1004 is offered, so exactly one lesson is placed.
    const auto run = business::TAutoPlacement(c, "待定", "").Run(options);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.placed, 1);
    business::TLogReplay replay(c, "B", "");  // a replay's result lines
    // The replay applies one Add line under source key B; an empty error means it went through.
    ASSERT_EQ(replay.Replay({{1, "Curriculum", "Add", "1003", "一教102", "一12S", "", ""}}).error,
              "");
    // Three lines after three writers shows the small college starts with an empty CCLog.
    EXPECT_EQ(db::toInteger(c.scalar("SELECT count(*) FROM CCLog")), 3);
    EXPECT_EQ(persons(), office);

    // The lines rebuilt from the placed cells must name the office too.
    EXPECT_GT(business::RebuildLogFromCells(c, "").written, 0);  // the rebuilt log
    EXPECT_EQ(persons(), office);

    // A person set explicitly is written as given instead of the fallback.
    log.FPerson = "信息系";
    ASSERT_TRUE(log.WriteLine());
    EXPECT_EQ(db::toText(c.scalar("SELECT 人员 FROM CCLog ORDER BY ID DESC LIMIT 1")), "信息系");
}

}  // namespace
