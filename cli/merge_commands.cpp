// Bringing two copies of the file together: the replay of a department's log into the
// master, and the compare of one table with its batch update and insert.
#include <algorithm>
#include <iostream>

#include "business/compare_merge.h"
#include "business/table_compare.h"
#include "business/timetable_merge.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace cli {

namespace {

// Refuses an option the command does not know.
void onlyKnown(const Options& options, const std::vector<std::string>& known) {
    // values is a map, so each option name is checked once. The first unknown name stops the
    // command before any file is opened.
    for (const auto& [name, value] : options.values)
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw UsageError{"unknown option: " + name};
}

}  // namespace

int mergeCommand(const Args& args) {
    // Only --rebuild-log is a bare flag; --module, --operation and --person each take the next
    // word. Options skips args[0], the master, so the one positional word is the slave.
    const Options options(args, {"--rebuild-log"});
    if (args.empty() || options.positional.size() != 1)
        throw UsageError{"merge takes a master file and a slave file"};
    onlyKnown(options, {"--module", "--operation", "--person", "--rebuild-log"});
    const std::string slavePath = options.positional[0];
    // An option that is not given reaches the filter as an empty string.
    const auto given = [&](const char* name) { return options.has(name) ? options.value(name) : ""; };
    const business::TLogFilter filter{given("--module"), given("--operation"), given("--person")};
    db::Connection master, slave;
    openFile(master, args[0]);
    openFile(slave, slavePath);
    // The rebuild of the slave's log runs before ReadMergeLines, so the lines replayed are read
    // from the rebuilt log.
    if (options.has("--rebuild-log")) {
        const auto rebuilt =
            business::RebuildLogFromCells(slave, business::TCurrentDept(slave).FDept);
        // When any line was kept, only the kept text is printed; otherwise the deleted and written
        // texts are.
        if (rebuilt.kept > 0)
            std::cout << rebuilt.KeptText() << '\n';
        else
            std::cout << rebuilt.DeletedText() << '\n' << rebuilt.WrittenText() << '\n';
    }
    const auto lines = business::ReadMergeLines(slave, filter);
    // The replay is keyed by the slave and the filter, and it takes the department of the master.
    business::TLogReplay replay(master, business::ReplaySourceKey(slave, filter),
                                business::TCurrentDept(master).FDept);
    // Called once per replayed line, it prints the operation, the three arguments and the status,
    // separated by tabs, then the remark if any.
    const auto result = replay.Replay(lines, [](const business::TReplayedLine& r) {
        std::cout << r.line.operation << '\t' << r.line.arg1 << '\t' << r.line.arg2 << '\t'
                  << r.line.arg3 << '\t' << r.status;
        if (!r.remark.empty()) std::cout << '\t' << r.remark;
        // A line whose result could not be stored is marked with kResultNotStored.
        if (!r.logged) std::cout << '\t' << business::kResultNotStored;
        std::cout << '\n';
    });
    if (result.resumedAfter > 0)
        std::cout << "接续上次未完成的合并：从表日志 ID " << result.resumedAfter << " 及之前的行已合并\n";
    // Every line replayed so far has already been printed; the error names the slave log ID it
    // stopped at, and no summary is printed.
    if (!result.error.empty())
        throw db::Error("合并停在从表日志 ID " + std::to_string(result.stoppedAt) + "：" + result.error);
    std::cout << result.Summary() << '\n';
    return 0;
}

int compareCommand(const Args& args) {
    const Options options(args, {"--update-all", "--insert-all"});
    if (args.empty() || options.positional.size() != 2)
        throw UsageError{"compare takes two files and a table"};
    onlyKnown(options, {"--update-all", "--insert-all"});
    db::Connection a, b;
    openFile(a, args[0]);
    openFile(b, options.positional[0]);
    const std::string table = business::RequireComparableTable(a, b, options.positional[1]);
    const auto keys = business::ListKeyColumns(a, table);
    business::TCompareTable comparison;
    const auto result =
        business::CompareTables(a, b, table, keys.empty() ? "" : keys.front(), comparison);
    for (const auto& d : result.differences) std::cout << d << '\n';
    std::cout << result.StatusText() << '\n';

    business::TCompareMerge merge(a, b, result);
    const auto report = [](const business::TMergeBatch& batch) {
        for (const auto& note : batch.notes) std::cout << note << '\n';
        std::cout << batch.status << '\n';
    };
    if (options.has("--update-all")) report(merge.UpdateAll(result.unequal, result.columnsA, {}));
    if (options.has("--insert-all")) report(merge.InsertAll(result.onlyInB));
    return 0;
}

}  // namespace cli
