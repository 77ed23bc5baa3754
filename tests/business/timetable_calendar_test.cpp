// The calendars of the classes and teachers on the demo college, some names made awkward,
// read back with libical: every placed lesson once, on its weekday, at the bell schedule's
// times, recurring over the task's weeks of the term.
#include "business/timetable_calendar.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "business/bell_schedule.h"
#include "business/college_timetable.h"
#include "business/demo_college.h"
#include "business/published_folder.h"
#include "business/working_context.h"
#include "db/names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/business/awkward_names.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using business::TSheetKind;

const std::string& kClass = testing_support::kAwkwardClass;
const std::string& kTeacher = testing_support::kAwkwardTeacher;

// Checks WeeklyLessonDates against a term from Tuesday 2026-09-01 to Wednesday 2027-01-20. The
// weekday is 0-based from Monday. For Friday with no weeks, the dates run from 09-04 to the last
// Friday, 01-15: 133 days, or 19 steps of 7, gives 20 dates. For Wednesday with 100 weeks, the
// dates run from 09-02 to 01-20: 140 days gives 21 dates, cut at the term's last day.
TEST(WeeklyLessonDatesTest, FromTheTermsFirstMatchingDayForTheTasksWeeks) {
    // A term from a Tuesday to a Wednesday; week 1 is the week that holds its first day.
    const business::TTermDates term{2026y / 9 / 1, 2027y / 1 / 20};
    // Each case gives a weekday, the task's number of weeks (0 meaning no limit), and the first
    // date and count the call must give.
    const struct {
        int weekday, weeks;
        year_month_day first;
        int count;
    } cases[] = {
        {1, 16, 2026y / 9 / 1, 16},   // Tuesday: week 1 holds it
        {0, 16, 2026y / 9 / 7, 15},   // Monday of week 1 is before the term: weeks 2 to 16
        {4, 0, 2026y / 9 / 4, 20},    // no weeks given: every Friday of the term
        {2, 100, 2026y / 9 / 2, 21},  // more weeks than the term has: up to its last day
        {0, 1, 2026y / 9 / 7, 0},     // week 1 only, and its Monday is before the term
        {6, 0, 2026y / 9 / 6, 20},
    };
    for (const auto& c : cases) {
        const auto dates = business::WeeklyLessonDates(term, c.weekday, c.weeks);
        EXPECT_EQ(dates.count, c.count) << c.weekday << " " << c.weeks;
        // The first date is compared only when there are dates. The Monday week-1-only case gives
        // a first date that the expectation leaves unchecked.
        if (c.count > 0) {
            EXPECT_EQ(dates.first, c.first) << c.weekday << " " << c.weeks;
        }
    }
}

// One VEVENT as libical parsed it. The occurrences are the dates its RRULE expands to from
// DTSTART, and count is the rule's COUNT.
struct ReadEvent {
    std::string uid, summary, location, description, tzid;
    icaltimetype start, end;
    int count = 0;
    std::vector<icaltimetype> occurrences;
};

// The calendar-level values: X-WR-CALNAME, the TZID of the first VTIMEZONE, and the events in file
// order.
struct ReadCalendar {
    std::string name, timeZone;
    std::vector<ReadEvent> events;
};

// Reads the file in binary so the UTF-8 bytes reach the parser unchanged. A file that cannot be
// opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// X-WR-CALNAME has no dedicated libical getter, so this walks the X- properties and compares their
// names. The first match wins, and an empty string means the property is absent.
std::string xValue(icalcomponent* c, const char* name) {
    for (auto* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
        if (std::string(icalproperty_get_x_name(p)) == name) return icalproperty_get_x(p);
    return {};
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function. On a parse failure
// it returns an empty ReadCalendar, so the caller's comparisons fail instead of reading a null
// tree.
ReadCalendar readCalendar(const fs::path& path) {
    ReadCalendar read;
    icalcomponent* calendar = icalparser_parse_string(fileText(path).c_str());
    EXPECT_NE(calendar, nullptr) << path;
    if (!calendar) return read;
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    read.name = xValue(calendar, "X-WR-CALNAME");
    // Only the first VTIMEZONE is read. A calendar without one leaves timeZone empty.
    if (auto* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        read.timeZone =
            icalproperty_get_tzid(icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY));
    for (auto* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ReadEvent event;
        event.uid = icalcomponent_get_uid(e);
        event.summary = icalcomponent_get_summary(e);
        event.location = icalcomponent_get_location(e);
        event.description = icalcomponent_get_description(e);
        auto* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        event.start = icalproperty_get_dtstart(start);
        // The TZID parameter on DTSTART is kept apart from the VTIMEZONE, so a test can check both
        // name the same zone.
        event.tzid =
            icalparameter_get_tzid(icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER));
        event.end =
            icalproperty_get_dtend(icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY));
        const icalrecurrencetype rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY));
        event.count = rule.count;
        icaltimetype from = event.start;
        // Clearing the zone makes the start floating. The iterator then steps the wall-clock date
        // and time as written, with no zone conversion.
        from.zone = nullptr;
        icalrecur_iterator* it = icalrecur_iterator_new(rule, from);
        // Expansion stops when the iterator returns the null time, which for a COUNT rule comes
        // after COUNT occurrences.
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it))
            event.occurrences.push_back(t);
        icalrecur_iterator_free(it);
        read.events.push_back(std::move(event));
    }
    // Everything needed was copied into std::string and icaltimetype values, so freeing the whole
    // tree here leaves the result intact.
    icalcomponent_free(calendar);
    return read;
}

