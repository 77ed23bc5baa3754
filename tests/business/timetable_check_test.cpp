/*
 * Tests the consistency report, the conflict list and the two rewrites over the small college,
 * which SetUp fills in a scratch database with no inconsistency. Each case changes that data with
 * SQL, runs a business call and compares its whole rendered report line by line, or the rewritten
 * rows as concatenated text. The rewrite tests also check the change lists and counters. A second
 * run must change nothing, and an error must leave earlier tasks rewritten and later ones
 * untouched.
 */
#include "business/timetable_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "business/demo_college.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/business/small_college.h"
#include "tests/support/temp_dir.h"

namespace {

using business::TCheckReport;

// Headers are written "# header" so that a whole report compares as one list.
std::vector<std::string> rendered(const TCheckReport& report) {
    std::vector<std::string> lines;
    // Line order is kept, and only header lines get the "# " prefix.
    for (const auto& l : report) lines.push_back((l.isHeader ? "# " : "") + l.text);
    return lines;
}

// The three section headers in report order. A report with no problem is exactly these three
// lines.
const std::string S1 = "# 课表检查", S2 = "# 排课任务检查", S3 = "# 开课任务检查";

class TimetableCheckTest : public ::testing::Test {
protected:
    // The small college as filled holds no inconsistency at all.
    void SetUp() override { testing_support::fillSmallCollege(c); }

    // One Curriculum row as placed flag, task code, weight and remark joined by commas, for
    // example "0,,7,keep".
    std::string cell(int id) {
        return db::toText(c.scalar(
            "SELECT 是否已排 || ',' || 排课任务编号 || ',' || 排课权重 || ',' || 备注 FROM Curriculum WHERE ID = ?",
            {std::int64_t{id}}));
    }
    // One CrcTask row as code list, combined flag, group and size, for example ",0,空,0" for an
    // emptied task.
    std::string task(const std::string& code) {
        return db::toText(c.scalar(
            "SELECT 任务编号 || ',' || 是否合班 || ',' || 排课班 || ',' || 排课人数 FROM CrcTask WHERE 编号 = ?",
            {code}));
    }
    // One CoursePlanTask row as combined, single, group, size and set flags.
    std::string planTask(const std::string& code) {
        return db::toText(c.scalar(
            "SELECT 是否合班 || ',' || 是否单班 || ',' || 排课班 || ',' || 排课人数 || ',' || 是否设置 "
            "FROM CoursePlanTask WHERE 任务编号 = ?",
            {code}));
    }

    // scratch is declared before c, so the database exists when the reference binds to its
    // connection.
    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
};

TEST_F(TimetableCheckTest, AConsistentPlacedTaskGivesNoLineInAnySection) {
    // Two placed cells, 已排节 2, one course-plan task that is set, registered, with equal
    // flags, group and size, single and not combined, and 周学时 = 待排节 + 已排节.
    c.executeScript(
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002', 排课权重 = 100 WHERE ID IN (1, 5);"
        "UPDATE CrcTask SET 已排节 = 2, 待排节 = 0, 排课人数 = 40 WHERE 编号 = '1002';"
        "UPDATE CoursePlanTask SET 排课人数 = 40 WHERE 任务编号 = 'CPT3';");
    // Both checks run on the same data: the report holds only the headers, and HasProblems agrees.
    EXPECT_EQ(rendered(business::ConsistencyCheck(c)), (std::vector<std::string>{S1, S2, S3}));
    EXPECT_FALSE(business::HasProblems(business::ConsistencyCheck(c)));
}

// One parameterised case: a description, an SQL script applied after SetUp, and the full expected
// rendered report.
struct CheckCase {
    const char* what;
    const char* change;  // SQL applied to the small college
    std::vector<std::string> report;
};

// gtest prints a parameter with PrintTo, so a failing case shows its description rather than raw
// bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

class ConsistencyLines : public TimetableCheckTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConsistencyLines, ReportsEachKindOfLineWithItsNumber) {
    c.executeScript(GetParam().change);
    const TCheckReport report = business::ConsistencyCheck(c);
    EXPECT_EQ(rendered(report), GetParam().report);
    // HasProblems holds exactly when the report has lines beyond the three headers.
    EXPECT_EQ(business::HasProblems(report), GetParam().report.size() > 3);
}

