// The automatic adjustment: the lesson of the search moves through the placement engine to
// the first listed cell the engine takes ("执行自动调课"), or to the next listed cell at each
// click ("分步执行调课"); "恢复至调课前" takes the run's moves back. Each move is one
// transaction with its "Delete" and "Add" log lines, so a merge replays it.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

#include "widgets/dialog_service.h"
#include "windows/scheduling/adjust_window.h"
#include "windows/scheduling/room_timetable_window.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TfrmAdjust::enableMoves() {
    const bool left = nextLine_ < lines_.size();
    btnStepAdjust->setEnabled(!running_ && left);
    btnAutoAdjust->setEnabled(!running_ && left);
    btnPause->setEnabled(running_);
    btnStop->setEnabled(running_);
    btnRestore->setEnabled(!running_ && run_ && !run_->Moves().empty());
    btnPause->setText(paused_ ? QStringLiteral("继续&P") : QStringLiteral("暂停&P"));
}

bool TfrmAdjust::tryNextLine() {
    if (!run_ || nextLine_ >= lines_.size()) return false;
    const std::size_t index = nextLine_++;
    const business::TMoveLine line{lessonAt_, lines_[index].to};
    std::string message;
    const auto outcome = run_->Move(line, message);
    QListWidgetItem* item = lst1->item(static_cast<int>(index));
    lst1->setCurrentItem(item);
    if (outcome != business::PlacementOutcome::Done) {
        item->setText(lineTexts_[static_cast<int>(index)] + QStringLiteral("  ✗ ") +
                      (message.empty() ? QStringLiteral("单元已被占用") : q(message)));
        return false;
    }
    item->setText(lineTexts_[static_cast<int>(index)] + QStringLiteral("  ✓ 已调至此"));
    workspace_.operationMessages().push_back(message);
    lessonAt_ = line.to;
    RefreshTimetableWindows(workspace_);
    return true;
}

void TfrmAdjust::btnStepAdjustClick() {
    tryNextLine();
    enableMoves();
}

void TfrmAdjust::btnAutoAdjustClick() {
    running_ = true;
    paused_ = stopRequested_ = false;
    enableMoves();
    while (!stopRequested_ && nextLine_ < lines_.size()) {
        if (tryNextLine()) break;  // moved to the first target the engine took
        QApplication::processEvents();
        while (paused_ && !stopRequested_) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    }
    running_ = paused_ = false;
    enableMoves();
}

void TfrmAdjust::btnPauseClick() {
    paused_ = !paused_;
    enableMoves();
}

void TfrmAdjust::btnStopClick() { stopRequested_ = true; }

void TfrmAdjust::btnRestoreClick() {
    if (!run_ || run_->Moves().empty()) return;
    std::string error;
    const bool restored = run_->Undo(error);
    if (run_->Moves().empty()) lessonAt_ = FSourceCell.FCode;
    for (int i = 0; i < lst1->count(); ++i) lst1->item(i)->setText(lineTexts_[i]);
    nextLine_ = 0;
    RefreshTimetableWindows(workspace_);
    workspace_.operationMessages().push_back(restored ? "恢复至调课前" : error);
    if (!restored) workspace_.dialogs().error(this, widgets::kMessageTitle, q(error));
    enableMoves();
}

}  // namespace windows::scheduling
