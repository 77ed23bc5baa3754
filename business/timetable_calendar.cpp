/*
 * Writes one iCalendar file per chosen class or teacher. WriteTimetableCalendars reads the term
 * dates and the bell schedule, and builds a VTIMEZONE cut to the term. It then collects placed
 * lessons with placedLessons and hands each lesson to the chosen classes and the teacher it
 * belongs to. Next it checks every such lesson with placeLesson, before any file is written. Last,
 * it lets WriteFolderWhole run a callback that writes each owner's file through Calendar::write.
 * WeeklyLessonDates gives each lesson its first date and its number of weeks, which become the
 * event's start and its weekly RRULE COUNT. Component frees what libical allocated.
 */
#include "business/timetable_calendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "business/bell_schedule.h"
#include "business/college_timetable.h"
#include "business/item_lists.h"
#include "business/published_folder.h"
#include "db/datetime.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Marks a folder as calendars written here, so that a second run may replace it.
const char* const kMarker = ".timetable-calendars";

// One entry per task and cell. weeks comes from CrcTask.待排周; day and lesson stay 0 until
// placeLesson fills them.
struct Lesson {
    std::string task, cell, period, room, course, group, teacher, memo;
    std::vector<std::string> classes{};
    int weeks = 0;
    int day = 0, lesson = 0;
};

// The placed lessons as the class timetables show them (vCrcClass, one row per class), one
// per task and cell with its classes.
std::vector<Lesson> placedLessons(db::Connection& connection) {
    requireColumns(
        connection, "vCrcClass",
        {"任务编号", "单元编号", "节时", "教室", "课程", "排课班", "主讲教师", "备注", "班级"});
    db::Query q(connection);
    q.open(
        "SELECT v.任务编号, v.单元编号, v.节时, v.教室, v.课程, v.排课班, v.主讲教师, v.备注, "
        "v.班级, t.待排周 "
        "FROM vCrcClass v LEFT JOIN CrcTask t ON t.编号 = v.任务编号 ORDER BY v.单元编号, "
        "v.任务编号, v.班级");
    std::vector<Lesson> lessons;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Row& row = q.row(r);
        const auto text = [&row](int column) { return db::toText(row[column]); };
        const std::string task = text(0), cell = text(1);
        // A new Lesson starts only when task or cell changes from the previous row. Any other row
        // only adds its class.
        if (lessons.empty() || lessons.back().task != task || lessons.back().cell != cell) {
            Lesson l{task, cell, text(2), text(3), text(4), text(5), text(6), text(7)};
            l.weeks = static_cast<int>(db::toInteger(row[9]));
            lessons.push_back(std::move(l));
        }
        auto& classes = lessons.back().classes;
        // A class that appears twice for one lesson is listed once.
        if (std::find(classes.begin(), classes.end(), text(8)) == classes.end())
            classes.push_back(text(8));
    }
    return lessons;
}

// The lesson's day and lesson of the day, which must have a time in the bell schedule.
void placeLesson(Lesson& l, const std::map<int, TBellTime>& bells) {
    if (!PeriodPlace(l.period, l.day, l.lesson))
        throw std::runtime_error("节时“" + l.period + "”不是“一12D”的形式，无法定出星期和节次");
    // This check is what makes bells.at in Calendar::write safe from throwing out_of_range.
    if (!bells.count(l.lesson))
        throw std::runtime_error("作息时间中没有第 " + std::to_string(l.lesson) + " 节（节时 " +
                                 l.period + "），请在基础数据维护的“作息时间”中补上");
}

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// minutes counts from midnight, e.g. 490 gives 8:10. No zone is set here; the TZID parameter added
// by zoned supplies it.
icaltimetype localTime(year_month_day date, int minutes) {
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = minutes / 60;
    t.minute = minutes % 60;
    return t;
}

