#pragma once
// The demo college with a class, a teacher and a room renamed with quotes, slashes, '<' and
// '&': what a published file or page must carry whole and never read as markup or a path.
#include <gtest/gtest.h>

#include <string>

#include "business/demo_college.h"
#include "db/connection.h"
#include "db/names.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

inline const std::string kAwkwardClass = "24\"电商/1<班>&";
inline const std::string kAwkwardTeacher = "O'Neil/<李>";
inline const std::string kAwkwardRoom = "..\\实训 \"A\"/<1>";

inline void createDemoWithAwkwardNames(const std::string& file) {
    business::createCollege(file, business::CollegeKind::Demo);
    db::Connection c;
    c.setTarget(file, std::string(db::kDatabasePassword));
    c.open();
    c.execute("UPDATE Class SET 班级 = ? WHERE 班级 = '24电商1班'", {kAwkwardClass});
    c.execute("UPDATE Teacher SET 姓名 = ? WHERE 姓名 = '程宁'", {kAwkwardTeacher});
    c.execute("UPDATE Room SET 教室 = ? WHERE 教室 = '实训楼201'", {kAwkwardRoom});
}

// One such college for the suite, read by each test through `c`.
class AwkwardNamesDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        createDemoWithAwkwardNames(dir->file("demo.dat"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        c.setTarget(dir->file("demo.dat"), std::string(db::kDatabasePassword));
        c.openReadOnly();
    }

    static inline TempDir* dir = nullptr;
    db::Connection c;
};

}  // namespace testing_support
