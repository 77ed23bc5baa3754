/*
 * Writes a static site of timetables: a style sheet, one page per class, teacher and room that has
 * placed lessons, and an index grouped by department. Each page holds both a week table and a
 * per-day list built from the same sheet, and the style sheet shows one or the other by screen
 * width. Both views go through cellLessons, which merges equal lessons of a spanned cell into one
 * entry with all its periods. Both also use lessonHtml, whose links are named by SitePageName
 * exactly as the pages are written. All writing happens inside WriteFolderWhole's callback.
 */
#include "business/timetable_site.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "business/published_folder.h"
#include "business/timetable_sheet.h"
#include "db/query.h"

namespace business {

namespace fs = std::filesystem;

namespace {

// Marks a folder as a site written here, so that a second run may replace it.
const char* const kMarker = ".timetable-site";

// Below 40em the week table is hidden and the day list shown; print hides the navigation and lays
// pages out A4 landscape with links drawn as plain text.
const char* const kStyle = R"(body { font-family: "Noto Sans CJK SC", "Microsoft YaHei", sans-serif; margin: 0.5em; }
h1 { font-size: 1.2em; }
nav, footer { font-size: 0.85em; color: #555; }
footer { margin-top: 0.5em; }
.week { overflow-x: auto; }
table { border-collapse: collapse; min-width: 42em; width: 100%; table-layout: fixed; font-size: 0.8em; }
col.fixed { width: 3em; }
th, td { border: 1px solid #888; padding: 0.2em; vertical-align: middle; text-align: center; }
th, td.half, td.number { background: #eee; }
.lesson + .lesson { border-top: 1px dashed #aaa; margin-top: 0.2em; }
.course { font-weight: bold; }
ul.names { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 0.3em 1em; }
.days { display: none; }
.days h2 { font-size: 1em; margin: 0.8em 0 0.3em; }
ul.day { list-style: none; padding: 0; margin: 0; }
ul.day li { display: flex; gap: 0.6em; padding: 0.3em 0; border-bottom: 1px solid #ddd; }
.when { flex: 0 0 4.5em; color: #555; }
@media screen and (max-width: 40em) {
  .week { display: none; }
  .days { display: block; }
}
@media print {
  nav { display: none; }
  @page { size: A4 landscape; margin: 10mm; }
  body { margin: 0; }
  .week { overflow: visible; }
  table { min-width: 0; font-size: 9pt; }
  a { color: inherit; text-decoration: none; }
}
)";

// Replaces the five characters that matter in HTML text and quoted attributes with entities; every
// other byte, UTF-8 included, passes through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

struct KindPages {
    TSheetKind kind;
    const char* prefix;
};
// This order is the order pages are built in and the order kinds appear within each index section;
// the prefix starts each page's file name, so written files and links must use the same one.
constexpr KindPages kKinds[] = {{TSheetKind::Class, "class"}, {TSheetKind::Teacher, "teacher"}, {TSheetKind::Room, "room"}};

std::string link(const char* prefix, const std::string& name) {
    // The file name is escaped too, since it sits inside a quoted attribute.
    return "<a href=\"" + escaped(SitePageName(prefix, name)) + "\">" + escaped(name) + "</a>";
}

// Opens the body that footer closes; style.css is linked relatively because it is written at the
// site's root beside every page.
std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\" />\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n<title>" +
           escaped(title) + "</title>\n<link rel=\"stylesheet\" href=\"style.css\" />\n</head>\n<body>\n";
}

// A lesson: course, then its classes, teacher and room as links, the remark last.
std::string lessonHtml(const char* cssClass, const TSheetLesson& lesson, const std::vector<std::string>& periods) {
    std::string periodList;
    // data-periods holds the space-joined names of every period the entry stands for.
    for (const auto& p : periods) periodList += (periodList.empty() ? "" : " ") + p;
    std::string html = std::string("<div class=\"") + cssClass + "\" data-periods=\"" + escaped(periodList) +
                       "\"><span class=\"course\">" + escaped(lesson.row.FCourse) + "</span><br />";
    for (const auto& c : lesson.classes) html += link("class", c) + " ";
    html += link("teacher", lesson.row.FTeacher) + " " + link("room", lesson.row.FRoom);
    if (!lesson.row.FMemo.empty()) html += " " + escaped(lesson.row.FMemo);
    return html + "</div>";
}

struct ShownLesson {
    const TSheetLesson* lesson;
    std::vector<std::string> periods;
};

// The lessons a day cell lists from its rows: an equal lesson of a merged run once, with
// all its periods.
std::vector<ShownLesson> cellLessons(const TTimetableSheet& sheet, int col, int top, int bottom) {
    std::vector<ShownLesson> shown;
    for (const auto& lesson : sheet.lessons) {
        // Only lessons in this column whose row lies in top..bottom count; two with equal
        // WeekTableText, e.g. one course in rows 3 and 4 of a spanned cell, become one entry with
        // both periods, in sheet order.
        if (lesson.col != col || lesson.tableRow < top || lesson.tableRow > bottom) continue;
        const std::string text = WeekTableText(lesson.row);
        auto it = std::find_if(shown.begin(), shown.end(),
                               [&](const ShownLesson& s) { return WeekTableText(s.lesson->row) == text; });
        // insert returns an iterator to the new entry, so the next line appends the period either
        // way.
        if (it == shown.end()) it = shown.insert(shown.end(), {&lesson, {}});
        it->periods.push_back(lesson.row.FPeriod);
    }
    return shown;
}

// The week table's rows and blocks, for a screen wide enough and for print.
std::string weekHtml(const TTimetableSheet& sheet) {
    const TWeekTable& t = sheet.table;
    std::string html = "<div class=\"week\"><table>\n<colgroup><col class=\"fixed\" /><col class=\"fixed\" /><col span=\"" +
                       std::to_string(TWeekTable::kCols - TWeekTable::kFixedCols) + "\" /></colgroup>\n<tr>";
    for (int col = 0; col < TWeekTable::kCols; ++col) html += "<th>" + escaped(t.cells[0][col]) + "</th>";
    html += "</tr>\n";
    for (int row = 1; row < TWeekTable::kRows; ++row) {
        html += "<tr>";
        for (int col = 0; col < TWeekTable::kCols; ++col) {
            // Rows covered by a block above are skipped because that block's cell already spans
            // them; a block from row 3 to 4 writes one td with rowspan 2.
            if (t.insideBlock(col, row)) continue;
            const int bottom = t.blockBottom(col, row);
            html += "<td";
            if (bottom > row) html += " rowspan=\"" + std::to_string(bottom - row + 1) + "\"";
            // The two fixed columns hold labels, not lessons, so they are written as plain text
            // cells.
            if (col < TWeekTable::kFixedCols) {
                html += std::string(" class=\"") + (col == 0 ? "half" : "number") + "\">" + escaped(t.cells[row][col]) +
                        "</td>";
                continue;
            }
            html += ">";
            for (const auto& shown : cellLessons(sheet, col, row, bottom))
                html += lessonHtml("lesson", *shown.lesson, shown.periods);
            html += "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table></div>\n";
}

// The same lessons day after day, for a phone's width, where seven columns do not fit.
std::string dayListHtml(const TTimetableSheet& sheet) {
    const TWeekTable& t = sheet.table;
    std::string html = "<div class=\"days\">\n";
    for (int col = TWeekTable::kFixedCols; col < TWeekTable::kCols; ++col) {
        std::string day;
        for (int row = 1; row < TWeekTable::kRows; ++row) {
            if (t.insideBlock(col, row)) continue;
            const int bottom = t.blockBottom(col, row);
            // The label joins column 1 of the block's top and bottom rows, e.g. cells 3 and 4 give
            // 3–4; a single row shows just its own.
            const std::string lessons = t.cells[row][1] + (bottom > row ? "–" + t.cells[bottom][1] : "");
            for (const auto& shown : cellLessons(sheet, col, row, bottom))
                day += "<li><span class=\"when\">第" + escaped(lessons) + "节</span>" +
                       lessonHtml("day-lesson", *shown.lesson, shown.periods) + "</li>\n";
        }
        // Days with no lessons get no heading.
        if (!day.empty())
            html += "<h2>星期" + escaped(t.cells[0][col]) + "</h2>\n<ul class=\"day\">\n" + day + "</ul>\n";
    }
    return html + "</div>\n";
}

std::string footer(const std::string& printedOn) {
    return "<footer>打印日期：" + escaped(printedOn) + "</footer>\n</body>\n</html>\n";
}

// name → department, for the index.
std::map<std::string, std::string> departments(db::Connection& connection, TSheetKind kind) {
    // For classes and teachers the stored department is looked up in Dept for its name, falling
    // back to the stored value, then to ''; rooms use their own column.
    const char* sql =
        kind == TSheetKind::Class
            ? "SELECT cl.班级, COALESCE(d.教学部, cl.教学部, '') FROM Class cl LEFT JOIN Dept d ON d.编号 = cl.教学部"
        : kind == TSheetKind::Teacher
            ? "SELECT t.姓名, COALESCE(d.教学部, t.所在部门, '') FROM Teacher t LEFT JOIN Dept d ON d.编号 = t.所在部门"
            : "SELECT 教室, COALESCE(主用教学部, '') FROM Room";
    db::Query q(connection);
    q.open(sql);
    std::map<std::string, std::string> of;
    // emplace keeps the first row when a name appears twice.
    for (int r = 0; r < q.rowCount(); ++r) of.emplace(db::toText(q.row(r)[0]), db::toText(q.row(r)[1]));
    return of;
}

}  // namespace

std::string SitePageName(const char* prefix, const std::string& name) {
    return PublishedFileName(prefix, name, ".html");
}

int WriteTimetableSite(db::Connection& connection, const std::string& folder, const std::string& college,
                       const std::string& term, const std::string& printedOn) {
    // Counts only timetable pages; style.css and index.html are not included.
    int pages = 0;
    WriteFolderWhole(folder, kMarker, "课表网站", [&](const fs::path& fresh) {
        WritePublishedFile(fresh / "style.css", kStyle);
        std::string index = head(college + " " + term + "学期 课表") + "<h1>" + escaped(college) + " " +
                            escaped(term) + "学期 课表</h1>\n";
        // department → kind → names
        std::map<std::string, std::map<int, std::vector<std::string>>> byDept;
        for (const auto& k : kKinds) {
            const auto names = SheetNames(connection, k.kind);
            const auto deptOf = departments(connection, k.kind);
            for (const auto& sheet : BuildTimetableSheets(connection, k.kind, names, college, term)) {
                std::string page = head(sheet.title) + "<nav><a href=\"index.html\">全部课表</a></nav>\n<h1>" +
                                   escaped(sheet.title) + "</h1>\n" + weekHtml(sheet) + dayListHtml(sheet) +
                                   footer(printedOn);
                WritePublishedFile(fresh / SitePageName(k.prefix, sheet.name), page);
                ++pages;
                const auto dept = deptOf.find(sheet.name);
                // A name the department lookup lacks falls under the empty key; kinds are keyed by
                // their enum value so sections can list them in kKinds order.
                byDept[dept == deptOf.end() ? std::string() : dept->second][static_cast<int>(k.kind)].push_back(sheet.name);
            }
        }
        const auto section = [&index](const std::string& title, const std::map<int, std::vector<std::string>>& kinds) {
            index += "<section>\n<h2>" + escaped(title) + "</h2>\n";
            for (const auto& k : kKinds) {
                const auto found = kinds.find(static_cast<int>(k.kind));
                if (found == kinds.end()) continue;
                index += std::string("<h3>") + SheetCaption(k.kind) + "</h3>\n<ul class=\"names\">";
                for (const auto& name : found->second) index += "<li>" + link(k.prefix, name) + "</li>";
                index += "</ul>\n";
            }
            index += "</section>\n";
        };
        // The map yields departments in the byte order of their names; skipping the empty key here
        // lets it be written separately afterwards.
        for (const auto& [dept, kinds] : byDept)
            if (!dept.empty()) section(dept, kinds);
        // Names of no department come last.
        if (const auto none = byDept.find(""); none != byDept.end()) section("其他", none->second);
        // Written after every page, once byDept is complete.
        WritePublishedFile(fresh / "index.html", index + footer(printedOn));
    });
    return pages;
}

}  // namespace business
