#include "db/connection.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "db/access_check.h"
#include "db/collation.h"
#include "db/names.h"
#include "db/postgres.h"
#include "db/statement.h"

namespace db {

namespace {

// A second program on the same file waits this long for a lock before giving up.
constexpr auto kBusyTimeout = std::chrono::seconds(15);

// Waits for the other program's lock by looking again every millisecond. The engine's own
// wait backs off to a tenth of a second between looks, and a program that writes step
// after step (an automatic run, a replay) frees the lock for far less than that between
// its transactions, so the waiting one could miss every chance until it timed out.
int waitForLock(void* start, int attempt) {
    auto& since = *static_cast<std::chrono::steady_clock::time_point*>(start);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) since = now;
    if (now - since >= kBusyTimeout) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

int collateNames(void*, int aSize, const void* a, int bSize, const void* b) {
    return compareNames({static_cast<const char*>(a), std::size_t(aSize)},
                        {static_cast<const char*>(b), std::size_t(bSize)});
}

// A file has no login roles: its active department is the one its "system" table marks.
void noRoleDept(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }

bool isHiddenName(const std::string& name) {
    return name.rfind("sqlite_", 0) == 0 || name.rfind(kInternalTablePrefix, 0) == 0;
}

}  // namespace

bool Connection::isServerTarget(std::string_view target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

Connection::Connection() = default;
Connection::~Connection() { close(); }

void Connection::createFile(const std::string& path, const std::string& password) {
    if (std::filesystem::exists(path)) throw Error("文件已存在：" + path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close(raw);
        throw Error("无法创建数据库文件 " + path + "：" + msg);
    }
    sqlite3_close(raw);
    Connection c;
    c.setTarget(path, password);
    c.openWith(SQLITE_OPEN_READWRITE);
    const std::string salt = newSalt();
    c.execute("CREATE TABLE " + quoteName(kAccessTable) + " (salt TEXT NOT NULL, hash TEXT NOT NULL)");
    c.execute("INSERT INTO " + quoteName(kAccessTable) + " (salt, hash) VALUES (?, ?)",
              {salt, passwordHash(salt, password)});
}

void Connection::setTarget(std::string path, std::string password) {
    close();
    path_ = std::move(path);
    password_ = std::move(password);
}

void Connection::open() {
    if (onServer()) {
        close();
        server_ = std::make_unique<PostgresSession>(path_);
    } else {
        openWith(SQLITE_OPEN_READWRITE);
    }
    if (!openHook_) return;
    try {
        openHook_(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openReadOnly() {
    if (onServer()) {
        close();
        server_ = std::make_unique<PostgresSession>(path_);
        server_->setReadOnly();
        return;
    }
    openWith(SQLITE_OPEN_READONLY);
    execute("PRAGMA query_only = ON");
}

void Connection::openWith(int flags) {
    close();
    if (path_.empty()) throw Error("没有指定数据库文件");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close(raw);
        throw Error("无法打开数据库文件 " + path_ + "：" + msg);
    }
    handle_ = raw;
    sqlite3_busy_handler(handle_, waitForLock, &waitingSince_);
    sqlite3_create_collation_v2(handle_, kNameCollation, SQLITE_UTF8, nullptr, collateNames, nullptr);
    sqlite3_create_function_v2(handle_, "tessory_role_dept", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, noRoleDept, nullptr, nullptr, nullptr);
    sqlite3_extended_result_codes(handle_, 1);
    try {
        checkPassword();
        checkIntact();
    } catch (...) {
        const bool cutShort = sqlite3_extended_errcode(handle_) == SQLITE_READONLY_ROLLBACK;
        close();
        if (!cutShort) throw;
        // A write cut short (a program killed, the power gone) left the old pages in the
        // journal beside the file. Only a connection that may write puts them back, which it
        // does as it first reads, so a reading connection opens the file for writing first.
        if (!(flags & SQLITE_OPEN_READONLY))
            throw Error("数据库文件需要恢复：" + path_ + "（上次写入没有完成，原来的数据在 " +
                        path_ + "-journal 中；由对该文件及其文件夹有写权限的用户打开一次，" +
                        "即自动恢复）");
        openWith(SQLITE_OPEN_READWRITE);
        openWith(flags);
    }
}

void Connection::checkIntact() {
    // Damage that a command happens not to read would be spread by its writes, and the
    // reading commands would show what is left as if it were whole.
    std::string verdict = toText(scalar("PRAGMA quick_check(1)"));
    if (verdict == "ok") return;
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    throw Error("数据库文件已损坏：" + path_ + "（" + verdict + "）");
}

void Connection::checkPassword() {
    // Reading the schema also proves the file is a database at all.
    if (!hasObject(kAccessTable)) return;  // a plain file without the guard opens as it is
    Statement st(*this, "SELECT salt, hash FROM " + quoteName(kAccessTable) + " LIMIT 1");
    if (st.step() && toText(st.column(1)) == passwordHash(toText(st.column(0)), password_)) return;
    throw Error("数据库密码不正确，无法打开 " + path_);
}

Connection::StatementCache& Connection::statementCache() {
    ensureOpen();
    if (!cache_) cache_ = std::make_unique<StatementCache>(handle_);
    return *cache_;
}

void Connection::close() {
    cache_.reset();  // its statements go before the connection they belong to
    schemaVersion_ = -1;
    keyColumns_.clear();
    columns_.clear();
    objects_.clear();
    server_.reset();
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

sqlite3* Connection::handle() {
    ensureOpen();
    if (!handle_) throw Error("not a database file: " + path_);
    return handle_;
}

PostgresSession& Connection::server() {
    ensureOpen();
    if (!server_) throw Error("not a server database: " + path_);
    return *server_;
}

int Connection::execute(std::string_view sql, const Params& params) {
    Statement st(*this, sql, params);
    while (st.step()) {
    }
    return st.changes();
}

void Connection::executeScript(std::string_view sql) {
    if (onServer()) return server().runScript(postgresSchema(sql));
    char* err = nullptr;
    if (sqlite3_exec(handle(), std::string(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw Error(msg);
    }
}

Value Connection::scalar(std::string_view sql, const Params& params) {
    Statement st(*this, sql, params);
    return st.step() && st.columnCount() > 0 ? st.column(0) : Value{};
}

std::int64_t Connection::lastInsertId() {
    if (onServer()) return server().lastInsertId();
    return sqlite3_last_insert_rowid(handle());
}

std::int64_t Connection::dataVersion() {
    if (onServer()) return server().dataVersion();
    return toInteger(scalar("PRAGMA data_version"));
}

bool Connection::isReadOnly() {
    if (onServer()) return server().isReadOnly();
    return sqlite3_db_readonly(handle(), "main") == 1;
}

bool Connection::inTransaction() {
    if (onServer()) return server().inTransaction();
    return sqlite3_get_autocommit(handle()) == 0;
}

void Connection::begin() {
    // IMMEDIATE takes the write lock now, so two programs never both read a maximum and
    // then collide on the insert; the server session takes its own (db/postgres.h).
    if (onServer()) return server().begin();
    execute("BEGIN IMMEDIATE");
}

namespace {

std::vector<std::string> objectNames(Connection& c, std::string_view typeCondition) {
    std::vector<std::string> names;
    Statement st(c, "SELECT name FROM sqlite_master WHERE " + std::string(typeCondition) +
                        " ORDER BY name");
    while (st.step()) {
        std::string name = toText(st.column(0));
        if (!isHiddenName(name)) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::vector<std::string> Connection::tableNames() {
    if (onServer()) return server().objectNames("r,p");
    return objectNames(*this, "type = 'table'");
}
std::vector<std::string> Connection::viewNames() {
    if (onServer()) return server().objectNames("v");
    return objectNames(*this, "type = 'view'");
}
std::vector<std::string> Connection::tableAndViewNames() {
    if (onServer()) return server().objectNames("r,p,v");
    return objectNames(*this, "type IN ('table', 'view')");
}

// The server's catalogue is read each time: it has no cheap mark of a changed schema.
bool Connection::hasObject(std::string_view name) {
    if (onServer()) return server().hasObject(name);
    checkSchemaVersion();
    if (auto it = objects_.find(name); it != objects_.end()) return it->second;
    const bool found = !isNull(scalar("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') "
                                      "AND name = ? COLLATE NOCASE",
                                      {std::string(name)}));
    objects_.emplace(std::string(name), found);
    return found;
}

void Connection::checkSchemaVersion() {
    const std::int64_t version = toInteger(scalar("PRAGMA schema_version"));
    if (version == schemaVersion_) return;
    keyColumns_.clear();
    columns_.clear();
    objects_.clear();
    schemaVersion_ = version;
}

std::vector<std::string> Connection::primaryKeyColumns(std::string_view table) {
    if (onServer()) return server().primaryKeyColumns(table);
    checkSchemaVersion();
    if (auto it = keyColumns_.find(table); it != keyColumns_.end()) return it->second;
    std::vector<std::pair<std::int64_t, std::string>> keys;
    Statement st(*this, "SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0",
                 {std::string(table)});
    while (st.step()) keys.emplace_back(toInteger(st.column(1)), toText(st.column(0)));
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> names;
    for (auto& k : keys) names.push_back(std::move(k.second));
    keyColumns_.emplace(std::string(table), names);
    return names;
}

std::vector<std::string> Connection::columnNames(std::string_view tableOrView) {
    if (onServer()) return server().columnNames(tableOrView);
    checkSchemaVersion();
    if (auto it = columns_.find(tableOrView); it != columns_.end()) return it->second;
    std::vector<std::string> names;
    Statement st(*this, "SELECT name FROM pragma_table_info(?) ORDER BY cid",
                 {std::string(tableOrView)});
    while (st.step()) names.push_back(toText(st.column(0)));
    columns_.emplace(std::string(tableOrView), names);
    return names;
}

std::vector<std::string> Connection::columnTypes(std::string_view table) {
    if (onServer()) return server().columnTypes(table);
    std::vector<std::string> types;
    Statement st(*this, "SELECT type FROM pragma_table_info(?) ORDER BY cid", {std::string(table)});
    while (st.step()) types.push_back(toText(st.column(0)));
    return types;
}

std::pair<std::string, Value> Connection::isAmong(const std::string& column,
                                                  const std::vector<std::string>& values) {
    // A JSON array on a file; an array literal on the server, which reads it as an array
    // of the column's type.
    const bool server = onServer();
    std::string list = server ? "{" : "[";
    for (const auto& v : values) {
        if (list.size() > 1) list += ',';
        list += '"';
        for (unsigned char ch : v) {
            if (ch == '"' || ch == '\\') list += '\\';
            if (ch < 0x20 && !server) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
                list += escaped;
            } else {
                list += static_cast<char>(ch);
            }
        }
        list += '"';
    }
    list += server ? "}" : "]";
    if (server) return {column + " = ANY (?)", list};
    return {column + " IN (SELECT value FROM json_each(?))", list};
}

WidePageCache::WidePageCache(Connection& c) : c_(c) {
    if (c_.onServer()) return;
    kept_ = toInteger(c_.scalar("PRAGMA cache_size"));
    c_.execute("PRAGMA cache_size = -32768");  // KiB
}

WidePageCache::~WidePageCache() {
    if (c_.onServer()) return;
    try {
        c_.execute("PRAGMA cache_size = " + std::to_string(kept_));
    } catch (...) {
        // Only the size of a cache: the connection works on as it is.
    }
}

std::string quoteName(std::string_view name) {
    std::string q = "\"";
    for (char ch : name) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + "\"";
}

std::string distinctOrdered(const std::string& distinctSelect, std::string_view name,
                            const std::string& order) {
    return "SELECT * FROM (" + distinctSelect + ") AS " + quoteName(name) + " ORDER BY " + order;
}

std::string quoteLiteral(std::string_view text) {
    std::string q = "'";
    for (char ch : text) {
        if (ch == '\'') q += '\'';
        q += ch;
    }
    return q + "'";
}

std::string escapeLike(std::string_view text) {
    std::string e;
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\') e += '\\';
        e += ch;
    }
    return e;
}

}  // namespace db
