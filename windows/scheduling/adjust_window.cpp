/*
 * Builds the adjustment window and runs its search. The "由" group has five tick-and-list pairs
 * (period, room, teacher, teaching group, course) and "调至" has three (period, room, room type).
 * Each group's lists are filled the first time the mouse enters it, through the event filter.
 * Ticks and choices write into FSourceCell and FTargetCell, and source choices narrow the other
 * source lists. btnSearchClick needs all five source lists filled; it loads the source cell, lists
 * its free targets into lines_ and lst1, and starts a fresh TAdjustRun from the first line.
 */
#include "windows/scheduling/adjust_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_service.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The source items, which are also the vCrcRoom columns their lists hold.
const std::array<const char*, TfrmAdjust::kSourceItems> kSourceCaptions = {"节时", "教室", "教师", "排课班", "课程"};
const std::array<const char*, TfrmAdjust::kTargetItems> kTargetCaptions = {"节时", "教室", "教室类型"};
// Passed as the condition to every source look-up, so the source lists only offer values of placed
// cells; the target lists pass "1=1" instead, which matches every row.
const std::string kPlaced = "是否已排 = 1";

// The order must match kSourceCaptions: 0 period, 1 room, 2 teacher, 3 teaching group, 4 course.
// For example, item 3 writes FTeachingGroup. Callers pass 0 to kSourceItems - 1.
std::string& sourceMember(business::TRoomCrc& cell, int item) {
    std::string* members[] = {&cell.FPeriod, &cell.FRoom, &cell.FTeacher, &cell.FTeachingGroup, &cell.FCourse};
    return *members[item];
}

// Replaces the entries and leaves none current, so a refill drops what the box showed;
// actSyncSrcCBExecute saves the text first to keep it.
void setItems(QComboBox& box, const std::vector<std::string>& values) {
    box.clear();
    for (const auto& v : values) box.addItem(q(v));
    box.setCurrentIndex(-1);
}

// Editable so a value can be typed; NoInsert keeps typed text out of the entries.
QComboBox* comboBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(12);
    box->setMaxVisibleItems(20);
    return box;
}

}  // namespace

TfrmAdjust::TfrmAdjust(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), items_(workspace.connection()) {
    setObjectName("frmAdjust");
    setWindowTitle(QStringLiteral("调课"));
    buildControls();
}

// The groups stop reporting first: their last events would reach a window half torn down.
TfrmAdjust::~TfrmAdjust() {
    ckgSrc->removeEventFilter(this);
    ckgDest->removeEventFilter(this);
}