// Midnight UTC of the date, the form the truncation bounds take.
icaltimetype utcDate(year_month_day date) {
    icaltimetype t = localTime(date, 0);
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

// The zone's VTIMEZONE as the events name it (the zone's own name), cut to the term.
Component timeZoneOf(const std::string& zone, const TTermDates& term) {
    icaltimezone* builtIn = icaltimezone_get_builtin_timezone(zone.c_str());
    if (!builtIn) throw std::runtime_error("未知的时区：" + zone + "（例如 Asia/Shanghai）");
    // The built-in zone is cloned so it stays untouched. Its TZID is set to the given name so that
    // it matches the TZID parameters of the events.
    Component vtimezone(icalcomponent_new_clone(icaltimezone_get_component(builtIn)));
    icalproperty_set_tzid(icalcomponent_get_first_property(vtimezone.get(), ICAL_TZID_PROPERTY),
                          zone.c_str());
    // Only the span from one day before the term's first day to two days after its last is kept.
    icaltimezone_truncate_vtimezone(vtimezone.get(),
                                    utcDate(year_month_day{sys_days{term.first} - days{1}}),
                                    utcDate(year_month_day{sys_days{term.last} + days{2}}), 0);
    return vtimezone;
}

icalproperty* zoned(icalproperty* property, const std::string& zone) {
    icalproperty_add_parameter(property, icalparameter_new_tzid(zone.c_str()));
    return property;
}

icalproperty* named(icalproperty* property, const char* name) {
    icalproperty_set_x_name(property, name);
    return property;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // Names are joined with 、, e.g. {"A","B"} gives "A、B".
    for (const auto& n : names) text += (text.empty() ? "" : "、") + n;
    return text;
}

struct Calendar {
    // term, bells, zone and vtimezone are borrowed, not owned, so Calendar must not outlive them.
    const TTermDates& term;
    const std::map<int, TBellTime>& bells;
    const std::string& zone;
    icalcomponent* vtimezone;
    std::string uidDomain;
    icaltimetype stamp;

    // The calendar of one class or teacher; answers the events written and adds the
    // lessons that fall on no day of the term to `outside`.
    std::string write(const std::string& title, const std::vector<const Lesson*>& lessons,
                      int& events, int& outside) const {
        Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent* c = calendar.get();
        icalcomponent_add_property(c, icalproperty_new_version("2.0"));
        icalcomponent_add_property(c, icalproperty_new_prodid("-//Tessory//Timetable//ZH"));
        icalcomponent_add_property(c, icalproperty_new_calscale("GREGORIAN"));
        icalcomponent_add_property(c, icalproperty_new_method(ICAL_METHOD_PUBLISH));
        icalcomponent_add_property(c, named(icalproperty_new_x(title.c_str()), "X-WR-CALNAME"));
        icalcomponent_add_property(c, named(icalproperty_new_x(zone.c_str()), "X-WR-TIMEZONE"));
        // Each calendar gets its own clone, because the added component becomes a child of this
        // calendar and is freed with it.
        icalcomponent_add_component(c, icalcomponent_new_clone(vtimezone));
        for (const Lesson* l : lessons) {
            const TLessonDates dates = WeeklyLessonDates(term, l->day, l->weeks);
            // A lesson with no date in the term gets no event and is counted in outside.
            if (dates.count == 0) {
                ++outside;
                continue;
            }
            const TBellTime& bell = bells.at(l->lesson);
            icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
            icalcomponent_add_property(
                event, icalproperty_new_uid((l->task + "-" + l->cell + "@" + uidDomain).c_str()));
            icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
            icalcomponent_add_property(
                event, zoned(icalproperty_new_dtstart(localTime(dates.first, bell.start)), zone));
            icalcomponent_add_property(
                event, zoned(icalproperty_new_dtend(localTime(dates.first, bell.end)), zone));
            icalrecurrencetype rule;
            icalrecurrencetype_clear(&rule);
            // COUNT equals dates.count, e.g. 16 gives 16 weekly events starting from dates.first.
            rule.freq = ICAL_WEEKLY_RECURRENCE;
            rule.count = dates.count;
            icalcomponent_add_property(event, icalproperty_new_rrule(rule));
            icalcomponent_add_property(event, icalproperty_new_summary(l->course.c_str()));
            icalcomponent_add_property(event, icalproperty_new_location(l->room.c_str()));
            std::string description = "排课班：" + l->group + "\n班级：" + joined(l->classes) +
                                      "\n教师：" + l->teacher + "\n节时：" + l->period;
            if (!l->memo.empty()) description += "\n备注：" + l->memo;
            icalcomponent_add_property(event, icalproperty_new_description(description.c_str()));
            icalcomponent_add_component(c, event);
            ++events;
        }
        // The _r variant returns a string the caller owns; it is copied first and then freed with
        // std::free.
        char* text = icalcomponent_as_ical_string_r(c);
        std::string ics(text);
        std::free(text);
        return ics;
    }
};

}  // namespace

