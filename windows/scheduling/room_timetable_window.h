#pragma once
// The room timetable, where the timetable is built by hand: one row per room, one column
// per period. Tasks dropped from the remaining-task window are placed through the
// placement engine; placed periods are removed, moved, remarked and marked here. Every
// change is shown in the status bar, kept in the run's messages and written to the log.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/placement_hints.h"
#include "business/room_crc.h"
#include "windows/workspace.h"

class QCheckBox;
class QHelpEvent;
class QComboBox;
class QLabel;
class QMenu;
class QMimeData;
class QAction;
class QPushButton;
class QTimer;

namespace widgets {
class DataGrid;
}

namespace windows::scheduling {

class TfrmCrcMemo;

class TfrmRoomCrc : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRoomColumns = 4;  // 教室, 主用教学部, 类型, 座位数; the periods follow

    TfrmRoomCrc(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmRoomCrc() override;

    // Handlers, named after their controls and actions.
    void FormShow();
    void actRoomTypeInitExecute();
    void actRefreshRoomExecute();
    void actGetCrcToGridExecute();
    void actFormatGridExecute();
    void dgRoomCrcTitleClick(int column);
    void dgRoomCrcCellClick(int row, int column);
    // True when a drop at this viewport point would be taken.
    bool dgRoomCrcDragOver(const QPoint& point, const QMimeData* data);
    void dgRoomCrcDragDrop(const QPoint& point, const QMimeData* data);
    business::PlacementOutcome actAddCrcExecute();
    void actDeleteCrcExecute();
    void actOpenModifyCrcMemoExecute();
    void actOpenMarkCrcExecute();
    void actMoveCrcExecute();
    // Ctrl+Z and Ctrl+Y: the last step of the hand work taken back, and done again.
    void actUndoExecute();
    void actRedoExecute();
    void ckbAdjustFixedClick();
    void bbtnOutExcelClick();
    void bbtnBuildExcelClick();
    // Shows what other programs placed, removed or moved since the grid was read; the
    // timer and the window's activation call it.
    void tmrOthersTimer();

    // Moves the lesson of the placed cell `from` into the cell of that room and period.
    business::PlacementOutcome moveLesson(const std::string& fromCode, const std::string& room,
                                          const std::string& period);

    // Hints (room_timetable_hints.cpp): what a drop of one task would do in every cell,
    // shown while it is dragged over the grid, or for the task chosen in the remaining-task
    // window while its "提示" is checked (empty: none).
    void setChosenTaskHints(const std::string& taskCode);
    void showHints(const std::string& taskCode);
    void clearHints();
    const std::optional<business::TTaskHints>& hints() const { return hints_; }
    // What a drop on the cell would do, for its tooltip and the status bar; empty for a
    // room column, a taken cell or no hints.
    QString hintText(int row, int column);
    // Places a period of the task in the cell of that room and period as a drop does.
    business::PlacementOutcome placeAt(const std::string& taskCode, const std::string& room,
                                       const std::string& period);

    // Makes the cell of that room and period the current one, when the grid shows the room.
    void selectCell(const std::string& room, const std::string& period);

    widgets::DataGrid& grid() { return *dgRoomCrc; }
    business::TCrcDBProcess* engine() { return PlacementEngine.get(); }
    TfrmCrcMemo* memoWindow() { return memo_; }

    int PointerColumn = -1;  // the model column under the mouse pointer

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void applyEdition();
    void fixColumns();
    // The room and period of a grid cell; false for a room column or no row.
    bool cellAt(int row, int column, std::string& room, std::string& period) const;
    bool currentPlacedCell(business::TRoomCrc& cell);
    void showDetails(const std::string& room, const std::string& period);
    void openMemo(bool mark);
    void afterMemo();
    void turnHistory(bool back);
    void historyChanged();  // the history window shows what undo would take back
    // Shows what changed in these cells again and makes the cell of that room and period
    // the current one.
    void showChangedCells(const std::vector<std::string>& cellCodes, const std::string& room,
                          const std::string& period);
    // Runs a handler's work on the file; an error (another program holding the file past
    // the wait, a damaged file) is shown with its text instead of leaving the handler.
    void guarded(const std::function<void()>& work);
    void reloadRemainingTasks();
    void announce(const std::string& message);
    void writeLog(const std::string& operation, const std::string& taskCode,
                  const std::string& room, const std::string& period, const std::string& message);
    void startCellDrag();
    QColor hintTint(const QModelIndex& index) const;
    void startDragHints(const std::string& taskCode);
    void endDragHints();
    bool showHintToolTip(QHelpEvent* event);

    Workspace& workspace_;
    business::TRoomCrc FilterCell;
    business::TRoomCrc DetailCell;
    std::unique_ptr<business::TRoomCrcDBProcess> store_;
    std::unique_ptr<business::TCrcDBProcess> PlacementEngine;
    std::unique_ptr<business::TCCLog> log_;
    TfrmCrcMemo* memo_ = nullptr;
    bool ShowDetails = true;
    bool shown_ = false;
    bool gridStale_ = false;  // a failure may have left the grid behind the file
    QPoint pressPoint_;
    bool pressed_ = false;
    std::unique_ptr<business::TPlacementHints> hintSource_;
    std::optional<business::TTaskHints> hints_;
    std::vector<business::DropHint> columnHints_;  // for a free cell, by model column
    std::string chosenTask_;                        // from the remaining-task window
    bool hintsOfDrag_ = false;

    QComboBox* cbbRoomTypeFlt;
    QComboBox* cbbUsingDeptFlt;
    QComboBox* cbbPeriodDayFlt;
    QComboBox* cbbBuildingFlt;
    QCheckBox* ckbAdjustFixed;
    QPushButton* bbtnClassCrc;
    QPushButton* bbtnCriPlanOpen;
    QPushButton* bbtnCheckCrc;
    QPushButton* bbtnOperateRecord;
    QPushButton* bbtnOutExcel;
    QCheckBox* ckbOptimize;
    QCheckBox* ckbLockColumn;
    QComboBox* cbbFontSize;
    QComboBox* cbbColumnWide;
    QPushButton* bbtnBuildExcel;
    widgets::DataGrid* dgRoomCrc;
    QLabel* spRoom;
    QLabel* spPeriod;
    QLabel* spMain;
    QLabel* spSelectRoom;
    QLabel* spSelectPeriod;
    QLabel* spIsFixed;
    QMenu* pmRoomCrc;
    QTimer* tmrOthers = nullptr;
    QAction* Add1;
    QAction* Delete1;
    QAction* Move1;
    QAction* XDel1;
    QAction* Open1;
    QAction* Mark;
    QAction* Undo1;
    QAction* Redo1;
};

// After changes made elsewhere (an automatic run, an adjustment): the room timetable and
// the remaining tasks, when open, show the file again.
void RefreshTimetableWindows(Workspace& workspace);

}  // namespace windows::scheduling
