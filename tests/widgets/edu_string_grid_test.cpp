/*
 * Exercises TEduStringGrid, a grid addressed as (column, row) with fixed title rows and fixed
 * columns. It covers merged blocks and column format codes that choose alignment and number
 * display. Sorting is tested by kind, with its events and its header mark, along with click-down,
 * column sizing and moving, fixed panes under scrolling, auto-fit and line breaking. Also tested
 * are CellName and the export that splits a grid into xlsx books and sheets, read back with
 * XlsxReader. Helpers fill a grid row by row and send clicks to whichever child widget shows a
 * cell.
 */
#include "widgets/edu_string_grid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "spreadsheet/error.h"
#include "spreadsheet/text_books.h"
#include "spreadsheet/xlsx_reader.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "widgets/edu_string_grid_export.h"

namespace {

using widgets::TEduStringGrid;
using Grid = TEduStringGrid;

// Row by row, row 0 the titles; one fixed row and one fixed column.
void fill(Grid& grid, const std::vector<QStringList>& rows) {
    // Sizes come from the number of rows and the length of the first row; SetCells takes the
    // column first.
    grid.SetRowCount(int(rows.size()));
    grid.SetColCount(int(rows.front().size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c) grid.SetCells(c, r, rows[r][c]);
}

// A fromRow of 1 skips the title row.
QStringList columnTexts(const Grid& grid, int col, int fromRow = 0) {
    QStringList texts;
    for (int r = fromRow; r < grid.RowCount(); ++r) texts << grid.Cells(col, r);
    return texts;
}

// Mouse events go to whatever part of the grid shows the cell: a fixed pane or the grid.
struct Target {
    QWidget* widget;
    QPoint at;
};
Target targetOf(Grid& grid, const QPoint& gridPoint) {
    // childAt picks the fixed pane or viewport under the point, and mapFrom turns the grid point
    // into that widget's coordinates, so the mouse event reaches the widget that paints the cell.
    QWidget* widget = grid.childAt(gridPoint);
    return {widget, widget->mapFrom(&grid, gridPoint)};
}
void clickCell(Grid& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    const Target t = targetOf(grid, grid.CellRect(col, row).center());
    QTest::mouseClick(t.widget, button, {}, t.at);
}

TEST(EduStringGridBlocks, AddBlockIgnoresCellsOutsideTheGridAndOrdersCorners) {
    const struct {
        const char* name;
        int c1, r1, c2, r2;
    } outside[] = {{"negative column", -1, 0, 1, 1},
                   {"negative row", 0, 0, 1, -1},
                   {"column beyond the last", 0, 0, 5, 1},
                   {"row beyond the last", 1, 1, 2, 5}};
    Grid grid;  // 5 x 5
    // A block with any corner outside columns and rows 0 to 4 is dropped whole.
    for (const auto& c : outside) {
        grid.AddBlock(c.c1, c.r1, c.c2, c.r2);
        EXPECT_TRUE(grid.Blocks().empty()) << c.name;
    }
    // Corners given in either order are stored as Left 1, Top 2, Right 3, Bottom 4. The last
    // argument, 0, becomes Display, and FindBlock takes (column, row).
    grid.AddBlock(3, 4, 1, 2, 0);
    ASSERT_EQ(grid.Blocks().size(), 1u);
    const auto& b = grid.Blocks()[0];
    EXPECT_EQ((std::vector<int>{b.Left, b.Top, b.Right, b.Bottom, b.Display}),
              (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(grid.FindBlock(3, 4), 0);
    EXPECT_EQ(grid.FindBlock(0, 4), -1);
    EXPECT_EQ(grid.rowSpan(2, 1), 1) << "a block not displayed paints its cells one by one";
}

TEST(EduStringGridBlocks, TheFirstBlockAddedWins) {
    Grid grid;
    grid.SetColCount(6);
    grid.SetRowCount(6);
    grid.SetCells(1, 1, "first");
    grid.SetCells(2, 2, "second");
    grid.AddBlock(1, 1, 3, 2);  // columns 1-3, rows 1-2
    grid.AddBlock(2, 2, 4, 4);  // overlaps it at (2,2) and (3,2)
    // FindBlock returns the index of the first block in the list that holds the cell.
    EXPECT_EQ(grid.FindBlock(2, 2), 0);
    EXPECT_EQ(grid.FindBlock(3, 2), 0);
    EXPECT_EQ(grid.FindBlock(4, 4), 1);
    EXPECT_EQ(grid.FindBlock(0, 0), -1);
    // The first shows as one area; the second, whose corner is the first's, cell by cell.
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    EXPECT_EQ(grid.rowSpan(4, 4), 1);
    // A cell inside a displayed block answers with the block's whole rectangle, the same as its
    // corner cell.
    EXPECT_EQ(grid.CellRect(3, 2), grid.CellRect(1, 1));
    EXPECT_EQ(grid.Cells(2, 2), "second") << "a hidden cell keeps its text";

    // An index past the end of the list is ignored.
    grid.RemoveBlock(2);  // no such block
    EXPECT_EQ(grid.Blocks().size(), 2u);
    // Removing block 0 makes the second block index 0. It is now shown whole over columns and rows
    // 2 to 4, so it spans 3 by 3.
    grid.RemoveBlock(0);
    EXPECT_EQ(grid.FindBlock(2, 2), 0);
    EXPECT_EQ(grid.FindBlock(1, 1), -1);
    EXPECT_EQ(grid.rowSpan(2, 2), 3);
    EXPECT_EQ(grid.columnSpan(2, 2), 3);
    EXPECT_EQ(grid.rowSpan(1, 1), 1);

    grid.ClearBlocks();
    EXPECT_TRUE(grid.Blocks().empty());
    EXPECT_EQ(grid.rowSpan(2, 2), 1);
}

TEST(EduStringGrid, ClearCellsKeepsTheFixedRowsUnlessAsked) {
    Grid grid;
    fill(grid, {{"t0", "t1"}, {"a", "b"}, {"c", "d"}});
    // Only the fixed rows are kept: fixed column 0 loses its texts below the titles, and passing
    // true clears the titles too.
    grid.ClearCells(false);
    EXPECT_EQ(columnTexts(grid, 0), QStringList({"t0", "", ""}));
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"t1", "", ""}));
    grid.ClearCells(true);
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"", "", ""}));
}

