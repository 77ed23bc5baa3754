/*
 * Implements DialogService with Qt's standard modal dialogs. Each call blocks until the user
 * answers, then returns the answer, or the value the interface gives for a cancelled dialog.
 * BusyCursor shows the wait cursor for as long as an object lives.
 */
#include "widgets/dialog_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace widgets {

void QtDialogService::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void QtDialogService::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool QtDialogService::confirm(QWidget* parent, const QString& title, const QString& text) {
    // No is the default button, so pressing Enter answers no.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::inputText(QWidget* parent, const QString& title,
                                                  const QString& prompt,
                                                  const QString& placeholder) {
    QInputDialog box(parent);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    // The placeholder is filled in as editable text, not shown as a grey hint, so accepting it
    // untouched returns it.
    box.setTextValue(placeholder);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

// Qt's own file dialog rather than the desktop's: it speaks the program's Chinese, where a
// desktop's dialog speaks the desktop's language.
QString QtDialogService::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter) {
    // A cancelled dialog returns an empty string.
    return QFileDialog::getOpenFileName(parent, title, folder, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtDialogService::saveFileName(QWidget* parent, const QString& title, const QString& proposed,
                                      const QString& filter) {
    // DontConfirmOverwrite keeps the dialog silent when the chosen file already exists.
    return QFileDialog::getSaveFileName(parent, title, proposed, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

void QtDialogService::openWithDesktop(const QString& path) {
    // The local path is turned into a file URL, since openUrl takes URLs.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Qt stacks override cursors. Each BusyCursor pushes one and its destructor pops it, so nested
// objects restore whatever cursor was showing before.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace widgets
