/*
 * Tests importing a course plan into the staging table CoursePlanOriginTemp. TDataTableFile opens
 * a workbook or database file and lists its tables. ExtractTemplateRows cuts a range of records
 * and fields into template rows. SaveTemplateRows then stores one staging record per row through
 * TCoursePlanOriginTempDBProcess, listing the values it could not read. The tests check the column
 * mapping from two workbook fixtures, record ranges, unreadable numbers, the suggested-term rule,
 * how the offering department text splits against Dept, how a failed insert stops the save, and a
 * round trip through the course plan report.
 */
#include <gtest/gtest.h>

#include <map>

#include "business/course_plan_import.h"
#include "business/course_plan_report.h"
#include "business/data_table_file.h"
#include "db/query.h"
#include "db/schema.h"
#include "tests/support/engine_database.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TDataTableFile;
using business::TImportTarget;
using business::TTemplateRow;
using testing_support::ScratchDatabase;

const std::string kImport = std::string(TESSORY_FIXTURES) + "/import/";

using StagingRow = std::map<std::string, std::string>;

// Reads every staging row in TempId order as a map from column name to text. Whole rows can then
// be compared, with each number written as text.
std::vector<StagingRow> stagingRows(db::Connection& c) {
    db::Query q(c);
    q.open("SELECT * FROM CoursePlanOriginTemp ORDER BY TempId");
    std::vector<StagingRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        StagingRow row;
        for (int f = 0; f < q.fieldCount(); ++f) row[q.fieldNames()[f]] = q.field(f).asText();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Columns are given 1-based, as the template counts them, and stored 0-based: {2, "K1"} sets
// row[1].
TTemplateRow templateRow(std::initializer_list<std::pair<int, const char*>> cells) {
    TTemplateRow row;
    for (const auto& [column, text] : cells) row[column - 1] = text;
    return row;
}

class CoursePlanImportTest : public ::testing::Test {
protected:
    // SplitOfferingDept can map department names to these codes, e.g. 计算机教学部 to C1.
    CoursePlanImportTest() {
        db.connection.executeScript(R"(
            INSERT INTO Dept (编号, 教学部) VALUES ('J1', '基础教学部'), ('X1', '信息工程教学部'),
                                                 ('C1', '计算机教学部');)");
    }
    // The fixture's plan lines: records 6 to 13, as the wizard takes them by default.
    std::vector<TTemplateRow> fixtureRows(const std::string& file, int end = 13, int fields = 22) {
        // Each call reopens the file and expects its only sheet, 软件技术. It returns records 6 to
        // end, cut to the first `fields` fields.
        TDataTableFile source;
        source.SetFileName(kImport + file);
        EXPECT_TRUE(source.OpenDataFile()) << source.LastError();
        EXPECT_TRUE(source.LoadTableNames());
        EXPECT_EQ(source.FTableNames, std::vector<std::string>{"软件技术"});
        source.OpenTable("软件技术");
        return business::ExtractTemplateRows(source.FDataSet, 6, end, fields);
    }
    // Grade, major and term fill 年级, 专业 and 学期 of every staged row and feed the suggested-term
    // rule.
    const TImportTarget target{"25", "软件技术", "261"};
    ScratchDatabase db;
};

// The .xls and .xlsx fixtures must give the same eight rows; the staging table is emptied before
// each one.
TEST_F(CoursePlanImportTest, WorkbookFixturesLandInTheStagingTableColumnByColumn) {
    for (const char* file : {"软件技术.xls", "软件技术.xlsx"}) {
        SCOPED_TRACE(file);
        db.connection.execute("DELETE FROM CoursePlanOriginTemp");
        const auto rows = fixtureRows(file);
        ASSERT_EQ(rows.size(), 8u);
        const auto result = business::SaveTemplateRows(db.connection, rows, target);
        EXPECT_EQ(result.saved, 8);
        EXPECT_TRUE(result.unread.empty());
        EXPECT_EQ(business::ImportReport(result), std::vector<std::string>{"导入数据成功保存8条"});
        const auto staged = stagingRows(db.connection);
        ASSERT_EQ(staged.size(), 8u);

        // TempId is taken from the row itself, since the table assigns it. The fixture's course
        // name lands in 课程全称 and leaves 课程 empty.
        const StagingRow first = {
            {"TempId", staged[0].at("TempId")}, {"开课编号", "1"}, {"年级", "25"}, {"专业", "软件技术"},
            {"学期", "261"}, {"课程编号", "GG001"}, {"课程", ""}, {"课程全称", "高等数学"},
            {"课程类别", "公共课"}, {"开设教学部", "J1"}, {"开设教研室", "数学室"}, {"开设教师", ""},
            {"建议开设学期", ""}, {"是否停开", "0"}, {"适用专业", ""}, {"学分", "4"}, {"周学时", "4"},
            {"周数", "16"}, {"总学时", "64"}, {"理论学时", "64"}, {"实践学时", "0"}, {"实训课", "0"},
            {"教室要求", "普4,多,语音,机,实验"}, {"修读类型", "必修"}, {"考核形式", "统考"},
            {"教学进程表课程", "是"}, {"教学大纲", ""}, {"排课建议", ""}, {"备注", ""}};
        EXPECT_EQ(staged[0], first);

        // 信息工程教学部软件教研室: department and section; 需机房 is the remark.
        EXPECT_EQ(staged[2].at("开设教学部"), "X1");
        EXPECT_EQ(staged[2].at("开设教研室"), "软件教研室");
        EXPECT_EQ(staged[2].at("教室要求"), "普,多,语音,机5,实验");
        EXPECT_EQ(staged[2].at("学分"), "5");
        EXPECT_EQ(staged[2].at("备注"), "需机房");
        // The line without a course code gets the suggested term 2 × (26 − 25) + 1 and the major.
        EXPECT_EQ(staged[4].at("课程编号"), "");
        EXPECT_EQ(staged[4].at("建议开设学期"), "3");
        EXPECT_EQ(staged[4].at("适用专业"), "软件技术");
        EXPECT_EQ(staged[4].at("开设教学部"), "");
        EXPECT_EQ(staged[4].at("开设教研室"), "软件教研室");
        // The lab's name comes before its hours.
        EXPECT_EQ(staged[5].at("教室要求"), "普,多,语音,机,实验操场");
        EXPECT_EQ(staged[5].at("开设教研室"), "体育室");
        // A weekly load of 0 leaves the weeks at 0, whatever the total.
        EXPECT_EQ(staged[6].at("周学时"), "0");
        EXPECT_EQ(staged[6].at("总学时"), "40");
        EXPECT_EQ(staged[6].at("周数"), "0");
        EXPECT_EQ(staged[6].at("实训课"), "2");
        EXPECT_EQ(staged[6].at("开设教学部"), "X1");  // 信息工程部
        // 思政部: no department begins with 思政, so it stands as the section.
        EXPECT_EQ(staged[7].at("开设教学部"), "");
        EXPECT_EQ(staged[7].at("开设教研室"), "思政");
    }
}

TEST_F(CoursePlanImportTest, RangesOfRecords) {
    // End record 5 lies below start record 6, so no rows come back. End 100 stops at the sheet's
    // last record, giving 9 rows whose last is the 总计 line. Asking for 23 fields, more than the
    // fixture's 22 used by default, throws.
    EXPECT_TRUE(fixtureRows("软件技术.xls", 5).empty());  // the end one below the start
    const auto toEnd = fixtureRows("软件技术.xls", 100);    // stops at the last record
    ASSERT_EQ(toEnd.size(), 9u);
    EXPECT_EQ(toEnd.back()[2], "总计");
    const auto narrow = fixtureRows("软件技术.xls", 6, 3);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0][2], "高等数学");
    EXPECT_EQ(narrow[0][3], "");  // only the first three fields are copied
    EXPECT_THROW(fixtureRows("软件技术.xls", 13, 23), db::Error);

    // An empty list still reports a save of 0.
    const auto result = business::SaveTemplateRows(db.connection, {}, target);
    EXPECT_EQ(business::ImportReport(result), std::vector<std::string>{"导入数据成功保存0条"});
}

