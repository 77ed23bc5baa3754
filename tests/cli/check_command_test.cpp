// check, rebuild, export and week: the check window's lists and rewrites, and the exports of
// the timetable windows, without a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/connection.h"
#include "db/names.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/cli/cli_run.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;

// Inherits the demo database, copy() and a scratch directory from CliDemo; tests that change data
// work on a copy.
class ViewCommandsTest : public testing_support::CliDemo {
protected:
    static void open(db::Connection& c, const std::string& path) {
        // Opens with the password from db::kDatabasePassword.
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
    // The last line of the output.
    static std::string lastLine(const std::string& out) {
        // Ignores trailing newlines. For "a\nb\n", end is 2, the previous newline is at 1, and the
        // result is "b". Without any newline, rfind gives npos, which wraps to start 0 and length
        // end + 1, the whole text.
        const auto end = out.find_last_not_of('\n');
        return out.substr(out.rfind('\n', end) + 1, end - out.rfind('\n', end));
    }
};

// These are the six section headers check prints, in order, with nothing under any of them.
const std::string kHeadersOnly = "教师冲突\n班级冲突\n不排时间\n课表检查\n排课任务检查\n开课任务检查\n";

TEST_F(ViewCommandsTest, CheckOnTheDemoPrintsTheHeadersOnly) {
    const CliRun r = cli({"check", demo});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Exit code 0 with only headers means the demo has no problem to report.
    EXPECT_EQ(r.out, kHeadersOnly);
}

TEST_F(ViewCommandsTest, CheckReportsTheOneTaskWhosePlacedCountDisagrees) {
    const std::string path = copy("counter.dat");
    std::string task;
    std::int64_t placed = 0;
    {
        db::Connection c;
        open(c, path);
        // Takes the first task with lessons on both sides, so moving one from 待排节 to 已排节 keeps
        // both counters non-negative.
        task = db::toText(c.scalar("SELECT 编号 FROM CrcTask WHERE 已排节 > 0 AND 待排节 > 0 ORDER BY 编号 LIMIT 1"));
        c.execute("UPDATE CrcTask SET 已排节 = 已排节 + 1, 待排节 = 待排节 - 1 WHERE 编号 = ?", {task});
        placed = db::toInteger(c.scalar("SELECT 已排节 FROM CrcTask WHERE 编号 = ?", {task}));
    }
    // Only the counters change, so the cells hold one lesson fewer than the task claims: with 已排节
    // raised to 3, p is 3 and k is 2.
    const std::string p = std::to_string(placed), k = std::to_string(placed - 1);
    const CliRun r = cli({"check", path});
    // Problems give exit code 4. The task shows under 课表检查 and 排课任务检查, numbered [1] and [2].
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, "教师冲突\n班级冲突\n不排时间\n课表检查\n[1] " + task + ", 已排标记 " + p + " 节，课表中找到 " + k +
                         " 节\n排课任务检查\n[2] " + task + ", 课表中已排 " + k + " 节，任务中却登记已排 " + p +
                         " 节，少排\n开课任务检查\n");
}

