#pragma once
// Shows what is placed in one timetable cell and edits its remark; a remark holding
// "占用标记" marks the cell as occupied.
#include <QDialog>

#include "business/room_crc.h"
#include "windows/workspace.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace windows::scheduling {

class TfrmCrcMemo : public QDialog {
    Q_OBJECT

public:
    // `cell` is the record the caller loads before each showing; it stays the caller's.
    TfrmCrcMemo(Workspace& workspace, business::TRoomCrc& cell, QWidget* parent = nullptr);

    void FormShow();
    void bbtnSaveMemoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace& workspace_;
    business::TRoomCrc& cell_;
    business::TRoomCrc filter_;
    business::TRoomCrcDBProcess store_;

    QComboBox* cbbRoom_;
    QComboBox* cbbPeriod_;
    QPlainTextEdit* mmoCrc_;
    QComboBox* cbbMemo_;
    QPushButton* bbtnSaveMemo_;
    QPushButton* bbtnCancel_;
};

}  // namespace windows::scheduling
