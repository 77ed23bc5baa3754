#include "db/server_uri.h"

#include <cstdio>

namespace db {

namespace {

std::string percentEncoded(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
            ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

std::string serverUri(const ServerAddress& address) {
    std::string uri = "postgresql://";
    if (!address.user.empty()) {
        uri += percentEncoded(address.user);
        if (!address.password.empty()) uri += ":" + percentEncoded(address.password);
        uri += "@";
    }
    const bool socketFolder = !address.host.empty() && address.host.front() == '/';
    if (socketFolder) {
        uri += "/" + percentEncoded(address.database) + "?host=" + percentEncoded(address.host);
        if (!address.port.empty()) uri += "&port=" + percentEncoded(address.port);
        return uri;
    }
    uri += percentEncoded(address.host);
    if (!address.port.empty()) uri += ":" + percentEncoded(address.port);
    return uri + "/" + percentEncoded(address.database);
}

}  // namespace db
