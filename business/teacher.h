#pragma once
// Teachers: look-up by name or staff number, the lists of the task setting window, and
// adding a teacher whose department is given by code or name.
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"

namespace business {

struct TTeacher {
    std::string FStaffNo;
    std::string FName;
    std::string FSex;
    std::string FDept;  // department name from vTeacher; code or name when adding
    std::string FTeacherType;
    std::string FTeacherStatus;
    std::string FJoinTerm;
    std::string FMemo;
};

class TTeacherDBProcess {
public:
    explicit TTeacherDBProcess(db::Connection& connection);

    // Fills the first teacher whose name is FName or whose staff number is FStaffNo;
    // false and the record unchanged when none.
    bool GetTeacher(TTeacher& teacher);
    // The distinct values of a vTeacher column (checked against the view) over all teachers.
    void ListTeacherColumn(const std::string& column, std::vector<std::string>& list);
    // Adds the teacher; errors of the table (a staff number already taken) reach the caller.
    void InsertTeacher(const TTeacher& teacher);

private:
    db::Connection& connection_;
    db::Query query_;
};

}  // namespace business
