#pragma once
// Brings a database file of an earlier release up to what the program expects: the
// operation log table, the file's identity, the wish tables and the bell
// schedule, a cell for every room and period, cell codes equal to
// their IDs, the six counting views, and crosstab views that match the periods.
#include <string>
#include <vector>

#include "db/connection.h"

namespace business {

// Runs in one transaction and answers a message for each step it took, in order; on an
// error nothing is changed and the error reaches the caller. Running it again only
// renumbers the cells, with the same result.
std::vector<std::string> RunSystemUpdate(db::Connection& connection);

}  // namespace business
