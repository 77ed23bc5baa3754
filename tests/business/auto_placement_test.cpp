// Suggestions and the automatic placement act only as the engine allows, leave a sound
// timetable, never touch the user's lessons, and a run's undo restores the timetable.
#include <gtest/gtest.h>

#include "business/auto_placement.h"
#include "business/demo_college.h"
#include "business/placement_suggestions.h"
#include "business/timetable_check.h"
#include "business/timetable_score.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/support/scratch_database.h"
#include "tests/support/temp_dir.h"

namespace {

using business::PlacementOutcome;

// Each row becomes its fields joined with a trailing tab, so a row of ID 5 and task 1001 reads
// "5\t1001\t". Whole tables can then be compared as string vectors.
std::vector<std::string> rows(db::Connection& c, const std::string& sql) {
    db::Query q(c);
    q.open(sql);
    std::vector<std::string> all;
    for (q.first(); !q.eof(); q.next()) {
        std::string row;
        for (int i = 0; i < q.fieldCount(); ++i) row += q.field(i).asText() + "\t";
        all.push_back(row);
    }
    return all;
}

// Joins the conflict list for the term and the consistency check, without their header lines. An
// empty result means neither check found a problem.
std::vector<std::string> problems(db::Connection& c) {
    std::vector<std::string> lines;
    for (const auto& report : {business::ConflictList(c, "待定"), business::ConsistencyCheck(c)})
        for (const auto& line : report)
            if (!line.isHeader) lines.push_back(line.text);
    return lines;
}

class AutoPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own demo college file, so runs and undos never affect another test.
        path = dir.file("demo.dat");
        business::createCollege(path, business::CollegeKind::Demo);
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
    // Every placed period taken away: a term whose timetable is still to be made.
    void removeEveryPlacement() {
        // Both updates commit together, so the timetable and the task counters never disagree.
        // Counters move from placed to open: 3 placed and 1 open become 0 placed and 4 open.
        db::Transaction tx(c);
        c.execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0 WHERE 是否已排 = 1");
        c.execute("UPDATE CrcTask SET 待排节 = 待排节 + 已排节, 已排节 = 0");
        tx.commit();
    }
    int openPeriods() { return static_cast<int>(db::toInteger(c.scalar("SELECT sum(待排节) FROM CrcTask"))); }
    // A search that ends after a fixed count of moves, so that a seed always gives the same run.
    static business::TAutoPlacementOptions shortRun() {
        business::TAutoPlacementOptions options;
        // The limit is well above what the move budget needs, so the budget, not the clock, ends
        // the search.
        options.timeLimit = std::chrono::seconds(60);
        options.moveBudget = 200000;
        return options;
    }
    std::vector<std::string> timetable() {
        // Ordered by ID so a timetable taken before a run compares row for row with one taken
        // after an undo.
        return rows(c, "SELECT * FROM Curriculum ORDER BY ID");
    }
    std::vector<std::string> counters() { return rows(c, "SELECT 编号, 已排节, 待排节 FROM CrcTask ORDER BY ID"); }

    testing_support::TempDir dir;
    std::string path;
    db::Connection c;
};

TEST_F(AutoPlacementTest, SuggestionsAreCellsTheEngineTakesBestFirst) {
    business::TPlacementSuggestions suggestions(c, "待定");
    business::TCrcDBProcess engine(c, "待定");
    db::Query q(c);
    // At most 25 tasks, each asked for up to 12 suggestions, caps the trials at 300. The check
    // below requires more than 200.
    q.open("SELECT 编号 FROM CrcTask WHERE 待排节 > 0 ORDER BY ID LIMIT 25");
    int checked = 0;
    for (const auto& code : q.columnTexts(0)) {
        const auto list = suggestions.ForTask(code, 12);
        ASSERT_FALSE(list.empty()) << code;
        // Scores must not rise along the list: best first.
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].score, list[i].score) << code;
        for (const auto& s : list) {
            // The trial rolls back when it leaves scope, so each suggestion is tried against the
            // same untouched timetable.
            db::Transaction trial(c);  // never committed
            business::TCrcTaskRemain task;
            task.FCode = code;
            business::TRoomCrc cell;
            cell.FCode = s.cell.cellCode;
            std::string message;
            // Every suggested cell must be accepted by the placement engine itself, with its
            // message printed when it is not.
            EXPECT_EQ(engine.PlaceTask(task, cell, message), PlacementOutcome::Done)
                << code << " " << s.cell.room << " " << s.cell.period << ": " << message;
            ++checked;
        }
        // The best suggestion is a room of the kind the task asks for, when the college has one free.
        EXPECT_NE(list.front().reasons.find("教室类型合适"), std::string::npos) << code;
    }
    EXPECT_GT(checked, 200);
    // A task with no open periods gets no suggestions, and an unknown task code throws.
    EXPECT_TRUE(suggestions.ForTask(db::toText(c.scalar("SELECT min(编号) FROM CrcTask WHERE 待排节 = 0"))).empty());
    EXPECT_THROW(suggestions.ForTask("no such task"), db::Error);
}

