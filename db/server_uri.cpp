#include "db/server_uri.h"

#include <libpq-fe.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "db/connection.h"
#include "db/postgres.h"
#include "db/value.h"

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

ServerAddress serverAddress(const std::string& uri) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(uri.c_str(), &error), PQconninfoFree);
    if (!options) {
        PQfreemem(error);  // it may quote a piece of the password
        throw Error("无法读出数据库服务器的地址：" + shownTarget(uri));
    }
    ServerAddress address;
    const std::pair<const char*, std::string*> parts[] = {{"host", &address.host},
                                                          {"port", &address.port},
                                                          {"dbname", &address.database},
                                                          {"user", &address.user},
                                                          {"password", &address.password}};
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        for (const auto& [keyword, part] : parts)
            if (o->val && std::string_view(o->keyword) == keyword) *part = o->val;
    return address;
}

std::string targetName(const std::string& target) {
    if (Connection::isServerTarget(target)) return serverAddress(target).database;
    return std::filesystem::path(target).stem().string();
}

}  // namespace db
