/*
 * Reads and changes the wishes stored in the database, and answers why a lesson may not go to a
 * cell. TWishStore looks up its table and column names by owner kind, then runs one statement per
 * change; changes to a list run in one transaction. TWishBook reads the wishes once, keyed by
 * period name rather than code, so that names from a search match them. Its Refusal checks the
 * teacher, then the classes, then the task's own period wishes, and only then the room wishes; the
 * first broken wish becomes the message.
 */
#include "business/wishes.h"

#include <algorithm>

#include "business/placement_suggestions.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

// Where each owner's wishes live and how the owner is named; fixed names only.
struct OwnerTable {
    // The first two name the wish table and its owner column, the next three the owner's own
    // table; label names the owner kind in error messages.
    const char* wishTable;
    const char* wishColumn;
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    const char* label;
};

// Indexed by the enum's value, so the rows must keep the enum's order; a new owner kind needs its
// row at its value's place.
const OwnerTable& tableOf(WishOwner owner) {
    static const OwnerTable tables[] = {
        {"TeacherNoTime", "教工号", "Teacher", "教工号", "姓名", "教师"},
        {"ClassNoTime", "班号", "Class", "班号", "班级", "班级"},
        {"RoomNoTime", "教室", "Room", "编号", "教室", "教室"},
        {"TaskNoTime", "排课任务编号", "CrcTask", "编号", "编号", "排课任务"},
    };
    return tables[static_cast<int>(owner)];
}

// Joins up to five fixed strings, such as text("a", "b") giving "ab"; values always go in as "?"
// parameters, never through it.
std::string text(const char* a, const char* b = "", const char* c = "", const char* d = "", const char* e = "") {
    return std::string(a) + b + c + d + e;
}

}  // namespace

TWishStore::TWishStore(db::Connection& connection) : connection_(connection) {}

// Takes the first row found and throws, naming the owner kind, when neither the code nor the name
// matches; a teacher's name yields their 教工号.
std::string TWishStore::OwnerCode(WishOwner owner, const std::string& codeOrName) {
    const OwnerTable& t = tableOf(owner);
    db::Query q(connection_);
    // A code wins over a name that happens to equal another owner's code.
    q.open(text("SELECT ", t.codeColumn, " FROM ", t.table, " WHERE ") + t.codeColumn + " = ? UNION ALL SELECT " +
               t.codeColumn + " FROM " + t.table + " WHERE " + t.nameColumn + " = ?",
           {codeOrName, codeOrName});
    if (q.isEmpty()) throw db::Error(std::string("找不到") + t.label + "：" + codeOrName);
    return q.field(0).asText();
}

// When the query gives null, the code itself is used as the name.
std::string TWishStore::OwnerName(WishOwner owner, const std::string& code) {
    const OwnerTable& t = tableOf(owner);
    const db::Value name =
        connection_.scalar(text("SELECT ", t.nameColumn, " FROM ", t.table, " WHERE ") + t.codeColumn + " = ?", {code});
    return db::isNull(name) ? code : db::toText(name);
}

// An exact code match wins over a name match, so a code equal to another period's name resolves as
// that code; the name is compared after trimming, as the period list stores it.
std::string TWishStore::PeriodCode(const std::string& codeOrName) {
    const std::string wanted = db::schema::trimmedPeriodName(codeOrName);
    const auto periods = db::schema::loadPeriods(connection_);
    for (const auto& p : periods)
        if (p.code == codeOrName) return p.code;
    for (const auto& p : periods)
        if (p.name == wanted) return p.code;
    throw db::Error("找不到节时：" + codeOrName);
}

// Periods found in Period come first, by their ID; codes missing from it sort last, by code,
// because "IS NULL" is false for found rows.
std::vector<std::string> TWishStore::ForbiddenPeriods(WishOwner owner, const std::string& ownerCode) {
    const OwnerTable& t = tableOf(owner);
    db::Query q(connection_);
    q.open(text("SELECT w.节时 FROM ", t.wishTable, " w LEFT JOIN Period p ON p.编号 = w.节时 WHERE w.") + t.wishColumn +
               " = ? ORDER BY p.ID IS NULL, p.ID, w.节时",
           {ownerCode});
    return q.columnTexts(0);
}

// A pair already stored is skipped, so repeats are harmless; every insert commits together at the
// end.
void TWishStore::Forbid(WishOwner owner, const std::string& ownerCode, const std::vector<std::string>& periodCodes) {
    const OwnerTable& t = tableOf(owner);
    db::Transaction tx(connection_);
    for (const auto& period : periodCodes)
        connection_.execute(text("INSERT INTO ", t.wishTable, " (", t.wishColumn, ", 节时) VALUES (?, ?) ON CONFLICT DO NOTHING"),
                            {ownerCode, period});
    tx.commit();
}

