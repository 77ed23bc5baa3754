#pragma once
// Bringing the timetable work of one copy of the file (the slave, B) into another (the
// master, A) by replaying B's operation log against A, and rebuilding B's log from B's
// placed cells so that the replay carries B's whole timetable.
//
// Each line is judged against A as it stands at that moment; A's state always wins. Every
// placement and removal goes through the placement engine, so the replay never puts a
// teacher or a class into two rooms at once. A replayed line, its counters and its result
// line in A's log land together or not at all; lines are committed in batches. A run that
// stops (an error, a killed process) leaves a mark in A, and the next run with the same
// slave and filter goes on after the last line committed, so it ends where an
// uninterrupted run would have ended.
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

// Names a replay for resuming it: the slave's file and the filter on its log.
std::string ReplaySourceKey(const std::string& slavePath, const TLogFilter& filter);

struct TReplayedLine {
    TMergeLine line;
    std::string status;
    bool applied = false;  // the master was changed
    std::string remark;    // why a placement was refused for a teacher or class, else empty
};

struct TReplayResult {
    int lineCount = 0;                    // lines given (the final count)
    std::int64_t resumedAfter = 0;        // > 0: an earlier run had committed up to this line
    std::vector<TReplayedLine> replayed;  // lines replayed by this run, in order
    std::string error;                    // empty when the run finished
    std::int64_t stoppedAt = 0;           // the line the error stopped at (nothing of it kept)

    // "合并从表排课操作列表 " + lineCount + " 条至主表"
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
    // commits). Never throws for a line: an error stops the run and is in the result.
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

    std::string DeletedText() const;  // "删除从表已有操作日志列表 " + deleted + " 条"
    std::string WrittenText() const;  // "生成从表排课操作列表 " + written + " 条"
};

// Empties the file's log and writes one "Add" line per placed cell (remark "排入课时生成",
// `参数4` the cell's code), naming `person`; in one transaction.
TLogRebuild RebuildLogFromCells(db::Connection& slave, const std::string& person);

}  // namespace business
