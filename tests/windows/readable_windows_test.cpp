// The windows readable at first sight on the large college: widths that show a lesson's
// course and group, titles not clipped, the day list of the college's own days, the
// remaining tasks beside the room timetable, and every window where the user left it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionViewItem>

#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "widgets/window_geometry.h"
#include "windows/scheduling/check_crc_window.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/views/teacher_timetable_window.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmCrcTaskRemain;
using windows::scheduling::TfrmRoomCrc;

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

// Whether the cell shows `part` of its text whole, measured with the grid's font in the
// room the style gives a cell's text; a text too wide is cut with "…" at its end.
bool showsWhole(const QTableView& view, const QModelIndex& index, const QString& part) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.font = view.font();
    option.text = index.data().toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QRect room = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    const QString drawn =
        QFontMetrics(view.font()).elidedText(option.text, Qt::ElideRight, room.width());
    return drawn.startsWith(part);
}

bool titleWhole(const QTableView& view, int column) {
    return view.horizontalHeader()->sectionSizeHint(column) <=
           view.horizontalHeader()->sectionSize(column);
}

class LargeCollegeTest : public ::testing::Test {
protected:
    // The pointer away from the windows: over a name list it would open it.
    LargeCollegeTest() { QCursor::setPos(3000, 3000); }

    DemoProgram program{business::CollegeKind::Large};
};

// On the room, class and teacher timetables at their first showing, every value and title
// of the general columns shows whole, and nine lessons in ten show their course and the
// group (on the class timetable, where the class is the row: the room).
TEST_F(LargeCollegeTest, TimetablesShowTheCourseAndGroupOfTheirLessons) {
    struct Case {
        const char* window;
        int generalColumns;
    };
    for (const Case& k : {Case{"frmRoomCrc", TfrmRoomCrc::kRoomColumns}, Case{"frmClassCrc", 4},
                          Case{"frmCrcTeacher", 4}}) {
        SCOPED_TRACE(k.window);
        QWidget& w = program.open<QWidget>(k.window);
        if (auto* all = w.findChild<QCheckBox*>("ckbSelectAll"))
            all->click();  // every class or teacher
        auto* grid = w.findChild<widgets::DataGrid*>(QString(), Qt::FindChildrenRecursively);
        ASSERT_NE(grid, nullptr);
        const db::RowSet& rows = grid->rowSet();
        ASSERT_GT(rows.rowCount(), 500);

        for (int c = 0; c < rows.fieldCount(); ++c)
            EXPECT_TRUE(titleWhole(*grid, c)) << rows.fieldNames()[c];
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < k.generalColumns; ++c) {
                const QModelIndex index = grid->model()->index(r, c);
                ASSERT_TRUE(showsWhole(*grid, index, index.data().toString()))
                    << rows.fieldNames()[c] << " " << index.data().toString().toStdString();
            }
        int lessons = 0, shown = 0;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = k.generalColumns; c < rows.fieldCount(); ++c) {
                const QModelIndex index = grid->model()->index(r, c);
                const QString text = index.data().toString();
                if (text.isEmpty()) continue;
                ++lessons;
                if (showsWhole(*grid, index, text.section(QChar(u'；'), 0, 0).section('/', 0, 1)))
                    ++shown;
            }
        ASSERT_GT(lessons, 5000);
        EXPECT_GE(shown * 10, lessons * 9) << shown << " of " << lessons;
        w.close();
    }
}

TEST_F(LargeCollegeTest, TheDayListHasTheCollegesDays) {
    auto& room = program.open<TfrmRoomCrc>("frmRoomCrc");
    auto& days = DemoProgram::child<QComboBox>(room, "cbbPeriodDayFlt");
    QStringList items;
    for (int i = 0; i < days.count(); ++i) items << days.itemText(i);
    EXPECT_EQ(items, QStringList({"全周", "一", "二", "三", "四", "五", "六"}));
    days.setCurrentText("六");
    room.actRefreshRoomExecute();
    const int saturday = room.grid().rowSet().fieldIndex("六12D"),
              friday = room.grid().rowSet().fieldIndex("五12D");
    EXPECT_FALSE(room.grid().isColumnHidden(saturday));
    EXPECT_TRUE(room.grid().isColumnHidden(friday));
}

