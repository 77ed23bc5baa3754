#pragma once
// How a cell of the room timetable is drawn: period columns striped by period, the
// selected cell in fuchsia, a blue line along each cell's bottom and right edges. While the
// window shows hints, a tint (when the window gives one for the cell) replaces the stripe.
#include <QStyledItemDelegate>
#include <functional>

namespace windows::scheduling {

class RoomCellDelegate : public QStyledItemDelegate {
public:
    // Columns before `firstPeriodColumn` describe the room and are not striped.
    RoomCellDelegate(int firstPeriodColumn, QObject* parent)
        : QStyledItemDelegate(parent), firstPeriodColumn_(firstPeriodColumn) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor stripe(int column);

    // An invalid colour: no tint for that cell.
    void setTint(std::function<QColor(const QModelIndex&)> tint) { tint_ = std::move(tint); }

private:
    int firstPeriodColumn_;
    std::function<QColor(const QModelIndex&)> tint_;
};

}  // namespace windows::scheduling
