// The quality score and the competition's files through the headless tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/cli_run.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;
using ScoreCommandTest = testing_support::CliDemo;

// The number after the line's title in the score's output, -1 when there is no such line.
int figure(const std::string& out, const std::string& title) {
    // Each line is searched for the title followed by a tab, and the first line that has it gives
    // the answer. std::stoi reads the digits after the tab and ignores any text after them, so a
    // line "待排节\t16 …" gives 16. If no digit follows the tab, std::stoi throws.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(title + "\t");
        if (at != std::string::npos) return std::stoi(line.substr(at + title.size() + 1));
    }
    return -1;
}

TEST_F(ScoreCommandTest, TheScoreCountsWhatIsOpenAndARunClearsIt) {
    const std::string file = dir->file("score.dat");
    std::filesystem::copy_file(demo, file);
    const CliRun before = cli({"score", file});
    // The demo file still has periods to place, so score ends with exit code 4 and not 0.
    EXPECT_EQ(before.exitCode, 4) << before.out;  // periods left are a hard violation
    // The query prints a header line and then the sum on a second line, which ends in a newline.
    const std::string open = cli({"query", file, "SELECT sum(待排节) FROM CrcTask"}).out;
    // The substring starts after the first newline, and its length, size minus that position minus
    // 2, leaves out the final newline. For "h\n42\n" that is "42", which is compared with the
    // figure the score printed for the same title.
    EXPECT_EQ(std::to_string(figure(before.out, "待排节")),
              open.substr(open.find('\n') + 1, open.size() - open.find('\n') - 2));
    EXPECT_NE(before.out.find("最差的 20 处:"), std::string::npos) << before.out;
    EXPECT_NE(before.out.find(" 待排 "), std::string::npos) << before.out;

    // A two-second autoplace has to place every open period, because the score taken after it must
    // show no hard conflicts.
    ASSERT_EQ(cli({"autoplace", file, "--seconds", "2"}).exitCode, 0);
    const CliRun after = cli({"score", file});
    EXPECT_EQ(after.exitCode, 0) << after.out;
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the hard-conflict line and a count of 0.
    EXPECT_EQ(after.out.rfind("硬冲突 0\t", 0), 0u) << after.out;
    EXPECT_EQ(figure(after.out, "待排节"), 0);
    // Any argument after the file is a usage error, which gives exit code 1.
    EXPECT_EQ(cli({"score", file, "extra"}).exitCode, 1);
}

TEST_F(ScoreCommandTest, AnInstanceGoesInAndItsPlacementComesOut) {
    const std::string instance = std::string(TESSORY_FIXTURES) + "/ctt/toy.ectt";
    const std::string file = dir->file("toy.dat");
    ASSERT_EQ(cli({"import-ctt", instance, file}).exitCode, 0);
    // import-ctt refuses a target that already exists, so the file imported above stays as it was.
    EXPECT_EQ(cli({"import-ctt", instance, file}).exitCode, 1);  // never over a file
    // Every lecture open: 3 + 3 + 5 + 5.
    EXPECT_EQ(figure(cli({"score", file}).out, "待排节"), 16);

    // A fixed seed keeps the placement the same from run to run.
    ASSERT_EQ(cli({"autoplace", file, "--seconds", "1", "--seed", "3"}).exitCode, 0);
    const std::string solution = dir->file("toy.sol");
    ASSERT_EQ(cli({"export-ctt", file, solution}).exitCode, 0);
    std::ifstream in(solution);
    int lines = 0;
    // lines goes up once for each line read, so after the loop it is the number of placements in
    // the solution.
    for (std::string line; std::getline(in, line); ++lines) {
        std::istringstream words(line);
        std::string course, room;
        int day = -1, period = -1;
        ASSERT_TRUE(words >> course >> room >> day >> period) << line;
        // The toy instance has 5 days and 4 periods a day, so day must be 0 to 4 and period 0 to
        // 3.
        EXPECT_TRUE(day >= 0 && day < 5 && period >= 0 && period < 4) << line;
    }
    // There is one solution line per lecture, 16 in all, which matches the 16 open lectures
    // counted before autoplace.
    EXPECT_EQ(lines, 16);

    const std::string broken = dir->file("broken.ectt");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before import-ctt reads it.
    std::ofstream(broken) << "Name: Broken\nCourses: x\n";
    const CliRun refused = cli({"import-ctt", broken, dir->file("broken.dat")});
    EXPECT_EQ(refused.exitCode, 1);
    // The refusal names the instance line it failed on, and no database file is left behind.
    EXPECT_NE(refused.out.find("第 2 行"), std::string::npos) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(dir->file("broken.dat")));
}

}  // namespace
