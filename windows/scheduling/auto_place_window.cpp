/*
 * Runs automatic placement for the task list that SetTasks hands in, then shows the outcome. A
 * start click builds a business::TAutoPlacement and calls Run on the GUI thread, so the progress
 * callback has to redraw the bar and score and pump events itself; that is how the pause and stop
 * buttons can reach paused_ and stopRequested_ while Run is still on the stack. The result is kept
 * in lastRun_, which feeds the summary and is the only run the undo button can take back.
 * setRunning keeps each button's enabled state in line with running_, tasks_ and lastRun_.
 */
#include "windows/scheduling/auto_place_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <climits>

#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"
#include "windows/scheduling/room_timetable_window.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfrmAutoPlace::TfrmAutoPlace(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setObjectName("frmAutoPlace");
    setWindowTitle(QStringLiteral("自动排课"));
    setWindowModality(Qt::ApplicationModal);
    lblTasks = new QLabel(this);
    lblTasks->setObjectName("lblTasks");
    seSeconds = new QSpinBox(this);
    seSeconds->setObjectName("seSeconds");
    // The limit is 1 to 3600 seconds, 60 by default, and becomes options.timeLimit when a run
    // starts.
    seSeconds->setRange(1, 3600);
    seSeconds->setValue(60);
    seSeconds->setSuffix(QStringLiteral(" 秒"));
    ckbMovePlaced = new QCheckBox(QStringLiteral("可调整已排"), this);
    ckbMovePlaced->setObjectName("ckbMovePlaced");
    lblScore = new QLabel(this);
    lblScore->setObjectName("lblScore");
    pbPlaced = new QProgressBar(this);
    pbPlaced->setObjectName("pbPlaced");
    pbPlaced->setFormat(QStringLiteral("%v / %m 节"));
    // Buttons are made non-auto-default, so Enter typed in the spin box presses none of them in
    // this QDialog.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    bbtnStart = button("bbtnStart", QStringLiteral("开始&B"));
    bbtnPause = button("bbtnPause", QStringLiteral("暂停&P"));
    bbtnStop = button("bbtnStop", QStringLiteral("中止&C"));
    bbtnUndo = button("bbtnUndo", QStringLiteral("撤销本次自动排课&U"));
    spMain = new QLabel(this);
    spMain->setObjectName("spMain");
    spMain->setWordWrap(true);

    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel(QStringLiteral("最长用时"), this));
    limit->addWidget(seSeconds);
    limit->addWidget(ckbMovePlaced);
    limit->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bbtnStart, bbtnPause, bbtnStop, bbtnUndo}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTasks);
    layout->addLayout(limit);
    layout->addWidget(pbPlaced);
    layout->addWidget(lblScore);
    layout->addLayout(buttons);
    layout->addWidget(spMain);

    connect(bbtnStart, &QPushButton::clicked, this, &TfrmAutoPlace::bbtnStartClick);
    connect(bbtnPause, &QPushButton::clicked, this, &TfrmAutoPlace::bbtnPauseClick);
    connect(bbtnStop, &QPushButton::clicked, this, &TfrmAutoPlace::bbtnStopClick);
    connect(bbtnUndo, &QPushButton::clicked, this, &TfrmAutoPlace::bbtnUndoClick);
    // No tasks and no run yet, so only the limit controls are usable until SetTasks is called.
    setRunning(false);
    resize(460, 200);
}

void TfrmAutoPlace::SetTasks(std::vector<std::string> taskCodes, int openPeriods) {
    tasks_ = std::move(taskCodes);
    lblTasks->setText(QStringLiteral("待排任务 ") + QString::number(tasks_.size()) + QStringLiteral(" 个，共 ") +
                      QString::number(openPeriods) + QStringLiteral(" 节待排"));
    // With a zero range QProgressBar shows its busy animation; with openPeriods 0 the range
    // becomes 0..1 and the bar reads empty.
    pbPlaced->setRange(0, std::max(1, openPeriods));
    pbPlaced->setValue(0);
    lblScore->clear();
    spMain->clear();
    // A new task list drops the last run, so its undo is no longer offered from this dialog.
    lastRun_.reset();
    setRunning(false);
}

void TfrmAutoPlace::setRunning(bool on) {
    running_ = on;
    bbtnStart->setEnabled(!on && !tasks_.empty());
    bbtnPause->setEnabled(on);
    bbtnStop->setEnabled(on);
    // Undo is offered only after a finished run that recorded at least one step.
    bbtnUndo->setEnabled(!on && lastRun_ && !lastRun_->steps.empty());
    seSeconds->setEnabled(!on);
    ckbMovePlaced->setEnabled(!on);
    // The caption is reset here, so a run stopped while paused does not leave the button reading
    // "继续".
    bbtnPause->setText(QStringLiteral("暂停&P"));
}

