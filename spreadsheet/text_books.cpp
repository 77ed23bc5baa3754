/*
 * Writes a table of texts, given cell by cell through a callback, into as many .xlsx books as its
 * rows need, each book holding the same number of sheets, one per block of columns. WriteTextBooks
 * counts the books and sheets, names each book with NumberedBookName and hands it to writeBook,
 * which fills and saves one Workbook. A book that fails to save stops the run, and the books saved
 * before it stay listed.
 */
#include "spreadsheet/text_books.h"

#include <algorithm>

#include "spreadsheet/workbook.h"

namespace spreadsheet {

// Example: in "a.b/课表.xlsx" the last dot comes after the last slash, so book 2 is "a.b/课表2.xlsx".
// In "a.b/readme" the only dot comes before the slash, so the number is appended: "a.b/readme2".
std::string NumberedBookName(const std::string& fileName, int book) {
    // The last "." of the file's own name: one in a folder name is no extension.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.find_last_of('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::size_t at = extension ? dot : fileName.size();
    return fileName.substr(0, at) + std::to_string(book) + fileName.substr(at);
}

namespace {

void writeBook(int rowCount, int colCount, const CellText& text, const std::string& prefix,
               const std::string& path, int book, int sheets) {
    Workbook workbook(path);
    // Book 2 starts at table row 65536. The last book takes only the rows left: 70000 rows give it
    // 70000 - 65536 = 4464.
    const int firstRow = (book - 1) * kBookRows;
    const int rows = std::min(kBookRows, rowCount - firstRow);
    for (int s = 1; s <= sheets; ++s) {
        Worksheet& sheet = workbook.addWorksheet(prefix + std::to_string(s));
        // Sheet s covers the same block of columns in every book, so each book gets all the
        // sheets.
        const int firstCol = (s - 1) * kSheetColumns;
        const int cols = std::min(kSheetColumns, colCount - firstCol);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const std::string value = text(firstRow + r, firstCol + c);
                if (value.empty()) continue;
                // Only cells that hold a text get the text format: a whole 65536 x 256
                // block of formats would cost a great deal and show nothing.
                Range cell = sheet.cell(r + 1, c + 1);
                cell.setValue(value);
                cell.setNumberFormat("@");
            }
        }
    }
    // save() refuses a path where something already exists, and that refusal reaches
    // WriteTextBooks as an Error.
    workbook.save();
}

}  // namespace

TextBooks WriteTextBooks(int rowCount, int colCount, const CellText& text,
                         const std::string& sheetPrefix, const std::string& fileName) {
    // This is ceiling division with a floor of one: 65537 rows give (65537 + 65535) / 65536 = 2
    // books, and 0 rows still give 1.
    auto pieces = [](int count, int size) { return std::max(1, (count + size - 1) / size); };
    const int books = pieces(rowCount, kBookRows);
    const int sheets = pieces(colCount, kSheetColumns);
    TextBooks result;
    for (int b = 1; b <= books; ++b) {
        const std::string path = NumberedBookName(fileName, b);
        try {
            writeBook(rowCount, colCount, text, sheetPrefix, path, b, sheets);
        } catch (const Error&) {
            result.complete = false;
            break;
        }
        result.saved.push_back(path);
    }
    return result;
}

}  // namespace spreadsheet