// Source row k holds tick box k and list k. The lambdas capture k, so each handler learns which
// item fired: a toggle goes to ckgSrcChange and an activation goes to actSelSrcCBExecute.
void TfrmAdjust::buildControls() {
    ckgSrc = new QGroupBox(QStringLiteral("由"), this);
    ckgSrc->setObjectName("ckgSrc");
    auto* src = new QGridLayout(ckgSrc);
    for (int k = 0; k < kSourceItems; ++k) {
        auto& item = srcItems_[static_cast<std::size_t>(k)];
        item = new QCheckBox(QString::fromUtf8(kSourceCaptions[static_cast<std::size_t>(k)]), ckgSrc);
        auto& box = cbbSrc[static_cast<std::size_t>(k)];
        box = comboBox(QStringLiteral("cbbSrc%1").arg(k + 1), ckgSrc);
        src->addWidget(item, k, 0);
        src->addWidget(box, k, 1);
        connect(item, &QCheckBox::toggled, this, [this, k](bool on) { ckgSrcChange(k, on); });
        connect(box, &QComboBox::activated, this, [this, k] { actSelSrcCBExecute(k); });
    }
    // Installed after the children exist; an Enter on the group triggers the lazy fill in
    // eventFilter.
    ckgSrc->installEventFilter(this);

    ckgDest = new QGroupBox(QStringLiteral("调至"), this);
    ckgDest->setObjectName("ckgDest");
    // Created before the loop because targetList(k) hands these three to the grid.
    cbbDestPeriod = comboBox("cbbDestPeriod", ckgDest);
    cbbDestRoom = comboBox("cbbDestRoom", ckgDest);
    cbbDestRoomType = comboBox("cbbDestRoomType", ckgDest);
    auto* dest = new QGridLayout(ckgDest);
    for (int k = 0; k < kTargetItems; ++k) {
        auto& item = destItems_[static_cast<std::size_t>(k)];
        item = new QCheckBox(QString::fromUtf8(kTargetCaptions[static_cast<std::size_t>(k)]), ckgDest);
        dest->addWidget(item, k, 0);
        dest->addWidget(targetList(k), k, 1);
        connect(item, &QCheckBox::toggled, this, [this, k](bool on) { ckgDestChange(k, on); });
    }
    ckbSrcToDestPeriod = new QCheckBox(QStringLiteral("节时不变"), this);
    ckbSrcToDestPeriod->setObjectName("ckbSrcToDestPeriod");
    ckbSrcToDestRoom = new QCheckBox(QStringLiteral("教室不变"), this);
    ckbSrcToDestRoom->setObjectName("ckbSrcToDestRoom");
    // The two keep boxes take rows 3 and 4 across both columns, below the three target items.
    dest->addWidget(ckbSrcToDestPeriod, kTargetItems, 0, 1, 2);
    dest->addWidget(ckbSrcToDestRoom, kTargetItems + 1, 0, 1, 2);
    ckgDest->installEventFilter(this);

    btnSearch = new QPushButton(QStringLiteral("搜索可选方案&S"), this);
    btnSearch->setObjectName("btnSearch");
    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");
    auto* autoButtons = new QHBoxLayout;
    // Creates a button, adds it to the bottom row and wires its click to a member handler.
    auto button = [&](QPushButton*& b, const char* name, const char* caption, void (TfrmAdjust::*handler)()) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        autoButtons->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(btnStepAdjust, "btnStepAdjust", "分步执行调课&S", &TfrmAdjust::btnStepAdjustClick);
    button(btnAutoAdjust, "btnAutoAdjust", "执行自动调课&A", &TfrmAdjust::btnAutoAdjustClick);
    button(btnPause, "btnPause", "暂停&P", &TfrmAdjust::btnPauseClick);
    button(btnStop, "btnStop", "中止&C", &TfrmAdjust::btnStopClick);
    button(btnRestore, "btnRestore", "恢复至调课前&U", &TfrmAdjust::btnRestoreClick);
    autoButtons->addStretch();
    enableMoves();

    auto* groups = new QHBoxLayout;
    groups->addWidget(ckgSrc, 0, Qt::AlignTop);
    groups->addWidget(ckgDest, 0, Qt::AlignTop);
    auto* search = new QVBoxLayout;
    search->addWidget(btnSearch);
    search->addWidget(lst1, 1);
    groups->addLayout(search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(autoButtons);

    connect(ckbSrcToDestPeriod, &QCheckBox::clicked, this, &TfrmAdjust::ckbSrcToDestPeriodClick);
    connect(ckbSrcToDestRoom, &QCheckBox::clicked, this, &TfrmAdjust::ckbSrcToDestRoomClick);
    connect(cbbDestPeriod, &QComboBox::activated, this, &TfrmAdjust::cbbDestPeriodSelect);
    connect(cbbDestRoom, &QComboBox::activated, this, &TfrmAdjust::cbbDestRoomSelect);
    connect(cbbDestRoomType, &QComboBox::activated, this, &TfrmAdjust::cbbDestRoomTypeSelect);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmAdjust::btnSearchClick);
    resize(820, 330);
}

// Index order 0 period, 1 room, 2 room type. keepSource relies on 0 and 1 also being the source
// period and room.
QComboBox* TfrmAdjust::targetList(int item) const {
    QComboBox* lists[] = {cbbDestPeriod, cbbDestRoom, cbbDestRoomType};
    return lists[item];
}

void TfrmAdjust::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

// at() throws std::out_of_range for an index outside the array.
bool TfrmAdjust::isSourceChecked(int item) const { return srcItems_.at(static_cast<std::size_t>(item))->isChecked(); }
void TfrmAdjust::setSourceChecked(int item, bool on) { srcItems_.at(static_cast<std::size_t>(item))->setChecked(on); }
bool TfrmAdjust::isTargetChecked(int item) const { return destItems_.at(static_cast<std::size_t>(item))->isChecked(); }
void TfrmAdjust::setTargetChecked(int item, bool on) { destItems_.at(static_cast<std::size_t>(item))->setChecked(on); }

