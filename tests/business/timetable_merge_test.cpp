/*
 * Replays a slave's log lines into a master database and checks the outcome of each kind of line.
 * Each test fills the small college into a scratch database and may first place tasks through the
 * placement engine. It then runs TLogReplay with source "B", person "信息系" and a batch size, and
 * reads cells, task counters and the CCLog table back through SQL. Each add or delete is judged
 * against what the master holds at that moment and gets a status and an applied flag. A run
 * stopped by an error or a kill lets a later run of the very same lines go on after its last
 * committed batch. Other tests cover the filter texts, reading a slave's lines through a filter,
 * and rebuilding a slave's log from its placed cells.
 */
#include "business/timetable_merge.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "db/query.h"
#include "tests/business/small_college.h"

namespace {

namespace st = business::merge_status;
using business::TMergeLine;

// A line of a slave's log, written at no time by nobody.
TMergeLine line(std::int64_t id, const std::string& module, const std::string& operation,
                const std::string& arg1, const std::string& arg2, const std::string& arg3) {
    return {id, module, operation, arg1, arg2, arg3, "", ""};
}
TMergeLine add(std::int64_t id, const std::string& task, const std::string& room,
               const std::string& period) {
    return line(id, "Curriculum", "Add", task, room, period);
}
// An add names task, room, period; a delete names room, period, task. These are the orders its
// arguments take in the log line.
TMergeLine del(std::int64_t id, const std::string& room, const std::string& period,
               const std::string& task) {
    return line(id, "Curriculum", "Delete", room, period, task);
}

// A line replayed alone, what it says, and the line's cell and its task's counters after.
struct Outcome {
    TMergeLine line;
    const char* status;
    bool applied;
    const char* cellAfter;
    const char* task;
    const char* countersAfter;
};

// The small college as the master; lines are replayed into it directly.
class TimetableMergeTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::fillSmallCollege(c); }

    // Puts one lesson of the task into the room and period, and fails the test unless the engine
    // reports Done.
    void place(const std::string& task, const std::string& room, const std::string& period) {
        business::TCrcDBProcess engine(c, "待定");
        business::TCrcTaskRemain t;
        t.FCode = task;
        business::TRoomCrc cell;
        cell.FRoom = room;
        cell.FPeriod = period;
        std::string message;
        ASSERT_EQ(engine.PlaceTask(t, cell, message), business::PlacementOutcome::Done) << message;
    }
    // Each outcome replays one line alone on the same database, so later outcomes see what earlier
    // applied lines changed.
    void expectOutcomes(const std::vector<Outcome>& outcomes) {
        for (const auto& k : outcomes) {
            SCOPED_TRACE(k.line.id);
            const auto result = replay({k.line});
            ASSERT_EQ(result.error, "");
            ASSERT_EQ(result.replayed.size(), 1u);
            EXPECT_EQ(result.replayed[0].status, k.status);
            EXPECT_EQ(result.replayed[0].applied, k.applied);
            const bool adding = k.line.operation == "Add";
            // An add names its room and period in arg2 and arg3, a delete in arg1 and arg2.
            EXPECT_EQ(adding ? cell(k.line.arg2, k.line.arg3) : cell(k.line.arg1, k.line.arg2), k.cellAfter);
            EXPECT_EQ(counters(k.task), k.countersAfter);
        }
    }
    // A new TLogReplay for each call; the default batch of 500 lets a short list commit in one
    // batch.
    business::TReplayResult replay(const std::vector<TMergeLine>& lines, int batch = 500) {
        business::TLogReplay r(c, "B", "信息系", batch);
        return r.Replay(lines);
    }
    std::string counters(const std::string& task) {
        // "placed/left" for the task; empty when no task has that code, as with 8888.
        return db::toText(c.scalar("SELECT 已排节 || '/' || 待排节 FROM CrcTask WHERE 编号 = ?", {task}));
    }
    std::string cell(const std::string& room, const std::string& period) {
        // "placed flag,task,weight" for the cell; empty when the room has no such cell, as the
        // kNoCell outcomes expect.
        return db::toText(c.scalar(
            "SELECT 是否已排 || ',' || 排课任务编号 || ',' || 排课权重 FROM vCrcRoom WHERE 教室 = ? AND 节时 = ?",
            {room, period}));
    }
    // The result lines of A's log, one text each: operation, parameters, status, applied.
    std::vector<std::string> resultLines() {
        db::Query q(c);
        q.open("SELECT 模块, 操作, 参数1, 参数2, 参数3, 参数4, 备注, 人员, 状态, 执行 FROM CCLog ORDER BY ID");
        std::vector<std::string> lines;
        for (q.first(); !q.eof(); q.next()) {
            std::string text;
            for (int i = 0; i < q.fieldCount(); ++i) text += (i ? "|" : "") + q.field(i).asText();
            lines.push_back(text);
        }
        return lines;
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
};

