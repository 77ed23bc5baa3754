// The automatic search on instances of the curriculum-based course timetabling competition:
// for each instance named on the command line, the lectures placed, the hard violations,
// the soft cost by part and in total, the best published cost (from the README.md beside
// the instance) and our total over it.
//   ctt_bench [--seconds N] [--seed S] [--threads T] [--budget MOVES] INSTANCE…
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "business/ctt_instance.h"
#include "business/timetable_solver.h"

namespace {

// The table of best published costs: rows "| instance | … | best |".
std::map<std::string, int> bestPublished(const std::filesystem::path& folder) {
    // Maps an instance name (second cell) to its cost (last cell). If README.md is absent, the
    // stream fails and the map stays empty.
    std::map<std::string, int> best;
    std::ifstream in(folder / "README.md");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        // Splitting stops at the last '|', so a trailing bar adds no empty cell.
        for (std::string cell; std::getline(row, cell, '|');) {
            // Only spaces are trimmed. A cell of spaces alone becomes "".
            const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        // "| a | b | c |" splits into "", "a", "b", "c".
        if (cells.size() < 3 || !cells[0].empty()) continue;
        // A heading or separator row such as "best" or "---" makes stoi throw, and the row is
        // skipped.
        try {
            std::size_t used = 0;
            const int cost = std::stoi(cells.back(), &used);
            // The whole cell must be a number: "1234" is kept, while "1234*" stops after 4 of 5
            // characters and is dropped. A repeated instance name keeps the later row.
            if (used == cells.back().size()) best[cells[1]] = cost;
        } catch (const std::exception&) {
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    business::TSolverOptions options;
    std::vector<std::string> instances;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag given as the last argument has no value. It falls through to the "--" branch and
        // prints the usage.
        const bool hasValue = i + 1 < argc;
        // Fractional seconds are allowed, so 2.5 becomes 2500 ms.
        if (arg == "--seconds" && hasValue)
            options.timeLimit =
                std::chrono::milliseconds(static_cast<long>(std::stod(argv[++i]) * 1000));
        else if (arg == "--seed" && hasValue)
            options.seed = std::stoull(argv[++i]);
        else if (arg == "--threads" && hasValue)
            options.threads = std::stoi(argv[++i]);
        else if (arg == "--budget" && hasValue)
            options.moveBudget = std::stoull(argv[++i]);
        else if (arg.starts_with("--")) {
            std::cerr << "usage: ctt_bench [--seconds N] [--seed S] [--threads T] [--budget MOVES] "
                         "INSTANCE...\n";
            return 2;
        } else
            instances.push_back(arg);
    }

    // The column widths match the row format below, so each "placed" cell prints as placed/total
    // under one heading.
    std::printf("%-8s %8s %9s %4s %5s %5s %5s %5s %5s %6s %5s %7s %6s %12s %5s\n", "instance",
                "seconds", "placed", "hard", "cap", "days", "isol", "stab", "kind", "total", "best",
                "ratio", "seed", "moves", "ns/mv");
    // Both sums include only instances with a published best, so the totals compare like with
    // like.
    int sum = 0, bestSum = 0;
    for (const auto& path : instances) {
        const auto instance = business::ReadCttInstanceFile(path);
        const auto stem = std::filesystem::path(path).stem().string();
        // README.md is reread from each instance's own folder, so instances may come from
        // different folders.
        const auto published = bestPublished(std::filesystem::path(path).parent_path());
        const auto start = business::UnplacedTimetable(instance.problem);
        // The clock starts after reading the instance and building the empty timetable, so only
        // the search is timed.
        const auto began = std::chrono::steady_clock::now();
        const auto result = business::SolveTimetable(instance.problem, start, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const auto& cost = result.cost;
        using P = business::TCostPart;
        // Placed is the size of the starting timetable minus the Unplaced part. For example, 400
        // entries and an Unplaced cost of 3 give 397.
        const int placed = static_cast<int>(start.size()) - cost.part(P::Unplaced);
        const auto best = published.find(stem);
        char ratio[16] = "-", bestText[16] = "-";
        if (best != published.end()) {
            std::snprintf(bestText, sizeof bestText, "%d", best->second);
            // A best of 0 gives no ratio, avoiding a division by zero, but its instance still
            // counts in both sums.
            if (best->second > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", double(cost.Soft()) / best->second);
            sum += cost.Soft();
            bestSum += best->second;
        }
        // Moves are clamped to at least 1 so that ns/mv stays finite when the search made no move.
        std::printf("%-8s %8.1f %4d/%-4zu %4d %5d %5d %5d %5d %5d %6d %5s %7s %6llu %12llu %5.0f\n",
                    stem.c_str(), seconds, placed, start.size(), cost.Hard(),
                    cost.part(P::RoomCapacity), cost.part(P::MinWorkingDays),
                    cost.part(P::IsolatedLesson), cost.part(P::RoomStability),
                    cost.part(P::RoomKind), cost.Soft(), bestText, ratio,
                    (unsigned long long)result.seed, (unsigned long long)result.moves,
                    seconds * 1e9 / double(std::max<std::uint64_t>(1, result.moves)));
        // Flushing prints each row as soon as its instance is solved, rather than when the run
        // ends.
        std::fflush(stdout);
    }
    // The summary line appears only when some instance had a positive published best.
    if (bestSum > 0)
        std::printf("sum of totals with a published best: %d (published: %d)\n", sum, bestSum);
    return 0;
}
