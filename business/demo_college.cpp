/*
 * Generates a whole sample college from a fixed seed and writes it into a new database:
 * departments, majors, buildings and rooms, weekly periods, classes, courses, teaching plans,
 * teaching tasks, teachers and a partly filled timetable with a matching operation log.
 * createCollege works out the terms around today, creates the database, writes the editions and
 * terms, and unless the kind is Empty builds a College from the kind's Shape and writes it before
 * handing the connection to the caller's extra step. College's constructor runs its make steps in
 * a fixed order, each reading vectors filled earlier and linking records by vector index. Every
 * random choice comes from one Random in that order, so adding, removing or reordering a draw
 * changes everything generated after it.
 */
#include "business/demo_college.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

#include "business/demo_college_data.h"
#include "db/connection.h"
#include "db/names.h"
#include "db/schema.h"

namespace business {

namespace {

namespace data = college_data;
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// The standard distributions may draw differently from one library to the next; these
// draws depend on the engine alone, so a seed always gives the same college.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    int below(int n) {
        // Scales a 32-bit draw into [0, n) by keeping the high half of the 64-bit product: a draw
        // of 2^31 with n = 10 gives 5. For positive n the result never reaches n.
        return static_cast<int>((std::uint64_t{engine_()} * static_cast<std::uint64_t>(n)) >> 32);
    }
    // Both ends are included: between(16, 18) yields 16, 17 or 18.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // perMille is out of 1000: chance(750) holds for about three draws in four.
    bool chance(int perMille) { return below(1000) < perMille; }
    template <class T>
    void shuffle(std::vector<T>& v) {
        // Fisher–Yates from the back: position i - 1 swaps with one drawn from the first i, so
        // each element can end up anywhere.
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[below(static_cast<int>(i))]);
    }
    template <class T>
    const T& pick(std::span<const T> items) {
        // Each element has the same chance of being drawn.
        return items[below(static_cast<int>(items.size()))];
    }

private:
    std::mt19937 engine_;
};

// Sizes of one generated college; each per-mille field is a share out of 1000 tested with
// Random::chance, except placedPerMille, which scales the number of room-period cells.
struct Shape {
    std::uint32_t seed;
    int departments;
    int majorsPerDept;
    int minClasses, maxClasses;  // per grade and major
    // Must not exceed the six day names, which makePeriods indexes by day.
    int days;
    int weeklyHours;      // a class's load: all public courses of its year, then its department's
    int combinePerMille;  // eligible public plans taught to pairs of classes
    // Target head count, spread over departments by teaching demand; rounding and the minimum of
    // two per department can move the real total.
    int teachers;
    int placedPerMille;      // of all cells
    int unfinishedPerMille;  // tasks held short of their hours, so the work looks half done
    std::span<const data::BuildingData> buildings;
};

// Any kind other than Demo gets the large shape; there combinePerMille is 1000, so every eligible
// public plan is taught to pairs. createCollege does not call this for Empty.
Shape shapeOf(CollegeKind kind) {
    if (kind == CollegeKind::Demo)
        return {20240901, 3, 2, 2, 3, 5, 34, 300, 90, 400, 350, data::demoBuildings()};
    return {20250901, 15, 4, 8, 9, 6, 28, 1000, 1200, 480, 350, data::largeBuildings()};
}

// Oldest grade first: makePlans treats index 0 as the third year and the last as the first year.
constexpr std::array<std::string_view, 3> kGrades = {"24", "25", "26"};
constexpr std::array<std::string_view, 6> kDayNames = {"一", "二", "三", "四", "五", "六"};
// Each pair splits into a D and an S half, so a day has ten periods and the demo's five days make
// 50.
constexpr std::array<std::string_view, 5> kLessonPairs = {"12", "34", "56", "78", "90"};
// About 1.5% of tasks get the placeholder teacher instead of a real one.
constexpr int kPlaceholderPerMille = 15;
// The operation log spreads its entries over this many days before today.
constexpr int kLogDays = 21;