TEST_F(TimetableMergeTest, EveryAddOutcome) {
    place("1004", "一教101", "一12D");  // 1004 has nothing left to place
    // In turn: the same lesson already there; another task in a taken cell; a free cell taken
    // (1002 goes to 1/1); 1004 with nothing left to place; an unknown task; a room and a period
    // without a cell. A line not applied leaves cell and counters as they were.
    expectOutcomes({
        {add(1, "1004", "一教101", "一12D"), st::kAddAlready, false, "1,1004,100", "1004", "1/0"},
        {add(2, "1002", "一教101", "一12D"), st::kAddTaken, false, "1,1004,100", "1002", "0/2"},
        {add(3, "1002", "一教103", "一12S"), st::kAddDone, true, "1,1002,100", "1002", "1/1"},
        {add(4, "1004", "一教102", "一12S"), st::kAddElsewhere, false, "0,,0", "1004", "1/0"},
        {add(5, "8888", "一教102", "一12S"), st::kAddElsewhere, false, "0,,0", "8888", ""},
        {add(6, "1002", "二教201", "一12S"), st::kNoCell, false, "", "1002", "1/1"},
        {add(7, "1002", "一教102", "九99D"), st::kNoCell, false, "", "1002", "1/1"},
    });
}

TEST_F(TimetableMergeTest, AnAddThatWouldPutATeacherOrClassInTwoRoomsIsRefused) {
    place("1002", "一教101", "一12D");  // 25软件1班 is taught in 一12D
    place("1004", "一教101", "一12S");  // 张伟 teaches in 一12S
    // Both lines come out as kAddTaken, with a remark naming the conflicting period, room and
    // lesson.
    const auto result = replay({add(1, "1001", "一教102", "一12D"), add(2, "1001", "一教102", "一12S")});
    ASSERT_EQ(result.replayed.size(), 2u);
    EXPECT_EQ(result.replayed[0].status, st::kAddTaken);
    EXPECT_EQ(result.replayed[0].remark, "班级冲突：一12D，一教101，(Java，25软件1班，李娜，)");
    EXPECT_EQ(result.replayed[1].remark, "教师冲突：一12S，一教101，(Java，25网络1班，张伟，)");
    EXPECT_EQ(cell("一教102", "一12D"), "0,,0");
    // 1001 keeps all 4 periods to place, and no conflict is left behind.
    EXPECT_EQ(counters("1001"), "0/4");
    EXPECT_FALSE(business::HasProblems(business::ConflictList(c, "待定")));
}

TEST_F(TimetableMergeTest, EveryDeleteOutcome) {
    place("1002", "一教101", "一12D");
    place("1003", "一教102", "一12D");
    // In turn: the cell's own lesson removed (1002 back to 0/2); a cell holding another task; an
    // empty cell for a task with nothing placed, or an unknown one; the same cell for 1003, placed
    // elsewhere; a room without a cell. The 3rd and 5th lines differ only in their task.
    expectOutcomes({
        {del(1, "一教101", "一12D", "1002"), st::kDeleteDone, true, "0,,0", "1002", "0/2"},
        {del(2, "一教102", "一12D", "1002"), st::kDeleteTaken, false, "1,1003,100", "1003", "1/1"},
        {del(3, "一教103", "一12S", "1002"), st::kDeleteMoved, false, "0,,0", "1002", "0/2"},
        {del(4, "一教103", "一12S", "8888"), st::kDeleteMoved, false, "0,,0", "8888", ""},
        {del(5, "一教103", "一12S", "1003"), st::kDeleteAlready, false, "0,,0", "1003", "1/1"},
        {del(6, "二教201", "一12S", "1003"), st::kNoCell, false, "", "1003", "1/1"},
    });
}

