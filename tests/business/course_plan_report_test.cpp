#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "business/course_plan_report.h"
#include "db/query.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/support/scratch_database.h"

namespace {

using business::WriteCoursePlanReport;
using spreadsheet::XlsxReader;

struct Line {
    const char* major;
    const char* grade;
    const char* term;
    const char* code;
    int weekly, theory, practice, training;
    const char* kind;
    const char* study;
    const char* exam;
    const char* remark;
};

// The first two lines belong to another major, grade and term than the rest; line 9 names a
// course that is not in Course.
const std::vector<Line> kLines = {
    {"网络技术", "2022", "2024-2025-1", "0101", 4, 48, 16, 0, "公共课", "必修", "统考", "前8周"},
    {"网络技术", "2022", "2024-2025-1", "0102", 2, 20, 12, 1, "专业课", "限选", "随堂考", ""},
    {"软件技术", "2023", "2024-2025-2", "0103", 6, 60, 36, 2, "专业基础课", "必修", "统考", ""},
    {"软件技术", "2023", "2024-2025-2", "0104", 2, 32, 0, 0, "公共课", "必修", "随堂考", "合班"},
    {"软件技术", "2023", "2024-2025-2", "0105", 4, 30, 34, 0, "专业课", "必修", "统考", ""},
    {"软件技术", "2023", "2024-2025-2", "0106", 2, 0, 32, 3, "实践实训课", "必修", "纯实践考", ""},
    {"软件技术", "2023", "2024-2025-2", "0107", 2, 16, 16, 0, "选修课", "非限选", "随堂考", ""},
    {"软件技术", "2023", "2024-2025-2", "0108", 3, 40, 8, 0, "专业课", "限选", "统考", "多媒体20"},
    {"软件技术", "2023", "2024-2025-2", "9999", 2, 24, 8, 1, "专业课", "必修", "统考", ""},
    {"软件技术", "2023", "2024-2025-2", "0110", 4, 50, 14, 0, "专业课", "必修", "统考", ""},
};

// Course rows the report looks names and credits up in by code; no entry has code 9999, so that
// line of kLines finds nothing.
struct CourseRow {
    const char* code;
    const char* name;
    double credits;
};
const std::vector<CourseRow> kCourses = {
    {"0101", "高等数学", 4},       {"0102", "网络基础", 2.5}, {"0103", "Java程序设计", 5},
    {"0104", "大学英语", 2},       {"0105", "数据库", 3.5},   {"0106", "综合实训", 1},
    {"0107", "书法", 1},           {"0108", "操作系统", 3},   {"0110", "软件测试", 3.5},
};

// Same lookup by code the report is expected to make; nullopt tells a test to expect no name and
// no credits cell.
std::optional<CourseRow> courseOf(const std::string& code) {
    for (const auto& c : kCourses)
        if (code == c.code) return c;
    return std::nullopt;
}

// std::to_string gives six decimals, so trailing zeros and then a bare point are cut: 2.5 gives
// "2.500000" then "2.5", and 4 gives "4.000000", "4." and then "4".
std::string number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Field names of the in-memory RowSets; the report reads these columns by name, and a set lacking
// one fails with db::Error.
const std::vector<std::string> kColumns = {"专业",   "年级",     "学期",     "课程编号",
                                           "理论学时", "实践学时", "实训课",   "周学时",
                                           "课程类别", "修读类型", "考核形式", "备注"};

// An in-memory set with the report's columns; `changes` overrides the values of line 3.
void appendRow(db::RowSet& set, const std::map<std::string, db::Value>& changes = {}) {
    const Line& l = kLines[2];
    std::map<std::string, db::Value> v = {
        {"专业", l.major},         {"年级", l.grade},        {"学期", l.term},
        {"课程编号", l.code},      {"理论学时", std::int64_t{l.theory}},
        {"实践学时", std::int64_t{l.practice}},                {"实训课", std::int64_t{l.training}},
        {"周学时", std::int64_t{l.weekly}},                    {"课程类别", l.kind},
        {"修读类型", l.study},     {"考核形式", l.exam},     {"备注", l.remark}};
    // A change can carry a value of another type than the default, such as text or null, and
    // replaces it.
    for (const auto& [column, value] : changes) v[column] = value;
    set.append();
    // Only fields the set has are filled; v.at throws std::out_of_range for a field with no
    // default.
    for (const auto& column : set.fieldNames()) set[column].set(v.at(column));
    set.post();
}

class CoursePlanReportTest : public ::testing::Test {
protected:
    // Courses go in first, then plans coded CP1 to CP10 in kLines order, which is the order
    // vCoursePlan gives by ID.
    void SetUp() override {
        for (const auto& c : kCourses)
            db.execute("INSERT INTO Course (编号, 课程, 学分) VALUES (?, ?, ?)",
                       {std::string(c.code), std::string(c.name), c.credits});
        int n = 0;
        for (const auto& l : kLines)
            db.execute(
                "INSERT INTO CoursePlan (编号, 专业, 年级, 学期, 课程编号, 周学时, 理论学时, 实践学时,"
                " 实训课, 课程类别, 修读类型, 考核形式, 备注) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {"CP" + std::to_string(++n), std::string(l.major), std::string(l.grade),
                 std::string(l.term), std::string(l.code), std::int64_t{l.weekly},
                 std::int64_t{l.theory}, std::int64_t{l.practice}, std::int64_t{l.training},
                 std::string(l.kind), std::string(l.study), std::string(l.exam),
                 std::string(l.remark)});
        plans.open("SELECT * FROM vCoursePlan ORDER BY ID");
    }

