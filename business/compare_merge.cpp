/*
 * Merges one table of database B into database A, line by line, from a TCompareResult of the two.
 * For lines of unequal rows it copies chosen columns from B, and for lines only in B it inserts
 * B's row. Lines only in A are marked deleted with a leading "*" in a text column. Each step
 * checks its line's kind first and answers with an outcome. Rows are read fresh by key and
 * addressed by position in A's column list. For CrcTask or Curriculum, the tasks of the rows
 * written are recounted in A.
 */
#include "business/compare_merge.h"

#include <algorithm>
#include <regex>

#include "business/timetable_check.h"
#include "db/query.h"
#include "db/transaction.h"

namespace business {

namespace {

namespace kind = compare_kind;

// Two nulls are equal, and a null equals nothing else. Otherwise compareValues decides.
bool sameValue(const db::Value& a, const db::Value& b) {
    if (db::isNull(a) || db::isNull(b)) return db::isNull(a) == db::isNull(b);
    return db::compareValues(a, b) == 0;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "ab" plus one three-byte
// character gives 3.
std::size_t characterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Skips the first byte and any continuation bytes after it, so exactly one whole UTF-8 character
// goes.
std::string withoutFirstCharacter(const std::string& utf8) {
    std::size_t i = utf8.empty() ? 0 : 1;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    return utf8.substr(i);
}

struct DeclaredColumn {
    std::string type;
    bool text = false;
    std::size_t width = 0;  // 0: none declared
};

// SQLite's own rule: a declared type holding CHAR, CLOB or TEXT is a text column; a width is
// the number in parentheses, as in VARCHAR(20).
DeclaredColumn declared(const std::string& type) {
    DeclaredColumn d{type};
    std::string upper = type;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    d.text = upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
             upper.find("TEXT") != std::string::npos;
    // Only a single number in parentheses counts as a width: "VARCHAR(20)" gives 20, while
    // "DECIMAL(10,2)" gives 0.
    static const std::regex width(R"(\(\s*(\d+)\s*\))");
    std::smatch m;
    if (std::regex_search(type, m, width)) d.width = std::stoul(m[1].str());
    return d;
}

// Case is ignored for ASCII letters only, and lengths must match byte for byte.
bool sameAsciiName(const std::string& a, const char* b) {
    return a.size() == std::char_traits<char>::length(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) ==
                      (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

}  // namespace

// Null and empty text both count as empty. A type other than the five known ones lets every row
// pass.
bool RestrictionPasses(const db::Value& value, const std::string& type) {
    const bool empty = db::isNull(value) || db::toText(value).empty();
    if (type == "Null") return empty;
    if (type == "not Null") return !empty;
    if (type == "False") return !db::toBool(value);
    if (type == "True") return db::toBool(value);
    if (type == "=0") return db::toInteger(value) == 0;
    return true;
}

TCompareMerge::TCompareMerge(db::Connection& a, db::Connection& b, const TCompareResult& compare)
    : a_(a),
      b_(b),
      compare_(compare),
      table_(db::quoteName(RequireComparableTable(a, b, compare.table))),
      key_(db::quoteName(compare.keyField)) {
    // Called only for its throw: a key field missing from A's columns stops construction.
    columnPosition(compare.keyField);
    // A task's counters say how many of A's cells hold it: B's counters tell of B's cells.
    const char* taskColumn = sameAsciiName(compare.table, "CrcTask")      ? "编号"
                             : sameAsciiName(compare.table, "Curriculum") ? "排课任务编号"
                                                                          : nullptr;
    const auto& names = compare.columnsA;
    // taskColumn_ is set only for CrcTask or Curriculum, matched whatever the ASCII case, and only
    // when A's columns include that table's task column.
    if (taskColumn)
        if (const auto at = std::find(names.begin(), names.end(), taskColumn); at != names.end())
            taskColumn_ = static_cast<int>(at - names.begin());
}

// Codes come from every row given, so an update recounts in A both the task A's row held and the
// one B's row holds.
void TCompareMerge::recountTasks(const std::vector<const db::Row*>& rows) {
    if (taskColumn_ < 0) return;
    std::vector<std::string> codes;
    for (const db::Row* row : rows) codes.push_back(db::toText((*row)[taskColumn_]));
    RecountTasks(a_, codes);
}

const TCompareResult::Line& TCompareMerge::line(std::int64_t lineId) const {
    const TCompareResult::Line* found = compare_.findLine(lineId);
    if (!found) throw db::Error("比较结果中没有这一行：" + std::to_string(lineId));
    return *found;
}

int TCompareMerge::columnPosition(const std::string& column) const {
    const auto& names = compare_.columnsA;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == column) return static_cast<int>(i);
    throw db::Error("表 " + compare_.table + " 没有字段：" + column);
}

db::Row TCompareMerge::readRow(db::Connection& c, const db::Value& key, const char* side) {
    db::Query q(c);
    q.open("SELECT * FROM " + table_ + " WHERE " + key_ + " = ?", {key});
    // A row with fewer fields than A's columns counts as missing, since callers index it by A's
    // positions.
    if (q.isEmpty() || q.fieldCount() < static_cast<int>(compare_.columnsA.size()))
        throw db::Error(std::string(side) + "中找不到记录：" + compare_.keyField + " " + db::toText(key));
    return q.row(0);
}

TMergeStep TCompareMerge::UpdateFromB(std::int64_t lineId, const std::vector<std::string>& columns,
                                      const TUpdateRestriction& restriction) {
    const auto& l = line(lineId);
    if (l.comp != kind::kUnequal)
        return {TMergeOutcome::NotApplicable, std::to_string(lineId) + " 非可更新记录！", {}};
    const db::Row rowA = readRow(a_, l.keyA, "主库A");
    const std::string key = db::toText(l.keyA);
    // The restriction is tested on A's current row before B is read. A refusal also carries its
    // text as the note, so batches collect it.
    if (restriction.on && !restriction.column.empty() &&
        !RestrictionPasses(rowA[columnPosition(restriction.column)], restriction.type)) {
        const std::string rejection =
            compare_.keyField + ":" + key + "项" + restriction.column + "非" + restriction.type;
        return {TMergeOutcome::Refused, rejection, rejection};
    }
    const db::Row rowB = readRow(b_, l.keyB, "从库B");
    std::string sets;
    db::Params params;
    for (const auto& column : columns) {
        const int i = columnPosition(column);
        // The first column is never written, and equal columns are skipped. When none differ,
        // nothing is written and the step still reports Done.
        if (i == 0 || sameValue(rowA[i], rowB[i])) continue;
        sets += (sets.empty() ? "" : ", ") + db::quoteName(column) + " = ?";
        params.push_back(rowB[i]);
    }
    if (!sets.empty()) {
        params.push_back(l.keyA);
        // The commit comes only after both the update and the recount have run.
        db::Transaction tx(a_);
        a_.execute("UPDATE " + table_ + " SET " + sets + " WHERE " + key_ + " = ?", params);
        recountTasks({&rowA, &rowB});
        tx.commit();
    }
    return {TMergeOutcome::Done, "更新记录号" + key, {}};
}

TMergeStep TCompareMerge::InsertFromB(std::int64_t lineId) {
    const auto& l = line(lineId);
    if (l.comp != kind::kOnlyInB)
        return {TMergeOutcome::NotApplicable, std::to_string(lineId) + " 记录不需插入！", {}};
    // Keys are compared as lower-cased text, so a B key "Ab" counts as already in A when A holds
    // "aB".
    if (!db::isNull(a_.scalar("SELECT 1 FROM " + table_ + " WHERE lower(CAST(" + key_ + " AS TEXT)) = lower(CAST(? AS TEXT))",
                              {l.keyB})))
        return {TMergeOutcome::AlreadyInA, {}, {}};
    const db::Row rowB = readRow(b_, l.keyB, "从库B");
    std::string names, marks;
    db::Params params;
    // Each column in A's list is written with B's value at the same position, the key included.
    for (std::size_t i = 0; i < compare_.columnsA.size(); ++i) {
        names += (i ? ", " : "") + db::quoteName(compare_.columnsA[i]);
        marks += i ? ", ?" : "?";
        params.push_back(rowB[i]);
    }
    db::Transaction tx(a_);
    a_.execute("INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")", params);
    recountTasks({&rowB});
    tx.commit();
    const std::string key = db::toText(l.keyB);
    return {TMergeOutcome::Done, "插入记录号" + key, compare_.keyField + ":" + key + " 记录被插入主表"};
}

TMergeStep TCompareMerge::MarkDeleted(std::int64_t lineId) {
    const auto& l = line(lineId);
    if (l.comp != kind::kOnlyInA) return {TMergeOutcome::NotApplicable, {}, {}};
    std::vector<DeclaredColumn> types;
    {
        for (const auto& t : a_.columnTypes(compare_.table)) types.push_back(declared(t));
    }
    // A changed column count means positions would no longer line up, so the tables must be
    // compared again.
    if (types.size() != compare_.columnsA.size())
        throw db::Error("表 " + compare_.table + " 的字段已改变，请重新比较");
    // The marked column is the second if it is text, else the first if it is text, else the last.
    const std::size_t marked = types.size() > 1 && types[1].text ? 1
                               : types[0].text                   ? 0
                                                                 : types.size() - 1;
    const db::Row rowA = readRow(a_, l.keyA, "主库A");
    const std::string old = db::toText(rowA[marked]);
    const std::size_t width = types[marked].width;
    // The mark keeps within a declared width: with width 4, "abc" becomes "*abc" but "abcd"
    // becomes "*bcd".
    const std::string value =
        width == 0 || characterCount(old) < width ? "*" + old : "*" + withoutFirstCharacter(old);
    a_.execute("UPDATE " + table_ + " SET " + db::quoteName(compare_.columnsA[marked]) +
                   " = ? WHERE " + key_ + " = ?",
               {value, l.keyA});
    return {TMergeOutcome::Done, "标记删除" + db::toText(l.keyA), {}};
}

TMergeBatch TCompareMerge::UpdateAll(const std::vector<std::int64_t>& lineIds,
                                     const std::vector<std::string>& columns,
                                     const TUpdateRestriction& restriction,
                                     const std::function<void(int)>& progress) {
    return batch(lineIds, kind::kUnequal, "批量更新", progress,
                 [&](std::int64_t id) { return UpdateFromB(id, columns, restriction); });
}

TMergeBatch TCompareMerge::InsertAll(const std::vector<std::int64_t>& lineIds,
                                     const std::function<void(int)>& progress) {
    return batch(lineIds, kind::kOnlyInB, "批量插入", progress,
                 [&](std::int64_t id) { return InsertFromB(id); });
}

// All steps share one transaction on A, committed after the last line. Lines of another kind are
// skipped but still reported to progress, so progress reaches lineIds.size(). Only Done steps add
// to the count, and every non-empty note is kept.
TMergeBatch TCompareMerge::batch(const std::vector<std::int64_t>& lineIds, const char* comp,
                                 const char* what, const std::function<void(int)>& progress,
                                 const std::function<TMergeStep(std::int64_t)>& step) {
    TMergeBatch result;
    db::Transaction tx(a_);
    int done = 0;
    for (const std::int64_t id : lineIds) {
        if (line(id).comp == comp) {
            const TMergeStep s = step(id);
            if (s.outcome == TMergeOutcome::Done) ++result.count;
            if (!s.note.empty()) result.notes.push_back(s.note);
        }
        if (progress) progress(++done);
    }
    tx.commit();
    result.status = std::string(what) + std::to_string(result.count) + "条记录";
    return result;
}

}  // namespace business
