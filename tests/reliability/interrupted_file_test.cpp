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

using testing_support::cli;
using testing_support::CliRun;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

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

}  // namespace
