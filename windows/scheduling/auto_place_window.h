#pragma once
// The automatic placement of the listed tasks' remaining periods: started, paused, stopped
// and undone here, with its progress (periods placed, the current and the best score).
// While it runs no other window takes input, so nothing a user does can slip into the run.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "business/auto_placement.h"
#include "windows/workspace.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace windows::scheduling {

class TfrmAutoPlace : public QDialog {
    Q_OBJECT

public:
    TfrmAutoPlace(Workspace& workspace, QWidget* parent = nullptr);

    // The tasks a run takes, and how many periods they have open.
    void SetTasks(std::vector<std::string> taskCodes, int openPeriods);
    void bbtnStartClick();
    void bbtnPauseClick();
    void bbtnStopClick();
    void bbtnUndoClick();

    bool running() const { return running_; }
    const std::optional<business::TAutoPlacementResult>& lastRun() const { return lastRun_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // While the search runs: the progress shown, a pause waited out (the search goes on until
    // its time is up); false when stopped.
    bool progress(const business::TSolverProgress& now);
    void setRunning(bool on);

    Workspace& workspace_;
    std::vector<std::string> tasks_;
    std::optional<business::TAutoPlacementResult> lastRun_;
    bool running_ = false;
    bool paused_ = false;
    bool stopRequested_ = false;

    QLabel* lblTasks;
    QSpinBox* seSeconds;
    QCheckBox* ckbMovePlaced;
    QLabel* lblScore;
    QProgressBar* pbPlaced;
    QPushButton* bbtnStart;
    QPushButton* bbtnPause;
    QPushButton* bbtnStop;
    QPushButton* bbtnUndo;
    QLabel* spMain;
};

}  // namespace windows::scheduling
