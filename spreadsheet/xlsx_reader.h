#pragma once
// Reads the cells of an .xlsx file as texts, the way a user sees them before any formatting.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spreadsheet/address.h"
#include "spreadsheet/error.h"
#include "spreadsheet/page_setup.h"
#include "spreadsheet/zip_archive.h"

namespace spreadsheet {

struct CellData {
    // Strings as they are; numbers in their shortest exact text ("3", "2.5", "1E+20"; dates
    // stay serial numbers); booleans "TRUE" / "FALSE"; errors as Excel shows them ("#DIV/0!").
    // For a formula cell, the result the file last stored.
    std::string value;
    // With its "=", as typed: "=SUM(A1:A3)". Empty for cells that only share another cell's
    // formula, whose text the file keeps once for all of them.
    std::string formula;
};

// Columns first to last (from 1) as wide as the file sets them, in its own units.
struct ColumnWidth {
    int first = 0;
    int last = 0;
    double width = 0;
    bool operator==(const ColumnWidth&) const = default;
};

// What a cell's style says of how it looks, as far as the program's own exports set it.
struct CellStyle {
    bool bold = false;
    bool borders = false;  // a line on each of the four sides
};

struct SheetData {
    std::map<CellRef, CellData> cells;  // only cells holding a value or formula
    std::vector<std::string> merges;    // "A1:C1"
    // As the file sets them: a range of every column costs what one column does.
    std::vector<ColumnWidth> columnWidths;
    std::map<int, double> rowHeights;  // where the file sets them, in points
    std::map<CellRef, CellStyle> styles;  // cells with a style of their own, empty ones too
    int frozenRows = 0;                   // rows and columns that stay in view
    int frozenCols = 0;
    PageSetup pageSetup;

    // The smallest range holding every cell; none for a sheet without cells.
    std::optional<RangeRef> usedRange() const;
    // Where the file sets it (the last range holding the column wins).
    std::optional<double> columnWidth(int col) const;
    std::string value(int row, int col) const;  // "" for an empty cell
    std::string formula(int row, int col) const;
    // The used range's values, row by row, every row as wide as the range.
    std::vector<std::vector<std::string>> rows() const;
};

// What one workbook may unpack into, in all: a plan sheet of 10,000 lines takes 5.6 MB, and
// reading 32 MB of sheet takes about 250 MB of memory.
inline constexpr std::size_t kMaxWorkbookBytes = std::size_t{32} << 20;

// Reads the list of sheets at once, a sheet's cells when first asked for. What it unpacks of
// the file in all is limited (kMaxWorkbookBytes), checked before each part is read; a part
// that several sheets name is read once.
class XlsxReader {
public:
    explicit XlsxReader(const std::string& path);

    std::vector<std::string> sheetNames() const { return names_; }  // in workbook order
    const SheetData& sheet(std::string_view name) const;
    const SheetData& sheet(int index) const;  // from 1

private:
    const SheetData& load(std::size_t index) const;

    ZipArchive zip_;
    std::vector<std::string> names_;
    std::vector<std::string> parts_;  // of each sheet
    std::string sharedStringsPart_;
    std::string stylesPart_;
    std::vector<std::pair<int, int>> titles_;  // of each sheet: rows and columns printed on every page
    mutable std::optional<std::vector<std::string>> sharedStrings_;
    mutable std::optional<std::vector<CellStyle>> styles_;
    mutable std::map<std::string, SheetData> loaded_;  // by part
};

}  // namespace spreadsheet
