/*
 * Parses competition instance files into a TTimetableProblem, and reads and writes solution files.
 * The Lines reader yields non-blank lines as words and raises errors carrying the current line
 * number. ReadCttInstance reads the header, then the course, room, curriculum, unavailability and
 * optional room-constraint sections in that fixed order, resolving names through maps it builds as
 * it goes. A solution is read by filling each course's lessons in the order of its lines.
 */
#include "business/ctt_instance.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace business {

namespace {

using Words = std::vector<std::string>;

// The file's lines, blank ones skipped, each split into words.
class Lines {
public:
    explicit Lines(std::istream& in) : in_(in) {}

    // The line count includes blank lines, so an error's number matches the file. Words are split
    // on whitespace.
    bool next(Words& words) {
        std::string line;
        while (std::getline(in_, line)) {
            ++number_;
            std::istringstream split(line);
            words.clear();
            for (std::string word; split >> word;) words.push_back(word);
            if (!words.empty()) return true;
        }
        return false;
    }
    Words expect(const std::string& what) {
        Words words;
        if (!next(words)) fail("文件在此结束，缺少" + what);
        return words;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("第 " + std::to_string(number_) + " 行：" + what);
    }
    // Only a whole word of decimal digits that fits an int passes: "12x", "-3" and overflow all
    // fail. When below >= 0 the value must be under it; for example, below 5 accepts 4 and rejects
    // 5.
    int number(const std::string& word, int below = -1) const {
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || value < 0)
            fail("“" + word + "”不是非负整数");
        if (below >= 0 && value >= below)
            fail(word + " 超出范围（应小于 " + std::to_string(below) + "）");
        return value;
    }

private:
    std::istream& in_;
    int number_ = 0;
};

// Looks a name up in a name-to-index map; lines supplies the line number for the error.
template <typename Map>
int find(const Lines& lines, const Map& names, const std::string& name, const char* kind) {
    const auto found = names.find(name);
    if (found == names.end()) lines.fail(std::string("没有") + kind + "“" + name + "”");
    return found->second;
}

// A section title must stand alone on the next non-blank line.
void section(Lines& lines, const std::string& title) {
    const Words words = lines.expect("“" + title + "”");
    if (words.size() != 1 || words[0] != title) lines.fail("应为“" + title + "”");
}

}  // namespace

TCttInstance ReadCttInstance(std::istream& in) {
    Lines lines(in);
    TCttInstance instance;
    TTimetableProblem& problem = instance.problem;

    // The header: "Key: value" lines up to the first section.
    std::map<std::string, int> header;
    Words words;
    // The header ends at COURSES:. Apart from Name and the ignored Min_Max_Daily_Lectures, every
    // key's value must be a non-negative integer, and a repeated key keeps its last value.
    for (;;) {
        words = lines.expect("“COURSES:”");
        if (words[0] == "COURSES:") break;
        if (words[0].back() != ':' || words.size() < 2) lines.fail("应为“名称: 值”");
        const std::string key = words[0].substr(0, words[0].size() - 1);
        if (key == "Name")
            instance.name = words[1];
        else if (key != "Min_Max_Daily_Lectures")
            header[key] = lines.number(words[1]);
    }
    auto count = [&](const std::string& key) {
        const auto found = header.find(key);
        if (found == header.end()) lines.fail("文件头缺少“" + key + ":”");
        return found->second;
    };
    const int courses = count("Courses"), rooms = count("Rooms"), curricula = count("Curricula");
    problem.days = count("Days");
    const int slots = count("Periods_per_day");
    // Either key gives the count. Constraints wins when both are present, and having neither is an
    // error.
    const int unavailable =
        header.count("Constraints") ? count("Constraints") : count("UnavailabilityConstraints");
    // Without the RoomConstraints key the count is 0 and the section is not expected.
    const int roomConstraints = header.count("RoomConstraints") ? count("RoomConstraints") : 0;
    // Periods are day-major, so day d, slot s has index d * slots + s; with 5 slots, day 1 slot 2
    // is 7. The unavailability lines below rely on this order.
    for (int d = 0; d < problem.days; ++d)
        for (int s = 0; s < slots; ++s) problem.periods.push_back({d, s});

    std::map<std::string, int> courseIndex, roomIndex, teacherIndex;
    for (int i = 0; i < courses; ++i) {
        words = lines.expect("课程");
        // A sixth word on a course line is accepted and ignored.
        if (words.size() != 5 && words.size() != 6)
            lines.fail("课程行应为“课程 教师 课时 最少天数 人数”");
        if (!courseIndex.emplace(words[0], i).second) lines.fail("课程“" + words[0] + "”重复");
        TTimetableProblem::Task task;
        task.name = words[0];
        // Teachers are indexed in order of first appearance, and a repeated name reuses its index.
        const auto [teacher, added] =
            teacherIndex.emplace(words[1], static_cast<int>(problem.teachers.size()));
        if (added) problem.teachers.push_back({words[1], {}});
        task.teacher = teacher->second;
        task.lessons = lines.number(words[2]);
        task.minDays = lines.number(words[3]);
        task.students = lines.number(words[4]);
        problem.tasks.push_back(task);
    }
    section(lines, "ROOMS:");
    for (int i = 0; i < rooms; ++i) {
        words = lines.expect("教室");
        // A third word on a room line is accepted and ignored.
        if (words.size() != 2 && words.size() != 3) lines.fail("教室行应为“教室 座位数”");
        if (!roomIndex.emplace(words[0], i).second) lines.fail("教室“" + words[0] + "”重复");
        TTimetableProblem::Room room;
        room.name = words[0];
        room.capacity = lines.number(words[1]);
        problem.rooms.push_back(room);
    }
    section(lines, "CURRICULA:");
    for (int i = 0; i < curricula; ++i) {
        words = lines.expect("课程组");
        // The count word must equal the number of courses that follow it, so "q1 2 c1 c2" has four
        // words.
        if (words.size() < 2 || static_cast<int>(words.size()) != 2 + lines.number(words[1]))
            lines.fail("课程组行应为“课程组 课程数 课程…”");
        problem.classes.push_back({words[0], {}});
        for (std::size_t w = 2; w < words.size(); ++w) {
            auto& classes = problem.tasks[find(lines, courseIndex, words[w], "课程")].classes;
            // Curriculum i is always the last one appended to this course, so comparing with
            // back() catches a repeat within the line. A course in two curricula gets two classes
            // and becomes combined.
            if (!classes.empty() && classes.back() == i)
                lines.fail("课程“" + words[w] + "”在课程组中出现两次");
            classes.push_back(i);
        }
    }
    section(lines, "UNAVAILABILITY_CONSTRAINTS:");
    for (int i = 0; i < unavailable; ++i) {
        words = lines.expect("不可排时间");
        if (words.size() != 3) lines.fail("不可排时间行应为“课程 天 节”");
        const int task = find(lines, courseIndex, words[0], "课程");
        // Day and slot are range-checked against the header's counts before they are combined into
        // a period index.
        const int day = lines.number(words[1], problem.days), slot = lines.number(words[2], slots);
        problem.tasks[task].forbiddenPeriods.push_back(day * slots + slot);
    }
    // The section is expected whenever the header names RoomConstraints, even with a count of 0.
    if (roomConstraints > 0 || header.count("RoomConstraints")) {
        section(lines, "ROOM_CONSTRAINTS:");
        for (int i = 0; i < roomConstraints; ++i) {
            words = lines.expect("教室限制");
            if (words.size() != 2) lines.fail("教室限制行应为“课程 教室”");
            const int task = find(lines, courseIndex, words[0], "课程");
            problem.tasks[task].forbiddenRooms.push_back(find(lines, roomIndex, words[1], "教室"));
        }
    }
    // The file must end with END. right after the counted lines; any extra line there is an error.
    section(lines, "END.");
    return instance;
}

