#pragma once
// The files of the curriculum-based course timetabling competition: its instances (.ctt,
// and the extended .ectt, whose room constraints become rooms a course may not use; its
// other additions are ignored) read into a timetable problem, and its solutions, one line
// `course room day period` per lecture (day and period from 0), written and read.
// A course is a task, a curriculum a class, and a course in several curricula a combined
// task. A bad file throws std::runtime_error with a message that names its line.
#include <istream>
#include <ostream>
#include <string>

#include "business/timetable_problem.h"

namespace business {

struct TCttInstance {
    std::string name;
    TTimetableProblem problem;
};

TCttInstance ReadCttInstance(std::istream& in);
TCttInstance ReadCttInstanceFile(const std::string& path);

// One line per placed lesson; unplaced lessons have none.
void WriteCttSolution(std::ostream& out, const TTimetableProblem& problem,
                      const TTimetable& timetable);
// The lessons of each course in the order of their lines; lessons without a line unplaced.
TTimetable ReadCttSolution(std::istream& in, const TTimetableProblem& problem);

}  // namespace business
