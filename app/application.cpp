#include "app/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <exception>

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Tessory"));  // where the user's settings are kept
    // Every text of the program is Chinese, whatever the desktop's language: so are Qt's own
    // (是/否/确定/取消, the file dialogs) and the dates and sizes they show.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* texts = new QTranslator(this);
    platformTextsLoaded_ =
        texts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(texts);
    if (!platformTextsLoaded_)
        qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) were not found; standard buttons stay English");
}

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
