/*
 * Holds a grid of strings in a Model, shown by this QTableView and by three panes (top_, left_,
 * corner_) laid over its top and left edges, so fixed rows and columns stay in place while the
 * rest scrolls. All four views share the model and paint every cell through paintCell, which takes
 * its look from formatOf and the OnGetCellFormat callback. This view owns column widths, row
 * heights and scroll positions, and header and scroll-bar signals copy them to the panes. Mouse
 * work on the panes goes through eventFilter: sizing lines, moving columns and rows, and sorting
 * on a click in the fixed rows. A format code per column gives each column a number kind and an
 * alignment.
 */
#include "widgets/edu_string_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <string>

#include "db/collation.h"
#include "widgets/dialog_service.h"

namespace widgets {

namespace {

constexpr int kEdgeGrip = 3;                 // pixels either side of a line that grab it
constexpr double kEmptyNumber = -999999999;  // an empty cell in a number sort
// Extra pixels AutoFitColumn adds after a sort, giving the title room for the sort mark.
constexpr int kSortMarkRoom = 28;

const QRegularExpression& lineBreaks() {
    // Compiled once and shared by singleLine, BreakLines and AutoFitColumn.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return breaks;
}

QString singleLine(const QString& text) {
    // Copied first, because QString::replace changes the string it is called on.
    QString line = text;
    return line.replace(lineBreaks(), QStringLiteral(" "));
}

// As the number formats read a text: surrounding blanks allowed, "." as the decimal point.
bool toNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    // Texts that parse to infinity or NaN are rejected, so they count as text, not numbers.
    return ok && std::isfinite(value);
}

// "1,234", "1,234.50" or the locale's currency. Without the width of 15 the formats carry:
// it only pads with blanks, which would push the number off its column's alignment.
QString formatNumber(int kind, const QString& text, QLocale locale) {
    double value = 0;
    // A text that is no number is shown unchanged.
    if (!toNumber(text, value)) return text;
    // Kind 1 shows no decimals; kinds 2 and 3 show two.
    const int decimals = kind == 1 ? 0 : 2;
    const double scale = std::pow(10.0, decimals);
    // Anything that rounds to zero at the shown decimals becomes a plain 0: with kind 2, "-0.001"
    // gives "0.00".
    if (std::round(value * scale) == 0) value = 0;  // no "-0"
    // Forces the group separator even when the locale was set to omit it.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Kind 3 uses the locale's own currency symbol.
    if (kind == 3) return locale.toCurrencyString(value, locale.currencySymbol(), decimals);
    return locale.toString(value, 'f', decimals);
}

Qt::Alignment horizontalFlag(TEduStringGrid::THorzAlignment align) {
    return align == TEduStringGrid::haCenter  ? Qt::AlignHCenter
           : align == TEduStringGrid::haRight ? Qt::AlignRight
                                              : Qt::AlignLeft;
}

// Takes the item out, then inserts it at `to` in the shortened vector, so it ends at index `to`:
// moving from 1 to 3 in a,b,c,d gives a,c,d,b.
template <class V>
void moveItem(V& items, int from, int to) {
    auto item = std::move(items[from]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}

// Gives where an index ends up after moveItem(from, to). With from 1 and to 3, index 1 becomes 3,
// 2 becomes 1, 3 becomes 2, and 0 stays 0.
int movedIndex(int index, int from, int to) {
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
}

// The line (column or row) whose far edge lies within the grip of `at`, or -1.
template <class At, class Start, class Size>
int edgeAt(int at, At sectionAt, Start start, Size size) {
    // Probes from at − 4 to at + 2 and takes the first line whose far edge lies within 3 pixels.
    // With 64-pixel columns and at 130, the probe at 126 finds column 1, whose edge at 128 is 2
    // pixels away.
    for (int probe = at - kEdgeGrip - 1; probe < at + kEdgeGrip; ++probe) {
        const int section = sectionAt(probe);
        if (section >= 0 && std::abs(start(section) + size(section) - at) <= kEdgeGrip)
            return section;
    }
    return -1;
}

}  // namespace

// Holds the text of every cell as rows[row][column]. The grid reads and writes it directly, then
// calls changed or changedAll so the views repaint.
class TEduStringGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TEduStringGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : cols;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // The view shows the formatted text, while the editor gets the raw text, so editing a
        // number column edits the unformatted value.
        if (role == Qt::DisplayRole) return grid_.DisplayText(index.column(), index.row());
        if (role == Qt::EditRole) return grid_.Cells(index.column(), index.row());
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        // Goes through SetCells, so an edit is announced like any other change.
        grid_.SetCells(index.column(), index.row(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Fixed cells cannot be selected, so the keyboard never lands on them.
        if (!index.isValid() || grid_.isFixed(index.column(), index.row())) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Scrolling cells are editable only while SetEditing is on.
        if (grid_.FEditing) flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Columns change first, so rows added afterwards are already built at the new width.
    void resize(int rowCount, int colCount) {
        if (colCount > cols) {
            // Each change is wrapped in its begin and end calls, so the views adjust their
            // sections instead of resetting.
            beginInsertColumns({}, cols, colCount - 1);
            setWidth(colCount);
            endInsertColumns();
        } else if (colCount < cols) {
            beginRemoveColumns({}, colCount, cols - 1);
            setWidth(colCount);
            endRemoveColumns();
        }
        const int count = int(rows.size());
        if (rowCount > count) {
            beginInsertRows({}, count, rowCount - 1);
            // New rows start with `cols` empty strings.
            rows.resize(rowCount, std::vector<QString>(cols));
            endInsertRows();
        } else if (rowCount < count) {
            beginRemoveRows({}, rowCount, count - 1);
            rows.resize(rowCount);
            endRemoveRows();
        }
    }
    void changed(int col, int row) { emit dataChanged(index(row, col), index(row, col)); }
    void changedAll() {
        // An empty model announces nothing, since it has no valid range.
        if (!rows.empty() && cols > 0)
            emit dataChanged(index(0, 0), index(int(rows.size()) - 1, cols - 1));
    }

    std::vector<std::vector<QString>> rows;  // every row `cols` long
    int cols = 0;

private:
    // Every row is resized, so all rows stay `cols` long.
    void setWidth(int count) {
        cols = count;
        for (auto& row : rows) row.resize(count);
    }

    TEduStringGrid& grid_;
};

class TEduStringGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TEduStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Painting is left wholly to paintCell; the base delegate draws nothing of its own.
        grid_.paintCell(*painter, option.rect, index.column(), index.row(), option.widget);
    }

private:
    TEduStringGrid& grid_;
};

