/*
 * Tests the remark dialog of a room timetable cell against the demo college database. The fixture
 * loads a placed cell by room and period, as the grid does, and shows the dialog over the main
 * window with that cell record. It then reads Curriculum directly to see what a save wrote. The
 * tests cover the dialog's widgets and list contents, that closing writes nothing, that reopening
 * rereads the same record, that a save writes only the remark of the shown cell, and how a missing
 * row or an engine error is handled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <algorithm>
#include <set>

#include "business/room_crc.h"
#include "db/query.h"
#include "tests/windows/demo_program.h"
#include "windows/scheduling/crc_memo_dialog.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmCrcMemo;

// Collects the item texts as a set so order is ignored. The set also hides duplicates, so callers
// compare counts separately.
std::set<QString> comboItems(QComboBox& combo) {
    std::set<QString> items;
    for (int i = 0; i < combo.count(); ++i) items.insert(combo.itemText(i));
    return items;
}

// The demo college with a placed cell loaded as the room timetable loads it.
class CrcMemoTest : public ::testing::Test {
protected:
    void SetUp() override { cell = placedCell(0); }

    // The n-th placed cell, by room and period as a click on the grid addresses it.
    business::TRoomCrc placedCell(int n) {
        db::Query q(program.connection());
        // OFFSET n picks the n-th placed row in ID order, so n = 0 is the first. If there are
        // fewer than n + 1 placed rows, the query is empty and this throws.
        q.open("SELECT 教室, 节时 FROM vCrcRoom WHERE 是否已排 = 1 ORDER BY ID LIMIT 1 OFFSET ?",
               {std::int64_t{n}});
        if (q.isEmpty()) throw std::runtime_error("the demo college has too few placed cells");
        business::TRoomCrc c;
        c.FRoom = q["教室"].asText();
        c.FPeriod = q["节时"].asText();
        // LoadCell fills the rest of the record, such as FCode, FCourse and FMemo, from the room
        // and period alone.
        business::TRoomCrcDBProcess store(program.connection());
        if (!store.LoadCell(c)) throw std::runtime_error("placed cell does not load");
        return c;
    }
    // COALESCE turns NULL into an empty string, so a cleared remark compares equal to "". The
    // column name is pasted into the SQL, so pass only fixed column names.
    std::string column(const std::string& name, const std::string& code) {
        return db::toText(program.connection().scalar(
            "SELECT COALESCE(" + name + ", '') FROM Curriculum WHERE 编号 = ?", {code}));
    }
    // Every row's placement and remark but those of `except`, to see that a save touched
    // no other row.
    std::string allRows(const std::string& except = {}) {
        // Ordering by ID makes the concatenation stable, so two calls match only if no other row's
        // placement, task, weight or remark changed.
        return db::toText(program.connection().scalar(
            "SELECT group_concat(ID || '|' || 是否已排 || '|' || COALESCE(排课任务编号, '') || '|' || "
            "COALESCE(排课权重, '') || '|' || COALESCE(备注, ''), ';') FROM (SELECT * FROM Curriculum "
            "WHERE 编号 <> ? ORDER BY ID)",
            {except}));
    }
    std::unique_ptr<TfrmCrcMemo> show() {
        // The dialog receives the fixture's cell record itself. The tests later assign to `cell`
        // and expect the dialog to show, and save, the new contents.
        auto dialog = std::make_unique<TfrmCrcMemo>(*program.main, cell, program.main.get());
        dialog->open();
        // Lets the dialog finish showing before any widget is inspected.
        QApplication::processEvents();
        return dialog;
    }
    void typeRemarkAndSave(TfrmCrcMemo& dialog, const QString& remark) {
        DemoProgram::child<QComboBox>(dialog, "cbbMemo").setEditText(remark);
        DemoProgram::child<QPushButton>(dialog, "bbtnSaveMemo").click();
    }

    DemoProgram program;
    business::TRoomCrc cell;
};

TEST_F(CrcMemoTest, ShowsTheCellItsRemarkAndEveryRoomAndPeriod) {
    // Sets the remark in the table and reloads the cell, so the record's remark matches what the
    // dialog should show.
    program.connection().execute("UPDATE Curriculum SET 备注 = '调课 周三' WHERE 编号 = ?", {cell.FCode});
    business::TRoomCrcDBProcess(program.connection()).LoadCell(cell);
    auto dialog = show();

    EXPECT_EQ(dialog->objectName(), "frmCrcMemo");
    EXPECT_EQ(dialog->windowTitle(), "修改备注");
    EXPECT_EQ(DemoProgram::child<QPushButton>(*dialog, "bbtnSaveMemo").text(), "保存&S");
    EXPECT_EQ(DemoProgram::child<QPushButton>(*dialog, "bbtnCancel").text(), "关闭&C");

    db::Query view(program.connection());
    view.open("SELECT 课程, 排课班, 教师, 类型 FROM vCrcRoom WHERE 编号 = ?", {cell.FCode});
    ASSERT_FALSE(view["课程"].asText().empty()) << "a placed demo cell has a course";
    auto& memo = DemoProgram::child<QPlainTextEdit>(*dialog, "mmoCrc");
    EXPECT_EQ(memo.toPlainText().toStdString(),
              "课程: " + view["课程"].asText() + "\n班级: " + view["排课班"].asText() + "\n主讲: " +
                  view["教师"].asText() + "\n类型: " + view["类型"].asText());
    EXPECT_TRUE(memo.isReadOnly());
    // The read-only description is painted with the tooltip background colour.
    EXPECT_EQ(memo.palette().color(QPalette::Base), memo.palette().color(QPalette::ToolTipBase));

    auto& remark = DemoProgram::child<QComboBox>(*dialog, "cbbMemo");
    EXPECT_EQ(remark.currentText(), "调课 周三");
    // Streams the class name of whatever has focus, to make a failure easier to read.
    EXPECT_EQ(dialog->focusWidget(), &remark) << (dialog->focusWidget() ? dialog->focusWidget()->metaObject()->className() : "none");

    auto& room = DemoProgram::child<QComboBox>(*dialog, "cbbRoom");
    auto& period = DemoProgram::child<QComboBox>(*dialog, "cbbPeriod");
    EXPECT_EQ(room.currentText().toStdString(), cell.FRoom);
    EXPECT_EQ(period.currentText().toStdString(), cell.FPeriod);
    // Read from the tables, not the view the lists come from.
    db::Query names(program.connection());
    // The join through Curriculum keeps only rooms and periods that some row uses.
    names.open("SELECT DISTINCT r.教室 FROM Curriculum c JOIN Room r ON r.编号 = c.教室");
    std::set<QString> rooms;
    for (const auto& n : names.columnTexts(0)) rooms.insert(QString::fromStdString(n));
    names.open("SELECT DISTINCT p.节时 FROM Curriculum c JOIN Period p ON p.编号 = c.节时");
    std::set<QString> periods;
    for (const auto& n : names.columnTexts(0)) periods.insert(QString::fromStdString(n));
    // More than one name each keeps the list comparison meaningful. It also lets the save test
    // switch to a different index.
    EXPECT_GT(rooms.size(), 1u);
    EXPECT_GT(periods.size(), 1u);
    EXPECT_EQ(comboItems(room), rooms);
    EXPECT_EQ(comboItems(period), periods);
    EXPECT_EQ(room.count(), static_cast<int>(rooms.size())) << "each name once";
    EXPECT_EQ(period.count(), static_cast<int>(periods.size())) << "each name once";

    DemoProgram::saveScreenshot(*dialog, "crc_memo.png");
}

TEST_F(CrcMemoTest, EveryShowingRereadsTheCellAndCloseOnlyCloses) {
    auto dialog = show();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // Snapshot of every row, taken before the unsaved edit, to compare after closing.
    const std::string before = allRows();
    DemoProgram::child<QComboBox>(*dialog, "cbbMemo").setEditText("不保存");
    DemoProgram::child<QPushButton>(*dialog, "bbtnCancel").click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(allRows(), before) << "closing writes nothing";

    // The room timetable loads the next clicked cell into the same record.
    business::TRoomCrc other;
    // Steps through placed cells until one is in a different room, so the reopened dialog must
    // change its room text. placedCell throws if no such cell exists.
    for (int n = 1; other.FRoom.empty() || other.FRoom == cell.FRoom; ++n) other = placedCell(n);
    // Overwrites the record the dialog was built with, just as the timetable reuses one record for
    // each click.
    cell = other;
    dialog->open();
    QApplication::processEvents();
    EXPECT_EQ(DemoProgram::child<QComboBox>(*dialog, "cbbRoom").currentText().toStdString(), cell.FRoom);
    EXPECT_EQ(DemoProgram::child<QComboBox>(*dialog, "cbbPeriod").currentText().toStdString(), cell.FPeriod);
    EXPECT_TRUE(DemoProgram::child<QPlainTextEdit>(*dialog, "mmoCrc")
                    .toPlainText()
                    .startsWith(QString::fromStdString("课程: " + cell.FCourse + "\n")));
    EXPECT_EQ(DemoProgram::child<QComboBox>(*dialog, "cbbMemo").currentText().toStdString(), cell.FMemo);
}

TEST_F(CrcMemoTest, SavesTheRemarkOfTheCellShownAndStaysOpen) {
    windows::Workspace& workspace = *program.main;
    business::TRoomCrc elsewhere;
    // Points the workspace's current cell elsewhere. Each save must point it back at the dialog's
    // cell.
    workspace.currentCell() = &elsewhere;
    const std::string placed = column("是否已排", cell.FCode);
    const std::string task = column("排课任务编号", cell.FCode);
    const std::string weight = column("排课权重", cell.FCode);
    auto dialog = show();

    // Choosing another room or period there must not move the save to another cell.
    auto& room = DemoProgram::child<QComboBox>(*dialog, "cbbRoom");
    // Moves the selection off the cell's room: index 1 if the room is at index 0, otherwise index
    // 0. The same is done for the period.
    room.setCurrentIndex(room.findText(QString::fromStdString(cell.FRoom)) == 0 ? 1 : 0);
    auto& period = DemoProgram::child<QComboBox>(*dialog, "cbbPeriod");
    period.setCurrentIndex(period.findText(QString::fromStdString(cell.FPeriod)) == 0 ? 1 : 0);

    const std::string others = allRows(cell.FCode);
    // Each save overwrites the one row of the cell: twice in a row, a mark, then nothing.
    for (const char* remark : {"期中考试", "期中考试", "占用标记 实验室检修", ""}) {
        SCOPED_TRACE(remark);
        typeRemarkAndSave(*dialog, QString::fromUtf8(remark));
        // The remark column must hold exactly what was typed, with the final "" stored as empty or
        // NULL.
        EXPECT_EQ(column("备注", cell.FCode), remark);
        EXPECT_EQ(column("是否已排", cell.FCode), placed);
        EXPECT_EQ(column("排课任务编号", cell.FCode), task);
        EXPECT_EQ(column("排课权重", cell.FCode), weight);
        EXPECT_EQ(allRows(cell.FCode), others);
        // The save also copies the remark back into the shared cell record.
        EXPECT_EQ(cell.FMemo, remark);
        EXPECT_EQ(workspace.currentCell(), &cell);
        EXPECT_TRUE(dialog->isVisible());
        // Any wait cursor set during the save must be restored afterwards.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A successful save shows no message dialog.
    EXPECT_TRUE(program.dialogs.shown.empty());
}

TEST_F(CrcMemoTest, ACellWithoutARowIsNotWrittenAndAnEngineErrorIsShown) {
    auto dialog = show();
    const std::string before = allRows();
    const business::TRoomCrc loaded = cell;

    business::TRoomCrc missing;
    // A code with no Curriculum row, so the update matches nothing.
    missing.FCode = "无此单元";
    cell = missing;
    // The dialog is still bound to `cell`, so this save targets the missing code.
    typeRemarkAndSave(*dialog, "占用标记");
    EXPECT_EQ(allRows(), before);
    EXPECT_TRUE(program.dialogs.shown.empty()) << "a cell without a row passes silently";

    cell = loaded;
    // Makes every update of Curriculum fail inside the engine with this message.
    program.connection().execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Curriculum BEGIN SELECT RAISE(ABORT, '课表已锁定'); END");
    typeRemarkAndSave(*dialog, "占用标记");
    EXPECT_EQ(allRows(), before);
    ASSERT_EQ(program.dialogs.shown.size(), 1u);
    EXPECT_EQ(program.dialogs.shown[0].kind, "error");
    EXPECT_EQ(program.dialogs.shown[0].title, widgets::kMessageTitle);
    // The error text must carry the engine's message.
    EXPECT_TRUE(program.dialogs.shown[0].text.contains("课表已锁定")) << program.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After the error, the dialog stays open, so the user can retry.
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
