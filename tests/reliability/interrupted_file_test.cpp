// Files that a killed program left behind, met by the headless tool as a user meets them: a
// college whose making was killed, and a file with a write that never finished.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "business/demo_college.h"
#include "db/names.h"
#include "tests/cli/cli_run.h"
#include "tests/reliability/file_state.h"

namespace {

using testing_support::fileBytes;

using testing_support::cli;
using testing_support::CliRun;

// Becomes tessory-cli with these arguments, its output thrown away (for a child to kill).
[[noreturn]] void becomeCli(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(TESSORY_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(TESSORY_CLI, argv.data());
    _exit(127);
}

// Runs the tessory-cli at `program` as a user who may not write the file or its folder (nobody,
// when the tests run as root, who may write everywhere). Nobody may not enter the checkout when
// it lies in a private folder, so the caller hands in a copy of the tool where nobody reaches.
CliRun cliWithoutWriteAccess(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {-1, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        if (chdir("/") != 0) _exit(91);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

class InterruptedFileTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(InterruptedFileTest, AKilledInitLeavesNoFileThatPassesForACollege) {
    const std::string reference = dir.file("reference.dat");
    const auto duration = testing_support::timeInChild([&] {
        becomeCli({"init", reference, "--large"});
    });
    const std::string cells = "SELECT count(*) FROM Curriculum";
    const std::string full = cli({"query", reference, cells}).out;
    ASSERT_NE(full, "count(*)\n0\n");
    const std::chrono::microseconds delays[] = {std::chrono::milliseconds(100), duration / 2,
                                                duration * 9 / 10};
    int killed = 0;
    for (std::size_t k = 0; k < std::size(delays); ++k) {
        const std::string path = dir.file("killed" + std::to_string(k) + ".dat");
        killed += testing_support::runAndKill(
            [&] {
                becomeCli({"init", path, "--large"});
            },
            delays[k]);
        if (std::filesystem::exists(path)) {
            EXPECT_EQ(cli({"query", path, cells}).out, full)
                << "kill " << k << ": a file that is not whole";
            continue;
        }
        const CliRun info = cli({"info", path});
        EXPECT_EQ(info.exitCode, 1) << "kill " << k << ": " << info.out;
        EXPECT_NE(info.out.find("无法打开数据库文件"), std::string::npos) << info.out;
        const CliRun again = cli({"init", path, "--demo"});  // the name is free for a new try
        EXPECT_EQ(again.exitCode, 0) << "kill " << k << ": " << again.out;
    }
    EXPECT_GT(killed, 0) << "every init ended before its kill (" << duration.count() << " µs)";
}

// A program killed in the middle of a write transaction: the file holds some of the new pages
// and its journal the old ones, which the next opening must put back.
void crashMidWrite(const std::string& path) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        db::Connection c;
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
        c.execute("PRAGMA cache_size = 2");  // spills the changed pages into the file early
        c.execute("BEGIN IMMEDIATE");
        c.execute("UPDATE Curriculum SET 备注 = '未提交的改动'");
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

class HotJournalTest : public InterruptedFileTest {
protected:
    void SetUp() override {
        crashed = dir.file("crashed.dat");
        business::createCollege(crashed, business::CollegeKind::Demo);
        committed = fileBytes(crashed);
        crashMidWrite(crashed);
        ASSERT_GT(std::filesystem::file_size(crashed + "-journal"), 0u);
        ASSERT_NE(fileBytes(crashed), committed) << "the write reached the file before the kill";
    }
    // A copy of the crashed file with its journal.
    std::string crashedCopy(const std::string& name) {
        const std::string path = dir.file(name);
        std::filesystem::copy_file(crashed, path);
        std::filesystem::copy_file(crashed + "-journal", path + "-journal");
        return path;
    }
    static std::string uncommitted(const std::string& path) {
        return cli({"query", path, "SELECT count(*) FROM Curriculum WHERE 备注 = '未提交的改动'"})
            .out;
    }
    std::string crashed, committed;
};

TEST_F(HotJournalTest, ACommandThatOnlyReadsPutsTheLastCommittedStateBack) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"check", {"check"}},
        {"info", {"info"}},
        {"query", {"query", "", "SELECT count(*) FROM Room"}},
        {"export", {"export", "", "class", "24会计1班", "--out", dir.file("export.xlsx")}},
    };
    for (const auto& c : cases) {
        const std::string path = crashedCopy(std::string(c.name) + ".dat");
        std::vector<std::string> args = c.args;
        if (args.size() == 1)
            args.push_back(path);
        else
            args[1] = path;
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.find("只读"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.name;
        EXPECT_EQ(uncommitted(path), "count(*)\n0\n") << c.name;
        db::Connection connection;
        connection.setTarget(path, std::string(db::kDatabasePassword));
        connection.openReadOnly();
        EXPECT_EQ(testing_support::integrityCheck(connection), "ok") << c.name;
    }
}

TEST_F(HotJournalTest, WhoMayNotWriteIsToldTheFileNeedsRecoveryAndHow) {
    testing_support::TempDir locked;
    const std::string path = locked.file("crashed.dat");
    std::filesystem::copy_file(crashed, path);
    std::filesystem::copy_file(crashed + "-journal", path + "-journal");
    const std::string program = locked.file("tessory-cli");
    std::filesystem::copy_file(TESSORY_CLI, program);
    chmod(program.c_str(), 0755);
    const std::string before = fileBytes(path);
    chmod(path.c_str(), 0444);
    chmod(locked.path().c_str(), 0555);
    for (const char* command : {"info", "check"}) {
        const CliRun r = cliWithoutWriteAccess(program, {command, path});
        EXPECT_EQ(r.exitCode, 1) << command << ": " << r.out;
        EXPECT_EQ(r.out.rfind("数据库文件需要恢复：" + path, 0), 0u) << command << ": " << r.out;
        EXPECT_NE(r.out.find("有写权限"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("只读"), std::string::npos) << command << ": " << r.out;
    }
    EXPECT_TRUE(fileBytes(path) == before);
    EXPECT_TRUE(std::filesystem::exists(path + "-journal"));
    // Its owner, who may write, then has it back as it was last committed.
    chmod(locked.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(cli({"check", path}).exitCode, 0);
    EXPECT_EQ(uncommitted(path), "count(*)\n0\n");
    EXPECT_TRUE(fileBytes(path) == committed);
}

}  // namespace
