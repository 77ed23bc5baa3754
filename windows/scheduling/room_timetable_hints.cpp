// The room timetable's hints: while a task is dragged over the grid, or chosen in the
// remaining-task window with "提示" checked, every free cell and every period title shows
// what a drop there would do. The answers come from one pass over the task's teacher and
// classes (business::TPlacementHints), so painting them costs no query per cell.
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "widgets/data_grid.h"
#include "widgets/rowset_model.h"
#include "windows/scheduling/room_timetable_window.h"

namespace windows::scheduling {

namespace {

using business::DropHint;

// Tints in the grid's own pale scheme, strong enough to read at a glance through a stripe.
QColor tintOf(DropHint hint) {
    switch (hint) {
        case DropHint::Place: return QColor(198, 239, 206);
        case DropHint::TeacherConflict: return QColor(255, 229, 153);
        case DropHint::ClassConflict: return QColor(255, 199, 206);
        case DropHint::Forbidden: return QColor(196, 178, 232);  // a wish (不排时间)
        case DropHint::NoPeriodsLeft: return QColor(208, 208, 208);
        case DropHint::Taken: break;
    }
    return {};
}

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TfrmRoomCrc::setChosenTaskHints(const std::string& taskCode) {
    chosenTask_ = taskCode;
    if (hintsOfDrag_) return;  // the drag's own hints stay until it ends
    if (taskCode.empty())
        clearHints();
    else
        showHints(taskCode);
}

void TfrmRoomCrc::showHints(const std::string& taskCode) {
    if (!hintSource_) return;  // not shown yet
    try {
        hints_ = hintSource_->ForTask(taskCode);
    } catch (const std::exception& e) {
        clearHints();
        spMain->setText(QString::fromUtf8(e.what()));
        return;
    }
    auto& model = dgRoomCrc->rowSetModel();
    const auto& fields = dgRoomCrc->rowSet().fieldNames();
    columnHints_.assign(fields.size(), DropHint::Taken);
    model.clearTitleHints();
    for (std::size_t c = kRoomColumns; c < fields.size(); ++c) {
        const auto& blocker = hints_->BlockerAt(fields[c]);
        columnHints_[c] = hints_->At(fields[c], false);
        const QString says = columnHints_[c] == DropHint::Place ? QStringLiteral("可排入")
                             : columnHints_[c] == DropHint::NoPeriodsLeft ? QStringLiteral("没有待排课时")
                             : columnHints_[c] == DropHint::Forbidden     ? q(hints_->WishAt(fields[c]))
                                                                          : q(hintSource_->Message(blocker));
        model.setTitleHint(static_cast<int>(c), tintOf(columnHints_[c]), says);
    }
    dgRoomCrc->viewport()->update();
}

void TfrmRoomCrc::clearHints() {
    hints_.reset();
    columnHints_.clear();
    dgRoomCrc->rowSetModel().clearTitleHints();
    dgRoomCrc->viewport()->update();
}

QColor TfrmRoomCrc::hintTint(const QModelIndex& index) const {
    const auto column = static_cast<std::size_t>(index.column());
    std::string room, period;
    if (!hints_ || column >= columnHints_.size() || !index.data().toString().isEmpty() ||
        !cellAt(index.row(), index.column(), room, period))
        return {};
    // A room's own wishes differ from row to row; the rest holds for the whole column.
    if (columnHints_[column] != DropHint::Forbidden && columnHints_[column] != DropHint::NoPeriodsLeft &&
        !hints_->WishAt(period, room).empty())
        return tintOf(DropHint::Forbidden);
    return tintOf(columnHints_[column]);
}

QString TfrmRoomCrc::hintText(int row, int column) {
    std::string room, period;
    if (!hints_ || !cellAt(row, column, room, period) ||
        !dgRoomCrc->model()->index(row, column).data().toString().isEmpty())
        return {};
    switch (hints_->At(period, false, room)) {
        case DropHint::Place: return QStringLiteral("可排入: ") + q(hints_->task.FCode + " " + hints_->task.FCourse);
        case DropHint::NoPeriodsLeft: return QStringLiteral("没有待排课时");
        case DropHint::Forbidden: return q(hints_->WishAt(period, room));
        default: return q(hintSource_->Message(hints_->BlockerAt(period)));
    }
}

void TfrmRoomCrc::startDragHints(const std::string& taskCode) {
    if (taskCode.empty() || (hints_ && hints_->task.FCode == taskCode && hintsOfDrag_)) return;
    hintsOfDrag_ = true;
    showHints(taskCode);
}

void TfrmRoomCrc::endDragHints() {
    if (!hintsOfDrag_) return;
    hintsOfDrag_ = false;
    setChosenTaskHints(chosenTask_);  // back to the chosen task's, which a drop may have changed
}

bool TfrmRoomCrc::showHintToolTip(QHelpEvent* event) {
    const QString text = hintText(dgRoomCrc->rowAt(event->pos().y()), dgRoomCrc->dataColumnAt(event->pos()));
    if (text.isEmpty()) return false;
    QToolTip::showText(event->globalPos(), text, dgRoomCrc->viewport());
    return true;
}

business::PlacementOutcome TfrmRoomCrc::placeAt(const std::string& taskCode, const std::string& room,
                                                const std::string& period) {
    auto outcome = business::PlacementOutcome::Error;
    guarded([&] {
        PlacementEngine->FPlaceTask = {};
        PlacementEngine->FPlaceTask.FCode = taskCode;
        PlacementEngine->FPlaceCell = {};
        PlacementEngine->FPlaceCell.FRoom = room;
        PlacementEngine->FPlaceCell.FPeriod = period;
        outcome = actAddCrcExecute();
        if (outcome == business::PlacementOutcome::Refused || outcome == business::PlacementOutcome::Error)
            return;  // nothing changed
        showChangedCells({PlacementEngine->FPlaceCell.FCode}, room, period);
        reloadRemainingTasks();
        if (!chosenTask_.empty()) showHints(chosenTask_);
    });
    return outcome;
}

}  // namespace windows::scheduling
