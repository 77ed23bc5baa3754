#pragma once
// The check window: teachers and classes placed twice in one period, the consistency of
// cells, scheduling tasks and course-plan tasks, and the rewrites of what tasks and cells
// derive from their sources. The checks only list; the rewrites change the file.
#include <QWidget>

#include "business/timetable_check.h"
#include "db/query.h"
#include "windows/workspace.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace widgets {
class DataGrid;
class GroupedCheckList;
}  // namespace widgets

namespace windows::scheduling {

class TfrmCheckCrc : public QWidget {
    Q_OBJECT

public:
    TfrmCheckCrc(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCheckCrc() override;

    void actConflictExecute();
    void actCheckExecute();
    void bbtnReBuildCPTCTClick();
    void bbtnReBuildCrcClick();
    void actReBuildAllExecute();

    widgets::GroupedCheckList& conflictList() { return *cklConflict; }
    widgets::GroupedCheckList& checkList() { return *cklCheck; }
    widgets::DataGrid& checkGrid() { return *dgCheck; }
    widgets::DataGrid& referGrid() { return *dgCheckRefer; }

private:
    void buildControls();
    QWidget* buildRebuildPage();
    enum class Rewrite { Tasks, Timetable };
    // Runs the rewrites in turn, shows what each walked and how many rows it changed; an
    // error stops them and is shown.
    void rewrite(std::initializer_list<Rewrite> rewrites);
    void showRows(const business::TRewriteSource& source);
    void fillReport(widgets::GroupedCheckList& list, const business::TCheckReport& report);
    void showReferRows();

    Workspace& workspace_;
    db::Query FCheckSet;
    db::Query FReferSet;
    const business::TRewriteSource* shownSource_ = nullptr;

    QTabWidget* pcCheckCrc;
    widgets::GroupedCheckList* cklConflict;
    QPushButton* bbtnConflict;
    widgets::GroupedCheckList* cklCheck;
    QPushButton* bbtnCheck;
    QCheckBox* ckbModiCrcName;
    QCheckBox* ckbModiCrcNum;
    QPushButton* bbtnReBuildCPTCT;
    QPushButton* bbtnReBuildCrc;
    QPushButton* bbtnReBuildAll;
    QLabel* lblReBuild;
    widgets::DataGrid* dgCheck;
    widgets::DataGrid* dgCheckRefer;
};

}  // namespace windows::scheduling
