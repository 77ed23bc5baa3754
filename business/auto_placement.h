#pragma once
// Placing the remaining periods of tasks without a hand on the mouse, always through the
// placement engine, so that a run does nothing that could not have been done by dragging.
// First a greedy pass, the hardest task first (the one with the fewest cells left where it
// may go), each period into the best-ranked cell of the kind of room it asks for; then a
// bounded repair, in which a period this run placed (never one the user placed) is moved
// to another cell to make room; last, what is still open goes to any cell the engine
// accepts, best-ranked first. Each placement or move is logged like a drop, in one
// transaction with its log lines; steps are committed in small batches, so a stopped or
// killed run keeps what it finished. A whole run can be undone.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "business/room_crc.h"
#include "db/connection.h"

namespace business {

struct TAutoPlacementOptions {
    std::vector<std::string> taskCodes;  // empty: every task with periods left
    std::chrono::milliseconds timeLimit{60000};
    bool dryRun = false;  // everything is taken back at the end
};

struct TAutoStep {
    std::string taskCode;
    std::string fromCell;  // empty for a placement
    std::string toCell;
};

struct TAutoPlacementResult {
    int open = 0;       // periods of the chosen tasks open at the start
    int placed = 0;     // of those, placed at the end
    int unfitting = 0;  // of those, in a room not of the kind asked for, or too small
    int moves = 0;      // periods of the run moved to make room
    bool stopped = false;  // by the caller or the time limit
    std::string error;     // what ended the run early; its unfinished batch is not kept
    std::vector<TAutoStep> steps;        // the kept steps, in order
    std::vector<TRoomCrc> touchedCells;  // the cells it used, as they were before
};

class TAutoPlacement {
public:
    // Each time a batch of steps is in the file: periods placed so far, of those open at
    // the start. False stops the run. No transaction is open during the call.
    using Progress = std::function<bool(int placed, int open)>;

    // `person`: whom the log lines name (the active department).
    TAutoPlacement(db::Connection& connection, std::string undecidedTeacher, std::string person);

    TAutoPlacementResult Run(const TAutoPlacementOptions& options, const Progress& progress = {});
    // Takes back the steps of a run, last first, through the engine and logged, and gives the
    // cells it used their remarks back. False with `error` when it could not finish; what it
    // took back stays taken back.
    bool Undo(const TAutoPlacementResult& run, std::string& error);

private:
    db::Connection& connection_;
    std::string undecidedTeacher_;
    std::string person_;
};

}  // namespace business
