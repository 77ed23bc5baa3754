#pragma once
// The two exports every window shares: what a grid shows, into a new workbook; and a
// timetable's period titles, into the user's copy of the timetable template.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "business/grid_workbook.h"

class QWidget;

namespace widgets {
class DataGrid;
class DialogService;
}

namespace app {

inline const QString kTemplateFileName = QStringLiteral("Curriculum.xlsx");
inline const QString kTemplateSheet = QStringLiteral("班级课表");

// What a grid holds ("班级课表"), the name of its sheet and the start of its title and file name.
QString gridContent(const widgets::DataGrid& grid);

// One sheet per grid, named after what it holds, laid out to hand out
// (business::WriteGridSheet): a title naming it and `facts`, every column's title as shown
// (sort mark included), then every row of its data set as text, yes/no as "True"/"False";
// the grid's frozen columns stay in view. False, and no file, when a grid's data set is
// closed. Throws spreadsheet::Error when it cannot write, or when something is at `path`.
bool writeGridsWorkbook(const std::vector<widgets::DataGrid*>& grids, const std::string& path,
                        const business::ExportFacts& facts);

// "<what> 2026-12-11 153005.xlsx"; `what` loses characters no file name takes.
QString exportFileName(const QString& what, const QDateTime& when);

// Where the save dialog starts: the folder last saved to while it is there, else the
// user's documents folder (created when missing). Kept in the user's settings.
QString exportFolder();

// Asks where to write `fileName`, proposing it in the export folder under the next free
// name, and remembers the folder chosen. Answers the next free name of the file chosen (a
// workbook never replaces a file), or empty when the user cancelled.
// `isFree` tells whether a name may be taken (a book of several files checks them all).
QString askExportFile(widgets::DialogService& dialogs, QWidget* parent, const QString& fileName,
                      const std::function<bool(const std::string&)>& isFree);

// "课表<yyyy-MM-dd>.xlsx" in the export folder: the day's copy of the timetable template.
QString timetableCopyPath(const QString& exportFolder, const QDate& day);

// Copies the template beside the program to the day's copy in the export folder;
// an existing copy is kept as it is, with the user's edits. Answers the copy's path.
QString copyTimetableTemplate(const QString& programFolder, const QString& exportFolder,
                              const QDate& day);

// Writes the grid's titles, neighbouring period titles paired, into row `startRow` of the
// template sheet of an existing workbook, and the term, department and date beside their
// labels (B3:B5), leaving everything else in it as it was. Does nothing when the grid's
// data set is closed. Errors reach the caller.
void writeTimetableTitles(widgets::DataGrid& grid, const std::string& fileName, int startRow,
                          const business::ExportFacts& facts);

}  // namespace app
