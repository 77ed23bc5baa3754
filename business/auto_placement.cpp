/*
 * Runs the automatic timetable search and writes the difference it finds into the file through the
 * placement engine. Run loads the college, optionally drops the open lessons of tasks not chosen,
 * solves, and then compares each task's cells before and after. It first removes every cell a task
 * leaves and then places every cell it gains. RunWriter performs each step as a unit of a
 * db::Batch, with its log line, and moves steps and the cells' earlier states into the result only
 * once their batch is kept. Undo walks those steps backwards, checks that each cell still holds
 * what the run left there, and then restores the remembered cells.
 */
#include "business/auto_placement.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "business/college_timetable.h"
#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "db/batch.h"
#include "db/query.h"
#include "db/transaction.h"

namespace business {

namespace {

// Steps are committed together, a few at a time: one commit (and disk sync) per step would
// cost more than the step, and a long write lock would keep other programs waiting.
constexpr int kBatchSteps = 64;

// One run's writes: each step whole with its log lines, in batches, and the steps and
// cells the file has kept so far.
class RunWriter {
public:
    RunWriter(db::Connection& connection, const std::string& undecidedTeacher,
              const std::string& person, TAutoPlacementResult& result)
        : engine_(connection, undecidedTeacher),
          cells_(connection),
          log_(connection),
          person_(person),
          result_(result),
          batch_(connection, kBatchSteps) {}

    // The cell is remembered before the engine changes it, so its saved state is the one from
    // before the run.
    void remove(const std::string& taskCode, const std::string& cellCode) {
        remember(cellCode);
        // The step's transaction comes from the batch, so its commit is part of the batch rather
        // than a commit to the file of its own.
        db::Transaction step = batch_.unit();
        TRoomCrc cell;
        cell.FCode = cellCode;
        TCrcTaskRemain task;
        std::string message;
        // Unlike a placement, a removal that is refused throws.
        if (engine_.RemoveTask(cell, task, message) != PlacementOutcome::Done)
            throw db::Error(message);
        // The log names the task the engine reports as having held the cell.
        writeLog("Delete", task.FCode, cell, message);
        step.commit();
        done({taskCode, cellCode, ""});
    }

    // False when the engine refuses; an engine error throws.
    bool place(const std::string& taskCode, const std::string& cellCode) {
        remember(cellCode);
        db::Transaction step = batch_.unit();
        TCrcTaskRemain task;
        task.FCode = taskCode;
        TRoomCrc cell;
        cell.FCode = cellCode;
        std::string message;
        const PlacementOutcome outcome = engine_.PlaceTask(task, cell, message);
        if (outcome == PlacementOutcome::Error) throw db::Error(message);
        if (outcome != PlacementOutcome::Done) return false;
        writeLog("Add", taskCode, cell, message);
        step.commit();
        done({taskCode, "", cellCode});
        return true;
    }

    // Ends the last, possibly partial, batch, then keeps its steps.
    void finish() {
        batch_.finish();
        keepPending();
    }

