#include "business/timetable_merge.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/working_context.h"
#include "db/datetime.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

namespace status = merge_status;

// Where an unfinished run notes the last line it committed, one row per slave and filter.
const std::string kReplayMarkTable = std::string(db::kInternalTablePrefix) + "replay";

std::string quotedValue(const std::string& value) {
    std::string q = "'";
    for (char ch : value) {
        if (ch == '\'') q += '\'';
        q += ch;
    }
    return q + "'";
}

// " and  column=value" for each value asked, the leading " and" dropped.
std::string filterText(const std::vector<std::pair<const char*, std::string>>& parts) {
    std::string text;
    for (const auto& [column, value] : parts)
        if (!value.empty()) text += std::string(" and  ") + column + "=" + quotedValue(value);
    return text.empty() ? text : text.substr(4);
}

// The judging of one line against the master as it stands, and its writes through the
// placement engine.
class LineJudge {
public:
    LineJudge(db::Connection& master, const std::string& undecidedTeacher)
        : master_(master), engine_(master, undecidedTeacher) {}

    TReplayedLine judge(const TMergeLine& line) {
        TReplayedLine result{line, {}, false, {}};
        const bool adding = line.operation == "Add";
        if (!adding && line.operation != "Delete") {
            result.status = status::kUnknownOperation;
            return result;
        }
        // "Add" names task, room, period; "Delete" room, period, task.
        const std::string& task = adding ? line.arg1 : line.arg3;
        auto target = adding ? cell(line.arg2, line.arg3) : cell(line.arg1, line.arg2);
        if (!target)
            result.status = status::kNoCell;
        else if (adding)
            add(task, *target, result);
        else
            remove(task, *target, result);
        return result;
    }

    // The periods by trimmed name, read again at each batch: while a batch holds the write
    // lock nobody changes them.
    void readPeriods() {
        periods_.clear();
        for (const auto& p : db::schema::loadPeriods(master_)) periods_[p.name].push_back(p.code);
    }

private:
    // The cell of that room and period (the first, should several periods share the name),
    // or nothing; found through the index on room and period.
    std::optional<TRoomCrc> cell(const std::string& room, const std::string& period) {
        const auto codes = periods_.find(db::schema::trimmedPeriodName(period));
        if (codes == periods_.end()) return std::nullopt;
        std::optional<TRoomCrc> found;
        std::int64_t foundId = 0;
        db::Query q(master_);
        for (const auto& code : codes->second) {
            q.open("SELECT c.ID, c.编号, c.是否已排, c.排课任务编号 FROM Curriculum c "
                   "JOIN Room r ON r.编号 = c.教室 WHERE r.教室 = ? AND c.节时 = ?",
                   {room, code});
            if (q.isEmpty() || (found && q.field(0).asInteger() >= foundId)) continue;
            foundId = q.field(0).asInteger();
            found = TRoomCrc{};
            found->FCode = q.field(1).asText();
            found->FRoom = room;
            found->FPeriod = period;
            found->FPlaced = q.field(2).asBool();
            found->FCrcTaskCode = q.field(3).asText();
        }
        return found;
    }

    // A counter of the task (`已排节` or `待排节`), or nothing when the master has no such task.
    std::optional<std::int64_t> counter(const char* column, const std::string& task) {
        const db::Value v = master_.scalar(
            std::string("SELECT ") + column + " FROM CrcTask WHERE 编号 = ?", {task});
        if (db::isNull(v)) return std::nullopt;
        return db::toInteger(v);
    }

    void add(const std::string& task, TRoomCrc& target, TReplayedLine& result) {
        if (target.FPlaced) {
            result.status = target.FCrcTaskCode == task ? status::kAddAlready : status::kAddTaken;
            return;
        }
        const auto toPlace = counter("待排节", task);
        if (!toPlace || *toPlace <= 0) {
            result.status = status::kAddElsewhere;
            return;
        }
        TCrcTaskRemain t;
        t.FCode = task;
        std::string message;
        switch (engine_.PlaceTask(t, target, message)) {
            case PlacementOutcome::Done:
                result.status = status::kAddDone;
                result.applied = true;
                return;
            case PlacementOutcome::Refused:  // the teacher or a class is taught elsewhere then
                result.status = status::kAddTaken;
                result.remark = message;
                return;
            case PlacementOutcome::NothingDone: result.status = status::kAddElsewhere; return;
            case PlacementOutcome::Error: throw db::Error(message);
        }
    }

