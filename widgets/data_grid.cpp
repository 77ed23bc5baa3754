/*
 * Shows a db::RowSet through a RowSetModel in a table whose leading columns can be frozen. A
 * second QTableView, frozen_, shares the model and the selection model and lies over those
 * columns. Header-resize and vertical scroll-bar signals keep the two views in step. The current
 * row runs both ways: a new current index moves the set through the model, and the model's
 * currentRowChanged selects and scrolls to the set's row. Widths are kept in characters in
 * widthChars_ and laid out again, with the frozen columns, after every model reset; rememberRow
 * must run before a reload for restoreRow to find the row after it.
 */
#include "widgets/data_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace widgets {

DataGrid::DataGrid(db::RowSet& rows, QWidget* parent)
    : QTableView(parent), model_(new RowSetModel(rows, this)), frozen_(new QTableView(this)) {
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(NoEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed at the width of two ▶ glyphs, which leaves room for the row mark whatever the rows
    // hold.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶▶")));

    // After Qt's frozen-column example: a second view over the same model and selection,
    // laid over the leading columns, showing only those.
    frozen_->setModel(model_);
    // Sharing the selection model highlights a selected row in both views, and a click on a frozen
    // cell changes the same current index the main view reports.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionBehavior(SelectRows);
    frozen_->setEditTriggers(NoEditTriggers);
    // Without focus, the keyboard always stays in the main view, whose scrollTo allows for the
    // overlay.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->verticalHeader()->hide();
    // Uses the main view's row height, so rows line up before any section is resized.
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setSectionsClickable(true);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    // Stays hidden until applyFrozen finds at least one frozen column.
    frozen_->hide();
    // Puts the main viewport below frozen_, so the overlay is drawn on top of the scrolling cells.
    viewport()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                // Only frozen columns are copied. A width change there also changes frozenWidth,
                // so the overlay is resized.
                if (column >= frozenCount_) return;
                frozen_->setColumnWidth(column, size);
                updateFrozenGeometry();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // Both directions are connected. QAbstractSlider emits valueChanged only when the value really
    // changes, so the pair settles instead of looping.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Titles clicked in either view report the model column, since both headers number columns by
    // the model.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataGrid::titleClicked);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onCurrentIndexChanged);
    connect(model_, &RowSetModel::currentRowChanged, this, &DataGrid::showCurrentRow);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    // Starts on the set's current row, or with nothing selected when the set is not active.
    showCurrentRow(rows.isActive() ? rows.rowNumber() : -1);
}

void DataGrid::setEditable(bool on) {
    model_->setEditable(on);
    // Both views get the same triggers, so a frozen cell edits like any other.
    const EditTriggers triggers =
        on ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers;
    setEditTriggers(triggers);
    frozen_->setEditTriggers(triggers);
}

int textWidthChars(const QString& text) {
    int chars = 0;
    // toUcs4 joins surrogate pairs, so each character is tested by its code point; every code
    // point from 0x20000 up counts two.
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        // For example, two ASCII letters and one character from U+AC00–U+D7A3 give 1 + 1 + 2 = 4.
        chars += wide ? 2 : 1;
    }
    return chars;
}

