#pragma once
// The timetables of classes and teachers as iCalendar files (.ics), written with libical: one
// file per class and per teacher, one weekly event per placed lesson from the term's first day
// of its weekday in the task's weeks, at the times of the bell schedule, in the college's zone.
// A period name stands for one lesson ("一12D" lesson 1, "一12S" lesson 2), so an event lasts
// one lesson.
#include <chrono>
#include <string>
#include <vector>

#include "business/timetable_sheet.h"
#include "db/connection.h"

namespace business {

// The college's time zone unless another is given.
inline constexpr const char* kDefaultTimeZone = "Asia/Shanghai";

struct TTermDates {
    std::chrono::year_month_day first, last;
};

// The dates of the named term as they are typed (db::readTypedDateTime). Throws
// std::runtime_error naming the term when it is not there or a date does not read.
TTermDates ReadTermDates(db::Connection& connection, const std::string& termCode);

// The days a weekly lesson falls on. Week 1 is the week, Monday to Sunday, that holds the
// term's first day; a task of `weeks` weeks (0: as many as the term has) meets on `weekday`
// (0 Monday … 6 Sunday) of weeks 1 to `weeks`, on the days that lie within the term.
struct TLessonDates {
    std::chrono::year_month_day first;
    int count = 0;  // 0: none within the term
};
TLessonDates WeeklyLessonDates(const TTermDates& term, int weekday, int weeks);

struct TCalendarChoice {
    TSheetKind kind = TSheetKind::Class;  // classes or teachers
    std::vector<std::string> names;
};

struct TCalendarsWritten {
    int files = 0;
    int events = 0;
    int outsideTerm = 0;  // lessons whose weeks hold no day of the term: no event
};

// Writes one calendar per chosen class and teacher into `folder`, whole: into a new folder
// beside it, which then takes its place; a folder that holds anything but calendars written
// here is refused, untouched. Throws std::runtime_error, writing nothing, when the time zone
// is unknown, the term's dates do not read, or a placed lesson's period names no day and
// lesson or its lesson has no time in the bell schedule. `college` names the calendars' events
// apart from another college's when the file has no identity of its own.
TCalendarsWritten WriteTimetableCalendars(db::Connection& connection, const std::string& folder,
                                          const std::vector<TCalendarChoice>& choices,
                                          const std::string& termCode, const std::string& timeZone,
                                          const std::string& college);

}  // namespace business
