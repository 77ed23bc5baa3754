#include "widgets/edu_string_grid_export.h"

#include <algorithm>
#include <vector>

#include "spreadsheet/address.h"
#include "spreadsheet/workbook.h"
#include "widgets/dialog_service.h"
#include "widgets/edu_string_grid.h"

namespace widgets {

// Two letters by hand would stop at "ZZ"; the spreadsheet's own rule goes on to "AAA".
std::string CellName(int Row, int Column) {
    return spreadsheet::cellName(Row, Column);
}

QString NumberedBookName(const QString& FileName, int Book) {
    // The last "." of the file's own name: one in a folder name is no extension.
    const qsizetype slash = std::max(FileName.lastIndexOf('/'), FileName.lastIndexOf('\\'));
    const qsizetype dot = FileName.lastIndexOf('.');
    const qsizetype at = dot > slash ? dot : FileName.size();
    return FileName.left(at) + QString::number(Book) + FileName.mid(at);
}

namespace {

void writeBook(const TEduStringGrid& grid, const QString& prefix, const std::string& path, int book,
               int sheets) {
    spreadsheet::Workbook workbook(path);
    const int firstRow = (book - 1) * kBookRows;
    const int rows = std::min(kBookRows, grid.RowCount() - firstRow);
    for (int s = 1; s <= sheets; ++s) {
        spreadsheet::Worksheet& sheet =
            workbook.addWorksheet((prefix + QString::number(s)).toStdString());
        const int firstCol = (s - 1) * kSheetColumns;
        const int cols = std::min(kSheetColumns, grid.ColCount() - firstCol);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QString text = grid.Cells(firstCol + c, firstRow + r);
                if (text.isEmpty()) continue;
                // Only cells that hold a text get the text format: a whole 65536 x 256
                // block of formats would cost a great deal and show nothing.
                spreadsheet::Range cell = sheet.cell(r + 1, c + 1);
                cell.setValue(text.toStdString());
                cell.setNumberFormat("@");
            }
        }
    }
    workbook.save();
}

}  // namespace

bool ExportStringGridToWorkbooks(const TEduStringGrid& Grid, const QString& SheetPrefix,
                                 const QString& FileName, bool Visible, DialogService* Dialogs) {
    auto pieces = [](int count, int size) { return std::max(1, (count + size - 1) / size); };
    const int books = pieces(Grid.RowCount(), kBookRows);
    const int sheets = pieces(Grid.ColCount(), kSheetColumns);
    std::vector<QString> saved;
    bool ok = true;
    for (int b = 1; b <= books && ok; ++b) {
        const QString path = NumberedBookName(FileName, b);
        try {
            writeBook(Grid, SheetPrefix, path.toStdString(), b, sheets);
            saved.push_back(path);
        } catch (const spreadsheet::Error&) {
            ok = false;
        }
    }
    if (Visible && Dialogs)
        for (const QString& path : saved) Dialogs->openWithDesktop(path);
    return ok;
}

}  // namespace widgets
