// The connection, statements, row sets and transactions behave alike on both engines.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/support/engine_database.h"

namespace {

using testing_support::Engine;

// Each test runs once for each engine listed at the instantiation below. SetUp makes a fresh
// database with an Item table whose 已排 column defaults to 0.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        database = std::make_unique<testing_support::EngineDatabase>(GetParam());
        c().executeScript("CREATE TABLE Item (ID INTEGER PRIMARY KEY, 名称 TEXT, 数量 INTEGER, "
                          "已排 BOOLEAN NOT NULL DEFAULT 0)");
    }
    db::Connection& c() { return database->connection; }
    // ASCII names come back as written from a file and in lower case from the server,
    // which folds the names it is given unquoted.
    std::vector<std::string> names(std::vector<std::string> expected) {
        // On PostgreSQL, "Item" is expected back as "item". Non-ASCII names such as 名称 are left as
        // they are.
        if (GetParam() == Engine::PostgreSQL)
            for (auto& n : expected)
                for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return expected;
    }
    // The default condition "1 = 1" counts every row.
    std::int64_t count(const std::string& where = "1 = 1") {
        return db::toInteger(c().scalar("SELECT Count(*) FROM Item WHERE " + where));
    }
    std::unique_ptr<testing_support::EngineDatabase> database;
};

TEST_P(EngineTest, ListsTablesViewsKeysAndColumns) {
    c().executeScript("CREATE VIEW vItem AS SELECT ID, 名称 FROM Item;"
                      "CREATE TABLE Pair (A TEXT, B TEXT, PRIMARY KEY (B, A));"
                      "CREATE TABLE tessory_hidden (x TEXT)");
    // tessory_hidden is left out of the table list, although it was created above.
    EXPECT_EQ(c().tableNames(), names({"Item", "Pair"}));
    EXPECT_EQ(c().viewNames(), names({"vItem"}));
    EXPECT_EQ(c().tableAndViewNames(), names({"Item", "Pair", "vItem"}));
    // hasObject ignores ASCII case, so "VITEM" finds vItem.
    EXPECT_TRUE(c().hasObject("VITEM"));
    EXPECT_FALSE(c().hasObject("Nowhere"));
    EXPECT_EQ(c().primaryKeyColumns("Item"), names({"ID"}));
    // Key columns come back in key order, B and then A, not in the order the columns were
    // declared.
    EXPECT_EQ(c().primaryKeyColumns("Pair"), names({"B", "A"}));
    EXPECT_EQ(c().columnNames("vItem"), names({"ID", "名称"}));
}

struct RoundTrip {
    const char* column;
    db::Value value;
};

TEST_P(EngineTest, ValuesComeBackAsTheyWent) {
    c().executeScript("CREATE TABLE V (ID INTEGER PRIMARY KEY, i INTEGER, r REAL, t TEXT, b BLOB)");
    // The length 9 is passed explicitly so the string keeps its leading NUL byte. A plain char
    // pointer would stop at that byte.
    const std::string blob("\x00\xff\x01'?\\x41", 9);
    const RoundTrip cases[] = {
        {"i", std::numeric_limits<std::int64_t>::max()},
        {"i", std::numeric_limits<std::int64_t>::min()},
        {"i", std::int64_t{0}},
        {"r", 3.5},
        {"r", -1.0e-300},
        {"r", 0.1 + 0.2},
        {"t", std::string()},
        {"t", db::Value{}},
        {"t", std::string("排课任务 O'Brien \"?\" 50%_")},
        {"b", blob},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.column + (" " + db::toText(k.value)));
        c().execute("DELETE FROM V");
        c().execute(std::string("INSERT INTO V (") + k.column + ") VALUES (?)", {k.value});
        const db::Value back = c().scalar(std::string("SELECT ") + k.column + " FROM V");
        // The variant index is compared too, so an integer, real, text, null or blob comes back as
        // the same kind of value.
        EXPECT_EQ(back.index(), k.value.index());
        EXPECT_TRUE(back == k.value);
        // A parameter finds the row by the same value.
        if (!db::isNull(k.value)) {
            EXPECT_EQ(db::toInteger(c().scalar(std::string("SELECT Count(*) FROM V WHERE ") +
                                               k.column + " = ?",
                                               {k.value})),
                      1);
        }
    }
}

