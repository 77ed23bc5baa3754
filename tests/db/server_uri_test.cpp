// A server's URI from the window's boxes: every part reaches libpq as typed.
#include <gtest/gtest.h>

#include "db/server_uri.h"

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
    for (const auto& c : cases) EXPECT_EQ(db::serverUri(c.address), c.uri);
}

}  // namespace
