/*
 * Builds the college course-plan form as a one-sheet workbook from a set of plan rows.
 * WriteCoursePlanReport drives it in a fixed order: the sheet named after the first plan's major,
 * the title rows, the two-row header, one row per plan line from writePlanRow, then the footer,
 * whose SUM formulas depend on where the data ended. Every writer shares the row layout: rows 1 to
 * 6 are headings, data starts at kFirstDataRow, and columns run A to kLastColumn. Integer counts
 * go through wholeNumber, so a bad value aborts the report instead of writing 0. Course name and
 * credit are looked up per row through one shared TGetAndFillItems.
 */
#include "business/course_plan_report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "business/item_lists.h"
#include "spreadsheet/workbook.h"

namespace business {

namespace {

using spreadsheet::Value;

const std::string kFont = "宋体";
constexpr int kFirstDataRow = 7;
// This is the 22nd column, matching the 22 entries of kHeader; rowRange, the header range and the
// border range all end here.
constexpr const char* kLastColumn = "V";

const std::array<const char*, 5> kNotes = {
    "1.非整学期开设课程，请在备注注明开设起始周。",
    "2.需临时使用多媒体教室的课程，请在备注中注明所需课时数。",
    "3.拟合班授课及排课的初步要求，请在备注栏注明。",
    "4.任课教师如未有合适人选可先空。",
    "5.若有不是\"专业培养方案教学计划进度表\"中对应年级学期课程者，请另页说明调整缘由，"
    "并经教研室主任审批同意后附后。",
};

// Row 5 text, row 6 text; a column without a row 6 text is merged over both rows.
struct HeaderColumn {
    const char* row5;
    const char* row6;
};
// Entries are columns A to V in order. A null row5 sits under a group heading that writeHeader
// merges across row 5 (F5:I5 and J5:O5).
const std::array<HeaderColumn, 22> kHeader = {{
    {"序号", nullptr},
    {"课程编号", nullptr},
    {"课程名称", nullptr},
    {"学分", nullptr},
    {"总学时", nullptr},
    {"学时分配", "理论课时"},
    {nullptr, "实践学时"},
    {nullptr, "集中实训（周）"},
    {nullptr, "周学时"},
    {"教室学时分配", "普通教室"},
    {nullptr, "多媒体教室"},
    {nullptr, "语音室"},
    {nullptr, "机房"},
    {nullptr, "实验室"},
    {nullptr, "实验室名称"},
    {"课程类别（公共课、专业基础课、专业课、实践实训课、选修课）", nullptr},
    {"开课程部门", nullptr},
    {"任课教师", nullptr},
    {"修读类别（必修、限选、非限选）", nullptr},
    {"考核形式（统考、随堂考、纯实践考）", nullptr},
    {"是否教学计划进度表对应开设课程", nullptr},
    {"备注", nullptr},
}};

// Column indexes are looked up once by name, so each data row reads its values by position.
struct PlanColumns {
    explicit PlanColumns(db::RowSet& plans)
        : major(plans.fieldIndex("专业")),
          grade(plans.fieldIndex("年级")),
          term(plans.fieldIndex("学期")),
          code(plans.fieldIndex("课程编号")),
          theory(plans.fieldIndex("理论学时")),
          practice(plans.fieldIndex("实践学时")),
          training(plans.fieldIndex("实训课")),
          weekly(plans.fieldIndex("周学时")),
          kind(plans.fieldIndex("课程类别")),
          study(plans.fieldIndex("修读类型")),
          exam(plans.fieldIndex("考核形式")),
          remark(plans.fieldIndex("备注")) {}
    int major, grade, term, code, theory, practice, training, weekly, kind, study, exam, remark;
};

// A count the form adds up: a text that is no whole number is an error, not a silent 0.
std::int64_t wholeNumber(const db::Value& value, const std::string& column) {
    const auto bad = [&] {
        return std::runtime_error("开课计划的" + column + "不是整数：" + db::toText(value));
    };
    if (db::isNull(value)) return 0;
    if (auto* n = std::get_if<std::int64_t>(&value)) return *n;
    if (auto* d = std::get_if<double>(&value)) {
        // Only whole doubles within ±1e15 pass, so 4.0 gives 4 while 4.5 throws; the bound keeps
        // the cast inside int64.
        if (std::trunc(*d) != *d || std::abs(*d) > 1e15) throw bad();
        return static_cast<std::int64_t>(*d);
    }
    // Any other value is read as text. Spaces are trimmed, and a blank text counts as 0. One
    // leading '+' is skipped because std::from_chars takes none. The rest must be digits to the
    // very end, so " 12 " gives 12, "+3" gives 3, and "12.5", "3 4" or a lone "+" throws.
    std::string text = std::get<std::string>(value);
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return 0;
    text = text.substr(begin, text.find_last_not_of(' ') - begin + 1);
    std::int64_t n = 0;
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, err] = std::from_chars(first, text.data() + text.size(), n);
    if (err != std::errc() || end != text.data() + text.size()) throw bad();
    return n;
}

// Numbers and non-empty texts go into the cell as they are; a null, an empty text or any other
// kind leaves the cell empty.
Value cellValue(const db::Value& value) {
    if (auto* n = std::get_if<std::int64_t>(&value)) return *n;
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* s = std::get_if<std::string>(&value); s && !s->empty()) return *s;
    return {};
}

