#pragma once
// The automatic search for a good timetable, in memory. First every lesson still open is
// placed with no hard violation: a construction, hardest lesson first, then a repair that
// may take out lessons this run placed to make room for one that waits. Then simulated
// annealing lowers the soft cost until the time limit with moves, swaps and Kempe chains
// that never break a hard rule. The best timetable found is kept; lessons the user fixed
// stay where they are unless the caller lets them move.
#include <chrono>
#include <cstdint>
#include <functional>

#include "business/timetable_cost.h"
#include "business/timetable_problem.h"

namespace business {

struct TSolverOptions {
    std::chrono::milliseconds timeLimit{60000};
    std::uint64_t seed = 1;
    // When not 0, each search stops after trying so many moves: with it, and a time limit
    // long enough, a seed always gives the same timetable.
    std::uint64_t moveBudget = 0;
    bool moveFixed = false;
    // Independent searches, with seeds seed, seed + 1, …; the best is kept (a tie goes to
    // the lower seed).
    int threads = 2;
};

struct TSolverProgress {
    int placed = 0;  // lessons placed by the search that has placed most
    int lessons = 0;
    int hard = 0, soft = 0;          // where that search is now
    int bestHard = 0, bestSoft = 0;  // the best any search has found
};

// Called from the thread that called SolveTimetable, at most every 100 ms or so; false stops.
using TSolverCallback = std::function<bool(const TSolverProgress&)>;

struct TSolverResult {
    TTimetable timetable;     // the best found, never worse than the start
    TTimetableCost cost;      // its full evaluation
    std::uint64_t seed = 0;   // of the search that found it
    std::uint64_t moves = 0;  // moves that search tried
    bool stopped = false;     // by the callback
};

// Throws std::invalid_argument as CheckTimetable does.
TSolverResult SolveTimetable(const TTimetableProblem& problem, const TTimetable& start,
                             const TSolverOptions& options, const TSolverCallback& progress = {});

}  // namespace business