// Keeps only the date, dropping the time and zone, so dates compare as chrono days.
year_month_day dateOf(const icaltimetype& t) {
    return year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
}

// Minutes since midnight are turned into text by ClockText (08:05 is 485 minutes). Comparing this
// with the bell schedule's stored text relies on the two formats agreeing.
std::string clockOf(const icaltimetype& t) {
    return business::ClockText(t.hour * 60 + t.minute);
}

// The base fixture supplies dir and the connection c, over the demo college with some names made
// awkward.
class TimetableCalendarTest : public testing_support::AwkwardNamesDemoTest {
protected:
    void SetUp() override {
        // Read-write: a refusal is shown on edits rolled back after each case.
        c.setTarget(dir->file("demo.dat"), std::string(db::kDatabasePassword));
        c.open();
        business::TCurrentTerm current(c);
        // An empty term code would leave nothing to write calendars for, so the case stops here.
        term = current.FTermCode;
        ASSERT_FALSE(term.empty());
    }

    // Every class sheet and every teacher sheet, so one calendar is written for each.
    std::vector<business::TCalendarChoice> everyone() {
        return {{TSheetKind::Class, business::SheetNames(c, TSheetKind::Class)},
                {TSheetKind::Teacher, business::SheetNames(c, TSheetKind::Teacher)}};
    }
    // Writes into folder with the given zone, default kDefaultTimeZone, and a fixed name text as
    // the last argument. The returned counts are compared with what the files hold.
    business::TCalendarsWritten write(const fs::path& folder,
                                      const std::string& zone = business::kDefaultTimeZone) {
        return business::WriteTimetableCalendars(c, folder.string(), everyone(), term, zone,
                                                 "示范学院");
    }

    // The current term's code, read in SetUp and passed to every write.
    std::string term;
};

// What one class's or teacher's calendar must hold, read from the timetable's views:
// course, room, weekday, start and end, and the number of weeks.
using Expected =
    std::multiset<std::tuple<std::string, std::string, int, std::string, std::string, int>>;

