/*
 * Checks BuildWeekTable, which turns search rows into a week grid. Row 0 holds the titles, column
 * 0 the halves of the day, column 1 the lesson numbers, and columns 2 to 8 Monday to Sunday. A
 * period name reads as day, lesson pair and half, so 二34S lands in column 3, row 4. Neighbouring
 * periods of one day holding the same lessons merge into a Block of column, first row and last
 * row. Names that do not parse are trimmed, then skipped and listed.
 */
#include "business/week_table.h"

#include <gtest/gtest.h>

namespace {

using business::TSearchRow;
using business::TWeekTable;
using Block = TWeekTable::Block;

// One teacher's lessons: the course, group and room say which lesson it is.
TSearchRow lesson(const std::string& period, const std::string& course = "Java",
                  const std::string& memo = "") {
    // Fields run period, room, group, course, combined flag, teacher, remark.
    return {period, "一教101", "25软件1班", course, false, "张伟", memo};
}

// Course, group, teacher and room each end in a blank; a single period appends (D) or (S) after
// them.
const std::string java = "Java \n25软件1班 张伟 一教101 ";

// The blocks beyond the three of the first column.
std::vector<Block> lessonBlocks(const TWeekTable& t) {
    // The first three blocks are always the halves of the day in column 0.
    return std::vector<Block>(t.blocks.begin() + 3, t.blocks.end());
}

TEST(WeekTable, TitlesHalvesOfTheDayAndLessonNumbers) {
    const TWeekTable t = business::BuildWeekTable({});
    EXPECT_EQ(t.cells[0], (std::array<std::string, 9>{"午别", "节次", "一", "二", "三", "四", "五", "六", "日"}));
    EXPECT_EQ(t.cells[1][0], "上午");
    EXPECT_EQ(t.cells[5][0], "下午");
    EXPECT_EQ(t.cells[9][0], "晚");
    // 上午 covers rows 1 to 4, 下午 rows 5 to 8, and 晚 rows 9 to 11.
    EXPECT_EQ(t.blocks, (std::vector<Block>{{0, 1, 4}, {0, 5, 8}, {0, 9, 11}}));
    for (int r = 1; r < TWeekTable::kRows; ++r) EXPECT_EQ(t.cells[r][1], std::to_string(r));
    EXPECT_TRUE(t.skipped.empty());
}

TEST(WeekTable, ASinglePeriodShowsItsHalf) {
    const TWeekTable t = business::BuildWeekTable({lesson("二34S"), lesson("五90D")});
    // 五90D is Friday's lesson 9, in column 6.
    EXPECT_EQ(t.cells[4][3], java + "(S)");
    EXPECT_EQ(t.cells[9][6], java + "(D)");
    EXPECT_TRUE(lessonBlocks(t).empty());
}

TEST(WeekTable, EqualNeighbouringPeriodsMergeWithoutTheSuffix) {
    // In the search's order; walked from the last.
    const TWeekTable t = business::BuildWeekTable(
        {lesson("一12D"), lesson("一12S"), lesson("一56D", "英语"), lesson("一56S"), lesson("一78D")});
    // 一12D and 一12S join rows 1 to 2. 英语 in 一56D differs from 一56S, so the next run is 一56S with
    // 一78D, rows 6 to 7. Blocks come out last run first.
    EXPECT_EQ(t.cells[1][2], java) << "the top cell of the block shows the lesson once";
    EXPECT_EQ(t.cells[2][2], java + "(S)") << "hidden under the block";
    EXPECT_EQ(t.cells[5][2], "英语 \n25软件1班 张伟 一教101 (D)") << "another course is a lesson of its own";
    EXPECT_EQ(t.cells[6][2], java);
    EXPECT_EQ(lessonBlocks(t), (std::vector<Block>{{2, 6, 7}, {2, 1, 2}}));
}

TEST(WeekTable, TwoLessonsInOnePeriodBothShow) {
    // A class split in two groups, taught in two rooms at once: neither is dropped.
    const TSearchRow other{"一12D", "一教102", "25软件1班", "英语", false, "李娜", ""};
    // Lessons of one period are joined by a full-width semicolon.
    const std::string both = java + "；英语 \n25软件1班 李娜 一教102 ";
    const TWeekTable t = business::BuildWeekTable({lesson("一12D"), other, lesson("一12S")});
    EXPECT_EQ(t.cells[1][2], both + "(D)");
    // 一12S holds only Java, so it does not equal 一12D's pair and nothing merges.
    EXPECT_EQ(t.cells[2][2], java + "(S)") << "no run of unequal periods";
    EXPECT_TRUE(lessonBlocks(t).empty());
    // The same pair in the next period too: one run.
    const TSearchRow otherNext{"一12S", "一教102", "25软件1班", "英语", false, "李娜", ""};
    const TWeekTable run = business::BuildWeekTable({lesson("一12D"), other, lesson("一12S"), otherNext});
    EXPECT_EQ(run.cells[1][2], both);
    EXPECT_EQ(lessonBlocks(run), (std::vector<Block>{{2, 1, 2}}));
}

TEST(WeekTable, RunsOfThreeAndFour) {
    const TWeekTable three = business::BuildWeekTable({lesson("三12S"), lesson("三34D"), lesson("三34S")});
    // 三12S, 三34D and 三34S are rows 2 to 4; with 三12D the run starts at row 1.
    EXPECT_EQ(lessonBlocks(three), (std::vector<Block>{{4, 2, 4}}));
    EXPECT_EQ(three.cells[2][4], java);

    const TWeekTable four =
        business::BuildWeekTable({lesson("三12D"), lesson("三12S"), lesson("三34D"), lesson("三34S")});
    EXPECT_EQ(lessonBlocks(four), (std::vector<Block>{{4, 1, 4}}));
    EXPECT_EQ(four.cells[1][4], java);
}

TEST(WeekTable, ThreeLessonsInARowFromTheNinetiesPeriod) {
    const TWeekTable t = business::BuildWeekTable(
        {lesson("四90D", "实训", "三节连上"), lesson("四90S", "实训", "三节连上"), lesson("五90D", "实训"),
         lesson("五90S", "实训")});
    // The remark 三节连上 stretches Thursday's 90 run to row 11, while Friday's run without it ends at
    // row 10. The remark follows the room in the cell.
    EXPECT_EQ(lessonBlocks(t), (std::vector<Block>{{6, 9, 10}, {5, 9, 11}}));
    EXPECT_EQ(t.cells[9][5], "实训 \n25软件1班 张伟 一教101 三节连上");
}

TEST(WeekTable, ARunNeverReachesAcrossDaysOrGaps) {
    // The same lesson last on Monday and first on Tuesday, and twice on Wednesday with a
    // period between: each stays a single period with its suffix.
    const TWeekTable t =
        business::BuildWeekTable({lesson("一90S"), lesson("二12D"), lesson("三12D"), lesson("三56D")});
    // 一90S is row 10, and 二12D is row 1 of the next column: different days never merge, nor do
    // rows 1 and 5.
    EXPECT_EQ(t.cells[10][2], java + "(S)");
    EXPECT_EQ(t.cells[1][3], java + "(D)");
    EXPECT_EQ(t.cells[1][4], java + "(D)");
    EXPECT_EQ(t.cells[5][4], java + "(D)");
    EXPECT_TRUE(lessonBlocks(t).empty());
}

TEST(WeekTable, PeriodNamesOutsideTheRulesAreSkippedAndNamed) {
    const TWeekTable t = business::BuildWeekTable({lesson(" 一12D "), lesson("一ab D"), lesson("一12X"),
                                                   lesson("加一12D"), lesson("一0D"), lesson("加一12D")});
    EXPECT_EQ(t.cells[1][2], java + "(D)") << "blanks around the name are trimmed";
    // Non-digits, the suffix X, a name led by 加 and a single digit all fail. The expected order
    // matches walking the rows from the last and naming each once.
    EXPECT_EQ(t.skipped, (std::vector<std::string>{"加一12D", "一0D", "一12X", "一ab D"}));
    EXPECT_EQ(t.cells[0][2], "一") << "no lesson lands on the titles";
}

}  // namespace