struct TEduStringGrid::Drag {
    // ColSize and RowSize drag a line's size; Press records a cell for the release to act on.
    enum What { ColSize, RowSize, Press } what = Press;
    QTableView* pane = nullptr;
    int index = -1;  // the line being sized
    int start = 0;   // global mouse position along it
    int startSize = 0;
    int col = -1, row = -1;  // the cell pressed
};

TEduStringGrid::TEduStringGrid(QWidget* parent) : QTableView(parent), model_(new Model(*this)) {
    // Applied to this view and to each pane alike, so all four use the same model and cell
    // painting.
    auto setUp = [this](QTableView* view) {
        view->setModel(model_);
        // One each: a view takes every edit its delegate reports as its own.
        view->setItemDelegate(new Delegate(*this));
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        // A zero minimum lets a line be sized down to nothing; AutoFitColumns then leaves such a
        // column at 0.
        view->horizontalHeader()->setMinimumSectionSize(0);
        view->verticalHeader()->setMinimumSectionSize(0);
        view->setHorizontalScrollMode(ScrollPerPixel);
        view->setVerticalScrollMode(ScrollPerPixel);
        view->setWordWrap(false);
        // Editing stays off until SetEditing turns it on for this view.
        view->setEditTriggers(NoEditTriggers);
    };
    setUp(this);
    // Only this view selects. The panes are set to NoSelection below, and fixed cells cannot be
    // selected anyway.
    setSelectionMode(ContiguousSelection);
    auto makePane = [&] {
        auto* pane = new QTableView(this);
        setUp(pane);
        pane->setFrameShape(QFrame::NoFrame);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Clicks on a pane are handled by eventFilter instead of by the pane.
        pane->setSelectionMode(NoSelection);
        pane->setFocusPolicy(Qt::NoFocus);
        // The grid filters each pane's mouse and wheel events.
        pane->viewport()->installEventFilter(this);
        // Mouse tracking lets mouseMove set the sizing cursor while no button is held.
        pane->viewport()->setMouseTracking(true);
        return pane;
    };
    // The panes are made after this view is set up, so layoutPanes returns early until corner_
    // exists.
    top_ = makePane();
    left_ = makePane();
    corner_ = makePane();

    // This view holds the sizes; the panes follow.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // Only panes whose size differs are set, so the change does not echo back for nothing.
        for (QTableView* pane : {top_, left_, corner_})
            if (pane->columnWidth(col) != size) pane->setColumnWidth(col, size);
        // The size of a fixed line moves the pane borders, so the panes are laid out again.
        if (col < FFixedCols) layoutPanes();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView* pane : {top_, left_, corner_})
            if (pane->rowHeight(row) != size) pane->setRowHeight(row, size);
        if (row < FFixedRows) layoutPanes();
    });
    // One way only: a pane whose range is not yet updated would pull this view back.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, top_->horizontalScrollBar(),
            &QAbstractSlider::setValue);
    // left_ follows this view's vertical position, just as top_ follows the horizontal one.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, left_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // When a pane's range grows after this view has scrolled, the value the pane could not take
    // earlier is set again.
    connect(top_->horizontalScrollBar(), &QAbstractSlider::rangeChanged, this,
            [this] { top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); });
    connect(left_->verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
            [this] { left_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });

    SetDefaultColWidth(64);
    SetDefaultRowHeight(24);
    SetColCount(5);
    SetRowCount(5);
}

TEduStringGrid::~TEduStringGrid() = default;

std::vector<QTableView*> TEduStringGrid::views() const {
    // The const_cast is needed because the list includes this view itself, which callers change
    // through it.
    return {const_cast<TEduStringGrid*>(this), top_, left_, corner_};
}

int TEduStringGrid::ColCount() const {
    return model_->cols;
}
int TEduStringGrid::RowCount() const {
    return int(model_->rows.size());
}

