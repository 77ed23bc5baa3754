/*
 * Turns the rows of an outside sheet into staging rows of CoursePlanOriginTemp.
 * ExtractTemplateRows copies a range of source records into 22-text rows by position.
 * SaveTemplateRows then builds each row's record with FillRecord and inserts it with InsertRecord.
 * FillRecord parses the numbers, splits the offering department through SplitOfferingDept, and
 * derives the weeks, the room text and a suggested term. Values that cannot be read become 0 or
 * empty and are collected for ImportReport, which lists them after the count saved; the text
 * helpers count UTF-8 characters, not bytes.
 */
#include "business/course_plan_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "db/query.h"
#include "db/transaction.h"

namespace business {

namespace {

// Template columns c1 to c22 by number.
enum Column {
    // cSerial is 1, so each following name is one more, up to cMemo at 22, and a row's cell for
    // column c is row[c - 1].
    cSerial = 1, cCourseCode, cCourseName, cCredit, cTotalHours, cTheoryHours, cPracticeHours,
    cTraining, cWeeklyHours, cCommonRoom, cMultimediaRoom, cLanguageRoom, cComputerRoom,
    cLabHours, cLabName, cCategory, cOfferingDept, cTeacher, cStudyType, cExamForm,
    cInProgressTable, cMemo
};

std::string trimmed(std::string_view s) {
    // The ideographic space is matched as its whole three-byte sequence, so it is never cut in
    // half.
    constexpr std::string_view kBlanks[] = {" ", "\t", "\r", "\n", "\xE3\x80\x80"};  // and the ideographic space
    // The outer loop repeats until a pass removes nothing, so mixed runs of blanks at either end
    // all go.
    for (bool moved = true; moved && !s.empty();) {
        moved = false;
        for (std::string_view blank : kBlanks) {
            if (s.starts_with(blank)) s.remove_prefix(blank.size()), moved = true;
            if (s.ends_with(blank)) s.remove_suffix(blank.size()), moved = true;
        }
    }
    return std::string(s);
}

std::optional<double> readNumber(const std::string& text) {
    const std::string t = trimmed(text);
    double value = 0;
    // A leading '+' is stepped over because from_chars does not accept it; a '-' is read by
    // from_chars itself.
    const char* first = t.data() + (!t.empty() && t.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    // Trailing text, an empty string, and infinities or NaN all give no value, so "12学时" is not
    // read as 12.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> readInteger(const std::string& text) {
    const auto value = readNumber(text);
    // The value must be whole and its magnitude at most the int maximum: "16.0" gives 16, "16.5"
    // gives none.
    if (!value || std::trunc(*value) != *value || std::fabs(*value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// Characters, not bytes: the first `count` characters, or those from `from` on.
std::string characters(const std::string& text, std::size_t from, std::size_t count) {
    // start and end default to the string's end, so a `from` past the last character gives an
    // empty string.
    std::size_t start = text.size(), end = text.size(), n = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are skipped, so i stops only where a character begins, and
        // also at i == size, which lets a run reach the end of the text.
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (n == from) start = std::min(start, i);
        if (n == from + count) {
            end = i;
            break;
        }
        ++n;
    }
    // For "课程名", from 1 and count 1 give bytes 3 to 6, the character "程".
    return start >= end ? std::string() : text.substr(start, end - start);
}

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    // Each byte that is not a continuation byte begins a character.
    for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
    return n;
}

// 2 × (the term's first two digits − the grade's last two) + the term's third digit: the
// term of the course of study in which a line without a course code is offered.
std::optional<std::string> suggestedTerm(const std::string& term, const std::string& grade) {
    const std::size_t gradeLength = characterCount(grade);
    if (characterCount(term) < 3 || gradeLength < 2) return std::nullopt;
    const auto year = readInteger(characters(term, 0, 2));
    const auto half = readInteger(characters(term, 2, 1));
    const auto entry = readInteger(characters(grade, gradeLength - 2, 2));
    // A non-digit character in any of the three parts makes readInteger fail, and then no term is
    // suggested.
    if (!year || !half || !entry) return std::nullopt;
    // Term "231" and grade "2021" give 2 × (23 − 21) + 1 = 5.
    return std::to_string(2 * (*year - *entry) + *half);
}

db::Value yesNo(bool value) { return std::int64_t{value ? 1 : 0}; }

}  // namespace

const std::array<std::string, kTemplateColumns>& TemplateTitles() {
    static const std::array<std::string, kTemplateColumns> titles = {
        "序号",   "课程编号", "课程名称", "学分",   "总学时",   "理论课时", "实践课时", "集中实训",
        "周学时", "普通教室", "多媒体教室", "语音室", "机房",     "实验室",   "实验室名称", "课程类别",
        "开课部门", "任课教师", "修读类型", "考核方式", "是否教学计划进度表对应开设课程", "备注"};
    return titles;
}

std::vector<TTemplateRow> ExtractTemplateRows(const db::RowSet& source, int start, int end,
                                              int fieldCount) {
    // A count larger than the source's fields is an error; a count above 22 is then cut to 22.
    if (fieldCount > source.fieldCount())
        throw db::Error("栏数 " + std::to_string(fieldCount) + " 大于数据表的栏数 " +
                        std::to_string(source.fieldCount()));
    const int fields = std::min(fieldCount, kTemplateColumns);
    std::vector<TTemplateRow> rows;
    // Records count from 1, so record r is row r - 1 of the source; a start below 1 begins at the
    // first record.
    for (int record = std::max(start, 1); record <= end && record <= source.rowCount(); ++record) {
        TTemplateRow row;
        for (int f = 0; f < fields; ++f) row[f] = source.displayText(record - 1, f);
        rows.push_back(std::move(row));
    }
    return rows;
}

TCoursePlanOriginTempDBProcess::TCoursePlanOriginTempDBProcess(db::Connection& connection)
    : connection_(connection) {
    connection_.ensureOpen();
}

std::pair<std::string, std::string> TCoursePlanOriginTempDBProcess::SplitOfferingDept(
    const std::string& offering) {
    const std::string text = trimmed(offering);
    std::string dept, section;
    // splitAt is called only once its mark has been found, so `at` is a valid position; the text
    // before the mark goes to the department and the rest to the section.
    const auto splitAt = [&](std::string_view mark) {
        const std::size_t at = text.find(mark);
        dept = text.substr(0, at);
        section = text.substr(at + mark.size());
    };
    if (text.empty()) return {dept, section};
    // "教学部" is tried before "部" because it also contains "部": "基础教学部数学组" splits into "基础" and
    // "数学组". A text with "室" but no "部" is a section alone, and anything else is a department.
    if (text.find("教学部") != std::string::npos)
        splitAt("教学部");
    else if (text.find("部") != std::string::npos)
        splitAt("部");
    else if (text.find("室") != std::string::npos)
        section = text;
    else
        dept = text;

    if (!dept.empty()) {
        // The department is matched as a prefix of 教学部, with its own wildcards escaped, and the
        // lowest ID wins when several match.
        const db::Value code = connection_.scalar(
            "SELECT 编号 FROM Dept WHERE 教学部 LIKE ? ESCAPE '\\' ORDER BY ID LIMIT 1",
            {db::escapeLike(dept) + "%"});
        if (!db::isNull(code)) {
            dept = db::toText(code);
        } else if (section.empty()) {
            section = dept;
            dept.clear();
        }
    }
    return {dept, section};
}

TCoursePlanOriginTemp TCoursePlanOriginTempDBProcess::FillRecord(const TTemplateRow& row, int rowNumber,
                                                                 const TImportTarget& target,
                                                                 std::vector<TUnreadValue>& unread) {
    const auto c = [&](int column) -> const std::string& { return row[column - 1]; };
    const auto unreadable = [&](const std::string& column, const std::string& text) {
        unread.push_back({rowNumber, c(cSerial), column, text});
    };
    // A blank cell counts 0; a cell that holds no whole number counts 0 and is reported.
    const auto integer = [&](int column) {
        if (trimmed(c(column)).empty()) return 0;
        if (auto n = readInteger(c(column))) return *n;
        unreadable(TemplateTitles()[column - 1], c(column));
        return 0;
    };
    // A line with no course code gets a suggested term and the target major as its suitable
    // majors; lines with a code leave both empty.
    const bool noCourseCode = trimmed(c(cCourseCode)).empty();

    TCoursePlanOriginTemp r;
    r.FPlanCode = c(cSerial);
    r.FGrade = target.grade;
    r.FMajor = target.major;
    r.FTerm = target.term;
    r.FCourseCode = c(cCourseCode);
    r.FCourseFullName = c(cCourseName);
    r.FCategory = c(cCategory);
    std::tie(r.FOfferingDept, r.FOfferingSection) = SplitOfferingDept(c(cOfferingDept));
    if (noCourseCode) {
        // When the term and grade cannot give a term, that pair itself is reported as the
        // unreadable value.
        if (auto term = suggestedTerm(target.term, target.grade))
            r.FSuggestedTerm = *term;
        else
            unreadable("建议开设学期", "学期 " + target.term + "，年级 " + target.grade);
        r.FSuitableMajors = target.major;
    }
    if (!trimmed(c(cCredit)).empty()) {
        if (auto credit = readNumber(c(cCredit)))
            r.FCredit = static_cast<float>(*credit);
        else
            unreadable(TemplateTitles()[cCredit - 1], c(cCredit));
    }
    r.FWeeklyHours = integer(cWeeklyHours);
    r.FTotalHours = integer(cTotalHours);
    // Weeks come from integer division: 64 total hours at 4 a week give 16, 70 give 17, and a
    // weekly count of 0 or less gives 0.
    r.FWeeks = r.FWeeklyHours > 0 ? r.FTotalHours / r.FWeeklyHours : 0;
    r.FTheoryHours = integer(cTheoryHours);
    r.FPracticeHours = integer(cPracticeHours);
    r.FTraining = c(cTraining);
    // Each room cell follows its label even when blank, so "1" and "2" in the first two cells give
    // "普1,多2,语音,机,实验"; the lab name is followed directly by the lab hours.
    r.FRoomRequirement = "普" + c(cCommonRoom) + ",多" + c(cMultimediaRoom) + ",语音" +
                         c(cLanguageRoom) + ",机" + c(cComputerRoom) + ",实验" + c(cLabName) +
                         c(cLabHours);
    r.FStudyType = c(cStudyType);
    r.FExamForm = c(cExamForm);
    r.FInProgressTable = c(cInProgressTable);
    // The teacher column is stored as the scheduling advice, and FOfferingTeacher stays empty.
    r.FScheduleAdvice = c(cTeacher);
    r.FMemo = c(cMemo);
    return r;
}

void TCoursePlanOriginTempDBProcess::InsertRecord(TCoursePlanOriginTemp& r) {
    connection_.execute(
        "INSERT INTO CoursePlanOriginTemp (开课编号, 年级, 专业, 学期, 课程编号, 课程, 课程全称, "
        "课程类别, 开设教学部, 开设教研室, 开设教师, 建议开设学期, 是否停开, 适用专业, 学分, 周学时, "
        "周数, 总学时, 理论学时, 实践学时, 实训课, 教室要求, 修读类型, 考核形式, 教学进程表课程, "
        "教学大纲, 排课建议, 备注) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.FPlanCode, r.FGrade, r.FMajor, r.FTerm, r.FCourseCode, r.FCourseName, r.FCourseFullName,
         r.FCategory, r.FOfferingDept, r.FOfferingSection, r.FOfferingTeacher, r.FSuggestedTerm,
         yesNo(r.FDiscontinued), r.FSuitableMajors, static_cast<double>(r.FCredit),
         std::int64_t{r.FWeeklyHours}, std::int64_t{r.FWeeks}, std::int64_t{r.FTotalHours},
         std::int64_t{r.FTheoryHours}, std::int64_t{r.FPracticeHours}, r.FTraining,
         r.FRoomRequirement, r.FStudyType, r.FExamForm, r.FInProgressTable, r.FSyllabus,
         r.FScheduleAdvice, r.FMemo});
    r.FTempId = static_cast<int>(connection_.lastInsertId());
}

TImportResult SaveTemplateRows(db::Connection& connection, const std::vector<TTemplateRow>& rows,
                               const TImportTarget& target,
                               const std::function<void(int done)>& progress) {
    TImportResult result;
    TCoursePlanOriginTempDBProcess store(connection);
    // One transaction keeps a large sheet fast; a failed row stops the save and the rows
    // before it are kept. Each row is a savepoint of its own: a server spoils the whole
    // transaction at a failed statement unless it is undone alone.
    db::Transaction tx(connection);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int rowNumber = static_cast<int>(i) + 1;
        // The record is filled before its insert is tried, so a row that then fails still has its
        // unreadable values in result.unread.
        TCoursePlanOriginTemp record = store.FillRecord(rows[i], rowNumber, target, result.unread);
        try {
            db::Transaction row(connection);
            store.InsertRecord(record);
            row.commit();
        } catch (const std::exception& e) {
            result.error = "第" + std::to_string(rowNumber) + "行（序号" + rows[i][0] + "）无法保存：" + e.what();
            break;
        }
        ++result.saved;
        // progress hears the count saved so far, not the index of the row.
        if (progress) progress(result.saved);
    }
    if (!connection.inTransaction()) {  // the engine gave the whole transaction up
        // Nothing of the transaction is kept then, so the count is reset to 0 while any error set
        // above stays in the result.
        result.saved = 0;
        return result;
    }
    tx.commit();
    return result;
}

namespace {

// A value as a message shows it: its first characters, and how long it is when it goes on.
std::string shortened(const std::string& text) {
    constexpr std::size_t kShown = 60;  // characters
    // end becomes the byte offset where character 61 begins; total counts every character.
    std::size_t end = 0, characters = 0, total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kShown) end = i;
        ++total;
    }
    if (total <= kShown) return text;
    // A 75-character value shows its first 60 characters, then "…（共75字）".
    return text.substr(0, end) + "…（共" + std::to_string(total) + "字）";
}

}  // namespace

