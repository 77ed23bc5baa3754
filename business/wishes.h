#pragma once
// 不排时间: the periods in which a teacher, a class, a room or one scheduling task must not
// be placed, and the rooms a task must not use. TWishStore reads and writes them per owner;
// TWishBook answers, for every rule that places or judges a lesson (the engine, the hints,
// the suggestions, the automatic placement, the check), whether a lesson of a task may go
// into a room at a period and, if not, why.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/connection.h"

namespace business {

enum class WishOwner { Teacher, Class, Room, Task };

class TWishStore {
public:
    explicit TWishStore(db::Connection& connection);

    // The owner's code from its code or its name (teacher: 教工号 or 姓名, class: 班号 or
    // 班级, room: 编号 or 教室, task: 编号). Throws db::Error when no owner has it.
    std::string OwnerCode(WishOwner owner, const std::string& codeOrName);
    // The owner's name as the timetables show it.
    std::string OwnerName(WishOwner owner, const std::string& code);
    // A period's code from its code or its name ("一12D"); throws db::Error when none.
    std::string PeriodCode(const std::string& codeOrName);
    // A room's code from its code or its name; throws db::Error when none.
    std::string RoomCode(const std::string& codeOrName) { return OwnerCode(WishOwner::Room, codeOrName); }

    // The owner's forbidden periods (codes) in the week's order.
    std::vector<std::string> ForbiddenPeriods(WishOwner owner, const std::string& ownerCode);
    // Ticks or unticks these periods (codes) for the owner, in one transaction; a period
    // already so stays as it is.
    void Forbid(WishOwner owner, const std::string& ownerCode, const std::vector<std::string>& periodCodes);
    void Allow(WishOwner owner, const std::string& ownerCode, const std::vector<std::string>& periodCodes);
    // The owner's forbidden periods become exactly these, in one transaction.
    void SetForbidden(WishOwner owner, const std::string& ownerCode, const std::vector<std::string>& periodCodes);

    // The rooms (codes) a task must not use, by name; tick and untick as above.
    std::vector<std::string> ForbiddenRooms(const std::string& taskCode);
    void ForbidRooms(const std::string& taskCode, const std::vector<std::string>& roomCodes);
    void AllowRooms(const std::string& taskCode, const std::vector<std::string>& roomCodes);

    // A task's fewest distinct days (0: the default, its periods per week, at most five).
    int MinimumDays(const std::string& taskCode);
    // Throws db::Error for a number below 0 or above the days of the week's periods.
    void SetMinimumDays(const std::string& taskCode, int days);

private:
    db::Connection& connection_;
};

// The wishes that bear on tasks, read once: every task's, or one task's only.
class TWishBook {
public:
    explicit TWishBook(db::Connection& connection, const std::string& taskCode = {});

    // Why a lesson of the task may not go into the room at the period (names as the
    // timetable shows them); empty when it may. The first reason of, in this order: its
    // teacher, its classes, the task itself, the room's periods, the rooms it must not use.
    std::string Refusal(const std::string& taskCode, const std::string& room, const std::string& period) const;
    // The reasons that hold in every room of the period: teacher, classes, task.
    std::string PeriodRefusal(const std::string& taskCode, const std::string& period) const;
    // The reasons that depend on the room: the room's periods, the task's rooms.
    std::string RoomRefusal(const std::string& taskCode, const std::string& room, const std::string& period) const;
    // The rooms (names) the task must not use.
    const std::set<std::string>& RoomsForbidden(const std::string& taskCode) const;

    static constexpr const char* kTeacher = "教师不可排：";
    static constexpr const char* kClass = "班级不可排：";
    static constexpr const char* kRoom = "教室不可排：";
    static constexpr const char* kTask = "任务不可排：";

private:
    struct Owner {
        std::string name;
        std::set<std::string> periods;  // trimmed names
    };
    struct Task {
        std::string teacher;               // 教工号
        std::vector<std::string> classes;  // 班号
        std::set<std::string> periods;
        std::set<std::string> rooms;  // names
    };

    std::map<std::string, Task> tasks_;
    std::map<std::string, Owner> teachers_, classes_;
    std::map<std::string, std::set<std::string>> roomPeriods_;  // by room name
};

}  // namespace business
