// A college-size grid (600 rooms by 60 periods and four room columns) written to a workbook.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "app/exports.h"
#include "db/rowset.h"
#include "widgets/data_grid.h"

namespace {

// Builds 600 rows of 64 columns. Columns 0, 3, 6 and so on hold "一教" and the row number, and the
// other columns hold one longer text.
void BM_ExportRoomGrid(benchmark::State& state) {
    std::vector<std::string> columns = {"教室", "主用教学部", "类型", "座位数"};
    for (int p = 0; p < 60; ++p) columns.push_back("节" + std::to_string(p));
    db::RowSet rows(columns);
    for (int r = 0; r < 600; ++r) {
        rows.append();
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            rows.field(c).setText(c % 3 ? "高等数学/25软件1班/张伟" : "一教" + std::to_string(r));
        rows.post();
    }
    widgets::DataGrid grid(rows);
    grid.setObjectName("dgRoomCrc");
    const auto path = (std::filesystem::temp_directory_path() / "tessory-bench-export.xlsx").string();
    for (auto _ : state) {
        // Deleting the previous export is left out of the measured time.
        state.PauseTiming();
        std::filesystem::remove(path);  // an export never writes over a file
        state.ResumeTiming();
        // Only the workbook write is timed, and the grid is built once before the loop.
        app::writeGridsWorkbook({&grid}, path, {"2026-2027-1", "", "2026-12-11"});
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportRoomGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Selecting the offscreen platform before QApplication is constructed lets the widgets run without
// a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
