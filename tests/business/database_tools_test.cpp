// The system update, base-table edits that keep the timetable in step, and the edition switch.
#include <gtest/gtest.h>

#include "business/base_tables.h"
#include "business/edition_switch.h"
#include "business/operation_log.h"
#include "business/system_update.h"
#include "business/working_context.h"
#include "db/query.h"
#include "tests/business/small_college.h"

namespace {

using testing_support::ScratchDatabase;

// Every test starts from the small college, in which task 1001 holds two placed cells in room R1.
class DatabaseToolsTest : public ::testing::Test {
protected:
    DatabaseToolsTest() {
        testing_support::fillSmallCollege(c);
        // Task 1001 placed in 一教101 on 一12D and 一12S.
        c.execute("UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1001', 排课权重 = 100 "
                  "WHERE 教室 = 'R1' AND 节时 IN ('P1', 'P2')");
    }
    std::int64_t count(const std::string& sql, const db::Params& params = {}) {
        return db::toInteger(c.scalar(sql, params));
    }
    std::vector<std::string> columns(const std::string& view) { return c.columnNames(view); }
    static constexpr const char* kCountingViews[] = {"vcCrcCountClass", "vcCrcCountTeacher", "vcCrcCountRoom",
                                                     "vCrcCountRoom", "vCrcCountClass", "vCrcCountTeacher"};

    // db must be declared before c: members are initialised in declaration order, and c binds to
    // db.connection.
    ScratchDatabase db;
    db::Connection& c = db.connection;
};

// This mimics an older file. Log, identity, unavailability and bell tables are dropped, along with
// a task column, the counting views and one cell, and every cell code is scrambled. The messages
// must come back in exactly this order.
TEST_F(DatabaseToolsTest, SystemUpdateOfAnOlderFile) {
    c.execute("DROP TABLE CCLog");
    c.execute("DROP TABLE tessory_identity");
    for (const char* table : {"TeacherNoTime", "ClassNoTime", "RoomNoTime", "TaskNoTime", "TaskNoRoom"})
        c.execute(std::string("DROP TABLE ") + table);
    c.execute("DROP TABLE BellSchedule");
    c.execute("ALTER TABLE CrcTask DROP COLUMN 最少天数");
    for (const char* view : kCountingViews) c.execute(std::string("DROP VIEW ") + view);
    c.execute("DELETE FROM Curriculum WHERE 教室 = 'R3' AND 节时 = 'P2'");
    c.execute("UPDATE Curriculum SET 编号 = 'x' || ID");

    const auto messages = business::RunSystemUpdate(c);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "建表CCLog成功", "建立文件标识成功", "建立不排时间表成功", "建立作息时间表成功",
                  "增加排课任务最少天数成功", "新建课表单元1个", "更新资源表编号成功",
                  "创建查询vCrcCountRoom成功", "创建查询vCrcCountClass成功",
                  "创建查询vCrcCountTeacher成功", "创建查询vcCrcCountClass成功",
                  "创建查询vcCrcCountTeacher成功", "创建查询vcCrcCountRoom成功"}));
    // The IS NOT comparison also catches NULL codes, so every cell's code must equal its ID as
    // text.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 编号 IS NOT CAST(ID AS TEXT)"), 0);
    // 3 rooms times 3 periods give 9 cells, so the cell deleted above was created again, matching
    // the single new cell in the messages.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum"), 9);
    // Two periods on Monday in 一教101; the teacher's and room's totals count them once each.
    EXPECT_EQ(count("SELECT 节时数 FROM vCrcCountRoom WHERE 教室 = '一教101' AND 星期 = '一'"), 2);
    EXPECT_EQ(count("SELECT 节时数之总计 FROM vcCrcCountRoom WHERE 教室 = '一教101'"), 2);
    EXPECT_EQ(count("SELECT 一 FROM vcCrcCountClass WHERE 班级 = '25软件1班'"), 2);
    EXPECT_EQ(count("SELECT 节时数之总计 FROM vcCrcCountTeacher WHERE 主讲教师 = '张伟'"), 2);

    // The new log table takes the log's lines, numbered by the table.
    business::TCCLog log(c);
    // Two lines written to the recreated table must number 1 and 2, which shows the table assigns
    // the IDs.
    log.FModule = "Crc";
    log.FOperation = "Add";
    ASSERT_TRUE(log.WriteLine()) << log.LastError();
    ASSERT_TRUE(log.WriteLine()) << log.LastError();
    EXPECT_EQ(count("SELECT max(ID) FROM CCLog"), 2);

    // A second run only renumbers; the file keeps the identity it was given.
    const std::string identity = db::schema::fileIdentity(c);
    // The identity is created once with 32 characters; the second run must keep it and only
    // restore the codes.
    EXPECT_EQ(identity.size(), 32u);
    c.execute("UPDATE Curriculum SET 编号 = 'y'");
    EXPECT_EQ(business::RunSystemUpdate(c), std::vector<std::string>{"更新资源表编号成功"});
    EXPECT_EQ(db::schema::fileIdentity(c), identity);
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 编号 IS NOT CAST(ID AS TEXT)"), 0);
}

