#pragma once
// Pieces the merge window and the table compare window share: the path boxes of the two
// files and where they lead, and small builders.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStatusBar;
class QWidget;

namespace widgets {
class DialogService;
}

namespace windows::tools {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string s(const QString& text) { return text.toStdString(); }

// The default path texts of the master and the slave file.
inline const QString kDefaultPathA = QStringLiteral(".\\Korvane.dat");
inline const QString kDefaultPathB = QStringLiteral(".\\Korvanexx.dat");

// A path box: a line edit whose button (at its end) runs `onButton`.
QLineEdit* pathBox(QWidget* parent, const char* name, const QString& text,
                   const std::function<void()>& onButton);
// Asks for a database file; the chosen path goes into the box.
void chooseDatabaseFile(widgets::DialogService& dialogs, QWidget* parent, QLineEdit* box);
// The file a path box names: a "\" is a separator, and a relative path starts in the
// program's folder, so that the default path of A is the program's own file.
std::string resolvePath(const QString& text, const QString& programFolder);

QComboBox* comboBox(QWidget* parent, const char* name, bool editable);
QSpinBox* numberBox(QWidget* parent, const char* name);
// A group of check boxes in rows of `columns`; `onClick` hears the user's clicks only
// (item, checked), so a handler may set the other boxes without hearing itself.
QGroupBox* checkGroup(QWidget* parent, const char* name, const QStringList& items, int columns,
                      const std::function<void(int, bool)>& onClick, std::vector<QCheckBox*>& boxes);
// A group of radio buttons; `onClick` hears the item the user chose.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QStringList& items,
                      const std::function<void(int)>& onClick, QButtonGroup*& buttons);
// A pane of the status bar; stretch 0 keeps it as narrow as its text.
QLabel* statusPane(QStatusBar* bar, const char* name, int stretch);

}  // namespace windows::tools
