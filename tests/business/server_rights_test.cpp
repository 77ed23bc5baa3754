// What each login role that server-init makes may do, through the business layer, on the
// private test server (skipped without one).
#include <gtest/gtest.h>

#include <functional>

#include "business/auto_placement.h"
#include "business/course_plan_task.h"
#include "business/crc_task.h"
#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/wishes.h"
#include "business/working_context.h"
#include "db/server_rights.h"
#include "db/transaction.h"
#include "tests/business/small_college.h"
#include "tests/support/engine_database.h"

namespace {

using testing_support::Engine;

// The small college, its tasks 1001…1005 and classes C1…C3 of 信息系 (01: scheduling tasks
// 1001…1999, course-plan tasks up to 100), and 机电系 (02: 2001…2999, above 100) with
// class C4 and task 2001. Placed: 1002 in cell 5 (一教102 一12S), 2001 in cell 4
// (一教102 一12D).
void fillTwoDepartments(db::Connection& c) {
    // On top of the small college, two "system" rows give each department its param1/param2
    // numbering bases. Only 信息系 is marked IsActive.
    testing_support::fillSmallCollege(c);
    c.executeScript(R"(
        INSERT INTO "system" (ID, DeptID, Dept, IsActive, param1, param2) VALUES
            (1, '01', '信息系', 1, '0', '1000'), (2, '02', '机电系', 0, '100', '2000');
        INSERT INTO Class (班号, 班级, 年级, 专业, 教学部, 班级人数) VALUES ('C4', '25机电1班', '25', '机电', '02', 30);
        INSERT INTO CoursePlanTask (ID, 任务编号, 开课编号, 班号, 排课任务编号, 是否单班, 是否设置, 排课班) VALUES
            (101, 'CPT101', 'CP2', 'C4', '2001', 1, 1, '25机电1班');
        INSERT INTO CrcTask (ID, 编号, 任务编号, 排课班, 待排节, 已排节, 待排周, 主讲教师) VALUES
            (2001, '2001', 'CPT101', '25机电1班', 1, 1, 16, '0000000');
        UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '2001', 排课权重 = 100 WHERE 编号 = '4';
        UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002', 排课权重 = 100 WHERE 编号 = '5';
        UPDATE CrcTask SET 待排节 = 1, 已排节 = 1 WHERE 编号 = '1002';
    )");
}

class ServerRightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp also skips the test body, so no test below runs without the
        // server.
        if (!testing_support::serverAvailable()) GTEST_SKIP() << "TESSORY_TEST_PG is not set";
        server = std::make_unique<testing_support::ServerDatabase>();
        // The fill function runs as the database is created. initServerRights then makes the login
        // roles and returns them in a fixed order.
        db::schema::createDatabase(server->uri, "", fillTwoDepartments);
        roles = db::initServerRights(server->uri);
    }
    std::string roleUri(const std::string& role) {
        // The same server URI with its login user replaced by the given role, so each connection
        // acts with that role's rights only.
        return testing_support::withUser(server->uri, role);
    }
    std::string office() { return db::officeRoleName(server->name()); }
    std::string dept(const std::string& id) { return db::deptRoleName(server->name(), id); }
    // Reads through the server URI's own user, so the result does not depend on any role's rights.
    // The tests use it to confirm that a refused write left the stored row as it was.
    db::Value adminScalar(const std::string& sql, const db::Params& params = {}) {
        db::Connection c;
        c.setTarget(server->uri, "");
        return c.scalar(sql, params);
    }

    std::unique_ptr<testing_support::ServerDatabase> server;
    std::vector<db::ServerRole> roles;
};

