// Files that are not what the program expects: each is refused with a message that says
// what is wrong, and none of them is changed by the attempt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/data_module.h"
#include "business/demo_college.h"
#include "business/placement_engine.h"
#include "business/working_context.h"
#include "db/access_check.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/reliability/file_state.h"
#include "tests/support/damaged_file.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::fileBytes;

// Opens a file as the program opens its own; answers the error's text, or "" when it opened.
std::string openAsProgram(const std::string& path) {
    db::Connection c;
    app::PrepareProgramConnection(c);
    c.setTarget(path, std::string(db::kDatabasePassword));
    try {
        c.open();
        business::TCurrentTerm term(c);
        return "";
    } catch (const db::Error& e) {
        return e.what();
    }
}

class BadFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo = dir.file("demo.dat");
        business::createCollege(demo, business::CollegeKind::Demo);
    }
    testing_support::TempDir dir;
    std::string demo;
};

TEST_F(BadFilesTest, EachKindOfBadFileIsRefusedWithItsReasonAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"zero-length", [](const std::string& p) { std::ofstream(p, std::ios::binary); },
         "不是本程序的数据文件"},
        {"truncated",
         [this](const std::string& p) {
             std::ofstream(p, std::ios::binary) << fileBytes(demo).substr(0, 60000);
         },
         "数据库文件已损坏"},
        {"one page damaged where the timetable never reads",
         [this](const std::string& p) {
             std::filesystem::copy_file(demo, p);
             testing_support::DamageFirstPageOf(p, "TeachingSection");
         },
         "数据库文件已损坏"},
        {"foreign", [](const std::string& p) { std::ofstream(p) << "课表\tnot a database\n"; },
         "不是数据库文件"},
        {"another program's tables",
         [](const std::string& p) {
             db::Connection::createFile(p, "other");
             db::Connection c;
             c.setTarget(p, "other");
             c.open();
             c.execute("CREATE TABLE Invoice (ID INTEGER PRIMARY KEY, Amount REAL)");
             c.execute("DROP TABLE " + db::quoteName(db::kAccessTable));  // no guard of ours
         },
         "缺少表 Term"},
        {"missing", [](const std::string&) {}, "无法打开数据库文件"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".dat");
        c.make(path);
        const bool existed = std::filesystem::exists(path);
        const std::string before = existed ? fileBytes(path) : "";
        const std::string error = openAsProgram(path);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << " names no file: " << error;
        EXPECT_EQ(std::filesystem::exists(path), existed) << c.name;
        if (existed) {
            EXPECT_EQ(fileBytes(path), before) << c.name << " was changed";
        }
    }
    EXPECT_EQ(openAsProgram(demo), "");
}

// Runs `work` in a child process that cannot write the file (as an unprivileged user
// when the tests run as root, who writes everywhere); answers its exit status.
int runWithoutWriteAccess(const std::string& path, const std::function<int()>& work) {
    chmod(path.c_str(), 0444);
    chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BadFilesTest, AWriteProtectedFileIsShownAndAWriteSaysWhyItFailed) {
    const std::string before = fileBytes(demo);
    const int status = runWithoutWriteAccess(demo, [this] {
        db::Connection c;
        app::PrepareProgramConnection(c);
        c.setTarget(demo, std::string(db::kDatabasePassword));
        c.open();  // still opens, for looking up
        if (!c.isReadOnly()) return 10;
        business::TCrcDBProcess engine(c, "待定");
        business::TRoomCrc cell;
        cell.FCode = db::toText(c.scalar("SELECT min(编号) FROM Curriculum WHERE 是否已排 = 1"));
        business::TCrcTaskRemain task;
        std::string message;
        if (engine.RemoveTask(cell, task, message) != business::PlacementOutcome::Error) return 11;
        return message.find("数据库文件只读，不能写入") != std::string::npos ? 0 : 12;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(demo), before);
}

TEST_F(BadFilesTest, AFileLockedByAnotherProgramIsWaitedFor) {
    // The other program holds the write lock for a second, then lets go.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        db::Connection c;
        c.setTarget(demo, std::string(db::kDatabasePassword));
        c.open();
        c.execute("BEGIN EXCLUSIVE");
        c.execute("UPDATE Curriculum SET 备注 = 备注 WHERE ID = 1");
        (void)!write(ready[1], "x", 1);
        sleep(1);
        c.execute("COMMIT");
        _exit(0);
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    db::Connection c;
    c.setTarget(demo, std::string(db::kDatabasePassword));
    c.open();
    business::TCrcDBProcess engine(c, "待定");
    business::TRoomCrc cell;
    cell.FCode = db::toText(c.scalar("SELECT min(编号) FROM Curriculum WHERE 是否已排 = 1"));
    business::TCrcTaskRemain task;
    std::string message;
    EXPECT_EQ(engine.RemoveTask(cell, task, message), business::PlacementOutcome::Done) << message;
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(testing_support::integrityCheck(c), "ok");
}

}  // namespace
