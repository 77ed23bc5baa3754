// Handing the large college's timetables out: every class's, teacher's and room's week as
// one PDF each, and the whole web site.
#include <benchmark/benchmark.h>

#include <QString>
#include <filesystem>

#include "bench/bench_college.h"
#include "business/timetable_sheet.h"
#include "business/timetable_site.h"
#include "db/names.h"
#include "widgets/timetable_pages.h"

namespace {

namespace fs = std::filesystem;

// One large college, built on first use and shared by every benchmark here; its folder is wiped
// both when it is made and when it is destroyed, so a run never reads a file left by an earlier
// one.
struct Large {
    fs::path folder = fs::temp_directory_path() / "tessory-bench-publish";
    db::Connection connection;

    Large() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = (folder / "large.dat").string();
        bench::makeCollege(path, business::CollegeKind::Large);
        connection.setTarget(path, std::string(db::kDatabasePassword));
        // Read-only: the benchmarks here only read the timetable.
        connection.openReadOnly();
    }
    ~Large() {
        connection.close();
        fs::remove_all(folder);
    }
    // Function-local static, built before the timed loop of whichever benchmark asks first, so
    // making the college is never measured; it is torn down at process exit.
    static Large& college() {
        static Large large;
        return large;
    }
};

// The sheets read and painted, as `publish --pdf ... --all` does.
void BM_PublishPdf(benchmark::State& state, business::TSheetKind kind) {
    Large& large = Large::college();
    // All three sheet kinds write the same all.pdf, each overwriting the one before.
    const QString pdf = QString::fromStdString((large.folder / "all.pdf").string());
    for (auto _ : state) {
        // The names and sheets are read inside the loop, so the time covers reading the database
        // as well as painting the PDF.
        const auto names = business::SheetNames(large.connection, kind);
        const auto sheets = business::BuildTimetableSheets(large.connection, kind, names, "large", "261");
        widgets::WriteTimetablePdf(pdf, sheets, "2026-12-13");
        // Reports how many sheets went into the PDF.
        state.counters["pages"] = static_cast<double>(sheets.size());
    }
}

void BM_PublishSite(benchmark::State& state) {
    Large& large = Large::college();
    const std::string site = (large.folder / "site").string();
    for (auto _ : state)
        state.counters["pages"] = business::WriteTimetableSite(large.connection, site, "large", "261", "2026-12-13");
}

}  // namespace

// One iteration, in seconds: each benchmark is one whole publication, timed once.
BENCHMARK_CAPTURE(BM_PublishPdf, LargeClasses, business::TSheetKind::Class)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PublishPdf, LargeTeachers, business::TSheetKind::Teacher)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PublishPdf, LargeRooms, business::TSheetKind::Room)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PublishSite)->Unit(benchmark::kSecond)->Iterations(1);