// Codes stay texts, so a leading zero is not lost to a number.
Value textValue(const db::Value& value) {
    std::string text = db::toText(value);
    if (text.empty()) return {};
    return text;
}

// Counts UTF-8 lead bytes and stops at the byte where character number count+1 begins. For "abc"
// with count 2 it stops at index 2 and returns "ab"; a shorter text is returned whole.
std::string firstCharacters(const std::string& text, int count) {
    std::size_t at = 0;
    for (int n = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n++ == count) break;
    return text.substr(0, at);
}

// A major's name is not always a valid sheet name; the report must not fail on that.
std::string sheetNameFor(std::string major) {
    // Characters a sheet name may not hold become '_', e.g. "A/B" becomes "A_B".
    for (char& c : major)
        if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos) c = '_';
    // Cutting to 31 characters happens before apostrophes are stripped from both ends, so the
    // result can be shorter than 31. A name left empty falls back to Sheet1.
    major = firstCharacters(major, 31);
    while (!major.empty() && major.front() == '\'') major.erase(0, 1);
    while (!major.empty() && major.back() == '\'') major.pop_back();
    return major.empty() ? "Sheet1" : major;
}

std::string rowRange(int row) {
    return "A" + std::to_string(row) + ":" + kLastColumn + std::to_string(row);
}

void writeTitles(spreadsheet::Worksheet& sheet, const std::string& major,
                 const std::string& grade, const std::string& term) {
    // Rows 1 and 3 are each merged across A to V and centred; the text goes into column A, the
    // first cell of the merge.
    auto title = sheet.range(rowRange(1));
    title.setFontName(kFont);
    title.setFontStyle("加粗");
    title.setFontSize(18);
    title.merge();
    title.setHorizontalAlignment(spreadsheet::HAlign::Center);
    sheet.cell(1, 1).setValue(std::string("Brenlow学院开课计划"));

    auto line = sheet.range(rowRange(3));
    line.setFontName(kFont);
    line.setFontSize(14);
    line.merge();
    line.setHorizontalAlignment(spreadsheet::HAlign::Center);
    sheet.cell(3, 1).setValue("    " + major + "        专业        " + grade +
                              "       年级       " + term + "        学期");
}

void writeHeader(spreadsheet::Worksheet& sheet) {
    auto header = sheet.range("A5:V6");
    header.setFontName(kFont);
    header.setFontSize(9);
    header.setWrapText(true);
    header.setHorizontalAlignment(spreadsheet::HAlign::Center);
    // Row 6 is made tall for the wrapped sub-headings in the narrow columns.
    sheet.range("A6").setRowHeight(54);
    for (int col = 1; col <= int(kHeader.size()); ++col) {
        const HeaderColumn& h = kHeader[col - 1];
        if (h.row5) sheet.cell(5, col).setValue(std::string(h.row5));
        if (h.row6)
            sheet.cell(6, col).setValue(std::string(h.row6));
        else
            sheet.range(spreadsheet::RangeRef{{5, col}, {6, col}}).merge();
    }
    sheet.range("F5:I5").merge();
    sheet.range("J5:O5").merge();

    sheet.range("A1").setColumnWidth(4);
    sheet.range("B1").setColumnWidth(7);
    sheet.range("C1").setColumnWidth(11);
    sheet.range("D1:M1").setColumnWidth(3);
    sheet.range("S1:U1").setColumnWidth(7);
}

// Fills one data row. Column E is theory + practice + training, e.g. 32 + 16 + 0 = 48. Columns J
// to O, Q, R and U are left blank for hand entry.
void writePlanRow(spreadsheet::Worksheet& sheet, int row, std::int64_t number,
                  const db::RowSet& plans, int planRow, const PlanColumns& c,
                  TGetAndFillItems& lookup) {
    const auto at = [&](int column) { return plans.valueAt(planRow, column); };
    const std::string code = db::toText(at(c.code));
    const db::Params byCode{code};
    // All four counts are parsed before any cell is written, so a bad value throws while this row
    // is still empty, and the whole report stops.
    const std::int64_t theory = wholeNumber(at(c.theory), "理论学时");
    const std::int64_t practice = wholeNumber(at(c.practice), "实践学时");
    const std::int64_t training = wholeNumber(at(c.training), "实训课");
    const std::int64_t weekly = wholeNumber(at(c.weekly), "周学时");

    sheet.cell(row, 1).setValue(number);
    sheet.cell(row, 2).setValue(textValue(code));
    // Name and credit come from the Course table by the plan's code. A null or empty result leaves
    // the cell blank through cellValue.
    sheet.cell(row, 3).setValue(cellValue(lookup.GetFirstValue("Course", "课程", "编号 = ?", byCode)));
    sheet.cell(row, 4).setValue(cellValue(lookup.GetFirstValue("Course", "学分", "编号 = ?", byCode)));
    sheet.cell(row, 5).setValue(theory + practice + training);
    sheet.cell(row, 6).setValue(theory);
    sheet.cell(row, 7).setValue(practice);
    sheet.cell(row, 8).setValue(training);
    sheet.cell(row, 9).setValue(weekly);
    for (int col : {16, 19}) {  // course kind and study type: long texts in narrow columns
        auto cell = sheet.cell(row, col);
        cell.setValue(textValue(at(col == 16 ? c.kind : c.study)));
        cell.setHorizontalAlignment(spreadsheet::HAlign::Center);
        cell.setWrapText(true);
    }
    sheet.cell(row, 20).setValue(textValue(at(c.exam)));
    sheet.cell(row, 22).setValue(textValue(at(c.remark)));
}

