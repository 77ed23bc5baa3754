// Eight programs of eight departments on one server database for a minute, each placing,
// removing and moving its own department's lessons at random through the placement engine:
// afterwards no teacher or class is in two rooms at once, every task's counters match its
// cells, nothing failed but refusals, every program got its placements done, and no program
// touched another department's lessons.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/server_rights.h"
#include "db/server_uri.h"
#include "db/transaction.h"
#include "tests/reliability/file_state.h"
#include "tests/support/engine_database.h"
#include "tests/support/temp_dir.h"

namespace {

using business::PlacementOutcome;
using Clock = std::chrono::steady_clock;

constexpr auto kSoakTime = std::chrono::seconds(60);
constexpr int kDepartments = 8;
constexpr int kTasksPerDepartment = 4;
constexpr int kPeriodsPerTask = 3;
constexpr int kRooms = 12;
constexpr int kTeachers = 10;
const std::vector<std::string> kPeriods = {"一12", "一34", "二12", "二34", "三12",
                                           "三34", "四12", "四34", "五12", "五34"};

// A department's scheduling tasks take the IDs from its base on (1000, 2000, ...).
std::int64_t departmentBase(int department) {
    return 1000 * (department + 1);
}

// Eight departments of two classes and four tasks each, three periods a task, in twelve
// shared rooms over ten periods; the ten teachers teach across departments, so programs
// meet one another's teachers as well as one another's cells.
void fillEightDepartments(db::Connection& c) {
    db::Transaction tx(c);
    for (int r = 1; r <= kRooms; ++r)
        c.execute("INSERT INTO Room (编号, 教室, 类型) VALUES (?, ?, '普通')",
                  {"R" + std::to_string(r), "一教" + std::to_string(100 + r)});
    for (std::size_t p = 0; p < kPeriods.size(); ++p)
        c.execute("INSERT INTO Period (编号, 节时) VALUES (?, ?)",
                  {"P" + std::to_string(p + 1), kPeriods[p]});
    c.execute(
        "INSERT INTO Curriculum (教室, 节时) SELECT r.编号, p.编号 FROM Room r, Period p ORDER BY "
        "r.ID, p.ID");
    c.execute("UPDATE Curriculum SET 编号 = CAST(ID AS TEXT)");
    c.execute("INSERT INTO Teacher (教工号, 姓名) VALUES ('0000000', '待定')");
    for (int t = 1; t <= kTeachers; ++t)
        c.execute("INSERT INTO Teacher (教工号, 姓名) VALUES (?, ?)",
                  {std::to_string(1000000 + t), "教师" + std::to_string(t)});
    c.execute("INSERT INTO Course (编号, 课程) VALUES ('K1', '高等数学')");
    for (int d = 0; d < kDepartments; ++d) {
        const std::string dept = "0" + std::to_string(d + 1), name = "系" + std::to_string(d + 1);
        c.execute("INSERT INTO Dept (编号, 教学部) VALUES (?, ?)", {dept, name});
        c.execute("INSERT INTO \"system\" (DeptID, Dept, param1, param2) VALUES (?, ?, ?, ?)",
                  {dept, name, std::to_string(10000 * (d + 1)), std::to_string(departmentBase(d))});
        for (int k = 1; k <= 2; ++k)
            c.execute(
                "INSERT INTO Class (班号, 班级, 年级, 教学部, 班级人数) VALUES (?, ?, '25', ?, 40)",
                {"C" + dept + std::to_string(k), name + std::to_string(k) + "班", dept});
        for (int t = 1; t <= kTasksPerDepartment; ++t) {
            const std::int64_t id = departmentBase(d) + t;
            const std::string code = std::to_string(id),
                              className = name + std::to_string(t % 2 + 1) + "班";
            c.execute(
                "INSERT INTO CoursePlan (编号, 年级, 学期, 课程编号, 周学时) VALUES (?, '25', "
                "'261', 'K1', 3)",
                {"CP" + code});
            c.execute(
                "INSERT INTO CoursePlanTask (ID, 任务编号, 开课编号, 班号, 排课任务编号, 是否单班, "
                "是否设置, 排课班) "
                "VALUES (?, ?, ?, ?, ?, 1, 1, ?)",
                {id, "CPT" + code, "CP" + code, "C" + dept + std::to_string(t % 2 + 1), code,
                 className});
            c.execute(
                "INSERT INTO CrcTask (ID, 编号, 任务编号, 排课班, 待排节, 已排节, 待排周, "
                "主讲教师) "
                "VALUES (?, ?, ?, ?, ?, 0, 16, ?)",
                {id, code, "CPT" + code, className, std::int64_t{kPeriodsPerTask},
                 std::to_string(1000000 + (d * kTasksPerDepartment + t) % kTeachers + 1)});
        }
    }
    tx.commit();
    db::schema::refreshCrosstabViews(c);
}

struct Tally {
    int operations = 0;
    int placements = 0;  // lessons placed, moves' included
    int removals = 0;
    int moves = 0;
    int refusals =
        0;  // a teacher or class busy, the cell taken or free, a lock waited for too long
    int errors = 0;
    int foreignWrites = 0;  // another department's lesson removed or moved
    int foreignTries = 0;   // tries at another department's lesson, each to be refused
};

bool ownTask(const std::string& code, int department) {
    const std::int64_t id = std::atoll(code.c_str());
    return id >= departmentBase(department) && id < departmentBase(department) + 1000;
}

std::string deptId(int department) {
    return "0" + std::to_string(department + 1);
}

// One department's program, logged in as its department's role: random placements of its
// tasks anywhere, removals and moves of its own placed lessons, and now and then a try at
// removing another department's lesson, which the server must refuse. Every error's text
// goes to `errorLog`.
Tally soak(const std::string& uri, int department, Clock::time_point until,
           const std::string& errorLog) {
    db::Connection c;
    c.setTarget(
        testing_support::withUser(uri, db::deptRoleName(db::targetName(uri), deptId(department))),
        std::string(db::kDatabasePassword));
    c.open();
    db::Query q(c);
    q.open("SELECT 编号 FROM CrcTask WHERE ID >= ? AND ID < ?",
           {departmentBase(department), departmentBase(department) + 1000});
    const std::vector<std::string> tasks = q.columnTexts(0);
    q.open("SELECT 编号 FROM Curriculum");
    const std::vector<std::string> cells = q.columnTexts(0);

    business::TCrcDBProcess engine(c, "待定");
    std::mt19937 random(department + 1);
    auto pick = [&](const std::vector<std::string>& v) { return v[random() % v.size()]; };
    std::ofstream errors(errorLog);
    Tally tally;
    while (Clock::now() < until) {
        // Only this program moves its own lessons, so a cell it finds holding one still does.
        q.open(
            "SELECT c.编号 FROM Curriculum c JOIN CrcTask t ON t.编号 = c.排课任务编号 "
            "WHERE c.是否已排 = 1 AND t.ID >= ? AND t.ID < ?",
            {departmentBase(department), departmentBase(department) + 1000});
        const std::vector<std::string> mine = q.columnTexts(0);
        q.open(
            "SELECT c.编号 FROM Curriculum c JOIN CrcTask t ON t.编号 = c.排课任务编号 "
            "WHERE c.是否已排 = 1 AND (t.ID < ? OR t.ID >= ?)",
            {departmentBase(department), departmentBase(department) + 1000});
        const std::vector<std::string> others = q.columnTexts(0);
        business::TRoomCrc cell;
        business::TCrcTaskRemain task;
        std::string message, second;
        PlacementOutcome outcome;
        const unsigned kind = mine.empty() ? 0 : random() % 11;
        if (kind == 10 && !others.empty()) {
            cell.FCode = pick(others);
            ++tally.foreignTries;
            outcome = engine.RemoveTask(cell, task, message);
            if (outcome == PlacementOutcome::Done) {
                ++tally.foreignWrites;
                errors << "removed another department's lesson: " << task.FCode << '\n';
            } else if (outcome == PlacementOutcome::Error &&
                       message.find("没有权限") == std::string::npos) {
                ++tally.errors;  // refused for another reason than the rights
                errors << message << '\n';
            }
            ++tally.operations;
            continue;
        }
        if (kind < 5 || kind == 10) {
            task.FCode = pick(tasks);
            cell.FCode = pick(cells);
            outcome = engine.PlaceTask(task, cell, message);
            if (outcome == PlacementOutcome::Done) ++tally.placements;
        } else if (kind < 8) {
            cell.FCode = pick(mine);
            outcome = engine.RemoveTask(cell, task, message);
            if (outcome == PlacementOutcome::Done) ++tally.removals;
        } else {
            cell.FCode = pick(mine);
            business::TRoomCrc to;
            to.FCode = pick(cells);
            outcome = engine.MoveTask(cell, to, task, message, second);
            if (outcome == PlacementOutcome::Done) {
                ++tally.moves;
                ++tally.placements;
            }
        }
        ++tally.operations;
        if (outcome == PlacementOutcome::Done && !ownTask(task.FCode, department)) {
            ++tally.foreignWrites;
            errors << "another department's lesson: " << task.FCode << '\n';
        }
        if (outcome == PlacementOutcome::Refused || outcome == PlacementOutcome::NothingDone)
            ++tally.refusals;
        if (outcome == PlacementOutcome::Error) {
            const std::string text = message + second;
            if (text.find("lock timeout") != std::string::npos) {
                ++tally.refusals;
            } else {
                ++tally.errors;
                errors << text << '\n';
            }
        }
    }
    return tally;
}

TEST(DepartmentSoakTest, EightDepartmentsAtOnceOnOneServerDatabase) {
    SKIP_WITHOUT_SERVER(testing_support::Engine::PostgreSQL);
    testing_support::EngineDatabase database(testing_support::Engine::PostgreSQL,
                                             testing_support::EngineDatabase::Contents::Schema);
    fillEightDepartments(database.connection);
    db::initServerRights(database.target);
    database.connection.close();  // the children open their own; none shares the parent's
    testing_support::TempDir dir;

    const auto until = Clock::now() + kSoakTime;
    std::vector<pid_t> children;
    for (int d = 0; d < kDepartments; ++d) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                const Tally t =
                    soak(database.target, d, until, dir.file("errors" + std::to_string(d)));
                std::ofstream(dir.file("tally" + std::to_string(d)))
                    << t.operations << ' ' << t.placements << ' ' << t.removals << ' ' << t.moves
                    << ' ' << t.refusals << ' ' << t.errors << ' ' << t.foreignWrites << ' '
                    << t.foreignTries << '\n';
            } catch (const std::exception& e) {
                std::ofstream(dir.file("errors" + std::to_string(d)), std::ios::app)
                    << e.what() << '\n';
                status = 1;
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program failed";
    }

