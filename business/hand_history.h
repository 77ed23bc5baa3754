#pragma once
// The hand work of this run on the room timetable, step by step: every placement, removal,
// move and remark (an occupancy mark is a remark) with the cells as they were before it and
// as it left them. Undo takes the last step back, redo does it again: through the placement
// engine, logged as a drop is ("Delete" for a lesson taken out, "Add" for one put in), so a
// merge of this file replays the net result. A step whose cells have changed since (someone
// else placed into one) is refused with the reason, and nothing changes.
#include <string>
#include <vector>

#include "business/placement_engine.h"
#include "business/room_crc.h"
#include "db/connection.h"

namespace business {

struct THandStep {
    std::string text;              // what it did, as the room timetable said it
    std::vector<TRoomCrc> before;  // the cells it changed, as they were
    std::vector<TRoomCrc> after;   // the same cells as it left them
};

class THandHistory {
public:
    // The engine's operations, each in one transaction with the cells read before and after
    // it, noted when Done; a new step forgets what could be redone. The caller logs them.
    PlacementOutcome Place(db::Connection& connection, TCrcDBProcess& engine, TCrcTaskRemain& task,
                           TRoomCrc& cell, std::string& message);
    PlacementOutcome Remove(db::Connection& connection, TCrcDBProcess& engine, TRoomCrc& cell,
                            TCrcTaskRemain& task, std::string& message);
    PlacementOutcome Move(db::Connection& connection, TCrcDBProcess& engine, TRoomCrc& from,
                          TRoomCrc& to, TCrcTaskRemain& task, std::string& removal,
                          std::string& placement);
    // Writes the cell as the memo window does (TRoomCrcDBProcess::SaveCell); noted when the
    // remark changed. False when there is no such cell.
    bool SaveRemark(db::Connection& connection, TRoomCrc& cell);

    // Done: `message` says what was taken back (done again) and the log holds its lines.
    // Refused or NothingDone: `message` says why not, and nothing changed. Error: the error's
    // text, nothing changed. Logged lines name `person` (LogPerson).
    PlacementOutcome Undo(db::Connection& connection, TCrcDBProcess& engine,
                          const std::string& person, std::string& message);
    PlacementOutcome Redo(db::Connection& connection, TCrcDBProcess& engine,
                          const std::string& person, std::string& message);

    // The step undo would take back, and the one redo would do again; null when none.
    const THandStep* NextUndo() const { return done_.empty() ? nullptr : &done_.back(); }
    const THandStep* NextRedo() const { return undone_.empty() ? nullptr : &undone_.back(); }
    // Forgets every step: their cells belong to a file no longer open.
    void Clear();

private:
    void note(THandStep step);
    template <typename Operation>
    PlacementOutcome noted(db::Connection& connection, const std::vector<TRoomCrc*>& cells,
                           std::string& message, Operation operation);
    // Undo (back) or redo: the last step of `from`, once brought about, goes to `to`.
    PlacementOutcome turn(std::vector<THandStep>& from, std::vector<THandStep>& to, bool back,
                          db::Connection& connection, TCrcDBProcess& engine,
                          const std::string& person, std::string& message);

    std::vector<THandStep> done_;    // oldest first
    std::vector<THandStep> undone_;  // the last undone last
};

}  // namespace business