// Pairs that are not stored delete nothing and raise no error.
void TWishStore::Allow(WishOwner owner, const std::string& ownerCode, const std::vector<std::string>& periodCodes) {
    const OwnerTable& t = tableOf(owner);
    db::Transaction tx(connection_);
    for (const auto& period : periodCodes)
        connection_.execute(text("DELETE FROM ", t.wishTable, " WHERE ", t.wishColumn, " = ? AND 节时 = ?"),
                            {ownerCode, period});
    tx.commit();
}

// Replaces the owner's whole set; an empty list clears every wish of the owner.
void TWishStore::SetForbidden(WishOwner owner, const std::string& ownerCode,
                              const std::vector<std::string>& periodCodes) {
    const OwnerTable& t = tableOf(owner);
    db::Transaction tx(connection_);
    connection_.execute(text("DELETE FROM ", t.wishTable, " WHERE ", t.wishColumn, " = ?"), {ownerCode});
    Forbid(owner, ownerCode, periodCodes);
    tx.commit();
}

// Sorted by room name, falling back to the code for rooms missing from Room.
std::vector<std::string> TWishStore::ForbiddenRooms(const std::string& taskCode) {
    db::Query q(connection_);
    q.open("SELECT w.教室 FROM TaskNoRoom w LEFT JOIN Room r ON r.编号 = w.教室 WHERE w.排课任务编号 = ? "
           "ORDER BY coalesce(r.教室, w.教室)",
           {taskCode});
    return q.columnTexts(0);
}

void TWishStore::ForbidRooms(const std::string& taskCode, const std::vector<std::string>& roomCodes) {
    db::Transaction tx(connection_);
    for (const auto& room : roomCodes)
        connection_.execute("INSERT INTO TaskNoRoom (排课任务编号, 教室) VALUES (?, ?) ON CONFLICT DO NOTHING", {taskCode, room});
    tx.commit();
}

void TWishStore::AllowRooms(const std::string& taskCode, const std::vector<std::string>& roomCodes) {
    db::Transaction tx(connection_);
    for (const auto& room : roomCodes)
        connection_.execute("DELETE FROM TaskNoRoom WHERE 排课任务编号 = ? AND 教室 = ?", {taskCode, room});
    tx.commit();
}

// Throws for a missing task and also for a task whose value is null.
int TWishStore::MinimumDays(const std::string& taskCode) {
    const db::Value days = connection_.scalar("SELECT 最少天数 FROM CrcTask WHERE 编号 = ?", {taskCode});
    if (db::isNull(days)) throw db::Error("找不到排课任务：" + taskCode);
    return static_cast<int>(db::toInteger(days));
}

// The upper bound is the number of distinct days among the period names: with periods over five
// days, 0 to 5 pass and 6 throws; an update touching no row means no such task.
void TWishStore::SetMinimumDays(const std::string& taskCode, int days) {
    std::set<std::string> week;
    for (const auto& p : db::schema::loadPeriods(connection_)) week.insert(DayOf(p.name));
    if (days < 0 || days > static_cast<int>(week.size()))
        throw db::Error("最少天数应在 0 到 " + std::to_string(week.size()) + " 之间：" + std::to_string(days));
    if (connection_.execute("UPDATE CrcTask SET 最少天数 = ? WHERE 编号 = ?", {std::int64_t{days}, taskCode}) == 0)
        throw db::Error("找不到排课任务：" + taskCode);
}

