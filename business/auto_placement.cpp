#include "business/auto_placement.h"

#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>

#include "business/auto_placement_model.h"
#include "business/operation_log.h"
#include "db/query.h"
#include "db/transaction.h"

namespace business {

namespace {

using Clock = std::chrono::steady_clock;

// Steps are committed together, a few at a time: one commit (and disk sync) per step would
// cost more than choosing the steps, and a long write lock would keep other programs waiting.
constexpr int kBatchSteps = 64;
constexpr auto kBatchTime = std::chrono::milliseconds(200);

// One run's writes: each step with its log lines, the batch of steps, what they did to the
// model, and the steps kept so far.
class RunWriter {
public:
    RunWriter(db::Connection& connection, TCrcDBProcess& engine, TAutoPlacementModel& model,
              const std::string& person, TAutoPlacementResult& result)
        : connection_(connection), engine_(engine), model_(model), cells_(connection), log_(connection),
          person_(person), result_(result) {}

    // Places a period of the task in the cell. False when the engine refuses it (the cell is
    // not offered to that task again); an engine error throws.
    bool place(TAutoPlacementModel::Task& task, int cell) {
        begin();
        remember(cell);
        TCrcTaskRemain record;
        record.FCode = task.record.FCode;
        TRoomCrc target;
        target.FCode = model_.cells[cell].place.cellCode;
        std::string message;
        const PlacementOutcome outcome = engine_.PlaceTask(record, target, message);
        if (outcome == PlacementOutcome::Error) throw db::Error(message);
        if (outcome != PlacementOutcome::Done) {
            task.refused.insert(cell);
            return false;
        }
        writeLog("Add", record.FCode, target, message);
        model_.Occupy(cell, task.record.FCode, true);
        --task.open;
        pending_.push_back({task.record.FCode, "", target.FCode});
        return true;
    }

    // Moves a period the run placed to a free cell. False when the engine refuses.
    bool move(int from, int to) {
        begin();
        remember(to);
        TRoomCrc leaving, arriving;
        leaving.FCode = model_.cells[from].place.cellCode;
        arriving.FCode = model_.cells[to].place.cellCode;
        TCrcTaskRemain task;
        std::string removal, placement;
        const PlacementOutcome outcome = engine_.MoveTask(leaving, arriving, task, removal, placement);
        if (outcome == PlacementOutcome::Error) throw db::Error(placement.empty() ? removal : placement);
        if (outcome != PlacementOutcome::Done) return false;
        writeLog("Delete", task.FCode, leaving, removal);
        writeLog("Add", task.FCode, arriving, placement);
        const std::string code = model_.cells[from].task;
        model_.Release(from);
        model_.Occupy(to, code, true);
        pending_.push_back({code, leaving.FCode, arriving.FCode});
        ++result_.moves;
        return true;
    }

    // After an error: the open batch is taken back, file and steps alike.
    void abandon() {
        batch_.reset();
        pending_.clear();
        touching_.clear();
    }

    // A move the file did not keep, taken back from the model.
    void forgetMove(int from, int to) {
        const std::string code = model_.cells[to].task;
        model_.Release(to);
        model_.Occupy(from, code, true);
        pending_.pop_back();
        --result_.moves;
    }

    // Steps from here on belong to the open batch (one is opened when none is).
    void begin() {
        if (batch_) return;
        batch_ = std::make_unique<db::Transaction>(connection_);
        started_ = Clock::now();
    }

    // True when it committed.
    bool commitIfDue(bool now = false) {
        if (!batch_ || (!now && pending_.size() < kBatchSteps && Clock::now() - started_ < kBatchTime)) return false;
        batch_->commit();
        batch_.reset();
        result_.steps.insert(result_.steps.end(), pending_.begin(), pending_.end());
        pending_.clear();
        for (auto& cell : touching_) result_.touchedCells.push_back(std::move(cell));
        touching_.clear();
        return true;
    }

private:
    void remember(int cell) {
        const std::string& code = model_.cells[cell].place.cellCode;
        if (!touched_.insert(code).second) return;
        TRoomCrc before;
        before.FCode = code;
        cells_.LoadCell(before);
        touching_.push_back(before);
    }
    void writeLog(const std::string& operation, const std::string& task, const TRoomCrc& cell,
                  const std::string& message) {
        if (!WriteTimetableLine(log_, operation, task, cell.FRoom, cell.FPeriod, message, person_))
            throw db::Error("日记无法存入：" + log_.LastError());
    }

