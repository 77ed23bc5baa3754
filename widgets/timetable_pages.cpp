/*
 * Paints timetable sheets onto any paged device, one page per sheet: a bold title band at the top,
 * a footer band at the bottom and the week grid between them. The grid's geometry comes from
 * TWeekTable's constants, and cells merged downward into a block are drawn once, at their top row,
 * with the block's full height. Each cell's text is shrunk until it fits its box. The same
 * painting serves the print preview and the PDF writer, which both set the page layout through
 * SetTimetablePageLayout first.
 */
#include "widgets/timetable_pages.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace widgets {

namespace {

using business::TWeekTable;

QFont pageFont(qreal points, bool bold = false) {
    QFont font;
    // Chinese faces first; the PDF embeds whichever is found.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Wraps the text in the box, shrinking the font until it fits, so nothing is clipped.
void drawFitted(QPainter& painter, const QRectF& box, const QString& text, qreal points) {
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Padding is 4% of the box height on every side, so a box 100 pixels high leaves 92 pixels of
    // height and its width less 8 for text.
    const qreal pad = box.height() * 0.04;
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    // Steps down by half a point; if even 3.5 points does not fit, the loop ends with that size
    // set and the text is drawn with it.
    for (; points > 3; points -= 0.5) {
        painter.setFont(pageFont(points));
        const QRectF needed = painter.boundingRect(inner, flags, text);
        if (needed.width() <= inner.width() && needed.height() <= inner.height()) break;
    }
    painter.drawText(inner, flags, text);
}

void paintPage(QPainter& painter, const QRectF& page, const business::TTimetableSheet& sheet,
               const QString& footer) {
    // The title takes 8% of the page height and the footer 4%, leaving 88% for the grid.
    const qreal titleHeight = page.height() * 0.08;
    const qreal footerHeight = page.height() * 0.04;
    painter.setFont(pageFont(16, true));
    painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignCenter,
                     QString::fromStdString(sheet.title));
    painter.setFont(pageFont(8));
    painter.drawText(QRectF(page.left(), page.bottom() - footerHeight, page.width(), footerHeight),
                     Qt::AlignRight | Qt::AlignVCenter, footer);

    const QRectF grid(page.left(), page.top() + titleHeight, page.width(),
                      page.height() - titleHeight - footerHeight);
    // 午别 and 节次 narrow, the seven days share the rest.
    const qreal fixedWidth = grid.width() * 0.05;
    // Each fixed column is 5% of the grid width, so a grid 1000 pixels wide gives fixed columns of
    // 50 pixels, and the remainder is split evenly among the other columns.
    const qreal dayWidth = (grid.width() - TWeekTable::kFixedCols * fixedWidth) / (TWeekTable::kCols - TWeekTable::kFixedCols);
    const qreal rowHeight = grid.height() / TWeekTable::kRows;
    const auto left = [&](int col) {
        // A column's left edge is one fixed width for each fixed column before it plus one day
        // width for each other column before it.
        return grid.left() + std::min(col, TWeekTable::kFixedCols) * fixedWidth +
               std::max(0, col - TWeekTable::kFixedCols) * dayWidth;
    };
    const TWeekTable& table = sheet.table;
    for (int col = 0; col < TWeekTable::kCols; ++col) {
        const qreal width = col < TWeekTable::kFixedCols ? fixedWidth : dayWidth;
        for (int row = 0; row < TWeekTable::kRows; ++row) {
            // Cells covered by a block above belong to that block's top cell and are skipped here.
            if (table.insideBlock(col, row)) continue;
            const int bottom = table.blockBottom(col, row);
            const QRectF box(left(col), grid.top() + row * rowHeight, width, (bottom - row + 1) * rowHeight);
            // The header row and the fixed columns are shaded.
            if (row == 0 || col < TWeekTable::kFixedCols) painter.fillRect(box, QColor(235, 235, 235));
            painter.drawRect(box);
            const QString text = QString::fromStdString(table.cells[row][col]).trimmed();
            // Header text starts at 11 points, other cells at 9.
            if (!text.isEmpty()) drawFitted(painter, box, text, row == 0 ? 11 : 9);
        }
    }
}

}  // namespace

void SetTimetablePageLayout(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

void PaintTimetablePages(QPagedPaintDevice& device, const std::vector<business::TTimetableSheet>& sheets,
                         const QString& printedOn) {
    QPainter painter(&device);
    // Device pixels, so that fonts keep their point sizes.
    const QRectF page(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    // One 120th of an inch: 2.5 pixels at 300 dpi.
    painter.setPen(QPen(Qt::black, device.logicalDpiX() / 120.0));
    const int count = static_cast<int>(sheets.size());
    for (int i = 0; i < count; ++i) {
        // The device starts on its first page, so only later sheets open a new one; with no sheets
        // nothing is drawn.
        if (i > 0) device.newPage();
        const QString footer = QStringLiteral("打印日期：%1    第 %2 页，共 %3 页").arg(printedOn).arg(i + 1).arg(count);
        paintPage(painter, page, sheets[static_cast<std::size_t>(i)], footer);
    }
}

bool WriteTimetablePdf(const QString& path, const std::vector<business::TTimetableSheet>& sheets,
                       const QString& printedOn) {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("tessory"));
    SetTimetablePageLayout(writer);
    PaintTimetablePages(writer, sheets, printedOn);
    // Success is read off the file: it must exist with a non-zero size once painting has returned.
    return QFile(path).size() > 0;
}

}  // namespace widgets
