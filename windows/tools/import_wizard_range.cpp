// The import wizard's range and preview: picking rows by clicking, the extraction into the
// import template and the save into the staging table.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>

#include "business/course_plan_import.h"
#include "widgets/data_grid.h"
#include "widgets/edu_string_grid.h"
#include "windows/tools/import_wizard_window.h"

namespace windows::tools {

namespace {

// For editable boxes currentText is the edited text, so a typed value counts even when it is not
// in the list.
std::string textOf(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

// The report in one message box: the count, then the values that could not be read, as
// many as a box can show.
QString reportText(const std::vector<std::string>& lines) {
    constexpr std::size_t kShown = 30;
    QStringList list;
    // Index 0 through kShown are kept, which is up to 31 lines: the count plus 30 values. With 40
    // lines, 31 are shown and the tail reads 40 - 30 - 1 = 9 more.
    for (std::size_t i = 0; i < lines.size() && i <= kShown; ++i) list << QString::fromStdString(lines[i]);
    if (lines.size() > kShown + 1)
        list << QStringLiteral("……另有") + QString::number(lines.size() - kShown - 1) + QStringLiteral("处无法读取");
    return list.join('\n');
}

}  // namespace

void TfrmImportWizard::neStartNoClick() {
    // Only one of the two row boxes is editable at a time. FRowNoTarget tells the next grid click
    // which box to fill.
    neStartNo->setReadOnly(false);
    neEndNo->setReadOnly(true);
    FRowNoTarget = neStartNo;
}

void TfrmImportWizard::neEndNoClick() {
    neEndNo->setReadOnly(false);
    neStartNo->setReadOnly(true);
    FRowNoTarget = neEndNo;
}

void TfrmImportWizard::dgImportTempCellClick(int row, int column) {
    db::RowSet& rows = FDataFile->FDataSet;
    // Clicks outside the loaded rows, or before a table is open, change nothing.
    if (!rows.isActive() || row < 0 || row >= rows.rowCount()) return;
    mSelectItem->setPlainText(QString::fromStdString(rows.displayText(row, column)));
    // The row set is moved to the clicked row first, because SetRowNoFromGrid reads the current
    // row number.
    dgImportTemp->rowSetModel().moveTo(row);
    SetRowNoFromGrid(FRowNoTarget);
}

// The record number counts from 1.
void TfrmImportWizard::SetRowNoFromGrid(QSpinBox* box) {
    db::RowSet& rows = FDataFile->FDataSet;
    // A read-only box is left as it is. While the hidden box is the target, clicks fill only that
    // box.
    if (!box || box->isReadOnly() || !rows.isActive() || rows.eof()) return;
    box->setValue(rows.rowNumber() + 1);
}

void TfrmImportWizard::actPrePickDataExecute() {
    // Lines without a grade, a major or a term belong nowhere.
    if (textOf(cbbGrade).empty() && textOf(cbbMajor).empty() && textOf(cbbTerm).empty()) return;
    if (!FDataFile->FDataSet.isActive()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle,
                                         QStringLiteral("请先在“选择数据”页双击打开一个数据表"));
        return;
    }
    std::vector<business::TTemplateRow> rows;
    try {
        // The three boxes are passed as they stand. A range or field count that the extraction
        // cannot use comes back as an exception, shown here, and the preview is left unchanged.
        rows = business::ExtractTemplateRows(FDataFile->FDataSet, neStartNo->value(), neEndNo->value(),
                                             neFieldCount->value());
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    showPreview(rows);
    // Index 2 is the preview page.
    pgcWizard->setCurrentIndex(2);
}

// The template's titles in row 0, one row per template row below.
void TfrmImportWizard::showPreview(const std::vector<business::TTemplateRow>& rows) {
    widgets::TEduStringGrid& grid = *sgSelectedDataView;
    grid.ClearCells(true);
    // Column 0 is a narrow leading column that is left blank; template column c appears in grid
    // column c + 1. An empty vector leaves only the title row.
    grid.SetColCount(business::kTemplateColumns + 1);
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetColWidths(0, 10);
    const auto& titles = business::TemplateTitles();
    for (int c = 0; c < business::kTemplateColumns; ++c)
        grid.SetCells(c + 1, 0, QString::fromStdString(titles[c]));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < business::kTemplateColumns; ++c)
            grid.SetCells(c + 1, static_cast<int>(r) + 1, QString::fromStdString(rows[r][c]));
    grid.AutoFitColumns(false);
}

void TfrmImportWizard::actSaveToTempExecute() {
    widgets::TEduStringGrid& grid = *sgSelectedDataView;
    std::vector<business::TTemplateRow> rows;
    // Row 0 holds the titles, so reading starts at 1, and the rows are read in the order the grid
    // shows them now.
    for (int r = 1; r < grid.RowCount(); ++r) {
        business::TTemplateRow row;
        for (int c = 0; c < business::kTemplateColumns; ++c) row[c] = grid.Cells(c + 1, r).toStdString();
        rows.push_back(std::move(row));
    }
    const business::TImportTarget target{textOf(cbbGrade), textOf(cbbMajor), textOf(cbbTerm)};
    auto& dialogs = workspace_.dialogs();
    // The bar runs from 0 to the row count; the callback moves it to the number of rows done so
    // far. The bar is hidden again on both the error path and the normal path.
    pbSaveTemp->setRange(0, static_cast<int>(rows.size()));
    pbSaveTemp->setValue(0);
    pbSaveTemp->show();
    business::TImportResult result;
    try {
        widgets::BusyCursor busy;
        // The bar repaints itself at once, and only when what it shows changes.
        result = business::SaveTemplateRows(workspace_.connection(), rows, target,
                                            [this](int done) { pbSaveTemp->setValue(done); });
    } catch (const std::exception& e) {
        pbSaveTemp->hide();
        dialogs.error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    pbSaveTemp->hide();
    const QString report = reportText(business::ImportReport(result));
    // When the save reports an error, that text comes first and the report follows in an error
    // box; otherwise the report alone is shown as information.
    if (result.error.empty())
        dialogs.information(this, widgets::kMessageTitle, report);
    else
        dialogs.error(this, widgets::kMessageTitle, QString::fromStdString(result.error) + "\n" + report);
}

}  // namespace windows::tools
