/*
 * Writes courses and course plans, and lists plans through the vCoursePlan view. InsertPlan
 * inserts a plan and then gives it the code "CP" plus the ID the table assigned, inside one
 * transaction. InsertPlanWithCourse wraps a course insert and InsertPlan in an outer transaction,
 * so the two land together. Updates and deletes find a plan by its code. OpenPlans and
 * ListPlanValues share BuildPlanFilter: its values take the first placeholders and the caller's
 * extra values follow them.
 */
#include "business/course_plan.h"

#include "business/item_lists.h"
#include "db/transaction.h"

namespace business {

namespace {

// Flags are stored as the integers 1 and 0.
db::Value yesNo(bool value) {
    return std::int64_t{value ? 1 : 0};
}

}  // namespace

TCourseDBProcess::TCourseDBProcess(db::Connection& connection) : connection_(connection) {
    connection_.ensureOpen();
}

void TCourseDBProcess::InsertCourse(const TCourse& course) {
    // The 23 values are bound in the order of the column list; the credit is widened from float to
    // double and the counts to 64-bit integers.
    connection_.execute(
        "INSERT INTO Course (编号, 课程, 课程全称, 课程类别, 开设教学部, 开设教研组, 开设教师, "
        "学期, "
        "是否停开, 适用专业, 学分, 周学时, 周数, 总学时, 理论学时, 实践学时, 实训课, 教室要求, "
        "修读类型, 考核形式, 课程教学大纲, 排课建议, 备注) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {course.FCode,
         course.FName,
         course.FFullName,
         course.FCategory,
         course.FOfferingDept,
         course.FOfferingSection,
         course.FOfferingTeacher,
         course.FTerm,
         yesNo(course.FDiscontinued),
         course.FSuitableMajors,
         static_cast<double>(course.FCredit),
         std::int64_t{course.FWeeklyHours},
         std::int64_t{course.FWeeks},
         std::int64_t{course.FTotalHours},
         std::int64_t{course.FTheoryHours},
         std::int64_t{course.FPracticeHours},
         course.FTraining,
         course.FRoomRequirement,
         course.FStudyType,
         course.FExamForm,
         course.FSyllabus,
         course.FScheduleAdvice,
         course.FMemo});
}

TCoursePlanDBProcess::TCoursePlanDBProcess(db::Connection& connection)
    : query_(connection), grid_(connection) {
    connection.ensureOpen();
}

void TCoursePlanDBProcess::InsertPlan(TCoursePlan& plan) {
    db::Connection& c = query_.connection();
    // The code needs the ID the table gives; both land together, so no plan is ever left
    // without its code.
    db::Transaction tx(c);
    c.execute(
        "INSERT INTO CoursePlan (年级, 专业, 学期, 课程编号, 周学时, 周数, 理论学时, 实践学时, "
        "教室要求, 修读类型, 考核形式, 教学进程表课程, 备注) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {plan.FGrade, plan.FMajor, plan.FTerm, plan.FCourseCode, std::int64_t{plan.FWeeklyHours},
         std::int64_t{plan.FWeeks}, std::int64_t{plan.FTheoryHours},
         std::int64_t{plan.FPracticeHours}, plan.FRoomRequirement, plan.FStudyType, plan.FExamForm,
         yesNo(plan.FInProgressTable), plan.FMemo});
    const std::int64_t id = c.lastInsertId();
    // A new ID of 57 gives the code "CP57".
    const std::string code = "CP" + std::to_string(id);
    c.execute("UPDATE CoursePlan SET 编号 = ? WHERE ID = ?", {code, id});
    tx.commit();
    // The caller's plan is filled only after the commit, so a thrown error leaves FID and FCode as
    // they were.
    plan.FID = static_cast<int>(id);
    plan.FCode = code;
}

