#pragma once
// The tables, views and indexes of a database file, and the crosstab views generated
// from the periods of the week.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace db::schema {

// Creates a new file with every table, view and index, and what `fill` writes in the same
// transaction; refuses a file that exists. The file is made under a temporary name beside
// `path` and takes its name only when complete: a run killed half-way leaves no file there.
// A server database's URI instead: the database exists, must be empty, and is filled in one
// transaction.
void createDatabase(const std::string& path, const std::string& password,
                    const std::function<void(Connection&)>& fill = {});

// The operation log table, as the system update creates it in an older file.
extern const std::string_view kCreateLogTable;

// The table of the file's random identity, and the script that gives a file one when it has
// none (every new file; older ones through the system update).
extern const std::string_view kFileIdentityTable;
extern const std::string_view kEnsureFileIdentity;

// The tables of the periods and rooms where a teacher, class, room or task must not go, as
// the system update creates them in an older file.
extern const std::string_view kCreateWishTables;

// 作息时间: when each lesson of the day begins and ends, with a usual college day's times, as
// the system update creates it in an older file.
extern const std::string_view kCreateBellSchedule;

// The file's identity, or empty text for an older file that has none.
std::string fileIdentity(Connection& connection);

struct ViewDefinition {
    std::string name;
    std::string sql;  // the whole CREATE VIEW statement
};

// The three counting views and their three crosstabs by day, in the order they depend on
// each other; the crosstabs take their day columns from the current periods.
std::vector<ViewDefinition> countingViews(Connection& connection);

// Refuses a database that is not one of this program's files (another program's tables, or
// none at all), naming the tables it lacks. Older files of the program pass.
void checkProgramFile(Connection& connection);

// Rebuilds each crosstab view that exists but no longer matches the periods it was built
// from. A missing view is left missing. Answers the names rebuilt.
std::vector<std::string> refreshCrosstabViews(Connection& connection);

struct PeriodColumn {
    std::string code;  // Period.编号
    std::string name;  // trimmed Period.节时, the column title
};

// The periods of the week in table order, as the timetable grids and views show them.
std::vector<PeriodColumn> loadPeriods(Connection& connection);

// A period's name as the grids and views show it.
std::string trimmedPeriodName(std::string_view name);

}  // namespace db::schema
