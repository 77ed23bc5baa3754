/*
 * Checks that XlsxReader turns a workbook package into texts per cell. Test helpers zip sheet XML
 * and shared strings into a package, and the reader lists the sheet names on opening. It hands
 * back a SheetData by name or by 1-based position, with rows of texts, formulas, merges, column
 * widths and row heights. A sheet is read when first asked for, one result serves every sheet
 * naming the same part, and a file that is no workbook fails with an Error naming both the file
 * and the cause.
 */
#include "spreadsheet/xlsx_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace spreadsheet {
namespace {

// Written the way other producers write: prefixed elements, rows and cells without positions,
// skipped columns, rich text with a phonetic guide, shared formulas, escapes.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <x:cols><x:col min="2" max="3" width="12.5" customWidth="1"/></x:cols>
  <x:sheetData>
    <x:row r="2" ht="25" customHeight="1">
      <x:c r="B2" t="s"><x:v>0</x:v></x:c>
      <x:c r="E2" t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c>
      <x:c t="b"><x:v>1</x:v></x:c>
      <x:c t="b"><x:v>0</x:v></x:c>
    </x:row>
    <x:row>
      <x:c><x:v>3.0</x:v></x:c>
      <x:c><x:v>2.50</x:v></x:c>
      <x:c s="1"><x:v>45292</x:v></x:c>
      <x:c><x:v>0.1</x:v></x:c>
      <x:c><x:v>1E+20</x:v></x:c>
      <x:c t="e"><x:v>#DIV/0!</x:v></x:c>
      <x:c s="3"/>
    </x:row>
    <x:row r="5">
      <x:c r="A5"><x:f>SUM(A3:B3)</x:f><x:v>5.5</x:v></x:c>
      <x:c r="B5"><x:f t="shared" ref="B5:C5" si="0">A3*2</x:f><x:v>6</x:v></x:c>
      <x:c r="C5"><x:f t="shared" si="0"/><x:v>5</x:v></x:c>
      <x:c r="D5" t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c>
      <x:c r="E5" t="s"><x:v>1</x:v></x:c>
      <x:c r="F5" t="s"><x:v>2</x:v></x:c>
    </x:row>
  </x:sheetData>
  <x:mergeCells count="1"><x:mergeCell ref="B2:D2"/></x:mergeCells>
</x:worksheet>)";

// Entry 0 is rich text in two runs plus a phonetic run, and the sheet expects the runs joined with
// the phonetic text left out. Entry 1 is a lone space that must survive. Entry 2 holds _xHHHH_
// escapes where _x005F_ stands for an underscore, so the text after it comes out as written:
// a\rb_x0041_.
const char* kSharedStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><r><t>高一</t></r><r><rPr><b/></rPr><t>(3)班</t></r><rPh sb="0" eb="2"><t>こういち</t></rPh></si>
<si><t xml:space="preserve"> </t></si>
<si><t>a_x000D_b_x005F_x0041_</t></si>
</sst>)";

// dir is declared before path, and members are built in declaration order, so the folder exists by
// the time dir.file() names the book inside it.
class XlsxReaderTest : public testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.file("book.xlsx");
};

