/*
 * Builds the placement search's picture of the timetable from the database and keeps it current in
 * memory. The constructor reads periods, then tasks and their classes, then cells (registering
 * lessons already placed), then wishes. Occupy and Release keep the free lists, each task's cells
 * and the teacher and class sets by period in step with one another. Clashes and Blockers read
 * those sets over a period's meets list. Candidates and Freedom combine them with the free lists,
 * the cached room fit and the wishes.
 */
#include "business/auto_placement_model.h"

#include <algorithm>

#include "business/wishes.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

// Example: "AB" ends with "B" and with "AB"; a tail longer than the text never matches.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps first-seen order; empty values and repeats are dropped.
void addUnique(std::vector<std::string>& list, const std::string& value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

TAutoPlacementModel::TAutoPlacementModel(db::Connection& connection, TCrcDBProcess& engine) {
    std::map<std::string, int> periodIndex;
    // Periods keep the order loadPeriods gives, and that position is each period's number
    // everywhere below.
    for (const auto& p : db::schema::loadPeriods(connection)) {
        periodIndex.emplace(p.code, static_cast<int>(periods.size()));
        periods.push_back({p.code, p.name, {}});
    }
    // A name ends with itself, so each period's meets list holds at least itself; a period named
    // "B" also lists every period whose name ends with "B".
    for (auto& p : periods)
        for (std::size_t other = 0; other < periods.size(); ++other)
            if (endsWith(periods[other].name, p.name)) p.meets.push_back(static_cast<int>(other));

    db::Query q(connection);
    q.open("SELECT 编号, 课程, 排课班, 主讲教师, 已排节, 待排节, 教室要求, 排课人数, 是否合班 FROM vCrcTaskRemain");
    for (q.first(); !q.eof(); q.next()) {
        Task task;
        task.record.FCode = q.field(0).asText();
        task.record.FCourse = q.field(1).asText();
        task.record.FTeachingGroup = q.field(2).asText();
        task.record.FTeacher = q.field(3).asText();
        task.record.FPeriodsPlaced = static_cast<int>(q.field(4).asInteger());
        task.record.FPeriodsToPlace = static_cast<int>(q.field(5).asInteger());
        task.record.FRoomRequirement = q.field(6).asText();
        task.record.FGroupSize = static_cast<int>(q.field(7).asInteger());
        task.record.FIsCombined = q.field(8).asBool();
        task.testsTeacher = !engine.IsUndecided(task.record.FTeacher);
        task.open = task.record.FPeriodsToPlace;
        tasks.emplace(task.record.FCode, std::move(task));
    }
    // The classes of each task's course-plan tasks, as the engine looks them up.
    q.open("SELECT cpt.排课任务编号, cl.班级 FROM CoursePlanTask cpt JOIN Class cl ON cl.班号 = cpt.班号 "
           "WHERE cpt.排课任务编号 <> '' ORDER BY cpt.ID");
    // Rows for tasks not read from vCrcTaskRemain are skipped; each class both occupies the task's
    // lessons and is tested for it.
    for (q.first(); !q.eof(); q.next()) {
        const auto it = tasks.find(q.field(0).asText());
        if (it == tasks.end()) continue;
        addUnique(it->second.occupies, q.field(1).asText());
        addUnique(it->second.tested, q.field(1).asText());
    }
    // The teaching group's name is tested but never occupied, so it blocks only when some task
    // occupies a class of that name.
    for (auto& [code, task] : tasks) addUnique(task.tested, task.record.FTeachingGroup);

    // Both are sized by period before any cell is read, since Occupy below indexes them.
    cellsByPeriod_.resize(periods.size());
    freeByPeriod_.resize(periods.size());
    q.open("SELECT c.编号, r.教室, r.类型, r.座位数, c.节时, c.是否已排, c.排课任务编号 FROM Curriculum c "
           "JOIN Room r ON r.编号 = c.教室 ORDER BY r.教室");
    // Rows come ordered by room name, so cell indexes run room by room, which Candidates'
    // tie-break relies on.
    for (q.first(); !q.eof(); q.next()) {
        const auto period = periodIndex.find(q.field(4).asText());
        // A cell whose period code is not among the periods is left out of the model.
        if (period == periodIndex.end()) continue;
        Cell cell;
        cell.place = {q.field(0).asText(), q.field(1).asText(), q.field(2).asText(),
                      static_cast<int>(q.field(3).asInteger()), periods[period->second].name, period->second};
        cell.period = period->second;
        const int index = static_cast<int>(cells.size());
        cellIndex_.emplace(cell.place.cellCode, index);
        cellsByPeriod_[cell.period].push_back(index);
        // Every cell starts free: its slot is the free list's length just before it is appended.
        freeSlot_.push_back(static_cast<int>(freeByPeriod_[cell.period].size()));
        freeByPeriod_[cell.period].push_back(index);
        cells.push_back(std::move(cell));
        // A lesson already placed is registered with byRun false, so the search may not move it; a
        // cell marked placed for a task not read above stays free here. Occupy needs the task and
        // its classes, which is why tasks and course-plan classes are read first.
        if (q.field(5).asBool() && tasks.count(q.field(6).asText())) Occupy(index, q.field(6).asText(), false);
    }

    const TWishBook wishes(connection);
    std::map<std::string, std::vector<int>> cellsOfRoom;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& place = cells[i].place;
        closed_.push_back(!wishes.RoomRefusal({}, place.room, place.period).empty());
        cellsOfRoom[place.room].push_back(static_cast<int>(i));
    }
    for (auto& [code, task] : tasks) {
        for (const auto& p : periods) task.forbidden.push_back(!wishes.PeriodRefusal(code, p.name).empty());
        // A forbidden room refuses the task every cell of that room, in every period.
        for (const auto& room : wishes.RoomsForbidden(code))
            if (const auto it = cellsOfRoom.find(room); it != cellsOfRoom.end())
                task.refused.insert(it->second.begin(), it->second.end());
    }
}