// Row 1's total of 64 and weekly load of 4 give 16 weeks, even though its credit "四" cannot be
// read and is saved as 0. In row 2, " 2.5 " and "48.0" read as 2.5 and 48, but the weekly "3.5"
// and the theory hours "x" do not. The weekly load therefore becomes 0, and so do the weeks.
TEST_F(CoursePlanImportTest, ValuesThatCannotBeReadAreSavedAsZeroAndListed) {
    const std::vector<TTemplateRow> rows = {
        templateRow({{1, "1"}, {2, "K1"}, {4, "四"}, {5, "64"}, {9, "4"}, {22, "备注留下"}}),
        templateRow({{1, "2"}, {2, "K2"}, {4, " 2.5 "}, {5, "48.0"}, {6, "x"}, {9, "3.5"}}),
    };
    const auto result = business::SaveTemplateRows(db.connection, rows, target);
    EXPECT_EQ(result.saved, 2);
    EXPECT_EQ(business::ImportReport(result),
              (std::vector<std::string>{"导入数据成功保存2条", "第1行（序号1）学分无法读取：“四”",
                                        "第2行（序号2）周学时无法读取：“3.5”",
                                        "第2行（序号2）理论课时无法读取：“x”"}));
    const auto staged = stagingRows(db.connection);
    ASSERT_EQ(staged.size(), 2u);
    EXPECT_EQ(staged[0].at("学分"), "0");
    EXPECT_EQ(staged[0].at("周数"), "16");        // the rest of the row is read all the same
    EXPECT_EQ(staged[0].at("备注"), "备注留下");
    EXPECT_EQ(staged[1].at("学分"), "2.5");
    EXPECT_EQ(staged[1].at("总学时"), "48");
    EXPECT_EQ(staged[1].at("周学时"), "0");
    EXPECT_EQ(staged[1].at("周数"), "0");
    EXPECT_EQ(staged[1].at("备注"), "");          // nothing is left over from the row before
}

