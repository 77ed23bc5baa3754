/*
 * Reads and writes clock times as minutes after midnight and checks bell-schedule rows.
 * LoadBellSchedule reads the whole table through the same check that the editing window applies.
 */
#include "business/bell_schedule.h"

#include <cctype>

#include "db/query.h"

namespace business {

namespace {

bool allDigits(std::string_view text) {
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    // Empty text counts as no number.
    return !text.empty();
}

std::string trimmed(const std::string& text) {
    // Only spaces are trimmed; a text of spaces alone becomes empty.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<int> ReadClockTime(std::string_view text) {
    const auto colon = text.find(':');
    // The colon must sit at index 1 or 2 with exactly two characters after it. Example: "8:05"
    // gives 485, while "8:5", "805" and "24:00" give none.
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const std::string_view hours = text.substr(0, colon), minutes = text.substr(colon + 1);
    if (!allDigits(hours) || !allDigits(minutes)) return std::nullopt;
    const int h = std::stoi(std::string(hours)), m = std::stoi(std::string(minutes));
    if (h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

std::string ClockText(int minutes) {
    const auto two = [](int n) {
        return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
    };
    // For a time of the day: 485 gives "08:05".
    return two(minutes / 60) + ":" + two(minutes % 60);
}

TBellTime CheckedBellTime(const std::string& lesson, const std::string& start,
                          const std::string& end) {
    const std::string number = trimmed(lesson);
    // At most three digits keeps std::stoi in range; lesson 0 is refused.
    if (!allDigits(number) || number.size() > 3 || std::stoi(number) < 1)
        throw db::Error("作息时间的节次应为从 1 起的整数：" + lesson);
    const std::string row = "作息时间第 " + number + " 节：";
    TBellTime bell;
    bell.lesson = std::stoi(number);
    // Both times share one loop, each written into `bell` through its reference.
    const struct {
        const char* column;
        const std::string& typed;
        int& minutes;
    } times[] = {{"开始时间", start, bell.start}, {"结束时间", end, bell.end}};
    for (const auto& t : times) {
        const auto read = ReadClockTime(trimmed(t.typed));
        // The message quotes the text as typed, before trimming.
        if (!read)
            throw db::Error(row + t.column + "“" + t.typed + "”不是时间（写成 8:00 或 08:00）");
        t.minutes = *read;
    }
    // Equal start and end are refused too.
    if (bell.end <= bell.start)
        throw db::Error(row + "结束时间 " + ClockText(bell.end) + " 应晚于开始时间 " +
                        ClockText(bell.start));
    return bell;
}

std::map<int, TBellTime> LoadBellSchedule(db::Connection& connection) {
    if (!connection.hasObject("BellSchedule"))
        throw db::Error("文件中没有作息时间表（BellSchedule），请先运行系统升级");
    db::Query q(connection);
    q.open("SELECT 节次, 开始时间, 结束时间 FROM BellSchedule ORDER BY 节次");
    std::map<int, TBellTime> schedule;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Row& row = q.row(r);
        const TBellTime bell =
            CheckedBellTime(db::toText(row[0]), db::toText(row[1]), db::toText(row[2]));
        // A later row with the same lesson replaces an earlier one; any bad row throws and nothing
        // is returned.
        schedule[bell.lesson] = bell;
    }
    return schedule;
}

}  // namespace business