// As the rows show, codes 0, 3 and 9 align left, 4 and 7 centre, and 2, 5, 8 and 11 right. Codes 3
// and 4 show grouped whole numbers, 7 and 8 show two decimals, and 9 and 11 show a currency sign
// with two decimals. A text that does not convert, including one that already has a group
// separator, is shown as stored. -0.001 rounds to 0.00 with no sign.
TEST(EduStringGridFormats, CodesGiveAlignmentAndNumberFormatBelowTheFixedRows) {
    const struct {
        int code, row;
        QString text, shown;
        Grid::THorzAlignment align;
    } cases[] = {
        {4, 1, "1234", "1,234", Grid::haCenter},
        {4, 1, "abc", "abc", Grid::haCenter},
        {4, 0, "1234", "1234", Grid::haCenter},  // a fixed row is shown as stored
        {3, 2, " 1234.6 ", "1,235", Grid::haLeft},
        {7, 1, "-1234.567", "-1,234.57", Grid::haCenter},
        {8, 1, "-0.001", "0.00", Grid::haRight},
        {8, 1, "1,234", "1,234", Grid::haRight},  // does not convert
        {5, 1, "inf", "inf", Grid::haRight},
        {5, 1, "", "", Grid::haRight},
        {11, 1, "1234.5", "¥1,234.50", Grid::haRight},
        {9, 1, "7", "¥7.00", Grid::haLeft},
        {2, 1, "1234", "1234", Grid::haRight},
        {0, 1, "1234", "1234", Grid::haLeft},
    };
    Grid grid;
    grid.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    grid.SetColCount(2);
    grid.SetRowCount(3);
    for (const auto& c : cases) {
        // One grid serves every case: each case sets the code of column 1 again and writes its
        // text into its own row.
        grid.SetColumnFormat(1, c.code);
        grid.SetCells(1, c.row, c.text);
        EXPECT_EQ(grid.DisplayText(1, c.row), c.shown) << c.code << " " << c.text.toStdString();
        const Grid::TCellFormat format = grid.GetCellFormat(1, c.row);
        EXPECT_EQ(format.Text, c.shown) << c.code;
        EXPECT_EQ(format.AlignHorz, c.align) << c.code;
        EXPECT_EQ(grid.Cells(1, c.row), c.text) << "the stored text stays";
    }
}

TEST(EduStringGridFormats, OnlyFiftyColumnsAndTwelveCodes) {
    Grid grid;
    grid.SetColCount(60);
    EXPECT_EQ(grid.ColumnFormat(3), 0);
    // Codes are kept only for columns 0 to 49 and only for values 0 to 11. Column 50, code 12 and
    // code -1 all leave 0 in place, so column 50 shows its text raw.
    grid.SetColumnFormat(49, 5);
    grid.SetColumnFormat(50, 5);
    grid.SetColumnFormat(3, 12);
    grid.SetColumnFormat(4, -1);
    EXPECT_EQ(grid.ColumnFormat(49), 5);
    EXPECT_EQ(grid.ColumnFormat(50), 0);
    EXPECT_EQ(grid.ColumnFormat(3), 0);
    EXPECT_EQ(grid.ColumnFormat(4), 0);
    grid.SetCells(50, 1, "1234");
    EXPECT_EQ(grid.DisplayText(50, 1), "1234");

    grid.SetColumnFormat(0, 4);
    grid.SetAlignmentHorz(Grid::haRight);  // the bare alignment, numbers formats gone
    // Every column's code becomes 2, the plain right alignment. Column 0's number format 4 is
    // therefore gone, and 1234 shows ungrouped.
    for (int c : {0, 3, 49}) EXPECT_EQ(grid.ColumnFormat(c), 2) << c;
    grid.SetCells(0, 1, "1234");
    EXPECT_EQ(grid.DisplayText(0, 1), "1234");
}

