// Window tests run the real widgets offscreen, with a font that has Chinese characters,
// under the program's own application object and so its general error display.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QSettings>
#include <QTemporaryDir>

#include "app/application.h"

namespace {

// An error that reached the general display with no dialogs to show it in (a test that
// did not expect one) fails the test instead of passing by in the output.
QtMessageHandler defaultOutput = nullptr;

void failOnCritical(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) ADD_FAILURE() << text.toStdString();
    else defaultOutput(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    // The user's settings (window places) go to a folder of the run's own, never the user's.
    const QTemporaryDir settings;
    // A screen of a common office laptop (the platform's own is 800 x 600).
    const QString screen = settings.filePath(QStringLiteral("screen.json"));
    QFile config(screen);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(
            R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96}]})") <
            0)
        return 1;
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toUtf8());
    app::TApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 10));
    defaultOutput = qInstallMessageHandler(failOnCritical);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
