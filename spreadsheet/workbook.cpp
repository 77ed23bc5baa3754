/*
 * Keeps each sheet's cells, formats, merges, sizes and page setup in memory, and writes them all
 * to an .xlsx file through libxlsxwriter when save is called. A Range is a pointer to its
 * Worksheet plus a rectangle; its setters write into the sheet's cell map, creating entries as
 * they go. Worksheet::range(RangeRef) checks the rectangle's bounds before handing out a Range.
 * The Workbook owns its sheets and checks their names both when a sheet is added and when one is
 * renamed. save walks the sheets in order, turning each distinct Format into one shared library
 * format and each stored cell into one write call.
 */
#include "spreadsheet/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>

#include "spreadsheet/output_path.h"

namespace spreadsheet {

namespace {

// Frees the library workbook on any path that leaves save before workbook_close, so an abandoned
// save writes no file.
struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx): "课表" is six
// bytes and two characters.
int utf8Length(const std::string& text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Only A-Z are folded, so sheet names compare without regard to ASCII case while every other
// character must match exactly.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// In the units of column widths: a digit's width, which a Chinese character doubles.
int displayWidth(std::string_view text) {
    // Example: "课表\nAB" gives 4. The first line counts 2 + 2 and the second 1 + 1, and the widest
    // line wins.
    int widest = 0, line = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++i;
            continue;
        }
        // The length comes from the lead byte alone; the bytes after it are not checked.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Three bytes and more are U+0800 on: CJK, full-width forms and the marks among them.
        line += length >= 3 ? 2 : 1;
        i += length;
    }
    return std::max(widest, line);
}

void check(lxw_error err, const std::string& what) {
    if (err != LXW_NO_ERROR) throw Error(what + ": " + lxw_strerror(err));
}

}  // namespace

template <class F>
void Range::forEachFormat(F change) {
    // Rows and columns count from 1 and a range includes both ends. operator[] creates an entry
    // for every formatted cell, and save then writes that cell even when it has no value.
    for (int r = ref_.first.row; r <= ref_.last.row; ++r)
        for (int c = ref_.first.col; c <= ref_.last.col; ++c) change(sheet_->cells_[{r, c}].format);
}

void Range::setValue(const Value& value) {
    for (int r = ref_.first.row; r <= ref_.last.row; ++r)
        for (int c = ref_.first.col; c <= ref_.last.col; ++c) sheet_->cells_[{r, c}].value = value;
}

void Range::setValues(const std::vector<std::vector<Value>>& rows) {
    // A 2 x 3 range needs exactly two rows of three values each. Any other shape throws before any
    // cell changes.
    bool fits = int(rows.size()) == ref_.rows() &&
                std::all_of(rows.begin(), rows.end(),
                            [&](const auto& row) { return int(row.size()) == ref_.cols(); });
    if (!fits)
        throw Error("values do not have the shape of range " + rangeName(ref_) + " (" +
                    std::to_string(ref_.rows()) + " x " + std::to_string(ref_.cols()) + ")");
    for (int r = 0; r < ref_.rows(); ++r)
        for (int c = 0; c < ref_.cols(); ++c)
            sheet_->cells_[{ref_.first.row + r, ref_.first.col + c}].value = rows[r][c];
}

void Range::merge() {
    if (ref_.first == ref_.last) return;  // one cell is already as merged as it gets
    // Merging the same rectangle again does nothing, while one that shares any cell with an
    // earlier merge throws, so the stored merges never overlap.
    for (const RangeRef& merged : sheet_->merges_) {
        if (merged == ref_) return;
        if (merged.overlaps(ref_))
            throw Error("range " + rangeName(ref_) + " overlaps merged range " + rangeName(merged));
    }
    sheet_->merges_.push_back(ref_);
}

void Range::setHorizontalAlignment(HAlign align) {
    forEachFormat([&](auto& f) { f.hAlign = align; });
}

