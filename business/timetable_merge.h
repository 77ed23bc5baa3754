#pragma once
// Bringing the timetable work of one copy of the file (the slave, B) into another (the
// master, A) by replaying B's operation log against A, and rebuilding B's log from B's
// placed cells so that the replay carries B's whole timetable.
//
// Each line is judged against A as it stands at that moment; A's state always wins. Every
// placement and removal goes through the placement engine, so the replay never puts a
// teacher or a class into two rooms at once. A replayed line, its counters and its result
// line in A's log land together or not at all; lines are committed in batches. A run that
// stops (an error, a killed process) leaves a mark in A naming the slave file, the filter and
// a fingerprint of the lines it committed; the next run goes on after them only when its own
// lines up to there are those very lines, so it ends where an uninterrupted run would have
// ended, and another copy arriving through the same path is replayed whole.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/rowset.h"

namespace business {

// Outcomes of a replayed line, as its result line's `状态` says them.
namespace merge_status {
inline constexpr const char* kAddAlready = "已完成，课时已排入";
inline constexpr const char* kAddTaken = "待查冲突，拟排资源已被占用";
inline constexpr const char* kAddDone = "完成排入";
inline constexpr const char* kAddElsewhere = "待查，待排课时已排入它处";
inline constexpr const char* kDeleteDone = "完成删除";
inline constexpr const char* kDeleteTaken = "待查冲突，课时已删除，资源已改排入其它课时";
inline constexpr const char* kDeleteMoved = "待查，课时已删除并已改排它处";
inline constexpr const char* kDeleteAlready = "已完成，课时已删除";
inline constexpr const char* kNoCell = "待查，主库中找不到该教室节时";
inline constexpr const char* kUnknownOperation = "待查，未知操作";
}  // namespace merge_status

// One line of a slave's log as the replay reads it. "Add" lines name task, room, period;
// "Delete" lines room, period, task.
struct TMergeLine {
    std::int64_t id = 0;
    std::string module;
    std::string operation;
    std::string arg1, arg2, arg3;
    std::string time, person;  // part of what tells one copy's line from another's
};

// The filter on the slave's log: an empty text asks nothing.
struct TLogFilter {
    std::string module, operation, person;
};

// The row-set filter text of the slave's log (模块, 操作, 人员 in that order) and of the
// master's log by status; empty when nothing is asked.
std::string LogFilterText(const TLogFilter& filter);
std::string StatusFilterText(const std::string& status);

// The lines an open log row set shows through its filter, in ascending ID.
std::vector<TMergeLine> ReadMergeLines(const db::RowSet& log);
// The lines of a file's log that the filter lets through, in ascending ID.
std::vector<TMergeLine> ReadMergeLines(db::Connection& slave, const TLogFilter& filter);

// Names a replay for resuming it: the slave file's identity and the filter on its log. Copies
// of one file share the identity; the fingerprint of their lines tells them apart.
std::string ReplaySourceKey(db::Connection& slave, const TLogFilter& filter);

struct TReplayedLine {
    TMergeLine line;
    std::string status;
    bool applied = false;  // the master was changed
    std::string remark;    // why a placement was refused for a teacher or class, else empty
    bool logged = true;    // false: its result line could not be stored ("日记无法存入")
};

// Shown for a line whose result line could not be stored; the replay goes on.
inline constexpr const char* kResultNotStored = "日记无法存入";

struct TReplayResult {
    int lineCount = 0;                    // lines given (the final count)
    std::int64_t resumedAfter = 0;        // > 0: an earlier run had committed up to this line
    std::vector<TReplayedLine> replayed;  // lines replayed by this run, in order
    int notLogged = 0;                    // of them, lines whose result line was not stored
    std::string error;                    // empty when the run finished
    std::int64_t stoppedAt = 0;           // the line the error stopped at (nothing of it kept)

    // "合并从表排课操作列表 " + lineCount + " 条至主表", and "，其中 " + notLogged +
    // " 条日记无法存入" when there were such lines.
    std::string Summary() const;
};

class TLogReplay {
public:
    static constexpr int kDefaultBatch = 2000;

    // Result lines name `person`; the placeholder teacher is the master's own.
    TLogReplay(db::Connection& master, std::string sourceKey, std::string person,
               int batchSize = kDefaultBatch);

    // Replays the lines of module "Curriculum" into the master, passing the others over.
    // `onLine` hears each line once it is applied with its result line (before the batch
    // commits). Never throws for a line: an error stops the run and is in the result. A
    // result line that cannot be stored does not stop it: the line stays applied, and is
    // counted and marked as not logged.
    TReplayResult Replay(const std::vector<TMergeLine>& lines,
                         const std::function<void(const TReplayedLine&)>& onLine = {});

private:
    db::Connection& master_;
    std::string sourceKey_;
    std::string person_;
    int batchSize_;
};

struct TLogRebuild {
    int deleted = 0;  // lines the log held
    int written = 0;  // placed cells, one "Add" line each
    int kept = 0;     // > 0: the log held exactly these lines already and was left as it was

    std::string DeletedText() const;  // "删除从表已有操作日志列表 " + deleted + " 条"
    std::string WrittenText() const;  // "生成从表排课操作列表 " + written + " 条"
    std::string KeptText() const;  // "从表操作日志已由课表生成，保留 " + kept + " 条"
};

// Empties the file's log and writes one "Add" line per placed cell (remark "排入课时生成",
// `参数4` the cell's code), naming `person` as the log does (LogPerson); in one transaction.
// A log that holds those very lines already is kept with its IDs and times, so that a replay
// of it stopped part-way goes on where it stopped instead of starting again.
TLogRebuild RebuildLogFromCells(db::Connection& slave, const std::string& person);

}  // namespace business