    // firstRow is the grid row the report starts from; returns sheet 1 and records its name in
    // sheetName.
    spreadsheet::SheetData write(db::RowSet& set, int firstRow) {
        std::filesystem::remove(path);  // a report is never written over a file
        WriteCoursePlanReport(db, set, firstRow, path);
        XlsxReader reader(path);
        // Each report holds exactly one sheet.
        EXPECT_EQ(reader.sheetNames().size(), 1u);
        sheetName = reader.sheetNames().at(0);
        return reader.sheet(1);
    }

    testing_support::ScratchDatabase scratch;
    db::Connection& db = scratch.connection;
    db::Query plans{db};
    std::string path = scratch.dir.file("report.xlsx");
    std::string sheetName;  // of the last workbook written
};

TEST_F(CoursePlanReportTest, TenLinesMakeTheWholeForm) {
    const auto sheet = write(plans, 0);
    EXPECT_EQ(sheetName, "网络技术");
    EXPECT_EQ(sheet.value(1, 1), "Brenlow学院开课计划");
    EXPECT_EQ(sheet.value(3, 1),
              "    网络技术        专业        2022       年级       2024-2025-1        学期");

    auto merges = sheet.merges;
    std::sort(merges.begin(), merges.end());
    // Title and banner rows span A:V; F5:I5 and J5:O5 head the two-level columns; A25:V25 is the
    // approval row, 9 rows below the last data row 16.
    std::vector<std::string> expected = {"A1:V1", "A3:V3", "F5:I5", "J5:O5", "A25:V25"};
    // Every other header column spans rows 5 and 6.
    for (const char* col : {"A", "B", "C", "D", "E", "P", "Q", "R", "S", "T", "U", "V"})
        expected.push_back(std::string(col) + "5:" + col + "6");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(merges, expected);

    const std::vector<std::pair<std::string, std::string>> header = {
        {"A5", "序号"}, {"B5", "课程编号"}, {"C5", "课程名称"}, {"D5", "学分"}, {"E5", "总学时"},
        {"F5", "学时分配"}, {"F6", "理论课时"}, {"G6", "实践学时"}, {"H6", "集中实训（周）"},
        {"I6", "周学时"}, {"J5", "教室学时分配"}, {"J6", "普通教室"}, {"K6", "多媒体教室"},
        {"L6", "语音室"}, {"M6", "机房"}, {"N6", "实验室"}, {"O6", "实验室名称"},
        {"P5", "课程类别（公共课、专业基础课、专业课、实践实训课、选修课）"},
        {"Q5", "开课程部门"}, {"R5", "任课教师"}, {"S5", "修读类别（必修、限选、非限选）"},
        {"T5", "考核形式（统考、随堂考、纯实践考）"}, {"U5", "是否教学计划进度表对应开设课程"},
        {"V5", "备注"}};
    for (const auto& [cell, text] : header) {
        const auto at = spreadsheet::parseCell(cell);
        EXPECT_EQ(sheet.value(at.row, at.col), text) << cell;
    }
    // Cells covered by a merge, or outside the two-level headers, hold nothing.
    for (const char* hidden : {"A6", "E6", "G5", "O5", "P6", "V6"}) {
        const auto at = spreadsheet::parseCell(hidden);
        EXPECT_EQ(sheet.value(at.row, at.col), "") << hidden;
    }

    // Data starts at row 7, one row per line, so line i lands in row 7 + i.
    for (int i = 0; i < int(kLines.size()); ++i) {
        const Line& l = kLines[i];
        const int row = 7 + i;
        const auto course = courseOf(l.code);
        const std::vector<std::pair<int, std::string>> cells = {
            {1, std::to_string(i + 1)},
            {2, l.code},
            {3, course ? course->name : ""},
            {4, course ? number(course->credits) : ""},
            {5, std::to_string(l.theory + l.practice + l.training)},
            {6, std::to_string(l.theory)},
            {7, std::to_string(l.practice)},
            {8, std::to_string(l.training)},
            {9, std::to_string(l.weekly)},
            {16, l.kind},
            {19, l.study},
            {20, l.exam},
            {22, l.remark}};
        for (const auto& [col, text] : cells)
            EXPECT_EQ(sheet.value(row, col), text) << spreadsheet::cellName(row, col);
        // Columns J to O, Q, R and U are not merely empty: no cell is written there at all.
        for (int col : {10, 11, 12, 13, 14, 15, 17, 18, 21})
            EXPECT_FALSE(sheet.cells.count({row, col})) << spreadsheet::cellName(row, col);
    }

    // The totals row follows the last data row, here 16 + 1 = 17.
    EXPECT_EQ(sheet.value(17, 3), "总计");
    // Formulas must match the report's text exactly, including the mixed case in the first range;
    // each sums rows 7 to 16 of one column from D to M.
    const std::vector<std::string> sums = {"=sum(d7:D16)", "=sum(e7:e16)", "=sum(f7:f16)",
                                           "=sum(g7:g16)", "=sum(h7:h16)", "=sum(i7:i16)",
                                           "=sum(j7:j16)", "=sum(k7:k16)", "=sum(l7:l16)",
                                           "=sum(m7:m16)"};
    for (int col = 4; col <= 13; ++col) EXPECT_EQ(sheet.formula(17, col), sums[col - 4]);
    // Column N, the lab name, gets no total.
    EXPECT_EQ(sheet.formula(17, 14), "");

    // Notes start two rows below the totals, with their texts in column C, rows 19 to 23.
    EXPECT_EQ(sheet.value(19, 1), "注");
    const std::vector<std::string> notes = {
        "1.非整学期开设课程，请在备注注明开设起始周。",
        "2.需临时使用多媒体教室的课程，请在备注中注明所需课时数。",
        "3.拟合班授课及排课的初步要求，请在备注栏注明。",
        "4.任课教师如未有合适人选可先空。",
        "5.若有不是\"专业培养方案教学计划进度表\"中对应年级学期课程者，请另页说明调整缘由，"
        "并经教研室主任审批同意后附后。"};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(sheet.value(19 + n, 3), notes[n]);
    EXPECT_EQ(sheet.value(25, 1),
              "教务处审批：         教学部审批：           教研室意见：              ");
    const auto used = sheet.usedRange();
    ASSERT_TRUE(used);
    EXPECT_EQ(spreadsheet::rangeName(*used), "A1:V25");

    // The file adds the cell padding to each width, less than a character.
    const std::map<int, double> widths = {{1, 4},  {2, 7},  {3, 11}, {4, 3},  {5, 3},
                                          {6, 3},  {7, 3},  {8, 3},  {9, 3},  {10, 3},
                                          {11, 3}, {12, 3}, {13, 3}, {19, 7}, {20, 7},
                                          {21, 7}};
    // Only the columns in widths get a width, and each stored width lies in [target, target + 1).
    for (int col = 1; col <= 22; ++col) {  // A to V
        const auto set = sheet.columnWidth(col);
        ASSERT_EQ(set.has_value(), widths.count(col) == 1) << spreadsheet::columnName(col);
        if (!set) continue;
        EXPECT_GE(*set, widths.at(col)) << spreadsheet::columnName(col);
        EXPECT_LT(*set, widths.at(col) + 1) << spreadsheet::columnName(col);
    }
    // Only header row 6 gets a set height.
    EXPECT_EQ(sheet.rowHeights, (std::map<int, double>{{6, 54}}));
}

