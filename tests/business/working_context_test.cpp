/*
 * Checks the working context read at start. TCurrentTerm picks the term whose dates hold today and
 * explains when none does. TCurrentDept loads the active department or the office defaults and
 * switches the active row, and TVerType reads the edition from the active Version row. Each test
 * starts from the Schema kind of scratch database and adds only the rows it needs, with dates set
 * relative to today so the tests hold on any day.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "business/working_context.h"
#include "db/datetime.h"
#include "db/schema.h"
#include "tests/support/scratch_database.h"

namespace {

using namespace std::chrono_literals;

std::string daysFromToday(int days) {
    // Counts whole days of 24 hours from now and formats the result with db::formatDate.
    return db::formatDate(std::chrono::system_clock::now() + std::chrono::hours(24 * days));
}

class WorkingContextTest : public ::testing::Test {
protected:
    void addTerm(const std::string& code, int fromDay, int toDay) {
        c.execute("INSERT INTO Term (编号, 起始日期, 结束日期) VALUES (?, ?, ?)",
                  {code, daysFromToday(fromDay), daysFromToday(toDay)});
    }
    void addDept(const std::string& id, const std::string& name, bool active) {
        // param1 and param2 derive from the ID: for example, 02 gives 020000 and 02000.
        c.execute("INSERT INTO [system] (DeptID, Dept, IsActive, param1, param2) VALUES (?, ?, ?, ?, ?)",
                  {id, name, std::int64_t{active}, id + "0000", id + "000"});
    }
    std::string activeDept() {
        return db::toText(c.scalar("SELECT Dept FROM [system] WHERE IsActive = 1"));
    }
    testing_support::ScratchDatabase scratch{testing_support::ScratchDatabase::Kind::Schema};
    db::Connection& c = scratch.connection;
};

TEST_F(WorkingContextTest, CurrentTermIsTheFirstWhoseDatesHoldToday) {
    addTerm("251", -300, -100);
    // An end date equal to today still counts, so 261 is current.
    addTerm("261", -10, 0);  // today is its last day
    // 262 also holds today but comes after 261.
    addTerm("262", -1, 30);  // overlaps: the first row wins
    business::TCurrentTerm term(c);
    EXPECT_EQ(term.FTermCode, "261");
    EXPECT_EQ(term.FTermList, (std::vector<std::string>{"251", "261", "262"}));
}

TEST_F(WorkingContextTest, NoTermCoversToday) {
    addTerm("251", -300, -100);
    // A date stored with a time still counts by its day, and this one is over.
    c.execute("INSERT INTO Term (编号, 起始日期, 结束日期) VALUES ('252', ?, ?)",
              {daysFromToday(-90), daysFromToday(-1) + " 23:59:59"});
    business::TCurrentTerm term(c);
    EXPECT_EQ(term.FTermCode, "");
    EXPECT_EQ(term.NoTermNotice(),
              "今天（" + daysFromToday(0) + "）不在任何学期的起止日期之内，没有当前学期");
}

// Dates a user typed before they were stored as ISO ("2026-9-1", "2026/09/01") still make
// their term current; a date that reads as none is named.
TEST_F(WorkingContextTest, TermDatesTypedInOtherFormsCount) {
    const auto typed = [](int days, const char* pattern) {
        // Shifts db::today by whole days, then prints year, month and day with the given printf
        // pattern.
        const std::chrono::year_month_day d{std::chrono::sys_days(db::today()) +
                                            std::chrono::days(days)};
        char text[32];
        std::snprintf(text, sizeof text, pattern, static_cast<int>(d.year()),
                      static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
        return std::string(text);
    };
    const auto addTyped = [&](const std::string& code, const std::string& first,
                              const std::string& last) {
        c.execute("INSERT INTO Term (编号, 起始日期, 结束日期) VALUES (?, ?, ?)",
                  {code, first, last});
    };
    // Month 13 and February 30 cannot be read, so 251 cannot be current.
    addTyped("251", "2025/13/01", "2026-2-30");
    // Unpadded dashes and zero-padded slashes both read, making 261 current from 40 days back to
    // 40 days ahead.
    addTyped("261", typed(-40, "%d-%u-%u"), typed(40, "%d/%02u/%02u"));
    EXPECT_EQ(business::TCurrentTerm(c).FTermCode, "261");
    // With a current term the notice stays empty, even though 251 is unreadable.
    EXPECT_EQ(business::TCurrentTerm(c).NoTermNotice(), "");

    // The 年月日 form reads, since 261 is not named as unreadable, but the term now starts tomorrow.
    // So no term is current, and the notice adds 251's dates.
    c.execute("UPDATE Term SET 起始日期 = ? WHERE 编号 = '261'", {typed(1, "%d年%u月%u日")});
    business::TCurrentTerm none(c);
    EXPECT_EQ(none.FTermCode, "");
    EXPECT_EQ(none.NoTermNotice(),
              "今天（" + daysFromToday(0) +
                  "）不在任何学期的起止日期之内，没有当前学期；学期 251 的起止日期无法识别："
                  "2025/13/01 至 2026-2-30");
}

TEST_F(WorkingContextTest, PlaceholderTeacherName) {
    // Without a Teacher 0000000 the placeholder is 待定; otherwise it is that teacher's name.
    EXPECT_EQ(business::TCurrentTerm(c).FUndecidedTeacher, "待定");
    c.execute("INSERT INTO Teacher (教工号, 姓名) VALUES ('0000000', '未定教师')");
    EXPECT_EQ(business::TCurrentTerm(c).FUndecidedTeacher, "未定教师");
}

TEST_F(WorkingContextTest, ActiveDepartmentOrTheOffice) {
    business::TCurrentDept office(c);
    // With no active row, the ID is 00, the name is empty and both parameters are 0.
    EXPECT_EQ(office.FDeptID, "00");
    EXPECT_EQ(office.FDept, "");
    EXPECT_EQ(office.FParam1, "0");
    EXPECT_EQ(office.FParam2, "0");

    addDept("01", "信息系", false);
    addDept("02", "经管系", true);
    business::TCurrentDept dept(c);
    EXPECT_EQ(dept.FDeptID, "02");
    EXPECT_EQ(dept.FDept, "经管系");
    EXPECT_EQ(dept.FParam1, "020000");
    EXPECT_EQ(dept.FDeptList, (std::vector<std::string>{"信息系", "经管系"}));
    EXPECT_EQ(dept.GetDeptParam("01", "param2"), "01000");
    // An unknown department gives 0; an unknown column throws.
    EXPECT_EQ(dept.GetDeptParam("99", "param2"), "0");
    EXPECT_THROW(dept.GetDeptParam("01", "nosuchcolumn"), db::Error);
}

TEST_F(WorkingContextTest, SwitchingDepartmentsWithinOneRun) {
    addDept("01", "信息系", true);
    addDept("02", "经管系", false);
    business::TCurrentDept dept(c);
    dept.SetActiveDept("信息系");  // the loaded one: nothing to do
    EXPECT_EQ(activeDept(), "信息系");
    dept.SetActiveDept("经管系");
    EXPECT_EQ(activeDept(), "经管系");
    // The table changes at once, but the loaded fields keep the department read at construction.
    EXPECT_EQ(dept.FDept, "信息系");  // takes effect at the next start
    dept.SetActiveDept("信息系");  // back again within the same run
    EXPECT_EQ(activeDept(), "信息系");
    dept.SetActiveDept("");  // the office
    EXPECT_EQ(db::toInteger(c.scalar("SELECT Count(*) FROM [system] WHERE IsActive = 1")), 0);
    // An unknown name throws and leaves the table as it was, here with no active row.
    EXPECT_THROW(dept.SetActiveDept("没有的系"), db::Error);
    EXPECT_EQ(db::toInteger(c.scalar("SELECT Count(*) FROM [system] WHERE IsActive = 1")), 0);
}

TEST_F(WorkingContextTest, EditionFromTheActiveRow) {
    // With no Version rows, and with rows of which none is active, the type is 1, the query
    // edition.
    EXPECT_EQ(business::TVerType(c).FVerType, 1);  // none active: query edition
    c.executeScript(R"(
        INSERT INTO [Version] (VerType, VerName, VerExeID, VerDatID, IsActive) VALUES (0, '教务处排课版', '2.0.0', '2.0', 0);
        INSERT INTO [Version] (VerType, VerName, VerExeID, VerDatID, IsActive) VALUES (1, '查询版', '2.0.0', '2.0', 0);
    )");
    EXPECT_TRUE(business::TVerType(c).IsQueryEdition());
    business::TVerType ver(c);
    ver.SetActiveVer("教务处排课版");
    // A fresh object reads the row now set active.
    business::TVerType after(c);
    EXPECT_EQ(after.FVerType, 0);
    EXPECT_FALSE(after.IsQueryEdition());
    EXPECT_EQ(after.LoadActiveVer(), "教务处排课版");
    EXPECT_EQ(after.FVerExeID, "2.0.0");
    EXPECT_EQ(after.FVerNameList, (std::vector<std::string>{"教务处排课版", "查询版"}));
}

}  // namespace
