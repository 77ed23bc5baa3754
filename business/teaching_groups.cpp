/*
 * Links course-plan tasks to scheduling (CrcTask) records and undoes the link. Both setting
 * functions read each course-plan task through freeTask, which refuses one that is already set.
 * They then insert a CrcTask built from that task's counters and write the new CrcTask code, with
 * the grouping fields, back into the course-plan task. ResetCrcTask checks for placed periods and
 * for the term, frees the course-plan tasks and deletes the CrcTask. Every function commits its
 * transaction only after its last step; a thrown db::Error or an early return leaves before
 * commit.
 */
#include "business/teaching_groups.h"

#include <algorithm>

#include "business/course_plan_task.h"
#include "business/crc_task.h"
#include "db/transaction.h"

namespace business {

namespace {

// Reads a course-plan task that is still free to be grouped.
TCoursePlanTask freeTask(TCoursePlanTaskDBProcess& tasks, const std::string& code) {
    TCoursePlanTask task;
    task.FTaskCode = code;
    // An unknown code ends the whole run with a db::Error, before anything for it is inserted.
    if (!tasks.GetTaskByCode(task)) throw db::Error("没有开课任务：" + code);
    // Linking it again would leave its present scheduling task serving nothing.
    if (task.FIsSet || !task.FCrcTaskCode.empty())
        throw db::Error("开课任务 " + code + " 已设置排课任务 " + task.FCrcTaskCode);
    return task;
}

void store(TCoursePlanTaskDBProcess& tasks, const TCoursePlanTask& task) {
    // A false result from UpdateTask becomes a throw, so the commit at the end of the caller is
    // never reached.
    if (!tasks.UpdateTask(task)) throw db::Error("开课任务 " + task.FTaskCode + " 未能保存");
}

void requireSome(const std::vector<std::string>& codes) {
    // The check runs before any process object or transaction is created.
    if (codes.empty()) throw db::Error("没有选中开课任务");
}

}  // namespace

std::vector<std::string> SetSingleGroups(db::Connection& connection,
                                         const std::vector<std::string>& planTaskCodes,
                                         const std::string& deptID) {
    requireSome(planTaskCodes);
    TCoursePlanTaskDBProcess tasks(connection);
    TCrcTaskDBProcess crcTasks(connection);
    std::vector<std::string> created;
    // Each code is checked just before its own CrcTask is inserted. If the third code is refused
    // after two were done, the throw leaves the first two inserts uncommitted.
    db::Transaction tx(connection);
    for (const auto& code : planTaskCodes) {
        TCoursePlanTask task = freeTask(tasks, code);
        TCrcTask crc;
        crc.FTaskCodes = task.FTaskCode;
        crc.FTeachingGroup = task.FClassName;
        crc.FGroupSize = task.FClassSize;
        crc.FPeriodsToPlace = task.FWeeklyHours;
        crc.FRoomRequirement = task.FRoomRequirement;
        crc.FWeeksToPlace = task.FWeeks;
        crc.FMemo = task.FSuggestedTeacher;
        // crc.FCode is read after this call, both to link the course-plan task and for the
        // returned list.
        crcTasks.InsertCrcTask(crc, deptID);

        // A single group takes the class itself as its teaching group and the class size as its
        // group size.
        task.FIsSingle = true;
        task.FIsCombined = false;
        task.FTeachingGroup = task.FClassName;
        task.FGroupSize = task.FClassSize;
        task.FCrcTaskCode = crc.FCode;
        task.FIsSet = true;
        store(tasks, task);
        created.push_back(crc.FCode);
    }
    tx.commit();
    return created;
}

std::string SetCombinedGroup(db::Connection& connection, const std::vector<std::string>& planTaskCodes,
                             const std::string& groupName, int groupSize, const std::string& deptID) {
    requireSome(planTaskCodes);
    // The group name is checked before the transaction starts; no default name is made.
    if (groupName.empty()) throw db::Error("还未设置排课班名!");
    TCoursePlanTaskDBProcess tasks(connection);
    TCrcTaskDBProcess crcTasks(connection);
    db::Transaction tx(connection);
    // The counters, room requirement and remark are the first task's.
    const TCoursePlanTask first = freeTask(tasks, planTaskCodes.front());
    TCrcTask crc;
    // Every code is followed by a comma, so {"A","B"} gives "A,B,".
    for (const auto& code : planTaskCodes) crc.FTaskCodes += code + ",";
    crc.FIsCombined = true;
    crc.FTeachingGroup = groupName;
    crc.FGroupSize = groupSize;
    crc.FPeriodsToPlace = first.FWeeklyHours;
    crc.FRoomRequirement = first.FRoomRequirement;
    crc.FWeeksToPlace = first.FWeeks;
    crc.FMemo = first.FSuggestedTeacher;
    crcTasks.InsertCrcTask(crc, deptID);

    // Read one by one: a code given twice is found set the second time and refused.
    for (const auto& code : planTaskCodes) {
        TCoursePlanTask task = freeTask(tasks, code);
        task.FIsCombined = true;
        task.FIsSingle = false;
        task.FCrcTaskCode = crc.FCode;
        task.FTeachingGroup = groupName;
        task.FGroupSize = groupSize;
        task.FIsSet = true;
        store(tasks, task);
    }
    tx.commit();
    return crc.FCode;
}

ResetResult ResetCrcTask(db::Connection& connection, const std::string& crcTaskCode,
                         const std::string& term) {
    ResetResult result;
    TCrcTaskDBProcess crcTasks(connection);
    TCoursePlanTaskDBProcess tasks(connection);
    // From the check of the placed periods on, so nothing is placed in between.
    db::Transaction tx(connection);
    TCrcTask crc;
    crc.FCode = crcTaskCode;
    // The task is not found, so the function returns before any change.
    if (!crcTasks.GetCrcTaskByCode(crc)) {
        result.kind = ResetResult::Kind::NotFound;
        return result;
    }
    // A cell that still holds the task counts as placed even where the counter says not.
    const auto cells = db::toInteger(
        connection.scalar("SELECT count(*) FROM Curriculum WHERE 排课任务编号 = ?", {crcTaskCode}));
    // Example: FPeriodsPlaced is 0 but 2 Curriculum cells hold the task, so placed is 2 and the
    // reset is refused.
    const auto placed = std::max<std::int64_t>(crc.FPeriodsPlaced, cells);
    if (placed >= 1) {
        result.kind = ResetResult::Kind::HasPlacedPeriods;
        result.warning = crcTaskCode + "," + crc.FCourse + "已排有" + std::to_string(placed) +
                         "节课程,需要先确认删除完课程!    待改进 ";
        return result;
    }

    TCoursePlanTask criteria;
    criteria.FTerm = term;
    criteria.FCrcTaskCode = crcTaskCode;
    std::vector<std::string> lines;
    // Only course-plan tasks of `term` that are marked set are listed. 任务编号 is the first column,
    // so each line begins with the task code followed by ", ".
    tasks.ListTaskLines(criteria, "任务编号, 开课编号, 课程, 班号, 班级, 排课班, 排课人数", "是否设置 = 1",
                        {}, lines);
    // When the task has no set course-plan task in any term, this check finds nothing. The code
    // then falls through, frees no task and deletes the CrcTask.
    if (lines.empty()) {
        // Its course-plan tasks belong to other terms: freeing none of them and deleting the
        // task would leave them set to a task that is gone.
        TCoursePlanTask anyTerm;
        anyTerm.FCrcTaskCode = crcTaskCode;
        std::vector<std::string> terms;
        tasks.ListTaskLines(anyTerm, "学期", "是否设置 = 1", {}, terms);
        if (!terms.empty()) {
            std::string named;
            // The terms are joined with 、, e.g. {"S1","S2"} gives "S1、S2".
            for (const auto& t : terms) named += (named.empty() ? "" : "、") + t;
            result.kind = ResetResult::Kind::OtherTerm;
            result.warning = "排课任务" + crcTaskCode + "的开课任务属于学期 " + named +
                             "，不属于当前学期 " + term + "，未删除";
            return result;
        }
    }
    std::vector<std::string> codes;
    for (const auto& line : lines) {
        TCoursePlanTask task;
        // The code is the text before the first ", ", e.g. "T01, K3, …" gives "T01".
        task.FTaskCode = line.substr(0, line.find(", "));
        if (!tasks.GetTaskByCode(task)) throw db::Error("没有开课任务：" + task.FTaskCode);
        // Every grouping field goes back to the unset single state: not combined, no combine memo,
        // no teaching group, group size 0.
        task.FIsSet = false;
        task.FCrcTaskCode.clear();
        task.FIsSingle = true;
        task.FIsCombined = false;
        task.FCombineMemo.clear();
        task.FTeachingGroup.clear();
        task.FGroupSize = 0;
        store(tasks, task);
        codes.push_back(task.FTaskCode);
    }
    // The delete comes after every course-plan task has been freed. A false result throws, so none
    // of the frees is committed.
    if (!crcTasks.DeleteCrcTask(crc)) throw db::Error("排课任务 " + crcTaskCode + " 未能删除");
    tx.commit();
    result.kind = ResetResult::Kind::Reset;
    result.planTaskCodes = std::move(codes);
    result.planTaskLines = std::move(lines);
    return result;
}

}  // namespace business
