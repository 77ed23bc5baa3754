// What the headless tool never does to a user's files: write a workbook over one, work on a
// damaged one; and how every command answers --help and an option it does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/cli_run.h"
#include "tests/support/damaged_file.h"

namespace {

using testing_support::fileBytes;

using testing_support::cli;
using testing_support::CliRun;


// Uses CliDemo's shared demo file and temporary folder.
class FileSafetyTest : public testing_support::CliDemo {};

TEST_F(FileSafetyTest, NoCommandWritesAWorkbookOverAFileThatIsThere) {
    const std::string college = copy("college.dat");
    const std::string earlier = dir->file("earlier.xlsx");
    // This export creates the workbook that the second case must not overwrite.
    ASSERT_EQ(cli({"export", college, "class", "24会计1班", "--out", earlier}).exitCode, 0);
    // The week table is saved with its book's number: X.dat gives X1.dat.
    const std::string weekTarget = copy("week1.dat");
    // Each case pairs a command with the file that must survive it untouched.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string kept;
    };
    const Case cases[] = {
        {"export over the database it reads",
         {"export", college, "class", "24会计1班", "--out", college},
         college},
        {"export over an earlier export",
         {"export", college, "teacher", "孙俊", "--out", earlier},
         earlier},
        {"plan report over the database it reads",
         {"plan-report", college, "--term", "261", "--grade", "26", "--major", "软件技术", college},
         college},
        {"week table over another database",
         {"week", college, "teacher", "孙俊", "--out", dir->file("week.dat")},
         weekTarget},
    };
    // Each case must exit 1, name the kept path in the refusal message, and leave that file's
    // bytes unchanged.
    for (const auto& c : cases) {
        const std::string before = fileBytes(c.kept);
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find("文件已存在，不会覆盖：" + c.kept), std::string::npos)
            << c.what << ": " << r.out;
        EXPECT_TRUE(fileBytes(c.kept) == before) << c.what << " changed the file";
    }
    // The college still opens after all the refusals.
    EXPECT_EQ(cli({"info", college}).exitCode, 0);
}

TEST_F(FileSafetyTest, EveryCommandRefusesADamagedFileAlikeAndChangesNothing) {
    const std::string damaged = copy("damaged.dat");
    const std::string sound = copy("sound.dat");
    // A table that the timetable commands never read: most of them would never meet the damage.
    testing_support::DamageFirstPageOf(damaged, "TeachingSection");
    const std::string plans = std::string(TESSORY_FIXTURES) + "/import/软件技术.xls";
    // The list holds one entry per command that opens a college, with merge tried with the damaged
    // file on each side.
    const std::vector<std::vector<std::string>> commands = {
        {"info", damaged},
        {"check", damaged},
        {"query", damaged, "SELECT count(*) FROM Period"},
        {"place", damaged, "1", "一教101", "一12D"},
        {"remove", damaged, "一教101", "一12D"},
        {"init-tasks", damaged, "--term", "261", "--all"},
        {"plan-report", damaged, "--term", "261", "--grade", "26", "--major", "软件技术",
         dir->file("r.xlsx")},
        {"rebuild", damaged},
        {"suggest", damaged, "1"},
        {"autoplace", damaged, "--dry-run"},
        {"import-plans", damaged, plans, "--table", "软件技术", "--from", "6", "--to", "13",
         "--term", "261", "--grade", "25", "--major", "软件技术"},
        {"upgrade", damaged},
        {"export", damaged, "class", "24会计1班", "--out", dir->file("e.xlsx")},
        {"week", damaged, "teacher", "孙俊", "--out", dir->file("w.xlsx")},
        {"merge", sound, damaged},
        {"merge", damaged, sound},
        {"compare", sound, damaged, "Room"},
    };
    // Both files' bytes are checked after every command, so a write by any one of them is caught.
    const std::string before = fileBytes(damaged);
    const std::string soundBefore = fileBytes(sound);
    for (const auto& args : commands) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.out;
        EXPECT_EQ(r.out.rfind("数据库文件已损坏：" + damaged, 0), 0u) << args[0] << ": " << r.out;
        EXPECT_TRUE(fileBytes(damaged) == before) << args[0] << " wrote into the damaged file";
        EXPECT_TRUE(fileBytes(sound) == soundBefore) << args[0] << " changed the sound file";
    }
    // w1.xlsx is checked because the week table adds its book number to the requested w.xlsx.
    for (const char* name : {"r.xlsx", "e.xlsx", "w1.xlsx"})
        EXPECT_FALSE(std::filesystem::exists(dir->file(name))) << name;
}

// Both tests below loop over this list, so adding a command here puts it under the help and
// unknown-option checks.
const std::vector<std::string> kCommands = {
    "init",        "info",         "query",   "place",  "remove",  "init-tasks",
    "plan-report", "check",        "rebuild", "merge",  "compare", "suggest",
    "autoplace",   "import-plans", "upgrade", "export", "week"};

TEST_F(FileSafetyTest, EveryCommandAnswersHelpWithItsUsage) {
    for (const auto& command : kCommands) {
        // Help is asked for three ways: `--help` with no target, `--help` after the target, and
        // `-h`.
        for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                     {command, demo, "--help"},
                                                     {command, "-h"}}) {
            const CliRun r = cli(args);
            EXPECT_EQ(r.exitCode, 0) << command << ": " << r.out;
            EXPECT_EQ(r.out.rfind("usage: tessory-cli " + command + " ", 0), 0u)
                << command << ": " << r.out;
        }
    }
    // No file named --help may appear in the working directory, which shows the flag was never
    // taken as a path.
    EXPECT_FALSE(std::filesystem::exists("--help"));
}

TEST_F(FileSafetyTest, AnOptionACommandDoesNotKnowIsAnError) {
    const std::string file = copy("options.dat");
    const std::string before = fileBytes(file);
    for (const auto& command : kCommands) {
        // The unknown option comes straight after the file; each command must exit 1 and print the
        // error followed by its own usage.
        const CliRun r = cli({command, file, "--frobnicate"});
        EXPECT_EQ(r.exitCode, 1) << command << ": " << r.out;
        EXPECT_EQ(
            r.out.rfind("unknown option: --frobnicate\nusage: tessory-cli " + command + " ", 0), 0u)
            << command << ": " << r.out;
    }
    // Where a name is expected too: an export of a class called "--frobnicate" is no export.
    const CliRun r =
        cli({"export", file, "class", "24会计1班", "--frobnicate", "--out", dir->file("o.xlsx")});
    // The command exits 1, writes no workbook, and leaves the college's bytes as they were.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir->file("o.xlsx")));
    EXPECT_TRUE(fileBytes(file) == before);
}

}  // namespace
