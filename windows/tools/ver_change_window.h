#pragma once
// The edition switch: shows the active edition's identifiers and makes another edition,
// and with it a department, active in the file from the next start on.
#include <QDialog>

#include "windows/workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace windows::tools {

class TfrmVerChange : public QDialog {
    Q_OBJECT

public:
    explicit TfrmVerChange(Workspace& workspace, QWidget* parent = nullptr);

    void FormShow();
    void cbbVerTypeChange();
    void bbtnSetVerTypeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace& workspace_;
    QLineEdit* edtVerExe;
    QLineEdit* edtVerDat;
    QComboBox* cbbVerType;
    QLabel* lblDept;
    QComboBox* cbbDept;
    QPushButton* bbtnSetVerType;
};

}  // namespace windows::tools
