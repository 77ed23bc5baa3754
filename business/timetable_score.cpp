/*
 * Turns an evaluation of a college's timetable into sentences a user can read.
 * ScoreCollegeTimetable loads the timetable and has EvaluateTimetable cost it. It then hands the
 * cost to DescribeCostPlaces, which writes one Chinese sentence per costed place, attaches the
 * room and period of a lesson that shows it, and orders the list with hard parts first.
 */
#include "business/timetable_score.h"

#include <algorithm>

namespace business {

namespace {

// Index 0 is Monday through 6 for Sunday; any other day, negative included, gives an empty name,
// so the sentence still forms.
std::string dayName(int day) {
    static const char* const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return day >= 0 && day < 7 ? names[day] : "";
}

std::string text(int n) {
    return std::to_string(n);
}

}  // namespace

std::vector<TScorePlace> DescribeCostPlaces(const TCollegeTimetable& college,
                                            const TTimetableCost& cost) {
    const TTimetableProblem& problem = college.problem;
    // A lesson that shows the place: of the task, or of the class, in the period when given.
    auto lessonOf = [&](const TCostPlace& place) -> const TLesson* {
        // Scans in timetable order and returns the first placed lesson that agrees with every
        // field the place sets; a field of -1 is not tested, so a place naming only a task yields
        // any placed lesson of that task.
        for (const auto& lesson : college.timetable) {
            if (lesson.period == -1 || (place.period != -1 && lesson.period != place.period))
                continue;
            if (place.room != -1 && lesson.room != place.room) continue;
            const auto& task = problem.tasks[lesson.task];
            if (place.task != -1 && lesson.task != place.task) continue;
            if (place.teacher != -1 && task.teacher != place.teacher) continue;
            if (place.cls != -1 && std::find(task.classes.begin(), task.classes.end(), place.cls) ==
                                       task.classes.end())
                continue;
            return &lesson;
        }
        return nullptr;
    };

    std::vector<TScorePlace> places;
    for (const auto& place : cost.places) {
        TScorePlace said;
        said.part = place.part;
        said.cost = place.cost;
        // A name is empty when its index is -1, so a sentence of a part that lacks it just has a
        // gap; the teacher wins over the class when a place names both.
        const std::string task = place.task != -1 ? college.taskCodes[place.task] : "";
        const std::string room = place.room != -1 ? problem.rooms[place.room].name : "";
        const std::string period = place.period != -1 ? college.periodNames[place.period] : "";
        const std::string day =
            place.period != -1 ? dayName(problem.periods[place.period].day) : "";
        const std::string who = place.teacher != -1 ? problem.teachers[place.teacher].name
                                : place.cls != -1   ? problem.classes[place.cls].name
                                                    : "";
        switch (place.part) {
            case TCostPart::TeacherClash:
            case TCostPart::ClassClash:
                said.text = who + " " + period + " 同时有 " + text(place.count) + " 节";
                break;
            case TCostPart::RoomClash:
                said.text = room + " " + period + " 同时有 " + text(place.count) + " 节";
                break;
            case TCostPart::TaskTwiceInPeriod:
                said.text = task + " " + period + " 同时有 " + text(place.count) + " 节";
                break;
            case TCostPart::Unplaced:
                said.text = task + " 待排 " + text(place.count) + " 节";
                break;
            case TCostPart::TeacherForbidden:
            case TCostPart::ClassForbidden:
                said.text = who + " " + period + " 不可排，却排了 " + task;
                break;
            case TCostPart::RoomForbidden:
            case TCostPart::NoCell:
                said.text = room + " " + period + " 不可排，却排了 " + task;
                break;
            case TCostPart::TaskForbidden:
                said.text = task + " 不可排在 " + period;
                break;
            case TCostPart::ForbiddenRoom:
                said.text = task + " 不可用 " + room;
                break;
            case TCostPart::RoomCapacity:
                said.text = task + " 在 " + room + " 超出座位 " + text(place.count) + " 人";
                break;
            case TCostPart::MinWorkingDays:
                // Reads the task's own minDays, so a place of this part must name a task.
                said.text = task + " 只排在 " + text(place.count) + " 天，应至少 " +
                            text(problem.tasks[place.task].minDays) + " 天";
                break;
            case TCostPart::IsolatedLesson:
                said.text = who + " " + day + " 孤立一节";
                break;
            case TCostPart::RoomStability:
                said.text = task + " 用了 " + text(place.count) + " 个教室";
                break;
            case TCostPart::RoomKind:
                said.text = task + " 在 " + room + " 教室类型不符";
                break;
        }
        // With no matching placed lesson, room and period stay empty; otherwise both come from the
        // lesson found, which for a place with no room of its own can be any room that lesson
        // uses.
        if (const TLesson* lesson = lessonOf(place)) {
            said.room = problem.rooms[lesson->room].name;
            said.period = college.periodNames[lesson->period];
        }
        places.push_back(std::move(said));
    }
    // Hard parts are those whose enum value is below kFirstSoftPart, so a hard place of cost 1
    // precedes a soft one of cost 100; within each group higher cost comes first, and stable_sort
    // keeps the evaluation's order among equal costs.
    std::stable_sort(places.begin(), places.end(), [](const TScorePlace& a, const TScorePlace& b) {
        const bool hardA = static_cast<int>(a.part) < kFirstSoftPart,
                   hardB = static_cast<int>(b.part) < kFirstSoftPart;
        if (hardA != hardB) return hardA;
        return a.cost > b.cost;
    });
    return places;
}

TTimetableScore ScoreCollegeTimetable(db::Connection& connection,
                                      const std::string& undecidedTeacher) {
    // The evaluation and the description both read this one loaded copy, so the sentences describe
    // the timetable that was costed.
    const TCollegeTimetable college = LoadCollegeTimetable(connection, undecidedTeacher);
    TTimetableScore score;
    score.cost = EvaluateTimetable(college.problem, college.timetable);
    score.places = DescribeCostPlaces(college, score.cost);
    // Counts every lesson, placed or not.
    score.lessons = static_cast<int>(college.timetable.size());
    return score;
}

}  // namespace business
