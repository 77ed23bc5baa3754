#pragma once
// Turning course-plan tasks into scheduling tasks: a single class per task, or one task for
// a combined group; and undoing it for a task with no placed period. Each runs in one
// transaction, so no course-plan task is ever linked to a task that was not created.
#include <string>
#include <vector>

#include "db/connection.h"

namespace business {

// One scheduling task for each course-plan task, in order; answers their codes.
std::vector<std::string> SetSingleGroups(db::Connection& connection,
                                         const std::vector<std::string>& planTaskCodes,
                                         const std::string& deptID);

// One scheduling task for all of them, named and sized as given; answers its code.
std::string SetCombinedGroup(db::Connection& connection, const std::vector<std::string>& planTaskCodes,
                             const std::string& groupName, int groupSize, const std::string& deptID);

struct ResetResult {
    enum class Kind { Reset, NotFound, HasPlacedPeriods, OtherTerm };
    Kind kind = Kind::NotFound;
    std::string warning;                     // HasPlacedPeriods, OtherTerm: the text to show
    std::vector<std::string> planTaskCodes;  // Reset: the course-plan tasks set free again
    std::vector<std::string> planTaskLines;  // their list lines, "任务编号, 开课编号, …"
};

// Deletes the scheduling task when it has no placed period and returns its course-plan
// tasks of `term` to the unset state. A task whose course-plan tasks are all of other terms
// stays as it is (OtherTerm); one that serves no course-plan task at all is deleted.
ResetResult ResetCrcTask(db::Connection& connection, const std::string& crcTaskCode,
                         const std::string& term);

}  // namespace business