// Section 1 and 2 lines are numbered [n], running on across sections. Section 3 lines carry a
// letter and their row's number counted after the earlier lines: with one section-1 line, CPT3 as
// the third row becomes [W4]. Cases are named Case0, Case1 and so on, because the descriptions
// hold spaces that test names cannot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsistencyLines,
    ::testing::Values(
        CheckCase{"placed cells of a missing task",
                  "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '9999' WHERE ID IN (1, 5)",
                  {S1, "[1] 9999, 课表中已排 2 节，却找不到 排课任务 ", S2, S3}},
        // The number runs on from section to section.
        CheckCase{"placed count differs from the cells",
                  "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002' WHERE ID IN (1, 5)",
                  {S1, "[1] 1002, 已排标记 0 节，课表中找到 2 节", S2,
                   "[2] 1002, 课表中已排 2 节，任务中却登记已排 0 节，多排", S3}},
        CheckCase{"a free cell naming the task counts in section 2",
                  "UPDATE Curriculum SET 排课任务编号 = '1002' WHERE ID = 1",
                  {S1, S2, "[1] 1002, 课表中已排 1 节，任务中却登记已排 0 节，多排", S3}},
        CheckCase{"fewer cells than registered",
                  "UPDATE CrcTask SET 已排节 = 2, 待排节 = 0 WHERE 编号 = '1002'",
                  {S1, S2, "[1] 1002, 课表中已排 0 节，任务中却登记已排 2 节，少排", S3}},
        CheckCase{"a task no course-plan task points to",
                  "INSERT INTO CrcTask (编号, 任务编号) VALUES ('1006', '')",
                  {S1, S2, "[1] 1006, 未设 0 条，多余 ", S3}},
        CheckCase{"a combined task registered single",
                  "UPDATE CrcTask SET 是否合班 = 0 WHERE 编号 = '1001'",
                  {S1, S2, "[1] 1001, 由 2 条开课任务设置，排课任务表合班登记 0 错误", S3,
                   "[E2] CPT1, 已设, 合班 -1 不同于排课任务表中 0.",
                   "[E3] CPT2, 已设, 合班 -1 不同于排课任务表中 0."}},
        CheckCase{"a combined task with one code registered",
                  "UPDATE CrcTask SET 任务编号 = 'CPT1' WHERE 编号 = '1001'",
                  {S1, S2, "[1] 1001, 由 2 条开课任务设置，排课任务表中开课任务编号登记 CPT1 缺少", S3,
                   "[E3] CPT2, 已设, 但 开课任务编号 CPT2未登记入排课任务表编号 CPT1 ."}},
        CheckCase{"a set course-plan task whose task is gone", "DELETE FROM CrcTask WHERE 编号 = '1002'",
                  {S1, S2, S3, "[E3] CPT3, 已设, 但排课任务表中 找不到编号1002 记录"}},
        CheckCase{"a longer code holding the code is another code",
                  "UPDATE CrcTask SET 任务编号 = 'CPT10,CPT2' WHERE 编号 = '1001'",
                  {S1, S2, S3, "[E1] CPT1, 已设, 但 开课任务编号 CPT1未登记入排课任务表编号 CPT10,CPT2 ."}},
        CheckCase{"teaching group differs",
                  "UPDATE CoursePlanTask SET 排课班 = '软件1班' WHERE 任务编号 = 'CPT3'",
                  {S1, S2, S3, "[W3] CPT3, 已设, 排课班 软件1班 不同于排课任务表中 25软件1班."}},
        CheckCase{"group size differs", "UPDATE CrcTask SET 排课人数 = 40 WHERE 编号 = '1002'",
                  {S1, S2, S3, "[H3] CPT3, 已排, 排课人数0 不同于排课任务表中 40 人"}},
        // Compared as stored: -1 and 1 are both yes, but not the same value.
        CheckCase{"combined flags stored differently",
                  "UPDATE CrcTask SET 是否合班 = -1 WHERE 编号 = '1001'",
                  {S1, S2, S3, "[E1] CPT1, 已设, 合班 -1 不同于排课任务表中 -1.",
                   "[E2] CPT2, 已设, 合班 -1 不同于排课任务表中 -1."}},
        CheckCase{"fewer periods than the weekly hours",
                  "UPDATE CrcTask SET 待排节 = 1 WHERE 编号 = '1002'",
                  {S1, S2, S3, "[E3] CPT3, 已排, 周学时2大于排课任务表中 待排1＋已排0 ,少于计划"}},
        CheckCase{"more periods than the weekly hours",
                  "UPDATE CrcTask SET 待排节 = 2, 已排节 = 1 WHERE 编号 = '1002';"
                  "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002' WHERE ID = 1",
                  {S1, S2, S3, "[E3] CPT3, 已排, 周学时2 小于排课任务表中 待排2＋已排1 ,多于计划"}},
        CheckCase{"single flag not the opposite of combined",
                  "UPDATE CoursePlanTask SET 是否单班 = 0 WHERE 任务编号 = 'CPT3'",
                  {S1, S2, S3, "[W3] CPT3, 已设, 合班 0 ,单班 0"}},
        CheckCase{"several lines of one row keep their order",
                  "UPDATE CoursePlanTask SET 排课班 = 'X', 排课人数 = 5, 是否单班 = 0 WHERE 任务编号 = 'CPT3'",
                  {S1, S2, S3, "[W3] CPT3, 已设, 排课班 X 不同于排课任务表中 25软件1班.",
                   "[H3] CPT3, 已排, 排课人数5 不同于排课任务表中 0 人", "[W3] CPT3, 已设, 合班 0 ,单班 0"}},
        CheckCase{"an unset combined course-plan task with a task code",
                  "UPDATE CoursePlanTask SET 是否设置 = 0 WHERE 任务编号 = 'CPT1'",
                  {S1, S2, S3, "[W1] CPT1, 未设, 却为合班-1", "[W1] CPT1, 未设, 却有排课任务编号1001"}},
        CheckCase{"an unset single course-plan task without a task code",
                  "UPDATE CoursePlanTask SET 是否设置 = 0, 排课任务编号 = '' WHERE 任务编号 = 'CPT3'",
                  {S1, S2, "[1] 1002, 未设 0 条，多余 ", S3}},
        CheckCase{"section 3 numbers every row, after the lines before it",
                  "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '9999' WHERE ID = 1;"
                  "UPDATE CoursePlanTask SET 排课班 = 'X' WHERE 任务编号 = 'CPT3'",
                  {S1, "[1] 9999, 课表中已排 1 节，却找不到 排课任务 ", S2, S3,
                   "[W4] CPT3, 已设, 排课班 X 不同于排课任务表中 25软件1班."}},
        CheckCase{"a placed cell without task and without mark",
                  "UPDATE Curriculum SET 是否已排 = 1 WHERE ID = 1",
                  {S1, "[1] , 课表中已排 1 节，却找不到 排课任务 ", S2, S3}},
        CheckCase{"an occupancy mark without task is meant",
                  "UPDATE Curriculum SET 是否已排 = 1, 备注 = '占用标记 检修' WHERE ID = 1",
                  {S1, S2, S3}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return "Case" + std::to_string(info.index); });