TCttInstance ReadCttInstanceFile(const std::string& path) {
    std::ifstream in(path);
    // An open failure names the path once. Read errors are rethrown below with the path in front.
    if (!in) throw std::runtime_error("无法打开 " + path);
    try {
        return ReadCttInstance(in);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + " " + e.what());
    }
}

void WriteCttSolution(std::ostream& out, const TTimetableProblem& problem,
                      const TTimetable& timetable) {
    for (const auto& lesson : timetable) {
        // Lessons with period -1 are unplaced and get no line.
        if (lesson.period == -1) continue;
        const auto& period = problem.periods[lesson.period];
        out << problem.tasks[lesson.task].name << ' ' << problem.rooms[lesson.room].name << ' '
            << period.day << ' ' << period.slot << '\n';
    }
}

TTimetable ReadCttSolution(std::istream& in, const TTimetableProblem& problem) {
    std::map<std::string, int> taskIndex, roomIndex;
    std::map<std::pair<int, int>, int> periodAt;
    for (int t = 0; t < static_cast<int>(problem.tasks.size()); ++t)
        taskIndex[problem.tasks[t].name] = t;
    for (int r = 0; r < static_cast<int>(problem.rooms.size()); ++r)
        roomIndex[problem.rooms[r].name] = r;
    for (int p = 0; p < static_cast<int>(problem.periods.size()); ++p)
        periodAt[{problem.periods[p].day, problem.periods[p].slot}] = p;

    TTimetable timetable = UnplacedTimetable(problem);
    std::vector<std::size_t> first(
        problem.tasks.size());  // the task's first lesson, then its next unplaced one
    // Walking backwards leaves first[t] at the lowest timetable index of task t. The check below
    // treats the following entries of the same task as its remaining lessons, so a course's lines
    // fill them in order.
    for (std::size_t l = timetable.size(); l-- > 0;) first[timetable[l].task] = l;
    Lines lines(in);
    for (Words words; lines.next(words);) {
        if (words.size() != 4) lines.fail("解行应为“课程 教室 天 节”");
        const int task = find(lines, taskIndex, words[0], "课程");
        const int room = find(lines, roomIndex, words[1], "教室");
        const auto period = periodAt.find({lines.number(words[2]), lines.number(words[3])});
        if (period == periodAt.end())
            lines.fail("没有第 " + words[2] + " 天第 " + words[3] + " 节");
        std::size_t& next = first[task];
        // An index past the end, or on another task's lesson, means the course has no unplaced
        // lesson left. A course with no lessons fails on its first line, because its index stays
        // 0.
        if (next >= timetable.size() || timetable[next].task != task)
            lines.fail("课程“" + words[0] + "”的课时已满");
        timetable[next].period = period->second;
        timetable[next].room = room;
        ++next;
    }
    return timetable;
}

}  // namespace business