    void remove(const std::string& task, TRoomCrc& target, TReplayedLine& result) {
        if (target.FPlaced) {
            if (target.FCrcTaskCode != task) {
                result.status = status::kDeleteTaken;
                return;
            }
            TCrcTaskRemain t;
            std::string message;
            if (engine_.RemoveTask(target, t, message) != PlacementOutcome::Done)
                throw db::Error(message.empty() ? "无法删除：" + target.FRoom + " " + target.FPeriod : message);
            result.status = status::kDeleteDone;
            result.applied = true;
            return;
        }
        const auto placed = counter("已排节", task);
        result.status = !placed || *placed == 0 ? status::kDeleteMoved : status::kDeleteAlready;
    }

    db::Connection& master_;
    TCrcDBProcess engine_;
    std::map<std::string, std::vector<std::string>> periods_;
};

// The replay reads all over the timetable: for its run the connection keeps a page cache
// that holds a large college's file, rather than reading its pages again and again.
class PageCache {
public:
    explicit PageCache(db::Connection& c)
        : c_(c), kept_(db::toInteger(c.scalar("PRAGMA cache_size"))) {
        c_.execute("PRAGMA cache_size = -32768");  // KiB
    }
    ~PageCache() {
        try {
            c_.execute("PRAGMA cache_size = " + std::to_string(kept_));
        } catch (...) {
            // Only the size of a cache: the connection works on as it is.
        }
    }
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

private:
    db::Connection& c_;
    std::int64_t kept_;
};

void writeResultLine(TCCLog& log, const TReplayedLine& r, const std::string& person) {
    log.FModule = "Curriculum";
    log.FOperation = r.line.operation;
    log.FArg1 = r.line.arg1;
    log.FArg2 = r.line.arg2;
    log.FArg3 = r.line.arg3;
    log.FArg4 = log.FArg5 = log.FArg6 = log.FArg7 = log.FArg8 = log.FArg9 = "";
    log.FRemark = r.remark;
    log.FTime = std::chrono::system_clock::now();
    log.FPerson = person;
    log.FStatus = r.status;
    log.FApplied = r.applied;
    // The line and its result belong together: without the result the line is not kept.
    if (!log.WriteLine()) throw db::Error("日记无法存入：" + log.LastError());
}

}  // namespace

std::string LogFilterText(const TLogFilter& filter) {
    return filterText({{"模块", filter.module}, {"操作", filter.operation}, {"人员", filter.person}});
}

std::string StatusFilterText(const std::string& status) { return filterText({{"状态", status}}); }

std::vector<TMergeLine> ReadMergeLines(const db::RowSet& log) {
    const int id = log.fieldIndex("ID"), module = log.fieldIndex("模块"),
              operation = log.fieldIndex("操作"), a1 = log.fieldIndex("参数1"),
              a2 = log.fieldIndex("参数2"), a3 = log.fieldIndex("参数3");
    std::vector<TMergeLine> lines;
    lines.reserve(log.rowCount());
    for (int r = 0; r < log.rowCount(); ++r) {
        const db::Row& row = log.row(r);
        lines.push_back({db::toInteger(row[id]), db::toText(row[module]), db::toText(row[operation]),
                         db::toText(row[a1]), db::toText(row[a2]), db::toText(row[a3])});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TMergeLine& a, const TMergeLine& b) { return a.id < b.id; });
    return lines;
}

std::vector<TMergeLine> ReadMergeLines(db::Connection& slave, const TLogFilter& filter) {
    db::Query log(slave);
    log.open("SELECT * FROM CCLog ORDER BY ID");
    log.setFilter(LogFilterText(filter));
    log.setFiltered(true);
    return ReadMergeLines(log);
}

std::string ReplaySourceKey(const std::string& slavePath, const TLogFilter& filter) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(slavePath, ec);
    if (ec) path = std::filesystem::absolute(slavePath);
    return path.string() + "\n" + filter.module + "\n" + filter.operation + "\n" + filter.person;
}

