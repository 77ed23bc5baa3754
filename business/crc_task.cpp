/*
 * Reads and writes schedule tasks in CrcTask, reading through the vCrcTask view. query_ serves
 * single lookups and lists, and grid_ the displayed set. BuildCrcTaskFilter turns the non-empty
 * fields of a TCrcTask into a WHERE clause for both. Teachers are written as staff numbers through
 * resolveTeacher. InsertCrcTask hands out numeric codes in a 999-code block per department,
 * starting after "system".param2.
 */
#include "business/crc_task.h"

#include <algorithm>
#include <charconv>

#include "business/item_lists.h"
#include "db/names.h"
#include "db/transaction.h"

namespace business {

namespace {

// The CrcTask columns a record writes, in the order of storedValues().
constexpr const char* kStoredColumns =
    "任务编号, 是否合班, 排课班, 排课人数, 待排节, 已排节, 教室要求, 待排周, 主讲教师, 备注";
constexpr const char* kStoredMarks = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?";

// The teacher is passed in separately because the task holds a name, while the table stores a
// staff number.
db::Params storedValues(const TCrcTask& t, const std::string& staffNo) {
    return {t.FTaskCodes,
            std::int64_t{t.FIsCombined ? 1 : 0},
            t.FTeachingGroup,
            std::int64_t{t.FGroupSize},
            std::int64_t{t.FPeriodsToPlace},
            std::int64_t{t.FPeriodsPlaced},
            t.FRoomRequirement,
            std::int64_t{t.FWeeksToPlace},
            staffNo,
            t.FMemo};
}

}  // namespace

TCrcTaskDBProcess::TCrcTaskDBProcess(db::Connection& connection)
    : connection_(connection), query_(connection), grid_(connection) {
    connection_.ensureOpen();
}

// Fields are filled only when the code is found; otherwise the task is left as it was.
bool TCrcTaskDBProcess::GetCrcTaskByCode(TCrcTask& task) {
    query_.open("SELECT * FROM vCrcTask WHERE 编号 = ?", {task.FCode});
    const bool found = !query_.isEmpty();
    if (found) {
        task.FCourse = query_["课程"].asText();
        task.FTeachingGroup = query_["排课班"].asText();
        task.FTeacher = query_["主讲教师"].asText();
        task.FPeriodsPlaced = static_cast<int>(query_["已排节"].asInteger());
        task.FPeriodsToPlace = static_cast<int>(query_["待排节"].asInteger());
        task.FRoomRequirement = query_["教室要求"].asText();
        task.FGroupSize = static_cast<int>(query_["排课人数"].asInteger());
        task.FTaskCodes = query_["任务编号"].asText();
        task.FIsCombined = query_["是否合班"].asBool();
        task.FWeeksToPlace = static_cast<int>(query_["待排周"].asInteger());
        task.FMemo = query_["备注"].asText();
        task.FDept = query_["教学部"].asText();
    }
    query_.close();
    return found;
}

void TCrcTaskDBProcess::ListCrcTaskLines(const TCrcTask& task, const std::string& columns,
                                         const std::string& extra, const db::Params& extraParams,
                                         std::vector<std::string>& list) {
    // Blank column text returns at once and leaves list unchanged.
    if (columns.find_first_not_of(" \t") == std::string::npos) return;
    db::Params params;
    const std::string where = BuildCrcTaskFilter(task, extra, params);
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    list = ListDistinctLines(query_, "vCrcTask", columns, where, params);
}

int TCrcTaskDBProcess::OpenCrcTasks(const TCrcTask& task, const std::string& extra,
                                    const db::Params& extraParams) {
    db::Params params;
    const std::string where = BuildCrcTaskFilter(task, extra, params);
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    db::NotificationPause pause(grid_);
    grid_.open("SELECT * FROM vCrcTask" + where, params);
    return grid_.rowCount();
}

std::string TCrcTaskDBProcess::BuildCrcTaskFilter(const TCrcTask& task, const std::string& extra,
                                                  db::Params& params) {
    std::string where = " WHERE ";
    const auto text = [&](const std::string& value, const char* condition) {
        if (value.empty()) return;
        where += condition;
        params.push_back(value);
    };
    text(task.FCode, "(编号 = ?) AND ");
    text(task.FCourse, "(课程 = ?) AND ");
    text(task.FTeachingGroup, "(排课班 = ?) AND ");
    text(task.FTeacher, "(主讲教师 = ?) AND ");
    text(task.FRoomRequirement, "(教室要求 = ?) AND ");
    text(task.FDept, "(教学部 = ?) AND ");
    if (task.FIsCombined) where += "(是否合班 = 1) AND ";
    // A space separates the trailing "AND " from extra, which must complete the condition, e.g.
    // "1=1".
    return where + " " + extra;
}

// Returns the staff number to store for a typed name or number. An exact staff-number match wins,
// then the current staff number, then the lowest ID. E.g. two teachers of one name, staff 101 and
// 205, with current 205 give 205. An unmatched text gives the placeholder unless it equals
// current.
std::string TCrcTaskDBProcess::resolveTeacher(const std::string& teacher,
                                              const std::string& current) {
    // An empty name would otherwise find a teacher whose name was never filled in.
    if (teacher.empty()) return std::string(db::kPlaceholderStaffNo);
    // A task read and written back shows its teacher by name; of two teachers of that name
    // it keeps the one it has.
    const db::Value staffNo = connection_.scalar(
        "SELECT 教工号 FROM Teacher WHERE 教工号 = ?1 OR 姓名 = ?1 "
        "ORDER BY 教工号 = ?1 DESC, 教工号 = ?2 DESC, ID LIMIT 1",
        {teacher, current});
    if (!db::isNull(staffNo)) return db::toText(staffNo);
    // A staff number that has no Teacher row shows as itself; writing it back keeps it.
    if (!current.empty() && teacher == current) return current;
    return std::string(db::kPlaceholderStaffNo);
}

namespace {

std::int64_t rangeBase(const std::string& text, const std::string& dept) {
    std::int64_t base = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || base < 0)
        throw db::Error("教学部 " + dept + " 的排课任务编号起点 param2 不是非负整数：" + text);
    return base;
}

}  // namespace

