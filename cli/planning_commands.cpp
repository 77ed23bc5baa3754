// Course plans to tasks without a window: initialising course-plan tasks and the course
// plan report.
#include <iostream>

#include "business/course_plan.h"
#include "business/course_plan_report.h"
#include "business/course_plan_task.h"
#include "business/working_context.h"
#include "cli/options.h"
#include "db/query.h"
#include "spreadsheet/output_path.h"

namespace cli {

namespace {

// Gives the distinct values of one CoursePlan column for a term, sorted. The column name is quoted
// and the term is bound as a parameter.
std::vector<std::string> planValues(db::Connection& connection, const std::string& column,
                                    const std::string& term) {
    db::Query q(connection);
    q.open("SELECT DISTINCT " + db::quoteName(column) + " FROM CoursePlan WHERE 学期 = ? ORDER BY 1",
           {term});
    return q.columnTexts(0);
}

}  // namespace

int initTasksCommand(const Args& args) {
    if (args.empty()) throw UsageError{"init-tasks takes a file"};
    // --all is the only bare flag. --term is always required, because value throws when it is
    // missing.
    const Options options(args, {"--all"});
    const std::string& term = options.value("--term");
    db::Connection connection;
    openFile(connection, args[0]);
    std::vector<std::string> grades, majors;
    // With --all, every grade and every major planned in the term go to InitTasks as two separate
    // lists.
    if (options.has("--all")) {
        grades = planValues(connection, "年级", term);
        majors = planValues(connection, "专业", term);
    } else {
        // Without --all, both --grade and --major must be given.
        grades = {options.value("--grade")};
        majors = {options.value("--major")};
    }
    business::TCurrentDept dept(connection);
    business::TCoursePlanTaskDBProcess tasks(connection);
    int count = 0;
    std::vector<std::string> failures, log;
    tasks.InitTasks(term, grades, majors, dept.FDeptID, count, failures, log);
    for (const auto& line : log) std::cout << line << '\n';
    for (const auto& line : failures) std::cout << line << '\n';
    // The failure count is one less than the number of failure lines, or 0 when there are none:
    // three lines report 2.
    std::cout << "初始化任务: " << term << "开课计划, 共" << count << "条,失败"
              << (failures.empty() ? 0 : failures.size() - 1) << "条\n";
    return 0;
}

int planReportCommand(const Args& args) {
    if (args.empty()) throw UsageError{"plan-report takes a file"};
    const Options options(args, {});
    // The one positional word is the workbook path. It is checked before the file is opened, so
    // nothing is written over an existing file.
    if (options.positional.size() != 1) throw UsageError{"plan-report writes one workbook"};
    spreadsheet::RequireNothingAt(options.positional[0]);
    db::Connection connection;
    openFile(connection, args[0]);
    business::TCoursePlan plan;
    plan.FTerm = options.value("--term");
    plan.FGrade = options.value("--grade");
    plan.FMajor = options.value("--major");
    business::TCoursePlanDBProcess plans(connection);
    // The plans are chosen by the term, grade and major set on plan, with the condition "1=1" and
    // no parameters. When no plan matches, the command fails before a workbook is made.
    if (plans.OpenPlans(plan, "1=1", {}) == 0)
        throw db::Error("没有开课计划：" + plan.FTerm + " " + plan.FGrade + " " + plan.FMajor);
    business::WriteCoursePlanReport(connection, plans.GridQuery(), 0, options.positional[0]);
    std::cout << options.positional[0] << '\n';
    return 0;
}

}  // namespace cli
