// The score of a college's timetable read from its file: every part of small hand-made
// timetables equals the number worked out by hand, and the worst places are named.
#include <gtest/gtest.h>

#include <map>

#include "business/college_timetable.h"
#include "business/timetable_score.h"
#include "tests/support/scratch_database.h"

namespace {

using business::TCostPart;

// Three rooms, two days of lessons (一12D, 一12S and 一34D are Monday's lessons 1, 2, 3;
// 二12D and 二12S Tuesday's 1 and 2), two classes, two teachers and three tasks:
// 1001 for 24软件1班 (张伟, 45 students, 2 lessons, any ordinary room), 1002 for 24软件2班
// (李娜, 25 students, 1 lesson, a 机房) and 1003 for both classes (李娜, 50 students,
// 2 lessons, at least one day).
constexpr const char* kCollege = R"(
    INSERT INTO Room (编号, 教室, 类型, 座位数) VALUES ('R1', '一教101', '普通', 40), ('R2', '机房1', '机房', 30),
        ('R3', '一教102', '多媒体', 60);
    INSERT INTO Period (编号, 节时) VALUES ('P1', '一12D'), ('P2', '一12S'), ('P3', '一34D'), ('P4', '二12D'),
        ('P5', '二12S');
    INSERT INTO Curriculum (教室, 节时) SELECT r.编号, p.编号 FROM Room r, Period p ORDER BY r.ID, p.ID;
    UPDATE Curriculum SET 编号 = 'c' || ID;
    INSERT INTO Class (班号, 班级, 班级人数) VALUES ('C1', '24软件1班', 45), ('C2', '24软件2班', 25);
    INSERT INTO Teacher (教工号, 姓名) VALUES ('T1', '张伟'), ('T2', '李娜');
    INSERT INTO CoursePlanTask (任务编号, 班号, 排课任务编号, 排课班, 排课人数) VALUES
        ('CPT1', 'C1', '1001', '24软件1班', 45), ('CPT2', 'C2', '1002', '24软件2班', 25),
        ('CPT3', 'C1', '1003', '24软件合班', 50), ('CPT4', 'C2', '1003', '24软件合班', 50);
    INSERT INTO CrcTask (ID, 编号, 任务编号, 排课班, 待排节, 已排节, 主讲教师, 教室要求, 排课人数, 最少天数) VALUES
        (1, '1001', 'CPT1', '24软件1班', 2, 0, 'T1', '', 45, 0),
        (2, '1002', 'CPT2', '24软件2班', 1, 0, 'T2', '机房', 25, 0),
        (3, '1003', 'CPT3', '24软件合班', 2, 0, 'T2', '', 50, 1);
)";

struct Lesson {
    const char* task;
    const char* room;
    const char* period;
};

struct Case {
    const char* name;
    std::vector<Lesson> lessons;
    const char* wishes;              // SQL
    std::map<TCostPart, int> parts;  // the parts not listed are 0
    std::vector<std::string> texts;  // among the places' texts
};

