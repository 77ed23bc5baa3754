/*
 * Builds a dialog with two drop-down lists, one of rooms and one of periods, each preset to the
 * lesson's current room and period. The Move button accepts the dialog and the Cancel button
 * rejects it. Afterwards the caller reads room() and period(), which return whatever text each
 * list shows at that moment.
 */
#include "windows/scheduling/move_target_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace windows::scheduling {

namespace {

QComboBox* listOf(const std::vector<std::string>& items, const std::string& current, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (const auto& item : items) list->addItem(QString::fromStdString(item));
    // On a list that cannot be edited this only selects a matching item, so a current value not
    // found in the items leaves the first item chosen.
    list->setCurrentText(QString::fromStdString(current));
    list->setMaxVisibleItems(20);
    return list;
}

}  // namespace

TfrmMoveTarget::TfrmMoveTarget(const std::vector<std::string>& rooms,
                               const std::vector<std::string>& periods, const std::string& room,
                               const std::string& period, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmMoveTarget");
    setWindowTitle(QStringLiteral("移动到"));
    cbbTargetRoom = listOf(rooms, room, this);
    cbbTargetRoom->setObjectName("cbbTargetRoom");
    cbbTargetPeriod = listOf(periods, period, this);
    cbbTargetPeriod->setObjectName("cbbTargetPeriod");
    auto* buttons = new QDialogButtonBox(this);
    // The & marks the mnemonic letter, so Alt+M triggers Move and Alt+C triggers Cancel.
    buttons->addButton(QStringLiteral("移动&M"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消&C"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("教室"), cbbTargetRoom);
    form->addRow(QStringLiteral("节时"), cbbTargetPeriod);
    form->addRow(buttons);
}

// An empty list gives an empty string here.
std::string TfrmMoveTarget::room() const { return cbbTargetRoom->currentText().toStdString(); }
std::string TfrmMoveTarget::period() const { return cbbTargetPeriod->currentText().toStdString(); }

}  // namespace windows::scheduling