    // After an error: the steps before it stay, when the file still takes them.
    void keepDone() noexcept {
        // Pending steps move into the result only when the batch reports that the units done so
        // far stay in the file.
        if (batch_.keepDone()) keepPending();
    }

private:
    void done(TAutoStep step) {
        pending_.push_back(std::move(step));
        // When unitDone reports a finished batch, e.g. after the 64th step, all 64 pending steps
        // and their cells go into the result together.
        if (batch_.unitDone()) keepPending();
    }
    void keepPending() {
        result_.steps.insert(result_.steps.end(), pending_.begin(), pending_.end());
        pending_.clear();
        for (auto& cell : touching_) result_.touchedCells.push_back(std::move(cell));
        touching_.clear();
    }
    void remember(const std::string& code) {
        // Only the first visit to a cell loads it, so touchedCells holds each cell once, in its
        // state before the run, even when the run both empties and fills it.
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

    TCrcDBProcess engine_;
    TRoomCrcDBProcess cells_;
    TCCLog log_;
    std::string person_;
    TAutoPlacementResult& result_;
    db::Batch batch_;
    std::vector<TAutoStep> pending_;
    std::vector<TRoomCrc> touching_;
    std::set<std::string> touched_;
};

// Only the chosen tasks' open periods are the search's to place: the others' are dropped.
void keepOnlyChosen(TCollegeTimetable& college, const std::vector<std::string>& chosen) {
    // An empty choice keeps every task.
    if (chosen.empty()) return;
    std::vector<char> keep(college.taskCodes.size());
    for (std::size_t t = 0; t < keep.size(); ++t)
        keep[t] = std::find(chosen.begin(), chosen.end(), college.taskCodes[t]) != chosen.end();
    TTimetable lessons;
    std::vector<std::string> cells;
    for (std::size_t l = 0; l < college.timetable.size(); ++l) {
        const TLesson& lesson = college.timetable[l];
        // Only the open lessons (period -1) of unchosen tasks are dropped, and each drop lowers
        // the task's lesson count to match; placed lessons stay, so the search still sees their
        // cells as taken.
        if (lesson.period == -1 && !keep[lesson.task]) {
            --college.problem.tasks[lesson.task].lessons;
            continue;
        }
        lessons.push_back(lesson);
        // lessonCells is kept index for index with timetable.
        cells.push_back(college.lessonCells[l]);
    }
    college.timetable = std::move(lessons);
    college.lessonCells = std::move(cells);
}

// Each task's cells in a timetable.
std::vector<std::multiset<std::string>> cellsByTask(const TCollegeTimetable& college,
                                                    const TTimetable& timetable) {
    std::vector<std::multiset<std::string>> cells(college.taskCodes.size());
    for (const auto& lesson : timetable)
        if (lesson.period != -1)
            cells[lesson.task].insert(college.cells.at({lesson.room, lesson.period}));
    return cells;
}

std::vector<std::string> without(const std::multiset<std::string>& all,
                                 const std::multiset<std::string>& some) {
    std::vector<std::string> rest;
    // Keeps multiplicity: all {A, A, B} without {A} gives {A, B}.
    std::set_difference(all.begin(), all.end(), some.begin(), some.end(), std::back_inserter(rest));
    return rest;
}

}  // namespace

TAutoPlacement::TAutoPlacement(db::Connection& connection, std::string undecidedTeacher,
                               std::string person)
    : connection_(connection),
      undecidedTeacher_(std::move(undecidedTeacher)),
      person_(std::move(person)) {}

TAutoPlacementResult TAutoPlacement::Run(const TAutoPlacementOptions& options,
                                         const Progress& progress) {
    TAutoPlacementResult result;
    // Opened before anything is written and never committed in Run.
    std::optional<db::Transaction> dryRun;
    if (options.dryRun) dryRun.emplace(connection_);

    TCollegeTimetable college = LoadCollegeTimetable(connection_, undecidedTeacher_);
    keepOnlyChosen(college, options.taskCodes);
    // Counted after keepOnlyChosen, so only the open lessons the search may place are counted.
    std::vector<int> openAtStart(college.taskCodes.size());
    for (const auto& lesson : college.timetable)
        if (lesson.period == -1) ++openAtStart[lesson.task], ++result.open;
    const TTimetableCost before = EvaluateTimetable(college.problem, college.timetable);
    result.hardBefore = before.Hard();
    result.softBefore = before.Soft();

    TSolverOptions search;
    search.timeLimit = options.timeLimit;
    search.seed = options.seed;
    search.moveBudget = options.moveBudget;
    search.moveFixed = options.moveFixed;
    const TSolverResult found =
        SolveTimetable(college.problem, college.timetable, search, progress);
    result.stopped = found.stopped;

    // The difference, task by task: the lessons of a task are alike, so only its cells count.
    const auto from = cellsByTask(college, college.timetable);
    const auto to = cellsByTask(college, found.timetable);
    std::map<std::string, int> roomOfCell;
    // Cell code to room index, used to check the room of each placed cell.
    for (const auto& [place, code] : college.cells) roomOfCell.emplace(code, place.first);
    RunWriter writer(connection_, undecidedTeacher_, person_, result);
    try {
        // Every removal comes before any placement, so a cell one task leaves is free when another
        // task's lesson arrives there.
        for (std::size_t t = 0; t < from.size(); ++t)
            for (const auto& cell : without(from[t], to[t]))
                writer.remove(college.taskCodes[t], cell);
        for (std::size_t t = 0; t < from.size(); ++t) {
            const auto& task = college.problem.tasks[t];
            const int leaving = static_cast<int>(without(from[t], to[t]).size());
            int arrived = 0;
            for (const auto& cell : without(to[t], from[t])) {
                // A refusal is counted and the run goes on with the next cell.
                if (!writer.place(college.taskCodes[t], cell)) {
                    ++result.refused;
                    continue;
                }
                ++arrived;
                const auto& room = college.problem.rooms[roomOfCell.at(cell)];
                // A room counts as unfitting when it is not of the task's kind, or when it has a
                // positive capacity below the task's students; capacity 0 skips the size check.
                if (!RoomOfKind(task, room) || (room.capacity > 0 && room.capacity < task.students))
                    ++result.unfitting;
            }
            // A move pairs one leaving cell with one arrival: a task that leaves 3 cells and gains
            // 2 counts 2 moves.
            result.moves += std::min(leaving, arrived);
        }
        writer.finish();
    } catch (const std::exception& e) {
        // The error is kept in the result and not rethrown; the steps of batches already kept stay
        // listed.
        result.error = e.what();
        writer.keepDone();
    }

    // As the file holds it: a batch that failed is not in it.
    const TCollegeTimetable after = LoadCollegeTimetable(connection_, undecidedTeacher_);
    const TTimetableCost cost = EvaluateTimetable(after.problem, after.timetable);
    result.hardAfter = cost.Hard();
    result.softAfter = cost.Soft();
    std::map<std::string, int> openNow;
    for (const auto& lesson : after.timetable)
        if (lesson.period == -1) ++openNow[after.taskCodes[lesson.task]];
    for (std::size_t t = 0; t < openAtStart.size(); ++t)
        if (openAtStart[t] > 0)
            result.placed +=
                openAtStart[t] - std::min(openAtStart[t], openNow[college.taskCodes[t]]);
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
    db::Batch batch(connection_, kBatchSteps);
    try {
        // Newest step first: a placement (fromCell empty) is taken back by removing it, and a
        // removal by placing the task back.
        for (auto step = run.steps.rbegin(); step != run.steps.rend(); ++step) {
            db::Transaction undo = batch.unit();
            TRoomCrc at;
            at.FCode = step->fromCell.empty() ? step->toCell : step->fromCell;
            // Only the run's own change is taken back: a cell the user has changed since stops the
            // undo.
            const bool placed = cells.LoadCell(at) && at.FPlaced;
            // For a placement the cell must still hold the run's task; for a removal it must still
            // be empty.
            if (step->fromCell.empty() ? !placed || at.FCrcTaskCode != step->taskCode : placed)
                throw db::Error("课表单元 " + at.FCode + " 已被改动，无法撤销自动排课");
            TCrcTaskRemain task;
            std::string message;
            if (step->fromCell.empty()) {
                if (engine.RemoveTask(at, task, message) != PlacementOutcome::Done)
                    throw db::Error(message);
                writeLog("Delete", task.FCode, at, message);
            } else {
                task.FCode = step->taskCode;
                if (engine.PlaceTask(task, at, message) != PlacementOutcome::Done)
                    throw db::Error("无法撤销：" + message);
                writeLog("Add", step->taskCode, at, message);
            }
            undo.commit();
            batch.unitDone();
        }
        batch.finish();
        // The remarks and weights the cells had before the run, where they hold again what
        // they held then.
        db::Transaction tx(connection_);
        // A cell gets its earlier remarks and weights back only when its placed flag and task
        // match its state before the run; any other cell keeps what it holds now.
        for (const auto& before : run.touchedCells) {
            TRoomCrc now;
            now.FCode = before.FCode;
            if (cells.LoadCell(now) && now.FPlaced == before.FPlaced &&
                now.FCrcTaskCode == before.FCrcTaskCode && !cells.SaveCell(before))
                throw db::Error("教室课表单元无法保存：" + before.FCode);
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        // The error is returned as text, and the steps taken back in kept batches are not redone.
        batch.keepDone();  // what was taken back stays taken back
        error = e.what();
        return false;
    }
}

}  // namespace business
