// The quality of a timetable, as the window shows it.
#include <algorithm>
#include <iostream>

#include "business/timetable_score.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace cli {

namespace {

// The most places listed after the per-part costs.
constexpr std::size_t kWorstShown = 20;

}  // namespace

int scoreCommand(const Args& args) {
    // The file is the only word: score takes no options.
    if (args.size() != 1) throw UsageError{"score takes a file"};
    db::Connection connection;
    openFile(connection, args[0]);
    const business::TCurrentTerm term(connection);
    const auto score = business::ScoreCollegeTimetable(connection, term.FUndecidedTeacher);
    std::cout << "硬冲突 " << score.cost.Hard() << "\t软代价 " << score.cost.Soft() << "\t课节 "
              << score.lessons << '\n';
    // Each cost part is printed in index order. Parts numbered below kFirstSoftPart are labelled
    // hard, the rest soft.
    for (int part = 0; part < business::kCostParts; ++part) {
        const auto p = static_cast<business::TCostPart>(part);
        std::cout << (part < business::kFirstSoftPart ? "硬\t" : "软\t")
                  << business::CostPartTitle(p) << '\t' << score.cost.part(p) << '\n';
    }
    // With 7 places, 7 are printed; with 50, only the first 20. With none, even the heading is
    // left out.
    const std::size_t shown = std::min(kWorstShown, score.places.size());
    if (shown > 0) std::cout << "最差的 " << shown << " 处:\n";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& place = score.places[i];
        std::cout << place.cost << '\t' << place.text << '\t' << place.room << '\t' << place.period
                  << '\n';
    }
    // The exit code is 4 when there is any hard conflict and 0 otherwise, whatever the soft cost.
    return score.cost.Hard() > 0 ? 4 : 0;
}

}  // namespace cli
