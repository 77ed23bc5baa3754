// Departments' copies arriving one after another through the same path, replays stopped or
// killed part-way, and result lines the master cannot store: `tessory-cli merge` as a user
// runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "db/connection.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/cli/cli_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::CliRun;

// The end of a command's output, for a failure's message.
std::string tail(const std::string& out) {
    return out.size() > 300 ? out.substr(out.size() - 300) : out;
}

struct Cell {
    std::string id, room, period, task;
};

class MergeCopiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new testing_support::TempDir;
        demo = folder->file("demo.dat");
        ASSERT_EQ(cli({"init", demo, "--demo"}).exitCode, 0);
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override { fs::copy_file(demo, master); }

    // A department's copy of the college as it was handed out.
    std::string copyOfDemo(const std::string& name) {
        const std::string path = dir.file(name);
        fs::copy_file(demo, path);
        return path;
    }
    // Hands a copy over through the slave's one path, as each department's file arrives.
    void arrive(const std::string& copy) {
        fs::copy_file(copy, slave, fs::copy_options::overwrite_existing);
    }

    static void open(db::Connection& c, const std::string& path) {
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
    static void execute(const std::string& path, const std::string& sql) {
        db::Connection c;
        open(c, path);
        c.executeScript(sql);
    }
    static std::string text(const std::string& path, const std::string& sql) {
        db::Connection c;
        open(c, path);
        return db::toText(c.scalar(sql));
    }
    // Placed cells of the demo, in the order of their IDs.
    static std::vector<Cell> placedCells(int count) {
        db::Connection c;
        open(c, demo);
        db::Query q(c);
        q.open(
            "SELECT ID, 教室, 节时, 排课任务编号 FROM vCrcRoom WHERE 是否已排 = 1 ORDER BY ID "
            "LIMIT ?",
            {std::int64_t{count}});
        std::vector<Cell> cells;
        for (q.first(); !q.eof(); q.next())
            cells.push_back({q.field(0).asText(), q.field(1).asText(), q.field(2).asText(),
                             q.field(3).asText()});
        return cells;
    }
    static std::string removalLine(const Cell& c, const char* status) {
        return "Delete\t" + c.room + "\t" + c.period + "\t" + c.task + "\t" + status + "\n";
    }
    bool freeInMaster(const Cell& c) {
        db::Connection m;
        open(m, master);
        return db::toInteger(m.scalar("SELECT 是否已排 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
                                      {c.room, c.period})) == 0;
    }
    // The master's mark of an unfinished replay, as many rows as it holds.
    static int marks(db::Connection& m) {
        if (db::isNull(m.scalar("SELECT 1 FROM sqlite_master WHERE name = 'tessory_replay'")))
            return 0;
        return static_cast<int>(db::toInteger(m.scalar("SELECT count(*) FROM tessory_replay")));
    }
    // Runs `tessory-cli args...` and kills it (SIGKILL) as soon as the master holds the mark
    // of a committed batch; true when it was killed so, in the middle of its replay.
    bool killAfterFirstBatch(const std::vector<std::string>& args) {
        const pid_t child = fork();
        if (child == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            std::vector<char*> argv = {const_cast<char*>(TESSORY_CLI)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TESSORY_CLI, argv.data());
            _exit(127);
        }
        db::Connection m;
        open(m, master);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (marks(m) > 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            }
            if (waitpid(child, &status, WNOHANG) == child) return false;  // finished first
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    // The master's result lines, one text each, in order: operation, parameters, status, applied.
    static std::vector<std::string> resultLines(const std::string& path) {
        db::Connection c;
        open(c, path);
        db::Query q(c);
        q.open(
            "SELECT 操作 || '|' || 参数1 || '|' || 参数2 || '|' || 参数3 || '|' || 状态 || '|' || "
            "执行 "
            "FROM CCLog WHERE 状态 <> '' ORDER BY ID");
        return q.columnTexts(0);
    }

    static inline testing_support::TempDir* folder = nullptr;
    static inline std::string demo;
    testing_support::TempDir dir;
    std::string master = dir.file("Korvane.dat");
    std::string slave = dir.file("Korvanexx.dat");
};

TEST_F(MergeCopiesTest, AStoppedReplayNeverSkipsTheLinesOfAnotherCopyThroughTheSamePath) {
    const auto cells = placedCells(4);
    // The first department removes three lessons; the master refuses to free the third.
    const std::string first = copyOfDemo("first.dat");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(cli({"remove", first, cells[i].room, cells[i].period}).exitCode, 0);
    execute(master, "CREATE TRIGGER refuse BEFORE UPDATE ON Curriculum WHEN OLD.ID = " +
                        cells[2].id + " BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END");
    arrive(first);
    const CliRun stopped = cli({"merge", master, slave});
    ASSERT_EQ(stopped.exitCode, 1) << tail(stopped.out);
    EXPECT_NE(stopped.out.find("合并停在从表日志 ID 1203："), std::string::npos)
        << tail(stopped.out);
    EXPECT_NE(stopped.out.find("写入被拒绝"), std::string::npos);
    execute(master, "DROP TRIGGER refuse");

    // The second department removed another lesson; its copy comes through the same path.
    const std::string second = copyOfDemo("second.dat");
    ASSERT_EQ(cli({"remove", second, cells[3].room, cells[3].period}).exitCode, 0);
    arrive(second);
    const CliRun whole = cli({"merge", master, slave});
    ASSERT_EQ(whole.exitCode, 0) << tail(whole.out);
    EXPECT_EQ(whole.out.find("接续"), std::string::npos);
    EXPECT_NE(whole.out.find(removalLine(cells[3], "完成删除")), std::string::npos);
    EXPECT_TRUE(freeInMaster(cells[3]));

    // The first copy again: it goes on after what it committed, and finishes.
    arrive(first);
    const CliRun resumed = cli({"merge", master, slave});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out;
    EXPECT_EQ(resumed.out, removalLine(cells[2], "完成删除") +
                               "接续上次未完成的合并：从表日志 ID 1202 及之前的行已合并\n"
                               "合并从表排课操作列表 1203 条至主表\n");
    EXPECT_TRUE(freeInMaster(cells[2]));
}

TEST_F(MergeCopiesTest, AKilledReplayNeverSkipsTheLinesOfTheNextCopy) {
    // The first copy's log is long enough for several batches: its history three times over.
    const std::string first = copyOfDemo("first.dat");
    execute(first,
            "INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 时间, 人员) "
            "SELECT 模块, 操作, 参数1, 参数2, 参数3, 时间, 人员 FROM CCLog;"
            "INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 时间, 人员) "
            "SELECT 模块, 操作, 参数1, 参数2, 参数3, 时间, 人员 FROM CCLog WHERE ID <= 1200;");
    arrive(first);
    ASSERT_TRUE(killAfterFirstBatch({"merge", master, slave}));

    const auto cell = placedCells(1).front();
    const std::string second = copyOfDemo("second.dat");
    ASSERT_EQ(cli({"remove", second, cell.room, cell.period}).exitCode, 0);
    arrive(second);
    const CliRun r = cli({"merge", master, slave});
    ASSERT_EQ(r.exitCode, 0) << tail(r.out);
    EXPECT_EQ(r.out.find("接续"), std::string::npos);
    EXPECT_NE(r.out.find(removalLine(cell, "完成删除") + "合并从表排课操作列表 1201 条至主表\n"),
              std::string::npos)
        << tail(r.out);
    EXPECT_TRUE(freeInMaster(cell));
}

TEST_F(MergeCopiesTest, ARebuildAndReplayKilledPartWayGoesOnWithoutRepeatingALine) {
    // Every cell of the copy placed (without the engine: the master judges them), so that the
    // rebuilt log takes two batches.
    const std::string copy = copyOfDemo("copy.dat");
    execute(copy,
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = (SELECT min(编号) FROM CrcTask) "
            "WHERE 是否已排 = 0");
    const std::string reference = dir.file("reference.dat");
    fs::copy_file(master, reference);
    arrive(copy);
    ASSERT_TRUE(killAfterFirstBatch({"merge", master, slave, "--rebuild-log"}));

    const CliRun again = cli({"merge", master, slave, "--rebuild-log"});
    ASSERT_EQ(again.exitCode, 0) << again.out.substr(0, 300);
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')), "从表操作日志已由课表生成，保留 3000 条");
    EXPECT_NE(again.out.find("\n接续上次未完成的合并：从表日志 ID "), std::string::npos);
    EXPECT_NE(again.out.find("合并从表排课操作列表 3000 条至主表\n"), std::string::npos);

    // As one uninterrupted run leaves it: one result line per line of the copy, no more.
    const auto lines = resultLines(master);
    EXPECT_EQ(lines.size(), 3000u);
    ASSERT_EQ(cli({"merge", reference, slave}).exitCode, 0);
    EXPECT_EQ(lines, resultLines(reference));
    EXPECT_EQ(text(master, "SELECT group_concat(已排节 || '/' || 待排节) FROM CrcTask"),
              text(reference, "SELECT group_concat(已排节 || '/' || 待排节) FROM CrcTask"));
}

TEST_F(MergeCopiesTest, AResultLineTheMasterCannotStoreIsReportedAndTheReplayGoesOn) {
    const auto cells = placedCells(2);
    const std::string copy = copyOfDemo("copy.dat");
    for (const auto& c : cells) ASSERT_EQ(cli({"remove", copy, c.room, c.period}).exitCode, 0);
    execute(master,
            "CREATE TRIGGER refuse BEFORE INSERT ON CCLog WHEN NEW.状态 <> '' AND NEW.参数1 = '" +
                cells[0].room + "' AND NEW.参数2 = '" + cells[0].period +
                "' BEGIN SELECT RAISE(ABORT, 'no room'); END");
    arrive(copy);
    const CliRun r = cli({"merge", master, slave, "--operation", "Delete"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Delete\t" + cells[0].room + "\t" + cells[0].period + "\t" + cells[0].task +
                         "\t完成删除\t日记无法存入\n" + removalLine(cells[1], "完成删除") +
                         "合并从表排课操作列表 2 条至主表，其中 1 条日记无法存入\n");
    // Both lessons are freed; the one result line the master refused is missing.
    EXPECT_TRUE(freeInMaster(cells[0]));
    EXPECT_TRUE(freeInMaster(cells[1]));
    EXPECT_EQ(resultLines(master).size(), 1u);
}

}  // namespace