// Builds each sheet's expected lessons from vCrc and the bell schedule independently of the
// writer. It then compares them with what libical reads back from that sheet's file.
TEST_F(TimetableCalendarTest, EveryPlacedLessonOnceAtItsTimes) {
    const fs::path folder = dir->path() / "calendars";
    const auto written = write(folder);
    const auto classes = business::SheetNames(c, TSheetKind::Class);
    const auto teachers = business::SheetNames(c, TSheetKind::Teacher);
    // One file per class and per teacher, and no lesson fell outside the term.
    EXPECT_EQ(written.files, static_cast<int>(classes.size() + teachers.size()));
    EXPECT_EQ(written.outsideTerm, 0);

    const business::TTermDates dates = business::ReadTermDates(c, term);
    // Lesson number to its start and end text, used for every expected tuple.
    std::map<int, std::pair<std::string, std::string>> bells;
    db::Query b(c);
    b.open("SELECT 节次, 开始时间, 结束时间 FROM BellSchedule");
    for (int r = 0; r < b.rowCount(); ++r)
        bells[static_cast<int>(db::toInteger(b.valueAt(r, 0)))] = {db::toText(b.valueAt(r, 1)),
                                                                   db::toText(b.valueAt(r, 2))};

    // The file prefix and the vCrc column that selects one sheet's rows, for classes and for
    // teachers.
    const struct {
        TSheetKind kind;
        const char* prefix;
        const char* column;
    } kinds[] = {{TSheetKind::Class, "class", "班级"},
                 {TSheetKind::Teacher, "teacher", "主讲教师"}};
    int files = 0, events = 0;
    std::set<std::string> uids;
    for (const auto& k : kinds) {
        for (const auto& name : business::SheetNames(c, k.kind)) {
            SCOPED_TRACE(name);
            Expected expected;
            db::Query q(c);
            // DISTINCT folds vCrc rows that agree on task, period, room, course and weeks. Each
            // such lesson then counts once, as one event.
            q.open(std::string(
                       "SELECT DISTINCT v.任务编号, v.节时, v.教室, v.课程, t.待排周 FROM vCrc v "
                       "JOIN CrcTask t ON t.编号 = v.任务编号 WHERE v.") +
                       k.column + " = ?",
                   {name});
            for (int r = 0; r < q.rowCount(); ++r) {
                int day = 0, lesson = 0;
                // Splits the period text into a 0-based weekday and a lesson number. Every placed
                // row must parse.
                ASSERT_TRUE(business::PeriodPlace(db::toText(q.valueAt(r, 1)), day, lesson));
                const int weeks = static_cast<int>(db::toInteger(q.valueAt(r, 4)));
                ASSERT_GT(weeks, 0);
                // The expected COUNT comes from WeeklyLessonDates with the same term dates, so the
                // event's recurrence must agree with it.
                expected.insert({db::toText(q.valueAt(r, 3)), db::toText(q.valueAt(r, 2)), day,
                                 bells.at(lesson).first, bells.at(lesson).second,
                                 business::WeeklyLessonDates(dates, day, weeks).count});
            }
            // A sheet without lessons would compare two empty sets and pass, so each sheet must
            // have at least one.
            ASSERT_FALSE(expected.empty());

            const auto read =
                readCalendar(folder / business::PublishedFileName(k.prefix, name, ".ics"));
            ++files;
            EXPECT_EQ(read.name, name + " 课表");
            EXPECT_EQ(read.timeZone, "Asia/Shanghai");
            Expected found;
            for (const auto& e : read.events) {
                EXPECT_EQ(e.tzid, "Asia/Shanghai");
                EXPECT_EQ(dateOf(e.end), dateOf(e.start));
                // iso_encoding gives Monday 1 to Sunday 7, and subtracting 1 matches PeriodPlace's
                // 0-based day. A Tuesday gives 2 − 1 = 1.
                const int dayOfWeek =
                    static_cast<int>(weekday{sys_days{dateOf(e.start)}}.iso_encoding()) - 1;
                found.insert(
                    {e.summary, e.location, dayOfWeek, clockOf(e.start), clockOf(e.end), e.count});
                // The recurrence libical expands: weekly, all within the term.
                ASSERT_EQ(static_cast<int>(e.occurrences.size()), e.count);
                EXPECT_GE(sys_days{dateOf(e.occurrences.front())}, sys_days{dates.first});
                EXPECT_LE(sys_days{dateOf(e.occurrences.back())}, sys_days{dates.last});
                // The last occurrence is 7·(count−1) days after the start, so the lessons are
                // weekly with no week skipped. For count 16 that is 105 days.
                EXPECT_EQ(sys_days{dateOf(e.occurrences.back())} - sys_days{dateOf(e.start)},
                          days{7 * (e.count - 1)});
                // The key adds the prefix and sheet name. A UID may appear in two calendars, as
                // the republish test expects, but not twice in one.
                EXPECT_TRUE(uids.insert(std::string(k.prefix) + name + e.uid).second)
                    << "UID twice in one calendar";
                // A class event's description holds the class name, and a teacher event's holds
                // "教师：" followed by the teacher's name.
                EXPECT_NE(e.description.find(k.kind == TSheetKind::Class ? name : "教师：" + name),
                          std::string::npos)
                    << e.description;
                ++events;
            }
            EXPECT_EQ(found, expected);
        }
    }
    // The writer's event total must equal the number of events read back from all files.
    EXPECT_EQ(written.events, events);
    int onDisk = 0;
    // The bool adds 0 or 1 per entry, so any .ics file beyond the sheets' own makes the counts
    // differ.
    for (const auto& entry : fs::directory_iterator(folder))
        onDisk += entry.path().extension() == ".ics";
    EXPECT_EQ(onDisk, files);
    // The awkward names have their calendars under safe names.
    EXPECT_TRUE(fs::exists(folder / "class-24_22电商_2F1_3C班_3E_26.ics"));
    EXPECT_TRUE(fs::exists(folder / "teacher-O_27Neil_2F_3C李_3E.ics"));
}

