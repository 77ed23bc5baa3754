#include "app/application.h"

#include <QWidget>
#include <exception>

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("程序内部错误"));
    }
    return false;
}

void TApplication::showError(const QString& text) {
    if (!display_) {
        qCritical("%s", qUtf8Printable(text));
        return;
    }
    display_->error(activeWindow(), widgets::kMessageTitle, text);
}

}  // namespace app