TEST_F(AutoPlacementTest, AnEmptyTimetableIsFilledSoundlyAndLogged) {
    removeEveryPlacement();
    // Wishes of every kind, which the run must keep: the busiest teacher (not the placeholder) never on Monday,
    // a class never on Tuesday, a room never on Wednesday, a task never on Thursday nor in
    // the room it would like best.
    c.executeScript(R"(
        INSERT INTO TeacherNoTime (教工号, 节时) SELECT (SELECT 主讲教师 FROM CrcTask WHERE 主讲教师 <> '0000000' GROUP BY 主讲教师
            ORDER BY sum(待排节) DESC LIMIT 1), 编号 FROM Period WHERE 节时 LIKE '一%';
        INSERT INTO ClassNoTime (班号, 节时) SELECT (SELECT min(班号) FROM Class), 编号 FROM Period WHERE 节时 LIKE '二%';
        INSERT INTO RoomNoTime (教室, 节时) SELECT (SELECT min(编号) FROM Room), 编号 FROM Period WHERE 节时 LIKE '三%';
        INSERT INTO TaskNoTime (排课任务编号, 节时) SELECT (SELECT min(编号) FROM CrcTask), 编号 FROM Period
            WHERE 节时 LIKE '四%';
        INSERT INTO TaskNoRoom (排课任务编号, 教室) SELECT (SELECT min(编号) FROM CrcTask), 编号 FROM Room;
        DELETE FROM TaskNoRoom WHERE 教室 = (SELECT max(编号) FROM Room);)");
    const int open = openPeriods();
    // The log's last ID before the run, so only this run's lines are counted below.
    const auto lastLine = db::toInteger(c.scalar("SELECT max(ID) FROM CCLog"));
    // The third argument is the person every log line of the run is written under.
    business::TAutoPlacement placement(c, "待定", "信息工程系");
    const auto result = placement.Run(shortRun());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.open, open);
    EXPECT_EQ(result.placed, open);
    EXPECT_EQ(result.refused, 0);
    EXPECT_EQ(openPeriods(), 0);
    EXPECT_EQ(problems(c), std::vector<std::string>{});
    // Every period placed and nothing broken; the search then lowered the soft cost.
    EXPECT_EQ(db::toInteger(c.scalar(R"(
        SELECT count(*) FROM Curriculum c JOIN CrcTask t ON t.编号 = c.排课任务编号 WHERE c.是否已排 = 1 AND (
            EXISTS (SELECT 1 FROM TeacherNoTime w WHERE w.教工号 = t.主讲教师 AND w.节时 = c.节时) OR
            EXISTS (SELECT 1 FROM ClassNoTime w JOIN CoursePlanTask p ON p.班号 = w.班号
                    WHERE p.排课任务编号 = t.编号 AND w.节时 = c.节时) OR
            EXISTS (SELECT 1 FROM RoomNoTime w WHERE w.教室 = c.教室 AND w.节时 = c.节时) OR
            EXISTS (SELECT 1 FROM TaskNoTime w WHERE w.排课任务编号 = t.编号 AND w.节时 = c.节时) OR
            EXISTS (SELECT 1 FROM TaskNoRoom w WHERE w.排课任务编号 = t.编号 AND w.教室 = c.教室)))")),
              0);
    // Before the run each open period counts as one hard violation, so the hard count equals the
    // open periods.
    EXPECT_EQ(result.hardBefore, open);
    EXPECT_EQ(result.hardAfter, 0);
    const auto score = business::ScoreCollegeTimetable(c, "待定");
    // The run's reported soft cost must match an independent score of the written timetable.
    EXPECT_EQ(score.cost.Soft(), result.softAfter);
    // One "Add" line a placement, a "Delete" and an "Add" a move, all under the person given.
    const auto logged = [&](const char* condition) {
        // The bound parameter is lastLine, so every count covers this run's lines only.
        return db::toInteger(c.scalar(std::string("SELECT count(*) FROM CCLog WHERE ID > ? AND ") + condition, {lastLine}));
    };
    // All lines, counted by 1=1, equal those under the given person.
    EXPECT_EQ(logged("人员 = '信息工程系'"), logged("1=1"));
    EXPECT_EQ(logged("操作 = 'Add'"), result.placed + result.moves);
    EXPECT_EQ(logged("操作 = 'Delete'"), result.moves);
}

