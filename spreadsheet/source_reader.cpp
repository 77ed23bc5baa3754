/*
 * Turns xlsx sheets and CSV files into SourceTables whose first row names the columns. XlsxSource
 * fills a grid from a sheet's used range on demand. CsvSource decodes and parses the whole file
 * once, when opened, and keeps the table. Both end in tableFromGrid, which trims empty trailing
 * rows and columns, names the columns and enforces kMaxSourceCells.
 */
#include "spreadsheet/source_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "spreadsheet/text_encoding.h"
#include "spreadsheet/xlsx_reader.h"

namespace spreadsheet {

namespace {

// Compares byte by byte, ignoring ASCII case; strings of different length never match.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Gives the width up to the last non-empty cell: {"a", "", ""} gives 1.
std::size_t usedWidth(const std::vector<std::string>& row) {
    std::size_t width = row.size();
    while (width > 0 && row[width - 1].empty()) --width;
    return width;
}

class XlsxSource : public SourceReader {
public:
    explicit XlsxSource(const std::string& path) : reader_(path) {}

    std::vector<std::string> tableNames() override { return reader_.sheetNames(); }

    // The grid always starts at A1 and runs to the used range's last cell, so the sheet's row 1 is
    // the header; cell positions are 1-based. The size is checked before the grid is allocated.
    SourceTable readTable(const std::string& name) override {
        const SheetData& sheet = reader_.sheet(name);
        const std::optional<RangeRef> used = sheet.usedRange();
        if (!used) return {};
        checkSize(used->last.row, used->last.col);
        std::vector<std::vector<std::string>> grid(used->last.row,
                                                   std::vector<std::string>(used->last.col));
        for (const auto& [at, cell] : sheet.cells) grid[at.row - 1][at.col - 1] = cell.value;
        return tableFromGrid(std::move(grid));
    }

    // Taking long long keeps large row × column products exact.
    static void checkSize(long long rows, long long cols) {
        if (rows * cols > kMaxSourceCells)
            throw Error("表格太大：" + std::to_string(rows) + " 行 × " + std::to_string(cols) + " 列");
    }

private:
    XlsxReader reader_;
};

class CsvSource : public SourceReader {
public:
    // Reads the whole file in binary and throws a parse Error again with the path in front. The
    // table's one name is the file name with its extension.
    explicit CsvSource(const std::string& path)
        : name_(std::filesystem::path(path).filename().string()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Error("无法打开文件：" + path);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) throw Error("无法读取文件：" + path);
        try {
            table_ = tableFromGrid(parseCsv(bytes));
        } catch (const Error& e) {
            throw Error(path + "：" + e.what());
        }
    }

    std::vector<std::string> tableNames() override { return {name_}; }

    SourceTable readTable(const std::string& name) override {
        if (!sameName(name, name_)) throw Error("没有这个表：" + name);
        return table_;
    }

private:
    std::string name_;
    SourceTable table_;
};

}  // namespace

// Columns run to the widest used row. An empty header, or one equal (ignoring ASCII case) to an
// earlier header, becomes "F" plus its 1-based number: "Name", "name", "" give "Name", "F2", "F3".
// Data rows are padded or cut to that width.
SourceTable tableFromGrid(std::vector<std::vector<std::string>> grid) {
    while (!grid.empty() && usedWidth(grid.back()) == 0) grid.pop_back();
    std::size_t width = 0;
    for (const auto& row : grid) width = std::max(width, usedWidth(row));
    if (static_cast<long long>(grid.size()) * static_cast<long long>(width) > kMaxSourceCells)
        throw Error("表格太大：" + std::to_string(grid.size()) + " 行 × " + std::to_string(width) + " 列");
    SourceTable table;
    if (grid.empty()) return table;
    grid[0].resize(width);
    for (std::size_t c = 0; c < width; ++c) {
        const std::string& name = grid[0][c];
        const bool taken = std::any_of(table.columns.begin(), table.columns.end(),
                                       [&](const std::string& n) { return sameName(n, name); });
        table.columns.push_back(name.empty() || taken ? "F" + std::to_string(c + 1) : name);
    }
    table.rows.reserve(grid.size() - 1);
    for (std::size_t r = 1; r < grid.size(); ++r) {
        grid[r].resize(width);
        table.rows.push_back(std::move(grid[r]));
    }
    return table;
}

// Quoted parts may sit anywhere in a field and join it: a"b,c"d reads as one field, ab,cd. Inside
// quotes, a doubled quote is one quote and line breaks are kept. Outside quotes, CR, LF and CRLF
// each end a row.
std::vector<std::vector<std::string>> parseCsv(std::string_view bytes) {
    const std::string text = decodeTextFile(bytes);
    // From here on, bytes views the decoded text, which `text` keeps alive.
    bytes = text;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;      // inside a quoted part of the field
    bool rowStarted = false;  // the line holds something, even one empty field
    const auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (quoted) {
            if (ch != '"') {
                field += ch;
            } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (ch == '"') {
            quoted = true;
            rowStarted = true;
        } else if (ch == ',') {
            endField();
            rowStarted = true;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += ch;
            rowStarted = true;
        }
    }
    // A last line without a line break still counts, while a file ending in a line break adds no
    // empty row.
    if (rowStarted || !field.empty() || !row.empty()) endRow();
    return rows;
}

std::unique_ptr<SourceReader> openXlsx(const std::string& path) {
    return std::make_unique<XlsxSource>(path);
}

std::unique_ptr<SourceReader> openCsv(const std::string& path) {
    return std::make_unique<CsvSource>(path);
}

}  // namespace spreadsheet
