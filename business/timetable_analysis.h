#pragma once
// The analysis of badly spread class timetables: classes taught on fewer than five days,
// and for every class, course and teacher the periods of the week its lessons take.
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/rowset.h"

namespace business {

inline constexpr int kFewestDays = 5;       // a class taught on fewer days is marked
inline constexpr int kCrosstabLeadFields = 4;  // 教学部, 年级, 教研室, 班级; the periods follow

struct TClassDays {
    std::string FClassName;
    int FDays = 0;  // days of the week with a lesson
    bool Marked() const { return FDays < kFewestDays; }
    bool operator==(const TClassDays&) const = default;
};

// One entry per row of the class crosstab (vcCrcClass), in its order: the days are the
// first characters of the titles of the period fields that hold a lesson.
std::vector<TClassDays> AnalyseClassDays(const db::RowSet& crosstab);

// The result of the lesson analysis, in memory only: 班级, 课程, 主讲教师, 节数, then one
// column per period of the Period table, in its order, holding 教室 + " " + 是否合班 of
// the combination's lesson in that period ("True"/"False"). All columns are text.
class TLessonTable : public db::RowSet {
public:
    // Empties the table and gives it the columns of the periods now; throws when the
    // periods give no table (two of one name).
    void Create(db::Connection& connection);
    // One row per class, course and teacher with placed lessons, classes, courses and
    // teachers each from the last to the first by name; 节数 counts the combination's
    // distinct lessons, and of two in one period the later one stands. Answers the task
    // code of each row (that of its last lesson).
    std::vector<std::string> Fill(db::Connection& connection);
};

}  // namespace business