TEST(EduStringGridFormats, DefaultsAndTheCellFormatEvent) {
    Grid grid;
    EXPECT_EQ(grid.AlignmentVert(), Grid::vaMiddle);
    EXPECT_EQ(grid.LineSpacing(), 2);
    EXPECT_FALSE(grid.MultiLines());
    EXPECT_EQ(grid.BevelStyle(), Grid::cbNone);
    EXPECT_EQ(grid.SortState(), 0);

    grid.SetAlignmentVert(Grid::vaBottom);
    grid.SetMultiLines(true);
    grid.SetBevelStyle(Grid::cbRaised);
    grid.SetCells(2, 2, "x");
    auto format = grid.GetCellFormat(2, 2);
    EXPECT_EQ(format.AlignVert, Grid::vaBottom);
    EXPECT_TRUE(format.MultiLine);
    EXPECT_EQ(format.Bevel, Grid::cbRaised);
    EXPECT_NE(grid.GetCellFormat(0, 2).Fill, format.Fill) << "fixed cells have the fixed colour";

    QRect seen;
    // GetCellFormat builds the format from the grid's settings, then passes it to OnGetCellFormat
    // with the cell's rectangle. The callback can change the text and fill that GetCellFormat
    // returns.
    grid.OnGetCellFormat = [&](int col, int row, QRect& rect, Grid::TCellFormat& f) {
        if (col != 2 || row != 2) return;
        seen = rect;
        f.Text = "[" + f.Text + "]";
        f.Fill = Qt::yellow;
    };
    format = grid.GetCellFormat(2, 2);
    EXPECT_EQ(format.Text, "[x]");
    EXPECT_EQ(format.Fill, QColor(Qt::yellow));
    EXPECT_EQ(seen, grid.CellRect(2, 2));
}

// Rows a to f with the texts of the case in column 1; the order of the ids after sorting.
TEST(EduStringGridSort, KindsDirectionsAndStability) {
    // Traces: for numbers, c (empty), then b and f (both 9, in their first order), a (10), e (100)
    // and d (x) give cbfaed with state 2. Descending reverses the keys but still puts b before f,
    // giving deabfc and state -2. In auto mode, 007 makes the column sort as texts, where digits
    // compare by value: 007, 9, 10. Case-sensitive puts a, A, b, B in that order; without case a
    // and A tie and keep their order. The pinyin er, li, san, wang, yi, zhang gives aecfbd.
    const struct {
        const char* name;
        QStringList texts;
        int kind;
        bool descending, caseSensitive;
        QString order;
        int state;
    } cases[] = {
        // An empty cell is -999999999; a text that is no number comes after every number.
        {"numbers", {"10", "9", "", "x", "100", "9"}, Grid::skNumber, false, true, "cbfaed", 2},
        {"numbers descending",
         {"10", "9", "", "x", "100", "9"},
         Grid::skNumber,
         true,
         true,
         "deabfc",
         -2},
        {"texts that are no number keep their order",
         {"inf", "x", "2"},
         Grid::skNumber,
         false,
         true,
         "cab",
         2},
        {"texts as names: digits by value",
         {"10", "9", "", "x", "100", "9"},
         Grid::skText,
         false,
         true,
         "cbfaed",
         2},
        {"auto: numbers", {"10", "9", "100", "-2.5"}, Grid::skAuto, false, true, "dbac", 2},
        {"auto: 007 is no number, so texts", {"10", "9", "007"}, Grid::skAuto, false, true, "cba", 2},
        {"case-sensitive", {"B", "a", "A", "b"}, Grid::skText, false, true, "bcda", 2},
        {"case-insensitive, stable", {"B", "a", "A", "b"}, Grid::skText, false, false, "bcad", 2},
        {"Chinese in pinyin order", {"二", "一", "三", "张", "李", "王"}, Grid::skText, false, true, "aecfbd", 2},
        {"descending keeps equal rows in order",
         {"1", "2", "1", "2"},
         Grid::skNumber,
         true,
         true,
         "bdac",
         -2},
    };
    for (const auto& c : cases) {
        Grid grid;
        std::vector<QStringList> rows{{"id", "value"}};
        for (int i = 0; i < c.texts.size(); ++i)
            rows.push_back({QString(QChar('a' + i)), c.texts[i]});
        // A fresh grid for each case, with the ids a, b, c and so on in column 0 below the title
        // row.
        fill(grid, rows);
        grid.SortByColumn(1, c.kind, c.descending, c.caseSensitive);
        // The title row stays in place, and SortState is 2 for ascending and -2 for descending.
        EXPECT_EQ(columnTexts(grid, 0, 1).join(""), c.order) << c.name;
        EXPECT_EQ(grid.Cells(0, 0), "id") << c.name;
        EXPECT_EQ(grid.SortState(), c.state) << c.name;
    }
}

