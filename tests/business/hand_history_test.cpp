// Undo and redo of the hand work: each kind of step taken back and done again through the
// engine, the log lines each writes, the refusal when a cell changed meanwhile, and a merge
// of the log that ends where the file ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "business/hand_history.h"
#include "business/operation_log.h"
#include "business/timetable_merge.h"
#include "db/query.h"
#include "tests/business/small_college.h"

namespace {

using business::PlacementOutcome;

class HandHistoryTest : public ::testing::Test {
public:
    // Fills this test's fresh scratch database with the small college before each test.
    void SetUp() override { testing_support::fillSmallCollege(c); }

    // Only room and period are set; history and engine work out the rest from the file.
    business::TRoomCrc at(const std::string& room, const std::string& period) {
        business::TRoomCrc cell;
        cell.FRoom = room;
        cell.FPeriod = period;
        return cell;
    }
    // Passes only the task code. The Add line a normal placement writes is added only when
    // logSteps is set, so the step tests see just the lines undo and redo write.
    PlacementOutcome place(const std::string& task, const std::string& room,
                           const std::string& period) {
        business::TCrcTaskRemain t;
        t.FCode = task;
        auto cell = at(room, period);
        const auto outcome = history.Place(c, engine, t, cell, message);
        if (outcome == PlacementOutcome::Done && logSteps) logLine("Add", task, room, period);
        return outcome;
    }
    PlacementOutcome remove(const std::string& room, const std::string& period) {
        auto cell = at(room, period);
        business::TCrcTaskRemain t;
        // Remove fills t with the removed task, whose code goes into the Delete line.
        const auto outcome = history.Remove(c, engine, cell, t, message);
        if (outcome == PlacementOutcome::Done && logSteps) logLine("Delete", t.FCode, room, period);
        return outcome;
    }
    PlacementOutcome move(const std::string& room, const std::string& period,
                          const std::string& toRoom, const std::string& toPeriod) {
        auto from = at(room, period), to = at(toRoom, toPeriod);
        business::TCrcTaskRemain t;
        std::string removal;
        // A move is logged as a Delete at the source, then an Add at the target.
        const auto outcome = history.Move(c, engine, from, to, t, removal, message);
        if (outcome == PlacementOutcome::Done && logSteps) {
            logLine("Delete", t.FCode, room, period);
            logLine("Add", t.FCode, toRoom, toPeriod);
        }
        return outcome;
    }
    // The line the room timetable writes after a step of its own.
    void logLine(const std::string& operation, const std::string& task, const std::string& room,
                 const std::string& period) {
        business::TCCLog log(c);
        // 信息系 is the person on each line, the same one undo and redo pass.
        ASSERT_TRUE(
            business::WriteTimetableLine(log, operation, task, room, period, message, "信息系"));
    }
    void remark(const std::string& room, const std::string& period, const std::string& memo) {
        auto cell = at(room, period);
        // Loads the cell's current contents first, so saving through history changes only the
        // memo.
        business::TRoomCrcDBProcess(c).LoadCell(cell);
        cell.FMemo = memo;
        ASSERT_TRUE(history.SaveRemark(c, cell));
    }
    // The department is the person written on the lines that undo and redo log.
    PlacementOutcome undo() { return history.Undo(c, engine, "信息系", message); }
    PlacementOutcome redo() { return history.Redo(c, engine, "信息系", message); }

    // Placed flag, task, weight and remark of every cell, and every task's counters.
    std::string state() {
        // Cells in vCrcRoom ID order, then each task as code=placed/pending. Equal strings mean
        // equal file states.
        db::Query q(c);
        q.open(
            "SELECT group_concat(s, ' | ') FROM (SELECT 教室 || ' ' || 节时 || ':' || 是否已排 || "
            "',' || "
            "排课任务编号 || ',' || 排课权重 || ',' || 备注 AS s FROM vCrcRoom ORDER BY ID)");
        std::string cells = q.field(0).asText();
        q.open(
            "SELECT group_concat(s, ' ') FROM (SELECT 编号 || '=' || 已排节 || '/' || 待排节 AS s "
            "FROM CrcTask "
            "ORDER BY ID)");
        return cells + " || " + q.field(0).asText();
    }
    // The log lines written since `after`, as "operation arg1 arg2 arg3 person".
    std::vector<std::string> linesSince(std::int64_t after) {
        db::Query q(c);
        q.open(
            "SELECT 操作 || ' ' || 参数1 || ' ' || 参数2 || ' ' || 参数3 || ' ' || 人员 FROM CCLog "
            "WHERE ID > ? ORDER BY ID",
            {after});
        return q.columnTexts(0);
    }
    std::int64_t lastLine() {
        // coalesce gives 0 on an empty log, so linesSince(0) returns every line.
        return db::toInteger(c.scalar("SELECT coalesce(max(ID), 0) FROM CCLog"));
    }

