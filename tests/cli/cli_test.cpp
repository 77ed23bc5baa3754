/*
 * Drives tessory-cli end to end through the shell helpers, one subprocess per command, with
 * standard output and standard error read together and the exit code checked. Read-only tests use
 * the suite's shared demo college; tests that change data first copy it or run `init --demo` on a
 * file of their own, so the shared file stays as SetUpTestSuite made it. Results are checked by
 * running further `query` commands. Only where a test must set up data no command writes does it
 * open the file itself through db::Connection with the database password.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "db/connection.h"
#include "db/names.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/cli/cli_run.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;
using CliTest = testing_support::CliDemo;

// The expected figures are the demo's: three departments and 1200 of 3000 units placed, shown as
// 40.0% because 1200/3000 = 0.4. The last check requires that tessory_access never appears in the
// output.
TEST_F(CliTest, InfoDescribesTheDemoCollege) {
    const CliRun r = cli({"info", demo});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("教学部\t教务处\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("教学部列表\t3\t"), std::string::npos);
    EXPECT_NE(r.out.find("已排单元\t1200/3000\t40.0%"), std::string::npos);
    EXPECT_NE(r.out.find("Curriculum\t3000\n"), std::string::npos);
    EXPECT_EQ(r.out.find("tessory_access"), std::string::npos);
}

// A college whose terms do not hold today has no current term, and says so, naming a term
// whose dates cannot be read.
TEST_F(CliTest, InfoSaysWhenNoTermHoldsToday) {
    const std::string file = dir->file("no term.dat");
    std::filesystem::copy_file(demo, file);
    {
        db::Connection c;
        c.setTarget(file, std::string(db::kDatabasePassword));
        c.open();
        // Moving every term to 2000–2001 leaves none covering today. Term 1 then gets month 13 as
        // its end, so its dates cannot be parsed and the message must quote both raw dates.
        c.execute("UPDATE Term SET 起始日期 = '2000-09-01', 结束日期 = '2001-01-20'");
        c.execute("UPDATE Term SET 结束日期 = '2001/13/20' WHERE ID = 1");
    }
    const CliRun r = cli({"info", file});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Only the first output line is checked; rfind(prefix, 0) == 0 tests that the line starts with
    // the prefix.
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(first.rfind("学期\t\t今天（", 0), 0u) << r.out;
    EXPECT_NE(first.find("）不在任何学期的起止日期之内，没有当前学期；学期 "), std::string::npos) << r.out;
    EXPECT_NE(first.find(" 的起止日期无法识别：2000-09-01 至 2001/13/20"), std::string::npos) << r.out;
}

TEST_F(CliTest, QueryIsReadOnlyAndTabSeparated) {
    CliRun r = cli({"query", demo, "SELECT 编号, 节时 FROM Period WHERE ID <= 2 ORDER BY ID"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "编号\t节时\n1\t一12D\n2\t一12S\n");
    // char(9) is a tab. The expected row shows it written as backslash-t so each line keeps two
    // tab-separated columns, and the NULL prints as an empty field.
    r = cli({"query", demo, "SELECT NULL AS a, 'x' || char(9) || 'y' AS b"});
    EXPECT_EQ(r.out, "a\tb\n\tx\\ty\n");  // null as empty, a tab kept inside its column
    // The DELETE must fail with exit 1, and the count below shows CCLog still holds its 1200 rows.
    r = cli({"query", demo, "DELETE FROM CCLog"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(cli({"query", demo, "SELECT Count(*) FROM CCLog"}).out, "Count(*)\n1200\n");
    r = cli({"query", demo, "SELECT * FROM Nowhere"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Nowhere"), std::string::npos);
}

TEST_F(CliTest, PlaceAndRemoveAreLoggedLikeTheRoomTimetable) {
    const std::string copy = dir->file("place.dat");
    std::filesystem::copy_file(demo, copy);
    // A placed cell of a task with periods left, and a free room in the same period.
    const CliRun placed = cli({"query", copy,
                               "SELECT 排课任务编号, 教室, 节时 FROM vCrcRoom v JOIN CrcTask t ON "
                               "t.编号 = v.排课任务编号 WHERE t.待排节 > 0 ORDER BY v.ID LIMIT 1"});
    // Splits the first data line, the one after the header, at tabs and the newline. For
    // "h\n1\t2\n" the line is "1\t2\n": a tab at 1 gives "1", then the newline at 3 gives "2".
    const auto fields = [](const std::string& out) {
        const std::string line = out.substr(out.find('\n') + 1);
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find_first_of("\t\n", start)) != std::string::npos; start = tab + 1)
            parts.push_back(line.substr(start, tab - start));
        return parts;
    };
    const auto cell = fields(placed.out);
    ASSERT_EQ(cell.size(), 3u) << placed.out;
    const std::string task = cell[0], room = cell[1], period = cell[2];
    // Looks for a room that is free in the same period; the query has one column, so a found row
    // gives exactly one field.
    const auto free = fields(cli({"query", copy,
                                  "SELECT 教室 FROM vCrcRoom WHERE 是否已排 = 0 AND 节时 = '" + period +
                                      "' LIMIT 1"}).out);
    ASSERT_EQ(free.size(), 1u);

    // The cell is emptied first so the same task can be placed back into it below. The log's last
    // column is 教务处 because no department is active.
    CliRun r = cli({"remove", copy, room, period});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.rfind("删除：" + period + "，" + room + "，(", 0), 0u) << r.out;
    EXPECT_EQ(cli({"query", copy, "SELECT 操作, 参数1, 参数2, 参数3, 人员 FROM CCLog ORDER BY ID DESC LIMIT 1"}).out,
              "操作\t参数1\t参数2\t参数3\t人员\nDelete\t" + room + "\t" + period + "\t" + task + "\t教务处\n")
        << "no department is active: the office";
    // Removing from a cell that is already empty exits 3.
    EXPECT_EQ(cli({"remove", copy, room, period}).exitCode, 3);

    r = cli({"place", copy, task, room, period});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.rfind("排入: " + period + " " + room + " (", 0), 0u) << r.out;
    EXPECT_EQ(cli({"query", copy, "SELECT 操作, 参数1, 参数2, 参数3 FROM CCLog ORDER BY ID DESC LIMIT 1"}).out,
              "操作\t参数1\t参数2\t参数3\nAdd\t" + task + "\t" + room + "\t" + period + "\n");
    // The log count after the successful place, so the later refusals can be shown to add no rows.
    const std::string lines = cli({"query", copy, "SELECT Count(*) FROM CCLog"}).out;

    r = cli({"place", copy, task, room, period});  // the cell is taken now
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    // The other room is free, but the task was just placed in this period, so its own classes are
    // busy then and the command exits 2.
    r = cli({"place", copy, task, free[0], period});  // its own classes are busy then
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("冲突"), std::string::npos);
    EXPECT_EQ(cli({"query", copy, "SELECT Count(*) FROM CCLog"}).out, lines);  // refusals are not logged
    // A task number the college does not hold exits 1.
    EXPECT_EQ(cli({"place", copy, "999999", room, period}).exitCode, 1);
}

TEST_F(CliTest, InitNeverOverwritesAndChecksItsArguments) {
    const std::string other = dir->file("keep.dat");
    // A file that is not a database. `init --demo` must exit 1 and leave its bytes exactly as
    // written.
    std::ofstream(other) << "precious";
    EXPECT_EQ(cli({"init", other, "--demo"}).exitCode, 1);
    std::ifstream in(other);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "precious");
    // An unknown init option, an unknown command and `info` on a missing file each exit 1, while
    // `--help` alone exits 0.
    EXPECT_EQ(cli({"init", dir->file("x.dat"), "--huge"}).exitCode, 1);
    EXPECT_EQ(cli({"frobnicate"}).exitCode, 1);
    EXPECT_EQ(cli({"--help"}).exitCode, 0);
    EXPECT_EQ(cli({"info", dir->file("missing.dat")}).exitCode, 1);
}

TEST_F(CliTest, InitTasksFillsWhatIsMissingAndPlanReportWritesTheWorkbook) {
    const std::string file = dir->file("plans.dat");
    ASSERT_EQ(cli({"init", file, "--demo"}).exitCode, 0);
    // The filter for one term, grade and major, reused for the delete and for the count.
    const char* ofPair = "FROM vCoursePlanTask WHERE 学期 = '261' AND 年级 = '26' AND 专业 = '软件技术'";
    {
        db::Connection c;
        c.setTarget(file, std::string(db::kDatabasePassword));
        c.open();
        // Deleting that pair's tasks directly leaves 30 missing rows for `init-tasks` to fill.
        c.execute(std::string("DELETE FROM CoursePlanTask WHERE ID IN (SELECT ID ") + ofPair + ")");
    }
    const std::vector<std::string> pair = {"init-tasks", file, "--term", "261", "--grade", "26", "--major", "软件技术"};
    const CliRun first = cli(pair);
    EXPECT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("初始化任务: 261开课计划, 共30条,失败0条"), std::string::npos) << first.out;
    EXPECT_EQ(cli({"query", file, std::string("SELECT count(*) ") + ofPair}).out, "count(*)\n30\n");
    // On a second run all 30 already exist, so each one is reported as failed.
    const CliRun again = cli(pair);
    EXPECT_NE(again.out.find("共30条,失败30条"), std::string::npos) << again.out;
    // Without --term, init-tasks exits 1.
    EXPECT_EQ(cli({"init-tasks", file, "--grade", "26"}).exitCode, 1);  // no term

    const std::string report = dir->file("plans.xlsx");
    const CliRun written = cli({"plan-report", file, "--term", "261", "--grade", "26", "--major", "软件技术", report});
    ASSERT_EQ(written.exitCode, 0) << written.out;
    // The report holds one sheet, named after the major.
    EXPECT_EQ(spreadsheet::XlsxReader(report).sheetNames(), std::vector<std::string>{"软件技术"});
    // Grade 99 matches no plan, so the command exits 1 and creates no workbook.
    const CliRun none = cli({"plan-report", file, "--term", "261", "--grade", "99", "--major", "x", dir->file("none.xlsx")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir->file("none.xlsx")));
}

TEST_F(CliTest, ImportPlansFromAWorkbook) {
    const std::string copy = dir->file("import.dat");
    std::filesystem::copy_file(demo, copy);
    const std::string sheet = std::string(TESSORY_FIXTURES) + "/import/软件技术.xls";
    // Rows 6 to 13 inclusive are the 8 rows the success message counts.
    CliRun r = cli({"import-plans", copy, sheet, "--table", "软件技术", "--from", "6", "--to", "13", "--term",
                    "261", "--grade", "25", "--major", "软件技术"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "导入数据成功保存8条\n");
    // Course 1 has an empty suggested term and course 5 has term 3, listed in TempId order.
    EXPECT_EQ(cli({"query", copy, "SELECT 课程全称, 周数, 建议开设学期 FROM CoursePlanOriginTemp WHERE 开课编号 IN ('1', '5') "
                                  "ORDER BY TempId"}).out,
              "课程全称\t周数\t建议开设学期\n高等数学\t16\t\n软件工程导论\t16\t3\n");
    // The totals line holds no plan: its texts are listed, its numbers read.
    r = cli({"import-plans", copy, sheet, "--table", "软件技术", "--from", "14", "--to", "20", "--term", "261",
             "--grade", "25", "--major", "软件技术", "--columns", "22"});
    // Rows 14 to 20 read with --columns 22 save one record.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "导入数据成功保存1条\n");
    // With --table Sheet1 the import exits 1.
    EXPECT_EQ(cli({"import-plans", copy, sheet, "--table", "Sheet1", "--from", "6", "--to", "13", "--term", "261",
                   "--grade", "25", "--major", "软件技术"}).exitCode, 1);
    // plans.txt is never written, so the import fails with exit 1 and the
    // unsupported-type-or-password message.
    r = cli({"import-plans", copy, dir->file("plans.txt"), "--table", "x", "--from", "6", "--to", "13", "--term",
             "261", "--grade", "25", "--major", "软件技术"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("数据类型不支持或者密码不正确！"), std::string::npos) << r.out;
    // A --from that is not a number exits 1.
    EXPECT_EQ(cli({"import-plans", copy, sheet, "--table", "软件技术", "--from", "six"}).exitCode, 1);
}

TEST_F(CliTest, UpgradeSaysWhatItDid) {
    const std::string copy = dir->file("upgrade.dat");
    std::filesystem::copy_file(demo, copy);
    CliRun r = cli({"upgrade", copy});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "更新资源表编号成功\n");
    EXPECT_EQ(cli({"upgrade", dir->file("missing.dat")}).exitCode, 1);
}

TEST_F(CliTest, SuggestRanksCellsAndAutoplacePlacesWhatIsOpen) {
    const std::string file = dir->file("auto.dat");
    ASSERT_EQ(cli({"init", file, "--demo"}).exitCode, 0);
    const std::string answer = cli({"query", file, "SELECT min(编号) FROM CrcTask WHERE 待排节 > 0"}).out;
    // The answer is a header line, the value and a newline. For "h\n1028\n" (size 7, newline at 1)
    // substr(2, 7-1-2) gives "1028", without the trailing newline.
    const std::string task = answer.substr(answer.find('\n') + 1, answer.size() - answer.find('\n') - 2);
    const CliRun suggested = cli({"suggest", file, task, "--limit", "3"});
    ASSERT_EQ(suggested.exitCode, 0) << suggested.out;
    // Three suggested cells, one per line, with three tabs each, so four columns per line and 9
    // tabs in all.
    EXPECT_EQ(std::count(suggested.out.begin(), suggested.out.end(), '\n'), 3) << suggested.out;
    EXPECT_EQ(std::count(suggested.out.begin(), suggested.out.end(), '\t'), 9) << suggested.out;
    EXPECT_EQ(cli({"suggest", file, "no-such-task"}).exitCode, 1);

    const std::string before = cli({"query", file, "SELECT sum(待排节) FROM CrcTask"}).out;
    // A dry run must leave the total of periods still to place unchanged.
    const CliRun tried = cli({"autoplace", file, "--dry-run"});
    EXPECT_EQ(tried.exitCode, 0) << tried.out;
    EXPECT_EQ(cli({"query", file, "SELECT sum(待排节) FROM CrcTask"}).out, before);
    // Within a 60-second limit all 244 open periods must be placed, the total must drop to 0, and
    // `check` must pass.
    const CliRun run = cli({"autoplace", file, "--seconds", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("排入 244 / 244 节"), std::string::npos) << run.out;
    EXPECT_EQ(cli({"query", file, "SELECT sum(待排节) FROM CrcTask"}).out, "sum(待排节)\n0\n");
    EXPECT_EQ(cli({"check", file}).exitCode, 0);
    // A --seconds value that is not a number exits 1.
    EXPECT_EQ(cli({"autoplace", file, "--seconds", "soon"}).exitCode, 1);
}

}  // namespace
