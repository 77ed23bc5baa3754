/*
 * Keeps a map from each window name to its kind and factory, and opens windows from it. open looks
 * the name up; openEntry then either brings back a single window that is still among the owner's
 * children, or calls the factory, makes the result a top-level child of the owner with the
 * registered objectName, restores its geometry and shows it. find relies on that objectName and
 * parentage, so a window opened any other way is not found again.
 */
#include "app/window_registry.h"

#include <QDialog>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "widgets/window_geometry.h"

namespace app {

namespace {

using Reuse = WindowKind::Reuse;
using Show = WindowKind::Show;
using Errors = WindowKind::Errors;

// How the main window opens each of its windows. Errors that the launcher lets through
// reach the general error display, which shows them: they count as shown here.
const std::vector<WindowKind>& mainWindowTable() {
    // Built once on first use; kindOf searches it in order, so the first entry with a name wins.
    static const std::vector<WindowKind> table = {
        {"frmCrcQuery", Reuse::Single, Show::Normal, Errors::Ignored},
        {"frmRoomCrc", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmClassCrc", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmCrcTeacher", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmPreCrcPlanTask", Reuse::NewEachTime, Show::Normal, Errors::Shown},
        {"frmCoursePlanTask", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmAdjust", Reuse::NewEachTime, Show::Normal, Errors::Shown},
        {"frmDataTableMaintain", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmCrcsMerge", Reuse::Single, Show::Normal, Errors::Shown},
        {"frmSystemUpdate", Reuse::NewEachTime, Show::Modal, Errors::Shown},
        {"frmAnalysis", Reuse::Single, Show::Normal, Errors::Ignored},
        {"frmVerChange", Reuse::Single, Show::ModalWhenNew, Errors::Ignored},
        {"frmImportCoursePlan", Reuse::NewEachTime, Show::Normal, Errors::Shown},
        {"frmData", Reuse::Single, Show::ModalWhenNew, Errors::Ignored},
        {"frmAbout", Reuse::NewEachTime, Show::Modal, Errors::Shown},
    };
    return table;
}

void showModal(QWidget* window) {
    // open() keeps the event loop running: modal for the user, scriptable in tests.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->open();
        return;
    }
    // The modality is set before show(), because Qt applies a change of modality only when the
    // window is next shown.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

}  // namespace

WindowRegistry::WindowRegistry(QWidget& owner, widgets::DialogService& dialogs)
    : owner_(owner), dialogs_(dialogs) {}

WindowKind WindowRegistry::kindOf(const QString& name) {
    for (const auto& kind : mainWindowTable())
        if (kind.name == name) return kind;
    throw std::logic_error("window not in the main window's table: " + name.toStdString());
}

void WindowRegistry::add(const QString& name, WindowFactory factory) {
    add(kindOf(name), std::move(factory));
}

void WindowRegistry::add(const WindowKind& kind, WindowFactory factory) {
    // A second add under the same name replaces the first entry.
    windows_[kind.name] = Entry{kind, std::move(factory)};
}

QWidget* WindowRegistry::find(const QString& name) const {
    // Only direct children that are windows count, hidden ones included, matched by objectName;
    // the first match is returned.
    for (auto* child : owner_.findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
        if (child->isWindow()) return child;
    return nullptr;
}

QWidget* WindowRegistry::open(const QString& name) {
    const auto it = windows_.find(name);
    // An unregistered name returns null without any message.
    if (it == windows_.end()) return nullptr;
    try {
        return openEntry(it->second);
    } catch (const std::exception& e) {
        if (it->second.kind.errors == Errors::Shown)
            dialogs_.error(&owner_, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QWidget* WindowRegistry::openEntry(const Entry& entry) {
    const WindowKind& kind = entry.kind;
    if (kind.reuse == Reuse::Single) {
        if (QWidget* found = find(kind.name)) {
            found->show();
            found->raise();
            found->activateWindow();
            return found;
        }
    }
    QWidget* window = entry.factory(&owner_);
    if (!window) throw std::runtime_error("窗口无法建立：" + kind.name.toStdString());
    // The Qt::Window flag keeps it a separate top-level window while it stays the owner's child,
    // which find needs and which deletes it along with the owner.
    window->setParent(&owner_, window->windowFlags() | Qt::Window);
    window->setObjectName(kind.name);
    widgets::rememberWindowGeometry(*window);
    // Only windows made anew are deleted on close; a single window is just hidden, so find returns
    // it with its state the next time.
    if (kind.reuse == Reuse::NewEachTime) window->setAttribute(Qt::WA_DeleteOnClose);
    // Modal and ModalWhenNew both take the modal path, and it runs only for a window just made,
    // because a single window that was found again has already returned.
    if (kind.show == Show::Normal)
        window->show();
    else
        showModal(window);
    return window;
}

}  // namespace app
