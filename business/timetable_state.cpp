/*
 * Keeps lookup tables built once from the problem, and a timetable whose cost parts are updated
 * lesson by lesson as lessons are placed and taken out. TTimetableTables gives every room,
 * teacher, class and task one resource per period in a single index space, and lists for each task
 * the periods its teacher, classes and own wishes allow and its allowed rooms, cheapest first.
 * TTimetableState counts lessons per resource and keeps one holder of each, the lessons of each
 * period, and the days and rooms each task uses. Place and Unplace change each cost part only by
 * the difference the one lesson makes. SoftChangeOfMove predicts a move's soft change without
 * making it.
 */
#include "business/timetable_state.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace business {

namespace {

// The weighted shortfall of days: with minDays 3 and 1 day used it is 2 * kMinDaysWeight; it is 0
// once days reach minDays.
int daysShort(int minDays, int days) {
    return kMinDaysWeight * std::max(0, minDays - days);
}

}  // namespace

TTimetableTables::TTimetableTables(const TTimetableProblem& problem)
    : problem(problem),
      periods(static_cast<int>(problem.periods.size())),
      rooms(static_cast<int>(problem.rooms.size())),
      days(problem.days) {
    const int tasks = static_cast<int>(problem.tasks.size());
    // Resource blocks follow one another: rooms first, then teachers, classes and tasks, each
    // block holding its count times periods entries.
    teacherBase_ = rooms * periods;
    classBase_ = teacherBase_ + static_cast<int>(problem.teachers.size()) * periods;
    taskBase_ = classBase_ + static_cast<int>(problem.classes.size()) * periods;

    // Neighbours are the periods of the same day at slot minus and plus one; a missing slot gives
    // -1, so a gap breaks adjacency.
    std::map<std::pair<int, int>, int> periodAt;
    for (int p = 0; p < periods; ++p) {
        dayOf.push_back(problem.periods[p].day);
        periodAt[{problem.periods[p].day, problem.periods[p].slot}] = p;
    }
    for (int p = 0; p < periods; ++p) {
        const auto& period = problem.periods[p];
        const auto b = periodAt.find({period.day, period.slot - 1});
        const auto a = periodAt.find({period.day, period.slot + 1});
        before.push_back(b == periodAt.end() ? -1 : b->second);
        after.push_back(a == periodAt.end() ? -1 : a->second);
    }

    teacherForbidden.assign(tasks * periods, 0);
    classForbidden.assign(tasks * periods, 0);
    taskForbidden.assign(tasks * periods, 0);
    forbiddenRoom.assign(tasks * rooms, 0);
    roomForbidden.assign(rooms * periods, 0);
    noCell.assign(rooms * periods, 0);
    for (int r = 0; r < rooms; ++r) {
        for (int p : problem.rooms[r].forbiddenPeriods) roomForbidden[r * periods + p] = 1;
        for (int p : problem.rooms[r].missingPeriods) noCell[r * periods + p] = 1;
    }
    for (int t = 0; t < tasks; ++t) {
        const auto& task = problem.tasks[t];
        // A period listed twice is still one wish, as in the full evaluation.
        if (task.teacher != -1)
            for (int p : problem.teachers[task.teacher].forbiddenPeriods)
                teacherForbidden[t * periods + p] = 1;
        for (int c : task.classes) {
            // Different classes of one task that forbid the same period each add one, so
            // classForbidden may exceed 1, unlike the other flags.
            std::vector<char> seen(periods, 0);
            for (int p : problem.classes[c].forbiddenPeriods)
                if (!seen[p]++) ++classForbidden[t * periods + p];
        }
        for (int p : task.forbiddenPeriods) taskForbidden[t * periods + p] = 1;
        for (int r : task.forbiddenRooms) forbiddenRoom[t * rooms + r] = 1;

        // Only teacher, class and task wishes are checked here; a period listed may still have no
        // allowed room, which Allowed decides per cell.
        auto& taskPeriods = allowedPeriods.emplace_back();
        for (int p = 0; p < periods; ++p) {
            const int i = t * periods + p;
            if (teacherForbidden[i] + classForbidden[i] + taskForbidden[i] == 0)
                taskPeriods.push_back(p);
        }
        auto& taskRooms = allowedRooms.emplace_back();
        for (int r = 0; r < rooms; ++r)
            if (!forbiddenRoom[t * rooms + r]) taskRooms.push_back(r);
        // The stable sort orders rooms cheapest first, and rooms of equal cost by index.
        std::stable_sort(taskRooms.begin(), taskRooms.end(),
                         [&](int a, int b) { return RoomCost(t, a) < RoomCost(t, b); });
    }
}