TEST(EduStringGridSort, NothingToSortAndTheEvents) {
    Grid grid;
    fill(grid, {{"id", "v"}, {"a", "2"}});
    // With one row below the titles nothing is sorted, and SortState stays 0.
    grid.SortByColumn(1, Grid::skNumber, false, true);
    EXPECT_EQ(grid.SortState(), 0) << "one row below the titles is not sorted";

    fill(grid, {{"id", "v"}, {"a", "2"}, {"b", "1"}, {"c", "3"}});
    int ended = -1;
    // OnBeginSort may rewrite the column, kind, direction and case flag before sorting. Here text
    // ascending becomes numbers descending, so 3, 2, 1 gives c, a, b, and OnEndSort then receives
    // the column.
    grid.OnBeginSort = [](int&, int& kind, bool& descending, bool&) {
        kind = Grid::skNumber;
        descending = true;
    };
    grid.OnEndSort = [&](int col) { ended = col; };
    grid.SortByColumn(1, Grid::skText, false, true);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"c", "a", "b"}));
    EXPECT_EQ(grid.SortState(), -2);
    EXPECT_EQ(ended, 1);
}

TEST(EduStringGridSort, NotWhileACellIsEdited) {
    Grid grid;
    fill(grid, {{"id", "v"}, {"a", "2"}, {"b", "1"}});
    grid.SetEditing(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // With editing on, the title row is still not editable.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    const QModelIndex cell = grid.model()->index(1, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // A sort asked for while the editor is open is refused, and both the order and SortState stay
    // as they were.
    grid.SortByColumn(1, Grid::skNumber, false, true);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"a", "b"}));
    EXPECT_EQ(grid.SortState(), 0);

    editor->setText("0");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the edit from its queue
    // Row 1 (a) now holds 0, so descending by number puts b (1) before a (0).
    EXPECT_EQ(grid.Cells(1, 1), "0");
    grid.SortByColumn(1, Grid::skNumber, true, true);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"b", "a"}));
}

// Black pixels near the mark's base and near its apex, at its left part; the mark begins
// two pixels after the title text, which starts after a 2-pixel inset when left-aligned
// and otherwise ends where the mark's room begins.
struct MarkPixels {
    bool nearBase, nearApex;
};
// For a cell 24 pixels high: base 12, mark height 6, top at cell.top() + 9 and bottom at top + 6.
// Ascending looks for the base at bottom - 1 and the apex at top + 1, both sampled 3 pixels into
// the mark.
MarkPixels markPixels(Grid& grid, int col, bool ascending, bool leftAligned = true) {
    const QImage image = grid.grab().toImage();
    const QRect cell = grid.CellRect(col, grid.FixedRows() - 1);
    const int base = cell.height() / 2, height = std::max(1, base / 2);
    const int textWidth = grid.fontMetrics().horizontalAdvance(grid.Cells(col, 0));
    // When left-aligned, the mark starts 4 pixels after the text: 2 of inset plus 2 of gap.
    const int x = leftAligned ? cell.left() + textWidth + 4 : cell.right() - 1 - base - 4 + 1 + 2;
    const int top = cell.top() + (cell.height() - height) / 2, bottom = top + height;
    const int baseY = ascending ? bottom - 1 : top + 1, apexY = ascending ? top + 1 : bottom - 1;
    return {image.pixelColor(x + 3, baseY) == Qt::black,
            image.pixelColor(x + 3, apexY) == Qt::black};
}

