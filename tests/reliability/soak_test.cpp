// Two programs placing, removing and moving periods on one file for a while: afterwards the
// file is whole, the timetable sound and no operation failed, not even for a busy file.
// TESSORY_SOAK_SECONDS sets how long (20 s unless given; a minute at most in the suite).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "business/demo_college.h"
#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/reliability/file_state.h"
#include "tests/support/temp_dir.h"

namespace {

using business::PlacementOutcome;
using Clock = std::chrono::steady_clock;

// An unset variable gives 20 seconds; atoi turns text that is not a number into 0, which max
// raises to 1, so "0" or "abc" gives 1 second and "90" gives 90 (the test still caps it at 600).
int soakSeconds() {
    const char* given = std::getenv("TESSORY_SOAK_SECONDS");
    return given ? std::max(1, std::atoi(given)) : 20;
}

// Every attempt counts in operations, only Done outcomes in done and only Error outcomes in
// errors, so other outcomes count in operations alone. A child writes the three numbers to a file
// and the parent reads them back.
struct Tally {
    int operations = 0;
    int done = 0;
    int errors = 0;
};

// One program's share: random operations aimed at the same eight rooms as the other's, so
// the two keep meeting. Every error's text goes to `errorLog`.
Tally soak(const std::string& path, unsigned seed, Clock::time_point until, const std::string& errorLog) {
    // The connection is opened inside the forked child, so the two processes never share one
    // handle.
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();
    std::vector<std::string> tasks, rooms, periods;
    db::Query q(c);
    q.open("SELECT 编号 FROM CrcTask");
    tasks = q.columnTexts(0);
    // ORDER BY with LIMIT picks the same eight rooms in both children, which keeps them working on
    // the same cells.
    q.open("SELECT 教室 FROM Room ORDER BY 教室 LIMIT 8");
    rooms = q.columnTexts(0);
    q.open("SELECT 节时 FROM Period");
    periods = q.columnTexts(0);

    business::TCrcDBProcess engine(c, "待定");
    // Each child is seeded differently, so the two streams of operations differ, yet each run
    // repeats itself.
    std::mt19937 random(seed);
    auto pick = [&](const std::vector<std::string>& v) { return v[random() % v.size()]; };
    auto cellAt = [&] {
        business::TRoomCrc cell;
        cell.FRoom = pick(rooms);
        cell.FPeriod = pick(periods);
        return cell;
    };
    std::ofstream errors(errorLog);
    Tally tally;
    while (Clock::now() < until) {
        business::TRoomCrc cell = cellAt();
        business::TCrcTaskRemain task;
        std::string message, second;
        PlacementOutcome outcome;
        // kind is 0 to 9: 0 to 4 place (half the turns), 5 to 7 remove (three in ten), 8 and 9
        // move (one in five).
        const unsigned kind = random() % 10;
        if (kind < 5) {
            task.FCode = pick(tasks);
            // Only the task's code is filled in; the engine is given a random cell to place it in.
            outcome = engine.PlaceTask(task, cell, message);
        } else if (kind < 8) {
            outcome = engine.RemoveTask(cell, task, message);
        } else {
            business::TRoomCrc to = cellAt();
            // The target is drawn independently and can be the same cell as the source.
            outcome = engine.MoveTask(cell, to, task, message, second);
        }
        ++tally.operations;
        if (outcome == PlacementOutcome::Done) ++tally.done;
        if (outcome == PlacementOutcome::Error) {
            ++tally.errors;
            // Both message texts go on one line, so a move's second message stays next to its
            // first.
            errors << message << second << '\n';
        }
    }
    return tally;
}

TEST(SoakTest, TwoProgramsPlacingRemovingAndMovingLeaveASoundFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("soak.dat");
    business::createCollege(path, business::CollegeKind::Demo);
    const auto totalsBefore = testing_support::periodTotals(path);

    // The deadline is fixed once before forking, so both children stop at the same moment.
    const auto until = Clock::now() + std::chrono::seconds(std::min(soakSeconds(), 600));
    std::vector<pid_t> children;
    for (unsigned seed : {21u, 22u}) {
        // fork failing returns -1, which stops the test in the parent before any child is counted.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const Tally t = soak(path, seed, until, dir.file("errors" + std::to_string(seed)));
            // The temporary stream is closed at the end of this statement, so the tally is on disk
            // before _exit, which skips the usual exit handlers.
            std::ofstream(dir.file("tally" + std::to_string(seed)))
                << t.operations << ' ' << t.done << ' ' << t.errors << '\n';
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that crashed, was killed or exited nonzero fails here instead of leaving a
        // missing tally.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int operations = 0, done = 0;
    std::vector<Tally> tallies;
    for (unsigned seed : {21u, 22u}) {
        Tally t;
        // A missing tally file leaves all three counts at zero.
        std::ifstream(dir.file("tally" + std::to_string(seed))) >> t.operations >> t.done >> t.errors;
        std::ifstream log(dir.file("errors" + std::to_string(seed)));
        // The whole error log is read, not just its first line.
        const std::string firstError((std::istreambuf_iterator<char>(log)), {});
        EXPECT_EQ(t.errors, 0) << "program " << seed << ": " << firstError;
        operations += t.operations;
        done += t.done;
        tallies.push_back(t);
    }
    // Neither program is starved of the file: each gets a fair share of the turns.
    for (const Tally& t : tallies) EXPECT_GT(t.operations * 4, operations) << t.operations << " of " << operations;
    RecordProperty("operations", operations);
    RecordProperty("done", done);
    std::cout << "soak: " << operations << " operations, " << done << " done\n";

    // A fresh connection, opened after both children have exited, checks the file as left.
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();
    EXPECT_EQ(testing_support::integrityCheck(c), "ok");
    EXPECT_EQ(testing_support::periodTotals(path), totalsBefore);
    EXPECT_EQ(testing_support::problemLines(business::ConsistencyCheck(c)), std::vector<std::string>{});
    EXPECT_EQ(testing_support::problemLines(business::ConflictList(c, "待定")), std::vector<std::string>{});
    // No room and period may hold two Curriculum rows, which a lost race between the two programs
    // would leave behind.
    EXPECT_EQ(db::toInteger(c.scalar("SELECT count(*) FROM (SELECT 1 FROM Curriculum GROUP BY 教室, 节时 "
                                     "HAVING count(*) > 1)")),
              0);
}

}  // namespace
