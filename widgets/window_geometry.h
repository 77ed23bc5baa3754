#pragma once
// Every window opens where the user last left it, as large as it was: its geometry is kept
// in the user's own settings (never in the database file, which several users share), under
// the window's objectName, and saved whenever it is hidden or closed.
#include <QString>
#include <memory>

class QSettings;
class QWidget;

namespace widgets {

// The settings of the user running the program.
std::unique_ptr<QSettings> userSettings();

// Puts the window where it was last left, when it has been shown before (in this run or
// an earlier one), and keeps its place from now on. True when a place was restored.
bool rememberWindowGeometry(QWidget& window);
// True when the window has a place of the user's: restored, or shown and left before in
// this run. A window places itself (maximised, centred, beside another) only when not.
bool isPlaceRemembered(const QWidget& window);
// While held, a window's place is not saved: a window folded down to its tool bar is
// remembered unfolded.
void holdWindowGeometry(QWidget& window, bool held);

}  // namespace widgets
