// A server's URI from the window's boxes: every part reaches libpq as typed.
#include <gtest/gtest.h>

#include <tuple>

#include "db/server_uri.h"
#include "db/value.h"

namespace {

TEST(ServerUriTest, EachPartIsReadAsItself) {
    const struct {
        db::ServerAddress address;
        const char* uri;
    } cases[] = {
        {{"db.college.example", "5432", "timetable", "office", ""},
         "postgresql://office@db.college.example:5432/timetable"},
        {{"10.0.0.7", "", "课表", "", ""}, "postgresql://10.0.0.7/%E8%AF%BE%E8%A1%A8"},
        {{"host", "5433", "t", "a@b", "p:w/d@?#&="},
         "postgresql://a%40b:p%3Aw%2Fd%40%3F%23%26%3D@host:5433/t"},
        {{"/run/postgresql", "5432", "t", "office", ""},
         "postgresql://office@/t?host=%2Frun%2Fpostgresql&port=5432"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::serverUri(c.address), c.uri);
        // libpq reads back what was typed.
        const db::ServerAddress read = db::serverAddress(c.uri);
        EXPECT_EQ(std::tie(read.host, read.port, read.database, read.user, read.password),
                  std::tie(c.address.host, c.address.port, c.address.database, c.address.user,
                           c.address.password))
            << c.uri;
    }
    try {
        db::serverAddress("postgresql://office:secret@host:5432/t?nonsense=1");
        ADD_FAILURE() << "an unknown parameter was read";
    } catch (const db::Error& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}

TEST(ServerUriTest, ADatabaseIsNamedByItsFileOrItsNameOnTheServer) {
    EXPECT_EQ(db::targetName("/data/学院/2026秋.dat"), "2026秋");
    EXPECT_EQ(db::targetName("postgresql://office@/college_a?host=%2Ftmp%2Fpg&port=5433"),
              "college_a");
    EXPECT_EQ(db::targetName("postgres://u:p@h:5432/%E8%AF%BE%E8%A1%A8"), "课表");
}

}  // namespace
