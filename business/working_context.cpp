/*
 * Loads the context the windows work in: the term whose start and end dates hold today, the
 * placeholder teacher's name, the active department with its three parameters, the active edition,
 * and the list of terms, departments and editions. Each class keeps its own query on the shared
 * connection. Its constructor first makes sure the connection is open, then runs its Load methods
 * once, and the public members keep those values until a Load method runs again. The two Set
 * methods write through setActiveRow, which flips the IsActive flags of one table inside a
 * transaction. On a server, the department's Set method first checks the login role.
 */
#include "business/working_context.h"

#include <chrono>

#include "db/datetime.h"
#include "db/names.h"
#include "db/transaction.h"

namespace business {

namespace {

// Reads the whole column before closing, so the caller's query object is free for its next open;
// the values keep the order the SQL gives.
std::vector<std::string> firstColumn(db::Query& q, const std::string& sql) {
    q.open(sql);
    std::vector<std::string> values = q.columnTexts(0);
    q.close();
    return values;
}

// Makes the row whose key column holds `name` the only active one; an empty name leaves
// none active. Both updates land together or not at all.
void setActiveRow(db::Connection& c, const std::string& table, const std::string& keyColumn,
                  const std::string& name) {
    // The table and key names are quoted because they are spliced into the SQL text, while the
    // name being compared always goes in as a bound parameter.
    const std::string t = db::quoteName(table), k = db::quoteName(keyColumn);
    db::Transaction tx(c);
    const auto current =
        db::toText(c.scalar("SELECT " + k + " FROM " + t + " WHERE IsActive = 1 ORDER BY ID"));
    // Asking for the name that is already active returns before anything is written, so repeated
    // calls cost one read.
    if (current == name) return;
    // An empty name skips the existence check and means none active; any other name must match a
    // row. Otherwise the error is thrown before either update, so the flags stay as they were.
    if (!name.empty() &&
        db::isNull(c.scalar("SELECT 1 FROM " + t + " WHERE " + k + " = ?", {name})))
        throw db::Error("没有这一项：" + name);
    // Clearing every row first leaves at most the rows holding the new name active, even if
    // several rows were marked before.
    c.execute("UPDATE " + t + " SET IsActive = 0");
    if (!name.empty()) c.execute("UPDATE " + t + " SET IsActive = 1 WHERE " + k + " = ?", {name});
    // Both updates become visible together only here; an exception from either update means this
    // line is never reached.
    tx.commit();
}

}  // namespace

TCurrentTerm::TCurrentTerm(db::Connection& connection) : query_(connection) {
    connection.ensureOpen();
    LoadCurrentTerm();
    LoadUndecidedTeacher();
    LoadTermList();
}

// The loop stops at the first term in ID order whose dates enclose today, so when two terms
// overlap today the one with the smaller ID wins.
void TCurrentTerm::LoadCurrentTerm() {
    // Dates are read as people type them, so a term typed "2026-9-1" before they were
    // stored as ISO still counts; one that reads as no date is named in the notice.
    const auto today = db::today();
    std::string found, unreadable;
    query_.open("SELECT 编号, 起始日期, 结束日期 FROM Term ORDER BY ID");
    for (int row = 0; row < query_.rowCount() && found.empty(); ++row) {
        const std::string code = db::toText(query_.valueAt(row, 0));
        const std::string first = db::toText(query_.valueAt(row, 1));
        const std::string last = db::toText(query_.valueAt(row, 2));
        const auto from = db::readTypedDateTime(first), to = db::readTypedDateTime(last);
        // A term with either date unreadable is skipped and added to the notice; only rows read
        // before the match are examined, so a bad row after it is not reported.
        if (!from || !to)
            unreadable += "；学期 " + code + " 的起止日期无法识别：" + first + " 至 " + last;
        else if (from->date <= today && today <= to->date)
            found = code;
    }
    query_.close();
    // The notice is cleared when a term is found; otherwise it starts with today in ISO form,
    // followed by each unreadable term with its own separator.
    if (!found.empty()) FTermCode = found;
    noTermNotice_ = found.empty() ? "今天（" + db::isoText({today, std::nullopt}) +
                                        "）不在任何学期的起止日期之内，没有当前学期" + unreadable
                                  : "";
}

// With no teacher row carrying the placeholder staff number, the fixed placeholder name stands in,
// so FUndecidedTeacher is set in both cases.
void TCurrentTerm::LoadUndecidedTeacher() {
    query_.open("SELECT 姓名 FROM Teacher WHERE 教工号 = ? ORDER BY ID",
                {std::string(db::kPlaceholderStaffNo)});
    FUndecidedTeacher =
        query_.isEmpty() ? std::string(db::kPlaceholderTeacherName) : query_.field(0).asText();
    query_.close();
}

void TCurrentTerm::LoadTermList() { FTermList = firstColumn(query_, "SELECT 编号 FROM Term ORDER BY ID"); }

TCurrentDept::TCurrentDept(db::Connection& connection) : query_(connection) {
    connection.ensureOpen();
    LoadActiveDept();
    LoadDeptList();
}

void TCurrentDept::LoadActiveDept() {
    // On a server each department logs in as its own role and works as that department,
    // whatever the shared row marks; a file, or a role without a department, goes by the row.
    const db::Value roleDept = query_.connection().scalar("SELECT tessory_role_dept()");
    if (db::isNull(roleDept))
        query_.open("SELECT * FROM \"system\" WHERE IsActive = 1 ORDER BY ID");
    else
        query_.open("SELECT * FROM \"system\" WHERE DeptID = ? ORDER BY ID", {db::toText(roleDept)});
    // With no matching row the header's defaults are written back (00, no name, parameters 0), so
    // reloading never keeps an earlier department's values. The office's role, whose value is
    // empty text, falls here unless some row has an empty DeptID.
    if (query_.isEmpty()) {
        FDeptID = "00";
        FDept.clear();
        FParam1 = FParam2 = FParam3 = "0";
    } else {
        FDeptID = query_["DeptID"].asText();
        FDept = query_["Dept"].asText();
        FParam1 = query_["param1"].asText();
        FParam2 = query_["param2"].asText();
        FParam3 = query_["param3"].asText();
    }
    query_.close();
}

void TCurrentDept::LoadDeptList() { FDeptList = firstColumn(query_, "SELECT Dept FROM \"system\" ORDER BY ID"); }

// The column is picked by name from SELECT *, so it must be a column of the system table; an
// absent department gives "0", the same default as FParam1 to FParam3.
std::string TCurrentDept::GetDeptParam(const std::string& deptID, const std::string& column) {
    query_.open("SELECT * FROM \"system\" WHERE DeptID = ? ORDER BY ID", {deptID});
    const std::string value = query_.isEmpty() ? "0" : query_[column].asText();
    query_.close();
    return value;
}

void TCurrentDept::SetActiveDept(const std::string& name) {
    db::Connection& c = query_.connection();
    const db::Value roleDept = c.scalar("SELECT tessory_role_dept()");
    if (!db::isNull(roleDept)) {
        // The role's own department: empty text from the role function means the office, otherwise
        // the Dept of the row with that DeptID.
        const std::string own = db::toText(roleDept).empty()
                                    ? std::string()
                                    : db::toText(c.scalar("SELECT Dept FROM \"system\" WHERE DeptID = ? "
                                                          "ORDER BY ID", {db::toText(roleDept)}));
        // Choosing the role's own department succeeds without writing, since on a server the role,
        // not the row, decides.
        if (name == own) return;
        throw db::Error("没有权限：在数据库服务器上，教学部由登录角色决定（本角色为" +
                        (own.empty() ? std::string("教务处") : own) + "），不能切换为" +
                        (name.empty() ? std::string("教务处") : name));
    }
    // Reached only when the role function returns null, that is on a file or for a role without a
    // department.
    setActiveRow(c, "system", "Dept", name);
}

TVerType::TVerType(db::Connection& connection) : query_(connection) {
    connection.ensureOpen();
    LoadActiveVer();
    LoadVerNames();
}

// With no active row only FVerType is reset to 1, while the name and the two IDs keep what they
// held; the returned name is FVerName after the load.
std::string TVerType::LoadActiveVer() {
    query_.open("SELECT * FROM \"Version\" WHERE IsActive = 1 ORDER BY ID");
    if (query_.isEmpty()) {
        FVerType = 1;
    } else {
        FVerType = static_cast<int>(query_["VerType"].asInteger());
        FVerName = query_["VerName"].asText();
        FVerExeID = query_["VerExeID"].asText();
        FVerDatID = query_["VerDatID"].asText();
    }
    query_.close();
    return FVerName;
}

void TVerType::LoadVerNames() { FVerNameList = firstColumn(query_, "SELECT VerName FROM \"Version\" ORDER BY ID"); }

// The same rules apply as for the department (no-op on the current name, error on an unknown one,
// empty for none), without any role check.
void TVerType::SetActiveVer(const std::string& name) {
    setActiveRow(query_.connection(), "Version", "VerName", name);
}

}  // namespace business
