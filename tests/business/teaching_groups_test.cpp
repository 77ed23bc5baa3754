/*
 * Tests SetSingleGroups, SetCombinedGroup and ResetCrcTask, which turn course-plan tasks into
 * scheduling tasks (CrcTask) and undo that again. SetUp writes one department whose base of 2000
 * makes new codes start at 2001, along with three classes, two courses, three course plans and
 * four course-plan tasks. The helpers row, crcTask and planTask read one stored row as a
 * "|"-joined text, and snapshot joins every value of both tables. Together they check both the new
 * tasks and the links written back into CoursePlanTask, and show that a refused call changed
 * nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "business/course_plan_task.h"
#include "business/teaching_groups.h"
#include "tests/support/scratch_database.h"

namespace {

using Lines = std::vector<std::string>;

// 信息系 (01) numbers its scheduling tasks from 2000. Course-plan tasks, all unset:
// CPT1 and CPT2 高等数学 (4 a week, 16 weeks, 多媒体, suggested 张伟) for 25软件1班 (40) and
// 25软件2班 (42); CPT3 英语 (2 a week, 18 weeks) for 25网络1班 (38); CPT4 is of term 262.
class TeachingGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.executeScript(R"(
            INSERT INTO Dept (编号, 教学部) VALUES ('01', '信息系');
            INSERT INTO "system" (DeptID, Dept, param2) VALUES ('01', '信息系', '2000');
            INSERT INTO Class (班号, 班级, 年级, 专业, 教学部, 班级人数) VALUES
                ('C1', '25软件1班', '25', '软件技术', '01', 40), ('C2', '25软件2班', '25', '软件技术', '01', 42),
                ('C3', '25网络1班', '25', '网络技术', '01', 38);
            INSERT INTO Course (编号, 课程, 开设教师) VALUES ('K1', '高等数学', '张伟'), ('K2', '英语', '李娜');
            INSERT INTO CoursePlan (编号, 年级, 专业, 学期, 课程编号, 周学时, 周数, 教室要求) VALUES
                ('CP1', '25', '软件技术', '261', 'K1', 4, 16, '多媒体'),
                ('CP2', '25', '网络技术', '261', 'K2', 2, 18, '普通'),
                ('CP3', '25', '软件技术', '262', 'K2', 2, 18, '普通');
            INSERT INTO CoursePlanTask (ID, 任务编号, 开课编号, 班号) VALUES
                (1, 'CPT1', 'CP1', 'C1'), (2, 'CPT2', 'CP1', 'C2'), (3, 'CPT3', 'CP2', 'C3'),
                (4, 'CPT4', 'CP3', 'C1');
        )");
    }

    // The stored columns of a row, joined by "|".
    std::string row(const std::string& table, const std::string& key, const std::string& columns,
                    const std::string& value) {
        // Table, key column and column text are spliced into the SQL, and only the key value is
        // bound. Only the test's own strings go there.
        return db::toText(c.scalar("SELECT " + columns + " FROM " + table + " WHERE " + key + " = ?", {value}));
    }
    std::string crcTask(const std::string& code) {
        return row("CrcTask", "编号",
                   "任务编号 || '|' || 是否合班 || '|' || 排课班 || '|' || 排课人数 || '|' || 待排节 || '|' || "
                   "已排节 || '|' || 教室要求 || '|' || 待排周 || '|' || 主讲教师 || '|' || 备注",
                   code);
    }
    std::string planTask(const std::string& code) {
        return row("CoursePlanTask", "任务编号",
                   "排课任务编号 || '|' || 是否设置 || '|' || 是否单班 || '|' || 是否合班 || '|' || "
                   "合班备注 || '|' || 排课班 || '|' || 排课人数",
                   code);
    }
    std::int64_t crcTasks() { return db::toInteger(c.scalar("SELECT COUNT(*) FROM CrcTask")); }
    // Every stored value of both tables, to see that a refused step changed nothing.
    std::string snapshot() {
        std::string text;
        for (const char* table : {"CrcTask", "CoursePlanTask"}) {
            db::Query q(c);
            // ORDER BY ID keeps the snapshot text stable from one call to the next.
            q.open(std::string("SELECT * FROM ") + table + " ORDER BY ID");
            for (q.first(); !q.eof(); q.next())
                for (int i = 0; i < q.fieldCount(); ++i) text += q.field(i).asText() + "|";
        }
        return text;
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
};

TEST_F(TeachingGroupsTest, EachSingleClassGetsATaskOfItsOwn) {
    // Codes follow input order from base + 1. Each task takes its class and size, weekly periods
    // as 待排节, weeks and room requirement from the plan, teacher "0000000", and the course's 开设教师
    // as 备注.
    EXPECT_EQ(business::SetSingleGroups(c, {"CPT1", "CPT3"}, "01"), (Lines{"2001", "2002"}));
    EXPECT_EQ(crcTask("2001"), "CPT1|0|25软件1班|40|4|0|多媒体|16|0000000|张伟");
    EXPECT_EQ(crcTask("2002"), "CPT3|0|25网络1班|38|2|0|普通|18|0000000|李娜");
    EXPECT_EQ(planTask("CPT1"), "2001|1|1|0||25软件1班|40");
    EXPECT_EQ(planTask("CPT3"), "2002|1|1|0||25网络1班|38");
    // CPT2 was not selected, so it keeps an empty link, flags of 0 and size 0.
    EXPECT_EQ(planTask("CPT2"), "|0|0|0|||0");
    EXPECT_EQ(crcTasks(), 2);
}

TEST_F(TeachingGroupsTest, ACombinedGroupIsOneTaskListingEveryCode) {
    // A single task 2001 is made: 任务编号 lists every code, each followed by a comma, and the given
    // group name and size are used.
    EXPECT_EQ(business::SetCombinedGroup(c, {"CPT1", "CPT2", "CPT3"}, "25软件1班软件2班网络1班", 120, "01"),
              "2001");
    EXPECT_EQ(crcTasks(), 1);
    // Counters, room requirement and remark are the first course-plan task's.
    EXPECT_EQ(crcTask("2001"), "CPT1,CPT2,CPT3,|1|25软件1班软件2班网络1班|120|4|0|多媒体|16|0000000|张伟");
    for (const char* code : {"CPT1", "CPT2", "CPT3"})
        EXPECT_EQ(planTask(code), "2001|1|0|1||25软件1班软件2班网络1班|120") << code;
    // vCrcTask resolves the new task's course and department.
    EXPECT_EQ(row("vCrcTask", "编号", "课程 || '|' || 教学部", "2001"), "高等数学|信息系");
}

TEST_F(TeachingGroupsTest, AFailureHalfWayLeavesNoTaskAndNoLink) {
    struct Case {
        std::string what;
        std::string setup;
        bool combined;
        Lines codes;
    };
    // Each case fails at a different point: a trigger refusing the second insert or the third
    // link, an unknown code, a repeated code, an already-set task, a taken code 2999, a base that
    // is not a number, or an empty list.
    const std::vector<Case> cases = {
        {"second task refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON CrcTask WHEN NEW.任务编号 = 'CPT2' "
         "BEGIN SELECT RAISE(ABORT, '不行'); END",
         false, {"CPT1", "CPT2"}},
        {"third link refused",
         "CREATE TRIGGER refuse BEFORE UPDATE ON CoursePlanTask WHEN NEW.任务编号 = 'CPT3' "
         "BEGIN SELECT RAISE(ABORT, '不行'); END",
         true, {"CPT1", "CPT2", "CPT3"}},
        {"unknown code last", "", false, {"CPT1", "CPT9"}},
        {"unknown code last, combined", "", true, {"CPT1", "CPT9"}},
        {"a code given twice", "", true, {"CPT1", "CPT2", "CPT1"}},
        {"a code given twice, single", "", false, {"CPT1", "CPT1"}},
        {"already set", "UPDATE CoursePlanTask SET 是否设置 = 1, 排课任务编号 = '1999' WHERE 任务编号 = 'CPT2'",
         false, {"CPT1", "CPT2"}},
        {"range full", "INSERT INTO CrcTask (ID, 编号) VALUES (2999, '2999')", true, {"CPT1"}},
        {"base no whole number", "UPDATE \"system\" SET param2 = '2k'", false, {"CPT1"}},
        {"nothing selected", "", false, {}},
        {"nothing selected, combined", "", true, {}},
    };
    for (const auto& k : cases) {
        // Each case starts from no tasks, no links and base 2000. Its setup is applied before the
        // snapshot, so the snapshot already includes it.
        c.execute("DROP TRIGGER IF EXISTS refuse");
        c.execute("DELETE FROM CrcTask");
        c.execute("UPDATE CoursePlanTask SET 是否设置 = 0, 排课任务编号 = ''");
        c.execute("UPDATE \"system\" SET param2 = '2000'");
        if (!k.setup.empty()) c.execute(k.setup);
        const std::string before = snapshot();
        const auto tasksBefore = crcTasks();
        if (k.combined)
            EXPECT_THROW(business::SetCombinedGroup(c, k.codes, "合班", 80, "01"), db::Error) << k.what;
        else
            EXPECT_THROW(business::SetSingleGroups(c, k.codes, "01"), db::Error) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
        EXPECT_EQ(crcTasks(), tasksBefore) << k.what;
        // After the throw, no transaction is left open on the connection.
        EXPECT_FALSE(c.inTransaction()) << k.what;
    }
    // An empty group name is refused, and no task is left behind.
    EXPECT_THROW(business::SetCombinedGroup(c, {"CPT1"}, "", 40, "01"), db::Error);
    EXPECT_EQ(crcTasks(), 0);
}

TEST_F(TeachingGroupsTest, ATaskWithPlacedPeriodsIsNotReset) {
    const std::string code = business::SetCombinedGroup(c, {"CPT1", "CPT2"}, "25软件1班软件2班", 82, "01");
    c.execute("UPDATE CrcTask SET 已排节 = 1, 待排节 = 3 WHERE 编号 = ?", {code});
    const std::string before = snapshot();
    // With one period placed, the reset refuses with HasPlacedPeriods and the warning text,
    // returns no codes and changes nothing. An unknown code gives NotFound.
    const auto result = business::ResetCrcTask(c, code, "261");
    EXPECT_EQ(result.kind, business::ResetResult::Kind::HasPlacedPeriods);
    EXPECT_EQ(result.warning, "2001,高等数学已排有1节课程,需要先确认删除完课程!    待改进 ");
    EXPECT_TRUE(result.planTaskCodes.empty());
    EXPECT_EQ(snapshot(), before);

    EXPECT_EQ(business::ResetCrcTask(c, "2999", "261").kind, business::ResetResult::Kind::NotFound);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TeachingGroupsTest, ResetFreesTheCoursePlanTasksAndDeletesTheTask) {
    const std::string code = business::SetCombinedGroup(c, {"CPT1", "CPT2", "CPT3"}, "合班", 120, "01");
    const std::string single = business::SetSingleGroups(c, {"CPT4"}, "01").at(0);
    c.execute("UPDATE CoursePlanTask SET 合班备注 = '公共课合班上课' WHERE 排课任务编号 = ?", {code});

    const auto result = business::ResetCrcTask(c, code, "261");
    EXPECT_EQ(result.kind, business::ResetResult::Kind::Reset);
    Lines codes = result.planTaskCodes;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (Lines{"CPT1", "CPT2", "CPT3"}));
    Lines lines = result.planTaskLines;
    std::sort(lines.begin(), lines.end());
    // The order is not fixed, so both lists are sorted. Each line gives plan task code, plan code,
    // course, class code, class name, the task's group name and its size.
    EXPECT_EQ(lines, (Lines{"CPT1, CP1, 高等数学, C1, 25软件1班, 合班, 120",
                            "CPT2, CP1, 高等数学, C2, 25软件2班, 合班, 120",
                            "CPT3, CP2, 英语, C3, 25网络1班, 合班, 120"}));
    for (const char* planCode : {"CPT1", "CPT2", "CPT3"})
        EXPECT_EQ(planTask(planCode), "|0|1|0|||0") << planCode;
    EXPECT_EQ(row("CrcTask", "编号", "COUNT(*)", code), "0");
    // The separate task made for CPT4 and its link are left alone.
    EXPECT_EQ(planTask("CPT4"), single + "|1|1|0||25软件1班|40");

    // Free again: they can be grouped at once.
    EXPECT_EQ(business::SetSingleGroups(c, codes, "01").size(), 3u);
}

// A task whose course-plan tasks are of another term is not deleted, and says so: deleting
// it would leave them set to a task that is gone.
TEST_F(TeachingGroupsTest, ResetSeesOnlyTheCoursePlanTasksOfTheTermGiven) {
    // CPT4 belongs to plan CP3, which is of term 262, so a reset for term 261 must not touch it.
    const std::string code = business::SetSingleGroups(c, {"CPT4"}, "01").at(0);  // term 262
    const std::string before = snapshot();
    const auto result = business::ResetCrcTask(c, code, "261");
    EXPECT_EQ(result.kind, business::ResetResult::Kind::OtherTerm);
    EXPECT_EQ(result.warning,
              "排课任务" + code + "的开课任务属于学期 262，不属于当前学期 261，未删除");
    EXPECT_TRUE(result.planTaskCodes.empty());
    EXPECT_EQ(snapshot(), before);  // not unlinked, and the scheduling task not deleted

    // Given the right term, the same reset unlinks CPT4 and deletes the task.
    EXPECT_EQ(business::ResetCrcTask(c, code, "262").planTaskCodes, (Lines{"CPT4"}));
    EXPECT_EQ(crcTasks(), 0);
}

TEST_F(TeachingGroupsTest, ATaskServingNoCoursePlanTaskIsDeleted) {
    const std::string code = business::SetSingleGroups(c, {"CPT1"}, "01").at(0);
    // With every link cleared, the task serves no course-plan task, and the reset still deletes
    // it.
    c.execute("UPDATE CoursePlanTask SET 排课任务编号 = '', 是否设置 = 0");
    const auto result = business::ResetCrcTask(c, code, "261");
    EXPECT_EQ(result.kind, business::ResetResult::Kind::Reset);
    EXPECT_TRUE(result.planTaskCodes.empty());
    EXPECT_EQ(crcTasks(), 0);
}

// Counters that say nothing is placed do not let a task go while a cell still holds it.
TEST_F(TeachingGroupsTest, ATaskACellStillHoldsIsNotDeleted) {
    const std::string code = business::SetSingleGroups(c, {"CPT1"}, "01").at(0);
    // A placed Curriculum cell points at the task while its counters still say nothing is placed.
    // The reset counts the cell, and the warning reports 1.
    c.execute(
        "INSERT INTO Curriculum (编号, 教室, 节时, 是否已排, 排课任务编号) VALUES ('1', 'R1', "
        "'P1', 1, ?)",
        {code});
    const std::string before = snapshot();
    const auto result = business::ResetCrcTask(c, code, "261");
    EXPECT_EQ(result.kind, business::ResetResult::Kind::HasPlacedPeriods);
    EXPECT_EQ(result.warning, code + ",高等数学已排有1节课程,需要先确认删除完课程!    待改进 ");
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
