/*
 * Tests comparing one table between a master connection A and a second connection B, and merging
 * B's values into A. CompareTables sorts the rows into categories: unequal, equal, only in A, and
 * only in B. TCompareMerge then changes A's rows by update, by insert or with a deletion mark, one
 * row at a time or in batches. The first fixture fills two plain scratch files with known
 * differences, so each expected row text follows from its inserts. The second suite fills both
 * with the small college and places a task in B. It then checks that every order of compare steps
 * and log replay leaves A's task counters matching A's own cells.
 */
#include "business/compare_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "business/timetable_merge.h"
#include "tests/business/small_college.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TMergeOutcome;
using business::TUpdateRestriction;

// One table in two plain files: rows 1 and 2 unequal, 3 equal, 4 only in A, 5 only in B.
class CompareMergeTest : public ::testing::Test {
protected:
    // The compare runs once here. Every test builds its TCompareMerge from this stored result, not
    // from a fresh compare.
    void SetUp() override {
        // The BOOLEAN, INTEGER and nullable text columns give each kind of restriction something
        // to test. VARCHAR(4) holds the four-character 数据结构, which MarkDeleted must fit within
        // that width.
        const char* ddl =
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, 课程 TEXT, 备注 TEXT, 标志 BOOLEAN, 数量 INTEGER, 名称 VARCHAR(4))";
        a.connection.execute(ddl);
        b.connection.execute(ddl);
        a.connection.executeScript(
            "INSERT INTO T VALUES (1, '数学', NULL, 0, 0, 'ab'), (2, 'Java', 'x', 1, 3, 'cd'),"
            " (3, '体育', '', 0, 0, 'ef'), (4, '化学', '', 0, 0, '数据结构');");
        // B's row 2 holds an apostrophe ('C''s'); the update test expects it to reach A as C's. ID
        // 5 exists only in B, and the compare later lists it as 10005.
        b.connection.executeScript(
            "INSERT INTO T VALUES (1, '语文', 'b1', 1, 5, 'AB'), (2, 'C''s', 'b2', 0, 6, 'CD'),"
            " (3, '体育', '', 0, 0, 'ef'), (5, '物理', 'new', 1, 2, 'gh');");
        compare = business::CompareTables(a.connection, b.connection, "T", "ID", table);
    }
    // Joins the five non-key columns with '|' and writes a NULL 备注 as the word null. This lets
    // "数学|null|0|0|ab" be told apart from an empty text such as "化学||0|0|数据结构".
    std::string rowOfA(int id) {
        return db::toText(a.connection.scalar(
            "SELECT 课程 || '|' || coalesce(备注, 'null') || '|' || 标志 || '|' || 数量 || '|' || 名称 "
            "FROM T WHERE ID = ?",
            {std::int64_t{id}}));
    }

    testing_support::ScratchDatabase a{testing_support::ScratchDatabase::Kind::Plain};
    testing_support::ScratchDatabase b{testing_support::ScratchDatabase::Kind::Plain};
    business::TCompareTable table;
    business::TCompareResult compare;
    // ID comes first here. Per the test below, UpdateFromB never copies the first column, so
    // listing it does no harm.
    const std::vector<std::string> allColumns = {"ID", "课程", "备注", "标志", "数量", "名称"};
};

