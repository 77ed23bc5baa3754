/*
 * Replays a slave file's operation log into the master, and rebuilds a slave's log from its placed
 * cells. ReadMergeLines turns the log's rows into lines in ID order. TLogReplay::Replay
 * fingerprints those lines, asks ReplayMark how many an interrupted run already committed, then
 * walks the rest in batches. In each batch it hands every Curriculum line to LineJudge, which
 * finds the room-period cell in the master and places or removes through the placement engine.
 * Each line also gets a result line in the master's log. The mark is moved in the same transaction
 * as each batch and removed when the lines run out, so the mark and the committed lines agree.
 * RebuildLogFromCells is separate and works on the slave alone.
 */
#include "business/timetable_merge.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include "business/base_tables.h"
#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/working_context.h"
#include "db/access_check.h"
#include "db/datetime.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

namespace status = merge_status;

// Wraps the value in single quotes for the row-set filter and doubles each quote inside it, so a'b
// becomes 'a''b'.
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
    // Values that are empty are skipped, so {模块 "X", 操作 "", 人员 "Y"} gives two terms. substr(4)
    // drops the first four characters, the leading " and", and a filter with nothing asked stays
    // empty.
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
        // Starts unapplied and with no status; every path below sets a status.
        TReplayedLine result{line, {}, false, {}};
        const bool adding = line.operation == "Add";
        if (!adding && line.operation != "Delete") {
            result.status = status::kUnknownOperation;
            return result;
        }
        // "Add" names task, room, period; "Delete" room, period, task.
        const std::string& task = adding ? line.arg1 : line.arg3;
        // Add takes the room from arg2 and the period from arg3, while Delete takes them from arg1
        // and arg2. A pair that matches no cell ends as kNoCell without touching the master.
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
        // Cleared first so that names gone since the last batch stop matching. Several codes can
        // share one trimmed name, hence a vector per name.
        periods_.clear();
        for (const auto& p : db::schema::loadPeriods(master_)) periods_[p.name].push_back(p.code);
    }

private:
    // The cell of that room and period (the first, should several periods share the name),
    // or nothing; found through the index on room and period.
    std::optional<TRoomCrc> cell(const std::string& room, const std::string& period) {
        // The line's period text is trimmed like the keys, so an unknown name returns nothing
        // before any query runs.
        const auto codes = periods_.find(db::schema::trimmedPeriodName(period));
        if (codes == periods_.end()) return std::nullopt;
        std::optional<TRoomCrc> found;
        std::int64_t foundId = 0;
        db::Query q(master_);
        for (const auto& code : codes->second) {
            q.open("SELECT c.ID, c.编号, c.是否已排, c.排课任务编号 FROM Curriculum c "
                   "JOIN Room r ON r.编号 = c.教室 WHERE r.教室 = ? AND c.节时 = ?",
                   {room, code});
            // Across the codes, the row with the smallest Curriculum ID wins: a later code's row
            // replaces the one found only when its ID is lower.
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
        // The column name is pasted into the SQL text, so it must be one of the two fixed names
        // the callers pass; the task goes as a parameter.
        const db::Value v = master_.scalar(
            std::string("SELECT ") + column + " FROM CrcTask WHERE 编号 = ?", {task});
        if (db::isNull(v)) return std::nullopt;
        return db::toInteger(v);
    }

    void add(const std::string& task, TRoomCrc& target, TReplayedLine& result) {
        // An occupied cell is never overwritten. If it holds this task the line counts as done
        // before; otherwise it is a conflict to check.
        if (target.FPlaced) {
            result.status = target.FCrcTaskCode == task ? status::kAddAlready : status::kAddTaken;
            return;
        }
        const auto toPlace = counter("待排节", task);
        // A missing task, or one with no lessons left to place, means the slave's lesson is
        // already placed somewhere else in the master.
        if (!toPlace || *toPlace <= 0) {
            result.status = status::kAddElsewhere;
            return;
        }
        TCrcTaskRemain t;
        t.FCode = task;
        std::string message;
        // Only the task code is filled in; the engine does the placing into the target cell and
        // reports one of four outcomes.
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
            // An engine error throws, so Replay drops this line's transaction and stops the run at
            // this line.
            case PlacementOutcome::Error: throw db::Error(message);
        }
    }

    void remove(const std::string& task, TRoomCrc& target, TReplayedLine& result) {
        if (target.FPlaced) {
            // Only the task that holds the cell may remove it; another task in it means the master
            // reused the place.
            if (target.FCrcTaskCode != task) {
                result.status = status::kDeleteTaken;
                return;
            }
            TCrcTaskRemain t;
            std::string message;
            // Any outcome other than Done throws. When the engine gives no message, the fallback
            // message names the room and period.
            if (engine_.RemoveTask(target, t, message) != PlacementOutcome::Done)
                throw db::Error(message.empty() ? "无法删除：" + target.FRoom + " " + target.FPeriod : message);
            result.status = status::kDeleteDone;
            result.applied = true;
            return;
        }
        // The cell is already empty. If the task has no placed lessons the line gives
        // kDeleteMoved; if any placed lesson is left it gives kDeleteAlready.
        const auto placed = counter("已排节", task);
        result.status = !placed || *placed == 0 ? status::kDeleteMoved : status::kDeleteAlready;
    }

    db::Connection& master_;
    TCrcDBProcess engine_;
    std::map<std::string, std::vector<std::string>> periods_;
};

