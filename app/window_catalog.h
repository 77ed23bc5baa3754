#pragma once
// Tells the main window how each of the other windows is made.
namespace app {

class TfrmMain;

void registerWindows(TfrmMain& main);

}  // namespace app
