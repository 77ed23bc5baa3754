// The automatic search: every lesson placed with no hard violation, lower soft cost than
// its own construction, lessons the user fixed left where they are, a start never made
// worse, the same timetable for the same seed and budget, and a caller who can stop it.
#include <gtest/gtest.h>

#include <chrono>

#include "business/ctt_instance.h"
#include "business/timetable_solver.h"

namespace {

using business::TCostPart;
using business::TTimetable;
using business::TTimetableProblem;

// Reads a CTT-format file from the fixtures folder and keeps only its problem.
TTimetableProblem instance(const std::string& name) {
    return business::ReadCttInstanceFile(std::string(TESSORY_FIXTURES) + "/ctt/" + name).problem;
}

// Sixty seconds is far beyond what these budgets take, so the move budget alone decides where a
// run ends, which lets one seed give one result; fixed lessons stay put unless moveFixed is set.
business::TSolverResult solve(const TTimetableProblem& problem, const TTimetable& start,
                              std::uint64_t budget, std::uint64_t seed = 1,
                              bool moveFixed = false) {
    business::TSolverOptions options;
    options.timeLimit = std::chrono::seconds(60);  // the budget ends the run
    options.moveBudget = budget;
    options.seed = seed;
    options.moveFixed = moveFixed;
    return business::SolveTimetable(problem, start, options);
}

// On comp05 the construction leaves lessons open (three with seeds 1 and 2): the repair places
// them.
TEST(TimetableSolverTest, PlacesEveryLessonWithNoHardViolation) {
    for (const char* name : {"toy.ectt", "test1.ectt", "comp01.ctt", "comp05.ctt"}) {
        SCOPED_TRACE(name);
        const auto problem = instance(name);
        const auto result = solve(problem, business::UnplacedTimetable(problem), 500000);
        EXPECT_EQ(result.cost.Hard(), 0);
        // The cost the search reports must equal a fresh evaluation of the timetable it returns,
        // part by part.
        EXPECT_EQ(business::EvaluateTimetable(problem, result.timetable).parts, result.cost.parts);
    }
}

TEST(TimetableSolverTest, AnnealingLowersTheSoftCostOfTheConstruction) {
    const auto problem = instance("comp01.ctt");
    // A budget of one move leaves little more than the construction, which the long run must beat
    // on soft cost, with both free of hard cost.
    const auto constructed = solve(problem, business::UnplacedTimetable(problem), 1);
    const auto annealed = solve(problem, business::UnplacedTimetable(problem), 1000000);
    ASSERT_EQ(constructed.cost.Hard(), 0);
    ASSERT_EQ(annealed.cost.Hard(), 0);
    EXPECT_LT(annealed.cost.Soft(), constructed.cost.Soft());
}

// Only each lesson's period and room, in lesson order, so timetables compare by where lessons sit
// and not by their fixed flags.
std::vector<std::pair<int, int>> places(const TTimetable& timetable) {
    std::vector<std::pair<int, int>> all;
    for (const auto& lesson : timetable) all.push_back({lesson.period, lesson.room});
    return all;
}

TEST(TimetableSolverTest, ASeedAndABudgetGiveOneTimetable) {
    const auto problem = instance("comp01.ctt");
    const auto start = business::UnplacedTimetable(problem);
    const auto first = solve(problem, start, 300000, 5);
    const auto second = solve(problem, start, 300000, 5);
    EXPECT_EQ(places(first.timetable), places(second.timetable));
    EXPECT_EQ(first.seed, second.seed);
    EXPECT_EQ(first.moves, second.moves);
    // Another seed on the same budget must lead elsewhere, so the equality above does not come
    // from the seed being ignored.
    EXPECT_NE(places(solve(problem, start, 300000, 7).timetable), places(first.timetable));
}

TEST(TimetableSolverTest, TheStartIsNeverMadeWorse) {
    const auto problem = instance("comp01.ctt");
    const auto good = solve(problem, business::UnplacedTimetable(problem), 1000000);
    // So short a run is all at the annealing's highest temperature.
    const auto again = solve(problem, good.timetable, 2000, 3);
    EXPECT_EQ(again.cost.Hard(), 0);
    // The result may equal the start, but its soft cost must be no higher, with hard cost still 0.
    EXPECT_LE(again.cost.Soft(), good.cost.Soft());
}

TEST(TimetableSolverTest, FixedLessonsStayWhereTheyAre) {
    const auto problem = instance("comp01.ctt");
    const auto solved = solve(problem, business::UnplacedTimetable(problem), 300000);
    auto start = solved.timetable;
    // Every third lesson (0, 3, 6, …) is fixed in its solved place; the rest are cleared to -1 and
    // must be placed again around them.
    for (std::size_t l = 0; l < start.size(); ++l) {
        if (l % 3 == 0)
            start[l].fixed = true;
        else
            start[l].period = start[l].room = -1;
    }
    const auto result = solve(problem, start, 300000);
    EXPECT_EQ(result.cost.Hard(), 0);
    for (std::size_t l = 0; l < start.size(); l += 3) {
        EXPECT_EQ(result.timetable[l].period, start[l].period);
        EXPECT_EQ(result.timetable[l].room, start[l].room);
    }
}

struct ClashCase {
    const char* name;
    // fixed marks both clashing lessons fixed; moveFixed lets the search move fixed lessons
    // anyway.
    bool fixed, moveFixed;
    bool stays;  // the clash and the two lessons stay as they are
};

void PrintTo(const ClashCase& c, std::ostream* out) {
    *out << c.name;
}

class StartClashTest : public ::testing::TestWithParam<ClashCase> {};

// Two lessons of the start in one cell: the search takes a lesson it may move out of the
// clash; lessons it may not move stay with their clash, and the others make way for them.
TEST_P(StartClashTest, IsMendedOnlyWhenTheLessonsMayMove) {
    const ClashCase& c = GetParam();
    const auto problem = instance("comp01.ctt");
    auto start = solve(problem, business::UnplacedTimetable(problem), 300000).timetable;
    // The first and last lessons, asserted to be of different tasks, so the clash is between two
    // courses.
    const int a = 0, b = static_cast<int>(start.size()) - 1;  // of different courses
    ASSERT_NE(start[a].task, start[b].task);
    // Lesson b is moved onto a's period and room, which makes the clash.
    start[b].period = start[a].period;
    start[b].room = start[a].room;
    start[a].fixed = start[b].fixed = c.fixed;
    ASSERT_GE(business::EvaluateTimetable(problem, start).Hard(), 1);
    // What the two lessons break between themselves.
    auto alone = business::UnplacedTimetable(problem);
    // All other lessons are left unplaced, so taking the Unplaced part from the hard cost leaves
    // only the pair's own: Hard 301 with Unplaced 300 gives 1.
    for (int l : {a, b}) alone[l] = start[l];
    const auto aloneCost = business::EvaluateTimetable(problem, alone);
    const int betweenThem = aloneCost.Hard() - aloneCost.part(TCostPart::Unplaced);
    ASSERT_GE(betweenThem, 1);

    const auto result = solve(problem, start, 300000, 1, c.moveFixed);
    if (c.stays) {
        // When the pair must stay, the hard cost is exactly what they break between themselves, so
        // every other lesson is placed around them without a further violation.
        EXPECT_EQ(result.cost.Hard(), betweenThem);
        EXPECT_EQ(result.cost.part(TCostPart::Unplaced), 0);
        for (int l : {a, b}) {
            EXPECT_EQ(result.timetable[l].period, start[l].period);
            EXPECT_EQ(result.timetable[l].room, start[l].room);
        }
    } else {
        // A pair the search may move is taken out of the clash, and the timetable ends with no
        // hard cost.
        EXPECT_EQ(result.cost.Hard(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartClashTest,
                         ::testing::Values(ClashCase{"movable", false, false, false},
                                           ClashCase{"fixed", true, false, true},
                                           ClashCase{"fixedButMayMove", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimetableSolverTest, ALessonWithNoCellStaysOpenAndTheOthersArePlaced) {
    auto problem = instance("toy.ectt");
    for (int p = 0; p < static_cast<int>(problem.periods.size()); ++p)
        problem.tasks[1].forbiddenPeriods.push_back(p);
    const auto result = solve(problem, business::UnplacedTimetable(problem), 200000);
    // Its lessons are the only unplaced ones and make up the whole hard cost, so every other
    // lesson is placed without violation.
    EXPECT_EQ(result.cost.part(TCostPart::Unplaced), problem.tasks[1].lessons);
    EXPECT_EQ(result.cost.Hard(), problem.tasks[1].lessons);
}

TEST(TimetableSolverTest, TheCallerStopsTheSearch) {
    const auto problem = instance("comp05.ctt");
    const auto start = business::UnplacedTimetable(problem);
    business::TSolverOptions options;
    options.timeLimit = std::chrono::seconds(60);
    int calls = 0;
    business::TSolverProgress seen;
    const auto began = std::chrono::steady_clock::now();
    const auto result = business::SolveTimetable(problem, start, options,
                                                 [&](const business::TSolverProgress& now) {
                                                     ++calls;
                                                     seen = now;
                                                     return false;
                                                 });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.lessons, static_cast<int>(start.size()));
    EXPECT_LE(seen.placed, seen.lessons);
    // Pairs compare hard cost first, then soft: the result is no worse than the best the progress
    // report showed.
    EXPECT_LE(std::pair(result.cost.Hard(), result.cost.Soft()),
              std::pair(seen.bestHard, seen.bestSoft));
}

TEST(TimetableSolverTest, NothingToMoveLeavesTheTimetableAsItIs) {
    const auto problem = instance("toy.ectt");
    auto fixed = solve(problem, business::UnplacedTimetable(problem), 100000).timetable;
    // With every lesson fixed the search has nothing to move, and the timetable comes back
    // unchanged.
    for (auto& lesson : fixed) lesson.fixed = true;
    EXPECT_EQ(places(solve(problem, fixed, 100000).timetable), places(fixed));

    // An empty problem with an empty start gives an empty timetable.
    const TTimetableProblem empty;
    EXPECT_TRUE(solve(empty, {}, 100000).timetable.empty());
}

}  // namespace