TEST(EduStringGridSort, ClickOnATitleSortsByTheColumnsKindWithItsMark) {
    Grid grid;
    // As texts 2.5 comes before 2.10 (digits by value), as numbers after.
    fill(grid, {{"id", "value"}, {"a", "3"}, {"b", "2.5"}, {"c", "2.10"}});
    grid.SetClickSorting(true);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_FALSE(markPixels(grid, 1, true).nearBase);

    clickCell(grid, 1, 0);  // code 0: text
    // As texts, 2.5 and 2.10 compare 5 against 10 by value, so the order is b, c, a.
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"b", "c", "a"}));
    EXPECT_EQ(grid.SortState(), 2);
    const int width = grid.ColWidths(1);
    // The click widens the column to the title's width plus the width of X plus 28 pixels, which
    // leaves room for the mark.
    EXPECT_EQ(width, grid.fontMetrics().horizontalAdvance("value") +
                         grid.fontMetrics().horizontalAdvance('X') + 28);
    MarkPixels mark = markPixels(grid, 1, true);
    EXPECT_TRUE(mark.nearBase);
    EXPECT_FALSE(mark.nearApex) << "points up";

    grid.SetColumnFormat(1,
                         5);  // a number column, right-aligned: the mark stays clear of the title
    // With code 5 the column sorts as numbers, and a right click sorts descending: 3, 2.5, 2.10
    // gives a, b, c and state -2.
    clickCell(grid, 1, 0, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"a", "b", "c"}));
    EXPECT_EQ(grid.SortState(), -2);
    mark = markPixels(grid, 1, false, false);
    EXPECT_TRUE(mark.nearBase);
    EXPECT_FALSE(mark.nearApex) << "points down";

    // A left click sorts ascending again: c (2.10), b (2.5), a (3).
    clickCell(grid, 1, 0);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"c", "b", "a"}));

    // OnClickSort overrides kind and direction: texts descending reverse b, c, a into a, c, b.
    grid.OnClickSort = [](int, int& kind, bool& descending) {
        kind = Grid::skText;
        descending = true;
    };
    clickCell(grid, 1, 0);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"a", "c", "b"}));

    grid.OnClickSort = nullptr;
    clickCell(grid, 1, 2);  // not a title
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"a", "c", "b"}));
    // With click sorting off, a title click does nothing and SortState keeps -2.
    grid.SetClickSorting(false);
    clickCell(grid, 1, 0);
    EXPECT_EQ(columnTexts(grid, 0, 1), QStringList({"a", "c", "b"}));
    EXPECT_EQ(grid.SortState(), -2);
}

TEST(EduStringGridMouse, ClickDownSizingAndMoving) {
    Grid grid;
    fill(grid, {{"", "t1", "t2", "t3"}, {"", "a", "b", "c"}, {"", "d", "e", "f"}});
    grid.SetClickDown(true);
    grid.SetColSizing(true);
    grid.SetColMoving(true);
    grid.SetColumnFormat(1, 4);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const Target title = targetOf(grid, grid.CellRect(2, 0).center());
    // With click-down on, a pressed title shows lowered and returns to no bevel on release.
    QTest::mousePress(title.widget, Qt::LeftButton, {}, title.at);
    EXPECT_EQ(grid.GetCellFormat(2, 0).Bevel, Grid::cbLowered);
    QTest::mouseRelease(title.widget, Qt::LeftButton, {}, title.at);
    EXPECT_EQ(grid.GetCellFormat(2, 0).Bevel, Grid::cbNone);

    const QRect cell = grid.CellRect(1, 0);
    const Target edge = targetOf(grid, QPoint(cell.right(), cell.center().y()));
    const int width = grid.ColWidths(1);
    // Dragging column 1's right edge 30 pixels widens it by 30 and leaves column 2 at 64.
    QTest::mousePress(edge.widget, Qt::LeftButton, {}, edge.at);
    QTest::mouseMove(edge.widget, edge.at + QPoint(30, 0));
    QTest::mouseRelease(edge.widget, Qt::LeftButton, {}, edge.at + QPoint(30, 0));
    EXPECT_EQ(grid.ColWidths(1), width + 30);
    EXPECT_EQ(grid.ColWidths(2), 64);

    // Column 1 (texts, width, code) dragged onto column 3.
    const Target from = targetOf(grid, grid.CellRect(1, 0).center());
    // The drop point is mapped into the widget that got the press, since QTest sends the whole
    // drag to that one widget.
    const QPoint to = from.widget->mapFrom(&grid, grid.CellRect(3, 0).center());
    QTest::mousePress(from.widget, Qt::LeftButton, {}, from.at);
    QTest::mouseMove(from.widget, to);
    QTest::mouseRelease(from.widget, Qt::LeftButton, {}, to);
    // The moved column takes its texts, its width and code 4 to position 3. Columns 2 and 3 shift
    // left, so column 1 now holds t2 and code 0.
    EXPECT_EQ(columnTexts(grid, 3), QStringList({"t1", "a", "d"}));
    EXPECT_EQ(columnTexts(grid, 1), QStringList({"t2", "b", "e"}));
    EXPECT_EQ(grid.ColumnFormat(3), 4);
    EXPECT_EQ(grid.ColumnFormat(1), 0);
    EXPECT_EQ(grid.ColWidths(3), width + 30);
}

