/*
 * Adapts a db::RowSet to Qt's table model: the model subscribes to the set's change notifications
 * and turns each into the matching begin/end, dataChanged or header signals, keeping its own row,
 * column and current-row counts as the views last saw them. Reads go straight to the set for each
 * cell; an edit moves the set to the row, writes the field and posts it, cancelling and emitting
 * writeFailed on a db::Error. Column titles and their hints live only in the model, and reset
 * rebuilds the titles only when the field names change.
 */
#include "widgets/rowset_model.h"

namespace widgets {

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// An emptied cell stores null, which typed columns accept where empty text is wrong.
db::Value toValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            // A Bool arrives here as its long long value, 1 or 0.
            return std::int64_t{v.toLongLong()};
        case QMetaType::Double:
            return v.toDouble();
        default: {
            const QString text = v.toString();
            if (text.isEmpty()) return {};
            return text.toStdString();
        }
    }
}

}  // namespace

RowSetModel::RowSetModel(db::RowSet& rows, QObject* parent)
    : QAbstractTableModel(parent),
      rows_(rows),
      subscription_(rows.subscribe([this](db::RowSetChange c, int row) { onChange(c, row); })) {
    // The subscription is taken in the initializer, so reset reads the set's present state and any
    // later change is already delivered.
    reset();
}

RowSetModel::~RowSetModel() {
    // The subscribed callback captures this, so it must be removed before the model is gone.
    rows_.unsubscribe(subscription_);
}

void RowSetModel::setTitle(int column, const QString& text) {
    if (column < 0 || column >= titles_.size()) return;
    titles_[column] = text;
    // Only columns the views already know are repainted; a title for a later column shows once
    // that column exists.
    if (column < columnCount_) emit headerDataChanged(Qt::Horizontal, column, column);
}

QString RowSetModel::title(int column) const {
    return titles_.value(column);
}

void RowSetModel::setTitleHint(int column, const QColor& background, const QString& toolTip) {
    // No range check: a hint may be stored for a column that appears later, and it replaces any
    // earlier hint for that column.
    titleHints_[column] = {background, toolTip};
    if (column < columnCount_) emit headerDataChanged(Qt::Horizontal, column, column);
}

void RowSetModel::clearTitleHints() {
    if (titleHints_.isEmpty()) return;
    titleHints_.clear();
    if (columnCount_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

bool RowSetModel::moveTo(int row) {
    try {
        // Moving may post the row being left; a db::Error from it becomes writeFailed and a false
        // result.
        rows_.moveTo(row);
        return true;
    } catch (const db::Error& e) {
        emit writeFailed(QString::fromStdString(e.what()));
        return false;
    }
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    // The tooltip shows the whole text of a cell too narrow for it.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
    // While notifications are paused the set may already hold fewer rows than the views know.
    if (!index.isValid() || index.row() >= rows_.rowCount() || index.column() >= rows_.fieldCount())
        return {};
    // The editor gets the stored text, so a yes/no cell opens with what the set holds rather than
    // "是" or "否"; display and tooltip use the mapped text.
    const QString text =
        role == Qt::EditRole
            ? QString::fromStdString(rows_.displayText(index.row(), index.column()))
            : displayText(index.row(), index.column());
    // An empty cell gets no tooltip rather than an empty one.
    if (role == Qt::ToolTipRole && text.isEmpty()) return {};
    return text;
}

QString RowSetModel::displayText(int row, int column) const {
    if (rows_.isBooleanField(column)) {
        const db::Value& value = rows_.valueAt(row, column);
        if (!db::isNull(value)) return db::toBool(value) ? kYes : kNo;
    }
    return QString::fromStdString(rows_.displayText(row, column));
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
        const auto hint = titleHints_.find(section);
        if (hint == titleHints_.end()) return {};
        return role == Qt::BackgroundRole ? QVariant(hint->first) : QVariant(hint->second);
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return title(section);
    // The vertical header marks only the current row with an arrow; every other row is blank.
    return section == currentRow_ ? QStringLiteral("▶") : QString();
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid()) f |= Qt::ItemIsEditable;
    return f;
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editable_ || role != Qt::EditRole || !index.isValid()) return false;
    try {
        // Moving first may post the previous row; the field write and post below then act on this
        // row.
        rows_.moveTo(index.row());
        db::Field field = rows_.field(index.column());
        const QString text = value.toString();
        // An emptied yes/no cell skips setBool and goes through toValue, which stores null.
        if (rows_.isBooleanField(index.column()) && !text.isEmpty())
            field.setBool(text == kYes ||
                          (text != kNo && db::toBool(toValue(value))));  // "是", "True", "-1", "1"
        else
            field.set(toValue(value));
        rows_.post();
        return true;
    } catch (const db::Error& e) {
        // cancel drops this row's pending change before the failure is reported.
        rows_.cancel();
        emit writeFailed(QString::fromStdString(e.what()));
        return false;
    }
}

void RowSetModel::onChange(db::RowSetChange change, int row) {
    switch (change) {
        case db::RowSetChange::Reset:
            reset();
            break;
        case db::RowSetChange::RowData:
            // Rows the views do not know yet are ignored; a known row repaints across all its
            // columns.
            if (row >= 0 && row < rowCount_)
                emit dataChanged(index(row, 0), index(row, columnCount_ - 1));
            break;
        case db::RowSetChange::RowInserted:
            beginInsertRows({}, row, row);
            // The count is refreshed between begin and end, so views see the old count at begin
            // and the new one after end.
            rowCount_ = rows_.rowCount();
            endInsertRows();
            break;
        case db::RowSetChange::RowRemoved:
            beginRemoveRows({}, row, row);
            rowCount_ = rows_.rowCount();
            endRemoveRows();
            break;
        case db::RowSetChange::CurrentRow:
            setCurrentRow(row);
            break;
        case db::RowSetChange::State:
            // Nothing the views show depends on the set's state change.
            break;
    }
}

void RowSetModel::reset() {
    beginResetModel();
    // A closed set has no fields; keep the titles for when it reopens with the same ones.
    if (rows_.isActive() && rows_.fieldNames() != fieldNames_) {
        fieldNames_ = rows_.fieldNames();
        titles_.clear();
        for (const auto& name : fieldNames_) titles_.append(QString::fromStdString(name));
    }
    rowCount_ = rows_.rowCount();
    columnCount_ = rows_.fieldCount();
    // Cleared inside the reset so setCurrentRow below has no old row to repaint; the reset already
    // makes views reread every header.
    currentRow_ = -1;
    endResetModel();
    // currentRowChanged follows every reset, with -1 for a closed set.
    setCurrentRow(rows_.isActive() ? rows_.rowNumber() : -1);
}

void RowSetModel::setCurrentRow(int row) {
    const int old = currentRow_;
    // A row outside what the views know becomes -1.
    currentRow_ = row >= 0 && row < rowCount_ ? row : -1;
    if (old >= 0 && old < rowCount_) emit headerDataChanged(Qt::Vertical, old, old);
    if (currentRow_ >= 0) emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
    // Emitted even when the row is unchanged.
    emit currentRowChanged(currentRow_);
}

}  // namespace widgets