void TEduStringGrid::SetColCount(int count) {
    // Rows are kept. Only the column count changes, and the fixed panes and spans are fitted to
    // it.
    model_->resize(RowCount(), std::max(0, count));
    applyFixed();
    applySpans();
}

void TEduStringGrid::SetRowCount(int count) {
    model_->resize(std::max(0, count), ColCount());
    applyFixed();
    applySpans();
}

void TEduStringGrid::SetFixedCols(int count) {
    // A negative count is taken as 0.
    FFixedCols = std::max(0, count);
    applyFixed();
}

void TEduStringGrid::SetFixedRows(int count) {
    FFixedRows = std::max(0, count);
    applyFixed();
}

void TEduStringGrid::SetColWidths(int ACol, int width) {
    // Out-of-range columns are ignored, and a negative width becomes 0.
    if (ACol >= 0 && ACol < ColCount()) setColumnWidth(ACol, std::max(0, width));
}

void TEduStringGrid::SetRowHeights(int ARow, int height) {
    if (ARow >= 0 && ARow < RowCount()) setRowHeight(ARow, std::max(0, height));
}

int TEduStringGrid::DefaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}
int TEduStringGrid::DefaultColWidth() const {
    return horizontalHeader()->defaultSectionSize();
}

void TEduStringGrid::SetDefaultRowHeight(int height) {
    // Set on every view, so the panes create new lines at this view's size.
    for (QTableView* view : views()) view->verticalHeader()->setDefaultSectionSize(height);
}

void TEduStringGrid::SetDefaultColWidth(int width) {
    for (QTableView* view : views()) view->horizontalHeader()->setDefaultSectionSize(width);
}

// The panes hide what another pane shows; only the lines whose part changed are touched,
// so a grid of many rows costs nothing here.
void TEduStringGrid::applyFixed() {
    // top_ hides exactly the leading FFixedCols columns, so the first scrolling column already
    // shown means the rest are shown too, and the loop stops there.
    for (int c = 0; c < ColCount(); ++c) {
        const bool hide = c < FFixedCols;
        if (!hide && !top_->isColumnHidden(c)) break;
        // Hiding the fixed columns shifts top_'s content left by fixedWidth, matching its
        // placement fixedWidth to the right, so at any scroll value its columns line up with this
        // view's.
        top_->setColumnHidden(c, hide);
    }
    for (int r = 0; r < RowCount(); ++r) {
        const bool hide = r < FFixedRows;
        if (!hide && !left_->isRowHidden(r)) break;
        // left_ likewise hides the fixed rows, which corner_ and top_ show.
        left_->setRowHidden(r, hide);
    }
    // Fixed cells are coloured and flagged differently, so every cell is announced as changed.
    model_->changedAll();  // fixed cells format and select differently
    // The pane borders depend on fixedWidth and fixedHeight, which this change may have moved.
    layoutPanes();
}

int TEduStringGrid::fixedWidth() const {
    int width = 0;
    // Sums this view's widths, which the panes copy.
    for (int c = 0; c < std::min(FFixedCols, ColCount()); ++c) width += columnWidth(c);
    return width;
}

int TEduStringGrid::fixedHeight() const {
    int height = 0;
    for (int r = 0; r < std::min(FFixedRows, RowCount()); ++r) height += rowHeight(r);
    return height;
}

bool TEduStringGrid::isFixed(int col, int row) const {
    // A cell in a fixed row or column takes the button colours and cannot be selected.
    return col < FFixedCols || row < FFixedRows;
}

void TEduStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    layoutPanes();
}

// The panes lie over this view's own edges, which scroll on beneath them unseen.
void TEduStringGrid::layoutPanes() {
    if (!corner_) return;  // the base class lays out before the panes exist
    // corner_ covers both fixed parts, top_ lies to its right over the fixed rows, and left_ lies
    // below it over the fixed columns. Each is capped by the viewport: a fixed width of 100 in a
    // 300-wide viewport leaves top_ 200 wide.
    const QRect area = viewport()->geometry();
    const int width = std::min(fixedWidth(), area.width());
    const int height = std::min(fixedHeight(), area.height());
    corner_->setGeometry(area.x(), area.y(), width, height);
    top_->setGeometry(area.x() + width, area.y(), area.width() - width, height);
    left_->setGeometry(area.x(), area.y() + height, width, area.height() - height);
    // A pane with no fixed area is hidden.
    corner_->setVisible(width > 0 && height > 0);
    top_->setVisible(height > 0);
    left_->setVisible(width > 0);
    // Picks up the current scroll position, in case it changed while the panes were moving.
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TEduStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!index.isValid()) return;
    // A scrolling cell must come out beside the fixed ones, not beneath them.
    const QRect rect = visualRect(index);
    // For example, with fixed rows 24 pixels high and the cell's top at 10, the view scrolls up 14
    // pixels more.
    if (index.row() >= FFixedRows && rect.top() < fixedHeight())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fixedHeight() - rect.top()));
    if (index.column() >= FFixedCols && rect.left() < fixedWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        (fixedWidth() - rect.left()));
}

QString TEduStringGrid::Cells(int ACol, int ARow) const {
    // Out-of-range cells read as empty, and SetCells ignores them.
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return {};
    return model_->rows[ARow][ACol];
}