TEST(EduStringGrid, FixedRowsAndColumnsStayWhileTheRestScrolls) {
    Grid grid;
    grid.SetColCount(30);
    grid.SetRowCount(200);
    // Two fixed rows at the top, alongside the default fixed column.
    grid.SetFixedRows(2);
    for (int c = 0; c < 30; ++c) grid.SetCells(c, 0, QString("t%1").arg(c));
    for (int r = 0; r < 200; ++r) grid.SetCells(0, r, QString("r%1").arg(r));
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect title = grid.CellRect(5, 0), rowTitle = grid.CellRect(0, 50);

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(200);
    // Fixed rows keep their vertical place but move sideways with the scroll. The fixed column
    // keeps its left edge while its rows move up and down.
    EXPECT_EQ(grid.CellRect(5, 0).top(), title.top());
    EXPECT_EQ(grid.CellRect(5, 0).left(), title.left() - 200);
    EXPECT_NE(grid.CellRect(0, 50).top(), rowTitle.top());
    EXPECT_EQ(grid.CellRect(0, 50).left(), rowTitle.left());
    // What shows just below the titles is a scrolled row, not row 1 or 2.
    const QPoint below(grid.CellRect(5, 0).center().x(), grid.CellRect(5, 1).bottom() + 5);
    EXPECT_GT(grid.indexAt(grid.viewport()->mapFrom(&grid, below)).row(), 100);

    // A cell brought into view comes out below the fixed rows, not beneath them.
    grid.scrollTo(grid.model()->index(2, 10));
    // scrollTo places row 2 below row 1 and column 10 to the right of the fixed column.
    EXPECT_GE(grid.CellRect(10, 2).top(), grid.CellRect(10, 1).bottom());
    EXPECT_GE(grid.CellRect(10, 2).left(), grid.CellRect(0, 2).right());
}

TEST(EduStringGrid, AutoFitMeasuresTheShownTextInTheCellsFont) {
    Grid grid;
    grid.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    fill(grid,
         {{"t", "t", "", "t"}, {"", "1234567", "", "a"}, {"", "x", "", "short\nmuch longer line"}});
    const QFontMetrics fm = grid.fontMetrics();
    const int x = fm.horizontalAdvance('X');

    grid.SetColumnFormat(1, 3);
    // The width is the widest shown text plus the width of X plus the extra argument. Code 3 shows
    // 1234567 as 1,234,567, so that text is measured, then X and 5 are added.
    grid.AutoFitColumn(1, 5);
    EXPECT_EQ(grid.ColWidths(1), fm.horizontalAdvance("1,234,567") + x + 5);

    grid.SetColWidths(2, 40);
    grid.AutoFitColumn(2);
    EXPECT_EQ(grid.ColWidths(2), 40) << "no text, width kept";

    grid.AutoFitColumn(3);
    // Without multiple lines the line break is measured as a space; with them, only the longest
    // line counts.
    EXPECT_EQ(grid.ColWidths(3), fm.horizontalAdvance("short much longer line") + x);
    grid.SetMultiLines(true);
    grid.AutoFitColumn(3);
    EXPECT_EQ(grid.ColWidths(3), fm.horizontalAdvance("much longer line") + x);

    QFont big = grid.font();
    big.setPointSize(big.pointSize() * 2);
    grid.OnGetCellFormat = [&](int col, int row, QRect&, Grid::TCellFormat& f) {
        if (col == 3 && row == 1) f.Font = big;
    };
    // A font set through OnGetCellFormat is the one measured, so the doubled "a" competes with the
    // longest line.
    grid.AutoFitColumn(3);
    EXPECT_EQ(grid.ColWidths(3), std::max(QFontMetrics(big).horizontalAdvance("a"),
                                          fm.horizontalAdvance("much longer line")) +
                                     x);
    grid.OnGetCellFormat = nullptr;

    grid.SetCells(0, 1, "a much wider fixed text");
    grid.SetColWidths(1, 0);  // a hidden column stays hidden
    grid.SetColWidths(0, 10);
    // Passing false leaves fixed column 0 alone, and a width of 0 stays, keeping column 1 hidden.
    // Passing true fits the fixed column too, with 2 pixels extra.
    grid.AutoFitColumns(false);
    EXPECT_EQ(grid.ColWidths(0), 10);
    EXPECT_EQ(grid.ColWidths(1), 0);
    grid.AutoFitColumns(true, 2);
    EXPECT_EQ(grid.ColWidths(0), fm.horizontalAdvance("a much wider fixed text") + x + 2);
}

TEST(EduStringGrid, BreakLines) {
    Grid grid;
    const QFontMetrics fm = grid.fontMetrics();
    const struct {
        const char* name;
        QString text;
        int width;
        QStringList lines;
    } cases[] = {
        {"CR LF, CR and LF", "ab\r\ncd\ref\ngh", 1000, {"ab", "cd", "ef", "gh"}},
        {"an empty line stays", "ab\n\ncd", 1000, {"ab", "", "cd"}},
        {"cut where it fits", "abcdef", fm.horizontalAdvance("abc"), {"abc", "def"}},
        {"a cell narrower than a letter", "abc", 0, {"a", "b", "c"}},
        {"Chinese", "一二三四", fm.horizontalAdvance("一二三"), {"一二三", "四"}},
    };
    // CR LF, CR and LF each end a line, and an empty line is kept. A line is cut after the last
    // character that fits, and width 0 still places one character per line.
    for (const auto& c : cases) EXPECT_EQ(Grid::BreakLines(c.text, fm, c.width), c.lines) << c.name;
}