// The term's first two digits give the year and its third digit the half, and a four-digit grade
// is cut to its last two. So 261 with grade 25 gives 2 × (26 − 25) + 1 = 3, and 262 with grade
// 2024 gives 2 × (26 − 24) + 2 = 6. A course code, even "K9", leaves the term and majors empty,
// but spaces count as no code. 秋季学期, the short "26" and the grade 五 are listed as unread under
// 建议开设学期.
TEST_F(CoursePlanImportTest, SuggestedTermRule) {
    struct Case {
        const char* term;
        const char* grade;
        const char* code;
        const char* expected;
        bool unread;
    };
    const std::vector<Case> cases = {
        {"261", "25", "", "3", false},  {"262", "2024", "", "6", false},
        {"261", "25", "K9", "", false}, {"261", "25", "  ", "3", false},
        {"秋季学期", "25", "", "", true}, {"26", "25", "", "", true},   {"261", "五", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + "/" + c.grade + "/" + c.code);
        std::vector<business::TUnreadValue> unread;
        business::TCoursePlanOriginTempDBProcess store(db.connection);
        const auto record = store.FillRecord(templateRow({{1, "7"}, {2, c.code}}), 1,
                                             {c.grade, "网络技术", c.term}, unread);
        EXPECT_EQ(record.FSuggestedTerm, c.expected);
        // 适用专业 gets the major only when the code is blank after spaces are ignored.
        EXPECT_EQ(record.FSuitableMajors, std::string(c.code).find_first_not_of(' ') == std::string::npos ? "网络技术" : "");
        ASSERT_EQ(!unread.empty(), c.unread);
        if (c.unread) {
            EXPECT_EQ(unread[0].column, "建议开设学期");
        }
    }
}

