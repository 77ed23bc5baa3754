#pragma once
// The adjustment search: the lesson to move ("由") by its period, room, teacher, teaching
// group and course, where it should go ("调至") by period, room or room type, and which cells
// there are free: each is listed as "source code -> target code". The automatic adjustment
// (adjust_window_moves.cpp) then moves the lesson through the placement engine: to the first
// listed cell the engine takes, or one listed cell at a time, and back again.
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

#include "business/adjustment.h"
#include "business/item_lists.h"
#include "business/room_crc.h"
#include "windows/workspace.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace windows::scheduling {

class TfrmAdjust : public QWidget {
    Q_OBJECT

public:
    TfrmAdjust(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmAdjust() override;

    static constexpr int kSourceItems = 5;  // 节时, 教室, 教师, 排课班, 课程
    static constexpr int kTargetItems = 3;  // 节时, 教室, 教室类型

    void actInitSrcCBExecute();
    // A value chosen in source list `item` (0 to 4).
    void actSelSrcCBExecute(int item);
    void ckgSrcChange(int item, bool checked);
    // Narrows the lists of the unticked source items to what the ticked ones leave.
    void actSyncSrcCBExecute();
    void actInitDestCBExecute();
    void ckbSrcToDestPeriodClick();
    void ckbSrcToDestRoomClick();
    void cbbDestPeriodSelect();
    void cbbDestRoomSelect();
    void cbbDestRoomTypeSelect();
    void ckgDestChange(int item, bool checked);
    void btnSearchClick();
    // The automatic adjustment over the listed moves.
    void btnAutoAdjustClick();
    void btnStepAdjustClick();
    void btnPauseClick();
    void btnStopClick();
    void btnRestoreClick();
    const std::vector<business::TMoveLine>& moveLines() const { return lines_; }

    bool isSourceChecked(int item) const;
    void setSourceChecked(int item, bool on);  // as a click on the item
    bool isTargetChecked(int item) const;
    void setTargetChecked(int item, bool on);
    QComboBox& sourceList(int item) { return *cbbSrc[static_cast<std::size_t>(item)]; }
    const business::TRoomCrc& sourceCell() const { return FSourceCell; }
    const business::TRoomCrc& targetCell() const { return FTargetCell; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QComboBox* targetList(int item) const;
    void keepSource(int item, bool same);
    void showError(const std::exception& e);
    // Tries the next listed move from where the lesson is now; true when it moved.
    bool tryNextLine();
    void enableMoves();

    Workspace& workspace_;
    business::TRoomCrc FSourceCell;
    business::TRoomCrc FTargetCell;
    business::TGetAndFillItems items_;
    bool sourceFilled_ = false;
    bool targetFilled_ = false;

    QGroupBox* ckgSrc;
    std::array<QCheckBox*, kSourceItems> srcItems_{};
    std::array<QComboBox*, kSourceItems> cbbSrc{};
    QGroupBox* ckgDest;
    std::array<QCheckBox*, kTargetItems> destItems_{};
    QComboBox* cbbDestPeriod;
    QComboBox* cbbDestRoom;
    QComboBox* cbbDestRoomType;
    QCheckBox* ckbSrcToDestPeriod;
    QCheckBox* ckbSrcToDestRoom;
    QPushButton* btnSearch;
    QListWidget* lst1;
    QPushButton* btnStepAdjust;
    QPushButton* btnAutoAdjust;
    QPushButton* btnPause;
    QPushButton* btnStop;
    QPushButton* btnRestore;

    // The listed moves, the next one to try, where the lesson is now, and the moves of the
    // run since the search, which 恢复 takes back.
    std::vector<business::TMoveLine> lines_;
    QStringList lineTexts_;  // each line as the list shows it
    std::size_t nextLine_ = 0;
    std::string lessonAt_;
    std::unique_ptr<business::TAdjustRun> run_;
    bool running_ = false;
    bool paused_ = false;
    bool stopRequested_ = false;
};

}  // namespace windows::scheduling
