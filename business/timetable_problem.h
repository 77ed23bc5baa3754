#pragma once
// A timetable to make, as plain integer-indexed arrays: what the score and the automatic
// search work on, whatever the timetable came from (a college's file, a competition
// instance). Everything refers to other things by index; -1 means none.
#include <string>
#include <vector>

namespace business {

struct TTimetableProblem {
    struct Period {
        int day = 0;
        int slot = 0;  // its lesson's place in the day: slot ± 1 of the same day are adjacent
    };
    struct Room {
        std::string name;
        int capacity = 0;                   // seats; 0: unknown, never too small
        int kind = -1;                      // -1: none
        std::vector<int> forbiddenPeriods;  // no lesson may use the room then
        std::vector<int> missingPeriods;    // the room has no cell then
    };
    // A teacher or a class.
    struct Person {
        std::string name;
        std::vector<int> forbiddenPeriods;
    };
    struct Task {
        std::string name;
        int lessons = 0;
        int teacher = -1;          // -1: none or the placeholder, never tested
        std::vector<int> classes;  // a combined task has several
        int students = 0;
        int roomKind = -1;  // -1: any room
        int minDays = 0;    // its lessons should fall on at least so many days
        std::vector<int> forbiddenPeriods;
        std::vector<int> forbiddenRooms;
    };

    int days = 0;
    std::vector<Period> periods;
    std::vector<Room> rooms;
    std::vector<Person> teachers;
    std::vector<Person> classes;
    std::vector<Task> tasks;
};

struct TLesson {
    int task = 0;
    int period = -1;  // -1: unplaced
    int room = -1;
    bool fixed = false;  // placed by the user: the search leaves it unless told otherwise
};

// Every lesson of a timetable, in any order.
using TTimetable = std::vector<TLesson>;

// Every lesson of every task, unplaced, task by task.
TTimetable UnplacedTimetable(const TTimetableProblem& problem);

// Throws std::invalid_argument naming the first index out of range, two periods at one slot
// of a day, a task that lists a class twice, a task whose count of lessons differs from its
// lessons in the timetable, or a lesson with a period and no room.
void CheckTimetable(const TTimetableProblem& problem, const TTimetable& timetable);

}  // namespace business
