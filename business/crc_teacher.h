#pragma once
// The teacher timetable's store: value lists over the placed lessons of teachers, and the
// teacher crosstab for a window.
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"

namespace business {

struct TCrcTeacher {
    std::vector<std::string> FTeacherNames;  // the teachers to show
    std::string FPeriod;                     // lists: periods ending with this
    std::string FRoom;                       // lists: rooms beginning with this
};

class TCrcTeacherDBProcess {
public:
    explicit TCrcTeacherDBProcess(db::Connection& connection);

    // Distinct values of a vCrcTeacher column over lessons whose room begins with FRoom and
    // whose period ends with FPeriod, where the condition (program text, ? for params) holds.
    void ListTeacherValues(const TCrcTeacher& entry, const std::string& column,
                           const std::string& condition, const db::Params& params,
                           std::vector<std::string>& list);
    // Opens on GridQuery() the crosstab rows of the named teachers (an empty name: the
    // teachers without one); answers the row count.
    int OpenTeacherTimetable(const TCrcTeacher& entry);
    db::Query& GridQuery() { return grid_; }

private:
    db::Query lookup_;
    db::Query grid_;
};

}  // namespace business
