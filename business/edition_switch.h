#pragma once
// Which edition a copy of the file runs as, and for which department.
#include <string>

#include "business/working_context.h"

namespace business {

// Makes the named edition active and the named department with it (empty: none, the
// academic affairs office itself), together or not at all. The working-context objects
// keep their values: the switch takes effect at the next start.
void SetEditionAndDept(db::Connection& connection, TVerType& ver, TCurrentDept& dept,
                       const std::string& verName, const std::string& deptName);

}  // namespace business
