#pragma once
// Dates and times are stored as ISO 8601 text in local time: "2026-12-11 15:04:05".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace db {

using TimePoint = std::chrono::system_clock::time_point;

std::string formatDateTime(TimePoint t);
std::string formatDate(TimePoint t);  // "2026-12-11"
std::string nowText();
std::chrono::year_month_day today();  // local

// A date as people type it: "2026-09-01", "2026-9-1", "2026/9/1", "2026.9.1" or
// "2026年9月1日", optionally followed by a time ("8:30" or "08:30:00") after a blank or a 'T'.
struct TypedDateTime {
    std::chrono::year_month_day date;
    std::optional<std::chrono::seconds> time;  // since midnight, when one was typed
};
// None when the text is no such date of the calendar (or time of the day).
std::optional<TypedDateTime> readTypedDateTime(std::string_view text);
// As stored: "2026-09-01", or "2026-09-01 08:30:00" when a time was typed.
std::string isoText(const TypedDateTime& t);
// Reads any form readTypedDateTime takes; throws db::Error otherwise.
TimePoint parseDateTime(std::string_view text);

}  // namespace db
