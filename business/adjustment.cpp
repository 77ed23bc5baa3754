/*
 * Carries out the adjustment search's moves. ListFreeTargets asks the file for free cells that
 * match a target's period, room and room type. TAdjustRun sends each move through moveLogged,
 * which puts the engine's move and its "Delete" and "Add" log lines in one transaction and commits
 * only when both lines are written. The run records every move that ends Done, and Undo replays
 * them newest first, each as the opposite move through the same path.
 */
#include "business/adjustment.h"

#include "business/operation_log.h"
#include "db/collation.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

// One move in one transaction with its two log lines.
PlacementOutcome moveLogged(db::Connection& connection, TCrcDBProcess& engine, const std::string& person,
                            const std::string& fromCode, const std::string& toCode, std::string& message) {
    // Left uncommitted on every early return, so a refused move or a failed log line keeps
    // nothing.
    db::Transaction tx(connection);
    TRoomCrc from, to;
    from.FCode = fromCode;
    to.FCode = toCode;
    TCrcTaskRemain task;
    std::string removal, placement;
    const PlacementOutcome outcome = engine.MoveTask(from, to, task, removal, placement);
    // On Done the two messages are joined with "；"; otherwise the placement's message is shown, or
    // the removal's when the placement gave none.
    message = outcome == PlacementOutcome::Done ? removal + "；" + placement : placement.empty() ? removal : placement;
    if (outcome != PlacementOutcome::Done) return outcome;
    TCCLog log(connection);
    if (!WriteTimetableLine(log, "Delete", task.FCode, from.FRoom, from.FPeriod, removal, person) ||
        !WriteTimetableLine(log, "Add", task.FCode, to.FRoom, to.FPeriod, placement, person)) {
        message = "日记无法存入：" + log.LastError();
        return PlacementOutcome::Error;  // the move goes with its lines
    }
    tx.commit();
    return outcome;
}

}  // namespace

std::vector<TMoveLine> ListFreeTargets(db::Connection& connection, const TRoomCrc& source,
                                       const TRoomCrc& target, std::size_t limit) {
    // A source with no placed lesson, or with no code, has nothing to move.
    if (!source.FPlaced || source.FCode.empty()) return {};
    const std::string period = db::schema::trimmedPeriodName(target.FPeriod);
    const std::string sql =
        "SELECT c.编号 FROM Curriculum c JOIN Room r ON r.编号 = c.教室 JOIN Period p ON p.编号 = c.节时 "
        "WHERE c.是否已排 = 0 AND (? = '' OR trim(p.节时) = ?) AND (? = '' OR r.教室 = ?) "
        "AND (? = '' OR r.类型 = ?) ORDER BY p.ID, r.教室 COLLATE " + std::string(db::kNameCollation) + " LIMIT ?";
    const db::Params params = {period, period, target.FRoom, target.FRoom, target.FRoomType, target.FRoomType,
                               static_cast<std::int64_t>(limit)};
    db::Query q(connection);
    q.open(sql, params);
    std::vector<TMoveLine> lines;
    for (const auto& code : q.columnTexts(0)) lines.push_back({source.FCode, code});
    return lines;
}

TAdjustRun::TAdjustRun(db::Connection& connection, const std::string& undecidedTeacher, std::string person)
    : connection_(connection), engine_(connection, undecidedTeacher), person_(std::move(person)) {}

PlacementOutcome TAdjustRun::Move(const TMoveLine& line, std::string& message) {
    const PlacementOutcome outcome = moveLogged(connection_, engine_, person_, line.from, line.to, message);
    if (outcome == PlacementOutcome::Done) moves_.push_back(line);
    return outcome;
}

bool TAdjustRun::Undo(std::string& error) {
    while (!moves_.empty()) {
        // The reverse of the recorded move: from its target back to its source.
        const TMoveLine back{moves_.back().to, moves_.back().from};
        std::string message;
        if (moveLogged(connection_, engine_, person_, back.from, back.to, message) != PlacementOutcome::Done) {
            error = "无法恢复 " + back.Text() + "：" + message;
            return false;
        }
        // A move is popped only once it has been taken back, so after a failure that move and all
        // earlier ones stay listed for another try.
        moves_.pop_back();
    }
    return true;
}

}  // namespace business