// Left-pads with zeros and keeps a wider number whole: padded(7, 2) is "07", padded(123, 2) is
// "123".
std::string padded(int n, std::size_t width) {
    const std::string digits = std::to_string(n);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

std::string isoDate(sys_days d) {
    const year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

// Takes the local calendar day rather than the UTC day, so terms and log dates follow the
// machine's time zone.
year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {std::chrono::year{local.tm_year + 1900},
            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// A combined group shows as one name: 25软件1班 + 25软件2班 → 25软件1班软件2班.
std::string groupName(const std::string& first, const std::string& second) {
    // The prefix is dropped from the second name only when the first two bytes are ASCII and equal
    // in both names; otherwise the names are joined whole. Classes paired in makeTasks share a
    // grade, so their two-digit grade prefix always matches.
    const bool sharedPrefix =
        first.size() >= 2 && second.size() >= 2 && static_cast<unsigned char>(first[0]) < 0x80 &&
        static_cast<unsigned char>(first[1]) < 0x80 && first.compare(0, 2, second, 0, 2) == 0;
    return first + (sharedPrefix ? second.substr(2) : second);
}

// One INSERT per table, its text built once; every value is bound.
class Rows {
public:
    // The statement text is built once with every table and column name quoted and one ? per
    // column. The connection is held by reference, so a Rows must not outlive it.
    Rows(db::Connection& c, std::string_view table, std::initializer_list<std::string_view> columns)
        : c_(c) {
        std::string names, marks;
        for (auto col : columns) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += db::quoteName(col);
            marks += "?";
        }
        sql_ = "INSERT INTO " + db::quoteName(table) + " (" + names + ") VALUES (" + marks + ")";
    }
    // Values bind to the ? marks in the order the columns were listed.
    void add(const db::Params& values) { c_.execute(sql_, values); }

private:
    db::Connection& c_;
    std::string sql_;
};

void writeEditions(db::Connection& c) {
    Rows rows(c, "Version", {"ID", "VerType", "VerName", "VerExeID", "VerDatID", "IsActive"});
    rows.add({1, 0, "教务处排课版", "2.0.0", "2.0", 1});
    rows.add({2, 2, "教学部排课版", "2.0.0", "2.0", 0});
    rows.add({3, 1, "查询版", "2.0.0", "2.0", 0});
}

void writeTerms(db::Connection& c, const std::vector<TermDates>& terms) {
    Rows rows(c, "Term", {"ID", "编号", "起始日期", "结束日期"});
    int id = 0;
    for (const auto& t : terms) rows.add({++id, t.code, t.start, t.end});
}

// cpts and tasks count the plan-task and task IDs issued so far; teachers lists indexes into
// College::teachers_.
struct Dept {
    std::string code, name;
    const data::DeptData* data;
    // Each department owns a block of IDs: for the second department cptBase is 20000 and taskBase
    // 2000, so its tasks get 2001 to 2999 and its plan tasks 20001 to 29999; makeTasks throws
    // beyond that.
    int cptBase, taskBase;
    int cpts = 0, tasks = 0;
    std::vector<int> teachers;
};

struct Major {
    std::string code, name, shortName;
    // dept indexes depts_; number is the 1-based position within the department, which picks the
    // section and is matched against CourseData::major.
    int dept, number;
};

struct SchoolClass {
    std::string code, name, fullName, grade, section, tutor;
    int major, dept, size;
};

struct Room {
    std::string code, name, type, deptName;
    int seats;
};

struct Period {
    std::string code, name;
    int day;
};

struct Course {
    // majors is the display text of who may take the course; suggested stays empty until
    // assignTeachers gives a suggesting course its first teacher's name.
    std::string code, section, majors, suggested;
    const data::CourseData* data;
    int dept, weeks;
    bool suggests;
    // Index of the teacher who last took a task of this course, -1 before the first.
    int lastTeacher = -1;
};

struct Plan {
    std::string code, grade;
    int major, course;
};

struct PlanTask {
    // id is the numbered plan-task ID; cls indexes classes_ and task indexes tasks_.
    int id;
    int cls, task;
};

struct Task {
    int id;
    std::string group;
    // plan indexes plans_; dept is the first class's department; size is the sum of the classes'
    // sizes.
    int plan, dept, size;
    std::vector<int> planTasks;  // also the classes, through PlanTask::cls
    // Index into teachers_; the last index is the placeholder.
    int teacher = -1;
    // Lessons placed in the timetable, never more than the task's cap in place().
    int placed = 0;
};

struct Teacher {
    std::string staffNo, name, sex, type, nature, joinTerm;
    int dept;  // -1: the placeholder
    int load = 0;
};

struct Placement {
    int task, room, period;
};

class College {
public:
    College(const Shape& shape, std::string termCode);
    void write(db::Connection& c, sys_days today) const;

private:
    void makeDepartments();
    void makeRooms();
    void makePeriods();
    void makeClasses();
    void makeCourses();
    void makePlans();
    void makeTasks();
    void makeTeachers();
    void assignTeachers();
    void place();

    int hoursOf(const Task& t) const { return courseOf(t).data->hours; }
    const Course& courseOf(const Task& t) const { return courses_[plans_[t.plan].course]; }
    std::string taskCode(const Task& t) const { return std::to_string(t.id); }
    std::string planTaskCode(int i) const { return "CPT" + std::to_string(planTasks_[i].id); }

    void writeOrganisation(db::Connection& c) const;
    void writeTeaching(db::Connection& c) const;
    void writeTimetable(db::Connection& c, sys_days today) const;

    Shape shape_;
    std::string termCode_;
    // The single source of randomness; its draw order follows the constructor's step order.
    Random random_;
    std::vector<Dept> depts_;
    std::vector<Major> majors_;
    std::vector<std::string> buildings_;
    std::vector<Room> rooms_;
    std::vector<Period> periods_;
    // Classes of one grade and major are consecutive, in number order.
    std::vector<SchoolClass> classes_;
    std::vector<Course> courses_;
    std::vector<Plan> plans_;
    std::vector<PlanTask> planTasks_;
    // Tasks in plan order; each plan yields one task per class or per pair of classes.
    std::vector<Task> tasks_;
    // The placeholder teacher is last, after all department teachers.
    std::vector<Teacher> teachers_;
    // At most one per room and period, in the order they were made; the log replays that order.
    std::vector<Placement> placements_;
};

College::College(const Shape& shape, std::string termCode)
    : shape_(shape), termCode_(std::move(termCode)), random_(shape.seed) {
    // Order matters: rooms take department names, classes need majors, plans need courses and
    // majors, tasks need plans and classes, teacher counts need task hours and tutors need
    // classes, assignment needs teachers, and placement needs teachers, rooms and periods.
    makeDepartments();
    makeRooms();
    makePeriods();
    makeClasses();
    makeCourses();
    makePlans();
    makeTasks();
    makeTeachers();
    assignTeachers();
    place();
}

void College::makeDepartments() {
    // Takes the first shape_.departments entries of the data; department k gets code padded(k + 1,
    // 2), e.g. 03, and its majors append their own two digits, e.g. 0302.
    const auto all = data::departments();
    for (int k = 0; k < shape_.departments; ++k) {
        const auto& d = all[k];
        depts_.push_back(
            {padded(k + 1, 2), std::string(d.name), &d, 10000 * (k + 1), 1000 * (k + 1), 0, 0, {}});
        for (int m = 0; m < shape_.majorsPerDept; ++m)
            majors_.push_back({depts_.back().code + padded(m + 1, 2), std::string(d.majors[m].name),
                               std::string(d.majors[m].shortName), k, m + 1});
    }
}

void College::makeRooms() {
    int b = 0;
    // b is 1-based; the room index runs on across a building's blocks, so numbering and floors
    // continue from one block to the next.
    for (const auto& building : shape_.buildings) {
        ++b;
        buildings_.emplace_back(building.name);
        int index = 0;
        for (const auto& block : building.blocks) {
            for (int i = 0; i < block.count; ++i, ++index) {
                const int perFloor = building.roomsPerFloor;
                // With ten rooms per floor, index 0 becomes 101, index 9 becomes 110 and index 10
                // becomes 201; a building without rooms per floor numbers its rooms 1, 2, 3 on
                // floor 0.
                const int number =
                    perFloor ? (index / perFloor + 1) * 100 + index % perFloor + 1 : index + 1;
                const int floor = perFloor ? index / perFloor : 0;
                // Seats rise in steps of 5 from minSeats: with 40 to 60 the draw is below(5),
                // giving 40, 45, 50, 55 or 60.
                const int seats =
                    block.minSeats + 5 * random_.below((block.maxSeats - block.minSeats) / 5 + 1);
                // The code is two building digits and three room digits, e.g. 01201; the main
                // department rotates with building and floor.
                rooms_.push_back({padded(b, 2) + padded(number, 3),
                                  std::string(building.name) + std::to_string(number),
                                  std::string(block.type),
                                  depts_[(b - 1 + floor) % depts_.size()].name, seats});
            }
        }
    }
}

void College::makePeriods() {
    // Periods run day by day, pair by pair, D before S, so a period's index is day * 10 + pair * 2
    // + half; codes are running numbers from 1.
    for (int d = 0; d < shape_.days; ++d)
        for (auto pair : kLessonPairs)
            for (auto half : {"D", "S"})
                periods_.push_back({std::to_string(periods_.size() + 1),
                                    std::string(kDayNames[d]) + std::string(pair) + half, d});
}

void College::makeClasses() {
    for (auto grade : kGrades) {
        for (int m = 0; m < static_cast<int>(majors_.size()); ++m) {
            const auto& major = majors_[m];
            const auto& dept = depts_[major.dept];
            // One draw per grade and major for the class count, then one per class for its size.
            const int count = random_.between(shape_.minClasses, shape_.maxClasses);
            for (int i = 1; i <= count; ++i) {
                const std::string g(grade), n = std::to_string(i);
                // Grade 24, major 0102 and class 1 give code 2401021; odd-numbered majors take the
                // department's first section, even ones its second. The tutor stays empty until
                // makeTeachers.
                classes_.push_back({g + major.code + n, g + major.shortName + n + "班",
                                    "20" + g + "级" + major.name + n + "班", g,
                                    std::string(dept.data->sections[(major.number - 1) % 2]), "", m,
                                    major.dept, random_.between(30, 50)});
            }
        }
    }
}

void College::makeCourses() {
    // Courses are numbered in insertion order from C0001; each draws its weeks, 16 to 18, and
    // whether it suggests a teacher, 75%.
    auto add = [&](const data::CourseData& c, int dept, std::string section, std::string majors) {
        courses_.push_back({"C" + padded(static_cast<int>(courses_.size() + 1), 4),
                            std::move(section), std::move(majors), "", &c, dept,
                            random_.between(16, 18), random_.chance(750)});
    };
    // Public courses go first, so their indexes are 0 to publicCount - 1, which makePlans relies
    // on; each takes its owning department's third section.
    for (const auto& p : data::publicCourses())
        add(p.course, p.dept, std::string(depts_[p.dept].data->sections[2]), "全院各专业");
    for (int k = 0; k < shape_.departments; ++k) {
        const auto& d = *depts_[k].data;
        for (const auto& c : d.courses) {
            // Courses for a major beyond majorsPerDept are skipped; major 0 means all of the
            // department's majors and uses its first section, otherwise the major's parity picks
            // the first or second section.
            if (c.major > shape_.majorsPerDept) continue;
            if (c.major == 0)
                add(c, k, std::string(d.sections[0]), depts_[k].name + "各专业");
            else
                add(c, k, std::string(d.sections[(c.major - 1) % 2]),
                    std::string(d.majors[c.major - 1].name));
        }
    }
}

void College::makePlans() {
    for (int g = 0; g < static_cast<int>(kGrades.size()); ++g) {
        const int year =
            static_cast<int>(kGrades.size()) - g;  // the newest grade is in its first year
        for (int m = 0; m < static_cast<int>(majors_.size()); ++m) {
            const auto& major = majors_[m];
            // Weekly hours taken so far by this grade and major.
            int hours = 0;
            auto take = [&](int c) {
                plans_.push_back(
                    {"CP" + std::to_string(plans_.size() + 1), std::string(kGrades[g]), m, c});
                hours += courses_[c].data->hours;
            };
            const int publicCount = static_cast<int>(data::publicCourses().size());
            // Public courses of the year are always taken, even past weeklyHours.
            for (int c = 0; c < publicCount; ++c)
                if (courses_[c].data->year == year) take(c);
            // Department courses are taken in data order while they still fit: with a limit of 28
            // and 10 taken, courses of 6, 8, 6 and 4 reach 16 and 24, skip the 6 that would make
            // 30, and the 4 reaches 28.
            for (int c = publicCount; c < static_cast<int>(courses_.size()); ++c) {
                const auto& course = courses_[c];
                if (course.dept == major.dept && course.data->year == year &&
                    (course.data->major == 0 || course.data->major == major.number) &&
                    hours + course.data->hours <= shape_.weeklyHours)
                    take(c);
            }
        }
    }
}

void College::makeTasks() {
    // Classes of one grade and major lie next to each other, in number order.
    std::map<std::pair<std::string, int>, std::vector<int>> classesOf;
    // Keys are (grade, major); each index list is ascending because classes_ is scanned in order.
    for (int i = 0; i < static_cast<int>(classes_.size()); ++i)
        classesOf[{classes_[i].grade, classes_[i].major}].push_back(i);

    for (int p = 0; p < static_cast<int>(plans_.size()); ++p) {
        const auto& plan = plans_[p];
        const auto& course = *courses_[plan.course].data;
        const auto& group = classesOf[{plan.grade, plan.major}];
        // A computer room seats one class only.
        const bool combine = course.category == "公共课" && course.room != "机房" &&
                             random_.chance(shape_.combinePerMille);
        // combine is decided once per plan, and chance is drawn only for public courses outside
        // computer rooms. Combined classes pair in order and an odd one is left alone: three
        // classes give tasks for {0, 1} and {2}.
        for (std::size_t i = 0; i < group.size();) {
            const std::size_t n = combine && i + 1 < group.size() ? 2 : 1;
            auto& dept = depts_[classes_[group[i]].dept];
            // Task IDs come from the first class's department; past 999 they would run into the
            // next department's block, so generation stops with an error.
            if (++dept.tasks > 999)
                throw std::runtime_error("教学部的排课任务超出编号范围：" + dept.name);
            Task task{dept.taskBase + dept.tasks, "", p, classes_[group[i]].dept, 0, {}};
            for (std::size_t j = i; j < i + n; ++j) {
                const auto& cls = classes_[group[j]];
                auto& own = depts_[cls.dept];
                if (++own.cpts > 9999)
                    throw std::runtime_error("教学部的教学任务超出编号范围：" + own.name);
                task.planTasks.push_back(static_cast<int>(planTasks_.size()));
                // The plan task points at tasks_.size(), the index this task gets when it is
                // pushed after the loop.
                planTasks_.push_back(
                    {own.cptBase + own.cpts, group[j], static_cast<int>(tasks_.size())});
                // The first class names the group; each further class is merged in through
                // groupName.
                task.group = task.group.empty() ? cls.name : groupName(task.group, cls.name);
                task.size += cls.size;
            }
            tasks_.push_back(std::move(task));
            i += n;
        }
    }
}

void College::makeTeachers() {
    // Each department gets teachers in proportion to the hours its courses need.
    std::vector<long> demand(depts_.size(), 0);
    // Demand is counted in weekly hours and by the department offering the course, not the class's
    // department.
    long total = 0;
    for (const auto& t : tasks_) {
        demand[courseOf(t).dept] += hoursOf(t);
        total += hoursOf(t);
    }
    std::set<std::string> names;
    for (int k = 0; k < static_cast<int>(depts_.size()); ++k) {
        // A rounded share of shape_.teachers, at least two: 90 teachers with demand 300 of 1000
        // gives (27000 + 500) / 1000 = 27.
        const int count =
            std::max<int>(2, static_cast<int>((shape_.teachers * demand[k] + total / 2) / total));
        for (int i = 1; i <= count; ++i) {
            const bool male = random_.chance(550);
            const auto given = male ? data::maleGivenNames() : data::femaleGivenNames();
            std::string name;
            // Redraws until the name is new across the whole college; 60% of names get a second
            // given-name draw.
            do {
                name =
                    std::string(random_.pick(data::surnames())) + std::string(random_.pick(given));
                if (random_.chance(600)) name += random_.pick(given);
            } while (!names.insert(name).second);
            // kind below 85 gives the first type, 85 to 94 the second and 95 up the third, which
            // always has the outside nature; chance(800) is drawn only for the others.
            const int kind = random_.below(100);
            // Two digits from 05 to 25 followed by 1 or 2, e.g. 181.
            const std::string joinTerm =
                padded(random_.between(5, 25), 2) + std::to_string(random_.between(1, 2));
            depts_[k].teachers.push_back(static_cast<int>(teachers_.size()));
            // Staff numbers are 2, the department code and a four-digit count within the
            // department, e.g. 2030012.
            teachers_.push_back({"2" + depts_[k].code + padded(i, 4), name, male ? "男" : "女",
                                 kind < 85   ? "专任教师"
                                 : kind < 95 ? "兼职教师"
                                             : "外聘教师",
                                 kind >= 95            ? "外聘"
                                 : random_.chance(800) ? "在编"
                                                       : "人事代理",
                                 joinTerm, k});
        }
    }
    // Appended last, so its index equals the teacherCount that assignTeachers uses.
    teachers_.push_back({std::string(db::kPlaceholderStaffNo),
                         std::string(db::kPlaceholderTeacherName), "", "", "", "", -1});
    for (auto& cls : classes_) {
        // Tutors come from the class's own department, whose pool has at least two teachers.
        const auto& pool = depts_[cls.dept].teachers;
        cls.tutor = teachers_[pool[random_.below(static_cast<int>(pool.size()))]].name;
    }
}

void College::assignTeachers() {
    long total = 0;
    for (const auto& t : tasks_) total += hoursOf(t);
    // The placeholder is left out of this count and of everyone.
    const int teacherCount = static_cast<int>(teachers_.size()) - 1;
    // average is total weekly hours over real teachers, rounded up, and cap is 130% of it: 2000
    // hours over 90 teachers give 23 and 29.
    const long average = (total + teacherCount - 1) / teacherCount, cap = average * 13 / 10;
    auto leastLoaded = [&](const std::vector<int>& pool) {
        // min_element keeps the first of equal loads, so ties go to the lowest index.
        return *std::min_element(pool.begin(), pool.end(), [&](int a, int b) {
            return teachers_[a].load < teachers_[b].load;
        });
    };
    std::vector<int> everyone(teacherCount);
    std::iota(everyone.begin(), everyone.end(), 0);

    for (auto& t : tasks_) {
        // Placeholder tasks add no load and leave the course's last teacher as it was.
        if (random_.chance(kPlaceholderPerMille)) {
            t.teacher = teacherCount;
            continue;
        }
        auto& course = courses_[plans_[t.plan].course];
        const int hours = course.data->hours;
        // A teacher keeps a course for class after class up to an average week; beyond
        // that the least busy colleague of the department takes it, or anyone's.
        int pick = course.lastTeacher;
        // The course's last teacher keeps it while the load stays within average; otherwise the
        // department of the course, not of the class, supplies the next teacher.
        if (pick < 0 || teachers_[pick].load + hours > average)
            pick = leastLoaded(depts_[course.dept].teachers);
        // Everyone is the last resort, and that teacher is taken even if the load then passes cap.
        if (teachers_[pick].load + hours > cap) pick = leastLoaded(everyone);
        teachers_[pick].load += hours;
        t.teacher = course.lastTeacher = pick;
        // Only the course's first assigned teacher becomes its suggestion, and only for courses
        // drawn to suggest.
        if (course.suggests && course.suggested.empty()) course.suggested = teachers_[pick].name;
    }
}

void College::place() {
    const int periodCount = static_cast<int>(periods_.size());
    const int cells = static_cast<int>(rooms_.size()) * periodCount;
    // Placements stop at this share of all room-period cells: 100 rooms over 50 periods at 400 per
    // mille aim at 2000.
    const int target = cells * shape_.placedPerMille / 1000;

    // Rooms a requirement accepts, best first: the asked type, then the smallest that seats
    // the group, so the big rooms stay free for combined classes.
    std::map<std::string, std::vector<int>, std::less<>> fitting;
    // Key "" takes both 普通 and 多媒体 rooms, each type takes itself, and 普通 also takes 多媒体 rooms.
    for (int r = 0; r < static_cast<int>(rooms_.size()); ++r) {
        const auto& type = rooms_[r].type;
        if (type == "普通" || type == "多媒体") fitting[""].push_back(r);
        fitting[type].push_back(r);
        if (type == "多媒体") fitting["普通"].push_back(r);
    }
    // stable_sort keeps room order among rooms of equal fit and seats; a requirement with no key
    // here can never be placed.
    for (auto& [need, list] : fitting)
        std::stable_sort(list.begin(), list.end(), [&, &need = need](int a, int b) {
            const bool exactA = rooms_[a].type == need, exactB = rooms_[b].type == need;
            if (exactA != exactB) return exactA;
            return rooms_[a].seats < rooms_[b].seats;
        });

    std::vector<int> caps(tasks_.size());
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        const int hours = hoursOf(tasks_[i]);
        // A capped task loses 1 to max(1, hours / 2) lessons: 4 hours give a cap of 2 or 3, and a
        // 1-hour task gets 0.
        caps[i] = random_.chance(shape_.unfinishedPerMille)
                      ? hours - random_.between(1, std::max(1, hours / 2))
                      : hours;
    }

    // Flat occupancy grids indexed entity * periodCount + period; the placeholder teacher has a
    // row too, so its tasks never share a period either.
    std::vector<char> roomBusy(rooms_.size() * periodCount),
        teacherBusy(teachers_.size() * periodCount), classBusy(classes_.size() * periodCount);
    // Lessons per day for each task, indexed by Period::day.
    std::vector<std::array<int, 7>> perDay(tasks_.size());
    std::vector<char> stuck(tasks_.size());
    std::vector<int> order(tasks_.size()), byDay(periodCount);
    std::iota(order.begin(), order.end(), 0);
    // Tasks are visited in this one shuffled order in every round.
    random_.shuffle(order);

    auto tryPlace = [&](int ti) {
        const Task& task = tasks_[ti];
        const auto found = fitting.find(courseOf(task).data->room);
        if (found == fitting.end()) return false;
        // Periods are reset and shuffled before sorting, so periods on equally used days come in
        // random order.
        std::iota(byDay.begin(), byDay.end(), 0);
        random_.shuffle(byDay);
        // Days the task has least of come first, so its lessons spread over the week.
        std::stable_sort(byDay.begin(), byDay.end(), [&](int a, int b) {
            return perDay[ti][periods_[a].day] < perDay[ti][periods_[b].day];
        });
        // A period is tried only if the teacher and every class of the task are free; the first
        // room in preference order that is free and seats the group then takes the lesson.
        for (int p : byDay) {
            if (teacherBusy[task.teacher * periodCount + p]) continue;
            if (std::any_of(task.planTasks.begin(), task.planTasks.end(), [&](int pt) {
                    return classBusy[planTasks_[pt].cls * periodCount + p];
                }))
                continue;
            for (int r : found->second) {
                // Rooms too small for the summed size are skipped, so pairs land in bigger rooms.
                if (rooms_[r].seats < task.size || roomBusy[r * periodCount + p]) continue;
                roomBusy[r * periodCount + p] = 1;
                teacherBusy[task.teacher * periodCount + p] = 1;
                for (int pt : task.planTasks) classBusy[planTasks_[pt].cls * periodCount + p] = 1;
                ++perDay[ti][periods_[p].day];
                placements_.push_back({ti, r, p});
                return true;
            }
        }
        return false;
    };

    // One lesson per task a round, until the share is reached; a task that finds no place
    // now never will, since places only fill up.
    for (bool progress = true; progress && static_cast<int>(placements_.size()) < target;) {
        // Each round gives each open task at most one lesson, so lessons spread across tasks
        // instead of filling one task first; the loop ends at target or after a round that placed
        // nothing.
        progress = false;
        for (int ti : order) {
            if (static_cast<int>(placements_.size()) == target) break;
            // A task stops at its cap, so placed never exceeds the course's weekly hours.
            if (stuck[ti] || tasks_[ti].placed >= caps[ti]) continue;
            if (tryPlace(ti)) {
                ++tasks_[ti].placed;
                progress = true;
            } else {
                stuck[ti] = 1;
            }
        }
    }
}

void College::write(db::Connection& c, sys_days today) const {
    // Organisation first, then teaching, then the timetable, whose cells and log refer to rooms,
    // periods and tasks written before.
    writeOrganisation(c);
    writeTeaching(c);
    writeTimetable(c, today);
}

void College::writeOrganisation(db::Connection& c) const {
    // Each department's system row carries its cptBase and taskBase as text in param1 and param2.
    Rows system(c, "system", {"ID", "DeptID", "Dept", "IsActive", "param1", "param2", "param3"});
    Rows dept(c, "Dept", {"ID", "编号", "教学部"});
    Rows section(c, "TeachingSection", {"ID", "编号", "教研室", "教学部"});
    Rows major(c, "Major", {"ID", "编号", "专业", "教学部"});
    int sectionId = 0, majorId = 0;
    for (std::size_t k = 0; k < depts_.size(); ++k) {
        const auto& d = depts_[k];
        const int id = static_cast<int>(k + 1);
        system.add(
            {id, d.code, d.name, 0, std::to_string(d.cptBase), std::to_string(d.taskBase), "0"});
        dept.add({id, d.code, d.name});
        for (std::size_t s = 0; s < d.data->sections.size(); ++s)
            section.add({++sectionId, d.code + padded(static_cast<int>(s + 1), 2),
                         std::string(d.data->sections[s]), d.code});
    }
    for (const auto& m : majors_) major.add({++majorId, m.code, m.name, depts_[m.dept].code});

    Rows building(c, "Building", {"ID", "楼名"});
    for (std::size_t i = 0; i < buildings_.size(); ++i)
        building.add({static_cast<int>(i + 1), buildings_[i]});
    Rows room(c, "Room", {"ID", "编号", "教室", "类型", "座位数", "主用教学部"});
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
        const auto& r = rooms_[i];
        room.add({static_cast<int>(i + 1), r.code, r.name, r.type, r.seats, r.deptName});
    }
    Rows period(c, "Period", {"ID", "编号", "节时"});
    for (std::size_t i = 0; i < periods_.size(); ++i)
        period.add({static_cast<int>(i + 1), periods_[i].code, periods_[i].name});
    db::schema::refreshCrosstabViews(c);

    Rows cls(c, "Class",
             {"ID", "班号", "班级", "班级全称", "年级", "专业", "教学部", "教研室", "班级人数",
              "班主任"});
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        const auto& k = classes_[i];
        cls.add({static_cast<int>(i + 1), k.code, k.name, k.fullName, k.grade,
                 majors_[k.major].name, depts_[k.dept].code, k.section, k.size, k.tutor});
    }
    Rows teacher(c, "Teacher",
                 {"ID", "教工号", "姓名", "性别", "所在部门", "教师类型", "教师性质", "加入学期"});
    for (std::size_t i = 0; i < teachers_.size(); ++i) {
        const auto& t = teachers_[i];
        // The placeholder teacher has no department and writes an empty code.
        teacher.add({static_cast<int>(i + 1), t.staffNo, t.name, t.sex,
                     t.dept < 0 ? "" : depts_[t.dept].code, t.type, t.nature, t.joinTerm});
    }
}

