/*
 * Compares two row sets of one table by key and builds a combined comparison table plus the lists,
 * counts and texts that describe it. CompareTables checks the table and key, selects both sides
 * ordered by key and passes them to CompareRows. KeysOfCategory and OpenRowsOfKeys work from the
 * key lists CompareRows produces, whose checked and enabled flags mark each key's category. The
 * key checks and integer reads that can throw all come before the comparison table is filled.
 */
#include "business/table_compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "business/base_tables.h"
#include "db/query.h"

namespace business {

namespace {

namespace kind = compare_kind;

// Keys match with ASCII case ignored, as the row sets' look-ups do.
std::string keyOf(const db::Value& v) {
    std::string text = db::toText(v);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::int64_t integerKey(const db::Value& v, const std::string& keyField) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    // Whole doubles below 1e15 count as integers: 3.0 gives 3, while 3.5 is refused.
    if (auto d = std::get_if<double>(&v); d && *d == std::floor(*d) && std::fabs(*d) < 1e15)
        return static_cast<std::int64_t>(*d);
    if (auto s = std::get_if<std::string>(&v)) {
        std::int64_t i = 0;
        const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), i);
        // The whole text must parse, so "42" gives 42 while "42a", " 42" and "+42" are refused.
        if (ec == std::errc() && end == s->data() + s->size()) return i;
    }
    throw db::Error("键值不是整数，无法比较：" + keyField + " " + db::toText(v));
}

// Two nulls are equal, a null and a value are not; numbers by value, texts exactly.
bool sameValue(const db::Value& a, const db::Value& b) {
    if (db::isNull(a) || db::isNull(b)) return db::isNull(a) == db::isNull(b);
    return db::compareValues(a, b) == 0;
}

}  // namespace

std::string TCompareResult::StatusText() const {
    return "B中比较记录 " + std::to_string(comparedB) + ",新记录 " + std::to_string(onlyInB.size()) +
           "条;" + "A中比较记录 " + std::to_string(comparedA()) + ",新记录 " +
           std::to_string(onlyInA.size()) + ",不等记录 " + std::to_string(unequal.size()) +
           ",相等记录 " + std::to_string(equal.size());
}

std::string TCompareResult::DifferenceCountText() const {
    return "共" + std::to_string(unequal.size()) + "条";
}

const TCompareResult::Line* TCompareResult::findLine(std::int64_t lineId) const {
    const auto it = lineIndex.find(lineId);
    // The pointer stays valid only while `lines` is not changed.
    return it == lineIndex.end() ? nullptr : &lines[it->second];
}

std::vector<TCompareKey> KeysOfCategory(const std::vector<TCompareKey>& keys, TKeyCategory category) {
    std::vector<TCompareKey> kept;
    for (const auto& k : keys) {
        // Follows the flags CompareRows sets. Unequal A rows are checked and enabled; rows on one
        // side only are unchecked and enabled; equal A rows and B rows also in A are neither. So
        // OnlyHere means checked differs from enabled, and Equal means not enabled.
        const bool keep = category == TKeyCategory::All ||
                          (category == TKeyCategory::Unequal && k.checked) ||
                          (category == TKeyCategory::OnlyHere && k.checked != k.enabled) ||
                          (category == TKeyCategory::Equal && !k.enabled);
        if (keep) kept.push_back(k);
    }
    return kept;
}

void OpenRowsOfKeys(db::Query& rows, const std::string& table, const std::string& keyField,
                    const std::vector<TCompareKey>& keys) {
    db::Connection& c = rows.connection();
    const auto known = c.columnNames(table);
    // Both the table and the key column are confirmed before either name is quoted into the SQL.
    if (!c.hasObject(table) || std::find(known.begin(), known.end(), keyField) == known.end())
        throw db::Error("表 " + table + " 没有字段：" + keyField);
    const std::string select = "SELECT * FROM " + db::quoteName(table);
    if (keys.empty()) {
        rows.open(select);
        return;
    }
    std::vector<std::string> texts;
    for (const auto& k : keys) texts.push_back(k.text);
    // isAmong turns all keys into one condition over one bound list, so the statement does not
    // grow with the key count.
    const auto [condition, list] = c.isAmong(db::quoteName(keyField), texts);
    rows.open(select + " WHERE " + condition, {list});
}