TEST_F(DatabaseToolsTest, SystemUpdateOfACompleteFileOnlyRenumbers) {
    EXPECT_EQ(business::RunSystemUpdate(c), std::vector<std::string>{"更新资源表编号成功"});
}

TEST_F(DatabaseToolsTest, SystemUpdateRebuildsCrosstabsThatNoLongerMatchThePeriods) {
    c.execute("INSERT INTO Period (编号, 节时) VALUES ('P4', '二12D')");
    const auto messages = business::RunSystemUpdate(c);
    // A fourth period needs one new cell for each of the 3 rooms. The crosstab views are rebuilt
    // so that the new period appears as the last column.
    EXPECT_EQ(messages.at(0), "新建课表单元3个");
    EXPECT_EQ(messages.at(1), "更新资源表编号成功");
    for (const char* view : {"vcCrcRoom", "vcCrcClass", "vcCrcTeacher", "vcCrcCountClass"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), std::string("重建查询") + view + "成功"), messages.end())
            << view;
    const auto room = columns("vcCrcRoom");
    EXPECT_EQ(room.back(), "二12D");
    EXPECT_EQ(columns("vcCrcCountRoom").back(), "二");
}

TEST_F(DatabaseToolsTest, AFailedSystemUpdateChangesNothing) {
    c.execute("DROP TABLE CCLog");
    for (const char* view : kCountingViews) c.execute(std::string("DROP VIEW ") + view);
    // Without vCrc the counting views cannot be recreated, so the update fails after its earlier
    // steps have run.
    c.execute("DROP VIEW vCrc");  // the counting views read it
    c.execute("UPDATE Curriculum SET 编号 = 'x'");
    // All of it is rolled back: CCLog, created before the failure, is gone again, the scrambled
    // codes remain, and no transaction is left open.
    EXPECT_THROW(business::RunSystemUpdate(c), db::Error);
    EXPECT_FALSE(c.hasObject("CCLog"));
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 编号 = 'x'"), 9);
    EXPECT_FALSE(c.inTransaction());
}

TEST_F(DatabaseToolsTest, BaseTablesOpenByTheirListedNamesOnly) {
    business::TBaseTableRows rows(c);
    // Name matching ignores case, and a view opens like a table: vCrcRoom has one row per cell.
    EXPECT_EQ(rows.OpenBaseTable("room"), 3);
    EXPECT_EQ(rows.OpenBaseTable("vCrcRoom"), 9);  // a view shows like a table
    // Anything not on the list is refused, including the system table, the access table, injected
    // SQL and the empty name. The failure leaves rows inactive and the Room table untouched.
    for (const char* name : {"NoSuch", "tessory_access", "sqlite_master", "Room; DROP TABLE Room", ""})
        EXPECT_THROW(rows.OpenBaseTable(name), db::Error) << name;
    EXPECT_FALSE(rows.isActive());
    EXPECT_TRUE(c.hasObject("Room"));
}