void TEduStringGrid::SetCells(int ACol, int ARow, const QString& text) {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return;
    model_->rows[ARow][ACol] = text;
    model_->changed(ACol, ARow);
}

QString TEduStringGrid::DisplayText(int ACol, int ARow) const {
    const QString text = Cells(ACol, ARow);
    // Code / 3 is the number kind: 0 for plain text, 1 to 3 for formatNumber. Code 7, for example,
    // is kind 2, with two decimals.
    const int kind = ColumnFormat(ACol) / 3;
    // Fixed rows, which hold the titles, are never number-formatted.
    if (kind == 0 || ARow < FFixedRows) return text;
    return formatNumber(kind, text, locale());
}

QRect TEduStringGrid::CellRect(int ACol, int ARow) const {
    const bool fixedRow = ARow < FFixedRows, fixedCol = ACol < FFixedCols;
    // Picks the view that actually shows the cell: corner_, top_, left_ or this view.
    const QTableView* view = fixedRow ? (fixedCol ? corner_ : top_)
                                      : (fixedCol ? left_ : static_cast<const QTableView*>(this));
    const QRect rect = view->visualRect(model_->index(ARow, ACol));
    // Moves the rectangle from that view's viewport into the grid's own coordinates.
    return rect.translated(view->viewport()->mapTo(this, QPoint(0, 0)));
}

TEduStringGrid::TCellFormat TEduStringGrid::GetCellFormat(int ACol, int ARow) const {
    QRect rect = CellRect(ACol, ARow);
    return formatOf(ACol, ARow, rect);
}

// rect is handed on to OnGetCellFormat, which may change it.
TEduStringGrid::TCellFormat TEduStringGrid::formatOf(int ACol, int ARow, QRect& rect) const {
    TCellFormat format;
    const bool selected = selectionModel()->isSelected(model_->index(ARow, ACol));
    const bool fixed = isFixed(ACol, ARow);
    format.Font = font();
    // Fixed cells take the button colours; other cells take the base colours.
    format.Fill = palette().color(fixed ? QPalette::Button : QPalette::Base);
    format.FontColor = palette().color(fixed ? QPalette::ButtonText : QPalette::Text);
    // Selection colours apply only to scrolling cells.
    if (selected && !fixed) {
        format.Fill = palette().color(QPalette::Highlight);
        format.FontColor = palette().color(QPalette::HighlightedText);
    }
    format.Bevel = FBevelStyle;
    // With FClickDown on, the pressed cell shows sunken until the button is released.
    if (FClickDown && ACol == pressedCol_ && ARow == pressedRow_) {
        format.Fill = palette().color(QPalette::Mid);
        format.Bevel = cbLowered;
    }
    // Code % 3 is the alignment, so code 7 gives alignment value 1.
    format.AlignHorz = THorzAlignment(ColumnFormat(ACol) % 3);
    format.AlignVert = FAlignmentVert;
    format.MultiLine = FMultiLines;
    format.Text = DisplayText(ACol, ARow);
    // The callback runs last, so its changes override everything set above.
    if (OnGetCellFormat) OnGetCellFormat(ACol, ARow, rect, format);
    return format;
}

void TEduStringGrid::paintCell(QPainter& painter, const QRect& cellRect, int col, int row,
                               const QWidget* view) const {
    // A custom drawer that returns true has painted the cell itself.
    if (FCustomDrawCell && OnDrawCell && OnDrawCell(painter, col, row, cellRect)) return;
    // The event sees the area in this widget's coordinates, whichever part paints it.
    const auto* table = qobject_cast<const QTableView*>(view);
    // The offset of the painting view's viewport within the grid; for anything but a table view,
    // the cell is taken as already in grid coordinates.
    const QPoint offset = table ? table->viewport()->mapTo(this, QPoint(0, 0)) : QPoint();
    QRect rect = cellRect.translated(offset);
    const TCellFormat format = formatOf(col, row, rect);
    // The callback may have changed the rectangle. That changed rectangle, moved back into the
    // view's coordinates, is what gets painted.
    rect.translate(-offset);
    painter.save();
    // Clipping keeps the text and the bevel inside the cell.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, format.Fill);
    if (format.Bevel != cbNone) {
        QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        // A lowered cell swaps the colours: dark at the top and left, light at the bottom and
        // right.
        if (format.Bevel == cbLowered) std::swap(light, dark);
        painter.setPen(light);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    // The text keeps 2 pixels from the top and left edges and 1 pixel from the others.
    QRect area = rect.adjusted(2, 2, -1, -1);
    // FSortState holds column + 1, negative when descending and 0 when unsorted. The mark goes in
    // the last fixed row, so column 2 sorted descending (−3) marks cell (2, FFixedRows − 1).
    const bool marked = FSortState != 0 && row == FFixedRows - 1 && col == std::abs(FSortState) - 1;
    // A centred or right-aligned title leaves the mark its room, or the mark would cover it.
    if (marked && format.AlignHorz != haLeft) area.setRight(area.right() - rect.height() / 2 - 4);
    paintText(painter, area, format);
    if (marked) paintSortMark(painter, rect, area, format);
    painter.restore();
}

void TEduStringGrid::paintText(QPainter& painter, const QRect& area,
                               const TCellFormat& format) const {
    // A blank text draws nothing.
    if (format.Text.trimmed().isEmpty()) return;
    painter.setFont(format.Font);
    painter.setPen(format.FontColor);
    const Qt::Alignment horizontal = horizontalFlag(format.AlignHorz);
    if (!format.MultiLine) {
        const Qt::Alignment vertical = format.AlignVert == vaTop      ? Qt::AlignTop
                                       : format.AlignVert == vaBottom ? Qt::AlignBottom
                                                                      : Qt::AlignVCenter;
        // In single-line mode, line breaks become blanks.
        painter.drawText(area, int(horizontal | vertical | Qt::TextSingleLine),
                         singleLine(format.Text));
        return;
    }
    const QFontMetrics metrics(format.Font);
    // Breaks at the text's own line breaks and wherever a line is wider than the area.
    const QStringList lines = BreakLines(format.Text, metrics, area.width());
    const int lineHeight = metrics.height();
    const int total = int(lines.size()) * lineHeight + (int(lines.size()) - 1) * FLineSpacing;
    // At the bottom, the last line ends at area.bottom(). Centred, the leftover height splits
    // equally, so a block taller than the area starts above it.
    int y = format.AlignVert == vaTop      ? area.top()
            : format.AlignVert == vaBottom ? area.bottom() + 1 - total
                                           : area.top() + (area.height() - total) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight),
                         int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
        y += lineHeight + FLineSpacing;
    }
}