// Takes the cell out of its period's free list in constant time by moving the list's last entry
// into its slot. Example: free list [4, 7, 9], occupying 4 (slot 0) leaves [9, 7] with
// freeSlot_[9] = 0. The cell must be free, since an occupied cell's slot is stale.
void TAutoPlacementModel::Occupy(int cell, const std::string& taskCode, bool byRun) {
    Cell& c = cells[cell];
    c.task = taskCode;
    c.placedByRun = byRun;
    auto& free = freeByPeriod_[c.period];
    const int slot = freeSlot_[cell];
    free[slot] = free.back();
    freeSlot_[free[slot]] = slot;
    free.pop_back();
    cellsOfTask_[taskCode].insert(cell);
    const Task& task = tasks.at(taskCode);
    // Gives a name's vector one set per period on first use, so indexing it by period is valid.
    auto slots = [this](std::map<std::string, std::vector<std::set<int>>>& byName, const std::string& name) {
        auto& v = byName[name];
        if (v.empty()) v.resize(periods.size());
        return &v;
    };
    (*slots(teacherCells_, task.record.FTeacher))[c.period].insert(cell);
    for (const auto& cls : task.occupies) (*slots(classCells_, cls))[c.period].insert(cell);
}

// The cell must be occupied; it goes back at the end of its period's free list, so that list keeps
// no order.
void TAutoPlacementModel::Release(int cell) {
    Cell& c = cells[cell];
    const Task& task = tasks.at(c.task);
    teacherCells_[task.record.FTeacher][c.period].erase(cell);
    for (const auto& cls : task.occupies) classCells_[cls][c.period].erase(cell);
    cellsOfTask_[c.task].erase(cell);
    freeSlot_[cell] = static_cast<int>(freeByPeriod_[c.period].size());
    freeByPeriod_[c.period].push_back(cell);
    c.task.clear();
    c.placedByRun = false;
}

int TAutoPlacementModel::CellIndex(const std::string& cellCode) const {
    const auto it = cellIndex_.find(cellCode);
    return it == cellIndex_.end() ? -1 : it->second;
}

// Unions the cells of the task's teacher (when tested) and of each tested class over every period
// in this period's meets list.
std::set<int> TAutoPlacementModel::Blockers(const Task& task, int period) const {
    std::set<int> found;
    auto collect = [&](const std::map<std::string, std::vector<std::set<int>>>& byName, const std::string& name) {
        const auto it = byName.find(name);
        if (it == byName.end()) return;
        for (int p : periods[period].meets) found.insert(it->second[p].begin(), it->second[p].end());
    };
    if (task.testsTeacher) collect(teacherCells_, task.record.FTeacher);
    for (const auto& cls : task.tested) collect(classCells_, cls);
    return found;
}