TEST_F(TimetableMergeTest, ResultLinesFollowTheReplayedLinesAndOtherModulesArePassedOver) {
    const auto result =
        replay({add(1, "1002", "一教101", "一12D"), line(2, "Course", "Add", "K9", "x", "y"),
                line(3, "Curriculum", "Move", "一教101", "一12D", "1002"),
                del(4, "一教101", "一12D", "1002")});
    EXPECT_EQ(result.error, "");
    // lineCount counts all four lines, yet CCLog gains three. Other modules write none, and an
    // unknown Curriculum operation writes one that is not executed. The person column takes the
    // replay's 信息系, though the lines carry none.
    EXPECT_EQ(result.lineCount, 4);
    EXPECT_EQ(result.Summary(), "合并从表排课操作列表 4 条至主表");
    EXPECT_EQ(resultLines(), (std::vector<std::string>{
                                 "Curriculum|Add|1002|一教101|一12D|||信息系|完成排入|1",
                                 "Curriculum|Move|一教101|一12D|1002|||信息系|待查，未知操作|0",
                                 "Curriculum|Delete|一教101|一12D|1002|||信息系|完成删除|1",
                             }));
    // Adding and then deleting the same lesson leaves 1002 as it was.
    EXPECT_EQ(counters("1002"), "0/2");
}

TEST_F(TimetableMergeTest, LinesForOneCellAreJudgedInTurnAndASecondRunPlacesNothingTwice) {
    const std::vector<TMergeLine> lines = {add(1, "1002", "一教101", "一12D"),
                                           del(2, "一教101", "一12D", "1002"),
                                           add(3, "1003", "一教101", "一12D"),
                                           add(4, "1002", "一教102", "一12S")};
    // The delete frees 一教101 in 一12D, so the 1003 line after it fits there.
    auto first = replay(lines);
    ASSERT_EQ(first.error, "");
    std::vector<std::string> statuses;
    for (const auto& r : first.replayed) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<std::string>{st::kAddDone, st::kDeleteDone, st::kAddDone, st::kAddDone}));
    EXPECT_EQ(cell("一教101", "一12D"), "1,1003,100");

    const auto second = replay(lines);  // the first run finished: a new run replays every line
    EXPECT_EQ(second.resumedAfter, 0);
    statuses.clear();
    for (const auto& r : second.replayed) statuses.push_back(r.status);
    // Each line meets the first run's result. 1003 now holds the cell of the add and delete of
    // 1002, and 1003 and 1002's other lesson are already placed, so the counters stay as the first
    // run left them.
    EXPECT_EQ(statuses, (std::vector<std::string>{st::kAddTaken, st::kDeleteTaken, st::kAddAlready,
                                                  st::kAddAlready}));
    EXPECT_EQ(counters("1002"), "1/1");
    EXPECT_EQ(counters("1003"), "1/1");
    EXPECT_FALSE(business::HasProblems(business::ConsistencyCheck(c)));
}

TEST_F(TimetableMergeTest, AnErrorStopsAtItsLineAndTheNextRunGoesOnFromThere) {
    c.execute("CREATE TRIGGER refuse BEFORE UPDATE ON CrcTask WHEN NEW.编号 = '1003' "
              "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END");
    const std::vector<TMergeLine> lines = {add(1, "1002", "一教101", "一12D"),
                                           add(2, "1002", "一教101", "一12S"),
                                           add(3, "1003", "一教102", "一12S"),
                                           add(4, "1005", "一教103", "一12S")};
    const auto stopped = replay(lines, 2);
    EXPECT_NE(stopped.error.find("写入被拒绝"), std::string::npos) << stopped.error;
    EXPECT_EQ(stopped.stoppedAt, 3);
    EXPECT_EQ(stopped.replayed.size(), 2u);
    EXPECT_EQ(resultLines().size(), 2u);  // nothing of line 3, not even a half
    EXPECT_EQ(cell("一教102", "一12S"), "0,,0");
    EXPECT_EQ(counters("1003"), "0/2");

    c.execute("DROP TRIGGER refuse");
    const auto resumed = replay(lines, 2);
    EXPECT_EQ(resumed.error, "");
    EXPECT_EQ(resumed.resumedAfter, 2);
    ASSERT_EQ(resumed.replayed.size(), 2u);
    EXPECT_EQ(resumed.replayed[0].status, st::kAddDone);
    // Both of 1002's lessons came from the first, stopped run: 2/0.
    EXPECT_EQ(counters("1002"), "2/0");
    EXPECT_EQ(counters("1003"), "1/1");
    EXPECT_EQ(resultLines().size(), 4u);
    // Finished: the mark is gone, and it was never in any table list.
    EXPECT_EQ(replay(lines, 2).resumedAfter, 0);
    for (const auto& name : c.tableNames()) EXPECT_EQ(name.find("tessory"), std::string::npos) << name;
}

