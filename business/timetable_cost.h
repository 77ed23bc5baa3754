#pragma once
// The score of a timetable: hard violations counted by kind, soft costs weighted by part,
// and for each part the places that cost it, so that the worst can be listed. The weights
// of the soft parts are those of the curriculum-based course timetabling competition, so
// our score can be compared with its published results; a room of another kind than asked
// is ours. This full evaluation is the score everywhere; the search keeps the same numbers
// up to date move by move and is tested against it.
#include <array>
#include <vector>

#include "business/timetable_problem.h"

namespace business {

enum class TCostPart {
    // Hard: counts. A clash counts the lessons beyond the first of a teacher, a class, a
    // room or a task in one period; a forbidden period or room, each lesson in it (for a
    // class, each class of the lesson for which the period is forbidden).
    TeacherClash,
    ClassClash,
    RoomClash,
    TaskTwiceInPeriod,
    Unplaced,
    TeacherForbidden,
    ClassForbidden,
    RoomForbidden,
    TaskForbidden,
    ForbiddenRoom,
    NoCell,
    // Soft: weighted costs.
    RoomCapacity,    // per lesson, each student beyond the room's seats
    MinWorkingDays,  // per task, each day its placed lessons fall short of its minimum
    IsolatedLesson,  // per lesson and class, no lesson of the class just before or after it
    RoomStability,   // per task, each room beyond the first
    RoomKind,        // per lesson in a room of another kind than its task asks
};
constexpr int kCostParts = static_cast<int>(TCostPart::RoomKind) + 1;
constexpr int kFirstSoftPart = static_cast<int>(TCostPart::RoomCapacity);

constexpr int kCapacityWeight = 1;
constexpr int kMinDaysWeight = 5;
constexpr int kIsolatedWeight = 2;
constexpr int kStabilityWeight = 1;
constexpr int kRoomKindWeight = 10;

// The part's name as the score shows it.
const char* CostPartTitle(TCostPart part);

// One place that costs: the fields that say where are set, the others -1.
struct TCostPlace {
    TCostPart part = TCostPart::Unplaced;
    int cost = 0;  // its share of the part
    int task = -1, teacher = -1, cls = -1, room = -1, period = -1;
    // Clashes: the lessons in the period; unplaced: the task's unplaced lessons; minimum
    // working days: the days it uses; room stability: the rooms it uses; room capacity: the
    // students beyond the seats.
    int count = 0;
};

struct TTimetableCost {
    std::array<int, kCostParts> parts{};
    std::vector<TCostPlace> places;  // by part, then by index

    int part(TCostPart p) const { return parts[static_cast<int>(p)]; }
    int Hard() const;
    int Soft() const;
};

// Throws std::invalid_argument as CheckTimetable does.
TTimetableCost EvaluateTimetable(const TTimetableProblem& problem, const TTimetable& timetable);

}  // namespace business
