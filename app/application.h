#pragma once
// The program's application object. It speaks Chinese where Qt itself speaks (the standard
// buttons, the file dialogs), and holds the general error display: an error that leaves any
// event handler is shown with its text, and the program goes on, instead of ending with it.
#include <QApplication>

#include "widgets/dialog_service.h"

namespace app {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Whether Qt's own Chinese texts were found and loaded (Debian's qt6-translations-l10n).
    bool platformTextsLoaded() const { return platformTextsLoaded_; }

    // Where the errors are shown; until one is given they go to the standard error.
    void setErrorDisplay(widgets::DialogService* dialogs) { display_ = dialogs; }
    void showError(const QString& text);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    widgets::DialogService* display_ = nullptr;
    bool platformTextsLoaded_ = false;
};

}  // namespace app
