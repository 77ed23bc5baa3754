#pragma once
// The adjustment search: the lesson to move ("由") by its period, room, teacher, teaching
// group and course, where it should go ("调至") by period, room or room type, and whether
// that cell is free: a free one is listed as "source code -> target code". Changes nothing;
// the move itself is made on the room timetable.
#include <QWidget>
#include <array>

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
};

}  // namespace windows::scheduling
