// The table compare on two files of 100,000 course-plan tasks each (1,000 rows changed,
// 500 only in A, 500 only in B), against SQLite's own sqldiff on the same two files in
// the same run. Our time reads both tables and builds the whole comparison; sqldiff reads
// both and writes its SQL to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "business/table_compare.h"
#include "db/names.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace {

namespace fs = std::filesystem;

// Row count of file A. Of these rows, B changes the 1,000 IDs with ID % 100 = 7 (7, 107, … 99,907)
// and deletes the 500 with ID % 200 = 11. Remainder 11 never equals 7 modulo 100, so no row is
// both changed and deleted.
constexpr int kRows = 100000;

struct Files {
    fs::path folder = fs::temp_directory_path() / "tessory_compare_bench";
    std::string a = (folder / "a.dat").string();
    std::string b = (folder / "b.dat").string();

    // Builds A from scratch, then copies it to B and edits B, so the two files differ only by the
    // script below.
    Files() {
        // Clears any folder left from an earlier run, because copy_file with default options fails
        // when b.dat already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        db::schema::createDatabase(a, std::string(db::kDatabasePassword));
        {
            db::Connection c;
            open(c, a);
            // All 100,000 inserts run in one transaction and are committed together at
            // tx.commit().
            db::Transaction tx(c);
            for (int id = 1; id <= kRows; ++id) {
                // For ID 4321, the row gets CPT4321, CP321, C1321, 5321, 25软件1班 and 31.
                const std::string n = std::to_string(id);
                c.execute("INSERT INTO CoursePlanTask (ID, 任务编号, 开课编号, 班号, 排课任务编号, 是否单班, 是否合班, "
                          "排课班, 排课人数, 是否设置, 备注) VALUES (?, ?, ?, ?, ?, 1, 0, ?, ?, 1, '')",
                          {std::int64_t{id}, "CPT" + n, "CP" + std::to_string(id % 4000),
                           "C" + std::to_string(id % 1500), std::to_string(1000 + id % 9000),
                           "25软件" + std::to_string(id % 40) + "班", std::int64_t{30 + id % 20}});
            }
            tx.commit();
        }
        // The block above has already ended A's connection, so the copy starts from A exactly as
        // committed.
        fs::copy_file(a, b);
        db::Connection c;
        open(c, b);
        // The insert copies rows with ID <= 500 under IDs shifted by 100,000 and gives them new
        // 任务编号 values. Those IDs exist only in B.
        c.executeScript(
            "BEGIN;"
            "UPDATE CoursePlanTask SET 排课班 = 排课班 || '（合）', 排课人数 = 排课人数 + 1 WHERE ID % 100 = 7;"
            "DELETE FROM CoursePlanTask WHERE ID % 200 = 11;"
            "INSERT INTO CoursePlanTask (ID, 任务编号, 排课班) SELECT 100000 + ID, 'CPTB' || ID, '新' "
            "  FROM CoursePlanTask WHERE ID <= 500;"
            "COMMIT;");
    }
    // Both files go with the folder once the benchmark function returns.
    ~Files() { fs::remove_all(folder); }

    static void open(db::Connection& c, const std::string& path) {
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration opens fresh connections to both files and times the compare. It then runs sqldiff
// and times it separately.
void BM_CompareAgainstSqldiff(benchmark::State& state) {
    Files files;
    // The paths are wrapped in single quotes for the shell, and sqldiff's SQL output is discarded.
    const std::string sqldiff =
        "sqldiff --table CoursePlanTask '" + files.a + "' '" + files.b + "' > /dev/null";
    double ours = 0, theirs = 0;
    std::size_t unequal = 0;
    for (auto _ : state) {
        db::Connection a, b;
        Files::open(a, files.a);
        Files::open(b, files.b);
        business::TCompareTable table;
        const auto start = std::chrono::steady_clock::now();
        const auto result = business::CompareTables(a, b, "CoursePlanTask", "ID", table);
        const auto compared = std::chrono::steady_clock::now();
        // A nonzero exit from sqldiff, or a missing sqldiff on the path, ends the benchmark with
        // an exception.
        if (std::system(sqldiff.c_str()) != 0) throw std::runtime_error("sqldiff failed: " + sqldiff);
        const auto diffed = std::chrono::steady_clock::now();
        // Under UseManualTime only this span, the compare, is reported as the iteration time. The
        // sqldiff run is excluded.
        state.SetIterationTime(seconds(compared - start));
        ours += seconds(compared - start);
        theirs += seconds(diffed - compared);
        // This is overwritten each iteration, so the counter shows the last iteration's count.
        unequal = result.unequal.size() + result.onlyInA.size() + result.onlyInB.size();
        benchmark::DoNotOptimize(table.rowCount());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows_differing"] = static_cast<double>(unequal);
    state.counters["sqldiff_s"] = theirs / n;
    // The ratio is taken over the summed times of all iterations. For example, 1.2 s of ours
    // against 0.8 s of sqldiff gives 1.5.
    state.counters["ratio_to_sqldiff"] = ours / theirs;
}
// Two iterations keep the run short, since each sqldiff call rereads both 100,000-row files.
BENCHMARK(BM_CompareAgainstSqldiff)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
