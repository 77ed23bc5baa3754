#pragma once
// The week table of one teacher, class, room or teaching group: days across, lessons down,
// built from the placed periods a search found. Pure: the search window and the headless
// tool both draw what this gives.
#include <array>
#include <string>
#include <vector>

namespace business {

// One placed period as the search lists it.
struct TSearchRow {
    std::string FPeriod;  // 节时
    std::string FRoom;    // 教室
    std::string FTeachingGroup;
    std::string FCourse;
    bool FIsCombined = false;
    std::string FTeacher;  // 主讲教师
    std::string FMemo;
};

struct TWeekTable {
    static constexpr int kRows = 12;  // the title row, then lessons 1 to 11
    static constexpr int kCols = 9;   // 午别, 节次, then the seven days
    static constexpr int kFixedCols = 2;

    // A merged block of one column, top to bottom; it shows its top cell's text.
    struct Block {
        int col = 0, top = 0, bottom = 0;
        bool operator==(const Block&) const = default;
    };

    std::array<std::array<std::string, kCols>, kRows> cells;  // [row][col]
    std::vector<Block> blocks;         // in the order added; a cell belongs to the first
    std::vector<std::string> skipped;  // period names that name no day and lesson

    // The bottom row of the block whose top cell this is; the cell's own row when none.
    int blockBottom(int col, int row) const;
    // True for a cell a block above covers (it shows nothing of its own).
    bool insideBlock(int col, int row) const;
};

// The rows must come in the search's order (by day, then period name, then the other
// columns); they are walked from the last to the first, so each day's periods come falling.
// A period's day is its first character ("一" to "日"), its lesson the digit at its third
// GBK byte, plus one for a name ending "S" rather than "D"; a name that breaks one of
// these rules is skipped and listed in `skipped`. Equal lessons in neighbouring periods of
// one day show once, merged over two, three or four rows ("三节连上" in a "90" period over
// three); a single period shows with "(D)" or "(S)". Lessons sharing a period show in one
// cell, joined with "；".
TWeekTable BuildWeekTable(const std::vector<TSearchRow>& rows);

// The text a lesson shows: course, a line break, group, teacher, room and remark.
std::string WeekTableText(const TSearchRow& row);

}  // namespace business
