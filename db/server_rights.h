#pragma once
// Login roles and their rights on a server database: one role for the office, which owns
// the college and may change everything, and one per department (a row of "system"), which
// reads everything and writes only its own tasks and lessons (docs/architecture.md, rights).
#include <string>
#include <vector>

namespace db {

struct ServerRole {
    std::string name;    // <database>_office or <database>_dept_<DeptID>
    std::string deptId;  // empty for the office
    std::string dept;    // the department's name; empty for the office
};

// The office's and a department's role name on the database named `database`.
std::string officeRoleName(const std::string& database);
std::string deptRoleName(const std::string& database, const std::string& deptId);

// Makes the server database at `uri` ready for several departments: the program's schema
// when it is empty (a college copied there keeps its data), then the roles of the office
// and of every department, their mapping, grants and row-level policies; run again, it
// brings them up to date (a department added since gets its role). Refuses a file, a login
// role that may not create roles, a role name the server would cut short, and a role of
// that name that another database made. Answers the roles, the office's first.
std::vector<ServerRole> initServerRights(const std::string& uri);

}  // namespace db
