// Time wishes in the windows, on the demo college: the period grid reached from the task
// setting window, the class timetable and the base tables, and the room timetable's hints
// of forbidden cells while a task is dragged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "business/wishes.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/wish_dialog.h"
#include "windows/planning/task_setting_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/task_drag.h"
#include "windows/tools/data_table_maintain_window.h"
#include "windows/views/class_timetable_window.h"

namespace {

using business::WishOwner;
using testing_support::DemoProgram;

class WishWindowsTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    std::string text(const std::string& sql, const db::Params& params = {}) {
        // Returns the query's single value as text.
        return db::toText(db().scalar(sql, params));
    }
    std::vector<std::string> periods(WishOwner owner, const std::string& code) {
        // Reads the stored forbidden periods for the owner and code from a new store on each call.
        return business::TWishStore(db()).ForbiddenPeriods(owner, code);
    }

    // Clicks the button; the wish dialog it opens gets its title checked, the cell of the
    // first day and lesson clicked, and 确定.
    void tickFirstCellThrough(QPushButton& button, const QString& title) {
        // answered is set only if the modal widget is a WishDialog, and it is checked after
        // click() returns.
        bool answered = false;
        // The zero-delay timer fires inside the modal loop that click() starts, so the dialog is
        // open while it runs. accept ends that loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<widgets::WishDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answered = true;
            EXPECT_EQ(dialog->windowTitle(), title);
            auto& grid = dialog->grid();
            // Clicks the centre of cell (0,0). The tests expect this to forbid the Period row with
            // the lowest ID.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                              grid.visualRect(dialog->model().index(0, 0)).center());
            dialog->accept();
        });
        button.click();
        EXPECT_TRUE(answered) << "no wish dialog opened";
        // No message was shown during the whole step.
        EXPECT_TRUE(program.dialogs.messages().empty());
    }

    DemoProgram program;
};

TEST_F(WishWindowsTest, TheTaskSettingWindowEditsATasksAndATeachersWishesAndFewestDays) {
    auto& window = program.open<windows::planning::TfrmCoursePlanTask>("frmCoursePlanTask");
    // This handler fills dcbbCrcTaskID with a task code, and the checks below use that task.
    window.bbtnSettingCrcTaskTeacherClick();
    const std::string task = DemoProgram::child<QLineEdit>(window, "dcbbCrcTaskID").text().toStdString();
    ASSERT_FALSE(task.empty());
    // The Period code with the lowest ID, which a click on the first cell is expected to forbid.
    const std::string first = text("SELECT 编号 FROM Period ORDER BY ID LIMIT 1");

    tickFirstCellThrough(DemoProgram::child<QPushButton>(window, "bbtnTaskWishes"),
                         QStringLiteral("不排时间：排课任务 ") + QString::fromStdString(task));
    EXPECT_EQ(periods(WishOwner::Task, task), std::vector<std::string>{first});

    auto& days = DemoProgram::child<QSpinBox>(window, "speMinDays");
    // The fewest-days setting starts at 0. After setting 3 and pressing the button, CrcTask.最少天数
    // holds 3.
    EXPECT_EQ(days.value(), 0);
    days.setValue(3);
    DemoProgram::child<QPushButton>(window, "bbtnSetMinDays").click();
    EXPECT_EQ(text("SELECT 最少天数 FROM CrcTask WHERE 编号 = ?", {task}), "3");

    // The teacher with the lowest ID whose staff number is not '0000000'. The name is read for the
    // expected dialog title.
    const std::string staffNo = text("SELECT 教工号 FROM Teacher WHERE 教工号 <> '0000000' ORDER BY ID LIMIT 1");
    const QString name = QString::fromStdString(text("SELECT 姓名 FROM Teacher WHERE 教工号 = ?", {staffNo}));
    // The teacher is chosen by typing the staff number into the combo box.
    DemoProgram::child<QComboBox>(window, "cbbTeacherNo").setEditText(QString::fromStdString(staffNo));
    tickFirstCellThrough(DemoProgram::child<QPushButton>(window, "bbtnTeacherWishes"),
                         QStringLiteral("不排时间：教师 ") + name);
    EXPECT_EQ(periods(WishOwner::Teacher, staffNo), std::vector<std::string>{first});

    // The grid on the college's own week, for the eye: Monday morning and Friday afternoon.
    business::TWishStore store(db());
    // Period codes are looked up from their names and forbidden for the same teacher.
    store.Forbid(WishOwner::Teacher, staffNo, {store.PeriodCode("一12S"), store.PeriodCode("五56D"),
                                              store.PeriodCode("五56S"), store.PeriodCode("五78D")});
    // The dialog is built directly rather than through a button, and its model has five day
    // columns.
    widgets::WishDialog dialog(db(), program.dialogs, WishOwner::Teacher, staffNo);
    EXPECT_EQ(dialog.model().columnCount(), 5);
    dialog.show();
    DemoProgram::saveScreenshot(dialog, "wish_grid.png");
}

