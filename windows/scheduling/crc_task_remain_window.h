#pragma once
// The tasks still to place, narrowed by the value of any column and sorted; the source
// that tasks are dragged from onto the room timetable. Stays above the other windows and
// folds down to its tool bar.
#include <QPoint>
#include <QWidget>
#include <memory>

#include "business/crc_task_remain.h"
#include "windows/workspace.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QToolButton;

namespace widgets {
class DataGrid;
}

namespace windows::scheduling {

class TfrmCrcTaskRemain : public QWidget {
    Q_OBJECT

public:
    TfrmCrcTaskRemain(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCrcTaskRemain() override;

    void FormShow();
    void FormActivate();
    // Reopens the list under the filter, keeping the current row where it still is.
    void actGetCrcTaskFltToGridExecute();
    void actPanelExpandExecute();
    void cklFieldListClick(int item);
    void actFieldCommInitExecute();
    void actFieldCommSelectedExecute();
    void cbbFieldCommKeyUp(int key);
    void ckbOrderAscClick();
    void dgCrcTaskRemainStartDrag();
    // Beyond placing by hand: hints of the chosen task on the room timetable, the ranked
    // cells for it, and the automatic placement of the listed tasks.
    void ckbHintClick();
    void actSuggestExecute();
    void actAutoPlaceExecute();
    std::string currentTask() const;

    const business::TCrcTaskRemain& filterTask() const { return FFilterTask; }
    int selectedFieldIndex() const { return FSelectedFieldIndex; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyColumnLayout();
    void placeBesideRoomTimetable();
    void openFieldList();
    void closeFieldList();
    int fieldListTopItem() const;
    void setFieldListTopItem(int item);
    void clearFilterMember(const QString& field);
    void setFilterMember(const QString& field, const QString& text);
    QString filterMemberText(const QString& field) const;
    bool gridDragEvent(QEvent* e);
    bool gridMouseEvent(QEvent* e);

    Workspace& workspace_;
    std::unique_ptr<business::TCrcTaskRemainDBProcess> store_;
    business::TCrcTaskRemain FFilterTask = business::TCrcTaskRemain::NoFilter();
    bool FLoading = true;
    bool FCollapsed = false;
    int FExpandedHeight = 0;
    int FSelectedFieldIndex = 0;
    bool FDragStarted = false;
    bool shown_ = false;
    bool widthsFitted_ = false;
    int pressRow_ = -1;  // the row a left press landed on, until release or drag
    QPoint pressPos_;

    QToolButton* bbtnPanelExpert;
    QCheckBox* ckbHideFixedTask;
    QCheckBox* ckbHint;
    QToolButton* bbtnSuggest;
    QToolButton* bbtnAutoPlace;
    QWidget* fieldListSlot_;  // keeps the list's place in the tool bar; the list lies over it
    QListWidget* cklFieldList;
    QComboBox* cbbFieldComm;
    QComboBox* cbbOrderField;
    QCheckBox* ckbOrderAsc;
    QWidget* pnlGrid;
    widgets::DataGrid* dgCrcTaskRemain;
};

}  // namespace windows::scheduling