// The remaining tasks open beside the room columns, inside the screen, with every title
// and counter whole.
TEST_F(LargeCollegeTest, TheRemainingTasksOpenBesideTheRoomColumnsWithTheirTitlesWhole) {
    auto& room = program.open<TfrmRoomCrc>("frmRoomCrc");
    auto& remaining = program.open<TfrmCrcTaskRemain>("frmCrcTaskRemain");
    widgets::DataGrid& grid = room.grid();
    const int roomColumnsEnd =
        grid.mapToGlobal(QPoint(grid.columnViewportPosition(TfrmRoomCrc::kRoomColumns) +
                                    grid.verticalHeader()->width(),
                                0))
            .x();
    EXPECT_GE(remaining.frameGeometry().left(), roomColumnsEnd);
    EXPECT_TRUE(remaining.screen()->availableGeometry().contains(remaining.frameGeometry()))
        << remaining.frameGeometry().x() << "," << remaining.frameGeometry().y() << " "
        << remaining.frameGeometry().width() << "x" << remaining.frameGeometry().height();

    auto& tasks = DemoProgram::child<widgets::DataGrid>(remaining, "dgCrcTaskRemain");
    for (int c = 0; c < tasks.model()->columnCount(); ++c) EXPECT_TRUE(titleWhole(tasks, c)) << c;
    for (int r = 0; r < std::min(200, tasks.model()->rowCount()); ++r)
        for (const int c : {0, 4, 5, 7, 8, 9}) {  // code, counters, size, combined, weeks
            const QModelIndex index = tasks.model()->index(r, c);
            EXPECT_TRUE(showsWhole(tasks, index, index.data().toString())) << r << "," << c;
        }
}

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

    auto& room = program.open<TfrmRoomCrc>("frmRoomCrc");
    auto& remaining = program.open<TfrmCrcTaskRemain>("frmCrcTaskRemain");
    QApplication::processEvents();
    saveScreen("room_timetable_with_remaining_tasks.png", {&room, &remaining});
}

// A window opens where the user last left it, as large as it was, in the next run too; the
// place is kept in the user's settings, not in the database file.
TEST(WindowPlaceTest, EveryWindowOpensWhereTheUserLeftIt) {
    DemoProgram program;
    const QRect left(37, 41, 640, 380);
    auto* check = &program.open<windows::scheduling::TfrmCheckCrc>("frmCheckCrc");
    EXPECT_NE(check->geometry(), left);
    check->setGeometry(left);
    check->close();
    delete check;  // as at the end of a run
    check = &program.open<windows::scheduling::TfrmCheckCrc>("frmCheckCrc");
    EXPECT_EQ(check->geometry(), left);

    // The timetables open maximised the first time, then as the user left them.
    for (const char* name : {"frmRoomCrc", "frmClassCrc", "frmCrcTeacher"}) {
        SCOPED_TRACE(name);
        auto* timetable = &program.open<QWidget>(name);
        EXPECT_TRUE(timetable->isMaximized());
        EXPECT_GE(timetable->frameGeometry().width(),
                  timetable->screen()->availableGeometry().width());
        timetable->showNormal();
        timetable->setGeometry(QRect(37, 41, 900, 500));
        const QRect place = timetable->geometry();
        delete timetable;
        timetable = &program.open<QWidget>(name);
        EXPECT_FALSE(timetable->isMaximized());
        EXPECT_EQ(timetable->geometry(), place);
    }

    // The main window of the next run.
    program.main->setGeometry(QRect(60, 70, 500, 300));
    const QRect mainPlace = program.main->geometry();
    program.main->close();
    app::TfrmMain next(*program.data, program.dialogs);
    EXPECT_EQ(next.geometry(), mainPlace);

    const std::unique_ptr<QSettings> settings = widgets::userSettings();
    EXPECT_TRUE(settings->contains("windows/frmCheckCrc/geometry"));
    EXPECT_FALSE(settings->fileName().startsWith(QDir::homePath()))
        << "tests keep away from the user's own";
    EXPECT_EQ(
        db::toInteger(program.connection().scalar("SELECT count(*) FROM sqlite_master WHERE name "
                                                  "LIKE '%geometry%' OR sql LIKE '%geometry%'")),
        0);
}

}  // namespace
