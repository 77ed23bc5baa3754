/*
 * Reads an .xlsx workbook into one SheetData per sheet, each cell as the text a user would see.
 * The constructor lists the sheet names and their parts, notes which shared-strings and styles
 * parts exist, and reads each sheet's print titles from the workbook's defined names. A sheet is
 * parsed only when first asked for, through sheet(name) or sheet(index), both of which go through
 * load. The first load also reads the shared strings and the style table, and every later sheet
 * reuses them. readSheet turns each cell into text through cellData and collects widths, heights,
 * styles, merges, frozen panes and page setup; the SheetData members then answer lookups and lay
 * the cells out as a table.
 */
#include "spreadsheet/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "spreadsheet/number_text.h"
#include "spreadsheet/ooxml.h"

namespace spreadsheet {

namespace {

using ooxml::child;
using ooxml::children;

// Keep a text that is only spaces and drop the indentation between elements; a text is kept
// in its element, not in a node of its own (a sheet's DOM is several times its size).
constexpr unsigned kTextOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// A shared or inline string: plain text, or rich text runs; phonetic guides are not part of it.
std::string stringItem(pugi::xml_node item) {
    // Only direct children named t or r add text, so any other child adds nothing. For a run, only
    // its first t is read. The joined text is passed once through decodeText.
    std::string text;
    for (pugi::xml_node node : item.children()) {
        std::string_view name = ooxml::localName(node.name());
        if (name == "t") text += node.child_value();
        if (name == "r") text += child(node, "t").child_value();
    }
    return ooxml::decodeText(text);
}

// The whole raw text must parse as a double, or it comes back unchanged: "12abc" stays "12abc". An
// empty v fails the parse and stays empty, so such a cell is kept only if it has a formula.
std::string numberCellText(std::string_view raw) {
    double number = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
    if (ec != std::errc() || end != raw.data() + raw.size()) return std::string(raw);
    return numberText(number);
}

// The formula is read whatever the type. An f element with no text, or no f element at all, gives
// an empty child_value, so formula stays empty.
CellData cellData(pugi::xml_node cell, const std::vector<std::string>& shared) {
    CellData data;
    std::string_view type = cell.attribute("t").value();
    std::string_view v = child(cell, "v").child_value();
    if (pugi::xml_node f = child(cell, "f"); *f.child_value())
        data.formula = "=" + std::string(f.child_value());

    // v must be all digits and below shared.size(); otherwise value stays empty. For example, "7"
    // with five shared strings gives no value.
    if (type == "s") {
        size_t index = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
        if (ec == std::errc() && end == v.data() + v.size() && index < shared.size())
            data.value = shared[index];
    } else if (type == "inlineStr") {
        data.value = stringItem(child(cell, "is"));
    } else if (type == "b") {
        // Only "0" is FALSE; any other non-empty v, such as "1", gives TRUE.
        if (!v.empty()) data.value = v == "0" ? "FALSE" : "TRUE";
    } else if (type == "str") {
        data.value = ooxml::decodeText(v);
    } else if (type.empty() || type == "n") {
        data.value = numberCellText(v);
    } else {
        data.value = v;  // "e" errors, "d" ISO dates
    }
    return data;
}

// An absent attribute gives the caller's default. A present one is on only for "1" or "true", so
// "0", "on" or "" count as off. readStyles treats a bare <b/> as bold, while fitToPage defaults to
// off.
bool isOn(pugi::xml_attribute flag, bool absent) {
    if (!flag) return absent;
    std::string_view v = flag.value();
    return v == "1" || v == "true";
}

// The looks of the cell formats, by their number (a cell's "s").
std::vector<CellStyle> readStyles(const ZipArchive& zip, const std::string& part) {
    // With no styles part the table is empty, so readSheet finds every cell's "s" out of range and
    // records no style.
    if (part.empty()) return {};
    pugi::xml_document doc = ooxml::parse(zip, part, pugi::parse_default);
    pugi::xml_node root = doc.document_element();
    std::vector<bool> boldFonts, boxBorders;
    // Fonts and borders go into vectors in document order, because an xf's fontId and borderId
    // index them in that order.
    for (pugi::xml_node font : children(child(root, "fonts"), "font")) {
        pugi::xml_node b = child(font, "b");
        boldFonts.push_back(b && isOn(b.attribute("val"), true));
    }
    for (pugi::xml_node border : children(child(root, "borders"), "border")) {
        // A border counts as a box only when all four sides carry a style other than "none". Three
        // thin sides with no bottom give false.
        bool box = true;
        for (const char* side : {"left", "right", "top", "bottom"}) {
            std::string_view style = child(border, side).attribute("style").value();
            box = box && !style.empty() && style != "none";
        }
        boxBorders.push_back(box);
    }
    std::vector<CellStyle> styles;
    for (pugi::xml_node xf : children(child(root, "cellXfs"), "xf")) {
        // A missing id reads as 0, the first font or border. An id past the end gives false
        // instead of indexing beyond the vector.
        const std::size_t font = xf.attribute("fontId").as_uint(), border = xf.attribute("borderId").as_uint();
        styles.push_back({font < boldFonts.size() && boldFonts[font],
                          border < boxBorders.size() && boxBorders[border]});
    }
    return styles;
}

// The rows of "$1:$2" and the columns of "$A:$B" (or "'Sheet'!$1:$2", the two joined by
// a comma): how many lead rows repeat on every printed page, and how many lead columns on
// every page across; 0 when the first row or column is not among them.
std::pair<int, int> titlesOf(std::string_view printTitles) {
    // For "'Sheet'!$1:$2,'Sheet'!$A:$B", the first part reduces to "$1:$2", so titles.first
    // becomes 2. The second part reduces to "$A:$B"; the row pattern fails on it, and
    // titles.second becomes the column parseCell gives for "B1".
    std::pair<int, int> titles{0, 0};
    // The <= lets the last part, or an empty input, run once. start then passes the size after the
    // final part, which ends the loop.
    for (std::size_t start = 0; start <= printTitles.size();) {
        std::size_t end = printTitles.find(',', start);
        if (end == std::string_view::npos) end = printTitles.size();
        std::string_view part = printTitles.substr(start, end - start);
        // Everything up to the last '!' is dropped, so a '!' inside the sheet name does not cut
        // the reference.
        if (const auto bang = part.rfind('!'); bang != std::string_view::npos) part.remove_prefix(bang + 1);
        int first = 0, last = 0;
        // Each name holds at most three capital letters plus the terminator. The %3 width keeps
        // sscanf within the four bytes, and lower-case letters do not match.
        char firstColumn[4] = {}, lastColumn[4] = {};
        const std::string text(part);
        // Rows count only from row 1, so "$2:$3" is ignored.
        if (std::sscanf(text.c_str(), "$%d:$%d", &first, &last) == 2 && first == 1 && last >= 1)
            titles.first = last;
        else if (std::sscanf(text.c_str(), "$%3[A-Z]:$%3[A-Z]", firstColumn, lastColumn) == 2 &&
                 std::string_view(firstColumn) == "A")
            titles.second = parseCell(std::string(lastColumn) + "1").col;
        start = end + 1;
    }
    return titles;
}

SheetData readSheet(const ZipArchive& zip, const std::string& part, const std::vector<std::string>& shared,
                    const std::vector<CellStyle>& styles) {
    SheetData sheet;
    pugi::xml_document doc = ooxml::parse(zip, part, kTextOptions);
    pugi::xml_node root = doc.document_element();

    // A col without a width is skipped. min is raised to at least 1 (a missing min reads as 0) and
    // max is cut to kMaxColumns. A range whose first ends up past its last is dropped. File order
    // is kept, because columnWidth lets a later range win.
    for (pugi::xml_node col : children(child(root, "cols"), "col")) {
        if (!col.attribute("width")) continue;
        const ColumnWidth range{std::max(col.attribute("min").as_int(), 1),
                                std::min(col.attribute("max").as_int(), kMaxColumns),
                                col.attribute("width").as_double()};
        if (range.first <= range.last) sheet.columnWidths.push_back(range);
    }

    // Rows and cells may leave out their position; it then follows the previous one.
    int rowNumber = 0;
    for (pugi::xml_node row : children(child(root, "sheetData"), "row")) {
        // rowNumber starts at 0, so an unnumbered first row is row 1.
        rowNumber = row.attribute("r") ? row.attribute("r").as_int() : rowNumber + 1;
        if (row.attribute("ht")) sheet.rowHeights[rowNumber] = row.attribute("ht").as_double();
        // Column 0 makes an unnumbered first cell column 1 after the increment. A cell with its
        // own r resets both row and column, and later unnumbered cells follow on from it.
        CellRef at{rowNumber, 0};
        for (pugi::xml_node cell : children(row, "c")) {
            if (pugi::xml_attribute r = cell.attribute("r"))
                at = parseCell(r.value());
            else
                ++at.col;
            // A style index outside the table is ignored. Only bold or boxed styles are recorded,
            // so a styled empty cell appears in styles but not in cells.
            if (pugi::xml_attribute s = cell.attribute("s"); s && s.as_uint() < styles.size()) {
                const CellStyle& style = styles[s.as_uint()];
                if (style.bold || style.borders) sheet.styles[at] = style;
            }
            CellData data = cellData(cell, shared);
            if (!data.value.empty() || !data.formula.empty()) sheet.cells[at] = std::move(data);
        }
    }

    // Merge references are kept as text, without parsing.
    for (pugi::xml_node merge : children(child(root, "mergeCells"), "mergeCell"))
        sheet.merges.push_back(merge.attribute("ref").value());

    // A view with no pane reads an empty state and is skipped. Each frozen pane overwrites the one
    // before, so the last one wins, and negative splits become 0.
    for (pugi::xml_node view : children(child(root, "sheetViews"), "sheetView")) {
        pugi::xml_node pane = child(view, "pane");
        const std::string_view state = pane.attribute("state").value();
        if (state != "frozen" && state != "frozenSplit") continue;
        sheet.frozenRows = std::max(pane.attribute("ySplit").as_int(), 0);
        sheet.frozenCols = std::max(pane.attribute("xSplit").as_int(), 0);
    }
    pugi::xml_node page = child(root, "pageSetup");
    // A sheet without pageSetup reads a null node, whose attributes are empty, so orientation is
    // not landscape.
    sheet.pageSetup.landscape = std::string_view(page.attribute("orientation").value()) == "landscape";
    sheet.pageSetup.a4 = page.attribute("paperSize").as_int() == 9;
    // The page counts are read only when fitToPage is on. A missing fitToWidth or fitToHeight
    // gives 1, while a 0 in the file is kept as 0.
    if (isOn(child(child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage"), false)) {
        sheet.pageSetup.pagesWide = page.attribute("fitToWidth").as_int(1);
        sheet.pageSetup.pagesTall = page.attribute("fitToHeight").as_int(1);
    }
    return sheet;
}

}  // namespace

std::optional<RangeRef> SheetData::usedRange() const {
    if (cells.empty()) return std::nullopt;
    // Starts from the first cell and widens with every cell, so the corners need not be cells
    // themselves.
    RangeRef used{cells.begin()->first, cells.begin()->first};
    for (const auto& [at, cell] : cells) {
        used.first.row = std::min(used.first.row, at.row);
        used.first.col = std::min(used.first.col, at.col);
        used.last.row = std::max(used.last.row, at.row);
        used.last.col = std::max(used.last.col, at.col);
    }
    return used;
}

std::optional<double> SheetData::columnWidth(int col) const {
    // Searching from the end makes the last covering range in file order win. With [1..5 → 10]
    // followed by [3..3 → 20], column 3 gives 20 and column 4 gives 10.
    for (auto range = columnWidths.rbegin(); range != columnWidths.rend(); ++range)
        if (range->first <= col && col <= range->last) return range->width;
    return std::nullopt;
}

std::string SheetData::value(int row, int col) const {
    auto it = cells.find({row, col});
    return it == cells.end() ? "" : it->second.value;
}

std::string SheetData::formula(int row, int col) const {
    auto it = cells.find({row, col});
    return it == cells.end() ? "" : it->second.formula;
}

std::vector<std::vector<std::string>> SheetData::rows() const {
    std::optional<RangeRef> used = usedRange();
    if (!used) return {};
    // Cells are placed by their offset from the range's top-left, so the cell at used->first lands
    // at table[0][0], and positions without a cell stay "".
    std::vector<std::vector<std::string>> table(used->rows(),
                                                std::vector<std::string>(used->cols()));
    for (const auto& [at, cell] : cells)
        table[at.row - used->first.row][at.col - used->first.col] = cell.value;
    return table;
}

XlsxReader::XlsxReader(const std::string& path) : zip_(path, ZipArchive::Mode::Read) {
    // The limit is set before the first read, so the workbook part, the shared strings, the styles
    // and every sheet all count toward it.
    zip_.limitReading(kMaxWorkbookBytes);
    ooxml::WorkbookParts parts = ooxml::findParts(zip_);
    // names_ and parts_ are filled together, so one index addresses both.
    for (ooxml::SheetPart& part : parts.sheets) {
        names_.push_back(std::move(part.name));
        parts_.push_back(std::move(part.part));
    }
    // A part that the archive lacks leaves its name empty; load and readStyles treat an empty name
    // as "none".
    if (zip_.has(parts.sharedStrings)) sharedStringsPart_ = parts.sharedStrings;
    if (zip_.has(parts.styles)) stylesPart_ = parts.styles;
    titles_.assign(names_.size(), {0, 0});
    pugi::xml_document book = ooxml::parse(zip_, parts.workbook, pugi::parse_default);
    for (pugi::xml_node name : children(child(book.document_element(), "definedNames"), "definedName")) {
        // A definedName without localSheetId defaults to names_.size(), which is out of range, so
        // workbook-wide print titles are ignored.
        const std::size_t sheet = name.attribute("localSheetId").as_uint(names_.size());
        if (std::string_view(name.attribute("name").value()) == "_xlnm.Print_Titles" && sheet < names_.size())
            titles_[sheet] = titlesOf(name.child_value());
    }
}

// index is not checked here; both sheet() overloads check it before calling.
const SheetData& XlsxReader::load(std::size_t index) const {
    const std::string& part = parts_[index];
    // The cache is keyed by part, so two sheets naming one part share one SheetData.
    if (auto found = loaded_.find(part); found != loaded_.end()) return found->second;
    if (!sharedStrings_) {
        // The list is created even when there is no shared-strings part, so the check above fails
        // on later loads and the part is never re-read.
        sharedStrings_.emplace();
        if (!sharedStringsPart_.empty()) {
            pugi::xml_document doc = ooxml::parse(zip_, sharedStringsPart_, kTextOptions);
            for (pugi::xml_node item : children(doc.document_element(), "si"))
                sharedStrings_->push_back(stringItem(item));
        }
    }
    if (!styles_) styles_ = readStyles(zip_, stylesPart_);
    // loaded_ is a std::map, so references returned earlier stay valid as more sheets load.
    SheetData& sheet = loaded_.emplace(part, readSheet(zip_, part, *sharedStrings_, *styles_)).first->second;
    // Print titles come from the workbook, not the sheet part, and are copied in after parsing.
    std::tie(sheet.pageSetup.titleRows, sheet.pageSetup.titleColumns) = titles_[index];
    return sheet;
}

const SheetData& XlsxReader::sheet(std::string_view name) const {
    // A linear search in which the first sheet with the name wins. An unknown name throws with the
    // file's path.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return load(i);
    throw Error("no sheet named '" + std::string(name) + "' in " + zip_.path());
}

const SheetData& XlsxReader::sheet(int index) const {
    // Numbers start at 1, so 0, a negative number or one past the count throws before load.
    if (index < 1 || index > int(names_.size()))
        throw Error("no sheet number " + std::to_string(index) + " in " + zip_.path());
    return load(static_cast<std::size_t>(index - 1));
}

}  // namespace spreadsheet