// Copies of one file share its identity and come through one path: a mark goes on only with
// the very lines it noted.
TEST_F(TimetableMergeTest, AMarkOfOtherLinesSkipsNothing) {
    c.execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON CrcTask WHEN NEW.编号 = '1003' "
        "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END");
    const std::vector<TMergeLine> stopped = {add(1, "1002", "一教101", "一12D"),
                                             add(2, "1002", "一教101", "一12S"),
                                             add(3, "1003", "一教102", "一12S")};
    ASSERT_EQ(replay(stopped, 2).stoppedAt, 3);
    c.execute("DROP TRIGGER refuse");

    TMergeLine later = stopped[1];
    later.time = "2026-12-11 15:04:05";
    const struct {
        const char* name;
        std::vector<TMergeLine> lines;
    } others[] = {
        {"another task in line 2", {stopped[0], add(2, "1005", "一教103", "一12S"), stopped[2]}},
        {"line 2 at another time", {stopped[0], later, stopped[2]}},
        {"line 1 left out", {stopped[1], stopped[2]}},
    };
    // Each list shares line ids with the stopped run, yet is replayed from its start and in full.
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const auto result = replay(other.lines, 2);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.resumedAfter, 0);
        EXPECT_EQ(result.replayed.size(), other.lines.size());
    }
    // The stopped copy's own lines go on after what it committed.
    const auto resumed = replay(stopped, 2);
    EXPECT_EQ(resumed.resumedAfter, 2);
    ASSERT_EQ(resumed.replayed.size(), 1u);
    EXPECT_EQ(resumed.replayed[0].line.id, 3);
}

TEST_F(TimetableMergeTest, AMarkOfTheFirstReleaseIsNeverTrusted) {
    // It named the slave by its path and filter alone.
    c.executeScript(
        "CREATE TABLE tessory_replay (source TEXT PRIMARY KEY, last_line INTEGER NOT NULL);"
        "INSERT INTO tessory_replay VALUES ('B', 5);");
    const auto result =
        replay({add(1, "1002", "一教101", "一12D"), add(2, "1003", "一教102", "一12S")});
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.resumedAfter, 0);
    EXPECT_EQ(result.replayed.size(), 2u);
    EXPECT_EQ(counters("1002"), "1/1");
}

TEST_F(TimetableMergeTest, TheFilterTextsOfBothLogs) {
    // Fields are module, operation, person. Empty ones are left out, the rest joined with "and",
    // and a single quote is doubled for SQL. No fields give the empty text.
    EXPECT_EQ(business::LogFilterText({}), "");
    EXPECT_EQ(business::LogFilterText({"Curriculum", "", "信息'系"}),
              "  模块='Curriculum' and  人员='信息''系'");
    EXPECT_EQ(business::StatusFilterText("完成排入"), "  状态='完成排入'");
}

// B's own file: its log filtered, and its log rebuilt from its placed cells.
class SlaveLogTest : public TimetableMergeTest {};

TEST_F(SlaveLogTest, OnlyTheLinesTheFilterShowsAreRead) {
    c.executeScript(
        "INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 人员) VALUES "
        "('Curriculum', 'Add', '1002', '一教101', '一12D', '信息系'),"
        "('Curriculum', 'Delete', '一教101', '一12D', '1002', '信息系'),"
        "('Curriculum', 'Add', '1003', '一教101', '一12D', '机电系'),"
        "('Course', 'Add', 'K1', '', '', '信息系');");
    // Module, operation and person together keep one row; person alone keeps the three 信息系 rows of
    // both modules; an empty filter reads all four.
    const auto lines = business::ReadMergeLines(c, {"Curriculum", "Add", "信息系"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].arg1, "1002");
    EXPECT_EQ(business::ReadMergeLines(c, {"", "", "信息系"}).size(), 3u);
    EXPECT_EQ(business::ReadMergeLines(c, {}).size(), 4u);
}