TEST_F(DatabaseToolsTest, ANewRoomOrPeriodGetsItsCellsAndColumns) {
    business::TBaseTableRows rows(c);
    rows.OpenBaseTable("Room");
    rows.append();
    rows["编号"].setText("R4");
    rows["教室"].setText("一教104");
    rows.post();
    // Posting a room creates one cell per period, 3 here, each with a code equal to its ID, and a
    // row in the room crosstab.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 教室 = 'R4'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 编号 IS NOT CAST(ID AS TEXT)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vcCrcRoom WHERE 教室 = '一教104'"), 1);

    rows.OpenBaseTable("Period");
    rows.append();
    rows["编号"].setText("P4");
    rows["节时"].setText("二12D");
    rows.post();
    // The new period gets one cell per room, now 4, and becomes the last column of vcCrcRoom.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 节时 = 'P4'"), 4);
    EXPECT_EQ(columns("vcCrcRoom").back(), "二12D");

    // A renamed period renames its column; a changed code takes its cells along.
    rows.last();
    rows["节时"].setText("二34D");
    rows["编号"].setText("P9");
    rows.post();
    EXPECT_EQ(columns("vcCrcRoom").back(), "二34D");
    // Changing a period's code moves all of its cells to the new code.
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 节时 = 'P4'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 节时 = 'P9'"), 4);
}

