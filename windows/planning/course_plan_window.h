/*
 * Declares the course-plan window: one widget holding three tabs, for entry, query and statistics.
 * Each handler is a public member named after its control and event. Two database row sets, one
 * for courses and one for plan lines, are shown by the grids and reopened by the handlers. The
 * widget pointers are owned by Qt through their parents. The row sets and the plan store belong to
 * the window, and the destructor removes the grids before them.
 */
#pragma once
// Where a department records which course each grade and major takes in a term, adding a
// new course on the way; lists, edits and reports recorded plans, and counts them.
#include <QWidget>
#include <memory>
#include <vector>

#include "business/course_plan.h"
#include "business/course_plan_statistics.h"
#include "db/query.h"
#include "windows/workspace.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace widgets {
class DataGrid;
}

namespace windows::planning {

class TfrmPreCrcPlanTask : public QWidget {
    Q_OBJECT

public:
    TfrmPreCrcPlanTask(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmPreCrcPlanTask() override;

    // Opens the row sets and fills the lists. showEvent calls it only at the first show, and a
    // direct call also stops that later load.
    void FormShow();

    // Entry page.
    void cbbGradeChange();
    void cbbMajorChange();
    void cbbCourseNameChange();
    void edtNewCourseIDChange();
    void ckbIsNewCourseClick();
    void bbtnSaveCoursePlanClick();
    void bbtnImportCoursePlanClick();
    void bbtnCoursePlanInputClick();

    // Query page; modify and delete act on the plan line current in the query grid.
    void btnSelectClick();
    void cbbCourseQueryChange();
    void bbtnModifyClick();
    void bbtnDeleteClick();
    void btnOutputExcelClick();

    // Statistics page.
    void MajorCalcChange();
    void CourseCalcChange();
    void bbtnRoomQueryClick();
    void bbtnMajorClearClick();
    void bbtnCourseClearClick();
    void bbtnRoomClearClick();
    void bbtnRoomOutputTxtClick();

    // These give access to the two row sets, which are open only after FormShow has run without
    // error.
    db::Query& courseRows() { return courseRows_; }
    db::Query& planRows() { return planRows_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Holds one spin box for each kind of room. showRoomUse fills one such set from a TRoomUse;
    // the window keeps sets for major, course and term.
    struct RoomBoxes {
        QSpinBox* common;
        QSpinBox* multimedia;
        QSpinBox* computer;
        QSpinBox* lab;
        QSpinBox* field;
    };

    QWidget* buildEntryPage();
    QWidget* buildQueryPage();
    QWidget* buildStatisticsPage();
    void fillLists();
    void fillClassList();
    void showNewCourseInputs(bool on);
    void loadSelectedPlan();
    void reopenAfterChange(db::Query& rows);
    void showError(const std::exception& e);
    static void showRoomUse(const RoomBoxes& boxes, const business::TRoomUse& use);

    Workspace& workspace_;
    db::Query courseRows_;
    db::Query planRows_;
    // The empty row set that the entry page's plan grid starts on.
    db::RowSet noRows_;
    std::unique_ptr<business::TCoursePlanDBProcess> store_;
    // Becomes true when FormShow starts, so later show events load nothing.
    bool shown_ = false;

    // The parent of all three pages. The destructor deletes it so that the grids go before the row
    // sets.
    QTabWidget* pgcMain;

    // Entry page.
    QComboBox* cbbTerm;
    QComboBox* cbbGrade;
    QComboBox* cbbMajor;
    QListWidget* lstClass;
    QCheckBox* ckbIsNewCourse;
    QSpinBox* RzNumericEdit4;
    QSpinBox* RzNumericEdit5;
    QSpinBox* RzNumericEdit6;
    QSpinBox* RzNumericEdit7;
    QComboBox* cbbRoomRequest;
    QComboBox* cbbExamType;
    QComboBox* cbbRzEdit7;
    QComboBox* cbbCourseName;
    QLabel* lblNewCourseID;
    QLineEdit* edtNewCourseID;
    QComboBox* cbbCourseSubName;
    QWidget* pnlNewCourse;
    QLineEdit* edt7;
    QLineEdit* edt8;
    QLineEdit* edt9;
    QComboBox* cbbCourseType;
    QCheckBox* ckbIsPreArrange;
    QComboBox* cbbSuggestMajor;
    QDoubleSpinBox* neCredit;
    QComboBox* cbbTrainTime;
    QComboBox* cbbCrcSuggest;
    QPlainTextEdit* RzMemo1;
    QPushButton* bbtnSaveCoursePlan;
    QPushButton* bbtnImportCoursePlan;
    QPushButton* bbtnCoursePlanInput;
    QPushButton* bbtnCoursePlanOutput;
    widgets::DataGrid* dgCourse;
    widgets::DataGrid* dgMajorCoursePlan;

    // Query page.
    widgets::DataGrid* dgQueryCoursePlan;
    QComboBox* cbbGradeQuery;
    QComboBox* cbbMajorQuery;
    QComboBox* cbbCourseQuery;
    QComboBox* cbbRoomRequestType;
    QComboBox* cbbExamTypeQuery;
    QSpinBox* RzNumericEdit8;
    QSpinBox* RzNumericEdit9;
    QSpinBox* RzNumericEdit10;
    QSpinBox* RzNumericEdit11;
    QLabel* Label1;
    // Holds the ID of dgCourse's current row, and is cleared when there is none.
    QLineEdit* DBEdit1;

    // Statistics page.
    QComboBox* cbbTermMajorCalc;
    QComboBox* cbbGradeCalc;
    QComboBox* cbbMajorCalc;
    QLineEdit* edt1;
    QLineEdit* edt2;
    RoomBoxes majorRooms_;
    QComboBox* cbbTermCourseCalc;
    QComboBox* cbbCourseCalc;
    QLineEdit* edt3;
    QLineEdit* edt4;
    RoomBoxes courseRooms_;
    RoomBoxes termRooms_;
};

}  // namespace windows::planning