TEST_P(EngineTest, QuestionMarksInTextNamesAndCommentsAreNoParameters) {
    c().executeScript("CREATE TABLE Q (\"a?\" TEXT)");
    // The ? in the quoted column name and in the -- comment are not placeholders, so one value
    // fits the statement.
    c().execute("INSERT INTO Q (\"a?\") VALUES (?) -- a note? none\n", {std::string("x")});
    // '?''?' is the text ?'?, then "!" from the parameter, then the stored x.
    EXPECT_EQ(db::toText(c().scalar("SELECT '?''?' || ? /* ? */ || \"a?\" FROM Q", {std::string("!")})),
              "?'?!x");
    // This statement has no placeholders, so passing one value is an error.
    EXPECT_THROW(c().execute("INSERT INTO Q (\"a?\") VALUES ('?')", {std::string("extra")}), db::Error);
}

// ?NNN names a parameter by its number, as a statement that uses one value twice does.
TEST_P(EngineTest, NumberedParametersMayRepeat) {
    // A bare ? after ?1 and ?2 is taken as parameter 3. That gives the rows ('a', 5) and ('ab',
    // 7).
    c().execute("INSERT INTO Item (名称, 数量) VALUES (?1, ?2), (?1 || ?, 7)", {std::string("a"), std::int64_t{5}, std::string("b")});
    // Here ?2 is 'ab' and ?1 is 'a', so both rows match and the sum is 5 + 7 = 12.
    EXPECT_EQ(db::toInteger(c().scalar("SELECT Sum(数量) FROM Item WHERE 名称 = ?2 OR 名称 = ?1",
                                       {std::string("a"), std::string("ab")})),
              12);
}

TEST_P(EngineTest, NamesWithQuotesAndWildcardsAreStoredAndFoundExactly) {
    const std::vector<std::string> values = {"O'Brien", "50%_off", "a\"b", "'; DROP TABLE Item; --"};
    for (const auto& n : values) c().execute("INSERT INTO Item (名称) VALUES (?)", {n});
    for (const auto& n : values)
        EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM Item WHERE 名称 = ?", {n})), 1) << n;
    c().execute("INSERT INTO Item (名称) VALUES ('50x')");
    // escapeLike escapes the %, so the pattern matches only "50%_off" and not "50x".
    EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM Item WHERE 名称 LIKE ? ESCAPE '\\'",
                                       {db::escapeLike("50%") + "%"})),
              1);
}

