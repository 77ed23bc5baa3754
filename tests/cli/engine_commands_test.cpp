// The commands take a server database's URI wherever they take a file, and answer alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

#include "tests/cli/cli_run.h"
#include "tests/support/engine_database.h"

namespace {

using testing_support::cli;
using testing_support::CliRun;
using testing_support::Engine;
using testing_support::NewTarget;

// The server folds the ASCII names of tables to lower case and lists them so: `info`'s
// lines are compared without ASCII case and in order.
std::string caseAndOrderIgnored(std::string out) {
    // Casting to unsigned char keeps tolower's argument in range for the UTF-8 bytes of the
    // Chinese text.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Sorting the lines makes the order in which tables are listed irrelevant.
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const auto& line : lines) sorted += line + '\n';
    return sorted;
}

// One demo college in a file and one made on the server, by `init --demo` on each.
class ServerAndFile : public ::testing::TestWithParam<std::vector<std::string>> {
protected:
    static void SetUpTestSuite() {
        // Without a server, both pointers stay null; each test skips before it uses them.
        if (!testing_support::serverAvailable()) return;
        file = new NewTarget(Engine::SQLite);
        server = new NewTarget(Engine::PostgreSQL);
        for (const auto* place : {file, server}) {
            const CliRun made = cli({"init", place->target, "--demo"});
            ASSERT_EQ(made.exitCode, 0) << made.out;
        }
    }
    static void TearDownTestSuite() {
        delete file;
        delete server;
        file = server = nullptr;
    }
    // The command with the college's target after its name.
    static std::vector<std::string> on(const NewTarget* place, std::vector<std::string> command) {
        // For example, {"suggest", "1028", "--limit", "5"} becomes {"suggest", target, "1028",
        // "--limit", "5"}.
        command.insert(command.begin() + 1, place->target);
        return command;
    }
    static inline NewTarget* file = nullptr;
    static inline NewTarget* server = nullptr;
};

TEST_P(ServerAndFile, AnswersAsOnAFile) {
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    const CliRun onFile = cli(on(file, GetParam()));
    const CliRun onServer = cli(on(server, GetParam()));
    EXPECT_EQ(onServer.exitCode, onFile.exitCode) << onServer.out;
    // Only `info` is compared after case folding and sorting; every other command must print byte
    // for byte the same text.
    if (GetParam().front() == "info")
        EXPECT_EQ(caseAndOrderIgnored(onServer.out), caseAndOrderIgnored(onFile.out));
    else
        EXPECT_EQ(onServer.out, onFile.out);
    // Both runs printing little or nothing would match trivially, so the file's output must exceed
    // 20 bytes.
    EXPECT_GT(onFile.out.size(), 20u) << onFile.out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ServerAndFile,
    ::testing::Values(
        std::vector<std::string>{"info"}, std::vector<std::string>{"check"},
        std::vector<std::string>{"score"},
        std::vector<std::string>{"query",
                                 "SELECT 教室, 节时, 排课任务编号 FROM vCrcRoom WHERE "
                                 "是否已排 = 1 ORDER BY ID LIMIT 30"},
        std::vector<std::string>{"suggest", "1028", "--limit", "5"},
        // A crosstab's columns are titled by the periods, 一12D, 一12S, ...
        std::vector<std::string>{"query", "SELECT * FROM vcCrcRoom ORDER BY 1 LIMIT 5"}));

class EngineCommands : public ::testing::TestWithParam<Engine> {
protected:
    // Each test gets a fresh demo college on its engine; a second `init` on the same target must
    // refuse with exit 1.
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        place = std::make_unique<NewTarget>(GetParam());
        const CliRun made = cli({"init", college(), "--demo"});
        ASSERT_EQ(made.exitCode, 0) << made.out;
        EXPECT_EQ(cli({"init", college(), "--demo"}).exitCode, 1) << "never over what is there";
    }
    const std::string& college() const { return place->target; }
    std::string query(const std::string& sql) const { return cli({"query", college(), sql}).out; }
    std::unique_ptr<NewTarget> place;
};

TEST_P(EngineCommands, PlaceAndRemoveAreLoggedAndRefusedAlike) {
    // The demo cell 一教101/一56S is occupied, so the remove succeeds. Task 1028 is then placed
    // there. Read newest first, the log shows Add and then Delete.
    CliRun r = cli({"remove", college(), "一教101", "一56S"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(cli({"remove", college(), "一教101", "一56S"}).exitCode, 3);
    r = cli({"place", college(), "1028", "一教101", "一56S"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.rfind("排入: 一56S 一教101 (", 0), 0u) << r.out;
    EXPECT_EQ(cli({"place", college(), "1028", "一教101", "一56S"}).exitCode, 3);
    EXPECT_EQ(query("SELECT 操作, 参数1, 参数2 FROM CCLog ORDER BY ID DESC LIMIT 2"),
              "操作\t参数1\t参数2\nAdd\t1028\t一教101\nDelete\t一教101\t一56S\n");
    EXPECT_EQ(cli({"check", college()}).exitCode, 0);
}

TEST_P(EngineCommands, WishesAndExportsWork) {
    CliRun r = cli({"wish", college(), "--teacher", "宋露媛", "--set", "一12D,一12S"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Setting a period that is already forbidden still exits 0, and the teacher keeps two rows,
    // not three.
    r = cli({"wish", college(), "--teacher", "宋露媛", "--set", "一12D"});  // already forbidden
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(query("SELECT Count(*) AS n FROM TeacherNoTime"), "n\n2\n");
    testing_support::TempDir out;
    r = cli({"export", college(), "class", "24网络3班", "--out", out.file("class.xlsx")});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(out.file("class.xlsx")));
}

// Each test name is suffixed with engineName of its engine.
INSTANTIATE_TEST_SUITE_P(Engines, EngineCommands,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

}  // namespace
