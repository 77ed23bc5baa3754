/*
 * These tests drive the `wish` command line against a copy of the demo file and then read the
 * tables it wrote back through a direct db::Connection. SetUp gives each test its own copy, named
 * after the test, and opens c on it before the body runs. text and count each run one scalar query
 * on c. The tests mix cli calls, which change the file, with reads through c, which check what was
 * stored. They also check place, check and compare where a wish should change their result.
 */
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/cli/cli_run.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;

class WishCommandTest : public testing_support::CliDemo {
protected:
    void SetUp() override {
        // The copy is named after the current test, so tests never share a file.
        file = copy(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat");
        // The target and password have to be set before open.
        c.setTarget(file, std::string(db::kDatabasePassword));
        c.open();
    }
    std::string text(const std::string& sql, const db::Params& params = {}) { return db::toText(c.scalar(sql, params)); }
    long long count(const std::string& sql, const db::Params& params = {}) { return db::toInteger(c.scalar(sql, params)); }

    std::string file;
    db::Connection c;
};

TEST_F(WishCommandTest, TicksUntickAndListsATeachersPeriodsByName) {
    // The first teacher whose 教工号 is not '0000000', so the test works on a real teacher row.
    const std::string teacher = text("SELECT 姓名 FROM Teacher WHERE 教工号 <> '0000000' ORDER BY ID LIMIT 1");
    CliRun r = cli({"wish", file, "--teacher", teacher, "--set", "一34D, 一12D"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The input is given as "一34D, 一12D", separated by a comma and a space, and the list comes
    // back sorted as "一12D 一34D".
    EXPECT_EQ(r.out, "不排时间: 一12D 一34D\n");
    r = cli({"wish", file, "--teacher", teacher, "--clear", "一12D"});
    EXPECT_EQ(r.out, "不排时间: 一34D\n");
    r = cli({"wish", file, "--teacher", teacher, "--list"});
    EXPECT_EQ(r.out, "不排时间: 一34D\n");
    // Two periods were set and one was cleared, so exactly one row is left in TeacherNoTime.
    EXPECT_EQ(count("SELECT count(*) FROM TeacherNoTime"), 1);
}

TEST_F(WishCommandTest, AnUnknownNameWritesNothing) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--class", "不存在的班", "--set", "一12D"}, "找不到班级：不存在的班"},
        {{"--room", text("SELECT 教室 FROM Room ORDER BY ID LIMIT 1"), "--set", "一12D,九99Z"}, "找不到节时：九99Z"},
        {{"--task", text("SELECT 编号 FROM CrcTask ORDER BY ID LIMIT 1"), "--set", "一12D", "--forbid-rooms", "无此教室"},
         "找不到教室：无此教室"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> args{"wish", file};
        args.insert(args.end(), k.args.begin(), k.args.end());
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << r.out;
    }
    // The second case also named the valid 一12D, and the sum is still 0. So when one name is
    // unknown, none of the wish is written.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM ClassNoTime) + (SELECT count(*) FROM RoomNoTime) + "
                    "(SELECT count(*) FROM TaskNoTime) + (SELECT count(*) FROM TaskNoRoom)"),
              0);
}

