/*
 * A narrow window that stays above the others and lists the workspace's operation messages with
 * their count. Above the list it shows the next undo and redo steps from the hand history. The
 * list is rebuilt from the workspace on construction, on each show and on each activation, so it
 * catches changes made while the window was in the background. The expand button folds the data
 * panel away to leave only the tool bar, and unfolding restores the size saved at folding.
 * collapsed_, the button's text and the saved width and height carry that state from one click to
 * the next.
 */
#include "windows/scheduling/operate_record_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/window_geometry.h"

namespace windows::scheduling {

namespace {

const QString kCollapse = QStringLiteral("▲");
const QString kExpand = QStringLiteral("▼");
// The window height kept while folded, enough for the tool bar alone.
constexpr int kCollapsedHeight = 58;

}  // namespace

TfrmOperateRecord::TfrmOperateRecord(Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      workspace_(workspace) {
    setObjectName("frmOperateRecord");
    setWindowTitle(QStringLiteral("历史记录"));

    auto* pnlTool = new QWidget(this);
    pnlTool->setObjectName("pnlTool");
    bbtnExpand_ = new QPushButton(kCollapse, pnlTool);
    bbtnExpand_->setObjectName("bbtnExpand");
    bbtnExpand_->setFixedWidth(28);
    lblRecNum_ = new QLabel(pnlTool);
    lblRecNum_->setObjectName("lblRecNum");
    auto* tool = new QHBoxLayout(pnlTool);
    tool->setContentsMargins(4, 4, 4, 4);
    tool->addWidget(bbtnExpand_);
    tool->addStretch();
    tool->addWidget(lblRecNum_);
    connect(bbtnExpand_, &QPushButton::clicked, this, &TfrmOperateRecord::actPnlExpandExecute);

    pnlData_ = new QWidget(this);
    pnlData_->setObjectName("pnlData");
    lblUndo_ = new QLabel(pnlData_);
    lblUndo_->setObjectName("lblUndo");
    lblUndo_->setWordWrap(true);
    lstOperation_ = new QListWidget(pnlData_);
    lstOperation_->setObjectName("lstOperation");
    // The window is narrow; long messages wrap rather than run off its edge.
    lstOperation_->setWordWrap(true);
    lstOperation_->setResizeMode(QListView::Adjust);
    lstOperation_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* data = new QVBoxLayout(pnlData_);
    data->setContentsMargins(0, 0, 0, 0);
    data->addWidget(lblUndo_);
    data->addWidget(lstOperation_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTool, 0, Qt::AlignTop);
    layout->addWidget(pnlData_, 1);

    // Recording this size means a restore before any fold returns the window to it.
    resize(152, 173);
    normalHeight_ = height();
    normalWidth_ = width();
    actRefreshDataExecute();
}

bool TfrmOperateRecord::event(QEvent* event) {
    // The refresh happens before the base handler, and the event is still passed on so default
    // activation handling runs.
    if (event->type() == QEvent::WindowActivate) actRefreshDataExecute();
    return QWidget::event(event);
}

void TfrmOperateRecord::showEvent(QShowEvent* event) {
    // Shown before it is active, the list must not be the one of the last activation.
    actRefreshDataExecute();
    QWidget::showEvent(event);
}

void TfrmOperateRecord::actRefreshDataExecute() {
    // Clearing first makes each refresh replace the rows rather than append to them, so three
    // messages give "共3条".
    lstOperation_->clear();
    for (const auto& message : workspace_.operationMessages())
        lstOperation_->addItem(QString::fromStdString(message));
    lblRecNum_->setText(QStringLiteral("共") + QString::number(lstOperation_->count()) +
                        QStringLiteral("条  "));
    const business::THandHistory& history = workspace_.handHistory();
    const auto* undo = history.NextUndo();
    const auto* redo = history.NextRedo();
    // With nothing to undo the label shows only the fallback line, and the redo line is added only
    // when a redo exists, so the label holds one or two lines.
    QString text = undo ? QStringLiteral("Ctrl+Z 撤销：") + QString::fromStdString(undo->text)
                        : QStringLiteral("没有可撤销的操作");
    if (redo) text += QStringLiteral("\nCtrl+Y 重做：") + QString::fromStdString(redo->text);
    lblUndo_->setText(text);
}

void TfrmOperateRecord::actPnlExpandExecute() {
    // Folding needs both flags to agree that the window is unfolded, and any other combination
    // unfolds. The current size is saved so unfolding returns to the size the user had.
    if (!collapsed_ && bbtnExpand_->text() != kExpand) {
        normalHeight_ = height();
        normalWidth_ = width();
        collapsed_ = true;
        widgets::holdWindowGeometry(*this, true);  // remembered unfolded
        pnlData_->hide();
        layout()->activate();  // lowers the minimum height the list imposed
        bbtnExpand_->setText(kExpand);
        // Only the height changes, so the folded window keeps its width.
        resize(width(), kCollapsedHeight);
    } else {
        collapsed_ = false;
        widgets::holdWindowGeometry(*this, false);
        pnlData_->show();
        // Restores the width and height saved at the last fold.
        resize(normalWidth_, normalHeight_);
        bbtnExpand_->setText(kCollapse);
    }
}

}  // namespace windows::scheduling
