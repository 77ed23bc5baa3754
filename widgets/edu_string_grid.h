#pragma once
// The program's own string grid: texts in rows and columns, with fixed title rows and
// columns that stay in place while the rest scrolls, merged blocks of cells, a format code
// per column, vertical alignment, multi-line texts, column auto-fit and sorting by a click
// on a title. Cells are addressed column first, Cells(ACol, ARow), counting from 0; the
// fixed rows and columns are ordinary cells at the top and left. A new grid has 5 rows and
// 5 columns, one of each fixed, columns 64 and rows 24 pixels.
//
// A QTableView over a small model of the grid's own: whole rows are plain vectors of
// texts, so a sort moves rows cheaply and a grid of many rows is filled without per-item
// objects; the view supplies scrolling, spans for the blocks and editing. The fixed rows
// and columns are three more views over the same model laid over the edges of this one.
//
// A week table, for instance:
//   grid.SetColCount(9); grid.SetRowCount(12); grid.SetFixedCols(2);
//   grid.SetMultiLines(true); grid.SetLineSpacing(1); grid.SetColumnFormat(0, 1);  // centred
//   grid.SetCells(0, 1, "上午"); grid.AddBlock(0, 1, 0, 4);  // rows 1-4 as one cell
//   grid.SetColSizing(true); grid.SetRowSizing(true);    // resized and moved by mouse
//   grid.SetColMoving(true); grid.SetRowMoving(true);
//   grid.AutoFitColumns(true);
#include <QColor>
#include <QFont>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QPainter;

namespace widgets {

class TEduStringGrid : public QTableView {
    Q_OBJECT

public:
    static constexpr int kFormattedColumns = 50;  // only these carry a format code

    enum THorzAlignment { haLeft, haCenter, haRight };
    enum TVertAlignment { vaTop, vaBottom, vaMiddle };
    enum TCellBevel { cbNone, cbRaised, cbLowered };
    enum TSortKind { skAuto = 0, skText = 1, skNumber = 2 };

    struct TBlock {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;  // Left <= Right, Top <= Bottom
        int Display = 1;  // 1: painted as one area showing the top-left cell's text
        bool Contains(int ACol, int ARow) const {
            return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
        }
    };

    // How one cell is painted; OnGetCellFormat may change any of it.
    struct TCellFormat {
        QColor Fill;
        QFont Font;
        QColor FontColor;
        THorzAlignment AlignHorz = haLeft;
        TVertAlignment AlignVert = vaMiddle;
        TCellBevel Bevel = cbNone;
        bool MultiLine = false;
        QString Text;  // after the column's number format
    };

    explicit TEduStringGrid(QWidget* parent = nullptr);
    ~TEduStringGrid() override;

    // Shape. Fixed counts larger than the grid count as the whole grid.
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    int ColWidths(int ACol) const { return columnWidth(ACol); }
    void SetColWidths(int ACol, int width);  // pixels
    int RowHeights(int ARow) const { return rowHeight(ARow); }
    void SetRowHeights(int ARow, int height);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);