// An empty task code loads every task and wish; nameOf keeps the code for a period missing from
// the list.
TWishBook::TWishBook(db::Connection& connection, const std::string& taskCode) {
    std::map<std::string, std::string> periodName;
    for (const auto& p : db::schema::loadPeriods(connection)) periodName.emplace(p.code, p.name);
    auto nameOf = [&](const std::string& code) {
        const auto it = periodName.find(code);
        return it == periodName.end() ? code : it->second;
    };
    // For one task a plain equality, which the indexes answer: the engine makes a book at each
    // placement, and "? = '' OR column = ?" would read whole tables each time.
    const bool oneTask = !taskCode.empty();
    const auto where = [&](const std::string& condition) { return oneTask ? " WHERE " + condition : std::string(); };
    // Repeats the task code once per "?": the class queries have two.
    const auto scope = [&](std::size_t markers) { return oneTask ? db::Params(markers, taskCode) : db::Params{}; };
    db::Query q(connection);
    q.open("SELECT 编号, 主讲教师 FROM CrcTask" + where("编号 = ?"), scope(1));
    // Only tasks read here get entries; later rows for other tasks are dropped.
    for (q.first(); !q.eof(); q.next()) tasks_[q.field(0).asText()].teacher = q.field(1).asText();
    // A task's classes: those of its course-plan tasks, and the class its teaching group names.
    q.open(std::string("SELECT 排课任务编号, 班号 FROM CoursePlanTask WHERE 排课任务编号 <> ''") +
               (oneTask ? " AND 排课任务编号 = ?" : "") +
               " UNION SELECT t.编号, cl.班号 FROM CrcTask t JOIN Class cl ON cl.班级 = t.排课班" +
               where("t.编号 = ?") + " ORDER BY 1, 2",
           scope(2));
    // UNION drops duplicates and ORDER BY 1, 2 keeps each task's classes in code order.
    for (q.first(); !q.eof(); q.next()) {
        const auto it = tasks_.find(q.field(0).asText());
        if (it != tasks_.end()) it->second.classes.push_back(q.field(1).asText());
    }

    // For one task, only its teacher's and its classes' wishes: the engine reads them at each placement.
    q.open("SELECT w.教工号, w.节时, coalesce(t.姓名, w.教工号) FROM TeacherNoTime w "
           "LEFT JOIN Teacher t ON t.教工号 = w.教工号" +
               where("w.教工号 = (SELECT 主讲教师 FROM CrcTask WHERE 编号 = ?)"),
           scope(1));
    for (q.first(); !q.eof(); q.next()) {
        Owner& owner = teachers_[q.field(0).asText()];
        owner.name = q.field(2).asText();
        owner.periods.insert(nameOf(q.field(1).asText()));
    }
    q.open("SELECT w.班号, w.节时, coalesce(c.班级, w.班号) FROM ClassNoTime w LEFT JOIN Class c ON c.班号 = w.班号" +
               where("w.班号 IN (SELECT 班号 FROM CoursePlanTask WHERE 排课任务编号 = ? "
                     "  UNION SELECT cl.班号 FROM CrcTask t JOIN Class cl ON cl.班级 = t.排课班 WHERE t.编号 = ?)"),
           scope(2));
    for (q.first(); !q.eof(); q.next()) {
        Owner& owner = classes_[q.field(0).asText()];
        owner.name = q.field(2).asText();
        owner.periods.insert(nameOf(q.field(1).asText()));
    }
    // Room wishes are read for every room even for one task, keyed by room name, or code when the
    // room is missing from Room.
    q.open("SELECT coalesce(r.教室, w.教室), w.节时 FROM RoomNoTime w LEFT JOIN Room r ON r.编号 = w.教室");
    for (q.first(); !q.eof(); q.next()) roomPeriods_[q.field(0).asText()].insert(nameOf(q.field(1).asText()));
    q.open("SELECT 排课任务编号, 节时 FROM TaskNoTime" + where("排课任务编号 = ?"), scope(1));
    for (q.first(); !q.eof(); q.next()) {
        const auto it = tasks_.find(q.field(0).asText());
        if (it != tasks_.end()) it->second.periods.insert(nameOf(q.field(1).asText()));
    }
    q.open("SELECT w.排课任务编号, coalesce(r.教室, w.教室) FROM TaskNoRoom w LEFT JOIN Room r ON r.编号 = w.教室" +
               where("w.排课任务编号 = ?"),
           scope(1));
    for (q.first(); !q.eof(); q.next()) {
        const auto it = tasks_.find(q.field(0).asText());
        if (it != tasks_.end()) it->second.rooms.insert(q.field(1).asText());
    }
}

// An unknown task is never refused. The teacher is checked first, then each class in order, then
// the task's own wishes; the first hit gives the message.
std::string TWishBook::PeriodRefusal(const std::string& taskCode, const std::string& period) const {
    const auto task = tasks_.find(taskCode);
    if (task == tasks_.end()) return {};
    const std::string at = db::schema::trimmedPeriodName(period);
    const auto teacher = teachers_.find(task->second.teacher);
    if (teacher != teachers_.end() && teacher->second.periods.count(at)) return kTeacher + at + "，" + teacher->second.name;
    for (const auto& code : task->second.classes) {
        const auto cls = classes_.find(code);
        if (cls != classes_.end() && cls->second.periods.count(at)) return kClass + at + "，" + cls->second.name;
    }
    if (task->second.periods.count(at)) return kTask + at + "，" + taskCode;
    return {};
}

// The room argument is matched as a name, as roomPeriods_ is keyed. A room closed in the period is
// reported before the task's forbidden rooms, and is checked even for an unknown task.
std::string TWishBook::RoomRefusal(const std::string& taskCode, const std::string& room,
                                   const std::string& period) const {
    const std::string at = db::schema::trimmedPeriodName(period);
    const auto closed = roomPeriods_.find(room);
    if (closed != roomPeriods_.end() && closed->second.count(at)) return kRoom + at + "，" + room;
    const auto task = tasks_.find(taskCode);
    if (task != tasks_.end() && task->second.rooms.count(room)) return kTask + room + "，" + taskCode;
    return {};
}

// An empty string means the cell breaks no wish; a period refusal hides any room refusal.
std::string TWishBook::Refusal(const std::string& taskCode, const std::string& room, const std::string& period) const {
    std::string refusal = PeriodRefusal(taskCode, period);
    return refusal.empty() ? RoomRefusal(taskCode, room, period) : refusal;
}

// Returns a reference to a static empty set for an unknown task, so the reference stays valid
// after the call.
const std::set<std::string>& TWishBook::RoomsForbidden(const std::string& taskCode) const {
    static const std::set<std::string> none;
    const auto task = tasks_.find(taskCode);
    return task == tasks_.end() ? none : task->second.rooms;
}

}  // namespace business
