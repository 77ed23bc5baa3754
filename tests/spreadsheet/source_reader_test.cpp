#include "spreadsheet/source_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "spreadsheet/isolated_read.h"
#include "spreadsheet/text_encoding.h"
#include "test_support.h"

namespace spreadsheet {
namespace {

const std::string kImport = std::string(TESSORY_FIXTURES) + "/import/";
const std::string kAccess = std::string(TESSORY_FIXTURES) + "/access/";

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The course-plan form: a title row naming the columns, a blank row, the line of major,
// grade and term, a two-row header, eight plan lines and a totals line.
TEST(SourceReaderTest, XlsFixtureReadsAsItsSheetShowsIt) {
    auto reader = openXls(kImport + "软件技术.xls");
    ASSERT_EQ(reader->tableNames(), std::vector<std::string>{"软件技术"});
    const SourceTable t = reader->readTable("软件技术");
    ASSERT_EQ(t.columns.size(), 22u);
    EXPECT_EQ(t.columns[0], "Brenlow学院开课计划");
    EXPECT_EQ(t.columns[1], "F2");  // blank titles are named by position
    EXPECT_EQ(t.columns[21], "F22");
    ASSERT_EQ(t.rows.size(), 14u);
    // Record 6 is the first plan line: numbers as the sheet shows them, texts as they are.
    const std::vector<std::string> first = {"1", "GG001", "高等数学", "4", "64", "64", "0", "0", "4", "4", "",
                                            "", "", "", "", "公共课", "基础部数学室", "", "必修", "统考", "是", ""};
    EXPECT_EQ(t.rows[5], first);
    EXPECT_EQ(t.rows[9][1], "");  // the line without a course code
    EXPECT_EQ(t.rows[13][2], "总计");
    EXPECT_THROW(reader->readTable("Sheet1"), Error);
}

TEST(SourceReaderTest, XlsxFixtureGivesTheSameTableAsTheXls) {
    auto xls = openXls(kImport + "软件技术.xls");
    auto xlsx = openXlsx(kImport + "软件技术.xlsx");
    ASSERT_EQ(xlsx->tableNames(), xls->tableNames());
    const SourceTable a = xls->readTable("软件技术");
    const SourceTable b = xlsx->readTable("软件技术");
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.rows, b.rows);
}

TEST(SourceReaderTest, XlsxSheetsAreReadFromTheirFirstCell) {
    test::TempDir dir;
    const std::string path = dir.file("offset.xlsx");
    test::writeZip(path, test::makePackage(
                             {{"计划", R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
                                <row r="2"><c r="C2" t="inlineStr"><is><t>课程</t></is></c><c r="D2" t="inlineStr"><is><t>课程</t></is></c></row>
                                <row r="3"><c r="D3"><v>2.50</v></c></row>
                                <row r="9"><c r="B9" t="inlineStr"><is><t></t></is></c></row></sheetData></worksheet>)"}}));
    const SourceTable t = openXlsx(path)->readTable("计划");
    // Row 1 is blank, so every column is named by position; the repeated title too.
    EXPECT_EQ(t.columns, (std::vector<std::string>{"F1", "F2", "F3", "F4"}));
    ASSERT_EQ(t.rows.size(), 2u);  // the empty row 9 is no record
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"", "", "课程", "课程"}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"", "", "", "2.5"}));
}

TEST(SourceReaderTest, CsvInUtf8AndGbk) {
    test::TempDir dir;
    const std::string text = "课程编号,课程名称,备注\r\nGG001,高等数学,\"前8周, 合班\"\r\n,\"说\"\"明\"\"\nA\",\r\n";
    writeFile(dir.file("utf8.csv"), "\xEF\xBB\xBF" + text);
    std::string gbk;
    TextConverter toGbk("GBK", "UTF-8");
    ASSERT_EQ(toGbk.convert(text, gbk), text.size());
    ASSERT_FALSE(isValidUtf8(gbk));
    writeFile(dir.file("gbk.csv"), gbk);

    for (const char* name : {"utf8.csv", "gbk.csv"}) {
        SCOPED_TRACE(name);
        auto reader = openCsv(dir.file(name));
        ASSERT_EQ(reader->tableNames(), std::vector<std::string>{name});
        const SourceTable t = reader->readTable(name);
        EXPECT_EQ(t.columns, (std::vector<std::string>{"课程编号", "课程名称", "备注"}));
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(t.rows[0], (std::vector<std::string>{"GG001", "高等数学", "前8周, 合班"}));
        EXPECT_EQ(t.rows[1], (std::vector<std::string>{"", "说\"明\"\nA", ""}));
    }
    EXPECT_THROW(openCsv(dir.file("utf8.csv"))->readTable("other.csv"), Error);
    EXPECT_THROW(openCsv(dir.file("missing.csv")), Error);
}