// False when the result line could not be stored.
bool writeResultLine(TCCLog& log, const TReplayedLine& r, const std::string& person) {
    // One TCCLog is reused for every line, so each field is set each time and the unused arguments
    // are cleared, carrying nothing over from the previous line.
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
    // A false from WriteLine marks the line as not logged, but does not undo the change.
    return log.WriteLine();
}

// The fingerprint of the lines up to each line: a chain of hashes over every line's text,
// so that two logs share the fingerprint at a line only when they agree up to it.
std::vector<std::string> fingerprints(const std::vector<TMergeLine>& lines) {
    std::vector<std::string> prints;
    prints.reserve(lines.size());
    std::string chain;
    for (const TMergeLine& l : lines) {
        // Starting from the previous hash makes each fingerprint depend on every earlier line.
        // Each field is added as its length, a colon and its text, so field boundaries cannot
        // shift: ("ab","c") gives 2:ab1:c and ("a","bc") gives 1:a2:bc.
        std::string text = chain;
        for (const std::string& field : {std::to_string(l.id), l.module, l.operation, l.arg1,
                                         l.arg2, l.arg3, l.time, l.person})
            text += std::to_string(field.size()) + ':' + field;
        chain = db::sha256Hex(text);
        prints.push_back(chain);
    }
    return prints;
}

// Where an unfinished run notes in the master how far it came: per slave and filter, the
// last line it committed and the fingerprint of the lines up to it. A run goes on only after
// a mark that its own lines reproduce; a mark of other lines skips nothing.
class ReplayMark {
public:
    ReplayMark(db::Connection& master, std::string source)
        : master_(master), source_(std::move(source)), table_(db::quoteName(kTable)) {
        // The first release's marks named the slave by its path only: none can be trusted.
        if (master_.hasObject(kTable) &&
            !IsListedName(master_.columnNames(kTable), "fingerprint"))
            master_.execute("DROP TABLE " + table_);
        // The key on source and fingerprint lets one slave and filter keep marks for different
        // copies side by side.
        master_.execute(
            "CREATE TABLE IF NOT EXISTS " + table_ +
            " (source TEXT NOT NULL, last_line INTEGER NOT NULL, fingerprint TEXT NOT NULL,"
            " PRIMARY KEY (source, fingerprint))");
    }

    // The number of leading lines an earlier run of these very lines committed.
    std::size_t linesDone(const std::vector<TMergeLine>& lines,
                          const std::vector<std::string>& prints) {
        std::map<std::string, std::int64_t> marks;
        db::Query q(master_);
        q.open("SELECT fingerprint, last_line FROM " + table_ + " WHERE source = ?", {source_});
        for (q.first(); !q.eof(); q.next()) marks[q.field(0).asText()] = q.field(1).asInteger();
        std::size_t done = 0;
        for (std::size_t i = 0; i < lines.size() && !marks.empty(); ++i) {
            const auto mark = marks.find(prints[i]);
            if (mark != marks.end() && mark->second == lines[i].id) done = i + 1;
        }
        // The mark found becomes this run's own, so the next note or clear replaces it rather than
        // leaving it behind.
        if (done > 0) print_ = prints[done - 1];
        return done;
    }

    // Inside the batch's transaction.
    void note(std::int64_t lastLine, const std::string& print) {
        // The previous mark goes before the new one is inserted, so a run keeps at most one mark
        // of its own. Inside the batch's transaction, the mark and the lines commit or roll back
        // together.
        clear();
        master_.execute("INSERT INTO " + table_ +
                            " (source, last_line, fingerprint) VALUES (?, ?, ?) ON CONFLICT "
                            "(source, fingerprint) DO UPDATE SET last_line = excluded.last_line",
                        {source_, lastLine, print});
        print_ = print;
    }
    void clear() {
        // A run without a mark of its own deletes nothing, so the marks of other copies under the
        // same source stay.
        if (print_.empty()) return;
        master_.execute("DELETE FROM " + table_ + " WHERE source = ? AND fingerprint = ?",
                        {source_, print_});
        print_.clear();
    }

private:
    static constexpr std::string_view kTable = "tessory_replay";
    db::Connection& master_;
    std::string source_;
    std::string table_;
    std::string print_;  // this run's mark, empty when it has none
};

}  // namespace

