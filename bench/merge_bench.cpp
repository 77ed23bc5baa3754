// Replaying a department's log into the master: 20,000 lines into the large college.
// The slave is the large college with its log of every placement (about 17,000 "Add"
// lines) and, to make 20,000, removals and placements again of the first lessons; the
// master is the same college with its timetable empty, so every line changes it (the most
// work a line can cost: the checks, both writes and the result line).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "bench/bench_college.h"
#include "business/demo_college.h"
#include "business/timetable_merge.h"
#include "db/names.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 20000;

struct Files {
    fs::path folder = fs::temp_directory_path() / "tessory_merge_bench";
    std::string master = (folder / "master.dat").string();
    std::string slave = (folder / "slave.dat").string();
    std::string emptyMaster = (folder / "empty-master.dat").string();

    Files() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        bench::makeCollege(slave, business::CollegeKind::Large);
        fs::copy_file(slave, emptyMaster);
        db::Connection a;
        open(a, emptyMaster);
        a.executeScript(
            "BEGIN;"
            "UPDATE CrcTask SET 待排节 = 待排节 + 已排节, 已排节 = 0;"
            "UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0;"
            "DELETE FROM CCLog;"
            "COMMIT;");
        db::Connection b;
        open(b, slave);
        const int adds = static_cast<int>(db::toInteger(b.scalar("SELECT Count(*) FROM CCLog")));
        const int pairs = (kLines - adds) / 2;
        if (pairs < 0) throw std::runtime_error("the large college has more than 20,000 log lines");
        b.execute("INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 时间, 人员) "
                  "SELECT 模块, 'Delete', 参数2, 参数3, 参数1, 时间, 人员 FROM CCLog ORDER BY ID LIMIT ?",
                  {std::int64_t{pairs}});
        b.execute("INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 时间, 人员) "
                  "SELECT 模块, 操作, 参数1, 参数2, 参数3, 时间, 人员 FROM CCLog "
                  "WHERE 操作 = 'Add' ORDER BY ID LIMIT ?",
                  {std::int64_t{kLines - adds - pairs}});
    }
    ~Files() { fs::remove_all(folder); }

    static void open(db::Connection& c, const std::string& path) {
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
};

void BM_ReplayLogIntoLargeCollege(benchmark::State& state) {
    Files files;
    db::Connection slave;
    Files::open(slave, files.slave);
    const auto lines = business::ReadMergeLines(slave, {});
    if (lines.size() != kLines) throw std::runtime_error("the slave's log is not 20,000 lines");
    int applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(files.emptyMaster, files.master, fs::copy_options::overwrite_existing);
        db::Connection master;
        Files::open(master, files.master);
        state.ResumeTiming();

        business::TLogReplay replay(master, business::ReplaySourceKey(slave, {}), "信息工程系");
        const auto result = replay.Replay(lines);
        if (!result.error.empty()) throw std::runtime_error(result.error);
        applied = 0;
        for (const auto& r : result.replayed) applied += r.applied;
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["applied"] = applied;
}
BENCHMARK(BM_ReplayLogIntoLargeCollege)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
