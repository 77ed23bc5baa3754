#pragma once
// Where a task's next period would best go: the free cells where the placement engine
// would place it, best first. Better, in this order: a room of the kind the task asks for
// (its 教室要求; a task that asks for nothing goes to a general room, "普通" or "多媒体"), a
// room with seats enough for its group, a day on which none of its classes has this course
// yet, the room its other periods already use, and a day on which its classes have fewer
// lessons. Ties go to the earlier period, then to the room first by name.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "business/placement_hints.h"
#include "db/connection.h"

namespace business {

// A free cell as the ranking sees it.
struct TCandidateCell {
    std::string cellCode;
    std::string room;
    std::string roomType;
    int seats = 0;
    std::string period;  // trimmed name
    int periodIndex = 0;  // in the week's order
};

// What the ranking knows of the task and its classes.
struct TTaskSituation {
    std::string roomRequirement;
    int groupSize = 0;
    std::string course;
    std::set<std::string> ownRooms;                        // rooms of its placed periods
    std::map<std::string, std::set<std::string>> coursesByDay;  // its classes' courses, by day
    std::map<std::string, int> lessonsByDay;               // its classes' most lessons on a day
};

struct TSuggestion {
    TCandidateCell cell;
    int score = 0;
    std::string reasons;  // what counted for it, for the user
};

// The day of a period: the first character of its name ("一" of "一12D").
std::string DayOf(const std::string& periodName);
// Whether the room is of the kind the requirement asks for.
bool RoomFits(const std::string& requirement, const std::string& roomType);
// The cell's place in the order; higher is better. `reasons` (when given) gets what counted.
int RankCell(const TTaskSituation& task, const TCandidateCell& cell, std::string* reasons = nullptr);
// Best first, as the ranking orders them.
void SortSuggestions(std::vector<TSuggestion>& suggestions);

class TPlacementSuggestions {
public:
    TPlacementSuggestions(db::Connection& connection, const std::string& undecidedTeacher);

    // The free cells where the task would be placed, best first; at most `limit` (0: all).
    // Empty when the task has no period left. Throws db::Error when there is no such task.
    std::vector<TSuggestion> ForTask(const std::string& taskCode, std::size_t limit = 0);

    // Every free cell of the timetable.
    std::vector<TCandidateCell> FreeCells();
    // The task's situation as the file holds it.
    TTaskSituation SituationOf(const TCrcTaskRemain& task);

private:
    db::Connection& connection_;
    TPlacementHints hints_;
    TCrcDBProcess engine_;
};

}  // namespace business
