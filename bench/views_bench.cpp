// Looking timetables up on the large college: the whole consistency check and conflict
// list, and a search with its week table, in the business layer and in the search window
// until the week table is drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include "bench/bench_program.h"
#include "business/timetable_check.h"
#include "business/timetable_search.h"
#include "business/week_table.h"
#include "db/names.h"
#include "db/query.h"
#include "widgets/edu_string_grid.h"
#include "windows/views/crc_query_window.h"

namespace {

// One large college for the business benchmarks, made once.
struct LargeCollege {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessory-bench-views-large";
    db::Connection connection;

    LargeCollege() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "Korvane.dat").string();
        business::createCollege(path, business::CollegeKind::Large);
        connection.setTarget(path, std::string(db::kDatabasePassword));
        connection.openReadOnly();
    }
    ~LargeCollege() {
        connection.close();
        std::filesystem::remove_all(folder);
    }
    static LargeCollege& get() {
        static LargeCollege college;
        return college;
    }
};

// The value of the choice's column with the most placed periods: the largest week table.
std::string busiest(db::Connection& c, const business::TSearchChoice& choice) {
    return db::toText(c.scalar(std::string("SELECT ") + choice.column + " FROM " + choice.view + " GROUP BY " +
                               choice.column + " ORDER BY Count(DISTINCT 节时) DESC LIMIT 1"));
}

void BM_ConsistencyCheck(benchmark::State& state) {
    db::Connection& c = LargeCollege::get().connection;
    for (auto _ : state) benchmark::DoNotOptimize(business::ConsistencyCheck(c).size());
}

void BM_ConflictList(benchmark::State& state) {
    db::Connection& c = LargeCollege::get().connection;
    for (auto _ : state) benchmark::DoNotOptimize(business::ConflictList(c, "待定").size());
}

void BM_SearchAndWeekTable(benchmark::State& state, const char* caption) {
    db::Connection& c = LargeCollege::get().connection;
    const auto& choice = business::SearchChoice(caption);
    const std::string value = busiest(c, choice);
    db::Query rows(c);
    for (auto _ : state) {
        business::SearchTimetable(rows, choice, value);
        benchmark::DoNotOptimize(business::BuildWeekTable(business::SearchRows(rows)).blocks.size());
    }
    state.SetLabel(std::to_string(rows.rowCount()) + " periods");
}

// A new value typed into the search window until its week table is drawn.
void BM_SearchWindow(benchmark::State& state) {
    bench::Program program(business::CollegeKind::Large, "tessory-bench-search-large");
    auto* window = qobject_cast<windows::views::TfrmCrcQuery*>(program.main->openWindow("frmCrcQuery"));
    QApplication::processEvents();
    auto* values = window ? window->findChild<QComboBox*>("cbbQueryComm") : nullptr;
    if (!values || values->count() < 2) {
        state.SkipWithError("no search window or no teachers");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        values->setEditText(values->itemText(i++ % values->count()));
        QApplication::processEvents();  // the week table painted
        benchmark::DoNotOptimize(window->weekTable().Cells(2, 1));
    }
}

BENCHMARK(BM_ConsistencyCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConflictList)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SearchAndWeekTable, Teacher, "教师")->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SearchAndWeekTable, Class, "班级")->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SearchAndWeekTable, Room, "教室")->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SearchAndWeekTable, Group, "排课班")->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
