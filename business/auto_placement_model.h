#pragma once
// The timetable as the automatic placement sees it while it works: every cell, who is busy
// in which period, and what each class has on each day, held in memory so that choosing a
// cell costs no query. It follows the placement engine's rules (a period meets every
// period whose name ends with its own; the placeholder teacher is never tested; a task is
// tested for the classes of its course-plan tasks and its teaching group's name); the
// engine still judges every placement, and a cell it refuses is not offered again. Cells a
// wish (不排时间) forbids are never offered.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "business/placement_engine.h"
#include "business/placement_suggestions.h"
#include "db/connection.h"

namespace business {

class TAutoPlacementModel {
public:
    struct Period {
        std::string code, name;
        std::vector<int> meets;  // periods whose name ends with this one's: they clash with it
    };
    struct Cell {
        TCandidateCell place;
        int period = 0;
        std::string task;          // empty: free
        bool placedByRun = false;  // only these may be moved
    };
    struct Task {
        TCrcTaskRemain record;
        bool testsTeacher = true;          // false for the placeholder teacher
        std::vector<std::string> tested;   // classes it is tested for
        std::vector<std::string> occupies; // classes its lessons keep busy
        int open = 0;                      // periods still to place
        std::set<int> refused;             // cells the engine refused it, or its rooms' wishes
        std::vector<char> forbidden;       // by period: a wish of its teacher, classes or own
    };

    // Reads every cell and task of the file.
    TAutoPlacementModel(db::Connection& connection, TCrcDBProcess& engine);

    std::vector<Period> periods;
    std::vector<Cell> cells;
    std::map<std::string, Task> tasks;  // by code

    // Whether a lesson of the task in the period would meet another lesson of its teacher or
    // of one of its classes; `ignoring` (a cell) is taken as already gone.
    bool Clashes(const Task& task, int period, int ignoring = -1) const;
    // The lessons in the way of the task in the period.
    std::set<int> Blockers(const Task& task, int period) const;
    // Free cells where the task may go now, best first; `fittingOnly`: rooms of the kind it
    // asks for with seats enough. `ignoring` as above, that cell counted free too.
    std::vector<int> Candidates(const Task& task, bool fittingOnly, int ignoring = -1) const;
    // How many cells are left for it: the harder, the fewer.
    int Freedom(const Task& task) const;

    void Occupy(int cell, const std::string& task, bool byRun);
    void Release(int cell);
    int CellIndex(const std::string& cellCode) const;

private:
    TTaskSituation situationOf(const Task& task) const;
    // Which cells are rooms of the kind the task asks for with seats enough, by cell; kept
    // for each kind of request, since many tasks ask alike.
    const std::vector<char>& fitting(const Task& task) const;

    std::vector<std::vector<int>> cellsByPeriod_;
    std::vector<std::vector<int>> freeByPeriod_;  // in no order
    std::vector<int> freeSlot_;                   // each free cell's place in its period's list
    std::vector<char> closed_;                    // by cell: the room's wishes forbid the period
    std::map<std::string, std::set<int>> cellsOfTask_;
    mutable std::map<std::pair<std::string, int>, std::vector<char>> fitting_;
    std::map<std::string, int> cellIndex_;
    std::map<std::string, std::vector<std::set<int>>> teacherCells_;  // by teacher, by period
    std::map<std::string, std::vector<std::set<int>>> classCells_;    // by class, by period
};

}  // namespace business
