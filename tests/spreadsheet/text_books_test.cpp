/*
 * Checks that NumberedBookName puts the book number just before the file's last extension,
 * ignoring dots in folder names: "/a.b/课表" with book 1 gives "/a.b/课表1".
 */
#include "spreadsheet/text_books.h"

#include <gtest/gtest.h>

TEST(TextBooks, BookNumberGoesBeforeTheFilesExtension) {
    const struct {
        const char* file;
        int book;
        const char* name;
    } cases[] = {{"/x/课表2024-01-01.xls", 1, "/x/课表2024-01-011.xls"},
                 {"/a.b/课表.xlsx", 2, "/a.b/课表2.xlsx"},
                 {"/a.b/课表", 1, "/a.b/课表1"},
                 {"out.tar.xlsx", 3, "out.tar3.xlsx"},
                 {"C:\\a.b\\out", 1, "C:\\a.b\\out1"}};
    for (const auto& c : cases) EXPECT_EQ(spreadsheet::NumberedBookName(c.file, c.book), c.name) << c.file;
}