// The lists are filled the first time the mouse enters their group.
bool TfrmAdjust::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == ckgSrc) actInitSrcCBExecute();
        if (watched == ckgDest) actInitDestCBExecute();
    }
    // Enter arrives on every entry, but the fill flags make only the first count. The event is
    // passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void TfrmAdjust::actInitSrcCBExecute() {
    if (sourceFilled_) return;
    // Set before the query, so a failed fill is not retried on later entries and the error shows
    // once.
    sourceFilled_ = true;
    try {
        for (int k = 0; k < kSourceItems; ++k)
            setItems(*cbbSrc[static_cast<std::size_t>(k)],
                     items_.FillDistinctItems("vCrcRoom", kSourceCaptions[static_cast<std::size_t>(k)], kPlaced));
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Picking a value in an unticked list ticks it, and the resulting toggle runs ckgSrcChange. An
// item already ticked emits no toggle, so the change is applied directly.
void TfrmAdjust::actSelSrcCBExecute(int item) {
    if (isSourceChecked(item))
        ckgSrcChange(item, true);  // a new value for an item already ticked
    else
        setSourceChecked(item, true);
}

// Ticking stores the list's text; unticking clears both the text and the member. For example,
// ticking 教室 with A101 sets FRoom to A101, then the sync refills the other unticked lists from
// A101's cells.
void TfrmAdjust::ckgSrcChange(int item, bool checked) {
    QComboBox& list = *cbbSrc.at(static_cast<std::size_t>(item));
    if (!checked) list.setEditText(QString());
    sourceMember(FSourceCell, item) = checked ? list.currentText().toStdString() : std::string();
    actSyncSrcCBExecute();
}

// Only the room and the period narrow: the look-up knows no teacher, group or course. The
// code of a cell found by an earlier search is not taken along.
void TfrmAdjust::actSyncSrcCBExecute() {
    business::TRoomCrc filter;
    filter.FRoom = FSourceCell.FRoom;
    filter.FPeriod = FSourceCell.FPeriod;
    try {
        business::TRoomCrcDBProcess store(workspace_.connection());
        for (int i = 0; i < kSourceItems; ++i) {
            // Ticked lists keep their chosen value and are not refilled.
            if (isSourceChecked(i)) continue;
            std::vector<std::string> values;
            store.ListCellValues(filter, kSourceCaptions[static_cast<std::size_t>(i)], kPlaced, {}, values);
            QComboBox& list = *cbbSrc[static_cast<std::size_t>(i)];
            const QString text = list.currentText();
            setItems(list, values);
            // A single remaining value is chosen outright; otherwise the text typed before the
            // refill is put back.
            if (values.size() == 1)
                list.setCurrentIndex(0);
            else
                list.setEditText(text);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Target values come from all cells, placed or not. The flag works as in actInitSrcCBExecute.
void TfrmAdjust::actInitDestCBExecute() {
    if (targetFilled_) return;
    targetFilled_ = true;
    try {
        setItems(*cbbDestPeriod, items_.FillDistinctItems("vCrcRoom", "节时", "1=1"));
        setItems(*cbbDestRoomType, items_.FillDistinctItems("vCrcRoom", "类型", "1=1"));
        setItems(*cbbDestRoom, items_.FillDistinctItems("vCrcRoom", "教室", "1=1"));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmAdjust::ckbSrcToDestPeriodClick() { keepSource(0, ckbSrcToDestPeriod->isChecked()); }
void TfrmAdjust::ckbSrcToDestRoomClick() { keepSource(1, ckbSrcToDestRoom->isChecked()); }

// The target's period (0) or room (1) is the source's, fixed, or free again.
void TfrmAdjust::keepSource(int item, bool same) {
    QComboBox* target = targetList(item);
    // Period and room share indexes 0 and 1 between source and target, so the source's text is
    // copied straight across.
    if (same) target->setEditText(cbbSrc[static_cast<std::size_t>(item)]->currentText());
    target->setEnabled(!same);
    // The toggle runs ckgDestChange only when the tick state changes; the explicit call below
    // covers the case where it was already in that state.
    setTargetChecked(item, same);
    ckgDestChange(item, same);
}

void TfrmAdjust::cbbDestPeriodSelect() {
    setTargetChecked(0, true);
    FTargetCell.FPeriod = cbbDestPeriod->currentText().toStdString();
}

void TfrmAdjust::cbbDestRoomSelect() {
    setTargetChecked(1, true);
    FTargetCell.FRoom = cbbDestRoom->currentText().toStdString();
}

void TfrmAdjust::cbbDestRoomTypeSelect() {
    setTargetChecked(2, true);
    FTargetCell.FRoomType = cbbDestRoomType->currentText().toStdString();
    // The toggle clears the room list through ckgDestChange, which leaves FTargetCell.FRoom empty,
    // so the type alone picks the rooms.
    setTargetChecked(1, false);  // a type instead of a room
}

// All three fields are reread from the lists whatever the item, so FTargetCell always matches the
// boxes.
void TfrmAdjust::ckgDestChange(int item, bool checked) {
    if (!checked) targetList(item)->setEditText(QString());
    FTargetCell.FPeriod = cbbDestPeriod->currentText().toStdString();
    FTargetCell.FRoom = cbbDestRoom->currentText().toStdString();
    FTargetCell.FRoomType = cbbDestRoomType->currentText().toStdString();
}

void TfrmAdjust::btnSearchClick() {
    QStringList unchosen;
    // Collects the captions of empty source lists. For example, with teacher and course empty, the
    // message names 教师、课程.
    for (int k = 0; k < kSourceItems; ++k)
        if (cbbSrc[static_cast<std::size_t>(k)]->currentText().isEmpty())
            unchosen << QString::fromUtf8(kSourceCaptions[static_cast<std::size_t>(k)]);
    if (!unchosen.isEmpty()) {
        cbbSrc[4]->setFocus();
        workspace_.dialogs().information(this, widgets::kMessageTitle,
                                         QStringLiteral("请先在“由”中选定要调的课：%1 还没有选择。")
                                             .arg(unchosen.join(QStringLiteral("、"))));
        return;
    }
    // Takes the text of every list, ticked or not, so a typed value counts.
    for (int k = 0; k < kSourceItems; ++k)
        sourceMember(FSourceCell, k) = cbbSrc[static_cast<std::size_t>(k)]->currentText().toStdString();
    // Both groups are locked during the search and unlocked at its end; 调至 is locked only when
    // some target value is set.
    ckgSrc->setEnabled(false);
    bool anyTarget = false;
    for (int k = 0; k < kTargetItems; ++k) anyTarget = anyTarget || !targetList(k)->currentText().isEmpty();
    if (anyTarget) ckgDest->setEnabled(false);
    // When the period is unticked, its text is cleared before the target is read.
    ckgDestChange(0, isTargetChecked(0));  // the target as the lists now say
    lines_.clear();
    lineTexts_.clear();
    try {
        // The source by the room and period chosen now, never by a code an earlier search found.
        business::TRoomCrcDBProcess store(workspace_.connection());
        // Cleared so LoadCell finds the cells by their names rather than by stale codes.
        FSourceCell.FCode.clear();
        FTargetCell.FCode.clear();
        // Moves are listed only for a found, placed cell; otherwise lines_ stays empty and lst1
        // shows nothing.
        if (store.LoadCell(FSourceCell) && FSourceCell.FPlaced)
            lines_ = business::ListFreeTargets(workspace_.connection(), FSourceCell, FTargetCell);
        // Rooms and periods by the names the user knows, not by the cells' codes.
        for (const auto& line : lines_) {
            // Each target code is loaded to show its room and period by name.
            business::TRoomCrc to;
            to.FCode = line.to;
            store.LoadCell(to);
            lineTexts_ << q(FSourceCell.FRoom + " " + FSourceCell.FPeriod + " -> " + to.FRoom +
                            " " + to.FPeriod);
        }
    } catch (const std::exception& e) {
        // Both are cleared together so that row i of lst1 stays line i of lines_.
        lines_.clear();
        lineTexts_.clear();
        showError(e);
    }
    lst1->clear();
    lst1->addItems(lineTexts_);
    // A new search starts a new run from where the lesson is.
    nextLine_ = 0;
    // The source code LoadCell found, or empty when the cell was not found.
    lessonAt_ = FSourceCell.FCode;
    // Replaces any earlier run, dropping the moves it recorded, with the current term's undecided
    // teacher and the current department.
    run_ = std::make_unique<business::TAdjustRun>(workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher,
                                                  workspace_.currentDept().FDept);
    ckgSrc->setEnabled(true);
    ckgDest->setEnabled(true);
    enableMoves();
}

}  // namespace windows::scheduling
