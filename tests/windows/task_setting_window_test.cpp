/*
 * Drives the course-plan task setting window through a demo program and checks what each action
 * does to its widgets, to the dialogs the demo records, and to the database. Before every
 * TaskSettingTest test, SetUp deletes the current term's tasks of grade 26 of one major, so
 * initialising has 30 tasks to create: three classes times ten plans. The helpers run in a fixed
 * order: open() sets the window pointer that every child() lookup reads, choosePair() and
 * initialise() create tasks, filterBy() fills the unset list, and select() moves checked lines
 * into the selection before grouping. TaskSettingTeachersTest leaves the demo data as it is and
 * works on the scheduling-task grid: teachers, counters, the department filter, sorting and
 * deletion.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <set>

#include "db/collation.h"
#include "db/transaction.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/planning/task_setting_window.h"

namespace {

using testing_support::DemoProgram;
using windows::planning::TfrmCoursePlanTask;

// The fields of the filter list, by position.
constexpr int kPlanCode = 0;
// Position 1 is not used by any test here; position 2 matches the status text "选择过滤: 2 班级:" that
// the filter test expects after a click on item 2.
constexpr int kClassName = 2;
constexpr int kWeeklyHours = 3;

// Item texts in row order, so a comparison with a QStringList literal also checks the order; an
// empty list gives an empty QStringList.
QStringList linesOf(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
}

// The text before the first ", " is treated as the line's task code, e.g. "CPT12, …" gives
// "CPT12". A line without the separator makes indexOf return -1, and left(-1) returns the whole
// line.
std::string codeOf(const QString& line) {
    return line.left(line.indexOf(", ")).toStdString();
}

// Fixture whose tests share one demo program and one open window; all database checks go through
// the program's connection, so they see the window's committed changes.
class TaskSettingTest : public ::testing::Test {
protected:
    // Three classes and ten plans; its tasks are taken away, so initialising has work to do.
    static constexpr const char* kGrade = "26";
    static constexpr const char* kMajor = "软件技术";

    // Runs before each test body and so before open(), which means the window loads data in which
    // the pair already has no tasks for the term.
    void SetUp() override { freePair(kGrade, kMajor); }

    // Keeps the window in the fixture; window starts as nullptr, so child() and every helper built
    // on it need open() to have been called first.
    TfrmCoursePlanTask& open() {
        window = &program.open<TfrmCoursePlanTask>("frmCoursePlanTask");
        return *window;
    }
    // Finds a widget by object name under the window opened by open().
    template <typename T>
    T& child(const char* name) {
        return DemoProgram::child<T>(*window, name);
    }
    db::Connection& db() { return program.connection(); }
    // The current term code of the main form, used as the term filter in the SQL below and inside
    // the expected message texts.
    std::string term() { return program.main->currentTerm().FTermCode; }
    // The window's status line; many tests compare it with the message an action leaves.
    QString status() { return child<QLabel>("spMain").text(); }
    // The unset course-plan tasks that can be checked and moved into the selection.
    QListWidget& unset() { return child<QListWidget>("cklCoursePlanTask"); }
    // The selection that a grouping is built from.
    QListWidget& selected() { return child<QListWidget>("cklSelectedCPTasks"); }
    // The list of filter fields; it folds to one line and opens on a click.
    QListWidget& fields() { return child<QListWidget>("cklFieldList"); }
    QComboBox& valueBox() { return child<QComboBox>("cbbFieldComm"); }
    widgets::DataGrid& crcGrid() { return child<widgets::DataGrid>("dgCrcTask"); }
    // The rows behind the scheduling-task grid; moving in them moves the grid's current row and
    // the bound boxes.
    db::RowSet& crcRows() { return crcGrid().rowSet(); }

    // Reads the first value of the query as an integer, so it serves count(*) queries and single
    // numeric columns alike, such as 已排节 or the sum 是否设置 + 是否单班.
    int count(const std::string& sql, const db::Params& params = {}) {
        return static_cast<int>(db::toInteger(db().scalar(sql, params)));
    }
    std::string text(const std::string& sql, const db::Params& params = {}) {
        return db::toText(db().scalar(sql, params));
    }
    // Unset tasks of the freed pair in the current term, read through the view with 是否设置 = 0; the
    // parameters follow the order of the placeholders.
    int unsetOfPair() {
        return count("SELECT count(*) FROM vCoursePlanTask WHERE 学期 = ? AND 年级 = ? AND 专业 = ? AND 是否设置 = 0",
                     {term(), kGrade, kMajor});
    }

    // Takes away the pair's course-plan tasks of the term, with their scheduling tasks and
    // the cells those held.
    void freePair(const std::string& grade, const std::string& major) {
        // All three statements run inside one transaction and are committed together at the end.
        db::Transaction tx(db());
        const std::string ofPair =
            "SELECT 排课任务编号 FROM vCoursePlanTask WHERE 学期 = ? AND 年级 = ? AND 专业 = ?";
        // One parameter list serves both subqueries, since they bind term, grade and major in the
        // same order.
        const db::Params pair = {term(), grade, major};
        // Frees the timetable cells held by the pair's scheduling tasks first, while the view can
        // still find those task codes.
        db().execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '' WHERE 排课任务编号 IN (" + ofPair + ")", pair);
        // Deletes the scheduling tasks before the course-plan tasks: ofPair reads their codes
        // through vCoursePlanTask, which would find nothing once the rows below are gone.
        db().execute("DELETE FROM CrcTask WHERE 编号 IN (" + ofPair + ")", pair);
        // Last, because both statements above locate their rows through these course-plan tasks.
        db().execute("DELETE FROM CoursePlanTask WHERE ID IN (SELECT ID FROM vCoursePlanTask WHERE 学期 = ? "
                     "AND 年级 = ? AND 专业 = ?)",
                     pair);
        tx.commit();
    }

    // If a text is not in a box, findText returns -1 and the box is left with no current item, so
    // later steps see no pair.
    void choosePair() {
        auto& grade = child<QComboBox>("cbbGrade");
        auto& major = child<QComboBox>("cbbMajor");
        grade.setCurrentIndex(grade.findText(kGrade));
        major.setCurrentIndex(major.findText(kMajor));
    }
    // Relies on the demo program's default confirm answer; the first test shows that it lets
    // initialising go ahead and create the tasks.
    void initialise() {
        choosePair();
        window->bbtnInitCPTaskClick();
    }

    // A click on the list as the user makes it: the folded list opens on the first click.
    void clickField(int item) {
        // Below 30 pixels the list is folded (21 folded, 143 open, per the filter test), so a
        // first click on the current row opens it before the click on the wanted item.
        if (fields().height() < 30) window->cklFieldListClick(fields().currentRow());
        window->cklFieldListClick(item);
        // Closes the value box's popup before a value is typed, as the filter test does by hand.
        valueBox().hidePopup();
    }
    // Typing the value and then calling the select handler stands in for a choice from the box.
    void filterBy(int item, const QString& value) {
        clickField(item);
        valueBox().setEditText(value);
        window->cbbFieldCommSelect();
    }
    // The unset tasks of one class: one per plan.
    void listClass(const QString& className) { filterBy(kClassName, className); }
    // Only checks lines and never unchecks them; each row must exist, because item() returns null
    // for a row out of range.
    void checkLines(QListWidget& list, std::initializer_list<int> rows) {
        for (int r : rows) list.item(r)->setCheckState(Qt::Checked);
    }
    // The codes are read before the move, because moving takes lines out of the unset list and
    // shifts the rows after them; e.g. select({1, 4, 7}) on ten lines leaves seven.
    std::vector<std::string> select(std::initializer_list<int> rows) {
        std::vector<std::string> codes;
        for (int r : rows) codes.push_back(codeOf(unset().item(r)->text()));
        checkLines(unset(), rows);
        window->bbtnSelectUnSettingCPTaskClick();
        return codes;
    }

    // A fatal assertion inside a helper returns only from the helper, so the calling test carries
    // on after a failed locate, apart from the recorded failure.
    void locateTask(const std::string& code) { ASSERT_TRUE(crcRows().locate("编号", db::Value(code))); }

    // Built with the fixture, before SetUp runs, and used by SetUp for its connection and current
    // term.
    DemoProgram program;
    // Set by open(); every child() lookup goes through it.
    TfrmCoursePlanTask* window = nullptr;
};

// ---------------------------------------------------------------- initialising

TEST_F(TaskSettingTest, InitialisingCreatesTheMissingTasksAndLogsThem) {
    // Before initialising, the status line and labels describe the chosen pair: three classes, ten
    // plans, no tasks.
    open();
    EXPECT_EQ(window->windowTitle(), "任务设置");
    EXPECT_EQ(child<QComboBox>("cbbTerm").currentText().toStdString(), term());
    choosePair();
    EXPECT_EQ(linesOf(child<QListWidget>("cklClass")), QStringList({"26软件1班", "26软件2班", "26软件3班"}));
    EXPECT_EQ(status(), "选择软件技术 26共有班数3");
    EXPECT_EQ(child<QLabel>("spCP").text(), "10");
    EXPECT_EQ(child<QLabel>("spCPTask").text(), "0");
    // Counted over the whole table, so the increase below must come from this pair alone.
    const int before = count("SELECT count(*) FROM CoursePlanTask");

    window->bbtnInitCPTaskClick();
    // Two dialogs: the confirmation that names term, grade and major, then the advice to keep the
    // log.
    ASSERT_EQ(program.dialogs.shown.size(), 2u);
    EXPECT_EQ(program.dialogs.shown[0].text, QString::fromStdString("是否进行 " + term() + "开课计划的 26 软件技术 初始化? "));
    EXPECT_EQ(program.dialogs.shown[1].text, QString::fromStdString("建议保存日志中 " + term() + "开课计划初始化存在问题清单! "));
    // 3 classes × 10 plans = 30 new tasks, all left unset.
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask"), before + 30);
    EXPECT_EQ(unsetOfPair(), 30);
    // Numbered in the department of the classes, after its tasks that exist.
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask WHERE 任务编号 <> 'CPT' || ID"), 0);
    // The task label moves from 0 to the 30 tasks just made.
    EXPECT_EQ(child<QLabel>("spCPTask").text(), "30");

    const QString summary = QString::fromStdString("初始化任务: " + term() + "开课计划, 共30条,失败0条");
    EXPECT_EQ(status(), summary);
    // Three lines: a header ending in the summary, the column heading, and one line for the pair
    // with "OK." once per task created.
    const QStringList log = child<QPlainTextEdit>("redtLog").toPlainText().split('\n');
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].endsWith("," + summary));
    EXPECT_EQ(log[1], "年级, 专业, 班数, 开课数:开课");
    EXPECT_TRUE(log[2].startsWith("26, 软件技术, 3, 10: "));
    EXPECT_EQ(log[2].count("OK."), 30);
    // With nothing failed, the failed log holds just the shared header and its column heading.
    const QStringList failed = child<QPlainTextEdit>("redtFailedTaskLog").toPlainText().split('\n');
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0], log[0]);
    EXPECT_EQ(failed[1], "年级, 专业, 班号, 开课号, 备注");
}

TEST_F(TaskSettingTest, InitialisingTwiceReportsEveryPairAsExisting) {
    open();
    initialise();
    // The count after the first run; a second run must leave it unchanged.
    const int after = count("SELECT count(*) FROM CoursePlanTask");
    // Both logs are cleared so the checks below see only the second run.
    child<QPlainTextEdit>("redtLog").clear();
    child<QPlainTextEdit>("redtFailedTaskLog").clear();
    window->bbtnInitCPTaskClick();
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask"), after);
    // All 30 are tried again and every one is counted as failed.
    EXPECT_EQ(status(), QString::fromStdString("初始化任务: " + term() + "开课计划, 共30条,失败30条"));
    const QStringList failed = child<QPlainTextEdit>("redtFailedTaskLog").toPlainText().split('\n');
    // 32 = the header, the column heading and one line for each of the 30 existing tasks.
    ASSERT_EQ(failed.size(), 32);
    for (int i = 2; i < failed.size(); ++i) {
        SCOPED_TRACE(failed[i].toStdString());
        // Five fields: grade, major, class, plan and the note.
        const QStringList parts = failed[i].split(", ");
        ASSERT_EQ(parts.size(), 5);
        // mid(6) below drops the six characters "已存在任务:" and leaves the existing task code, which
        // must match the task of that class and plan.
        ASSERT_TRUE(parts[4].startsWith("已存在任务:"));
        // The code named is the task of that class and plan.
        EXPECT_EQ(text("SELECT 任务编号 FROM CoursePlanTask WHERE 班号 = ? AND 开课编号 = ?",
                       {parts[2].toStdString(), parts[3].toStdString()}),
                  parts[4].mid(6).toStdString());
    }
    // No task was created, so the main log has no "OK." at all.
    EXPECT_FALSE(child<QPlainTextEdit>("redtLog").toPlainText().contains("OK."));
}

// The base-table grid stores NULL for an emptied 教学部: the office still lists the major of
// such classes, and initialising creates their tasks.
TEST_F(TaskSettingTest, ClassesWhoseDepartmentWasEmptiedAreTheOfficesToo) {
    // Runs before open() so the window loads the classes with no department.
    db().execute("UPDATE Class SET 教学部 = NULL WHERE 年级 = ? AND 专业 = ?", {kGrade, kMajor});
    open();
    // The major is still offered even though its classes no longer carry a department.
    ASSERT_GE(child<QComboBox>("cbbMajor").findText(kMajor), 0);
    const int before = unsetOfPair();
    initialise();
    EXPECT_GT(unsetOfPair(), before);
}

// Three refusals in a row, with the task table count checked only at the end.
TEST_F(TaskSettingTest, InitialisingNeedsAPairATermAndAYes) {
    open();
    const int before = count("SELECT count(*) FROM CoursePlanTask");
    window->bbtnInitCPTaskClick();  // no grade or major, no batch: nothing at all
    EXPECT_TRUE(program.dialogs.shown.empty());
    EXPECT_EQ(status(), "");

    choosePair();
    // The queued answer makes the next confirmation come back as no.
    program.dialogs.confirmAnswers = {false};
    window->bbtnInitCPTaskClick();
    // Only the confirmation was shown; a no stops there and adds nothing.
    EXPECT_EQ(program.dialogs.shown.size(), 1u);
    // With the term emptied the window reports an information message instead of asking.
    child<QComboBox>("cbbTerm").setEditText("");
    window->bbtnInitCPTaskClick();
    EXPECT_EQ(program.dialogs.shown.back().kind, "information");
    EXPECT_EQ(program.dialogs.shown.back().text, "请先选择要初始化的学期");
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask"), before);
}

TEST_F(TaskSettingTest, BatchInitialisingCoversEveryGradeAndMajorAndShowsTheLog) {
    open();
    // Batch mode ignores the grade and major boxes and goes over every pair.
    child<QCheckBox>("ckbBatchInitCPTask").setChecked(true);
    window->bbtnInitCPTaskClick();
    // The confirmation names the whole run instead of one grade and major.
    EXPECT_TRUE(program.dialogs.shown[0].text.contains(" 全部(根据数据量不同,将可能需要几分钟) "));
    // Only the freed pair gains tasks; all other pairs already had theirs.
    EXPECT_EQ(unsetOfPair(), 30);
    auto& pages = child<QTabWidget>("pcMain");
    EXPECT_EQ(pages.tabText(pages.currentIndex()), "日志");
    // After a batch run the log page is shown and focus rests on the button that saves the failed
    // list.
    EXPECT_EQ(window->focusWidget(), &child<QPushButton>("bbtnSaveFailedTaskList"));
    // Every class of the term's plans was visited; only the freed pair had work to do.
    const int pairs = count(
        "SELECT count(*) FROM vMajorClass c JOIN CoursePlan p ON p.年级 = c.年级 AND p.专业 = c.专业 WHERE p.学期 = ?",
        {term()});
    // Every attempt outside the freed pair already exists and counts as failed: total = pairs,
    // failed = pairs − 30.
    EXPECT_EQ(status(), QString::fromStdString("初始化任务: " + term() + "开课计划, 共" + std::to_string(pairs) +
                                               "条,失败" + std::to_string(pairs - 30) + "条"));
}

// ---------------------------------------------------------------- the field filter

TEST_F(TaskSettingTest, FieldFilterNarrowsTheUnsetListAndRefusesABadNumber) {
    open();
    initialise();
    // The class-setting page starts with an empty unset list; only the filter fills it.
    window->bbtnSettingCrcTaskClassClick();
    EXPECT_EQ(unset().count(), 0);  // filled by the filter alone
    // Folded height; the open list is 143 high.
    EXPECT_EQ(fields().height(), 21);

    window->cklFieldListClick(0);  // the folded list opens
    EXPECT_EQ(fields().height(), 143);
    // A click on the class field folds the list again and loads the field's values into the value
    // box without choosing one.
    window->cklFieldListClick(kClassName);
    EXPECT_EQ(status(), "选择过滤: 2 班级:");
    EXPECT_EQ(fields().height(), 21);
    EXPECT_EQ(valueBox().currentIndex(), -1);
    EXPECT_NE(valueBox().findText("26软件2班"), -1);
    valueBox().hidePopup();
    // Typing the class and calling the select handler sets the criterion and checks the field.
    valueBox().setEditText("26软件2班");
    window->cbbFieldCommSelect();
    EXPECT_EQ(window->filterCriteria().FClassName, "26软件2班");
    EXPECT_EQ(fields().item(kClassName)->checkState(), Qt::Checked);
    // One unset task per plan: ten lines, each for that class.
    ASSERT_EQ(unset().count(), 10);
    for (const QString& line : linesOf(unset())) EXPECT_TRUE(line.contains(", 26软件2班, ")) << line.toStdString();
    EXPECT_EQ(status(), "过滤26软件2班, 共有10项未设置任务");
    // The title carries the number of unset lines shown.
    EXPECT_EQ(window->windowTitle(), "开课任务设置 10");
    EXPECT_EQ(child<QLabel>("splblCP").text(), "开课任务: 未  ");
    EXPECT_EQ(child<QLabel>("spCP").text(), "10");

    // A weekly-hours value that is no number: the error box, nothing else changes.
    clickField(kWeeklyHours);
    valueBox().setEditText("abc");
    window->cbbFieldCommSelect();
    ASSERT_EQ(program.dialogs.messages().size(), 2u);  // the initialising note, then this
    EXPECT_EQ(program.dialogs.shown.back().kind, "error");
    EXPECT_TRUE(program.dialogs.shown.back().text.contains("abc"));
    // The rejected value leaves the weekly-hours criterion at 0 and the field unchecked.
    EXPECT_EQ(window->filterCriteria().FWeeklyHours, 0);
    EXPECT_EQ(window->filterCriteria().FClassName, "26软件2班");
    EXPECT_EQ(fields().item(kWeeklyHours)->checkState(), Qt::Unchecked);
    EXPECT_EQ(unset().count(), 10);

    // The smallest weekly hours among that class's plans, so at least one line matches.
    const int hours = static_cast<int>(db::toInteger(db().scalar(
        "SELECT MIN(周学时) FROM vCoursePlanTask WHERE 班级 = '26软件2班' AND 学期 = ?", {term()})));
    valueBox().setEditText(QString::number(hours));
    window->cbbFieldCommSelect();
    EXPECT_EQ(window->filterCriteria().FWeeklyHours, hours);
    const int both = count("SELECT count(*) FROM vCoursePlanTask WHERE 班级 = '26软件2班' AND 周学时 = ? AND 学期 = ? "
                           "AND 是否设置 = 0",
                           {std::int64_t{hours}, term()});
    // Fewer than ten matches means the class has plans of different weekly hours, so the check
    // below proves both criteria are applied together.
    ASSERT_LT(both, 10);
    EXPECT_EQ(unset().count(), both);

    // Cancelling the field worked on hands the box to the filter still set.
    clickField(kWeeklyHours);
    // A second click on the active weekly-hours field drops that criterion, and the list and box
    // go back to the class filter alone: ten lines and the class name.
    EXPECT_EQ(window->filterCriteria().FWeeklyHours, -9);
    EXPECT_EQ(window->filterFieldIndex(), kClassName);
    EXPECT_EQ(fields().currentRow(), kClassName);
    EXPECT_EQ(valueBox().currentText(), "26软件2班");
    EXPECT_EQ(unset().count(), 10);
    // Clicking the class field drops that criterion too, and all 30 unset tasks of the freed pair
    // come back.
    clickField(kClassName);
    EXPECT_EQ(window->filterCriteria().FClassName, "");
    EXPECT_EQ(unset().count(), 30);

    // Leaving the open list folds it on the field being worked on.
    window->cklFieldListClick(0);
    // A synthetic Leave event stands in for the mouse leaving the open list.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&fields(), &leave);
    EXPECT_EQ(fields().height(), 21);
    // The folded list shows the field being worked on in its top row.
    EXPECT_EQ(fields().indexAt(QPoint(1, 1)).row(), window->filterFieldIndex());
}

TEST_F(TaskSettingTest, ClearingTheFilterResetsTheCriteriaButKeepsTheList) {
    // Set before open() so the window's criteria take up this department.
    program.main->currentDept().FDept = "信息工程系";
    open();
    initialise();
    filterBy(kClassName, "26软件1班");
    // Two criteria are set so that clearing has more than one to reset.
    filterBy(kWeeklyHours, "2");
    const int shown = unset().count();
    // Clearing resets the criteria to term and department only, with every field unchecked and
    // none current.
    child<QPushButton>("bbtnFieldFltClear").click();
    EXPECT_EQ(window->filterCriteria().FClassName, "");
    EXPECT_EQ(window->filterCriteria().FWeeklyHours, 0);
    EXPECT_EQ(window->filterCriteria().FTerm, term());
    EXPECT_EQ(window->filterCriteria().FDept, "信息工程系");
    for (int i = 0; i < fields().count(); ++i) EXPECT_EQ(fields().item(i)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fields().currentItem(), nullptr);
    EXPECT_EQ(valueBox().currentText(), "");
    // The lines shown before clearing stay listed until a new filter runs.
    EXPECT_EQ(unset().count(), shown);
    // With nothing highlighted a value has nowhere to go.
    valueBox().setEditText("26软件2班");
    window->cbbFieldCommSelect();
    EXPECT_EQ(window->filterCriteria().FClassName, "");
}

// ---------------------------------------------------------------- picking tasks

TEST_F(TaskSettingTest, CheckShortcutsMarkTheUnsetList) {
    open();
    initialise();
    // Ten lines, one per plan of that class.
    listClass("26软件1班");
    QCheckBox* boxes[] = {&child<QCheckBox>("ckgSelectType0"), &child<QCheckBox>("ckgSelectType1"),
                          &child<QCheckBox>("ckgSelectType2")};
    // Counts the checked lines in the unset list.
    const auto checked = [&] {
        int n = 0;
        for (int i = 0; i < unset().count(); ++i) n += unset().item(i)->checkState() == Qt::Checked;
        return n;
    };
    // Two lines checked by hand to begin with.
    checkLines(unset(), {1, 2});
    struct Case {
        int box;
        int expected;
    };
    // Traced from two checked lines: box 2 inverts (2 → 8), box 0 checks all (10), box 2 inverts
    // (0), box 1 unchecks all (0), box 0 (10), box 1 (0).
    const Case cases[] = {{2, 8}, {0, 10}, {2, 0}, {1, 0}, {0, 10}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        boxes[c.box]->click();
        EXPECT_EQ(checked(), c.expected);
        // The shortcuts act as a group: only the box just clicked stays checked.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->isChecked(), i == c.box) << i;
    }
    // A box that is unchecked does nothing, except "反选".
    boxes[0]->click();
    // The second click unchecks box 0 and leaves the ten checked lines as they are.
    boxes[0]->click();
    EXPECT_EQ(checked(), 10);
    // Marking a line by hand clears the shortcuts.
    boxes[0]->click();
    ASSERT_TRUE(boxes[0]->isChecked());
    // A check change made by hand, not through a shortcut box.
    unset().item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(boxes[0]->isChecked());
}

TEST_F(TaskSettingTest, MovingLinesKeepsTheCodesInStepAndCountsThem) {
    open();
    initialise();
    // Nothing has been listed yet, so the move reports that nothing was chosen.
    window->bbtnSelectUnSettingCPTaskClick();
    EXPECT_EQ(status(), "没有选中任何项");

    listClass("26软件1班");
    const QStringList all = linesOf(unset());
    // Lines are listed but none is checked: the move reports 0.
    window->bbtnSelectUnSettingCPTaskClick();
    EXPECT_EQ(status(), "选中0项进行班级设置");
    const auto codes = select({1, 4, 7});
    EXPECT_EQ(status(), "选中3项进行班级设置");
    // The lines keep their order from the unset list.
    EXPECT_EQ(linesOf(selected()), QStringList({all[1], all[4], all[7]}));
    EXPECT_EQ(window->selectedTaskCodes(), codes);
    // 10 − 3 = 7 lines remain.
    EXPECT_EQ(unset().count(), 7);
    // Lines arrive in the selection unchecked.
    for (int i = 0; i < selected().count(); ++i) EXPECT_EQ(selected().item(i)->checkState(), Qt::Unchecked);

    // Listed again by a new filter, a selected line is not selected twice.
    listClass("26软件1班");
    // Row 1 is checked again after the class is listed afresh.
    checkLines(unset(), {1});
    window->bbtnSelectUnSettingCPTaskClick();
    EXPECT_EQ(window->selectedTaskCodes(), codes);
    EXPECT_EQ(selected().count(), 3);

    // Rows 0 and 2 of the selection hold codes[0] and codes[2]; only codes[1] should remain.
    checkLines(selected(), {0, 2});
    const int unsetBefore = unset().count();
    window->bbtnUnSelectUnSettingCPTaskClick();
    EXPECT_EQ(status(), "取消选择2项");
    EXPECT_EQ(window->selectedTaskCodes(), std::vector<std::string>{codes[1]});
    EXPECT_EQ(linesOf(selected()), QStringList({all[4]}));
    // Returned lines are appended at the end of the unset list, still checked; the first one is
    // all[1].
    ASSERT_EQ(unset().count(), unsetBefore + 2);
    EXPECT_EQ(unset().item(unsetBefore)->text(), all[1]);
    EXPECT_EQ(unset().item(unsetBefore)->checkState(), Qt::Checked);

    // Double clicks move one line each way, checked.
    window->cklCoursePlanTaskDblClick(0);
    EXPECT_EQ(window->selectedTaskCodes().back(), codeOf(selected().item(1)->text()));
    EXPECT_EQ(selected().item(1)->checkState(), Qt::Checked);
    // Double-clicking selection row 0 (all[4]) sends it back, leaving only the line just added.
    window->cklSelectedCPTasksDblClick(0);
    EXPECT_EQ(window->selectedTaskCodes().size(), 1u);
    EXPECT_EQ(window->selectedTaskCodes()[0], codeOf(selected().item(0)->text()));

    // The last line goes back and the code list empties with it.
    window->cklSelectedCPTasksDblClick(0);
    ASSERT_EQ(selected().count(), 0);
    EXPECT_TRUE(window->selectedTaskCodes().empty());
    window->bbtnUnSelectUnSettingCPTaskClick();  // an empty list: nothing, not even a message
    EXPECT_EQ(status(), "取消选择2项");
}

TEST_F(TaskSettingTest, ACombinationOfMoreThanFiveIsAskedAbout) {
    open();
    initialise();
    listClass("26软件1班");
    // Five tasks are the most that can be combined without a question.
    select({0, 1, 2, 3, 4});
    // Mode 1 combines; at five it asks nothing and enables the name box and the set button.
    window->rgTaskSettingClick(1);
    EXPECT_TRUE(program.dialogs.shown.size() == 2u);  // only the initialising ones
    EXPECT_EQ(child<QLabel>("lblCrcClassTask").text(), "共5条开课任务, 进行合班　　");
    EXPECT_TRUE(child<QLineEdit>("edtMergeClassName").isEnabled());
    EXPECT_TRUE(child<QPushButton>("bbtnSetCrcClass").isEnabled());

    // A sixth task goes over the limit.
    select({0});
    // The queued no refuses the combination of six.
    program.dialogs.confirmAnswers = {false};
    window->rgTaskSettingClick(1);
    ASSERT_EQ(program.dialogs.shown.size(), 3u);
    EXPECT_EQ(program.dialogs.shown.back().kind, "confirm");
    EXPECT_EQ(program.dialogs.shown.back().text, "是否对如上 6条记录进行合班? ");
    // After a no the combine radio stays unchecked and the set button disabled.
    EXPECT_FALSE(child<QRadioButton>("rgTaskSetting1").isChecked());
    EXPECT_FALSE(child<QPushButton>("bbtnSetCrcClass").isEnabled());
    // With the queued answer used up, the next confirmation lets the mode through.
    window->rgTaskSettingClick(1);
    EXPECT_TRUE(child<QRadioButton>("rgTaskSetting1").isChecked());
    EXPECT_EQ(child<QLabel>("lblCrcClassTask").text(), "共6条开课任务, 进行合班　　");

    // Mode 2 disables both the combination inputs and the set button, and enables RzEdit3.
    window->rgTaskSettingClick(2);
    EXPECT_FALSE(child<QPushButton>("bbtnSetCrcClass").isEnabled());
    EXPECT_FALSE(child<QLineEdit>("edtMergeClassName").isEnabled());
    EXPECT_TRUE(child<QLineEdit>("RzEdit3").isEnabled());
}

// ---------------------------------------------------------------- teaching groups

TEST_F(TaskSettingTest, TwoSingleClassesGiveTwoTasksWithConsecutiveCodes) {
    open();
    initialise();
    listClass("26软件1班");
    // Rows 0 and 3 are two plans of the same class.
    const auto codes = select({0, 3});
    // Mode 0 makes one scheduling task per selected line.
    window->rgTaskSettingClick(0);
    EXPECT_EQ(child<QLabel>("lblCrcClassTask").text(), "共2条开课任务, 进行单班　　");
    EXPECT_FALSE(child<QLineEdit>("edtMergeClassName").isEnabled());
    child<QPushButton>("bbtnSetCrcClass").click();
    // A successful setting adds no message.
    EXPECT_EQ(program.dialogs.messages().size(), 1u);  // the initialising note only

    const std::string first = text("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[0]});
    const std::string second = text("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[1]});
    ASSERT_FALSE(first.empty());
    // The two scheduling task codes are consecutive numbers, e.g. 1200 then 1201.
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const std::string crc = i == 0 ? first : second;
        // Joins each scheduling task to its plan so the counters can be compared with the plan's
        // weekly hours and weeks.
        db::Query q(db());
        q.open("SELECT t.*, p.周学时, p.周数 FROM CrcTask t JOIN CoursePlanTask c ON c.排课任务编号 = t.编号 "
               "JOIN CoursePlan p ON p.编号 = c.开课编号 WHERE t.编号 = ?",
               {crc});
        ASSERT_EQ(q.rowCount(), 1);
        EXPECT_EQ(q["任务编号"].asText(), codes[i]);
        EXPECT_FALSE(q["是否合班"].asBool());
        EXPECT_EQ(q["排课班"].asText(), "26软件1班");
        // A new task has all the plan's weekly hours pending and none placed.
        EXPECT_EQ(q["待排节"].asInteger(), q["周学时"].asInteger());
        EXPECT_EQ(q["待排周"].asInteger(), q["周数"].asInteger());
        EXPECT_EQ(q["已排节"].asInteger(), 0);
        // The same staff number that the teacher tests expect when no known teacher is given.
        EXPECT_EQ(q["主讲教师"].asText(), "0000000");
        // 是否设置 + 是否单班 = 2 only when both flags are 1.
        EXPECT_EQ(count("SELECT 是否设置 + 是否单班 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[i]}), 2);
    }
    // The selection is used up; the set lists show the result.
    EXPECT_EQ(selected().count(), 0);
    EXPECT_TRUE(window->selectedTaskCodes().empty());
    const QStringList setLines = linesOf(child<QListWidget>("cklSettedCoursePlanTask"));
    EXPECT_EQ(std::count_if(setLines.begin(), setLines.end(),
                            [&](const QString& l) { return codeOf(l) == codes[0] || codeOf(l) == codes[1]; }),
              2);
    // The title counts the set lines shown.
    EXPECT_EQ(window->windowTitle(), "开课任务已设置 " + QString::number(setLines.size()));
}

TEST_F(TaskSettingTest, ACombinedGroupOfThreeGivesOneTaskListingEachCode) {
    open();
    initialise();
    // The smallest plan code of the pair in the term; filtering by it lists one unset task per
    // class.
    const std::string plan = text("SELECT MIN(开课编号) FROM vCoursePlanTask WHERE 年级 = ? AND 专业 = ? AND 学期 = ?",
                                  {kGrade, kMajor, term()});
    filterBy(kPlanCode, QString::fromStdString(plan));
    ASSERT_EQ(unset().count(), 3);
    const auto codes = select({0, 1, 2});

    auto& name = child<QLineEdit>("edtMergeClassName");
    // Choosing the mode fills the name, which is then cleared so the set click must refuse.
    window->rgTaskSettingClick(1);
    name.clear();
    child<QPushButton>("bbtnSetCrcClass").click();
    // Refused with a message; focus goes to the name box and the selection is kept.
    EXPECT_EQ(program.dialogs.messages().back(), "还未设置排课班名!");
    EXPECT_EQ(window->focusWidget(), &name);
    EXPECT_EQ(window->selectedTaskCodes(), codes);

    // Choosing the mode again rebuilds the name from the classes: the first full name, then the
    // others without their grade.
    window->rgTaskSettingClick(1);
    EXPECT_EQ(name.text(), "26软件1班软件2班软件3班");
    // The expected group size is the sum of the three classes' student counts.
    const int students = count("SELECT SUM(班级人数) FROM Class WHERE 年级 = ? AND 专业 = ?", {kGrade, kMajor});
    EXPECT_EQ(child<QSpinBox>("nedtMergeClassMemberNum").value(), students);
    child<QLineEdit>("edtMergeClassMemo").setText("合上");
    child<QPushButton>("bbtnSetCrcClass").click();

    const std::string crc = text("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[0]});
    // All three course-plan tasks point at one scheduling task.
    EXPECT_EQ(count("SELECT count(DISTINCT 排课任务编号) FROM CoursePlanTask WHERE 任务编号 IN (?, ?, ?)",
                    {codes[0], codes[1], codes[2]}),
              1);
    // The scheduling task lists each code followed by a comma, in selection order.
    EXPECT_EQ(text("SELECT 任务编号 FROM CrcTask WHERE 编号 = ?", {crc}),
              codes[0] + "," + codes[1] + "," + codes[2] + ",");
    // Group name, student count and the combined flag read back in one string.
    EXPECT_EQ(text("SELECT 排课班 || '/' || 排课人数 || '/' || 是否合班 FROM CrcTask WHERE 编号 = ?", {crc}),
              "26软件1班软件2班软件3班/" + std::to_string(students) + "/1");
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask WHERE 排课任务编号 = ? AND 是否合班 = 1 AND 是否设置 = 1 "
                    "AND 排课班 = '26软件1班软件2班软件3班'",
                    {crc}),
              3);
    // After success the name, memo and member count are reset.
    EXPECT_EQ(name.text(), "");
    EXPECT_EQ(child<QLineEdit>("edtMergeClassMemo").text(), "");
    EXPECT_EQ(child<QSpinBox>("nedtMergeClassMemberNum").value(), 0);
}

TEST_F(TaskSettingTest, AFailedSettingStoresNothingAndKeepsTheSelection) {
    open();
    initialise();
    listClass("26软件1班");
    const auto codes = select({0, 1});
    // Set meanwhile elsewhere: the second cannot be grouped again.
    db().execute("UPDATE CoursePlanTask SET 是否设置 = 1, 排课任务编号 = '9999' WHERE 任务编号 = ?", {codes[1]});
    // Counted before the attempt so it can be shown that no scheduling task was added.
    const int tasks = count("SELECT count(*) FROM CrcTask");
    window->rgTaskSettingClick(0);
    child<QPushButton>("bbtnSetCrcClass").click();
    // The information message names the task that could not be grouped.
    EXPECT_EQ(program.dialogs.shown.back().kind, "information");
    EXPECT_TRUE(program.dialogs.shown.back().text.contains(QString::fromStdString(codes[1])));
    EXPECT_EQ(count("SELECT count(*) FROM CrcTask"), tasks);
    // The first task, which could have been grouped, is not stored either: nothing is kept unless
    // all lines succeed.
    EXPECT_EQ(text("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[0]}), "");
    EXPECT_EQ(window->selectedTaskCodes(), codes);
}

TEST_F(TaskSettingTest, SetListsShowTheChosenKind) {
    open();
    initialise();
    listClass("26软件2班");
    // One single-class task, so the set lists have at least one new line.
    select({0});
    window->rgTaskSettingClick(0);
    window->bbtnSetCrcClassClick();
    auto& planTasks = child<QListWidget>("cklSettedCoursePlanTask");
    auto& crcTasks = child<QListWidget>("cklSettedCrcTask");
    struct Case {
        int kind;
        const char* planTaskCondition;
        int combined;
    };
    // Kind 0 lists every set task, kinds 1–3 one flag each; only kind 1 shows combined scheduling
    // tasks, the others non-combined ones.
    const Case cases[] = {{0, "1=1", 0}, {1, "是否合班 = 1", 1}, {2, "是否拆班 = 1", 0}, {3, "是否单班 = 1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        window->rgSelectTypeClick(c.kind);
        const int expected = count(std::string("SELECT count(*) FROM vCoursePlanTask WHERE 学期 = ? AND 是否设置 = 1 AND ") +
                                       c.planTaskCondition,
                                   {term()});
        EXPECT_EQ(planTasks.count(), expected);
        EXPECT_EQ(window->windowTitle(), "开课任务已设置 " + QString::number(expected));
        // Scheduling tasks with the combined flag the kind shows; the label above the list shows
        // the same number.
        const int tasks = count("SELECT count(*) FROM CrcTask WHERE 是否合班 = ?", {std::int64_t{c.combined}});
        EXPECT_EQ(crcTasks.count(), tasks);
        EXPECT_EQ(child<QLabel>("spCPTask").text(), QString::number(tasks));
        EXPECT_EQ(child<QLabel>("splblCPTask").text(), "开课任务: 已  ");
    }
    window->rgSelectTypeClick(1);
    // The fourth field of each scheduling-task line is the combined flag, so kind 1 shows only 1.
    for (const QString& line : linesOf(crcTasks)) ASSERT_EQ(line.split(", ")[3], "1") << line.toStdString();
}

TEST_F(TaskSettingTest, DeletingASetTaskReturnsItsTasksUnlessPeriodsArePlaced) {
    open();
    initialise();
    listClass("26软件3班");
    const auto codes = select({0});
    window->rgTaskSettingClick(0);
    window->bbtnSetCrcClassClick();
    const std::string crc = text("SELECT 排课任务编号 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[0]});
    // A scheduling task with exactly one placed period, so the warning below names one period.
    const std::string placed = text("SELECT MIN(编号) FROM CrcTask WHERE 已排节 = 1");
    ASSERT_FALSE(placed.empty());
    auto& planTasks = child<QListWidget>("cklSettedCoursePlanTask");
    auto& crcTasks = child<QListWidget>("cklSettedCrcTask");
    // Row of the line whose code is given, or -1 if none.
    const auto rowOf = [](QListWidget& list, const std::string& code) {
        for (int i = 0; i < list.count(); ++i)
            if (codeOf(list.item(i)->text()) == code) return i;
        return -1;
    };

    // Checking a set course-plan task marks the scheduling task that serves it.
    const int planRow = rowOf(planTasks, codes[0]);
    ASSERT_GE(planRow, 0);
    planTasks.item(planRow)->setCheckState(Qt::Checked);
    const int crcRow = rowOf(crcTasks, crc);
    ASSERT_GE(crcRow, 0);
    EXPECT_EQ(crcTasks.item(crcRow)->checkState(), Qt::Checked);
    int marked = 0;
    for (int i = 0; i < crcTasks.count(); ++i) marked += crcTasks.item(i)->checkState() == Qt::Checked;
    // Only the scheduling task that serves the checked line is marked.
    EXPECT_EQ(marked, 1);
    // The placed task is marked too, so the delete has one task it may remove and one it must
    // refuse.
    crcTasks.item(rowOf(crcTasks, placed))->setCheckState(Qt::Checked);
    const int lines = crcTasks.count();
    const int placedBefore = count("SELECT 已排节 FROM CrcTask WHERE 编号 = ?", {placed});

    // Deletes every checked scheduling task that has no placed period.
    child<QPushButton>("bbtnDelCPTSetted").click();
    // The placed one is refused with its warning and stays, the new one goes.
    ASSERT_EQ(program.dialogs.messages().size(), 2u);
    const std::string course = text("SELECT 课程 FROM vCrcTask WHERE 编号 = ?", {placed});
    EXPECT_EQ(program.dialogs.messages().back().toStdString(),
              placed + "," + course + "已排有1节课程,需要先确认删除完课程!    待改进 ");
    EXPECT_EQ(count("SELECT count(*) FROM CrcTask WHERE 编号 = ?", {placed}), 1);
    EXPECT_EQ(count("SELECT 已排节 FROM CrcTask WHERE 编号 = ?", {placed}), placedBefore);
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlanTask WHERE 排课任务编号 = ?", {placed}), 1);
    // Only the new task left the list; the placed one is still there.
    EXPECT_EQ(crcTasks.count(), lines - 1);
    EXPECT_GE(rowOf(crcTasks, placed), 0);
    EXPECT_EQ(rowOf(crcTasks, crc), -1);
    EXPECT_EQ(count("SELECT count(*) FROM CrcTask WHERE 编号 = ?", {crc}), 0);
    // Its course-plan task is unset again.
    EXPECT_EQ(count("SELECT 是否设置 FROM CoursePlanTask WHERE 任务编号 = ?", {codes[0]}), 0);
    // Back in the selection, ready to be grouped again.
    EXPECT_EQ(window->selectedTaskCodes(), codes);
    ASSERT_EQ(selected().count(), 1);
    EXPECT_EQ(codeOf(selected().item(0)->text()), codes[0]);
    // It returns to the selection unchecked.
    EXPECT_EQ(selected().item(0)->checkState(), Qt::Unchecked);
}

// ---------------------------------------------------------------- scheduling tasks and teachers

struct Teacher {
    std::string staffNo, name;
};

// Uses the demo data unchanged and the grid page of scheduling tasks.
class TaskSettingTeachersTest : public TaskSettingTest {
protected:
    void SetUp() override {}  // the demo college as it is
    // The window opens on the scheduling-task page, with the grid filled.
    TfrmCoursePlanTask& openOnPage3() {
        open();
        window->bbtnSettingCrcTaskTeacherClick();
        return *window;
    }
    // The teacher at this offset in ID order, skipping staff number '0000000', so two offsets give
    // two different rows.
    Teacher teacher(int offset) {
        db::Query q(db());
        q.open("SELECT 教工号, 姓名 FROM Teacher WHERE 教工号 <> '0000000' ORDER BY ID LIMIT 1 OFFSET ?",
               {std::int64_t{offset}});
        return {q["教工号"].asText(), q["姓名"].asText()};
    }
    // The staff number stored on a scheduling task.
    std::string storedTeacher(const std::string& task) {
        return text("SELECT 主讲教师 FROM CrcTask WHERE 编号 = ?", {task});
    }
    QComboBox& box(const char* name) { return child<QComboBox>(name); }
    // The code of the grid's current row.
    std::string currentTask() { return crcRows()["编号"].asText(); }
    // The demo places a period of every task: a task that serves course-plan tasks, with its
    // periods taken away.
    std::string unplacedTask() {
        // The smallest code among scheduling tasks that serve at least one course-plan task.
        const std::string code = text(
            "SELECT MIN(t.编号) FROM CrcTask t WHERE EXISTS "
            "(SELECT 1 FROM CoursePlanTask p WHERE p.排课任务编号 = t.编号)");
        db::Transaction tx(db());
        // Frees the timetable cells held by that task.
        db().execute("UPDATE Curriculum SET 是否已排 = 0, 排课任务编号 = '' WHERE 排课任务编号 = ?",
                     {code});
        // Placed periods go back to pending, e.g. 待排节 2 and 已排节 2 become 4 and 0, so the total
        // stays the same.
        db().execute("UPDATE CrcTask SET 待排节 = 待排节 + 已排节, 已排节 = 0 WHERE 编号 = ?",
                     {code});
        tx.commit();
        return code;
    }
};

TEST_F(TaskSettingTeachersTest, TheGridShowsEveryTaskWithItsBoxes) {
    openOnPage3();
    // The grid shows every scheduling task, not only those of one department.
    EXPECT_EQ(crcRows().rowCount(), count("SELECT count(*) FROM CrcTask"));
    EXPECT_EQ(child<QLabel>("splblCrcTask").text(), "排课任务  ");
    EXPECT_EQ(child<QLabel>("spCrcTask").text(), QString::number(crcRows().rowCount()));
    EXPECT_EQ(crcRows().fieldNames()[2], "排课班");
    // Moving to row 4 fills the bound boxes with that row's values.
    crcRows().moveTo(4);
    EXPECT_EQ(child<QLineEdit>("dcbbCrcTaskID").text().toStdString(), crcRows()["编号"].asText());
    EXPECT_EQ(child<QLineEdit>("dcbbCrcCourseName").text().toStdString(), crcRows()["课程"].asText());
    EXPECT_EQ(child<QLineEdit>("dcbbCrcClassName").text().toStdString(), crcRows()["排课班"].asText());
    EXPECT_EQ(box("dcbbPeriodFixed").currentText().toStdString(), crcRows()["已排节"].asText());
    EXPECT_EQ(box("dcbbCrcTaskMemo").currentText().toStdString(), crcRows()["备注"].asText());
    // Editing stays disabled until a bound box changes.
    EXPECT_FALSE(child<QPushButton>("bbtnEditCrcTask").isEnabled());
    // The in-cell teacher box shows on the teacher column only.
    auto& grid = crcGrid();
    auto& inCell = box("dcbbTeacherB");
    EXPECT_EQ(inCell.itemText(0), "待定");
    // Column 3 is the teacher column; the in-cell box shows over its cell, and moving to column 1
    // hides it.
    grid.setCurrentIndex(grid.model()->index(4, 3));
    EXPECT_TRUE(inCell.isVisibleTo(window));
    EXPECT_EQ(inCell.geometry(), grid.visualRect(grid.model()->index(4, 3)));
    grid.setCurrentIndex(grid.model()->index(4, 1));
    EXPECT_FALSE(inCell.isVisibleTo(window));
}

TEST_F(TaskSettingTeachersTest, SettingATeacherStoresTheStaffNumber) {
    openOnPage3();
    const Teacher chosen = teacher(5), other = teacher(9);
    // A second teacher of the same name: the staff number shown decides.
    db().execute("INSERT INTO Teacher (教工号, 姓名, 所在部门) VALUES ('2999999', ?, '01')", {chosen.name});
    // Reloads the teacher lists so the second teacher of that name can be chosen.
    window->LoadTeacherLists();
    struct Case {
        const char* what;
        std::string name;     // chosen from the name list, or typed
        std::string staffNo;  // then chosen from the staff-number list, when not empty
        std::string nameAfter;
        std::string stored;
    };
    // Traced per case: a chosen name gives that teacher's number; a staff number chosen after the
    // name overrides it; an unknown or emptied name stores '0000000'.
    const Case cases[] = {
        {"by name", chosen.name, "", chosen.name, chosen.staffNo},
        {"the other of the same name", chosen.name, "2999999", chosen.name, "2999999"},
        {"another teacher", other.name, "", other.name, other.staffNo},
        {"an unknown name typed", "无此人", "", "无此人", "0000000"},
        {"a staff number with the name box emptied", "", other.staffNo, "", "0000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on the same row and its task.
        crcRows().moveTo(7);
        const std::string task = currentTask();
        box("cbbTeacher").setEditText(QString::fromStdString(c.name));
        window->cbbTeacherSelect();
        if (!c.staffNo.empty()) {
            box("cbbTeacherNo").setEditText(QString::fromStdString(c.staffNo));
            window->cbbTeacherNoSelect();
        }
        // The name box is set last, as it reads when the button is clicked.
        box("cbbTeacher").setEditText(QString::fromStdString(c.nameAfter));
        child<QPushButton>("bbtnSetCrcTaskTeacher").click();
        EXPECT_EQ(storedTeacher(task), c.stored);
        EXPECT_EQ(status().toStdString(), "已设置" + task + "排课任务主讲教师为" + c.nameAfter + "!");
        EXPECT_TRUE(child<QPlainTextEdit>("redtLog").toPlainText().endsWith(status()));
        EXPECT_EQ(currentTask(), task);  // back on the row after the reload
    }
    // Choosing a teacher fills all six boxes.
    box("cbbTeacherNo").setEditText(QString::fromStdString(chosen.staffNo));
    // Choosing a staff number fills the name, department and sex boxes from that teacher.
    window->cbbTeacherNoSelect();
    EXPECT_EQ(box("cbbTeacher").currentText().toStdString(), chosen.name);
    EXPECT_EQ(box("cbbTeacherDept").currentText().toStdString(),
              text("SELECT 教学部 FROM vTeacher WHERE 教工号 = ?", {chosen.staffNo}));
    EXPECT_EQ(box("cbbTeacherSex").currentText().toStdString(),
              text("SELECT 性别 FROM Teacher WHERE 教工号 = ?", {chosen.staffNo}));
}

TEST_F(TaskSettingTeachersTest, NoStaffNumberAsksForATeacherFirst) {
    openOnPage3();
    const std::string task = currentTask();
    const std::string before = storedTeacher(task);
    box("cbbTeacher").setEditText(QString::fromStdString(teacher(3).name));
    // An empty staff number, whatever the name box shows.
    box("cbbTeacherNo").setEditText("");
    window->bbtnSetCrcTaskTeacherClick();
    // Only this one message, and the stored teacher stays as it was.
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    EXPECT_EQ(program.dialogs.messages()[0],
              "请先设置所选排课班的授课主讲教师! \n\r如为新教师,请先加入到教师列表.\n\r如还未确定,请在教师下拉表中选择\"待定\".");
    EXPECT_EQ(storedTeacher(task), before);
}

TEST_F(TaskSettingTeachersTest, AddingATeacherChecksTheBoxesInOrder) {
    openOnPage3();
    auto& add = child<QPushButton>("bbtnAddTeacher");
    // The add button stays hidden until the add box is checked.
    EXPECT_FALSE(add.isVisibleTo(window));
    box("cbbTeacher").setEditText("某人");
    // Checking the box clears the name and puts focus on the staff number box.
    child<QCheckBox>("ckbAddNewTeacher").click();
    EXPECT_TRUE(add.isVisibleTo(window));
    EXPECT_EQ(box("cbbTeacher").currentText(), "");
    EXPECT_EQ(window->focusWidget(), &box("cbbTeacherNo"));

    struct Input {
        const char* box;
        const char* value;
        const char* missing;
    };
    // The window checks the boxes in this order: each click reports the first one still empty and
    // focuses it, and the loop then fills that one.
    const Input inputs[] = {
        {"cbbTeacherDept", "信息工程系", "请选择新增教师所在部门"},
        {"cbbTeacherType", "专任教师", "请选择新增教师类型"},
        {"cbbTeacherInservice", "在编", "请选择新增教师性质"},
        {"cbbTeacherSex", "女", "请选择新增教师性别"},
        {"cbbTeacher", "新来者", "请输入新增教师姓名"},
    };
    const int teachers = count("SELECT count(*) FROM Teacher");
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.box);
        add.click();
        EXPECT_EQ(status(), in.missing);
        EXPECT_EQ(window->focusWidget(), &box(in.box));
        box(in.box).setEditText(in.value);
    }
    // Three values the window refuses, while 1234567 below is accepted.
    for (const char* tooShort : {"", "123456", "教师12"}) {
        SCOPED_TRACE(tooShort);
        box("cbbTeacherNo").setEditText(tooShort);
        add.click();
        EXPECT_EQ(status(), "请输入新增教师编号");
        EXPECT_EQ(window->focusWidget(), &box("cbbTeacherNo"));
    }
    // No teacher row was added by any refused click.
    EXPECT_EQ(count("SELECT count(*) FROM Teacher"), teachers);

    box("cbbTeacherNo").setEditText("1234567");
    add.click();
    // Success: the teacher is stored, the box unchecked, the add button hidden, and the name put
    // in both teacher boxes.
    EXPECT_EQ(status(), "已插入在编教师(1234567)新来者.");
    EXPECT_TRUE(child<QPlainTextEdit>("redtLog").toPlainText().endsWith(status()));
    // The department is stored as the code 01 rather than the name typed, and the joining term is
    // the current term.
    EXPECT_EQ(text("SELECT 姓名 || '/' || 所在部门 || '/' || 教师类型 || '/' || 性别 || '/' || 加入学期 FROM Teacher "
                   "WHERE 教工号 = '1234567'"),
              "新来者/01/专任教师/女/" + term());
    EXPECT_FALSE(child<QCheckBox>("ckbAddNewTeacher").isChecked());
    EXPECT_FALSE(add.isVisibleTo(window));
    EXPECT_NE(box("cbbTeacher").findText("新来者"), -1);
    EXPECT_NE(box("dcbbTeacherB").findText("新来者"), -1);
    EXPECT_EQ(box("cbbTeacher").currentText(), "新来者");  // ready to be given to a task

    // The same staff number again is refused by the table and told.
    child<QCheckBox>("ckbAddNewTeacher").click();
    for (const auto& in : inputs) box(in.box).setEditText(in.value);
    box("cbbTeacherNo").setEditText("1234567");
    add.click();
    // The table refuses the duplicate staff number; the window reports it and adds nothing.
    EXPECT_EQ(status(), "无法插入在编教师(1234567)新来者.");
    EXPECT_TRUE(child<QPlainTextEdit>("redtFailedTaskLog").toPlainText().startsWith(status()));
    EXPECT_EQ(count("SELECT count(*) FROM Teacher"), teachers + 1);
}

TEST_F(TaskSettingTeachersTest, EditingStoresTheCountersAsTyped) {
    openOnPage3();
    crcRows().moveTo(2);
    const std::string task = currentTask();
    const std::string group = crcRows()["排课班"].asText(), course = crcRows()["课程"].asText();
    // Placed periods, pending periods and memo read back as one string.
    const auto counters = [&] {
        return text("SELECT 已排节 || '/' || 待排节 || '/' || 备注 FROM CrcTask WHERE 编号 = ?", {task});
    };
    const std::string before = counters();
    auto& edit = child<QPushButton>("bbtnEditCrcTask");

    // Refused: nothing changes, the boxes show the stored values again.
    box("dcbbPeriodFixed").setEditText("6");
    // Changing a bound box enables the edit button.
    EXPECT_TRUE(edit.isEnabled());
    // The queued no refuses the edit.
    program.dialogs.confirmAnswers = {false};
    edit.click();
    EXPECT_EQ(program.dialogs.shown.back().text.toStdString(),
              "确认修改 " + task + "排课任务中 " + group + " 班, " + course + " 课程的待排课、已排任务? ");
    EXPECT_EQ(counters(), before);
    // After a refusal the box shows the stored value again.
    EXPECT_EQ(box("dcbbPeriodFixed").currentText().toStdString(), crcRows()["已排节"].asText());

    box("dcbbPeriodFixed").setEditText("6");
    box("dcbbPeriodFixing").setEditText("0");
    box("dcbbCrcTaskMemo").setEditText("讲座");
    // The default yes stores the values as typed.
    edit.click();
    EXPECT_EQ(counters(), "6/0/讲座");
    EXPECT_EQ(status().toStdString(), "已编辑" + task + "排课任务信息!");
    EXPECT_EQ(currentTask(), task);
    // The grid is reloaded and stays on the same row, and the edit button is disabled again.
    EXPECT_EQ(crcRows()["已排节"].asText(), "6");
    EXPECT_FALSE(edit.isEnabled());

    // A non-number in the pending box cannot be stored: the failure is logged and the stored
    // values stay.
    box("dcbbPeriodFixing").setEditText("两节");
    edit.click();
    EXPECT_EQ(status().toStdString(), "无法编辑" + task + "排课任务信息!");
    EXPECT_TRUE(child<QPlainTextEdit>("redtFailedTaskLog").toPlainText().startsWith(status()));
    EXPECT_EQ(counters(), "6/0/讲座");

    // Leaving a changed row stores its change, and the grid stays on the row moved to.
    box("dcbbPeriodFixing").setEditText("3");
    // Moving to another row while a box is changed starts the store of that change.
    crcRows().moveTo(5);
    const std::string next = currentTask();
    // Lets queued event handling run; the confirmation about the row left is expected after it.
    QApplication::processEvents();
    EXPECT_EQ(program.dialogs.shown.back().kind, "confirm");
    EXPECT_TRUE(program.dialogs.shown.back().text.startsWith(QString::fromStdString("确认修改 " + task)));
    EXPECT_EQ(counters(), "6/3/讲座");
    EXPECT_EQ(currentTask(), next);
    EXPECT_EQ(child<QLineEdit>("dcbbCrcTaskID").text().toStdString(), next);
}

TEST_F(TaskSettingTeachersTest, DepartmentFilterAndSortSurviveARefresh) {
    // Set before the window opens so the department filter has a department.
    program.main->currentDept().FDept = "经济管理系";
    openOnPage3();
    const int all = crcRows().rowCount();
    const int inDept = count("SELECT count(*) FROM vCrcTask WHERE 教学部 = '经济管理系'");
    ASSERT_GT(inDept, 0);
    // Fewer rows than the whole grid, so the filter demonstrably narrows it.
    ASSERT_LT(inDept, all);
    auto& filter = child<QCheckBox>("ckbFilterDept");
    filter.click();
    EXPECT_EQ(crcRows().rowCount(), inDept);
    EXPECT_EQ(status(), "过滤教学部:经济管理系排课任务" + QString::number(inDept) + "条.");

    const int course = crcRows().fieldIndex("课程");
    // The first click sorts the course column ascending, the second descending, marked by ▼ in the
    // title.
    emit crcGrid().titleClicked(course);
    emit crcGrid().titleClicked(course);  // descending
    EXPECT_TRUE(crcGrid().rowSetModel().title(course).startsWith("▼"));
    crcRows().moveTo(3);
    const std::string current = currentTask();
    const auto column = [&] { return crcRows().columnTexts(course); };
    const auto sorted = column();
    // Descending order uses the same name comparison as the grid.
    const auto after = [](const std::string& a, const std::string& b) { return db::compareNames(a, b) > 0; };
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), after));

    // A refresh keeps the filter, the sort, the sort mark and the current task.
    child<QPushButton>("bbtnRefreshCrcTask").click();
    EXPECT_EQ(crcRows().rowCount(), inDept);
    EXPECT_EQ(column(), sorted);
    EXPECT_TRUE(crcGrid().rowSetModel().title(course).startsWith("▼"));
    EXPECT_EQ(currentTask(), current);
    for (const auto& dept : crcRows().columnTexts(crcRows().fieldIndex("教学部"))) ASSERT_EQ(dept, "经济管理系");

    // Unchecking the filter shows every task again.
    filter.click();
    EXPECT_EQ(crcRows().rowCount(), all);
}

TEST_F(TaskSettingTeachersTest, WithoutAnActiveDepartmentTheFilterStaysOff) {
    openOnPage3();
    const int all = crcRows().rowCount();
    // With no active department the check box does not stay checked and the grid is unchanged.
    child<QCheckBox>("ckbFilterDept").click();
    EXPECT_FALSE(child<QCheckBox>("ckbFilterDept").isChecked());
    EXPECT_EQ(crcRows().rowCount(), all);
}

TEST_F(TaskSettingTeachersTest, DeletingFromTheGridAsksAndRefusesPlacedTasks) {
    // Freed before open() so the grid loads the freed counters.
    const std::string free = unplacedTask();
    openOnPage3();
    // The smallest code among tasks with placed periods.
    const std::string placed = text("SELECT MIN(编号) FROM CrcTask WHERE 已排节 > 0");
    locateTask(placed);
    const int all = crcRows().rowCount();
    // The first delete is answered no, and the question names task, group and course.
    program.dialogs.confirmAnswers = {false};
    child<QPushButton>("bbtnDeleteCrcTask").click();
    EXPECT_EQ(program.dialogs.shown.back().text.toStdString(),
              "确认删除 " + placed + "排课任务中 " + crcRows()["排课班"].asText() + " 班, " + crcRows()["课程"].asText() +
                  " 课程的排课任务? ");
    // The second delete is confirmed but refused because periods are placed; the row stays and the
    // button stays enabled.
    child<QPushButton>("bbtnDeleteCrcTask").click();
    EXPECT_TRUE(program.dialogs.messages().back().contains("已排有"));
    EXPECT_EQ(crcRows().rowCount(), all);
    EXPECT_TRUE(child<QPushButton>("bbtnDeleteCrcTask").isEnabled());

    // A task with nothing placed goes, and its course-plan tasks wait in the selection.
    const auto served = count("SELECT count(*) FROM CoursePlanTask WHERE 排课任务编号 = ?", {free});
    // The task must serve course-plan tasks for the selection check below to mean anything.
    ASSERT_GT(served, 0);
    locateTask(free);
    child<QPushButton>("bbtnDeleteCrcTask").click();
    EXPECT_EQ(crcRows().rowCount(), all - 1);
    EXPECT_EQ(count("SELECT count(*) FROM CrcTask WHERE 编号 = ?", {free}), 0);
    // The served course-plan tasks wait in the selection, one code each.
    EXPECT_EQ(static_cast<int>(window->selectedTaskCodes().size()), served);
}

// A task whose course-plan tasks are of another term is not deleted, and the window says so
// instead of reporting it deleted.
TEST_F(TaskSettingTeachersTest, ATaskOfAnotherTermStaysAndIsReportedSo) {
    const std::string task = unplacedTask();
    // Moves the plans of the task's course-plan tasks out of the current term, to term 999.
    db().execute(
        "UPDATE CoursePlan SET 学期 = '999' WHERE 编号 IN "
        "(SELECT 开课编号 FROM CoursePlanTask WHERE 排课任务编号 = ?)",
        {task});
    openOnPage3();
    locateTask(task);
    const int all = crcRows().rowCount();
    child<QPushButton>("bbtnDeleteCrcTask").click();
    // One text is expected in the message box, the status line and the failed log.
    const std::string said =
        "排课任务" + task + "的开课任务属于学期 999，不属于当前学期 " + term() + "，未删除";
    ASSERT_FALSE(program.dialogs.messages().empty());
    EXPECT_EQ(program.dialogs.messages().back().toStdString(), said);
    EXPECT_EQ(status().toStdString(), said);
    EXPECT_TRUE(child<QPlainTextEdit>("redtFailedTaskLog")
                    .toPlainText()
                    .contains(QString::fromStdString(said)));
    // No success line reaches the main log.
    EXPECT_FALSE(
        child<QPlainTextEdit>("redtLog").toPlainText().contains(QStringLiteral("已删除排课任务")));
    EXPECT_EQ(count("SELECT count(*) FROM CrcTask WHERE 编号 = ?", {task}), 1);
    // The task and its grid row both remain.
    EXPECT_EQ(crcRows().rowCount(), all);
}

}  // namespace