void TfrmAutoPlace::bbtnStartClick() {
    // Start is disabled while running, but this method is public, so the same checks also cover a
    // direct call.
    if (running_ || tasks_.empty()) return;
    setRunning(true);
    // Both flags are cleared first; a stop left over from the previous run would otherwise end
    // this one at its first progress report.
    paused_ = stopRequested_ = false;
    spMain->setText(QStringLiteral("正在自动排课..."));
    business::TAutoPlacementOptions options;
    options.taskCodes = tasks_;
    options.timeLimit = std::chrono::seconds(seSeconds->value());
    options.moveFixed = ckbMovePlaced->isChecked();
    business::TAutoPlacement placement(workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher,
                                       workspace_.currentDept().FDept);
    // Run blocks until the search ends, calling progress after each report; a false return from
    // progress ends it early.
    lastRun_ = placement.Run(options, [this](const business::TSolverProgress& now) { return progress(now); });
    const auto& run = *lastRun_;
    // The bar is reset from the run's own open count, which can differ from the count passed to
    // SetTasks.
    pbPlaced->setRange(0, std::max(1, run.open));
    pbPlaced->setValue(run.placed);
    lblScore->setText(QStringLiteral("硬冲突 %1 → %2，软代价 %3 → %4")
                          .arg(run.hardBefore)
                          .arg(run.hardAfter)
                          .arg(run.softBefore)
                          .arg(run.softAfter));
    // For example, placed 30 of 40 open, 2 in unfitting rooms, 5 moves and stopped gives "自动排课: 排入
    // 30 / 40 节, 其中教室不合适 2 节, 移动 5 节 (已停止)".
    const std::string summary = "自动排课: 排入 " + std::to_string(run.placed) + " / " + std::to_string(run.open) +
                                " 节, 其中教室不合适 " + std::to_string(run.unfitting) + " 节, 移动 " +
                                std::to_string(run.moves) + " 节" + (run.stopped ? " (已停止)" : "");
    workspace_.operationMessages().push_back(summary);
    spMain->setText(q(summary));
    // This comes after lastRun_ is set, so the undo button is enabled when the run has steps.
    setRunning(false);
    RefreshTimetableWindows(workspace_);
    // The error is shown only after the summary and the timetable refresh, so whatever the run
    // placed is already on screen.
    if (!run.error.empty()) workspace_.dialogs().error(this, widgets::kMessageTitle, q(run.error));
}

bool TfrmAutoPlace::progress(const business::TSolverProgress& now) {
    // The maximum is kept at least 1, for the same busy-bar reason as in SetTasks.
    pbPlaced->setMaximum(std::max(1, now.lessons));
    pbPlaced->setValue(now.placed);
    QString text = QStringLiteral("当前 硬冲突 %1 软代价 %2").arg(now.hard).arg(now.soft);
    if (now.bestHard != INT_MAX)  // none yet
        text += QStringLiteral("；最好 硬冲突 %1 软代价 %2").arg(now.bestHard).arg(now.bestSoft);
    lblScore->setText(text);
    // This pumps pending clicks, so a pause or stop pressed since the last report is seen before
    // the wait below.
    QApplication::processEvents();
    // While paused, events are taken in 50 ms slices with a 20 ms sleep between them, so the wait
    // stays responsive without spinning; a stop ends the wait.
    while (paused_ && !stopRequested_) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return !stopRequested_;
}

void TfrmAutoPlace::bbtnPauseClick() {
    // Pausing means nothing outside a run, so the flag is left alone then.
    if (!running_) return;
    paused_ = !paused_;
    bbtnPause->setText(paused_ ? QStringLiteral("继续&P") : QStringLiteral("暂停&P"));
    spMain->setText(paused_ ? QStringLiteral("已暂停") : QStringLiteral("正在自动排课..."));
}

void TfrmAutoPlace::bbtnStopClick() {
    // Only the flag is set; Run notices it at its next progress call, and setRunning(false)
    // follows when Run returns in bbtnStartClick.
    stopRequested_ = true;
    spMain->setText(QStringLiteral("正在中止..."));
}

void TfrmAutoPlace::bbtnUndoClick() {
    // The same condition that enables the button, checked again for direct calls.
    if (running_ || !lastRun_ || lastRun_->steps.empty()) return;
    if (!workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                      QStringLiteral("撤销本次自动排课排入的 ") + QString::number(lastRun_->placed) +
                                          QStringLiteral(" 节吗?")))
        return;
    widgets::BusyCursor busy;
    // A fresh TAutoPlacement is built from the same connection, undecided teacher and department
    // as the run it undoes.
    business::TAutoPlacement placement(workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher,
                                       workspace_.currentDept().FDept);
    std::string error;
    const bool undone = placement.Undo(*lastRun_, error);
    // The run is dropped whether or not Undo succeeded, so afterwards the undo button stays
    // disabled.
    lastRun_.reset();
    setRunning(false);
    RefreshTimetableWindows(workspace_);
    if (!undone) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, q(error));
        return;
    }
    workspace_.operationMessages().push_back("撤销自动排课");
    spMain->setText(QStringLiteral("已撤销本次自动排课"));
    // Only after a successful undo does the bar go back to zero; a failed one returns early with
    // the error shown.
    pbPlaced->setValue(0);
}

void TfrmAutoPlace::closeEvent(QCloseEvent* event) {
    // The progress callback still draws into this dialog's widgets, so the event is refused while
    // Run is on the stack.
    if (running_) {
        stopRequested_ = true;  // the search ends at its next progress; the window closes after
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace windows::scheduling
