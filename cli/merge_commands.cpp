// Bringing two copies of the file together: the replay of a department's log into the
// master, and the compare of one table with its batch update and insert.
#include <iostream>

#include "app/data_module.h"
#include "business/compare_merge.h"
#include "business/table_compare.h"
#include "business/timetable_merge.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "db/names.h"

namespace cli {

namespace {

// As the program opens its files: with its password, the generated views brought in step.
void openFile(db::Connection& c, const std::string& path) {
    app::PrepareProgramConnection(c);
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();
}

// The value after an option, which must be there.
std::string optionValue(const Args& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError{args[i] + " takes a value"};
    return args[++i];
}

}  // namespace

int mergeCommand(const Args& args) {
    if (args.size() < 2) throw UsageError{"merge takes a master file and a slave file"};
    business::TLogFilter filter;
    bool rebuild = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--module") filter.module = optionValue(args, i);
        else if (args[i] == "--operation") filter.operation = optionValue(args, i);
        else if (args[i] == "--person") filter.person = optionValue(args, i);
        else if (args[i] == "--rebuild-log") rebuild = true;
        else throw UsageError{"unknown option: " + args[i]};
    }
    db::Connection master, slave;
    openFile(master, args[0]);
    openFile(slave, args[1]);
    if (rebuild) {
        const auto rebuilt =
            business::RebuildLogFromCells(slave, business::TCurrentDept(slave).FDept);
        std::cout << rebuilt.DeletedText() << '\n' << rebuilt.WrittenText() << '\n';
    }
    const auto lines = business::ReadMergeLines(slave, filter);
    business::TLogReplay replay(master, business::ReplaySourceKey(args[1], filter),
                                business::TCurrentDept(master).FDept);
    const auto result = replay.Replay(lines, [](const business::TReplayedLine& r) {
        std::cout << r.line.operation << '\t' << r.line.arg1 << '\t' << r.line.arg2 << '\t'
                  << r.line.arg3 << '\t' << r.status;
        if (!r.remark.empty()) std::cout << '\t' << r.remark;
        std::cout << '\n';
    });
    if (result.resumedAfter > 0)
        std::cout << "接续上次未完成的合并：从表日志 ID " << result.resumedAfter << " 及之前的行已合并\n";
    if (!result.error.empty())
        throw db::Error("合并停在从表日志 ID " + std::to_string(result.stoppedAt) + "：" + result.error);
    std::cout << result.Summary() << '\n';
    return 0;
}

int compareCommand(const Args& args) {
    if (args.size() < 3) throw UsageError{"compare takes two files and a table"};
    bool updateAll = false, insertAll = false;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--update-all") updateAll = true;
        else if (args[i] == "--insert-all") insertAll = true;
        else throw UsageError{"unknown option: " + args[i]};
    }
    db::Connection a, b;
    openFile(a, args[0]);
    openFile(b, args[1]);
    const std::string table = business::RequireComparableTable(a, b, args[2]);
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
    if (updateAll) report(merge.UpdateAll(result.unequal, result.columnsA, {}));
    if (insertAll) report(merge.InsertAll(result.onlyInB));
    return 0;
}

}  // namespace cli