// Each case updates one row of A from B under a restriction {on, column, type} that tests A's
// current value. Row 1 has 备注 NULL, 标志 0 and 数量 0; row 2 has 'x', 1 and 3. So "Null" passes row 1
// and refuses row 2, "=0" does the same, and "任意" passes either row. A refusal puts
// "ID:<row>项<column>非<type>" in both status and note and leaves the row as it was.
TEST_F(CompareMergeTest, UpdateUnderEachRestriction) {
    struct Case {
        TUpdateRestriction restriction;
        int row;
        const char* refusal;  // empty: updated
    };
    // When the first field is false or the column is empty, row 2 is updated even though its value
    // would fail the test.
    const Case cases[] = {
        {{true, "备注", "Null"}, 1, ""},
        {{true, "备注", "Null"}, 2, "ID:2项备注非Null"},
        {{true, "备注", "not Null"}, 2, ""},
        {{true, "备注", "not Null"}, 1, "ID:1项备注非not Null"},
        {{true, "标志", "False"}, 1, ""},
        {{true, "标志", "False"}, 2, "ID:2项标志非False"},
        {{true, "标志", "True"}, 2, ""},
        {{true, "标志", "True"}, 1, "ID:1项标志非True"},
        {{true, "数量", "=0"}, 1, ""},
        {{true, "数量", "=0"}, 2, "ID:2项数量非=0"},
        {{true, "数量", "任意"}, 2, ""},
        {{false, "数量", "=0"}, 2, ""},
        {{true, "", "Null"}, 2, ""},  // no column chosen: nothing restricted
    };
    const std::string before1 = rowOfA(1), before2 = rowOfA(2);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.restriction.type + " " + std::to_string(k.row));
        // Both rows go back to their SetUp values before each case, because an earlier case's
        // update changed them. The {} stores NULL, so before1 matches again after a refusal.
        a.connection.execute("UPDATE T SET 课程 = ?, 备注 = ?, 标志 = ?, 数量 = ?, 名称 = ? WHERE ID = 1",
                             {"数学", {}, std::int64_t{0}, std::int64_t{0}, "ab"});
        a.connection.execute("UPDATE T SET 课程 = 'Java', 备注 = 'x', 标志 = 1, 数量 = 3, 名称 = 'cd' WHERE ID = 2");
        business::TCompareMerge merge(a.connection, b.connection, compare);
        const auto step = merge.UpdateFromB(k.row, allColumns, k.restriction);
        if (*k.refusal) {
            EXPECT_EQ(step.outcome, TMergeOutcome::Refused);
            EXPECT_EQ(step.status, k.refusal);
            EXPECT_EQ(step.note, k.refusal);
            EXPECT_EQ(rowOfA(k.row), k.row == 1 ? before1 : before2);
        } else {
            EXPECT_EQ(step.outcome, TMergeOutcome::Done);
            EXPECT_EQ(step.status, "更新记录号" + std::to_string(k.row));
            // An accepted update takes every chosen value from B, including the quote in C's.
            EXPECT_EQ(rowOfA(k.row), k.row == 1 ? "语文|b1|1|5|AB" : "C's|b2|0|6|CD");
        }
    }
}

// Only 课程 and 数量 are copied into row 1, so A keeps null, 0 and ab for the rest: "语文|null|0|5|ab".
// Rows 3 (equal), 4 (only in A) and 10005 (only in B) cannot be updated. A column name carrying
// extra SQL makes the call throw.
TEST_F(CompareMergeTest, UpdateCopiesOnlyTheChosenColumnsAndNeverTheFirst) {
    business::TCompareMerge merge(a.connection, b.connection, compare);
    const auto step = merge.UpdateFromB(1, {"ID", "课程", "数量"}, {});
    EXPECT_EQ(step.outcome, TMergeOutcome::Done);
    EXPECT_EQ(rowOfA(1), "语文|null|0|5|ab");
    for (std::int64_t other : {3, 4, 10005}) {
        const auto refused = merge.UpdateFromB(other, allColumns, {});
        EXPECT_EQ(refused.outcome, TMergeOutcome::NotApplicable);
        EXPECT_EQ(refused.status, std::to_string(other) + " 非可更新记录！");
    }
    EXPECT_THROW(merge.UpdateFromB(1, {"课程; DROP TABLE T"}, {}), db::Error);
}

// B's ID 5 appears as 10005 in onlyInB, but the status and note give the plain 5. A second insert
// finds the row already in A and returns AlreadyInA with an empty status. The count stays at 5:
// A's four rows plus the one inserted.
TEST_F(CompareMergeTest, InsertBringsBsRowOnceAndOnlyForRowsOnlyInB) {
    business::TCompareMerge merge(a.connection, b.connection, compare);
    ASSERT_EQ(compare.onlyInB, (std::vector<std::int64_t>{10005}));
    const auto step = merge.InsertFromB(10005);
    EXPECT_EQ(step.outcome, TMergeOutcome::Done);
    EXPECT_EQ(step.status, "插入记录号5");
    EXPECT_EQ(step.note, "ID:5 记录被插入主表");
    EXPECT_EQ(rowOfA(5), "物理|new|1|2|gh");

    const auto again = merge.InsertFromB(10005);  // A already holds it: nothing, silently
    EXPECT_EQ(again.outcome, TMergeOutcome::AlreadyInA);
    EXPECT_EQ(again.status, "");
    EXPECT_EQ(db::toInteger(a.connection.scalar("SELECT Count(*) FROM T")), 5);

    const auto notNew = merge.InsertFromB(1);
    EXPECT_EQ(notNew.outcome, TMergeOutcome::NotApplicable);
    EXPECT_EQ(notNew.status, "1 记录不需插入！");
}

