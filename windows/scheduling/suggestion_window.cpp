/*
 * Lists where one task's next period could go and places it on a double click. ShowTask asks
 * TPlacementSuggestions for at most kShown cells of the task, loads the task itself for the
 * heading line, and fills one table row per suggestion in the order returned. Because rows keep
 * that order, a table row number is also an index into suggestions_. A double click passes the
 * chosen cell to the room timetable's placeAt and then runs ShowTask again for the same task.
 */
#include "windows/scheduling/suggestion_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/dialog_service.h"
#include "windows/scheduling/room_timetable_window.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfrmSuggestions::TfrmSuggestions(Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), workspace_(workspace) {
    setObjectName("frmSuggestions");
    setWindowTitle(QStringLiteral("建议"));
    lblTask = new QLabel(this);
    lblTask->setObjectName("lblTask");
    lvSuggestions = new QTableWidget(0, 4, this);
    lvSuggestions->setObjectName("lvSuggestions");
    lvSuggestions->setHorizontalHeaderLabels(
        {QStringLiteral("教室"), QStringLiteral("节时"), QStringLiteral("分数"), QStringLiteral("理由")});
    lvSuggestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSuggestions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSuggestions->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSuggestions->verticalHeader()->setDefaultSectionSize(22);
    lvSuggestions->horizontalHeader()->setStretchLastSection(true);
    lvSuggestions->setToolTip(QStringLiteral("双击排入"));
    spMain = new QLabel(this);
    spMain->setObjectName("spMain");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lblTask);
    layout->addWidget(lvSuggestions, 1);
    layout->addWidget(spMain);
    connect(lvSuggestions, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { lvSuggestionsDblClick(row); });
    resize(520, 420);
}

void TfrmSuggestions::ShowTask(const std::string& taskCode) {
    // The state is cleared before anything else, so an empty code leaves an empty window and a
    // failed read leaves no stale rows.
    widgets::BusyCursor busy;
    task_ = taskCode;
    suggestions_.clear();
    lvSuggestions->setRowCount(0);
    lblTask->clear();
    if (taskCode.empty()) return;
    try {
        business::TPlacementSuggestions source(workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher);
        // ForTask is asked for at most kShown cells, and the table never holds more rows than it
        // returns.
        suggestions_ = source.ForTask(taskCode, kShown);
        business::TCrcTaskRemain task;
        task.FCode = taskCode;
        business::TCrcTaskRemainDBProcess(workspace_.connection()).LoadTask(task);
        lblTask->setText(q(task.FCode + " " + task.FCourse + " " + task.FTeachingGroup + " " + task.FTeacher +
                           "  待排" + std::to_string(task.FPeriodsToPlace) + "节  " + task.FRoomRequirement));
    } catch (const std::exception& e) {
        // The error text goes to the status line instead of a dialog, and the rows are not filled.
        spMain->setText(QString::fromUtf8(e.what()));
        return;
    }
    lvSuggestions->setRowCount(static_cast<int>(suggestions_.size()));
    for (int row = 0; row < lvSuggestions->rowCount(); ++row) {
        const auto& s = suggestions_[row];
        const QStringList texts = {q(s.cell.room), q(s.cell.period), QString::number(s.score), q(s.reasons)};
        for (int c = 0; c < texts.size(); ++c) lvSuggestions->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    lvSuggestions->resizeColumnsToContents();
    // The count is of suggestions_, which equals the number of table rows filled just above.
    spMain->setText(suggestions_.empty() ? QStringLiteral("没有可排入的空单元")
                                         : QStringLiteral("共") + QString::number(suggestions_.size()) +
                                               QStringLiteral("个单元可排入，双击排入"));
}

void TfrmSuggestions::lvSuggestionsDblClick(int row) {
    // Rows come from the table, which has one row per entry of suggestions_, so this only rejects
    // a row outside that range.
    if (row < 0 || row >= static_cast<int>(suggestions_.size())) return;
    auto* room = qobject_cast<TfrmRoomCrc*>(workspace_.openWindow("frmRoomCrc"));
    // Nothing is placed unless the workspace returns the room timetable window and that window has
    // a placement engine.
    if (!room || !room->engine()) return;
    const auto& cell = suggestions_[row].cell;
    // The cell is a reference into suggestions_, so it is used here before ShowTask clears that
    // vector. The outcome of placeAt is not checked, because the list is read again either way.
    room->placeAt(task_, cell.room, cell.period);
    ShowTask(task_);  // what is left for it now
}

}  // namespace windows::scheduling