void College::writeTeaching(db::Connection& c) const {
    // Practice courses count all hours as practice; computer room, lab and sports-ground courses
    // count half, rounded down; the rest count none.
    auto practiceHours = [](const data::CourseData& d, int total) {
        if (d.category == "实践课") return total;
        if (d.room == "机房" || d.room == "实验室" || d.room == "操场") return total / 2;
        return 0;
    };
    auto studyType = [](const data::CourseData& d) {
        return d.category == "素质课" ? "选修" : "必修";
    };
    auto examType = [](const data::CourseData& d) {
        return d.hours >= 4 && d.category != "实践课" ? "考试" : "考查";
    };

    Rows course(
        c, "Course",
        {"ID",       "编号",     "课程",     "课程全称", "课程类别", "开设教学部", "开设教研组",
         "开设教师", "学期",     "适用专业", "学分",     "周学时",   "周数",       "总学时",
         "理论学时", "实践学时", "实训课",   "教室要求", "修读类型", "考核形式",   "排课建议"});
    for (std::size_t i = 0; i < courses_.size(); ++i) {
        const auto& co = courses_[i];
        const auto& d = *co.data;
        // Total hours are weekly hours times weeks: 4 hours over 17 weeks make 68, of which a lab
        // course counts 34 as practice.
        const int total = d.hours * co.weeks, practice = practiceHours(d, total);
        // Credits divide in integers before halving, so they come in steps of 0.5: 68 hours give
        // (68 + 4) / 8 = 9, written as 4.5. The term column is 2 * year - 1, so years 1, 2 and 3
        // show 1, 3 and 5; 6-hour courses carry the two-in-a-row suggestion.
        course.add({static_cast<int>(i + 1),
                    co.code,
                    std::string(d.name),
                    std::string(d.name),
                    std::string(d.category),
                    depts_[co.dept].code,
                    co.section,
                    co.suggested,
                    std::to_string(2 * d.year - 1),
                    co.majors,
                    (total + 4) / 8 / 2.0,
                    d.hours,
                    co.weeks,
                    total,
                    total - practice,
                    practice,
                    d.category == "实践课" ? 1 : 0,
                    std::string(d.room),
                    studyType(d),
                    examType(d),
                    d.hours == 6 ? "建议两节连排" : ""});
    }
    Rows plan(
        c, "CoursePlan",
        {"ID", "编号", "年级", "专业", "学期", "课程编号", "周学时", "周数", "理论学时", "实践学时",
         "教室要求", "修读类型", "考核形式", "教学进程表课程", "备注", "课程类别", "实训课"});
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const auto& p = plans_[i];
        const auto& co = courses_[p.course];
        const auto& d = *co.data;
        const int total = d.hours * co.weeks, practice = practiceHours(d, total);
        // Every plan is filed under termCode_, the current term from termsAround.
        plan.add({static_cast<int>(i + 1), p.code, p.grade, majors_[p.major].name, termCode_,
                  co.code, d.hours, co.weeks, total - practice, practice, std::string(d.room),
                  studyType(d), examType(d), 1, "", std::string(d.category),
                  d.category == "实践课" ? 1 : 0});
    }

    Rows planTask(c, "CoursePlanTask",
                  {"ID", "任务编号", "开课编号", "班号", "排课任务编号", "是否单班", "是否合班",
                   "合班备注", "排课班", "排课人数", "是否设置"});
    Rows task(c, "CrcTask",
              {"ID", "编号", "任务编号", "是否合班", "排课班", "排课人数", "教室要求", "待排节",
               "已排节", "待排周", "主讲教师", "备注"});
    for (const auto& t : tasks_) {
        // A task with more than one plan task is combined; both its plan-task rows and its task
        // row carry that flag.
        const bool combined = t.planTasks.size() > 1;
        const auto& co = courseOf(t);
        std::string codes;
        for (int pt : t.planTasks) {
            const auto code = planTaskCode(pt);
            // Combined tasks list each code followed by a comma, e.g. CPT10001,CPT10002, while a
            // single task lists its code alone.
            codes += combined ? code + "," : code;
            planTask.add({planTasks_[pt].id, code, plans_[t.plan].code,
                          classes_[planTasks_[pt].cls].code, taskCode(t), combined ? 0 : 1,
                          combined ? 1 : 0, combined ? "公共课合班上课" : "", t.group, t.size, 1});
        }
        // Lessons still to place are weekly hours minus placed, so a capped task shows what is
        // left.
        task.add({t.id, taskCode(t), codes, combined ? 1 : 0, t.group, t.size,
                  std::string(co.data->room), co.data->hours - t.placed, t.placed, co.weeks,
                  teachers_[t.teacher].staffNo, co.suggested});
    }
}