TEST_F(DatabaseToolsTest, ARoomWithPlacedCellsIsNotDeletedAFreeOneTakesItsCells) {
    business::TBaseTableRows rows(c);
    rows.OpenBaseTable("Room");
    ASSERT_TRUE(rows.locate("编号", std::string("R1")));
    try {
        // R1 holds the two cells placed in the fixture, so deleting it is refused with a message
        // that counts them.
        rows.remove();
        FAIL() << "deleted a room with placed cells";
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "教室 一教101 还有 2 节已排的课，不能删除；请先在课表中移走这些课");
    }
    EXPECT_EQ(count("SELECT count(*) FROM Room"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 教室 = 'R1'"), 3);

    ASSERT_TRUE(rows.locate("编号", std::string("R2")));
    // R2 has no placed cells, so it is deleted together with all its cells.
    rows.remove();
    EXPECT_EQ(count("SELECT count(*) FROM Room"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 教室 = 'R2'"), 0);

    rows.OpenBaseTable("Period");
    ASSERT_TRUE(rows.locate("编号", std::string("P1")));
    EXPECT_THROW(rows.remove(), db::Error);
    ASSERT_TRUE(rows.locate("编号", std::string("P3")));
    rows.remove();
    EXPECT_EQ(count("SELECT count(*) FROM Curriculum WHERE 节时 = 'P3'"), 0);
    // P1 is placed and refused, and P3 is free and removed; vcCrcRoom keeps 4 other columns plus
    // one for each of the 2 remaining periods.
    EXPECT_EQ(columns("vcCrcRoom").size(), 4u + 2u);
}

// Tables without cells are edited with no side effects on the timetable.
TEST_F(DatabaseToolsTest, OtherTablesAreEditedPlainly) {
    business::TBaseTableRows rows(c);
    rows.OpenBaseTable("Teacher");
    ASSERT_TRUE(rows.locate("教工号", std::string("1000002")));
    rows["姓名"].setText("李娜娜");
    rows.post();
    EXPECT_EQ(db::toText(c.scalar("SELECT 姓名 FROM Teacher WHERE 教工号 = '1000002'")), "李娜娜");
}

// The current term is found by comparing dates, so they are stored as ISO text however they
// were typed; a text that is no date is refused and the row keeps what it had.
TEST_F(DatabaseToolsTest, DatesTypedIntoTheBaseTablesAreStoredAsIso) {
    business::TBaseTableRows rows(c);
    rows.OpenBaseTable("Term");
    rows.append();
    rows["编号"].setText("261");
    rows["起始日期"].setText("2026/9/1");
    rows["结束日期"].setText("2027年1月20日");
    rows.post();
    const auto stored = [&](const char* column) {
        return db::toText(
            c.scalar(std::string("SELECT ") + column + " FROM Term WHERE 编号 = '261'"));
    };
    EXPECT_EQ(stored("起始日期"), "2026-09-01");
    EXPECT_EQ(stored("结束日期"), "2027-01-20");
    EXPECT_EQ(rows["起始日期"].asText(), "2026-09-01");  // the grid shows what was stored

    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // The accepted forms are dashes, dots, a time that is stored with seconds, and empty text,
    // which stays empty. 2026-02-30 is refused because that day does not exist.
    for (const Case& k : {Case{"2026-9-2", "2026-09-02"}, Case{"2026.09.03", "2026-09-03"},
                          Case{"2026-9-4 8:00", "2026-09-04 08:00:00"}, Case{"", ""},
                          Case{"2026-02-30", nullptr}, Case{"九月一日", nullptr}}) {
        SCOPED_TRACE(k.typed);
        const std::string before = stored("起始日期");
        rows["起始日期"].setText(k.typed);
        if (k.stored) {
            rows.post();
            EXPECT_EQ(stored("起始日期"), k.stored);
        } else {
            try {
                rows.post();
                ADD_FAILURE() << "stored " << k.typed;
            } catch (const db::Error& e) {
                EXPECT_EQ(std::string(e.what()), std::string("起始日期 不是日期：") + k.typed +
                                                     "（可写成 2026-09-01、2026-9-1 或 2026/9/1）");
            }
            // After a refused post, cancel discards the edit, and the stored value must be the one
            // from before it.
            rows.cancel();
            EXPECT_EQ(stored("起始日期"), before);
        }
    }

    // A date the file already held is left as it is when another field changes.
    c.execute("UPDATE Term SET 结束日期 = '2027/1/20' WHERE 编号 = '261'");
    // The raw UPDATE bypasses normalisation. Reopening and editing another field must then leave
    // the non-ISO end date exactly as stored.
    rows.OpenBaseTable("Term");
    ASSERT_TRUE(rows.locate("编号", std::string("261")));
    rows["编号"].setText("262");
    rows.post();
    EXPECT_EQ(db::toText(c.scalar("SELECT 结束日期 FROM Term WHERE 编号 = '262'")), "2027/1/20");
}

TEST_F(DatabaseToolsTest, EditionAndDepartmentSwitchTogether) {
    c.executeScript(R"(
        INSERT INTO [Version] (VerType, VerName, VerExeID, VerDatID, IsActive) VALUES
            (2, '教务处版', 'E1', 'D1', 1), (2, '教学部版', 'E2', 'D2', 0), (1, '查询版', 'E3', 'D3', 0);
        INSERT INTO [system] (DeptID, Dept, IsActive) VALUES ('01', '信息系', 0), ('02', '机电系', 0);)");
    business::TVerType ver(c);
    business::TCurrentDept dept(c);
    const auto active = [&](const char* table, const char* column) {
        return db::toText(c.scalar(std::string("SELECT ") + column + " FROM [" + table + "] WHERE IsActive = 1"));
    };
    // Edition and department are switched in one call, and each table keeps a single active row.
    business::SetEditionAndDept(c, ver, dept, "教学部版", "机电系");
    EXPECT_EQ(active("Version", "VerName"), "教学部版");
    EXPECT_EQ(active("system", "Dept"), "机电系");
    // Only the database changes; the TVerType object loaded at start keeps its values.
    EXPECT_EQ(ver.FVerName, "教务处版");  // the running program keeps its start values

    // An unknown department fails the whole call, so the edition is not switched either.
    EXPECT_THROW(business::SetEditionAndDept(c, ver, dept, "查询版", "没有这个系"), db::Error);
    EXPECT_EQ(active("Version", "VerName"), "教学部版");  // neither half happened
    EXPECT_EQ(active("system", "Dept"), "机电系");

    // An empty department clears every active department row while the edition still switches.
    business::SetEditionAndDept(c, ver, dept, "教务处版", "");
    EXPECT_EQ(active("Version", "VerName"), "教务处版");
    EXPECT_EQ(count("SELECT count(*) FROM [system] WHERE IsActive = 1"), 0);
}

}  // namespace
