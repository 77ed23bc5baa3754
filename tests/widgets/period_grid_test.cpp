/*
 * Tests PeriodGridModel and PeriodGrid, which lay periods out as a grid. Each period's name is
 * split into a day, its first character, which picks the column, and a lesson label, the rest,
 * which picks the row; both follow the order of first appearance. A day without some lesson leaves
 * an empty cell that holds no code and cannot be ticked. A click toggles a cell, and a drag gives
 * every cell it crosses the new state of the cell where it started. WishDialog edits an owner's
 * stored forbidden periods in such a grid and writes them back only on accept.
 */
#include "widgets/period_grid.h"

#include <gtest/gtest.h>

#include <QTest>

#include "business/wishes.h"
#include "tests/business/small_college.h"
#include "tests/support/scripted_dialogs.h"
#include "widgets/wish_dialog.h"

namespace {

using widgets::GridPeriod;
using widgets::PeriodGrid;
using widgets::PeriodGridModel;

// Two days of two lessons; day 二 lacks its second lesson.
const std::vector<GridPeriod> kWeek = {
    {"P1", "一12D"}, {"P2", "一12S"}, {"P3", "二12D"}, {"P4", "一34D"}, {"P5", "二34D"}};

struct PeriodGridTest : ::testing::Test {
    PeriodGridTest() {
        grid.resize(300, 200);
        grid.show();
    }
    // Cell centre in viewport coordinates, used as the target of QTest mouse events.
    QPoint centre(int row, int column) { return grid.visualRect(model.index(row, column)).center(); }

    // The model is declared before the grid, so it is built first and destroyed after the grid
    // that points to it.
    PeriodGridModel model{kWeek};
    PeriodGrid grid{&model};
};

TEST_F(PeriodGridTest, DaysAreColumnsAndLessonsRowsInTheWeeksOrder) {
    ASSERT_EQ(model.columnCount(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "一");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "二");
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "12S");
    const struct {
        int row, column;
        const char* code;
    } cells[] = {{0, 0, "P1"}, {1, 0, "P2"}, {2, 0, "P4"}, {0, 1, "P3"}, {1, 1, ""}, {2, 1, "P5"}};
    for (const auto& cell : cells) EXPECT_EQ(model.codeAt(model.index(cell.row, cell.column)), cell.code);
}

TEST_F(PeriodGridTest, AClickTicksAndASecondUnticks) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 0));
    EXPECT_EQ(model.tickedCodes(), std::vector<std::string>{"P2"});
    // A ticked cell shows 不排 instead of its code.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "不排");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 0));
    EXPECT_TRUE(model.tickedCodes().empty());
    // Clicking an empty cell changes nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));  // no such lesson
    EXPECT_TRUE(model.tickedCodes().empty());
}

TEST_F(PeriodGridTest, ADragGivesEveryCellItPassesTheFirstCellsNewState) {
    model.setTickedCodes({"P4"});
    // From an unticked cell: the drag ticks, the ticked cell on its way stays ticked.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(0, 0));
    QTest::mouseMove(grid.viewport(), centre(1, 0));
    QTest::mouseMove(grid.viewport(), centre(2, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 0));
    // The press on unticked P1 sets the drag's state to ticked: P2 becomes ticked, and P4, already
    // ticked, is left as it is rather than toggled.
    EXPECT_EQ(model.tickedCodes(), (std::vector<std::string>{"P1", "P2", "P4"}));
    // From a ticked cell: the drag unticks.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 0));
    // The drag unticks P4 and passes into the cell of P5, which stays unticked, so only P4
    // changes.
    QTest::mouseMove(grid.viewport(), centre(2, 1));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 1));
    EXPECT_EQ(model.tickedCodes(), (std::vector<std::string>{"P1", "P2"}));
    // A move after the release changes nothing.
    QTest::mouseMove(grid.viewport(), centre(0, 1));
    EXPECT_EQ(model.tickedCodes(), (std::vector<std::string>{"P1", "P2"}));
}

TEST(WishDialogTest, ShowsTheStoredWishesAndSavesTheTickedOnesOnOk) {
    testing_support::ScratchDatabase scratch;
    testing_support::fillSmallCollege(scratch.connection);
    business::TWishStore store(scratch.connection);
    store.Forbid(business::WishOwner::Teacher, "1000002", {"P3"});
    testing_support::ScriptedDialogs dialogs;

    // The dialog is opened with the teacher's name, yet it loads the P3 that was stored under the
    // id 1000002.
    widgets::WishDialog dialog(scratch.connection, dialogs, business::WishOwner::Teacher, "李娜");
    EXPECT_EQ(dialog.windowTitle(), "不排时间：教师 李娜");
    EXPECT_EQ(dialog.model().tickedCodes(), std::vector<std::string>{"P3"});
    dialog.show();
    auto& grid = dialog.grid();
    // Day 一 has the rows 12D and 12S; day 加 its one lesson "一12D" in a row of its own.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(dialog.model().index(0, 0)).center());
    QTest::mouseMove(grid.viewport(), grid.visualRect(dialog.model().index(1, 0)).center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(dialog.model().index(1, 0)).center());
    // Ticking in the grid does not touch the store before the dialog is accepted.
    EXPECT_EQ(store.ForbiddenPeriods(business::WishOwner::Teacher, "1000002"), std::vector<std::string>{"P3"});

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // On accept the ticked set, P1 and P2 from the drag plus the stored P3, replaces the stored
    // list.
    EXPECT_EQ(store.ForbiddenPeriods(business::WishOwner::Teacher, "1000002"),
              (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(WishDialogTest, AnUnknownOwnerIsAnErrorNotADialog) {
    testing_support::ScratchDatabase scratch;
    testing_support::fillSmallCollege(scratch.connection);
    testing_support::ScriptedDialogs dialogs;
    // 99级 is not among the classes, so EditWishes reports it through the dialogs object as a
    // single message.
    widgets::EditWishes(scratch.connection, dialogs, business::WishOwner::Class, "99级", nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "找不到班级：99级");
}

}  // namespace
