/*
 * Builds a starting timetable in which every lesson is unplaced, and checks a problem and a
 * timetable for indexes out of range. CheckTimetable first checks the problem itself (periods,
 * rooms, teachers, classes and tasks), then each lesson against it. It then checks each task's
 * lesson count. At the first fault it throws std::invalid_argument naming the owner and the index.
 */
#include "business/timetable_problem.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace business {

namespace {

// The message names what and the index, as in "task x: room 7 out of range".
void checkIndex(int index, std::size_t size, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::invalid_argument(what + " " + std::to_string(index) + " out of range");
}

void checkPeriods(const std::vector<int>& periods, std::size_t count, const std::string& owner) {
    for (int p : periods) checkIndex(p, count, owner + ": period");
}

}  // namespace

TTimetable UnplacedTimetable(const TTimetableProblem& problem) {
    TTimetable timetable;
    // One entry per lesson, in task order: a task of 3 lessons gives three entries with only the
    // task set.
    for (int t = 0; t < static_cast<int>(problem.tasks.size()); ++t)
        for (int i = 0; i < problem.tasks[t].lessons; ++i) timetable.push_back({t});
    return timetable;
}

void CheckTimetable(const TTimetableProblem& problem, const TTimetable& timetable) {
    const std::size_t periods = problem.periods.size();
    // Each period must be a distinct (day, slot) pair with its day in [0, days); the slot itself
    // gets no range check.
    std::set<std::pair<int, int>> places;
    for (const auto& period : problem.periods) {
        checkIndex(period.day, static_cast<std::size_t>(problem.days), "day");
        if (!places.insert({period.day, period.slot}).second)
            throw std::invalid_argument("two periods at slot " + std::to_string(period.slot) +
                                        " of day " + std::to_string(period.day));
    }
    for (const auto& room : problem.rooms) {
        checkPeriods(room.forbiddenPeriods, periods, "room " + room.name);
        checkPeriods(room.missingPeriods, periods, "room " + room.name);
    }
    for (const auto& teacher : problem.teachers)
        checkPeriods(teacher.forbiddenPeriods, periods, "teacher " + teacher.name);
    for (const auto& cls : problem.classes)
        checkPeriods(cls.forbiddenPeriods, periods, "class " + cls.name);
    for (const auto& task : problem.tasks) {
        const std::string owner = "task " + task.name;
        // A teacher of -1 stands for a task without a teacher and is not checked.
        if (task.teacher != -1)
            checkIndex(task.teacher, problem.teachers.size(), owner + ": teacher");
        for (int c : task.classes) checkIndex(c, problem.classes.size(), owner + ": class");
        // A duplicate class shrinks the set: {2, 5, 2} gives 2 elements against 3.
        if (std::set<int>(task.classes.begin(), task.classes.end()).size() != task.classes.size())
            throw std::invalid_argument(owner + " lists a class twice");
        checkPeriods(task.forbiddenPeriods, periods, owner);
        for (int r : task.forbiddenRooms) checkIndex(r, problem.rooms.size(), owner + ": room");
    }
    std::vector<int> lessons(problem.tasks.size());
    for (const auto& lesson : timetable) {
        checkIndex(lesson.task, problem.tasks.size(), "lesson's task");
        ++lessons[lesson.task];
        // A lesson with both period and room at -1 is unplaced. One with only one of them at -1
        // fails the index checks below.
        if (lesson.period == -1 && lesson.room == -1) continue;
        checkIndex(lesson.period, periods, "lesson's period");
        checkIndex(lesson.room, problem.rooms.size(), "lesson's room");
    }
    // The timetable must hold exactly the task's number of lessons, placed or not: 2 entries for a
    // task of 3 throws "has 2 lessons in the timetable, not 3".
    for (std::size_t t = 0; t < lessons.size(); ++t)
        if (lessons[t] != problem.tasks[t].lessons)
            throw std::invalid_argument(
                "task " + problem.tasks[t].name + " has " + std::to_string(lessons[t]) +
                " lessons in the timetable, not " + std::to_string(problem.tasks[t].lessons));
}

}  // namespace business