TEST_F(SlaveLogTest, RebuildWritesOneAddLinePerPlacedCell) {
    c.execute("INSERT INTO CCLog (模块, 操作) VALUES ('Curriculum', 'Add'), ('Curriculum', 'Delete')");
    // With nothing placed, the two existing lines are deleted and none written.
    auto none = business::RebuildLogFromCells(c, "信息系");
    EXPECT_EQ(none.DeletedText(), "删除从表已有操作日志列表 2 条");
    EXPECT_EQ(none.WrittenText(), "生成从表排课操作列表 0 条");
    EXPECT_TRUE(resultLines().empty());

    place("1002", "一教102", "一12S");
    place("1003", "一教101", "一12D");
    // The log is already empty, so nothing is deleted this time.
    const auto rebuilt = business::RebuildLogFromCells(c, "信息系");
    EXPECT_EQ(rebuilt.deleted, 0);
    EXPECT_EQ(rebuilt.written, 2);
    // In the order of the cells; 参数4 the cell's code.
    const std::string code1 = db::toText(c.scalar("SELECT 编号 FROM vCrcRoom WHERE 教室 = '一教101' AND 节时 = '一12D'"));
    const std::string code2 = db::toText(c.scalar("SELECT 编号 FROM vCrcRoom WHERE 教室 = '一教102' AND 节时 = '一12S'"));
    // Each line: task, room, period, the cell's code, the remark 排入课时生成, the given person, an
    // empty status and execute 0.
    EXPECT_EQ(resultLines(), (std::vector<std::string>{
                                 "Curriculum|Add|1003|一教101|一12D|" + code1 + "|排入课时生成|信息系||0",
                                 "Curriculum|Add|1002|一教102|一12S|" + code2 + "|排入课时生成|信息系||0",
                             }));
}

TEST_F(SlaveLogTest, ALogRebuiltFromTheSameCellsIsKeptWithItsIdsAndTimes) {
    place("1002", "一教102", "一12S");
    ASSERT_EQ(business::RebuildLogFromCells(c, "信息系").written, 1);
    // A time set on every line tells a kept log from a rewritten one.
    c.execute("UPDATE CCLog SET 时间 = '2026-12-11 15:04:05'");
    const auto lines = [&] {
        return db::toText(c.scalar("SELECT group_concat(ID || ' ' || 时间) FROM CCLog"));
    };
    const std::string before = lines();

    // Same cells and same person: the log is left untouched.
    const auto kept = business::RebuildLogFromCells(c, "信息系");
    EXPECT_EQ(kept.kept, 1);
    EXPECT_EQ(kept.deleted + kept.written, 0);
    EXPECT_EQ(kept.KeptText(), "从表操作日志已由课表生成，保留 1 条");
    EXPECT_EQ(lines(), before);

    // Anything else in the log, or another cell placed: rebuilt.
    EXPECT_EQ(business::RebuildLogFromCells(c, "").written, 1) << "another person";
    EXPECT_EQ(db::toText(c.scalar("SELECT 人员 FROM CCLog")), "教务处");
    place("1003", "一教101", "一12D");
    // The person now matches the log, so only the newly placed cell forces the rewrite.
    const auto again = business::RebuildLogFromCells(c, "");
    EXPECT_EQ(again.kept, 0);
    EXPECT_EQ(again.written, 2);
}

// A replay killed at any moment and run again ends where an uninterrupted run ends.
class InterruptedReplayTest : public ::testing::Test {
protected:
    // The master holds 1004 in 一教101 at 一12D. The connection is closed so that copies of the file
    // are taken whole.
    void SetUp() override {
        testing_support::fillSmallCollege(scratch.connection);
        business::TCrcDBProcess engine(scratch.connection, "待定");
        business::TCrcTaskRemain t;
        t.FCode = "1004";
        business::TRoomCrc cell;
        cell.FRoom = "一教101";
        cell.FPeriod = "一12D";
        std::string message;
        ASSERT_EQ(engine.PlaceTask(t, cell, message), business::PlacementOutcome::Done);
        scratch.connection.close();
    }