    // Texts as stored; outside the grid reads "" and writes nothing.
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& text);
    // The text as shown: the column's number format applied below the fixed rows.
    QString DisplayText(int ACol, int ARow) const;
    // Everything the cell is painted with, after OnGetCellFormat.
    TCellFormat GetCellFormat(int ACol, int ARow) const;
    // Where the cell shows, in this widget's coordinates (a displayed block's whole area).
    QRect CellRect(int ACol, int ARow) const;

    // Merged blocks. A cell belongs to the first block added that holds it; a displayed
    // block reaching into an earlier one is painted cell by cell. Keep a block inside the
    // fixed cells or inside the scrolling ones: one across their edge shows only in part.
    void AddBlock(int ACol1, int ARow1, int ACol2, int ARow2, int Display = 1);
    int FindBlock(int ACol, int ARow) const;  // -1: in none
    void RemoveBlock(int Index);
    void ClearBlocks();
    const std::vector<TBlock>& Blocks() const { return FBlocks; }

    // Empties every row below the fixed rows, and the fixed rows too when asked.
    void ClearCells(bool IncludeFixed);

    // Format codes 0 to 11: code % 3 is the alignment (left, centre, right), code / 3 the
    // kind (text, integer "1,234", number "1,234.50", currency). Other codes are ignored.
    int ColumnFormat(int ACol) const;
    void SetColumnFormat(int ACol, int code);
    // Sets the code of every formatted column to the bare alignment.
    THorzAlignment AlignmentHorz() const { return FAlignmentHorz; }
    void SetAlignmentHorz(THorzAlignment align);
    TVertAlignment AlignmentVert() const { return FAlignmentVert; }
    void SetAlignmentVert(TVertAlignment align);
    bool MultiLines() const { return FMultiLines; }
    void SetMultiLines(bool on);
    int LineSpacing() const { return FLineSpacing; }  // pixels between lines
    void SetLineSpacing(int pixels);
    TCellBevel BevelStyle() const { return FBevelStyle; }
    void SetBevelStyle(TCellBevel bevel);
    bool CustomDrawCell() const { return FCustomDrawCell; }  // OnDrawCell is called
    void SetCustomDrawCell(bool on);

    // Mouse on the fixed cells: a click on a title sorts (right button: descending), a
    // pressed title looks pressed, dragging an edge resizes, dragging a title moves.
    bool ClickSorting() const { return FClickSorting; }
    void SetClickSorting(bool on) { FClickSorting = on; }
    bool ClickDown() const { return FClickDown; }
    void SetClickDown(bool on) { FClickDown = on; }
    bool ColSizing() const { return FColSizing; }
    void SetColSizing(bool on) { FColSizing = on; }
    bool RowSizing() const { return FRowSizing; }
    void SetRowSizing(bool on) { FRowSizing = on; }
    bool ColMoving() const { return FColMoving; }
    void SetColMoving(bool on) { FColMoving = on; }
    bool RowMoving() const { return FRowMoving; }
    void SetRowMoving(bool on) { FRowMoving = on; }
    // Cells below the fixed rows right of the fixed columns can be typed into.
    bool Editing() const { return FEditing; }
    void SetEditing(bool on);

    // Width of the widest text (in its own font, as shown) + the width of "X" + Extra;
    // a column without text keeps its width.
    void AutoFitColumn(int ACol, int Extra = 0);
    // Every column wider than 0; the fixed ones only when asked.
    void AutoFitColumns(bool IncludeFixed, int Extra = 0);

    // Stable sort of the rows below the fixed rows by one column's texts. Texts compare as
    // names (db/collation.h: pinyin, digits by value), upper-cased unless case-sensitive; numbers by value, an empty
    // cell as -999999999 and a text that is no number after every number. skAuto takes
    // numbers when every non-empty text reads back unchanged as a number.
    void SortByColumn(int ACol, int Kind, bool Descending, bool CaseSensitive);
    // Sorted column + 1, or -(column + 1) when descending; 0 when unsorted.
    int SortState() const { return FSortState; }

    // Whole columns (texts, width, format code) or rows (texts, height) move; the others
    // between shift by one. Blocks stay where they are.
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);

    // The lines a multi-line text is drawn in: split at CR, LF and CR LF; a line wider
    // than Width is cut at the longest beginning that fits (at least one character).
    static QStringList BreakLines(const QString& Text, const QFontMetrics& Metrics, int Width);

    // Before a cell is painted or measured: its area (in this widget's coordinates, as
    // CellRect) and its format, both changeable.
    std::function<void(int ACol, int ARow, QRect& ARect, TCellFormat& AFormat)> OnGetCellFormat;
    // With CustomDrawCell on, before the grid paints a cell, ARect in the painter's
    // coordinates; true: the cell is drawn, the grid paints nothing of it.
    std::function<bool(QPainter& APainter, int ACol, int ARow, const QRect& ARect)> OnDrawCell;
    std::function<void(int& ACol, int& Kind, bool& Descending, bool& CaseSensitive)> OnBeginSort;
    std::function<void(int ACol)> OnEndSort;
    // Before a click sort: the kind from the column's format code and the direction.
    std::function<void(int ACol, int& Kind, bool& Descending)> OnClickSort;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    class Delegate;
    struct Drag;

    TCellFormat formatOf(int col, int row, QRect& rect) const;
    void paintCell(QPainter& painter, const QRect& rect, int col, int row,
                   const QWidget* view) const;
    void paintText(QPainter& painter, const QRect& area, const TCellFormat& format) const;
    void paintSortMark(QPainter& painter, const QRect& rect, const QRect& area,
                       const TCellFormat& format) const;
    std::vector<QTableView*> views() const;
    QTableView* paneOf(QObject* viewport) const;
    void applyFixed();
    void applySpans();
    void layoutPanes();
    void repaintCells();
    int fixedWidth() const;
    int fixedHeight() const;
    bool isFixed(int col, int row) const;
    bool mousePress(QTableView* pane, QMouseEvent* event);
    bool mouseMove(QTableView* pane, QMouseEvent* event);
    bool mouseRelease(QTableView* pane, QMouseEvent* event);
    void clickSort(int col, bool rightButton);

    Model* model_;
    QTableView* top_ = nullptr;     // fixed rows, scrolling sideways with the grid
    QTableView* left_ = nullptr;    // fixed columns, scrolling up and down with the grid
    QTableView* corner_ = nullptr;  // fixed rows of the fixed columns
    std::unique_ptr<Drag> drag_;

    std::vector<TBlock> FBlocks;
    std::vector<int> FColumnFormats = std::vector<int>(kFormattedColumns, 0);
    int FFixedRows = 1;
    int FFixedCols = 1;
    THorzAlignment FAlignmentHorz = haLeft;
    TVertAlignment FAlignmentVert = vaMiddle;
    bool FMultiLines = false;
    int FLineSpacing = 2;
    TCellBevel FBevelStyle = cbNone;
    bool FCustomDrawCell = false;
    bool FClickSorting = false;
    bool FClickDown = false;
    bool FColSizing = false;
    bool FRowSizing = false;
    bool FColMoving = false;
    bool FRowMoving = false;
    bool FEditing = false;
    int FSortState = 0;
    int pressedCol_ = -1;
    int pressedRow_ = -1;
};

}  // namespace widgets
