#pragma once
// Week layouts on paper: one A4 landscape page per timetable, for the print preview and the
// PDF alike. The layout is business's; this only paints it.
#include <QString>
#include <vector>

#include "business/timetable_sheet.h"

class QPagedPaintDevice;

namespace widgets {

// A4 landscape with margins of 10 mm; set before painting.
void SetTimetablePageLayout(QPagedPaintDevice& device);

// Paints one page per sheet, a footer with `printedOn` on each.
void PaintTimetablePages(QPagedPaintDevice& device, const std::vector<business::TTimetableSheet>& sheets,
                         const QString& printedOn);

// One PDF of the sheets, fonts embedded; false when the file cannot be written.
bool WriteTimetablePdf(const QString& path, const std::vector<business::TTimetableSheet>& sheets,
                       const QString& printedOn);

}  // namespace widgets
