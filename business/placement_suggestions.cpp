/*
 * Ranks the free cells where a task could go next. ForTask takes the engine's answers from
 * TPlacementHints and keeps the cells listed by FreeCells that would take the task, counting the
 * wishes for each cell's room. It scores each kept cell with RankCell against the task's situation
 * from SituationOf, sorts them with SortSuggestions and cuts the list to the limit. RankCell
 * depends only on its two records, so it can be used without the store.
 */
#include "business/placement_suggestions.h"

#include <algorithm>

#include "business/class_crc.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

// The weights order the criteria strictly. 1000 exceeds the most the others can add
// (400+200+100+50 = 750), 400 exceeds 350, 200 exceeds 150, and 100 exceeds the light-day part's
// 50. A cell better on an earlier criterion therefore outranks any cell better only on later ones.
constexpr int kFitsKind = 1000;
constexpr int kSeatsEnough = 400;
constexpr int kNewCourseOfDay = 200;
constexpr int kSameRoom = 100;
constexpr int kLightDay = 50;  // less 5 for each lesson the busiest class has that day

}  // namespace

std::string DayOf(const std::string& periodName) {
    const std::string name = db::schema::trimmedPeriodName(periodName);
    if (name.empty()) return {};
    // One UTF-8 character: its lead byte tells its length.
    const auto lead = static_cast<unsigned char>(name[0]);
    // Example: "一" begins with a byte between 0xE0 and 0xEF, so its first 3 bytes are kept. A
    // first character below 0x80 keeps 1 byte.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return name.substr(0, length);
}