void Range::setVerticalAlignment(VAlign align) {
    forEachFormat([&](auto& f) { f.vAlign = align; });
}

void Range::setNumberFormat(const std::string& format) {
    forEachFormat([&](auto& f) { f.numberFormat = format; });
}

void Range::setWrapText(bool wrap) {
    forEachFormat([&](auto& f) { f.wrap = wrap; });
}

void Range::setFontName(const std::string& name) {
    forEachFormat([&](auto& f) { f.fontName = name; });
}

void Range::setFontStyle(std::string_view style) {
    struct Style {
        std::string_view chinese, english;
        bool bold, italic;
    };
    static constexpr std::array<Style, 4> styles{{{"常规", "Regular", false, false},
                                                  {"加粗", "Bold", true, false},
                                                  {"倾斜", "Italic", false, true},
                                                  {"加粗 倾斜", "Bold Italic", true, true}}};
    // The Chinese and English names both match. A style replaces both flags rather than adding to
    // them, so "Bold" clears an italic set earlier.
    auto it = std::find_if(styles.begin(), styles.end(), [&](const Style& s) {
        return style == s.chinese || style == s.english;
    });
    if (it == styles.end()) throw Error("unknown font style '" + std::string(style) + "'");
    forEachFormat([&](auto& f) {
        f.bold = it->bold;
        f.italic = it->italic;
    });
}

void Range::setFontSize(double points) {
    forEachFormat([&](auto& f) { f.fontSize = points; });
}

void Range::setBorders() {
    forEachFormat([](auto& f) { f.borders = true; });
}

void Range::setRowHeight(double points) {
    // Heights and widths are kept per row and per column, apart from the cell map, and a later
    // call replaces the earlier value.
    for (int r = ref_.first.row; r <= ref_.last.row; ++r) sheet_->rowHeights_[r] = points;
}

void Range::setColumnWidth(double characters) {
    for (int c = ref_.first.col; c <= ref_.last.col; ++c) sheet_->columnWidths_[c] = characters;
}

void Range::fitColumnWidths(double most) {
    for (int c = ref_.first.col; c <= ref_.last.col; ++c) {
        int widest = 0;
        // Only cells that exist and hold a string count; numbers and formulas never widen a
        // column.
        for (int r = ref_.first.row; r <= ref_.last.row; ++r) {
            auto cell = sheet_->cells_.find({r, c});
            if (cell == sheet_->cells_.end()) continue;
            if (auto* text = std::get_if<std::string>(&cell->second.value))
                widest = std::max(widest, displayWidth(*text));
        }
        // Two characters of room are added: a widest text of "课表" (width 4) gives 6, unless `most`
        // is smaller.
        if (widest > 0) sheet_->columnWidths_[c] = std::min(most, widest + 2.0);
    }
}

void Worksheet::freezePanes(int rows, int cols) {
    // Negative counts are treated as 0, which freezes nothing.
    frozenRows_ = std::max(rows, 0);
    frozenCols_ = std::max(cols, 0);
}

double Worksheet::columnWidth(int col) const {
    const auto found = columnWidths_.find(col);
    // LXW_DEF_COL_WIDTH is libxlsxwriter's default width, the width save leaves a column it is
    // given no width for.
    return found == columnWidths_.end() ? LXW_DEF_COL_WIDTH : found->second;
}

void Worksheet::setName(const std::string& name) {
    // The sheet itself is passed so that renaming it to its own name in another case is not taken
    // as a clash.
    book_->checkName(name, this);
    name_ = name;
}

Range Worksheet::cell(int row, int col) {
    return range(RangeRef{{row, col}, {row, col}});
}

Range Worksheet::range(std::string_view address) {
    return Range(*this, parseRange(address));
}

