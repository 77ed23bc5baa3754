#pragma once
// Widths that make the room, class and teacher timetables readable at first sight. Their
// cells show a lesson as "课程/排课班/教师" (room timetable), "课程/教室/教师" (class) or
// "课程/排课班/教室" (teacher): what is taught first, then with whom or where.
#include <QStringList>
#include <algorithm>
#include <vector>

#include "widgets/data_grid.h"

namespace windows {

// The first and default entry of a timetable's list of column widths.
inline const QString kAutoWidth = QStringLiteral("自动");

// The widths a timetable offers, "自动" first.
inline QStringList timetableWidths(const QStringList& numbers) {
    return QStringList{kAutoWidth} + numbers;
}

// The period width in characters that shows the first two parts of nine lessons in ten
// among the period columns from `firstPeriod` on (all of them when there are fewer than
// ten); the others show whole in their tooltips. `fallback` when no lesson is shown.
inline int lessonWidthChars(widgets::DataGrid& grid, int firstPeriod, int fallback) {
    constexpr int kEllipsis = 2;  // "…" where the rest of the text is cut
    const db::RowSet& rows = grid.rowSet();
    std::vector<int> widths;
    if (rows.isActive())
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = firstPeriod; c < rows.fieldCount(); ++c) {
                const QString text = QString::fromStdString(rows.displayText(r, c));
                if (text.isEmpty()) continue;
                const QString shown =
                    text.section(QChar(u'；'), 0, 0).section(QLatin1Char('/'), 0, 1);
                widths.push_back(widgets::textWidthChars(shown) +
                                 (shown.size() < text.size() ? kEllipsis : 0));
            }
    if (widths.empty()) return fallback;
    const auto nine =
        widths.begin() + static_cast<std::ptrdiff_t>((widths.size() * 9 + 9) / 10 - 1);
    std::nth_element(widths.begin(), nine, widths.end());
    return *nine;
}

// The width a timetable's list of widths asks for: a number, or "自动".
inline int chosenWidthChars(const QString& choice, widgets::DataGrid& grid, int firstPeriod,
                            int fallback) {
    if (choice == kAutoWidth) return lessonWidthChars(grid, firstPeriod, fallback);
    return std::max(1, choice.toInt());
}

}  // namespace windows
