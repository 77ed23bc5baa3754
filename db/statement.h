#pragma once
// A prepared statement with its parameters bound; internal to db/.
#include <sqlite3.h>

#include <map>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "db/postgres.h"

namespace db {

// The statements a connection keeps, by their text. A statement in use is never handed out
// twice; asking for it again prepares a fresh one.
class Connection::StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    ~StatementCache();
    sqlite3_stmt* acquire(std::string_view sql);  // throws the engine's error
    void release(sqlite3_stmt* stmt);

private:
    struct Entry {
        sqlite3_stmt* stmt;
        bool inUse;
    };
    sqlite3* db_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// On a server the statement runs when it is made and holds all its rows.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql, const Params& params = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is ready; throws the engine's message on failure.
    bool step();
    int columnCount() const;
    Value column(int i) const;
    std::string columnName(int i) const;
    ColumnOrigin columnOrigin(int i) const;
    // Rows the statement changed, once it has run.
    int changes() const;

private:
    void bind(const Params& params);

    sqlite3* db_ = nullptr;
    Connection::StatementCache* cache_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    PostgresSession* server_ = nullptr;
    PostgresResult result_;
    int row_ = -1;
};

[[noreturn]] void throwEngineError(sqlite3* db, std::string_view context = {});

}  // namespace db
