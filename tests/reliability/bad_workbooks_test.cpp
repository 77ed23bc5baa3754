// Workbooks of an unexpected size: a sheet 10,000 columns wide, cells of a megabyte of text.
// Each imports without a crash, says what it could not read in a readable message, and
// leaves the staging table with whole rows only.
#include <gtest/gtest.h>


#include "business/course_plan_import.h"
#include "business/data_table_file.h"
#include "business/demo_college.h"
#include "db/names.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xlsx_editor.h"
#include "tests/support/temp_dir.h"

namespace {

int columnOf(const std::string& title) {
    const auto& titles = business::TemplateTitles();
    return static_cast<int>(std::find(titles.begin(), titles.end(), title) - titles.begin()) + 1;
}

class BadWorkbooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        college = dir.file("college.dat");
        business::createCollege(college, business::CollegeKind::Demo);
        c.setTarget(college, std::string(db::kDatabasePassword));
        c.open();
    }
    // A sheet "计划" of `columns` columns: titles, then `rows` plan lines of 22 values.
    std::string workbook(const std::string& name, int columns, int rows) {
        const std::string path = dir.file(name);
        spreadsheet::Workbook book(path);
        auto& sheet = book.addWorksheet("计划");
        for (int col = 1; col <= columns; ++col) sheet.cell(1, col).setValue("F" + std::to_string(col));
        for (int row = 2; row <= rows + 1; ++row) {
            sheet.cell(row, 1).setValue(std::int64_t{row - 1});
            sheet.cell(row, columnOf("课程名称")).setValue("高等数学");
            sheet.cell(row, columnOf("周学时")).setValue(std::int64_t{4});
            sheet.cell(row, columns).setValue("最后一栏");
        }
        book.save();
        return path;
    }
    business::TImportResult import(const std::string& path, int rows) {
        business::TDataTableFile source;
        source.SetFileName(path);
        EXPECT_TRUE(source.OpenDataFile()) << source.LastError();
        source.OpenTable("计划");
        const auto lines = business::ExtractTemplateRows(source.FDataSet, 1, rows, business::kTemplateColumns);
        return business::SaveTemplateRows(c, lines, {"26", "软件技术", "261"});
    }
    std::int64_t staged() { return db::toInteger(c.scalar("SELECT count(*) FROM CoursePlanOriginTemp")); }

    testing_support::TempDir dir;
    std::string college;
    db::Connection c;
};

TEST_F(BadWorkbooksTest, ASheetTenThousandColumnsWideImportsItsPlanLines) {
    const std::string path = workbook("wide.xlsx", 10000, 5);
    const auto result = import(path, 5);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.saved, 5);
    EXPECT_EQ(staged(), 5);
}

TEST_F(BadWorkbooksTest, CellsOfAMegabyteAreStoredWholeOrReportedInShort) {
    const std::string path = workbook("large cells.xlsx", 22, 3);
    const std::string megabyte(1 << 20, 'x');
    {
        spreadsheet::XlsxEditor editor(path);
        editor.setText("计划", 2, columnOf("课程名称"), megabyte);  // a text column
        editor.setText("计划", 3, columnOf("周学时"), megabyte);    // a number column
        editor.save();
    }
    const auto result = import(path, 3);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.saved, 3);
    EXPECT_EQ(staged(), 3);
    EXPECT_EQ(db::toInteger(c.scalar("SELECT max(length(课程全称)) FROM CoursePlanOriginTemp")), 1 << 20);
    ASSERT_EQ(result.unread.size(), 1u);
    // The message names the value but does not carry a megabyte of it.
    const auto report = business::ImportReport(result);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_LT(report[1].size(), 400u) << report[1].substr(0, 80);
    EXPECT_NE(report[1].find("（共1048576字）"), std::string::npos);
}

}  // namespace
