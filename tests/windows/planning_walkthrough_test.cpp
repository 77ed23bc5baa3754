// From the course plans of one grade and major to a placed lesson, through the task
// setting window as a user goes: initialise, group, give teachers, see the remaining
// tasks, place one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "business/placement_engine.h"
#include "db/transaction.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/planning/task_setting_window.h"
#include "windows/scheduling/crc_task_remain_window.h"

namespace {

using testing_support::DemoProgram;
using windows::planning::TfrmCoursePlanTask;

// The grade and major the walkthrough sets up; this term's demo data must hold nine plans for
// them.
constexpr const char* kGrade = "25";
constexpr const char* kMajor = "软件技术";

class PlanningWalkthroughTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    std::string term() { return program.main->currentTerm().FTermCode; }
    // Runs a single-value query and narrows the result to int; every count in the walkthrough goes
    // through it.
    int count(const std::string& sql, const db::Params& params = {}) {
        return static_cast<int>(db::toInteger(db().scalar(sql, params)));
    }
    template <typename T>
    T& child(const char* name) {
        return DemoProgram::child<T>(*window, name);
    }
    // The checklist of plan tasks not yet given a teaching task, which steps 2 and 3 tick.
    QListWidget& unset() { return child<QListWidget>("cklCoursePlanTask"); }

    // The pair's lessons are taken out of the timetable as the room timetable would, then
    // its tasks are deleted, so that it starts again from its plans.
    void clearPair() {
        // The same three parameters fill every "?" of the task subquery below, whichever statement
        // it is embedded in.
        const db::Params pair = {term(), kGrade, kMajor};
        const std::string tasks =
            "SELECT 排课任务编号 FROM vCoursePlanTask WHERE 学期 = ? AND 年级 = ? AND 专业 = ?";
        db::Query cells(db());
        // The pair's placed lessons are removed through the engine, not by SQL, so each task's
        // period counts and cell are updated as the room window would update them. Every removal
        // must return Done.
        cells.open("SELECT 编号 FROM Curriculum WHERE 是否已排 = 1 AND 排课任务编号 IN (" + tasks + ")", pair);
        ASSERT_GT(cells.rowCount(), 0);
        business::TCrcDBProcess engine(db(), program.main->currentTerm().FUndecidedTeacher);
        for (cells.first(); !cells.eof(); cells.next()) {
            business::TRoomCrc cell;
            cell.FCode = cells["编号"].asText();
            business::TCrcTaskRemain task;
            std::string message;
            ASSERT_EQ(engine.RemoveTask(cell, task, message), business::PlacementOutcome::Done) << message;
        }
        // Checked before deleting: none of the pair's tasks may still count placed periods.
        ASSERT_EQ(count("SELECT count(*) FROM CrcTask WHERE 已排节 > 0 AND 编号 IN (" + tasks + ")", pair), 0);
        // Both deletes share one transaction. CrcTask rows go first, because the subquery finds
        // them through vCoursePlanTask; deleting the plan tasks first would leave that subquery
        // empty.
        db::Transaction tx(db());
        db().execute("DELETE FROM CrcTask WHERE 编号 IN (" + tasks + ")", pair);
        db().execute("DELETE FROM CoursePlanTask WHERE ID IN (SELECT ID FROM vCoursePlanTask WHERE 学期 = ? AND "
                     "年级 = ? AND 专业 = ?)",
                     pair);
        tx.commit();
    }

