#pragma once
// 作息时间: when each lesson of the day begins and ends (table BellSchedule, by 节次: "一12D"
// is lesson 1, "一12S" lesson 2). The calendars take their times from it; the base-table window
// edits it and checks each row it stores.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace business {

struct TBellTime {
    int lesson = 0;
    int start = 0, end = 0;  // minutes after midnight
};

// "8:00" or "08:00" as minutes after midnight; none for any other text or no time of the day.
std::optional<int> ReadClockTime(std::string_view text);
// "08:00".
std::string ClockText(int minutes);

// A row as typed: the lesson a whole number from 1, both times "H:MM" or "HH:MM", the end after
// the start. Throws db::Error naming the row otherwise.
TBellTime CheckedBellTime(const std::string& lesson, const std::string& start,
                          const std::string& end);

// The file's bell schedule by lesson. Throws when the file has none (the system update adds
// it) or a row fails the check.
std::map<int, TBellTime> LoadBellSchedule(db::Connection& connection);

}  // namespace business
