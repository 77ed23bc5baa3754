#pragma once
// The program on a fresh copy of the demo college, offscreen, with scripted dialogs: the
// main window with every window registered, as the user starts it.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/application.h"
#include "app/data_module.h"
#include "app/main_window.h"
#include "app/window_catalog.h"
#include "business/demo_college.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "widgets/window_geometry.h"

namespace testing_support {

class DemoProgram {
public:
    explicit DemoProgram(business::CollegeKind kind = business::CollegeKind::Demo) {
        widgets::userSettings()->clear();  // a user's first run: no window has a place yet
        business::createCollege(folder() + "Korvane.dat", kind);
        application().setErrorDisplay(&dialogs);  // errors no handler caught show here
        data = std::make_unique<app::TdmData>(folder());
        main = std::make_unique<app::TfrmMain>(*data, dialogs);
        app::registerWindows(*main);
        main->show();
        dialogs.shown.clear();  // the greeting of the main window is not the test's business
    }
    ~DemoProgram() {
        main.reset();
        application().setErrorDisplay(nullptr);
    }

    static app::TApplication& application() { return *qobject_cast<app::TApplication*>(qApp); }

    std::string folder() const { return dir.path().string() + "/"; }
    db::Connection& connection() { return main->connection(); }

    // Opens a window by name as its button would; throws when it does not open.
    template <typename T>
    T& open(const char* name) {
        T* window = qobject_cast<T*>(main->openWindow(QString::fromUtf8(name)));
        if (!window) throw std::runtime_error(std::string("window did not open: ") + name);
        QApplication::processEvents();
        return *window;
    }

    template <typename T>
    static T& child(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (!found) throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }

    static void saveScreenshot(QWidget& w, const QString& name) {
        QDir().mkpath(TESSORY_SCREENSHOT_DIR);
        w.grab().save(QString(TESSORY_SCREENSHOT_DIR) + "/" + name);
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<app::TdmData> data;
    std::unique_ptr<app::TfrmMain> main;
};

}  // namespace testing_support