    int placements = 0, refusals = 0;
    for (int d = 0; d < kDepartments; ++d) {
        Tally t;
        std::ifstream(dir.file("tally" + std::to_string(d))) >> t.operations >> t.placements >>
            t.removals >> t.moves >> t.refusals >> t.errors >> t.foreignWrites >> t.foreignTries;
        std::ifstream log(dir.file("errors" + std::to_string(d)));
        const std::string errors((std::istreambuf_iterator<char>(log)), {});
        EXPECT_EQ(t.errors, 0) << "department " << d + 1 << ": " << errors;
        EXPECT_EQ(t.foreignWrites, 0) << "department " << d + 1 << ": " << errors;
        // A program waiting its turn for the write lock still gets on with its work.
        EXPECT_GE(t.placements, 20) << "department " << d + 1;
        EXPECT_GT(t.removals, 0) << "department " << d + 1;
        EXPECT_GT(t.moves, 0) << "department " << d + 1;
        EXPECT_GT(t.foreignTries, 0) << "department " << d + 1;
        placements += t.placements;
        refusals += t.refusals;
        std::cout << "department " << d + 1 << ": " << t.operations << " operations, "
                  << t.placements << " placed, " << t.removals << " removed, " << t.moves
                  << " moved, " << t.refusals << " refused, " << t.foreignTries
                  << " tries at others' lessons refused\n";
    }
    RecordProperty("placements", placements);
    RecordProperty("refusals", refusals);

