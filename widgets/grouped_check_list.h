#pragma once
// A list of check boxes in groups: an item "//name" heads a group, and the items up to the
// next heading belong to it. By default a heading opens or closes its group when clicked;
// with ticksGroups, a click anywhere on a line ticks or unticks it, and a heading's tick
// goes to every line of its group.
#include <QListWidget>
#include <QStringList>

namespace widgets {

class GroupedCheckList : public QListWidget {
    Q_OBJECT

public:
    explicit GroupedCheckList(QWidget* parent = nullptr);

    // Before any item is added.
    void setTicksGroups(bool on) { ticksGroups_ = on; }
    bool ticksGroups() const { return ticksGroups_; }

    // Every item comes unticked, every group open.
    void addItems(const QStringList& texts);

    bool isHeader(int row) const;
    // The ticked items that head no group, in order.
    QStringList checkedItems() const;
    QString checkedText(const QString& separator) const;
    // Every item; the headings too when they carry a tick.
    void setAllChecked(bool on);

    bool isGroupOpen(int headerRow) const;
    void setGroupOpen(int headerRow, bool open);

    // As a click on the line does with ticksGroups.
    void toggleItem(int row);

signals:
    // A click or the space key ticked or unticked the line (with ticksGroups).
    void itemToggled(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ticksGroups_ = false;
};

}  // namespace widgets
