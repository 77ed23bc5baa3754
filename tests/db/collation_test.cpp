// One order of names for the whole program: pinyin, digits by value, the same in SQL
// (COLLATE PINYIN), in row sets and in sort keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "db/collation.h"
#include "db/query.h"
#include "tests/support/scratch_database.h"

namespace {

// Names whose pinyin order is known: er, li, san, wang, yi, zhang.
const std::vector<std::string> kShuffled = {"一", "二", "三", "张", "李", "王"};
const std::vector<std::string> kPinyin = {"二", "李", "三", "王", "一", "张"};

TEST(CollationTest, NamesGoInPinyinOrderWithDigitsByValue) {
    struct Case {
        const char* name;
        std::vector<std::string> given, sorted;
    };
    const Case cases[] = {
        {"surnames and numerals", kShuffled, kPinyin},
        {"whole names", {"张伟", "王芳", "李娜", "赵敏", "陈静"}, {"陈静", "李娜", "王芳", "张伟", "赵敏"}},
        {"class numbers by value", {"24软件10班", "24软件2班", "24软件1班", "23软件3班"},
         {"23软件3班", "24软件1班", "24软件2班", "24软件10班"}},
        {"the empty name first", {"王", "", "李"}, {"", "李", "王"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto byCompare = c.given;
        std::sort(byCompare.begin(), byCompare.end(),
                  [](const std::string& a, const std::string& b) { return db::compareNames(a, b) < 0; });
        EXPECT_EQ(byCompare, c.sorted);
        auto byKey = c.given;
        std::sort(byKey.begin(), byKey.end(), [](const std::string& a, const std::string& b) {
            return db::nameSortKey(a) < db::nameSortKey(b);
        });
        EXPECT_EQ(byKey, c.sorted);
    }
}

TEST(CollationTest, OnlyEqualTextsAreEqual) {
    // Full-width and half-width digits, or a text and the same with a byte that is no UTF-8,
    // may tie in the collation; they still are different names.
    const std::vector<std::string> texts = {"班1", "班１", "a", "A", std::string("x\xff"), "x"};
    for (const auto& a : texts)
        for (const auto& b : texts) {
            EXPECT_EQ(db::compareNames(a, b) == 0, a == b) << a << " / " << b;
            EXPECT_EQ(db::compareNames(a, b) < 0, db::nameSortKey(a) < db::nameSortKey(b)) << a << " / " << b;
        }
}

TEST(CollationTest, EveryConnectionKnowsItAndRowSetsSortAlike) {
    testing_support::ScratchDatabase scratch{testing_support::ScratchDatabase::Kind::Plain};
    db::Connection& c = scratch.connection;
    c.execute("CREATE TABLE Teacher (ID INTEGER PRIMARY KEY, 姓名 TEXT)");
    for (const auto& name : kShuffled) c.execute("INSERT INTO Teacher (姓名) VALUES (?)", {name});
    c.close();  // a connection opened afresh registers the collation too

    db::Query q(c);
    q.open("SELECT 姓名 FROM Teacher ORDER BY " + db::byName("姓名"));
    EXPECT_EQ(q.columnTexts(0), kPinyin);
    q.open("SELECT 姓名 FROM Teacher ORDER BY " + db::byName("姓名") + " DESC");
    EXPECT_EQ(q.columnTexts(0), std::vector<std::string>(kPinyin.rbegin(), kPinyin.rend()));

    q.open("SELECT ID, 姓名 FROM Teacher ORDER BY ID");
    q.setSort("姓名");
    EXPECT_EQ(q.columnTexts(1), kPinyin);
}

}  // namespace

namespace {

// The collation lives in the program, not in the file: a plain sqlite3 shell, which has no
// PINYIN, still reads every table and view of a program file.
TEST(CollationTest, APlainShellReadsEveryViewOfAProgramFile) {
    testing_support::ScratchDatabase scratch;
    const auto views = scratch.connection.viewNames();
    ASSERT_FALSE(views.empty());
    scratch.connection.close();
    std::string sql;
    for (const auto& view : views) sql += "SELECT count(*) FROM " + db::quoteName(view) + ";";
    const std::string command = "sqlite3 -readonly '" + scratch.path + "' '" + sql + "' 2>&1";
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_TRUE(shell);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, shell)) output += buffer;
    EXPECT_EQ(pclose(shell), 0) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), std::ptrdiff_t(views.size())) << output;
    EXPECT_EQ(output.find("collation"), std::string::npos) << output;
}

}  // namespace