// Text ending in 部, such as 计算机部 or 计算机教学部, finds C1 by the department's name; what follows
// becomes the section. Text without 部 is kept whole as the section. The underscore matches only
// itself, so 计算_部 finds no department and 计算_ becomes the section.
TEST_F(CoursePlanImportTest, SplitOfferingDept) {
    business::TCoursePlanOriginTempDBProcess store(db.connection);
    struct Case {
        const char* text;
        const char* dept;
        const char* section;
    };
    const std::vector<Case> withDepartment = {
        {"计算机部软件室", "C1", "软件室"}, {"计算机教学部", "C1", ""}, {"软件教研室", "", "软件教研室"},
        {"艺术系", "", "艺术系"},           {"", "", ""},                {"计算_部", "", "计算_"},
        {"信息工程教学部软件教研室", "X1", "软件教研室"},
    };
    for (const auto& c : withDepartment) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store.SplitOfferingDept(c.text), std::make_pair(std::string(c.dept), std::string(c.section)));
    }
    // Once C1 is gone, 计算机部软件室 keeps 计算机 as the department text, while 计算机教学部 leaves only 计算机 as
    // the section.
    db.connection.execute("DELETE FROM Dept WHERE 编号 = 'C1'");
    const std::vector<Case> without = {
        {"计算机部软件室", "计算机", "软件室"}, {"计算机教学部", "", "计算机"}};
    for (const auto& c : without) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store.SplitOfferingDept(c.text), std::make_pair(std::string(c.dept), std::string(c.section)));
    }
}

TEST_F(CoursePlanImportTest, AFailedInsertStopsTheSaveAndKeepsTheRowsBefore) {
    db.connection.execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON CoursePlanOriginTemp WHEN NEW.开课编号 = '3' "
        "BEGIN SELECT RAISE(ABORT, '不收第三行'); END");
    std::vector<TTemplateRow> rows;
    for (const char* serial : {"1", "2", "3", "4"}) rows.push_back(templateRow({{1, serial}, {2, "K"}}));
    std::vector<int> progress;
    const auto result = business::SaveTemplateRows(db.connection, rows, target,
                                                   [&](int done) { progress.push_back(done); });
    EXPECT_EQ(result.saved, 2);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_NE(result.error.find("第3行（序号3）无法保存"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("不收第三行"), std::string::npos);
    EXPECT_EQ(stagingRows(db.connection).size(), 2u);
    EXPECT_FALSE(db.connection.inTransaction());
}

// On the server a failed statement spoils the whole transaction: each row goes in its own
// savepoint, or the rows before the failed one would be reported saved and be gone.
class CoursePlanImportOnEngines : public ::testing::TestWithParam<testing_support::Engine> {};

TEST_P(CoursePlanImportOnEngines, AFailedRowKeepsTheRowsBefore) {
    SKIP_WITHOUT_SERVER(GetParam());
    testing_support::EngineDatabase db(GetParam(), testing_support::EngineDatabase::Contents::Schema);
    db.connection.execute("CREATE UNIQUE INDEX one_plan ON CoursePlanOriginTemp (开课编号)");
    std::vector<TTemplateRow> rows;
    for (const char* serial : {"1", "2", "2", "4"}) rows.push_back(templateRow({{1, serial}, {2, "K"}}));
    const auto result = business::SaveTemplateRows(db.connection, rows, {"25", "软件技术", "261"}, {});
    EXPECT_EQ(result.saved, 2);
    EXPECT_NE(result.error.find("第3行（序号2）无法保存"), std::string::npos) << result.error;
    EXPECT_EQ(stagingRows(db.connection).size(), 2u);
    EXPECT_FALSE(db.connection.inTransaction());
}

