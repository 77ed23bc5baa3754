#include "business/week_table.h"

#include <algorithm>
#include <utility>

#include "business/college_timetable.h"
#include "db/schema.h"

namespace business {

namespace {

const std::array<std::string, 7> kDays = {"一", "二", "三", "四", "五", "六", "日"};

// Column and row of a period name; false when it names no day and lesson.
bool placeOf(const std::string& name, int& col, int& row, char& half) {
    int day = 0;
    if (!PeriodPlace(name, day, row)) return false;
    half = name.back();
    col = day + TWeekTable::kFixedCols;
    return row >= 1;  // row 0 holds the titles
}

class Walk {
public:
    explicit Walk(TWeekTable& table) : table_(table) {}

    // Like the grid's blocks: one reaching beyond the last row is not added.
    void addBlock(int col, int top, int bottom) {
        if (bottom < TWeekTable::kRows) table_.blocks.push_back({col, top, bottom});
    }
    void removeBlockAt(int col, int row) {
        auto& blocks = table_.blocks;
        const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const TWeekTable::Block& b) {
            return b.col == col && row >= b.top && row <= b.bottom;
        });
        if (found != blocks.end()) blocks.erase(found);
    }

    // The text of every lesson of one period.
    void place(const std::string& period, const std::string& text) {
        const std::string name = db::schema::trimmedPeriodName(period);
        int col = 0, row = 0;
        char half = 0;
        if (!placeOf(name, col, row, half)) {
            auto& skipped = table_.skipped;
            if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) skipped.push_back(name);
            return;
        }
        std::string& cell = table_.cells[row][col];
        // A run goes on only from the period just below in the same day: equal lessons of
        // another day, or further down the day, are lessons of their own.
        const bool next = col == col_ && row == row_ - 1;
        if (text != previous_ || row >= 11 || !next) {
            cell = text + "(" + half + ")";
            run_.clear();
            runOfThree_.clear();
        } else if (text != run_) {
            const bool three = name.find("90") != std::string::npos &&
                               text.find("三节连上") != std::string::npos;
            addBlock(col, row, row + (three ? 2 : 1));
            runOfThree_.clear();
            cell = text;
            run_ = text;
        } else {
            removeBlockAt(col, row + 1);
            addBlock(col, row, row + (text != runOfThree_ ? 2 : 3));
            runOfThree_ = text;
            cell = text;
            run_ = text;
        }
        previous_ = text;
        col_ = col;
        row_ = row;
    }

private:
    TWeekTable& table_;
    std::string previous_, run_, runOfThree_;
    int col_ = -1, row_ = -1;
};

}  // namespace

std::string WeekTableText(const TSearchRow& row) {
    return row.FCourse + " \n" + row.FTeachingGroup + " " + row.FTeacher + " " + row.FRoom + " " + row.FMemo;
}

TWeekTable BuildWeekTable(const std::vector<TSearchRow>& rows) {
    TWeekTable table;
    auto& titles = table.cells[0];
    titles[0] = "午别";
    titles[1] = "节次";
    std::copy(kDays.begin(), kDays.end(), titles.begin() + TWeekTable::kFixedCols);
    const struct {
        const char* text;
        int top, bottom;
    } halves[] = {{"上午", 1, 4}, {"下午", 5, 8}, {"晚", 9, 11}};
    for (const auto& h : halves) {
        table.cells[h.top][0] = h.text;
        table.blocks.push_back({0, h.top, h.bottom});
    }
    Walk walk(table);
    // Lessons sharing a period (a class split over two rooms) show together, none dropped;
    // the search's order keeps them next to each other.
    std::vector<std::pair<std::string, std::string>> periods;  // name, text
    for (const auto& row : rows) {
        if (!periods.empty() && periods.back().first == row.FPeriod)
            periods.back().second += "；" + WeekTableText(row);
        else
            periods.emplace_back(row.FPeriod, WeekTableText(row));
    }
    for (auto it = periods.rbegin(); it != periods.rend(); ++it) walk.place(it->first, it->second);
    for (int r = 1; r < TWeekTable::kRows; ++r) table.cells[r][1] = std::to_string(r);
    return table;
}

int TWeekTable::blockBottom(int col, int row) const {
    for (const auto& b : blocks)
        if (b.col == col && b.top == row) return b.bottom;
    return row;
}

bool TWeekTable::insideBlock(int col, int row) const {
    for (const auto& b : blocks)
        if (b.col == col && row > b.top && row <= b.bottom) return true;
    return false;
}

}  // namespace business
