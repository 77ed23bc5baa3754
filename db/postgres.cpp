#include "db/postgres.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "db/names.h"

namespace db {

void PostgresResultDeleter::operator()(pg_result* result) const { PQclear(result); }

namespace {

// Type numbers of the server's built-in types (pg_type.oid), fixed across versions.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
              kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// A program waits this long for another's write lock, as it does on a file.
constexpr const char* kSessionSettings = "SET lock_timeout = '15s'";

// What the program keeps on the server besides the data. tessory_data_version counts the
// writing transactions: every table's statement trigger bumps it once per transaction, in
// the writer's own transaction, so another program sees the count move exactly when it sees
// the data, and the row lock it takes is the write lock (one writer at a time, as on a
// file). Once, because a row updated again and again in one transaction leaves a chain of
// versions that each further update walks. The session's own count is kept beside it so
// that a program's own writes do not read as another's. instr is SQLite's, which the program's
// statements use. tessory_role_dept() is the department of the login role (server-init maps
// them; '' the office; null a role without one). tessory_fill_key gives a row without a key the next one (max + 1, as SQLite
// does for an INTEGER PRIMARY KEY) and notes it for lastInsertId.
constexpr const char* kBookkeeping = R"(
CREATE TABLE IF NOT EXISTS tessory_data_version (n BIGINT NOT NULL);
INSERT INTO tessory_data_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM tessory_data_version);
CREATE OR REPLACE FUNCTION tessory_count_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_setting('tessory.counted', true) IS DISTINCT FROM 'yes' THEN
    UPDATE tessory_data_version SET n = n + 1;
    PERFORM set_config('tessory.own_changes', (COALESCE(NULLIF(
      current_setting('tessory.own_changes', true), ''), '0')::bigint + 1)::text, false);
    PERFORM set_config('tessory.counted', 'yes', true);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION tessory_fill_key() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE k bigint;
BEGIN
  k := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
  IF k IS NULL THEN
    EXECUTE format('SELECT COALESCE(max(%I), 0) + 1 FROM %I.%I', TG_ARGV[0], TG_TABLE_SCHEMA,
                   TG_TABLE_NAME) INTO k;
    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], k));
  END IF;
  PERFORM set_config('tessory.last_insert_id', k::text, false);
  RETURN NEW;
END $$;
DO $$ BEGIN
  CREATE DOMAIN tessory_yesno AS BIGINT;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;
DO $$ BEGIN
  CREATE DOMAIN tessory_date AS TEXT;
  CREATE DOMAIN tessory_datetime AS TEXT;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;
CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT strpos($1, $2)';
CREATE COLLATION IF NOT EXISTS pinyin (provider = icu, locale = 'zh-u-co-pinyin-kn-true');
CREATE TABLE IF NOT EXISTS tessory_roles (role_name TEXT PRIMARY KEY, dept_id TEXT NOT NULL);
CREATE OR REPLACE FUNCTION tessory_role_dept() RETURNS text LANGUAGE sql STABLE
  AS 'SELECT dept_id FROM tessory_roles WHERE role_name = current_user';
)";

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// What a refused statement set out to do, in the user's words.
std::string refusedAction(std::string_view sql) {
    static const std::regex write(R"(^\s*(UPDATE|INSERT\s+INTO|DELETE\s+FROM)\s+("[^"]+"|[^\s(]+))",
                                  std::regex::icase);
    const std::string statement(sql);
    std::smatch m;
    if (!std::regex_search(statement, m, write)) return "这一操作";
    std::string table = m[2].str();
    if (table.size() > 1 && table.front() == '"') table = table.substr(1, table.size() - 2);
    const char verb = static_cast<char>(std::toupper(static_cast<unsigned char>(m[1].str()[0])));
    if (verb == 'U') return "修改表 " + table + " 的这些行";
    if (verb == 'I') return "在表 " + table + " 中写入这一行";
    return "删除表 " + table + " 的这些行";
}