std::string LogFilterText(const TLogFilter& filter) {
    return filterText({{"模块", filter.module}, {"操作", filter.operation}, {"人员", filter.person}});
}

std::string StatusFilterText(const std::string& status) { return filterText({{"状态", status}}); }

std::vector<TMergeLine> ReadMergeLines(const db::RowSet& log) {
    // Columns are looked up by name once, so the row set's column order does not matter.
    const int id = log.fieldIndex("ID"), module = log.fieldIndex("模块"),
              operation = log.fieldIndex("操作"), a1 = log.fieldIndex("参数1"),
              a2 = log.fieldIndex("参数2"), a3 = log.fieldIndex("参数3"),
              time = log.fieldIndex("时间"), person = log.fieldIndex("人员");
    std::vector<TMergeLine> lines;
    lines.reserve(log.rowCount());
    for (int r = 0; r < log.rowCount(); ++r) {
        const db::Row& row = log.row(r);
        lines.push_back({db::toInteger(row[id]), db::toText(row[module]),
                         db::toText(row[operation]), db::toText(row[a1]), db::toText(row[a2]),
                         db::toText(row[a3]), db::toText(row[time]), db::toText(row[person])});
    }
    // Sorted again by ID rather than relying on the row set's order. The sort is stable, so lines
    // sharing an ID keep their row order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TMergeLine& a, const TMergeLine& b) { return a.id < b.id; });
    return lines;
}

std::vector<TMergeLine> ReadMergeLines(db::Connection& slave, const TLogFilter& filter) {
    db::Query log(slave);
    // The filter is applied on the row set, not in the SQL, using the same text LogFilterText
    // gives callers for their own row sets.
    log.open("SELECT * FROM CCLog ORDER BY ID");
    log.setFilter(LogFilterText(filter));
    log.setFiltered(true);
    return ReadMergeLines(log);
}

std::string ReplaySourceKey(db::Connection& slave, const TLogFilter& filter) {
    // Opened first because the identity is read from the file. The newlines keep the parts apart,
    // so module "a" with operation "bc" differs from "ab" with "c".
    slave.ensureOpen();
    return db::schema::fileIdentity(slave) + "\n" + filter.module + "\n" + filter.operation + "\n" +
           filter.person;
}

