#pragma once
// The messages of every placement and removal of this run, in a small window on top, and
// what Ctrl+Z on the room timetable would take back (Ctrl+Y do again).
#include <QWidget>

#include "windows/workspace.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace windows::scheduling {

class TfrmOperateRecord : public QWidget {
    Q_OBJECT

public:
    TfrmOperateRecord(Workspace& workspace, QWidget* parent = nullptr);

    void actRefreshDataExecute();
    void actPnlExpandExecute();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Workspace& workspace_;
    QPushButton* bbtnExpand_;
    QLabel* lblRecNum_;
    QLabel* lblUndo_;
    QWidget* pnlData_;
    QListWidget* lstOperation_;
    int normalHeight_;
    int normalWidth_;
    bool collapsed_ = false;
};

}  // namespace windows::scheduling
