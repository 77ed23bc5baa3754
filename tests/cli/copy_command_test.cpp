// `tessory-cli copy`: a college from a file to a server database and back, whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/connection.h"
#include "db/names.h"
#include "tests/cli/cli_run.h"
#include "tests/support/engine_database.h"

namespace {

using testing_support::cli;
using testing_support::CliDemo;
using testing_support::Engine;

// Takes CliDemo's shared demo file and temporary folder.
class CopyCommandTest : public CliDemo {};

TEST_F(CopyCommandTest, ADemoCollegeGoesToTheServerAndBackUnchanged) {
    // Skipped when no PostgreSQL server is reachable.
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    const auto there = cli({"copy", demo, server.uri});
    ASSERT_EQ(there.exitCode, 0) << there.out;
    // The copy reports its tables with tab-separated counts, and the check requires CCLog among
    // them.
    EXPECT_NE(there.out.find("CCLog\t"), std::string::npos) << there.out;  // the log goes too

    const std::string back = dir->file("back.dat");
    const auto again = cli({"copy", server.uri, back});
    ASSERT_EQ(again.exitCode, 0) << again.out;

    db::Connection original;
    original.setTarget(demo, std::string(db::kDatabasePassword));
    original.openReadOnly();
    const auto tables = original.tableNames();
    // More than 20 tables guards against the loop below passing vacuously on an empty list.
    ASSERT_GT(tables.size(), 20u);
    for (const auto& table : tables) {
        const auto rows = db::toInteger(original.scalar("SELECT Count(*) FROM " + db::quoteName(table)));
        // Each table of the original is compared with the round-tripped file. Both sides must
        // report the same row count, with no new records and no unequal ones.
        const auto compared = cli({"compare", demo, back, table});
        ASSERT_EQ(compared.exitCode, 0) << table << compared.out;
        const std::string expected = "B中比较记录 " + std::to_string(rows) + ",新记录 0条;A中比较记录 " +
                                     std::to_string(rows) + ",新记录 0,不等记录 0,相等记录 " +
                                     std::to_string(rows);
        EXPECT_NE(compared.out.find(expected), std::string::npos) << table << ": " << compared.out;
    }
}

TEST_F(CopyCommandTest, RefusesATargetThatHoldsSomething) {
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    ASSERT_EQ(cli({"copy", demo, server.uri}).exitCode, 0);
    const auto onto = cli({"copy", demo, server.uri});
    EXPECT_NE(onto.exitCode, 0);
    EXPECT_NE(onto.out.find("数据库不是空的"), std::string::npos) << onto.out;

    // Copying from the server onto a file that already exists must fail and leave its bytes
    // unchanged.
    const std::string existing = copy("existing.dat");
    const auto before = testing_support::fileBytes(existing);
    EXPECT_NE(cli({"copy", server.uri, existing}).exitCode, 0);
    EXPECT_EQ(testing_support::fileBytes(existing), before);
}

}  // namespace
