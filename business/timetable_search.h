#pragma once
// The search over the placed periods: one teacher, class, period, room, course, teaching
// group, combined flag or cell code, listed in the week's order.
#include <string>
#include <string_view>
#include <vector>

#include "business/week_table.h"
#include "db/connection.h"
#include "db/query.h"

namespace business {

struct TSearchChoice {
    const char* caption;  // as the window offers it: "教师" ...
    const char* view;     // where the column is
    const char* column;
    bool weekTable;  // whether the found periods are laid out as a week table
};

// The eight choices in the window's order: 教师, 班级, 节时, 教室, 课程, 排课班, 合班, 编号.
const std::vector<TSearchChoice>& SearchChoices();
// The choice of that caption; throws when there is none.
const TSearchChoice& SearchChoice(std::string_view caption);

// The columns a search lists, in order.
inline constexpr const char* kSearchColumns[] = {"节时", "教室", "排课班", "课程", "是否合班", "主讲教师", "备注"};

// The distinct values of the choice's column, in the engine's order.
std::vector<std::string> SearchValues(db::Connection& connection, const TSearchChoice& choice);

// Opens on `rows` the distinct placed periods whose column equals the text, in the
// search's order: by the day of the period ("一" to "日", other names last), the period
// name, then the other listed columns. For "合班" the text is a yes/no value ("True",
// "False", "-1", "0" ...); a text that is none finds nothing. Answers the row count.
int SearchTimetable(db::Query& rows, const TSearchChoice& choice, const std::string& text);

// The rows of an open search, in their order.
std::vector<TSearchRow> SearchRows(const db::RowSet& rows);

}  // namespace business