// The program's statements are written once: a name meets its table whatever its ASCII
// case and quoting, LIKE ignores ASCII case, and instr, ON CONFLICT and a list parameter
// mean the same on both engines.
TEST_P(EngineTest, TheProgramsSqlMeansTheSameOnBothEngines) {
    c().executeScript("CREATE TABLE \"MixedCase\" (\"Code\" TEXT PRIMARY KEY, 开始 DATE, 名 VARCHAR(20));"
                      "CREATE VIEW \"vMixed\" AS SELECT \"Code\" AS \"Title\" FROM MixedCase");
    // All three spellings reach the one table. ON CONFLICT DO NOTHING keeps the count at 1 after
    // each insert.
    for (const char* name : {"MixedCase", "mixedcase", "MIXEDCASE"}) {
        c().execute("INSERT INTO " + db::quoteName(name) + " (\"CODE\") VALUES (?) ON CONFLICT DO NOTHING",
                    {std::string("Ab")});
        EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM " + db::quoteName(name))), 1) << name;
    }
    EXPECT_EQ(db::toText(c().scalar("SELECT \"title\" FROM \"VMIXED\"")), "Ab");
    EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM MixedCase WHERE Code LIKE ?",
                                       {std::string("aB")})), 1);
    // instr counts from 1, so "b" in "Ab" is at position 2.
    EXPECT_EQ(db::toInteger(c().scalar("SELECT instr(Code, ?) FROM MixedCase", {std::string("b")})), 2);
    EXPECT_EQ(c().columnTypes("mixedCASE"), (std::vector<std::string>{"TEXT", "DATE", "VARCHAR(20)"}));

    // 数量 is given as text here, and the rows 1, 2 and 3 are stored.
    for (const auto& n : {"1", "2", "3"}) c().execute("INSERT INTO Item (名称, 数量) VALUES (?, ?)", {std::string(n), std::string(n)});
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"数量", {"1", "3", "9"}}, {"名称", {"1", "3", "a\"b\\", "", "{9}", "x,y"}}};
    for (const auto& [column, values] : lists) {
        // isAmong returns a condition and one list parameter that carries all the values,
        // including quotes, backslashes, braces, commas and the empty text. Only "1" and "3" match
        // rows, so the count is 2.
        const auto [condition, list] = c().isAmong(column, values);
        EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM Item WHERE " + condition, {list})), 2)
            << column;
    }
}

TEST_P(EngineTest, OneStatementAtATimeAndParametersMustFit) {
    // A second statement is refused, and the table is still there, so neither statement ran.
    EXPECT_THROW(c().execute("DELETE FROM Item; DROP TABLE Item"), db::Error);
    EXPECT_TRUE(c().hasObject("Item"));
    // Too few parameter values and too many are both errors.
    EXPECT_THROW(c().execute("INSERT INTO Item (名称) VALUES (?)"), db::Error);
    EXPECT_THROW(c().execute("INSERT INTO Item (名称) VALUES (?)", {std::string("a"), std::string("b")}),
                 db::Error);
}

