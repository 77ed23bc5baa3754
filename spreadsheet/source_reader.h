#pragma once
// Tables read from outside files for the import: sheets of .xls and .xlsx workbooks, a .csv
// text file, tables of an Access .mdb file. Read only: no reader writes to its file. A
// table's first row names its columns, the rows below it are its records, all as texts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/error.h"

namespace spreadsheet {

struct SourceTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each exactly as wide as `columns`
};

class SourceReader {
public:
    virtual ~SourceReader() = default;
    // In the file's own order.
    virtual std::vector<std::string> tableNames() = 0;
    // Throws Error for a name the file does not hold.
    virtual SourceTable readTable(const std::string& name) = 0;
};

// Sheets are read from their first row and column, as a user counts them; tables larger
// than this many cells are refused rather than filling the memory.
inline constexpr long long kMaxSourceCells = 20'000'000;

// The first row of a grid names the columns: a blank or repeated name becomes "F" + the
// column's number, as spreadsheet drivers name them. Rows are made as wide as the widest
// one; empty rows at the end are dropped.
SourceTable tableFromGrid(std::vector<std::vector<std::string>> grid);

// Each throws Error when the file cannot be read as its kind.
std::unique_ptr<SourceReader> openXls(const std::string& path);
std::unique_ptr<SourceReader> openXlsx(const std::string& path);
std::unique_ptr<SourceReader> openCsv(const std::string& path);  // one table, the file's name
std::unique_ptr<SourceReader> openMdb(const std::string& path);

// The rows of a .csv text in UTF-8 or GBK (see decodeTextFile); fields separated by commas,
// quoted with double quotes. Throws Error naming the line of bytes in neither encoding.
std::vector<std::vector<std::string>> parseCsv(std::string_view bytes);

}  // namespace spreadsheet