void TEduStringGrid::paintSortMark(QPainter& painter, const QRect& rect, const QRect& area,
                                   const TCellFormat& format) const {
    // The mark is a triangle half the row height wide and a quarter of it high: 12 by 6 pixels in
    // a 24-pixel row.
    const int base = rect.height() / 2;
    const int height = std::max(1, base / 2);
    const int textWidth = QFontMetrics(format.Font).horizontalAdvance(singleLine(format.Text));
    // Finds where the text starts under each alignment, so the mark follows the text's end.
    const int textLeft = format.AlignHorz == haLeft ? area.left()
                         : format.AlignHorz == haCenter
                             ? area.left() + (area.width() - textWidth) / 2
                             : area.right() + 1 - textWidth;
    const int x = textLeft + textWidth + 2;  // left-aligned: the cell's left + text + 4
    const int top = rect.top() + (rect.height() - height) / 2, bottom = top + height;
    QPolygon mark;
    // The mark points up for an ascending sort and down for a descending one.
    if (FSortState > 0)
        mark << QPoint(x, bottom) << QPoint(x + base, bottom) << QPoint(x + base / 2, top);
    else
        mark << QPoint(x, top) << QPoint(x + base, top) << QPoint(x + base / 2, bottom);
    // The small triangle is drawn without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(mark);
}

QStringList TEduStringGrid::BreakLines(const QString& Text, const QFontMetrics& Metrics,
                                       int Width) {
    QStringList lines;
    // Each hard line is broken separately.
    for (QString line : Text.split(lineBreaks())) {
        // A line of one character is never broken further.
        while (line.size() > 1 && Metrics.horizontalAdvance(line) > Width) {
            // The longest beginning that fits, found by halving; at least one character, or a
            // cell narrower than a character would never end.
            int low = 1, high = int(line.size()) - 1;
            while (low < high) {
                // Rounding mid up makes the range shrink on every pass. For "abcdef" with room for
                // three characters, low ends at 3, giving "abc" and then "def".
                const int mid = (low + high + 1) / 2;
                if (Metrics.horizontalAdvance(line.left(mid)) <= Width)
                    low = mid;
                else
                    high = mid - 1;
            }
            if (line.at(low - 1).isHighSurrogate()) ++low;  // never split a character
            // When the surrogate step reaches the end, the line is kept whole instead of leaving
            // an empty remainder.
            if (low >= line.size()) break;
            lines << line.left(low);
            line = line.mid(low);
        }
        // The last piece, which either fits or is a single character.
        lines << line;
    }
    return lines;
}

void TEduStringGrid::repaintCells() {
    // Updating each view's viewport repaints every cell in every view.
    for (QTableView* view : views()) view->viewport()->update();
}

void TEduStringGrid::AddBlock(int ACol1, int ARow1, int ACol2, int ARow2, int Display) {
    // Both corners must lie in the grid, or nothing is added.
    for (int col : {ACol1, ACol2})
        if (col < 0 || col >= ColCount()) return;
    for (int row : {ARow1, ARow2})
        if (row < 0 || row >= RowCount()) return;
    // Stored with Left ≤ Right and Top ≤ Bottom, whichever corners were given.
    FBlocks.push_back({std::min(ACol1, ACol2), std::min(ARow1, ARow2), std::max(ACol1, ACol2),
                       std::max(ARow1, ARow2), Display});
    applySpans();
}

int TEduStringGrid::FindBlock(int ACol, int ARow) const {
    // The first block added that contains the cell wins.
    for (std::size_t i = 0; i < FBlocks.size(); ++i)
        if (FBlocks[i].Contains(ACol, ARow)) return int(i);
    return -1;
}

void TEduStringGrid::RemoveBlock(int Index) {
    if (Index < 0 || Index >= int(FBlocks.size())) return;
    FBlocks.erase(FBlocks.begin() + Index);
    applySpans();
}

