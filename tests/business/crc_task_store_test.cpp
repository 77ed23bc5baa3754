/*
 * Exercises the schedule-task store and the teacher store against scratch databases seeded with
 * three departments and four teachers. One transaction test also runs on each engine that is
 * available. InsertCrcTask is expected to number tasks per department from the base in the system
 * table's param2, turning a teacher name into a stored staff number; reads turn that number back
 * into a name. The tests check range limits, that refused inserts and updates change nothing, how
 * filters bind the set fields, and which rows the lists, grids and teacher lookups select.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "business/crc_task.h"
#include "business/teacher.h"
#include "db/transaction.h"
#include "tests/support/engine_database.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TCrcTask;
using Lines = std::vector<std::string>;

// 信息系 (01) numbers its tasks from 2000, 机电系 (02) from 3000; 基础部 (03) has no
// [system] row. Two teachers are called 王芳.
const char* const kDepartmentsAndTeachers = R"(
    INSERT INTO Dept (编号, 教学部) VALUES ('01', '信息系'), ('02', '机电系'), ('03', '基础部');
    INSERT INTO "system" (DeptID, Dept, param2) VALUES ('01', '信息系', '2000'), ('02', '机电系', '3000');
    INSERT INTO Teacher (ID, 教工号, 姓名, 所在部门) VALUES (1, '1000001', '张伟', '01'),
        (2, '1000002', '李娜', '02'), (3, '1000003', '王芳', '01'), (4, '1000004', '王芳', '02');
)";

class CrcTaskStoreTest : public ::testing::Test {
protected:
    void SetUp() override { c.executeScript(kDepartmentsAndTeachers); }

    // Creates a task for the department with only a class group and a teacher, and returns the
    // code that InsertCrcTask wrote into it.
    std::string insert(const std::string& deptID, const std::string& teacher = "") {
        TCrcTask task;
        task.FTeachingGroup = "25软件1班";
        task.FTeacher = teacher;
        crc.InsertCrcTask(task, deptID);
        return task.FCode;
    }
    // Reads one column straight from the table, so tests see the stored staff number rather than
    // the name a read shows. The column name is quoted and the code is bound.
    std::string stored(const std::string& code, const std::string& column = "主讲教师") {
        return db::toText(
            c.scalar("SELECT " + db::quoteName(column) + " FROM CrcTask WHERE 编号 = ?", {code}));
    }
    // Every column of every task, to see that a refused step changed nothing.
    std::string snapshot() {
        db::Query q(c);
        q.open("SELECT * FROM CrcTask ORDER BY ID");
        std::string text;
        // Joins every field with a separator, so any changed value or row changes the text; an
        // empty table gives an empty string.
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i) text += q.field(i).asText() + "|";
        return text;
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    business::TCrcTaskDBProcess crc{c};
};

// Traced: 01 with base 2000 gives 2001 and 2002; 03 has no base and starts at 1; 02 with base 3000
// gives 3001.
TEST_F(CrcTaskStoreTest, EachDepartmentNumbersInItsOwnRange) {
    EXPECT_EQ(insert("01"), "2001");
    EXPECT_EQ(insert("01"), "2002");
    EXPECT_EQ(insert("03"), "1");
    EXPECT_EQ(insert("02"), "3001");
    // 3001 is at base + 1000 of 信息系, so it does not move that department on.
    EXPECT_EQ(insert("01"), "2003");
    EXPECT_EQ(insert("03"), "2");
    // The ID of each of the six tasks equals its code read as a number.
    EXPECT_EQ(
        db::toInteger(c.scalar("SELECT COUNT(*) FROM CrcTask WHERE CAST(编号 AS INTEGER) = ID")),
        6);
}

// Each case sets up one refusal in a fresh database. It then checks that the error names what
// blocked the insert, that FCode stays empty, and that the row count and the first row are
// unchanged.
TEST_F(CrcTaskStoreTest, AFullOrOverlappingRangeIsRefusedAndChangesNothing) {
    struct Case {
        std::string what;
        std::string setup;
        std::string deptID;
        std::vector<std::string> mentions;
    };
    // The mentions are the texts the error must contain: usually the department and the limit, the
    // taken code, or the bad base.
    const std::vector<Case> cases = {
        {"range full",
         "INSERT INTO CrcTask (ID, 编号, 排课班) VALUES (2999, '2999', '占用')",
         "01",
         {"信息系", "3000"}},
        {"another department's task ends the range",
         "UPDATE \"system\" SET param2 = '2500' WHERE DeptID = '02';"
         "INSERT INTO CrcTask (ID, 编号, 排课班) VALUES (2999, '2999', '机电')",
         "01",
         {"信息系", "3000"}},
        {"code taken by a task of another ID",
         "INSERT INTO CrcTask (ID, 编号, 排课班) VALUES (9000, '2001', '导入')",
         "01",
         {"信息系", "2001"}},
        {"base no whole number",
         "UPDATE \"system\" SET param2 = '2千' WHERE DeptID = '01'",
         "01",
         {"信息系", "2千"}},
        {"negative base", "UPDATE \"system\" SET param2 = '-5' WHERE DeptID = '01'", "01", {"-5"}},
    };
    for (const auto& k : cases) {
        // Each case gets a fresh database, so one setup cannot affect the next. It has no Dept
        // rows, so 信息系 appears only as the system row's Dept text.
        testing_support::ScratchDatabase fresh;
        fresh.connection.executeScript(R"(
            INSERT INTO "system" (DeptID, Dept, param2) VALUES ('01', '信息系', '2000'), ('02', '机电系', '3000');
            INSERT INTO Teacher (教工号, 姓名) VALUES ('1000001', '张伟');
        )");
        fresh.connection.executeScript(k.setup);
        business::TCrcTaskDBProcess store(fresh.connection);
        db::Query before(fresh.connection);
        before.open("SELECT * FROM CrcTask");
        const auto rowsBefore = before.rowCount();
        // Keeps the first row's class group and task codes, so a refused insert can be seen not to
        // rewrite them.
        const std::string kept =
            rowsBefore ? before["排课班"].asText() + before["任务编号"].asText() : "";
        TCrcTask task;
        task.FTaskCodes = "CPT1";
        task.FTeachingGroup = "新班";
        task.FTeacher = "张伟";
        try {
            store.InsertCrcTask(task, k.deptID);
            ADD_FAILURE() << k.what << ": created " << task.FCode;
        } catch (const db::Error& e) {
            for (const auto& word : k.mentions)
                EXPECT_NE(std::string(e.what()).find(word), std::string::npos)
                    << k.what << ": " << e.what();
        }
        EXPECT_TRUE(task.FCode.empty()) << k.what;
        before.open("SELECT * FROM CrcTask");
        EXPECT_EQ(before.rowCount(), rowsBefore) << k.what;
        if (rowsBefore) {
            EXPECT_EQ(before["排课班"].asText() + before["任务编号"].asText(), kept) << k.what;
        }
    }
}

// FCode and FCourse given before the insert are ignored: the code is assigned as 2001, and the
// course is read from linked course-plan tasks.
TEST_F(CrcTaskStoreTest, TasksAreWrittenAndReadBackThroughTheView) {
    TCrcTask task;
    task.FCode = "ignored";
    task.FCourse = "ignored";
    task.FTaskCodes = "CPT1,CPT2,";
    task.FIsCombined = true;
    task.FTeachingGroup = "25软件1班软件2班";
    task.FGroupSize = 82;
    task.FPeriodsToPlace = 4;
    task.FPeriodsPlaced = 0;
    task.FRoomRequirement = "多媒体";
    task.FWeeksToPlace = 16;
    task.FTeacher = "李娜";
    task.FMemo = "张伟";
    crc.InsertCrcTask(task, "01");
    ASSERT_EQ(task.FCode, "2001");
    // The name 李娜 is stored as her staff number, while the name 张伟 placed in the memo stays as
    // text.
    EXPECT_EQ(stored("2001"), "1000002");

    TCrcTask read;
    read.FCode = "2001";
    ASSERT_TRUE(crc.GetCrcTaskByCode(read));
    EXPECT_EQ(read.FTeacher, "李娜");
    EXPECT_EQ(read.FCourse, "");  // no course-plan task points to it
    EXPECT_EQ(std::tie(read.FTaskCodes, read.FIsCombined, read.FTeachingGroup, read.FGroupSize,
                       read.FPeriodsToPlace, read.FPeriodsPlaced, read.FRoomRequirement,
                       read.FWeeksToPlace, read.FMemo),
              std::tie(task.FTaskCodes, task.FIsCombined, task.FTeachingGroup, task.FGroupSize,
                       task.FPeriodsToPlace, task.FPeriodsPlaced, task.FRoomRequirement,
                       task.FWeeksToPlace, task.FMemo));

    // Read, change one field, write everything back.
    read.FPeriodsToPlace = 3;
    read.FPeriodsPlaced = 1;
    read.FMemo = "改";
    EXPECT_TRUE(crc.UpdateCrcTask(read));
    // The three changed values and the unchanged teacher number read back as one string: 3, 1, 改
    // and 1000002.
    EXPECT_EQ(stored("2001", "待排节") + stored("2001", "已排节") + stored("2001", "备注") +
                  stored("2001"),
              "31改1000002");

    // Code text with a quote matches nothing. The lookup returns false without touching the
    // record, and the update returns false.
    TCrcTask missing;
    missing.FCode = "2001' OR '1'='1";
    missing.FTeachingGroup = "unchanged";
    EXPECT_FALSE(crc.GetCrcTaskByCode(missing));
    EXPECT_EQ(missing.FTeachingGroup, "unchanged");
    EXPECT_FALSE(crc.UpdateCrcTask(missing));

    // The table refuses a negative counter: nothing is written.
    const std::string before = snapshot();
    read.FPeriodsToPlace = -1;
    read.FMemo = "不应写入";
    // The refused update returns false rather than throwing and leaves every column as it was.
    EXPECT_FALSE(crc.UpdateCrcTask(read));
    EXPECT_EQ(snapshot(), before);

    // Deleting an unknown code returns false and removes nothing; deleting the read task returns
    // true and empties the table.
    EXPECT_FALSE(crc.DeleteCrcTask(missing));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(crc.DeleteCrcTask(read));
    EXPECT_EQ(snapshot(), "");
}

// A name or a staff number is stored as that staff number. Anything unmatched or empty is stored
// as 0000000. The shared name 王芳 resolves to 1000003.
TEST_F(CrcTaskStoreTest, TeacherIsStoredByStaffNumberOrAsThePlaceholder) {
    struct Case {
        std::string given;
        std::string staffNo;
    };
    const std::vector<Case> cases = {
        {"张伟", "1000001"}, {"1000002", "1000002"}, {"无此人", "0000000"},
        {"", "0000000"},     {"王芳", "1000003"},    {"张伟' OR '1'='1", "0000000"},
    };
    // A teacher without a name must not be found by an empty one.
    c.execute("INSERT INTO Teacher (ID, 教工号, 姓名) VALUES (5, '1000005', '')");
    // Each case checks an insert with the text, then updates a separately created 张伟 task to the
    // same text, so both paths must resolve alike.
    for (const auto& k : cases) {
        const std::string code = insert("01", k.given);
        EXPECT_EQ(stored(code), k.staffNo) << "insert " << k.given;
        TCrcTask task;
        task.FCode = insert("01", "张伟");
        ASSERT_TRUE(crc.GetCrcTaskByCode(task));
        task.FTeacher = k.given;
        EXPECT_TRUE(crc.UpdateCrcTask(task));
        EXPECT_EQ(stored(task.FCode), k.staffNo) << "update " << k.given;
    }
}

TEST_F(CrcTaskStoreTest, WritingBackTheShownTeacherKeepsTheStoredOne) {
    // The second 王芳 shows as 王芳; writing the task back must not swap in the first.
    TCrcTask task;
    // Inserting by the second 王芳's staff number stores 1000004, yet a read shows only the shared
    // name.
    task.FCode = insert("01", "1000004");
    ASSERT_TRUE(crc.GetCrcTaskByCode(task));
    ASSERT_EQ(task.FTeacher, "王芳");
    EXPECT_TRUE(crc.UpdateCrcTask(task));
    EXPECT_EQ(stored(task.FCode), "1000004");

    // A staff number with no Teacher row shows as itself and survives the round trip; the
    // placeholder shows as 待定 and stays the placeholder.
    c.execute("UPDATE CrcTask SET 主讲教师 = '7777777' WHERE 编号 = ?", {task.FCode});
    ASSERT_TRUE(crc.GetCrcTaskByCode(task));
    ASSERT_EQ(task.FTeacher, "7777777");
    EXPECT_TRUE(crc.UpdateCrcTask(task));
    EXPECT_EQ(stored(task.FCode), "7777777");
    TCrcTask undecided;
    undecided.FCode = insert("01");
    ASSERT_TRUE(crc.GetCrcTaskByCode(undecided));
    // Writing 待定 back stores the placeholder 0000000 again, since no teacher has that name.
    EXPECT_EQ(undecided.FTeacher, "待定");
    EXPECT_TRUE(crc.UpdateCrcTask(undecided));
    EXPECT_EQ(stored(undecided.FCode), "0000000");
}

// One bound condition is added per set text field, in a fixed order, plus 是否合班 = 1 when
// FIsCombined is set. The extra condition follows after AND.
TEST_F(CrcTaskStoreTest, FilterTakesTheSetFieldsInOrderAsParameters) {
    db::Params params;
    // With no criteria, the WHERE is followed by two spaces and then the extra condition.
    EXPECT_EQ(business::TCrcTaskDBProcess::BuildCrcTaskFilter(TCrcTask{}, "1=1", params),
              " WHERE  1=1");
    EXPECT_TRUE(params.empty());

    TCrcTask all;
    all.FCode = "1";
    all.FCourse = "2";
    all.FTeachingGroup = "3";
    all.FTeacher = "4";
    all.FRoomRequirement = "5";
    all.FDept = "6";
    all.FIsCombined = true;
    all.FGroupSize = all.FPeriodsToPlace = 7;  // numbers take no part
    // FMemo and FTaskCodes are set too, but add no condition.
    all.FMemo = all.FTaskCodes = "8";
    EXPECT_EQ(business::TCrcTaskDBProcess::BuildCrcTaskFilter(all, "x", params),
              " WHERE (编号 = ?) AND (课程 = ?) AND (排课班 = ?) AND (主讲教师 = ?) AND (教室要求 "
              "= ?) AND "
              "(教学部 = ?) AND (是否合班 = 1) AND  x");
    EXPECT_EQ(params, (db::Params{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(CrcTaskStoreTest, ListsAndGridSelectByTheCriteria) {
    // Tasks 2001 and 2002 are linked from course-plan tasks on classes C1 (01) and C2 (02); 2003
    // has no link.
    c.executeScript(R"(
        INSERT INTO Class (班号, 班级, 教学部) VALUES ('C1', '25软件1班', '01'), ('C2', '25机电1班', '02');
        INSERT INTO Course (编号, 课程) VALUES ('K1', '高等数学');
        INSERT INTO CoursePlan (编号, 课程编号) VALUES ('CP1', 'K1');
        INSERT INTO CoursePlanTask (任务编号, 开课编号, 班号, 排课任务编号) VALUES
            ('CPT1', 'CP1', 'C1', '2001'), ('CPT2', 'CP1', 'C2', '2002'), ('CPT3', 'CP1', 'C2', '2002');
        INSERT INTO CrcTask (ID, 编号, 任务编号, 是否合班, 排课班, 主讲教师) VALUES
            (2001, '2001', 'CPT1', 0, '25软件1班', '1000001'),
            (2002, '2002', 'CPT2,CPT3,', 1, '25机电1班', '1000003'),
            (2003, '2003', '', 0, '空班', '0000000');
    )");
    struct Case {
        TCrcTask criteria;
        std::string extra;
        db::Params extraParams;
        Lines lines;
    };
    TCrcTask combined;
    combined.FIsCombined = true;
    TCrcTask byTeacher;
    byTeacher.FTeacher = "王芳";
    TCrcTask byDept;
    byDept.FDept = "信息系";
    byDept.FCourse = "高等数学";
    TCrcTask quote;
    quote.FTeachingGroup = "x' OR '1'='1";
    // 王芳 finds 2002, which is stored as 1000003, so the teacher is matched by name. 信息系 with 高等数学
    // finds only 2001, whose linked task is on class C1 of department 01. The quote text finds
    // nothing.
    const std::vector<Case> cases = {
        {TCrcTask{}, "1=1", {}, {"2001, 25软件1班, 0", "2002, 25机电1班, 1", "2003, 空班, 0"}},
        {combined, "1=1", {}, {"2002, 25机电1班, 1"}},
        {TCrcTask{},
         " (是否合班 = ?) ",
         {std::int64_t{0}},
         {"2001, 25软件1班, 0", "2003, 空班, 0"}},
        {byTeacher, "1=1", {}, {"2002, 25机电1班, 1"}},
        {byDept, "1=1", {}, {"2001, 25软件1班, 0"}},
        {quote, "1=1", {}, {}},
    };
    for (const auto& k : cases) {
        Lines list = {"stale"};
        crc.ListCrcTaskLines(k.criteria, "编号,  排课班 ,是否合班", k.extra, k.extraParams, list);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, k.lines) << k.extra;
        // OpenCrcTasks must return the same count as the list, and the grid must hold that many
        // rows.
        EXPECT_EQ(crc.OpenCrcTasks(k.criteria, k.extra, k.extraParams),
                  static_cast<int>(k.lines.size()));
        EXPECT_EQ(crc.GridQuery().rowCount(), static_cast<int>(k.lines.size()));
    }
    // The grid also carries 开课编号 from the linked task's plan, which is CP1 for 2001.
    ASSERT_EQ(crc.OpenCrcTasks(byDept, "1=1", {}), 1);
    EXPECT_EQ(crc.GridQuery()["开课编号"].asText(), "CP1");

    // An empty or blank column list leaves the list untouched, and so do the two failing calls
    // below.
    Lines list = {"stale"};
    crc.ListCrcTaskLines({}, "", "1=1", {}, list);
    crc.ListCrcTaskLines({}, "  ", "1=1", {}, list);
    EXPECT_EQ(list, (Lines{"stale"}));
    EXPECT_THROW(crc.ListCrcTaskLines({}, "编号, 没有", "1=1", {}, list), db::Error);
    EXPECT_THROW(crc.ListCrcTaskLines({}, "编号 FROM Teacher; --", "1=1", {}, list), db::Error);
    EXPECT_EQ(list, (Lines{"stale"}));
}

using TeacherStoreTest = CrcTaskStoreTest;

// The department is found by its code or by its name, and an empty code is stored when neither
// matches. GetTeacher reads it back as the department name.
TEST_F(TeacherStoreTest, InsertTeacherFindsTheDepartmentByCodeOrName) {
    business::TTeacherDBProcess teachers(c);
    struct Case {
        std::string staffNo;
        std::string dept;
        std::string deptCode;
        std::string deptName;
    };
    const std::vector<Case> cases = {
        {"2000001", "02", "02", "机电系"},
        {"2000002", "基础部", "03", "基础部"},
        {"2000003", "无此部门", "", ""},
    };
    for (const auto& k : cases) {
        business::TTeacher teacher;
        teacher.FStaffNo = k.staffNo;
        teacher.FName = "新教师" + k.staffNo;
        teacher.FSex = "女";
        teacher.FDept = k.dept;
        teacher.FTeacherType = "专任";
        teacher.FTeacherStatus = "在编";
        teacher.FJoinTerm = "251";
        teacher.FMemo = "备注";
        teachers.InsertTeacher(teacher);
        EXPECT_EQ(
            db::toText(c.scalar("SELECT 所在部门 FROM Teacher WHERE 教工号 = ?", {k.staffNo})),
            k.deptCode);

        business::TTeacher read;
        read.FStaffNo = k.staffNo;
        ASSERT_TRUE(teachers.GetTeacher(read));
        EXPECT_EQ(std::tie(read.FName, read.FSex, read.FDept, read.FTeacherType,
                           read.FTeacherStatus, read.FJoinTerm, read.FMemo),
                  std::tie(teacher.FName, teacher.FSex, k.deptName, teacher.FTeacherType,
                           teacher.FTeacherStatus, teacher.FJoinTerm, teacher.FMemo));
    }

    // A second teacher with an existing staff number throws and leaves both the row count and the
    // first teacher's name unchanged.
    const auto rows = db::toInteger(c.scalar("SELECT COUNT(*) FROM Teacher"));
    business::TTeacher duplicate;
    duplicate.FStaffNo = "1000001";
    duplicate.FName = "重复";
    EXPECT_THROW(teachers.InsertTeacher(duplicate), db::Error);
    EXPECT_EQ(db::toInteger(c.scalar("SELECT COUNT(*) FROM Teacher")), rows);
    EXPECT_EQ(db::toText(c.scalar("SELECT 姓名 FROM Teacher WHERE 教工号 = '1000001'")), "张伟");
}

// A given name is looked up by name, otherwise the staff number is used, and FStaffNo is filled on
// success. A miss returns false and leaves the record as given.
TEST_F(TeacherStoreTest, LooksTeachersUpByNameOrStaffNumber) {
    business::TTeacherDBProcess teachers(c);
    // Listed first, so an empty name taken as a criterion would find it.
    c.execute("INSERT INTO Teacher (ID, 教工号, 姓名) VALUES (0, '1000006', '')");
    struct Case {
        std::string name;
        std::string staffNo;
        bool found;
        std::string foundStaffNo;
    };
    // 王芳 matches two teachers and yields 1000003. An empty name with staff number 1000006 finds
    // the nameless teacher, while empty name and number find no one.
    const std::vector<Case> cases = {
        {"李娜", "", true, "1000002"},  {"", "1000001", true, "1000001"},
        {"王芳", "", true, "1000003"},  {"", "1000006", true, "1000006"},
        {"无此人", "9", false, "9"},    {"", "", false, ""},
        {"' OR '1'='1", "", false, ""},
    };
    for (const auto& k : cases) {
        business::TTeacher teacher;
        teacher.FName = k.name;
        teacher.FStaffNo = k.staffNo;
        teacher.FMemo = "unchanged";
        EXPECT_EQ(teachers.GetTeacher(teacher), k.found) << k.name << "/" << k.staffNo;
        EXPECT_EQ(teacher.FStaffNo, k.foundStaffNo) << k.name << "/" << k.staffNo;
        if (!k.found) {
            EXPECT_EQ(teacher.FMemo, "unchanged");
        }
    }

    Lines names;
    // Lists one column over every teacher row, the empty name included.
    teachers.ListTeacherColumn("姓名", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Lines{"", "张伟", "李娜", "王芳"}));
    // A column text that adds its own FROM and ends the statement fails with db::Error.
    EXPECT_THROW(teachers.ListTeacherColumn("姓名 FROM Dept; --", names), db::Error);
}

// On the server a refused statement spoils the whole transaction around it: a refused update
// must leave the caller's work usable, as it does in a file.
class CrcTaskStoreOnEngines : public ::testing::TestWithParam<testing_support::Engine> {};

// Inside one open transaction, a refused update returns false and a following update still
// succeeds and commits. This runs on SQLite and on PostgreSQL, unless SKIP_WITHOUT_SERVER skips
// it.
TEST_P(CrcTaskStoreOnEngines, ARefusedUpdateLeavesTheWorkAroundItWhole) {
    SKIP_WITHOUT_SERVER(GetParam());
    testing_support::EngineDatabase db(GetParam(),
                                       testing_support::EngineDatabase::Contents::Schema);
    db.connection.executeScript(kDepartmentsAndTeachers);
    business::TCrcTaskDBProcess crc(db.connection);
    db::Transaction tx(db.connection);
    TCrcTask task;
    task.FTeachingGroup = "25软件1班";
    crc.InsertCrcTask(task, "01");
    task.FPeriodsToPlace = -1;  // the table refuses a negative counter
    EXPECT_FALSE(crc.UpdateCrcTask(task));
    task.FPeriodsToPlace = 4;
    task.FMemo = "改";
    EXPECT_TRUE(crc.UpdateCrcTask(task));
    tx.commit();
    // Reads 4 and 改 joined together, showing the second update's values were committed.
    EXPECT_EQ(db::toText(db.connection.scalar("SELECT 待排节 || 备注 FROM CrcTask WHERE 编号 = ?",
                                              {task.FCode})),
              "4改");
}

// Runs the test once per engine and names each instance with engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CrcTaskStoreOnEngines,
                         ::testing::Values(testing_support::Engine::SQLite,
                                           testing_support::Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

}  // namespace
