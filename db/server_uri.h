#pragma once
// A server database's URI from the parts a user types into a window.
#include <string>

namespace db {

struct ServerAddress {
    std::string host;  // a name, an address, or a folder holding the server's socket
    std::string port;  // empty: the server's usual one
    std::string database;
    std::string user;
    std::string password;  // empty: PGPASSWORD or ~/.pgpass, as libpq finds it
};

// postgresql://user:password@host:port/database, each part percent-encoded so that no
// character of it is read as the URI's own; a host that is a socket folder goes, with the
// port, as parameters.
std::string serverUri(const ServerAddress& address);

// The name a user knows a database by: a file's name without folder and extension, or a server
// database's name.
std::string targetName(const std::string& target);

// The parts of a server database's URI as libpq reads them; throws db::Error when it cannot.
ServerAddress serverAddress(const std::string& uri);

}  // namespace db
