/*
 * Reads one teacher from the vTeacher view by name or staff number, lists the distinct values of
 * one checked vTeacher column, and inserts a row into the Teacher table after turning the given
 * department code or name into a department code. GetTeacher and ListTeacherColumn share the one
 * query_ and close it before returning, so one object can serve calls one after another.
 */
#include "business/teacher.h"

#include "business/item_lists.h"

namespace business {

// The connection is held by reference and must outlive this object; it is opened here, before any
// method runs a statement.
TTeacherDBProcess::TTeacherDBProcess(db::Connection& connection)
    : connection_(connection), query_(connection) {
    connection_.ensureOpen();
}

bool TTeacherDBProcess::GetTeacher(TTeacher& teacher) {
    // An empty criterion takes no part: it would find any teacher whose name is not filled in.
    query_.open("SELECT * FROM vTeacher WHERE (姓名 = ?1 AND ?1 <> '') OR (教工号 = ?2 AND ?2 <> '') "
                "ORDER BY ID",
                {teacher.FName, teacher.FStaffNo});
    // When several rows match, only the first in ID order is read. For example, a name that
    // belongs to one teacher and a staff number that belongs to another both match, and the lower
    // ID wins.
    const bool found = !query_.isEmpty();
    if (found) {
        teacher.FStaffNo = query_["教工号"].asText();
        teacher.FName = query_["姓名"].asText();
        teacher.FSex = query_["性别"].asText();
        teacher.FDept = query_["教学部"].asText();
        teacher.FTeacherType = query_["教师类型"].asText();
        teacher.FTeacherStatus = query_["教师性质"].asText();
        teacher.FJoinTerm = query_["加入学期"].asText();
        teacher.FMemo = query_["备注"].asText();
    }
    query_.close();
    return found;
}

void TTeacherDBProcess::ListTeacherColumn(const std::string& column, std::vector<std::string>& list) {
    requireColumns(connection_, "vTeacher", {column});
    // The column cannot be a bound parameter, so it is quoted as a name, and only after
    // requireColumns has found it in vTeacher.
    query_.open("SELECT DISTINCT " + db::quoteName(column) + " FROM vTeacher");
    list = query_.columnTexts(0);
    query_.close();
}

void TTeacherDBProcess::InsertTeacher(const TTeacher& teacher) {
    // `编号 = ?1 DESC` sorts a match on the code ahead of a match on the department name, and ID
    // breaks ties, so a code wins over a name that happens to equal it.
    const db::Value deptCode = connection_.scalar(
        "SELECT 编号 FROM Dept WHERE 编号 = ?1 OR 教学部 = ?1 ORDER BY 编号 = ?1 DESC, ID LIMIT 1",
        {teacher.FDept});
    connection_.execute(
        "INSERT INTO Teacher (教工号, 姓名, 性别, 所在部门, 教师类型, 教师性质, 加入学期, 备注) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {teacher.FStaffNo, teacher.FName, teacher.FSex, db::toText(deptCode), teacher.FTeacherType,
         teacher.FTeacherStatus, teacher.FJoinTerm, teacher.FMemo});
}

}  // namespace business
