// The competition's files: instances read into the problem as its rules mean them,
// solutions written and read back, bad files refused naming their line, and our score of a
// solution equal to the competition's costs computed here from the files' text alone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "business/ctt_instance.h"
#include "business/timetable_solver.h"

namespace {

using business::TCostPart;

// Joins the fixture directory and the ctt subdirectory with a file name, the same way the college
// test builds its paths.
std::string fixture(const std::string& name) {
    return std::string(TESSORY_FIXTURES) + "/ctt/" + name;
}

// Returns the whole file as one string, so that competitionCost can parse the instance with its
// own reader instead of ReadCttInstanceFile.
std::string text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(CttInstanceTest, ReadsTheExtendedFormat) {
    const auto instance = business::ReadCttInstanceFile(fixture("toy.ectt"));
    const auto& p = instance.problem;
    EXPECT_EQ(instance.name, "Toy");
    ASSERT_EQ(p.days, 5);
    ASSERT_EQ(p.periods.size(), 20u);
    // With 5 days and 20 periods there are 4 periods a day, numbered day by day, so period 9 = 2 *
    // 4 + 1 is day 2, slot 1.
    EXPECT_EQ(p.periods[9].day, 2);
    EXPECT_EQ(p.periods[9].slot, 1);
    ASSERT_EQ(p.rooms.size(), 3u);
    EXPECT_EQ(p.rooms[1].name, "rB");
    EXPECT_EQ(p.rooms[1].capacity, 50);
    ASSERT_EQ(p.classes.size(), 2u);
    EXPECT_EQ(p.classes[1].name, "Cur2");
    ASSERT_EQ(p.tasks.size(), 4u);
    const auto& tecCos = p.tasks[2];
    EXPECT_EQ(tecCos.name, "TecCos");
    EXPECT_EQ(p.teachers[tecCos.teacher].name, "Rosa");
    EXPECT_EQ(tecCos.lessons, 5);
    EXPECT_EQ(tecCos.minDays, 4);
    EXPECT_EQ(tecCos.students, 40);
    EXPECT_EQ(tecCos.classes, (std::vector<int>{0, 1}));  // in both curricula: a combined task
    // These are period indices: 8 and 9 are day 2, slots 0 and 1, and 14 and 15 are day 3, slots 2
    // and 3.
    EXPECT_EQ(tecCos.forbiddenPeriods, (std::vector<int>{8, 9, 14, 15}));
    // Forbidden rooms are indices into p.rooms, not names.
    EXPECT_EQ(tecCos.forbiddenRooms, (std::vector<int>{2}));
    EXPECT_EQ(p.tasks[0].forbiddenRooms, (std::vector<int>{0}));
    EXPECT_TRUE(p.tasks[0].forbiddenPeriods.empty());
    EXPECT_EQ(p.tasks[3].classes, (std::vector<int>{1}));
}

// One malformed file: name is printed for a failing case, text is the whole file, and message must
// appear somewhere in the error.
struct BadFile {
    const char* name;
    std::string text;
    const char* message;  // a part of the message
};

const std::string kHeader =
    "Name: X\nCourses: 1\nRooms: 1\nDays: 2\nPeriods_per_day: 2\nCurricula: 1\nConstraints: 1\n\n";

const BadFile kBadFiles[] = {
    {"a header field missing", "Name: X\nCourses: 1\nRooms: 1\n\nCOURSES:\n",
     "第 5 行：文件头缺少“Curricula:”"},
    {"a course line short of a field", kHeader + "COURSES:\nc1 t1 2 1\n", "第 10 行：课程行应为"},
    {"a number that is none", kHeader + "COURSES:\nc1 t1 two 1 10\n",
     "第 10 行：“two”不是非负整数"},
    {"a section missing", kHeader + "COURSES:\nc1 t1 2 1 10\nCURRICULA:\n",
     "第 11 行：应为“ROOMS:”"},
    {"an unknown course in a curriculum",
     kHeader + "COURSES:\nc1 t1 2 1 10\n\nROOMS:\nr1 20\n\nCURRICULA:\nq1 1 c9\n",
     "第 16 行：没有课程“c9”"},
    {"a curriculum whose count is wrong",
     kHeader + "COURSES:\nc1 t1 2 1 10\n\nROOMS:\nr1 20\n\nCURRICULA:\nq1 2 c1\n",
     "第 16 行：课程组行应为"},
    {"a day out of range",
     kHeader + "COURSES:\nc1 t1 2 1 10\nROOMS:\nr1 20\nCURRICULA:\nq1 1 "
               "c1\nUNAVAILABILITY_CONSTRAINTS:\nc1 2 0\nEND.\n",
     "第 16 行：2 超出范围"},
    {"the end missing",
     kHeader + "COURSES:\nc1 t1 2 1 10\nROOMS:\nr1 20\nCURRICULA:\nq1 1 "
               "c1\nUNAVAILABILITY_CONSTRAINTS:\nc1 1 0\n",
     "文件在此结束，缺少“END.”"},
};

// Found by argument-dependent lookup in this namespace, so gtest prints a failing parameter by its
// name rather than as raw bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

// A read that succeeds fails the test; otherwise the error must be a std::runtime_error whose text
// contains the expected part.
TEST_P(BadFileTest, IsRefusedNamingItsLine) {
    std::istringstream in(GetParam().text);
    try {
        business::ReadCttInstance(in);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Cases are named by their index, because the descriptive names contain spaces, which gtest does
// not allow.
INSTANTIATE_TEST_SUITE_P(Instances, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CttInstanceTest, ABadSolutionIsRefusedNamingItsLine) {
    const auto problem = business::ReadCttInstanceFile(fixture("toy.ectt")).problem;
    const std::pair<std::string, std::string> cases[] = {
        {"ArcTec rA 0 0\nArcTec rZ 0 1\n", "第 2 行：没有教室“rZ”"},
        {"ArcTec rA 0 0\n\nArcTec rA 5 0\n", "第 3 行：没有第 5 天第 0 节"},
        {"ArcTec rA 0 0\nArcTec rA 0 1\nArcTec rA 0 2\nArcTec rA 0 3\n",
         "第 4 行：课程“ArcTec”的课时已满"},
        {"ArcTec rA 0\n", "第 1 行：解行应为"},
    };
    for (const auto& [solution, message] : cases) {
        std::istringstream in(solution);
        try {
            business::ReadCttSolution(in, problem);
            // ADD_FAILURE rather than FAIL, so that the remaining cases still run after an
            // unexpected success.
            ADD_FAILURE() << "read: " << solution;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// The competition's costs of a solution, worked out from the two files' text in its own
// terms (courses, curricula and lectures by name), independently of the problem model.
struct CompetitionCost {
    int hard = 0, capacity = 0, minDays = 0, compactness = 0, stability = 0;
};

CompetitionCost competitionCost(const std::string& instanceText, const std::string& solutionText) {
    std::istringstream in(instanceText);
    std::map<std::string, int> header;
    std::string word;
    while (in >> word && word != "COURSES:") {
        // Every header word ending in ':' takes the integer after it, except Name: and
        // Min_Max_Daily_Lectures:; their values are left for the loop, which passes over them
        // because they do not end in ':'.
        if (word.back() == ':' && word != "Name:" && word != "Min_Max_Daily_Lectures:")
            in >> header[word];
    }
    // The extended format is recognised by its RoomConstraints: field. It adds a word to each
    // course and each room line and a ROOM_CONSTRAINTS section, all read past or read below.
    const bool extended = header.count("RoomConstraints:") > 0;
    struct Course {
        std::string teacher;
        int lectures, minDays, students;
    };
    std::map<std::string, Course> courses;
    for (int i = 0; i < header["Courses:"]; ++i) {
        std::string name, teacher, doubles;
        Course c;
        in >> name >> c.teacher >> c.lectures >> c.minDays >> c.students;
        if (extended) in >> doubles;
        courses[name] = c;
    }
    std::map<std::string, int> capacity;
    in >> word;  // ROOMS:
    for (int i = 0; i < header["Rooms:"]; ++i) {
        std::string name, site;
        in >> name >> capacity[name];
        if (extended) in >> site;
    }
    std::vector<std::set<std::string>> curricula;
    in >> word;  // CURRICULA:
    for (int i = 0; i < header["Curricula:"]; ++i) {
        std::string name;
        int n;
        in >> name >> n;
        auto& members = curricula.emplace_back();
        for (int k = 0; k < n; ++k) in >> word, members.insert(word);
    }
    std::set<std::tuple<std::string, int, int>> unavailable;
    in >> word;  // UNAVAILABILITY_CONSTRAINTS:
    // The unavailability count sits under a different header field in each format.
    const int unavailableCount =
        extended ? header["UnavailabilityConstraints:"] : header["Constraints:"];
    for (int i = 0; i < unavailableCount; ++i) {
        std::string course;
        int d, s;
        in >> course >> d >> s;
        unavailable.insert({course, d, s});
    }
    std::set<std::pair<std::string, std::string>> roomForbidden;
    if (extended) {
        in >> word;  // ROOM_CONSTRAINTS:
        for (int i = 0; i < header["RoomConstraints:"]; ++i) {
            std::string course, room;
            in >> course >> room;
            roomForbidden.insert({course, room});
        }
    }

    struct Lecture {
        std::string course, room;
        int day, slot;
    };
    std::vector<Lecture> lectures;
    std::istringstream solution(solutionText);
    // Lectures are read four fields at a time until extraction fails, which ends at the end of the
    // text.
    for (Lecture l; solution >> l.course >> l.room >> l.day >> l.slot;) lectures.push_back(l);

    CompetitionCost cost;
    std::map<std::string, int> scheduled;
    std::map<std::string, std::set<int>> days;
    std::map<std::string, std::set<std::string>> rooms;
    for (std::size_t i = 0; i < lectures.size(); ++i) {
        const Lecture& a = lectures[i];
        const Course& course = courses.at(a.course);
        ++scheduled[a.course];
        days[a.course].insert(a.day);
        rooms[a.course].insert(a.room);
        cost.capacity += std::max(0, course.students - capacity.at(a.room));
        // Each lecture in an unavailable period, or in a room forbidden to its course, adds one
        // hard violation.
        cost.hard +=
            unavailable.count({a.course, a.day, a.slot}) + roomForbidden.count({a.course, a.room});
        // Each unordered pair in the same day and slot counts once, whether they share a course, a
        // room, a teacher or a curriculum, and however many of these apply.
        for (std::size_t j = i + 1; j < lectures.size(); ++j) {
            const Lecture& b = lectures[j];
            if (a.day != b.day || a.slot != b.slot) continue;
            bool clash = a.course == b.course || a.room == b.room ||
                         course.teacher == courses.at(b.course).teacher;
            for (const auto& members : curricula)
                clash = clash || (members.count(a.course) && members.count(b.course));
            cost.hard += clash;
        }
    }
    for (const auto& [name, course] : courses) {
        // Lectures left unscheduled are hard violations, counted per course.
        cost.hard += course.lectures - scheduled[name];
        // Each missing working day costs 5: a course with minDays 4 spread over 2 days adds 10.
        // Room stability costs one for each room beyond the first.
        cost.minDays += 5 * std::max(0, course.minDays - static_cast<int>(days[name].size()));
        if (!rooms[name].empty()) cost.stability += static_cast<int>(rooms[name].size()) - 1;
    }
    // Compactness is counted per curriculum: each member lecture with no member lecture in an
    // adjacent slot on the same day costs 2, so a course in two curricula can be charged twice.
    for (const auto& members : curricula)
        for (const Lecture& a : lectures) {
            if (!members.count(a.course)) continue;
            bool neighbour = false;
            for (const Lecture& b : lectures)
                neighbour = neighbour || (members.count(b.course) && b.day == a.day &&
                                          std::abs(b.slot - a.slot) == 1);
            if (!neighbour) cost.compactness += 2;
        }
    return cost;
}

// Soft parts must match exactly, and RoomKind, which the competition lacks, must be zero. Hard
// costs are compared only as zero or non-zero.
void expectSameCost(const business::TTimetableCost& ours, const CompetitionCost& theirs) {
    EXPECT_EQ(ours.part(TCostPart::RoomCapacity), theirs.capacity);
    EXPECT_EQ(ours.part(TCostPart::MinWorkingDays), theirs.minDays);
    EXPECT_EQ(ours.part(TCostPart::IsolatedLesson), theirs.compactness);
    EXPECT_EQ(ours.part(TCostPart::RoomStability), theirs.stability);
    EXPECT_EQ(ours.part(TCostPart::RoomKind), 0);
    EXPECT_EQ(ours.Hard() == 0, theirs.hard == 0) << ours.Hard() << " against " << theirs.hard;
}

TEST(CttInstanceTest, OurScoreOfASolutionIsTheCompetitions) {
    for (const char* name :
         {"toy.ectt", "test1.ectt", "comp01.ctt", "comp05.ctt", "comp07.ctt", "comp12.ctt"}) {
        SCOPED_TRACE(name);
        const std::string instanceText = text(fixture(name));
        const auto problem = business::ReadCttInstanceFile(fixture(name)).problem;

        // A short search's timetable, with no hard violation.
        business::TSolverOptions options;
        options.moveBudget = 200000;
        options.threads = 1;
        // Single-threaded with a fixed move budget, so the search is the same on every run.
        const auto solved =
            business::SolveTimetable(problem, business::UnplacedTimetable(problem), options);
        std::ostringstream written;
        business::WriteCttSolution(written, problem, solved.timetable);
        std::istringstream reading(written.str());
        const auto read = business::ReadCttSolution(reading, problem);
        // The reader must return each lecture at the same index with the same period and room as
        // the timetable that was written.
        for (std::size_t l = 0; l < read.size(); ++l) {
            ASSERT_EQ(read[l].period, solved.timetable[l].period);
            ASSERT_EQ(read[l].room, solved.timetable[l].room);
        }
        const auto ours = business::EvaluateTimetable(problem, read);
        EXPECT_EQ(ours.Hard(), 0);
        expectSameCost(ours, competitionCost(instanceText, written.str()));

        // Random lectures in random cells, some left out: hard violations of every kind.
        std::mt19937 random(7);
        // With fixed seed 7, random() % 8 leaves about one lesson in eight unplaced and puts the
        // rest in random cells, producing clashes, missing lectures and forbidden cells alike.
        auto scattered = business::UnplacedTimetable(problem);
        for (auto& lesson : scattered)
            if (random() % 8 != 0) {
                lesson.period = static_cast<int>(random() % problem.periods.size());
                lesson.room = static_cast<int>(random() % problem.rooms.size());
            }
        std::ostringstream scatteredText;
        business::WriteCttSolution(scatteredText, problem, scattered);
        expectSameCost(business::EvaluateTimetable(problem, scattered),
                       competitionCost(instanceText, scatteredText.str()));
    }
}

}  // namespace
