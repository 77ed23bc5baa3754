/*
 * Keeps each top-level window's size and place in the user's own settings. rememberWindowGeometry
 * restores the saved geometry once and installs a filter that writes it back on every hide or
 * close. Dynamic properties on the window carry the kept, held and remembered state between these
 * calls.
 */
#include "widgets/window_geometry.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace widgets {

namespace {

constexpr const char* kRemembered = "tessoryPlaceRemembered";
constexpr const char* kHeld = "tessoryPlaceHeld";
constexpr const char* kKept = "tessoryPlaceKept";

// For example, a window named "frmPreCrcPlanTask" is kept under
// "windows/frmPreCrcPlanTask/geometry".
QString keyOf(const QWidget& window) {
    return QStringLiteral("windows/") + window.objectName() + QStringLiteral("/geometry");
}

// Saves the window's place whenever it is hidden or closed, the program's end included.
class GeometryKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide && event->type() != QEvent::Close) return false;
        auto* window = static_cast<QWidget*>(watched);
        // Only a real window that is not held is saved. Returning false lets the hide or close go
        // on as usual.
        if (window->property(kHeld).toBool() || !window->isWindow()) return false;
        userSettings()->setValue(keyOf(*window), window->saveGeometry());
        window->setProperty(kRemembered, true);
        return false;
    }
};

}  // namespace

std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tessory"), QStringLiteral("Tessory"));
}

bool rememberWindowGeometry(QWidget& window) {
    if (!window.property(kKept).toBool()) {
        // The keeper is a child of the window, so it is destroyed with it. The kept flag stops a
        // second call from adding a second keeper that would save twice.
        window.installEventFilter(new GeometryKeeper(&window));
        window.setProperty(kKept, true);
    }
    const QByteArray saved = userSettings()->value(keyOf(window)).toByteArray();
    const bool restored = !saved.isEmpty() && window.restoreGeometry(saved);
    window.setProperty(kRemembered, restored);
    return restored;
}

bool isPlaceRemembered(const QWidget& window) {
    return window.property(kRemembered).toBool();
}

void holdWindowGeometry(QWidget& window, bool held) {
    window.setProperty(kHeld, held);
}

}  // namespace widgets
