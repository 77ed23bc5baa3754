// A program killed at any moment of a long operation leaves a whole file, loses nothing that
// was finished, and running the operation again ends where an uninterrupted run ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "business/course_plan_task.h"
#include "business/demo_college.h"
#include "business/teaching_groups.h"
#include "business/timetable_check.h"
#include "business/working_context.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/reliability/file_state.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::problemLines;
using testing_support::rowsOf;

constexpr int kKills = 6;

void openOn(db::Connection& c, const std::string& path) {
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();
}

// The demo college with every course-plan task, scheduling task and placement taken away:
// a term at its start, before the department has made its tasks.
void stripTasks(const std::string& path) {
    db::Connection c;
    openOn(c, path);
    db::Transaction tx(c);
    c.execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '', 排课权重 = 0 WHERE 是否已排 = 1 OR 排课任务编号 <> ''");
    c.execute("DELETE FROM CrcTask");
    c.execute("DELETE FROM CoursePlanTask");
    tx.commit();
}

// Creates the course-plan tasks of every grade and major of the term: one transaction.
void initialiseAll(const std::string& path) {
    db::Connection c;
    openOn(c, path);
    const std::string term = business::TCurrentTerm(c).FTermCode;
    db::Query q(c);
    q.open("SELECT DISTINCT 年级 FROM CoursePlan WHERE 学期 = ?", {term});
    const auto grades = q.columnTexts(0);
    q.open("SELECT DISTINCT 专业 FROM CoursePlan WHERE 学期 = ?", {term});
    const auto majors = q.columnTexts(0);
    business::TCoursePlanTaskDBProcess tasks(c);
    int count = 0;
    std::vector<std::string> failures, log;
    tasks.InitTasks(term, grades, majors, business::TCurrentDept(c).FDeptID, count, failures, log);
}

// Gives every course-plan task of grade 26 still unset a scheduling task of its own, one
// transaction each, as the user does group by group.
void setEverySingleGroup(const std::string& path) {
    db::Connection c;
    openOn(c, path);
    const std::string dept = business::TCurrentDept(c).FDeptID;
    for (const auto& code : rowsOf(c, "SELECT 任务编号 FROM vCoursePlanTask WHERE 是否设置 = 0 AND 年级 = '26' ORDER BY ID"))
        business::SetSingleGroups(c, {code}, dept);
}

struct FileState {
    std::vector<std::string> planTasks, crcTasks, problems;
    std::string integrity;
};

FileState stateOf(const std::string& path) {
    db::Connection c;
    openOn(c, path);
    return {rowsOf(c, "SELECT * FROM CoursePlanTask ORDER BY ID"), rowsOf(c, "SELECT * FROM CrcTask ORDER BY ID"),
            problemLines(business::ConsistencyCheck(c)), testing_support::integrityCheck(c)};
}

bool isSubset(std::vector<std::string> part, std::vector<std::string> whole) {
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

class CrashTest : public ::testing::Test {
protected:
    // A fresh copy of `start` to kill an operation on.
    std::string copyOf(const std::string& start, int n) {
        const std::string path = dir.file("run" + std::to_string(n) + ".dat");
        std::filesystem::copy_file(start, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    // Kills `operation` at points spread over its whole run on copies of `start`; each
    // copy must be whole, hold no problem that `start` did not, and, once the operation has
    // run again, equal `finished`.
    void killAndResume(const std::string& start, const std::function<void(const std::string&)>& operation,
                       const FileState& finished, bool allOrNothing) {
        const FileState before = stateOf(start);
        const auto duration = testing_support::timeInChild([&] { operation(copyOf(start, 99)); });
        int killed = 0;
        for (int k = 0; k < kKills; ++k) {
            const std::string path = copyOf(start, k);
            const auto delay = duration * (2 * k + 1) / (2 * kKills);
            killed += testing_support::runAndKill([&] { operation(path); }, delay);
            const FileState after = stateOf(path);
            EXPECT_EQ(after.integrity, "ok") << "kill " << k;
            EXPECT_TRUE(isSubset(after.problems, before.problems)) << "kill " << k;
            if (allOrNothing) {
                EXPECT_TRUE(after.planTasks == before.planTasks || after.planTasks == finished.planTasks) << k;
            }
            operation(path);
            const FileState resumed = stateOf(path);
            EXPECT_EQ(resumed.planTasks, finished.planTasks) << "kill " << k;
            EXPECT_EQ(resumed.crcTasks, finished.crcTasks) << "kill " << k;
        }
        EXPECT_GT(killed, 0) << "every run ended before its kill (" << duration.count() << " µs)";
    }

    testing_support::TempDir dir;
};

TEST_F(CrashTest, BatchInitialisationIsAllOrNothingAndFinishesWhenRunAgain) {
    const std::string start = dir.file("start.dat");
    business::createCollege(start, business::CollegeKind::Demo);
    stripTasks(start);
    const std::string reference = copyOf(start, 100);
    initialiseAll(reference);
    const FileState finished = stateOf(reference);
    ASSERT_GT(finished.planTasks.size(), 100u);
    killAndResume(start, initialiseAll, finished, true);
}

TEST_F(CrashTest, SettingTeachingGroupsKeepsWhatWasSetAndFinishesWhenRunAgain) {
    const std::string start = dir.file("start.dat");
    business::createCollege(start, business::CollegeKind::Demo);
    stripTasks(start);
    initialiseAll(start);
    const std::string reference = copyOf(start, 100);
    setEverySingleGroup(reference);
    const FileState finished = stateOf(reference);
    ASSERT_GT(finished.crcTasks.size(), 50u);
    killAndResume(start, setEverySingleGroup, finished, false);
}

}  // namespace
