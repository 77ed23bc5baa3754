#pragma once
// A competition instance as a college's file, and a college's placement in the
// competition's solution form: so that the score and the automatic placement can be
// measured against the published results. A curriculum becomes a class, a course a task
// (combined when several curricula take it) taught by its teacher, and every room an
// ordinary room with its seats.
#include <ostream>
#include <string>

#include "business/ctt_instance.h"
#include "db/connection.h"

namespace business {

// Creates the file (refuses one that exists: db::Error); it is left only when complete.
void WriteCttCollege(const TCttInstance& instance, const std::string& path);

// One line `course room day period` per placed lesson of the open file, day and period
// counted from 0 as the period names give them ("一12D": 0 0).
void WriteCollegeCttSolution(db::Connection& connection, const std::string& undecidedTeacher,
                             std::ostream& out);

// The name of the period at that day and lesson of the day (both from 0): "一12D", "一12S",
// "一34D", … Throws std::invalid_argument past Sunday or past the tenth lesson.
std::string CttPeriodName(int day, int lesson);

}  // namespace business