[[noreturn]] void throwServerError(pg_conn* conn, const pg_result* result, std::string_view sql = {}) {
    std::string msg;
    if (const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        msg = primary;
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
            msg += std::string("（") + detail + "）";
    } else {
        msg = trimmed(PQerrorMessage(conn));
    }
    if (PQstatus(conn) == CONNECTION_BAD) throw Error("与数据库服务器的连接已断开（" + msg + "）");
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0))
        throw ConflictError(msg);
    // A grant the login role lacks, or a row-level policy it does not pass (server-init).
    if (state && std::strcmp(state, "42501") == 0)
        throw Error("没有权限：本登录角色不能" + refusedAction(sql) + "（" + msg + "）");
    throw Error(msg);
}

bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c == 0 ? 0 : c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

std::string lowerAscii(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// A quoted name of ASCII alone (a table's, a column's, a view's) folds to lower case, as the
// server folds it unquoted and as SQLite matches it whatever its case; one that holds other
// characters is a title from the data (a period's 一12D, a view's column) and keeps its
// spelling. The program's own names are either ASCII or Chinese, never both.
std::string foldedName(const std::string& quoted) {
    for (char ch : quoted)
        if (ch & 0x80) return quoted;
    return lowerAscii(quoted);
}

// Calls `plain` on each stretch of SQL outside quotes and comments, and `quoted` on each
// quoted name ("..." with its quotes); quoted text and comments are copied as they are.
template <class Plain, class Quoted>
std::string walkSql(std::string_view sql, Plain plain, Quoted quoted) {
    std::string out, stretch;
    std::size_t i = 0;
    auto copyUntil = [&](std::size_t end) {
        out += sql.substr(i, end - i);
        i = end;
    };
    while (i < sql.size()) {
        const char ch = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (ch != '\'' && ch != '"' && !(ch == '-' && next == '-') && !(ch == '/' && next == '*')) {
            stretch += ch;
            ++i;
            continue;
        }
        out += plain(stretch);
        stretch.clear();
        if (ch == '\'' || ch == '"') {
            std::size_t end = i + 1;
            for (;;) {
                end = sql.find(ch, end);
                if (end == std::string_view::npos) { end = sql.size(); break; }
                if (end + 1 < sql.size() && sql[end + 1] == ch) { end += 2; continue; }
                ++end;
                break;
            }
            if (ch == '"') {
                out += quoted(std::string(sql.substr(i, end - i)));
                i = end;
            } else {
                copyUntil(end);
            }
        } else if (ch == '-') {
            const auto end = sql.find('\n', i);
            copyUntil(end == std::string_view::npos ? sql.size() : end);
        } else {
            const auto end = sql.find("*/", i + 2);
            copyUntil(end == std::string_view::npos ? sql.size() : end + 2);
        }
    }
    return out + plain(stretch);
}

}  // namespace

std::string shownTarget(const std::string& uri) {
    const auto scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    const auto at = uri.find('@', scheme + 3);
    const auto slash = uri.find('/', scheme + 3);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return uri;
    const auto colon = uri.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return uri;
    return uri.substr(0, colon) + uri.substr(at);
}

std::string serverStatement(std::string_view sql, int& count) {
    count = 0;
    auto isWordChar = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || (ch & 0x80);
    };
    return walkSql(
        sql,
        [&](const std::string& plain) {
            std::string out;
            for (std::size_t i = 0; i < plain.size(); ++i) {
                const char ch = plain[i];
                if (ch == '?') {
                    // ?NNN is the parameter of that number; a bare ? the one after the
                    // highest so far, as SQLite numbers them.
                    std::size_t end = i + 1;
                    while (end < plain.size() && end - i <= 5 &&
                           std::isdigit(static_cast<unsigned char>(plain[end])))
                        ++end;
                    const int number = end > i + 1 ? std::stoi(plain.substr(i + 1, end - i - 1)) : count + 1;
                    count = std::max(count, number);
                    out += "$" + std::to_string(number);
                    i = end - 1;
                } else if ((ch == 'l' || ch == 'L') && (i == 0 || !isWordChar(plain[i - 1])) &&
                           i + 4 <= plain.size() && lowerAscii(plain.substr(i, 4)) == "like" &&
                           (i + 4 == plain.size() || !isWordChar(plain[i + 4]))) {
                    out += "ILIKE";
                    i += 3;
                } else {
                    out += ch;
                }
            }
            return out;
        },
        foldedName);
}