TEST_F(ServerRightsTest, MakesTheOfficeAndOneRolePerDepartment) {
    // The office role comes first, with an empty deptId, followed by one role per "system" row in
    // ID order.
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_EQ(roles[0].name, office());
    EXPECT_EQ(roles[0].deptId, "");
    EXPECT_EQ(roles[1].name, dept("01"));
    EXPECT_EQ(roles[1].dept, "信息系");
    EXPECT_EQ(roles[2].name, dept("02"));
    EXPECT_EQ(
        db::toInteger(adminScalar("SELECT Count(*) FROM pg_roles WHERE rolname = ANY (?)",
                                  {"{" + office() + "," + dept("01") + "," + dept("02") + "}"})),
        3);
}

// One thing a department's program does, on 信息系's (01's) tasks and lessons; "" when it
// was done, else what the program said.
struct Operation {
    const char* name;
    std::function<std::string(db::Connection&)> run;
    // Operations that report only a bool can be checked for "not done" but not for the refusal
    // text.
    bool namesTheRefusal = true;  // false: the store answers only yes or no
};

std::string placement(business::PlacementOutcome outcome, const std::string& message) {
    // Maps an engine outcome to the Operation convention: Done gives "", a refusal with an empty
    // message gives "nothing done", so it still counts as not done, and any other refusal gives
    // the engine's message.
    return outcome == business::PlacementOutcome::Done ? ""
           : message.empty()                           ? "nothing done"
                                                       : message;
}

// Every operation touches 信息系 data: placing task 1003 into cell 7, removing 1002 from cell 5,
// moving cell 5 to cell 8, and creating, changing and deleting tasks. It also writes wishes, a log
// line and runs an automatic placement.
const Operation kOperations[] = {
    {"place",
     [](db::Connection& c) {
         business::TCrcDBProcess engine(c, "待定");
         business::TCrcTaskRemain task;
         task.FCode = "1003";
         business::TRoomCrc cell;
         cell.FCode = "7";
         std::string message;
         return placement(engine.PlaceTask(task, cell, message), message);
     }},
    {"remove",
     [](db::Connection& c) {
         business::TCrcDBProcess engine(c, "待定");
         business::TCrcTaskRemain task;
         business::TRoomCrc cell;
         cell.FCode = "5";
         std::string message;
         return placement(engine.RemoveTask(cell, task, message), message);
     }},
    {"move",
     [](db::Connection& c) {
         business::TCrcDBProcess engine(c, "待定");
         business::TCrcTaskRemain task;
         business::TRoomCrc from, to;
         from.FCode = "5";
         to.FCode = "8";
         std::string removal, placed;
         const auto outcome = engine.MoveTask(from, to, task, removal, placed);
         // Both messages are joined, so a refusal from either the removal or the placing step
         // shows.
         return placement(outcome, removal + placed);
     }},
    {"create task",
     [](db::Connection& c) {
         business::TCrcTaskDBProcess tasks(c);
         business::TCrcTask task;
         task.FTeachingGroup = "25软件1班";
         task.FPeriodsToPlace = 2;
         try {
             // InsertCrcTask reports failure by throwing db::Error; the text is returned so the
             // refusal wording can be checked.
             tasks.InsertCrcTask(task, "01");
             return std::string();
         } catch (const db::Error& e) {
             return std::string(e.what());
         }
     }},
    {"change task",
     [](db::Connection& c) {
         business::TCrcTaskDBProcess tasks(c);
         business::TCrcTask task;
         task.FCode = "1003";
         if (!tasks.GetCrcTaskByCode(task)) return std::string("no task");
         task.FMemo = "改过";
         // UpdateCrcTask answers only true or false, hence the false flag on namesTheRefusal
         // below.
         return tasks.UpdateCrcTask(task) ? std::string() : std::string("not saved");
     },
     false},
    {"delete task",
     [](db::Connection& c) {
         business::TCrcTaskDBProcess tasks(c);
         business::TCrcTask task;
         task.FCode = "1005";
         return tasks.DeleteCrcTask(task) ? std::string() : std::string("not deleted");
     },
     false},
    {"create course-plan task",
     [](db::Connection& c) {
         business::TCoursePlanTaskDBProcess tasks(c);
         business::TCoursePlanTask task;
         task.FPlanCode = "CP3";
         task.FClassCode = "C1";
         try {
             tasks.InsertTask(task, "01");
             return std::string();
         } catch (const db::Error& e) {
             return std::string(e.what());
         }
     }},
    {"automatic placement",
     [](db::Connection& c) {
         business::TAutoPlacement run(c, "待定", "信息系");
         business::TAutoPlacementOptions options;
         options.taskCodes = {"1003"};
         // The short time limit and move budget keep the run brief. Success here means at least
         // one period was placed.
         options.timeLimit = std::chrono::milliseconds(2000);
         options.moveBudget = 200;
         const auto result = run.Run(options);
         if (!result.error.empty()) return result.error;
         return result.placed > 0 ? std::string()
                                  : "placed " + std::to_string(result.placed) + ", refused " +
                                        std::to_string(result.refused);
     },
     false},
    {"time and room wishes of a task",
     [](db::Connection& c) {
         business::TWishStore wishes(c);
         try {
             // Forbidding and then allowing the same period makes both kinds of wish write run
             // under the role's rights.
             wishes.Forbid(business::WishOwner::Task, "1003", {"P1"});
             wishes.ForbidRooms("1003", {"R1"});
             wishes.Allow(business::WishOwner::Task, "1003", {"P1"});
             return std::string();
         } catch (const db::Error& e) {
             return std::string(e.what());
         }
     }},
    {"log line",
     [](db::Connection& c) {
         business::TCCLog log(c);
         log.FModule = "Curriculum";
         log.FOperation = "Add";
         log.FPerson = "信息系";
         // WriteLine returns false on failure, and LastError supplies the text checked for "没有权限".
         return log.WriteLine() ? std::string() : log.LastError();
     }},
};

