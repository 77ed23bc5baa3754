#pragma once
// How a cell of the room timetable is drawn: period columns striped by period, the
// selected cell in fuchsia, a blue line along each cell's bottom and right edges.
#include <QStyledItemDelegate>

namespace windows::scheduling {

class RoomCellDelegate : public QStyledItemDelegate {
public:
    // Columns before `firstPeriodColumn` describe the room and are not striped.
    RoomCellDelegate(int firstPeriodColumn, QObject* parent)
        : QStyledItemDelegate(parent), firstPeriodColumn_(firstPeriodColumn) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor stripe(int column);

private:
    int firstPeriodColumn_;
};

}  // namespace windows::scheduling
