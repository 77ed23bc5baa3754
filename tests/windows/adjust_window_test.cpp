// The adjustment search on the demo college.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "business/timetable_check.h"
#include "db/query.h"
#include "tests/windows/demo_program.h"
#include "windows/scheduling/adjust_window.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmAdjust;

// Fixture around a DemoProgram with the demo college database. Each test opens frmAdjust, sets its
// combo boxes by hand and then calls the window's handlers directly.
class AdjustTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    TfrmAdjust& open() { return program.open<TfrmAdjust>("frmAdjust"); }

    // The text of one placed lesson. After the code come period, room, teacher, group and course,
    // the same order as source list indices 0 to 4.
    struct Cell {
        std::string code, period, room, teacher, group, course;
    };
    // Returns the n-th placed cell of vCrcRoom by ID, so placed(0), placed(1) and so on are
    // distinct picks that stay the same from run to run.
    Cell placed(int n) {
        db::Query q(db());
        q.open("SELECT 编号, 节时, 教室, 教师, 排课班, 课程 FROM vCrcRoom WHERE 是否已排 = 1 ORDER BY ID LIMIT 1 OFFSET ?",
               {std::int64_t{n}});
        return {q["编号"].asText(), q["节时"].asText(), q["教室"].asText(), q["教师"].asText(),
                q["排课班"].asText(), q["课程"].asText()};
    }
    // Chooses the source values as the user does: a value picked in each list.
    void chooseSource(TfrmAdjust& w, const Cell& c) {
        // actInitSrcCBExecute must fill the lists before any choice is made. Each choice then goes
        // to actSelSrcCBExecute(k), which may narrow the other lists, so the values follow the
        // list indices in order.
        w.actInitSrcCBExecute();
        const std::string values[] = {c.period, c.room, c.teacher, c.group, c.course};
        for (int k = 0; k < TfrmAdjust::kSourceItems; ++k) {
            QComboBox& list = w.sourceList(k);
            // A value missing from the list, which may have been narrowed, is put in as edit text
            // so that the handler still sees it.
            const int index = list.findText(QString::fromStdString(values[k]));
            if (index >= 0)
                list.setCurrentIndex(index);
            else
                list.setEditText(QString::fromStdString(values[k]));
            w.actSelSrcCBExecute(k);
        }
    }
    void chooseTarget(TfrmAdjust& w, const std::string& room, const std::string& period) {
        // Fills the target lists first. Then room and period are chosen, each followed by its
        // select handler, which ticks the matching target box.
        w.actInitDestCBExecute();
        auto& rooms = DemoProgram::child<QComboBox>(w, "cbbDestRoom");
        rooms.setCurrentIndex(rooms.findText(QString::fromStdString(room)));
        w.cbbDestRoomSelect();
        auto& periods = DemoProgram::child<QComboBox>(w, "cbbDestPeriod");
        periods.setCurrentIndex(periods.findText(QString::fromStdString(period)));
        w.cbbDestPeriodSelect();
    }
    QStringList moves(TfrmAdjust& w) {
        // lst1 holds one line for each possible move; this reads them back as plain text.
        auto& list = DemoProgram::child<QListWidget>(w, "lst1");
        QStringList lines;
        for (int r = 0; r < list.count(); ++r) lines << list.item(r)->text();
        return lines;
    }

    DemoProgram program;
};

TEST_F(AdjustTest, AFreeTargetIsListedAPlacedOneNot) {
    auto& w = open();
    const Cell source = placed(0);
    chooseSource(w, source);
    // A value chosen in every list ticks every source box.
    for (int k = 0; k < TfrmAdjust::kSourceItems; ++k) EXPECT_TRUE(w.isSourceChecked(k)) << k;
    // A room that is free in the source's own period, so the expected move keeps the period.
    const std::string freeRoom = db::toText(db().scalar(
        "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 LIMIT 1", {source.period}));
    chooseTarget(w, freeRoom, source.period);
    w.btnSearchClick();
    // Rooms and periods by name, not by the cells' codes.
    EXPECT_EQ(moves(w),
              QStringList{QString::fromStdString(source.room + " " + source.period + " -> " +
                                                 freeRoom + " " + source.period)});
    EXPECT_TRUE(DemoProgram::child<QGroupBox>(w, "ckgSrc").isEnabled());
    EXPECT_TRUE(DemoProgram::child<QGroupBox>(w, "ckgDest").isEnabled());

    // A target cell that is already placed gives no move at all.
    const Cell taken = placed(1);
    chooseTarget(w, taken.room, taken.period);
    w.btnSearchClick();
    EXPECT_TRUE(moves(w).isEmpty());

    // Only the room and the period find the source: another teacher still finds the cell.
    w.sourceList(2).setEditText("别人");
    // Index 2 is the teacher list. A name that is not in it goes in as edit text and is handed to
    // the handler like a choice.
    w.actSelSrcCBExecute(2);
    chooseTarget(w, freeRoom, source.period);
    w.btnSearchClick();
    EXPECT_EQ(moves(w).size(), 1);
    // sourceCell is the cell found by the last search. Its code is the chosen lesson's, even
    // though the teacher text was changed.
    EXPECT_EQ(w.sourceCell().FCode, source.code);

    // A listed move can be made; nothing runs, nothing is to restore yet.
    for (const char* name : {"btnStepAdjust", "btnAutoAdjust"})
        EXPECT_TRUE(DemoProgram::child<QPushButton>(w, name).isEnabled()) << name;
    for (const char* name : {"btnPause", "btnStop", "btnRestore"})
        EXPECT_FALSE(DemoProgram::child<QPushButton>(w, name).isEnabled()) << name;
}