TEST_F(ServerRightsTest, OwnDepartmentAndOfficeMayOtherDepartmentMayNot) {
    struct Who {
        std::string role;
        bool allowed;
    };
    // 信息系's own role and the office must do every operation; 机电系's role must be refused each one.
    for (const Who& who : {Who{dept("01"), true}, Who{office(), true}, Who{dept("02"), false}}) {
        for (const auto& op : kOperations) {
            SCOPED_TRACE(who.role + ": " + op.name);
            db::Connection c;
            c.setTarget(roleUri(who.role), "");
            c.open();
            db::Transaction undone(c);  // each case starts from the same college
            const std::string outcome = op.run(c);
            if (who.allowed) {
                EXPECT_EQ(outcome, "");
            } else {
                EXPECT_NE(outcome, "");
                if (op.namesTheRefusal)
                    EXPECT_NE(outcome.find("没有权限"), std::string::npos) << outcome;
            }
        }
    }
}

TEST_F(ServerRightsTest, ARawWriteOnAnotherDepartmentsTaskIsRefusedByName) {
    db::Connection c;
    c.setTarget(roleUri(dept("02")), "");
    try {
        // A raw UPDATE from 机电系's role on 信息系's task 1001 must throw, and the error must name the
        // table.
        c.execute("UPDATE CrcTask SET 备注 = 'x' WHERE 编号 = '1001'");
        FAIL() << "written";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("没有权限：本登录角色不能修改表 CrcTask"),
                  std::string::npos)
            << e.what();
    }
    // Tables no department writes at all.
    EXPECT_THROW(c.execute("UPDATE Teacher SET 姓名 = 'x'"), db::Error);
    // Writing the 教室 column of a lesson throws for a department role, unlike the clearing update
    // below.
    EXPECT_THROW(c.execute("UPDATE Curriculum SET 教室 = 'R3' WHERE 编号 = '5'"), db::Error);
    // Another department's lesson stays where it is, and the write is not taken for done.
    EXPECT_EQ(c.execute("UPDATE Curriculum SET 排课任务编号 = '', 是否已排 = 0 WHERE 编号 = '5'"),
              0);
    EXPECT_EQ(db::toText(adminScalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = '5'")),
              "1002");
}

