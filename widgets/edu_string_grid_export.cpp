#include "widgets/edu_string_grid_export.h"

#include "spreadsheet/address.h"
#include "spreadsheet/text_books.h"
#include "widgets/dialog_service.h"
#include "widgets/edu_string_grid.h"

namespace widgets {

// Two letters by hand would stop at "ZZ"; the spreadsheet's own rule goes on to "AAA".
std::string CellName(int Row, int Column) {
    return spreadsheet::cellName(Row, Column);
}

bool ExportStringGridToWorkbooks(const TEduStringGrid& Grid, const QString& SheetPrefix,
                                 const QString& FileName, bool Visible, DialogService* Dialogs) {
    const spreadsheet::TextBooks books = spreadsheet::WriteTextBooks(
        Grid.RowCount(), Grid.ColCount(),
        [&Grid](int row, int col) { return Grid.Cells(col, row).toStdString(); },
        SheetPrefix.toStdString(), FileName.toStdString());
    if (Visible && Dialogs)
        for (const std::string& path : books.saved) Dialogs->openWithDesktop(QString::fromStdString(path));
    return books.complete;
}

}  // namespace widgets