std::vector<std::string> ListKeyColumns(db::Connection& connection, const std::string& table) {
    return connection.primaryKeyColumns(table);
}

std::string RequireComparableTable(db::Connection& a, db::Connection& b, const std::string& table) {
    // Only listed tables and views: the program's own bookkeeping (the password check, the
    // file's identity, the marks of unfinished replays) is neither shown nor copied.
    if (table.empty() || !IsListedName(a.tableAndViewNames(), table))
        throw db::Error("主库A没有这个表：" + table);
    if (!IsListedName(b.tableAndViewNames(), table)) throw db::Error("从库B没有这个表：" + table);
    return table;
}

TCompareResult CompareRows(const db::RowSet& a, const db::RowSet& b, const std::string& table,
                           const std::string& keyField, TCompareTable& comparison) {
    if (keyField.empty()) throw db::Error("表 " + table + " 没有主键列，无法比较");
    const int keyA = a.fieldIndex(keyField);
    const auto foundKeyB = b.findField(keyField);
    if (!foundKeyB) throw db::Error("表B没有键字段：" + keyField);
    const int keyB = *foundKeyB;
    const int n = a.fieldCount();
    // Columns are compared by position, not by name; any extra B columns after A's are ignored.
    if (b.fieldCount() < n) throw db::Error("表B的字段少于表A，无法比较：" + table);

    TCompareResult result;
    result.table = table;
    result.keyField = keyField;
    result.columnsA = a.fieldNames();
    result.columnsB = b.fieldNames();
    result.differingColumns.assign(n, false);

    // Each row's partner on the other side (-1: none), through one hash map of B's keys.
    std::unordered_map<std::string, int> rowOfB;
    rowOfB.reserve(b.rowCount());
    // emplace keeps the first B row of a repeated key; a later one stays without a partner and
    // shows as only in B.
    for (int r = 0; r < b.rowCount(); ++r) rowOfB.emplace(keyOf(b.valueAt(r, keyB)), r);
    std::vector<int> partnerOfA(a.rowCount(), -1), partnerOfB(b.rowCount(), -1);
    for (int r = 0; r < a.rowCount(); ++r) {
        const auto match = rowOfB.find(keyOf(a.valueAt(r, keyA)));
        // If the matching B row is already taken, a repeated A key stays unmatched and shows as
        // only in A.
        if (match == rowOfB.end() || partnerOfB[match->second] >= 0) continue;
        partnerOfA[r] = match->second;
        partnerOfB[match->second] = r;
    }
    // LineIDs that never meet: a row only in B is raised above every key.
    std::int64_t largest = 0;
    for (int r = 0; r < a.rowCount(); ++r)
        largest = std::max<std::int64_t>(largest, std::llabs(integerKey(a.valueAt(r, keyA), keyField)));
    for (int r = 0; r < b.rowCount(); ++r)
        if (partnerOfB[r] < 0)
            largest = std::max<std::int64_t>(largest, std::llabs(integerKey(b.valueAt(r, keyB), keyField)));
    while (result.onlyInBOffset <= largest) result.onlyInBOffset *= 10;

    std::vector<std::string> columns = {"LineID", "Comp"};
    for (int i = 0; i < n; ++i) {
        columns.push_back(result.columnsA[i]);
        // A's column i lands at 2 + 2i and B's at 3 + 2i; with two columns the width is six.
        columns.push_back("B." + result.columnsB[i]);
    }
    const std::size_t width = columns.size();
    std::vector<db::Row> out;
    // B-only rows come first, then every A row in A's order; `lines` follows the same order.
    out.reserve(a.rowCount() + b.rowCount());
    result.lines.reserve(out.capacity());
    result.keysA.reserve(a.rowCount());
    result.keysB.reserve(b.rowCount());
    result.lineIndex.reserve(out.capacity());
    const auto addLine = [&](db::Row& row, std::int64_t lineId, const char* comp,
                             db::Value keyOfA, db::Value keyOfB) {
        row[0] = lineId;
        row[1] = std::string(comp);
        result.lineIndex.emplace(lineId, result.lines.size());
        result.lines.push_back({lineId, comp, std::move(keyOfA), std::move(keyOfB)});
    };

    for (int r = 0; r < b.rowCount(); ++r) {
        ++result.comparedB;
        const db::Value& key = b.valueAt(r, keyB);
        const std::string text = db::toText(key);
        if (partnerOfB[r] >= 0) {
            result.keysB.push_back({text, false, false});
            continue;
        }
        result.differences.push_back("表B多记录:" + keyField + text);
        result.keysB.push_back({text, false, true});
        const std::int64_t lineId = integerKey(key, keyField) + result.onlyInBOffset;
        db::Row& row = out.emplace_back(width);
        // Only B's side is filled; A's columns stay null.
        for (int i = 0; i < n; ++i) row[3 + 2 * i] = b.valueAt(r, i);
        addLine(row, lineId, kind::kOnlyInB, {}, key);
        result.onlyInB.push_back(lineId);
    }

    for (int r = 0; r < a.rowCount(); ++r) {
        const db::Value& key = a.valueAt(r, keyA);
        const std::string text = db::toText(key);
        const std::int64_t lineId = integerKey(key, keyField);
        db::Row& row = out.emplace_back(width);
        const int rb = partnerOfA[r];
        if (rb < 0) {
            result.differences.push_back("表A多:" + keyField);
            for (int i = 0; i < n; ++i) row[2 + 2 * i] = a.valueAt(r, i);
            addLine(row, lineId, kind::kOnlyInA, key, {});
            result.onlyInA.push_back(lineId);
            result.keysA.push_back({text, false, true});
            continue;
        }
        // The key shows on both sides; other columns of a matched row are filled only where they
        // differ, so equal values stay null.
        row[2 + 2 * keyA] = key;
        // B's key is shown only when its position lies within A's column count.
        if (keyB < n) row[3 + 2 * keyB] = b.valueAt(rb, keyB);
        std::string difference;
        int unequalCount = 0;
        for (int i = 0; i < n; ++i) {
            const db::Value& va = a.valueAt(r, i);
            const db::Value& vb = b.valueAt(rb, i);
            if (sameValue(va, vb)) continue;
            row[2 + 2 * i] = va;
            row[3 + 2 * i] = vb;
            difference += "," + result.columnsA[i] + ":" + "表A." + db::toText(va) + "-" + "表B." +
                          db::toText(vb);
            result.differingColumns[i] = true;
            ++unequalCount;
        }
        const bool equal = unequalCount == 0;
        addLine(row, lineId, equal ? kind::kEqual : kind::kUnequal, key, b.valueAt(rb, keyB));
        (equal ? result.equal : result.unequal).push_back(lineId);
        result.keysA.push_back({text, !equal, !equal});
        if (!equal)
            result.differences.push_back(keyField + ":" + text + difference + ",共" +
                                         std::to_string(unequalCount) + "项");
    }
    // Filled last, after every throw above.
    comparison.Fill(std::move(columns), std::move(out));
    return result;
}

TCompareResult CompareTables(db::Connection& a, db::Connection& b, const std::string& table,
                             const std::string& keyField, TCompareTable& comparison) {
    const std::string name = RequireComparableTable(a, b, table);
    // The key is checked against A's columns before it is quoted into ORDER BY; a key missing from
    // B is caught by CompareRows.
    if (keyField.empty()) throw db::Error("表 " + table + " 没有主键列，无法比较");
    const auto known = a.columnNames(name);
    if (std::find(known.begin(), known.end(), keyField) == known.end())
        throw db::Error("表 " + table + " 没有字段：" + keyField);
    const std::string sql = "SELECT * FROM " + db::quoteName(name) + " ORDER BY " + db::quoteName(keyField);
    db::Query rowsA(a), rowsB(b);
    rowsA.open(sql);
    rowsB.open(sql);
    return CompareRows(rowsA, rowsB, name, keyField, comparison);
}

}  // namespace business
