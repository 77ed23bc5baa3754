#pragma once
// A timetable held for the search: the score's parts kept up to date lesson by lesson, so
// that a move costs a few array updates instead of a full evaluation. Who is busy in which
// period is kept per "resource": a room, a teacher, a class or a task in one period, with
// how many lessons hold it and one of them.
#include <array>
#include <cstdint>
#include <vector>

#include "business/timetable_cost.h"
#include "business/timetable_problem.h"

namespace business {

// What never changes during a search of one problem; searches in several threads share it.
struct TTimetableTables {
    explicit TTimetableTables(const TTimetableProblem& problem);

    const TTimetableProblem& problem;
    int periods, rooms, days;
    std::vector<int> dayOf;          // by period
    std::vector<int> before, after;  // by period: the adjacent period of its day, or -1
    // By task × period: how many wishes a lesson of the task breaks in the period.
    std::vector<std::uint8_t> teacherForbidden, classForbidden, taskForbidden;
    std::vector<std::uint8_t> forbiddenRoom;          // by task × room
    std::vector<std::uint8_t> roomForbidden, noCell;  // by room × period
    // By task: the periods and rooms a lesson of the task may use without breaking a wish.
    std::vector<std::vector<int>> allowedPeriods, allowedRooms;

    int RoomCost(int task, int room) const;  // the room's capacity and kind costs for the task
    bool Allowed(int task, int period, int room) const;

    // Resources: one per room, teacher, class and task in each period.
    int RoomResource(int room, int period) const { return room * periods + period; }
    int TeacherResource(int teacher, int period) const {
        return teacherBase_ + teacher * periods + period;
    }
    int ClassResource(int cls, int period) const { return classBase_ + cls * periods + period; }
    int TaskResource(int task, int period) const { return taskBase_ + task * periods + period; }
    int Resources() const { return taskBase_ + static_cast<int>(problem.tasks.size()) * periods; }

private:
    int teacherBase_, classBase_, taskBase_;
};

class TTimetableState {
public:
    // The timetable must pass CheckTimetable.
    TTimetableState(const TTimetableTables& tables, TTimetable timetable);

    const TTimetableTables& tables() const { return tables_; }
    const TTimetable& timetable() const { return lessons_; }
    const std::array<int, kCostParts>& parts() const { return parts_; }
    int Hard() const;
    int Soft() const;

    void Place(int lesson, int period, int room);  // the lesson must be unplaced
    void Unplace(int lesson);                      // the lesson must be placed
    void Move(int lesson, int period, int room);
    // The change of the soft cost that moving the placed lesson to the cell would make,
    // without moving it.
    int SoftChangeOfMove(int lesson, int period, int room);

    // How many lessons hold the resource, and one of them (-1 when none).
    int Count(int resource) const { return count_[resource]; }
    int Holder(int resource) const { return holder_[resource]; }
    // Lessons of the task in the room; rooms the task uses.
    int TaskRoomLessons(int task, int room) const { return taskRoom_[task * tables_.rooms + room]; }
    int TaskRooms(int task) const { return taskRooms_[task]; }

private:
    void occupy(int resource, int lesson, TCostPart clash);
    void vacate(int resource, int lesson, TCostPart clash);
    bool holds(int lesson, int resource, int period) const;
    int isolationChange(int cls, int period, int step) const;
    void staticCosts(int lesson, int sign);
    int& part(TCostPart p) { return parts_[static_cast<int>(p)]; }

    const TTimetableTables& tables_;
    TTimetable lessons_;
    std::array<int, kCostParts> parts_{};
    std::vector<int> count_, holder_;
    std::vector<std::vector<int>> lessonsAt_;
    std::vector<int> slotAt_;              // each placed lesson's place in its period's list
    std::vector<int> taskDay_, taskRoom_;  // lessons of a task by day, by room
    std::vector<int> taskDays_, taskRooms_;
};

}  // namespace business
