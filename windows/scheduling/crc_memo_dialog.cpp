/*
 * Edits the remark of one timetable cell, held in a TRoomCrc that the caller owns. Each showing
 * runs FormShow: the room and period boxes are filled with the values store_ lists through
 * filter_, the read-only memo gets the cell's course, group, teacher and room type, and the remark
 * box gets its text. Saving copies the edited remark into the caller's record, makes that record
 * the workspace's current cell and writes it through the hand history's SaveRemark. Failures from
 * the look-ups or the save are shown in an error dialog.
 */
#include "windows/scheduling/crc_memo_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <optional>

#include "widgets/dialog_service.h"

namespace windows::scheduling {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

QStringList textList(const std::vector<std::string>& values) {
    QStringList list;
    for (const auto& v : values) list << text(v);
    return list;
}

// All three boxes are editable, so each can show a value that is not among its items.
QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    return combo;
}

}  // namespace

TfrmCrcMemo::TfrmCrcMemo(Workspace& workspace, business::TRoomCrc& cell, QWidget* parent)
    : QDialog(parent), workspace_(workspace), cell_(cell), store_(workspace.connection()) {
    setObjectName("frmCrcMemo");
    setWindowTitle(QStringLiteral("修改备注"));

    cbbRoom_ = editableCombo(this, "cbbRoom");
    cbbPeriod_ = editableCombo(this, "cbbPeriod");
    // They only show where the cell is; typing there must not grow the lists.
    cbbRoom_->setInsertPolicy(QComboBox::NoInsert);
    cbbPeriod_->setInsertPolicy(QComboBox::NoInsert);

    mmoCrc_ = new QPlainTextEdit(this);
    mmoCrc_->setObjectName("mmoCrc");
    mmoCrc_->setReadOnly(true);
    // The memo is given the tooltip colours, so it reads as information rather than as an input.
    QPalette yellow = mmoCrc_->palette();
    yellow.setColor(QPalette::Base, yellow.color(QPalette::ToolTipBase));
    yellow.setColor(QPalette::Text, yellow.color(QPalette::ToolTipText));
    mmoCrc_->setPalette(yellow);

    cbbMemo_ = editableCombo(this, "cbbMemo");

    bbtnSaveMemo_ = new QPushButton(QStringLiteral("保存&S"), this);
    bbtnSaveMemo_->setObjectName("bbtnSaveMemo");
    bbtnCancel_ = new QPushButton(QStringLiteral("关闭&C"), this);
    bbtnCancel_->setObjectName("bbtnCancel");
    connect(bbtnSaveMemo_, &QPushButton::clicked, this, &TfrmCrcMemo::bbtnSaveMemoClick);
    // Closing only rejects the dialog; a remark that has not been saved is not written.
    connect(bbtnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("教室"), this), 0, 0);
    grid->addWidget(cbbRoom_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("节时"), this), 0, 2);
    grid->addWidget(cbbPeriod_, 0, 3);
    grid->addWidget(mmoCrc_, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0);
    grid->addWidget(cbbMemo_, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnSaveMemo_);
    buttons->addWidget(bbtnCancel_);
    grid->addLayout(buttons, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    resize(420, 260);
}

void TfrmCrcMemo::showEvent(QShowEvent* event) {
    // The base handler runs first, so the dialog is up before the look-ups, which can fail.
    QDialog::showEvent(event);
    // Nothing may leave an event handler; a failed look-up still leaves the dialog usable.
    try {
        FormShow();
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmCrcMemo::FormShow() {
    std::vector<std::string> periods;
    std::vector<std::string> rooms;
    // filter_ is never changed in this file, so every showing lists with the same record and the
    // tail "1=1" adds no condition.
    store_.ListCellValues(filter_, "节时", "1=1", {}, periods);
    store_.ListCellValues(filter_, "教室", "1=1", {}, rooms);
    // Items first: filling an editable list would otherwise replace the text shown.
    cbbPeriod_->clear();
    cbbPeriod_->addItems(textList(periods));
    // If the value is not listed, findText gives -1 and the selection is cleared; for example a
    // room "A101" missing from the list still shows through setEditText.
    cbbPeriod_->setCurrentIndex(cbbPeriod_->findText(text(cell_.FPeriod)));
    cbbPeriod_->setEditText(text(cell_.FPeriod));
    cbbRoom_->clear();
    cbbRoom_->addItems(textList(rooms));
    cbbRoom_->setCurrentIndex(cbbRoom_->findText(text(cell_.FRoom)));
    cbbRoom_->setEditText(text(cell_.FRoom));

    mmoCrc_->setPlainText(QStringLiteral("课程: ") + text(cell_.FCourse) + '\n' +
                          QStringLiteral("班级: ") + text(cell_.FTeachingGroup) + '\n' +
                          QStringLiteral("主讲: ") + text(cell_.FTeacher) + '\n' +
                          QStringLiteral("类型: ") + text(cell_.FRoomType));

    // The remark box gets no items here; only its edit text is set.
    cbbMemo_->setEditText(text(cell_.FMemo));
    cbbMemo_->setFocus();
}

void TfrmCrcMemo::bbtnSaveMemoClick() {
    std::optional<QString> failure;
    {
        widgets::BusyCursor busy;
        // The caller's record takes the edited remark before the save, so it keeps that remark
        // even if the save throws.
        cell_.FMemo = cbbMemo_->currentText().toStdString();
        // The workspace's current cell then points at the caller's record, not at a copy.
        workspace_.currentCell() = &cell_;
        // A cell that matches no row is simply not written; an engine error is not.
        try {
            workspace_.handHistory().SaveRemark(workspace_.connection(), cell_);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // The error is shown after the busy scope has ended, so the dialog appears with the normal
    // cursor.
    if (failure) workspace_.dialogs().error(this, widgets::kMessageTitle, *failure);
}

}  // namespace windows::scheduling