TEST_F(WishWindowsTest, TheClassTimetableAndTheRoomTableOpenTheGridOfTheCurrentRow) {
    const std::string first = text("SELECT 编号 FROM Period ORDER BY ID LIMIT 1");
    auto& classes = program.open<windows::views::TfrmClassCrc>("frmClassCrc");
    auto& button = DemoProgram::child<QPushButton>(classes, "bbtnClassWishes");
    button.click();  // nothing shown yet: the user is told to choose
    // Exactly one message tells the user to choose. The list of shown messages is cleared because
    // the next step expects no messages.
    ASSERT_EQ(program.dialogs.messages().size(), 1u);
    program.dialogs.shown.clear();
    DemoProgram::child<QCheckBox>(classes, "ckbSelectAll").click();
    ASSERT_GT(classes.grid().rowSet().rowCount(), 1);
    // The current row becomes row 1. The button uses that row's class, whose code is looked up
    // from its name.
    classes.grid().setCurrentIndex(classes.grid().model()->index(1, 0));
    const std::string className =
        db::toText(classes.grid().rowSet().valueAt(1, classes.grid().rowSet().fieldIndex("班级")));
    const std::string classCode = text("SELECT 班号 FROM Class WHERE 班级 = ?", {className});
    tickFirstCellThrough(button, QStringLiteral("不排时间：班级 ") + QString::fromStdString(className));
    EXPECT_EQ(periods(WishOwner::Class, classCode), std::vector<std::string>{first});

    auto& tables = program.open<windows::tools::TfrmDataTableMaintain>("frmDataTableMaintain");
    auto& roomButton = DemoProgram::child<QPushButton>(tables, "bbtnRoomWishes");
    // The room button is hidden while another tab is current.
    EXPECT_FALSE(roomButton.isVisible()) << "teachers first";
    auto& tabs = DemoProgram::child<QTabBar>(tables, "tcDataTable");
    // Selects the tab by its text, not its index.
    for (int t = 0; t < tabs.count(); ++t)
        if (tabs.tabText(t) == QStringLiteral("教室")) tabs.setCurrentIndex(t);
    ASSERT_TRUE(roomButton.isVisible());
    // Moves to row 2 and reads the room's code from 编号 and its name from 教室.
    tables.rows().moveTo(2);
    const std::string room = tables.rows()["编号"].asText();
    tickFirstCellThrough(roomButton, QStringLiteral("不排时间：教室 ") +
                                         QString::fromStdString(tables.rows()["教室"].asText()));
    EXPECT_EQ(periods(WishOwner::Room, room), std::vector<std::string>{first});
}

