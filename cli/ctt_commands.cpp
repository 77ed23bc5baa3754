// The competition's instances as college files and a college's placement in its solution
// form, so that our score is checked against the published rules.
#include <fstream>
#include <iostream>

#include "business/ctt_college.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace cli {

int importCttCommand(const Args& args) {
    if (args.size() != 2) throw UsageError{"import-ctt takes an instance and a new file"};
    const auto instance = business::ReadCttInstanceFile(args[0]);
    business::WriteCttCollege(instance, args[1]);
    std::cout << "created " << args[1] << ": " << instance.problem.tasks.size() << " 课程, "
              << instance.problem.rooms.size() << " 教室, " << instance.problem.classes.size()
              << " 课程组\n";
    return 0;
}

int exportCttCommand(const Args& args) {
    if (args.size() != 2) throw UsageError{"export-ctt takes a file and a solution file"};
    db::Connection connection;
    openFileToRead(connection, args[0]);
    const business::TCurrentTerm term(connection);
    std::ofstream out(args[1]);
    if (!out) throw std::runtime_error("无法写入 " + args[1]);
    business::WriteCollegeCttSolution(connection, term.FUndecidedTeacher, out);
    out.close();
    if (!out) throw std::runtime_error("无法写入 " + args[1]);
    return 0;
}

}  // namespace cli