std::vector<std::string> ImportReport(const TImportResult& result) {
    // The first line is the count saved; each unreadable value follows in the order it was found.
    std::vector<std::string> lines{"导入数据成功保存" + std::to_string(result.saved) + "条"};
    for (const auto& u : result.unread)
        lines.push_back("第" + std::to_string(u.row) + "行（序号" + shortened(u.serial) + "）" + u.column +
                        "无法读取：“" + shortened(u.text) + "”");
    return lines;
}

std::string CourseImportGridSql(db::Connection& connection) {
    static const char* const kColumns[] = {
        "ID",     "编号",   "课程",     "课程全称", "课程类别", "开设教学部", "开设教研室", "开设教师",
        "建议开设学期", "是否停开", "适用专业", "学分", "周学时", "周数",   "总学时",   "理论学时",
        "实践学时", "实训课", "教室要求", "修读类型", "考核形式", "教学大纲", "排课建议", "备注"};
    // Each column is checked against those Course holds; a missing one is selected as NULL under
    // its own name, so the grid keeps all 24 columns in this order.
    const std::vector<std::string> held = connection.columnNames("Course");
    std::string sql;
    for (const char* column : kColumns) {
        sql += sql.empty() ? "SELECT " : ", ";
        const bool holds = std::find(held.begin(), held.end(), column) != held.end();
        sql += holds ? db::quoteName(column) : "NULL AS " + db::quoteName(column);
    }
    return sql + " FROM Course";
}

}  // namespace business