TEST_F(AutoPlacementTest, UndoRestoresTheTimetableAndTheUsersLessonsStay) {
    // A remark on a free cell must come back too.
    c.execute("UPDATE Curriculum SET 备注 = '留给实验' WHERE ID = (SELECT min(ID) FROM Curriculum WHERE 是否已排 = 0)");
    const auto cellsBefore = timetable();
    const auto countersBefore = counters();
    // The lessons placed before the run are the user's, and the run must leave each one in its
    // cell.
    const auto usersLessons = rows(c, "SELECT ID, 排课任务编号 FROM Curriculum WHERE 是否已排 = 1 ORDER BY ID");

    business::TAutoPlacement placement(c, "待定", "");
    const auto result = placement.Run(shortRun());
    ASSERT_EQ(result.error, "");
    ASSERT_GT(result.placed, 100);
    EXPECT_LE(result.hardAfter, result.hardBefore);
    // Nothing the user placed moved.
    for (const auto& lesson : usersLessons) {
        // The ID is the first field, before the first tab.
        const auto id = lesson.substr(0, lesson.find('\t'));
        EXPECT_EQ(rows(c, "SELECT ID, 排课任务编号 FROM Curriculum WHERE ID = " + id), std::vector<std::string>{lesson});
    }
    EXPECT_EQ(problems(c), std::vector<std::string>{});

    std::string error;
    ASSERT_TRUE(placement.Undo(result, error)) << error;
    // After the undo the timetable, remarks included, and every task counter must match the state
    // before the run.
    EXPECT_EQ(timetable(), cellsBefore);
    EXPECT_EQ(counters(), countersBefore);
}

TEST_F(AutoPlacementTest, OnlyTheNamedTasksAndADryRunKeepsNothing) {
    // A task with more than one open period, so a run can place more than one lesson of it.
    const std::string task = db::toText(c.scalar("SELECT min(编号) FROM CrcTask WHERE 待排节 > 1"));
    const auto cellsBefore = timetable();
    business::TAutoPlacement placement(c, "待定", "");
    business::TAutoPlacementOptions options = shortRun();
    options.taskCodes = {task};
    // A dry run reports what it would place but keeps nothing, so the timetable is unchanged.
    options.dryRun = true;
    const auto tried = placement.Run(options);
    EXPECT_GT(tried.placed, 1);
    EXPECT_EQ(timetable(), cellsBefore);

    options.dryRun = false;
    // The real run places as many as the dry run did.
    const auto result = placement.Run(options);
    EXPECT_EQ(result.placed, tried.placed);
    // Among the log's last "placed" lines, each must name the task, so the run logged only that
    // task.
    EXPECT_EQ(db::toInteger(c.scalar("SELECT count(*) FROM CCLog WHERE 参数1 = ? AND ID > (SELECT max(ID) - ? FROM CCLog)",
                                     {task, std::int64_t{result.placed}})),
              result.placed);
    for (const auto& step : result.steps) EXPECT_EQ(step.taskCode, task);
}

