#pragma once
// A connection to a PostgreSQL server, behind db::Connection; internal to db/. Statements
// are written as for SQLite (`?` marks, SQLite's schema scripts) and translated here.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.h"

struct pg_conn;
struct pg_result;

namespace db {

struct PostgresResultDeleter {
    void operator()(pg_result* result) const;
};
using PostgresResult = std::unique_ptr<pg_result, PostgresResultDeleter>;

// Where a result column comes from, as Query needs it to write edits back.
struct ColumnOrigin {
    std::string table, column;  // empty for an expression or a view's column
    bool boolean = false;       // declared BOOLEAN
    bool attached = false;      // from a file attached beside the main one
};

class PostgresSession {
public:
    explicit PostgresSession(const std::string& uri);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // One statement with `?` marks; throws the server's message (ConflictError for a
    // serialization failure or a deadlock).
    PostgresResult run(std::string_view sql, const Params& params = {});
    // Several statements without parameters, SQLite's schema dialect translated.
    void runScript(std::string_view sql);
    void setReadOnly();

    // Opens the outermost transaction, holding the database's write lock (as SQLite's
    // BEGIN IMMEDIATE does) until it ends.
    void begin();
    bool inTransaction() const;
    bool isReadOnly() const { return readOnly_; }
    std::int64_t lastInsertId();
    std::int64_t dataVersion();

    std::vector<std::string> objectNames(std::string_view relationKinds);
    bool hasObject(std::string_view name);
    std::vector<std::string> primaryKeyColumns(std::string_view table);
    std::vector<std::string> columnNames(std::string_view tableOrView);
    std::vector<std::string> columnTypes(std::string_view table);
    ColumnOrigin origin(unsigned tableOid, int column);

private:
    void installBookkeeping();
    std::vector<std::string> texts(std::string_view sql, const Params& params);

    pg_conn* conn_ = nullptr;
    bool readOnly_ = false;
    std::map<std::pair<unsigned, int>, ColumnOrigin> origins_;
};

// A server's URI as it may be shown: without a password written into it.
std::string shownTarget(const std::string& uri);

// A statement in SQLite's words as the server reads it, outside quoted text and comments:
// `?` marks become $1..$n and `?NNN` $NNN (the highest in `count`); LIKE becomes ILIKE
// (SQLite's LIKE ignores ASCII case); a quoted name of ASCII alone folds to lower case, as
// the server folds it unquoted and as SQLite matches names whatever their ASCII case, so
// every spelling of a table's or column's name meets the one the catalogue holds.
std::string serverStatement(std::string_view sql, int& count);
// SQLite's schema dialect as PostgreSQL reads it (see the definition for what changes).
std::string postgresSchema(std::string_view sql);

// A statement's value as the program holds it, from the server's text form.
Value postgresValue(pg_result* result, int row, int column);

}  // namespace db
