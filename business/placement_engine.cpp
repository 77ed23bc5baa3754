/*
 * Places, removes and moves a task's period in the room timetable, each inside a db::Transaction
 * that is committed only after every check and save has succeeded. PlaceTask reloads the task and
 * the cell, asks TWishBook for a refusal, then runs findConflict. findConflict gathers the periods
 * that meet the cell's period and tests the teacher there (unless the teacher is the placeholder),
 * then the task's classes. RemoveTask gives the period back to its task. MoveTask chains
 * RemoveTask and PlaceTask on copies inside its own transaction. Exceptions from the store become
 * an Error outcome carrying the exception's text.
 */
#include "business/placement_engine.h"

#include <algorithm>

#include "business/wishes.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

namespace {

std::string missingTask(const TCrcTaskRemain& task) { return "找不到排课任务：" + task.FCode; }

std::string missingCell(const TRoomCrc& cell) {
    return "找不到教室课表单元：" + (cell.FCode.empty() ? cell.FRoom + " " + cell.FPeriod : cell.FCode);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TCrcDBProcess::TCrcDBProcess(db::Connection& connection, std::string undecidedTeacher)
    : connection_(connection),
      undecidedTeacher_(std::move(undecidedTeacher)),
      tasks_(connection),
      cells_(connection),
      classes_(connection),
      planTasks_(connection) {}

PlacementOutcome TCrcDBProcess::PlaceTask(TCrcTaskRemain& task, TRoomCrc& cell,
                                          std::string& message) {
    // Cleared first, so a NothingDone outcome comes back with an empty message.
    message.clear();
    try {
        // The write lock is taken before anything is read: what is checked is still true
        // when it is written, whatever another program does meanwhile.
        db::Transaction tx(connection_);
        if (!tasks_.LoadTask(task)) {
            message = missingTask(task);
            return PlacementOutcome::Error;
        }
        if (!cells_.LoadCell(cell)) {
            message = missingCell(cell);
            return PlacementOutcome::Error;
        }
        // Checked after both loads, so the stored state decides. A cell already placed, or a task
        // whose remaining count is exactly zero, is left untouched.
        if (cell.FPlaced || task.FPeriodsToPlace == 0) return PlacementOutcome::NothingDone;

        // A wish (不排时间) refuses like a clash, before it, since no move elsewhere lifts it.
        message = TWishBook(connection_, task.FCode).Refusal(task.FCode, cell.FRoom, cell.FPeriod);
        if (!message.empty()) return PlacementOutcome::Refused;

        // findConflict and TaskClasses read the probe's period, teacher, task code and teaching
        // group, taken from the cell and the task.
        TRoomCrc probe;
        probe.FPeriod = cell.FPeriod;
        probe.FRoomType = cell.FRoomType;
        probe.FRoom = cell.FRoom;
        probe.FCrcTaskCode = task.FCode;
        probe.FTeacher = task.FTeacher;
        probe.FIsCombined = task.FIsCombined;
        probe.FTeachingGroup = task.FTeachingGroup;
        message = findConflict(probe);
        if (!message.empty()) return PlacementOutcome::Refused;

        cell.FCrcTaskCode = task.FCode;
        cell.FWeight = 100;
        // Example: a task with 2 periods placed and 3 to place becomes 3 and 2. The task is saved
        // before the cell, and a failing save throws, so the commit below is not reached.
        task.FPeriodsPlaced += 1;
        task.FPeriodsToPlace -= 1;
        if (!tasks_.SaveTaskCounters(task)) throw db::Error("排课任务无法保存：" + task.FCode);
        cell.FPlaced = true;
        if (!cells_.SaveCell(cell)) throw db::Error("教室课表单元无法保存：" + cell.FCode);
        tx.commit();
        message = "排入: " + cell.FPeriod + " " + cell.FRoom + " (" + task.FCourse + " " +
                  task.FTeachingGroup + " " + task.FTeacher + " " + cell.FMemo + ")";
        return PlacementOutcome::Done;
    } catch (const std::exception& e) {
        message = e.what();
        return PlacementOutcome::Error;
    }
}

bool TCrcDBProcess::CheckConflicts(const TRoomCrc& probe, std::string& message) {
    try {
        message = findConflict(probe);
    } catch (const std::exception& e) {
        message = e.what();
    }
    return !message.empty();
}

std::string TCrcDBProcess::findConflict(const TRoomCrc& probe) {
    // The teacher and the classes are tested in every period that meets this one, not only in the
    // cell's own period code.
    const auto periods = periodsEndingWith(probe.FPeriod);
    std::string message;
    // Reset on each check. ConflictText fills it with the lesson in the way, so afterwards it
    // holds the last blocker found (the class one when both exist), or only the period when there
    // is none.
    FClassProbe = TClassCrc{};
    FClassProbe.FPeriod = probe.FPeriod;
    if (!IsUndecided(probe.FTeacher)) {
        if (auto cell = classes_.FindTeacherBusy(probe.FTeacher, periods))
            message = ConflictText(kTeacherConflict, *cell);
    }
    // A class conflict replaces a teacher conflict.
    if (auto cell = classes_.FindClassesBusy(TaskClasses(probe.FCrcTaskCode, probe.FTeachingGroup), periods))
        message = ConflictText(kClassConflict, *cell);
    return message;
}

bool TCrcDBProcess::IsUndecided(const std::string& teacher) const {
    // An empty placeholder name matches no teacher. Otherwise any teacher whose name contains it
    // counts, e.g. a placeholder "X" covers "X2".
    return !undecidedTeacher_.empty() && teacher.find(undecidedTeacher_) != std::string::npos;
}

// Periods whose name ends with this one's, so "一12D" also meets lessons of "周一12D".
std::vector<std::string> TCrcDBProcess::periodsEndingWith(const std::string& period) {
    // Both names are trimmed before comparing, and the result keeps the Period table's ID order.
    // The period itself is always included, since a name ends with itself.
    const std::string wanted = db::schema::trimmedPeriodName(period);
    std::vector<std::string> codes;
    db::Query q(connection_);
    q.open("SELECT 编号, 节时 FROM Period ORDER BY ID");
    for (q.first(); !q.eof(); q.next())
        if (endsWith(db::schema::trimmedPeriodName(q["节时"].asText()), wanted))
            codes.push_back(q["编号"].asText());
    return codes;
}

// Taking the course-plan tasks for a single-class task too means a renamed group cannot
// hide its class.
std::vector<std::string> TCrcDBProcess::TaskClasses(const std::string& taskCode, const std::string& teachingGroup) {
    FPlanTaskProbe = TCoursePlanTask{};
    FPlanTaskProbe.FCrcTaskCode = taskCode;
    std::vector<std::string> classes;
    planTasks_.ListTaskLines(FPlanTaskProbe, "班级", "1=1", {}, classes);
    // The teaching group is added only when it is non-empty and not yet in the list, so it is not
    // listed twice.
    if (!teachingGroup.empty() && std::find(classes.begin(), classes.end(), teachingGroup) == classes.end())
        classes.push_back(teachingGroup);
    return classes;
}

std::string TCrcDBProcess::ConflictText(const std::string& kind, const std::string& cellCode) {
    TRoomCrc busy;
    busy.FCode = cellCode;
    // The blocking cell is loaded by code to word the message. Its fields are also copied into
    // FClassProbe, so a window can show the lesson in the way.
    cells_.LoadCell(busy);
    FClassProbe.FPeriod = busy.FPeriod;
    FClassProbe.FRoom = busy.FRoom;
    FClassProbe.FCourse = busy.FCourse;
    FClassProbe.FTeachingGroup = busy.FTeachingGroup;
    FClassProbe.FTeacher = busy.FTeacher;
    FClassProbe.FMemo = busy.FMemo;
    FClassProbe.FTaskCode = busy.FCrcTaskCode;
    return kind + busy.FPeriod + "，" + busy.FRoom + "，(" + busy.FCourse + "，" +
           busy.FTeachingGroup + "，" + busy.FTeacher + "，" + busy.FMemo + ")";
}

PlacementOutcome TCrcDBProcess::RemoveTask(TRoomCrc& cell, TCrcTaskRemain& task,
                                           std::string& message) {
    message.clear();
    try {
        db::Transaction tx(connection_);
        if (!cells_.LoadCell(cell)) {
            message = missingCell(cell);
            return PlacementOutcome::Error;
        }
        if (!cell.FPlaced) return PlacementOutcome::NothingDone;
        // The task given the period back is the one recorded in the cell, whatever code the caller
        // put in task.
        task.FCode = cell.FCrcTaskCode;
        // A cell whose task is gone (an occupancy mark, a task deleted since) is freed all
        // the same: there are no counters to give the period back to.
        const bool counted = tasks_.LoadTask(task);
        // Worded before the fields below are cleared, because FMemo, which it names, is emptied.
        const std::string removal = "删除：" + cell.FPeriod + "，" + cell.FRoom + "，(" +
                                    cell.FCourse + "，" + cell.FTeachingGroup + "，" +
                                    cell.FTeacher + "，" + cell.FMemo + ")";
        cell.FPlaced = false;
        cell.FCrcTaskCode.clear();
        cell.FWeight = 0;
        cell.FMemo.clear();
        // Example: 3 placed and 2 to place become 2 placed and 3 to place.
        if (counted) {
            task.FPeriodsToPlace += 1;
            task.FPeriodsPlaced -= 1;
            if (!tasks_.SaveTaskCounters(task)) throw db::Error("排课任务无法保存：" + task.FCode);
        }
        if (!cells_.SaveCell(cell)) throw db::Error("教室课表单元无法保存：" + cell.FCode);
        tx.commit();
        message = removal;
        return PlacementOutcome::Done;
    } catch (const std::exception& e) {
        message = e.what();
        return PlacementOutcome::Error;
    }
}

PlacementOutcome TCrcDBProcess::MoveTask(TRoomCrc& from, TRoomCrc& to, TCrcTaskRemain& task,
                                         std::string& removal, std::string& placement) {
    removal.clear();
    placement.clear();
    // Copies carry the work, so that a refused move leaves the caller's records as they were.
    TRoomCrc leaving = from;
    TRoomCrc arriving = to;
    TCrcTaskRemain removed;
    try {
        db::Transaction tx(connection_);
        if (!cells_.LoadCell(arriving)) {
            placement = missingCell(arriving);
            return PlacementOutcome::Error;
        }
        // A taken destination ends the move before anything is removed, with both messages empty.
        if (arriving.FPlaced) return PlacementOutcome::NothingDone;
        PlacementOutcome outcome = RemoveTask(leaving, removed, removal);
        if (outcome != PlacementOutcome::Done) return outcome;
        TCrcTaskRemain moved;
        // Only the code is carried over. PlaceTask reloads the task, so it sees the counters as
        // RemoveTask left them, with one more period to place.
        moved.FCode = removed.FCode;
        outcome = PlaceTask(moved, arriving, placement);
        // On refusal or error the removal text is cleared, so only placement says why. The
        // caller's from, to and task are assigned only after the commit.
        if (outcome != PlacementOutcome::Done) {
            removal.clear();
            return outcome;
        }
        tx.commit();
        from = leaving;
        to = arriving;
        task = moved;
        return outcome;
    } catch (const std::exception& e) {
        removal.clear();
        placement = e.what();
        return PlacementOutcome::Error;
    }
}

}  // namespace business
