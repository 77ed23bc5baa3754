#include "business/timetable_search.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "business/class_crc.h"
#include "business/item_lists.h"

namespace business {

namespace {

// "True", "yes", "-1" ... as the database engine reads a yes/no literal; none: no value.
std::optional<bool> yesNoLiteral(std::string text) {
    const auto b = text.find_first_not_of(' ');
    const auto e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* yes : {"true", "yes", "on", "-1", "1"})
        if (text == yes) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (text == no) return false;
    return std::nullopt;
}

const std::string kWeekDays = "一二三四五六日";

}  // namespace

const std::vector<TSearchChoice>& SearchChoices() {
    // The cell code is no column of vCrc: it is searched in the view vCrc is made from.
    static const std::vector<TSearchChoice> choices = {
        {"教师", "vCrc", "主讲教师", true},  {"班级", "vCrc", "班级", true},
        {"节时", "vCrc", "节时", false},     {"教室", "vCrc", "教室", true},
        {"课程", "vCrc", "课程", false},     {"排课班", "vCrc", "排课班", true},
        {"合班", "vCrc", "是否合班", false}, {"编号", "vCrcClass", "单元编号", false},
    };
    return choices;
}

const TSearchChoice& SearchChoice(std::string_view caption) {
    for (const auto& choice : SearchChoices())
        if (caption == choice.caption) return choice;
    throw std::invalid_argument("没有这个搜索项：" + std::string(caption));
}

std::vector<std::string> SearchValues(db::Connection& connection, const TSearchChoice& choice) {
    return TGetAndFillItems(connection).FillDistinctItems(choice.view, choice.column, "1=1");
}

int SearchTimetable(db::Query& rows, const TSearchChoice& choice, const std::string& text) {
    requireColumns(rows.connection(), choice.view, {choice.column});
    db::Params params;
    std::string condition;
    const std::string_view column = choice.column;
    // A task's own columns are asked of the tasks, the teacher by the staff number they are
    // indexed by: never by what every placed lesson shows.
    if (column == "是否合班") {
        const std::optional<bool> flag = yesNoLiteral(text);
        condition = flag ? "任务编号 IN (SELECT 编号 FROM CrcTask WHERE 是否合班 = ?)"
                         : "0 = 1";  // no yes/no value: nothing is found
        const std::int64_t yes = flag.value_or(false) ? 1 : 0;
        if (flag) params.emplace_back(yes);
    } else if (column == "主讲教师") {
        condition = "教工号 IN " + StaffNumbersShownAs(text, params);
    } else if (column == "排课班") {
        condition = "任务编号 IN (SELECT 编号 FROM CrcTask WHERE 排课班 = ?)";
        params.push_back(text);
    } else {
        condition = db::quoteName(column) + " = ?";
        params.push_back(text);
    }
    const std::string day = "substr(trim(节时), 1, 1)";
    const std::string sql = db::distinctOrdered(
        "SELECT DISTINCT 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注 FROM " + db::quoteName(choice.view) +
            " WHERE " + condition,
        choice.view,
        "CASE WHEN " + day + " = '' THEN 8 ELSE COALESCE(NULLIF(instr(?, " + day +
            "), 0), 8) END, 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注");
    params.push_back(kWeekDays);
    rows.setSort("");  // the search's own order, not one left by a click on a title
    rows.open(sql, params);
    return rows.rowCount();
}

std::vector<TSearchRow> SearchRows(const db::RowSet& rows) {
    std::vector<TSearchRow> found;
    found.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const db::Row& row = rows.row(r);
        found.push_back({db::toText(row[0]), db::toText(row[1]), db::toText(row[2]), db::toText(row[3]),
                         db::toBool(row[4]), db::toText(row[5]), db::toText(row[6])});
    }
    return found;
}

}  // namespace business
