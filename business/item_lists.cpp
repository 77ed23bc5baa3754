/*
 * Fills lists for drop-down and check controls on top of db::Query. Each entry point first
 * confirms through requireColumns that the named table and columns exist. It then quotes the names
 * into the SQL and binds values as parameters. ListOrder supplies the ORDER BY term, which
 * db::distinctOrdered combines with DISTINCT selects. ListDistinctLines splits a comma list of
 * column names and joins each result row into one line. Each class owns one query on the
 * connection, opened and closed within each call.
 */
#include "business/item_lists.h"

#include <algorithm>
#include <strings.h>

#include "db/collation.h"

namespace business {

std::string ListOrder(const std::string& table, const std::string& column) {
    // The column named with its table: inside the look-up, 节时 alone would be the period's own.
    if (column == "节时")
        return "(SELECT min(p.ID) FROM Period p WHERE trim(p.节时) = trim(" + db::quoteName(table) + "." +
               db::quoteName(column) + ")), " + db::byName(column);
    return db::byName(column);
}

void requireColumns(db::Connection& connection, const std::string& table,
                    const std::vector<std::string>& columns) {
    // A missing table is reported before any column is looked at.
    if (!connection.hasObject(table)) throw db::Error("没有这个表：" + table);
    const auto known = connection.columnNames(table);
    for (const auto& column : columns) {
        const bool found = std::any_of(known.begin(), known.end(), [&](const std::string& k) {
            // Names compare case-insensitively, so "id" is accepted for a column stored as "ID".
            return strcasecmp(k.c_str(), column.c_str()) == 0;
        });
        if (!found) throw db::Error("表 " + table + " 没有字段：" + column);
    }
}

std::vector<std::string> ListDistinctLines(db::Query& query, const std::string& view,
                                           const std::string& columns, const std::string& where,
                                           const db::Params& params) {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        // Splits on each comma and trims spaces and tabs, so "A, B ,C" gives A, B and C. An empty
        // piece is passed on as an empty name.
        const auto comma = columns.find(',', start);
        std::string name = columns.substr(start, comma - start);
        const auto first = name.find_first_not_of(" \t");
        names.push_back(first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(" \t") - first + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The names are checked before they reach the SQL text, where quoteName is what puts them in.
    requireColumns(query.connection(), view, names);
    std::string select, order;
    for (const auto& name : names) {
        select += (select.empty() ? "" : ", ") + db::quoteName(name);
        order += (order.empty() ? "" : ", ") + ListOrder(view, name);
    }
    // `where` is appended exactly as given, and its ? marks are bound from params.
    query.open(db::distinctOrdered("SELECT DISTINCT " + select + " FROM " + db::quoteName(view) + where, view, order),
               params);
    std::vector<std::string> lines;
    for (query.first(); !query.eof(); query.next()) {
        std::string line;
        // Fields are joined with ", ", so a row of A and B gives "A, B".
        for (int i = 0; i < query.fieldCount(); ++i) line += (i ? ", " : "") + query.field(i).asText();
        lines.push_back(line);
    }
    query.close();
    return lines;
}

TGetAndFillItems::TGetAndFillItems(db::Connection& connection) : query_(connection) {
    // Calls ensureOpen on the connection, so the methods can query straight away.
    connection.ensureOpen();
}

std::vector<std::string> TGetAndFillItems::FillDistinctItems(const std::string& table,
                                                             const std::string& column,
                                                             const std::string& condition,
                                                             const db::Params& params) {
    requireColumns(query_.connection(), table, {column});
    query_.open(db::distinctOrdered("SELECT DISTINCT " + db::quoteName(column) + " FROM " + db::quoteName(table) +
                                        " WHERE " + condition,
                                    table, ListOrder(table, column)),
                params);
    // columnTexts(0) reads the single selected column from every row.
    std::vector<std::string> items = query_.columnTexts(0);
    query_.close();
    return items;
}

db::Value TGetAndFillItems::GetFirstValue(const std::string& table, const std::string& column,
                                          const std::string& condition, const db::Params& params) {
    requireColumns(query_.connection(), table, {column});
    query_.open("SELECT " + db::quoteName(column) + " FROM " + db::quoteName(table) + " WHERE " +
                    condition,
                params);
    // When no row matches, the result is a default db::Value.
    const db::Value value = query_.isEmpty() ? db::Value{} : query_.field(0).value();
    query_.close();
    return value;
}

TItemsKeyChange::TItemsKeyChange(db::Connection& connection) : query_(connection) {
    connection.ensureOpen();
}

std::optional<std::string> TItemsKeyChange::FindByTypedText(const std::string& table,
                                                            const std::string& keyColumn,
                                                            const std::string& resultColumn,
                                                            const std::string& text) {
    requireColumns(query_.connection(), table, {keyColumn, resultColumn});
    // The typed text is escaped for LIKE with backslash as the escape character and wrapped in %,
    // so "50%" is matched literally anywhere in the key. With no ORDER BY, the database decides
    // which matching row comes first.
    query_.open("SELECT " + db::quoteName(resultColumn) + " FROM " + db::quoteName(table) +
                    " WHERE " + db::quoteName(keyColumn) + " LIKE ? ESCAPE '\\'",
                {"%" + db::escapeLike(text) + "%"});
    std::optional<std::string> found;
    // Finding nothing gives an empty optional, which is distinct from finding an empty text.
    if (!query_.isEmpty()) found = query_.field(0).asText();
    query_.close();
    return found;
}

}  // namespace business