int TTimetableTables::RoomCost(int task, int room) const {
    const auto& t = problem.tasks[task];
    const auto& r = problem.rooms[room];
    int cost = 0;
    // A capacity of 0 sets no limit; 30 students in a room for 25 cost 5 * kCapacityWeight.
    if (r.capacity > 0 && t.students > r.capacity)
        cost += kCapacityWeight * (t.students - r.capacity);
    if (t.roomKind != -1 && r.kind != t.roomKind) cost += kRoomKindWeight;
    return cost;
}

// True only when none of the six flags is set for this task, period and room.
bool TTimetableTables::Allowed(int task, int period, int room) const {
    const int tp = task * periods + period, rp = room * periods + period;
    return teacherForbidden[tp] + classForbidden[tp] + taskForbidden[tp] +
               forbiddenRoom[task * rooms + room] + roomForbidden[rp] + noCell[rp] ==
           0;
}

TTimetableState::TTimetableState(const TTimetableTables& tables, TTimetable timetable)
    : tables_(tables),
      lessons_(std::move(timetable)),
      count_(tables.Resources(), 0),
      holder_(tables.Resources(), -1),
      lessonsAt_(tables.periods),
      slotAt_(lessons_.size(), -1),
      taskDay_(tables.problem.tasks.size() * tables.days, 0),
      taskRoom_(tables.problem.tasks.size() * tables.rooms, 0),
      taskDays_(tables.problem.tasks.size(), 0),
      taskRooms_(tables.problem.tasks.size(), 0) {
    // Every task starts with zero days, so the full shortfall is counted here and every lesson as
    // unplaced; each Place then lowers both.
    for (const auto& task : tables.problem.tasks)
        part(TCostPart::MinWorkingDays) += daysShort(task.minDays, 0);
    for (int l = 0; l < static_cast<int>(lessons_.size()); ++l) {
        const TLesson lesson = lessons_[l];
        // Place expects an unplaced lesson, so the lesson is cleared first and then placed from
        // its saved copy.
        lessons_[l].period = lessons_[l].room = -1;
        ++part(TCostPart::Unplaced);
        if (lesson.period != -1) Place(l, lesson.period, lesson.room);
    }
}

int TTimetableState::Hard() const {
    return std::accumulate(parts_.begin(), parts_.begin() + kFirstSoftPart, 0);
}

int TTimetableState::Soft() const {
    return std::accumulate(parts_.begin() + kFirstSoftPart, parts_.end(), 0);
}

// The first lesson on a resource becomes its holder; each further one adds one clash, so k lessons
// on one resource cost k - 1.
void TTimetableState::occupy(int resource, int lesson, TCostPart clash) {
    if (count_[resource]++ == 0)
        holder_[resource] = lesson;
    else
        ++part(clash);
}

// When others remain and the leaving lesson was the holder, another lesson of the period that uses
// the resource takes over, found by scanning lessonsAt_.
void TTimetableState::vacate(int resource, int lesson, TCostPart clash) {
    if (--count_[resource] > 0) {
        --part(clash);
        if (holder_[resource] != lesson) return;
        // The lesson's period is still set here, as Unplace resets it only after every vacate.
        const int period = lessons_[lesson].period;
        for (int other : lessonsAt_[period])
            if (other != lesson && holds(other, resource, period)) {
                holder_[resource] = other;
                return;
            }
    }
    holder_[resource] = -1;
}

// Whether the lesson uses the resource through its room, teacher, task or any of its classes.
bool TTimetableState::holds(int lesson, int resource, int period) const {
    const auto& task = tables_.problem.tasks[lessons_[lesson].task];
    if (tables_.RoomResource(lessons_[lesson].room, period) == resource) return true;
    if (task.teacher != -1 && tables_.TeacherResource(task.teacher, period) == resource)
        return true;
    if (tables_.TaskResource(lessons_[lesson].task, period) == resource) return true;
    for (int c : task.classes)
        if (tables_.ClassResource(c, period) == resource) return true;
    return false;
}

