#pragma once
// Counts over recorded course plans for the statistics page: plan lines, weekly lessons,
// and the weekly lessons that need each kind of room.
#include <string>

#include "db/connection.h"

namespace business {

// Weekly lessons by the room kind a plan's 教室要求 names ("普通教室" counts as 普通); a
// plan naming no kind counts in none.
struct TRoomUse {
    int FCommon = 0;      // 普通
    int FMultimedia = 0;  // 多媒体
    int FComputer = 0;    // 机房
    int FLab = 0;         // 实验室
    int FField = 0;       // 操场
};

struct TPlanStatistics {
    int FPlanLines = 0;
    int FWeeklyHours = 0;
    TRoomUse FRoomUse;
};

// Which plans are counted: a criterion applies when not empty and must match exactly.
// FCourse is the course name.
struct TPlanStatisticsCriteria {
    std::string FTerm;
    std::string FGrade;
    std::string FMajor;
    std::string FCourse;
};

class TCoursePlanStatistics {
public:
    explicit TCoursePlanStatistics(db::Connection& connection);

    TPlanStatistics Compute(const TPlanStatisticsCriteria& criteria);

private:
    db::Connection& connection_;
};

}  // namespace business
