/*
 * Tests of CompareTables, which reads one table from connections A and B by an integer key column.
 * It fills a TCompareTable with one line per key and returns counts, key lists, per-key difference
 * texts and which columns differ. keyTexts and rows flatten those results to strings so whole
 * results can be compared at once. The fixture holds two plain scratch databases and one table
 * object. Some tests write their own table T into them; others make filled small colleges instead.
 */
#include "business/table_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/business/small_college.h"

namespace {

using business::TCompareKey;

std::vector<std::string> keyTexts(const std::vector<TCompareKey>& keys) {
    std::vector<std::string> texts;
    for (const auto& k : keys)
        texts.push_back(k.text + (k.checked ? "+" : "-") + (k.enabled ? "e" : "d"));
    return texts;
}

// Each comparison row as "LineID|Comp|values...".
std::vector<std::string> rows(const db::RowSet& set) {
    std::vector<std::string> out;
    for (int r = 0; r < set.rowCount(); ++r) {
        std::string text;
        // Fields are joined with "|" through displayText, so a null and an empty text both show as
        // nothing.
        for (int i = 0; i < set.fieldCount(); ++i) text += (i ? "|" : "") + set.displayText(r, i);
        out.push_back(text);
    }
    return out;
}

// Two plain files, each with the table the test writes.
class TableCompareTest : public ::testing::Test {
protected:
    testing_support::ScratchDatabase a{testing_support::ScratchDatabase::Kind::Plain};
    testing_support::ScratchDatabase b{testing_support::ScratchDatabase::Kind::Plain};
    business::TCompareTable table;
};

TEST_F(TableCompareTest, IdenticalFilesGiveOnlyEqualRows) {
    testing_support::ScratchDatabase ca, cb;
    testing_support::fillSmallCollege(ca.connection);
    testing_support::fillSmallCollege(cb.connection);
    const auto result = business::CompareTables(ca.connection, cb.connection, "CrcTask", "ID", table);
    // Two identical small colleges: all five CrcTask keys are equal, and no key is checked or
    // enabled on either side.
    EXPECT_EQ(result.StatusText(),
              "B中比较记录 5,新记录 0条;A中比较记录 5,新记录 0,不等记录 0,相等记录 5");
    EXPECT_EQ(result.DifferenceCountText(), "共0条");
    EXPECT_TRUE(result.differences.empty());
    EXPECT_EQ(result.equal, (std::vector<std::int64_t>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(keyTexts(result.keysA), (std::vector<std::string>{"1001-d", "1002-d", "1003-d", "1004-d", "1005-d"}));
    EXPECT_EQ(keyTexts(result.keysB), keyTexts(result.keysA));
    // Equal rows show their key on both sides and nothing else.
    EXPECT_EQ(table.fieldNames()[2], "ID");
    EXPECT_EQ(table.fieldNames()[3], "B.ID");
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.displayText(0, 2) + "/" + table.displayText(0, 3) + "/" +
                  table.displayText(0, 4),
              "1001/1001/");
}

TEST_F(TableCompareTest, DifferencesCategoriesAndKeyLists) {
    const char* ddl = "CREATE TABLE T (ID INTEGER PRIMARY KEY, 课程 TEXT, 学分 REAL, 备注 TEXT)";
    a.connection.execute(ddl);
    b.connection.execute(ddl);
    a.connection.executeScript(
        "INSERT INTO T VALUES (3, 'Java', 2, NULL), (5, '数学', 4, 'x'), (6, 'english', 1, ''), (8, '体育', 1, NULL);");
    b.connection.executeScript(
        "INSERT INTO T VALUES (3, 'Java', 2.0, NULL), (5, '语文', 4, 'x'), (6, 'English', 1, NULL), (7, '化学', 3, 'y');");
    // Key 3 matches because 2 and 2.0 compare equal. Key 5 differs in 课程. Key 6 differs in letter
    // case and in '' against NULL. Key 7 is only in B and key 8 only in A.
    const auto result = business::CompareTables(a.connection, b.connection, "T", "ID", table);

    EXPECT_EQ(result.differences, (std::vector<std::string>{
                                      "表B多记录:ID7",
                                      "ID:5,课程:表A.数学-表B.语文,共1项",
                                      "ID:6,课程:表A.english-表B.English,备注:表A.-表B.,共2项",
                                      "表A多:ID",
                                  }));
    // B-only key 7 gets line ID 10007 and mark "!>". A-only lines are "<!", unequal lines "*" and
    // equal lines "=". Only differing values are shown on unequal lines.
    EXPECT_EQ(rows(table), (std::vector<std::string>{
                                      "10007|!>||7||化学||3||y",
                                      "3|=|3|3||||||",
                                      "5|*|5|5|数学|语文||||",
                                      "6|*|6|6|english|English||||",  // empty text against a null
                                      "8|<!|8||体育||1|||",
                                  }));
    EXPECT_EQ(result.unequal, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(result.equal, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(result.onlyInB, (std::vector<std::int64_t>{10007}));
    EXPECT_EQ(result.onlyInA, (std::vector<std::int64_t>{8}));
    // In A, unequal keys are checked and enabled while the A-only key is enabled but unchecked. In
    // B, only the B-only key is enabled.
    EXPECT_EQ(keyTexts(result.keysA), (std::vector<std::string>{"3-d", "5+e", "6+e", "8-e"}));
    EXPECT_EQ(keyTexts(result.keysB), (std::vector<std::string>{"3-d", "5-d", "6-d", "7-e"}));
    // One flag per column in order ID, 课程, 学分, 备注; 学分 is false because 2 and 2.0 matched.
    EXPECT_EQ(result.differingColumns, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(result.StatusText(),
              "B中比较记录 4,新记录 1条;A中比较记录 4,新记录 1,不等记录 2,相等记录 1");
    // findLine looks up by line ID, not by key. 10007 finds the line whose keyB is 7, and 4 is in
    // neither table.
    ASSERT_NE(result.findLine(10007), nullptr);
    EXPECT_EQ(db::toText(result.findLine(10007)->keyB), "7");
    EXPECT_EQ(result.findLine(4), nullptr);
}

TEST_F(TableCompareTest, KeysMatchAsTextAndLineIdsNeverMeet) {
    // A holds its keys as text, B as numbers; keys as large as the usual offset.
    a.connection.execute("CREATE TABLE T (ID TEXT PRIMARY KEY, 名称 TEXT)");
    b.connection.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, 名称 TEXT)");
    a.connection.execute("INSERT INTO T VALUES ('12', 'a'), ('10007', 'b')");
    b.connection.execute("INSERT INTO T VALUES (12, 'a'), (7, 'c')");
    const auto result = business::CompareTables(a.connection, b.connection, "T", "ID", table);
    // A's text key '10007' would meet B-only key 7 under an offset of 10000, so the offset grows
    // to 100000. The text '12' still matches the number 12.
    EXPECT_EQ(result.onlyInBOffset, 100000);
    EXPECT_EQ(result.onlyInB, (std::vector<std::int64_t>{100007}));
    EXPECT_EQ(result.onlyInA, (std::vector<std::int64_t>{10007}));
    EXPECT_EQ(result.equal, (std::vector<std::int64_t>{12}));
}

TEST_F(TableCompareTest, CompareStopsWithAMessage) {
    testing_support::ScratchDatabase ca, cb;
    // A view has no key column.
    EXPECT_TRUE(business::ListKeyColumns(ca.connection, "vCrcRoom").empty());
    EXPECT_EQ(business::ListKeyColumns(ca.connection, "CoursePlan"), (std::vector<std::string>{"ID"}));
    const auto fails = [](auto&& run, const std::string& text) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    };
    fails([&] { business::CompareTables(ca.connection, cb.connection, "vCrcRoom", "", table); }, "没有主键列");
    fails([&] { business::CompareTables(ca.connection, cb.connection, "NoSuch", "ID", table); }, "主库A没有这个表");
    // A table name with SQL appended is rejected as an unknown table.
    fails([&] { business::CompareTables(ca.connection, cb.connection, "Room; DROP TABLE Room", "ID", table); },
          "没有这个表");
    // The program's own bookkeeping is no table to compare or copy: a replay mark or a file
    // identity brought from B would tell A of lines A never replayed.
    for (auto [hidden, column] : {std::pair{"tessory_access", "salt"},
                                  {"tessory_identity", "identity"},
                                  {"TESSORY_IDENTITY", "identity"}})
        fails([&] { business::CompareTables(ca.connection, cb.connection, hidden, column, table); },
              "主库A没有这个表");

    a.connection.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, 名称 TEXT, 备注 TEXT)");
    b.connection.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, 名称 TEXT)");
    // B having fewer columns than A stops the comparison, and so does a key value that is not a
    // whole number.
    fails([&] { business::CompareTables(a.connection, b.connection, "T", "ID", table); }, "表B的字段少于表A");
    a.connection.execute("CREATE TABLE U (K TEXT PRIMARY KEY)");
    b.connection.execute("CREATE TABLE U (K TEXT PRIMARY KEY)");
    a.connection.execute("INSERT INTO U VALUES ('abc')");
    fails([&] { business::CompareTables(a.connection, b.connection, "U", "K", table); }, "键值不是整数");
}

}  // namespace