TEST_F(AutoPlacementTest, AStoppedRunWritesTheBestItFound) {
    removeEveryPlacement();
    const int open = openPeriods();
    business::TAutoPlacement placement(c, "待定", "");
    int calls = 0;
    business::TAutoPlacementOptions options;
    options.timeLimit = std::chrono::seconds(60);
    // The progress callback returns true to go on. On the third call it returns false and the run
    // stops.
    const auto result = placement.Run(options, [&](const business::TSolverProgress& now) {
        // Progress is reported outside a transaction, so a caller that pauses holds no lock on the
        // file.
        EXPECT_FALSE(c.inTransaction());  // the caller may pause without holding the file
        EXPECT_EQ(now.lessons, open);
        EXPECT_LE(now.placed, open);
        return ++calls < 3;
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(result.error, "");
    // A stopped run still writes what it placed. The open count drops by exactly that many, one
    // step per placed lesson.
    EXPECT_EQ(openPeriods(), open - result.placed);
    EXPECT_EQ(static_cast<int>(result.steps.size()), result.placed);
    EXPECT_EQ(problems(c), std::vector<std::string>{});
}

TEST_F(AutoPlacementTest, ASeedGivesTheSameTimetable) {
    removeEveryPlacement();
    const auto empty = timetable();
    business::TAutoPlacement placement(c, "待定", "");
    auto options = shortRun();
    // A fixed seed, with the fixed move budget, must give the same timetable and the same soft
    // cost after an undo.
    options.seed = 5;
    const auto first = placement.Run(options);
    ASSERT_EQ(first.error, "");
    const auto made = timetable();
    std::string error;
    ASSERT_TRUE(placement.Undo(first, error)) << error;
    ASSERT_EQ(timetable(), empty);
    const auto second = placement.Run(options);
    EXPECT_EQ(timetable(), made);
    EXPECT_EQ(second.softAfter, first.softAfter);
}

// 可调整已排: the user's lessons may move too, the timetable gets no worse, and the undo
// puts every lesson back in its cell with its weight.
TEST_F(AutoPlacementTest, MovingPlacedLessonsIsUndoneExactly) {
    const auto before = timetable();
    const auto countersBefore = counters();
    business::TAutoPlacement placement(c, "待定", "");
    auto options = shortRun();
    // With moveFixed set, the user's lessons may move as well.
    options.moveFixed = true;
    const auto result = placement.Run(options);
    ASSERT_EQ(result.error, "");
    EXPECT_GT(result.moves, 0);
    EXPECT_LE(result.hardAfter, result.hardBefore);
    // Moving placed lessons must strictly lower the soft cost, while the hard count must not rise.
    EXPECT_LT(result.softAfter, result.softBefore);
    EXPECT_EQ(problems(c), std::vector<std::string>{});
    std::string error;
    ASSERT_TRUE(placement.Undo(result, error)) << error;
    EXPECT_EQ(timetable(), before);
    EXPECT_EQ(counters(), countersBefore);
}

// Two tasks of one teacher. 1001 needs the 机房; 1002 can only go to the earlier period
// (its class has a lesson in the other). Only 1001 in the later period lets both in.
TEST(AutoPlacementRepairTest, TheOnlyWayToPlaceBothIsFound) {
    testing_support::ScratchDatabase college;
    db::Connection& c = college.connection;
    // Five rooms by two periods give ten cells, numbered by ID. Task 1003 is already in the
    // playground at Y, so class C2 is busy at Y. 1001 needs the one computer room, and both open
    // tasks share teacher 1000001, so they need different periods.
    c.executeScript(R"(
        INSERT INTO Room (编号, 教室, 类型, 座位数) VALUES ('R1', '机房1', '机房', 50), ('R2', '一教201', '普通', 50),
            ('R3', '操场', '操场', 200), ('R4', '一教202', '普通', 50), ('R5', '一教203', '普通', 50);
        INSERT INTO Period (编号, 节时) VALUES ('X', '一12D'), ('Y', '二12D');
        INSERT INTO Curriculum (教室, 节时) SELECT r.编号, p.编号 FROM Room r, Period p ORDER BY r.ID, p.ID;
        UPDATE Curriculum SET 编号 = ID;
        INSERT INTO Class (班号, 班级, 班级人数) VALUES ('C1', '25软件1班', 40), ('C2', '25软件2班', 40);
        INSERT INTO Teacher (教工号, 姓名) VALUES ('1000001', '张伟'), ('1000002', '李娜');
        INSERT INTO CoursePlanTask (任务编号, 班号, 排课任务编号, 排课班, 是否单班, 是否设置, 排课人数) VALUES
            ('CPT1', 'C1', '1001', '25软件1班', 1, 1, 40), ('CPT2', 'C2', '1002', '25软件2班', 1, 1, 40),
            ('CPT3', 'C2', '1003', '25软件2班', 1, 1, 40);
        INSERT INTO CrcTask (ID, 编号, 任务编号, 排课班, 待排节, 已排节, 主讲教师, 教室要求, 排课人数) VALUES
            (1001, '1001', 'CPT1', '25软件1班', 1, 0, '1000001', '机房', 40),
            (1002, '1002', 'CPT2', '25软件2班', 1, 0, '1000001', '', 40),
            (1003, '1003', 'CPT3', '25软件2班', 0, 1, '1000002', '操场', 40);
        UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1003', 排课权重 = 100 WHERE 教室 = 'R3' AND 节时 = 'Y';
    )");
    business::TAutoPlacement placement(c, "待定", "");
    business::TAutoPlacementOptions options;
    options.timeLimit = std::chrono::seconds(60);
    // A small budget suffices for ten cells.
    options.moveBudget = 1000;
    const auto result = placement.Run(options);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.open, 2);
    EXPECT_EQ(result.placed, 2);
    // Both lessons are placed without moving any placed lesson.
    EXPECT_EQ(result.moves, 0);
    EXPECT_EQ(result.unfitting, 0);
    EXPECT_EQ(db::toText(c.scalar("SELECT 节时 FROM Curriculum WHERE 排课任务编号 = '1001'")), "Y");
    EXPECT_EQ(db::toText(c.scalar("SELECT 节时 FROM Curriculum WHERE 排课任务编号 = '1002'")), "X");
    EXPECT_FALSE(business::HasProblems(business::ConflictList(c, "待定")));
    std::string error;
    ASSERT_TRUE(placement.Undo(result, error)) << error;
    // The undo removes the run's two placements, so only the user's lesson for 1003 stays placed.
    EXPECT_EQ(db::toInteger(c.scalar("SELECT count(*) FROM Curriculum WHERE 是否已排 = 1")), 1);
}

}  // namespace
