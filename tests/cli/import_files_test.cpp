// Damaged and hostile files brought in with tessory-cli import-plans, as a user would: a .csv
// in no clean encoding, .xlsx bombs run under a memory limit, an Access file whose reading
// library prints diagnostics.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "spreadsheet/text_encoding.h"
#include "tests/cli/cli_run.h"
#include "tests/spreadsheet/test_support.h"

namespace {

using testing_support::cli;
using testing_support::cliCommand;
using testing_support::CliRun;
using testing_support::runShell;

// AddressSanitizer reserves terabytes of address space up front: no limit there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitMemory = false;
#else
constexpr bool kLimitMemory = true;
#endif
constexpr long kMemoryLimitKiB = 1024 * 1024;  // the command's address space, 1 GiB

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ImportFilesTest : public ::testing::Test {
protected:
    void SetUp() override { newCollege("college"); }
    // A college of its own for each case.
    void newCollege(const std::string& name) {
        college = dir.file(name + ".dat");
        ASSERT_EQ(cli({"init", college, "--empty"}).exitCode, 0);
    }

    std::vector<std::string> importArgs(const std::string& source, const std::string& table,
                                        int lines, int columns = 3) {
        return {"import-plans",
                college,
                source,
                "--table",
                table,
                "--from",
                "1",
                "--to",
                std::to_string(lines),
                "--columns",
                std::to_string(columns),
                "--term",
                "261",
                "--grade",
                "26",
                "--major",
                "软件技术"};
    }
    // The 课程全称 of every staged line, in order, each followed by a line end.
    std::string staged() {
        const CliRun r =
            cli({"query", college, "SELECT 课程全称 FROM CoursePlanOriginTemp ORDER BY TempId"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return r.out.substr(r.out.find('\n') + 1);
    }

    testing_support::TempDir dir;
    std::string college;
};

// The encoding is decided from the whole file. A UTF-8 file with one stray byte also reads
// "cleanly" as GBK, as nonsense: it is refused, naming the line, and nothing is imported.
TEST_F(ImportFilesTest, ACsvIsReadInItsOneCleanEncodingOrRefusedNamingTheLine) {
    const std::string text =
        "序号,课程编号,课程名称\r\n1,GG001,高等数学\r\n2,GG002,软件工程\r\n3,GG003,英语\r\n";
    std::string gbk;
    spreadsheet::TextConverter("GBK", "UTF-8").convert(text, gbk);
    const auto replaced = [](std::string bytes, const std::string& what, const std::string& with) {
        return bytes.replace(bytes.find(what), what.size(), with);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;  // nullptr: imported
    };
    const Case cases[] = {
        {"utf8.csv", "\xEF\xBB\xBF" + text, nullptr},
        {"gbk.csv", gbk, nullptr},
        // B0 41 is a GBK character, and every other text here has an even number of bytes.
        {"stray.csv",
         replaced(text, "GG002",
                  "GG\xB0"
                  "A02"),
         "第 3 行有不是 UTF-8 编码的字节"},
        {"neither.csv",
         replaced(gbk, "GG003",
                  "GG\xFF"
                  "003"),
         "第 4 行既不是 UTF-8 也不是 GBK 编码"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        newCollege(k.name);
        writeFile(dir.file(k.name), k.bytes);
        const CliRun r = cli(importArgs(dir.file(k.name), k.name, 3));
        if (!k.said) {
            EXPECT_EQ(r.exitCode, 0) << r.out;
            EXPECT_EQ(staged(), "高等数学\n软件工程\n英语\n");
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_NE(r.out.find(dir.file(k.name) + "：" + k.said), std::string::npos) << r.out;
            EXPECT_EQ(staged(), "");
        }
    }
}

// Workbooks that unpack into far more than their size: 2,000 sheets naming one large part
// (read once, not 2,000 times), a part beyond what a workbook may unpack into (refused
// before it is read), columns 1 to 16384 set 20,000 times (a range costs what one column
// does). Each is read within a memory limit and in under 2 s: imported, or refused saying so.
TEST_F(ImportFilesTest, XlsxBombsAreReadWithinLimitsOrRefused) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const auto row = [](int r, const std::string& course) {
        const std::string n = std::to_string(r);
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"C" + n +
               "\" t=\"inlineStr\"><is><t>" + course + "</t></is></c></row>";
    };
    const auto sheet = [&](const std::string& cols, int rows) {
        std::string xml = "<worksheet " + ns + ">" + cols + "<sheetData>" + row(1, "课程名称");
        for (int r = 2; r <= rows; ++r) xml += row(r, r % 2 ? "英语" : "高等数学");
        return xml + "</sheetData></worksheet>";
    };
    std::string cols = "<cols>";
    for (int i = 0; i < 20000; ++i) cols += "<col min=\"1\" max=\"16384\" width=\"9\"/>";
    cols += "</cols>";

    // 2,000 sheets, every one of them the part of the first.
    spreadsheet::test::Parts manySheets =
        spreadsheet::test::makePackage({{"计划1", sheet("", 10000)}});
    std::string sheets;
    for (int i = 1; i <= 2000; ++i)
        sheets += "<sheet name=\"计划" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) +
                  "\" r:id=\"rId1\"/>";
    std::string& book = manySheets["xl/workbook.xml"];
    book.replace(book.find("<sheet "), book.find("</sheets>") - book.find("<sheet "), sheets);

    struct Case {
        const char* name;
        spreadsheet::test::Parts parts;
        const char* table;
        const char* said;  // nullptr: imported
    };
    const Case cases[] = {
        {"many sheets.xlsx", manySheets, "计划1999", nullptr},
        {"columns.xlsx", spreadsheet::test::makePackage({{"计划", sheet(cols, 3)}}), "计划",
         nullptr},
        {"large.xlsx", spreadsheet::test::makePackage({{"计划", sheet("", 350000)}}), "计划",
         "文件已损坏或过大，无法读取"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        newCollege(k.name);
        const std::string path = dir.file(k.name);
        spreadsheet::test::writeZip(path, k.parts);
        const std::string limit =
            kLimitMemory ? "ulimit -v " + std::to_string(kMemoryLimitKiB) + "; " : "";
        const auto start = std::chrono::steady_clock::now();
        const CliRun r = runShell(limit + cliCommand(importArgs(path, k.table, 2)) + " 2>&1");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (!k.said) {
            EXPECT_EQ(r.exitCode, 0) << r.out;
            EXPECT_EQ(staged(), "高等数学\n英语\n");
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_NE(r.out.find(k.said), std::string::npos) << r.out;
            EXPECT_EQ(staged(), "");
        }
    }
}

// libmdb prints a hex dump of every row it reads on standard output when MDBOPTS asks for
// it; what the command prints there stays its own.
TEST_F(ImportFilesTest, TheAccessLibrarysDiagnosticsStayOffTheOutput) {
    const std::string access = std::string(TESSORY_FIXTURES) + "/access/DateTestDatabase.mdb";
    const std::string command = cliCommand(importArgs(access, "DateTest", 2, 1)) + " 2>/dev/null";
    const CliRun plain = runShell(command);
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_EQ(plain.out, "导入数据成功保存2条\n");
    const CliRun asked = runShell("MDBOPTS=debug_row " + command);
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_EQ(asked.out, plain.out);
}

}  // namespace