    db::Connection& connection_;
    TCrcDBProcess& engine_;
    TAutoPlacementModel& model_;
    TRoomCrcDBProcess cells_;
    TCCLog log_;
    std::string person_;
    TAutoPlacementResult& result_;
    std::unique_ptr<db::Transaction> batch_;
    Clock::time_point started_;
    std::vector<TAutoStep> pending_;
    std::vector<TRoomCrc> touching_;
    std::set<std::string> touched_;
};

struct Hardest {
    int freedom;
    int open;
    std::string task;
    bool operator>(const Hardest& other) const {
        if (freedom != other.freedom) return freedom > other.freedom;
        return open < other.open;  // more periods open first
    }
};

}  // namespace

TAutoPlacement::TAutoPlacement(db::Connection& connection, std::string undecidedTeacher, std::string person)
    : connection_(connection), undecidedTeacher_(std::move(undecidedTeacher)), person_(std::move(person)) {}

TAutoPlacementResult TAutoPlacement::Run(const TAutoPlacementOptions& options, const Progress& progress) {
    TAutoPlacementResult result;
    std::optional<db::Transaction> dryRun;
    if (options.dryRun) dryRun.emplace(connection_);
    TCrcDBProcess engine(connection_, undecidedTeacher_);
    TAutoPlacementModel model(connection_, engine);
    RunWriter writer(connection_, engine, model, person_, result);

    std::vector<std::string> chosen;
    for (const auto& [code, task] : model.tasks)
        if (task.open > 0 && (options.taskCodes.empty() || std::find(options.taskCodes.begin(), options.taskCodes.end(),
                                                                        code) != options.taskCodes.end()))
            chosen.push_back(code);
    for (const auto& code : chosen) result.open += model.tasks.at(code).open;

    const auto deadline = Clock::now() + options.timeLimit;
    int placed = 0;
    auto goOn = [&] {
        if (!result.stopped && Clock::now() >= deadline) result.stopped = true;
        return !result.stopped;
    };
    // The caller hears of progress when a batch is in the file, so that whatever it does
    // meanwhile (a pause) holds no lock on the file.
    auto checkpoint = [&](bool last = false) {
        if (writer.commitIfDue(last) && progress && !progress(placed, result.open)) result.stopped = true;
    };
    auto placeBest = [&](TAutoPlacementModel::Task& task, bool fittingOnly) {
        for (int cell : model.Candidates(task, fittingOnly))
            if (writer.place(task, cell)) {
                ++placed;
                return true;
            }
        return false;
    };

    try {
        // The greedy pass. A task's freedom is counted again when it comes up: it only shrinks
        // as the timetable fills.
        std::priority_queue<Hardest, std::vector<Hardest>, std::greater<>> queue;
        for (const auto& code : chosen) {
            const auto& task = model.tasks.at(code);
            queue.push({model.Freedom(task), task.open, code});
        }
        std::vector<std::string> waiting;
        while (!queue.empty() && goOn()) {
            const Hardest next = queue.top();
            queue.pop();
            auto& task = model.tasks.at(next.task);
            const int freedom = model.Freedom(task);
            if (freedom == 0 || !placeBest(task, true)) {
                waiting.push_back(next.task);
                continue;
            }
            if (task.open > 0) queue.push({freedom - 1, task.open, next.task});
            checkpoint();
        }

        // The repair: a lesson of this run in the way of a waiting period moves elsewhere.
        for (const auto& code : waiting) {
            auto& task = model.tasks.at(code);
            while (task.open > 0 && goOn()) {
                bool repaired = false;
                for (int period = 0; period < static_cast<int>(model.periods.size()) && !repaired; ++period) {
                    const std::set<int> blockers = model.Blockers(task, period);
                    if (blockers.size() != 1 || !model.cells[*blockers.begin()].placedByRun) continue;
                    const int blocker = *blockers.begin();
                    auto& other = model.tasks.at(model.cells[blocker].task);
                    for (int elsewhere : model.Candidates(other, true, blocker)) {
                        if (elsewhere == blocker) continue;
                        writer.begin();  // the attempt nests inside the batch
                        db::Transaction attempt(connection_);
                        if (!writer.move(blocker, elsewhere)) continue;
                        const auto targets = model.Candidates(task, true);
                        if (!targets.empty() && writer.place(task, targets.front())) {
                            attempt.commit();
                            ++placed;
                            repaired = true;
                            break;
                        }
                        writer.forgetMove(blocker, elsewhere);  // `attempt` takes it back from the file
                        break;
                    }
                }
                if (!repaired) break;
                checkpoint();
            }
        }

        // What is still open goes wherever the engine takes it.
        for (const auto& code : chosen) {
            auto& task = model.tasks.at(code);
            while (task.open > 0 && goOn() && placeBest(task, false)) checkpoint();
        }
        checkpoint(true);
    } catch (const std::exception& e) {
        result.error = e.what();
        writer.abandon();
    }

    // As the file holds it: a batch that failed is not in it.
    db::Query left(connection_);
    left.open("SELECT 编号, 待排节 FROM CrcTask");
    std::map<std::string, int> open;
    for (left.first(); !left.eof(); left.next()) open[left.field(0).asText()] = static_cast<int>(left.field(1).asInteger());
    for (const auto& code : chosen) result.placed += model.tasks.at(code).record.FPeriodsToPlace - open[code];
    TRoomCrcDBProcess cells(connection_);
    std::set<std::string> lessons;
    for (const auto& step : result.steps) {
        lessons.erase(step.fromCell);
        lessons.insert(step.toCell);
    }
    for (const auto& code : lessons) {
        const int cell = model.CellIndex(code);
        const auto& task = model.tasks.at(model.cells[cell].task).record;
        const auto& place = model.cells[cell].place;
        if (!RoomFits(task.FRoomRequirement, place.roomType) || (place.seats > 0 && place.seats < task.FGroupSize))
            ++result.unfitting;
    }
    return result;
}

bool TAutoPlacement::Undo(const TAutoPlacementResult& run, std::string& error) {
    TCrcDBProcess engine(connection_, undecidedTeacher_);
    TRoomCrcDBProcess cells(connection_);
    TCCLog log(connection_);
    auto writeLog = [&](const std::string& operation, const std::string& task, const TRoomCrc& cell,
                        const std::string& message) {
        if (!WriteTimetableLine(log, operation, task, cell.FRoom, cell.FPeriod, message, person_))
            throw db::Error("日记无法存入：" + log.LastError());
    };
    try {
        std::unique_ptr<db::Transaction> batch;
        int inBatch = 0;
        for (auto step = run.steps.rbegin(); step != run.steps.rend(); ++step) {
            if (!batch) batch = std::make_unique<db::Transaction>(connection_);
            // Only the run's own lesson is taken back: a cell the user has changed since stops the undo.
            TRoomCrc at;
            at.FCode = step->toCell;
            if (!cells.LoadCell(at) || at.FCrcTaskCode != step->taskCode)
                throw db::Error("课表单元 " + step->toCell + " 已被改动，无法撤销自动排课");
            TCrcTaskRemain task;
            if (step->fromCell.empty()) {
                std::string message;
                if (engine.RemoveTask(at, task, message) != PlacementOutcome::Done) throw db::Error(message);
                writeLog("Delete", task.FCode, at, message);
            } else {
                TRoomCrc back;
                back.FCode = step->fromCell;
                std::string removal, placement;
                if (engine.MoveTask(at, back, task, removal, placement) != PlacementOutcome::Done)
                    throw db::Error("无法撤销移动 " + step->toCell + "：" + (placement.empty() ? removal : placement));
                writeLog("Delete", task.FCode, at, removal);
                writeLog("Add", task.FCode, back, placement);
            }
            if (++inBatch >= kBatchSteps) {
                batch->commit();
                batch.reset();
                inBatch = 0;
            }
        }
        if (batch) batch->commit();
        batch.reset();
        // The remarks and weights the cells had before the run; a cell placed since is left alone.
        db::Transaction tx(connection_);
        for (const auto& before : run.touchedCells) {
            TRoomCrc now;
            now.FCode = before.FCode;
            if (cells.LoadCell(now) && !now.FPlaced && !cells.SaveCell(before))
                throw db::Error("教室课表单元无法保存：" + before.FCode);
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace business
