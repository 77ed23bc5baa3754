// Initialising the course-plan tasks of every grade and major of the current term at once,
// on the large college with its course-plan tasks deleted first: the batch run a department
// starts at the beginning of a term.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "business/course_plan_task.h"
#include "bench/bench_college.h"
#include "business/demo_college.h"
#include "business/working_context.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"

namespace {

// Builds the large college in a temporary file. It reads the current term and department and the
// grades and majors planned for that term, then deletes every scheduling and course-plan task.
struct College {
    std::string path;
    db::Connection connection;
    std::string term;
    std::string deptID;
    std::vector<std::string> grades;
    std::vector<std::string> majors;

    College() : path((std::filesystem::temp_directory_path() / "tessory-bench-plan-init.dat").string()) {
        // A file left by an earlier run is removed before the college is built again.
        std::filesystem::remove(path);
        bench::makeCollege(path, business::CollegeKind::Large);
        connection.setTarget(path, std::string(db::kDatabasePassword));
        connection.open();
        // The term is read before the two distinct() calls, because both filter CoursePlan by it.
        term = business::TCurrentTerm(connection).FTermCode;
        deptID = business::TCurrentDept(connection).FDeptID;
        grades = distinct("年级");
        majors = distinct("专业");
        // Scheduling tasks and their placed cells serve the course-plan tasks; they go too.
        db::Transaction tx(connection);
        // Placed cells are reset to unplaced, so none still names a scheduling task deleted next.
        connection.execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0 WHERE 是否已排 = 1 OR 排课任务编号 <> ''");
        connection.execute("DELETE FROM CrcTask");
        connection.execute("DELETE FROM CoursePlanTask");
        tx.commit();
    }
    ~College() {
        connection.close();
        std::filesystem::remove(path);
    }

    // The column name is pasted into the SQL text and the term is bound. The values come back
    // sorted, one per distinct value.
    std::vector<std::string> distinct(const char* column) {
        db::Query q(connection);
        q.open(std::string("SELECT DISTINCT ") + column + " FROM CoursePlan WHERE 学期 = ? ORDER BY 1", {term});
        return q.columnTexts(0);
    }
};

// Built once on first use and kept until program exit, when its destructor deletes the file.
College& college() {
    static College instance;
    return instance;
}

void BM_InitTasks_AllGradesAndMajors_Large(benchmark::State& state) {
    College& c = college();
    business::TCoursePlanTaskDBProcess tasks(c.connection);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the tasks is untimed, so every round starts from an empty CoursePlanTask.
        c.connection.execute("DELETE FROM CoursePlanTask");
        state.ResumeTiming();
        std::vector<std::string> failures, log;
        // count is an out-parameter. The last round's value is reported as "pairs".
        tasks.InitTasks(c.term, c.grades, c.majors, c.deptID, count, failures, log);
        // Exactly one failure is expected. Any other number marks the run as skipped.
        if (failures.size() != 1) state.SkipWithError("a pair was reported as a failure");
    }
    state.counters["grades"] = static_cast<double>(c.grades.size());
    state.counters["majors"] = static_cast<double>(c.majors.size());
    // The task count is taken from the table after the last round.
    state.counters["tasks"] = static_cast<double>(
        db::toInteger(c.connection.scalar("SELECT COUNT(*) FROM CoursePlanTask")));
    state.counters["pairs"] = count;
}

BENCHMARK(BM_InitTasks_AllGradesAndMajors_Large)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
