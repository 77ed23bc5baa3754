#pragma once
// A string grid's stored texts into workbooks, every value kept as text, split into books
// and sheets as spreadsheet/text_books.h says.
#include <QString>
#include <string>

namespace widgets {

class DialogService;
class TEduStringGrid;

// The A1-style name of a cell, rows and columns from 1: (1, 27) "AA1", (3, 256) "IV3".
// Throws spreadsheet::Error outside a sheet.
std::string CellName(int Row, int Column);

// Books 1, 2, ... under spreadsheet::NumberedBookName(FileName, b), sheets SheetPrefix + 1,
// 2, ... in each. Stops at the first book that cannot be written and returns false; true
// when all are saved. With Visible and a dialog service, the saved books are handed to the
// desktop. An empty grid still gives one book of empty sheets.
bool ExportStringGridToWorkbooks(const TEduStringGrid& Grid, const QString& SheetPrefix,
                                 const QString& FileName, bool Visible,
                                 DialogService* Dialogs = nullptr);

}  // namespace widgets
