/*
 * Formats a double as display text: whole numbers below 1e15 in fixed notation, others in shortest
 * general form with an uppercase exponent mark.
 */
#include "spreadsheet/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace spreadsheet {

std::string numberText(double number) {
    // Turns -0 into +0, since -0 == 0 holds.
    if (number == 0) number = 0;
    char buffer[400];
    auto format = std::floor(number) == number && std::fabs(number) < 1e15
                      ? std::chars_format::fixed
                      : std::chars_format::general;
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, number, format).ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');  // as Excel shows it: "1E+20"
    return text;
}

}  // namespace spreadsheet
