// 课表质量 shows the score the headless tool gives, from the main menu, and a double click
// on a place shows its cell on the room timetable.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>

#include "business/timetable_score.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/timetable_score_window.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmRoomCrc;
using windows::scheduling::TfrmTimetableScore;

// Searches every QAction under the main window and returns the first one whose text matches
// exactly, or nullptr if none does.
QAction* menuEntry(QWidget& main, const QString& caption) {
    for (QAction* action : main.findChildren<QAction*>())
        if (action->text() == caption) return action;
    return nullptr;
}

TEST(TimetableScoreWindowTest, TheMenuOpensTheScoreAndAPlaceShowsItsCell) {
    DemoProgram program;
    QAction* entry = menuEntry(*program.main, QStringLiteral("课表质量"));
    ASSERT_NE(entry, nullptr);
    // Triggers the entry as the menu would. The window is then looked up by its object name.
    entry->trigger();
    auto* window = qobject_cast<TfrmTimetableScore*>(program.main->findWindow("frmTimetableScore"));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();

    // The expected score is computed by the business function on the same connection. The label
    // shows its hard and soft totals.
    const auto expected = business::ScoreCollegeTimetable(program.connection(), "待定");
    EXPECT_EQ(DemoProgram::child<QLabel>(*window, "lblTotal").text(),
              QStringLiteral("硬冲突 %1    软代价 %2")
                  .arg(expected.cost.Hard())
                  .arg(expected.cost.Soft()));
    auto& parts = DemoProgram::child<QTableWidget>(*window, "lvParts");
    // There is one row per cost part, and column 3 holds that part's count.
    ASSERT_EQ(parts.rowCount(), business::kCostParts);
    for (int part = 0; part < business::kCostParts; ++part)
        EXPECT_EQ(parts.item(part, 3)->text().toInt(), expected.cost.parts[part]) << part;
    auto& places = DemoProgram::child<QTableWidget>(*window, "lvPlaces");
    // The place list is capped at kPlacesShown rows.
    ASSERT_EQ(places.rowCount(),
              std::min<int>(TfrmTimetableScore::kPlacesShown, expected.places.size()));
    DemoProgram::saveScreenshot(*window, "timetable_score.png");

    // A place with a cell to show: the room timetable opens on it.
    int row = 0;
    while (row < places.rowCount() && window->score().places[row].room.empty()) ++row;
    // The loop above skips places without a room, which have no cell to show; at least one shown
    // place must have a room.
    ASSERT_LT(row, places.rowCount());
    const auto& place = window->score().places[row];
    EXPECT_EQ(places.item(row, 1)->text().toStdString(), place.text);
    // A double click opens the room timetable. Its current cell must be on the row whose column 0
    // is the place's room, in the column named after the place's period.
    window->lvPlacesDblClick(row);
    auto* room = qobject_cast<TfrmRoomCrc*>(program.main->findWindow("frmRoomCrc"));
    ASSERT_NE(room, nullptr);
    QApplication::processEvents();
    const QModelIndex current = room->grid().currentIndex();
    ASSERT_TRUE(current.isValid());
    const auto& rows = room->grid().rowSet();
    EXPECT_EQ(db::toText(rows.valueAt(current.row(), 0)), place.room);
    EXPECT_EQ(rows.fieldNames()[current.column()], place.period);
}

}  // namespace
