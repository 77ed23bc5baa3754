/*
 * Makes the per-test databases: a SQLite file in a TempDir of its own, or a uniquely named
 * database on the server whose URI comes from the environment variable. ServerDatabase creates its
 * database on construction and drops it, with the roles prefixed by its name, on destruction.
 * EngineDatabase and NewTarget each own one of the two and expose the resulting target string.
 */
#include "tests/support/engine_database.h"

#include <atomic>
#include <cstdlib>

#include <unistd.h>

#include "db/query.h"
#include "db/schema.h"
#include "db/value.h"

namespace testing_support {

namespace {

// The server's URI with another database in place of the one it names.
std::string withDatabase(const std::string& uri, const std::string& database) {
    const auto authority = uri.find("://");
    const auto slash = uri.find('/', authority + 3);
    const auto query = uri.find('?', authority + 3);
    const std::string head = slash == std::string::npos || (query != std::string::npos && slash > query)
                                 ? uri.substr(0, query)
                                 : uri.substr(0, slash);
    return head + "/" + database + (query == std::string::npos ? "" : uri.substr(query));
}

std::string serverUri() {
    const char* uri = std::getenv(kServerVariable);
    if (!uri || !*uri) throw db::Error(std::string(kServerVariable) + " is not set");
    return uri;
}

}  // namespace

bool serverAvailable() {
    const char* uri = std::getenv(kServerVariable);
    return uri && *uri;
}

ServerDatabase::ServerDatabase() {
    static std::atomic<int> made{0};
    // The process id plus a per-process counter keep names apart both between test processes
    // running in parallel and between databases made by one process.
    name_ = "tessory_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
    db::Connection admin;
    admin.setTarget(serverUri(), "");
    admin.execute("CREATE DATABASE " + db::quoteName(name_));
    uri = withDatabase(serverUri(), name_);
}

ServerDatabase::~ServerDatabase() {
    try {
        db::Connection admin;
        admin.setTarget(serverUri(), "");
        admin.execute("DROP DATABASE IF EXISTS " + db::quoteName(name_) + " WITH (FORCE)");
        // The login roles server-init made for it (named after it), once their objects are gone.
        db::Query roles(admin);
        // The underscore after the name keeps a database ending in _1 from matching the roles of
        // one ending in _10.
        roles.open("SELECT rolname FROM pg_roles WHERE starts_with(rolname, ?)", {name_ + "_"});
        for (const auto& role : roles.columnTexts(0)) admin.execute("DROP ROLE " + db::quoteName(role));
    } catch (const db::Error&) {
        // The server went first; its folder goes with it.
    }
}

EngineDatabase::EngineDatabase(Engine engine, Contents contents) {
    if (engine == Engine::SQLite) {
        dir_ = std::make_unique<TempDir>();
        target = dir_->file("test.dat");
        // An empty SQLite database is a file created with the password. The Schema case builds its
        // own file, and a server database already exists by this point.
        if (contents == Contents::Empty) db::Connection::createFile(target, "pw");
    } else {
        server_ = std::make_unique<ServerDatabase>();
        target = server_->uri;
    }
    if (contents == Contents::Schema) db::schema::createDatabase(target, "pw");
    connection.setTarget(target, "pw");
    connection.open();
}

NewTarget::NewTarget(Engine engine) {
    if (engine == Engine::SQLite) {
        dir_ = std::make_unique<TempDir>();
        // Only a path is set and no file is made, so the command under test creates it.
        target = dir_->file("college.dat");
    } else {
        server_ = std::make_unique<ServerDatabase>();
        target = server_->uri;
    }
}

std::string withUser(const std::string& uri, const std::string& user) {
    const auto at = uri.find("user=");
    if (at == std::string::npos)
        return uri + (uri.find('?') == std::string::npos ? "?" : "&") + "user=" + user;
    const auto end = uri.find('&', at);
    return uri.substr(0, at) + "user=" + user + (end == std::string::npos ? "" : uri.substr(end));
}

const char* engineName(Engine engine) {
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace testing_support
