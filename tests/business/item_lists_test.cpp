/*
 * Tests the item-list helpers against a scratch database built from the schema: a fixture seeds
 * buildings and courses, and each test reads them back through TGetAndFillItems, ListDistinctLines
 * or TItemsKeyChange. The checks cover empty results, a null first value for a missing key, errors
 * for an unknown table or a column text carrying a second statement, the sort orders of the lists,
 * and lookups by typed text that holds quotes or SQL wildcards.
 */
#include <gtest/gtest.h>

#include "business/item_lists.h"
#include "db/schema.h"
#include "tests/support/scratch_database.h"

namespace {

class ItemListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The course names hold a doubled quote, stored as O'Reilly, and the wildcards % and _,
        // which the typed-text search test depends on.
        c.executeScript(R"(
            INSERT INTO Building (楼名) VALUES ('一教'), ('二教'), ('实验楼');
            INSERT INTO Course (编号, 课程) VALUES ('C1', 'Java程序设计'), ('C2', '高等数学'),
                                                  ('C3', 'O''Reilly写作'), ('C4', '100%_达标');
        )");
    }
    testing_support::ScratchDatabase scratch{testing_support::ScratchDatabase::Kind::Schema};
    db::Connection& c = scratch.connection;
};

TEST_F(ItemListsTest, FillsDistinctValuesAndFirstValue) {
    business::TGetAndFillItems fill(c);
    // A bound filter value that matches no building gives an empty list, not an error.
    EXPECT_TRUE(fill.FillDistinctItems("Building", "楼名", "楼名 = ?", {std::string("无")}).empty());
    EXPECT_EQ(db::toText(fill.GetFirstValue("Course", "课程", "编号 = ?", {std::string("C2")})),
              "高等数学");
    // C9 is not seeded, so the first value is null rather than empty text.
    EXPECT_TRUE(db::isNull(fill.GetFirstValue("Course", "课程", "编号 = ?", {std::string("C9")})));
    EXPECT_THROW(fill.FillDistinctItems("Nowhere", "x", "1=1"), db::Error);
    // Only a column name is accepted; text that appends a second statement is refused with
    // db::Error, as an unknown table is.
    EXPECT_THROW(fill.FillDistinctItems("Building", "楼名; DROP TABLE Building", "1=1"), db::Error);
}

// Names in pinyin order (er, shi, yi; not in code order 一 实 二), periods in the week's
// order, which neither pinyin (er, san, wu, yi) nor code order (一 三 二 五) gives.
TEST_F(ItemListsTest, ListsGoInPinyinOrderAndPeriodsInTheWeeksOrder) {
    c.executeScript(R"(
        INSERT INTO Period (编号, 节时) VALUES ('P1', '一12D'), ('P2', ' 一34D'), ('P3', '二12D'),
                                              ('P4', '三12D'), ('P5', '五12D');
        INSERT INTO Teacher (教工号, 姓名) VALUES ('T1', '王芳'), ('T2', '李娜'), ('T3', '张伟'), ('T4', '陈静');
    )");
    business::TGetAndFillItems fill(c);
    EXPECT_EQ(fill.FillDistinctItems("Building", "楼名", "1=1"),
              (std::vector<std::string>{"二教", "实验楼", "一教"}));
    EXPECT_EQ(fill.FillDistinctItems("Teacher", "姓名", "1=1"),
              (std::vector<std::string>{"陈静", "李娜", "王芳", "张伟"}));
    EXPECT_EQ(fill.FillDistinctItems("Period", "节时", "1=1"),
              (std::vector<std::string>{"一12D", " 一34D", "二12D", "三12D", "五12D"}));
    db::Query q(c);
    // Each row's listed columns are joined with ', ' and the lines are sorted by the first
    // column's pinyin; an empty filter keeps every row.
    EXPECT_EQ(business::ListDistinctLines(q, "Teacher", "姓名, 教工号", "", {}),
              (std::vector<std::string>{"陈静, T4", "李娜, T2", "王芳, T1", "张伟, T3"}));
}

TEST_F(ItemListsTest, FindsByTypedTextHoldingQuotesAndWildcards) {
    business::TItemsKeyChange find(c);
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"数学", "C2"},
        {"O'Reilly", "C3"},    // a quote is searched for, not an error
        {"100%_", "C4"},       // % and _ match themselves
        {"0%", "C4"},
        {"%", "C4"},
        {"物理", std::nullopt},
        {"", "C1"},            // empty text: the first row
    };
    // '0%' and '%' find C4 only because they are matched as literal text inside '100%_达标'; matched
    // as wildcards, '%' would give the first row, C1, as the empty text does.
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(find.FindByTypedText("Course", "课程", "编号", typed), expected) << typed;
}

}  // namespace
