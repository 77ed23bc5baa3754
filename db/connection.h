#pragma once
// One connection to a database: a file (SQLite) or a database on a PostgreSQL server, named
// by a connection URI. Only db/ sees the engine; callers see this interface.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.h"

struct sqlite3;

namespace db {

class PostgresSession;

using Params = std::vector<Value>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Creates a new database file guarded by the password, in place; refuses a file that
    // exists. Program files are made whole by db::schema::createDatabase, which uses it.
    static void createFile(const std::string& path, const std::string& password);

    // Where open() goes; closes the connection when the target changes. A target beginning
    // with postgresql:// or postgres:// is a server database; its password comes from the
    // URI, PGPASSWORD or ~/.pgpass, and `password` (a file's) is not used for it.
    void setTarget(std::string path, std::string password);
    const std::string& path() const { return path_; }
    static bool isServerTarget(std::string_view target);
    bool onServer() const { return isServerTarget(path_); }

    // Opens the target (never creates it). A file guarded by another password, and a damaged
    // one, are refused. A write that a killed program left unfinished is undone first (a
    // reading connection too has it undone), or, where the file may not be written, refused
    // saying it needs recovery and how.
    void open();
    void openReadOnly();
    void close();
    bool isOpen() const { return handle_ != nullptr || server_ != nullptr; }
    // True for a file this program may only read (opened so, or write-protected).
    bool isReadOnly();
    void ensureOpen() {
        if (!isOpen()) open();
    }

    // Runs one statement that returns no rows; answers the number of rows it changed.
    int execute(std::string_view sql, const Params& params = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(std::string_view sql);
    // The first column of the first row, or null when there is none.
    Value scalar(std::string_view sql, const Params& params = {});
    std::int64_t lastInsertId();
    // Changes whenever another connection commits to the database; this connection's own
    // writes leave it as it was.
    std::int64_t dataVersion();

    // User tables and views, without the engine's and the program's own bookkeeping tables.
    std::vector<std::string> tableNames();
    std::vector<std::string> viewNames();
    std::vector<std::string> tableAndViewNames();
    // These three read the schema once while it stays as it is (a view's columns cost a
    // compile of the view).
    bool hasObject(std::string_view name);  // table or view, case ignored
    std::vector<std::string> primaryKeyColumns(std::string_view table);
    std::vector<std::string> columnNames(std::string_view tableOrView);
    // The declared type of each column, in SQLite's words on either engine (VARCHAR(20)'s
    // width kept, DATE and BOOLEAN as declared).
    std::vector<std::string> columnTypes(std::string_view table);

    // A condition that `column` is one of `values` (given as text, read as the column's
    // type), with its one parameter: any number of values in one statement.
    std::pair<std::string, Value> isAmong(const std::string& column,
                                          const std::vector<std::string>& values);

    // Runs after every read-write open, before the connection is used (keeps generated
    // views in step with the data they were generated from).
    void setOpenHook(std::function<void(Connection&)> hook) { openHook_ = std::move(hook); }

    bool inTransaction();
    // Begins the outermost transaction with the database's write lock; for db::Transaction.
    void begin();
    sqlite3* handle();                // for db/ itself, on a file
    PostgresSession& server();        // for db/ itself, on a server

    // Prepared statements are kept and reused: parsing a statement over the views costs far
    // more than running it. For db/'s Statement only.
    class StatementCache;
    StatementCache& statementCache();

private:
    void openWith(int flags);
    void checkPassword();
    // Refuses a damaged file (SQLite's quick check), before anything reads or writes it.
    void checkIntact();
    // Empties the schema look-ups when the schema has changed since they were read.
    void checkSchemaVersion();

    sqlite3* handle_ = nullptr;
    std::unique_ptr<PostgresSession> server_;
    std::unique_ptr<StatementCache> cache_;
    std::string path_;
    std::string password_;
    std::function<void(Connection&)> openHook_;
    std::chrono::steady_clock::time_point waitingSince_;  // of the lock being waited for
    std::int64_t schemaVersion_ = -1;
    std::map<std::string, std::vector<std::string>, std::less<>> keyColumns_, columns_;
    std::map<std::string, bool, std::less<>> objects_;
};

// For a run that reads all over the database (a replay): the connection keeps a page cache
// that holds a large college's file, rather than reading its pages again and again. A server
// keeps its own cache for every program: there it changes nothing.
class WidePageCache {
public:
    explicit WidePageCache(Connection& c);
    ~WidePageCache();
    WidePageCache(const WidePageCache&) = delete;
    WidePageCache& operator=(const WidePageCache&) = delete;

private:
    Connection& c_;
    std::int64_t kept_ = 0;
};

// Quotes a name that comes from data (a table or column chosen in a window, a period
// name in a generated view) so it can only ever be read as a name.
std::string quoteName(std::string_view name);
// Distinct rows in an order both engines take: `distinctSelect` (a SELECT DISTINCT without
// ORDER BY) made distinct first, then ordered by `order`, which names the rows' columns,
// bare or under `name` (the server orders distinct rows only by expressions they show).
std::string distinctOrdered(const std::string& distinctSelect, std::string_view name,
                            const std::string& order);
// Quotes text as an SQL literal; only for generated view definitions, which take no parameters.
std::string quoteLiteral(std::string_view text);
// Escapes % and _ (and the escape character) so a value matches itself in `like ? escape '\'`.
std::string escapeLike(std::string_view text);

}  // namespace db
