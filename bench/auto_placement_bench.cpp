// The automatic placement against a plain first-fit pass, on the same timetables: the demo
// college with every placement taken away, the demo as shipped, and the large college as
// shipped. First fit puts each open period of each task, in code order, into the first free
// cell (by period, then room) the engine accepts, minding no kind of room. The automatic
// placement searches for a fixed time; its counters say when every period was placed (to
// the 100 ms of its progress) and the score before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "business/auto_placement.h"
#include "bench/bench_college.h"
#include "business/demo_college.h"
#include "business/placement_hints.h"
#include "business/placement_suggestions.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"

namespace {

// Which starting timetable a run uses; its integer value also names the prepared file.
enum class Start { DemoEmptied, Demo, Large };

// Each kind of start is prepared once per process and its path cached in the static map; later
// calls return the same file, which each run then copies.
std::string prepared(Start start) {
    static std::map<Start, std::string> made;
    auto& path = made[start];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / ("tessory-bench-auto-" + std::to_string(int(start)) + ".dat")).string();
    // Removes a file left by an earlier process so that the college is built fresh.
    std::filesystem::remove(path);
    bench::makeCollege(path, start == Start::Large ? business::CollegeKind::Large : business::CollegeKind::Demo);
    if (start == Start::DemoEmptied) {
        db::Connection c;
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
        db::Transaction tx(c);
        // Takes every placement away: each placed curriculum row is marked unplaced with its task
        // code and weight cleared, and each task's placed periods move back to open, so a task
        // with 2 open and 3 placed ends with 5 open and 0 placed.
        c.execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0 WHERE 是否已排 = 1");
        c.execute("UPDATE CrcTask SET 待排节 = 待排节 + 已排节, 已排节 = 0");
        tx.commit();
    }
    return path;
}

struct Copy {
    std::string path;
    db::Connection connection;
    // Each run works on its own copy, so placements from one iteration never reach the next; the
    // benchmarks build it with timing paused.
    explicit Copy(Start start) : path(prepared(start) + ".run") {
        std::filesystem::copy_file(prepared(start), path, std::filesystem::copy_options::overwrite_existing);
        connection.setTarget(path, std::string(db::kDatabasePassword));
        connection.open();
    }
    // Closes the connection before removing the file it points at.
    ~Copy() {
        connection.close();
        std::filesystem::remove(path);
    }
};

struct Counts {
    // open sums the tasks' open periods at the start; unfitting counts placements whose room does
    // not suit the task.
    int open = 0, placed = 0, unfitting = 0;
};

Counts firstFit(db::Connection& c) {
    Counts counts;
    business::TPlacementHints hints(c, "待定");
    business::TPlacementSuggestions rooms(c, "待定");
    business::TCrcDBProcess engine(c, "待定");
    auto cells = rooms.FreeCells();
    // The stable sort by period keeps the order FreeCells gave within each period, so cells are
    // tried period by period.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.periodIndex < b.periodIndex; });
    // Marks the cells used in this pass, so no two placements take the same cell.
    std::vector<char> taken(cells.size());
    db::Query q(c);
    q.open("SELECT 编号, 待排节 FROM CrcTask WHERE 待排节 > 0 ORDER BY ID");
    db::Transaction tx(c);
    for (q.first(); !q.eof(); q.next()) {
        const std::string code = q.field(0).asText();
        counts.open += static_cast<int>(q.field(1).asInteger());
        business::TTaskHints hint = hints.ForTask(code);
        // Moves on from a task once its hint reports no periods left to place, or when the cells
        // run out.
        for (std::size_t i = 0; i < cells.size() && hint.task.FPeriodsToPlace > 0; ++i) {
            if (taken[i]) continue;
            if (hint.At(cells[i].period, false) != business::DropHint::Place) continue;
            business::TCrcTaskRemain task;
            task.FCode = code;
            business::TRoomCrc cell;
            cell.FCode = cells[i].cellCode;
            std::string message;
            // A cell the engine refuses stays free for the next task.
            if (engine.PlaceTask(task, cell, message) != business::PlacementOutcome::Done) continue;
            taken[i] = 1;
            ++counts.placed;
            hint = hints.ForTask(code);  // its own lesson now counts
            // A room with 0 seats is never counted as too small; a group of 45 in a 40-seat room
            // counts as unfitting.
            if (!business::RoomFits(task.FRoomRequirement, cells[i].roomType) ||
                (cells[i].seats > 0 && cells[i].seats < task.FGroupSize))
                ++counts.unfitting;
        }
    }
    tx.commit();
    return counts;
}

void report(benchmark::State& state, const Counts& counts) {
    state.counters["open"] = counts.open;
    state.counters["placed"] = counts.placed;
    state.counters["unfitting"] = counts.unfitting;
}

constexpr auto kSearchTime = std::chrono::seconds(20);

void BM_AutoPlacement(benchmark::State& state, Start start) {
    Counts counts;
    business::TAutoPlacementResult result;
    double allPlacedAt = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Copy copy(start);
        state.ResumeTiming();
        business::TAutoPlacement placement(copy.connection, "待定", "");
        business::TAutoPlacementOptions options;
        options.timeLimit = kSearchTime;
        const auto began = std::chrono::steady_clock::now();
        allPlacedAt = -1;
        // The callback always returns true and records only the first moment every lesson is
        // placed; allPlacedAt stays -1 when that never happens.
        result = placement.Run(options, [&](const business::TSolverProgress& now) {
            if (allPlacedAt < 0 && now.placed == now.lessons)
                allPlacedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            return true;
        });
        if (!result.error.empty()) state.SkipWithError(result.error.c_str());
        // The counters report the last iteration's results.
        counts = {result.open, result.placed, result.unfitting};
    }
    report(state, counts);
    state.counters["allPlacedAt_s"] = allPlacedAt;
    state.counters["hardBefore"] = result.hardBefore;
    state.counters["hardAfter"] = result.hardAfter;
    state.counters["softBefore"] = result.softBefore;
    state.counters["softAfter"] = result.softAfter;
}

void BM_FirstFit(benchmark::State& state, Start start) {
    Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        Copy copy(start);
        state.ResumeTiming();
        counts = firstFit(copy.connection);
    }
    report(state, counts);
}

// Automatic placement runs once per start, since it searches for a fixed time; first fit repeats
// three times on the demo colleges and once on the large one.
BENCHMARK_CAPTURE(BM_AutoPlacement, DemoEmptied, Start::DemoEmptied)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstFit, DemoEmptied, Start::DemoEmptied)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AutoPlacement, Demo, Start::Demo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstFit, Demo, Start::Demo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AutoPlacement, Large, Start::Large)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstFit, Large, Start::Large)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