// Each instance is named after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, CoursePlanImportOnEngines,
                         ::testing::Values(testing_support::Engine::SQLite,
                                           testing_support::Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

// The second insert's key is the first one plus 1, and both keys are set on the records passed in.
TEST_F(CoursePlanImportTest, InsertRecordGivesTheNewKey) {
    business::TCoursePlanOriginTempDBProcess store(db.connection);
    business::TCoursePlanOriginTemp a, b;
    store.InsertRecord(a);
    store.InsertRecord(b);
    EXPECT_GT(a.FTempId, 0);
    EXPECT_EQ(b.FTempId, a.FTempId + 1);
}

// The course plan report is the form colleges fill in; what it writes comes back the same.
TEST_F(CoursePlanImportTest, ACoursePlanReportImportsBackWithItsValues) {
    // CP3 has a weekly load of 0. Its total, like the others, is the sum checked below.
    db.connection.executeScript(R"(
        INSERT INTO Course (编号, 课程, 学分) VALUES ('0101', '高等数学', 4), ('0103', 'Java程序设计', 5.5),
                                                ('0106', '综合实训', 1);
        INSERT INTO CoursePlan (编号, 年级, 专业, 学期, 课程编号, 周学时, 理论学时, 实践学时, 实训课, 课程类别,
                                修读类型, 考核形式, 备注) VALUES
          ('CP1', '25', '软件技术', '261', '0101', 4, 48, 16, 0, '公共课', '必修', '统考', '前8周'),
          ('CP2', '25', '软件技术', '261', '0103', 6, 60, 36, 2, '专业基础课', '限选', '随堂考', ''),
          ('CP3', '25', '软件技术', '261', '0106', 0, 0, 32, 3, '实践实训课', '必修', '纯实践考', '集中');)");
    db::Query plans(db.connection);
    plans.open("SELECT * FROM CoursePlan ORDER BY ID");
    testing_support::TempDir dir;
    const std::string path = dir.file("report.xlsx");
    business::WriteCoursePlanReport(db.connection, plans, 0, path);

    TDataTableFile source;
    source.SetFileName(path);
    ASSERT_TRUE(source.OpenDataFile()) << source.LastError();
    ASSERT_TRUE(source.LoadTableNames());
    source.OpenTable(source.FTableNames.at(0));
    // The report's plan lines are read back as records 6 to 8, one per plan, using every field the
    // report wrote.
    const auto rows = business::ExtractTemplateRows(source.FDataSet, 6, 8, source.FDataSet.fieldCount());
    const auto result = business::SaveTemplateRows(db.connection, rows, target);
    ASSERT_EQ(result.saved, 3);
    EXPECT_TRUE(result.unread.empty());

    const auto staged = stagingRows(db.connection);
    ASSERT_EQ(staged.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        plans.moveTo(i);
        const auto plan = [&](const char* column) { return plans[column].asText(); };
        const StagingRow& s = staged[i];
        EXPECT_EQ(s.at("开课编号"), std::to_string(i + 1));
        EXPECT_EQ(s.at("课程编号"), plan("课程编号"));
        EXPECT_EQ(s.at("周学时"), plan("周学时"));
        EXPECT_EQ(s.at("理论学时"), plan("理论学时"));
        EXPECT_EQ(s.at("实践学时"), plan("实践学时"));
        EXPECT_EQ(s.at("实训课"), plan("实训课"));
        // The total is theory plus practice plus training hours: CP1 gives 48 + 16 + 0 = 64, CP2
        // gives 60 + 36 + 2 = 98, and CP3 gives 0 + 32 + 3 = 35.
        EXPECT_EQ(s.at("总学时"), std::to_string(plans["理论学时"].asInteger() + plans["实践学时"].asInteger() +
                                                 plans["实训课"].asInteger()));
        EXPECT_EQ(s.at("课程类别"), plan("课程类别"));
        EXPECT_EQ(s.at("修读类型"), plan("修读类型"));
        EXPECT_EQ(s.at("考核形式"), plan("考核形式"));
        EXPECT_EQ(s.at("备注"), plan("备注"));
        // The full course name and the credit come back from Course through the code. The credit
        // is compared as a number, so 5.5 matches however the text writes it.
        const auto course = db::toText(db.connection.scalar("SELECT 课程 FROM Course WHERE 编号 = ?", {plan("课程编号")}));
        const auto credit = db.connection.scalar("SELECT 学分 FROM Course WHERE 编号 = ?", {plan("课程编号")});
        EXPECT_EQ(s.at("课程全称"), course);
        EXPECT_DOUBLE_EQ(std::stod(s.at("学分")), db::toFloat(credit));
    }
}

// The extension is lower-cased, and a dot in a directory name does not count. Anything outside
// .xls, .xlsx, .csv, .mdb and .dat gives "", as with .bak and .txt.
TEST(ImportSourceTest, FileTypeIsTheRealExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/data/软件技术.xls", ".xls"}, {"C.XLSX", ".xlsx"},       {"/a.b/plans.CSV", ".csv"},
        {"/a.b/plans", ""},             {"old.mdb", ".mdb"},       {"Korvane.dat", ".dat"},
        {"plans.xls.bak", ""},          {"/v1.2/plans.Dat", ".dat"}, {"plans.txt", ""},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(business::ImportFileType(path), type) << path;
}

// The file is made with the foreign default password. The wrongly typed password fails, the
// default is tried next, and it stays in FPassword.
TEST(ImportSourceTest, DatabaseFilesTryTheTypedPasswordThenTheDefaultOne) {
    testing_support::TempDir dir;
    const std::string path = dir.file("other.dat");
    db::schema::createDatabase(path, std::string(business::kForeignDatabasePassword));
    {
        db::Connection c;
        c.setTarget(path, std::string(business::kForeignDatabasePassword));
        c.open();
        c.executeScript(R"(CREATE TABLE "计划$_Filter" (x); CREATE TABLE "计划$Print_Area" (x);
                           INSERT INTO Dept (编号, 教学部) VALUES ('01', '信息系');)");
    }
    TDataTableFile file;
    file.SetFileName(path);
    file.FPassword = "typed wrong";
    ASSERT_TRUE(file.OpenDataFile()) << file.LastError();
    EXPECT_EQ(file.FPassword, business::kForeignDatabasePassword);
    // The list includes Dept and vCrcRoom. It drops names carrying "$_" or "$Print", as left by
    // workbooks, along with one internal table.
    ASSERT_TRUE(file.LoadTableNames());
    const auto& names = file.FTableNames;
    EXPECT_NE(std::find(names.begin(), names.end(), "Dept"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "vCrcRoom"), names.end());
    for (const auto& name : names) {
        EXPECT_EQ(name.find("$_"), std::string::npos);
        EXPECT_EQ(name.find("$Print"), std::string::npos);
        EXPECT_NE(name, "tessory_access");
    }
    // Lower-case dept opens Dept; an unknown table name throws.
    file.OpenTable("dept");
    ASSERT_EQ(file.FDataSet.rowCount(), 1);
    EXPECT_EQ(file.FDataSet["教学部"].asText(), "信息系");
    EXPECT_THROW(file.OpenTable("NoSuchTable"), std::exception);

    // Neither the typed password nor the default one: refused, saying why.
    const std::string guarded = dir.file("guarded.dat");
    db::schema::createDatabase(guarded, "secret");
    TDataTableFile other;
    other.SetFileName(guarded);
    other.FPassword = "wrong";
    EXPECT_FALSE(other.OpenDataFile());
    EXPECT_NE(other.LastError().find("密码"), std::string::npos) << other.LastError();
    other.FPassword = "secret";
    EXPECT_TRUE(other.OpenDataFile());
    EXPECT_EQ(other.FPassword, "secret");

    TDataTableFile unsupported;
    unsupported.SetFileName(dir.file("plans.txt"));
    // An unsupported type leaves FFileExt empty, and both opening and listing fail.
    EXPECT_EQ(unsupported.FFileExt, "");
    EXPECT_FALSE(unsupported.OpenDataFile());
    EXPECT_FALSE(unsupported.LoadTableNames());
}

TEST(ImportSourceTest, AccessTablesOpenAsRows) {
    TDataTableFile file;
    file.SetFileName(std::string(TESSORY_FIXTURES) + "/access/nwind.mdb");
    file.FPassword = "anything";  // the reader does not check passwords
    ASSERT_TRUE(file.OpenDataFile()) << file.LastError();
    ASSERT_TRUE(file.LoadTableNames());
    file.OpenTable("Shippers");
    // Shippers opens as 3 rows with these three fields; last() moves to its final row.
    EXPECT_EQ(file.FDataSet.rowCount(), 3);
    EXPECT_EQ(file.FDataSet.fieldNames(), (std::vector<std::string>{"ShipperID", "CompanyName", "Phone"}));
    file.FDataSet.last();
    EXPECT_EQ(file.FDataSet["CompanyName"].asText(), "Federal Shipping");
}

}  // namespace
