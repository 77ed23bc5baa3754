/*
 * Runs SQL on a connection, loads all its rows into the RowSet base through load(), and records
 * how edits can go back. open() notes, for each field, the base-table column behind it and which
 * fields hold that table's primary key. When RowSet's post() or remove() calls writeUpdate,
 * writeInsert or writeDelete, those records become UPDATE, INSERT and DELETE statements with `?`
 * marks. A stored row is found by its key fields when the result shows the whole key, otherwise by
 * every column it shows.
 */
#include "db/query.h"

#include "db/statement.h"

namespace db {

void Query::setSql(std::string sql, Params params) {
    sql_ = std::move(sql);
    params_ = std::move(params);
}

void Query::open(std::string sql, Params params) {
    setSql(std::move(sql), std::move(params));
    open();
}

void Query::open() {
    // Every row is read before any member but sql_ changes, so a failing statement leaves the
    // result, base table and key fields already held.
    Statement st(connection_, sql_, params_);
    const int n = st.columnCount();
    std::vector<std::string> columns;
    std::vector<std::string> origins;
    std::vector<bool> booleans;
    std::string table;
    bool oneTable = true;
    for (int i = 0; i < n; ++i) {
        columns.push_back(st.columnName(i));
        ColumnOrigin origin = st.columnOrigin(i);
        booleans.push_back(origin.boolean);
        // An expression column cannot be written, but it does not stop the other columns from
        // being written.
        if (origin.table.empty()) {
            origins.emplace_back();
            continue;
        }
        // A column from an attached file, or from a second table, makes the whole result
        // read-only.
        if (origin.attached) oneTable = false;
        if (table.empty()) table = origin.table;
        else if (table != origin.table) oneTable = false;
        origins.push_back(std::move(origin.column));
    }
    std::vector<Row> rows;
    while (st.step()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row.push_back(st.column(i));
        rows.push_back(std::move(row));
    }

    // If no column has a table behind it, table stays empty, so the result is read-only as well.
    baseTable_ = oneTable ? table : std::string();
    origins_ = std::move(origins);
    keyFields_.clear();
    if (!baseTable_.empty()) {
        // Each key column must appear among the fields, by exact name. If one is missing,
        // keyFields_ is emptied and rows are found by all their columns instead. Where two fields
        // share a column, the later one is used.
        for (const auto& key : connection_.primaryKeyColumns(baseTable_)) {
            int found = -1;
            for (int i = 0; i < n; ++i)
                if (origins_[i] == key) found = i;
            if (found < 0) {
                keyFields_.clear();
                break;
            }
            keyFields_.push_back(found);
        }
    }
    load(std::move(columns), std::move(rows), std::move(booleans));
}

int Query::execute() { return connection_.execute(sql_, params_); }

void Query::requery() {
    // The key is taken before open(). open() reloads through load(), which drops any unposted edit
    // and makes the first row current.
    std::optional<Row> key;
    if (isActive() && !eof() && !bof() && !keyFields_.empty()) {
        Row k;
        for (int f : keyFields_) k.push_back(row(rowNumber()).at(f));
        key = std::move(k);
    }
    open();
    if (!key) return;
    // With no saved key, or no reloaded row holding it, the cursor stays on the first row.
    for (int r = 0; r < rowCount(); ++r) {
        bool same = true;
        for (std::size_t i = 0; i < keyFields_.size() && same; ++i)
            same = compareValues(row(r).at(keyFields_[i]), (*key)[i]) == 0;
        if (same) {
            moveTo(r);
            return;
        }
    }
}

void Query::requireWritable() const {
    if (baseTable_.empty())
        throw Error("这个结果集的字段不只来自一个表，不能写入：" + sql_);
}

// Finds the stored row by its key, or, for a table without one in the result, by every
// column it shows; the first such row is the one written.
std::string Query::rowCriteria(const Row& row, Params& params) const {
    // Values are appended to params in the order their marks appear. A caller must therefore add
    // the values for earlier marks first, as writeUpdate does with its SET list.
    std::string where;
    auto add = [&](int field, const char* op) {
        if (!where.empty()) where += " AND ";
        where += quoteName(origins_[field]) + op + "?";
        params.push_back(row[field]);
    };
    if (!keyFields_.empty()) {
        for (int f : keyFields_) add(f, " = ");
        return where;
    }
    // The server's null-safe equality and row identity have other names.
    const bool server = connection_.onServer();
    // Comparisons are null-safe, so a NULL shown matches a NULL stored. The row-identity subquery
    // with LIMIT 1 picks one row even when several stored rows hold the same values.
    for (std::size_t f = 0; f < origins_.size(); ++f)
        if (!origins_[f].empty()) add(static_cast<int>(f), server ? " IS NOT DISTINCT FROM " : " IS ");
    const std::string rowid = server ? "ctid" : "rowid";
    return rowid + " = (SELECT " + rowid + " FROM " + quoteName(baseTable_) + " WHERE " + where +
           " LIMIT 1)";
}

void Query::writeUpdate(const Row& before, Row& after) {
    requireWritable();
    std::string sets;
    Params params;
    for (std::size_t f = 0; f < after.size(); ++f) {
        // A change of variant alternative counts as a change even where compareValues would find
        // the two values equal.
        const bool changed = after[f].index() != before[f].index() ||
                             compareValues(after[f], before[f]) != 0;
        if (!changed) continue;
        if (origins_[f].empty()) throw Error("字段不能写入：" + fieldNames()[f]);
        if (!sets.empty()) sets += ", ";
        sets += quoteName(origins_[f]) + " = ?";
        params.push_back(after[f]);
    }
    if (sets.empty()) return;
    const std::string where = rowCriteria(before, params);
    const int changed = connection_.execute(
        "UPDATE " + quoteName(baseTable_) + " SET " + sets + " WHERE " + where, params);
    // A count other than one means the criteria no longer match one row, for instance when the row
    // was deleted or changed since it was read.
    if (changed != 1) throw Error("记录已被删除或改动，无法保存");
}

void Query::writeInsert(Row& row) {
    requireWritable();
    std::string names, marks;
    Params params;
    for (std::size_t f = 0; f < row.size(); ++f) {
        // NULL fields are left out so the table's defaults apply. When every field is NULL, the
        // row is inserted with DEFAULT VALUES.
        if (isNull(row[f])) continue;
        if (origins_[f].empty()) throw Error("字段不能写入：" + fieldNames()[f]);
        if (!names.empty()) names += ", ", marks += ", ";
        names += quoteName(origins_[f]);
        marks += "?";
        params.push_back(row[f]);
    }
    // The table may have filled columns (a counter, defaults); the row shows what was stored.
    std::string stored;
    std::vector<int> fields;
    for (std::size_t f = 0; f < origins_.size(); ++f) {
        if (origins_[f].empty()) continue;
        if (!stored.empty()) stored += ", ";
        stored += quoteName(origins_[f]);
        fields.push_back(static_cast<int>(f));
    }
    // The i-th returned value belongs to field fields[i]. Without RETURNING no row comes back, and
    // the row stays as given.
    const std::string returning = fields.empty() ? "" : " RETURNING " + stored;
    const std::string table = quoteName(baseTable_);
    Statement st(connection_,
                 names.empty() ? "INSERT INTO " + table + " DEFAULT VALUES" + returning
                               : "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")" +
                                     returning,
                 params);
    if (!st.step()) return;
    for (std::size_t i = 0; i < fields.size(); ++i) row[fields[i]] = st.column(static_cast<int>(i));
    while (st.step()) {
    }
}

void Query::writeDelete(const Row& row) {
    requireWritable();
    Params params;
    const std::string where = rowCriteria(row, params);
    const int changed =
        connection_.execute("DELETE FROM " + quoteName(baseTable_) + " WHERE " + where, params);
    if (changed != 1) throw Error("记录已被删除，无法删除");
}

}  // namespace db
