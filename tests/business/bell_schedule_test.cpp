// 作息时间: the defaults of a new file, the times as the base-table window takes them, and the
// table the system update gives an older file.
#include "business/bell_schedule.h"

#include <gtest/gtest.h>

#include "business/base_tables.h"
#include "business/college_timetable.h"
#include "business/demo_college.h"
#include "business/system_update.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "tests/support/scratch_database.h"

namespace {

using business::ClockText;
using business::ReadClockTime;

TEST(BellScheduleTest, ClockTimesAsTyped) {
    const struct {
        const char* typed;
        int minutes;  // -1: no time
    } cases[] = {{"8:00", 480},  {"08:00", 480},  {"0:00", 0},   {"23:59", 1439},
                 {"14:05", 845}, {"24:00", -1},   {"8:60", -1},  {"8:0", -1},
                 {"800", -1},    {"8点", -1},     {"", -1},      {":00", -1},
                 {"123:00", -1}, {"8:00:00", -1}, {"-1:00", -1}, {"8：00", -1}};
    for (const auto& c : cases) {
        const auto read = ReadClockTime(c.typed);
        EXPECT_EQ(read.value_or(-1), c.minutes) << c.typed;
    }
    EXPECT_EQ(ClockText(480), "08:00");
    EXPECT_EQ(ClockText(1439), "23:59");
}

// A usual college day: lessons 1–4 from 08:00, 5–8 from 14:00, 9–12 from 19:00, 45 minutes
// each, every lesson after the one before, and a time for every lesson the demo's periods name.
TEST(BellScheduleTest, ANewFileHasTheDefaultDay) {
    testing_support::TempDir dir;
    const std::string file = dir.file("demo.dat");
    business::createCollege(file, business::CollegeKind::Demo);
    db::Connection c;
    c.setTarget(file, std::string(db::kDatabasePassword));
    c.openReadOnly();
    const auto schedule = business::LoadBellSchedule(c);
    ASSERT_EQ(schedule.size(), 12u);
    EXPECT_EQ(ClockText(schedule.at(1).start), "08:00");
    EXPECT_EQ(ClockText(schedule.at(5).start), "14:00");
    EXPECT_EQ(ClockText(schedule.at(9).start), "19:00");
    EXPECT_EQ(ClockText(schedule.at(12).end), "22:30");
    for (const auto& [lesson, bell] : schedule) {
        EXPECT_EQ(bell.end - bell.start, 45) << lesson;
        if (lesson > 1) {
            EXPECT_GT(bell.start, schedule.at(lesson - 1).end) << lesson;
        }
    }
    for (const auto& period : db::schema::loadPeriods(c)) {
        int day = 0, lesson = 0;
        ASSERT_TRUE(business::PeriodPlace(period.name, day, lesson)) << period.name;
        EXPECT_TRUE(schedule.count(lesson)) << period.name;
    }
}

class BellScheduleRowsTest : public ::testing::Test {
protected:
    std::string stored(const char* column, int lesson) {
        return db::toText(
            c.scalar(std::string("SELECT ") + column + " FROM BellSchedule WHERE 节次 = ?",
                     {std::int64_t{lesson}}));
    }
    testing_support::ScratchDatabase db;
    db::Connection& c = db.connection;
};

// The window stores a row only when its times read and its end follows its start; the refusal
// names the row, and the file keeps what it had.
TEST_F(BellScheduleRowsTest, TheBaseTableWindowChecksEachRow) {
    business::TBaseTableRows rows(c);
    ASSERT_EQ(rows.OpenBaseTable("BellSchedule"), 12);
    ASSERT_TRUE(rows.locate("节次", std::int64_t{3}));
    rows["开始时间"].setText("9:50");
    rows["结束时间"].setText(" 10:35");
    rows.post();
    EXPECT_EQ(stored("开始时间", 3), "09:50");
    EXPECT_EQ(stored("结束时间", 3), "10:35");

    const struct {
        const char *start, *end, *message;
    } refused[] = {
        {"9点50", "10:35", "作息时间第 3 节：开始时间“9点50”不是时间（写成 8:00 或 08:00）"},
        {"09:50", "25:00", "作息时间第 3 节：结束时间“25:00”不是时间（写成 8:00 或 08:00）"},
        {"10:35", "9:50", "作息时间第 3 节：结束时间 09:50 应晚于开始时间 10:35"},
        {"10:35", "10:35", "作息时间第 3 节：结束时间 10:35 应晚于开始时间 10:35"},
        {"", "10:35", "作息时间第 3 节：开始时间“”不是时间（写成 8:00 或 08:00）"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        rows.OpenBaseTable("BellSchedule");
        ASSERT_TRUE(rows.locate("节次", std::int64_t{3}));
        rows["开始时间"].setText(r.start);
        rows["结束时间"].setText(r.end);
        try {
            rows.post();
            FAIL() << "stored";
        } catch (const db::Error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        rows.cancel();
        EXPECT_EQ(stored("开始时间", 3), "09:50");
        EXPECT_EQ(stored("结束时间", 3), "10:35");
    }

    // A new lesson: its number must be a whole number from 1.
    rows.OpenBaseTable("BellSchedule");
    rows.append();
    rows["节次"].setText("第13节");
    rows["开始时间"].setText("22:40");
    rows["结束时间"].setText("23:25");
    EXPECT_THROW(rows.post(), db::Error);
    rows["节次"].setText("13");
    rows.post();
    EXPECT_EQ(stored("结束时间", 13), "23:25");
    EXPECT_EQ(business::LoadBellSchedule(c).size(), 13u);
}

TEST_F(BellScheduleRowsTest, AnOlderFileGetsTheTableFromTheSystemUpdate) {
    c.execute("DROP TABLE BellSchedule");
    EXPECT_THROW(business::LoadBellSchedule(c), db::Error);
    const auto messages = business::RunSystemUpdate(c);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "建立作息时间表成功"), messages.end());
    EXPECT_EQ(business::LoadBellSchedule(c).size(), 12u);
    // Once there, a second run leaves the user's times alone.
    c.execute("UPDATE BellSchedule SET 开始时间 = '07:50' WHERE 节次 = 1");
    const auto again = business::RunSystemUpdate(c);
    EXPECT_EQ(std::find(again.begin(), again.end(), "建立作息时间表成功"), again.end());
    EXPECT_EQ(stored("开始时间", 1), "07:50");
}

}  // namespace
