#pragma once
// A grid's rows as the grid export writes them, laid out to be handed out: shared by the
// windows' export and the headless tool, so both give the same sheet.
#include <string>
#include <vector>

#include "db/rowset.h"
#include "spreadsheet/workbook.h"

namespace business {

// Where an export comes from, for its title.
struct ExportFacts {
    std::string term;  // the current term's code; empty when no term holds today
    std::string dept;  // the active department's name; empty for the office
    std::string date;  // "2026-12-11"
};

// "班级课表  2026-2027-1学期  教务处  2026-12-11": what the sheet holds and where it comes from.
std::string ExportTitle(const std::string& what, const ExportFacts& facts);

// What a grid of the program holds, to name its sheet: "dgCrcClass" → "班级课表". A grid not
// known here answers its own name.
std::string GridContent(const std::string& gridName);

// Row 1 `title` across the table; row 2 the column titles; then every row of the set as
// text, yes/no as "True"/"False". Every cell of the table bordered, the columns as wide as
// their texts (up to a limit, beyond which a text wraps), the two title rows and the
// `frozenColumns` leading columns kept in view, printed landscape, one page wide, with the
// title rows on every page.
void WriteGridSheet(spreadsheet::Worksheet& sheet, const std::string& title,
                    const std::vector<std::string>& titles, const db::RowSet& rows, int frozenColumns = 0);

}  // namespace business