TEST_F(ViewCommandsTest, RebuildPrintsWhatItChangedAndASecondRunNothing) {
    const std::string path = copy("rebuild.dat");
    CliRun r = cli({"rebuild", path, "--tasks"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The demo's combined tasks carry their codes with a comma at the end.
    EXPECT_NE(r.out.find("任务编号 CPT10001,CPT10002, -> CPT10001,CPT10002\n"), std::string::npos) << r.out;
    // With only --tasks there is no timetable section.
    EXPECT_EQ(r.out.find("重写课表"), std::string::npos);
    EXPECT_EQ(lastLine(r.out), "重写任务：排课任务 413 条，改写排课任务 23 条、开课任务 0 条");

    {
        // Cells that hold their task's remark already but for two without one; and a remark a
        // user typed, which stays.
        db::Connection c;
        open(c, path);
        // Every placed cell first gets its task's remark. Then two cells with a remarked task are
        // blanked, and the placed cell with the highest ID gets a typed remark.
        c.execute("UPDATE Curriculum SET 备注 = (SELECT 备注 FROM CrcTask WHERE 编号 = Curriculum.排课任务编号) "
                  "WHERE 是否已排 = 1");
        c.execute(
            "UPDATE Curriculum SET 备注 = '' WHERE ID IN (SELECT c.ID FROM Curriculum c JOIN "
            "CrcTask t "
            "ON t.编号 = c.排课任务编号 WHERE c.是否已排 = 1 AND t.备注 <> '' ORDER BY c.ID LIMIT "
            "2)");
        c.execute(
            "UPDATE Curriculum SET 备注 = '在机房上' WHERE ID = (SELECT max(ID) FROM Curriculum "
            "WHERE 是否已排 = 1)");
    }
    r = cli({"rebuild", path});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("重写任务：排课任务 413 条，改写排课任务 0 条、开课任务 0 条\n"), std::string::npos);
    // A run without options does both parts. Only the two blanked cells out of 3000 are rewritten;
    // the typed remark neither changes nor is printed.
    EXPECT_EQ(lastLine(r.out), "重写课表：课表单元 3000 个，改写 2 个");
    EXPECT_NE(r.out.find(": 备注  -> "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("在机房上"), std::string::npos) << r.out;
    r = cli({"rebuild", path, "--timetable"});
    // A second timetable pass changes nothing, and check reports no problem.
    EXPECT_EQ(r.out, "重写课表：课表单元 3000 个，改写 0 个\n");
    EXPECT_EQ(cli({"check", path}).out, kHeadersOnly);

    r = cli({"rebuild", path, "--tasks", "--rename", "--resize"});
    EXPECT_EQ(r.exitCode, 0);
    // An unknown option fails with exit code 1 and names the option.
    r = cli({"rebuild", path, "--fast"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("unknown option: --fast"), std::string::npos);
}

// Counters that disagree with the cells, as a task brought by the compare and then replayed
// had them: the check finds them, the rebuild sets them from the cells.
TEST_F(ViewCommandsTest, RebuildRepairsCountersTheCheckFound) {
    const std::string path = copy("wrong counters.dat");
    std::string high, low;
    {
        db::Connection c;
        open(c, path);
        high = db::toText(c.scalar(
            "SELECT 编号 FROM CrcTask WHERE 已排节 > 0 AND 待排节 > 0 ORDER BY 编号 LIMIT 1"));
        // high gets one more lesson counted than it holds. low, a different task with at least two
        // placed, is set to 1 while its total stays the same.
        low = db::toText(c.scalar(
            "SELECT 编号 FROM CrcTask WHERE 已排节 > 1 AND 编号 <> ? ORDER BY 编号 DESC LIMIT 1",
            {high}));
        c.execute("UPDATE CrcTask SET 已排节 = 已排节 + 1, 待排节 = 待排节 - 1 WHERE 编号 = ?",
                  {high});
        c.execute("UPDATE CrcTask SET 待排节 = 待排节 + 已排节 - 1, 已排节 = 1 WHERE 编号 = ?",
                  {low});
    }
    const CliRun found = cli({"check", path});
    EXPECT_EQ(found.exitCode, 4);
    // Both tasks show in check, low with its counter of 1.
    EXPECT_NE(found.out.find("] " + high + ", 已排标记 "), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("] " + low + ", 已排标记 1 节"), std::string::npos) << found.out;

    const CliRun rebuilt = cli({"rebuild", path, "--tasks"});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.out;
    // The line of the task's changes, beside any other change of the task.
    auto changesOf = [&](const std::string& task) {
        // The changes line runs from "排课任务 <code>: " to the end of its line, or is empty when the
        // task did not change.
        const auto at = rebuilt.out.find("排课任务 " + task + ": ");
        return at == std::string::npos ? std::string()
                                       : rebuilt.out.substr(at, rebuilt.out.find('\n', at) - at);
    };
    EXPECT_NE(changesOf(high).find("已排节 "), std::string::npos) << rebuilt.out;
    EXPECT_NE(changesOf(low).find("已排节 1 -> "), std::string::npos) << rebuilt.out;
    const CliRun clean = cli({"check", path});
    // After the rebuild the counters match the cells, and check shows headers only again.
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out, kHeadersOnly);
}

TEST_F(ViewCommandsTest, ExportWritesTheGridOfTheNamedOnes) {
    const std::string classes = dir->file("classes.xlsx");
    CliRun r = cli({"export", demo, "class", "24会计1班", "24数控1班", "没有的班", "--out", classes});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The unknown class is passed over; the output is the file path, then the row count 2.
    EXPECT_EQ(r.out, classes + "\n行数 2\n");
    spreadsheet::XlsxReader book(classes);
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"班级课表"});
    const auto& sheet = book.sheet(1);
    EXPECT_TRUE(sheet.value(1, 1).starts_with("班级课表  ")) << sheet.value(1, 1);  // the title row
    EXPECT_EQ(sheet.value(2, 4), "班级");
    EXPECT_EQ(sheet.value(2, 5), "一12D");
    EXPECT_EQ(sheet.value(3, 4), "24会计1班");
    // Row 1 is the title. Row 2 holds the headers, with 班级 in column 4 and the first period beside
    // it. The two classes fill rows 3 and 4.
    EXPECT_EQ(sheet.usedRange()->last.row, 4);
    EXPECT_EQ(sheet.frozenCols, 4);  // the lead columns stay in view

    const std::string teachers = dir->file("teachers.xlsx");
    r = cli({"export", demo, "teacher", "孙俊", "--out", teachers});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(spreadsheet::XlsxReader(teachers).sheet(1).value(3, 3), "孙俊");

    const std::string rooms = dir->file("rooms.xlsx");
    r = cli({"export", demo, "room", "一教101", "一教102", "--out", rooms});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    spreadsheet::XlsxReader roomBook(rooms);
    EXPECT_EQ(roomBook.sheetNames(), std::vector<std::string>{"教室课表"});
    // The room sheet has a 主用 column, and the second room named sits in row 4.
    EXPECT_EQ(roomBook.sheet(1).value(2, 2), "主用");
    EXPECT_EQ(roomBook.sheet(1).value(4, 1), "一教102");

    // An unknown kind, no --out, or no names all end with exit code 1.
    EXPECT_EQ(cli({"export", demo, "building", "一教", "--out", rooms}).exitCode, 1);
    EXPECT_EQ(cli({"export", demo, "class", "24会计1班"}).exitCode, 1);
    EXPECT_EQ(cli({"export", demo, "class", "--out", rooms}).exitCode, 1);
}

