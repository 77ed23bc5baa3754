#pragma once
#include <string>

namespace spreadsheet {

// A cell's number as text: its shortest exact form ("3", "2.5", "1E+20"); whole numbers a
// workbook holds exactly are written out in full, never as "1E+14"; no "-0".
std::string numberText(double number);

}  // namespace spreadsheet
