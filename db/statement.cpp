#include "db/statement.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <string>

namespace db {

namespace {

// What a failure of the file itself means to the user; the engine's words follow it.
const char* fileFailure(int code) {
    // A reading connection that meets another program's unfinished write cannot undo it.
    if (code == SQLITE_READONLY_ROLLBACK)
        return "数据库文件需要恢复（上次写入没有完成），请用本程序打开一次";
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "数据库文件正被另一程序使用，等待超时";
        case SQLITE_READONLY:
            return "数据库文件只读，不能写入";
        case SQLITE_CORRUPT:
            return "数据库文件已损坏";
        case SQLITE_NOTADB:
            return "不是数据库文件";
        case SQLITE_FULL:
            return "磁盘已满，不能写入数据库文件";
        case SQLITE_IOERR:
            return "读写数据库文件出错";
        default:
            return nullptr;
    }
}

}  // namespace

void throwEngineError(sqlite3* db, std::string_view context) {
    std::string msg = db ? sqlite3_errmsg(db) : "database engine unavailable";
    if (const char* failure = db ? fileFailure(sqlite3_extended_errcode(db)) : nullptr) {
        const char* file = sqlite3_db_filename(db, "main");
        msg = std::string(failure) + (file && *file ? std::string("：") + file : "") + "（" + msg + "）";
    }
    if (!context.empty()) msg = std::string(context) + ": " + msg;
    throw Error(msg);
}

namespace {

constexpr std::size_t kCachedStatements = 256;

bool onlyBlanksAndSemicolons(const char* p, const char* end) {
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t' && *p != ';') return false;
    return true;
}

sqlite3_stmt* prepare(sqlite3* db, std::string_view sql, unsigned flags) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &stmt, &tail) !=
        SQLITE_OK)
        throwEngineError(db);
    if (!stmt) throw Error("empty SQL statement");
    if (!onlyBlanksAndSemicolons(tail, sql.data() + sql.size())) {
        sqlite3_finalize(stmt);
        throw Error("only one SQL statement may be run at a time");
    }
    return stmt;
}

}  // namespace

Connection::StatementCache::~StatementCache() {
    for (auto& [sql, entry] : entries_) sqlite3_finalize(entry.stmt);
}

sqlite3_stmt* Connection::StatementCache::acquire(std::string_view sql) {
    const auto it = entries_.find(sql);
    if (it != entries_.end()) {
        if (it->second.inUse) return prepare(db_, sql, 0);
        it->second.inUse = true;
        return it->second.stmt;
    }
    if (entries_.size() >= kCachedStatements) return prepare(db_, sql, 0);
    sqlite3_stmt* stmt = prepare(db_, sql, SQLITE_PREPARE_PERSISTENT);
    entries_.emplace(std::string(sql), Entry{stmt, true});
    return stmt;
}

void Connection::StatementCache::release(sqlite3_stmt* stmt) {
    for (auto& [sql, entry] : entries_) {
        if (entry.stmt != stmt) continue;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        entry.inUse = false;
        return;
    }
    sqlite3_finalize(stmt);
}

Statement::Statement(Connection& connection, std::string_view sql, const Params& params) {
    if (connection.onServer()) {
        server_ = &connection.server();
        result_ = server_->run(sql, params);
        return;
    }
    db_ = connection.handle();
    cache_ = &connection.statementCache();
    stmt_ = cache_->acquire(sql);
    try {
        bind(params);
    } catch (...) {
        cache_->release(stmt_);
        throw;
    }
}

Statement::~Statement() {
    if (stmt_) cache_->release(stmt_);
}

void Statement::bind(const Params& params) {
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != static_cast<int>(params.size()))
        throw Error("statement expects " + std::to_string(expected) + " parameters, got " +
                    std::to_string(params.size()));
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[i];
        int rc = SQLITE_OK;
        if (auto n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt_, i + 1, *n);
        else if (auto d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt_, i + 1, *d);
        else if (auto s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(stmt_, i + 1, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt_, i + 1);
        if (rc != SQLITE_OK) throwEngineError(db_);
    }
}

bool Statement::step() {
    if (server_) return ++row_ < PQntuples(result_.get());
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwEngineError(db_);
}

int Statement::columnCount() const {
    return server_ ? PQnfields(result_.get()) : sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int i) const {
    return server_ ? PQfname(result_.get(), i) : sqlite3_column_name(stmt_, i);
}

ColumnOrigin Statement::columnOrigin(int i) const {
    if (server_) return server_->origin(PQftable(result_.get(), i), PQftablecol(result_.get(), i));
    ColumnOrigin origin;
    const char* declared = sqlite3_column_decltype(stmt_, i);
    origin.boolean = declared && sqlite3_stricmp(declared, "BOOLEAN") == 0;
    const char* t = sqlite3_column_table_name(stmt_, i);
    const char* o = sqlite3_column_origin_name(stmt_, i);
    const char* d = sqlite3_column_database_name(stmt_, i);
    if (t && o) {
        origin.table = t;
        origin.column = o;
        origin.attached = d && std::string_view(d) != "main";
    }
    return origin;
}

int Statement::changes() const {
    return server_ ? std::atoi(PQcmdTuples(result_.get())) : sqlite3_changes(db_);
}

Value Statement::column(int i) const {
    if (server_) return postgresValue(result_.get(), row_, i);
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
        case SQLITE_NULL: return {};
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return std::string(text ? text : "", sqlite3_column_bytes(stmt_, i));
        }
    }
}

}  // namespace db
