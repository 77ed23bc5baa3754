/*
 * Tests TCoursePlanDBProcess and TCourseDBProcess on a scratch database seeded with one department
 * and four courses. An inserted plan gets its code from the new row's ID, as "CP" + ID, and
 * listing, hour updates and deletes select plans by code or by criteria. Quotes and LIKE wildcards
 * in criteria are expected to match nothing extra. A refused write, whether from a duplicate code,
 * a duplicate course or a trigger abort, must leave both tables unchanged and the passed object
 * without a code.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "business/course_plan.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TCourse;
using business::TCoursePlan;
using Lines = std::vector<std::string>;

// Courses K1 and K2 have a teaching section and department; K3 has neither; K4 a section
// and a department that was emptied (NULL, as the base-table grid stores it).
class CoursePlanStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.executeScript(R"(
            INSERT INTO Dept (编号, 教学部) VALUES ('01', '信息系');
            INSERT INTO Course (编号, 课程, 开设教学部, 开设教研组) VALUES
                ('K1', '高等数学', '01', '数学组'), ('K2', 'Java', '01', '软件组');
            INSERT INTO Course (编号, 课程) VALUES ('K3', '体育');
            INSERT INTO Course (编号, 课程, 开设教学部, 开设教研组) VALUES ('K4', '化学', NULL, '理化组');
        )");
    }

    // Returns the code InsertPlan wrote back into the plan.
    std::string addPlan(const std::string& grade, const std::string& major, const std::string& term,
                        const std::string& course) {
        TCoursePlan plan;
        plan.FGrade = grade;
        plan.FMajor = major;
        plan.FTerm = term;
        plan.FCourseCode = course;
        plans.InsertPlan(plan);
        return plan.FCode;
    }
    std::int64_t count(const std::string& table) {
        return db::toInteger(c.scalar("SELECT COUNT(*) FROM " + table));
    }
    // Codes of the rows OpenPlans left in the grid, sorted so they compare as a set.
    Lines gridCodes() {
        Lines codes = plans.GridQuery().columnTexts(plans.GridQuery().fieldIndex("编号"));
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    business::TCoursePlanDBProcess plans{c};
};

TEST_F(CoursePlanStoreTest, InsertPlanWritesTheRowAndCodesItByItsID) {
    TCoursePlan plan;
    // InsertPlan replaces any given code and sets FID and FCode from the new row.
    plan.FCode = "ignored";
    plan.FGrade = "25";
    plan.FMajor = "软件技术";
    plan.FTerm = "261";
    plan.FCourseCode = "K1";
    plan.FWeeklyHours = 4;
    plan.FWeeks = 16;
    plan.FTheoryHours = 48;
    plan.FPracticeHours = 16;
    plan.FRoomRequirement = "多媒体";
    plan.FStudyType = "必修";
    plan.FExamForm = "考试";
    // A true flag is stored as 1 in 教学进程表课程.
    plan.FInProgressTable = true;
    plan.FMemo = "备注";
    plans.InsertPlan(plan);
    EXPECT_EQ(plan.FID, 1);
    EXPECT_EQ(plan.FCode, "CP1");

    db::Query row(c);
    row.open("SELECT * FROM CoursePlan WHERE ID = 1");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row["编号"].asText(), "CP1");
    for (const auto& [column, value] :
         std::vector<std::pair<std::string, std::string>>{{"年级", "25"}, {"专业", "软件技术"},
                                                          {"学期", "261"}, {"课程编号", "K1"},
                                                          {"周学时", "4"}, {"周数", "16"},
                                                          {"理论学时", "48"}, {"实践学时", "16"},
                                                          {"教室要求", "多媒体"}, {"修读类型", "必修"},
                                                          {"考核形式", "考试"}, {"教学进程表课程", "1"},
                                                          {"备注", "备注"}})
        EXPECT_EQ(row[column].asText(), value) << column;

    // The next code follows the table's ID, not the number of rows.
    c.execute("DELETE FROM CoursePlan");
    EXPECT_EQ(addPlan("25", "软件技术", "261", "K2"), "CP2");
}

TEST_F(CoursePlanStoreTest, APlanWhoseCodeIsTakenIsNotAddedAtAll) {
    // The imported row takes ID 1 but code CP2, so the next insert, ID 2, would clash; it must
    // roll back whole and leave FID 0 and FCode empty.
    c.execute("INSERT INTO CoursePlan (编号, 年级) VALUES ('CP2', '24')");  // ID 1, imported code
    TCoursePlan plan;
    plan.FGrade = "25";
    EXPECT_THROW(plans.InsertPlan(plan), db::Error);
    EXPECT_EQ(count("CoursePlan"), 1);
    EXPECT_TRUE(plan.FCode.empty());
    EXPECT_EQ(plan.FID, 0);
}

// Term, grade, major, section and dept filter by prefix, so grade 08 takes 08 and 081 but not 09;
// plans whose course has no section (K3, or the unknown K9) are left out unless named by code.
TEST_F(CoursePlanStoreTest, PlansAreListedByCodeOrByEveryPrefix) {
    const std::string p08 = addPlan("08", "软件", "261", "K1");
    const std::string p081 = addPlan("081", "软件技术", "261", "K2");
    const std::string other = addPlan("08", "软件", "262", "K1");
    const std::string noSection = addPlan("08", "软件", "261", "K3");
    const std::string noCourse = addPlan("08", "软件", "261", "K9");
    const std::string p09 = addPlan("09", "软件", "261", "K1");
    const std::string noDept = addPlan("08", "软件", "261", "K4");

    struct Case {
        TCoursePlan criteria;
        std::string extra;
        db::Params extraParams;
        Lines codes;
    };
    auto criteria = [](std::string code, std::string term, std::string grade, std::string major) {
        TCoursePlan plan;
        plan.FCode = std::move(code);
        plan.FTerm = std::move(term);
        plan.FGrade = std::move(grade);
        plan.FMajor = std::move(major);
        return plan;
    };
    TCoursePlan bySection = criteria("", "", "", "");
    bySection.FSection = "软件";
    TCoursePlan byDept = criteria("", "", "", "");
    byDept.FDept = "信息系";
    // A code match brings its plan in despite bogus other criteria; "26_" and "%" match nothing,
    // so they are not wildcards; grade "0" plus the extra condition 年级 <> '081' keeps four plans.
    std::vector<Case> cases = {
        {criteria("", "261", "08", "软件"), "1=1", {}, {p08, p081, noDept}},
        {criteria("", "", "", ""), "1=1", {}, {p08, p081, other, p09, noDept}},  // null section
        {criteria(noSection, "999", "x", "x"), "1=1", {}, {noSection}},
        {criteria(noCourse, "", "", ""), "1=1", {}, {p08, p081, noCourse, other, p09, noDept}},
        {criteria("", "26_", "", ""), "1=1", {}, {}},
        {criteria("", "%", "", ""), "1=1", {}, {}},
        {criteria("' OR '1'='1", "", "0", ""),
         "年级 <> ?",
         {std::string("081")},
         {p08, other, p09, noDept}},
        {bySection, "1=1", {}, {p081}},
        {byDept, "周学时 = ?", {std::int64_t{0}}, {p08, p081, other, p09}},
    };
    for (auto& k : cases) std::sort(k.codes.begin(), k.codes.end());
    for (const auto& k : cases) {
        // OpenPlans returns the number of rows it selected.
        EXPECT_EQ(plans.OpenPlans(k.criteria, k.extra, k.extraParams), static_cast<int>(k.codes.size()))
            << k.criteria.FCode << "/" << k.criteria.FTerm << "/" << k.criteria.FGrade;
        EXPECT_EQ(gridCodes(), k.codes) << k.criteria.FCode << "/" << k.criteria.FTerm;
    }

    // ListPlanValues empties the list first and gives distinct values: three grades, although four
    // term-261 plans have grade 08.
    Lines list = {"stale"};
    plans.ListPlanValues(criteria("", "999", "", ""), "编号", "1=1", {}, list);
    EXPECT_TRUE(list.empty());
    plans.ListPlanValues(criteria("", "261", "", ""), "年级", "1=1", {}, list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (Lines{"08", "081", "09"}));
}

TEST_F(CoursePlanStoreTest, InsertCourseWritesEveryField) {
    TCourse course;
    course.FCode = "K7";
    course.FName = "数据库";
    course.FFullName = "数据库原理";
    course.FCategory = "专业课";
    course.FOfferingDept = "01";
    course.FOfferingSection = "软件组";
    course.FOfferingTeacher = "张伟";
    course.FTerm = "3";
    course.FDiscontinued = true;
    course.FSuitableMajors = "软件技术";
    course.FCredit = 3.5f;
    course.FWeeklyHours = 4;
    course.FWeeks = 16;
    course.FTotalHours = 64;
    course.FTheoryHours = 40;
    course.FPracticeHours = 24;
    course.FTraining = "是";
    course.FRoomRequirement = "机房";
    course.FStudyType = "必修";
    course.FExamForm = "考试";
    course.FSyllabus = "大纲";
    course.FScheduleAdvice = "建议两节连排";
    course.FMemo = "备注";
    business::TCourseDBProcess(c).InsertCourse(course);

    db::Query row(c);
    row.open("SELECT * FROM Course WHERE 编号 = 'K7'");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_DOUBLE_EQ(row["学分"].asFloat(), 3.5);
    EXPECT_TRUE(row["是否停开"].asBool());
    for (const auto& [column, value] : std::vector<std::pair<std::string, std::string>>{
             {"课程", "数据库"}, {"课程全称", "数据库原理"}, {"课程类别", "专业课"},
             {"开设教学部", "01"}, {"开设教研组", "软件组"}, {"开设教师", "张伟"}, {"学期", "3"},
             {"适用专业", "软件技术"}, {"周学时", "4"}, {"周数", "16"}, {"总学时", "64"},
             {"理论学时", "40"}, {"实践学时", "24"}, {"实训课", "是"}, {"教室要求", "机房"},
             {"修读类型", "必修"}, {"考核形式", "考试"}, {"课程教学大纲", "大纲"},
             {"排课建议", "建议两节连排"}, {"备注", "备注"}})
        EXPECT_EQ(row[column].asText(), value) << column;
    // A second insert with the same code throws.
    EXPECT_THROW(business::TCourseDBProcess(c).InsertCourse(course), db::Error);
}

// InsertPlanWithCourse adds the course, then the plan with FCourseCode set to the course's code;
// each refused case must keep both counts and leave K1 as seeded.
TEST_F(CoursePlanStoreTest, PlanWithNewCourseIsStoredWholeOrNotAtAll) {
    TCourse course;
    course.FCode = "K8";
    course.FName = "操作系统";
    TCoursePlan plan;
    plan.FGrade = "25";
    plan.FTerm = "261";
    plans.InsertPlanWithCourse(plan, course);
    EXPECT_EQ(plan.FCode, "CP1");
    EXPECT_EQ(plan.FCourseCode, "K8");
    EXPECT_EQ(db::toText(c.scalar("SELECT 课程 FROM vCoursePlan WHERE 编号 = 'CP1'")), "操作系统");

    const auto courses = count("Course"), planRows = count("CoursePlan");
    struct Case {
        std::string what;
        std::string planCourse;
        std::string courseCode;
        std::string trigger;
    };
    const std::vector<Case> cases = {
        {"duplicate course code", "", "K1", ""},
        {"plan names another course", "K2", "K9", ""},
        {"plan refused by the table", "", "K9",
         "CREATE TRIGGER refusePlan BEFORE INSERT ON CoursePlan BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    for (const auto& k : cases) {
        // The trigger stays in place; its case comes last.
        if (!k.trigger.empty()) c.execute(k.trigger);
        TCoursePlan refused;
        refused.FGrade = "25";
        refused.FCourseCode = k.planCourse;
        TCourse newCourse;
        newCourse.FCode = k.courseCode;
        newCourse.FName = "新课";
        EXPECT_THROW(plans.InsertPlanWithCourse(refused, newCourse), db::Error) << k.what;
        EXPECT_EQ(count("Course"), courses) << k.what;
        EXPECT_EQ(count("CoursePlan"), planRows) << k.what;
        EXPECT_TRUE(refused.FCode.empty()) << k.what;
        EXPECT_EQ(db::toText(c.scalar("SELECT 课程 FROM Course WHERE 编号 = 'K1'")), "高等数学");
    }
}

// UpdatePlanHours writes only weekly hours, weeks, theory, practice, room requirement and exam
// form for the plan with the given code, and returns true only when the write succeeds.
TEST_F(CoursePlanStoreTest, HoursAreUpdatedAndPlansDeletedByCode) {
    const std::string code = addPlan("25", "软件技术", "261", "K1");
    const std::string kept = addPlan("25", "软件技术", "261", "K2");
    TCoursePlan hours;
    hours.FCode = code;
    hours.FWeeklyHours = 6;
    hours.FWeeks = 12;
    hours.FTheoryHours = 50;
    hours.FPracticeHours = 22;
    hours.FRoomRequirement = "机房";
    hours.FExamForm = "考查";
    hours.FGrade = "99";  // not one of the columns written
    EXPECT_TRUE(plans.UpdatePlanHours(hours));
    auto columns = [&](const std::string& planCode) {
        return db::toText(c.scalar(
            "SELECT 周学时 || '/' || 周数 || '/' || 理论学时 || '/' || 实践学时 || '/' || "
            "COALESCE(教室要求, '') || '/' || COALESCE(考核形式, '') || '/' || 年级 "
            "FROM CoursePlan WHERE 编号 = ?",
            {planCode}));
    };
    EXPECT_EQ(columns(code), "6/12/50/22/机房/考查/25");
    // The other plan keeps its defaults: zero hours and NULL texts.
    EXPECT_EQ(columns(kept), "0/0/0/0///25");

    // An unknown code, a quote-laden code and an empty code match no row, so both calls return
    // false.
    for (const std::string& unknown : {std::string("CP9"), code + "' OR '1'='1", std::string()}) {
        TCoursePlan other = hours;
        other.FCode = unknown;
        other.FWeeklyHours = 1;
        EXPECT_FALSE(plans.UpdatePlanHours(other)) << unknown;
        EXPECT_FALSE(plans.DeletePlan(other)) << unknown;
    }
    EXPECT_EQ(columns(code), "6/12/50/22/机房/考查/25");
    EXPECT_EQ(columns(kept), "0/0/0/0///25");
    EXPECT_EQ(count("CoursePlan"), 2);

    // A write the table refuses leaves the row as it was.
    c.execute("CREATE TRIGGER refuseHours BEFORE UPDATE ON CoursePlan BEGIN SELECT RAISE(ABORT, 'no'); END");
    hours.FWeeklyHours = 2;
    EXPECT_FALSE(plans.UpdatePlanHours(hours));
    EXPECT_EQ(columns(code), "6/12/50/22/机房/考查/25");

    // Deleting by code succeeds once; the second call finds nothing and returns false.
    EXPECT_TRUE(plans.DeletePlan(hours));
    EXPECT_EQ(count("CoursePlan"), 1);
    EXPECT_EQ(columns(kept), "0/0/0/0///25");
    EXPECT_FALSE(plans.DeletePlan(hours));
}

}  // namespace
