/*
 * These tests check db::readTypedDateTime on dates written the way people type them, and check
 * that parseDateTime and formatDateTime agree. An accepted input becomes ISO text. A time is
 * written out with seconds, and a date on its own has no time part.
 */
#include "db/datetime.h"

#include <gtest/gtest.h>

#include "db/value.h"

namespace {

TEST(DateTimeTest, DatesAsPeopleTypeThemReadAsIso) {
    struct Case {
        const char* typed;
        const char* iso;  // nullptr: no date
    };
    const Case cases[] = {
        {"2026-09-01", "2026-09-01"},
        {"2026-9-1", "2026-09-01"},
        {"2026/09/01", "2026-09-01"},
        {"2026/9/1", "2026-09-01"},
        {"2026.9.1", "2026-09-01"},
        {"2026年9月1日", "2026-09-01"},
        {"2026年09月01", "2026-09-01"},
        {" 2026-9-1 ", "2026-09-01"},
        {"2026/9/1 8:05", "2026-09-01 08:05:00"},
        {"2026-12-11 15:04:05", "2026-12-11 15:04:05"},
        {"2026-12-11T15:04", "2026-12-11 15:04:00"},
        {"2024-2-29", "2024-02-29"},
        {"2026-2-29", nullptr},
        {"2026-13-1", nullptr},
        {"2026-0-1", nullptr},
        {"2026-9-31", nullptr},
        {"2026/9-1", nullptr},
        {"2026-9", nullptr},
        {"26-9-1", nullptr},
        {"2026-9-1 24:00", nullptr},
        {"2026-9-1 8", nullptr},
        {"2026-9-1x", nullptr},
        {"2026-9-1 8:00 下午", nullptr},
        {"明天", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto read = db::readTypedDateTime(c.typed);
        // A case that should be rejected must give no value. A case that should be accepted must
        // give exactly the expected ISO text.
        ASSERT_EQ(read.has_value(), c.iso != nullptr);
        if (read) {
            EXPECT_EQ(db::isoText(*read), c.iso);
        }
    }
}

TEST(DateTimeTest, ParseAndFormatMeet) {
    EXPECT_EQ(db::formatDateTime(db::parseDateTime("2026/12/11 8:30")), "2026-12-11 08:30:00");
    EXPECT_EQ(db::formatDate(db::parseDateTime("2026年2月3日")), "2026-02-03");
    // An impossible date makes parseDateTime throw db::Error. readTypedDateTime gives no value for
    // it instead.
    EXPECT_THROW(db::parseDateTime("2026-02-30"), db::Error);
}

}  // namespace
