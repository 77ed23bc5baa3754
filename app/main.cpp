// Program start: the application, the data module, the main window, the event loop.
#include <QFont>

#include "app/application.h"
#include "app/data_module.h"
#include "app/main_window.h"
#include "app/window_catalog.h"

int main(int argc, char** argv) {
    widgets::QtDialogService dialogs;  // outlives the application, which shows errors through it
    app::TApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Tessory"));
    application.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 10));
    application.setErrorDisplay(&dialogs);
    app::TdmData data(QCoreApplication::applicationDirPath().toStdString() + "/");
    // `tessory DATABASE`: another file, or a database on a server named by its URI.
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1)
        data.FConnectionString = arguments[1].toStdString();
    data.RestoreLocalConnection();
    app::TfrmMain main(data, dialogs);
    app::registerWindows(main);
    main.show();
    return application.exec();
}
