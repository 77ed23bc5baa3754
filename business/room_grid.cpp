#include "business/room_grid.h"

#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

const int kRoomColumns = 4;

// Cells with what they show: room code, period code, placed, text.
const std::string kCellSelect =
    "SELECT c.教室, c.节时, c.是否已排, CASE WHEN t.编号 IS NULL THEN c.备注 ELSE "
    "COALESCE(t.课程, '') || '/' || COALESCE(t.排课班, '') || '/' || COALESCE(t.主讲教师, '') END "
    "FROM Curriculum c LEFT JOIN vCrcTask t ON t.编号 = c.排课任务编号 AND c.排课任务编号 <> '' ";

}  // namespace

RoomGridRows::RoomGridRows(db::Connection& connection) : connection_(connection) {}

int RoomGridRows::open(const std::string& roomType, const std::string& condition,
                       const db::Params& params) {
    roomType_ = roomType;
    condition_ = condition;
    params_ = params;
    return reopen();
}

int RoomGridRows::reopen() {
    connection_.ensureOpen();
    dataVersion_ = connection_.dataVersion();
    std::vector<std::string> columns = {"教室", "主用教学部", "类型", "座位数"};
    columnOfPeriod_.clear();
    for (const auto& period : db::schema::loadPeriods(connection_)) {
        columnOfPeriod_[period.code] = static_cast<int>(columns.size());
        columns.push_back(period.name);
    }

    db::Params all = {db::escapeLike(roomType_) + "%"};
    all.insert(all.end(), params_.begin(), params_.end());
    db::Query rooms(connection_);
    rooms.open("SELECT 编号, 教室, 主用教学部, 类型, 座位数 FROM Room WHERE (类型 LIKE ? ESCAPE '\\') "
               "AND (" + condition_ + ") ORDER BY 教室, ID",
               all);
    std::vector<db::Row> rows;
    rowOfRoom_.clear();
    for (rooms.first(); !rooms.eof(); rooms.next()) {
        db::Row row(columns.size());
        for (int i = 0; i < kRoomColumns; ++i) row[i] = rooms.field(i + 1).value();
        rowOfRoom_[rooms.field(0).asText()] = rows.size();
        rows.push_back(std::move(row));
    }
    db::Query cells(connection_);
    cells.open(kCellSelect + "WHERE c.是否已排 = 1 ORDER BY c.ID");
    for (int i = 0; i < cells.rowCount(); ++i) {
        const db::Row& cell = cells.row(i);
        const auto room = rowOfRoom_.find(db::toText(cell[0]));
        const auto column = columnOfPeriod_.find(db::toText(cell[1]));
        if (room == rowOfRoom_.end() || column == columnOfPeriod_.end()) continue;
        // The timetable holds one cell per room and period; should a file hold two, both show.
        db::Value& text = rows[room->second][column->second];
        text = db::isNull(text) ? cell[3] : db::Value(db::toText(text) + "；" + db::toText(cell[3]));
    }
    load(std::move(columns), std::move(rows));
    return rowCount();
}

void RoomGridRows::refreshCells(const std::vector<std::string>& cellCodes) {
    if (!isActive() || connection_.dataVersion() != dataVersion_) {
        reopen();
        return;
    }
    db::Query cells(connection_);
    for (const auto& code : cellCodes) {
        cells.open(kCellSelect + "WHERE c.编号 = ?", {code});
        if (!cells.isEmpty()) placeCell(cells.row(0));
    }
}

void RoomGridRows::placeCell(const db::Row& cell) {
    const auto room = rowOfRoom_.find(db::toText(cell[0]));
    const auto column = columnOfPeriod_.find(db::toText(cell[1]));
    if (room == rowOfRoom_.end() || column == columnOfPeriod_.end()) return;
    setStoredValue(room->second, column->second, db::toBool(cell[2]) ? cell[3] : db::Value{});
}

}  // namespace business
