/*
 * Implements the grid-to-workbook and timetable-template exports, plus the choice and memory of
 * the export folder. A grid export asks for a free file name through askExportFile, then
 * writeGridsWorkbook adds one sheet per grid, named from gridContent and filled by
 * business::WriteGridSheet. A timetable export first copies the template for the day, then
 * writeTimetableTitles edits that copy in place.
 */
#include "app/exports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

#include "business/grid_workbook.h"
#include "business/operation_log.h"
#include "business/timetable_titles.h"
#include "spreadsheet/output_path.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xlsx_editor.h"
#include "spreadsheet/xlsx_reader.h"
#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"

namespace app {

namespace {

const QString kFolderKey = QStringLiteral("exports/folder");

// Column titles in column order, taken from the grid's row-set model.
std::vector<std::string> titlesOf(widgets::DataGrid& grid) {
    std::vector<std::string> titles;
    const auto& model = grid.rowSetModel();
    for (int c = 0; c < model.columnCount(); ++c) titles.push_back(model.title(c).toStdString());
    return titles;
}

QString documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// The documents folder is the default and is not stored, so it follows the user's own.
void rememberExportFolder(const QString& folder) {
    QSettings settings;
    // QDir comparison rather than string comparison lets another spelling of the same folder count
    // as the default.
    if (QDir(folder) == QDir(documentsFolder()))
        settings.remove(kFolderKey);
    else
        settings.setValue(kFolderKey, folder);
}

// A sheet name takes at most 31 characters and none of []:*?/\.
std::string sheetName(QString what, const spreadsheet::Workbook& book) {
    for (QChar bad : QStringLiteral("[]:*?/\\")) what.replace(bad, '_');
    // Cutting to 26 leaves room for a suffix such as " (12)" within 31 characters. Example: with
    // "班级课表" already in the book the next sheet is "班级课表 (2)", then "班级课表 (3)".
    what = what.left(26).trimmed();
    if (what.isEmpty()) what = QStringLiteral("Sheet");
    QString name = what;
    for (int n = 2; book.hasSheet(name.toStdString()); ++n) name = what + QStringLiteral(" (%1)").arg(n);
    return name.toStdString();
}

}  // namespace

QString gridContent(const widgets::DataGrid& grid) {
    return QString::fromStdString(business::GridContent(grid.objectName().toStdString()));
}

bool writeGridsWorkbook(const std::vector<widgets::DataGrid*>& grids, const std::string& path,
                        const business::ExportFacts& facts) {
    // Every grid is checked before the workbook is created, so a closed data set leaves no partial
    // file.
    for (auto* grid : grids)
        if (!grid->rowSet().isActive()) return false;
    spreadsheet::Workbook book(path);
    for (auto* grid : grids) {
        const QString what = gridContent(*grid);
        auto& sheet = book.addWorksheet(sheetName(what, book));
        business::WriteGridSheet(sheet, business::ExportTitle(what.toStdString(), facts), titlesOf(*grid),
                                 grid->rowSet(), grid->frozenColumns());
    }
    book.save();
    return true;
}

QString exportFileName(const QString& what, const QDateTime& when) {
    QString name = what;
    for (QChar bad : QStringLiteral("\\/:*?\"<>|")) name.replace(bad, '_');
    // Each of the nine characters is replaced by '_', and the name is trimmed before the space and
    // time stamp are added.
    return name.trimmed() + " " + when.toString("yyyy-MM-dd HHmmss") + ".xlsx";
}

QString exportFolder() {
    const QString remembered = QSettings().value(kFolderKey).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString folder = documentsFolder();
    QDir().mkpath(folder);
    return folder;
}

QString askExportFile(widgets::DialogService& dialogs, QWidget* parent, const QString& fileName,
                      const std::function<bool(const std::string&)>& isFree) {
    // Both the proposed path and the chosen one go through FreeFileName with the caller's test, so
    // the answer may differ from the name the user picked.
    const auto freeName = [&](const QString& path) {
        return QString::fromStdString(spreadsheet::FreeFileName(path.toStdString(), isFree));
    };
    const QString chosen = dialogs.saveFileName(parent, QStringLiteral("导出到Excel"),
                                                freeName(QDir(exportFolder()).filePath(fileName)),
                                                QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (chosen.isEmpty()) return {};
    QString path = QFileInfo(chosen).absoluteFilePath();
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    rememberExportFolder(QFileInfo(path).absolutePath());
    return freeName(path);
}

QString timetableCopyPath(const QString& exportFolder, const QDate& day) {
    return QDir(exportFolder).filePath(QStringLiteral("课表") + day.toString(Qt::ISODate) + ".xlsx");
}

QString copyTimetableTemplate(const QString& programFolder, const QString& exportFolder,
                              const QDate& day) {
    const QString copy = timetableCopyPath(exportFolder, day);
    // An existing file at the day's path is returned untouched, so later exports of the same day
    // write into one copy.
    if (!spreadsheet::NothingAt(copy.toStdString())) return copy;
    const QString source = QDir(programFolder).filePath(kTemplateFileName);
    if (!QFile::exists(source))
        throw std::runtime_error("没有课表模板：" + source.toStdString());
    if (!QFile::copy(source, copy)) throw std::runtime_error("无法复制课表模板到：" + copy.toStdString());
    // A copied file keeps the source's permissions, so a read-only template would give a read-only
    // copy; adding the owner's write bit lets the editor save into it.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
    return copy;
}

void writeTimetableTitles(widgets::DataGrid& grid, const std::string& fileName, int startRow,
                          const business::ExportFacts& facts) {
    const auto sheets = spreadsheet::XlsxReader(fileName).sheetNames();  // a missing file throws
    if (std::find(sheets.begin(), sheets.end(), kTemplateSheet.toStdString()) == sheets.end())
        throw std::runtime_error("模板中没有工作表：" + kTemplateSheet.toStdString());
    // The sheet check comes first, so a wrong template is reported even when the grid has nothing
    // to write.
    if (!grid.rowSet().isActive()) return;
    spreadsheet::XlsxEditor editor(fileName);
    const auto cells = business::pairPeriodTitles(titlesOf(grid));
    // Columns start at 1, so the first paired title lands in column A of `startRow`.
    for (std::size_t c = 0; c < cells.size(); ++c)
        editor.setText(kTemplateSheet.toStdString(), startRow, static_cast<int>(c) + 1, cells[c]);
    // Beside the template's labels 学期：, 部门： and 制表日期：.
    editor.setText(kTemplateSheet.toStdString(), 3, 2, facts.term);
    editor.setText(kTemplateSheet.toStdString(), 4, 2, business::LogPerson(facts.dept));
    editor.setText(kTemplateSheet.toStdString(), 5, 2, facts.date);
    editor.save();
}

}  // namespace app