void TEduStringGrid::ClearBlocks() {
    FBlocks.clear();
    applySpans();
}

// A displayed block is one span of the views. A block reaching into an earlier one is
// painted cell by cell: its shared cells belong to the earlier block.
void TEduStringGrid::applySpans() {
    std::vector<const TBlock*> spans;
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        const TBlock& b = FBlocks[i];
        // Only blocks with Display 1 that cover more than one cell become spans.
        if (b.Display != 1 || (b.Left == b.Right && b.Top == b.Bottom)) continue;
        // Blocks that reach past the grid, as after it shrank, are skipped but kept.
        if (b.Right >= ColCount() || b.Bottom >= RowCount()) continue;
        // Checks against every earlier block, whatever its Display.
        const bool overlaps =
            std::any_of(FBlocks.begin(), FBlocks.begin() + i, [&](const TBlock& a) {
                return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom &&
                       b.Top <= a.Bottom;
            });
        if (!overlaps) spans.push_back(&b);
    }
    for (QTableView* view : views()) {
        // Every view gets the same spans, so a span that reaches into a pane looks the same there.
        view->clearSpans();
        for (const TBlock* b : spans)
            view->setSpan(b->Top, b->Left, b->Bottom - b->Top + 1, b->Right - b->Left + 1);
    }
    repaintCells();
}

void TEduStringGrid::ClearCells(bool IncludeFixed) {
    // Fixed rows are kept unless IncludeFixed is set; the fixed columns of the other rows are
    // cleared too.
    const int first = IncludeFixed ? 0 : std::min(FFixedRows, RowCount());
    for (int r = first; r < RowCount(); ++r)
        std::fill(model_->rows[r].begin(), model_->rows[r].end(), QString());
    model_->changedAll();
}

int TEduStringGrid::ColumnFormat(int ACol) const {
    // Only the first kFormattedColumns columns have stored codes; later columns read as 0.
    return ACol >= 0 && ACol < kFormattedColumns ? FColumnFormats[ACol] : 0;
}

void TEduStringGrid::SetColumnFormat(int ACol, int code) {
    // Codes run from 0 to 11: four kinds, each with three alignments.
    if (ACol < 0 || ACol >= kFormattedColumns || code < 0 || code > 11) return;
    FColumnFormats[ACol] = code;
    model_->changedAll();
}

void TEduStringGrid::SetAlignmentHorz(THorzAlignment align) {
    FAlignmentHorz = align;
    // Every column's code becomes the plain-text kind with that alignment, which drops any number
    // format.
    std::fill(FColumnFormats.begin(), FColumnFormats.end(), int(align));
    model_->changedAll();
}

void TEduStringGrid::SetAlignmentVert(TVertAlignment align) {
    FAlignmentVert = align;
    repaintCells();
}

void TEduStringGrid::SetMultiLines(bool on) {
    FMultiLines = on;
    repaintCells();
}

void TEduStringGrid::SetLineSpacing(int pixels) {
    FLineSpacing = pixels;
    repaintCells();
}

void TEduStringGrid::SetBevelStyle(TCellBevel bevel) {
    FBevelStyle = bevel;
    repaintCells();
}

void TEduStringGrid::SetCustomDrawCell(bool on) {
    FCustomDrawCell = on;
    repaintCells();
}

