#pragma once
// The room timetable as its grid shows it: one row per room (教室, 主用教学部, 类型, 座位数)
// and one column per period, titled with the period's name, holding "课程/排课班/教师" of
// the placed lesson (or the remark of a placed cell without a task). It holds the same as
// the crosstab view vcCrcRoom but is pivoted here from one indexed select of the placed
// cells, which costs a fraction of the view on a college of hundreds of rooms; after a
// placement only the changed cells are read again.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/rowset.h"

namespace business {

class RoomGridRows : public db::RowSet {
public:
    explicit RoomGridRows(db::Connection& connection);

    // Rooms whose type begins with `roomType` where the condition holds (program text over
    // the room columns, ? for `params`), by room name; answers the row count.
    int open(const std::string& roomType, const std::string& condition, const db::Params& params);
    // Shows again what these cells (by Curriculum.编号) hold. Everything is read again
    // instead when another connection has written to the file since the last read, so the
    // grid never shows less than the file holds; answers true then.
    bool refreshCells(const std::vector<std::string>& cellCodes);
    // Reads everything again with the last room choice.
    int reopen();
    // True when another program has written to the database since the grid was read.
    bool othersWrote();

private:
    void placeCell(const db::Row& cell);

    db::Connection& connection_;
    std::string roomType_;
    std::string condition_ = "1=1";
    db::Params params_;
    std::int64_t dataVersion_ = -1;
    // Room names and trimmed period names, as the grid shows them, to rows and columns.
    std::map<std::string, std::size_t> rowOfRoom_;
    std::map<std::string, int> columnOfPeriod_;
};

}  // namespace business
