// The stores and algorithms behind the class and teacher timetables, the search and the
// analysis, on the small college with a few lessons placed.
#include <gtest/gtest.h>

#include "business/class_crc.h"
#include "business/crc_teacher.h"
#include "business/timetable_analysis.h"
#include "business/timetable_search.h"
#include "db/query.h"
#include "tests/business/small_college.h"

namespace {

// Each test starts from the small college with five cells placed. With IDs running room by room,
// cell 1 is R1/P1 (一教101 一12D), 4 is R2/P1, 6 is R2/P3 and 9 is R3/P3, as the expected rows below
// bear out.
class TimetableViewsTest : public ::testing::Test {
protected:
    // Cells by ID: room R1..R3 times period P1 一12D, P2 一12S, P3 加一12D.
    void SetUp() override {
        testing_support::fillSmallCollege(c);
        // The updates need the rows the fill wrote, so they run after it. Cells 1 and 2 share the
        // combined task 1001, and only cell 9 gets a remark.
        c.executeScript(
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1001' WHERE ID IN (1, 2);"  // 张伟, combined
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1004' WHERE ID = 6;"        // 张伟, 加一12D
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1003' WHERE ID = 4;"        // 待定
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002', 备注 = '实验' WHERE ID = 9;");
    }

    // The found rows as "节时 教室 排课班 课程 合班 教师 备注".
    std::vector<std::string> search(const char* caption, const std::string& text) {
        db::Query rows(c);
        // SearchTimetable fills the query and returns its own count, which the helper checks
        // against the rows read back, so every call tests both.
        const int count = business::SearchTimetable(rows, business::SearchChoice(caption), text);
        std::vector<std::string> lines;
        for (const auto& r : business::SearchRows(rows))
            lines.push_back(r.FPeriod + " " + r.FRoom + " " + r.FTeachingGroup + " " + r.FCourse + " " +
                            (r.FIsCombined ? "1" : "0") + " " + r.FTeacher + " " + r.FMemo);
        EXPECT_EQ(count, static_cast<int>(lines.size()));
        return lines;
    }

    // c binds to the connection inside scratch, so scratch must stay declared first: members are
    // built in declaration order.
    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
};

using Lines = std::vector<std::string>;

TEST_F(TimetableViewsTest, SearchListsTheWeekInOrder) {
    // 加一12D names no day of the week: it comes last, though it sorts first by its name.
    EXPECT_EQ(search("教师", "张伟"), (Lines{"一12D 一教101 25软件1班软件2班 高等数学 1 张伟 ",
                                            "一12S 一教101 25软件1班软件2班 高等数学 1 张伟 ",
                                            "加一12D 一教102 25网络1班 Java 0 张伟 "}));
    // A class finds the combined lesson through the group name 25软件1班软件2班, as well as its own
    // lesson in cell 9, whose remark 实验 ends the line.
    EXPECT_EQ(search("班级", "25软件1班"), (Lines{"一12D 一教101 25软件1班软件2班 高等数学 1 张伟 ",
                                                  "一12S 一教101 25软件1班软件2班 高等数学 1 张伟 ",
                                                  "加一12D 一教103 25软件1班 Java 0 李娜 实验"}));
    EXPECT_EQ(search("节时", "一12D").size(), 2u) << "the combined lesson listed once for its two classes";
    // 一教102 holds cells 4 and 6, and Java is taught in cells 6 and 9, hence two rows each.
    EXPECT_EQ(search("教室", "一教102").size(), 2u);
    EXPECT_EQ(search("课程", "Java").size(), 2u);
    // 25网络1班 has 英语 in cell 4 and Java in cell 6.
    EXPECT_EQ(search("排课班", "25网络1班").size(), 2u);
    // An unknown name gives no rows and a count of 0.
    EXPECT_TRUE(search("教师", "没有的人").empty());
}

TEST_F(TimetableViewsTest, ATeacherIsFoundByTheNameTheTasksShow) {
    EXPECT_EQ(search("教师", "待定"), (Lines{"一12D 一教102 25网络1班 英语 0 待定 "}));
    // A staff number without a teacher shows as itself; the placeholder's number as 待定.
    c.executeScript(
        "UPDATE CrcTask SET 主讲教师 = '2000009' WHERE 编号 = '1002';"
        "DELETE FROM Teacher WHERE 教工号 = '0000000';");
    // Task 1002 now names staff number 2000009, which no Teacher row holds, so its row shows and
    // is found by the number itself.
    EXPECT_EQ(search("教师", "2000009"), (Lines{"加一12D 一教103 25软件1班 Java 0 2000009 实验"}));
    // Task 1003 is still found by 待定 after the placeholder's Teacher row is gone, and that row's
    // number finds nothing.
    EXPECT_EQ(search("教师", "待定").size(), 1u);
    EXPECT_TRUE(search("教师", "0000000").empty());
    c.execute("UPDATE Teacher SET 姓名 = '张伟' WHERE 教工号 = '1000002'");  // two teachers of one name
    // The renamed teacher no longer teaches a placed task, so the count stays at the three rows of
    // cells 1, 2 and 6: a shared name adds no duplicate rows.
    EXPECT_EQ(search("教师", "张伟").size(), 3u);
}

TEST_F(TimetableViewsTest, SearchByCombinedFlagCellCodeAndQuotedValue) {
    // Each spelling of yes finds the two combined cells 1 and 2; False finds the other three, 4, 6
    // and 9.
    for (const char* yes : {"True", "true", "-1", " 1 "}) EXPECT_EQ(search("合班", yes).size(), 2u) << yes;
    EXPECT_EQ(search("合班", "False").size(), 3u);
    EXPECT_TRUE(search("合班", "'True'").empty()) << "no yes/no value finds nothing";
    // 编号 searches by cell ID; cell 3 (R1/P3) is free and yields nothing.
    EXPECT_EQ(search("编号", "9"), (Lines{"加一12D 一教103 25软件1班 Java 0 李娜 实验"}));
    EXPECT_TRUE(search("编号", "3").empty()) << "a free cell";
    // The SQL doubles the single quote; the search text keeps both kinds of quote and still finds
    // cell 9.
    c.execute("UPDATE Teacher SET 姓名 = 'O''Neil \"李\"' WHERE 教工号 = '1000002'");
    EXPECT_EQ(search("教师", "O'Neil \"李\"").size(), 1u);
}

TEST_F(TimetableViewsTest, SearchValuesAndChoices) {
    // SearchChoice throws for a caption not among the choices.
    ASSERT_EQ(business::SearchChoices().size(), 8u);
    EXPECT_THROW(business::SearchChoice("星期"), std::invalid_argument);
    auto values = business::SearchValues(c, business::SearchChoice("教师"));
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (Lines{"张伟", "待定", "李娜"}));
    // One value per placed cell: 1, 2, 4, 6 and 9.
    EXPECT_EQ(business::SearchValues(c, business::SearchChoice("编号")).size(), 5u);
}

TEST_F(TimetableViewsTest, TheWeekTableOfASearch) {
    db::Query rows(c);
    business::SearchTimetable(rows, business::SearchChoice("教师"), "张伟");
    const business::TWeekTable t = business::BuildWeekTable(business::SearchRows(rows));
    // Row 1, column 2 holds Monday's first lesson. It carries no (D) because 一12D and 一12S merge
    // into block {2, 1, 2}, the last block added.
    EXPECT_EQ(t.cells[1][2], "高等数学 \n25软件1班软件2班 张伟 一教101 ");
    EXPECT_EQ(t.blocks.back(), (business::TWeekTable::Block{2, 1, 2}));
    // 加一12D does not start with a day, so the table names it as skipped instead of placing it.
    EXPECT_EQ(t.skipped, Lines{"加一12D"});
}

TEST_F(TimetableViewsTest, TeacherStoreListsAndOpensTheNamedTeachers) {
    business::TCrcTeacherDBProcess store(c);
    std::vector<std::string> list;
    // The condition text and its bound values go to the store as given; 1=1 lists every placed
    // teacher once.
    store.ListTeacherValues({}, "主讲教师", "1=1", {}, list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (Lines{"张伟", "待定", "李娜"}));
    // 一教102 holds cells 4 (待定) and 6 (张伟).
    store.ListTeacherValues({}, "主讲教师", "教室 = ?", {std::string("一教102")}, list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (Lines{"张伟", "待定"}));
    // A field name that is not a plain column name throws.
    EXPECT_THROW(store.ListTeacherValues({}, "姓名; DROP TABLE Room", "1=1", {}, list), std::exception);

    business::TCrcTeacher entry;
    // The second string is one name containing quotes and a comma, so it matches nobody and only
    // 张伟's row returns.
    entry.FTeacherNames = {"张伟", "x\", \"李娜"};  // a quote is part of a name, not of the list
    EXPECT_EQ(store.OpenTeacherTimetable(entry), 1);
    EXPECT_EQ(db::toText(store.GridQuery()["主讲教师"].value()), "张伟");
    EXPECT_EQ(db::toText(store.GridQuery()["一12D"].value()), "高等数学/25软件1班软件2班/一教101");

    // An empty name matches teachers whose name is empty, here 1000002, giving the Java row in
    // 加一12D.
    c.execute("UPDATE Teacher SET 姓名 = '' WHERE 教工号 = '1000002'");
    entry.FTeacherNames = {""};  // the teachers without a name
    EXPECT_EQ(store.OpenTeacherTimetable(entry), 1);
    EXPECT_EQ(db::toText(store.GridQuery()["加一12D"].value()), "Java/25软件1班/一教103");
    entry.FTeacherNames = {};
    // An empty name list opens no rows.
    EXPECT_EQ(store.OpenTeacherTimetable(entry), 0);
}

TEST_F(TimetableViewsTest, ClassTimetableShowsOnlyTheNamedClasses) {
    // C2 and C3 lose their section; the entry's empty section does not pull them in.
    c.execute("UPDATE Class SET 教研室 = '' WHERE 班号 IN ('C2', 'C3')");
    business::TClassCrcDBProcess store(c);
    // The quoted name matches no class, so only 25软件1班 opens.
    EXPECT_EQ(store.OpenClassTimetable({}, {"25软件1班", "\"25软件2班\""}), 1)
        << "an empty section matches no class that was not named";
    business::TClassCrc entry;
    entry.FGrade = "25";
    // With grade 25 and no names, all three classes open.
    EXPECT_EQ(store.OpenClassTimetable(entry, {}), 3) << "a grade given takes part";
}

TEST(TimetableAnalysis, ClassesOnFewerThanFiveDaysAreMarked) {
    // Lessons fill from field 4, the first period column. " 二12D" carries a leading blank yet
    // still counts as 二, as the four days of 四天 show.
    db::RowSet crosstab({"教学部", "年级", "教研室", "班级", "一12D", " 二12D", "三12D", "四12D", "五12D", "五34D"});
    auto add = [&](const std::string& name, std::vector<std::string> lessons) {
        crosstab.append();
        crosstab["班级"].setText(name);
        for (std::size_t i = 0; i < lessons.size(); ++i) crosstab.field(static_cast<int>(i) + 4).setText(lessons[i]);
        crosstab.post();
    };
    // 五天 has 五34D though 五12D is empty, so Friday counts: 5 days. 四天 lacks only 四12D: 4 days. 空
    // has none.
    add("五天", {"a", "b", "c", "d", "", "e"});
    add("四天", {"a", "b", "c", "", "d", "e"});
    add("空", {});
    EXPECT_EQ(business::AnalyseClassDays(crosstab),
              (std::vector<business::TClassDays>{{"五天", 5}, {"四天", 4}, {"空", 0}}));
    EXPECT_FALSE(business::TClassDays({"五天", 5}).Marked());
    // Marked is true below five days.
    EXPECT_TRUE(business::TClassDays({"四天", 4}).Marked());
}

TEST_F(TimetableViewsTest, LessonTableOneRowPerClassCourseAndTeacher) {
    business::TLessonTable table;
    table.Create(c);
    // Four fixed columns come first, then one column per period of the week.
    EXPECT_EQ(table.fieldNames(), (Lines{"班级", "课程", "主讲教师", "节数", "一12D", "一12S", "加一12D"}));
    const auto tasks = table.Fill(c);
    // Task codes come one per row, in row order; the combined 1001 gives a row for each of its two
    // classes.
    EXPECT_EQ(tasks, (Lines{"1001", "1001", "1002", "1003", "1004"}));
    Lines rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        std::string line;
        for (int f = 0; f < table.fieldCount(); ++f) line += (f ? "|" : "") + db::toText(table.valueAt(r, f));
        rows.push_back(line);
    }
    // Each period cell shows the room and the combined flag; periods without the lesson stay
    // empty.
    EXPECT_EQ(rows, (Lines{"25软件2班|高等数学|张伟|2|一教101 True|一教101 True|",
                           "25软件1班|高等数学|张伟|2|一教101 True|一教101 True|",
                           "25软件1班|Java|李娜|1|||一教103 False",
                           "25网络1班|英语|待定|1|一教102 False||",
                           "25网络1班|Java|张伟|1|||一教102 False"}));

    // Giving P3 the name of P1 makes two period columns share one name, and Create throws.
    c.execute("UPDATE Period SET 节时 = '一12D' WHERE 编号 = 'P3'");
    EXPECT_THROW(table.Create(c), std::runtime_error);
}

}  // namespace