    std::string copyOfMaster(const std::string& name) {
        const std::string path = scratch.dir.file(name);
        std::filesystem::copy_file(scratch.path, path);
        return path;
    }
    static void open(db::Connection& c, const std::string& path) {
        c.setTarget(path, "pw");
        c.open();
    }
    // Each call opens its own connection and replays in batches of three. onLine is called for
    // each replayed line.
    static business::TReplayResult replayInto(const std::string& path,
                                              const std::vector<TMergeLine>& lines,
                                              const std::function<void(const business::TReplayedLine&)>& onLine = {}) {
        db::Connection c;
        open(c, path);
        business::TLogReplay r(c, "B", "信息系", 3);
        return r.Replay(lines, onLine);
    }
    // Everything of the master a replay may change, the log's times aside.
    static std::vector<std::string> state(const std::string& path) {
        db::Connection c;
        open(c, path);
        std::vector<std::string> rows;
        for (const char* sql : {
                 "SELECT ID, 是否已排, 排课任务编号, 排课权重, 备注 FROM Curriculum ORDER BY ID",
                 "SELECT ID, 已排节, 待排节, 待排周 FROM CrcTask ORDER BY ID",
                 "SELECT ID, 模块, 操作, 参数1, 参数2, 参数3, 参数4, 备注, 人员, 状态, 执行 FROM CCLog ORDER BY ID"}) {
            db::Query q(c);
            q.open(sql);
            for (q.first(); !q.eof(); q.next()) {
                std::string text;
                for (int i = 0; i < q.fieldCount(); ++i) text += q.field(i).asText() + "|";
                rows.push_back(text);
            }
        }
        return rows;
    }

    testing_support::ScratchDatabase scratch;
    // Run again from the start instead of going on, lines 1 and 2 would turn out otherwise:
    // line 1 would then find a period left to place.
    const std::vector<TMergeLine> lines = {
        add(1, "1004", "一教102", "一12S"),     del(2, "一教101", "一12D", "1004"),
        add(3, "1002", "一教101", "一12D"),     add(4, "1003", "一教103", "一12D"),
        add(5, "1001", "一教102", "一12D"),     add(6, "1001", "一教102", "一12S"),
        line(7, "Course", "Add", "K1", "", ""), del(8, "一教103", "一12D", "1003"),
        add(9, "1004", "一教103", "一12S"),     add(10, "1005", "一教103", "一12D"),
        add(11, "9999", "一教101", "加一12D"),  add(12, "1002", "一教999", "一12D"),
        del(13, "一教101", "一12S", "1002"),    line(14, "Curriculum", "Move", "", "", ""),
    };
};

TEST_F(InterruptedReplayTest, AKilledRunRunAgainEndsAsAnUninterruptedRun) {
    const std::string reference = copyOfMaster("reference.dat");
    ASSERT_EQ(replayInto(reference, lines).error, "");
    const auto expected = state(reference);

    // Killed when this many lines were applied (batches of three): in the first batch, at a
    // batch's end before its commit, in later batches; and the line the next run goes on after.
    const std::pair<int, int> kills[] = {{1, 0}, {3, 0}, {4, 3}, {8, 6}, {12, 10}};
    // The first number is the count of onLine calls before the kill; the second is the
    // resumedAfter the rerun must report.
    for (const auto& [killAt, committed] : kills) {
        SCOPED_TRACE(killAt);
        const std::string master = copyOfMaster("master" + std::to_string(killAt) + ".dat");
        // The kill ends only the child, whose connection dies mid-batch with no rollback or
        // cleanup.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int applied = 0;
            replayInto(master, lines, [&](const business::TReplayedLine&) {
                // SIGKILL cannot be caught, so no destructor or rollback runs in the child.
                if (++applied == killAt) raise(SIGKILL);
            });
            // Reached only if the count is never met; _exit leaves without running the test
            // framework's exit handlers in the child.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died from the kill, not have finished its replay.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto again = replayInto(master, lines);
        EXPECT_EQ(again.error, "");
        EXPECT_EQ(again.resumedAfter, committed);
        // The interrupted master ends equal to the one replayed without interruption.
        EXPECT_EQ(state(master), expected);

        db::Connection c;
        open(c, master);
        // No inconsistency or placement conflict is left behind after the resumed run.
        EXPECT_FALSE(business::HasProblems(business::ConsistencyCheck(c)));
        EXPECT_FALSE(business::HasProblems(business::ConflictList(c, "待定")));
    }
}

}  // namespace
