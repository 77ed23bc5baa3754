#include "windows/scheduling/room_cell_delegate.h"

#include <QPainter>

namespace windows::scheduling {

QColor RoomCellDelegate::stripe(int column) {
    // Odd periods a pale caption blue, even ones a light 3D grey: every second period
    // stands out without hiding the text.
    return column % 2 ? QColor(216, 228, 248) : QColor(232, 232, 232);
}

void RoomCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    const QColor tint = tint_ && index.column() >= firstPeriodColumn_ ? tint_(index) : QColor();
    if (selected)
        painter->fillRect(opt.rect, QColor(255, 0, 255));
    else if (tint.isValid())
        painter->fillRect(opt.rect, tint);
    else if (index.column() >= firstPeriodColumn_)
        painter->fillRect(opt.rect, stripe(index.column()));
    else
        painter->fillRect(opt.rect, opt.palette.color(QPalette::Base));

    const QRect text = opt.rect.adjusted(3, 0, -3, 0);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Text));
    // Clipped, not shortened with an ellipsis: in a narrow column the first characters say more.
    painter->setClipRect(text);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    painter->setClipping(false);

    painter->setPen(QColor(Qt::blue));
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    painter->restore();
}

}  // namespace windows::scheduling