namespace {

std::string_view trimmed(std::string_view text) {
    // Only spaces are trimmed, and text made only of spaces gives an empty view. Example: "  实验室 "
    // gives "实验室".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool RoomFits(const std::string& requirement, const std::string& roomType) {
    const std::string_view wanted = trimmed(requirement);
    // An empty or all-space requirement accepts any room type containing "普通" or "多媒体". Any other
    // requirement must equal the trimmed type exactly.
    if (wanted.empty())
        return roomType.find("普通") != std::string::npos || roomType.find("多媒体") != std::string::npos;
    return trimmed(roomType) == wanted;
}

int RankCell(const TTaskSituation& task, const TCandidateCell& cell, std::string* reasons) {
    int score = 0;
    std::vector<std::string> said;
    if (RoomFits(task.roomRequirement, cell.roomType)) {
        score += kFitsKind;
        said.push_back("教室类型合适");
    }
    // A seat count of zero or less also counts as enough.
    if (cell.seats <= 0 || cell.seats >= task.groupSize) {
        score += kSeatsEnough;
        said.push_back("座位足够");
    }
    const std::string day = DayOf(cell.period);
    const auto courses = task.coursesByDay.find(day);
    // A day with no recorded courses for the task's classes also counts as free of this course.
    if (courses == task.coursesByDay.end() || !courses->second.count(task.course)) {
        score += kNewCourseOfDay;
        said.push_back("当天无此课");
    }
    if (task.ownRooms.count(cell.room)) {
        score += kSameRoom;
        said.push_back("同一教室");
    }
    const auto load = task.lessonsByDay.find(day);
    const int lessons = load == task.lessonsByDay.end() ? 0 : load->second;
    // Example: 0 lessons give 50, 3 give 50 - 15 = 35, and 10 or more give 0, so this part stays
    // between 0 and 50.
    score += kLightDay - 5 * std::min(lessons, 10);
    said.push_back("当天已有" + std::to_string(lessons) + "节");
    if (reasons) {
        reasons->clear();
        // The reasons are joined with "，" in the order the criteria were tested.
        for (const auto& s : said) *reasons += (reasons->empty() ? "" : "，") + s;
    }
    return score;
}

void SortSuggestions(std::vector<TSuggestion>& suggestions) {
    std::sort(suggestions.begin(), suggestions.end(), [](const TSuggestion& a, const TSuggestion& b) {
        // Higher score comes first, then the earlier period index, then the room name.
        if (a.score != b.score) return a.score > b.score;
        if (a.cell.periodIndex != b.cell.periodIndex) return a.cell.periodIndex < b.cell.periodIndex;
        return a.cell.room < b.cell.room;
    });
}

TPlacementSuggestions::TPlacementSuggestions(db::Connection& connection, const std::string& undecidedTeacher)
    : connection_(connection), hints_(connection, undecidedTeacher), engine_(connection, undecidedTeacher) {}

std::vector<TCandidateCell> TPlacementSuggestions::FreeCells() {
    std::map<std::string, int> order;
    // Each period code maps to its position in the loaded order. The size is read before the
    // insertion, so the first period gets 0, and a repeated code keeps its first position.
    for (const auto& period : db::schema::loadPeriods(connection_)) order.emplace(period.code, int(order.size()));
    db::Query q(connection_);
    q.open("SELECT c.编号, r.教室, r.类型, r.座位数, p.节时, p.编号 FROM Curriculum c "
           "JOIN Room r ON r.编号 = c.教室 JOIN Period p ON p.编号 = c.节时 WHERE c.是否已排 = 0");
    std::vector<TCandidateCell> cells;
    cells.reserve(q.rowCount());
    // Columns by position: cell code, room, type, seats, period name, period code.
    for (q.first(); !q.eof(); q.next())
        cells.push_back({q.field(0).asText(), q.field(1).asText(), q.field(2).asText(),
                         static_cast<int>(q.field(3).asInteger()), db::schema::trimmedPeriodName(q.field(4).asText()),
                         order[q.field(5).asText()]});
    return cells;
}

TTaskSituation TPlacementSuggestions::SituationOf(const TCrcTaskRemain& task) {
    TTaskSituation situation{task.FRoomRequirement, task.FGroupSize, task.FCourse, {}, {}, {}};
    db::Query q(connection_);
    q.open("SELECT DISTINCT r.教室 FROM Curriculum c JOIN Room r ON r.编号 = c.教室 "
           "WHERE c.排课任务编号 = ? AND c.是否已排 = 1",
           {task.FCode});
    for (const auto& room : q.columnTexts(0)) situation.ownRooms.insert(room);

    const auto classes = engine_.TaskClasses(task.FCode, task.FTeachingGroup);
    // Without classes, the course and load maps stay empty, so every day counts as free of the
    // course and as light.
    if (classes.empty()) return situation;
    db::Params params(classes.begin(), classes.end());
    // Each class's lessons with their course: the course of the task's first course-plan task.
    q.open("SELECT cl.班级, p.节时, (SELECT co.课程 FROM CoursePlanTask x "
           "  LEFT JOIN CoursePlan pl ON pl.编号 = x.开课编号 LEFT JOIN Course co ON co.编号 = pl.课程编号 "
           "  WHERE x.排课任务编号 = c.排课任务编号 ORDER BY x.ID LIMIT 1) "
           "FROM Class cl CROSS JOIN CoursePlanTask cpt CROSS JOIN Curriculum c "
           "JOIN Period p ON p.编号 = c.节时 "
           "WHERE cpt.班号 = cl.班号 AND c.排课任务编号 = cpt.排课任务编号 AND cl.班级 IN (" + placeholders(classes.size()) + ") AND cpt.排课任务编号 <> '' AND c.是否已排 = 1",
           params);
    // Lessons are counted per class and day, and lessonsByDay keeps the largest count. Class A
    // with 2 lessons on 一 and class B with 3 give 3.
    std::map<std::pair<std::string, std::string>, int> perClassDay;
    for (q.first(); !q.eof(); q.next()) {
        const std::string day = DayOf(q.field(1).asText());
        // The day's course set collects the courses of all the task's classes together.
        situation.coursesByDay[day].insert(q.field(2).asText());
        const int n = ++perClassDay[{q.field(0).asText(), day}];
        situation.lessonsByDay[day] = std::max(situation.lessonsByDay[day], n);
    }
    return situation;
}

std::vector<TSuggestion> TPlacementSuggestions::ForTask(const std::string& taskCode, std::size_t limit) {
    const TTaskHints hints = hints_.ForTask(taskCode);
    // With no period left there is nothing to suggest, and the free cells are not read.
    if (hints.task.FPeriodsToPlace <= 0) return {};
    const TTaskSituation situation = SituationOf(hints.task);
    std::vector<TSuggestion> suggestions;
    for (auto& cell : FreeCells()) {
        // Each cell is judged as free and with its own room, so a wish on that room rules it out,
        // as it would in PlaceTask.
        if (hints.At(cell.period, false, cell.room) != DropHint::Place) continue;
        TSuggestion s{std::move(cell), 0, {}};
        s.score = RankCell(situation, s.cell, &s.reasons);
        suggestions.push_back(std::move(s));
    }
    SortSuggestions(suggestions);
    // A limit of 0 keeps every suggestion. Otherwise only the best `limit` cells remain.
    if (limit && suggestions.size() > limit) suggestions.resize(limit);
    return suggestions;
}

}  // namespace business
