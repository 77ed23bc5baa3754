/*
 * Scores a timetable against a problem, splitting the cost into parts and listing each place that
 * adds to it. EvaluateTimetable calls CheckTimetable first, then walks every lesson once. During
 * the walk it charges per-lesson breaches at once and tallies lessons per (teacher, period),
 * (class, period), (room, period) and (task, period), and each task's days and rooms. Those
 * tallies then yield clashes, unplaced lessons, isolated lessons, missing days and changes of
 * room. Places are gathered per part and copied into the result in part order; Hard and Soft sum
 * the parts before and from kFirstSoftPart.
 */
#include "business/timetable_cost.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace business {

namespace {

using Key = std::pair<int, int>;  // (who, period) or the like

// Counts how many lessons each key holds and charges each key the lessons beyond the first.
void addClashes(const std::map<Key, int>& counts, TCostPart part, int TCostPlace::*who,
                std::vector<TCostPlace>& places) {
    // `who` selects which field of the place gets key.first, the same loop serving teachers,
    // classes, rooms and tasks. Example: 3 lessons give cost 2 with count 3.
    for (const auto& [key, count] : counts) {
        if (count < 2) continue;
        TCostPlace place{part, count - 1};
        place.*who = key.first;
        place.period = key.second;
        place.count = count;
        places.push_back(place);
    }
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

const char* CostPartTitle(TCostPart part) {
    // Indexed by the part's integer value, so the order must follow TCostPart's enumerators.
    static const char* const titles[kCostParts] = {
        "教师冲突",     "班级冲突",       "教室冲突",     "同一任务同时两节",
        "待排节",       "教师不可排",     "班级不可排",   "教室不可排",
        "任务不可排",   "任务不可用教室", "无此单元",     "教室座位不足",
        "上课天数不足", "孤立一节",       "用了多个教室", "教室类型不符"};
    return titles[static_cast<int>(part)];
}

int TTimetableCost::Hard() const {
    return std::accumulate(parts.begin(), parts.begin() + kFirstSoftPart, 0);
}

int TTimetableCost::Soft() const {
    return std::accumulate(parts.begin() + kFirstSoftPart, parts.end(), 0);
}

TTimetableCost EvaluateTimetable(const TTimetableProblem& problem, const TTimetable& timetable) {
    CheckTimetable(problem, timetable);
    std::map<Key, int> teacherLessons, classLessons, roomLessons, taskLessons;
    std::map<int, int> unplaced;
    std::map<int, std::set<int>> taskDays, taskRooms;
    // Used to find the slots on either side of a period on the same day.
    std::map<Key, int> periodAt;  // (day, slot) -> period
    for (int p = 0; p < static_cast<int>(problem.periods.size()); ++p)
        periodAt[{problem.periods[p].day, problem.periods[p].slot}] = p;

    std::array<std::vector<TCostPlace>, kCostParts> byPart;
    // Returns the stored place so the caller can set teacher, class or count on it. The reference
    // is used before anything else is added to that part.
    auto charge = [&](TCostPart part, int cost, const TLesson& lesson) -> TCostPlace& {
        TCostPlace place{part, cost, lesson.task};
        place.room = lesson.room;
        place.period = lesson.period;
        return byPart[static_cast<int>(part)].emplace_back(place);
    };

    for (const auto& lesson : timetable) {
        const auto& task = problem.tasks[lesson.task];
        // An unplaced lesson is only counted: it has no room or period to charge.
        if (lesson.period == -1) {
            ++unplaced[lesson.task];
            continue;
        }
        const auto& room = problem.rooms[lesson.room];
        const int p = lesson.period;
        // A task with teacher -1 adds no teacher tally and no teacher breach.
        if (task.teacher != -1) {
            ++teacherLessons[{task.teacher, p}];
            if (contains(problem.teachers[task.teacher].forbiddenPeriods, p))
                charge(TCostPart::TeacherForbidden, 1, lesson).teacher = task.teacher;
        }
        for (int c : task.classes) {
            ++classLessons[{c, p}];
            if (contains(problem.classes[c].forbiddenPeriods, p))
                charge(TCostPart::ClassForbidden, 1, lesson).cls = c;
        }
        ++roomLessons[{lesson.room, p}];
        ++taskLessons[{lesson.task, p}];
        if (contains(room.forbiddenPeriods, p)) charge(TCostPart::RoomForbidden, 1, lesson);
        if (contains(task.forbiddenPeriods, p)) charge(TCostPart::TaskForbidden, 1, lesson);
        if (contains(task.forbiddenRooms, lesson.room)) charge(TCostPart::ForbiddenRoom, 1, lesson);
        if (contains(room.missingPeriods, p)) charge(TCostPart::NoCell, 1, lesson);
        // A room with capacity 0 or less is never charged. Example: 40 students in 30 seats give
        // over 10 and cost kCapacityWeight * 10.
        if (room.capacity > 0 && task.students > room.capacity) {
            const int over = task.students - room.capacity;
            charge(TCostPart::RoomCapacity, kCapacityWeight * over, lesson).count = over;
        }
        if (!RoomOfKind(task, room))
            charge(TCostPart::RoomKind, kRoomKindWeight, lesson);
        taskDays[lesson.task].insert(problem.periods[p].day);
        taskRooms[lesson.task].insert(lesson.room);
    }

    addClashes(teacherLessons, TCostPart::TeacherClash, &TCostPlace::teacher,
               byPart[int(TCostPart::TeacherClash)]);
    addClashes(classLessons, TCostPart::ClassClash, &TCostPlace::cls,
               byPart[int(TCostPart::ClassClash)]);
    addClashes(roomLessons, TCostPart::RoomClash, &TCostPlace::room,
               byPart[int(TCostPart::RoomClash)]);
    addClashes(taskLessons, TCostPart::TaskTwiceInPeriod, &TCostPlace::task,
               byPart[int(TCostPart::TaskTwiceInPeriod)]);
    // Each unplaced lesson costs 1, summed per task.
    for (const auto& [t, count] : unplaced) {
        TCostPlace place{TCostPart::Unplaced, count, t};
        place.count = count;
        byPart[int(TCostPart::Unplaced)].push_back(place);
    }

    // A lesson of a class is isolated when the class has no lesson in the period just
    // before or just after it on the same day; each of its lessons in the period counts.
    auto classHasLesson = [&](int c, int day, int slot) {
        const auto period = periodAt.find({day, slot});
        return period != periodAt.end() && classLessons.count({c, period->second}) > 0;
    };
    // Example: a class with lessons in slot 3 but none in slots 2 or 4 that day is charged
    // kIsolatedWeight times its lessons in slot 3. A neighbouring slot with no period counts as
    // empty.
    for (const auto& [key, count] : classLessons) {
        const auto [c, p] = key;
        const auto& period = problem.periods[p];
        if (classHasLesson(c, period.day, period.slot - 1) ||
            classHasLesson(c, period.day, period.slot + 1))
            continue;
        TCostPlace place{TCostPart::IsolatedLesson, kIsolatedWeight * count};
        place.cls = c;
        place.period = p;
        place.count = count;
        byPart[int(TCostPart::IsolatedLesson)].push_back(place);
    }
    // As in the competition, a task none of whose lessons is placed falls short by its whole
    // minimum.
    for (int t = 0; t < static_cast<int>(problem.tasks.size()); ++t) {
        const int days = static_cast<int>(taskDays[t].size());
        const int shortOf = problem.tasks[t].minDays - days;
        if (shortOf <= 0) continue;
        TCostPlace place{TCostPart::MinWorkingDays, kMinDaysWeight * shortOf, t};
        place.count = days;
        byPart[int(TCostPart::MinWorkingDays)].push_back(place);
    }
    for (const auto& [t, rooms] : taskRooms) {
        // Example: lessons in 3 rooms cost kStabilityWeight * 2.
        if (rooms.size() < 2) continue;
        TCostPlace place{TCostPart::RoomStability,
                         kStabilityWeight * static_cast<int>(rooms.size() - 1), t};
        place.count = static_cast<int>(rooms.size());
        byPart[int(TCostPart::RoomStability)].push_back(place);
    }

    TTimetableCost cost;
    // Parts are summed and places listed in part order, which keeps places of one part together.
    for (int part = 0; part < kCostParts; ++part)
        for (const auto& place : byPart[part]) {
            cost.parts[part] += place.cost;
            cost.places.push_back(place);
        }
    return cost;
}

}  // namespace business