TEST_P(EngineTest, AFailedStatementTellsTheEnginesReason) {
    try {
        c().execute("SELECT * FROM Nowhere");
        FAIL() << "a missing table was read";
    } catch (const db::Error& e) {
        std::string text = e.what();
        // The message is lowercased so the test does not depend on how each engine writes the
        // table's name.
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(text.find("nowhere"), std::string::npos) << e.what();
    }
    // After a failure inside a transaction, what came before it is undone with it and the
    // connection goes on.
    c().execute("INSERT INTO Item (ID, 名称) VALUES (1, 'first')");
    {
        // t goes out of scope without commit after the failed insert, so the earlier UPDATE is
        // rolled back with it.
        db::Transaction t(c());
        c().execute("UPDATE Item SET 名称 = 'changed'");
        EXPECT_THROW(c().execute("INSERT INTO Item (ID, 名称) VALUES (1, 'again')"), db::Error);
    }
    EXPECT_EQ(db::toText(c().scalar("SELECT 名称 FROM Item")), "first");
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(EngineTest, TransactionsCommitWholeOrLeaveNothing) {
    {
        db::Transaction t(c());
        EXPECT_TRUE(c().inTransaction());
        c().execute("INSERT INTO Item (名称) VALUES ('kept')");
        {
            // An inner transaction left uncommitted rolls back only its own insert, and the outer
            // one goes on.
            db::Transaction inner(c());  // nests as a savepoint
            c().execute("INSERT INTO Item (名称) VALUES ('dropped')");
        }
        {
            db::Transaction inner(c());
            c().execute("INSERT INTO Item (名称) VALUES ('kept too')");
            inner.commit();
        }
        t.commit();
    }
    {
        // There is no commit, so both the insert of 'never' and the delete of 'kept' are undone.
        db::Transaction t(c());
        c().execute("INSERT INTO Item (名称) VALUES ('never')");
        c().execute("DELETE FROM Item WHERE 名称 = 'kept'");
    }
    db::Query q(c());
    q.open("SELECT 名称 FROM Item ORDER BY ID");
    EXPECT_EQ(q.columnTexts(0), (std::vector<std::string>{"kept", "kept too"}));
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(EngineTest, NewRowsGetTheNextKeyAndLastInsertIdNamesIt) {
    c().execute("INSERT INTO Item (名称) VALUES ('a')");
    EXPECT_EQ(c().lastInsertId(), 1);
    c().execute("INSERT INTO Item (ID, 名称) VALUES (40, 'b')");
    // An explicit key is reported as it was given. The next generated key follows it, so after 40
    // comes 41.
    EXPECT_EQ(c().lastInsertId(), 40);
    c().execute("INSERT INTO Item (名称) VALUES ('c')");
    EXPECT_EQ(c().lastInsertId(), 41);
    EXPECT_EQ(count("ID = 41 AND 名称 = 'c'"), 1);
}

TEST_P(EngineTest, QueryWritesEditsBackAndKnowsYesNoFields) {
    c().execute("INSERT INTO Item (名称, 数量, 已排) VALUES ('a', 1, 1)");
    db::Query q(c());
    q.open("SELECT ID, 名称, 数量, 已排 FROM Item");
    EXPECT_TRUE(q.isBooleanField(3));
    EXPECT_FALSE(q.isBooleanField(2));
    // The BOOLEAN column is recognised as a yes/no field and is shown as "True".
    EXPECT_EQ(q.displayText(0, 3), "True");
    q["数量"].setInteger(5);
    q.post();
    // After post, the appended row reads back the key the table gave it and the default for 已排.
    q.append();
    q["名称"].setText("新");
    q.post();
    EXPECT_EQ(q["ID"].asInteger(), 2);          // the key the table gave it
    EXPECT_EQ(q["已排"].asInteger(), 0);        // and its default
    EXPECT_EQ(count("ID = 1 AND 数量 = 5"), 1);
    q.first();
    q.remove();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count("名称 = '新'"), 1);

    // A table without a key: the row is found by all its columns.
    c().executeScript("CREATE TABLE Loose (名称 TEXT, 数量 INTEGER)");
    c().execute("INSERT INTO Loose VALUES ('same', 1)");
    c().execute("INSERT INTO Loose VALUES ('same', 1)");
    c().execute("INSERT INTO Loose VALUES (NULL, 2)");
    db::Query loose(c());
    loose.open("SELECT 名称, 数量 FROM Loose ORDER BY 数量 DESC");
    loose["数量"].setInteger(3);
    loose.post();
    loose.next();
    loose["数量"].setInteger(4);
    loose.post();
    EXPECT_EQ(db::toInteger(c().scalar("SELECT Count(*) FROM Loose WHERE 数量 = 1")), 1);
    EXPECT_EQ(db::toInteger(c().scalar("SELECT Sum(数量) FROM Loose")), 8);
}

TEST_P(EngineTest, DataVersionMovesOnAnotherConnectionsCommitOnly) {
    // A second connection is opened on the same database.
    db::Connection other;
    other.setTarget(database->target, "pw");
    other.open();
    const auto before = c().dataVersion();
    c().execute("INSERT INTO Item (名称) VALUES ('own')");
    // This connection's own writes never move its data version, whether they are single statements
    // or a committed transaction.
    EXPECT_EQ(c().dataVersion(), before);  // its own write
    {
        db::Transaction t(c());
        c().execute("INSERT INTO Item (名称) VALUES ('own too')");
        c().execute("UPDATE Item SET 数量 = 1");
        c().execute("DELETE FROM Item WHERE 名称 = 'own too'");
        t.commit();
    }
    EXPECT_EQ(c().dataVersion(), before);

    const auto seen = c().dataVersion();
    {
        db::Transaction t(other);
        other.execute("INSERT INTO Item (名称) VALUES ('theirs')");
        // The other connection's write is not yet committed, so the version has not moved.
        EXPECT_EQ(c().dataVersion(), seen);  // not yet committed
        t.commit();
    }
    const auto after = c().dataVersion();
    EXPECT_NE(after, seen);
    {
        // This transaction has no commit, so only 'own' and 'theirs' remain, which is 2 rows.
        db::Transaction t(other);
        other.execute("INSERT INTO Item (名称) VALUES ('undone')");
    }
    EXPECT_EQ(count("名称 = 'undone'"), 0);
    EXPECT_EQ(count(), 2);
}

TEST_P(EngineTest, SecondWriterWaitsForTheFirstInsteadOfFailing) {
    using namespace std::chrono_literals;
    db::Connection other;
    other.setTarget(database->target, "pw");
    other.open();
    // first is held by pointer so the releaser thread can commit it after 300 ms.
    auto first = std::make_unique<db::Transaction>(c());
    // Both read the largest key and add one: the second must see the first's row.
    const auto next = [](db::Connection& on) {
        return db::toInteger(on.scalar("SELECT COALESCE(Max(ID), 0) + 1 FROM Item"));
    };
    c().execute("INSERT INTO Item (ID, 名称) VALUES (?, 'first')", {next(c())});
    std::thread releaser([&] {
        std::this_thread::sleep_for(300ms);
        first->commit();
    });
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration waited{};
    try {
        // Making second blocks until first commits, and waited is measured right after it. Then
        // next(other) sees ID 1 and uses 2.
        db::Transaction second(other);
        waited = std::chrono::steady_clock::now() - start;
        other.execute("INSERT INTO Item (ID, 名称) VALUES (?, 'second')", {next(other)});
        second.commit();
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.what();
    }
    releaser.join();
    // 200 ms leaves some slack below the 300 ms sleep.
    EXPECT_GE(waited, 200ms);
    EXPECT_EQ(count(), 2);
}

// The name generator gives each instantiated test the engine's name.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

// The server gives up one of two transactions that cannot both stand; the caller can tell
// that from any other failure and run it again.
TEST(PostgresEngineTest, AConflictWithAnotherProgramIsRecognisable) {
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::EngineDatabase database(Engine::PostgreSQL);
    db::Connection& c = database.connection;
    c.executeScript("CREATE TABLE Item (ID INTEGER PRIMARY KEY, 数量 INTEGER)");
    c.execute("INSERT INTO Item (ID, 数量) VALUES (1, 0)");
    db::Connection other;
    other.setTarget(database.target, "");
    other.open();
    // The first SELECT takes the snapshot. After the other connection's committed UPDATE, updating
    // the same row throws ConflictError.
    c.execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
    EXPECT_EQ(db::toInteger(c.scalar("SELECT 数量 FROM Item")), 0);
    other.execute("UPDATE Item SET 数量 = 1");
    EXPECT_THROW(c.execute("UPDATE Item SET 数量 = 2"), db::ConflictError);
    // The failed transaction has to be rolled back before the connection runs another statement.
    c.execute("ROLLBACK");
    EXPECT_THROW(c.execute("SELECT * FROM Nowhere"), db::Error);
    // ConflictError is caught first here, so if a missing table were reported as a conflict, this
    // test would fail.
    try {
        c.execute("SELECT * FROM Nowhere");
    } catch (const db::ConflictError&) {
        ADD_FAILURE() << "a plain failure taken for a conflict";
    } catch (const db::Error&) {
    }
}

TEST(PostgresEngineTest, AnUnreachableServerIsRefusedWithoutItsPassword) {
    db::Connection c;
    // The password is inside the URI, and the host points at a socket directory that does not
    // exist.
    c.setTarget("postgresql://someone:hunter2@/nowhere?host=/nonexistent", "");
    try {
        c.open();
        FAIL() << "opened a server that does not exist";
    } catch (const db::Error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("无法连接数据库服务器"), std::string::npos) << text;
        // The refusal message must not contain the password that was in the URI.
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    }
    EXPECT_FALSE(c.isOpen());
}

}  // namespace