// Example: blockers {5} with ignoring 5 is no clash; {5, 8} with ignoring 5 is one, since 8 still
// stands.
bool TAutoPlacementModel::Clashes(const Task& task, int period, int ignoring) const {
    const std::set<int> blockers = Blockers(task, period);
    return !(blockers.empty() || (blockers.size() == 1 && *blockers.begin() == ignoring));
}

// An entry is built once per room requirement and group size, over all cells; a room whose seat
// count is 0 or less fits any size. The returned reference stays valid because map entries never
// move.
const std::vector<char>& TAutoPlacementModel::fitting(const Task& task) const {
    auto [it, added] = fitting_.try_emplace({task.record.FRoomRequirement, task.record.FGroupSize});
    if (added) {
        it->second.resize(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& place = cells[i].place;
            it->second[i] = RoomFits(task.record.FRoomRequirement, place.roomType) &&
                            (place.seats <= 0 || place.seats >= task.record.FGroupSize);
        }
    }
    return it->second;
}

// Counts free, fitting and unclosed cells in every period that is neither forbidden for the task
// nor clashing.
int TAutoPlacementModel::Freedom(const Task& task) const {
    const auto& fits = fitting(task);
    int free = 0;
    for (std::size_t p = 0; p < periods.size(); ++p) {
        if (task.forbidden[p] || Clashes(task, static_cast<int>(p))) continue;
        for (int cell : freeByPeriod_[p]) free += fits[cell] && !closed_[cell];
    }
    return free;
}

// Collects the rooms the task already uses and, per day, the courses of all its tested classes and
// the largest lesson count any one of them has. Example: class A with 3 lessons and class B with 2
// on one day give that day 3.
TTaskSituation TAutoPlacementModel::situationOf(const Task& task) const {
    TTaskSituation situation{task.record.FRoomRequirement, task.record.FGroupSize, task.record.FCourse, {}, {}, {}};
    const auto own = cellsOfTask_.find(task.record.FCode);
    if (own != cellsOfTask_.end())
        for (int cell : own->second) situation.ownRooms.insert(cells[cell].place.room);
    for (const auto& cls : task.tested) {
        const auto it = classCells_.find(cls);
        if (it == classCells_.end()) continue;
        std::map<std::string, int> lessons;
        for (std::size_t p = 0; p < periods.size(); ++p) {
            if (it->second[p].empty()) continue;
            const std::string day = DayOf(periods[p].name);
            lessons[day] += static_cast<int>(it->second[p].size());
            for (int cell : it->second[p]) situation.coursesByDay[day].insert(tasks.at(cells[cell].task).record.FCourse);
        }
        for (const auto& [day, n] : lessons) situation.lessonsByDay[day] = std::max(situation.lessonsByDay[day], n);
    }
    return situation;
}

// Walks the periods in order, skipping forbidden and clashing ones, and ranks each open, unrefused
// and, when asked, fitting cell by RankCell.
std::vector<int> TAutoPlacementModel::Candidates(const Task& task, bool fittingOnly, int ignoring) const {
    const TTaskSituation situation = situationOf(task);
    const auto& fits = fitting(task);
    std::vector<std::pair<int, int>> ranked;  // score, cell
    for (std::size_t p = 0; p < periods.size(); ++p) {
        if (task.forbidden[p] || Clashes(task, static_cast<int>(p), ignoring)) continue;
        auto consider = [&](int cell) {
            if (closed_[cell] || task.refused.count(cell) || (fittingOnly && !fits[cell])) return;
            ranked.emplace_back(RankCell(situation, cells[cell].place), cell);
        };
        for (int cell : freeByPeriod_[p]) consider(cell);
        // The ignored cell is occupied and so not in the free list; it is offered explicitly, in
        // its own period only.
        if (ignoring >= 0 && cells[ignoring].period == static_cast<int>(p)) consider(ignoring);
    }
    // Ties keep the week's order, then the rooms' (cells are numbered room by room).
    std::stable_sort(ranked.begin(), ranked.end(), [this](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        if (cells[a.second].period != cells[b.second].period) return cells[a.second].period < cells[b.second].period;
        return a.second < b.second;
    });
    std::vector<int> result;
    result.reserve(ranked.size());
    for (const auto& [score, cell] : ranked) result.push_back(cell);
    return result;
}

}  // namespace business