void College::writeTimetable(db::Connection& c, sys_days today) const {
    const int periodCount = static_cast<int>(periods_.size());
    // Maps each room-period cell to its placed task, -1 when free; roomBusy in place() kept each
    // cell to one task.
    std::vector<int> taskAt(rooms_.size() * periodCount, -1);
    for (const auto& p : placements_) taskAt[p.room * periodCount + p.period] = p.task;

    Rows cell(c, "Curriculum",
              {"ID", "编号", "教室", "节时", "是否已排", "排课任务编号", "排课权重", "备注"});
    for (std::size_t r = 0; r < rooms_.size(); ++r) {
        for (int p = 0; p < periodCount; ++p) {
            // Every room and period gets a row, placed or not; IDs run room by room, so room 0
            // takes IDs 1 to periodCount.
            const int id = static_cast<int>(r * periodCount + p + 1);
            const int t = taskAt[r * periodCount + p];
            cell.add({id, std::to_string(id), rooms_[r].code, periods_[p].code, t < 0 ? 0 : 1,
                      t < 0 ? "" : taskCode(tasks_[t]), t < 0 ? 0 : 100, ""});
        }
    }

    // Placements spread over the working hours of the last weeks, in the order they were made.
    Rows log(c, "CCLog",
             {"模块", "操作", "参数1", "参数2", "参数3", "参数4", "参数5", "参数6", "参数7",
              "参数8", "参数9", "备注", "时间", "人员", "状态", "执行"});
    // Log time runs over ten-hour working days starting at 08:00, kLogDays of them.
    const std::int64_t workingDay = 10 * 3600, span = std::int64_t{kLogDays} * workingDay;
    const auto count = static_cast<std::int64_t>(placements_.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const auto& p = placements_[i];
        const Task& t = tasks_[p.task];
        // Entry i sits at i * span / count: with 1000 placements, entry 500 falls at 378000
        // seconds, day 10 at 13:00:00, dated today minus 11 days. Dates run from today - 21 to
        // today - 1.
        const std::int64_t at = i * span / count, seconds = at % workingDay;
        char clockText[16];
        std::snprintf(clockText, sizeof clockText, " %02d:%02d:%02d",
                      static_cast<int>(8 + seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60));
        const auto& room = rooms_[p.room].name;
        const auto& period = periods_[p.period].name;
        const std::string remark;  // a new cell carries none
        // With an empty remark the message ends with a space before the closing parenthesis.
        const std::string message = "排入: " + period + " " + room + " (" +
                                    std::string(courseOf(t).data->name) + " " + t.group + " " +
                                    teachers_[t.teacher].name + " " + remark + ")";
        // The person column holds the name of the task's department.
        log.add({"Curriculum", "Add", taskCode(t), room, period, "", "", "", "", "", "", message,
                 isoDate(today - days{kLogDays} + days{at / workingDay}) + clockText,
                 depts_[t.dept].name, "", 0});
    }
}

}  // namespace

