// Where a new workbook may be written: never over a file, and the next free name for who
// wants one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "spreadsheet/output_path.h"
#include "spreadsheet/workbook.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::fileBytes;

// A regular file, a folder and a dangling link each make save throw with the path in its message.
TEST(OutputPathTest, AWorkbookIsNeverSavedOverWhatIsThere) {
    testing_support::TempDir dir;
    const std::string file = dir.file("college.dat"), folder = dir.file("folder");
    const std::string link = dir.file("dangling.xlsx");
    std::ofstream(file) << "a database";
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink(dir.file("nowhere.xlsx"), link);
    for (const std::string& path : {file, folder, link}) {
        spreadsheet::Workbook book(path);
        book.addWorksheet("Sheet1").cell(1, 1).setValue(std::string("x"));
        try {
            book.save();
            ADD_FAILURE() << "saved over " << path;
        } catch (const spreadsheet::Error& e) {
            EXPECT_EQ(std::string(e.what()), "文件已存在，不会覆盖：" + path);
        }
    }
    EXPECT_TRUE(fileBytes(file) == "a database") << "the file was written over";
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.xlsx")));
}

TEST(OutputPathTest, TheNextFreeNameKeepsFolderAndExtension) {
    testing_support::TempDir dir;
    const auto taken = [&](const std::string& name) { std::ofstream(dir.file(name)) << "x"; };
    taken("课表2026-12-11.xlsx");
    taken("课表2026-12-11 (2).xlsx");
    taken("notes");
    std::filesystem::create_directory(dir.file("a.b"));
    const struct {
        std::string given, free;
    } cases[] = {
        {"free.xlsx", "free.xlsx"},
        {"课表2026-12-11.xlsx", "课表2026-12-11 (3).xlsx"},
        {"notes", "notes (2)"},
        {"a.b", "a (2).b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::FreeFileName(dir.file(c.given)), dir.file(c.free)) << c.given;
    // Who writes several files per name says when a name is free.
    const auto firstBookFree = [](const std::string& name) {
        return spreadsheet::NothingAt(name.substr(0, name.size() - 5) + "1.xlsx");
    };
    taken("week1.xlsx");
    EXPECT_EQ(spreadsheet::FreeFileName(dir.file("week.xlsx"), firstBookFree),
              dir.file("week (2).xlsx"));
}

}  // namespace