// SQLite's types become the server's of the same range (INTEGER holds 64 bits, REAL is a
// double, dates stay the program's text, in domains that keep their declared type); yes/no columns take the domain the results know
// them by; a table's integer key is filled as SQLite fills it, and every table counts its
// writes. Quoted names fold as in statements (foldedName).
std::string postgresSchema(std::string_view script) {
    static const std::regex key(R"(([^\s(,]+)\s+INTEGER\s+PRIMARY\s+KEY(\s+AUTOINCREMENT)?)",
                                std::regex::icase);
    static const std::regex table(R"(^\s*CREATE\s+TABLE\s+(IF\s+NOT\s+EXISTS\s+)?([^\s(]+))",
                                  std::regex::icase);
    static const std::vector<std::pair<std::regex, std::string>> words = {
        {std::regex(R"(\bINTEGER\b)", std::regex::icase), "BIGINT"},
        {std::regex(R"(\bREAL\b)", std::regex::icase), "DOUBLE PRECISION"},
        {std::regex(R"(\bBOOLEAN\b)", std::regex::icase), "tessory_yesno"},
        {std::regex(R"(\bDATETIME\b)", std::regex::icase), "tessory_datetime"},
        {std::regex(R"(\bDATE\b)", std::regex::icase), "tessory_date"},
        {std::regex(R"(\bBLOB\b)", std::regex::icase), "BYTEA"},
        {std::regex(R"(\bgroup_concat\s*\()", std::regex::icase), "string_agg("},
        {std::regex(R"(lower\(hex\(randomblob\(16\)\)\))", std::regex::icase),
         "replace(gen_random_uuid()::text, '-', '')"},
    };
    std::string out;
    std::size_t start = 0;
    // Statement by statement, so that each new table gets its triggers after it. The
    // scripts hold no semicolon inside quotes.
    while (start < script.size()) {
        auto end = script.find(';', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view statement = script.substr(start, end - start);
        start = end + 1;
        if (statement.find_first_not_of(" \n\r\t") == std::string_view::npos) continue;
        std::string keyColumn;
        auto plain = [&](const std::string& text) {
            std::string s = text;
            std::smatch m;
            if (std::regex_search(s, m, key)) {
                keyColumn = lowerAscii(m[1].str());
                s = m.prefix().str() + m[1].str() + " BIGINT PRIMARY KEY" + m.suffix().str();
            }
            for (const auto& [pattern, replacement] : words)
                s = std::regex_replace(s, pattern, replacement);
            return s;
        };
        const std::string translated = walkSql(statement, plain, foldedName);
        out += translated + ";\n";
        std::smatch m;
        if (!std::regex_search(translated, m, table)) continue;
        const std::string name = m[2].str();
        if (keyColumn.size() > 1 && keyColumn.front() == '"')
            keyColumn = keyColumn.substr(1, keyColumn.size() - 2);
        if (!keyColumn.empty())
            out += "CREATE OR REPLACE TRIGGER tessory_key BEFORE INSERT ON " + name +
                   " FOR EACH ROW EXECUTE FUNCTION tessory_fill_key('" + keyColumn + "');\n";
        out += "CREATE OR REPLACE TRIGGER tessory_changes BEFORE INSERT OR UPDATE OR DELETE OR "
               "TRUNCATE ON " + name + " FOR EACH STATEMENT EXECUTE FUNCTION tessory_count_change();\n";
    }
    return out;
}

Value postgresValue(pg_result* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return {};
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
        case kInt8:
        case kInt4:
        case kInt2:
        case kOid:
            return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
        case kBool:
            return std::int64_t{text[0] == 't' ? 1 : 0};
        case kFloat4:
        case kFloat8:
            return std::strtod(text, nullptr);
        case kNumeric: {
            // A sum of integers comes back as numeric; it stays an integer while it is one.
            if (std::strpbrk(text, ".eEN") == nullptr && length < 19)
                return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
            return std::strtod(text, nullptr);
        }
        case kBytea: {
            std::string bytes;
            if (length >= 2 && text[0] == '\\' && text[1] == 'x')
                for (int i = 2; i + 1 < length; i += 2)
                    bytes += static_cast<char>(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));
            return bytes;
        }
        default:
            return std::string(text, static_cast<std::size_t>(length));
    }
}

