#pragma once
// The system update of an older database file, with a message for each step it took.
#include <QDialog>

#include "windows/workspace.h"

class QPushButton;

namespace windows::tools {

class TfrmSystemUpdate : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSystemUpdate(Workspace& workspace, QWidget* parent = nullptr);

    void bbtnUpdateClick();

private:
    Workspace& workspace_;
    QPushButton* bbtnUpdate;
};

}  // namespace windows::tools
