// Placing without a hand on the mouse: the ranked cells for a task, and the automatic
// placement of the remaining periods.
#include <chrono>
#include <climits>
#include <iomanip>
#include <iostream>

#include "business/auto_placement.h"
#include "business/placement_suggestions.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace cli {

namespace {

// Accepts only text that stoi consumes completely and that is not negative, so "12abc", "-3" and
// "" all become a UsageError naming the option. A value too large for an int makes stoi throw, and
// that is caught into the same error.
int wholeNumber(const std::string& text, const std::string& what) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n >= 0) return n;
    } catch (const std::exception&) {
    }
    throw UsageError{what + " must be a whole number: " + text};
}

}  // namespace

int suggestCommand(const Args& args) {
    // Either exactly the file and the task, or those two followed by --limit and its number; any
    // other shape is a usage error.
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--limit"))
        throw UsageError{"suggest takes a file, a task and maybe --limit N"};
    // Without --limit the limit is 0, which is handed to ForTask unchanged; a given limit is
    // already checked non-negative, so the conversion to size_t keeps its value.
    const std::size_t limit = args.size() == 4 ? wholeNumber(args[3], "--limit") : 0;
    db::Connection connection;
    openFile(connection, args[0]);
    // The term is read here only for the placeholder teacher's name that the suggestions need.
    const business::TCurrentTerm term(connection);
    business::TPlacementSuggestions suggestions(connection, term.FUndecidedTeacher);
    for (const auto& s : suggestions.ForTask(args[1], limit))
        std::cout << s.cell.room << '\t' << s.cell.period << '\t' << s.score << '\t' << s.reasons << '\n';
    return 0;
}

int autoplaceCommand(const Args& args) {
    if (args.empty()) throw UsageError{"autoplace takes a file"};
    business::TAutoPlacementOptions options;
    // All options are read before the file is opened, so a bad option fails without touching the
    // database. --task may repeat and appends each code; an option that needs a value but comes
    // last falls into the unknown-option error.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            options.dryRun = true;
        } else if (args[i] == "--move-placed") {
            options.moveFixed = true;
        } else if (args[i] == "--task" && i + 1 < args.size()) {
            options.taskCodes.push_back(args[++i]);
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            options.timeLimit = std::chrono::seconds(wholeNumber(args[++i], "--seconds"));
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            // The seed passes through wholeNumber first, so only non-negative int values reach the
            // 64-bit field.
            options.seed = static_cast<std::uint64_t>(wholeNumber(args[++i], "--seed"));
        } else {
            throw UsageError{"unknown option: " + args[i]};
        }
    }
    db::Connection connection;
    openFile(connection, args[0]);
    const business::TCurrentTerm term(connection);
    const business::TCurrentDept dept(connection);
    // The department name comes from the file's context, as the windows would use it.
    business::TAutoPlacement placement(connection, term.FUndecidedTeacher, dept.FDept);
    const auto start = std::chrono::steady_clock::now();
    auto lastShown = start;
    // Progress goes to the error stream, once a second, so that the summary alone is output.
    const auto result = placement.Run(options, [&](const business::TSolverProgress& now) {
        const auto at = std::chrono::steady_clock::now();
        if (at - lastShown < std::chrono::seconds(1)) return true;
        lastShown = at;
        std::cerr << "已排 " << now.placed << " / " << now.lessons << " 节, 当前 " << now.hard << " / " << now.soft;
        if (now.bestHard != INT_MAX) std::cerr << ", 最好 " << now.bestHard << " / " << now.bestSoft;  // none yet
        std::cerr << '\n';
        return true;
    });
    // Elapsed time is taken on the steady clock, so a change of the system clock does not distort
    // it.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << (options.dryRun ? "试排" : "自动排课") << ": 排入 " << result.placed << " / " << result.open
              << " 节, 其中教室不合适 " << result.unfitting << " 节, 移动 " << result.moves << " 节, 引擎拒绝 "
              << result.refused << " 节, 用时 " << std::fixed << std::setprecision(1) << seconds << " 秒\n"
              << "硬冲突 " << result.hardBefore << " -> " << result.hardAfter << ", 软代价 " << result.softBefore
              << " -> " << result.softAfter << '\n';
    // The summary is printed before an engine error is thrown, so the counts still reach standard
    // output while the dispatcher turns the error into exit code 1.
    if (!result.error.empty()) throw db::Error(result.error);
    return 0;
}

}  // namespace cli
