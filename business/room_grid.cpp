#include "business/room_grid.h"

#include "db/collation.h"
#include "db/query.h"
#include "db/schema.h"

namespace business {

namespace {

const int kRoomColumns = 4;

// Cells with what they show: room name, period name, placed, text. Through vCrcRoom, so
// that the course and teacher follow the same rules as everywhere else.
const std::string kCellSelect =
    "SELECT v.教室, v.节时, v.是否已排, CASE WHEN EXISTS (SELECT 1 FROM CrcTask t WHERE "
    "t.编号 = v.排课任务编号 AND v.排课任务编号 <> '') THEN COALESCE(v.课程, '') || '/' || "
    "COALESCE(v.排课班, '') || '/' || COALESCE(v.教师, '') ELSE v.备注 END FROM vCrcRoom v ";

}  // namespace

RoomGridRows::RoomGridRows(db::Connection& connection) : connection_(connection) {}

int RoomGridRows::open(const std::string& roomType, const std::string& condition,
                       const db::Params& params) {
    roomType_ = roomType;
    condition_ = condition;
    params_ = params;
    return reopen();
}

// Read into locals and taken over only once everything is read: a read that fails half-way
// leaves the rows and their look-ups as they were, still matching each other.
int RoomGridRows::reopen() {
    connection_.ensureOpen();
    const std::int64_t dataVersion = connection_.dataVersion();
    std::vector<std::string> columns = {"教室", "主用教学部", "类型", "座位数"};
    std::map<std::string, int> columnOfPeriod;
    for (const auto& period : db::schema::loadPeriods(connection_)) {
        columnOfPeriod.emplace(period.name, static_cast<int>(columns.size()));
        columns.push_back(period.name);
    }

    db::Params all = {db::escapeLike(roomType_) + "%"};
    all.insert(all.end(), params_.begin(), params_.end());
    db::Query rooms(connection_);
    rooms.open("SELECT 教室, 主用教学部, 类型, 座位数 FROM Room WHERE (类型 LIKE ? ESCAPE '\\') "
               "AND (" + condition_ + ") ORDER BY " + db::byName("教室") + ", ID",
               all);
    std::vector<db::Row> rows;
    std::map<std::string, std::size_t> rowOfRoom;
    for (rooms.first(); !rooms.eof(); rooms.next()) {
        db::Row row(columns.size());
        for (int i = 0; i < kRoomColumns; ++i) row[i] = rooms.field(i).value();
        rowOfRoom.emplace(rooms.field(0).asText(), rows.size());
        rows.push_back(std::move(row));
    }
    db::Query cells(connection_);
    cells.open(kCellSelect + "WHERE v.是否已排 = 1 ORDER BY v.ID");
    for (int i = 0; i < cells.rowCount(); ++i) {
        const db::Row& cell = cells.row(i);
        const auto room = rowOfRoom.find(db::toText(cell[0]));
        const auto column = columnOfPeriod.find(db::schema::trimmedPeriodName(db::toText(cell[1])));
        if (room == rowOfRoom.end() || column == columnOfPeriod.end()) continue;
        // The timetable holds one cell per room and period; should a file hold two, both show.
        db::Value& text = rows[room->second][column->second];
        text = db::isNull(text) ? cell[3] : db::Value(db::toText(text) + "；" + db::toText(cell[3]));
    }
    load(std::move(columns), std::move(rows));
    rowOfRoom_ = std::move(rowOfRoom);
    columnOfPeriod_ = std::move(columnOfPeriod);
    dataVersion_ = dataVersion;
    return rowCount();
}

bool RoomGridRows::refreshCells(const std::vector<std::string>& cellCodes) {
    if (!isActive() || connection_.dataVersion() != dataVersion_) {
        reopen();
        return true;
    }
    db::Query cells(connection_);
    for (const auto& code : cellCodes) {
        cells.open(kCellSelect + "WHERE v.编号 = ?", {code});
        if (!cells.isEmpty()) placeCell(cells.row(0));
    }
    return false;
}

bool RoomGridRows::othersWrote() { return isActive() && connection_.dataVersion() != dataVersion_; }

void RoomGridRows::placeCell(const db::Row& cell) {
    const auto room = rowOfRoom_.find(db::toText(cell[0]));
    const auto column = columnOfPeriod_.find(db::schema::trimmedPeriodName(db::toText(cell[1])));
    if (room == rowOfRoom_.end() || column == columnOfPeriod_.end()) return;
    setStoredValue(room->second, column->second, db::toBool(cell[2]) ? cell[3] : db::Value{});
}

}  // namespace business
