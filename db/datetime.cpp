/*
 * Turns time points into local-time text, and reads dates as people type them. readTypedDateTime
 * is the one parser: it trims blanks, reads a year, finds which separator follows it, requires
 * that separator (or 月 after 年) before the day, and then takes an optional time after a blank or
 * 'T'. isoText turns its result into stored text, and parseDateTime turns it into a time point
 * through mktime. The rules are the same whichever entry is used.
 */
#include "db/datetime.h"

#include <cstdio>
#include <ctime>

#include "db/value.h"

namespace db {

namespace {

// localtime_r turns the instant into the local calendar. The 32-byte buffer holds the longest
// pattern used here, "%Y-%m-%d %H:%M:%S", which is 19 characters.
std::string format(TimePoint t, const char* pattern) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, pattern, &local);
    return buf;
}

// Reads 1 to `most` digits at the front of `text`.
std::optional<int> number(std::string_view& text, std::size_t most) {
    // Text is consumed only when at least one digit is read. With most = 4, "20260" yields 2026
    // and leaves "0" behind, which the caller then rejects as a wrong separator.
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9')
        value = value * 10 + (text[n++] - '0');
    if (n == 0) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool skip(std::string_view& text, std::string_view what) {
    if (!text.starts_with(what)) return false;
    text.remove_prefix(what.size());
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Hours and minutes are required and seconds default to 0. "8:30" gives 8·3600 + 30·60 = 30600 s.
// Leftover characters or a field out of range (such as "24:00" or "8:60") yield none.
std::optional<std::chrono::seconds> readTime(std::string_view text) {
    const auto h = number(text, 2);
    if (!h || !skip(text, ":")) return std::nullopt;
    const auto m = number(text, 2);
    std::optional<int> s = 0;
    if (skip(text, ":")) s = number(text, 2);
    if (!m || !s || !text.empty() || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return std::chrono::hours(*h) + std::chrono::minutes(*m) + std::chrono::seconds(*s);
}

}  // namespace

std::string formatDateTime(TimePoint t) { return format(t, "%Y-%m-%d %H:%M:%S"); }
std::string formatDate(TimePoint t) { return format(t, "%Y-%m-%d"); }
std::string nowText() { return formatDateTime(std::chrono::system_clock::now()); }

std::chrono::year_month_day today() {
    const std::time_t tt = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&tt, &local);
    return std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday;
}

std::optional<TypedDateTime> readTypedDateTime(std::string_view text) {
    text = trimmed(text);
    const auto y = number(text, 4);
    std::string_view separator;
    // The first separator that follows the year decides which one the month must be followed by.
    // "2026/9-1" therefore fails at the second separator.
    for (std::string_view s : {"-", "/", ".", "年"}) {
        if (skip(text, s)) {
            separator = s;
            break;
        }
    }
    const auto m = separator.empty() ? std::nullopt : number(text, 2);
    if (!y || !m || !skip(text, separator == "年" ? "月" : separator)) return std::nullopt;
    const auto d = number(text, 2);
    if (!d) return std::nullopt;
    if (separator == "年") skip(text, "日");
    TypedDateTime read{std::chrono::year(*y) / *m / *d, std::nullopt};
    // date.ok() rejects days the calendar lacks, such as 2026-2-30. Years below 1000 are refused,
    // so "26-9-1" reads as no date.
    if (!read.date.ok() || *y < 1000) return std::nullopt;
    if (text.empty()) return read;
    // A single blank or 'T' separates date and time. Any further blanks are trimmed before
    // readTime.
    if (!skip(text, " ") && !skip(text, "T")) return std::nullopt;
    read.time = readTime(trimmed(text));
    if (!read.time) return std::nullopt;
    return read;
}

std::string isoText(const TypedDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(t.date.year()),
                  static_cast<unsigned>(t.date.month()), static_cast<unsigned>(t.date.day()));
    std::string text = buf;
    if (t.time) {
        const long s = static_cast<long>(t.time->count());
        // The seconds since midnight are split back into fields. 30600 gives 30600/3600 = 8 and
        // 30600/60%60 = 30, which print as " 08:30:00".
        std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
        text += buf;
    }
    return text;
}

TimePoint parseDateTime(std::string_view text) {
    const auto read = readTypedDateTime(text);
    if (!read) throw Error("不是日期时间：" + std::string(text));
    std::tm tm{};
    tm.tm_year = static_cast<int>(read->date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(read->date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(read->date.day()));
    // A date without a time becomes local midnight.
    const long s = read->time ? static_cast<long>(read->time->count()) : 0;
    tm.tm_hour = static_cast<int>(s / 3600);
    tm.tm_min = static_cast<int>(s / 60 % 60);
    tm.tm_sec = static_cast<int>(s % 60);
    // -1 lets mktime decide whether daylight saving applies on that local date.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace db
