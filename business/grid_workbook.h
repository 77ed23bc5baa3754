#pragma once
// A grid's rows as the grid export writes them: shared by the windows' export and the
// headless tool, so both give the same sheet.
#include <string>
#include <vector>

#include "db/rowset.h"
#include "spreadsheet/workbook.h"

namespace business {

// Row 1 the titles, then every row of the set as text, yes/no as "True"/"False".
void WriteGridSheet(spreadsheet::Worksheet& sheet, const std::vector<std::string>& titles,
                    const db::RowSet& rows);

}  // namespace business
