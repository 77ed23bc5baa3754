// The room timetable as its users meet it: opening the window on a college, and a drop
// from the remaining tasks until the grid shows the placed cell (painted). The demo
// college and the large one side by side show how the cost grows with the college.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDropEvent>
#include <fstream>
#include <memory>

#include "bench/bench_program.h"
#include "business/placement_engine.h"
#include "db/query.h"
#include "db/transaction.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/task_drag.h"

namespace {

using windows::scheduling::TfrmRoomCrc;

using bench::Program;

void BM_OpenRoomTimetable(benchmark::State& state, business::CollegeKind kind, const char* name) {
    Program program(kind, name);
    for (auto _ : state) {
        auto window = std::make_unique<TfrmRoomCrc>(*program.main, program.main.get());
        window->setWindowFlag(Qt::Window);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grid().rowSet().rowCount());
    }
}

// A task and a free cell where the engine places it (tried, then rolled back).
bool findPlaceable(db::Connection& c, std::string& task, std::string& room, std::string& period) {
    db::Query q(c);
    q.open("SELECT t.编号, r.教室, p.节时 FROM CrcTask t, Curriculum c JOIN Room r ON r.编号 = c.教室 "
           "JOIN Period p ON p.编号 = c.节时 WHERE t.待排节 > 0 AND c.是否已排 = 0 "
           "AND t.主讲教师 <> '0000000' LIMIT 2000");
    business::TCrcDBProcess engine(c, "待定");
    for (q.first(); !q.eof(); q.next()) {
        business::TCrcTaskRemain t;
        t.FCode = q.field(0).asText();
        business::TRoomCrc cell;
        cell.FRoom = q.field(1).asText();
        cell.FPeriod = q.field(2).asText();
        std::string message;
        db::Transaction trial(c);
        if (engine.PlaceTask(t, cell, message) == business::PlacementOutcome::Done) {
            task = t.FCode;
            room = cell.FRoom;
            period = cell.FPeriod;
            return true;
        }
    }
    return false;
}

void BM_DropUntilShown(benchmark::State& state, business::CollegeKind kind, const char* name) {
    Program program(kind, name);
    auto* window = qobject_cast<TfrmRoomCrc*>(program.main->openWindow("frmRoomCrc"));
    QApplication::processEvents();
    std::string task, room, period;
    if (!window || !findPlaceable(program.main->connection(), task, room, period)) {
        state.SkipWithError("no window or no placeable task");
        return;
    }
    auto& grid = window->grid();
    grid.rowSet().locate("教室", room);
    const QModelIndex index = grid.model()->index(grid.rowSet().rowNumber(), grid.rowSet().fieldIndex(period));
    grid.scrollTo(index);
    QApplication::processEvents();
    const QPoint point = grid.visualRect(index).center();
    const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(task));
    for (auto _ : state) {
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &drop);
        QApplication::processEvents();  // the placed cell painted
        state.PauseTiming();
        if (grid.model()->data(index).toString().isEmpty()) state.SkipWithError("the drop placed nothing");
        grid.setCurrentIndex(index);
        window->actDeleteCrcExecute();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// From a task's drag entering the grid until every cell is painted with its hint.
void BM_HintsOnDragEnter(benchmark::State& state, business::CollegeKind kind, const char* name) {
    Program program(kind, name);
    auto* window = qobject_cast<TfrmRoomCrc*>(program.main->openWindow("frmRoomCrc"));
    QApplication::processEvents();
    auto& grid = window->grid();
    const std::string task = db::toText(
        program.main->connection().scalar("SELECT min(编号) FROM CrcTask WHERE 待排节 > 0 AND 主讲教师 <> '0000000'"));
    const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(task));
    const QPoint point = grid.visualRect(grid.model()->index(0, TfrmRoomCrc::kRoomColumns)).center();
    for (auto _ : state) {
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &enter);
        grid.viewport()->repaint();  // painted now, not when the event loop gets to it
        state.PauseTiming();
        if (!window->hints()) state.SkipWithError("no hints shown");
        QDragLeaveEvent leave;
        QApplication::sendEvent(grid.viewport(), &leave);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // given in kB
    return 0;
}

// What the program holds in memory with the large college open in the room timetable and
// the remaining tasks beside it. Run it in a process of its own
// (--benchmark_filter=ResidentMemory), so that nothing else has grown the process first.
void BM_ResidentMemory(benchmark::State& state) {
    Program program(business::CollegeKind::Large, "tessory-bench-memory");
    for (auto _ : state) {
        program.main->openWindow("frmRoomCrc");
        program.main->openWindow("frmCrcTaskRemain");
        QApplication::processEvents();
    }
    state.counters["resident_MB"] = residentMegabytes();
}

BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenRoomTimetable, Demo, business::CollegeKind::Demo, "tessory-bench-room-demo")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_OpenRoomTimetable, Large, business::CollegeKind::Large, "tessory-bench-room-large")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_DropUntilShown, Demo, business::CollegeKind::Demo, "tessory-bench-drop-demo")
    ->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_DropUntilShown, Large, business::CollegeKind::Large, "tessory-bench-drop-large")
    ->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HintsOnDragEnter, Demo, business::CollegeKind::Demo, "tessory-bench-hints-demo")
    ->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HintsOnDragEnter, Large, business::CollegeKind::Large, "tessory-bench-hints-large")
    ->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);

}  // namespace