// The change of the isolation cost when the class gains (+1) or loses (-1) a lesson in the
// period, worked out before the change: the period's own lessons count when no neighbour
// is busy, and a neighbour's lessons when the period turns busy or free and the neighbour's
// other side is free.
int TTimetableState::isolationChange(int cls, int period, int step) const {
    // row[p] is the count of the class's lessons in period p, as a class's resources are
    // consecutive by period.
    const int* row = &count_[tables_.ClassResource(cls, 0)];
    const int b = tables_.before[period], a = tables_.after[period];
    const bool busyBefore = b != -1 && row[b] > 0, busyAfter = a != -1 && row[a] > 0;
    int change = busyBefore || busyAfter ? 0 : kIsolatedWeight * step;
    // Neighbours change only when this period turns busy (0 to 1) or free (1 to 0). Example:
    // lessons only at b, b's other side free; adding one at p clears b's cost, step *
    // kIsolatedWeight * row[b], and p itself costs nothing as b is busy.
    if (row[period] == (step > 0 ? 0 : 1)) {
        if (busyBefore && (tables_.before[b] == -1 || row[tables_.before[b]] == 0))
            change -= step * kIsolatedWeight * row[b];
        if (busyAfter && (tables_.after[a] == -1 || row[tables_.after[a]] == 0))
            change -= step * kIsolatedWeight * row[a];
    }
    return change;
}

// Adds (sign +1) or removes (sign -1) the costs that depend only on the lesson's cell, so it must
// run while the lesson still holds its period and room.
void TTimetableState::staticCosts(int lesson, int sign) {
    const int t = lessons_[lesson].task, p = lessons_[lesson].period, r = lessons_[lesson].room;
    const int tp = t * tables_.periods + p, rp = r * tables_.periods + p;
    part(TCostPart::TeacherForbidden) += sign * tables_.teacherForbidden[tp];
    part(TCostPart::ClassForbidden) += sign * tables_.classForbidden[tp];
    part(TCostPart::TaskForbidden) += sign * tables_.taskForbidden[tp];
    part(TCostPart::ForbiddenRoom) += sign * tables_.forbiddenRoom[t * tables_.rooms + r];
    part(TCostPart::RoomForbidden) += sign * tables_.roomForbidden[rp];
    part(TCostPart::NoCell) += sign * tables_.noCell[rp];
    const auto& task = tables_.problem.tasks[t];
    const auto& room = tables_.problem.rooms[r];
    if (room.capacity > 0 && task.students > room.capacity)
        part(TCostPart::RoomCapacity) += sign * kCapacityWeight * (task.students - room.capacity);
    if (task.roomKind != -1 && room.kind != task.roomKind)
        part(TCostPart::RoomKind) += sign * kRoomKindWeight;
}

// The lesson must be unplaced: no check is made, and the counts would go wrong otherwise.
void TTimetableState::Place(int l, int p, int r) {
    TLesson& lesson = lessons_[l];
    const int t = lesson.task;
    const auto& task = tables_.problem.tasks[t];
    lesson.period = p;
    lesson.room = r;
    --part(TCostPart::Unplaced);
    staticCosts(l, +1);
    occupy(tables_.RoomResource(r, p), l, TCostPart::RoomClash);
    if (task.teacher != -1)
        occupy(tables_.TeacherResource(task.teacher, p), l, TCostPart::TeacherClash);
    occupy(tables_.TaskResource(t, p), l, TCostPart::TaskTwiceInPeriod);
    for (int c : task.classes) {
        // Isolation is worked out before occupy, as isolationChange reads the counts before the
        // change.
        part(TCostPart::IsolatedLesson) += isolationChange(c, p, +1);
        occupy(tables_.ClassResource(c, p), l, TCostPart::ClassClash);
    }
    // Only the task's first lesson on a day adds a day; going from 1 to 2 days with minDays 3
    // lowers the cost by kMinDaysWeight.
    if (taskDay_[t * tables_.days + tables_.dayOf[p]]++ == 0) {
        ++taskDays_[t];
        part(TCostPart::MinWorkingDays) +=
            daysShort(task.minDays, taskDays_[t]) - daysShort(task.minDays, taskDays_[t] - 1);
    }
    // The first room a task uses is free; each further distinct room costs kStabilityWeight, and
    // taskRooms_ grows only when the room is new.
    if (taskRoom_[t * tables_.rooms + r]++ == 0 && ++taskRooms_[t] > 1)
        part(TCostPart::RoomStability) += kStabilityWeight;
    slotAt_[l] = static_cast<int>(lessonsAt_[p].size());
    lessonsAt_[p].push_back(l);
}