Range Worksheet::range(const RangeRef& ref) {
    // Both corners must lie inside the file format's grid, and the first corner must be neither
    // below nor right of the last.
    auto inside = [](CellRef c) {
        return c.row >= 1 && c.row <= kMaxRows && c.col >= 1 && c.col <= kMaxColumns;
    };
    if (!inside(ref.first) || !inside(ref.last) || ref.first.row > ref.last.row ||
        ref.first.col > ref.last.col)
        throw Error("invalid range (" + std::to_string(ref.first.row) + ", " +
                    std::to_string(ref.first.col) + ") to (" + std::to_string(ref.last.row) + ", " +
                    std::to_string(ref.last.col) + ")");
    return Range(*this, ref);
}

void Workbook::checkName(const std::string& name, const Worksheet* renamed) const {
    auto bad = [&](const std::string& why) {
        return Error("invalid sheet name '" + name + "': " + why);
    };
    if (name.empty()) throw bad("empty");
    // The length is counted in characters, so 31 Chinese characters (93 bytes) pass.
    if (utf8Length(name) > 31) throw bad("longer than 31 characters");
    if (name.find_first_of("[]:*?/\\") != std::string::npos) throw bad("contains one of []:*?/\\");
    // The name is known to be non-empty here, so front() and back() are valid.
    if (name.front() == '\'' || name.back() == '\'') throw bad("begins or ends with an apostrophe");
    for (const auto& sheet : sheets_)
        if (sheet.get() != renamed && asciiLower(sheet->name()) == asciiLower(name))
            throw bad("already in use");
}

Worksheet& Workbook::addWorksheet(const std::string& name) {
    checkName(name, nullptr);
    // The constructor is private, so make_unique cannot reach it. Each sheet lives on the heap, so
    // the references and Range pointers handed out stay valid as sheets_ grows.
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(*this, name)));
    return *sheets_.back();
}

Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw Error("no sheet number " + std::to_string(index) + " in a workbook of " +
                    std::to_string(sheetCount()));
    return *sheets_[index - 1];
}

Worksheet& Workbook::sheet(std::string_view name) {
    for (auto& sheet : sheets_)
        if (sheet->name() == name) return *sheet;
    throw Error("no sheet named '" + std::string(name) + "'");
}

bool Workbook::hasSheet(std::string_view name) const {
    return std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& sheet) {
        return asciiLower(sheet->name()) == asciiLower(std::string(name));
    });
}