// Task 1003 is placed in two rooms in period P1, and tasks 1001 and 1004 share a teacher in period
// P2.
TEST_F(TimetableCheckTest, ConflictsSkipThePlaceholderTeacherButNeverAClass) {
    // 1003 (the placeholder teacher, 25网络1班) twice in 一12D; 张伟's 1001 and 1004 in 一12S.
    c.executeScript(
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1003' WHERE 节时 = 'P1' AND 教室 IN ('R1', 'R2');"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1001' WHERE 节时 = 'P2' AND 教室 = 'R1';"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1004' WHERE 节时 = 'P2' AND 教室 = 'R2';");
    // With "待定" as the placeholder, that teacher's double placement is left out of the teacher
    // conflicts but still reported as a class conflict. The third section is empty.
    EXPECT_EQ(rendered(business::ConflictList(c, "待定")),
              (std::vector<std::string>{"# 教师冲突", "一12S, 张伟 在2冲突2条", "# 班级冲突",
                                        "一12D, 25网络1班 在2冲突2条", "# 不排时间"}));
    // Without a placeholder name no teacher is skipped.
    EXPECT_EQ(rendered(business::ConflictList(c, "")),
              (std::vector<std::string>{"# 教师冲突", "一12D, 待定 在2冲突2条", "一12S, 张伟 在2冲突2条",
                                        "# 班级冲突", "一12D, 25网络1班 在2冲突2条", "# 不排时间"}));
}

