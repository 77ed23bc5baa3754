#pragma once
// The timetable merge: a department's copy of the file (the slave, B) brought into the
// master (A) by replaying B's operation log, with both files' timetables, tasks, plans and
// logs side by side, editable. The replay and the log rebuild are business::TLogReplay and
// business::RebuildLogFromCells; this window gathers the paths and filters and shows.
// Split over crcs_merge_window.cpp (layout, connecting, rows following) and
// crcs_merge_window_log.cpp (the log tab: filters, replay, rebuild).
#include <QWidget>
#include <string>

#include "db/connection.h"
#include "db/query.h"
#include "windows/workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace widgets {
class DataGrid;
class RecordNavigator;
}  // namespace widgets

namespace windows::tools {

class TfrmCrcsMerge : public QWidget {
    Q_OBJECT

public:
    TfrmCrcsMerge(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCrcsMerge() override;

    // Handlers, named after their controls and actions.
    void FormShow();
    void bedtAButtonClick();
    void bedtBButtonClick();
    void bbtnExchangeClick();
    void actConDBExecute();
    void btnMergeClick();
    void dsCurriculumBDataChange();
    void dsCrcTaskBDataChange();
    void dgCurriculumBCellClick(int column);
    void dgCrcTaskBCellClick(int column);
    void dgCCLogACellClick(int row);
    void dcbbCrcTaskIDChange();
    void actCCLogCBInitExecute();
    void actCCLogSelectExecute();
    void actCCLogACBInitExecute();
    void actCCLogASelectExecute();
    void actMergeInfoBuildExecute();
    void actMergeExecute();

    // The files the path boxes name.
    std::string pathA() const;
    std::string pathB() const;
    db::Connection& connectionA() { return aconA; }
    db::Connection& connectionB() { return aconB; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // crcs_merge_window.cpp
    QWidget* buildTopBar();
    QWidget* buildTimetablePage();
    QWidget* buildLogPage();
    QWidget* buildPairPage(widgets::DataGrid*& gridA, db::Query& rowsA, const char* nameA,
                           widgets::DataGrid*& gridB, db::Query& rowsB, const char* nameB,
                           widgets::RecordNavigator** navA = nullptr, const char* navNameA = nullptr,
                           widgets::RecordNavigator** navB = nullptr, const char* navNameB = nullptr);
    void buildStatusBar();
    widgets::DataGrid* grid(db::Query& rows, const char* name, bool sortable);
    void openRowSets();
    void closeRowSets();
    void showCounts();
    void showError(const std::exception& e);
    // Moves a row set to the row whose column holds the value; else, when asked, to its last.
    static bool follow(db::RowSet& rows, const char* column, const std::string& value, bool orLast);

    // crcs_merge_window_log.cpp
    void reopenCellsAndTasksOfA();

    Workspace& workspace_;
    bool shown_ = false;

    db::Connection aconA;
    db::Connection aconB;
    db::Query adsCCA{aconA}, adsCCB{aconB};
    db::Query adsCTA{aconA}, adsCTB{aconB};
    db::Query adsCPA{aconA}, adsCPB{aconB};
    db::Query adsCPTA{aconA}, adsCPTB{aconB};
    db::Query adsCCLogA{aconA}, adsCCLogB{aconB};

    QComboBox* cbbCurrentTerm;
    QComboBox* cbbCurrentDept;
    QLineEdit* bedtA;
    QLineEdit* bedtB;
    QPushButton* bbtnExchange;
    QPushButton* bbtnConTable;
    QPushButton* btnMerge;
    QTabWidget* pcMain;

    widgets::DataGrid* dgCurriculumA;
    widgets::DataGrid* dgCurriculumB;
    widgets::DataGrid* dgCrcTaskA;
    widgets::DataGrid* dgCrcTaskB;
    QLineEdit* dcbbCrcTaskID;
    QPushButton* bbtnMergeInfoCreate;

    widgets::DataGrid* dgCCLogB;
    widgets::DataGrid* dgCCLogA;
    QComboBox* cbbLogModule;
    QComboBox* cbbLogOper;
    QComboBox* cbbLogOpa;
    QComboBox* cbbCCLogOperStatus;
    QPushButton* bbtnMerge;

    widgets::DataGrid* dgCPA;
    widgets::DataGrid* dgCPB;
    widgets::DataGrid* dgCPTA;
    widgets::DataGrid* dgCPTB;
    widgets::DataGrid* dgCTA;
    widgets::DataGrid* dgCTB;
    widgets::RecordNavigator* dnCTA;
    widgets::RecordNavigator* dnCTB;

    QLabel* spMain;
    QLabel* spCPA;
    QLabel* spCPB;
    QLabel* spCPTA;
    QLabel* spCPTB;
    QLabel* spCTA;
    QLabel* spCTB;
    QLabel* spCCA;
    QLabel* spCCB;
};

}  // namespace windows::tools