TTermDates ReadTermDates(db::Connection& connection, const std::string& termCode) {
    db::Query q(connection);
    q.open("SELECT 起始日期, 结束日期 FROM Term WHERE 编号 = ? ORDER BY ID", {termCode});
    if (q.isEmpty()) throw std::runtime_error("没有学期：" + termCode);
    const std::string first = db::toText(q.valueAt(0, 0)), last = db::toText(q.valueAt(0, 1));
    const auto from = db::readTypedDateTime(first), to = db::readTypedDateTime(last);
    // A term of a single day passes, since only an end before the start is refused.
    if (!from || !to || to->date < from->date)
        throw std::runtime_error("学期 " + termCode + " 的起止日期无法识别：" + first + " 至 " +
                                 last + "（请在基础数据维护的“学期”中改正），无法生成日历");
    return {from->date, to->date};
}

TLessonDates WeeklyLessonDates(const TTermDates& term, int weekday, int weeks) {
    const sys_days first{term.first}, last{term.last};
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so a term starting on a Wednesday (3)
    // goes back 2 days to that week's Monday.
    const sys_days monday = first - days{std::chrono::weekday{first}.iso_encoding() - 1};
    sys_days day = monday + days{weekday};
    int week = 1;
    // Example: the term starts on a Wednesday and weekday is 0. The Monday before is outside the
    // term, so the first meeting is the next Monday, counted as week 2; with weeks = 1 the count
    // is then 0.
    if (day < first) {
        day += days{7};
        ++week;
    }
    TLessonDates dates{year_month_day{day}, 0};
    // A meeting is counted while it lies on or before the last day and, when weeks > 0, within the
    // first `weeks` weeks.
    for (; day <= last && (weeks <= 0 || week <= weeks); day += days{7}, ++week) ++dates.count;
    return dates;
}

TCalendarsWritten WriteTimetableCalendars(db::Connection& connection, const std::string& folder,
                                          const std::vector<TCalendarChoice>& choices,
                                          const std::string& termCode, const std::string& timeZone,
                                          const std::string& college) {
    const TTermDates term = ReadTermDates(connection, termCode);
    const auto bells = LoadBellSchedule(connection);
    const Component vtimezone = timeZoneOf(timeZone, term);
    std::vector<Lesson> lessons = placedLessons(connection);

    // Whose lessons are whose: a class's are those it is taught in, a teacher's those of the name.
    struct Owner {
        const char* prefix;
        std::string name;
        std::vector<const Lesson*> lessons;
    };
    std::vector<Owner> owners;
    // The key pairs 0 for a class or 1 for a teacher with the name. A class and a teacher of the
    // same name stay apart, and a name chosen twice makes one file.
    std::map<std::pair<int, std::string>, std::size_t> ownerOf;
    for (const auto& choice : choices) {
        const bool classes = choice.kind == TSheetKind::Class;
        for (const auto& name : choice.names)
            if (ownerOf.emplace(std::pair{classes ? 0 : 1, name}, owners.size()).second)
                owners.push_back({classes ? "class" : "teacher", name, {}});
    }
    for (auto& l : lessons) {
        std::vector<std::size_t> of;
        // One lesson can go to several owners: each of its chosen classes and its teacher.
        for (const auto& c : l.classes)
            if (const auto o = ownerOf.find({0, c}); o != ownerOf.end()) of.push_back(o->second);
        if (const auto o = ownerOf.find({1, l.teacher}); o != ownerOf.end())
            of.push_back(o->second);
        // A lesson with no chosen owner is never checked, so a bad period stops the run only when
        // it belongs to a chosen owner.
        if (of.empty()) continue;
        placeLesson(l, bells);  // before anything is written
        // The pointers point into lessons, which is not resized after this point, so they stay
        // valid while the files are written.
        for (std::size_t o : of) owners[o].lessons.push_back(&l);
    }

    const std::string identity = db::schema::fileIdentity(connection);
    const Calendar calendar{term,
                            bells,
                            timeZone,
                            vtimezone.get(),
                            identity.empty() ? college : identity,
                            icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())};
    TCalendarsWritten written;
    WriteFolderWhole(folder, kMarker, "课表日历", [&](const fs::path& fresh) {
        for (const auto& owner : owners) {
            const std::string title = owner.name + " 课表";
            WritePublishedFile(
                fresh / PublishedFileName(owner.prefix, owner.name, ".ics"),
                calendar.write(title, owner.lessons, written.events, written.outsideTerm));
            // Every owner is counted, even one with no events, whose file holds only the time
            // zone.
            ++written.files;
        }
    });
    return written;
}

}  // namespace business
