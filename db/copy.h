#pragma once
// A whole college from one database into a new one: a file to a server database and back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"

namespace db {

// Makes `target` (a file that must not exist, or an empty server database) with the
// program's schema and copies every table of `from` into it, the log included, in one
// transaction. Refuses a source table the schema does not know. Answers each table copied
// with its number of rows.
std::vector<std::pair<std::string, std::int64_t>> copyDatabase(Connection& from,
                                                               const std::string& target,
                                                               const std::string& password);

}  // namespace db