    // Members initialise in declaration order: c refers into scratch and engine is built on c, so
    // this order must stay.
    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
    business::TCrcDBProcess engine{c, "待定"};
    business::THandHistory history;
    std::string message;
    // Off by default, so step cases see only the lines written by undo and redo.
    bool logSteps = false;
};

// Each kind of step: undone, the file is as before it; redone, as after it; with the log
// lines a drop would write for what was taken out and put in.
struct StepCase {
    const char* name;
    std::function<void(HandHistoryTest&)> prepare;  // not part of the step
    std::function<void(HandHistoryTest&)> step;
    // Expected lines in log order, each as "operation arg1 arg2 arg3 person".
    std::vector<std::string> undoLines, redoLines;
};

// Lets gtest print a case by its name.
void PrintTo(const StepCase& k, std::ostream* os) {
    *os << k.name;
}

class HandStepTest : public HandHistoryTest, public ::testing::WithParamInterface<StepCase> {};

// Prepare, step, undo, redo. Undo must restore the state before the step and write undoLines; redo
// must restore the state after it and write redoLines. The entry's text stays the same throughout.
TEST_P(HandStepTest, IsTakenBackAndDoneAgainWithItsLogLines) {
    const StepCase& k = GetParam();
    k.prepare(*this);
    const std::string before = state();
    k.step(*this);
    const std::string after = state();
    // The step must change the file, or the undo check would prove nothing.
    ASSERT_NE(before, after);
    ASSERT_NE(history.NextUndo(), nullptr);
    const std::string text = history.NextUndo()->text;

    // The mark is taken just before each undo or redo, so only that call's lines are compared.
    std::int64_t mark = lastLine();
    ASSERT_EQ(undo(), PlacementOutcome::Done) << message;
    EXPECT_EQ(message, "已撤销：" + text);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(linesSince(mark), k.undoLines);
    ASSERT_NE(history.NextRedo(), nullptr);
    EXPECT_EQ(history.NextRedo()->text, text);

    mark = lastLine();
    ASSERT_EQ(redo(), PlacementOutcome::Done) << message;
    EXPECT_EQ(message, "已重做：" + text);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(linesSince(mark), k.redoLines);
    EXPECT_EQ(history.NextRedo(), nullptr);
    EXPECT_EQ(history.NextUndo()->text, text);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, HandStepTest,
    ::testing::Values(
        StepCase{"Placement",
                 [](HandHistoryTest&) {},
                 [](HandHistoryTest& t) {
                     // The expected Delete line puts room and period before the task, while the
                     // Add line puts the task first.
                     ASSERT_EQ(t.place("1002", "一教101", "一12D"), PlacementOutcome::Done);
                 },
                 {"Delete 一教101 一12D 1002 信息系"},
                 {"Add 1002 一教101 一12D 信息系"}},
        StepCase{"RemovalWithItsRemark",
                 [](HandHistoryTest& t) {
                     ASSERT_EQ(t.place("1002", "一教102", "一12S"), PlacementOutcome::Done);
                     // The remark is set before the step, so undoing the removal must bring it
                     // back. Remark-only steps write no log lines.
                     t.remark("一教102", "一12S", "单周");
                 },
                 [](HandHistoryTest& t) {
                     ASSERT_EQ(t.remove("一教102", "一12S"), PlacementOutcome::Done);
                 },
                 {"Add 1002 一教102 一12S 信息系"},
                 {"Delete 一教102 一12S 1002 信息系"}},
        StepCase{"MoveWithItsRemark",
                 [](HandHistoryTest& t) {
                     ASSERT_EQ(t.place("1001", "一教101", "一12D"), PlacementOutcome::Done);
                     t.remark("一教101", "一12D", "实验");
                 },
                 [](HandHistoryTest& t) {
                     // Undoing the move writes the reverse pair: a Delete at the target, then an
                     // Add back at the source.
                     ASSERT_EQ(t.move("一教101", "一12D", "一教103", "一12S"),
                               PlacementOutcome::Done);
                 },
                 {"Delete 一教103 一12S 1001 信息系", "Add 1001 一教101 一12D 信息系"},
                 {"Delete 一教101 一12D 1001 信息系", "Add 1001 一教103 一12S 信息系"}},
        StepCase{"Remark",
                 [](HandHistoryTest& t) {
                     ASSERT_EQ(t.place("1003", "一教102", "一12D"), PlacementOutcome::Done);
                 },
                 [](HandHistoryTest& t) { t.remark("一教102", "一12D", "单周"); },
                 {},
                 {}},
        StepCase{"OccupancyMark",
                 [](HandHistoryTest& t) {
                     ASSERT_EQ(t.place("1003", "一教102", "一12D"), PlacementOutcome::Done);
                     t.remark("一教102", "一12D", "单周");
                 },
                 [](HandHistoryTest& t) { t.remark("一教102", "一12D", "单周 占用标记"); },
                 {},
                 {}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Undo takes steps back last first, and a new step empties the redo stack.
TEST_F(HandHistoryTest, StepsAreTakenBackLastFirstAndANewStepForgetsTheRedo) {
    ASSERT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Done);
    const std::string afterFirst = state();
    ASSERT_EQ(place("1004", "一教102", "一12S"), PlacementOutcome::Done);
    ASSERT_EQ(undo(), PlacementOutcome::Done);
    EXPECT_EQ(state(), afterFirst);
    ASSERT_EQ(undo(), PlacementOutcome::Done);
    EXPECT_EQ(undo(), PlacementOutcome::NothingDone);
    EXPECT_EQ(message, "没有可撤销的操作");

    ASSERT_EQ(redo(), PlacementOutcome::Done);
    EXPECT_EQ(state(), afterFirst);
    ASSERT_EQ(place("1003", "一教103", "一12D"), PlacementOutcome::Done);
    EXPECT_EQ(history.NextRedo(), nullptr) << "a new step forgets what could be redone";
    EXPECT_EQ(redo(), PlacementOutcome::NothingDone);
    EXPECT_EQ(message, "没有可重做的操作");
}

// Someone else (another program on the file) changed a cell of the step since: the step is
// refused with the reason, and neither the file nor the log changes.
TEST_F(HandHistoryTest, AStepWhoseCellChangedMeanwhileIsRefusedAndChangesNothing) {
    // The other program's message, kept apart from message.
    std::string said;
    auto otherPlace = [&](const std::string& task, const std::string& room,
                          const std::string& period) {
        business::TCrcTaskRemain t;
        t.FCode = task;
        auto cell = at(room, period);
        // The engine is called directly, so history records nothing, as when another program
        // changes the file.
        ASSERT_EQ(engine.PlaceTask(t, cell, said), PlacementOutcome::Done) << said;
    };
    auto otherRemove = [&](const std::string& room, const std::string& period) {
        auto cell = at(room, period);
        business::TCrcTaskRemain t;
        ASSERT_EQ(engine.RemoveTask(cell, t, said), PlacementOutcome::Done) << said;
    };

    // Undo of a placement: the lesson was taken out and another put in.
    ASSERT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Done);
    otherRemove("一教101", "一12D");
    otherPlace("1003", "一教101", "一12D");
    std::string before = state();
    std::int64_t mark = lastLine();
    // The refusal names the step and the cell's current task. File, log and undo stack stay as
    // they were.
    EXPECT_EQ(undo(), PlacementOutcome::Refused);
    EXPECT_EQ(message,
              "无法撤销“排入: 一12D 一教101 (Java 25软件1班 李娜 )”：单元 一教101 一12D "
              "此后已被改动（现排 1003 英语 25网络1班）");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(lastLine(), mark);
    ASSERT_NE(history.NextUndo(), nullptr) << "the step stays to be taken back later";

    // Undo of a removal: someone else placed into the freed cell.
    otherRemove("一教101", "一12D");
    // Clear empties both stacks, so this scenario starts with only its own steps.
    history.Clear();
    ASSERT_EQ(place("1002", "一教102", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(remove("一教102", "一12D"), PlacementOutcome::Done);
    otherPlace("1004", "一教102", "一12D");
    before = state();
    EXPECT_EQ(undo(), PlacementOutcome::Refused);
    EXPECT_NE(message.find("单元 一教102 一12D 此后已被改动（现排 1004 Java 25网络1班）"),
              std::string::npos)
        << message;
    EXPECT_EQ(state(), before);
    EXPECT_EQ(lastLine(), mark);

    // Redo of a move whose target was taken meanwhile.
    history.Clear();
    ASSERT_EQ(place("1005", "一教103", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(move("一教103", "一12D", "一教103", "一12S"), PlacementOutcome::Done);
    ASSERT_EQ(undo(), PlacementOutcome::Done);
    // The move's target is taken after the undo, so redoing the move must be refused.
    otherPlace("1003", "一教103", "一12S");
    before = state();
    mark = lastLine();
    EXPECT_EQ(redo(), PlacementOutcome::Refused);
    EXPECT_EQ(message.rfind("无法重做“移动：一教103 一12D → 一教103 一12S", 0), 0u) << message;
    EXPECT_EQ(state(), before);
    EXPECT_EQ(lastLine(), mark);

    // Undo of a remark changed again by someone else.
    history.Clear();
    // The remark is set through history, then changed directly, so the memo that undo expects no
    // longer matches.
    remark("一教103", "一12D", "单周");
    {
        auto cell = at("一教103", "一12D");
        business::TRoomCrcDBProcess store(c);
        store.LoadCell(cell);
        cell.FMemo = "双周";
        ASSERT_TRUE(store.SaveCell(cell));
    }
    before = state();
    EXPECT_EQ(undo(), PlacementOutcome::Refused);
    EXPECT_NE(message.find("备注 双周"), std::string::npos) << message;
    EXPECT_EQ(state(), before);
}

// Taking a removal back needs a period of the task left and no conflict: the engine decides.
TEST_F(HandHistoryTest, TheEngineStillJudgesWhatAStepPutsBack) {
    // 1004 has one period. Once it is removed and placed elsewhere none is pending, so undoing the
    // removal does nothing and gives the reason.
    ASSERT_EQ(place("1004", "一教101", "一12D"), PlacementOutcome::Done);  // its one period
    ASSERT_EQ(remove("一教101", "一12D"), PlacementOutcome::Done);
    business::TCrcTaskRemain t;
    t.FCode = "1004";
    auto elsewhere = at("一教102", "一12S");
    std::string said;
    ASSERT_EQ(engine.PlaceTask(t, elsewhere, said), PlacementOutcome::Done);
    const std::string before = state();
    EXPECT_EQ(undo(), PlacementOutcome::NothingDone);
    EXPECT_NE(message.find("任务 1004 已没有待排课时"), std::string::npos) << message;
    EXPECT_EQ(state(), before);

    // 张伟 teaches 1001 in 一12D now, so 1004 (张伟) cannot come back there.
    history.Clear();
    auto freed = at("一教102", "一12S");
    // Frees 1004's period so it can be placed again and removed once more.
    ASSERT_EQ(engine.RemoveTask(freed, t, said), PlacementOutcome::Done);
    ASSERT_EQ(place("1004", "一教101", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(remove("一教101", "一12D"), PlacementOutcome::Done);
    t = {};
    t.FCode = "1001";
    auto busy = at("一教103", "一12D");
    ASSERT_EQ(engine.PlaceTask(t, busy, said), PlacementOutcome::Done);
    // Refused with the engine's teacher-conflict text.
    EXPECT_EQ(undo(), PlacementOutcome::Refused);
    EXPECT_NE(message.find(business::TCrcDBProcess::kTeacherConflict), std::string::npos)
        << message;
}

// The log of a run with undone and redone steps, replayed into a copy of the file as it was
// before the run, leaves the copy's cells and counters as the file's.
TEST_F(HandHistoryTest, AMergeOfTheLogReplaysTheNetResult) {
    const std::string copyPath = scratch.dir.path().string() + "/copy.dat";
    // The copy is made before any step, so it holds the state before the run.
    std::filesystem::copy_file(scratch.path, copyPath);
    // Every direct step now writes its line as the room timetable would, besides the lines undo
    // and redo write.
    logSteps = true;

    ASSERT_EQ(place("1002", "一教101", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(place("1001", "一教102", "一12S"), PlacementOutcome::Done);
    ASSERT_EQ(move("一教102", "一12S", "一教103", "一12S"), PlacementOutcome::Done);
    ASSERT_EQ(undo(), PlacementOutcome::Done);  // the move
    ASSERT_EQ(undo(), PlacementOutcome::Done);  // the second placement
    ASSERT_EQ(redo(), PlacementOutcome::Done);
    ASSERT_EQ(remove("一教101", "一12D"), PlacementOutcome::Done);
    ASSERT_EQ(undo(), PlacementOutcome::Done);
    ASSERT_EQ(place("1003", "一教101", "一12S"), PlacementOutcome::Done);

    db::Connection copy;
    copy.setTarget(copyPath, "pw");
    copy.open();
    business::TLogReplay replay(copy, business::ReplaySourceKey(c, {}), "信息系");
    // Replays the merge lines read from c's log into the copy. Placed flags, task codes and
    // counters must then match c, cell by cell and task by task.
    const auto result = replay.Replay(business::ReadMergeLines(c, {}));
    ASSERT_TRUE(result.error.empty()) << result.error;
    const char* cells =
        "SELECT group_concat(是否已排 || ',' || 排课任务编号, ' ') FROM (SELECT * FROM Curriculum "
        "ORDER BY ID)";
    const char* counters =
        "SELECT group_concat(已排节 || '/' || 待排节, ' ') FROM (SELECT * FROM CrcTask ORDER BY "
        "ID)";
    EXPECT_EQ(db::toText(copy.scalar(cells)), db::toText(c.scalar(cells)));
    EXPECT_EQ(db::toText(copy.scalar(counters)), db::toText(c.scalar(counters)));
}

}  // namespace