// The totals row sits directly below the last data row. D and E to M get SUM formulas over row 7
// to the last data row. Letters come from 'a' + col − 1, so column 5 with last row 12 gives
// "=sum(e7:e12)", which holds only for single-letter columns.
void writeFooter(spreadsheet::Worksheet& sheet, int lastDataRow) {
    const int totals = lastDataRow + 1;
    const std::string last = std::to_string(lastDataRow);
    sheet.cell(totals, 3).setValue(std::string("总计"));
    sheet.cell(totals, 4).setValue(spreadsheet::Formula{"=sum(d7:D" + last + ")"});
    for (int col = 5; col <= 13; ++col) {
        const std::string letter(1, char('a' + col - 1));
        sheet.cell(totals, col).setValue(spreadsheet::Formula{"=sum(" + letter + "7:" + letter + last + ")"});
    }
    // Borders frame the header, the data and the totals row.
    sheet.range("A5:" + std::string(kLastColumn) + std::to_string(totals)).setBorders();

    // "注" goes in column A two rows below totals, and the five notes follow in column C on
    // consecutive rows, ending at totals + 6. The approval line at totals + 8 therefore leaves one
    // blank row.
    sheet.cell(totals + 2, 1).setValue(std::string("注"));
    for (int n = 0; n < int(kNotes.size()); ++n)
        sheet.cell(totals + 2 + n, 3).setValue(std::string(kNotes[n]));

    auto approval = sheet.range(rowRange(totals + 8));
    approval.merge();
    approval.setHorizontalAlignment(spreadsheet::HAlign::Center);
    approval.setFontName(kFont);
    approval.setFontSize(14);
    sheet.cell(totals + 8, 1).setValue(std::string(
        "教务处审批：         教学部审批：           教研室意见：              "));
}

}  // namespace

// The sheet name and title line come from firstRow; data rows then run from firstRow to the end of
// plans. E.g. firstRow 2 of 5 rows writes rows 7 to 9, numbered 1 to 3, with totals on row 10. The
// two checks guarantee at least one data row, so row − 1 is always a written row.
void WriteCoursePlanReport(db::Connection& connection, db::RowSet& plans, int firstRow,
                           const std::string& path) {
    if (plans.isEmpty()) throw std::runtime_error("没有可导出的开课计划");
    if (firstRow < 0 || firstRow >= plans.rowCount())
        throw std::runtime_error("没有第 " + std::to_string(firstRow + 1) + " 行开课计划");
    const PlanColumns columns(plans);
    TGetAndFillItems lookup(connection);

    const auto first = [&](int column) { return db::toText(plans.valueAt(firstRow, column)); };
    spreadsheet::Workbook book(path);
    auto& sheet = book.addWorksheet(sheetNameFor(first(columns.major)));
    writeTitles(sheet, first(columns.major), first(columns.grade), first(columns.term));
    writeHeader(sheet);

    int row = kFirstDataRow;
    for (int planRow = firstRow; planRow < plans.rowCount(); ++planRow, ++row)
        writePlanRow(sheet, row, row - kFirstDataRow + 1, plans, planRow, columns, lookup);
    writeFooter(sheet, row - 1);
    book.save();
}

// Grade and major are taken from the last row, while the report title uses firstRow. With no rows
// the name is only the prefix, the date and the extension. Control characters and \/:*?"<>| all
// become '_'.
std::string CoursePlanReportFileName(db::RowSet& plans, const std::string& isoDate) {
    std::string named;
    if (!plans.isEmpty()) {
        const int last = plans.rowCount() - 1;
        named = db::toText(plans.valueAt(last, plans.fieldIndex("年级"))) +
                db::toText(plans.valueAt(last, plans.fieldIndex("专业")));
    }
    named += isoDate;
    // Grade and major are typed by users; they must not lead the file into another folder.
    for (char& c : named)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return "开课计划表'" + named + ".xlsx";
}

}  // namespace business
