// Bringing data in and keeping a file healthy: the import of course-plan lines into the
// staging table and the system update.
#include <iostream>

#include "business/course_plan_import.h"
#include "business/data_table_file.h"
#include "business/system_update.h"
#include "cli/options.h"

namespace cli {

int importPlansCommand(const Args& args) {
    if (args.size() < 2) throw UsageError{"import-plans takes a file and a source"};
    // The target file is opened only after the source has been read, so a source that cannot be
    // opened or read leaves the file untouched.
    const Options options(args, {});
    if (options.positional.size() != 1) throw UsageError{"import-plans reads one source"};
    business::TDataTableFile source;
    source.SetFileName(options.positional[0]);
    if (options.has("--password")) source.FPassword = options.value("--password");
    if (!source.OpenDataFile())
        throw std::runtime_error("数据类型不支持或者密码不正确！" + source.LastError());
    source.OpenTable(options.value("--table"));
    // Without --columns, each row is read with the template's column count.
    const int fields = options.has("--columns") ? options.number("--columns")
                                                : business::kTemplateColumns;
    // Only the rows from --from to --to of the opened table are turned into template rows.
    const auto rows = business::ExtractTemplateRows(source.FDataSet, options.number("--from"),
                                                    options.number("--to"), fields);
    const business::TImportTarget target{options.value("--grade"), options.value("--major"),
                                         options.value("--term")};
    db::Connection connection;
    openFile(connection, args[0]);
    const business::TImportResult result = business::SaveTemplateRows(connection, rows, target);
    // The report lines are printed before any save error is thrown, so the values that could not
    // be read still reach the output.
    for (const auto& line : business::ImportReport(result)) std::cout << line << '\n';
    if (!result.error.empty()) throw std::runtime_error(result.error);
    return 0;
}

int upgradeCommand(const Args& args) {
    if (args.size() != 1) throw UsageError{"upgrade takes one file"};
    db::Connection connection;
    openFile(connection, args[0]);
    // Each step of the update prints its message as it is returned, one per line.
    for (const auto& message : business::RunSystemUpdate(connection)) std::cout << message << '\n';
    return 0;
}

}  // namespace cli
