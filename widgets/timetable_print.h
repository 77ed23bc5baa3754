#pragma once
// "打印" and "导出PDF" beside a timetable: the week layouts of the names the window shows, in
// Qt's print preview or one PDF; "导出网页": the site of them all.
#include <functional>
#include <string>
#include <vector>

#include "business/timetable_sheet.h"
#include "db/connection.h"

class QBoxLayout;
class QWidget;

namespace widgets {

class DialogService;

// The sheets to print; empty when there is nothing (the source has said why).
using SheetSource = std::function<std::vector<business::TTimetableSheet>()>;

// Adds the two buttons to the bar.
void AddTimetablePrintButtons(QBoxLayout& bar, QWidget& window, DialogService& dialogs, SheetSource sheets);

// Adds "导出网页": the web site of every timetable of the open file, into a folder the user
// names; `term` gives the current term's code when pressed.
void AddTimetableSiteButton(QBoxLayout& bar, QWidget& window, DialogService& dialogs, db::Connection& connection,
                            std::function<std::string()> term);

}  // namespace widgets
