/*
 * Keeps an undo/redo history of hand work on the room timetable. Place, Remove and Move run the
 * engine through noted, which loads the affected cells before the operation and copies them
 * afterwards into a THandStep pushed on done_. SaveRemark records its step directly. Undo and Redo
 * both go through turn, which hands a step's cell lists to bringCells. That function checks every
 * cell still matches what the step expects, then removes lessons, places lessons and rewrites
 * remarks in one transaction with log lines. Only on success does the step move between the two
 * stacks.
 */
#include "business/hand_history.h"

#include "business/operation_log.h"
#include "db/transaction.h"

namespace business {

namespace {

// A cell as it is now, by its code; an empty record when it has gone.
TRoomCrc readCell(TRoomCrcDBProcess& store, const std::string& code) {
    // Callers treat an empty FRoom after LoadCell as a cell that no longer exists.
    TRoomCrc cell;
    cell.FCode = code;
    store.LoadCell(cell);
    return cell;
}

// What the user sees of a cell: its lesson and its remark. The weight follows the lesson.
bool sameContent(const TRoomCrc& a, const TRoomCrc& b) {
    return a.FPlaced == b.FPlaced && a.FCrcTaskCode == b.FCrcTaskCode && a.FMemo == b.FMemo;
}

// A cell holds a lesson only if it is placed and carries that task code; an unplaced cell with a
// leftover code does not count.
bool holdsLesson(const TRoomCrc& cell, const std::string& task) {
    return cell.FPlaced && cell.FCrcTaskCode == task;
}

std::string where(const TRoomCrc& cell) {
    return cell.FRoom + " " + cell.FPeriod;
}

std::string changedText(const TRoomCrc& now) {
    const std::string holds =
        now.FPlaced ? "现排 " + now.FCrcTaskCode + " " + now.FCourse + " " + now.FTeachingGroup
                    : "现为空";
    return "单元 " + where(now) + " 此后已被改动（" + holds +
           (now.FMemo.empty() ? "" : "，备注 " + now.FMemo) + "）";
}

// Brings the cells from `from` to `to` through the engine, in one transaction with the log
// lines: lessons leave their cells first (a lesson that moves is then no conflict of its
// own), then lessons are put in, then the remarks and weights are set as `to` has them.
// Not Done: `reason` says why, and nothing changed.
PlacementOutcome bringCells(db::Connection& connection, TCrcDBProcess& engine,
                            const std::string& person, const std::vector<TRoomCrc>& from,
                            const std::vector<TRoomCrc>& to, std::string& reason) {
    db::Transaction tx(connection);
    TRoomCrcDBProcess store(connection);
    // Every cell is checked before the first write, so a single changed cell refuses the whole
    // step.
    for (const TRoomCrc& expected : from) {
        const TRoomCrc now = readCell(store, expected.FCode);
        if (now.FRoom.empty()) {
            reason = "课表单元 " + expected.FCode + " 已不存在";
            return PlacementOutcome::Refused;
        }
        if (!sameContent(now, expected)) {
            reason = changedText(now);
            return PlacementOutcome::Refused;
        }
    }
    TCCLog log(connection);
    // Each engine step is logged inside the same transaction. A failed log write returns Error
    // before commit.
    auto logged = [&](const std::string& operation, const std::string& task, const TRoomCrc& cell,
                      const std::string& said) {
        if (WriteTimetableLine(log, operation, task, cell.FRoom, cell.FPeriod, said, person))
            return true;
        reason = "日记无法存入：" + log.LastError();
        return false;
    };
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Skips cells that held no lesson, and cells where `to` keeps the same lesson. Undoing a
        // step that only changed a remark therefore removes nothing.
        if (!from[i].FPlaced || holdsLesson(to[i], from[i].FCrcTaskCode)) continue;
        TRoomCrc cell;
        cell.FCode = from[i].FCode;
        TCrcTaskRemain task;
        std::string said;
        // RemoveTask fills `task` with the removed lesson, whose code the Delete line records.
        const PlacementOutcome outcome = engine.RemoveTask(cell, task, said);
        if (outcome != PlacementOutcome::Done) {
            reason = said;
            return outcome;
        }
        if (!logged("Delete", task.FCode, cell, said)) return PlacementOutcome::Error;
    }
    for (std::size_t i = 0; i < to.size(); ++i) {
        // Only lessons that `to` has and `from` lacked are placed. When undoing a move, the lesson
        // was taken out of its new cell in the loop above, before it is placed back in the old
        // one.
        if (!to[i].FPlaced || holdsLesson(from[i], to[i].FCrcTaskCode)) continue;
        TRoomCrc cell;
        cell.FCode = to[i].FCode;
        TCrcTaskRemain task;
        task.FCode = to[i].FCrcTaskCode;
        std::string said;
        const PlacementOutcome outcome = engine.PlaceTask(task, cell, said);
        if (outcome != PlacementOutcome::Done) {
            // The cell was checked free: nothing done means the task has no period left.
            reason = outcome == PlacementOutcome::NothingDone
                         ? "任务 " + task.FCode + " 已没有待排课时"
                         : said;
            return outcome;
        }
        if (!logged("Add", task.FCode, cell, said)) return PlacementOutcome::Error;
    }
    // Remarks and weights are set last, each cell read afresh because the engine calls above may
    // have rewritten it.
    for (const TRoomCrc& wanted : to) {
        TRoomCrc cell = readCell(store, wanted.FCode);
        if (cell.FMemo == wanted.FMemo && cell.FWeight == wanted.FWeight) continue;
        cell.FMemo = wanted.FMemo;
        cell.FWeight = wanted.FWeight;
        // This is thrown rather than returned: turn's catch reports it as Error with this text.
        if (!store.SaveCell(cell)) throw db::Error("教室课表单元无法保存：" + cell.FCode);
    }
    tx.commit();
    return PlacementOutcome::Done;
}

}  // namespace

