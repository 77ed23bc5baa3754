/*
 * Tests TCoursePlanStatistics::Compute on seven CoursePlan rows: each case gives term, grade,
 * major and course name, a blank one meaning no filter, and expects the matching line count, their
 * summed weekly hours, and weekly hours per room kind. Room buckets sum 周学时 by the 教室要求 text, e.g.
 * 多媒体 4 + 1 = 5 for term 261; 普通教室 counts as common, 操场 as field, and a NULL requirement in no
 * bucket. Matching is exact, and a value with a quote is treated as plain text.
 */
#include <gtest/gtest.h>

#include "business/course_plan_statistics.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TPlanStatistics;
using business::TPlanStatisticsCriteria;

class CoursePlanStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.executeScript(R"(
            INSERT INTO Course (编号, 课程) VALUES ('K1', '高等数学'), ('K2', 'Java'), ('K3', '体育');
            INSERT INTO CoursePlan (编号, 学期, 年级, 专业, 课程编号, 周学时, 教室要求) VALUES
                ('CP1', '261', '25', '软件技术', 'K1', 4, '多媒体'),
                ('CP2', '261', '25', '软件技术', 'K2', 6, '机房'),
                ('CP3', '261', '25', '软件技术', 'K3', 2, '操场'),
                ('CP4', '261', '25', '网络技术', 'K1', 4, '普通教室'),
                ('CP5', '261', '24', '软件技术', 'K2', 3, NULL),
                ('CP6', '262', '25', '软件技术', 'K1', 5, '实验室'),
                ('CP7', '261', '25', 'O''Brien专业', 'K2', 1, '多媒体');
        )");
    }
    TPlanStatistics compute(const TPlanStatisticsCriteria& criteria) {
        return business::TCoursePlanStatistics(c).Compute(criteria);
    }
    testing_support::ScratchDatabase scratch;
    db::Connection& c = scratch.connection;
};

TEST_F(CoursePlanStatisticsTest, CountsThePlansTheCriteriaSelect) {
    struct Case {
        TPlanStatisticsCriteria criteria;
        int lines, hours, common, multimedia, computer, lab, field;
    };
    // Course name 高等数学 selects K1 plans through Course: term 261 gives CP1 and CP4, so 4 + 4 = 8
    // hours.
    const Case cases[] = {
        {{"261", "25", "软件技术", ""}, 3, 12, 0, 4, 6, 0, 2},
        {{"261", "", "", ""}, 6, 20, 4, 5, 6, 0, 2},  // 普通教室 counts as 普通, no requirement in none
        {{"261", "", "", "高等数学"}, 2, 8, 4, 4, 0, 0, 0},
        {{"", "", "", "高等数学"}, 3, 13, 4, 4, 0, 5, 0},
        {{"", "", "", ""}, 7, 25, 4, 5, 6, 5, 2},
        {{"261", "25", "O'Brien专业", ""}, 1, 1, 0, 1, 0, 0, 0},  // a quote is a value
        {{"263", "", "", ""}, 0, 0, 0, 0, 0, 0, 0},
        {{"261", "2", "", ""}, 0, 0, 0, 0, 0, 0, 0},  // exact, not a prefix
    };
    for (const auto& k : cases) {
        const auto s = compute(k.criteria);
        const std::string label = k.criteria.FTerm + "/" + k.criteria.FGrade + "/" + k.criteria.FMajor +
                                  "/" + k.criteria.FCourse;
        EXPECT_EQ(s.FPlanLines, k.lines) << label;
        EXPECT_EQ(s.FWeeklyHours, k.hours) << label;
        EXPECT_EQ(s.FRoomUse.FCommon, k.common) << label;
        EXPECT_EQ(s.FRoomUse.FMultimedia, k.multimedia) << label;
        EXPECT_EQ(s.FRoomUse.FComputer, k.computer) << label;
        EXPECT_EQ(s.FRoomUse.FLab, k.lab) << label;
        EXPECT_EQ(s.FRoomUse.FField, k.field) << label;
    }
}

}  // namespace
