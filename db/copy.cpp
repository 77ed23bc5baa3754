#include "db/copy.h"

#include <strings.h>

#include "db/schema.h"
#include "db/statement.h"

namespace db {

namespace {

// The target's spelling of a source column, or empty when it has none (names compare
// without ASCII case: the server folds them).
std::string matchingColumn(const std::vector<std::string>& columns, const std::string& name) {
    for (const auto& c : columns)
        if (strcasecmp(c.c_str(), name.c_str()) == 0) return c;
    return {};
}

std::int64_t copyTable(Connection& from, Connection& to, const std::string& table) {
    const std::vector<std::string> targetColumns = to.columnNames(table);
    std::string names, marks;
    std::vector<std::string> sourceColumns;
    for (const auto& column : from.columnNames(table)) {
        const std::string target = matchingColumn(targetColumns, column);
        if (target.empty()) throw Error("目标数据库的表 " + table + " 没有字段 " + column);
        sourceColumns.push_back(column);
        if (!names.empty()) names += ", ", marks += ", ";
        names += quoteName(target);
        marks += "?";
    }
    std::string select;
    for (const auto& column : sourceColumns) select += (select.empty() ? "" : ", ") + quoteName(column);
    const std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    // The new schema's default rows (the bell schedule's) give way to the source's own.
    to.execute("DELETE FROM " + table);  // a name of the target's schema, as the insert below
    std::int64_t rows = 0;
    Statement source(from, "SELECT " + select + " FROM " + quoteName(table));
    while (source.step()) {
        Params values;
        for (int i = 0; i < source.columnCount(); ++i) values.push_back(source.column(i));
        to.execute(insert, values);
        ++rows;
    }
    return rows;
}

}  // namespace

std::vector<std::pair<std::string, std::int64_t>> copyDatabase(Connection& from,
                                                               const std::string& target,
                                                               const std::string& password) {
    std::vector<std::pair<std::string, std::int64_t>> copied;
    schema::createDatabase(target, password, [&](Connection& to) {
        const auto tables = from.tableNames();
        for (const auto& table : tables)
            if (!to.hasObject(table)) throw Error("目标数据库没有表 " + table);
        for (const auto& table : tables) copied.emplace_back(table, copyTable(from, to, table));
        schema::refreshCrosstabViews(to);
    });
    return copied;
}

}  // namespace db
