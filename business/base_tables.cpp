/*
 * Edits base tables through db::Query's write hooks. Every insert and update first stores date
 * columns as ISO text, and bell-schedule rows are checked and normalized. Rows of Room or Period
 * also change Curriculum in the same transaction as the edit. A changed code is carried into
 * Curriculum's link column, a new row gets its cells through CreateMissingCells, and a deleted row
 * takes its cells with it unless any is placed. A change of periods also refreshes the crosstab
 * views.
 */
#include "business/base_tables.h"

#include <algorithm>
#include <cctype>

#include "business/bell_schedule.h"
#include "db/datetime.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

// Room and Period share a shape: Curriculum refers to a row by its 编号 in the column named
// like the row's own name column.
const char* linkColumn(bool room) { return room ? "教室" : "节时"; }

}  // namespace

// Lengths must match and only ASCII letters fold: "room" matches "Room", while "Rooms" does not.
bool IsListedName(const std::vector<std::string>& names, std::string_view name) {
    const auto same = [&](const std::string& n) {
        return std::equal(n.begin(), n.end(), name.begin(), name.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    return std::any_of(names.begin(), names.end(), same);
}

int CreateMissingCells(db::Connection& connection) {
    db::Transaction tx(connection);
    // Inserts one cell for each room and period pair that has none, in room ID then period ID
    // order; the new rows have no 编号 yet.
    const int created = connection.execute(
        "INSERT INTO Curriculum (教室, 节时) SELECT r.编号, p.编号 FROM Room r CROSS JOIN Period p "
        "WHERE NOT EXISTS (SELECT 1 FROM Curriculum c WHERE c.教室 = r.编号 AND c.节时 = p.编号) "
        "ORDER BY r.ID, p.ID");
    // Gives every row whose 编号 is null its ID as its code.
    if (created > 0) connection.execute("UPDATE Curriculum SET 编号 = ID WHERE 编号 IS NULL");
    tx.commit();
    return created;
}

TBaseTableRows::TBaseTableRows(db::Connection& connection) : db::Query(connection) {}

int TBaseTableRows::OpenBaseTable(const std::string& name) {
    close();
    // The name is checked against the file's own list before it is spliced into SQL, quoted.
    if (!IsListedName(connection().tableAndViewNames(), name))
        throw db::Error("数据库中没有这个表或查询：" + name);
    open("SELECT * FROM " + db::quoteName(name));
    return rowCount();
}

TBaseTableRows::Kind TBaseTableRows::kind() const {
    if (IsListedName({"Room"}, baseTable())) return Kind::Room;
    if (IsListedName({"Period"}, baseTable())) return Kind::Period;
    if (IsListedName({"BellSchedule"}, baseTable())) return Kind::BellSchedule;
    return Kind::Other;
}

std::string TBaseTableRows::code(const db::Row& row) const {
    const auto field = findField("编号");
    if (!field) throw db::Error("结果集中没有 编号 列，无法与课表单元保持一致");
    return db::toText(row.at(*field));
}

// Only columns whose declared type, upper-cased, is exactly DATE or DATETIME are touched; null,
// empty and unchanged fields (compared as text with `before`) are left alone. The row is changed
// in place, so the ISO text is what gets written.
void TBaseTableRows::storeDatesAsIso(const db::Row* before, db::Row& row) {
    const auto columns = connection().columnNames(baseTable());
    const auto types = connection().columnTypes(baseTable());
    auto declaredType = [&](const std::string& field) {
        for (std::size_t i = 0; i < columns.size() && i < types.size(); ++i) {
            if (!IsListedName({columns[i]}, field)) continue;
            std::string type = types[i];
            for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return type;
        }
        return std::string();
    };
    for (int f = 0; f < fieldCount(); ++f) {
        db::Value& value = row.at(f);
        if (db::isNull(value) || (before && db::toText(before->at(f)) == db::toText(value)))
            continue;
        const std::string& name = fieldNames()[f];
        const std::string type = declaredType(name);
        if (type != "DATE" && type != "DATETIME") continue;
        const std::string typed = db::toText(value);
        if (typed.empty()) continue;
        const auto read = db::readTypedDateTime(typed);
        if (!read)
            throw db::Error(name + " 不是日期：" + typed +
                            "（可写成 2026-09-01、2026-9-1 或 2026/9/1）");
        value = db::isoText(*read);
    }
}

void TBaseTableRows::storeBellTime(db::Row& row) const {
    const auto lesson = findField("节次"), start = findField("开始时间"), end = findField("结束时间");
    // A row lacking any of the three columns is stored as it is.
    if (!lesson || !start || !end) return;
    const TBellTime bell =
        CheckedBellTime(db::toText(row.at(*lesson)), db::toText(row.at(*start)), db::toText(row.at(*end)));
    // The lesson is stored as an integer, the times as zero-padded "HH:MM".
    row.at(*lesson) = std::int64_t{bell.lesson};
    row.at(*start) = ClockText(bell.start);
    row.at(*end) = ClockText(bell.end);
}

void TBaseTableRows::afterChange(Kind kind) {
    CreateMissingCells(connection());
    if (kind == Kind::Period) db::schema::refreshCrosstabViews(connection());
}

void TBaseTableRows::writeUpdate(const db::Row& before, db::Row& after) {
    storeDatesAsIso(&before, after);
    const Kind k = kind();
    if (k == Kind::BellSchedule) storeBellTime(after);
    // Other tables and the bell schedule are written with no Curriculum work and no transaction
    // opened here.
    if (k == Kind::Other || k == Kind::BellSchedule) return db::Query::writeUpdate(before, after);
    db::Transaction tx(connection());
    db::Query::writeUpdate(before, after);
    const std::string oldCode = code(before), newCode = code(after);
    // Example: a room whose code goes from 12 to 15 takes every Curriculum row with 教室 = 12 along
    // to 15.
    if (oldCode != newCode) {
        const std::string column = linkColumn(k == Kind::Room);
        connection().execute("UPDATE Curriculum SET " + column + " = ? WHERE " + column + " = ?",
                             {newCode, oldCode});
    }
    afterChange(k);
    tx.commit();
}

void TBaseTableRows::writeInsert(db::Row& row) {
    storeDatesAsIso(nullptr, row);
    const Kind k = kind();
    if (k == Kind::BellSchedule) storeBellTime(row);
    if (k == Kind::Other || k == Kind::BellSchedule) return db::Query::writeInsert(row);
    db::Transaction tx(connection());
    db::Query::writeInsert(row);
    afterChange(k);
    tx.commit();
}

void TBaseTableRows::writeDelete(const db::Row& row) {
    const Kind k = kind();
    if (k == Kind::Other || k == Kind::BellSchedule) return db::Query::writeDelete(row);
    const std::string column = linkColumn(k == Kind::Room);
    const std::string c = code(row);
    db::Transaction tx(connection());
    // A cell counts as placed when marked so or when it still names a task.
    const auto placed = db::toInteger(connection().scalar(
        "SELECT count(*) FROM Curriculum WHERE " + column + " = ? AND (是否已排 = 1 OR 排课任务编号 <> '')",
        {c}));
    if (placed > 0) {
        const auto name = findField(column);
        // The message names the row by its name column when the result set has one, else by its
        // code.
        throw db::Error(column + " " + (name ? db::toText(row.at(*name)) : c) + " 还有 " +
                        std::to_string(placed) + " 节已排的课，不能删除；请先在课表中移走这些课");
    }
    // The cells go before the row itself, both inside the transaction opened above.
    connection().execute("DELETE FROM Curriculum WHERE " + column + " = ?", {c});
    db::Query::writeDelete(row);
    afterChange(k);
    tx.commit();
}

}  // namespace business