// The last data row is 16 - firstRow: firstRow 2 leaves 8 lines in rows 7 to 14, and firstRow 9
// leaves one line in row 7.
TEST_F(CoursePlanReportTest, StartsAtTheGivenRowAndMovesTheFooterWithTheLastLine) {
    struct Case {
        int firstRow;
        int lastDataRow;
    };
    for (const Case& c : {Case{0, 16}, Case{2, 14}, Case{9, 7}}) {
        SCOPED_TRACE(c.firstRow);
        // The grid is moved to firstRow first, and the report must leave it on that row.
        plans.moveTo(c.firstRow);
        const auto sheet = write(plans, c.firstRow);
        EXPECT_EQ(plans.rowNumber(), c.firstRow);  // the grid keeps its current row
        const Line& l = kLines[c.firstRow];
        EXPECT_EQ(sheetName, l.major);
        EXPECT_EQ(sheet.value(3, 1), "    " + std::string(l.major) + "        专业        " +
                                         l.grade + "       年级       " + l.term + "        学期");
        EXPECT_EQ(sheet.value(7, 1), "1");
        EXPECT_EQ(sheet.value(7, 2), l.code);
        const int last = c.lastDataRow;
        // Serial numbers restart at 1 in row 7, so row r shows r - 6.
        EXPECT_EQ(sheet.value(last, 1), std::to_string(last - 6));
        EXPECT_EQ(sheet.value(last, 2), kLines.back().code);
        EXPECT_EQ(sheet.value(last + 1, 3), "总计");
        // The footer moves with the last row: totals at last + 1, notes at last + 3 to last + 7,
        // approval merged at last + 9; for firstRow 2 that is rows 15, 17 to 21 and 23.
        EXPECT_EQ(sheet.formula(last + 1, 4), "=sum(d7:D" + std::to_string(last) + ")");
        EXPECT_EQ(sheet.formula(last + 1, 13), "=sum(m7:m" + std::to_string(last) + ")");
        EXPECT_EQ(sheet.value(last + 3, 1), "注");
        EXPECT_EQ(sheet.value(last + 7, 3).substr(0, 2), "5.");
        const std::string approval = "A" + std::to_string(last + 9) + ":V" + std::to_string(last + 9);
        EXPECT_NE(std::find(sheet.merges.begin(), sheet.merges.end(), approval), sheet.merges.end());
        // Six bytes are the first two characters, as each Chinese character takes three bytes in
        // UTF-8.
        EXPECT_EQ(sheet.value(last + 9, 1).substr(0, 6), "教务");
        EXPECT_EQ(spreadsheet::rangeName(*sheet.usedRange()), "A1:V" + std::to_string(last + 9));
    }
}