void TCrcTaskDBProcess::InsertCrcTask(TCrcTask& task, const std::string& deptID) {
    // IMMEDIATE (or the caller's transaction): the maximum read and the insert see the same table.
    db::Transaction tx(connection_);
    // A new task has no current teacher, so among namesakes the lowest ID wins.
    const std::string staffNo = resolveTeacher(task.FTeacher, "");
    const db::Value deptName =
        connection_.scalar("SELECT Dept FROM \"system\" WHERE DeptID = ? ORDER BY ID", {deptID});
    // Messages show "name（ID）", or the bare ID when "system" names no department.
    const std::string dept =
        db::isNull(deptName) ? deptID : db::toText(deptName) + "（" + deptID + "）";
    const db::Value param2 =
        connection_.scalar("SELECT param2 FROM \"system\" WHERE DeptID = ? ORDER BY ID", {deptID});
    const std::int64_t base = rangeBase(db::isNull(param2) ? "0" : db::toText(param2), dept);

    // Only IDs inside this department's block count. E.g. param2 3000 looks at 3000 to 3999 and
    // yields 3001 when the block is empty.
    const std::int64_t maxID = db::toInteger(connection_.scalar(
        "SELECT MAX(ID) FROM CrcTask WHERE ID >= ? AND ID < ?", {base, base + 1000}));
    const std::int64_t id = std::max(maxID, base) + 1;
    const std::string code = std::to_string(id);
    // With 3999 already used, the id would be 4000, past the block, so it throws rather than spill
    // into the next department's range.
    if (id >= base + 1000)
        throw db::Error("教学部 " + dept + " 的排课任务编号 " + std::to_string(base + 1) + " 至 " +
                        std::to_string(base + 999) + " 已用完，不能再建排课任务 " + code);
    if (!db::isNull(
            connection_.scalar("SELECT 1 FROM CrcTask WHERE ID = ? OR 编号 = ?", {id, code})))
        throw db::Error("教学部 " + dept + " 的新排课任务编号 " + code +
                        " 已被其他排课任务占用（各教学部的编号范围重叠？），未建排课任务");

    db::Params params = {id, code};
    const db::Params stored = storedValues(task, staffNo);
    params.insert(params.end(), stored.begin(), stored.end());
    connection_.execute(std::string("INSERT INTO CrcTask (ID, 编号, ") + kStoredColumns +
                            ") VALUES (?, ?, " + kStoredMarks + ")",
                        params);
    tx.commit();
    task.FCode = code;
}

bool TCrcTaskDBProcess::UpdateCrcTask(const TCrcTask& task) {
    try {
        // The stored teacher is read first, so a name shared by several teachers keeps the one the
        // task already has. A task code that does not exist returns false.
        const db::Value current =
            connection_.scalar("SELECT 主讲教师 FROM CrcTask WHERE 编号 = ?", {task.FCode});
        if (db::isNull(current)) return false;
        db::Params params = storedValues(task, resolveTeacher(task.FTeacher, db::toText(current)));
        params.push_back(task.FCode);
        // A savepoint of its own, so that a refused update leaves a caller's transaction usable.
        db::Transaction tx(connection_);
        const bool changed =
            connection_.execute(std::string("UPDATE CrcTask SET (") + kStoredColumns + ") = (" +
                                    kStoredMarks + ") WHERE 编号 = ?",
                                params) > 0;
        tx.commit();
        return changed;
    } catch (const db::Error&) {
        return false;
    }
}

// It returns true when at least one row was removed. Unlike the update, a db::Error here reaches
// the caller.
bool TCrcTaskDBProcess::DeleteCrcTask(const TCrcTask& task) {
    return connection_.execute("DELETE FROM CrcTask WHERE 编号 = ?", {task.FCode}) > 0;
}

}  // namespace business