void TEduStringGrid::SetEditing(bool on) {
    FEditing = on;
    // Only this view gets edit triggers; the panes stay read-only.
    setEditTriggers(on ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    // Each cell's flags depend on FEditing, so every cell is announced as changed.
    model_->changedAll();
}

void TEduStringGrid::AutoFitColumn(int ACol, int Extra) {
    if (ACol < 0 || ACol >= ColCount()) return;
    // -1 marks a column with no text, whose width is then left as it is.
    int widest = -1;
    for (int r = 0; r < RowCount(); ++r) {
        // Uses the full cell format, so text and fonts set by OnGetCellFormat are counted.
        const TCellFormat format = GetCellFormat(ACol, r);
        if (format.Text.isEmpty()) continue;
        const QFontMetrics metrics(format.Font);
        // Multi-line cells are measured line by line at their hard breaks, without the wrapping
        // that BreakLines would add.
        const QStringList lines = format.MultiLine ? format.Text.split(lineBreaks())
                                                   : QStringList{singleLine(format.Text)};
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // Cells hold no pictures here, so there is no picture width to add.
    if (widest >= 0) SetColWidths(ACol, widest + fontMetrics().horizontalAdvance('X') + Extra);
}

void TEduStringGrid::AutoFitColumns(bool IncludeFixed, int Extra) {
    // Columns of width 0 are left hidden.
    for (int c = IncludeFixed ? 0 : FFixedCols; c < ColCount(); ++c)
        if (ColWidths(c) > 0) AutoFitColumn(c, Extra);
}

void TEduStringGrid::SortByColumn(int ACol, int Kind, bool Descending, bool CaseSensitive) {
    const int first = std::min(FFixedRows, RowCount());
    // Nothing happens while a cell is being edited, or when fewer than two rows lie below the
    // fixed ones; OnBeginSort is not called then.
    if (state() == EditingState || RowCount() - first <= 1) return;
    if (OnBeginSort) OnBeginSort(ACol, Kind, Descending, CaseSensitive);
    // OnBeginSort runs before the column is checked.
    if (ACol < 0 || ACol >= ColCount()) return;
    auto& rows = model_->rows;

    // Auto picks number only if every non-empty text reads back the same from QString::number with
    // 15 digits: "12" and "3.5" qualify, while "007" or " 12" make the column text.
    if (Kind == skAuto) {
        Kind = skNumber;
        for (int r = first; r < RowCount() && Kind == skNumber; ++r) {
            const QString& text = rows[r][ACol];
            double value = 0;
            if (!text.isEmpty() &&
                (!toNumber(text, value) || QString::number(value, 'g', 15) != text))
                Kind = skText;
        }
    }
    // Set before sorting: column + 1, negative when descending.
    FSortState = Descending ? -(ACol + 1) : ACol + 1;

    // A text that is no number ranks after every number. Counting it equal to everything
    // would be no ordering at all (1 = x = 3, yet 1 < 3) and leave the rows in any order.
    std::vector<std::pair<int, double>> numbers(rows.size());  // rank, value
    // Both tables are indexed by original row number; fixed rows keep their defaults and are never
    // compared.
    std::vector<std::string> texts(rows.size());               // sort keys of the names
    for (int r = first; r < RowCount(); ++r) {
        const QString& text = rows[r][ACol];
        if (Kind == skNumber) {
            auto& [rank, value] = numbers[r];
            // A blank cell sorts as kEmptyNumber, so it goes below every larger number. A text
            // that is no number gets rank 1, after all numbers whatever their value.
            if (text.trimmed().isEmpty())
                value = kEmptyNumber;
            else if (!toNumber(text, value))
                numbers[r] = {1, 0};  // all alike: they keep their order
        } else {
            // A case-insensitive sort compares upper-cased texts.
            texts[r] = db::nameSortKey((CaseSensitive ? text : text.toUpper()).toStdString());
        }
    }
    auto less = [&](int a, int b) {
        return Kind == skNumber ? numbers[a] < numbers[b] : texts[a] < texts[b];
    };
    std::vector<int> order(rows.size() - first);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = first + int(i);
    // stable_sort keeps rows with equal keys in their old order. Descending flips the comparison,
    // so texts that are no number then come first.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Descending ? less(b, a) : less(a, b); });
    std::vector<std::vector<QString>> sorted;
    sorted.reserve(order.size());
    // Rows are moved out in their new order, then moved back in below the fixed rows.
    for (int r : order) sorted.push_back(std::move(rows[r]));
    std::move(sorted.begin(), sorted.end(), rows.begin() + first);
    model_->changedAll();

    // Only a grid with fixed rows shows the mark, so only such a grid gets the refit.
    if (FFixedRows > 0) AutoFitColumn(ACol, kSortMarkRoom);  // room for the mark
    if (OnEndSort) OnEndSort(ACol);
    repaintCells();
}

void TEduStringGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount() ||
        FromIndex == ToIndex)
        return;
    // Every row moves, fixed rows included.
    for (auto& row : model_->rows) moveItem(row, FromIndex, ToIndex);
    // Only the columns between the two indices change place, so only their widths and codes are
    // shifted.
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    std::vector<int> widths, codes;
    for (int c = lo; c <= hi; ++c) {
        widths.push_back(ColWidths(c));
        codes.push_back(ColumnFormat(c));
    }
    moveItem(widths, FromIndex - lo, ToIndex - lo);
    moveItem(codes, FromIndex - lo, ToIndex - lo);
    for (int c = lo; c <= hi; ++c) {
        SetColWidths(c, widths[c - lo]);
        // Columns past kFormattedColumns have no stored code.
        if (c < kFormattedColumns) FColumnFormats[c] = codes[c - lo];
    }
    if (FSortState != 0) {
        // The sort mark follows its column and keeps its direction sign.
        const int col = movedIndex(std::abs(FSortState) - 1, FromIndex, ToIndex);
        FSortState = FSortState > 0 ? col + 1 : -(col + 1);
    }
    model_->changedAll();
}

void TEduStringGrid::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount() ||
        FromIndex == ToIndex)
        return;
    moveItem(model_->rows, FromIndex, ToIndex);
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    std::vector<int> heights;
    // Row heights move with their rows; the sort state is left alone.
    for (int r = lo; r <= hi; ++r) heights.push_back(RowHeights(r));
    moveItem(heights, FromIndex - lo, ToIndex - lo);
    for (int r = lo; r <= hi; ++r) SetRowHeights(r, heights[r - lo]);
    model_->changedAll();
}

QTableView* TEduStringGrid::paneOf(QObject* viewport) const {
    for (QTableView* pane : {top_, left_, corner_})
        if (pane && pane->viewport() == viewport) return pane;
    return nullptr;
}

