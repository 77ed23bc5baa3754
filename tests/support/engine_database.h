#pragma once
// A database of a test's own on either engine: a file in a folder of its own, or a
// database on the private PostgreSQL server that scripts/pg-test-server starts and names in
// TESSORY_TEST_PG (made under a unique name, dropped afterwards).
#include <memory>
#include <string>

#include "db/connection.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

enum class Engine { SQLite, PostgreSQL };

inline constexpr const char* kServerVariable = "TESSORY_TEST_PG";

// True when the tests may use a server: TESSORY_TEST_PG is set.
bool serverAvailable();

// A database of its own on the test server; throws when none is set. Gone with it are the
// login roles named after it (server-init's).
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    std::string uri;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class EngineDatabase {
public:
    enum class Contents { Empty, Schema };  // nothing, or every table and view of the program
    explicit EngineDatabase(Engine engine, Contents contents = Contents::Empty);

    std::string target;  // a file's path or a server database's URI
    db::Connection connection;

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ServerDatabase> server_;
};

// Where a command may make a college: a new file's path, or an empty database on the test
// server.
class NewTarget {
public:
    explicit NewTarget(Engine engine);
    std::string target;

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ServerDatabase> server_;
};

// The test server's URI (with its user= parameter) logging in as another role.
std::string withUser(const std::string& uri, const std::string& user);

const char* engineName(Engine engine);

}  // namespace testing_support

// Skips a PostgreSQL case, naming the variable that would run it, when no server is set.
#define SKIP_WITHOUT_SERVER(engine)                                                         \
    if ((engine) == testing_support::Engine::PostgreSQL && !testing_support::serverAvailable()) \
    GTEST_SKIP() << testing_support::kServerVariable                                        \
                 << " is not set: start a server with scripts/pg-test-server"