TEST(EduStringGrid, Screenshot) {
    Grid grid;
    grid.SetColCount(5);
    grid.SetRowCount(7);
    grid.SetFixedCols(2);
    grid.SetMultiLines(true);
    grid.SetLineSpacing(1);
    grid.SetDefaultRowHeight(44);
    grid.SetColumnFormat(0, 1);
    grid.SetColumnFormat(1, 1);
    grid.SetColumnFormat(4, 8);
    const QStringList titles{"午别", "节次", "一", "二", "金额"};
    for (int c = 0; c < titles.size(); ++c) grid.SetCells(c, 0, titles[c]);
    grid.SortByColumn(4, Grid::skNumber, true, true);  // on empty rows: only the mark shows
    for (int r = 1; r < 7; ++r) grid.SetCells(1, r, QString::number(r));
    grid.SetCells(0, 1, "上午");
    // The blocks in column 0 make rows 1 to 4 and rows 5 to 6 one cell each; those in columns 2
    // and 3 span two and three rows.
    grid.AddBlock(0, 1, 0, 4);
    grid.SetCells(0, 5, "下午");
    grid.AddBlock(0, 5, 0, 6);
    grid.SetCells(2, 1, "高等数学 \n数学1班 张老师 A101");
    grid.AddBlock(2, 1, 2, 2);
    grid.SetCells(2, 3, "大学英语 \n英语2班 李老师 B203(D)");
    grid.SetCells(3, 2, "体育 \n体育1班 王老师 操场");
    grid.AddBlock(3, 2, 3, 4);
    grid.SetCells(3, 5, "一行太长的文字会在格子里断开成几行显示");
    grid.SetRowHeights(5, 62);
    grid.SetCells(4, 1, "1234.5");
    grid.SetCells(4, 2, "-98765");
    grid.AutoFitColumns(true);
    grid.SetColWidths(3, 130);
    grid.resize(620, 340);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QDir().mkpath(TESSORY_SCREENSHOT_DIR);
    const QString path = QString(TESSORY_SCREENSHOT_DIR) + "/edu_string_grid.png";
    ASSERT_TRUE(grid.grab().save(path));
}

TEST(CellName, ColumnLettersAndRowNumber) {
    const struct {
        int row, col;
        const char* name;
    } cases[] = {{1, 1, "A1"},    {1, 26, "Z1"},   {1, 27, "AA1"},  {2, 52, "AZ2"},
                 {1, 53, "BA1"},  {1, 78, "BZ1"},  {7, 256, "IV7"}, {65536, 256, "IV65536"},
                 {1, 702, "ZZ1"}, {1, 703, "AAA1"}};
    // The cases follow base-26 letter digits with no zero: 26 is Z, 27 is AA, 52 is AZ, 702 is ZZ
    // and 703 is AAA. A row or column of 0 throws spreadsheet::Error.
    for (const auto& c : cases) EXPECT_EQ(widgets::CellName(c.row, c.col), c.name) << c.name;
    EXPECT_THROW(widgets::CellName(0, 1), spreadsheet::Error);
    EXPECT_THROW(widgets::CellName(1, 0), spreadsheet::Error);
}

TEST(StringGridExport, ThreeHundredColumnsMakeTwoSheetsOfText) {
    testing_support::TempDir dir;
    Grid grid;
    grid.SetColCount(300);
    grid.SetRowCount(3);
    for (int c = 0; c < 300; ++c)
        for (int r = 0; r < 3; ++r) grid.SetCells(c, r, QString("r%1c%2").arg(r).arg(c));
    grid.SetCells(256, 1, "0012");
    grid.SetCells(5, 2, "");
    grid.SetCells(3, 1, "=1+1");
    const QString file = QString::fromStdString(dir.file("课表.xlsx"));
    // Passing false leaves the books unopened. The book's file name gets a 1 before the extension,
    // and each sheet gets a number after the given name.
    ASSERT_TRUE(widgets::ExportStringGridToWorkbooks(grid, "输出课表", file, false));

    // Three rows fit in one book, so no second book is made.
    EXPECT_FALSE(std::filesystem::exists(dir.file("课表2.xlsx")));
    spreadsheet::XlsxReader book(dir.file("课表1.xlsx"));
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"输出课表1", "输出课表2"}));
    const auto& first = book.sheet(1);
    const auto& second = book.sheet(2);
    // The cell at grid column c, row r lands at sheet row r + 1, column c + 1. The first sheet
    // takes columns 0 to 255 and the second the rest, so grid column 299 becomes sheet column 44.
    EXPECT_EQ(first.value(1, 1), "r0c0");
    EXPECT_EQ(first.value(3, 256), "r2c255");
    EXPECT_EQ(first.value(3, 6), "");
    // Every cell is written as text: =1+1 is no formula, 0012 keeps its zeros, and an empty cell
    // reads as empty.
    EXPECT_EQ(first.value(2, 4), "=1+1");
    EXPECT_EQ(first.formula(2, 4), "") << "a text, not a formula";
    EXPECT_EQ(first.usedRange()->last, (spreadsheet::CellRef{3, 256}));
    EXPECT_EQ(second.value(2, 1), "0012") << "kept as text";
    EXPECT_EQ(second.value(3, 44), "r2c299");
    EXPECT_EQ(second.usedRange()->last, (spreadsheet::CellRef{3, 44}));
}