PostgresSession::PostgresSession(const std::string& uri) {
    conn_ = PQconnectdb(uri.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string msg = trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw Error("无法连接数据库服务器 " + shownTarget(uri) + "：" + msg);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    try {
        if (PQsetClientEncoding(conn_, "UTF8") != 0) throwServerError(conn_, nullptr);
        run(kSessionSettings);
        installBookkeeping();
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PostgresSession::~PostgresSession() {
    if (conn_) PQfinish(conn_);
}

void PostgresSession::installBookkeeping() {
    if (toInteger(postgresValue(
            run("SELECT to_regproc('tessory_fill_key') IS NOT NULL AND "
                "to_regclass('tessory_data_version') IS NOT NULL AND "
                "to_regprocedure('instr(text,text)') IS NOT NULL AND "
                "to_regtype('tessory_datetime') IS NOT NULL AND "
                "to_regproc('tessory_role_dept') IS NOT NULL").get(), 0, 0)) == 1)
        return;
    // Two programs meeting an empty database at once install it one after the other.
    run("BEGIN");
    try {
        run("SELECT pg_advisory_xact_lock(4711)");
        runScript(kBookkeeping);
        run("COMMIT");
    } catch (...) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

PostgresResult PostgresSession::run(std::string_view sql, const Params& params) {
    int count = 0;
    const std::string numbered = serverStatement(sql, count);
    if (count != static_cast<int>(params.size()))
        throw Error("statement expects " + std::to_string(count) + " parameters, got " +
                    std::to_string(params.size()));
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        if (isNull(v)) continue;
        if (auto d = std::get_if<double>(&v)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", *d);
            texts[i] = buf;
        } else {
            texts[i] = toText(v);
        }
        // Bytes that are no text go as they are (a blob); the column's type reads them.
        formats[i] = std::holds_alternative<std::string>(v) && !validUtf8(texts[i]) ? 1 : 0;
        values[i] = texts[i].data();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    PostgresResult result(PQexecParams(conn_, numbered.c_str(), static_cast<int>(params.size()),
                                       nullptr, values.data(), lengths.data(), formats.data(), 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throwServerError(conn_, result.get(), sql);
    return result;
}

void PostgresSession::runScript(std::string_view sql) {
    PQclear(PQexec(conn_, "SAVEPOINT tessory_script"));
    PostgresResult result(PQexec(conn_, std::string(sql).c_str()));
    // A script without statements answers an empty query, which is no failure.
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        PQclear(PQexec(conn_, "RELEASE tessory_script"));
        return;
    }
    PQclear(PQexec(conn_, "ROLLBACK TO tessory_script"));
    PQclear(PQexec(conn_, "RELEASE tessory_script"));
    throwServerError(conn_, result.get());
}

void PostgresSession::setReadOnly() {
    run("SET default_transaction_read_only = on");
    readOnly_ = true;
}

void PostgresSession::begin() {
    run("BEGIN");
    try {
        run("SELECT n FROM tessory_data_version FOR UPDATE");
    } catch (...) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

bool PostgresSession::inTransaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

std::int64_t PostgresSession::lastInsertId() {
    return toInteger(postgresValue(
        run("SELECT NULLIF(current_setting('tessory.last_insert_id', true), '')::bigint").get(), 0, 0));
}

std::int64_t PostgresSession::dataVersion() {
    return toInteger(postgresValue(
        run("SELECT n - COALESCE(NULLIF(current_setting('tessory.own_changes', true), ''), '0')"
            "::bigint FROM tessory_data_version").get(), 0, 0));
}

std::vector<std::string> PostgresSession::texts(std::string_view sql, const Params& params) {
    const PostgresResult result = run(sql, params);
    std::vector<std::string> out;
    for (int r = 0; r < PQntuples(result.get()); ++r) out.push_back(PQgetvalue(result.get(), r, 0));
    return out;
}

std::vector<std::string> PostgresSession::objectNames(std::string_view relationKinds) {
    std::vector<std::string> names;
    for (auto& name : texts("SELECT relname FROM pg_class WHERE relnamespace = "
                            "current_schema()::regnamespace AND relkind = ANY (?::\"char\"[]) "
                            "ORDER BY relname COLLATE ucs_basic",
                            {"{" + std::string(relationKinds) + "}"}))
        if (name.rfind(kInternalTablePrefix, 0) != 0) names.push_back(std::move(name));
    return names;
}

bool PostgresSession::hasObject(std::string_view name) {
    return !texts("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                  "AND relkind IN ('r', 'p', 'v') AND lower(relname) = lower(?)",
                  {std::string(name)})
                .empty();
}

std::vector<std::string> PostgresSession::primaryKeyColumns(std::string_view table) {
    return texts("SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                 "CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY k(attnum, n) "
                 "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
                 "WHERE i.indisprimary AND c.relnamespace = current_schema()::regnamespace "
                 "AND lower(c.relname) = lower(?) ORDER BY k.n",
                 {std::string(table)});
}

std::vector<std::string> PostgresSession::columnNames(std::string_view tableOrView) {
    return texts("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                 "WHERE c.relnamespace = current_schema()::regnamespace "
                 "AND lower(c.relname) = lower(?) AND a.attnum > 0 AND NOT a.attisdropped "
                 "ORDER BY a.attnum",
                 {std::string(tableOrView)});
}

std::vector<std::string> PostgresSession::columnTypes(std::string_view table) {
    // The schema's own words for the types it translated (postgresSchema).
    static const std::map<std::string, std::string, std::less<>> sqliteWords = {
        {"bigint", "INTEGER"},          {"double precision", "REAL"}, {"tessory_yesno", "BOOLEAN"},
        {"tessory_date", "DATE"},       {"tessory_datetime", "DATETIME"}, {"bytea", "BLOB"},
        {"text", "TEXT"}};
    std::vector<std::string> types;
    for (auto& type : texts("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                            "JOIN pg_class c ON c.oid = a.attrelid "
                            "WHERE c.relnamespace = current_schema()::regnamespace "
                            "AND lower(c.relname) = lower(?) AND a.attnum > 0 AND NOT a.attisdropped "
                            "ORDER BY a.attnum",
                            {std::string(table)})) {
        if (type.rfind("character varying", 0) == 0) type = "VARCHAR" + type.substr(17);
        const auto word = sqliteWords.find(type);
        types.push_back(word == sqliteWords.end() ? std::move(type) : word->second);
    }
    return types;
}

ColumnOrigin PostgresSession::origin(unsigned tableOid, int column) {
    if (tableOid == 0 || column <= 0) return {};
    const auto key = std::make_pair(tableOid, column);
    if (auto it = origins_.find(key); it != origins_.end()) return it->second;
    const PostgresResult r = run(
        "SELECT c.relname, a.attname, t.typname, c.relkind FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE a.attrelid = ?::oid AND a.attnum = ?",
        {std::to_string(tableOid), std::int64_t{column}});
    ColumnOrigin origin;
    if (PQntuples(r.get()) == 1) {
        origin.boolean = std::strcmp(PQgetvalue(r.get(), 0, 2), "tessory_yesno") == 0;
        // A view's column is read, not written: its rows have no identity of their own.
        if (std::strcmp(PQgetvalue(r.get(), 0, 3), "v") != 0) {
            origin.table = PQgetvalue(r.get(), 0, 0);
            origin.column = PQgetvalue(r.get(), 0, 1);
        }
    }
    origins_.emplace(key, origin);
    return origin;
}

}  // namespace db