void TTimetableState::Unplace(int l) {
    TLesson& lesson = lessons_[l];
    const int t = lesson.task, p = lesson.period, r = lesson.room;
    const auto& task = tables_.problem.tasks[t];
    // Swap-remove in constant time through slotAt_; when the lesson is last, the moves assign to
    // itself.
    auto& here = lessonsAt_[p];
    slotAt_[here.back()] = slotAt_[l];
    here[slotAt_[l]] = here.back();
    here.pop_back();
    slotAt_[l] = -1;
    staticCosts(l, -1);
    vacate(tables_.RoomResource(r, p), l, TCostPart::RoomClash);
    if (task.teacher != -1)
        vacate(tables_.TeacherResource(task.teacher, p), l, TCostPart::TeacherClash);
    vacate(tables_.TaskResource(t, p), l, TCostPart::TaskTwiceInPeriod);
    for (int c : task.classes) {
        // As in Place, isolation is weighed before the count changes.
        part(TCostPart::IsolatedLesson) += isolationChange(c, p, -1);
        vacate(tables_.ClassResource(c, p), l, TCostPart::ClassClash);
    }
    if (--taskDay_[t * tables_.days + tables_.dayOf[p]] == 0) {
        --taskDays_[t];
        part(TCostPart::MinWorkingDays) +=
            daysShort(task.minDays, taskDays_[t]) - daysShort(task.minDays, taskDays_[t] + 1);
    }
    // The task's last room left never cost anything, so only a drop from two or more rooms lowers
    // the stability cost.
    if (--taskRoom_[t * tables_.rooms + r] == 0 && --taskRooms_[t] > 0)
        part(TCostPart::RoomStability) -= kStabilityWeight;
    lesson.period = lesson.room = -1;
    ++part(TCostPart::Unplaced);
}

void TTimetableState::Move(int lesson, int period, int room) {
    if (lessons_[lesson].period != -1) Unplace(lesson);
    Place(lesson, period, room);
}

// The lesson must be placed. Only the soft parts one lesson's move can change are summed: room
// cost, room stability, days and isolation.
int TTimetableState::SoftChangeOfMove(int l, int p2, int r2) {
    const int t = lessons_[l].task, p1 = lessons_[l].period, r1 = lessons_[l].room;
    const auto& task = tables_.problem.tasks[t];
    int change = tables_.RoomCost(t, r2) - tables_.RoomCost(t, r1);
    if (r1 != r2) {
        const int* rooms = &taskRoom_[t * tables_.rooms];
        // For a task with one lesson alone in r1, moving it to an unused r2 gives +1 - 1: it still
        // uses one room.
        change += kStabilityWeight * ((rooms[r2] == 0) - (rooms[r1] == 1));
    }
    const int d1 = tables_.dayOf[p1], d2 = tables_.dayOf[p2];
    if (d1 != d2) {
        const int* days = &taskDay_[t * tables_.days];
        // Days after the move: d2 is added if the task has no lesson there yet, d1 dropped if this
        // lesson is its only one.
        const int after = taskDays_[t] + (days[d2] == 0) - (days[d1] == 1);
        change += daysShort(task.minDays, after) - daysShort(task.minDays, taskDays_[t]);
    }
    if (p1 != p2)
        for (int c : task.classes) {
            // The arrival is weighed with the lesson gone from its period, which may be next to it.
            int& here = count_[tables_.ClassResource(c, p1)];
            change += isolationChange(c, p1, -1);
            --here;
            change += isolationChange(c, p2, +1);
            ++here;
        }
    return change;
}

}  // namespace business
