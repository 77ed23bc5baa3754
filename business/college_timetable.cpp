/*
 * Reads a college's timetable file into a TTimetableProblem for the search, along with the codes
 * that map each problem index back to the file. Periods are read first and placed on a day and
 * lesson by their names. Rooms, classes and tasks follow, each indexed by code so that later
 * tables can find them. Curriculum cells then give the fixed lessons and the periods each room
 * lacks, and each task's pending lessons are appended as open ones. Only in an updated file do the
 * no-time and no-room tables become forbidden periods and rooms.
 */
#include "business/college_timetable.h"

#include <algorithm>
#include <set>

#include "business/placement_engine.h"
#include "business/placement_suggestions.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

constexpr int kDays = 7;
constexpr int kMostMinDays = 5;

// The text must be strictly longer than the tail, so a name never meets itself, nor an equal name.
// This lets the period loop test each period against the whole list, itself included.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Index of the value, added when new.
int indexOf(std::map<std::string, int>& index, const std::string& value) {
    // A new value gets the map's size before insertion, so indexes run 0, 1, 2 in first-seen
    // order. A value seen before keeps its index.
    return index.try_emplace(value, static_cast<int>(index.size())).first->second;
}

// Negative values are dropped, so a period or room that was not found (-1) adds nothing.
void addUnique(std::vector<int>& list, int value) {
    if (value >= 0 && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

// The name must start with a day's text and have at least two more bytes after it: the lesson
// digit, and a last byte of D or S. Once a day matches, a bad digit or ending fails at once,
// without trying the other days. Example: "一34S" gives day 0 and lesson 3 + 1 = 4.
bool PeriodPlace(const std::string& name, int& day, int& lesson) {
    static const std::string days[kDays] = {"一", "二", "三", "四", "五", "六", "日"};
    const std::string text = db::schema::trimmedPeriodName(name);
    for (int d = 0; d < kDays; ++d) {
        const std::string& head = days[d];
        if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 2) continue;
        const char digit = text[head.size()];
        const char half = text.back();
        if (digit < '0' || digit > '9' || (half != 'D' && half != 'S')) return false;
        day = d;
        lesson = (digit - '0') + (half == 'S' ? 1 : 0);
        return true;
    }
    return false;
}

TCollegeTimetable LoadCollegeTimetable(db::Connection& connection,
                                       const std::string& undecidedTeacher) {
    TCollegeTimetable college;
    TTimetableProblem& problem = college.problem;
    problem.days = kDays;
    db::Query q(connection);

    // Periods. One whose name meets another's is left out; so is one whose day and lesson
    // another period already has, since adjacency could not tell them apart.
    const auto allPeriods = db::schema::loadPeriods(connection);
    std::map<std::string, int> periodIndex;  // by code
    std::set<std::pair<int, int>> taken;
    int strays = 0;
    for (const auto& p : allPeriods) {
        const bool meets =
            std::any_of(allPeriods.begin(), allPeriods.end(), [&](const auto& other) {
                return endsWith(other.name, p.name) || endsWith(p.name, other.name);
            });
        if (meets) {
            college.periodsLeftOut.push_back(p.code);
            continue;
        }
        int day = 0, lesson = 0;
        // A name of no known form gets a place of its own, next to none.
        if (!PeriodPlace(p.name, day, lesson) || !taken.insert({day, lesson}).second) {
            day = 0;
            // Strays get lessons 1000, 1002, 1004 and so on (999, 1001 once lowered below). They
            // are two apart and far above the most a digit gives, which is 10.
            lesson = 1000 + 2 * strays++;
        }
        periodIndex.emplace(p.code, static_cast<int>(problem.periods.size()));
        problem.periods.push_back({day, lesson - 1});
        college.periodCodes.push_back(p.code);
        college.periodNames.push_back(p.name);
    }
    const int periods = static_cast<int>(problem.periods.size());

    // Rooms: their kind is their type; a room without a cell in a period has none there.
    std::map<std::string, int> roomIndex, kindIndex;
    // room.kind is the index of the trimmed type, so rooms of one type share a kind, and an empty
    // type is a kind of its own.
    q.open("SELECT 编号, 教室, trim(coalesce(类型, '')), 座位数 FROM Room ORDER BY ID");
    for (q.first(); !q.eof(); q.next()) {
        roomIndex.emplace(q.field(0).asText(), static_cast<int>(problem.rooms.size()));
        TTimetableProblem::Room room;
        room.name = q.field(1).asText();
        room.kind = indexOf(kindIndex, q.field(2).asText());
        room.capacity = static_cast<int>(q.field(3).asInteger());
        problem.rooms.push_back(std::move(room));
        college.roomCodes.push_back(q.field(0).asText());
    }

    // Teachers by name, as the engine tests them; the placeholder is none.
    TCrcDBProcess engine(connection, undecidedTeacher);
    // teacherByCode maps a staff code to the teacher index, so TeacherNoTime, which is keyed by
    // code, can reach the teacher a task names.
    std::map<std::string, int> teacherByName, teacherByCode;
    // The engine keeps a wish of the placeholder teacher too: for each of its tasks alone.
    std::multimap<std::string, int> untestedTeacherTasks;
    std::map<std::string, int> classByCode, classByName;
    q.open("SELECT 班号, 班级 FROM Class ORDER BY ID");
    for (q.first(); !q.eof(); q.next()) {
        // A class code seen twice keeps its first class. classByName keeps the first class of each
        // name, and that is how a task's 排课班 finds its class.
        const int c = indexOf(classByCode, q.field(0).asText());
        if (c == static_cast<int>(problem.classes.size()))
            problem.classes.push_back({q.field(1).asText(), {}});
        classByName.try_emplace(q.field(1).asText(), c);
    }

    // Tasks.
    std::map<std::string, int> taskIndex;
    std::vector<int> open;
    // A file the system update has not seen yet has no wishes and no fewest days.
    const bool updated = connection.hasObject("TeacherNoTime");
    // Field 4 is a task's lessons a week, placed plus pending. Field 5 holds the pending lessons,
    // which become open lessons. Field 8 is 0 in a file without 最少天数.
    q.open(std::string("SELECT v.编号, v.主讲教师, v.教工号, v.排课班, v.已排节 + v.待排节, "
                       "v.待排节, v.教室要求, "
                       "v.排课人数, ") +
           (updated ? "t.最少天数" : "0") +
           " FROM vCrcTask v JOIN CrcTask t ON t.ID = v.ID ORDER BY v.ID");
    for (q.first(); !q.eof(); q.next()) {
        TTimetableProblem::Task task;
        task.name = q.field(0).asText();
        const std::string teacher = q.field(1).asText();
        // A task with no teacher, or with the placeholder, gets no teacher index. Its staff code
        // is kept so that this code's wishes land on the task itself.
        if (!teacher.empty() && !engine.IsUndecided(teacher)) {
            task.teacher = indexOf(teacherByName, teacher);
            if (task.teacher == static_cast<int>(problem.teachers.size()))
                problem.teachers.push_back({teacher, {}});
            teacherByCode.try_emplace(q.field(2).asText(), task.teacher);
        } else {
            untestedTeacherTasks.emplace(q.field(2).asText(),
                                         static_cast<int>(problem.tasks.size()));
        }
        const auto group = classByName.find(q.field(3).asText());
        if (group != classByName.end()) task.classes.push_back(group->second);
        const int perWeek = static_cast<int>(q.field(4).asInteger());
        const int minDays = static_cast<int>(q.field(8).asInteger());
        // With no fewest days set, a task of 8 lessons a week gets 5 and one of 3 gets 3.
        task.minDays = minDays > 0 ? minDays : std::min(perWeek, kMostMinDays);
        task.students = static_cast<int>(q.field(7).asInteger());
        // An empty request asks for an ordinary or a multimedia room, as the hints rank them.
        const std::string request = trimmed(q.field(6).asText());
        if (request.empty()) {
            for (const auto& [type, kind] : kindIndex)
                if (RoomFits("", type)) task.roomKinds.push_back(kind);
            if (task.roomKinds.empty())
                task.roomKinds.push_back(static_cast<int>(kindIndex.size()));  // none has it
        } else {
            // A request naming no known type gets the kind one past the last, which no room has.
            const auto kind = kindIndex.find(request);
            task.roomKinds.push_back(kind != kindIndex.end() ? kind->second
                                                             : static_cast<int>(kindIndex.size()));
        }
        taskIndex.emplace(task.name, static_cast<int>(problem.tasks.size()));
        college.taskCodes.push_back(task.name);
        open.push_back(static_cast<int>(q.field(5).asInteger()));
        problem.tasks.push_back(std::move(task));
    }
    q.open("SELECT 排课任务编号, 班号 FROM CoursePlanTask WHERE 排课任务编号 <> '' ORDER BY ID");
    for (q.first(); !q.eof(); q.next()) {
        const auto task = taskIndex.find(q.field(0).asText());
        const auto cls = classByCode.find(q.field(1).asText());
        if (task != taskIndex.end() && cls != classByCode.end())
            addUnique(problem.tasks[task->second].classes, cls->second);
    }

    // The cells, and the lessons in them.
    std::vector<std::vector<char>> hasCell(problem.rooms.size(), std::vector<char>(periods));
    q.open("SELECT 编号, 教室, 节时, 是否已排, 排课任务编号 FROM Curriculum ORDER BY ID");
    for (q.first(); !q.eof(); q.next()) {
        const auto room = roomIndex.find(q.field(1).asText());
        const auto period = periodIndex.find(q.field(2).asText());
        const auto task = taskIndex.find(q.field(4).asText());
        const bool placed = q.field(3).asBool();
        // A cell in an unknown room is ignored. One in a left-out period gives no cell, and counts
        // toward lessonsLeftOut only when it holds a known task.
        if (room == roomIndex.end()) continue;
        if (period == periodIndex.end()) {
            if (placed && task != taskIndex.end()) ++college.lessonsLeftOut;
            continue;
        }
        const int r = room->second, p = period->second;
        college.cells.emplace(std::pair{r, p}, q.field(0).asText());
        if (!placed) {
            hasCell[r][p] = 1;
            continue;
        }
        // A cell held by no task we know is no cell for the search.
        if (task == taskIndex.end()) continue;
        hasCell[r][p] = 1;
        college.timetable.push_back({task->second, p, r, true});
        college.lessonCells.push_back(q.field(0).asText());
    }
    // A room and period with no cell, or whose cell holds an unknown task, becomes one of the
    // room's missing periods.
    for (std::size_t r = 0; r < problem.rooms.size(); ++r)
        for (int p = 0; p < periods; ++p)
            if (!hasCell[r][p]) problem.rooms[r].missingPeriods.push_back(p);

    // The lessons of each task: those in its cells and its open periods. A task's lessons
    // left out count as neither.
    std::vector<int> inCells(problem.tasks.size());
    // Example: a task with 2 lessons in cells and 3 pending has 5 lessons. It gets three open
    // entries, each with only its task set, after all the fixed lessons. Each has an empty cell
    // code, which keeps lessonCells parallel to timetable.
    for (const auto& lesson : college.timetable) ++inCells[lesson.task];
    for (std::size_t t = 0; t < problem.tasks.size(); ++t) {
        problem.tasks[t].lessons = inCells[t] + open[t];
        for (int i = 0; i < open[t]; ++i) {
            college.timetable.push_back({static_cast<int>(t)});
            college.lessonCells.emplace_back();
        }
    }

    // Wishes: what must not be placed where.
    if (!updated) return college;
    auto periodOf = [&](const std::string& code) {
        const auto it = periodIndex.find(code);
        return it == periodIndex.end() ? -1 : it->second;
    };
    // Runs a two-column query (owner code, value) and passes each row whose owner is known to add.
    // Unknown owners and unknown periods, which give -1, add nothing.
    auto readWishes = [&](const char* sql, const std::map<std::string, int>& owners, auto&& add) {
        q.open(sql);
        for (q.first(); !q.eof(); q.next()) {
            const auto owner = owners.find(q.field(0).asText());
            if (owner != owners.end()) add(owner->second, q.field(1).asText());
        }
    };
    // This table is read by hand because one code can name both a tested teacher and placeholder
    // tasks. The teacher gets the period once, and each placeholder task of that code gets it on
    // its own.
    q.open("SELECT 教工号, 节时 FROM TeacherNoTime ORDER BY ID");
    for (q.first(); !q.eof(); q.next()) {
        const std::string code = q.field(0).asText();
        const int period = periodOf(q.field(1).asText());
        const auto teacher = teacherByCode.find(code);
        if (teacher != teacherByCode.end())
            addUnique(problem.teachers[teacher->second].forbiddenPeriods, period);
        const auto [first, last] = untestedTeacherTasks.equal_range(code);
        for (auto task = first; task != last; ++task)
            addUnique(problem.tasks[task->second].forbiddenPeriods, period);
    }
    readWishes("SELECT 班号, 节时 FROM ClassNoTime ORDER BY ID", classByCode,
               [&](int c, const std::string& p) {
                   addUnique(problem.classes[c].forbiddenPeriods, periodOf(p));
               });
    readWishes("SELECT 教室, 节时 FROM RoomNoTime ORDER BY ID", roomIndex,
               [&](int r, const std::string& p) {
                   addUnique(problem.rooms[r].forbiddenPeriods, periodOf(p));
               });
    readWishes("SELECT 排课任务编号, 节时 FROM TaskNoTime ORDER BY ID", taskIndex,
               [&](int t, const std::string& p) {
                   addUnique(problem.tasks[t].forbiddenPeriods, periodOf(p));
               });
    readWishes("SELECT 排课任务编号, 教室 FROM TaskNoRoom ORDER BY ID", taskIndex,
               [&](int t, const std::string& r) {
                   const auto room = roomIndex.find(r);
                   if (room != roomIndex.end())
                       addUnique(problem.tasks[t].forbiddenRooms, room->second);
               });
    return college;
}

}  // namespace business
