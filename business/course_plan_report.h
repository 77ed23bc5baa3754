#pragma once
// The college's course-plan form as a workbook: title, a line naming major, grade and term,
// a two-row header of 22 columns, one row per plan line, a totals row with sum formulas,
// five notes and the approval line.
#include <string>

#include "db/connection.h"
#include "db/rowset.h"

namespace business {

// Writes rows `firstRow` to the last of `plans` (rows of vCoursePlan, or any set with its
// columns) into a new workbook at `path`, which must be free (spreadsheet/output_path.h).
// Errors of the writer or the data reach the caller.
void WriteCoursePlanReport(db::Connection& connection, db::RowSet& plans, int firstRow,
                           const std::string& path);

// "开课计划表'" + grade + major + isoDate + ".xlsx", from the last plan row.
std::string CoursePlanReportFileName(db::RowSet& plans, const std::string& isoDate);

}  // namespace business
