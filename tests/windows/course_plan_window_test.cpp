/*
 * Drives the course-plan window, frmPreCrcPlanTask, of the demo program across its three tabs. It
 * saves plan lines with their input checks, alone or together with a new course. It narrows the
 * grade, major and class lists, and it queries, modifies and deletes stored lines. It exports the
 * shown lines to an Excel report and the room counters to a text file, and it checks the
 * statistics counters. Widgets are found by object name and driven by setting values and clicking
 * buttons. program.dialogs supplies the user's answers and records each dialog shown, and every
 * result is compared with SQL on the same connection.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "db/query.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/planning/course_plan_window.h"

namespace {

using testing_support::DemoProgram;
using windows::planning::TfrmPreCrcPlanTask;

class CoursePlanWindowTest : public ::testing::Test {
protected:
    // Dialogs shown while the window opens are cleared, so each test's message checks start from
    // its own actions.
    TfrmPreCrcPlanTask& openWindow() {
        auto& w = program.open<TfrmPreCrcPlanTask>("frmPreCrcPlanTask");
        program.dialogs.shown.clear();
        return w;
    }
    template <typename T>
    static T& child(QWidget& w, const char* name) { return DemoProgram::child<T>(w, name); }
    static QComboBox& combo(QWidget& w, const char* name) { return child<QComboBox>(w, name); }
    // Editable boxes take the text as typed. Fixed lists select the matching item, and a text not
    // in the list selects index -1, which leaves the box empty.
    static void type(QWidget& w, const char* name, const QString& text) {
        QComboBox& box = combo(w, name);
        if (box.isEditable())
            box.setEditText(text);
        else
            box.setCurrentIndex(box.findText(text));
    }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name).click(); }
    static QStringList items(QComboBox& box) {
        QStringList list;
        for (int i = 0; i < box.count(); ++i) list << box.itemText(i);
        return list;
    }

    db::Connection& db() { return program.connection(); }
    // Runs a scalar query and narrows the result to int; used for counts and sums.
    int count(const std::string& sql, const db::Params& params = {}) {
        return static_cast<int>(db::toInteger(db().scalar(sql, params)));
    }
    // The first column of every row of the query, as text, in query order.
    QStringList column(const std::string& sql, const db::Params& params = {}) {
        db::Query q(db());
        q.open(sql, params);
        QStringList list;
        for (q.first(); !q.eof(); q.next()) list << QString::fromStdString(q.field(0).asText());
        return list;
    }
    // Every stored plan line, as one text each, for seeing what a command changed.
    QStringList planLines() {
        // The fields are joined with '|' so that lineOf can find a line by its code. A test can
        // also change single fields by position: 1 weekly hours, 4 practice hours, 5 room
        // requirement.
        return column("SELECT 编号 || '|' || 周学时 || '|' || 周数 || '|' || 理论学时 || '|' || 实践学时 || '|' || "
                      "ifnull(教室要求, '') || '|' || ifnull(考核形式, '') FROM CoursePlan ORDER BY ID");
    }
    // Index of the line whose code field equals code, or -1 if there is none. The trailing '|'
    // keeps CP1 from matching CP12.
    static int lineOf(const QStringList& lines, const std::string& code) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QString::fromStdString(code) + "|")) return i;
        return -1;
    }
    std::vector<QString> messages() const { return program.dialogs.messages(); }

    // The plan inputs of a grade and major that has classes, with an existing course.
    void fillPlan(QWidget& w, const QString& course = QStringLiteral("高等数学")) {
        type(w, "cbbTerm", term);
        type(w, "cbbGrade", "25");
        type(w, "cbbMajor", "软件技术");
        type(w, "cbbCourseName", course);
    }
    void fillNewCourse(QWidget& w, const QString& code) {
        // The new-course box is ticked first, which shows the extra inputs. Then come a course
        // name not in the list, the code, the department, group and teacher texts, and 3 hours a
        // week with 40 theory and 14 practice hours.
        child<QCheckBox>(w, "ckbIsNewCourse").click();
        fillPlan(w, QStringLiteral("人工智能导论"));
        child<QLineEdit>(w, "edtNewCourseID").setText(code);
        child<QLineEdit>(w, "edt7").setText("01");
        child<QLineEdit>(w, "edt8").setText("软件技术教研室");
        child<QLineEdit>(w, "edt9").setText("王哲超");
        child<QSpinBox>(w, "RzNumericEdit4").setValue(3);
        child<QSpinBox>(w, "RzNumericEdit6").setValue(40);
        child<QSpinBox>(w, "RzNumericEdit7").setValue(14);
    }
    void selectPlanRow(TfrmPreCrcPlanTask& w, int row) {
        // Selecting a row in the grid moves the plan row set's cursor; the ASSERT makes sure the
        // two agree.
        auto& grid = child<widgets::DataGrid>(w, "dgQueryCoursePlan");
        grid.setCurrentIndex(grid.model()->index(row, 2));
        ASSERT_EQ(w.planRows().rowNumber(), row);
    }

    DemoProgram program;
    // The latest term in the stored plans, used as the term of each line saved here.
    const QString term = QString::fromStdString(
        db::toText(program.connection().scalar("SELECT max(学期) FROM CoursePlan")));
};

TEST_F(CoursePlanWindowTest, SavesAPlanLineCodedByItsID) {
    auto& w = openWindow();
    EXPECT_EQ(w.windowTitle(), "开课计划");
    auto& pages = child<QTabWidget>(w, "pgcMain");
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.tabText(0), "开课计划");
    EXPECT_EQ(pages.tabText(1), "开课查询");
    EXPECT_EQ(pages.tabText(2), "数据统计");

    fillPlan(w);
    // The chosen course's own hours are the defaults.
    EXPECT_EQ(child<QLineEdit>(w, "edtNewCourseID").text(), "C0003");
    EXPECT_EQ(child<QSpinBox>(w, "RzNumericEdit4").value(), 4);
    EXPECT_EQ(child<QSpinBox>(w, "RzNumericEdit5").value(), 16);
    EXPECT_EQ(child<QSpinBox>(w, "RzNumericEdit6").value(), 64);
    EXPECT_EQ(child<QSpinBox>(w, "RzNumericEdit7").value(), 0);
    // The weeks become 12, and the other hour defaults are stored as they were filled in.
    child<QSpinBox>(w, "RzNumericEdit5").setValue(12);
    type(w, "cbbRoomRequest", "多媒体");
    type(w, "cbbExamType", "考试");
    type(w, "cbbRzEdit7", "限选");
    // Unticked, the box is stored as false in 教学进程表课程.
    child<QCheckBox>(w, "ckbIsPreArrange").setChecked(false);
    const int before = count("SELECT count(*) FROM CoursePlan");
    click(w, "bbtnSaveCoursePlan");

    EXPECT_EQ(messages(), std::vector<QString>{"添加高等数学成功"});
    ASSERT_EQ(count("SELECT count(*) FROM CoursePlan"), before + 1);
    db::Query q(db());
    q.open("SELECT * FROM CoursePlan ORDER BY ID DESC LIMIT 1");
    // The code is CP followed by the line's own ID, so it is only known after the insert.
    EXPECT_EQ(q["编号"].asText(), "CP" + q["ID"].asText());
    EXPECT_EQ(q["学期"].asText(), term.toStdString());
    EXPECT_EQ(q["年级"].asText(), "25");
    EXPECT_EQ(q["专业"].asText(), "软件技术");
    EXPECT_EQ(q["课程编号"].asText(), "C0003");
    EXPECT_EQ(q["周学时"].asInteger(), 4);
    EXPECT_EQ(q["周数"].asInteger(), 12);
    EXPECT_EQ(q["理论学时"].asInteger(), 64);
    EXPECT_EQ(q["教室要求"].asText(), "多媒体");
    EXPECT_EQ(q["考核形式"].asText(), "考试");
    EXPECT_EQ(q["修读类型"].asText(), "限选");
    EXPECT_FALSE(q["教学进程表课程"].asBool());
    // The query page shows the new line at once.
    EXPECT_TRUE(w.planRows().locate("编号", db::Value(q["编号"].asText())));
}

TEST_F(CoursePlanWindowTest, ChecksTheInputsInOrderAndStoresNothingOnAFailure) {
    auto& w = openWindow();
    struct Case {
        QString term, grade, major, course, message;
    };
    // The inputs are checked in the order term, grade, major, classes, course. With grade, major
    // and course all empty, the grade message comes first. A course name not in the list counts as
    // no course.
    const Case cases[] = {
        {"", "25", "软件技术", "高等数学", "请输入学期！"},
        {term, "", "软件技术", "高等数学", "请输入年级！"},
        {term, "25", "", "高等数学", "请输入专业！"},
        {term, "", "", "", "请输入年级！"},
        {term, "26", "园林技术", "高等数学", "没有所选择专业班级！"},  // no such classes
        {term, "25", "软件技术", "", "请输入课程！"},
        {term, "25", "软件技术", "天文观测", "请输入课程！"},  // no course of that name
    };
    const int before = count("SELECT count(*) FROM CoursePlan");
    for (const auto& c : cases) {
        program.dialogs.shown.clear();
        type(w, "cbbTerm", c.term);
        type(w, "cbbGrade", c.grade);
        type(w, "cbbMajor", c.major);
        type(w, "cbbCourseName", c.course);
        click(w, "bbtnSaveCoursePlan");
        // Each failing click shows exactly one message.
        EXPECT_EQ(messages(), std::vector<QString>{c.message}) << c.grade.toStdString() << c.major.toStdString();
    }
    // No case stored a line.
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlan"), before);
}

TEST_F(CoursePlanWindowTest, NewCourseInputsAreCheckedBeforeAnythingIsStored) {
    auto& w = openWindow();
    auto& panel = child<QWidget>(w, "pnlNewCourse");
    // The new-course panel is hidden until the box is ticked, and it toggles with each click.
    EXPECT_FALSE(panel.isVisibleTo(&w));
    fillNewCourse(w, "C9001");
    EXPECT_TRUE(panel.isVisibleTo(&w));
    EXPECT_TRUE(child<QLineEdit>(w, "edt7").isVisibleTo(&w));
    EXPECT_TRUE(child<QLineEdit>(w, "edtNewCourseID").isVisibleTo(&w));
    child<QCheckBox>(w, "ckbIsNewCourse").click();
    EXPECT_FALSE(panel.isVisibleTo(&w));
    child<QCheckBox>(w, "ckbIsNewCourse").click();
    EXPECT_TRUE(panel.isVisibleTo(&w));

    const int plans = count("SELECT count(*) FROM CoursePlan");
    const int courses = count("SELECT count(*) FROM Course");
    // Each required new-course text is set to spaces in turn and must give its own message, so
    // spaces count as empty. The text is put back each time, so only one input fails at once.
    const std::pair<const char*, QString> missing[] = {
        {"edtNewCourseID", "请输入新课程ID号！"},
        {"edt7", "开设教学部没有填写"},
        {"edt8", "开设教研室没有填写"},
        {"edt9", "开设教师没有填写"},
    };
    for (const auto& [input, message] : missing) {
        auto& edit = child<QLineEdit>(w, input);
        const QString kept = edit.text();
        edit.setText("  ");
        program.dialogs.shown.clear();
        click(w, "bbtnSaveCoursePlan");
        EXPECT_EQ(messages(), std::vector<QString>{message}) << input;
        edit.setText(kept);
    }
    // An existing code: the course cannot be added, so neither is the plan.
    child<QLineEdit>(w, "edtNewCourseID").setText("C0003");
    program.dialogs.shown.clear();
    click(w, "bbtnSaveCoursePlan");
    // Exactly one error dialog is shown, and neither the plan count nor the course count changes.
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].kind, "error");
    EXPECT_EQ(count("SELECT count(*) FROM CoursePlan"), plans);
    EXPECT_EQ(count("SELECT count(*) FROM Course"), courses);
}

TEST_F(CoursePlanWindowTest, NewCourseModeStoresPlanAndCourseTogether) {
    struct Case {
        double credit;
        double stored;
    };
    // Credit 0 stores the weekly hours, 3, as credit. A given credit of 2.5 is stored as it is.
    const Case cases[] = {{0, 3}, {2.5, 2.5}};  // credit 0: the weekly lessons
    int n = 0;
    for (const auto& c : cases) {
        auto& w = openWindow();
        // Each case uses a new code, C910 and then C911, because a course code can be added only
        // once.
        const QString code = QString("C91%1").arg(n++);
        fillNewCourse(w, code);
        type(w, "cbbCourseType", "专业课");
        child<QDoubleSpinBox>(w, "neCredit").setValue(c.credit);
        type(w, "cbbTrainTime", "2周");
        click(w, "bbtnSaveCoursePlan");
        // Two messages in this order: the plan line first, then the new course.
        EXPECT_EQ(messages(), (std::vector<QString>{"添加人工智能导论成功", "添加新课程人工智能导论成功"}));

        db::Query course(db());
        course.open("SELECT * FROM Course WHERE 编号 = ?", {code.toStdString()});
        ASSERT_FALSE(course.isEmpty());
        EXPECT_EQ(course["课程"].asText(), "人工智能导论");
        EXPECT_EQ(course["课程全称"].asText(), "人工智能导论");
        EXPECT_EQ(course["课程类别"].asText(), "专业课");
        EXPECT_EQ(course["开设教学部"].asText(), "01");
        EXPECT_EQ(course["开设教研组"].asText(), "软件技术教研室");
        EXPECT_EQ(course["开设教师"].asText(), "王哲超");
        EXPECT_DOUBLE_EQ(course["学分"].asFloat(), c.stored);
        // Total hours 54 are the 40 theory plus the 14 practice hours set by fillNewCourse.
        EXPECT_EQ(course["总学时"].asInteger(), 54);
        EXPECT_EQ(course["实训课"].asText(), "2周");
        EXPECT_EQ(count("SELECT count(*) FROM CoursePlan WHERE 课程编号 = ? AND 年级 = '25' AND 专业 = '软件技术' "
                        "AND 周学时 = 3",
                        {code.toStdString()}),
                  1);
        // The window is closed and events processed before the next case opens a new one.
        w.close();
        QApplication::processEvents();
    }
}

TEST_F(CoursePlanWindowTest, GradeAndMajorNarrowEachOtherAndListTheClasses) {
    auto& w = openWindow();
    // The grade and term lists come from the tables when the window opens, and both statistics
    // term boxes start at index 1.
    EXPECT_EQ(items(combo(w, "cbbGrade")), column("SELECT DISTINCT 年级 FROM Class"));
    EXPECT_EQ(items(combo(w, "cbbTerm")), column("SELECT DISTINCT 编号 FROM Term"));
    EXPECT_EQ(combo(w, "cbbTermMajorCalc").currentIndex(), 1);
    EXPECT_EQ(combo(w, "cbbTermCourseCalc").currentIndex(), 1);

    // A grade-27 class of 园林技术 is added after the window opened, so it appears only if the lists
    // are read again from the database.
    db().execute("INSERT INTO Class (班号, 班级, 班级全称, 年级, 专业) VALUES ('2709011', '27园林1班', "
                 "'2027级园林技术1班', '27', '园林技术')");
    type(w, "cbbGrade", "25");
    EXPECT_EQ(items(combo(w, "cbbMajor")), column("SELECT DISTINCT 专业 FROM vClass WHERE 年级 = '25' ORDER BY 专业 COLLATE PINYIN"));
    // A grade alone lists no classes; both grade and major are needed.
    EXPECT_TRUE(child<QListWidget>(w, "lstClass").count() == 0);
    type(w, "cbbMajor", "园林技术");
    // A major narrows the grades to its own. The typed 25 stays as edit text, and with no such
    // classes the class list stays empty.
    EXPECT_EQ(items(combo(w, "cbbGrade")), QStringList{"27"});
    EXPECT_EQ(combo(w, "cbbGrade").currentText(), "25");  // the typed grade stays
    EXPECT_EQ(child<QListWidget>(w, "lstClass").count(), 0);
    type(w, "cbbGrade", "27");
    ASSERT_EQ(child<QListWidget>(w, "lstClass").count(), 1);
    EXPECT_EQ(child<QListWidget>(w, "lstClass").item(0)->text(), "2027级园林技术1班");

    type(w, "cbbMajor", "软件技术");
    type(w, "cbbGrade", "24");
    QStringList classes;
    for (int i = 0; i < child<QListWidget>(w, "lstClass").count(); ++i)
        classes << child<QListWidget>(w, "lstClass").item(i)->text();
    EXPECT_EQ(classes, column("SELECT 班级全称 FROM vClass WHERE 年级 = '24' AND 专业 = '软件技术'"));
    EXPECT_FALSE(classes.isEmpty());
    type(w, "cbbGrade", "");  // no grade: the majors of every grade
    EXPECT_EQ(items(combo(w, "cbbMajor")), column("SELECT DISTINCT 专业 FROM vClass ORDER BY 专业 COLLATE PINYIN"));
    EXPECT_EQ(child<QListWidget>(w, "lstClass").count(), 0);
}

TEST_F(CoursePlanWindowTest, CourseLookUpTakesTheFirstCourseWhoseNameHoldsTheText) {
    auto& w = openWindow();
    auto& code = child<QLineEdit>(w, "edtNewCourseID");
    EXPECT_FALSE(code.isVisibleTo(&w));
    const std::pair<QString, QString> cases[] = {
        {"数学", "C0003"},  // 高等数学 comes before 离散数学
        {" 英语 ", "C0002"},
        {"离散", "C0019"},
        {"天文观测", ""},
        {"", ""},
    };
    for (const auto& [typed, expected] : cases) {
        // The box is set to X first, so an empty result shows that the lookup cleared it. Each
        // lookup takes the first course whose name holds the trimmed text, or empty text when
        // nothing matches or nothing is typed.
        code.setText("X");
        type(w, "cbbCourseName", typed);
        EXPECT_EQ(code.text(), expected) << typed.toStdString();
    }
    EXPECT_TRUE(code.isVisibleTo(&w));
}

TEST_F(CoursePlanWindowTest, QueryListsEveryLineOrTheChosenOnes) {
    auto& w = openWindow();
    struct Case {
        QString grade, major, course;
        std::string where;
    };
    // Each filter given adds one condition, and 1=1 means all lines. The course name is turned
    // into its code, and an unknown name matches no line, shown as the condition 0.
    const Case cases[] = {
        {"", "", "", "1=1"},
        {"25", "", "", "年级 = '25'"},
        {"25", "软件技术", "", "年级 = '25' AND 专业 = '软件技术'"},
        {"", "", "体育", "课程编号 = 'C0004'"},
        {"24", "", "体育", "课程编号 = 'C0004' AND 年级 = '24'"},
        {"", "", "天文观测", "0"},
    };
    ASSERT_GT(count("SELECT count(*) FROM CoursePlan"), 0);
    for (const auto& c : cases) {
        type(w, "cbbGradeQuery", c.grade);
        type(w, "cbbMajorQuery", c.major);
        type(w, "cbbCourseQuery", c.course);
        click(w, "btnSelect");
        EXPECT_EQ(w.planRows().rowCount(), count("SELECT count(*) FROM CoursePlan WHERE " + c.where)) << c.where;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CoursePlanWindowTest, ModifyAndDeleteActOnTheSelectedLine) {
    auto& w = openWindow();
    // Grade 25 of 软件技术 is queried so that a row 2 exists to select.
    type(w, "cbbGradeQuery", "25");
    type(w, "cbbMajorQuery", "软件技术");
    click(w, "btnSelect");
    selectPlanRow(w, 2);
    const std::string code = w.planRows()["编号"].asText();
    // The edit starts from the selected line's values.
    EXPECT_EQ(child<QSpinBox>(w, "RzNumericEdit8").value(), w.planRows()["周学时"].asInteger());
    EXPECT_EQ(combo(w, "cbbExamTypeQuery").currentText().toStdString(), w.planRows()["考核形式"].asText());

    QStringList lines = planLines();
    // Edit inputs: weekly hours RzNumericEdit8 becomes 7, practice hours RzNumericEdit11 becomes
    // 9, and the room requirement becomes 实验室. These are fields 1, 4 and 5 of planLines.
    child<QSpinBox>(w, "RzNumericEdit8").setValue(7);
    child<QSpinBox>(w, "RzNumericEdit11").setValue(9);
    type(w, "cbbRoomRequestType", "实验室");
    // The first confirmation is refused and the second accepted, so the first click must change
    // nothing.
    program.dialogs.confirmAnswers = {false, true};
    click(w, "bbtnModify");
    EXPECT_EQ(planLines(), lines);
    click(w, "bbtnModify");
    ASSERT_EQ(program.dialogs.shown.size(), 2u);
    // shown[0] is the refused question and shown[1] the accepted one, which names the line's code.
    EXPECT_EQ(program.dialogs.shown[1].text, QString::fromStdString("确定修改 " + code + " 吗?"));
    const int index = lineOf(lines, code);
    ASSERT_GE(index, 0);
    QStringList parts = lines[index].split('|');
    parts[1] = "7";
    parts[4] = "9";
    parts[5] = "实验室";
    lines[index] = parts.join('|');
    EXPECT_EQ(planLines(), lines);  // that line changed, and no other
    // The row set stays on the changed line and shows the new weekly hours.
    EXPECT_EQ(w.planRows()["编号"].asText(), code);
    EXPECT_EQ(w.planRows()["周学时"].asInteger(), 7);

    selectPlanRow(w, 0);
    const std::string first = w.planRows()["编号"].asText();
    program.dialogs.shown.clear();
    // Delete follows the same pattern. A refusal removes nothing, and acceptance removes only that
    // line, which the row set can then no longer find.
    program.dialogs.confirmAnswers = {false, true};
    click(w, "bbtnDelete");
    EXPECT_EQ(planLines(), lines);
    click(w, "bbtnDelete");
    EXPECT_EQ(program.dialogs.shown[1].text, QString::fromStdString("确定删除 " + first + " 吗?"));
    ASSERT_GE(lineOf(lines, first), 0);
    lines.removeAt(lineOf(lines, first));
    EXPECT_EQ(planLines(), lines);
    EXPECT_FALSE(w.planRows().locate("编号", db::Value(first)));
    EXPECT_EQ(program.dialogs.shown.size(), 2u);  // no message beyond the questions
}

TEST_F(CoursePlanWindowTest, ReportHoldsTheLinesFromTheCurrentRow) {
    // HOME is moved to the program folder for the export and put back at the end.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = openWindow();
    type(w, "cbbGradeQuery", "24");
    type(w, "cbbMajorQuery", "软件技术");
    click(w, "btnSelect");
    const int lines = w.planRows().rowCount();
    ASSERT_GE(lines, 4);
    selectPlanRow(w, 2);
    const std::string third = w.planRows()["课程编号"].asText();

    // The proposed name is 开课计划表' followed by grade and major and today's ISO date.
    const QString path = QDir(program.main->exportFolder())
                             .filePath("开课计划表'24软件技术" + QDate::currentDate().toString(Qt::ISODate) + ".xlsx");
    // The first export is declined: no file is opened and none is written.
    program.dialogs.confirmAnswers = {false, true};
    click(w, "bbtnOutPutExcel");
    EXPECT_TRUE(program.dialogs.opened.empty());
    EXPECT_FALSE(QFile::exists(path));
    click(w, "bbtnOutPutExcel");
    // Of the four dialogs on the accepted run, the question, the save prompt with the path and the
    // success message are checked.
    ASSERT_EQ(program.dialogs.shown.size(), 4u);
    EXPECT_EQ(program.dialogs.shown[0].text, "要导出所显示的开课信息列表到\"" + path + "\"吗? ");
    EXPECT_EQ(program.dialogs.shown[2].kind, "save");  // where, proposed in the export folder
    EXPECT_EQ(program.dialogs.shown[2].text, path);
    EXPECT_EQ(program.dialogs.shown[3].text, path + " 导出成功！");
    ASSERT_EQ(program.dialogs.opened, std::vector<QString>{path});
    // The cursor is still on row 2 after the export.
    EXPECT_EQ(w.planRows().rowNumber(), 2);

    const auto sheet = spreadsheet::XlsxReader(path.toStdString()).sheet(1);
    EXPECT_EQ(sheet.value(1, 1), "Brenlow学院开课计划");
    // Data starts in sheet row 7, numbered 1, with the current row's course rather than the first
    // row's.
    EXPECT_EQ(sheet.value(7, 1), "1");
    EXPECT_EQ(sheet.value(7, 2), third);
    const int last = 7 + lines - 3;  // the rows above the current one are left out
    // Example: with 5 lines and row 2 current, sheet rows 7 to 9 are numbered 1 to 3, and 总计
    // follows in row 10, column 3.
    EXPECT_EQ(sheet.value(last, 1), std::to_string(lines - 2));
    EXPECT_EQ(sheet.value(last + 1, 3), "总计");
    qputenv("HOME", home);
}

TEST_F(CoursePlanWindowTest, AReportNeverReplacesAFileOfTheSameName) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(program.folder()));
    auto& w = openWindow();
    type(w, "cbbGradeQuery", "24");
    type(w, "cbbMajorQuery", "软件技术");
    click(w, "btnSelect");
    const QString stem =
        QDir(program.main->exportFolder())
            .filePath("开课计划表'24软件技术" + QDate::currentDate().toString(Qt::ISODate));
    QFile earlier(stem + ".xlsx");  // the day's first report, which the user has since changed
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the user's own edits");
    earlier.close();

    program.dialogs.confirmAnswers = {true};
    click(w, "bbtnOutPutExcel");
    // Because the day's file exists, the report takes the suffix (2). The question already names
    // that path, and the earlier file keeps its bytes.
    const QString second = stem + " (2).xlsx";
    ASSERT_FALSE(program.dialogs.shown.empty());
    EXPECT_EQ(program.dialogs.shown[0].text.toStdString(),
              ("要导出所显示的开课信息列表到\"" + second + "\"吗? ").toStdString());
    ASSERT_EQ(program.dialogs.opened.size(), 1u);
    EXPECT_EQ(program.dialogs.opened[0].toStdString(), second.toStdString());
    EXPECT_EQ(spreadsheet::XlsxReader(second.toStdString()).sheet(1).value(1, 1),
              "Brenlow学院开课计划");
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "the user's own edits");
    qputenv("HOME", home);
}

TEST_F(CoursePlanWindowTest, ReportOfNoLinesSaysSoAndWritesNothing) {
    auto& w = openWindow();
    // Grade 99 matches no line.
    type(w, "cbbGradeQuery", "99");
    click(w, "btnSelect");
    ASSERT_TRUE(w.planRows().isEmpty());
    click(w, "bbtnOutPutExcel");
    EXPECT_EQ(messages(), std::vector<QString>{"没有要导出的开课计划！"});
    EXPECT_TRUE(program.dialogs.opened.empty());
}

TEST_F(CoursePlanWindowTest, StatisticsAgreeWithTheStoredPlans) {
    auto& w = openWindow();
    const auto box = [&w](const char* name) { return child<QSpinBox>(w, name).value(); };
    // Adds up the weekly hours for one room requirement under a filter. The room goes last, so the
    // filter's own ? come first, and ifnull makes an empty match count 0.
    const auto hoursOf = [this](const std::string& where, const std::string& room, const db::Params& p) {
        db::Params all = p;
        all.push_back(room);
        return count("SELECT ifnull(sum(周学时), 0) FROM vCoursePlan WHERE " + where + " AND 教室要求 = ?", all);
    };
    const std::string t = term.toStdString();

    type(w, "cbbTermMajorCalc", term);
    type(w, "cbbGradeCalc", "25");
    type(w, "cbbMajorCalc", "软件技术");
    const std::string major = "学期 = ? AND 年级 = '25' AND 专业 = '软件技术'";
    // Major counters: the number of lines and their weekly hours, followed by the hours for each
    // room requirement.
    EXPECT_EQ(child<QLineEdit>(w, "edt1").text().toInt(), count("SELECT count(*) FROM CoursePlan WHERE " + major, {t}));
    EXPECT_EQ(child<QLineEdit>(w, "edt2").text().toInt(),
              count("SELECT sum(周学时) FROM CoursePlan WHERE " + major, {t}));
    EXPECT_EQ(box("RzNumericEdit12"), hoursOf(major, "普通", {t}));
    EXPECT_EQ(box("RzNumericEdit2"), hoursOf(major, "多媒体", {t}));
    EXPECT_EQ(box("RzNumericEdit3"), hoursOf(major, "机房", {t}));
    EXPECT_EQ(box("RzNumericEdit13"), hoursOf(major, "实验室", {t}));
    EXPECT_EQ(box("RzNumericEdit1"), hoursOf(major, "操场", {t}));
    EXPECT_GT(box("RzNumericEdit2"), 0);

    type(w, "cbbTermCourseCalc", term);
    type(w, "cbbCourseCalc", "体育");
    const std::string course = "学期 = ? AND 课程 = '体育'";
    EXPECT_EQ(child<QLineEdit>(w, "edt3").text().toInt(), count("SELECT count(*) FROM vCoursePlan WHERE " + course, {t}));
    EXPECT_EQ(child<QLineEdit>(w, "edt4").text().toInt(),
              count("SELECT sum(周学时) FROM vCoursePlan WHERE " + course, {t}));
    EXPECT_EQ(box("RzNumericEdit14"), hoursOf(course, "操场", {t}));
    EXPECT_GT(box("RzNumericEdit14"), 0);

    // The room query uses the main window's current term, not the term chosen in the statistics
    // boxes.
    click(w, "bbtnRoomQuery");
    const std::string current = program.main->currentTerm().FTermCode;
    EXPECT_EQ(box("RzNumericEdit20"), hoursOf("学期 = ?", "多媒体", {current}));
    EXPECT_EQ(box("RzNumericEdit21"), hoursOf("学期 = ?", "机房", {current}));
    EXPECT_EQ(box("RzNumericEdit23"), hoursOf("学期 = ?", "实验室", {current}));
    EXPECT_GT(box("RzNumericEdit21"), 0);

    // The clear buttons reset their counters to empty text or 0.
    click(w, "bbtnMajorClear");
    EXPECT_TRUE(child<QLineEdit>(w, "edt1").text().isEmpty());
    EXPECT_EQ(box("RzNumericEdit2"), 0);
    type(w, "cbbCourseCalc", "体育课");  // no such course: nothing counted
    EXPECT_EQ(child<QLineEdit>(w, "edt3").text(), "0");
    child<QLineEdit>(w, "edt4").clear();
    type(w, "cbbCourseCalc", "体育");
    child<QLineEdit>(w, "edt4").clear();
    EXPECT_EQ(box("RzNumericEdit14"), 0);
    click(w, "bbtnRoomClear");
    EXPECT_EQ(box("RzNumericEdit21"), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CoursePlanWindowTest, RoomCountersAreAppendedToTheTextFile) {
    auto& w = openWindow();
    // The text file sits beside the program. Export appends to it and does not create it.
    const QString path = QDir(program.main->programFolder()).filePath("数据统计(教室情况).txt");
    const std::pair<const char*, int> values[] = {
        {"RzNumericEdit22", 1}, {"RzNumericEdit20", 22}, {"RzNumericEdit21", 333},
        {"RzNumericEdit23", 4}, {"RzNumericEdit19", 5}};
    for (const auto& [name, value] : values) child<QSpinBox>(w, name).setValue(value);

    click(w, "bbtnRoomOutputTxt");  // no file beside the program
    // The question is followed by an error naming the path, and no file is made.
    ASSERT_EQ(program.dialogs.shown.size(), 2u);
    EXPECT_EQ(program.dialogs.shown[0].text, "要导出所显示的课表到\"数据统计(教室情况).txt\"吗? ");
    EXPECT_EQ(program.dialogs.shown[1].kind, "error");
    EXPECT_TRUE(program.dialogs.shown[1].text.contains(path));
    EXPECT_FALSE(QFile::exists(path));

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("head");
    }
    program.dialogs.shown.clear();
    // Three clicks: the first is declined, and the next two each append one block and show a
    // success message. The block's fields come in the order RzNumericEdit20, 23, 22, 21 and 19.
    program.dialogs.confirmAnswers = {false, true, true};
    for (int i = 0; i < 3; ++i) click(w, "bbtnRoomOutputTxt");
    EXPECT_EQ(messages(), (std::vector<QString>{"导出" + path + "成功!", "导出" + path + "成功!"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray block = "\r\n  22         4         1         333         5\r\n";
    EXPECT_EQ(file.readAll(), "head" + block + block);
}

TEST_F(CoursePlanWindowTest, ListErrorsReachTheUserAndTheWindowStays) {
    // Without the vClass view the window's list filling fails. One error is shown, the window
    // stays open, and the lists filled earlier still hold items. Changing the grade reads vClass
    // again and gives another error.
    db().execute("DROP VIEW vClass");
    auto& w = program.open<TfrmPreCrcPlanTask>("frmPreCrcPlanTask");
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].kind, "error");
    EXPECT_TRUE(w.isVisible());
    EXPECT_GT(combo(w, "cbbCourseName").count(), 0);  // the lists before the failing one are filled
    program.dialogs.shown.clear();
    type(w, "cbbGrade", "25");
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].kind, "error");
}

TEST_F(CoursePlanWindowTest, ImportButtonsOpenTheImportWindows) {
    auto& w = openWindow();
    // Each import button opens its window without any message, and the plan window stays open.
    click(w, "bbtnImportCoursePlan");
    click(w, "bbtnCoursePlanInput");
    EXPECT_TRUE(program.dialogs.shown.empty());
    EXPECT_NE(program.main->findWindow("frmImportCoursePlan"), nullptr);
    EXPECT_NE(program.main->findWindow("Form5"), nullptr);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CoursePlanWindowTest, Screenshots) {
    auto& w = openWindow();
    // Each screenshot follows a fixed size and processed events so the layout is final; the last
    // image must exist in the screenshot folder.
    w.resize(1180, 720);
    fillPlan(w);
    child<QCheckBox>(w, "ckbIsNewCourse").click();
    auto& pages = child<QTabWidget>(w, "pgcMain");
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "course_plan_entry.png");
    pages.setCurrentIndex(1);
    click(w, "btnSelect");
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "course_plan_query.png");
    pages.setCurrentIndex(2);
    type(w, "cbbTermMajorCalc", term);
    type(w, "cbbGradeCalc", "25");
    type(w, "cbbMajorCalc", "软件技术");
    type(w, "cbbTermCourseCalc", term);
    type(w, "cbbCourseCalc", "体育");
    click(w, "bbtnRoomQuery");
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "course_plan_statistics.png");
    EXPECT_TRUE(QFile::exists(QString(TESSORY_SCREENSHOT_DIR) + "/course_plan_statistics.png"));
}

}  // namespace
