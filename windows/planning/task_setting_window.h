#pragma once
// The task setting window: from a term's course plans to scheduling tasks in four steps.
// Page one creates the course-plan tasks of a grade and major, page two groups them into
// teaching groups (each one scheduling task), page three gives the scheduling tasks their
// teachers and corrects their counters, page four is the log. The window is split over the
// files task_setting_*.cpp, one per page.
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "business/course_plan.h"
#include "business/course_plan_task.h"
#include "business/crc_task.h"
#include "business/major_class.h"
#include "business/teacher.h"
#include "windows/workspace.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace widgets {
class DataGrid;
class RecordNavigator;
}  // namespace widgets

namespace windows::planning {

class TfrmCoursePlanTask : public QWidget {
    Q_OBJECT

public:
    TfrmCoursePlanTask(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCoursePlanTask() override;

    // Whole window.
    void FormShow();
    void bbtnDNInitCPTaskClick();
    void bbtnSettingCrcTaskClassClick();
    void bbtnSettingCrcTaskTeacherClick();
    void bbtnFinishSetClick();

    // Page "初始化开课任务".
    void cbbGradeChange();
    void cbbMajorChange();
    void cbbTermChange();
    void bbtnInitCPTaskClick();

    // Page "开课任务设置": the field filter of the unset list.
    void cklFieldListClick(int item);
    void cklFieldListLeave();
    void cbbFieldCommSelect();
    void cbbFieldCommKeyUp(int key);
    void bbtnFieldFltClearClick();
    // The check shortcuts: 0 "全选", 1 "清空", 2 "反选", after the user changed that box.
    void ckgSelectTypeClick(int index);
    // Moving between the unset and the selected list.
    void bbtnSelectUnSettingCPTaskClick();
    void bbtnUnSelectUnSettingCPTaskClick();
    void cklCoursePlanTaskDblClick(int row);
    void cklSelectedCPTasksDblClick(int row);
    // Teaching groups: 0 "单班", 1 "合班", 2 "拆班".
    void rgTaskSettingClick(int index);
    void bbtnSetCrcClassClick();
    // The set lists: 0 "全部", 1 "合班", 2 "拆班", 3 "单班".
    void rgSelectTypeClick(int index);
    void cklSettedCoursePlanTaskMark(int row, bool checked);
    void bbtnDelCPTSettedClick();
    // Deletes a scheduling task without placed periods and puts its course-plan tasks back
    // into the selected list; false when it was not deleted.
    bool ResetCrcTask(const std::string& code);

    // Page "排课任务设置".
    void ckbFilterDeptClick();
    void bbtnRefreshCrcTaskClick();
    void bbtnDeleteCrcTaskClick();
    void bbtnEditCrcTaskClick();
    void cbbTeacherSelect();
    void cbbTeacherNoSelect();
    void bbtnSetCrcTaskTeacherClick();
    void ckbAddNewTeacherClick();
    void bbtnAddTeacherClick();
    void LoadTeacherLists();
    // Wishes (task_setting_wishes.cpp): the periods the current task or the teacher in the
    // boxes must not get, and the task's fewest days.
    void bbtnTaskWishesClick();
    void bbtnTeacherWishesClick();
    void bbtnSetMinDaysClick();

    const business::TCoursePlanTask& filterCriteria() const { return FilterCriteria; }
    const std::vector<std::string>& selectedTaskCodes() const { return SelectedTaskCodes; }
    int filterFieldIndex() const { return FilterFieldIndex; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // task_setting_window.cpp
    QWidget* buildNavigation();
    QWidget* buildLogPage();
    void buildStatusBar(QWidget* bar);
    void showStatus(const QString& text);
    void logSuccess(const QString& text);
    void logFailure(const QString& text);
    void showError(const std::exception& e);
    void addTaskWishRows(QFormLayout* form, QWidget* box);
    void addTeacherWishRow(QFormLayout* form, QWidget* box);
    void showMinimumDays();
    QString term() const;

    // task_setting_init_page.cpp
    QWidget* buildInitPage();
    void gradeOrMajorChanged();
    void refillPlanGrid();
    void refillTaskGrid();

    // task_setting_groups_page.cpp
    QWidget* buildGroupsPage();
    QWidget* buildGroupingPanel();
    QWidget* buildSetListsPanel();
    void moveUnsetLine(int row, bool checked);
    void moveSelectedLine(int row, bool checked);
    void enableGroupInputs(bool combined, bool split);
    void clearTaskSettingChoice();

    // task_setting_field_filter.cpp
    QLayout* buildFieldFilter(QWidget* page);
    void refillUnsetList();
    void expandFieldList();
    void collapseFieldList();
    void setFieldListTop(int item);
    bool fieldListExpanded() const;
    void clearCriterion(const QString& field);
    void setCriterion(const QString& field, const QString& value);
    QString criterionText(const QString& field) const;

    // task_setting_set_lists.cpp
    void refillSetLists();

    // task_setting_teachers_page.cpp
    QWidget* buildTeachersPage();
    QWidget* buildCrcTaskPanel();
    QWidget* buildTeacherPanel();
    void refillCrcTaskGrid();
    void applyCrcTaskColumns();
    void reopenCrcTaskGrid();
    void reloadCrcTaskGrid();
    void showCurrentCrcTask();
    void crcTaskRowChanged();
    void placeTeacherBox();
    void fillTeacherBoxes(const business::TTeacher& teacher);
    void clearTeacherBoxes();
    std::string teacherToStore();
    QString undecidedTeacher() const;
    // A change of the bound boxes, with what the question names.
    struct CrcTaskEdit {
        QString code, group, course, toPlace, placed, memo;
    };
    void editCrcTask(const CrcTaskEdit& edit);

    Workspace& workspace_;
    business::TMajorClassDBProcess majorClassStore_;
    business::TCoursePlanDBProcess planStore_;
    business::TCoursePlanTaskDBProcess planTaskStore_;
    business::TCrcTaskDBProcess crcTaskStore_;
    business::TTeacherDBProcess teacherStore_;

    business::TCoursePlanTask FilterCriteria;
    business::TCoursePlan FCoursePlan;
    business::TMajorClass FMajorClass;
    business::TCrcTask FCrcTaskCriteria;
    std::vector<std::string> SelectedTaskCodes;
    int FilterFieldIndex = 0;
    bool shown_ = false;
    bool applyingShortcut_ = false;
    bool loadingSetLists_ = false;
    bool loadingCrcTask_ = false;  // the bound boxes are being filled, not edited
    bool crcTaskEdited_ = false;   // the bound boxes hold a change not yet stored
    std::string boundCrcTask_;     // the task whose values the bound boxes show

    // Whole window.
    QPushButton* bbtnDNInitCPTask = nullptr;
    QPushButton* bbtnSettingCrcTaskClass = nullptr;
    QPushButton* bbtnSettingCrcTaskTeacher = nullptr;
    QPushButton* bbtnFinishSet = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsInit = nullptr;
    QWidget* tsGroups = nullptr;
    QWidget* tsTeachers = nullptr;
    QWidget* tsLog = nullptr;
    QLabel* spMain = nullptr;
    QLabel* splblCP = nullptr;
    QLabel* spCP = nullptr;
    QLabel* splblCPTask = nullptr;
    QLabel* spCPTask = nullptr;
    QLabel* splblCrcTask = nullptr;
    QLabel* spCrcTask = nullptr;
    QLabel* spClock = nullptr;

    // Page "初始化开课任务".
    QComboBox* cbbTerm = nullptr;
    QComboBox* cbbGrade = nullptr;
    QComboBox* cbbMajor = nullptr;
    QListWidget* cklClass = nullptr;
    widgets::DataGrid* dgCoursePlan = nullptr;
    widgets::DataGrid* dgCoursePlanTask = nullptr;
    QPushButton* bbtnInitCPTask = nullptr;
    QCheckBox* ckbBatchInitCPTask = nullptr;
    QPushButton* bbtnClearTask = nullptr;
    QPlainTextEdit* RzMemo1 = nullptr;

    // Page "开课任务设置".
    QWidget* fieldListSlot_;  // keeps the list's place in the bar; the list lies over it
    QListWidget* cklFieldList = nullptr;
    QComboBox* cbbFieldComm = nullptr;
    QPushButton* bbtnFieldFltClear = nullptr;
    QGroupBox* ckgSelectType = nullptr;
    QCheckBox* ckgSelectBoxes[3] = {};
    QListWidget* cklCoursePlanTask = nullptr;
    QPushButton* bbtnSelectUnSettingCPTask = nullptr;
    QPushButton* bbtnUnSelectUnSettingCPTask = nullptr;
    QListWidget* cklSelectedCPTasks = nullptr;
    QGroupBox* rgTaskSetting = nullptr;
    QButtonGroup* rgTaskSettingButtons = nullptr;
    QLabel* lblCrcClassTask = nullptr;
    QLineEdit* edtMergeClassName = nullptr;
    QLineEdit* edtMergeClassMemo = nullptr;
    QSpinBox* nedtMergeClassMemberNum = nullptr;
    QGroupBox* gbSplitClass = nullptr;
    QPushButton* bbtnSetCrcClass = nullptr;
    QGroupBox* rgSelectType = nullptr;
    QButtonGroup* rgSelectTypeButtons = nullptr;
    QListWidget* cklSettedCoursePlanTask = nullptr;
    QListWidget* cklSettedCrcTask = nullptr;
    QPushButton* bbtnDelCPTSetted = nullptr;
    QCheckBox* ckbFilterDept1 = nullptr;

    // Page "排课任务设置".
    QWidget* pnlCrcTaskGrid = nullptr;
    widgets::DataGrid* dgCrcTask = nullptr;
    widgets::RecordNavigator* dnCrcTask = nullptr;
    QPushButton* bbtnRefreshCrcTask = nullptr;
    QPushButton* bbtnDeleteCrcTask = nullptr;
    QCheckBox* ckbFilterDept = nullptr;
    QLineEdit* dcbbCrcTaskID = nullptr;
    QLineEdit* dcbbCrcCourseName = nullptr;
    QLineEdit* dcbbCrcClassName = nullptr;
    QComboBox* dcbbPeriodFixing = nullptr;
    QComboBox* dcbbPeriodFixed = nullptr;
    QComboBox* dcbbCrcTaskMemo = nullptr;
    QComboBox* dcbbTeacherB = nullptr;
    QComboBox* cbbTeacherNo = nullptr;
    QComboBox* cbbTeacher = nullptr;
    QComboBox* cbbTeacherDept = nullptr;
    QComboBox* cbbTeacherType = nullptr;
    QComboBox* cbbTeacherInservice = nullptr;
    QComboBox* cbbTeacherSex = nullptr;
    QPushButton* bbtnSetCrcTaskTeacher = nullptr;
    QCheckBox* ckbAddNewTeacher = nullptr;
    QPushButton* bbtnAddTeacher = nullptr;
    QPushButton* bbtnEditCrcTask = nullptr;
    QSpinBox* speMinDays = nullptr;
    QPushButton* bbtnSetMinDays = nullptr;
    QPushButton* bbtnTaskWishes = nullptr;
    QPushButton* bbtnTeacherWishes = nullptr;

    // Page "日志".
    QPlainTextEdit* redtLog = nullptr;
    QPlainTextEdit* redtFailedTaskLog = nullptr;
    QPushButton* bbtnSaveFailedTaskList = nullptr;
};

}  // namespace windows::planning