TEST_F(ViewCommandsTest, WeekWritesTheSearchsWeekTable) {
    const std::string out = dir->file("week.xlsx");
    CliRun r = cli({"week", demo, "teacher", "孙俊", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string book = dir->file("week1.xlsx");
    // A 1 is added to the file name before .xlsx, and 孙俊 has 12 lesson periods in all.
    EXPECT_EQ(r.out, book + "\n总计 12 节时课\n");
    spreadsheet::XlsxReader reader(book);
    EXPECT_EQ(reader.sheetNames(), std::vector<std::string>{"输出课表1"});
    const auto& sheet = reader.sheet(1);
    EXPECT_EQ(sheet.value(1, 1), "午别");
    EXPECT_EQ(sheet.value(1, 3), "一");
    EXPECT_EQ(sheet.value(2, 1), "上午");
    // Sheet rows and columns count from 1, so sheet row 12, column 2 holds table row 11's number,
    // and sheet cell (2, 3) is table cell [1][2], Monday's lesson 1.
    EXPECT_EQ(sheet.value(12, 2), "11");
    // 孙俊 teaches IT项目管理 to 24网络3班 in 一教101 in 一12D.
    EXPECT_EQ(sheet.value(2, 3), "IT项目管理 \n24网络3班 孙俊 一教101 (D)");

    r = cli({"week", demo, "group", "24网络3班", "--out", dir->file("group.xlsx")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // A course search and a teacher without a name both exit 1.
    EXPECT_EQ(cli({"week", demo, "course", "Java", "--out", out}).exitCode, 1);
    EXPECT_EQ(cli({"week", demo, "teacher", "--out", out}).exitCode, 1);
}

}  // namespace