void Workbook::save() const {
    // This check runs before workbook_new, so an existing file is never touched.
    RequireNothingAt(path_);
    WorkbookPtr book(workbook_new(path_.c_str()));
    if (!book) throw Error("cannot create workbook " + path_);

    // libxlsxwriter wants one format object per distinct look, owned by the workbook.
    std::map<Worksheet::Format, lxw_format*> formats;
    auto formatFor = [&](const Worksheet::Format& f) -> lxw_format* {
        // The default look gets no format object; a null format leaves the cell in the library's
        // default format.
        if (f == Worksheet::Format{}) return nullptr;
        // try_emplace keeps one entry per Format, compared field by field through operator<=>, so
        // all cells with the same look share one library object.
        auto [it, added] = formats.try_emplace(f, nullptr);
        if (!added) return it->second;
        lxw_format* format = it->second = workbook_add_format(book.get());
        if (f.hAlign)
            format_set_align(format, *f.hAlign == HAlign::Left     ? LXW_ALIGN_LEFT
                                     : *f.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                                                                   : LXW_ALIGN_RIGHT);
        if (f.vAlign)
            format_set_align(format, *f.vAlign == VAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                                     : *f.vAlign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                                   : LXW_ALIGN_VERTICAL_BOTTOM);
        if (!f.numberFormat.empty()) format_set_num_format(format, f.numberFormat.c_str());
        if (f.wrap) format_set_text_wrap(format);
        if (!f.fontName.empty()) format_set_font_name(format, f.fontName.c_str());
        if (f.bold) format_set_bold(format);
        if (f.italic) format_set_italic(format);
        if (f.fontSize > 0) format_set_font_size(format, f.fontSize);
        if (f.borders) format_set_border(format, LXW_BORDER_THIN);
        return format;
    };

    if (sheets_.empty() && !workbook_add_worksheet(book.get(), "Sheet1"))
        throw Error("cannot add a sheet to " + path_);
    for (const auto& sheet : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(book.get(), sheet->name_.c_str());
        if (!ws) throw Error("cannot add sheet '" + sheet->name_ + "' to " + path_);
        std::string where = "sheet '" + sheet->name_ + "'";
        if (sheet->frozenRows_ || sheet->frozenCols_)
            worksheet_freeze_panes(ws, lxw_row_t(sheet->frozenRows_), lxw_col_t(sheet->frozenCols_));
        const PageSetup& page = sheet->pageSetup_;
        if (page.landscape) worksheet_set_landscape(ws);
        if (page.pagesWide > 0) worksheet_fit_to_pages(ws, uint16_t(page.pagesWide), uint16_t(page.pagesTall));
        // Title rows count from 1. titleRows 2 repeats the library's rows 0 and 1, which are the
        // sheet's rows 1 and 2, on each printed page.
        if (page.titleRows > 0) check(worksheet_repeat_rows(ws, 0, lxw_row_t(page.titleRows - 1)), where);
        if (page.titleColumns > 0)
            check(worksheet_repeat_columns(ws, 0, lxw_col_t(page.titleColumns - 1)), where);
        if (page.a4) worksheet_set_paper(ws, 9);  // the file format's code of A4
        // The model counts rows and columns from 1 and the library from 0, hence the - 1 here and
        // below.
        for (auto [col, width] : sheet->columnWidths_)
            check(worksheet_set_column(ws, col - 1, col - 1, width, nullptr), where);
        for (auto [row, height] : sheet->rowHeights_)
            check(worksheet_set_row(ws, row - 1, height, nullptr), where);
        // Merges are written before the cells. The library writes an empty string into a merge's
        // top left cell, and the cell loop then overwrites it with that cell's real value.
        for (const RangeRef& m : sheet->merges_)
            check(worksheet_merge_range(ws, m.first.row - 1, m.first.col - 1, m.last.row - 1,
                                        m.last.col - 1, "", nullptr),
                  where + ", merging " + rangeName(m));
        for (const auto& [at, cell] : sheet->cells_) {
            const CellRef here = at;  // a lambda may not capture a structured binding before clang 16
            bool hidden =
                std::any_of(sheet->merges_.begin(), sheet->merges_.end(),
                            [&](const RangeRef& m) { return m.contains(here) && m.first != here; });
            lxw_row_t r = at.row - 1;
            lxw_col_t c = at.col - 1;
            lxw_format* format = formatFor(cell.format);
            lxw_error err = LXW_NO_ERROR;
            // An empty cell with the default format is not written at all.
            if (hidden || std::holds_alternative<std::monostate>(cell.value)) {
                if (format) err = worksheet_write_blank(ws, r, c, format);
            } else if (auto* text = std::get_if<std::string>(&cell.value)) {
                err = worksheet_write_string(ws, r, c, text->c_str(), format);
            } else if (auto* formula = std::get_if<Formula>(&cell.value)) {
                err = worksheet_write_formula(ws, r, c, formula->text.c_str(), format);
            } else if (auto* integer = std::get_if<std::int64_t>(&cell.value)) {
                // Integers go out as doubles, the only numeric type the library writes.
                err = worksheet_write_number(ws, r, c, double(*integer), format);
            } else {
                err = worksheet_write_number(ws, r, c, std::get<double>(cell.value), format);
            }
            if (err != LXW_NO_ERROR) check(err, where + ", cell " + cellName(at.row, at.col));
        }
    }
    // workbook_close writes the file and frees the workbook. The pointer is released first so that
    // WorkbookFree does not free it a second time.
    lxw_error err = workbook_close(book.release());
    if (err != LXW_NO_ERROR) throw Error("cannot save " + path_ + ": " + lxw_strerror(err));
}

}  // namespace spreadsheet
