#pragma once
// A string grid's stored texts into workbooks, every value kept as text. A grid larger than
// an old-style sheet is split: every 65536 rows make a book of their own, every 256
// columns a sheet of each book.
#include <QString>
#include <string>

namespace widgets {

class DialogService;
class TEduStringGrid;

inline constexpr int kBookRows = 65536;
inline constexpr int kSheetColumns = 256;

// The A1-style name of a cell, rows and columns from 1: (1, 27) "AA1", (3, 256) "IV3".
// Throws spreadsheet::Error outside a sheet.
std::string CellName(int Row, int Column);

// The name book `Book` is saved under: the number goes before the extension of the file's
// own name ("a.b/课表.xlsx" gives "a.b/课表2.xlsx"), or at the end when it has none.
QString NumberedBookName(const QString& FileName, int Book);

// Books 1, 2, ... under NumberedBookName(FileName, b), sheets SheetPrefix + 1, 2, ... in
// each. Stops at the first book that cannot be written and returns false; true when all
// are saved. With Visible and a dialog service, the saved books are handed to the desktop.
// An empty grid still gives one book of empty sheets.
bool ExportStringGridToWorkbooks(const TEduStringGrid& Grid, const QString& SheetPrefix,
                                 const QString& FileName, bool Visible,
                                 DialogService* Dialogs = nullptr);

}  // namespace widgets
