#pragma once
// The base tables as the maintenance window edits them: any table or view the file holds,
// opened by name; edits of Room and Period keep the timetable's cells and crosstab views in
// step, each in one transaction with the edit itself; dates are stored as ISO text, the bell
// schedule's times as "HH:MM" after a check.
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"

namespace business {

// Whether the list holds the name, ASCII case ignored, as table names compare.
bool IsListedName(const std::vector<std::string>& names, std::string_view name);

// Creates the cell of every room and period that has none, its code equal to its ID;
// answers how many.
int CreateMissingCells(db::Connection& connection);

class TBaseTableRows : public db::Query {
public:
    explicit TBaseTableRows(db::Connection& connection);

    // Reopens on the named table or view, which must be one the file lists (case
    // ignored); answers the row count. Throws with the engine's text otherwise.
    int OpenBaseTable(const std::string& name);

protected:
    // Room and Period: a new row gets its cells, a changed code takes its cells along, a
    // deleted row takes its free cells with it; one with placed cells is refused, saying
    // how many. The crosstab views follow the periods.
    void writeUpdate(const db::Row& before, db::Row& after) override;
    void writeInsert(db::Row& row) override;
    void writeDelete(const db::Row& row) override;

private:
    enum class Kind { Other, Room, Period, BellSchedule };
    Kind kind() const;
    std::string code(const db::Row& row) const;
    // A date typed in any common form into a column declared DATE or DATETIME is stored
    // as ISO text, which the program compares (a term typed "2026/09/01" would otherwise
    // never be current); a text that is no date is refused. On update only changed fields.
    void storeDatesAsIso(const db::Row* before, db::Row& row);
    // A bell-schedule row is stored only when its times read and its end follows its start
    // (CheckedBellTime), its times as "HH:MM".
    void storeBellTime(db::Row& row) const;
    void afterChange(Kind kind);
};

}  // namespace business