    db::Connection c;
    c.setTarget(database.target, std::string(db::kDatabasePassword));
    c.open();
    // No teacher and no class in two rooms at one period.
    EXPECT_EQ(testing_support::rowsOf(
                  c,
                  "SELECT t.主讲教师, c.节时 FROM Curriculum c JOIN CrcTask t ON t.编号 = "
                  "c.排课任务编号 WHERE c.是否已排 = 1 GROUP BY t.主讲教师, c.节时 "
                  "HAVING count(*) > 1"),
              std::vector<std::string>{});
    EXPECT_EQ(testing_support::rowsOf(
                  c,
                  "SELECT t.排课班, c.节时 FROM Curriculum c JOIN CrcTask t ON t.编号 = "
                  "c.排课任务编号 WHERE c.是否已排 = 1 GROUP BY t.排课班, c.节时 "
                  "HAVING count(*) > 1"),
              std::vector<std::string>{});
    EXPECT_EQ(testing_support::problemLines(business::ConflictList(c, "待定")),
              std::vector<std::string>{});
    // Every task's counters are its cells, and its periods are all still there.
    EXPECT_EQ(testing_support::rowsOf(
                  c,
                  "SELECT t.编号, t.已排节, t.待排节, (SELECT count(*) FROM Curriculum c "
                  "WHERE c.排课任务编号 = t.编号 AND c.是否已排 = 1) AS cells "
                  "FROM CrcTask t WHERE t.已排节 <> (SELECT count(*) FROM Curriculum c "
                  "WHERE c.排课任务编号 = t.编号 AND c.是否已排 = 1) "
                  "OR t.已排节 + t.待排节 <> ?",
                  {std::int64_t{kPeriodsPerTask}}),
              std::vector<std::string>{});
    EXPECT_EQ(testing_support::problemLines(business::ConsistencyCheck(c)),
              std::vector<std::string>{});
}

}  // namespace
