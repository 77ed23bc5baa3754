#pragma once
// The cells where a task's next period would best go, best first, with what counted for
// each; a double click places the period there on the room timetable, as a drop does.
#include <QWidget>
#include <string>
#include <vector>

#include "business/placement_suggestions.h"
#include "windows/workspace.h"

class QLabel;
class QTableWidget;

namespace windows::scheduling {

class TfrmSuggestions : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kShown = 200;

    TfrmSuggestions(Workspace& workspace, QWidget* parent = nullptr);

    // Lists the suggestions for the task; empty: the window is emptied.
    void ShowTask(const std::string& taskCode);
    void lvSuggestionsDblClick(int row);

    const std::vector<business::TSuggestion>& suggestions() const { return suggestions_; }

private:
    Workspace& workspace_;
    std::string task_;
    std::vector<business::TSuggestion> suggestions_;
    QLabel* lblTask;
    QTableWidget* lvSuggestions;
    QLabel* spMain;
};

}  // namespace windows::scheduling