// The delegate keeps a small margin either side of the text, and the grid line takes one.
int DataGrid::widthMargin() const {
    // With a focus-frame margin of 2 pixels, this is 2 × 3 + 1 = 7 pixels.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

void DataGrid::setColumnWidthChars(int column, int chars) {
    // Stored so that afterReset can lay the width out again when the model resets.
    widthChars_[column] = chars;
    // For example, 10 characters at 7 pixels with a 7-pixel margin give 77 pixels.
    setColumnWidth(column, chars * charWidth() + widthMargin());
}

// A character as wide as a digit, and half a Chinese character: the font's average is
// narrower than its digits, and a count of characters must hold a number or a code of that
// many digits, or half as many Chinese characters.
int DataGrid::charWidth() const {
    const QFontMetrics metrics = fontMetrics();
    // Adding 1 before halving rounds up, so a 15-pixel character gives 8, not 7.
    return std::max({metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')),
                     (metrics.horizontalAdvance(QChar(0x4E2D)) + 1) / 2});
}

void DataGrid::fitColumnWidth(int column, int maxChars) {
    const db::RowSet& rows = rowSet();
    // Without an active set, or for a column past its fields, chars stays 0 and only the title
    // decides. The scan stops once maxChars is reached, since no wider text could change the
    // result.
    int chars = 0;
    if (rows.isActive() && column < rows.fieldCount())
        for (int r = 0; r < rows.rowCount() && chars < maxChars; ++r)
            chars = std::max(chars, textWidthChars(model_->displayText(r, column)));
    chars = std::min(chars, maxChars);
    // The title never clipped: the header draws it with margins and room for a sort mark.
    const int title = horizontalHeader()->sectionSizeHint(column) - widthMargin();
    // The title is counted in whole characters, rounded up: a 50-pixel title at 7 pixels a
    // character needs (50 + 6) / 7 = 8. The title may make the column wider than maxChars.
    setColumnWidthChars(column, std::max(chars, (title + charWidth() - 1) / charWidth()));
}

void DataGrid::setFrozenColumns(int count) {
    // A negative count is taken as no frozen columns.
    frozenCount_ = std::max(0, count);
    applyFrozen();
}

void DataGrid::suspendUpdates() {
    // Drawing stops before the set pauses; resumeUpdates undoes the two steps in reverse order.
    setUpdatesEnabled(false);
    rowSet().pauseNotifications();
}

void DataGrid::resumeUpdates() {
    // Notifications resume while drawing is still off, so whatever the model does on resuming is
    // not painted half done.
    rowSet().resumeNotifications();
    setUpdatesEnabled(true);
}

void DataGrid::rememberRow(int keyColumn) {
    const db::RowSet& rows = rowSet();
    // Cleared first, so a key from an earlier call never survives for a row that has none.
    remembered_ = {};
    // The row number is kept even when no key can be, so restoreRow always has a fallback.
    remembered_.row = rows.rowNumber();
    if (!rows.isActive() || keyColumn < 0 || keyColumn >= rows.fieldCount() ||
        rows.rowNumber() < 0 || rows.rowNumber() >= rows.rowCount())
        return;
    // The field is kept by name, so the key is still found when the reload puts the field at
    // another column.
    remembered_.keyField = rows.fieldNames()[keyColumn];
    remembered_.key = rows.valueAt(rows.rowNumber(), keyColumn);
}

void DataGrid::restoreRow() {
    db::RowSet& rows = rowSet();
    if (!rows.isActive() || rows.isEmpty()) return;
    // Looks up the key field in the reloaded set. With no key, or no such field, it falls through
    // to the row number.
    if (const auto column = remembered_.key ? rows.findField(remembered_.keyField) : std::nullopt) {
        for (int r = 0; r < rows.rowCount(); ++r) {
            // The first row whose value compares equal wins.
            if (db::compareValues(rows.valueAt(r, *column), *remembered_.key) == 0) {
                rows.moveTo(r);
                return;
            }
        }
    }
    // Clamped into the new set: a remembered row 40 in a 25-row set becomes 24, and -1 becomes 0.
    rows.moveTo(std::clamp(remembered_.row, 0, rows.rowCount() - 1));
}

int DataGrid::dataColumnAt(const QPoint& viewportPoint) const {
    // Over the overlay, the main view's columns beneath are scrolled away, so frozen_ answers. Its
    // viewport starts where the main one does, so x needs no shifting.
    if (frozen_->isVisible() && viewportPoint.x() < frozenWidth())
        return frozen_->columnAt(viewportPoint.x());
    return columnAt(viewportPoint.x());
}

// A scrolling column must come out beside the frozen ones, not beneath them; a frozen one
// needs no sideways scrolling at all.
void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Kept so that a frozen column, which is always in view, can undo any sideways move the base
    // class makes.
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozenCount_) {
        horizontalScrollBar()->setValue(x);
        return;
    }
    // For example, with frozen columns 120 pixels wide and the cell's left edge at 80, 40 pixels
    // lie under the overlay and the view scrolls back 40 more.
    const int hidden = frozenWidth() - visualRect(index).left();
    if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    // The overlay follows every change in the sizes of the headers and the viewport.
    updateFrozenGeometry();
}

void DataGrid::showCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        // Out of range, as with -1 from an inactive set, nothing stays selected.
        selectionModel()->clear();
        return;
    }
    // Keeps the column the user was in, or column 0 when there is none.
    const QModelIndex index = model_->index(row, std::max(currentIndex().column(), 0));
    // setCurrentIndex fires currentChanged, and onCurrentIndexChanged then finds the set already
    // on that row and does nothing.
    if (currentIndex().row() != row)
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DataGrid::onCurrentIndexChanged(const QModelIndex& current) {
    // An invalid index, or the row the set is already on, needs no move.
    if (!current.isValid() || current.row() == rowSet().rowNumber()) return;
    // The row being left could not be saved: stay on it, its edit kept.
    if (!model_->moveTo(current.row())) showCurrentRow(rowSet().rowNumber());
}

// A set that closes drops the views' sections; reopened, they start afresh.
void DataGrid::afterReset() {
    for (const auto& [column, chars] : widthChars_)
        if (column < model_->columnCount()) setColumnWidthChars(column, chars);
    // The frozen view's hiding and widths are applied again to the new sections.
    applyFrozen();
}

void DataGrid::applyFrozen() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Every column from frozenCount_ on is hidden in frozen_, so it shows only the leading
        // ones.
        frozen_->setColumnHidden(c, c >= frozenCount_);
        if (c < frozenCount_) frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->setVisible(frozenCount_ > 0);
    updateFrozenGeometry();
}

int DataGrid::frozenWidth() const {
    int width = 0;
    // Sums the main view's widths. A count past the model's columns adds only the columns that
    // exist.
    for (int c = 0; c < std::min(frozenCount_, model_->columnCount()); ++c) width += columnWidth(c);
    return width;
}

void DataGrid::updateFrozenGeometry() {
    // Placed just right of the vertical header and inside the frame, and tall enough to take in
    // the horizontal header too, so frozen_'s own header covers the main header's leading titles.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
}

}  // namespace widgets
