// Looking timetables up: the whole consistency check and conflict list, and a search with
// its week table, in the business layer (on the demo college and the large one) and in the
// search window until the week table is drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include "bench/bench_college.h"
#include "bench/bench_program.h"
#include "business/timetable_check.h"
#include "business/timetable_search.h"
#include "business/week_table.h"
#include "db/names.h"
#include "db/query.h"
#include "widgets/edu_string_grid.h"
#include "windows/views/crc_query_window.h"

namespace {

using business::CollegeKind;

// One college of each kind for the business benchmarks, made once.
struct College {
    std::filesystem::path folder;
    db::Connection connection;

    explicit College(CollegeKind kind)
        : folder(std::filesystem::temp_directory_path() /
                 (kind == CollegeKind::Large ? "tessory-bench-views-large" : "tessory-bench-views-demo")) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string target = bench::collegeTarget((folder / "Korvane.dat").string(), kind);
        connection.setTarget(target, std::string(db::kDatabasePassword));
        connection.openReadOnly();
    }
    ~College() {
        connection.close();
        std::filesystem::remove_all(folder);
    }
    static db::Connection& of(CollegeKind kind) {
        static College demo(CollegeKind::Demo);
        static College large(CollegeKind::Large);
        return (kind == CollegeKind::Large ? large : demo).connection;
    }
};

// The value of the choice's column with the most placed periods: the largest week table.
std::string busiest(db::Connection& c, const business::TSearchChoice& choice) {
    return db::toText(c.scalar(std::string("SELECT ") + choice.column + " FROM " + choice.view + " GROUP BY " +
                               choice.column + " ORDER BY Count(DISTINCT 节时) DESC LIMIT 1"));
}

void BM_ConsistencyCheck(benchmark::State& state, CollegeKind kind) {
    db::Connection& c = College::of(kind);
    for (auto _ : state) benchmark::DoNotOptimize(business::ConsistencyCheck(c).size());
}

void BM_ConflictList(benchmark::State& state, CollegeKind kind) {
    db::Connection& c = College::of(kind);
    for (auto _ : state) benchmark::DoNotOptimize(business::ConflictList(c, "待定").size());
}

void BM_SearchAndWeekTable(benchmark::State& state, CollegeKind kind, const char* caption) {
    db::Connection& c = College::of(kind);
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

#define VIEWS_BENCH(name, ...) \
    BENCHMARK_CAPTURE(name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly(true)
VIEWS_BENCH(BM_ConsistencyCheck, Demo, CollegeKind::Demo)->Iterations(10);
VIEWS_BENCH(BM_ConsistencyCheck, Large, CollegeKind::Large)->Iterations(3);
VIEWS_BENCH(BM_ConflictList, Demo, CollegeKind::Demo)->Iterations(10);
VIEWS_BENCH(BM_ConflictList, Large, CollegeKind::Large)->Iterations(3);
VIEWS_BENCH(BM_SearchAndWeekTable, TeacherDemo, CollegeKind::Demo, "教师")->Iterations(20);
VIEWS_BENCH(BM_SearchAndWeekTable, Teacher, CollegeKind::Large, "教师")->Iterations(20);
VIEWS_BENCH(BM_SearchAndWeekTable, Class, CollegeKind::Large, "班级")->Iterations(20);
VIEWS_BENCH(BM_SearchAndWeekTable, Room, CollegeKind::Large, "教室")->Iterations(20);
VIEWS_BENCH(BM_SearchAndWeekTable, Group, CollegeKind::Large, "排课班")->Iterations(20);
BENCHMARK(BM_SearchWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->DisplayAggregatesOnly(true);

}  // namespace