void TCoursePlanDBProcess::InsertPlanWithCourse(TCoursePlan& plan, const TCourse& course) {
    // An empty course code takes the new course's code; a different one is refused before anything
    // is written.
    if (!plan.FCourseCode.empty() && plan.FCourseCode != course.FCode)
        throw db::Error("开课计划的课程编号 " + plan.FCourseCode + " 与新课程的编号 " +
                        course.FCode + " 不同");
    // The copy is copied back only after the commit, so on a throw the caller's plan keeps its
    // earlier course code, FID and FCode.
    TCoursePlan written = plan;
    written.FCourseCode = course.FCode;
    db::Transaction tx(query_.connection());
    // The course goes in first, then the plan naming it; InsertPlan's own transaction nests inside
    // this one.
    TCourseDBProcess(query_.connection()).InsertCourse(course);
    InsertPlan(written);
    tx.commit();
    plan = written;
}

bool TCoursePlanDBProcess::UpdatePlanHours(const TCoursePlan& plan) {
    try {
        // A savepoint of its own, so that a refused update leaves a caller's transaction usable.
        db::Transaction tx(query_.connection());
        // True when at least one row matched the code.
        const bool changed =
            query_.connection().execute(
                "UPDATE CoursePlan SET 周学时 = ?, 周数 = ?, 理论学时 = ?, 实践学时 = ?, "
                "教室要求 = ?, 考核形式 = ? WHERE 编号 = ?",
                {std::int64_t{plan.FWeeklyHours}, std::int64_t{plan.FWeeks},
                 std::int64_t{plan.FTheoryHours}, std::int64_t{plan.FPracticeHours},
                 plan.FRoomRequirement, plan.FExamForm, plan.FCode}) > 0;
        tx.commit();
        return changed;
    } catch (const db::Error&) {
        return false;
    }
}

bool TCoursePlanDBProcess::DeletePlan(const TCoursePlan& plan) {
    return query_.connection().execute("DELETE FROM CoursePlan WHERE 编号 = ?", {plan.FCode}) > 0;
}

int TCoursePlanDBProcess::OpenPlans(const TCoursePlan& plan, const std::string& extra,
                                    const db::Params& extraParams) {
    // The filter's values fill the first placeholders, so the caller's extra values are appended
    // after them, in the order of their placeholders in extra.
    db::Params params;
    const std::string where = BuildPlanFilter(plan, extra, params);
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    // The pause covers the reopen of the grid.
    db::NotificationPause pause(grid_);
    grid_.open("SELECT * FROM vCoursePlan" + where, params);
    return grid_.rowCount();
}

void TCoursePlanDBProcess::ListPlanValues(const TCoursePlan& plan, const std::string& column,
                                          const std::string& extra, const db::Params& extraParams,
                                          std::vector<std::string>& list) {
    // The column name goes into the statement text rather than being bound, so it is first checked
    // against vCoursePlan's columns.
    requireColumns(query_.connection(), "vCoursePlan", {column});
    db::Params params;
    const std::string where = BuildPlanFilter(plan, extra, params);
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    query_.open("SELECT DISTINCT " + db::quoteName(column) + " FROM vCoursePlan" + where, params);
    // The list is replaced, not appended to, by the texts of the single selected column.
    list = query_.columnTexts(0);
    query_.close();
}

std::string TCoursePlanDBProcess::BuildPlanFilter(const TCoursePlan& plan, const std::string& extra,
                                                  db::Params& params) {
    // Values are pushed in the order of the placeholders below: the code, then the term, grade,
    // major, section and department prefixes.
    params.push_back(plan.FCode);
    // Each value is escaped so that its own % or _ match literally, then % is added. An empty
    // criterion becomes "%", which matches every non-null value, and a term "23" matches "231" and
    // "232".
    for (const std::string* prefix :
         {&plan.FTerm, &plan.FGrade, &plan.FMajor, &plan.FSection, &plan.FDept})
        params.push_back(db::escapeLike(*prefix) + "%");
    // A null section fails LIKE, so such a plan is found only by its code. A null department
    // is an emptied one (the base-table grid stores an emptied cell so) and matches as empty.
    return " WHERE ((编号 = ?) OR ((学期 LIKE ? ESCAPE '\\') AND (年级 LIKE ? ESCAPE '\\') AND "
           "(专业 LIKE ? ESCAPE '\\') AND (教研室 LIKE ? ESCAPE '\\') AND "
           "(COALESCE(教学部, '') LIKE ? ESCAPE '\\'))) AND " +
           extra;
}

}  // namespace business
