// Eight programs at once on one large college, each placing its own department's tasks in its
// own department's rooms and removing them again for a fixed time: placements per second in
// all, on a file or on the database given (a server's). The time shown is the wall time per
// placement of the eight together.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_college.h"
#include "business/placement_engine.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"

namespace {

constexpr int kPrograms = 8;
constexpr auto kRunTime = std::chrono::seconds(5);

struct Tally {
    int placed = 0;
    int refused = 0;  // a teacher or class of another department busy, or the cell taken
    int errors = 0;
};

struct Pair {
    std::string task, room, period;
};

// Tasks of the department whose scheduling IDs start at `base`, each with a free cell of the
// department's rooms where the engine places it (tried, then rolled back).
std::vector<Pair> placeablePairs(db::Connection& c, const std::string& department,
                                 std::int64_t base) {
    db::Query q(c);
    q.open(
        "SELECT t.编号, r.教室, p.节时 FROM CrcTask t, Curriculum c JOIN Room r ON r.编号 = c.教室 "
        "JOIN Period p ON p.编号 = c.节时 WHERE t.ID >= ? AND t.ID < ? AND r.主用教学部 = ? "
        "AND t.待排节 > 0 AND c.是否已排 = 0 AND t.主讲教师 <> '0000000' LIMIT 400",
        {base, base + 1000, department});
    business::TCrcDBProcess engine(c, "待定");
    std::vector<Pair> pairs;
    std::vector<std::string> cellsUsed;
    for (q.first(); !q.eof() && pairs.size() < 20; q.next()) {
        Pair pair{q.field(0).asText(), q.field(1).asText(), q.field(2).asText()};
        const std::string cell = pair.room + "\t" + pair.period;
        if (std::find(cellsUsed.begin(), cellsUsed.end(), cell) != cellsUsed.end()) continue;
        business::TCrcTaskRemain task;
        task.FCode = pair.task;
        business::TRoomCrc target;
        target.FRoom = pair.room;
        target.FPeriod = pair.period;
        std::string message;
        db::Transaction trial(c);
        if (engine.PlaceTask(task, target, message) == business::PlacementOutcome::Done) {
            pairs.push_back(pair);
            cellsUsed.push_back(cell);
        }
    }
    return pairs;
}

// One program: its pairs found, it says it is ready, waits for the start (the pipe closed)
// and places and removes for kRunTime.
Tally program(const std::string& target, int index, int ready, int start) {
    db::Connection c;
    c.setTarget(target, std::string(db::kDatabasePassword));
    c.open();
    db::Query departments(c);
    departments.open("SELECT s.Dept, s.param2 FROM \"system\" s ORDER BY s.DeptID");
    departments.moveBy(index);
    const auto pairs =
        placeablePairs(c, departments.field(0).asText(), departments.field(1).asInteger());
    char byte = 1;
    if (write(ready, &byte, 1) != 1 || read(start, &byte, 1) != 0 || pairs.empty())
        return {0, 0, 1};

    business::TCrcDBProcess engine(c, "待定");
    Tally tally;
    const auto until = std::chrono::steady_clock::now() + kRunTime;
    for (std::size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        const Pair& pair = pairs[i % pairs.size()];
        business::TCrcTaskRemain task;
        task.FCode = pair.task;
        business::TRoomCrc cell;
        cell.FRoom = pair.room;
        cell.FPeriod = pair.period;
        std::string message;
        const auto placed = engine.PlaceTask(task, cell, message);
        if (placed == business::PlacementOutcome::Error) ++tally.errors;
        if (placed != business::PlacementOutcome::Done) {
            if (placed != business::PlacementOutcome::Error) ++tally.refused;
            continue;
        }
        ++tally.placed;
        if (engine.RemoveTask(cell, task, message) != business::PlacementOutcome::Done)
            ++tally.errors;
    }
    return tally;
}

void BM_EightProgramsPlaceAndRemove(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "tessory-bench-eight.dat").string();
    const std::string target = bench::collegeTarget(path, business::CollegeKind::Large);
    for (auto _ : state) {
        int ready[2], start[2], results[2];
        if (pipe(ready) != 0 || pipe(start) != 0 || pipe(results) != 0)
            state.SkipWithError("no pipe");
        std::vector<pid_t> children;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(start[1]);
                Tally tally{0, 0, 1};
                try {
                    tally = program(target, i, ready[1], start[0]);
                } catch (...) {
                }
                _exit(write(results[1], &tally, sizeof tally) == sizeof tally ? 0 : 1);
            }
            children.push_back(pid);
        }
        close(ready[1]);
        close(start[0]);
        close(results[1]);
        char byte;
        for (int i = 0; i < kPrograms; ++i)
            if (read(ready[0], &byte, 1) != 1) break;
        close(start[1]);  // every program starts now
        Tally all;
        for (int i = 0; i < kPrograms; ++i) {
            Tally one;
            if (read(results[0], &one, sizeof one) != sizeof one) one.errors = 1;
            all.placed += one.placed;
            all.refused += one.refused;
            all.errors += one.errors;
        }
        for (pid_t pid : children) waitpid(pid, nullptr, 0);
        close(ready[0]);
        close(results[0]);
        const double seconds = std::chrono::duration<double>(kRunTime).count();
        if (all.errors > 0 || all.placed == 0)
            state.SkipWithError("a program failed or placed nothing");
        state.SetIterationTime(seconds / std::max(all.placed, 1));
        state.counters["placements_per_s"] = all.placed / seconds;
        state.counters["refused"] = all.refused;
    }
    if (target == path) std::filesystem::remove(path);
}

BENCHMARK(BM_EightProgramsPlaceAndRemove)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