void THandHistory::note(THandStep step) {
    // A new step clears undone_, so redo is only possible straight after undo.
    done_.push_back(std::move(step));
    undone_.clear();
}

void THandHistory::Clear() {
    done_.clear();
    undone_.clear();
}

// Runs one of the engine's operations in a transaction with the cells read before it; the
// engine's records then hold the cells as it wrote them.
template <typename Operation>
PlacementOutcome THandHistory::noted(db::Connection& connection,
                                     const std::vector<TRoomCrc*>& cells, std::string& message,
                                     Operation operation) {
    // The caller's records are copied and then reloaded from the file inside the transaction, so
    // `before` holds the stored state.
    try {
        db::Transaction tx(connection);
        TRoomCrcDBProcess store(connection);
        THandStep step;
        for (const TRoomCrc* cell : cells) {
            step.before.push_back(*cell);
            store.LoadCell(step.before.back());
        }
        const PlacementOutcome outcome = operation(step.text);
        // Any result other than Done returns before commit, and no step is noted.
        if (outcome != PlacementOutcome::Done) return outcome;
        for (const TRoomCrc* cell : cells) step.after.push_back(*cell);
        tx.commit();
        note(std::move(step));
        return outcome;
    } catch (const std::exception& e) {
        message = e.what();
        return PlacementOutcome::Error;
    }
}

PlacementOutcome THandHistory::Place(db::Connection& connection, TCrcDBProcess& engine,
                                     TCrcTaskRemain& task, TRoomCrc& cell, std::string& message) {
    // The engine's message doubles as the step's text.
    return noted(connection, {&cell}, message, [&](std::string& text) {
        const PlacementOutcome outcome = engine.PlaceTask(task, cell, message);
        text = message;
        return outcome;
    });
}

PlacementOutcome THandHistory::Remove(db::Connection& connection, TCrcDBProcess& engine,
                                      TRoomCrc& cell, TCrcTaskRemain& task, std::string& message) {
    return noted(connection, {&cell}, message, [&](std::string& text) {
        const PlacementOutcome outcome = engine.RemoveTask(cell, task, message);
        text = message;
        return outcome;
    });
}

PlacementOutcome THandHistory::Move(db::Connection& connection, TCrcDBProcess& engine,
                                    TRoomCrc& from, TRoomCrc& to, TCrcTaskRemain& task,
                                    std::string& removal, std::string& placement) {
    return noted(connection, {&from, &to}, placement, [&](std::string& text) {
        const PlacementOutcome outcome = engine.MoveTask(from, to, task, removal, placement);
        // Move builds its own text, naming both cells and the lesson, since the engine returns its
        // outcome in two separate messages.
        text = "移动：" + where(from) + " → " + where(to) + " (" + task.FCourse + " " +
               task.FTeachingGroup + " " + task.FTeacher + ")";
        return outcome;
    });
}

bool THandHistory::SaveRemark(db::Connection& connection, TRoomCrc& cell) {
    db::Transaction tx(connection);
    TRoomCrcDBProcess store(connection);
    // `before` starts as a copy of the caller's record so that LoadCell can fetch the stored row
    // by its code for comparison.
    TRoomCrc before = cell;
    if (!store.LoadCell(before) || !store.SaveCell(cell)) return false;
    tx.commit();
    cell.FCode = before.FCode;
    // Only a changed lesson or remark is noted, so saving an unchanged remark adds no step and
    // leaves redo available.
    if (!sameContent(before, cell))
        note({"修改备注: " + where(cell) + " " + cell.FMemo, {before}, {cell}});
    return true;
}

PlacementOutcome THandHistory::Undo(db::Connection& connection, TCrcDBProcess& engine,
                                    const std::string& person, std::string& message) {
    return turn(done_, undone_, true, connection, engine, person, message);
}

PlacementOutcome THandHistory::Redo(db::Connection& connection, TCrcDBProcess& engine,
                                    const std::string& person, std::string& message) {
    return turn(undone_, done_, false, connection, engine, person, message);
}

PlacementOutcome THandHistory::turn(std::vector<THandStep>& from, std::vector<THandStep>& to,
                                    bool back, db::Connection& connection, TCrcDBProcess& engine,
                                    const std::string& person, std::string& message) {
    const std::string verb = back ? "撤销" : "重做";
    // An empty stack returns NothingDone with a message and never touches the database.
    if (from.empty()) {
        message = "没有可" + verb + "的操作";
        return PlacementOutcome::NothingDone;
    }
    const THandStep& step = from.back();
    std::string reason;
    PlacementOutcome outcome;
    try {
        // Undo brings the cells from `after` back to `before`, and redo goes the other way.
        outcome = back ? bringCells(connection, engine, person, step.after, step.before, reason)
                       : bringCells(connection, engine, person, step.before, step.after, reason);
    } catch (const std::exception& e) {
        outcome = PlacementOutcome::Error;
        reason = e.what();
    }
    // On failure the step stays where it was, so the same undo or redo can be tried again.
    if (outcome != PlacementOutcome::Done) {
        message = "无法" + verb + "“" + step.text + "”：" + reason;
        return outcome;
    }
    message = "已" + verb + "：" + step.text;
    // The step moves to the other stack only after its cells are committed.
    to.push_back(std::move(from.back()));
    from.pop_back();
    return outcome;
}

}  // namespace business
