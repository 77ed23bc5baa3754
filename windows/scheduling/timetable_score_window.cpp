/*
 * Scores the whole college timetable and shows the result in three parts: the hard and soft
 * totals, one row per cost part with its kind and weight, and the places that carry a cost.
 * ScoreCollegeTimetable runs each time the window is shown and each time the refresh button is
 * pressed. The result is kept in score_, and lvPlacesDblClick reads it by row number. Double
 * clicking a place with a room makes that cell the current one on the room timetable.
 */
#include "windows/scheduling/timetable_score_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "business/working_context.h"
#include "widgets/dialog_service.h"
#include "windows/scheduling/room_timetable_window.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds a read-only table where one whole row is selected at a time and row numbers are hidden.
// Each new table starts with no rows.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, titles.size(), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Columns are filled from the left, one for each text. A new item replaces any item already in
// that cell.
void setRow(QTableWidget* t, int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c) t->setItem(row, c, new QTableWidgetItem(texts[c]));
}

// The weight of a soft part as the window states it; empty for a hard one.
QString weightOf(business::TCostPart part) {
    using business::TCostPart;
    switch (part) {
        case TCostPart::RoomCapacity:
            // Each soft part is shown with the unit its cost is counted in and the weight constant
            // for that part, for example a per-person weight for room capacity.
            return QStringLiteral("每人 %1").arg(business::kCapacityWeight);
        case TCostPart::MinWorkingDays:
            return QStringLiteral("每天 %1").arg(business::kMinDaysWeight);
        case TCostPart::IsolatedLesson:
            return QStringLiteral("每节 %1").arg(business::kIsolatedWeight);
        case TCostPart::RoomStability:
            return QStringLiteral("每个 %1").arg(business::kStabilityWeight);
        case TCostPart::RoomKind:
            return QStringLiteral("每节 %1").arg(business::kRoomKindWeight);
        default:
            return {};
    }
}

}  // namespace

TfrmTimetableScore::TfrmTimetableScore(Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window), workspace_(workspace) {
    setObjectName("frmTimetableScore");
    setWindowTitle(QStringLiteral("课表质量"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    QFont big = lblTotal->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    lblTotal->setFont(big);
    bbtnRefresh = new QPushButton(QStringLiteral("刷新&R"), this);
    bbtnRefresh->setObjectName("bbtnRefresh");
    lvParts = table(this, "lvParts",
                    {QStringLiteral("项目"), QStringLiteral("类别"), QStringLiteral("权重"),
                     QStringLiteral("数值")});
    lvPlaces = table(this, "lvPlaces",
                     {QStringLiteral("代价"), QStringLiteral("位置"), QStringLiteral("教室"),
                      QStringLiteral("节时")});
    lvPlaces->setToolTip(QStringLiteral("双击在排课窗口中显示"));
    spMain = new QLabel(this);
    spMain->setObjectName("spMain");

    auto* top = new QHBoxLayout;
    top->addWidget(lblTotal, 1);
    top->addWidget(bbtnRefresh);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lvParts, 2);
    lists->addWidget(lvPlaces, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(spMain);
    connect(bbtnRefresh, &QPushButton::clicked, this, &TfrmTimetableScore::bbtnRefreshClick);
    connect(lvPlaces, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { lvPlacesDblClick(row); });
    resize(900, 520);
}

void TfrmTimetableScore::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window always scores the timetable again, so it never shows figures older than
    // the last time it was opened.
    bbtnRefreshClick();
}

void TfrmTimetableScore::bbtnRefreshClick() {
    widgets::BusyCursor busy;
    // Both tables are emptied before scoring, so a failure leaves no rows from an earlier run.
    lvParts->setRowCount(0);
    lvPlaces->setRowCount(0);
    try {
        score_ = business::ScoreCollegeTimetable(workspace_.connection(),
                                                 workspace_.currentTerm().FUndecidedTeacher);
    } catch (const std::exception& e) {
        // score_ is reset so that lvPlacesDblClick cannot read places from an earlier run. The
        // error appears in the status line and also in a dialog.
        score_ = {};
        lblTotal->clear();
        spMain->setText(q(e.what()));
        workspace_.dialogs().error(this, widgets::kMessageTitle, q(e.what()));
        return;
    }
    lblTotal->setText(
        QStringLiteral("硬冲突 %1    软代价 %2").arg(score_.cost.Hard()).arg(score_.cost.Soft()));
    lvParts->setRowCount(business::kCostParts);
    // Cost parts are walked by their enum value from 0 to kCostParts - 1. Any part numbered below
    // kFirstSoftPart is listed as hard and has an empty weight.
    for (int part = 0; part < business::kCostParts; ++part) {
        const auto p = static_cast<business::TCostPart>(part);
        setRow(lvParts, part,
               {QString::fromUtf8(business::CostPartTitle(p)),
                part < business::kFirstSoftPart ? QStringLiteral("硬") : QStringLiteral("软"),
                weightOf(p), QString::number(score_.cost.part(p))});
    }
    // Only the first kPlacesShown places are listed, while the status line still counts all of
    // them. For example, if the limit were 100 and there were 250 places, the table would show 100
    // rows and the status line would say 250.
    const int shown = std::min(kPlacesShown, static_cast<int>(score_.places.size()));
    lvPlaces->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        const auto& place = score_.places[row];
        setRow(lvPlaces, row,
               {QString::number(place.cost), q(place.text), q(place.room), q(place.period)});
    }
    lvParts->resizeColumnsToContents();
    lvPlaces->resizeColumnsToContents();
    spMain->setText(
        QStringLiteral("共 %1 节课，%2 处有代价").arg(score_.lessons).arg(score_.places.size()));
}

void TfrmTimetableScore::lvPlacesDblClick(int row) {
    // lvPlaces never has more rows than score_.places has entries, so a row that passes this check
    // is a valid index.
    if (row < 0 || row >= lvPlaces->rowCount()) return;
    const auto& place = score_.places[row];
    // A place with no room has no cell to select, so nothing opens.
    if (place.room.empty()) return;
    // selectCell only moves the selection when the grid shows that room, so a room hidden by the
    // current filters is left unselected.
    if (auto* room = qobject_cast<TfrmRoomCrc*>(workspace_.openWindow("frmRoomCrc")))
        room->selectCell(place.room, place.period);
}

}  // namespace windows::scheduling