// The same timetable published again gives the same events (UIDs), so a calendar that takes it
// again updates its events rather than doubling them; a lesson in two calendars is one event.
TEST_F(TimetableCalendarTest, ARepublishKeepsEveryEventsUid) {
    const fs::path folder = dir->path() / "again";
    // Maps each .ics file name in the folder to the set of UIDs its events carry.
    const auto uidsOf = [&] {
        std::map<std::string, std::set<std::string>> uids;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".ics")
                for (const auto& e : readCalendar(entry.path()).events)
                    uids[entry.path().filename()].insert(e.uid);
        return uids;
    };
    write(folder);
    const auto first = uidsOf();
    { std::ofstream(folder / "stale.ics") << "left from before"; }
    // The second write over a folder holding a foreign .ics must give the same UIDs per file and
    // remove that file.
    write(folder);
    EXPECT_EQ(uidsOf(), first);
    EXPECT_FALSE(fs::exists(folder / "stale.ics"));

    // A lesson of the awkward class is the same event in its teacher's calendar.
    const auto classUids = first.at(business::PublishedFileName("class", kClass, ".ics"));
    db::Query q(c);
    q.open("SELECT DISTINCT 主讲教师 FROM vCrc WHERE 班级 = ?", {kClass});
    bool shared = false;
    for (int r = 0; r < q.rowCount(); ++r)
        for (const auto& uid :
             first.at(business::PublishedFileName("teacher", db::toText(q.valueAt(r, 0)), ".ics")))
            shared = shared || classUids.count(uid);
    EXPECT_TRUE(shared);
}

// Each case breaks one input the times depend on, or names an unknown zone. The write must throw
// with the given text and leave no folder.
TEST_F(TimetableCalendarTest, RefusesWritingNothingWhenATimeCannotBeTold) {
    const fs::path folder = dir->path() / "refused";
    const struct {
        const char* sql;
        const char* zone;
        const char* says;
    } cases[] = {
        {"UPDATE Term SET 起始日期 = '九月一日' WHERE 编号 = ?", "Asia/Shanghai",
         "的起止日期无法识别：九月一日"},
        {"UPDATE Term SET 起始日期 = NULL WHERE 编号 = ?", "Asia/Shanghai", "的起止日期无法识别"},
        {"DELETE FROM BellSchedule WHERE 节次 = 10", "Asia/Shanghai", "作息时间中没有第 10 节"},
        {"UPDATE Period SET 节时 = '早读' WHERE 编号 = (SELECT 节时 FROM Curriculum WHERE 是否已排 "
         "= 1 LIMIT 1)",
         "Asia/Shanghai", "节时“早读”不是“一12D”的形式"},
        {"UPDATE BellSchedule SET 结束时间 = '7:00' WHERE 节次 = 1", "Asia/Shanghai",
         "作息时间第 1 节"},
        {"", "Nowhere/Zone", "未知的时区：Nowhere/Zone"},
        {"", "../../../etc/passwd", "未知的时区"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.says);
        // The edit is made inside this transaction, so it is undone when the iteration ends and
        // the next case starts from the demo data again.
        db::Transaction undone(c);
        const std::string sql = k.sql;
        // Only statements with a '?' bind the term code. The zone cases run no SQL.
        if (!sql.empty())
            c.execute(sql, sql.find('?') == std::string::npos ? db::Params{} : db::Params{term});
        try {
            write(folder, k.zone);
            // Reached only if the write did not throw.
            FAIL() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
        }
        // The refused write must not create the target folder, even partly.
        EXPECT_FALSE(fs::exists(folder));
    }
    // Nothing named like the refused folder with a suffix may remain beside it in the temp
    // directory.
    for (const auto& entry : fs::directory_iterator(dir->path()))
        EXPECT_EQ(entry.path().filename().string().find("refused."), std::string::npos)
            << "nothing left beside";
}

// With another zone, both the VTIMEZONE and each event's DTSTART carry that zone's own name.
TEST_F(TimetableCalendarTest, AnotherZoneIsNamedByItsOwnName) {
    const fs::path folder = dir->path() / "berlin";
    write(folder, "Europe/Berlin");
    const auto read =
        readCalendar(folder / business::PublishedFileName("teacher", kTeacher, ".ics"));
    EXPECT_EQ(read.timeZone, "Europe/Berlin");
    // ASSERT so that events[0] is not read from an empty vector.
    ASSERT_FALSE(read.events.empty());
    EXPECT_EQ(read.events[0].tzid, "Europe/Berlin");
}

}  // namespace
