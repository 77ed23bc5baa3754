/*
 * Builds the grouped check list out of one flat QListWidget: a heading is an ordinary item marked
 * by a group name stored under a user data role, and a group's members are the rows that follow it
 * up to the next marked row. Clicks, the space key, setGroupOpen and toggleItem all find a group's
 * members by scanning forward to the next heading, so inserting or moving rows changes which group
 * a line belongs to. ticksGroups_ decides, at addItems time, whether headings carry a check box
 * and whether lines get Qt's own check box flag, so it must be set before items are added.
 */
#include "widgets/grouped_check_list.h"

#include <QKeyEvent>

namespace widgets {

namespace {

const QString kHeaderPrefix = QStringLiteral("//");
// Only headings get a value under this role, and isHeaderItem tests nothing else.
constexpr int kGroupNameRole = Qt::UserRole;
constexpr int kOpenRole = Qt::UserRole + 1;

QString headerText(const QString& name, bool open) {
    return (open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + name;
}

bool isHeaderItem(const QListWidgetItem* item) {
    return item && item->data(kGroupNameRole).isValid();
}

}  // namespace

GroupedCheckList::GroupedCheckList(QWidget* parent) : QListWidget(parent) {
    // With ticksGroups a click on any line, heading or not, toggles it; otherwise only a heading
    // click acts, folding or unfolding its group, and clicks on ordinary lines are left to Qt's
    // own check box handling.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (ticksGroups_) {
            toggleItem(row(item));
            emit itemToggled(row(item));
        } else if (isHeaderItem(item)) {
            setGroupOpen(row(item), !isGroupOpen(row(item)));
        }
    });
}

void GroupedCheckList::addItems(const QStringList& texts) {
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(this);
        if (text.startsWith(kHeaderPrefix)) {
            const QString name = text.mid(kHeaderPrefix.size());
            item->setData(kGroupNameRole, name);
            item->setData(kOpenRole, true);
            // With ticksGroups the heading has no arrow, since a click ticks it instead of folding
            // it.
            item->setText(ticksGroups_ ? name : headerText(name, true));
            item->setFlags(Qt::ItemIsEnabled);
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
        } else {
            item->setText(text);
            // Ticked by the click itself, not by the box alone, when the lines tick.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                           (ticksGroups_ ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
        }
        // Headings get a check state only with ticksGroups; without one Qt draws no box for them,
        // and checkedItems skips headings anyway.
        if (ticksGroups_ || !isHeaderItem(item)) item->setCheckState(Qt::Unchecked);
    }
}

bool GroupedCheckList::isHeader(int row) const { return isHeaderItem(item(row)); }

QStringList GroupedCheckList::checkedItems() const {
    QStringList texts;
    for (int r = 0; r < count(); ++r) {
        const QListWidgetItem* it = item(r);
        if (!isHeaderItem(it) && it->checkState() == Qt::Checked) texts.append(it->text());
    }
    return texts;
}

QString GroupedCheckList::checkedText(const QString& separator) const {
    return checkedItems().join(separator);
}

void GroupedCheckList::setAllChecked(bool on) {
    for (int r = 0; r < count(); ++r)
        if (ticksGroups_ || !isHeaderItem(item(r))) item(r)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool GroupedCheckList::isGroupOpen(int headerRow) const {
    const QListWidgetItem* header = item(headerRow);
    return isHeaderItem(header) && header->data(kOpenRole).toBool();
}

void GroupedCheckList::setGroupOpen(int headerRow, bool open) {
    QListWidgetItem* header = item(headerRow);
    if (!isHeaderItem(header)) return;
    header->setData(kOpenRole, open);
    header->setText(headerText(header->data(kGroupNameRole).toString(), open));
    // Stops at the next heading, so only this group's lines are hidden or shown; the heading
    // itself stays visible.
    for (int r = headerRow + 1; r < count() && !isHeaderItem(item(r)); ++r) item(r)->setHidden(!open);
}

void GroupedCheckList::toggleItem(int row) {
    QListWidgetItem* clicked = item(row);
    if (!clicked) return;
    const Qt::CheckState state = clicked->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    clicked->setCheckState(state);
    if (!isHeaderItem(clicked)) return;
    // The heading's new state is copied to each line of its group, whatever each held before: an
    // unticked heading over one ticked and one unticked line ends with both lines ticked.
    for (int r = row + 1; r < count() && !isHeaderItem(item(r)); ++r) item(r)->setCheckState(state);
}

void GroupedCheckList::keyPressEvent(QKeyEvent* event) {
    // Space toggles the current line only with ticksGroups; otherwise the key goes to QListWidget
    // as usual.
    if (ticksGroups_ && event->key() == Qt::Key_Space && currentItem()) {
        toggleItem(currentRow());
        emit itemToggled(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace widgets
