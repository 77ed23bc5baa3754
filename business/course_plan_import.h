#pragma once
// Course-plan lines from outside files into the staging table CoursePlanOriginTemp: the
// 22-column import template, the extraction of a range of source records into it, and the
// save of template rows as staging rows. The wizard and the headless tool share them.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/rowset.h"

namespace business {

inline constexpr int kTemplateColumns = 22;
// Columns c1 to c22 of one template row, at [0] to [21].
using TTemplateRow = std::array<std::string, kTemplateColumns>;

// The template's column titles, c1 to c22.
const std::array<std::string, kTemplateColumns>& TemplateTitles();

// The records `start` to `end` (counting from 1) of the source, each one's first
// `fieldCount` fields by position into c1 onwards; fields beyond c22 are left out. An end
// past the last record stops at the last; end < start gives none. Throws when the source
// has fewer than `fieldCount` fields.
std::vector<TTemplateRow> ExtractTemplateRows(const db::RowSet& source, int start, int end,
                                              int fieldCount);

// One staging row.
struct TCoursePlanOriginTemp {
    int FTempId = 0;
    std::string FPlanCode;        // 开课编号
    std::string FGrade;           // 年级
    std::string FMajor;           // 专业
    std::string FTerm;            // 学期
    std::string FCourseCode;      // 课程编号
    std::string FCourseName;      // 课程
    std::string FCourseFullName;  // 课程全称
    std::string FCategory;        // 课程类别
    std::string FOfferingDept;    // 开设教学部
    std::string FOfferingSection; // 开设教研室
    std::string FOfferingTeacher; // 开设教师
    std::string FSuggestedTerm;   // 建议开设学期
    bool FDiscontinued = false;   // 是否停开
    std::string FSuitableMajors;  // 适用专业
    float FCredit = 0;            // 学分
    int FWeeklyHours = 0;         // 周学时
    int FWeeks = 0;               // 周数
    int FTotalHours = 0;          // 总学时
    int FTheoryHours = 0;         // 理论学时
    int FPracticeHours = 0;       // 实践学时
    std::string FTraining;        // 实训课
    std::string FRoomRequirement; // 教室要求
    std::string FStudyType;       // 修读类型
    std::string FExamForm;        // 考核形式
    std::string FInProgressTable; // 教学进程表课程
    std::string FSyllabus;        // 教学大纲
    std::string FScheduleAdvice;  // 排课建议
    std::string FMemo;            // 备注
};

// What the wizard types besides the sheet: the lines' grade, major and term.
struct TImportTarget {
    std::string grade;
    std::string major;
    std::string term;
};

// A value of a template row that could not be read; it was saved as 0 (or empty).
struct TUnreadValue {
    int row = 0;         // template row, from 1
    std::string serial;  // its "序号" (c1)
    std::string column;  // the template title
    std::string text;    // what the cell held
};

class TCoursePlanOriginTempDBProcess {
public:
    explicit TCoursePlanOriginTempDBProcess(db::Connection& connection);

    // Splits an offering-department text into department and section and resolves the
    // department to the code of the first Dept whose 教学部 begins with it; an unknown
    // department without a section becomes the section.
    std::pair<std::string, std::string> SplitOfferingDept(const std::string& text);
    // Appends the staging row; FTempId receives its new key.
    void InsertRecord(TCoursePlanOriginTemp& record);

    // The record of one template row; every column is filled, a value that cannot be read
    // counts 0 (or empty) and is added to `unread`.
    TCoursePlanOriginTemp FillRecord(const TTemplateRow& row, int rowNumber,
                                     const TImportTarget& target, std::vector<TUnreadValue>& unread);

private:
    db::Connection& connection_;
};

struct TImportResult {
    int saved = 0;
    std::vector<TUnreadValue> unread;
    std::string error;  // the insert that stopped the save; empty when every row was saved
};

// Saves each template row as a staging row, in order, in one transaction. A row whose
// insert fails stops the save there: the rows before it stay, and the error is returned.
// `progress` hears the count of rows done after each row.
TImportResult SaveTemplateRows(db::Connection& connection, const std::vector<TTemplateRow>& rows,
                               const TImportTarget& target,
                               const std::function<void(int done)>& progress = {});

// "导入数据成功保存" + n + "条", then one line per value that could not be read.
std::vector<std::string> ImportReport(const TImportResult& result);

// The course table as the course import window lists it, in its order of columns; a column
// Course does not hold stays empty (and cannot be written).
std::string CourseImportGridSql(db::Connection& connection);

}  // namespace business
