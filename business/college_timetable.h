#pragma once
// A college's timetable as the score and the automatic search see it: its periods, rooms,
// teachers, classes and tasks read from the file into a timetable problem, and every lesson
// the file holds or still owes. The mapping back to the file (codes and names of periods,
// rooms, cells and tasks) comes with it, so that a search's result can be written through
// the placement engine and a costly place can be named.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "business/timetable_problem.h"
#include "db/connection.h"

namespace business {

struct TCollegeTimetable {
    TTimetableProblem problem;
    // The lessons in the file's cells, fixed (the user's), then the open periods of each task.
    TTimetable timetable;

    // By problem period, room and task: what the file calls them.
    std::vector<std::string> periodCodes, periodNames;
    std::vector<std::string> roomCodes;  // the rooms' names are in the problem
    std::vector<std::string> taskCodes;
    // By lesson: the code of the cell it is in; empty while it is open.
    std::vector<std::string> lessonCells;
    // (room, period) → the code of the cell.
    std::map<std::pair<int, int>, std::string> cells;
    // Periods left out of the search because their name meets another period's (the
    // engine takes a period to clash with every period whose name ends with its own), and
    // the lessons placed in them, which stay as they are.
    std::vector<std::string> periodsLeftOut;
    int lessonsLeftOut = 0;
};

// The day (0 for "一" … 6 for "日") and the lesson of the day a period's name stands for:
// "一12D" is Monday's lesson 1, "一12S" its lesson 2, "一34D" lesson 3. False when the name
// is not of that form.
bool PeriodPlace(const std::string& name, int& day, int& lesson);

// Reads the whole timetable of the open file. `undecidedTeacher`: the placeholder
// teacher's name, never tested, as the engine does.
TCollegeTimetable LoadCollegeTimetable(db::Connection& connection,
                                       const std::string& undecidedTeacher);

}  // namespace business