// More rows than one book holds; built once, without being shown.
struct TallGrid : ::testing::Test {
    // The grid is built once for the suite and freed in TearDownTestSuite, while the per-test
    // TempDir still gives each test its own folder. Row r holds r in column 0 and x in column 1.
    static void SetUpTestSuite() {
        grid = new Grid;
        grid->SetColCount(2);
        grid->SetRowCount(spreadsheet::kBookRows + 1);
        for (int r = 0; r < grid->RowCount(); ++r) {
            grid->SetCells(0, r, QString::number(r));
            grid->SetCells(1, r, "x");
        }
    }
    static void TearDownTestSuite() { delete grid; }
    static Grid* grid;
    testing_support::TempDir dir;
};
Grid* TallGrid::grid = nullptr;

TEST_F(TallGrid, StringGridExportSplitsIntoBooksInAFolderWithADot) {
    // The folder's dot must not take the book number; the books are big1.xlsx and big2.xlsx inside
    // that folder.
    const std::filesystem::path folder = dir.path() / "exports.v2";
    std::filesystem::create_directory(folder);
    const QString file = QString::fromStdString((folder / "big.xlsx").string());
    testing_support::ScriptedDialogs dialogs;
    ASSERT_TRUE(widgets::ExportStringGridToWorkbooks(*grid, "输出课表", file, true, &dialogs));

    const QString one = QString::fromStdString((folder / "big1.xlsx").string());
    const QString two = QString::fromStdString((folder / "big2.xlsx").string());
    // With opening asked for, each saved book goes to openWithDesktop, in order.
    EXPECT_EQ(dialogs.opened, (std::vector<QString>{one, two}));
    spreadsheet::XlsxReader first(one.toStdString()), second(two.toStdString());
    EXPECT_EQ(first.sheetNames(), std::vector<std::string>{"输出课表1"});
    EXPECT_EQ(second.sheetNames(), std::vector<std::string>{"输出课表1"});
    // The first book ends at row kBookRows, which holds grid row kBookRows - 1, read as 65535. The
    // one row left, 65536, starts the second book, whose only sheet is again numbered 1.
    EXPECT_EQ(first.sheet(1).value(spreadsheet::kBookRows, 1), "65535");
    EXPECT_EQ(first.sheet(1).usedRange()->last, (spreadsheet::CellRef{spreadsheet::kBookRows, 2}));
    EXPECT_EQ(second.sheet(1).value(1, 1), "65536");
    EXPECT_EQ(second.sheet(1).usedRange()->last, (spreadsheet::CellRef{1, 2}));
}

TEST_F(TallGrid, StringGridExportStopsAtTheFirstBookNotSaved) {
    std::filesystem::create_directory(dir.path() / "big1.xlsx");  // no file can take its place
    const QString file = QString::fromStdString(dir.file("big.xlsx"));
    testing_support::ScriptedDialogs dialogs;
    // Saving the first book fails, so the export returns false without writing the second book or
    // opening either one.
    EXPECT_FALSE(widgets::ExportStringGridToWorkbooks(*grid, "输出课表", file, true, &dialogs));
    EXPECT_FALSE(std::filesystem::exists(dir.file("big2.xlsx")));
    EXPECT_TRUE(dialogs.opened.empty());
}

TEST(StringGridExport, EmptyGridAndBadNames) {
    testing_support::TempDir dir;
    Grid grid;
    grid.SetRowCount(0);
    // Zero rows still make one book, with one sheet and no used range.
    ASSERT_TRUE(widgets::ExportStringGridToWorkbooks(
        grid, "输出课表", QString::fromStdString(dir.file("e.xlsx")), false));
    spreadsheet::XlsxReader book(dir.file("e1.xlsx"));
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"输出课表1"});
    EXPECT_FALSE(book.sheet(1).usedRange());

    grid.SetRowCount(2);
    // A missing folder fails, as does a sheet name containing a colon, and in the latter case no
    // book file is written.
    EXPECT_FALSE(widgets::ExportStringGridToWorkbooks(
        grid, "输出课表", QString::fromStdString(dir.file("missing/e.xlsx")), false));
    EXPECT_FALSE(widgets::ExportStringGridToWorkbooks(
        grid, "bad:name", QString::fromStdString(dir.file("f.xlsx")), false));
    EXPECT_FALSE(std::filesystem::exists(dir.file("f1.xlsx")));
}

}  // namespace