bool TEduStringGrid::eventFilter(QObject* watched, QEvent* event) {
    QTableView* pane = paneOf(watched);
    // Events of any other object go to the base class.
    if (!pane) return QTableView::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // a quick second click is a click too
            return mousePress(pane, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return mouseMove(pane, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return mouseRelease(pane, static_cast<QMouseEvent*>(event));
        case QEvent::Wheel:
            // A wheel turned over a pane scrolls this view, and the signal connections carry the
            // new position to the panes.
            QApplication::sendEvent(viewport(), event);
            return true;
        default:
            return QTableView::eventFilter(watched, event);
    }
}

namespace {

int columnEdge(const QTableView* pane, int x) {
    return edgeAt(
        x, [&](int at) { return pane->columnAt(at); },
        [&](int c) { return pane->columnViewportPosition(c); },
        [&](int c) { return pane->columnWidth(c); });
}

int rowEdge(const QTableView* pane, int y) {
    return edgeAt(
        y, [&](int at) { return pane->rowAt(at); },
        [&](int r) { return pane->rowViewportPosition(r); },
        [&](int r) { return pane->rowHeight(r); });
}

}  // namespace

bool TEduStringGrid::mousePress(QTableView* pane, QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    // Column edges can be grabbed in top_ and corner_ but not in left_; row edges likewise not in
    // top_.
    if (left && FColSizing && pane != left_) {
        if (const int col = columnEdge(pane, at.x()); col >= 0) {
            // Records the line, the global position and the size at the press; later moves are
            // measured against them.
            drag_.reset(new Drag{Drag::ColSize, pane, col, global.x(), ColWidths(col)});
            return true;
        }
    }
    if (left && FRowSizing && pane != top_) {
        if (const int row = rowEdge(pane, at.y()); row >= 0) {
            drag_.reset(new Drag{Drag::RowSize, pane, row, global.y(), RowHeights(row)});
            return true;
        }
    }
    const QModelIndex index = pane->indexAt(at);
    // A press outside any cell is swallowed without starting anything.
    if (!index.isValid()) return true;
    // Keeps the pressed cell for the release to act on.
    drag_.reset(new Drag{Drag::Press, pane, -1, 0, 0, index.column(), index.row()});
    pressedCol_ = index.column();
    pressedRow_ = index.row();
    if (FClickDown) repaintCells();
    return true;
}

bool TEduStringGrid::mouseMove(QTableView* pane, QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (!drag_) {
        if (FColSizing && pane != left_ && columnEdge(pane, at.x()) >= 0)
            pane->viewport()->setCursor(Qt::SplitHCursor);
        else if (FRowSizing && pane != top_ && rowEdge(pane, at.y()) >= 0)
            pane->viewport()->setCursor(Qt::SplitVCursor);
        else
            pane->viewport()->unsetCursor();
        // Without a drag, the pane handles the move as usual.
        return false;
    }
    // New size = size at press + distance moved: a 64-pixel column pressed at x 500 and dragged to
    // 520 becomes 84.
    if (drag_->what == Drag::ColSize)
        SetColWidths(drag_->index, drag_->startSize + global.x() - drag_->start);
    else if (drag_->what == Drag::RowSize)
        SetRowHeights(drag_->index, drag_->startSize + global.y() - drag_->start);
    return true;
}

bool TEduStringGrid::mouseRelease(QTableView* pane, QMouseEvent* event) {
    if (!drag_) return false;
    // Copied so the pressed cell is still known after the drag is cleared.
    const Drag drag = *drag_;
    drag_.reset();
    pressedCol_ = pressedRow_ = -1;
    if (FClickDown) repaintCells();
    // A sizing drag simply ends on release.
    if (drag.what != Drag::Press) return true;

    const QPoint at = event->position().toPoint();
    // A press on a title cell of a scrolling column in top_, released over another scrolling
    // column, moves the column there.
    if (FColMoving && pane == top_ && drag.row < FFixedRows && drag.col >= FFixedCols) {
        // Clamping to the pane puts a release past its edge on the first or last visible column.
        const int target = top_->columnAt(std::clamp(at.x(), 0, top_->viewport()->width() - 1));
        if (target >= FFixedCols && target != drag.col) {
            MoveColumn(drag.col, target);
            return true;
        }
    }
    // Rows are moved the same way through left_.
    if (FRowMoving && pane == left_ && drag.col < FFixedCols && drag.row >= FFixedRows) {
        const int target = left_->rowAt(std::clamp(at.y(), 0, left_->viewport()->height() - 1));
        if (target >= FFixedRows && target != drag.row) {
            MoveRow(drag.row, target);
            return true;
        }
    }
    // Otherwise, a release inside the pane on a fixed row sorts by that column; the right button
    // sorts descending.
    if (FClickSorting && pane->viewport()->rect().contains(at)) {
        const QModelIndex index = pane->indexAt(at);
        if (index.isValid() && index.row() < FFixedRows)
            clickSort(index.column(), event->button() == Qt::RightButton);
    }
    return true;
}

void TEduStringGrid::clickSort(int col, bool rightButton) {
    // Codes 0 to 2, the plain-text kind, sort as text; number formats sort as numbers.
    int kind = ColumnFormat(col) <= 2 ? skText : skNumber;
    bool descending = rightButton;
    // OnClickSort is called with the column, kind and direction before the sort.
    if (OnClickSort) OnClickSort(col, kind, descending);
    BusyCursor busy;
    // A click sort is always case-sensitive.
    SortByColumn(col, kind, descending, true);
    repaintCells();
}

}  // namespace widgets