std::string TReplayResult::Summary() const {
    return "合并从表排课操作列表 " + std::to_string(lineCount) + " 条至主表";
}

TLogReplay::TLogReplay(db::Connection& master, std::string sourceKey, std::string person,
                       int batchSize)
    : master_(master),
      sourceKey_(std::move(sourceKey)),
      person_(std::move(person)),
      batchSize_(std::max(1, batchSize)) {
    master_.ensureOpen();
}

TReplayResult TLogReplay::Replay(const std::vector<TMergeLine>& lines,
                                 const std::function<void(const TReplayedLine&)>& onLine) {
    TReplayResult result;
    result.lineCount = static_cast<int>(lines.size());
    const std::string mark = db::quoteName(kReplayMarkTable);
    try {
        master_.execute("CREATE TABLE IF NOT EXISTS " + mark +
                        " (source TEXT PRIMARY KEY, last_line INTEGER NOT NULL)");
        result.resumedAfter =
            db::toInteger(master_.scalar("SELECT last_line FROM " + mark + " WHERE source = ?",
                                         {sourceKey_}));
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }

    std::size_t next = 0;
    while (next < lines.size() && lines[next].id <= result.resumedAfter) ++next;
    if (next == lines.size()) {
        // Nothing left of an earlier run: it only had its end to note.
        try {
            master_.execute("DELETE FROM " + mark + " WHERE source = ?", {sourceKey_});
        } catch (const std::exception& e) {
            result.error = e.what();
        }
        return result;
    }

    std::int64_t batchStart = 0;
    try {
        const PageCache cache(master_);
        const std::string undecided = TCurrentTerm(master_).FUndecidedTeacher;
        LineJudge judge(master_, undecided);
        TCCLog log(master_);
        while (next < lines.size() && result.error.empty()) {
            batchStart = lines[next].id;
            db::Transaction batch(master_);
            judge.readPeriods();
            std::int64_t lastDone = 0;
            std::vector<TReplayedLine> done;
            for (int n = 0; n < batchSize_ && next < lines.size(); ++next) {
                const TMergeLine& line = lines[next];
                if (line.module == "Curriculum") {
                    try {
                        db::Transaction one(master_);
                        TReplayedLine replayed = judge.judge(line);
                        writeResultLine(log, replayed, person_);
                        one.commit();
                        done.push_back(std::move(replayed));
                    } catch (const std::exception& e) {
                        result.error = e.what();
                        result.stoppedAt = line.id;
                        break;
                    }
                    if (onLine) onLine(done.back());
                    ++n;
                }
                lastDone = line.id;
            }
            if (next == lines.size() && result.error.empty())
                master_.execute("DELETE FROM " + mark + " WHERE source = ?", {sourceKey_});
            else if (lastDone > 0)
                master_.execute("INSERT OR REPLACE INTO " + mark + " (source, last_line) VALUES (?, ?)",
                                {sourceKey_, lastDone});
            batch.commit();
            for (auto& r : done) result.replayed.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        // The batch could not be committed: none of its lines are kept.
        result.error = e.what();
        result.stoppedAt = batchStart;
    }
    return result;
}

std::string TLogRebuild::DeletedText() const {
    return "删除从表已有操作日志列表 " + std::to_string(deleted) + " 条";
}

std::string TLogRebuild::WrittenText() const {
    return "生成从表排课操作列表 " + std::to_string(written) + " 条";
}

TLogRebuild RebuildLogFromCells(db::Connection& slave, const std::string& person) {
    slave.ensureOpen();
    TLogRebuild result;
    db::Transaction tx(slave);
    result.deleted = slave.execute("DELETE FROM CCLog");
    result.written = slave.execute(
        "INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 参数4, 备注, 时间, 人员) "
        "SELECT ?, ?, 排课任务编号, 教室, 节时, 编号, ?, ?, ? FROM vCrcRoom WHERE 是否已排 = 1 "
        "ORDER BY ID",
        {std::string("Curriculum"), std::string("Add"), std::string("排入课时生成"),
         db::formatDateTime(std::chrono::system_clock::now()), person});
    tx.commit();
    return result;
}

}  // namespace business
