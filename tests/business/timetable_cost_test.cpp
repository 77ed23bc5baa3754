// The score of a timetable: every part equals the number worked out by hand on small
// timetables, and the search's move-by-move score equals the full evaluation after any
// sequence of moves.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "business/ctt_instance.h"
#include "business/timetable_cost.h"
#include "business/timetable_state.h"

namespace {

using business::TCostPart;
using business::TTimetable;
using business::TTimetableProblem;

// Two days of three lessons (periods 0–2 and 3–5). Rooms: R0 30 seats of kind 0, R1 50
// seats of kind 1, R2 seats unknown and no kind. Tasks: A (teacher T0, class C0, 40
// students, 2 lessons, at least 2 days), B (teacher T1, classes C0 and C1 combined, 20
// students, asks kind 1, 2 lessons, 1 day), C (placeholder teacher, class C1, 10 students,
// 1 lesson, 1 day). Wishes: T0 not in period 5, C1 not in 0, R2 not in 2, R1 has no cell in
// 4, task C not in 0, task B not in room R0.
TTimetableProblem smallCollege() {
    // Period ids run 0–5 in the order they are pushed, day by day, so period 2 is the last of day
    // 0 and period 3 the first of day 1. Rooms, teachers, classes and periods are then referred to
    // by their positions.
    TTimetableProblem p;
    p.days = 2;
    for (int d = 0; d < 2; ++d)
        for (int s = 0; s < 3; ++s) p.periods.push_back({d, s});
    // Each room reads name, seats, kind, forbidden periods, periods without a cell. R2's 0 seats
    // never cost capacity: the first case puts A's 40 students there at no cost. Its kind -1 still
    // costs a task that asks a kind, as B0 does in the second case.
    p.rooms = {{"R0", 30, 0, {}, {}}, {"R1", 50, 1, {}, {4}}, {"R2", 0, -1, {2}, {}}};
    p.teachers = {{"T0", {5}}, {"T1", {}}};
    p.classes = {{"C0", {}}, {"C1", {0}}};
    // Each task reads name, lessons, teacher (-1 for none), classes, students, asked kinds,
    // minimum days, forbidden periods, forbidden rooms. The lesson counts 2+2+1 give the five
    // lessons, indexed 0–4, that timetable() fills.
    p.tasks = {{"A", 2, 0, {0}, 40, {}, 2, {}, {}},
               {"B", 2, 1, {0, 1}, 20, {1}, 1, {}, {0}},
               {"C", 1, -1, {1}, 10, {}, 1, {0}, {}}};
    return p;
}

// Lessons A0 A1 B0 B1 C0, each {period, room}; {-1, -1}: unplaced.
TTimetable timetable(const std::vector<std::pair<int, int>>& places) {
    // Starting from the unplaced timetable lets a case list fewer than five places. The remaining
    // lessons stay unplaced and each counts once under Unplaced.
    TTimetable t = business::UnplacedTimetable(smallCollege());
    for (std::size_t l = 0; l < places.size(); ++l)
        t[l].period = places[l].first, t[l].room = places[l].second;
    return t;
}

struct CostCase {
    const char* name;
    std::vector<std::pair<int, int>> places;
    std::map<TCostPart, int> parts;  // the others are 0
};

// Weights read off the cases: an unplaced lesson costs 1, a missing day of a task 5, a missing
// seat 1, a wrong room kind 10, each room beyond a task's first 1, an isolated lesson 2. In the
// first case class C0 meets in periods 0, 1, 2 and 4, and C1 in 1, 2 and 5. So A1 in 4 and C0 in 5
// stand alone: 2 × 2 = 4.
const CostCase kCostCases[] = {
    {"clean: an isolated lesson of each class",
     {{0, 2}, {4, 2}, {1, 1}, {2, 1}, {5, 0}},
     {{TCostPart::IsolatedLesson, 4}}},
    {"clashes of every kind, a small room, another kind, too few days, several rooms",
     {{0, 2}, {0, 0}, {0, 2}, {1, 1}, {1, 1}},
     {{TCostPart::TeacherClash, 1},
      {TCostPart::ClassClash, 3},
      {TCostPart::RoomClash, 2},
      {TCostPart::TaskTwiceInPeriod, 1},
      {TCostPart::ClassForbidden, 1},
      {TCostPart::RoomCapacity, 10},
      {TCostPart::RoomKind, 10},
      {TCostPart::MinWorkingDays, 5},
      {TCostPart::RoomStability, 2}}},
    {"every forbidden period, a forbidden room and a missing cell",
     {{5, 2}, {2, 2}, {4, 1}, {3, 0}, {0, 0}},
     {{TCostPart::TeacherForbidden, 1},
      {TCostPart::RoomForbidden, 1},
      {TCostPart::NoCell, 1},
      {TCostPart::ForbiddenRoom, 1},
      {TCostPart::ClassForbidden, 1},
      {TCostPart::TaskForbidden, 1},
      {TCostPart::RoomKind, 10},
      {TCostPart::RoomStability, 1},
      {TCostPart::IsolatedLesson, 4}}},
    {"nothing placed: every task short of its whole minimum",
     {},
     {{TCostPart::Unplaced, 5}, {TCostPart::MinWorkingDays, 20}}},
    {"the last lesson of a day and the first of the next are not adjacent",
     {{2, 0}, {3, 0}},
     {{TCostPart::Unplaced, 3},
      {TCostPart::RoomCapacity, 20},
      {TCostPart::MinWorkingDays, 10},
      {TCostPart::IsolatedLesson, 4}}},
    {"two lessons of a class alone in a period are both isolated",
     {{0, 0}, {-1, -1}, {0, 1}},
     {{TCostPart::ClassClash, 1},
      {TCostPart::ClassForbidden, 1},
      {TCostPart::Unplaced, 3},
      {TCostPart::RoomCapacity, 10},
      {TCostPart::MinWorkingDays, 10},
      {TCostPart::IsolatedLesson, 6}}},
};

// Lets gtest name a failing parameter by its description rather than by its bytes.
void PrintTo(const CostCase& c, std::ostream* out) {
    *out << c.name;
}

class CostCaseTest : public ::testing::TestWithParam<CostCase> {};

// Second case: period 0 holds A0, A1 and B0. T0 has 2 lessons there (clash 1), C0 has 3 (clash 2)
// and R2 has two. Period 1 adds a clash for C1 and one for R1. A1 in R0 leaves 40−30 = 10 students
// without a seat, and A on one day is 1 day short of 2, costing 5.
TEST_P(CostCaseTest, EveryPartIsTheHandComputedNumber) {
    const CostCase& c = GetParam();
    const auto problem = smallCollege();
    // Third case: A0 in 5 breaks T0's wish and A1 in 2 breaks R2's. B0 in R1 at 4 finds no cell.
    // B1 in R0 breaks B's room wish and asks kind 1 of a kind-0 room (10). C0 in 0 breaks both
    // C1's and C's wish. A1 alone among C0's lessons on day 0, and C0 alone among C1's lessons on
    // day 0, are the two isolated lessons.
    const auto full = business::EvaluateTimetable(problem, timetable(c.places));
    const business::TTimetableTables tables(problem);
    // Fourth case: with nothing placed, A is 2 days short and B and C 1 each, so (2+1+1) × 5 = 20.
    // Fifth case: periods 2 and 3 lie on different days, so both of A's lessons are isolated.
    const business::TTimetableState kept(tables, timetable(c.places));
    // Sixth case: A0 and B0 share period 0 with no neighbour, so both of C0's lessons and C1's B0
    // are isolated, 3 × 2 = 6. Every part is checked, including those a case does not list, which
    // must come out 0.
    for (int part = 0; part < business::kCostParts; ++part) {
        const auto found = c.parts.find(TCostPart(part));
        const int expected = found == c.parts.end() ? 0 : found->second;
        EXPECT_EQ(full.parts[part], expected) << business::CostPartTitle(TCostPart(part));
        EXPECT_EQ(kept.parts()[part], expected)
            << business::CostPartTitle(TCostPart(part)) << " (kept)";
    }
}

// Cases are named by index because their descriptions hold spaces and punctuation that gtest does
// not accept in test names.
INSTANTIATE_TEST_SUITE_P(HandMade, CostCaseTest, ::testing::ValuesIn(kCostCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TimetableCostTest, PlacesSayWhereEachPartCosts) {
    const auto cost = business::EvaluateTimetable(smallCollege(), timetable(kCostCases[1].places));
    // A place matches only if every field is equal. -1 marks a field the place does not name.
    // count carries the lessons involved or, for capacity, the missing seats.
    auto has = [&](TCostPart part, int cost_, int task, int teacher, int cls, int room, int period,
                   int count) {
        for (const auto& p : cost.places)
            if (p.part == part && p.cost == cost_ && p.task == task && p.teacher == teacher &&
                p.cls == cls && p.room == room && p.period == period && p.count == count)
                return true;
        return false;
    };
    // Here a clash of n lessons costs n−1: T0's 2 lessons cost 1, C0's 3 lessons cost 2.
    EXPECT_TRUE(has(TCostPart::TeacherClash, 1, -1, 0, -1, -1, 0, 2));
    EXPECT_TRUE(has(TCostPart::ClassClash, 2, -1, -1, 0, -1, 0, 3));
    EXPECT_TRUE(has(TCostPart::ClassClash, 1, -1, -1, 1, -1, 1, 2));
    EXPECT_TRUE(has(TCostPart::RoomClash, 1, -1, -1, -1, 2, 0, 2));
    EXPECT_TRUE(has(TCostPart::RoomClash, 1, -1, -1, -1, 1, 1, 2));
    EXPECT_TRUE(has(TCostPart::TaskTwiceInPeriod, 1, 0, -1, -1, -1, 0, 2));
    EXPECT_TRUE(has(TCostPart::ClassForbidden, 1, 1, -1, 1, 2, 0, 0));
    EXPECT_TRUE(has(TCostPart::RoomCapacity, 10, 0, -1, -1, 0, 0, 10));
    EXPECT_TRUE(has(TCostPart::RoomKind, 10, 1, -1, -1, 2, 0, 0));
    // Count 1 is the one missing day of A, weighed at 5.
    EXPECT_TRUE(has(TCostPart::MinWorkingDays, 5, 0, -1, -1, -1, -1, 1));
    EXPECT_TRUE(has(TCostPart::RoomStability, 1, 0, -1, -1, -1, -1, 2));
    EXPECT_TRUE(has(TCostPart::RoomStability, 1, 1, -1, -1, -1, -1, 2));
    // Nothing is reported beyond the twelve places checked above.
    EXPECT_EQ(cost.places.size(), 12u);

    const auto isolated =
        business::EvaluateTimetable(smallCollege(), timetable(kCostCases[0].places));
    // Isolated lessons are reported one place per lesson, ordered by class.
    ASSERT_EQ(isolated.places.size(), 2u);
    EXPECT_EQ(isolated.places[0].cls, 0);
    EXPECT_EQ(isolated.places[0].period, 4);
    EXPECT_EQ(isolated.places[1].cls, 1);
    EXPECT_EQ(isolated.places[1].period, 5);
}

// Refused in turn: period 6 lies past the last period 5; a placed lesson has room -1; the
// timetable is one lesson short of the problem's five; a task names class 1 twice.
TEST(TimetableCostTest, ABadTimetableIsRefused) {
    const auto problem = smallCollege();
    auto outOfRange = timetable({{6, 0}});
    EXPECT_THROW(business::EvaluateTimetable(problem, outOfRange), std::invalid_argument);
    auto noRoom = timetable({{1, -1}});
    EXPECT_THROW(business::EvaluateTimetable(problem, noRoom), std::invalid_argument);
    auto missingLesson = timetable({});
    missingLesson.pop_back();
    EXPECT_THROW(business::EvaluateTimetable(problem, missingLesson), std::invalid_argument);
    auto twice = problem;
    twice.tasks[1].classes = {1, 1};
    EXPECT_THROW(business::EvaluateTimetable(twice, timetable({})), std::invalid_argument);
}

// Random placements, removals, moves and swaps, with every kind of violation on the way:
// after each, the kept parts equal the full evaluation's, and each room in use names a
// lesson that is there; the change of a move foreseen without making it is the change it
// makes.
void checkMoves(const TTimetableProblem& problem, int steps, unsigned seed) {
    const business::TTimetableTables tables(problem);
    // The state starts with every lesson unplaced, so early steps mostly place lessons.
    business::TTimetableState state(tables, business::UnplacedTimetable(problem));
    std::mt19937 random(seed);
    const int lessons = static_cast<int>(state.timetable().size());
    auto any = [&](int n) { return static_cast<int>(random() % n); };
    for (int step = 0; step < steps; ++step) {
        // An unplaced lesson drawn with kind 0 falls through to the move branch, as kinds 2 and 3
        // always do.
        const int l = any(lessons), kind = any(4);
        const auto& lesson = state.timetable()[l];
        if (kind == 0 && lesson.period != -1) {
            state.Unplace(l);
        } else if (kind == 1) {
            const int other = any(lessons);
            // Copies are taken before anything is lifted, because Unplace changes the timetable
            // entries.
            const auto a = state.timetable()[l], b = state.timetable()[other];
            // Both lessons are lifted before either is put back, so each lands on a cell the other
            // has just left. When other equals l, l returns to its own place. An unplaced partner
            // leaves the other lesson unplaced.
            if (a.period != -1) state.Unplace(l);
            if (other != l && b.period != -1) state.Unplace(other);
            if (b.period != -1) state.Place(l, b.period, b.room);
            if (other != l && a.period != -1) state.Place(other, a.period, a.room);
        } else {
            const int period = any(tables.periods), room = any(tables.rooms);
            const int soft = state.Soft();
            // A change is foreseen only for a placed lesson. Placing an unplaced one is not
            // compared.
            const int foreseen = lesson.period == -1 ? 0 : state.SoftChangeOfMove(l, period, room);
            // lesson refers into the state's timetable, so its period must be read before Move
            // changes it.
            const bool wasPlaced = lesson.period != -1;
            state.Move(l, period, room);
            if (wasPlaced) {
                ASSERT_EQ(state.Soft() - soft, foreseen) << "the move of step " << step;
            }
        }
        const auto full = business::EvaluateTimetable(problem, state.timetable());
        ASSERT_EQ(state.parts(), full.parts) << "after step " << step;
        for (const auto& placed : state.timetable()) {
            if (placed.period == -1) continue;
            // With clashes the holder of a room and period may be another lesson, so the check
            // compares its room and period, not its index.
            const int holder = state.Holder(tables.RoomResource(placed.room, placed.period));
            ASSERT_NE(holder, -1);
            ASSERT_EQ(state.timetable()[holder].room, placed.room);
            ASSERT_EQ(state.timetable()[holder].period, placed.period);
        }
    }
}

TEST(TimetableCostTest, KeptScoreEqualsTheFullEvaluationAfterEveryMove) {
    // Six periods and three rooms make clashes frequent on the small problem.
    checkMoves(smallCollege(), 3000, 1);
    // Two instances from the fixtures directory, each read into a problem and searched with its
    // own seed.
    for (const char* name : {"toy.ectt", "comp01.ctt"}) {
        SCOPED_TRACE(name);
        checkMoves(
            business::ReadCttInstanceFile(std::string(TESSORY_FIXTURES) + "/ctt/" + name).problem,
            1500, 2);
    }
}

}  // namespace
