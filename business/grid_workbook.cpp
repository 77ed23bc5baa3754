/*
 * Builds an export's title from its facts, names sheets after known grids, and lays a row set out
 * as a printable sheet. Values go in first, then the merged title row, the bold header, borders
 * and fitted widths, and last the frozen panes and a page setup. The number of pages across is
 * worked out from the fitted column widths. Widths must therefore be fitted before that count,
 * which reads them back from the sheet.
 */
#include "business/grid_workbook.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "business/operation_log.h"

namespace business {

namespace {

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 2;
constexpr double kWidestColumn = 40;  // characters; a longer text wraps
// Characters across an A4 landscape page at about two thirds of the text's size.
constexpr double kPageCharacters = 200;

}  // namespace

std::string ExportTitle(const std::string& what, const ExportFacts& facts) {
    std::string title = what;
    if (!facts.term.empty()) title += "  " + facts.term + "学期";
    // The department part is always added through LogPerson, even when facts.dept is empty; term
    // and date are added only when set.
    title += "  " + LogPerson(facts.dept);
    if (!facts.date.empty()) title += "  " + facts.date;
    return title;
}

std::string GridContent(const std::string& gridName) {
    static const std::map<std::string, std::string> contents = {
        {"dgRoomCrc", "教室课表"}, {"dgCrcClass", "班级课表"}, {"dgCrcTeacher", "教师课表"},
        {"dgSearch", "课表搜索"},  {"dgCrcTemp", "课表分析"},  {"dgComp", "比较结果"},
    };
    const auto it = contents.find(gridName);
    return it == contents.end() ? gridName : it->second;
}

void WriteGridSheet(spreadsheet::Worksheet& sheet, const std::string& title,
                    const std::vector<std::string>& titles, const db::RowSet& rows, int frozenColumns) {
    // The table spans whichever is wider, the titles or the row set's fields, so the merge and
    // borders cut neither off.
    const int columns = std::max<int>(int(titles.size()), rows.fieldCount());
    const int lastRow = kHeaderRow + rows.rowCount();
    for (std::size_t c = 0; c < titles.size(); ++c)
        sheet.cell(kHeaderRow, int(c) + 1).setValue(titles[c]);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.fieldCount(); ++c)
            sheet.cell(kHeaderRow + 1 + r, c + 1).setValue(rows.displayText(r, c));
    // With no columns at all, the sheet gets only a plain title in the first cell, and no
    // zero-width range is ever built.
    if (columns == 0) {
        sheet.cell(kTitleRow, 1).setValue(title);
        return;
    }

    auto heading = sheet.range({{kTitleRow, 1}, {kTitleRow, columns}});
    heading.merge();
    heading.setValue(title);
    heading.setFontStyle("加粗");
    heading.setFontSize(14);
    heading.setHorizontalAlignment(spreadsheet::HAlign::Center);
    heading.setRowHeight(24);

    auto header = sheet.range({{kHeaderRow, 1}, {kHeaderRow, columns}});
    header.setFontStyle("加粗");
    header.setHorizontalAlignment(spreadsheet::HAlign::Center);
    auto table = sheet.range({{kHeaderRow, 1}, {lastRow, columns}});
    table.setBorders();
    table.setVerticalAlignment(spreadsheet::VAlign::Center);
    table.fitColumnWidths(kWidestColumn);
    if (lastRow > kHeaderRow) sheet.range({{kHeaderRow + 1, 1}, {lastRow, columns}}).setWrapText(true);

    // Frozen columns are clamped to the table: -1 gives 0, and 12 on a 9-column table gives 9.
    const int titleColumns = std::clamp(frozenColumns, 0, columns);
    sheet.freezePanes(kHeaderRow, titleColumns);
    // A whole week of periods fitted to one page across would print at a few per cent: a
    // wide grid goes on as many A4 pages across as keep it legible, each with its names.
    double width = 0, titlesWidth = 0;
    for (int c = 1; c <= columns; ++c) {
        width += sheet.columnWidth(c);
        if (c <= titleColumns) titlesWidth += sheet.columnWidth(c);
    }
    // Each page after the frozen columns gets what remains of 200 characters, but never less than
    // 100.
    const double perPage = std::max(kPageCharacters - titlesWidth, kPageCharacters / 2);
    // Example: a grid 620 characters wide with 20 frozen gives perPage 180 and ceil(600 / 180) = 4
    // pages across. Any width up to 200 stays on one page.
    const int pagesWide =
        width <= kPageCharacters ? 1 : static_cast<int>(std::ceil((width - titlesWidth) / perPage));
    // Leading columns repeat on each page only when the grid spans more than one page across; the
    // two title rows always repeat.
    sheet.setPageSetup({.landscape = true,
                        .pagesWide = pagesWide,
                        .pagesTall = 0,
                        .titleRows = kHeaderRow,
                        .titleColumns = pagesWide > 1 ? titleColumns : 0,
                        .a4 = true});
}

}  // namespace business
