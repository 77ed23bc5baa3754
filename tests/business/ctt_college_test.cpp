// A competition instance made a college's file scores alike both ways: the college's
// timetable read from the file, and the exported solution read back on the instance.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "business/auto_placement.h"
#include "business/ctt_college.h"
#include "business/timetable_score.h"
#include "db/names.h"
#include "tests/support/engine_database.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture directory is TESSORY_FIXTURES plus the ctt subdirectory, and every instance file opened
// below is looked up here.
const std::string kFixtures = std::string(TESSORY_FIXTURES) + "/ctt/";

// Each case is checked both ways: CttPeriodName must give the name, and PeriodPlace must parse
// that name back to the same day with the lesson one higher, so {2, 2, "三34D"} parses to day 2,
// lesson 3. The last case, day 6 and lesson 9, is accepted, while the two throws show that day 7
// and lesson 10 are rejected.
TEST(CttCollegeTest, PeriodNamesFollowTheLessonsOfTheDay) {
    const struct {
        int day, lesson;
        const char* name;
    } cases[] = {
        {0, 0, "一12D"}, {0, 1, "一12S"}, {2, 2, "三34D"}, {4, 5, "五56S"}, {6, 9, "日910S"}};
    for (const auto& c : cases) {
        EXPECT_EQ(business::CttPeriodName(c.day, c.lesson), c.name);
        int day = -1, lesson = -1;
        // ASSERT ends the test on a name PeriodPlace cannot parse, because day and lesson would
        // still hold -1 and the comparisons below would mean nothing.
        ASSERT_TRUE(business::PeriodPlace(c.name, day, lesson)) << c.name;
        EXPECT_EQ(day, c.day) << c.name;
        // PeriodPlace counts lessons from 1 while CttPeriodName takes them from 0, hence the + 1.
        EXPECT_EQ(lesson, c.lesson + 1) << c.name;
    }
    EXPECT_THROW(business::CttPeriodName(7, 0), std::invalid_argument);
    EXPECT_THROW(business::CttPeriodName(0, 10), std::invalid_argument);
}

// The parameter is a fixture file name under kFixtures; the instantiation at the end supplies
// both.
class CttCollegeAgreementTest : public ::testing::TestWithParam<const char*> {};

// Round trip: the instance file becomes a college database file, the college is placed
// automatically, its timetable is exported as a competition solution, and that solution is read
// back against instance.problem and scored there.
TEST_P(CttCollegeAgreementTest, TheScoreIsTheCompetitionsCost) {
    const auto instance = business::ReadCttInstanceFile(kFixtures + GetParam());
    testing_support::TempDir dir;
    const std::string path = dir.file("ctt.dat");
    // WriteCttCollege creates the database at path, and the connection below opens that same file
    // with the shared database password.
    business::WriteCttCollege(instance, path);
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();

    // Nothing placed yet: every lecture open, every course short of its days.
    const auto empty = business::ScoreCollegeTimetable(c, "待定");
    // With nothing placed, the database score must equal EvaluateTimetable of an all-unplaced
    // timetable, with every cost part compared at once through parts.
    EXPECT_EQ(empty.cost.parts, business::EvaluateTimetable(
                                    instance.problem, business::UnplacedTimetable(instance.problem))
                                    .parts);

    // The run is bounded by both a time limit and a move budget; an empty error and at least one
    // placed lecture are required, or the comparison below would only repeat the empty case.
    business::TAutoPlacement placement(c, "待定", "");
    business::TAutoPlacementOptions options;
    options.timeLimit = std::chrono::seconds(60);
    options.moveBudget = 20000;
    const auto run = placement.Run(options);
    ASSERT_EQ(run.error, "");
    ASSERT_GT(run.placed, 0);

    std::stringstream solution;
    // The published score comes only from the exported text, because the solution is parsed with
    // ReadCttSolution rather than taken from the database.
    business::WriteCollegeCttSolution(c, "待定", solution);
    const auto timetable = business::ReadCttSolution(solution, instance.problem);
    const auto published = business::EvaluateTimetable(instance.problem, timetable);
    const auto ours = business::ScoreCollegeTimetable(c, "待定");
    // Parts are compared one at a time so that a failure names the differing part through
    // CostPartTitle.
    for (int part = 0; part < business::kCostParts; ++part)
        EXPECT_EQ(ours.cost.parts[part], published.parts[part])
            << business::CostPartTitle(business::TCostPart(part));
    // The soft total scored from the database must also equal softAfter as reported by the
    // placement run itself.
    EXPECT_EQ(ours.cost.Soft(), run.softAfter);
    EXPECT_EQ(published.Hard(), 0);
}

// The parameter is the engine; SKIP_WITHOUT_SERVER lets engine cases that need a server be
// skipped.
class CttCollegeOnEngines : public ::testing::TestWithParam<testing_support::Engine> {};

// Two courses of one name: the college cannot be written, and nothing of it is left behind.
TEST_P(CttCollegeOnEngines, AnInstanceThatCannotBeWrittenLeavesNothing) {
    SKIP_WITHOUT_SERVER(GetParam());
    auto instance = business::ReadCttInstanceFile(kFixtures + "toy.ectt");
    // Copying the first task gives two courses of one name, which WriteCttCollege must refuse with
    // db::Error.
    instance.problem.tasks.push_back(instance.problem.tasks.front());
    const testing_support::NewTarget target(GetParam());
    EXPECT_THROW(business::WriteCttCollege(instance, target.target), db::Error);
    // For SQLite the target is checked as a file path, so nothing left behind means that the file
    // does not exist; for the other engine the test reconnects and expects no tables or views.
    if (GetParam() == testing_support::Engine::SQLite) {
        EXPECT_FALSE(std::filesystem::exists(target.target));
        return;
    }
    db::Connection c;
    c.setTarget(target.target, std::string(db::kDatabasePassword));
    c.open();
    EXPECT_EQ(c.tableAndViewNames(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Engines, CttCollegeOnEngines,
                         ::testing::Values(testing_support::Engine::SQLite,
                                           testing_support::Engine::PostgreSQL),
                         [](const auto& info) { return testing_support::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(
    Instances, CttCollegeAgreementTest, ::testing::Values("toy.ectt", "comp01.ctt"),
    [](const auto& info) {
        // Test names drop the extension, so "comp01.ctt" becomes "comp01"; gtest accepts only
        // letters, digits and underscores in parameter names.
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

}  // namespace