TEST(SourceReaderTest, CsvLineEnds) {
    struct Case {
        const char* bytes;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {{"a"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a\rb\r\n\nc\n", {{"a"}, {"b"}, {""}, {"c"}}},
        {"a,\n", {{"a", ""}}},
        {"\"unterminated,x\ny", {{"unterminated,x\ny"}}},
        {"\"a\"b,c", {{"ab", "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(parseCsv(c.bytes), c.rows);
    }
}

TEST(SourceReaderTest, GridsBecomeTables) {
    const SourceTable t = tableFromGrid({{"a", "A", ""}, {"1"}, {"2", "", "3", ""}, {"", ""}, {}});
    EXPECT_EQ(t.columns, (std::vector<std::string>{"a", "F2", "F3"}));  // names differ in more than case
    EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1", "", ""}, {"2", "", "3"}}));
    EXPECT_TRUE(tableFromGrid({}).columns.empty());
    EXPECT_TRUE(tableFromGrid({{""}, {""}}).rows.empty());
}

TEST(SourceReaderTest, AccessFileListsItsOwnTablesOnly) {
    auto reader = openMdb(kAccess + "nwind.mdb");
    const auto names = reader->tableNames();
    for (const char* table : {"Customers", "Order Details", "Orders", "Products", "Shippers", "Umsätze"})
        EXPECT_TRUE(has(names, table)) << table;
    EXPECT_FALSE(std::any_of(names.begin(), names.end(),
                             [](const std::string& n) { return n.rfind("MSys", 0) == 0; }));
    const SourceTable shippers = reader->readTable("Shippers");
    EXPECT_EQ(shippers.columns, (std::vector<std::string>{"ShipperID", "CompanyName", "Phone"}));
    ASSERT_EQ(shippers.rows.size(), 3u);
    EXPECT_EQ(shippers.rows[0], (std::vector<std::string>{"1", "Speedy Express", "(503) 555-9831"}));
    EXPECT_THROW(reader->readTable("MSysObjects"), Error);
}

TEST(SourceReaderTest, AccessValuesReadAsText) {
    auto reader = openMdb(kAccess + "nwind.mdb");
    const SourceTable products = reader->readTable("Products");
    const auto column = [&](const char* name) {
        return std::find(products.columns.begin(), products.columns.end(), name) - products.columns.begin();
    };
    const auto discontinued = column("Discontinued");
    ASSERT_LT(discontinued, static_cast<long>(products.columns.size()));
    std::vector<std::string> flags;
    for (const auto& row : products.rows) flags.push_back(row[discontinued]);
    EXPECT_TRUE(has(flags, "True"));
    EXPECT_TRUE(has(flags, "False"));
    // Dates in ISO form; pictures have no text.
    const SourceTable employees = reader->readTable("Employees");
    const auto birth = std::find(employees.columns.begin(), employees.columns.end(), "BirthDate") - employees.columns.begin();
    const auto photo = std::find(employees.columns.begin(), employees.columns.end(), "Photo") - employees.columns.begin();
    ASSERT_FALSE(employees.rows.empty());
    EXPECT_EQ(employees.rows[0][birth].size(), 19u) << employees.rows[0][birth];
    EXPECT_EQ(employees.rows[0][birth][4], '-');
    EXPECT_EQ(employees.rows[0][photo], "");
    const SourceTable dates = openMdb(kAccess + "DateTestDatabase.mdb")->readTable("DateTest");
    ASSERT_FALSE(dates.rows.empty());
    EXPECT_EQ(dates.rows[0][1].substr(0, 4), "2021");
}

TEST(SourceReaderTest, FilesOfAnotherKindAreRefused) {
    test::TempDir dir;
    writeFile(dir.file("text.xls"), "not a workbook at all");
    writeFile(dir.file("text.mdb"), std::string(5000, 'x'));
    EXPECT_THROW(openXls(dir.file("text.xls")), Error);
    EXPECT_THROW(openXlsx(dir.file("text.xls")), Error);
    EXPECT_THROW(openMdb(dir.file("text.mdb")), Error);
    EXPECT_THROW(openMdb(dir.file("missing.mdb")), Error);
}

// A reader that dies, throws, hangs or hands back much costs an error, not the program.
TEST(IsolatedReadTest, TheChildsFateBecomesAnErrorOrItsBytes) {
    const std::string big(3 << 20, 'x');
    EXPECT_EQ(readIsolated("big", [&] { return big; }), big);
    EXPECT_EQ(readIsolated("empty", [] { return std::string(); }), "");
    try {
        readIsolated("f", []() -> std::string { throw Error("工作表坏了"); });
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "工作表坏了");
    }
    try {
        readIsolated("damaged.xls", []() -> std::string { std::abort(); });
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "文件已损坏或过大，无法读取：damaged.xls");
    }
    try {
        readIsolated("slow.mdb", []() -> std::string { for (;;) pause(); }, 1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "读取文件超过 1 秒，已停止：slow.mdb");
    }
}

// A part of this archive (found by fuzzing) declares 4 GB: reading it must not ask for them.
// The reading process's memory limit turns such a request into std::bad_alloc.
// The size a part claims is checked before anything is read or set aside for it.
TEST(IsolatedReadTest, AnArchivePartClaimingTooMuchIsRefusedUnread) {
    const std::string file = std::string(TESSORY_TEST_DATA) + "/part_claims_4gb.xlsx";
    try {
        readIsolated(file, [&] {
            openXlsx(file);
            return std::string();
        });
        FAIL() << "the damaged archive was read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "文件已损坏或过大，无法读取：" + file + "（解压后超过 32 MB）");
    }
}

TEST(IsolatedReadTest, PackedTablesComeBackWhole) {
    const SourceTable t{{"课程", "F2"}, {{"高等数学", ""}, {"", "4"}}};
    Packer out;
    out.texts({"a", ""});
    out.table(t);
    out.text("末");
    Unpacker in(out.take());
    EXPECT_EQ(in.texts(), (std::vector<std::string>{"a", ""}));
    const SourceTable back = in.table();
    EXPECT_EQ(back.columns, t.columns);
    EXPECT_EQ(back.rows, t.rows);
    EXPECT_EQ(in.text(), "末");
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.text(), Error);
    Packer cut;
    cut.table(t);
    std::string bytes = cut.take();
    bytes.resize(bytes.size() - 3);
    EXPECT_THROW(Unpacker(bytes).table(), Error);
}

TEST(TextEncodingTest, Utf8AndGbk) {
    EXPECT_TRUE(isValidUtf8("plain 课程 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xC0\x80", "\xE8\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\xBF\xBF"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

// The encoding of a text file is decided from all of its bytes; where neither reads cleanly
// the line is named, counting line ends as the .csv reader does.
TEST(TextEncodingTest, ATextFileIsReadInItsOneCleanEncoding) {
    struct Case {
        std::string bytes;
        const char* text;   // nullptr: refused
        const char* fault;  // the start of the refusal
    };
    const Case cases[] = {
        {"课程\n", "课程\n", nullptr},
        {"\xEF\xBB\xBF课程", "课程", nullptr},
        {"\xBF\xCE\xB3\xCC,\xD3\xA2\xD3\xEF", "课程,英语", nullptr},  // GBK
        {"a\r\nb\rc\n\xFF", nullptr, "第 4 行既不是 UTF-8 也不是 GBK 编码"},
        {"\xBF\xCE\xB3", nullptr, "第 1 行既不是 UTF-8 也不是 GBK 编码"},  // a character cut short
        // Reads as GBK as well, as nonsense, but it is a UTF-8 text with one stray byte.
        {"课程\n英\xB0"
         "A语\n",
         nullptr, "第 2 行有不是 UTF-8 编码的字节"},
        // A byte order mark says UTF-8.
        {"\xEF\xBB\xBF"
         "a\n\xBF\xCE",
         nullptr, "第 2 行有不是 UTF-8 编码的字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        if (c.text) {
            EXPECT_EQ(decodeTextFile(c.bytes), c.text);
            continue;
        }
        try {
            decodeTextFile(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.fault, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace spreadsheet
