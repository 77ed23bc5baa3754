/*
 * Two analyses of placed lessons. AnalyseClassDays counts, for each row of a class crosstab, the
 * distinct weekdays of the period fields that hold text. TLessonTable is an in-memory RowSet.
 * Create sets its columns: four lead columns, then one column per Period row. Fill reads its
 * period columns back from fieldNames(), so it must follow Create, and it loads one row per class,
 * course and teacher from vCrcClass.
 */
#include "business/timetable_analysis.h"

#include <set>
#include <stdexcept>
#include <unordered_map>

#include "business/gbk.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

const std::vector<std::string> kLessonLeadColumns = {"班级", "课程", "主讲教师", "节数"};

}  // namespace

std::vector<TClassDays> AnalyseClassDays(const db::RowSet& crosstab) {
    const int classField = crosstab.fieldIndex("班级");
    std::vector<std::string> dayOf;
    // dayOf is indexed by field number, lead fields included, so dayOf[c] matches column c. Each
    // entry is the first character of the trimmed title, e.g. "一12D" gives "一".
    for (const auto& title : crosstab.fieldNames())
        dayOf.push_back(firstCharacter(db::schema::trimmedPeriodName(title)));
    std::vector<TClassDays> classes;
    for (int r = 0; r < crosstab.rowCount(); ++r) {
        std::set<std::string> days;
        // The loop skips the kCrosstabLeadFields lead fields. Because days is a set, two filled
        // periods of one day, such as 一12D and 一34D, count as one day.
        for (int c = kCrosstabLeadFields; c < crosstab.fieldCount(); ++c)
            if (!db::toText(crosstab.valueAt(r, c)).empty()) days.insert(dayOf[c]);
        classes.push_back({db::toText(crosstab.valueAt(r, classField)), static_cast<int>(days.size())});
    }
    return classes;
}

void TLessonTable::Create(db::Connection& connection) {
    // Any earlier columns and rows are dropped before the new columns are set.
    close();
    std::vector<std::string> columns = kLessonLeadColumns;
    db::Query periods(connection);
    periods.open("SELECT 节时 FROM Period ORDER BY ID");
    for (const auto& name : periods.columnTexts(0)) columns.push_back(name);
    std::set<std::string> unique;
    for (const auto& column : columns)
        if (!unique.insert(column).second) throw std::runtime_error("创建数据集失败!");
    load(columns, {});
}

std::vector<std::string> TLessonTable::Fill(db::Connection& connection) {
    std::unordered_map<std::string, int> columnOf;
    // Only period columns go into the map, so at the find below a lesson whose 节时 is not a period
    // column writes nothing.
    for (int c = static_cast<int>(kLessonLeadColumns.size()); c < fieldCount(); ++c)
        columnOf.emplace(fieldNames()[c], c);
    db::Query lessons(connection);
    lessons.open("SELECT DISTINCT * FROM vCrcClass WHERE 班级 IS NOT NULL AND 课程 IS NOT NULL AND "
                 "主讲教师 IS NOT NULL ORDER BY 班级 DESC, 课程 DESC, 主讲教师 DESC, 节时, 单元编号");
    const int classField = lessons.fieldIndex("班级"), courseField = lessons.fieldIndex("课程"),
              teacherField = lessons.fieldIndex("主讲教师"), roomField = lessons.fieldIndex("教室"),
              combinedField = lessons.fieldIndex("是否合班"), periodField = lessons.fieldIndex("节时"),
              taskField = lessons.fieldIndex("任务编号");

    std::vector<db::Row> rows;
    std::vector<std::string> taskCodes;
    // r is advanced only by the inner loop, which leaves it at the first row of the next group.
    for (int r = 0; r < lessons.rowCount();) {
        const db::Row& first = lessons.row(r);
        // Every column starts as empty text, so a period with no lesson shows "".
        db::Row row(fieldCount(), db::Value(std::string()));
        row[0] = db::toText(first[classField]);
        row[1] = db::toText(first[courseField]);
        row[2] = db::toText(first[teacherField]);
        int count = 0;
        std::string task;
        // count goes up once per row of the group; DISTINCT has already merged identical rows.
        // Three such rows give 节数 "3".
        for (; r < lessons.rowCount(); ++r, ++count) {
            const db::Row& lesson = lessons.row(r);
            if (lesson[classField] != first[classField] || lesson[courseField] != first[courseField] ||
                lesson[teacherField] != first[teacherField])
                break;
            const auto column = columnOf.find(db::toText(lesson[periodField]));
            if (column != columnOf.end())
                row[column->second] =
                    db::toText(lesson[roomField]) + " " + (db::toBool(lesson[combinedField]) ? "True" : "False");
            // After the loop, task holds the group's last row's code.
            task = db::toText(lesson[taskField]);
        }
        row[3] = std::to_string(count);
        rows.push_back(std::move(row));
        taskCodes.push_back(task);
    }
    std::vector<std::string> columns = fieldNames();
    // load replaces the rows and keeps the columns that Create set.
    load(std::move(columns), std::move(rows));
    return taskCodes;
}

}  // namespace business