std::vector<TermDates> termsAround(year_month_day today) {
    // half is 1 for the term from September and 2 for the one from February; the code is the
    // two-digit start year followed by half.
    struct Term {
        int startYear, half;
        sys_days start, end;
    };
    using std::chrono::year;
    std::vector<Term> terms;
    const int y = static_cast<int>(today.year());
    // Ten terms from three years before today's year to the year after: the first half runs from 1
    // September to 20 January, the second from 20 February to 10 July.
    for (int s = y - 3; s <= y + 1; ++s) {
        terms.push_back({s, 1, sys_days{year{s} / 9 / 1}, sys_days{year{s + 1} / 1 / 20}});
        terms.push_back({s, 2, sys_days{year{s + 1} / 2 / 20}, sys_days{year{s + 1} / 7 / 10}});
    }
    const sys_days day{today};
    std::size_t current = 0;
    while (terms[current + 1].start <= day) ++current;
    // current is the last term started by today; a day in the break after its end stretches that
    // end to the day before the next term, so a summer day counts in the spring term, then ending
    // the day before 1 September.
    if (terms[current].end < day) terms[current].end = terms[current + 1].start - days{1};

    std::vector<TermDates> result;
    // Two past terms, the current one and the next, so index 2 is always the current term.
    for (std::size_t i = current - 2; i <= current + 1; ++i)
        result.push_back({padded(terms[i].startYear % 100, 2) + std::to_string(terms[i].half),
                          isoDate(terms[i].start), isoDate(terms[i].end)});
    return result;
}

void createCollege(const std::string& path, CollegeKind kind,
                   const std::function<void(db::Connection&)>& more) {
    // One today drives both the terms and the log dates, so they agree even across midnight.
    const auto today = localToday();
    const auto terms = termsAround(today);
    // Everything, including the caller's extra step, is written inside the one createDatabase
    // callback.
    db::schema::createDatabase(path, std::string(db::kDatabasePassword), [&](db::Connection& c) {
        writeEditions(c);
        writeTerms(c, terms);
        // Empty writes only editions and terms; other kinds file their plans under the current
        // term, terms[2].
        if (kind != CollegeKind::Empty)
            College(shapeOf(kind), terms[2].code).write(c, sys_days{today});
        if (more) more(c);
    });
}

}  // namespace business