TEST_F(XlsxReaderTest, ReadsCellsAsTexts) {
    test::writeZip(path, test::makePackage(
                             {{"数据", kSheet}, {"Empty", "<worksheet><sheetData/></worksheet>"}},
                             kSharedStrings));
    XlsxReader reader(path);
    EXPECT_EQ(reader.sheetNames(), (std::vector<std::string>{"数据", "Empty"}));

    const SheetData& sheet = reader.sheet("数据");
    // Cells are {row, column}, both counted from 1. The range runs from row 2 and column A (A3,
    // A5) to row 5 and column G. G2 is the second boolean: cells without r take the column after
    // the previous one, so they land in F2 and G2.
    EXPECT_EQ(sheet.usedRange(), (RangeRef{{2, 1}, {5, 7}}));
    using Row = std::vector<std::string>;
    // Rows start at the range's top-left, so row 2 begins with an empty A2 and the missing row 4
    // comes out as empty texts. Numbers come back as the expected texts show: 3.0 as 3, 2.50 as
    // 2.5, and the styled 45292 as that number rather than a date.
    EXPECT_EQ(sheet.rows(), (std::vector<Row>{
                                {"", "高一(3)班", "", "", "inline", "TRUE", "FALSE"},
                                {"3", "2.5", "45292", "0.1", "1E+20", "#DIV/0!", ""},
                                {"", "", "", "", "", "", ""},
                                {"5.5", "6", "5", "ab", " ", "a\rb_x0041_", ""},
                            }));
    EXPECT_EQ(sheet.formula(5, 1), "=SUM(A3:B3)");
    EXPECT_EQ(sheet.formula(5, 2), "=A3*2");
    // C5 only refers to shared formula 0 and has no text of its own, so it reports no formula;
    // only the master cell B5 carries one.
    EXPECT_EQ(sheet.formula(5, 3), "");
    EXPECT_EQ(sheet.formula(5, 4), "=\"a\"&\"b\"");
    EXPECT_EQ(sheet.merges, std::vector<std::string>{"B2:D2"});
    EXPECT_EQ(sheet.columnWidths, (std::vector<ColumnWidth>{{2, 3, 12.5}}));
    EXPECT_EQ(sheet.rowHeights, (std::map<int, double>{{2, 25}}));
    EXPECT_FALSE(sheet.cells.count({3, 7}));  // a style alone is no content

    // Position 2 is the sheet named Empty. Position 3 lies past the two sheets, and names must
    // match exactly, so a trailing space is an error too.
    EXPECT_FALSE(reader.sheet(2).usedRange());
    EXPECT_TRUE(reader.sheet(2).rows().empty());
    EXPECT_THROW(reader.sheet(3), Error);
    EXPECT_THROW(reader.sheet("数据 "), Error);
}

// A sheet is read when it is first asked for, and a part once however many sheets name it:
// the names are listed even where a sheet is damaged, and two sheets of one part are one.
TEST_F(XlsxReaderTest, SheetsAreReadWhenAskedForAndEachPartOnce) {
    test::Parts parts =
        test::makePackage({{"一", kSheet}, {"坏", "<worksheet><sheetData>"}}, kSharedStrings);
    std::string& book = parts["xl/workbook.xml"];
    book.insert(book.find("</sheets>"), "<sheet name=\"二\" sheetId=\"3\" r:id=\"rId1\"/>");
    test::writeZip(path, parts);
    XlsxReader reader(path);
    EXPECT_EQ(reader.sheetNames(), (std::vector<std::string>{"一", "坏", "二"}));
    EXPECT_EQ(reader.sheet("二").value(2, 2), "高一(3)班");
    EXPECT_EQ(&reader.sheet("二"), &reader.sheet("一"));
    EXPECT_THROW(reader.sheet("坏"), Error);
    EXPECT_EQ(reader.sheet(1).columnWidth(3), 12.5);
    EXPECT_EQ(reader.sheet(1).columnWidth(4), std::nullopt);
}

TEST_F(XlsxReaderTest, FilesThatAreNoWorkbookAreErrors) {
    auto expectError = [&](const std::string& file, const std::string& part) {
        try {
            XlsxReader reader(file);
            ADD_FAILURE() << "read " << file;
        } catch (const Error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    };
    expectError(dir.file("missing.xlsx"), "No such file");
    std::ofstream(dir.file("text.xlsx")) << "not a zip";
    expectError(dir.file("text.xlsx"), "Not a zip archive");
    test::writeZip(dir.file("other.zip"), {{"readme.txt", "hello"}});
    expectError(dir.file("other.zip"), "not an xlsx workbook");
}

}  // namespace
}  // namespace spreadsheet
