#pragma once
// "打印" and "导出PDF" beside a timetable: the week layouts of the names the window shows, in
// Qt's print preview or one PDF.
#include <functional>
#include <vector>

#include "business/timetable_sheet.h"

class QBoxLayout;
class QWidget;

namespace widgets {

class DialogService;

// The sheets to print; empty when there is nothing (the source has said why).
using SheetSource = std::function<std::vector<business::TTimetableSheet>()>;

// Adds the two buttons to the bar.
void AddTimetablePrintButtons(QBoxLayout& bar, QWidget& window, DialogService& dialogs, SheetSource sheets);

}  // namespace widgets
