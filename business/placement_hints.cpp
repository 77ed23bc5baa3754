/*
 * Works out, for one task, what a drop on any period would meet, using the placement engine's own
 * rules so that the hints agree with PlaceTask. ForTask loads the task and its wishes and lists
 * the teacher's and the classes' placed lessons once. For each period it then stores in byPeriod
 * the first of those lessons held in any period whose name ends with that period's name.
 * TTaskHints::At answers per cell from that map and the wish book without reading the store again,
 * and Message turns a stored blocker into the engine's refusal text.
 */
#include "business/placement_hints.h"

#include <set>

#include "db/schema.h"

namespace business {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The first lesson, in the order given, held in one of the periods.
const TBusyCell* firstIn(const std::vector<TBusyCell>& busy, const std::set<std::string>& periodCodes) {
    // The order of the busy list decides which lesson is named: the first match in it wins.
    for (const auto& cell : busy)
        if (periodCodes.count(cell.periodCode)) return &cell;
    return nullptr;
}

}  // namespace

DropHint TTaskHints::At(const std::string& periodName, bool taken, const std::string& room) const {
    // The checks run in this order: Taken, then NoPeriodsLeft, then a wish, then the stored
    // blocker. Example: a free cell of a task with 0 periods left gives NoPeriodsLeft even when a
    // class is busy in that period.
    if (taken) return DropHint::Taken;
    if (task.FPeriodsToPlace <= 0) return DropHint::NoPeriodsLeft;
    // As the engine does: a wish is judged before a clash.
    if (!WishAt(periodName, room).empty()) return DropHint::Forbidden;
    return BlockerAt(periodName).kind;
}

std::string TTaskHints::WishAt(const std::string& periodName, const std::string& room) const {
    // A TTaskHints not made by ForTask has no wish book, so no wish refuses.
    if (!wishes) return {};
    return room.empty() ? wishes->PeriodRefusal(task.FCode, periodName) : wishes->Refusal(task.FCode, room, periodName);
}

const TTaskHints::Blocker& TTaskHints::BlockerAt(const std::string& periodName) const {
    // A period missing from byPeriod gets this shared blocker of kind Place, so the returned
    // reference stays valid after the call.
    static const Blocker none;
    const auto it = byPeriod.find(db::schema::trimmedPeriodName(periodName));
    return it == byPeriod.end() ? none : it->second;
}

TPlacementHints::TPlacementHints(db::Connection& connection, const std::string& undecidedTeacher)
    : connection_(connection), engine_(connection, undecidedTeacher), tasks_(connection), classes_(connection) {}

TTaskHints TPlacementHints::ForTask(const std::string& taskCode) {
    TTaskHints hints;
    hints.task.FCode = taskCode;
    if (!tasks_.LoadTask(hints.task)) throw db::Error("找不到排课任务：" + taskCode);
    const TCrcTaskRemain& task = hints.task;
    hints.wishes = std::make_shared<const TWishBook>(connection_, task.FCode);
    std::vector<TBusyCell> teacherBusy;
    // For the placeholder teacher this list stays empty, so no period gets a teacher blocker.
    if (!engine_.IsUndecided(task.FTeacher)) teacherBusy = classes_.ListTeacherBusy(task.FTeacher);
    const std::vector<TBusyCell> classBusy =
        classes_.ListClassesBusy(engine_.TaskClasses(task.FCode, task.FTeachingGroup));

    const auto periods = db::schema::loadPeriods(connection_);
    for (const auto& period : periods) {
        // As the engine does: a period meets every period whose name ends with its own.
        std::set<std::string> meets;
        // Every pair of periods is compared, so the work grows with the square of the period
        // count, but nothing more is read from the store.
        for (const auto& other : periods)
            if (endsWith(other.name, period.name)) meets.insert(other.code);
        TTaskHints::Blocker blocker;
        // A class conflict is named before a teacher conflict.
        if (const TBusyCell* cell = firstIn(classBusy, meets))
            blocker = {DropHint::ClassConflict, cell->cellCode};
        else if (const TBusyCell* cell = firstIn(teacherBusy, meets))
            blocker = {DropHint::TeacherConflict, cell->cellCode};
        hints.byPeriod[period.name] = blocker;
    }
    return hints;
}

std::string TPlacementHints::Message(const TTaskHints::Blocker& blocker) {
    switch (blocker.kind) {
        case DropHint::TeacherConflict:
            return engine_.ConflictText(TCrcDBProcess::kTeacherConflict, blocker.cellCode);
        case DropHint::ClassConflict:
            return engine_.ConflictText(TCrcDBProcess::kClassConflict, blocker.cellCode);
        default:
            return {};
    }
}

}  // namespace business