// A freshly created demo college, opened read-only, has neither a consistency problem nor a
// conflict.
TEST(TimetableCheckDemo, TheDemoCollegeHasNoProblemLine) {
    testing_support::TempDir dir;
    const std::string path = dir.file("demo.dat");
    business::createCollege(path, business::CollegeKind::Demo);
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.openReadOnly();
    EXPECT_EQ(rendered(business::ConsistencyCheck(c)), (std::vector<std::string>{S1, S2, S3}));
    EXPECT_EQ(rendered(business::ConflictList(c, "待定")),
              (std::vector<std::string>{"# 教师冲突", "# 班级冲突", "# 不排时间"}));
}

// Cells 1 to 7 cover a lost task, an occupancy mark with a lost task, live tasks with and without
// remarks, and free cells. RewriteTimetable must free only what has no task and no mark.
TEST_F(TimetableCheckTest, RewriteTimetableFreesLostCellsAndKeepsRemarksAndOccupancyMarks) {
    c.executeScript(
        "UPDATE CrcTask SET 备注 = '实验' WHERE 编号 = '1002';"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '9999', 备注 = 'x' WHERE ID = 1;"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '9998', 备注 = '占用标记 检修' WHERE "
        "ID = 2;"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002', 备注 = '在机房上' WHERE ID = 3;"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002', 备注 = '占用标记' WHERE ID = 4;"
        "UPDATE Curriculum SET 排课任务编号 = '1003', 排课权重 = 50, 备注 = 'y' WHERE ID = 5;"
        "UPDATE Curriculum SET 排课权重 = 7, 备注 = 'keep' WHERE ID = 6;"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002' WHERE ID = 7;");
    const auto before = rendered(business::ConsistencyCheck(c));
    // Section 1 lists the problem tasks in code order: 1002, then 9998, then 9999.
    ASSERT_EQ(before[1], "[1] 1002, 已排标记 0 节，课表中找到 3 节");
    ASSERT_EQ(before[2], "[2] 9998, 课表中已排 1 节，却找不到 排课任务 ");
    ASSERT_EQ(before[3], "[3] 9999, 课表中已排 1 节，却找不到 排课任务 ");

    const business::TRewriteResult result = business::RewriteTimetable(c);
    EXPECT_EQ(cell(1), "0,,0,9999") << "freed, the lost code kept in the remark";
    EXPECT_EQ(cell(2), "1,,100,占用标记 检修") << "an occupancy mark stays placed";
    EXPECT_EQ(cell(3), "1,1002,100,在机房上") << "a remark a user typed stays";
    EXPECT_EQ(cell(4), "1,1002,100,占用标记") << "a mark is not overwritten while its task lives";
    EXPECT_EQ(cell(5), "0,,0,");
    EXPECT_EQ(cell(6), "0,,7,keep") << "a free cell naming no task is left";
    EXPECT_EQ(cell(7), "1,1002,100,实验") << "a cell without a remark of its own takes the task's";
    // All 9 Curriculum rows are walked. Six change: cells 1, 2, 3, 4, 5 and 7, while cell 6 names
    // no task and stays.
    EXPECT_EQ(result.rowsWalked, 9);
    EXPECT_EQ(result.cellsChanged, 6);
    ASSERT_EQ(result.changes.size(), 6u);
    // Each change line names the cell and lists "field old -> new" parts joined by "; ".
    EXPECT_EQ(result.changes[0], "课表 1: 备注 x -> 9999; 排课任务编号 9999 -> ; 是否已排 -1 -> 0");
    EXPECT_EQ(result.changes[2], "课表 3: 排课权重 0 -> 100");
    EXPECT_EQ(business::TimetableRewriteSummary(result), "重写课表：课表单元 9 个，改写 6 个");

    // The lost task is no longer reported; the mark is not reported either.
    EXPECT_EQ(
        rendered(business::ConsistencyCheck(c)),
        (std::vector<std::string>{S1, "[1] 1002, 已排标记 0 节，课表中找到 3 节", S2,
                                  "[2] 1002, 课表中已排 3 节，任务中却登记已排 0 节，多排", S3}));
    // The rewrite depends only on the data it leaves, so running it again finds nothing to change.
    EXPECT_EQ(business::RewriteTimetable(c).cellsChanged, 0) << "a second run changes nothing";
}

// A task's counters wrong in every way they can be: the check finds each, "重写任务" sets
// them from the placed cells, keeping the task's periods in all. 1001 counts a cell it has
// not (1/3 -> 0/4), 1002 misses two (0/2 -> 2/0), 1003 counts two for one (2/0 -> 1/1),
// 1005 one for two (1/1 -> 2/0), 1004 has two cells for its one period (0/1 -> 2/0).
TEST_F(TimetableCheckTest, RewriteTasksSetsTheCountersFromThePlacedCells) {
    c.executeScript(
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002' WHERE ID IN (1, 5);"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1003' WHERE ID = 2;"
        "UPDATE CrcTask SET 已排节 = 2, 待排节 = 0 WHERE 编号 = '1003';"
        "UPDATE CrcTask SET 已排节 = 1, 待排节 = 3 WHERE 编号 = '1001';"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1005' WHERE ID IN (3, 6);"
        "UPDATE CrcTask SET 已排节 = 1, 待排节 = 1 WHERE 编号 = '1005';"
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1004' WHERE ID IN (4, 7);");
    // Each task as "code placed/pending" in code order. The expected pairs keep each task's total,
    // for example 1003 going from 2/0 to 1/1.
    auto counters = [&] {
        db::Query q(c);
        q.open("SELECT 编号 || ' ' || 已排节 || '/' || 待排节 FROM CrcTask ORDER BY 编号");
        return q.columnTexts(0);
    };
    const auto before = rendered(business::ConsistencyCheck(c));
    // The first five lines are section 1's mismatches, in code order.
    EXPECT_EQ(std::vector<std::string>(before.begin(), before.begin() + 5),
              (std::vector<std::string>{S1, "[1] 1002, 已排标记 0 节，课表中找到 2 节",
                                        "[2] 1003, 已排标记 2 节，课表中找到 1 节",
                                        "[3] 1004, 已排标记 0 节，课表中找到 2 节",
                                        "[4] 1005, 已排标记 1 节，课表中找到 2 节"}));
    // The line for 1001 is in section 2, so only its presence is checked, not its position.
    EXPECT_NE(std::find(before.begin(), before.end(),
                        "[5] 1001, 课表中已排 0 节，任务中却登记已排 1 节，少排"),
              before.end());

    const business::TRewriteResult result = business::RewriteTasks(c, false, false);
    EXPECT_EQ(counters(), (std::vector<std::string>{"1001 0/4", "1002 2/0", "1003 1/1", "1004 2/0",
                                                    "1005 2/0"}));
    EXPECT_NE(std::find(result.changes.begin(), result.changes.end(),
                        "排课任务 1003: 已排节 2 -> 1; 待排节 0 -> 1"),
              result.changes.end());
    // 1004's two cells are more than its one period: the plan's line says so, not the counters'.
    EXPECT_EQ(rendered(business::ConsistencyCheck(c)),
              (std::vector<std::string>{
                  S1, S2, S3, "[E5] CPT5, 已排, 周学时1 小于排课任务表中 待排0＋已排2 ,多于计划"}));
    // After the counters match the cells, a second rewrite changes no row.
    EXPECT_EQ(business::RewriteTasks(c, false, false).rowsChanged(), 0)
        << "a second run changes nothing";
}

TEST_F(TimetableCheckTest, RewriteTasksGivesATaskWithoutCoursePlanTasksAnEmptyGroup) {
    c.execute("INSERT INTO CrcTask (编号, 任务编号, 是否合班, 排课班, 排课人数) VALUES ('1006', 'CPT9', 1, 'X班', 30)");
    const business::TRewriteResult result = business::RewriteTasks(c, false, false);
    // Task 1006 has no course-plan task pointing to it, so its code list, combined flag, group and
    // size are all emptied.
    EXPECT_EQ(task("1006"), ",0,空,0");
    EXPECT_EQ(task("1001"), "CPT1,CPT2,1,25软件1班软件2班,0") << "codes joined without a trailing comma";
    EXPECT_EQ(task("1002"), "CPT3,0,25软件1班,0") << "neither renamed nor resized";
    // All six CrcTask rows are walked, the five filled ones plus 1006. Only 1001 and 1006 change.
    EXPECT_EQ(result.rowsWalked, 6);
    EXPECT_EQ(result.tasksChanged, 2);
    EXPECT_EQ(result.coursePlanTasksChanged, 0);
    // Change lines come in task code order, and one task's fields are joined in a single line.
    EXPECT_EQ(result.changes,
              (std::vector<std::string>{"排课任务 1001: 任务编号 CPT1,CPT2, -> CPT1,CPT2",
                                        "排课任务 1006: 任务编号 CPT9 -> ; 是否合班 -1 -> 0; 排课班 X班 -> 空; "
                                        "排课人数 30 -> 0"}));
    EXPECT_EQ(business::TasksRewriteSummary(result), "重写任务：排课任务 6 条，改写排课任务 2 条、开课任务 0 条");
}

TEST_F(TimetableCheckTest, RewriteTasksRegroupsAndRenamesFromTheCoursePlanTasks) {
    // CPT6 now points to 1002 as well: 1002 becomes combined, 1005 has none left.
    c.executeScript(
        "UPDATE CoursePlanTask SET 排课任务编号 = '1002' WHERE 任务编号 = 'CPT6';"
        "UPDATE CoursePlanTask SET 是否设置 = 0 WHERE 任务编号 = 'CPT4';");
    // With both flags true, group and size are rewritten on tasks and course-plan tasks. 1002
    // gains CPT6 and 1005 is left with none.
    const business::TRewriteResult result = business::RewriteTasks(c, true, true);
    EXPECT_EQ(task("1001"), "CPT1,CPT2,1,25软件1班软件2班,82");
    EXPECT_EQ(task("1002"), "CPT3,CPT6,1,25软件1班软件2班,82");
    EXPECT_EQ(task("1005"), ",0,空,0");
    EXPECT_EQ(planTask("CPT3"), "1,0,25软件1班软件2班,82,1");
    EXPECT_EQ(planTask("CPT6"), "1,0,25软件1班软件2班,82,1");
    EXPECT_EQ(planTask("CPT4"), "0,1,25网络1班,38,1");
    EXPECT_EQ(result.tasksChanged, 5);
    EXPECT_EQ(result.coursePlanTasksChanged, 6);
    // The regrouped data is stable: a second run with the same flags changes no row.
    EXPECT_EQ(business::RewriteTasks(c, true, true).rowsChanged(), 0) << "a second run changes nothing";
}

TEST_F(TimetableCheckTest, ARewrittenCollegeChecksClean) {
    c.executeScript(
        "UPDATE CrcTask SET 任务编号 = 'CPT1', 是否合班 = 0 WHERE 编号 = '1001';"
        "UPDATE CoursePlanTask SET 是否单班 = 1, 排课人数 = 9 WHERE 任务编号 = 'CPT2';");
    // The two edits first make the check report problems, so the clean report below comes from the
    // rewrite.
    ASSERT_TRUE(business::HasProblems(business::ConsistencyCheck(c)));
    business::RewriteTasks(c, true, true);
    EXPECT_EQ(rendered(business::ConsistencyCheck(c)), (std::vector<std::string>{S1, S2, S3}));
}

TEST_F(TimetableCheckTest, RewriteTasksStopsAtAnErrorKeepingTheTasksBeforeIt) {
    // The trigger aborts any update of 1003. Tasks are handled in code order, so 1001 comes before
    // it and 1005 after it.
    c.executeScript(
        "UPDATE CrcTask SET 任务编号 = 任务编号 || ',' WHERE 编号 IN ('1003', '1005');"
        "UPDATE CoursePlanTask SET 是否设置 = 0 WHERE 任务编号 = 'CPT4';"
        "CREATE TRIGGER stop BEFORE UPDATE ON CrcTask WHEN OLD.编号 = '1003' "
        "BEGIN SELECT RAISE(ABORT, '停'); END;");
    EXPECT_THROW(business::RewriteTasks(c, false, false), db::Error);
    EXPECT_EQ(task("1001"), "CPT1,CPT2,1,25软件1班软件2班,0") << "rewritten before the error";
    // CPT4's change is undone together with the task whose update failed.
    EXPECT_EQ(planTask("CPT4"), "0,1,25网络1班,0,0") << "undone with its task";
    // 1005 still has the trailing comma the script gave it, because the run stopped before
    // reaching it.
    EXPECT_EQ(task("1005"), "CPT6,,0,25软件2班,0") << "never reached";
}

}  // namespace