TEST_F(WishCommandTest, ATasksRoomsAndFewestDays) {
    const std::string task = text("SELECT 编号 FROM CrcTask ORDER BY ID LIMIT 1");
    const std::string room = text("SELECT 教室 FROM Room ORDER BY ID LIMIT 1");
    CliRun r = cli({"wish", file, "--task", task, "--forbid-rooms", room, "--min-days", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // For a task the output has three lines: an empty list of periods, the forbidden rooms, and
    // the fewest days.
    EXPECT_EQ(r.out, "不排时间:\n不排教室: " + room + "\n最少天数: 3\n");
    r = cli({"wish", file, "--task", task, "--min-days", "9"});
    // 9 is outside 0 to 5 and is refused, and the stored value stays 3.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("最少天数应在 0 到 5 之间：9"), std::string::npos) << r.out;
    EXPECT_EQ(count("SELECT 最少天数 FROM CrcTask WHERE 编号 = ?", {task}), 3);
    r = cli({"wish", file, "--teacher", "x", "--min-days", "2"});
    EXPECT_EQ(r.exitCode, 1);
    // The error is about the option, not the unknown teacher "x": --min-days is only accepted with
    // --task.
    EXPECT_NE(r.out.find("--min-days is for a task"), std::string::npos) << r.out;
    r = cli({"wish", file, "--teacher", "x", "--class", "y"});
    // Naming two targets at once, a teacher and a class, is refused.
    EXPECT_EQ(r.exitCode, 1);
}

// A wish stops a placement from the command line, and a lesson placed before its wish is
// what the check reports.
TEST_F(WishCommandTest, PlaceIsRefusedAndTheCheckReportsAnOlderLesson) {
    // This picks a task that still has periods to place and a lecturer other than '0000000', and
    // then finds that lecturer's name.
    const std::string task = text("SELECT 编号 FROM CrcTask WHERE 待排节 > 0 AND 主讲教师 <> '0000000' ORDER BY ID LIMIT 1");
    const std::string teacher = text("SELECT 姓名 FROM Teacher t JOIN CrcTask k ON k.主讲教师 = t.教工号 WHERE k.编号 = ?", {task});
    ASSERT_FALSE(task.empty());
    // A free cell where nothing else stops the task: placing it must work first.
    std::vector<std::pair<std::string, std::string>> freeCells;
    {
        db::Query q(c);
        // Up to 40 free cells are collected, and the query is scoped so it is closed before the
        // cells are tried.
        q.open("SELECT 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 0 ORDER BY 节时, 教室 LIMIT 40");
        for (q.first(); !q.eof(); q.next()) freeCells.emplace_back(q.field(0).asText(), q.field(1).asText());
    }
    std::string room, period;
    // The first cell where place succeeds is kept and then emptied again by remove. That leaves a
    // cell that accepts the task on every count except the wish set next.
    for (const auto& [tryRoom, tryPeriod] : freeCells) {
        if (cli({"place", file, task, tryRoom, tryPeriod}).exitCode != 0) continue;
        room = tryRoom;
        period = tryPeriod;
        break;
    }
    ASSERT_FALSE(room.empty());
    ASSERT_EQ(cli({"remove", file, room, period}).exitCode, 0);

    ASSERT_EQ(cli({"wish", file, "--teacher", teacher, "--set", period}).exitCode, 0);
    CliRun r = cli({"place", file, task, room, period});
    // A placement refused by a wish ends with exit code 2 and one line naming the period and the
    // teacher.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out, "教师不可排：" + period + "，" + teacher + "\n");

    ASSERT_EQ(cli({"wish", file, "--teacher", teacher, "--clear", period}).exitCode, 0);
    ASSERT_EQ(cli({"place", file, task, room, period}).exitCode, 0);
    // The task is already placed in the period when this wish is set, so place cannot stop it and
    // only check can see it.
    ASSERT_EQ(cli({"wish", file, "--task", task, "--set", period}).exitCode, 0);
    r = cli({"check", file});
    EXPECT_EQ(r.exitCode, 4);
    const auto section = r.out.find("不排时间\n");
    ASSERT_NE(section, std::string::npos) << r.out;
    // Both searches start at the 不排时间 section, so text in other sections cannot match.
    EXPECT_NE(r.out.find(period + ", " + room + ", " + task + " ", section), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": 任务不可排：" + period + "，" + task + "\n", section), std::string::npos) << r.out;
}

// A wish ticked in a department's copy reaches the master through the table compare.
TEST_F(WishCommandTest, AWishOfACopyReachesTheMasterThroughTheCompare) {
    const std::string department = copy("department.dat");
    const std::string className = text("SELECT 班级 FROM Class ORDER BY ID LIMIT 1");
    ASSERT_EQ(cli({"wish", department, "--class", className, "--set", "二56D"}).exitCode, 0);
    // With --insert-all, compare copies the ClassNoTime rows that only the department copy has
    // into file.
    const CliRun r = cli({"compare", file, department, "ClassNoTime", "--insert-all"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(cli({"wish", file, "--class", className, "--list"}).out, "不排时间: 二56D\n");
}

}  // namespace