// Only a row found only in A is marked: row 4 here, while equal row 1 is NotApplicable and
// unchanged. In T the '*' goes onto 课程, and 名称 keeps all four of its characters.
TEST_F(CompareMergeTest, MarkDeletedKeepsAFullValueAtItsWidth) {
    // T's second column is text: 课程 is marked.
    business::TCompareMerge merge(a.connection, b.connection, compare);
    EXPECT_EQ(merge.MarkDeleted(4).status, "标记删除4");
    EXPECT_EQ(rowOfA(4), "*化学||0|0|数据结构");
    EXPECT_EQ(merge.MarkDeleted(1).outcome, TMergeOutcome::NotApplicable);
    EXPECT_EQ(rowOfA(1), "数学|null|0|0|ab");

    // Neither of the first two columns is text: the last one is marked, within its width.
    a.connection.execute("CREATE TABLE U (ID INTEGER PRIMARY KEY, 数量 INTEGER, 名称 VARCHAR(4))");
    b.connection.execute("CREATE TABLE U (ID INTEGER PRIMARY KEY, 数量 INTEGER, 名称 VARCHAR(4))");
    a.connection.execute("INSERT INTO U VALUES (1, 1, '数据结构'), (2, 2, 'C语言')");
    // B's U is empty, so both of A's rows are only in A. '*' plus 数据结构 would be five characters,
    // so the first character is dropped to fit VARCHAR(4): *据结构. '*' plus C语言 fits whole.
    const auto u = business::CompareTables(a.connection, b.connection, "U", "ID", table);
    business::TCompareMerge mergeU(a.connection, b.connection, u);
    mergeU.MarkDeleted(1);
    mergeU.MarkDeleted(2);
    EXPECT_EQ(db::toText(a.connection.scalar("SELECT group_concat(名称, ',') FROM U")), "*据结构,*C语言");
}

