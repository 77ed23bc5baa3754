// The windows readable at first sight on the large college: widths that show a lesson's
// course and group, titles not clipped, the remaining tasks beside the room timetable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QScreen>

#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/views/teacher_timetable_window.h"

namespace {

using testing_support::DemoProgram;

// The windows as they lie on the screen, the later ones over the earlier.
void saveScreen(const QString& name, std::initializer_list<QWidget*> windows) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPixmap canvas(screen.size());
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    for (QWidget* w : windows)
        painter.drawPixmap(w->frameGeometry().topLeft() - screen.topLeft(), w->grab());
    painter.end();
    QDir().mkpath(TESSORY_SCREENSHOT_DIR);
    ASSERT_TRUE(canvas.save(QString(TESSORY_SCREENSHOT_DIR) + "/" + name));
}

class LargeCollegeTest : public ::testing::Test {
protected:
    // The pointer away from the windows: over a name list it would open it.
    LargeCollegeTest() { QCursor::setPos(3000, 3000); }

    DemoProgram program{business::CollegeKind::Large};
};

TEST_F(LargeCollegeTest, Screenshots) {
    auto& teachers = program.open<windows::views::TfrmCrcTeacher>("frmCrcTeacher");
    auto& list = teachers.checkList();
    int ticked = 0;
    for (int r = 0; r < list.count() && ticked < 12; ++r)
        if (!list.isHeader(r)) {
            list.item(r)->setCheckState(Qt::Checked);
            ++ticked;
        }
    teachers.FillGrid();
    QApplication::processEvents();
    saveScreen("teacher_timetable_large.png", {&teachers});
    teachers.close();

    auto& room = program.open<windows::scheduling::TfrmRoomCrc>("frmRoomCrc");
    auto& remaining = program.open<windows::scheduling::TfrmCrcTaskRemain>("frmCrcTaskRemain");
    QApplication::processEvents();
    saveScreen("room_timetable_with_remaining_tasks.png", {&room, &remaining});
}

}  // namespace
