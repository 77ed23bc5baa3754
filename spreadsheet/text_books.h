#pragma once
// A table of texts into workbooks, every value kept as text. A table larger than an
// old-style sheet is split: every 65536 rows make a book of their own, every 256 columns a
// sheet of each book.
#include <functional>
#include <string>
#include <vector>

namespace spreadsheet {

inline constexpr int kBookRows = 65536;
inline constexpr int kSheetColumns = 256;

// The name book `book` is saved under: the number goes before the extension of the file's
// own name ("a.b/课表.xlsx" gives "a.b/课表2.xlsx"), or at the end when it has none.
std::string NumberedBookName(const std::string& fileName, int book);

// The text of a cell, rows and columns from 0.
using CellText = std::function<std::string(int row, int col)>;

struct TextBooks {
    std::vector<std::string> saved;  // the books written, in order
    bool complete = true;            // false: a book could not be written, and none after it
};

// Books 1, 2, ... under NumberedBookName(fileName, b), sheets sheetPrefix + 1, 2, ... in
// each. An empty table still gives one book of empty sheets.
TextBooks WriteTextBooks(int rowCount, int colCount, const CellText& text,
                         const std::string& sheetPrefix, const std::string& fileName);

}  // namespace spreadsheet