// The batch receives all five IDs but updates only the unequal rows, 1 and 2. The Null restriction
// refuses row 2, giving count 1 and one note. The progress callback runs once per ID passed, 1 to
// 5, and row 4 is left alone.
TEST_F(CompareMergeTest, BatchesTakeTheirOwnCategoryOnlyAndLandWholeOrNotAtAll) {
    business::TCompareMerge merge(a.connection, b.connection, compare);
    const std::vector<std::int64_t> all = {10005, 4, 3, 2, 1};
    std::vector<int> progress;
    const auto updated = merge.UpdateAll(all, allColumns, {true, "备注", "Null"},
                                         [&](int done) { progress.push_back(done); });
    EXPECT_EQ(updated.count, 1);
    EXPECT_EQ(updated.status, "批量更新1条记录");
    EXPECT_EQ(updated.notes, (std::vector<std::string>{"ID:2项备注非Null"}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rowOfA(1), "语文|b1|1|5|AB");
    EXPECT_EQ(rowOfA(4), "化学||0|0|数据结构");

    // Setting 数量 to 9 makes row 1 differ from B again, so a rolled-back batch can be seen. The
    // trigger then aborts any update of ID 2 partway through the batch.
    a.connection.execute("UPDATE T SET 数量 = 9 WHERE ID = 1");
    a.connection.execute("CREATE TRIGGER refuse BEFORE UPDATE ON T WHEN NEW.ID = 2 "
                         "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END");
    EXPECT_THROW(merge.UpdateAll({1, 2}, allColumns, {}), db::Error);
    EXPECT_EQ(rowOfA(1), "语文|b1|1|9|AB");  // went back with the failed batch

    // The trigger fires only on UPDATE, so InsertAll picks out 10005 from the five IDs and inserts
    // it.
    const auto inserted = merge.InsertAll(all);
    EXPECT_EQ(inserted.count, 1);
    EXPECT_EQ(inserted.status, "批量插入1条记录");
    EXPECT_EQ(inserted.notes, (std::vector<std::string>{"ID:5 记录被插入主表"}));
}

// A department creates a task in its copy and places one of its two periods. However the
// compare and the replay bring it into the master, and in whichever order, the master's
// counters are those of the master's own cells.
class TaskFromACopyTest : public ::testing::Test {
protected:
    // InsertTask and UpdateTask compare CrcTask; InsertTask inserts B-only rows and UpdateTask
    // updates unequal rows. UpdateCells updates unequal Curriculum rows, and Replay replays B's
    // merge log into A.
    enum Step { InsertTask, UpdateTask, UpdateCells, Replay };

    void SetUp() override {
        testing_support::fillSmallCollege(a.connection);
        testing_support::fillSmallCollege(b.connection);
    }
    // Both files as filled, and then the department's work in its copy.
    void startOver() {
        // Both files lose task 2001, the log and every cell's placement. Only B then gains task
        // 2001, which needs 2 periods. One period is placed in 一教103 and logged as an Add line for
        // 信息系, so B's counters read 1/1.
        for (db::Connection* c : {&a.connection, &b.connection})
            c->executeScript(
                "DELETE FROM CrcTask WHERE 编号 = '2001'; DELETE FROM CCLog;"
                "UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0;");
        b.connection.execute(
            "INSERT INTO CrcTask (ID, 编号, 排课班, 待排节, 已排节, 待排周, 主讲教师) "
            "VALUES (2001, '2001', '25网络1班', 2, 0, 16, '1000002')");
        business::TCrcDBProcess engine(b.connection, "待定");
        business::TCrcTaskRemain task;
        task.FCode = "2001";
        business::TRoomCrc cell;
        cell.FRoom = "一教103";
        cell.FPeriod = "一12D";
        std::string message;
        ASSERT_EQ(engine.PlaceTask(task, cell, message), business::PlacementOutcome::Done)
            << message;
        business::TCCLog log(b.connection);
        ASSERT_TRUE(business::WriteTimetableLine(log, "Add", "2001", "一教103", "一12D", message,
                                                 "信息系"));
    }
    // Every compare step runs CompareTables afresh, so it sees what earlier steps changed in A. A
    // replay error fails the test at once.
    void run(Step step) {
        if (step == Replay) {
            business::TLogReplay replay(a.connection, "B", "");
            ASSERT_EQ(replay.Replay(business::ReadMergeLines(b.connection, {})).error, "");
            return;
        }
        const char* table = step == UpdateCells ? "Curriculum" : "CrcTask";
        business::TCompareTable comparison;
        const auto result =
            business::CompareTables(a.connection, b.connection, table, "ID", comparison);
        business::TCompareMerge merge(a.connection, b.connection, result);
        if (step == InsertTask)
            merge.InsertAll(result.onlyInB);
        else
            merge.UpdateAll(result.unequal, result.columnsA, {});
    }
    // 已排节/待排节 of the task, and how many of the master's cells hold it.
    std::string countersAndCells() {
        // Gives text such as "1/1 1": 已排节/待排节 followed by the count of A's placed cells holding
        // 2001.
        return db::toText(
            a.connection.scalar("SELECT 已排节 || '/' || 待排节 || ' ' || (SELECT count(*) FROM "
                                "Curriculum WHERE 是否已排 = 1 "
                                "AND 排课任务编号 = '2001') FROM CrcTask WHERE 编号 = '2001'"));
    }

    testing_support::ScratchDatabase a, b;
};

TEST_F(TaskFromACopyTest, TheMastersCountersFollowItsCellsInEveryOrder) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* after;
    };
    // With "merge, then compare", the replay runs before A has the task. The task then arrives
    // with 0/2 and no cell, rather than B's 1/1. Every other order ends at 1/1 with one cell.
    const Case cases[] = {
        {"compare, then merge", {InsertTask, Replay}, "1/1 1"},
        {"merge, then compare", {Replay, InsertTask}, "0/2 0"},
        {"merge, compare, merge", {Replay, InsertTask, Replay}, "1/1 1"},
        {"compare, merge, compare again", {InsertTask, Replay, UpdateTask}, "1/1 1"},
        {"compare with the cells, then merge", {InsertTask, UpdateCells, Replay}, "1/1 1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        startOver();
        for (Step step : k.steps) run(step);
        EXPECT_EQ(countersAndCells(), k.after);
        // A line with "2001, 已排标记" would mean the task's counters and A's cells disagree, so no
        // such line is expected.
        const auto check = business::ConsistencyCheck(a.connection);
        EXPECT_EQ(std::count_if(check.begin(), check.end(),
                                [](const auto& l) {
                                    return l.text.find("2001, 已排标记") != std::string::npos;
                                }),
                  0);
    }
}

}  // namespace
