/*
 * Shows a dialog with one button that runs the system update on the workspace's connection and
 * reports how it went. While the update runs, the button is disabled and a busy cursor is shown.
 * If the update throws, the button is enabled again and the exception text is shown as an error.
 * Otherwise each message the update returned is shown in turn in its own information box.
 */
#include "windows/tools/system_update_window.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "business/system_update.h"

namespace windows::tools {

TfrmSystemUpdate::TfrmSystemUpdate(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setObjectName("frmSystemUpdate");
    setWindowTitle(QStringLiteral("系统升级"));
    bbtnUpdate = new QPushButton(QStringLiteral("系统升级&U"), this);
    bbtnUpdate->setObjectName("bbtnUpdate");
    connect(bbtnUpdate, &QPushButton::clicked, this, [this] { bbtnUpdateClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bbtnUpdate, 0, Qt::AlignCenter);
    resize(280, 120);
}

// Every step or none: the messages come after the update is stored.
void TfrmSystemUpdate::bbtnUpdateClick() {
    std::vector<std::string> messages;
    // Disabling the button first keeps a second click from starting another update while this one
    // runs; both ways out enable it again.
    bbtnUpdate->setEnabled(false);
    try {
        // The busy cursor lives only inside the try block, so it is gone before any error or
        // message box opens.
        widgets::BusyCursor busy;
        messages = business::RunSystemUpdate(workspace_.connection());
    } catch (const std::exception& e) {
        bbtnUpdate->setEnabled(true);
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    bbtnUpdate->setEnabled(true);
    // One box per message, in the order RunSystemUpdate returned them; an empty list shows nothing
    // at all.
    for (const auto& message : messages)
        workspace_.dialogs().information(this, QStringLiteral("系统升级"), QString::fromStdString(message));
}

}  // namespace windows::tools
