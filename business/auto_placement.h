#pragma once
// Placing the remaining periods of tasks without a hand on the mouse. The timetable is read
// into memory, the search (SolveTimetable) first places every open period with no hard
// violation and then lowers the soft cost until the time limit, and the difference is
// written through the placement engine, so that a run does nothing that could not have been
// done by dragging: first the lessons that leave a cell are taken out, then every lesson
// goes to its new cell. Each step is logged like a drop, in one transaction with its log
// lines; steps are committed in small batches. A whole run can be undone.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "business/room_crc.h"
#include "business/timetable_solver.h"
#include "db/connection.h"

namespace business {

struct TAutoPlacementOptions {
    std::vector<std::string> taskCodes;  // empty: every task with periods left
    std::chrono::milliseconds timeLimit{60000};
    bool dryRun = false;     // everything is taken back at the end
    bool moveFixed = false;  // 可调整已排: lessons already placed may move too
    std::uint64_t seed = 1;
    // When not 0, the search stops after so many moves: a seed then always gives the same
    // timetable (given time enough).
    std::uint64_t moveBudget = 0;
};

// A step writes one lesson: into `toCell`, or out of `fromCell`.
struct TAutoStep {
    std::string taskCode;
    std::string fromCell;  // empty for a placement
    std::string toCell;    // empty for a removal
};

struct TAutoPlacementResult {
    int open = 0;       // periods of the chosen tasks open at the start
    int placed = 0;     // of those, placed at the end
    int unfitting = 0;  // lessons the run wrote into a room not of the kind asked for, or too small
    int moves = 0;      // lessons it moved from one cell to another
    int refused = 0;    // lessons the engine would not take where the search put them
    int hardBefore = 0, softBefore = 0;  // the timetable's score before the run
    int hardAfter = 0, softAfter = 0;    // and after it, as written
    bool stopped = false;                // by the caller
    std::string error;             // what ended the run early; its unfinished batch is not kept
    std::vector<TAutoStep> steps;  // the kept steps, in order
    std::vector<TRoomCrc> touchedCells;  // the cells it changed, as they were before
};

class TAutoPlacement {
public:
    // While the search runs, every 100 ms or so; false stops it, and the best timetable
    // found so far is written. No transaction is open during the call (unless a dry run).
    using Progress = std::function<bool(const TSolverProgress&)>;

    // `person`: whom the log lines name (the active department).
    TAutoPlacement(db::Connection& connection, std::string undecidedTeacher, std::string person);

    TAutoPlacementResult Run(const TAutoPlacementOptions& options, const Progress& progress = {});
    // Takes back the steps of a run, last first, through the engine and logged, and gives the
    // cells it changed their remarks and weights back. False with `error` when it could not
    // finish; what it took back stays taken back.
    bool Undo(const TAutoPlacementResult& run, std::string& error);

private:
    db::Connection& connection_;
    std::string undecidedTeacher_;
    std::string person_;
};

}  // namespace business
