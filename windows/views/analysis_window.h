/*
 * Declares the analysis window. It owns its two queries, the lesson table, the default class entry
 * and the store. It holds pointers to the child widgets the constructor builds. The action methods
 * are public, so they can be called directly as well as through the buttons. The reference
 * accessors hand out the class list, task list, class grid, lesson grid and lesson table.
 */
#pragma once
// The analysis of badly spread class timetables: the class crosstab as a whole, the classes
// taught on fewer than five days, and per class, course and teacher the periods its lessons
// take, which can be exported.
#include <QWidget>
#include <memory>

#include "business/class_crc.h"
#include "business/timetable_analysis.h"
#include "db/query.h"
#include "windows/workspace.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace widgets {
class DataGrid;
class RecordNavigator;
}  // namespace widgets

namespace windows::views {

class TfrmAnalysis : public QWidget {
    Q_OBJECT

public:
    TfrmAnalysis(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmAnalysis() override;

    void FormShow();
    void actGetClassCrcListExecute();
    void actGetCrcPeriodListExecute();
    void actInitCrcsListExecute();
    void actGetAnalysisClassListExecute();
    void cklClassListDblClick();
    void actGetAnalysisCrcPeriodListExecute();
    void actFormatCrcTempExecute();
    void cbbCrcTempWidthChange();
    void bbtnOutPutExcelClick();

    // These dereference without a check; the constructor sets every pointer, so they hold for the
    // window's life.
    QListWidget& classList() { return *cklClassList; }
    QListWidget& lessonTaskList() { return *cklCrcPeriod; }
    widgets::DataGrid& classGrid() { return *dgCrcClass; }
    widgets::DataGrid& resultGrid() { return *dgCrcTemp; }
    business::TLessonTable& resultTable() { return adsCrcTemp; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildClassPage();
    QWidget* buildLessonPage();
    void sortOnTitleClick(widgets::DataGrid* grid);
    void showError(const std::exception& e);

    Workspace& workspace_;
    // Class crosstab rows from vcCrcClass, shown by dg1 and dgCrcClass and read by the class
    // analysis.
    db::Query adsQuery;
    // Distinct rows of vCrcClass, shown in the lesson page's upper grid.
    db::Query adsCrcPeriod;
    // Created and filled only when the lesson table button is pressed.
    business::TLessonTable adsCrcTemp;
    // Default entry passed to each ListClassValues call in actInitCrcsListExecute.
    business::TClassCrc FClassEntry;
    // Null until the first FormShow.
    std::unique_ptr<business::TClassCrcDBProcess> store_;

    QTabWidget* pcAnalysis;
    widgets::DataGrid* dg1;
    widgets::DataGrid* dgCrcClass;
    QListWidget* cklClassList;
    widgets::RecordNavigator* dnQuery;
    QPushButton* bbtnGetClassList;
    widgets::DataGrid* dgCrcPeriod;
    widgets::RecordNavigator* dnPeriod;
    QComboBox* cbbClass;
    QComboBox* cbbCourse;
    QComboBox* cbbTeacher;
    QPushButton* bbtnGetCrcPeriodList;
    QComboBox* cbbCrcTempWidth;
    QPushButton* bbtnOutPutExcel;
    QListWidget* cklCrcPeriod;
    widgets::DataGrid* dgCrcTemp;
    // spMain holds counts and messages; spRecNum holds the row count of the query opened last.
    QLabel* spMain;
    QLabel* spRecNum;
};

}  // namespace windows::views