TEST_F(WishWindowsTest, ADragColoursForbiddenCellsAndNamesTheWish) {
    using windows::scheduling::TfrmRoomCrc;
    auto& room = program.open<TfrmRoomCrc>("frmRoomCrc");
    auto& grid = room.grid();
    // The lowest-coded task that has more than one lesson left to place and a teacher other than
    // '0000000'.
    const std::string task =
        text("SELECT min(编号) FROM CrcTask WHERE 待排节 > 1 AND 主讲教师 <> '0000000'");
    const std::string staffNo = text("SELECT 主讲教师 FROM CrcTask WHERE 编号 = ?", {task});
    // The two period columns right after the kRoomColumns leading columns. The teacher is
    // forbidden in the first and a room in the second.
    const int teacherColumn = TfrmRoomCrc::kRoomColumns + 1, roomColumn = TfrmRoomCrc::kRoomColumns + 2;
    const auto& fields = grid.rowSet().fieldNames();
    business::TWishStore store(db());
    store.Forbid(WishOwner::Teacher, staffNo, {store.PeriodCode(fields[teacherColumn])});
    // Two rooms free in the room column: the first gets a wish, the second not.
    std::vector<int> free;
    // Collects the first two rows whose cell in the room column is empty.
    for (int row = 0; row < grid.rowSet().rowCount() && free.size() < 2; ++row)
        if (grid.model()->index(row, roomColumn).data().toString().isEmpty()) free.push_back(row);
    ASSERT_EQ(free.size(), 2u);
    const std::string closedRoom = db::toText(grid.rowSet().valueAt(free[0], 0));
    // The room is forbidden through the RoomCode of the name in column 0 of the first free row.
    store.Forbid(WishOwner::Room, store.RoomCode(closedRoom), {store.PeriodCode(fields[roomColumn])});

    // Mime data that carries the task code. A drag-enter on the viewport at the first free cell
    // makes the window compute its hints.
    const auto data = windows::scheduling::taskCodeMimeData(QString::fromStdString(task));
    const QModelIndex at = grid.model()->index(free[0], roomColumn);
    grid.scrollTo(at);
    // The drag enters at the centre of that cell with a copy action and the left button held.
    QDragEnterEvent enter(grid.visualRect(at).center(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    ASSERT_TRUE(room.hints().has_value());

    const QString teacher = QString::fromStdString(text("SELECT 姓名 FROM Teacher WHERE 教工号 = ?", {staffNo}));
    // Forbidden cells are painted in this colour. Each check samples 4 pixels in from a cell's
    // top-left corner.
    const QColor forbidden(196, 178, 232);
    grid.selectionModel()->clear();  // a selected cell is painted as such
    const QImage image = grid.viewport()->grab().toImage();
    int teacherCells = 0;
    for (int row = 0; row < grid.rowSet().rowCount(); ++row) {
        // Only empty cells in the teacher's column get the teacher hint. Each of them is checked
        // for the hint text.
        if (!grid.model()->index(row, teacherColumn).data().toString().isEmpty()) continue;
        EXPECT_EQ(room.hintText(row, teacherColumn),
                  QStringLiteral("教师不可排：") + QString::fromStdString(fields[teacherColumn]) + "，" + teacher);
        const QRect cell = grid.visualRect(grid.model()->index(row, teacherColumn));
        // A colour is checked only for cells that lie wholly inside the grabbed image. The count
        // below makes sure at least one was checked.
        if (image.rect().contains(cell)) {
            EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(4, 4)), forbidden) << row;
            ++teacherCells;
        }
    }
    EXPECT_GT(teacherCells, 0);
    // The first free row's room cell is hinted with the room wish and painted. The second free
    // row's cell gets neither.
    EXPECT_EQ(room.hintText(free[0], roomColumn), QStringLiteral("教室不可排：") +
                                                      QString::fromStdString(fields[roomColumn]) + "，" +
                                                      QString::fromStdString(closedRoom));
    EXPECT_EQ(image.pixelColor(grid.visualRect(at).topLeft() + QPoint(4, 4)), forbidden);
    EXPECT_FALSE(room.hintText(free[1], roomColumn).startsWith(QStringLiteral("教室不可排")));
    EXPECT_NE(image.pixelColor(grid.visualRect(grid.model()->index(free[1], roomColumn)).topLeft() + QPoint(4, 4)),
              forbidden);
    // The period title of the teacher's period says why, as its tooltip.
    EXPECT_EQ(grid.rowSetModel().headerData(teacherColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("教师不可排：") + QString::fromStdString(fields[teacherColumn]) + "，" + teacher);
    // Saves the room timetable as it looks with the hints showing.
    DemoProgram::saveScreenshot(room, "room_timetable_wish_hints.png");
}

}  // namespace