// Starting at grid row 8, the 9999 line comes first: no name or credits cells, and total hours 24
// + 8 + 1 = 33.
TEST_F(CoursePlanReportTest, ACourseNotInCourseLeavesNameAndCreditsEmpty) {
    ASSERT_FALSE(courseOf("9999"));
    const auto sheet = write(plans, 8);
    EXPECT_EQ(sheet.value(7, 2), "9999");
    EXPECT_FALSE(sheet.cells.count({7, 3}));
    EXPECT_FALSE(sheet.cells.count({7, 4}));
    EXPECT_EQ(sheet.value(7, 5), "33");
    // Row 8 holds kLines[9], code 0110, with 3.5 credits.
    EXPECT_EQ(sheet.value(8, 3), "软件测试");  // the next line is looked up again
    EXPECT_EQ(sheet.value(8, 4), "3.5");
}

// Integers, integer text with surrounding spaces, whole doubles, null and empty text are accepted
// (the last two as 0); fractions, words and numbers with a unit throw std::runtime_error.
TEST_F(CoursePlanReportTest, TrainingWeeksMustBeAWholeNumber) {
    struct Case {
        db::Value training;
        std::optional<std::string> written;  // none: the report fails and writes no file
    };
    const std::vector<Case> cases = {
        {std::int64_t{2}, "2"}, {std::string("3"), "3"}, {std::string(" 4 "), "4"},
        {2.0, "2"},             {db::Value{}, "0"},      {std::string(""), "0"},
        {std::string("1.5"), std::nullopt}, {std::string("两周"), std::nullopt},
        {std::string("2周"), std::nullopt}, {2.5, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(db::toText(c.training));
        // Cleared first so that the exists check sees only this attempt.
        std::filesystem::remove(path);
        db::RowSet set(kColumns);
        appendRow(set, {{"实训课", c.training}});
        if (!c.written) {
            EXPECT_THROW(WriteCoursePlanReport(db, set, 0, path), std::runtime_error);
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const auto sheet = write(set, 0);
        EXPECT_EQ(sheet.value(7, 8), *c.written);
        const Line& l = kLines[2];
        // Total hours are 60 + 36 + training, e.g. " 4 " gives 100.
        EXPECT_EQ(sheet.value(7, 5), std::to_string(l.theory + l.practice + std::stoi(*c.written)));
    }
}

// An empty set, a firstRow outside 0 to 9 on the ten-row grid, a missing column and an unwritable
// path each throw, each with its own exception type.
TEST_F(CoursePlanReportTest, FailuresReachTheCallerAndWriteNoFile) {
    db::RowSet empty(kColumns);
    EXPECT_THROW(WriteCoursePlanReport(db, empty, 0, path), std::runtime_error);
    for (int firstRow : {-1, 10, 11})
        EXPECT_THROW(WriteCoursePlanReport(db, plans, firstRow, path), std::runtime_error)
            << firstRow;

    std::vector<std::string> lacking = kColumns;
    // Dropping 实训课 makes the report's read of that field fail with db::Error.
    lacking.erase(std::find(lacking.begin(), lacking.end(), "实训课"));
    db::RowSet partial(lacking);
    partial.append();
    partial["专业"].setText("软件技术");
    partial.post();
    EXPECT_THROW(WriteCoursePlanReport(db, partial, 0, path), db::Error);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The file is placed in a subdirectory the test never creates, so saving fails with
    // spreadsheet::Error.
    EXPECT_THROW(WriteCoursePlanReport(db, plans, 0, scratch.dir.file("none/report.xlsx")),
                 spreadsheet::Error);
}

// A text that begins with "=" must show as typed, not be taken for a formula.
TEST_F(CoursePlanReportTest, TextsThatLookLikeFormulasStayTexts) {
    // A short text, a formula-like expression and a 301-character text all start with "=".
    const std::vector<std::string> remarks = {"=见附表", "=\"A\"&B1", "=" + std::string(300, 'x')};
    db::RowSet set(kColumns);
    // Each text goes into both 备注 and 课程编号, columns V and B.
    for (const auto& remark : remarks) appendRow(set, {{"备注", remark}, {"课程编号", remark}});
    const auto sheet = write(set, 0);
    for (int i = 0; i < int(remarks.size()); ++i) {
        for (int col : {2, 22}) {
            SCOPED_TRACE(spreadsheet::cellName(7 + i, col));
            EXPECT_EQ(sheet.formula(7 + i, col), "");
            EXPECT_EQ(sheet.value(7 + i, col), remarks[i]);
        }
    }
}

TEST_F(CoursePlanReportTest, SheetIsNamedAfterTheMajorEvenWhenExcelWouldRefuseIt) {
    const std::string forty = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "软";
        return s;
    }();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"软件技术", "软件技术"},
        {"计算机/网络[A]:*?\\", "计算机_网络_A_____"},
        {"'引号'", "引号"},
        {forty, forty.substr(0, 31 * 3)},
        {"", "Sheet1"}};
    for (const auto& [major, expectedName] : cases) {
        SCOPED_TRACE(major);
        db::RowSet set(kColumns);
        appendRow(set, {{"专业", major}});
        const auto sheet = write(set, 0);
        EXPECT_EQ(sheetName, expectedName);
        // The banner in row 3 still shows the major as given, not the sheet name.
        EXPECT_NE(sheet.value(3, 1).find(major + "        专业"), std::string::npos);
    }
}