    // When the field list is under 30 pixels tall, a click on its current row comes first. The
    // second click picks the field the combo filters on, and setting the edit text followed by
    // cbbFieldCommSelect applies the filter.
    void filterBy(int field, const QString& value) {
        auto& fields = child<QListWidget>("cklFieldList");
        if (fields.height() < 30) window->cklFieldListClick(fields.currentRow());
        window->cklFieldListClick(field);
        auto& box = child<QComboBox>("cbbFieldComm");
        box.hidePopup();
        box.setEditText(value);
        window->cbbFieldCommSelect();
    }
    std::string crcTaskOf(const std::string& planTask) {
        return db::toText(db().scalar("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {planTask}));
    }
    // Shows the window normal at a fixed 1280x760, so every screenshot has the same size whatever
    // state the window was in.
    void screenshot(const QString& name) {
        window->showNormal();
        window->resize(1280, 760);
        QApplication::processEvents();
        DemoProgram::saveScreenshot(*window, name);
    }

    DemoProgram program;
    TfrmCoursePlanTask* window = nullptr;
};

TEST_F(PlanningWalkthroughTest, FromPlansToAPlacedLesson) {
    clearPair();
    // Plan codes in ID order. Steps 2 and 3 pick plans by position, and the pair must have nine.
    const std::vector<std::string> plans = [&] {
        db::Query q(db());
        q.open("SELECT 编号 FROM CoursePlan WHERE 学期 = ? AND 年级 = ? AND 专业 = ? ORDER BY ID",
               {term(), kGrade, kMajor});
        return q.columnTexts(0);
    }();
    ASSERT_EQ(plans.size(), 9u);

    // 1. Initialise the grade and major.
    window = &program.open<TfrmCoursePlanTask>("frmCoursePlanTask");
    auto& grade = child<QComboBox>("cbbGrade");
    auto& major = child<QComboBox>("cbbMajor");
    grade.setCurrentIndex(grade.findText(kGrade));
    major.setCurrentIndex(major.findText(kMajor));
    window->bbtnInitCPTaskClick();
    // Initialising creates 18 unset plan tasks: nine plans for each of the two classes the later
    // filters show.
    EXPECT_EQ(count("SELECT count(*) FROM vCoursePlanTask WHERE 学期 = ? AND 年级 = ? AND 专业 = ? AND 是否设置 = 0",
                    {term(), kGrade, kMajor}),
              18);
    screenshot("task_setting_init.png");

    // 2. Two single classes: 25软件1班 in the second and third plan.
    window->bbtnSettingCrcTaskClassClick();
    // Field 2 filters by class, leaving that class's nine plan tasks.
    filterBy(2, "25软件1班");
    ASSERT_EQ(unset().count(), 9);
    std::vector<std::string> singles;
    for (int i = 0; i < unset().count(); ++i) {
        const QString line = unset().item(i)->text();
        // Each line gives the plan task code, then the plan code after ", ". Plans 1 and 2 are
        // ticked and their plan task codes kept.
        const std::string plan = line.split(", ")[1].toStdString();
        if (plan == plans[1] || plan == plans[2]) {
            unset().item(i)->setCheckState(Qt::Checked);
            singles.push_back(line.left(line.indexOf(", ")).toStdString());
        }
    }
    ASSERT_EQ(singles.size(), 2u);
    window->bbtnSelectUnSettingCPTaskClick();
    // Option 0 gives each selected plan task its own CrcTask, and the two new codes must be
    // consecutive.
    window->rgTaskSettingClick(0);
    child<QPushButton>("bbtnSetCrcClass").click();
    const std::string first = crcTaskOf(singles[0]), second = crcTaskOf(singles[1]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);

    // 3. Both classes together in the first plan.
    filterBy(2, "");  // the class filter goes
    // The empty value cleared the class filter; field 0 now narrows to the first plan, leaving its
    // two plan tasks, one per class.
    filterBy(0, QString::fromStdString(plans[0]));
    ASSERT_EQ(unset().count(), 2);
    child<QCheckBox>("ckgSelectType0").click();
    window->bbtnSelectUnSettingCPTaskClick();
    const std::vector<std::string> together = window->selectedTaskCodes();
    // Option 1 merges the selection; the proposed name joins both class names.
    window->rgTaskSettingClick(1);
    EXPECT_EQ(child<QLineEdit>("edtMergeClassName").text(), "25软件1班软件2班");
    window->rgSelectTypeClick(0);
    screenshot("task_setting_groups.png");
    child<QPushButton>("bbtnSetCrcClass").click();
    // Both plan tasks must point to one CrcTask, whose 任务编号 lists their codes in selection order,
    // each followed by a comma.
    const std::string combined = crcTaskOf(together[0]);
    EXPECT_EQ(crcTaskOf(together[1]), combined);
    EXPECT_EQ(db::toText(db().scalar("SELECT 任务编号 FROM CrcTask WHERE 编号 = ?", {combined})),
              together[0] + "," + together[1] + ",");
    // Grouping must raise no dialog; the single message so far came from initialising.
    EXPECT_TRUE(program.dialogs.messages().size() == 1u) << "only the initialising note";

    // 4. Teachers for the three new tasks.
    window->bbtnSettingCrcTaskTeacherClick();
    window->bbtnFinishSetClick();
    auto& rows = child<widgets::DataGrid>("dgCrcTask").rowSet();
    db::Query teachers(db());
    // The first three teachers of department '01' in ID order; moveTo(i) pairs teacher i with
    // created[i].
    teachers.open("SELECT 教工号, 姓名 FROM Teacher WHERE 所在部门 = '01' ORDER BY ID LIMIT 3");
    const std::vector<std::string> created = {first, second, combined};
    for (std::size_t i = 0; i < created.size(); ++i) {
        SCOPED_TRACE(created[i]);
        ASSERT_TRUE(rows.locate("编号", db::Value(created[i])));
        teachers.moveTo(static_cast<int>(i));
        // The name goes into the combo and cbbTeacherSelect resolves it. The database then stores
        // the staff number, while the grid shows the name.
        child<QComboBox>("cbbTeacher").setEditText(QString::fromStdString(teachers["姓名"].asText()));
        window->cbbTeacherSelect();
        child<QPushButton>("bbtnSetCrcTaskTeacher").click();
        EXPECT_EQ(db::toText(db().scalar("SELECT 主讲教师 FROM CrcTask WHERE 编号 = ?", {created[i]})),
                  teachers["教工号"].asText());
        EXPECT_EQ(rows["主讲教师"].asText(), teachers["姓名"].asText());
    }
    screenshot("task_setting_teachers.png");

    // 5. The remaining-task window lists them with their teachers.
    auto& remain = program.open<windows::scheduling::TfrmCrcTaskRemain>("frmCrcTaskRemain");
    auto& remaining = DemoProgram::child<widgets::DataGrid>(remain, "dgCrcTaskRemain").rowSet();
    for (std::size_t i = 0; i < created.size(); ++i) {
        SCOPED_TRACE(created[i]);
        ASSERT_TRUE(remaining.locate("编号", db::Value(created[i])));
        teachers.moveTo(static_cast<int>(i));
        EXPECT_EQ(remaining["主讲教师"].asText(), teachers["姓名"].asText());
        EXPECT_GT(remaining["待排节"].asInteger(), 0);
    }

    // 6. One of them is placed in a free cell where neither its teacher nor its classes teach.
    business::TCrcDBProcess engine(db(), program.main->currentTerm().FUndecidedTeacher);
    // Remaining periods before placing, used to check the counts afterwards.
    const int toPlace = count("SELECT 待排节 FROM CrcTask WHERE 编号 = ?", {combined});
    db::Query cells(db());
    cells.open("SELECT 编号 FROM Curriculum WHERE 是否已排 = 0 ORDER BY ID");
    std::string placedIn;
    // Tries free cells in ID order and stops at the first Done. Refusals such as conflicts just
    // move on to the next cell, but an Error fails the test.
    for (cells.first(); !cells.eof() && placedIn.empty(); cells.next()) {
        business::TCrcTaskRemain task;
        task.FCode = combined;
        business::TRoomCrc cell;
        cell.FCode = cells["编号"].asText();
        std::string message;
        const auto outcome = engine.PlaceTask(task, cell, message);
        ASSERT_NE(outcome, business::PlacementOutcome::Error) << message;
        if (outcome == business::PlacementOutcome::Done) placedIn = cell.FCode;
    }
    ASSERT_FALSE(placedIn.empty());
    EXPECT_EQ(db::toText(db().scalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = ?", {placedIn})), combined);
    // Placed and remaining periods are read as one text; for example, with toPlace 4 it must read
    // "1/3".
    EXPECT_EQ(db::toText(db().scalar("SELECT 已排节 || '/' || 待排节 FROM CrcTask WHERE 编号 = ?", {combined})),
              "1/" + std::to_string(toPlace - 1));
    // Refreshes the remaining window by hand. The task is looked for only when toPlace > 1, that
    // is, only when periods are still left after this placement.
    remain.actGetCrcTaskFltToGridExecute();
    if (toPlace > 1) {
        ASSERT_TRUE(remaining.locate("编号", db::Value(combined)));
        EXPECT_EQ(remaining["已排节"].asInteger(), 1);
    }
}

}  // namespace
