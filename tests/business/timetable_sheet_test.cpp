// The week layouts handed out, on the demo college: every placed lesson of a class, a
// teacher and a room exactly once, in its day and lesson.
#include "business/timetable_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "business/college_timetable.h"
#include "business/demo_college.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/support/temp_dir.h"

namespace {

using business::TSheetKind;
using Place = std::pair<int, int>;  // table row, column

// The demo college is built once for the whole suite in a temporary folder, and each test then
// opens its own connection to that one file.
class TimetableSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testing_support::TempDir;
        // Creating the file here rather than in SetUp means every test reads the same college,
        // which is why SetUp opens it read-only.
        business::createCollege(dir->file("demo.dat"), business::CollegeKind::Demo);
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override {
        c.setTarget(dir->file("demo.dat"), std::string(db::kDatabasePassword));
        // Read-only, so no test can change the shared file under the tests that follow it.
        c.openReadOnly();
    }

    // (period, room) of the placed cells of a name, read from the tables, not the views.
    std::multiset<std::pair<std::string, std::string>> placed(TSheetKind kind, const std::string& name) {
        // Picks the cells of a name by kind: a room by its own name, a teacher through the 教工号 of
        // that 姓名, and a class through its course-plan tasks, so a task shared by two classes
        // counts for both.
        const char* where = kind == TSheetKind::Room ? "r.教室 = ?"
                            : kind == TSheetKind::Teacher
                                ? "t.主讲教师 IN (SELECT 教工号 FROM Teacher WHERE 姓名 = ?)"
                                : "t.编号 IN (SELECT pt.排课任务编号 FROM CoursePlanTask pt JOIN Class cl "
                                  "ON cl.班号 = pt.班号 WHERE cl.班级 = ?)";
        db::Query q(c);
        // Only placed cells, joined to their task, room and period, give a count built from the
        // base tables that the sheets can be checked against.
        q.open(std::string("SELECT p.节时, r.教室 FROM Curriculum cu JOIN CrcTask t ON t.编号 = cu.排课任务编号 "
                           "JOIN Room r ON r.编号 = cu.教室 JOIN Period p ON p.编号 = cu.节时 "
                           "WHERE cu.是否已排 = 1 AND ") + where,
               {name});
        std::multiset<std::pair<std::string, std::string>> cells;
        // A multiset keeps a repeated (period, room) pair, so a lesson laid out twice, or once too
        // few, makes the comparison fail.
        for (int r = 0; r < q.rowCount(); ++r) cells.insert({db::toText(q.row(r)[0]), db::toText(q.row(r)[1])});
        return cells;
    }

    static testing_support::TempDir* dir;
    db::Connection c;
};

testing_support::TempDir* TimetableSheetTest::dir = nullptr;

// Where each lesson text shows in the table: a merged block shows its top cell's text in
// all its rows; a single period's text ends in "(D)" or "(S)".
std::map<std::string, std::set<Place>> shownAt(const business::TWeekTable& t) {
    std::map<std::string, std::set<Place>> shown;
    // Columns before kFixedCols and row 0 hold labels, not lessons, so the walk starts past them.
    for (int col = t.kFixedCols; col < t.kCols; ++col)
        for (int row = 1; row < t.kRows; ++row) {
            std::string text = t.cells[row][col];
            int bottom = row;
            // A block whose top is this cell stretches its text down to the block's bottom row;
            // otherwise the cell stands alone.
            for (const auto& b : t.blocks)
                if (b.col == col && b.top == row) bottom = b.bottom;
            if (text.empty()) continue;
            // Only unmerged cells carry the three-character suffix: "X(D)" becomes "X", so the key
            // matches the lesson's WeekTableText.
            if (bottom == row) text = text.substr(0, text.size() - 3);  // "(D)"
            for (int r = row; r <= bottom; ++r) shown[text].insert({r, col});
            // Jumping to the bottom keeps the rows inside a block from being read again as cells
            // of their own.
            row = bottom;
        }
    return shown;
}

TEST_F(TimetableSheetTest, EveryPlacedLessonOnceInItsDayAndLesson) {
    for (TSheetKind kind : {TSheetKind::Class, TSheetKind::Teacher, TSheetKind::Room}) {
        const auto names = business::SheetNames(c, kind);
        ASSERT_GE(names.size(), 3u);
        const auto sheets = business::BuildTimetableSheets(c, kind, names, "示范学院", "261");
        ASSERT_EQ(sheets.size(), names.size());
        EXPECT_FALSE(sheets.front().lessons.empty());
        for (const auto& sheet : sheets) {
            SCOPED_TRACE(sheet.name);
            EXPECT_NE(sheet.title.find(sheet.name), std::string::npos);
            EXPECT_NE(sheet.title.find("示范学院"), std::string::npos);
            std::multiset<std::pair<std::string, std::string>> laidOut;
            std::map<std::string, std::set<Place>> expected;
            for (const auto& lesson : sheet.lessons) {
                laidOut.insert({lesson.row.FPeriod, lesson.row.FRoom});
                int day = -1, number = -1;
                ASSERT_TRUE(business::PeriodPlace(lesson.row.FPeriod, day, number));
                // Day 0 is Monday and sits two columns right of column 0: 三34D, day 2 lesson 3,
                // must be in column 4 and row 3.
                EXPECT_EQ(lesson.col, day + 2);
                EXPECT_EQ(lesson.tableRow, number);
                EXPECT_FALSE(lesson.classes.empty());
                if (kind == TSheetKind::Class) {
                    EXPECT_NE(std::find(lesson.classes.begin(), lesson.classes.end(), sheet.name),
                              lesson.classes.end());
                }
                expected[business::WeekTableText(lesson.row)].insert({lesson.tableRow, lesson.col});
            }
            // Each placed cell of the name is laid out exactly once, no more and no fewer.
            EXPECT_EQ(laidOut, placed(kind, sheet.name));
            EXPECT_TRUE(sheet.table.skipped.empty());
            // Every text shows only in the rows and columns of its own lessons, merged blocks
            // included.
            EXPECT_EQ(shownAt(sheet.table), expected);
        }
    }
}

TEST_F(TimetableSheetTest, ANameWithoutLessonsGetsAnEmptyWeek) {
    const auto sheets = business::BuildTimetableSheets(c, TSheetKind::Room, {"没有的教室"}, "示范学院", "261");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0].lessons.empty());
    EXPECT_EQ(shownAt(sheets[0].table), (std::map<std::string, std::set<Place>>{}));
    // Even with no lessons, the fixed label column is filled in.
    EXPECT_EQ(sheets[0].table.cells[1][0], "上午");
}

}  // namespace