std::string TReplayResult::Summary() const {
    std::string text = "合并从表排课操作列表 " + std::to_string(lineCount) + " 条至主表";
    if (notLogged > 0) text += "，其中 " + std::to_string(notLogged) + " 条" + kResultNotStored;
    return text;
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
    // Fingerprints of all lines are computed up front; marks are found and noted by them.
    const std::vector<std::string> prints = fingerprints(lines);
    std::optional<ReplayMark> mark;
    std::size_t next = 0;
    try {
        // Opening the mark may create or drop its table. A failure here returns the error before
        // any line is touched.
        mark.emplace(master_, sourceKey_);
        next = mark->linesDone(lines, prints);
        if (next > 0) result.resumedAfter = lines[next - 1].id;
        if (next == lines.size()) {
            // Nothing left of an earlier run: it only had its end to note.
            mark->clear();
            return result;
        }
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }

    std::int64_t batchStart = 0;
    try {
        const db::WidePageCache cache(master_);
        const std::string undecided = TCurrentTerm(master_).FUndecidedTeacher;
        LineJudge judge(master_, undecided);
        TCCLog log(master_);
        while (next < lines.size() && result.error.empty()) {
            batchStart = lines[next].id;
            // Each batch is one transaction on the master, and the periods are reread inside it.
            db::Transaction batch(master_);
            judge.readPeriods();
            const std::size_t first = next;
            std::vector<TReplayedLine> done;
            // n counts only Curriculum lines, so a batch holds batchSize_ replayed lines however
            // many other lines are passed over among them. A batch stops short only at the end of
            // the lines or on an error.
            for (int n = 0; n < batchSize_ && next < lines.size(); ++next) {
                const TMergeLine& line = lines[next];
                if (line.module == "Curriculum") {
                    try {
                        // Each line gets its own transaction within the batch, committed only
                        // after its result line is written, so nothing of a failing line is kept.
                        db::Transaction one(master_);
                        TReplayedLine replayed = judge.judge(line);
                        // A change whose result line cannot be stored stays done, as after a drop.
                        replayed.logged = writeResultLine(log, replayed, person_);
                        one.commit();
                        done.push_back(std::move(replayed));
                    } catch (const std::exception& e) {
                        // On a line's error, next stays at that line, so the mark records only the
                        // lines before it and the next run starts at the failing line.
                        result.error = e.what();
                        result.stoppedAt = line.id;
                        break;
                    }
                    // Called after the line's own commit but before the batch commits, so a
                    // listener may hear lines that a failing batch commit later loses.
                    if (onLine) onLine(done.back());
                    ++n;
                }
            }
            // Reaching the end without error removes the mark. Otherwise the mark moves to the
            // last line taken, passed-over lines included: a batch stopping on an error at its
            // fifth line notes the fourth line's ID and fingerprint.
            if (next == lines.size() && result.error.empty())
                mark->clear();
            else if (next > first)
                mark->note(lines[next - 1].id, prints[next - 1]);
            batch.commit();
            // Lines join the result only after the batch commits, so replayed never lists lines
            // that a failed commit lost.
            for (auto& r : done) {
                result.notLogged += r.logged ? 0 : 1;
                result.replayed.push_back(std::move(r));
            }
        }
    } catch (const std::exception& e) {
        // The batch could not be committed: none of its lines are kept.
        result.error = e.what();
        // The whole batch is lost, so the stop is reported at its first line.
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

std::string TLogRebuild::KeptText() const {
    return "从表操作日志已由课表生成，保留 " + std::to_string(kept) + " 条";
}

namespace {

// Used both to write rebuilt lines and to recognise them.
constexpr const char* kRebuiltRemark = "排入课时生成";

// Whether the log holds exactly the lines a rebuild would write now, in that order.
bool logIsRebuiltFrom(db::Connection& slave, const db::Query& placed, const std::string& person) {
    // Read in ID order, the same order as placed, so row r of each is compared with the other.
    db::Query log(slave);
    log.open(
        "SELECT 模块, 操作, 参数1, 参数2, 参数3, 参数4, 备注, 人员, 参数5, 参数6, 参数7, 参数8, "
        "参数9, 状态 "
        "FROM CCLog ORDER BY ID");
    // Different counts cannot match. An empty log is never kept, so with nothing placed the
    // rebuild runs and writes nothing.
    if (log.rowCount() != placed.rowCount() || log.isEmpty()) return false;
    for (int r = 0; r < log.rowCount(); ++r) {
        const db::Row& line = log.row(r);
        const db::Row& cell = placed.row(r);
        const std::string expected[] = {"Curriculum",        "Add",
                                        db::toText(cell[0]), db::toText(cell[1]),
                                        db::toText(cell[2]), db::toText(cell[3]),
                                        kRebuiltRemark,      person};
        // Every column beyond the eight expected ones, 参数5 to 参数9 and 状态, must read as empty text.
        // 时间 is not selected, so a kept log keeps its times whatever they are.
        for (int i = 0; i < log.fieldCount(); ++i)
            if (db::toText(line[i]) !=
                (i < static_cast<int>(std::size(expected)) ? expected[i] : ""))
                return false;
    }
    return true;
}

}  // namespace

TLogRebuild RebuildLogFromCells(db::Connection& slave, const std::string& person) {
    slave.ensureOpen();
    TLogRebuild result;
    // The name is converted once, so the check and the written lines use the same name.
    const std::string named = LogPerson(person);
    db::Transaction tx(slave);
    db::Query placed(slave);
    placed.open(
        "SELECT 排课任务编号, 教室, 节时, 编号 FROM vCrcRoom WHERE 是否已排 = 1 ORDER BY ID");
    // The check reads inside the same transaction as the rewrite; a match returns without writing
    // anything.
    if (logIsRebuiltFrom(slave, placed, named)) {
        result.kept = placed.rowCount();
        return result;
    }
    // Every existing line is deleted, whatever its module. The insert then selects the same placed
    // cells in the same ID order the check used, all stamped with one time.
    result.deleted = slave.execute("DELETE FROM CCLog");
    result.written = slave.execute(
        "INSERT INTO CCLog (模块, 操作, 参数1, 参数2, 参数3, 参数4, 备注, 时间, 人员) "
        "SELECT ?, ?, 排课任务编号, 教室, 节时, 编号, ?, ?, ? FROM vCrcRoom WHERE 是否已排 = 1 "
        "ORDER BY ID",
        {std::string("Curriculum"), std::string("Add"), std::string(kRebuiltRemark),
         db::formatDateTime(std::chrono::system_clock::now()), named});
    tx.commit();
    return result;
}

}  // namespace business