TEST_F(AdjustTest, TheLessonMovesToTheFirstTargetTheEngineTakesAndBackAgain) {
    auto& w = open();
    const Cell source = placed(3);
    chooseSource(w, source);
    // Any free cell of the source's room type: the search lists many, some of them refused.
    const std::string type = db::toText(db().scalar("SELECT 类型 FROM vCrcRoom WHERE 编号 = ?", {source.code}));
    w.actInitDestCBExecute();
    auto& types = DemoProgram::child<QComboBox>(w, "cbbDestRoomType");
    types.setCurrentIndex(types.findText(QString::fromStdString(type)));
    w.cbbDestRoomTypeSelect();
    w.btnSearchClick();
    ASSERT_GT(w.moveLines().size(), 5u);
    // Every placed cell as ID:task pairs. The value before the moves is compared with the value
    // after Restore, to show the timetable comes back exactly.
    const auto timetable = [&] {
        db::Query q(db());
        q.open("SELECT group_concat(ID || ':' || 排课任务编号) FROM Curriculum WHERE 是否已排 = 1");
        return q.field(0).asText();
    };
    const std::string before = timetable();
    // Number of CCLog rows, read before and after the move to count what it logged.
    const auto logged = [&] { return db::toInteger(db().scalar("SELECT count(*) FROM CCLog")); };
    const auto linesBefore = logged();
    // The source lesson's task, which should turn up at the target cell after the move.
    const std::string task = db::toText(db().scalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = ?", {source.code}));

    DemoProgram::child<QPushButton>(w, "btnAutoAdjust").click();
    // After the automatic adjust, the source cell is no longer placed.
    EXPECT_EQ(db::toText(db().scalar("SELECT 是否已排 FROM Curriculum WHERE 编号 = ?", {source.code})), "0");
    // The first line the engine took is the one marked moved; every line before it was refused.
    const QStringList lines = moves(w);
    // Index of the first line marked ✓. If no line has the mark, the index equals lines.size() and
    // the ASSERT stops the test.
    const int movedTo = static_cast<int>(std::find_if(lines.begin(), lines.end(), [](const QString& l) {
                                             return l.contains(QStringLiteral("✓"));
                                         }) - lines.begin());
    ASSERT_LT(movedTo, lines.size());
    for (int i = 0; i < movedTo; ++i) EXPECT_TRUE(lines[i].contains(QStringLiteral("✗"))) << lines[i].toStdString();
    // moveLines follows the order of the list, so the same index gives the code of the target
    // cell.
    const std::string target = w.moveLines()[static_cast<std::size_t>(movedTo)].to;
    EXPECT_EQ(db::toText(db().scalar("SELECT 排课任务编号 FROM Curriculum WHERE 编号 = ?", {target})), task);
    EXPECT_EQ(logged(), linesBefore + 2);  // "Delete" and "Add", so a merge replays it
    // After the move, ConflictList with the 待定 argument must report no problems.
    EXPECT_FALSE(business::HasProblems(business::ConflictList(db(), "待定")));
    DemoProgram::saveScreenshot(w, "adjust_moved.png");

    // One step further on, then everything back.
    DemoProgram::child<QPushButton>(w, "btnStepAdjust").click();
    // Restore undoes both the automatic move and the extra step, and then has nothing left to
    // restore.
    DemoProgram::child<QPushButton>(w, "btnRestore").click();
    EXPECT_EQ(timetable(), before);
    EXPECT_FALSE(DemoProgram::child<QPushButton>(w, "btnRestore").isEnabled());
}

TEST_F(AdjustTest, ASecondSearchLooksUpTheNewSourceAndAnEmptyListStops) {
    auto& w = open();
    // The first search uses placed(0) as source. The later search, after another source is chosen,
    // must look its source up again.
    chooseSource(w, placed(0));
    const Cell second = placed(5);
    const std::string freeRoom = db::toText(db().scalar(
        "SELECT 教室 FROM vCrcRoom WHERE 节时 = ? AND 是否已排 = 0 ORDER BY 教室 LIMIT 1", {second.period}));
    chooseTarget(w, freeRoom, second.period);
    w.btnSearchClick();
    chooseSource(w, second);
    w.btnSearchClick();
    EXPECT_EQ(w.sourceCell().FCode, second.code) << "not the cell the first search found";
    EXPECT_EQ(moves(w),
              QStringList{QString::fromStdString(second.room + " " + second.period + " -> " +
                                                 freeRoom + " " + second.period)});

    // Unticked, the course is narrowed to the one lesson in that room and period again.
    w.setSourceChecked(4, false);
    EXPECT_EQ(w.sourceList(4).currentText().toStdString(), second.course);
    // Clearing the course text leaves no course chosen, so the next search must stop before it
    // runs.
    w.sourceList(4).setEditText("");
    chooseTarget(w, second.room, second.period);
    // Earlier dialogs are cleared so that only this search's message is compared.
    program.dialogs.shown.clear();
    w.btnSearchClick();
    EXPECT_EQ(moves(w).size(), 1) << "nothing searched without a course: the list stays";
    // and the window says why.
    EXPECT_EQ(program.dialogs.messages(),
              std::vector<QString>{"请先在“由”中选定要调的课：课程 还没有选择。"});
}

TEST_F(AdjustTest, NarrowingAndTheTargetChoices) {
    auto& w = open();
    const Cell source = placed(0);
    // The lists are filled but nothing is chosen, so the full period count is the baseline for the
    // narrowing check.
    w.actInitSrcCBExecute();
    const int periods = w.sourceList(0).count();
    auto& rooms = w.sourceList(1);
    rooms.setCurrentIndex(rooms.findText(QString::fromStdString(source.room)));
    // Choosing a room narrows the period list, index 0, to the periods placed in that room.
    w.actSelSrcCBExecute(1);
    EXPECT_LT(w.sourceList(0).count(), periods) << "the room's placed periods only";
    EXPECT_GT(w.sourceList(0).count(), 0);

    w.sourceList(0).setCurrentIndex(w.sourceList(0).findText(QString::fromStdString(source.period)));
    // With room and period fixed, only one lesson is left, so the teacher list takes its value on
    // its own.
    w.actSelSrcCBExecute(0);
    EXPECT_EQ(w.sourceList(2).currentText().toStdString(), source.teacher) << "one lesson left: it is chosen";

    w.actInitDestCBExecute();
    auto& same = DemoProgram::child<QCheckBox>(w, "ckbSrcToDestPeriod");
    // ckbSrcToDestPeriod copies the source period into the target, ticks target box 0 and disables
    // the period list. A second click undoes all three.
    same.click();
    EXPECT_TRUE(w.isTargetChecked(0));
    EXPECT_EQ(w.targetCell().FPeriod, source.period);
    EXPECT_FALSE(DemoProgram::child<QComboBox>(w, "cbbDestPeriod").isEnabled());
    same.click();
    EXPECT_FALSE(w.isTargetChecked(0));
    EXPECT_TRUE(DemoProgram::child<QComboBox>(w, "cbbDestPeriod").currentText().isEmpty());

    auto& destRooms = DemoProgram::child<QComboBox>(w, "cbbDestRoom");
    destRooms.setCurrentIndex(0);
    w.cbbDestRoomSelect();
    // Target box 1 is the room and box 2 the room type. Choosing a type clears the room and
    // unticks its box, and targetCell then holds the type with an empty room.
    EXPECT_TRUE(w.isTargetChecked(1));
    auto& types = DemoProgram::child<QComboBox>(w, "cbbDestRoomType");
    types.setCurrentIndex(0);
    w.cbbDestRoomTypeSelect();
    EXPECT_TRUE(w.isTargetChecked(2));
    EXPECT_FALSE(w.isTargetChecked(1)) << "a room type instead of a room";
    EXPECT_TRUE(destRooms.currentText().isEmpty());
    EXPECT_EQ(w.targetCell().FRoom, "");
    EXPECT_EQ(w.targetCell().FRoomType, types.itemText(0).toStdString());

    // The window gets a fixed size and pending events are processed, so the screenshot shows the
    // final layout.
    w.resize(820, 330);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(w, "adjust.png");
}

}  // namespace
