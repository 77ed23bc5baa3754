/*
 * Runs the merge and compare commands the way a user does, once with the master on SQLite and once
 * on PostgreSQL, each time against a department copy kept in a file. SetUp builds a demo master
 * and copies it into the slave file, so both start identical. Each test then changes the slave
 * through the CLI or through raw SQL in `write`. It then checks the command's printed lines and
 * exit code, and for some cases checks the master afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "db/connection.h"
#include "db/names.h"
#include "tests/cli/cli_run.h"
#include "tests/support/engine_database.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;
using testing_support::Engine;

// A master, a file or a server database, and a department's copy of it in a file.
class MergeCommandTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        // The NewTarget is held in a member so it lives as long as the test; `master` keeps only
        // its target text, which is passed to every command.
        masterPlace = std::make_unique<testing_support::NewTarget>(GetParam());
        master = masterPlace->target;
        ASSERT_EQ(cli({"init", master, "--demo"}).exitCode, 0);
        // For both engines the copy is an ordinary file under `dir`, so a later `write(slave, …)`
        // and the `remove` calls go to that file.
        const CliRun copied = cli({"copy", master, slave});
        ASSERT_EQ(copied.exitCode, 0) << copied.out;
    }
    void write(const std::string& path, const std::string& sql) {
        // Opens a connection of its own with the database password and runs the whole script
        // through it, bypassing the CLI.
        db::Connection c;
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
        c.executeScript(sql);
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        // The search restarts one past each hit, so overlapping matches are counted: "aa" in "aaa"
        // gives 2.
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    testing_support::TempDir dir;
    std::unique_ptr<testing_support::NewTarget> masterPlace;
    std::string master;
    // Initialised from `dir`, which is declared above it and so is constructed first; moving `dir`
    // below this line would call `file` on an unconstructed TempDir.
    std::string slave = dir.file("slave.dat");
};

TEST_P(MergeCommandTest, ReplaysTheSlavesLogLineByLine) {
    // The slave removes a lesson; its log then holds the demo's 1,200 "Add" lines and a "Delete".
    const CliRun removed = cli({"remove", slave, "一教101", "五12D"});
    ASSERT_EQ(removed.exitCode, 0) << removed.out;

    const CliRun deletes = cli({"merge", master, slave, "--operation", "Delete"});
    ASSERT_EQ(deletes.exitCode, 0) << deletes.out;
    // With `--operation Delete` only the one Delete line is replayed, so there are exactly two
    // lines: that Delete's result and the summary.
    EXPECT_EQ(count(deletes.out, "\n"), 2) << deletes.out;
    EXPECT_NE(deletes.out.find("Delete\t一教101\t五12D\t"), std::string::npos) << deletes.out;
    EXPECT_NE(deletes.out.find("\t完成删除\n合并从表排课操作列表 1 条至主表\n"), std::string::npos) << deletes.out;

    // All of it: the master held every placement already, and the removal is judged again.
    const CliRun all = cli({"merge", master, slave});
    ASSERT_EQ(all.exitCode, 0) << all.out;
    // 1201 lines are replayed, the 1,200 Add lines plus the Delete, yet 1199 of them report as
    // already placed.
    EXPECT_EQ(count(all.out, "\t已完成，课时已排入\n"), 1199) << all.out.substr(0, 400);
    EXPECT_NE(all.out.find("合并从表排课操作列表 1201 条至主表\n"), std::string::npos);
    // After the full replay the master must still pass `check`.
    EXPECT_EQ(cli({"check", master}).exitCode, 0);
}

TEST_P(MergeCommandTest, RebuildsTheSlavesLogFirstWhenAsked) {
    const CliRun r = cli({"merge", master, slave, "--rebuild-log", "--person", "nobody"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "删除从表已有操作日志列表 1200 条\n生成从表排课操作列表 1200 条\n"
                     "合并从表排课操作列表 0 条至主表\n");
    // An unknown option and a missing slave argument are both refused with exit code 1.
    EXPECT_EQ(cli({"merge", master, slave, "--bogus"}).exitCode, 1);
    EXPECT_EQ(cli({"merge", master}).exitCode, 1);
}

TEST_P(MergeCommandTest, CompareThenBringBsRowsIntoA) {
    CliRun same = cli({"compare", master, slave, "CrcTask"});
    ASSERT_EQ(same.exitCode, 0) << same.out;
    // Straight after the copy, the two databases compare with no new and no unequal records.
    EXPECT_NE(same.out.find(",新记录 0条;"), std::string::npos) << same.out;
    EXPECT_NE(same.out.find(",不等记录 0,相等记录 "), std::string::npos) << same.out;

    write(slave, "UPDATE Course SET 课程 = '高等数学（二）' WHERE ID = 1;"
                 "INSERT INTO Course (ID, 编号, 课程) VALUES (9001, 'K9001', '新课');");
    const CliRun merged = cli({"compare", master, slave, "Course", "--update-all", "--insert-all"});
    ASSERT_EQ(merged.exitCode, 0) << merged.out;
    // The server names the key as its catalogue holds it.
    const std::string key = GetParam() == Engine::PostgreSQL ? "id" : "ID";
    // The Course ID 9001 row inserted into the slave is reported as a row only B has.
    EXPECT_NE(merged.out.find("表B多记录:" + key + "9001\n"), std::string::npos) << merged.out;
    EXPECT_NE(merged.out.find("-表B.高等数学（二）,共1项\n"), std::string::npos) << merged.out;
    EXPECT_NE(merged.out.find("\n批量更新1条记录\n" + key + ":9001 记录被插入主表\n批量插入1条记录\n"),
              std::string::npos)
        << merged.out;
    const CliRun after = cli({"compare", master, slave, "Course"});
    // Comparing again shows nothing left to bring over, so the update and insert both reached the
    // master.
    EXPECT_NE(after.out.find(",新记录 0,不等记录 0,"), std::string::npos) << after.out;

    const CliRun view = cli({"compare", master, slave, "vCrcRoom"});
    // Refused because vCrcRoom has no primary key column for rows to be matched on.
    EXPECT_EQ(view.exitCode, 1);
    EXPECT_NE(view.out.find("没有主键列"), std::string::npos) << view.out;
}

// Each test runs once per engine; `engineName` turns the parameter into the case's name.
INSTANTIATE_TEST_SUITE_P(Engines, MergeCommandTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

}  // namespace
