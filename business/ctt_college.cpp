/*
 * Converts between competition timetabling instances and college database files. WriteCttCollege
 * fills a new file inside the createCollege callback: periods, rooms, the room-by-period
 * curriculum grid, classes, teachers, and then each task with its course-plan tasks and its
 * forbidden periods and rooms. WriteCollegeCttSolution goes the other way, loading a college's
 * timetable and writing it in solution form. CttPeriodName gives the names stored for periods.
 */
#include "business/ctt_college.h"

#include <stdexcept>

#include "business/college_timetable.h"
#include "business/demo_college.h"

namespace business {

std::string CttPeriodName(int day, int lesson) {
    static const char* const days[] = {"一", "二", "三", "四", "五", "六", "日"};
    // Only days 0 to 6 and lessons 0 to 9 have names: seven day characters and five pairs of
    // lessons.
    if (day < 0 || day > 6 || lesson < 0 || lesson > 9)
        throw std::invalid_argument("第 " + std::to_string(day) + " 天第 " +
                                    std::to_string(lesson) + " 节无法命名");
    // Lessons go in pairs: the first of a pair is "D", the second "S", under the pair's digits.
    const int first = lesson - lesson % 2 + 1;
    return std::string(days[day]) + std::to_string(first) + std::to_string(first + 1) +
           (lesson % 2 ? "S" : "D");
}

void WriteCttCollege(const TCttInstance& instance, const std::string& path) {
    const TTimetableProblem& problem = instance.problem;
    // With the schema in one go: a failed instance leaves no file and no half-filled database.
    createCollege(path, CollegeKind::Empty, [&](db::Connection& c) {
        // Codes are 1-based: period index 0 is P1 and room index 2 is R3. The forbidden-period and
        // forbidden-room rows below use the same lambdas, so they refer to these rows.
        auto periodCode = [](int p) { return "P" + std::to_string(p + 1); };
        auto roomCode = [](int r) { return "R" + std::to_string(r + 1); };
        for (int p = 0; p < static_cast<int>(problem.periods.size()); ++p)
            c.execute(
                "INSERT INTO Period (编号, 节时) VALUES (?, ?)",
                {periodCode(p), CttPeriodName(problem.periods[p].day, problem.periods[p].slot)});
        for (int r = 0; r < static_cast<int>(problem.rooms.size()); ++r)
            c.execute(
                "INSERT INTO Room (编号, 教室, 类型, 座位数) VALUES (?, ?, '普通', ?)",
                {roomCode(r), problem.rooms[r].name, std::int64_t{problem.rooms[r].capacity}});
        // One curriculum row for each room and period, ordered room by room. For example, 2 rooms
        // and 3 periods give 6 rows, with R1's three periods first.
        c.execute(
            "INSERT INTO Curriculum (教室, 节时) SELECT r.编号, p.编号 FROM Room r, Period p ORDER "
            "BY r.ID, p.ID");
        c.execute("UPDATE Curriculum SET 编号 = ID");
        for (const auto& cls : problem.classes)
            c.execute("INSERT INTO Class (班号, 班级) VALUES (?, ?)", {cls.name, cls.name});
        for (int t = 0; t < static_cast<int>(problem.teachers.size()); ++t)
            c.execute("INSERT INTO Teacher (教工号, 姓名) VALUES (?, ?)",
                      {"T" + std::to_string(t + 1), problem.teachers[t].name});
        // Counts course-plan tasks across all tasks so that CPT codes stay unique. Each task's
        // 任务编号 names CPT(planTasks + 1), which is the first plan task the inner loop creates for
        // it.
        int planTasks = 0;
        for (const auto& task : problem.tasks) {
            // A course of one curriculum is that class's; one of several is a combined task.
            std::string group = task.name;
            if (task.classes.size() == 1) group = problem.classes[task.classes.front()].name;
            // A task whose teacher is -1 is stored under the staff number 0000000. Any other
            // teacher is T plus the 1-based index, matching the Teacher rows above.
            c.execute(
                "INSERT INTO CrcTask (编号, 任务编号, 是否合班, 排课班, 排课人数, 待排节, 已排节, "
                "主讲教师, 最少天数) "
                "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
                {task.name, "CPT" + std::to_string(planTasks + 1),
                 std::int64_t{task.classes.size() > 1 ? 1 : 0}, group, std::int64_t{task.students},
                 std::int64_t{task.lessons},
                 task.teacher == -1 ? std::string("0000000")
                                    : "T" + std::to_string(task.teacher + 1),
                 std::int64_t{task.minDays}});
            for (int cls : task.classes)
                c.execute(
                    "INSERT INTO CoursePlanTask (任务编号, 班号, 排课任务编号, 是否合班, 排课班, "
                    "排课人数, 是否设置) "
                    "VALUES (?, ?, ?, ?, ?, ?, 1)",
                    {"CPT" + std::to_string(++planTasks), problem.classes[cls].name, task.name,
                     std::int64_t{task.classes.size() > 1 ? 1 : 0}, group,
                     std::int64_t{task.students}});
            // ON CONFLICT DO NOTHING lets a period or room repeated in the instance pass without
            // failing the whole file.
            for (int p : task.forbiddenPeriods)
                c.execute("INSERT INTO TaskNoTime (排课任务编号, 节时) VALUES (?, ?) ON CONFLICT DO NOTHING",
                          {task.name, periodCode(p)});
            for (int r : task.forbiddenRooms)
                c.execute("INSERT INTO TaskNoRoom (排课任务编号, 教室) VALUES (?, ?) ON CONFLICT DO NOTHING",
                          {task.name, roomCode(r)});
        }
    });
}

void WriteCollegeCttSolution(db::Connection& connection, const std::string& undecidedTeacher,
                             std::ostream& out) {
    // The college's own problem and placement are written with the same writer used for an
    // instance's timetable.
    const TCollegeTimetable college = LoadCollegeTimetable(connection, undecidedTeacher);
    WriteCttSolution(out, college.problem, college.timetable);
}

}  // namespace business
