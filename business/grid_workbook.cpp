#include "business/grid_workbook.h"

namespace business {

void WriteGridSheet(spreadsheet::Worksheet& sheet, const std::vector<std::string>& titles,
                    const db::RowSet& rows) {
    for (std::size_t c = 0; c < titles.size(); ++c) sheet.cell(1, static_cast<int>(c) + 1).setValue(titles[c]);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.fieldCount(); ++c) sheet.cell(r + 2, c + 1).setValue(rows.displayText(r, c));
}

}  // namespace business