// The file name is the prefix, the last row's grade and major, then the date text and .xlsx; for
// plans the last row is kLines[9], 2023 软件技术.
TEST_F(CoursePlanReportTest, FileNameTakesGradeAndMajorOfTheLastRow) {
    EXPECT_EQ(business::CoursePlanReportFileName(plans, "2025-03-01"),
              "开课计划表'2023软件技术2025-03-01.xlsx");

    struct Case {
        const char* grade;
        const char* major;
        const char* name;
    };
    for (const Case& c : {Case{"2023", "软件技术", "开课计划表'2023软件技术2025-03-01.xlsx"},
                          Case{"23/24", "../网络", "开课计划表'23_24.._网络2025-03-01.xlsx"},
                          Case{"2023", "数控\"A\"<1>|*?:\\", "开课计划表'2023数控_A__1______2025-03-01.xlsx"}}) {
        db::RowSet set(kColumns);
        // A first row with other values shows that only the last row counts.
        appendRow(set, {{"年级", std::string("1999")}, {"专业", std::string("先行")}});
        appendRow(set, {{"年级", std::string(c.grade)}, {"专业", std::string(c.major)}});
        EXPECT_EQ(business::CoursePlanReportFileName(set, "2025-03-01"), c.name) << c.major;
    }

    // An empty set drops grade and major and keeps only the prefix and date.
    db::RowSet empty(kColumns);
    EXPECT_EQ(business::CoursePlanReportFileName(empty, "2025-03-01"),
              "开课计划表'2025-03-01.xlsx");
}

}  // namespace