const std::vector<Case> kCases = {
    {"nothing placed: five periods open, every task short of its days",
     {},
     "",
     {{TCostPart::Unplaced, 5}, {TCostPart::MinWorkingDays, 5 * 2 + 5 * 1 + 5 * 1}},
     {"1001 待排 2 节", "1001 只排在 0 天，应至少 2 天"}},
    // 24软件1班 has lessons in 一12D and 一34D with none between: both isolated; 二12D and
    // 二12S are together. 24软件2班 has 一12S and 一34D together, and 二12S alone.
    {"a sound timetable: only seats and isolated lessons cost",
     {{"1001", "R1", "P1"},
      {"1001", "R1", "P4"},
      {"1002", "R2", "P2"},
      {"1003", "R3", "P3"},
      {"1003", "R3", "P5"}},
     "",
     {{TCostPart::RoomCapacity, 5 + 5}, {TCostPart::IsolatedLesson, 2 * 3}},
     {"24软件1班 周一 孤立一节", "24软件2班 周二 孤立一节", "1001 在 一教101 超出座位 5 人"}},
    // 一12D: 李娜 has 1002 and 1003; 24软件1班 has 1001 and 1003; 24软件2班 1002 and 1003.
    // 一12S: 24软件1班 has 1001 and 1003. 1001 is in a 机房 (kind 10, 15 seats short) and
    // falls on one day of two; 1002 is in an ordinary room; 1003 has 10 students too many
    // in 一教101; 1001 and 1003 use two rooms each.
    {"clashes, rooms of the wrong kind, too small and too many, too few days",
     {{"1001", "R2", "P1"},
      {"1001", "R3", "P2"},
      {"1002", "R1", "P1"},
      {"1003", "R3", "P1"},
      {"1003", "R1", "P2"}},
     "",
     {{TCostPart::TeacherClash, 1},
      {TCostPart::ClassClash, 3},
      {TCostPart::RoomCapacity, 15 + 10},
      {TCostPart::RoomKind, 10 + 10},
      {TCostPart::RoomStability, 1 + 1},
      {TCostPart::MinWorkingDays, 5}},
     {"李娜 一12D 同时有 2 节", "24软件1班 一12S 同时有 2 节", "1003 用了 2 个教室",
      "1001 在 机房1 教室类型不符", "1001 只排在 1 天，应至少 2 天"}},
    {"every kind of wish broken, a period left",
     {{"1001", "R1", "P4"}, {"1002", "R2", "P2"}, {"1003", "R3", "P5"}, {"1003", "R1", "P3"}},
     R"(INSERT INTO TeacherNoTime (教工号, 节时) VALUES ('T1', 'P4');
        INSERT INTO ClassNoTime (班号, 节时) VALUES ('C2', 'P3');
        INSERT INTO RoomNoTime (教室, 节时) VALUES ('R3', 'P5');
        INSERT INTO TaskNoTime (排课任务编号, 节时) VALUES ('1002', 'P2');
        INSERT INTO TaskNoRoom (排课任务编号, 教室) VALUES ('1003', 'R1');)",
     {{TCostPart::TeacherForbidden, 1},
      {TCostPart::ClassForbidden, 1},
      {TCostPart::RoomForbidden, 1},
      {TCostPart::TaskForbidden, 1},
      {TCostPart::ForbiddenRoom, 1},
      {TCostPart::Unplaced, 1},
      {TCostPart::RoomCapacity, 5 + 10},
      {TCostPart::RoomStability, 1},
      {TCostPart::MinWorkingDays, 5},
      {TCostPart::IsolatedLesson, 2 + 2}},
     {"张伟 二12D 不可排，却排了 1001", "24软件2班 一34D 不可排，却排了 1003",
      "一教102 二12S 不可排，却排了 1003", "1002 不可排在 一12S", "1003 不可用 一教101"}},
    // Both lessons of 1003 in 一34D: the task, its teacher and each class twice there.
    {"one task twice in a period",
     {{"1003", "R3", "P3"}, {"1003", "R1", "P3"}},
     "",
     {{TCostPart::TaskTwiceInPeriod, 1},
      {TCostPart::TeacherClash, 1},
      {TCostPart::ClassClash, 2},
      {TCostPart::Unplaced, 3},
      {TCostPart::MinWorkingDays, 10 + 5},
      {TCostPart::RoomCapacity, 10},
      {TCostPart::RoomStability, 1},
      {TCostPart::IsolatedLesson, 2 * 2 + 2 * 2}},
     {"1003 一34D 同时有 2 节"}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TimetableScoreTest : public ::testing::TestWithParam<Case> {};

TEST_P(TimetableScoreTest, EveryPartIsTheHandCountedNumber) {
    const Case& c = GetParam();
    testing_support::ScratchDatabase college;
    db::Connection& db = college.connection;
    db.executeScript(kCollege);
    if (*c.wishes) db.executeScript(c.wishes);
    for (const auto& lesson : c.lessons) {
        db.execute(
            "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = ? WHERE 教室 = ? AND 节时 = ?",
            {lesson.task, lesson.room, lesson.period});
        db.execute("UPDATE CrcTask SET 待排节 = 待排节 - 1, 已排节 = 已排节 + 1 WHERE 编号 = ?",
                   {lesson.task});
    }
    const auto score = business::ScoreCollegeTimetable(db, "待定");
    for (int part = 0; part < business::kCostParts; ++part) {
        const auto p = static_cast<TCostPart>(part);
        const auto expected = c.parts.find(p);
        EXPECT_EQ(score.cost.part(p), expected == c.parts.end() ? 0 : expected->second)
            << business::CostPartTitle(p);
    }
    EXPECT_EQ(score.lessons, 5);
    for (const auto& text : c.texts) {
        const auto place = std::find_if(score.places.begin(), score.places.end(),
                                        [&](const auto& p) { return p.text == text; });
        EXPECT_NE(place, score.places.end()) << text;
    }
    // Hard places first, each soft place no cheaper than the next.
    for (std::size_t i = 1; i < score.places.size(); ++i) {
        const auto& a = score.places[i - 1];
        const auto& b = score.places[i];
        const bool hardA = static_cast<int>(a.part) < business::kFirstSoftPart;
        const bool hardB = static_cast<int>(b.part) < business::kFirstSoftPart;
        EXPECT_TRUE(hardA > hardB || (hardA == hardB && a.cost >= b.cost))
            << a.text << " / " << b.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimetableScoreTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A place names a room and period where the window can show it: a lesson of the place.
TEST(TimetableScorePlaceTest, AnIsolatedLessonShowsTheClassesCell) {
    testing_support::ScratchDatabase college;
    db::Connection& db = college.connection;
    db.executeScript(kCollege);
    db.execute(
        "UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = '1002' WHERE 教室 = 'R2' AND 节时 = "
        "'P4'");
    db.execute("UPDATE CrcTask SET 待排节 = 0, 已排节 = 1 WHERE 编号 = '1002'");
    const auto score = business::ScoreCollegeTimetable(db, "待定");
    const auto place = std::find_if(score.places.begin(), score.places.end(), [](const auto& p) {
        return p.part == TCostPart::IsolatedLesson;
    });
    ASSERT_NE(place, score.places.end());
    EXPECT_EQ(place->text, "24软件2班 周二 孤立一节");
    EXPECT_EQ(place->room, "机房1");
    EXPECT_EQ(place->period, "二12D");
}

TEST(PeriodPlaceTest, DayAndLessonComeFromTheName) {
    struct {
        const char* name;
        bool known;
        int day, lesson;
    } const cases[] = {{"一12D", true, 0, 1},   {"一12S", true, 0, 2}, {"三34D", true, 2, 3},
                       {" 五78S ", true, 4, 8}, {"日12D", true, 6, 1}, {"周一12D", false, 0, 0},
                       {"一X2D", false, 0, 0},  {"一12", false, 0, 0}};
    for (const auto& c : cases) {
        int day = -1, lesson = -1;
        EXPECT_EQ(business::PeriodPlace(c.name, day, lesson), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(day, c.day) << c.name;
        EXPECT_EQ(lesson, c.lesson) << c.name;
    }
}

// The engine takes 一12D to meet 周一12D; neither is the search's, and the lesson already in
// 周一12D stays out of the timetable instead of sharing a period with 一12D's.
TEST(CollegeTimetableTest, PeriodsWhoseNamesMeetAreLeftOutAndThePlaceholderIsNoTeacher) {
    testing_support::ScratchDatabase college;
    db::Connection& db = college.connection;
    db.executeScript(kCollege);
    db.executeScript(R"(
        INSERT INTO Period (编号, 节时) VALUES ('P6', '周一12D');
        INSERT INTO Curriculum (编号, 教室, 节时, 是否已排, 排课任务编号) VALUES ('c99', 'R1', 'P6', 1, '1001');
        UPDATE CrcTask SET 待排节 = 1, 已排节 = 1 WHERE 编号 = '1001';
        UPDATE Teacher SET 姓名 = '待定' WHERE 教工号 = 'T2';
        INSERT INTO TeacherNoTime (教工号, 节时) VALUES ('T2', 'P2');)");
    const auto loaded = business::LoadCollegeTimetable(db, "待定");
    EXPECT_EQ(loaded.periodsLeftOut, (std::vector<std::string>{"P1", "P6"}));
    EXPECT_EQ(loaded.periodNames, (std::vector<std::string>{"一12S", "一34D", "二12D", "二12S"}));
    EXPECT_EQ(loaded.lessonsLeftOut, 1);
    EXPECT_EQ(loaded.problem.tasks[0].lessons, 1);  // its open period
    EXPECT_EQ(loaded.problem.tasks[0].minDays, 2);  // of its two a week
    // The placeholder teacher is nobody: only 张伟 is a teacher.
    ASSERT_EQ(loaded.problem.teachers.size(), 1u);
    EXPECT_EQ(loaded.problem.teachers[0].name, "张伟");
    EXPECT_EQ(loaded.problem.tasks[1].teacher, -1);
    // As the engine keeps the placeholder's wishes, each of its tasks keeps them (一12S is
    // the first period left).
    EXPECT_EQ(loaded.problem.tasks[1].forbiddenPeriods, std::vector<int>{0});
    EXPECT_EQ(loaded.problem.tasks[2].forbiddenPeriods, std::vector<int>{0});
    EXPECT_EQ(loaded.problem.tasks[0].forbiddenPeriods, std::vector<int>{});
    // 1003's classes are those of its course-plan tasks; its teaching group names no class.
    EXPECT_EQ(loaded.problem.tasks[2].classes, (std::vector<int>{0, 1}));
}

}  // namespace
