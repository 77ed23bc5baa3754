// The check window's conflict list, consistency check and rewrites.
#include <iostream>

#include "business/timetable_check.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "db/names.h"

namespace cli {

namespace {

// The exit code the check command's usage names for a reported line.
constexpr int kProblemsFound = 4;

void print(const business::TCheckReport& report) {
    for (const auto& line : report) std::cout << line.text << '\n';
}

}  // namespace

// Both reports are printed in full before the exit code is chosen, so conflicts never hide the
// consistency lines.
int checkCommand(const Args& args) {
    if (args.size() != 1) throw UsageError{"check takes a file"};
    db::Connection connection;
    openFileToRead(connection, args[0]);  // the check changes nothing
    const business::TCurrentTerm term(connection);
    // The conflict list takes the placeholder teacher's name from the term context.
    const business::TCheckReport conflicts = business::ConflictList(connection, term.FUndecidedTeacher);
    print(conflicts);
    const business::TCheckReport check = business::ConsistencyCheck(connection);
    print(check);
    return business::HasProblems(conflicts) || business::HasProblems(check) ? kProblemsFound : 0;
}

int rebuildCommand(const Args& args) {
    if (args.empty()) throw UsageError{"rebuild takes a file"};
    bool tasks = false, timetable = false, rename = false, resize = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--tasks") tasks = true;
        else if (args[i] == "--timetable") timetable = true;
        else if (args[i] == "--rename") rename = true;
        else if (args[i] == "--resize") resize = true;
        else throw UsageError{"unknown option: " + args[i]};
    }
    // Naming neither rewrite runs both; --rename and --resize are passed only to the task rewrite,
    // so with --timetable alone they change nothing.
    if (!tasks && !timetable) tasks = timetable = true;
    db::Connection connection;
    openFile(connection, args[0]);
    // Each rewrite prints the rows it changed, then how many it walked and changed.
    if (tasks) {
        const business::TRewriteResult result = business::RewriteTasks(connection, rename, resize);
        for (const auto& change : result.changes) std::cout << change << '\n';
        std::cout << business::TasksRewriteSummary(result) << '\n';
    }
    if (timetable) {
        // The timetable rewrite runs after the task rewrite, so it works on the tasks as just
        // rewritten.
        const business::TRewriteResult result = business::RewriteTimetable(connection);
        for (const auto& change : result.changes) std::cout << change << '\n';
        std::cout << business::TimetableRewriteSummary(result) << '\n';
    }
    return 0;
}

}  // namespace cli
