#pragma once
// The adjustment search's moves carried out: the free cells a lesson may go to, and a run
// that moves it there through the placement engine, step by step or to the first target
// the engine takes, and can be taken back. Every move is one transaction with its "Delete"
// and "Add" log lines, so a merge replays it.
#include <string>
#include <vector>

#include "business/placement_engine.h"
#include "db/connection.h"

namespace business {

struct TMoveLine {
    std::string from;  // cell codes
    std::string to;

    std::string Text() const { return from + " -> " + to; }  // as the search lists it
};

// A line for every free cell whose period, room and room type are the target's (each one
// that is not empty), in the week's order and then by room; at most `limit`. With period
// and room both given that is the one cell, listed when it is free. None when the source
// holds no lesson.
std::vector<TMoveLine> ListFreeTargets(db::Connection& connection, const TRoomCrc& source,
                                       const TRoomCrc& target, std::size_t limit = 500);

class TAdjustRun {
public:
    // `person`: whom the log lines name (the active department).
    TAdjustRun(db::Connection& connection, const std::string& undecidedTeacher, std::string person);

    // Moves the lesson of `line.from` to `line.to`; the conflicts are those it meets once it
    // has left. Done: both messages set and the move kept for Undo.
    PlacementOutcome Move(const TMoveLine& line, std::string& message);
    // Takes back the run's moves, last first; false with `error` when one cannot be (the
    // moves after it in the run stay taken back).
    bool Undo(std::string& error);
    const std::vector<TMoveLine>& Moves() const { return moves_; }

private:
    db::Connection& connection_;
    TCrcDBProcess engine_;
    std::string person_;
    std::vector<TMoveLine> moves_;
};

}  // namespace business