TEST_F(ServerRightsTest, TheActiveDepartmentIsTheRoles) {
    struct Case {
        std::string role;
        std::string dept, param2;
    };
    // The shared row marks 信息系 active; only a role without a department goes by it.
    const std::string admin = db::toText(adminScalar("SELECT current_user"));
    // 机电系's role gets its own department and base even though its row is inactive. The office gets
    // an empty department and "0".
    for (const Case& k : {Case{dept("02"), "机电系", "2000"}, Case{dept("01"), "信息系", "1000"},
                          Case{office(), "", "0"}, Case{admin, "信息系", "1000"}}) {
        SCOPED_TRACE(k.role);
        db::Connection c;
        c.setTarget(roleUri(k.role), "");
        business::TCurrentDept current(c);
        EXPECT_EQ(current.FDept, k.dept);
        EXPECT_EQ(current.FParam2, k.param2);
    }
}

TEST_F(ServerRightsTest, ADepartmentRoleCannotSwitchItsDepartment) {
    db::Connection c;
    c.setTarget(roleUri(dept("02")), "");
    business::TCurrentDept current(c);
    // Asking for the role's own department does nothing. Asking for another one throws, and the
    // shared row still marks 信息系 afterwards.
    EXPECT_NO_THROW(current.SetActiveDept("机电系"));  // its own: nothing to do
    try {
        current.SetActiveDept("信息系");
        FAIL() << "switched";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("教学部由登录角色决定"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(db::toText(adminScalar("SELECT Dept FROM \"system\" WHERE IsActive = 1")), "信息系");
}

TEST_F(ServerRightsTest, RunAgainItKeepsTheDataAndAddsANewDepartmentsRole) {
    {
        db::Connection c;
        c.setTarget(server->uri, "");
        c.execute(
            "INSERT INTO \"system\" (ID, DeptID, Dept, param1, param2) VALUES (3, '03', '外语系', "
            "'200', '3000')");
    }
    // A second run after adding department 03 returns four roles with 03 last. Stored lessons keep
    // their tasks, and tessory_roles records four rows.
    const auto again = db::initServerRights(server->uri);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[3].name, dept("03"));
    EXPECT_EQ(db::toText(adminScalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = '5'")),
              "1002");
    EXPECT_EQ(db::toInteger(adminScalar("SELECT Count(*) FROM tessory_roles")), 4);

    db::Connection c;
    c.setTarget(roleUri(dept("03")), "");
    business::TCrcTaskDBProcess tasks(c);
    business::TCrcTask task;
    task.FTeachingGroup = "25英语1班";
    // Under 03's role the first task gets code 3001, the next after that department's param2 base
    // of 3000. Inserting for department 01 throws.
    tasks.InsertCrcTask(task, "03");
    EXPECT_EQ(task.FCode, "3001");
    EXPECT_THROW(tasks.InsertCrcTask(task, "01"), db::Error);
}

TEST_F(ServerRightsTest, ARoleOfThatNameMadeElsewhereIsNotTakenOver) {
    {
        db::Connection c;
        c.setTarget(server->uri, "");
        c.execute(
            "INSERT INTO \"system\" (ID, DeptID, Dept, param1, param2) VALUES (3, '03', '外语系', "
            "'200', '3000')");
        // A role with the department role's name that the program did not make must make
        // initServerRights throw with "已经存在". tessory_roles must stay at three rows.
        c.execute("CREATE ROLE " + db::quoteName(dept("03")));
    }
    try {
        db::initServerRights(server->uri);
        FAIL() << "taken over";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("已经存在"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db::toInteger(adminScalar("SELECT Count(*) FROM tessory_roles")), 3);
}

}  // namespace
