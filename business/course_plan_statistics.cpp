/*
 * Counts course plans from vCoursePlan in one query for the statistics page: plan lines, total
 * weekly hours, and weekly hours per room kind. Empty criteria add no filter, and COALESCE makes
 * every sum 0 when no plan matches.
 */
#include "business/course_plan_statistics.h"

#include <utility>

#include "db/query.h"

namespace business {

TCoursePlanStatistics::TCoursePlanStatistics(db::Connection& connection) : connection_(connection) {
    connection.ensureOpen();
}

TPlanStatistics TCoursePlanStatistics::Compute(const TPlanStatisticsCriteria& criteria) {
    // The kinds in the order of the sums below.
    static const char* const kKinds[] = {"普通", "多媒体", "机房", "实验室", "操场"};
    std::string sql = "SELECT count(*), COALESCE(sum(周学时), 0)";
    db::Params params;
    for (const char* kind : kKinds) {
        // One conditional sum per kind, each a substring match on 教室要求, so a plan naming two kinds
        // counts in both. The kind parameters are pushed before the filters, matching their
        // placeholder order.
        sql += ", COALESCE(sum(CASE WHEN instr(教室要求, ?) > 0 THEN 周学时 ELSE 0 END), 0)";
        params.push_back(std::string(kind));
    }
    sql += " FROM vCoursePlan WHERE 1=1";
    const std::pair<const char*, const std::string*> filters[] = {
        {"学期", &criteria.FTerm},
        {"年级", &criteria.FGrade},
        {"专业", &criteria.FMajor},
        {"课程", &criteria.FCourse},
    };
    for (const auto& [column, value] : filters) {
        if (value->empty()) continue;
        sql += std::string(" AND ") + column + " = ?";
        params.push_back(*value);
    }
    db::Query q(connection_);
    q.open(sql, params);
    const auto at = [&q](int column) { return static_cast<int>(q.field(column).asInteger()); };
    TPlanStatistics result;
    result.FPlanLines = at(0);
    result.FWeeklyHours = at(1);
    result.FRoomUse = {at(2), at(3), at(4), at(5), at(6)};
    return result;
}

}  // namespace business
