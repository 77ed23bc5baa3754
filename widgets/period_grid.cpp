/*
 * Turns a flat list of periods into a week grid and lets the user tick cells by click or drag. The
 * model splits each period name into a day, its first UTF-8 character, and a lesson, the rest, and
 * gives each distinct day a column and each distinct lesson a row in first-seen order. cells_ maps
 * a cell back to its period's index, and ticked_ holds the ticked indexes. The view only captures
 * mouse presses and drags and passes every change through setTicked, which emits dataChanged so
 * the cell repaints.
 */
#include "widgets/period_grid.h"

#include <QColor>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace widgets {

namespace {

// The first UTF-8 character names the day: "一" of "一12D".
std::size_t firstCharacterLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's range gives the sequence length: "一" starts with 0xE4, so 3 bytes, and
    // "一12D" splits into "一" and "12D". min keeps a truncated name from reading past its end.
    return std::min(text.size(), std::size_t(lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4));
}

// Returns the value's position, appending it first when new, so days and lessons keep the order in
// which the periods first name them.
int indexIn(std::vector<QString>& list, const QString& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    list.push_back(value);
    return static_cast<int>(list.size()) - 1;
}

}  // namespace

PeriodGridModel::PeriodGridModel(const std::vector<GridPeriod>& periods, QObject* parent)
    : QAbstractTableModel(parent), periods_(periods) {
    for (std::size_t i = 0; i < periods_.size(); ++i) {
        const std::string& name = periods_[i].name;
        const std::size_t dayLength = firstCharacterLength(name);
        const int day = indexIn(days_, QString::fromStdString(name.substr(0, dayLength)));
        const int lesson = indexIn(lessons_, QString::fromStdString(name.substr(dayLength)));
        if (cells_.size() <= static_cast<std::size_t>(lesson)) cells_.resize(lesson + 1);
        // Every row is widened to the current day count, so a new lesson row or a new day column
        // is filled with -1 everywhere. Tracing "一12D", "一12S", "二12D": the third adds column 1,
        // and cell (1, 1) stays -1 because no "二12S" exists.
        for (auto& row : cells_) row.resize(days_.size(), -1);
        // Two periods of one name share a cell; the first keeps it.
        if (cells_[lesson][day] < 0) cells_[lesson][day] = static_cast<int>(i);
    }
}

int PeriodGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lessons_.size());
}

int PeriodGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
}

QVariant PeriodGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int period = cells_[index.row()][index.column()];
    // Empty cells show grey and answer no other role.
    if (period < 0) return role == Qt::BackgroundRole ? QVariant(QColor(224, 224, 224)) : QVariant();
    const bool ticked = ticked_.count(period) > 0;
    switch (role) {
        case Qt::DisplayRole: return ticked ? QStringLiteral("不排") : QString();
        case Qt::ToolTipRole: return QString::fromStdString(periods_[period].name);
        case Qt::BackgroundRole: return ticked ? QColor(196, 178, 232) : QColor(Qt::white);
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        default: return {};
    }
}

QVariant PeriodGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section < static_cast<int>(days_.size()) ? days_[section] : QVariant();
    return section < static_cast<int>(lessons_.size()) ? lessons_[section] : QVariant();
}

Qt::ItemFlags PeriodGridModel::flags(const QModelIndex& index) const {
    // Empty cells, and any period whose code is empty, are disabled and cannot be ticked.
    if (codeAt(index).empty()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

std::string PeriodGridModel::codeAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int period = cells_[index.row()][index.column()];
    return period < 0 ? std::string() : periods_[period].code;
}

bool PeriodGridModel::isTicked(const QModelIndex& index) const {
    return !codeAt(index).empty() && ticked_.count(cells_[index.row()][index.column()]) > 0;
}

void PeriodGridModel::setTicked(const QModelIndex& index, bool ticked) {
    // Skips invalid or out-of-grid indexes, cells without a code, and cells already in the wanted
    // state, so a drag over cells that already match emits nothing.
    if (codeAt(index).empty() || isTicked(index) == ticked) return;
    const int period = cells_[index.row()][index.column()];
    if (ticked)
        ticked_.insert(period);
    else
        ticked_.erase(period);
    emit dataChanged(index, index);
}

std::vector<std::string> PeriodGridModel::tickedCodes() const {
    std::vector<std::string> codes;
    // std::set iterates in ascending index, which is the order of the periods as passed in.
    for (int period : ticked_) codes.push_back(periods_[period].code);
    return codes;
}

void PeriodGridModel::setTickedCodes(const std::vector<std::string>& codes) {
    ticked_.clear();
    for (std::size_t i = 0; i < periods_.size(); ++i)
        if (std::find(codes.begin(), codes.end(), periods_[i].code) != codes.end()) ticked_.insert(static_cast<int>(i));
    // One dataChanged over the whole grid; skipped when there are no rows or columns, where
    // index(0, 0) would be invalid.
    if (rowCount() && columnCount()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

PeriodGrid::PeriodGrid(PeriodGridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void PeriodGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a cell with a code starts a drag; anything else gets the table view's
    // usual handling.
    if (event->button() != Qt::LeftButton || model_->codeAt(index).empty()) return QTableView::mousePressEvent(event);
    dragging_ = true;
    // The first cell flips, and its new state is what the rest of the drag paints.
    paintTicked_ = !model_->isTicked(index);
    model_->setTicked(index, paintTicked_);
}

void PeriodGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QTableView::mouseMoveEvent(event);
    // Without mouse tracking, moves arrive only while a button is held; a move outside the grid
    // gives an invalid index, which setTicked ignores.
    model_->setTicked(indexAt(event->position().toPoint()), paintTicked_);
}

void PeriodGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return QTableView::mouseReleaseEvent(event);
    dragging_ = false;
}

}  // namespace widgets
