// The .csv parser and the making of a table from its rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/source_reader.h"
#include "spreadsheet/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<std::string>> rows;
    try {
        rows = spreadsheet::parseCsv(bytes);
    } catch (const spreadsheet::Error&) {
        return 0;  // in neither encoding: refused
    }
    for (const auto& row : rows)
        for (const auto& field : row)
            if (!spreadsheet::isValidUtf8(field)) __builtin_trap();  // always UTF-8 inside
    try {
        const auto table = spreadsheet::tableFromGrid(std::move(rows));
        for (const auto& row : table.rows)
            if (row.size() != table.columns.size()) __builtin_trap();
    } catch (const spreadsheet::Error&) {
    }
    return 0;
}
