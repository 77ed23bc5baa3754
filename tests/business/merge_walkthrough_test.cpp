// Two departments build their share of the timetable in their own copies of the demo
// college, one on Monday and Tuesday, the other on Thursday and Friday, each placing and
// removing lessons as the room timetable does, with its log. Both logs are replayed into
// the master, which then holds both departments' work, without a conflict and with every
// counter in step with the cells. Each log is replayed under its department's name: the
// copies share the history before them, which is the master's already.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "business/demo_college.h"
#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/timetable_check.h"
#include "business/timetable_merge.h"
#include "business/working_context.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/support/temp_dir.h"

namespace {

using Rows = std::map<std::string, std::string>;  // key -> values

struct Copy {
    std::string path;
    db::Connection c;

    explicit Copy(std::string p) : path(std::move(p)) {
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
    }
    Rows rows(const std::string& sql) {
        db::Query q(c);
        q.open(sql);
        Rows out;
        for (q.first(); !q.eof(); q.next()) out[q.field(0).asText()] = q.field(1).asText();
        return out;
    }
    Rows cells() { return rows("SELECT ID, 是否已排 || ',' || 排课任务编号 FROM Curriculum"); }
    Rows counters() { return rows("SELECT 编号, 已排节 || '/' || 待排节 FROM CrcTask"); }
};

// As a department works on the room timetable: places lessons of its own tasks on its two
// days and takes one of its lessons out again, each logged under its name.
int departmentWork(Copy& copy, const std::string& dept, const char* day1, const char* day2) {
    business::TCurrentDept(copy.c).SetActiveDept(dept);
    business::TCrcDBProcess engine(copy.c, business::TCurrentTerm(copy.c).FUndecidedTeacher);
    business::TCCLog log(copy.c);
    std::string message;

    db::Query placed(copy.c);
    placed.open("SELECT v.教室, v.节时, v.排课任务编号 FROM vCrcRoom v JOIN vCrcTask t ON t.编号 = v.排课任务编号 "
                "WHERE v.是否已排 = 1 AND t.教学部 = ? AND substr(v.节时, 1, 1) = ? ORDER BY v.ID LIMIT 1",
                {dept, std::string(day1)});
    EXPECT_EQ(placed.rowCount(), 1);
    business::TRoomCrc removed;
    removed.FRoom = placed.field(0).asText();
    removed.FPeriod = placed.field(1).asText();
    business::TCrcTaskRemain removedTask;
    EXPECT_EQ(engine.RemoveTask(removed, removedTask, message), business::PlacementOutcome::Done) << message;
    EXPECT_TRUE(business::WriteTimetableLine(log, "Delete", removedTask.FCode, removed.FRoom,
                                             removed.FPeriod, message, dept));

    db::Query tasks(copy.c);
    tasks.open("SELECT 编号 FROM vCrcTask WHERE 教学部 = ? AND 待排节 > 0 ORDER BY ID LIMIT 12", {dept});
    db::Query cells(copy.c);
    cells.open("SELECT 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 0 AND substr(节时, 1, 1) IN (?, ?) ORDER BY ID",
               {std::string(day1), std::string(day2)});
    int done = 0;
    for (tasks.first(); !tasks.eof(); tasks.next()) {
        for (cells.first(); !cells.eof(); cells.next()) {
            business::TCrcTaskRemain task;
            task.FCode = tasks.field(0).asText();
            business::TRoomCrc cell;
            cell.FRoom = cells.field(0).asText();
            cell.FPeriod = cells.field(1).asText();
            if (engine.PlaceTask(task, cell, message) != business::PlacementOutcome::Done) continue;
            EXPECT_TRUE(business::WriteTimetableLine(log, "Add", task.FCode, cell.FRoom, cell.FPeriod, message, dept));
            ++done;
            break;
        }
    }
    return done;
}

TEST(MergeWalkthroughTest, TwoDepartmentsWorkComeTogetherInTheMaster) {
    testing_support::TempDir dir;
    const std::string masterPath = dir.file("Korvane.dat");
    business::createCollege(masterPath, business::CollegeKind::Demo);
    std::filesystem::copy_file(masterPath, dir.file("dept1.dat"));
    std::filesystem::copy_file(masterPath, dir.file("dept2.dat"));
    Copy master(masterPath), one(dir.file("dept1.dat")), two(dir.file("dept2.dat"));
    const Rows cells0 = master.cells(), counters0 = master.counters();
    const auto depts = business::TCurrentDept(master.c).FDeptList;
    ASSERT_GE(depts.size(), 2u);

    EXPECT_GT(departmentWork(one, depts[0], "一", "二"), 8);
    EXPECT_GT(departmentWork(two, depts[1], "四", "五"), 8);
    const Rows cells1 = one.cells(), cells2 = two.cells();
    const Rows counters1 = one.counters(), counters2 = two.counters();

    // Each department's lines, by its name: its history in the demo and its work since.
    for (auto [dept, name] : {std::pair{&one, depts[0]}, {&two, depts[1]}}) {
        const business::TLogFilter filter{"", "", name};
        const auto lines = business::ReadMergeLines(dept->c, filter);
        business::TLogReplay replay(master.c, business::ReplaySourceKey(dept->c, filter), "");
        const auto result = replay.Replay(lines);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.replayed.size(), lines.size());
        int applied = 0;
        for (const auto& r : result.replayed) {
            if (r.line.id <= 1200) {
                EXPECT_EQ(r.status, business::merge_status::kAddAlready) << r.line.id;
            } else {
                EXPECT_TRUE(r.applied) << r.line.operation << " " << r.line.arg1 << " " << r.status << " " << r.remark;
                ++applied;
            }
        }
        EXPECT_GT(applied, 8);
    }

    // Each cell as the department that changed it left it; the counters moved by both.
    const Rows merged = master.cells();
    int changedByOne = 0, changedByTwo = 0;
    for (const auto& [id, before] : cells0) {
        const bool byOne = cells1.at(id) != before, byTwo = cells2.at(id) != before;
        ASSERT_FALSE(byOne && byTwo) << id;
        changedByOne += byOne;
        changedByTwo += byTwo;
        EXPECT_EQ(merged.at(id), byOne ? cells1.at(id) : byTwo ? cells2.at(id) : before) << id;
    }
    EXPECT_GT(changedByOne, 8);
    EXPECT_GT(changedByTwo, 8);
    const Rows mergedCounters = master.counters();
    for (const auto& [task, before] : counters0) {
        const bool byOne = counters1.at(task) != before, byTwo = counters2.at(task) != before;
        ASSERT_FALSE(byOne && byTwo) << task;
        EXPECT_EQ(mergedCounters.at(task), byOne ? counters1.at(task) : byTwo ? counters2.at(task) : before) << task;
    }
    EXPECT_FALSE(business::HasProblems(business::ConsistencyCheck(master.c)));
    EXPECT_FALSE(business::HasProblems(business::ConflictList(master.c, "待定")));
}

}  // namespace
