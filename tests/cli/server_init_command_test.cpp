// `tessory-cli server-init`: the login roles of a college on a server, and what a
// department's role may then do with the other commands.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/cli/cli_run.h"
#include "tests/support/engine_database.h"

namespace {

using testing_support::cli;
using testing_support::CliDemo;
using testing_support::Engine;

class ServerInitCommandTest : public CliDemo {};

TEST_F(ServerInitCommandTest, ACopiedCollegeKeepsItsDataAndEachDepartmentWorksAsItself) {
    // The test only runs when a PostgreSQL server is available.
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    // The demo college is copied into the empty server database before any roles are made.
    ASSERT_EQ(cli({"copy", demo, server.uri}).exitCode, 0);
    const std::string dept01 = server.name() + "_dept_01";
    // Both runs have to print the same role list, so server-init can be run again on a database
    // that already has its roles.
    for (int run = 0; run < 2; ++run) {  // a second run changes nothing
        const auto made = cli({"server-init", server.uri});
        ASSERT_EQ(made.exitCode, 0) << made.out;
        // Each output line gives a role name, a tab, and what the role stands for: the office, or
        // a department by its number and name.
        EXPECT_NE(made.out.find(server.name() + "_office\t教务处"), std::string::npos) << made.out;
        EXPECT_NE(made.out.find(dept01 + "\t01 信息工程系"), std::string::npos) << made.out;
        EXPECT_NE(made.out.find(server.name() + "_dept_03\t03"), std::string::npos) << made.out;
        EXPECT_NE(made.out.find("PASSWORD"), std::string::npos) << made.out;
    }
    // withUser gives the server URI with the login changed to the department-01 role, so the
    // commands below run as that role.
    const std::string asDept01 = testing_support::withUser(server.uri, dept01);
    const auto info = cli({"info", asDept01});
    ASSERT_EQ(info.exitCode, 0) << info.out;
    EXPECT_NE(info.out.find("教学部\t信息工程系\n"), std::string::npos) << info.out;

    // The demo's first room: its lessons of 01's tasks (IDs 1001…1999) and of another's.
    const auto cells = cli(
        {"query", server.uri,
         "SELECT r.教室, p.节时, c.排课任务编号 FROM Curriculum c JOIN Room r ON r.编号 = c.教室 "
         "JOIN Period p ON p.编号 = c.节时 WHERE c.是否已排 = 1 AND c.排课任务编号 <> '' "
         "ORDER BY c.ID"});
    std::string own, other;
    std::istringstream lines(cells.out);
    for (std::string line; std::getline(lines, line);) {
        // Each row is room, period and task, separated by tabs. Splitting at the last tab gives
        // the task on its own and leaves "room\tperiod" as where.
        const auto last = line.rfind('\t');
        const std::string task = line.substr(last + 1), where = line.substr(0, last);
        // Only the first matching lesson is kept: a 4-character task starting with '1' belongs to
        // department 01, and one starting with '2' belongs to another department.
        if (task.size() == 4 && task[0] == '1' && own.empty()) own = where;
        if (task.size() == 4 && task[0] == '2' && other.empty()) other = where;
    }
    ASSERT_FALSE(own.empty() || other.empty()) << cells.out;
    // remove takes the room and the period as separate arguments, so where is split at its tab.
    auto removeAt = [&](const std::string& where) {
        const auto tab = where.find('\t');
        return cli({"remove", asDept01, where.substr(0, tab), where.substr(tab + 1)});
    };
    // Removing another department's lesson is refused with a permission message, while removing
    // its own lesson works.
    const auto refused = removeAt(other);
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.out.find("没有权限"), std::string::npos) << refused.out;
    const auto removed = removeAt(own);
    EXPECT_EQ(removed.exitCode, 0) << removed.out;
}

TEST_F(ServerInitCommandTest, AnEmptyServerDatabaseGetsTheSchema) {
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    const auto made = cli({"server-init", server.uri});
    ASSERT_EQ(made.exitCode, 0) << made.out;
    const auto info =
        cli({"info", testing_support::withUser(server.uri, server.name() + "_office")});
    ASSERT_EQ(info.exitCode, 0) << info.out;
    EXPECT_NE(info.out.find("教学部\t教务处"), std::string::npos) << info.out;
}

// No server is needed here, because a file target is refused before any connection to a server.
TEST_F(ServerInitCommandTest, RefusesAFile) {
    const std::string file = copy("file.dat");
    const auto refused = cli({"server-init", file});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("是文件，文件没有登录角色"), std::string::npos) << refused.out;
}

TEST_F(ServerInitCommandTest, RefusesARoleThatMayNotCreateRoles) {
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    ASSERT_EQ(cli({"server-init", server.uri}).exitCode, 0);
    // After server-init, the office role has no right to create roles, so running server-init
    // again as that role fails.
    const auto refused =
        cli({"server-init", testing_support::withUser(server.uri, server.name() + "_office")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("不能建立角色"), std::string::npos) << refused.out;
}

}  // namespace
