/*
 * Shows the remaining scheduling tasks in a floating window that stays on top, reading them
 * through TCrcTaskRemainDBProcess's grid query. OpenTaskGrid reloads the list when the window is
 * activated and when the hide, order or filter controls change. A drop-down field list and a value
 * box fill the filter record FFilterTask one member at a time through the kMembers table, and a
 * ticked field means a value is set for it. A row can be dragged out as task-code data. The
 * buttons pass the current task to the room timetable's hints or to the suggestion window, and
 * pass the listed tasks to the auto-place dialog. The panel can fold down to its tool bar.
 */
#include "windows/scheduling/crc_task_remain_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"
#include "widgets/window_geometry.h"
#include "windows/scheduling/auto_place_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/suggestion_window.h"
#include "windows/scheduling/task_drag.h"

namespace windows::scheduling {

namespace {

using business::TCrcTaskRemain;

const QString kCaption = QStringLiteral("待排课任务");
const QString kUnfold = QStringLiteral("▲");
const QString kFold = QStringLiteral("▼");
// The folded height leaves room for the tool bar only; the closed field list is one row high, the
// open one shows several rows.
constexpr int kFoldedHeight = 58;
constexpr int kListClosedHeight = 21;
constexpr int kListOpenHeight = 191;

constexpr int kColumnWidthMax = 24;  // in characters; a longer course shows whole in its tooltip

// Which member of the filter record a field sets; 是否合班 is the one yes/no member.
struct FilterMember {
    const char* field;
    // Text fields have only text set and number fields only number; the one entry with both null
    // stands for FIsCombined.
    std::string TCrcTaskRemain::*text;
    int TCrcTaskRemain::*number;
};
// Fields that have no entry here are ignored by the set, clear and read helpers.
const FilterMember kMembers[] = {
    {"编号", &TCrcTaskRemain::FCode, nullptr},
    {"课程", &TCrcTaskRemain::FCourse, nullptr},
    {"排课班", &TCrcTaskRemain::FTeachingGroup, nullptr},
    {"主讲教师", &TCrcTaskRemain::FTeacher, nullptr},
    {"已排节", nullptr, &TCrcTaskRemain::FPeriodsPlaced},
    {"待排节", nullptr, &TCrcTaskRemain::FPeriodsToPlace},
    {"教室要求", &TCrcTaskRemain::FRoomRequirement, nullptr},
    {"排课人数", nullptr, &TCrcTaskRemain::FGroupSize},
    {"是否合班", nullptr, nullptr},
    {"待排周", nullptr, &TCrcTaskRemain::FWeeksToPlace},
    {"教学部", &TCrcTaskRemain::FDept, nullptr},
};

// A linear search by field name; it returns null for a name not in the table.
const FilterMember* memberOf(const QString& field) {
    for (const auto& m : kMembers)
        if (field == QString::fromUtf8(m.field)) return &m;
    return nullptr;
}

// Example: " 12 " gives 12, while "abc" throws std::invalid_argument, which
// actFieldCommSelectedExecute catches and shows.
int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("\"%1\" 不是有效的整数").arg(text).toStdString());
    return value;
}

// A number (0 is no) or the words True and False.
bool toYesNo(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const int value = t.toInt(&ok);
    if (ok) return value != 0;
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    throw std::invalid_argument(QStringLiteral("\"%1\" 不是有效的是否值").arg(text).toStdString());
}

// Stripes by row, blue row rules; the selected row keeps the default look.
class StripedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Selected rows go to the default painter, so the selection highlight is unchanged.
        if (option.state & QStyle::State_Selected) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QRect r = opt.rect;
        // Row numbers count from 1: the first row is an odd one.
        const bool odd = index.row() % 2 == 0;
        painter->save();
        painter->fillRect(r,
                          odd ? QColor(191, 255, 223) : opt.palette.color(QPalette::ToolTipBase));
        painter->setClipRect(r);
        painter->setPen(opt.palette.color(QPalette::Text));
        // Clipped rather than elided, so a narrow column still shows what fits.
        painter->drawText(r.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.text);
        painter->setPen(Qt::blue);
        // With the grid turned off, the blue bottom line rules the rows and the button-coloured
        // right line divides the columns.
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->setPen(opt.palette.color(QPalette::Button));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

}  // namespace

TfrmCrcTaskRemain::TfrmCrcTaskRemain(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      store_(std::make_unique<business::TCrcTaskRemainDBProcess>(workspace.connection())) {
    setObjectName("frmCrcTaskRemain");
    // Qt::Window makes it a separate top-level window even though it has a parent.
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowTitle(kCaption);

    bbtnPanelExpert = new QToolButton(this);
    bbtnPanelExpert->setObjectName("bbtnPanelExpert");
    bbtnPanelExpert->setText(kUnfold);
    bbtnPanelExpert->setFixedSize(21, 21);
    ckbHideFixedTask = new QCheckBox(QStringLiteral("隐藏已排"), this);
    ckbHideFixedTask->setObjectName("ckbHideFixedTask");
    // Ticked by default, which adds "待排节>0" to every load so tasks with nothing left to place are
    // hidden.
    ckbHideFixedTask->setChecked(true);
    ckbHint = new QCheckBox(QStringLiteral("提示"), this);
    ckbHint->setObjectName("ckbHint");
    ckbHint->setToolTip(QStringLiteral("在教室课表上提示所选任务可排入的单元"));
    bbtnSuggest = new QToolButton(this);
    bbtnSuggest->setObjectName("bbtnSuggest");
    bbtnSuggest->setText(QStringLiteral("建议"));
    bbtnAutoPlace = new QToolButton(this);
    bbtnAutoPlace->setObjectName("bbtnAutoPlace");
    bbtnAutoPlace->setText(QStringLiteral("自动排课"));
    fieldListSlot_ = new QWidget(this);
    // The slot only reserves space in the tool bar; the list itself is a child of the window that
    // eventFilter keeps laid over the slot.
    fieldListSlot_->setFixedSize(100, kListClosedHeight);
    cbbFieldComm = new QComboBox(this);
    cbbFieldComm->setObjectName("cbbFieldComm");
    cbbFieldComm->setEditable(true);
    cbbFieldComm->setInsertPolicy(QComboBox::NoInsert);
    cbbFieldComm->setMaxVisibleItems(30);
    cbbFieldComm->setMinimumContentsLength(14);
    cbbOrderField = new QComboBox(this);
    cbbOrderField->setObjectName("cbbOrderField");
    cbbOrderField->setMaxVisibleItems(15);
    cbbOrderField->setMinimumContentsLength(6);
    auto* orderLabel = new QLabel(QStringLiteral("排序"), this);
    orderLabel->setBuddy(cbbOrderField);
    ckbOrderAsc = new QCheckBox(QStringLiteral("升序"), this);
    ckbOrderAsc->setObjectName("ckbOrderAsc");
    ckbOrderAsc->setChecked(true);

    pnlGrid = new QWidget(this);
    pnlGrid->setObjectName("pnlGrid");
    // The grid is built over the store's query, so the store must outlive it, which the destructor
    // arranges.
    dgCrcTaskRemain = new widgets::DataGrid(store_->GridQuery(), pnlGrid);
    dgCrcTaskRemain->setObjectName("dgCrcTaskRemain");
    dgCrcTaskRemain->setItemDelegate(new StripedDelegate(dgCrcTaskRemain));
    dgCrcTaskRemain->setShowGrid(false);
    dgCrcTaskRemain->setTextElideMode(Qt::ElideNone);
    dgCrcTaskRemain->setWordWrap(false);
    // Drops are taken on the viewport, and its events are filtered for the drag checks and the
    // press-and-drag start.
    dgCrcTaskRemain->setAcceptDrops(true);
    dgCrcTaskRemain->viewport()->setAcceptDrops(true);
    dgCrcTaskRemain->viewport()->installEventFilter(this);
    auto* gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(dgCrcTaskRemain);

    // Over the grid, so that it can open downwards without moving the tool bar.
    cklFieldList = new QListWidget(this);
    cklFieldList->setObjectName("cklFieldList");
    cklFieldList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    cklFieldList->installEventFilter(this);
    fieldListSlot_->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    bar->addWidget(bbtnPanelExpert);
    bar->addWidget(ckbHideFixedTask);
    bar->addWidget(ckbHint);
    bar->addWidget(fieldListSlot_);
    bar->addWidget(cbbFieldComm);
    bar->addSpacing(6);
    bar->addWidget(orderLabel);
    bar->addWidget(cbbOrderField);
    bar->addWidget(ckbOrderAsc);
    bar->addStretch();
    bar->addWidget(bbtnSuggest);
    bar->addWidget(bbtnAutoPlace);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(bar);
    layout->addWidget(pnlGrid, 1);
    // Raised so the opened list draws over the grid instead of under it.
    cklFieldList->raise();

    connect(bbtnPanelExpert, &QToolButton::clicked, this, [this] { actPanelExpandExecute(); });
    connect(ckbHideFixedTask, &QCheckBox::clicked, this,
            [this] { actGetCrcTaskFltToGridExecute(); });
    connect(cklFieldList, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { cklFieldListClick(index.row()); });
    // activated fires when a value is picked from the box's list, and applies it as a filter.
    connect(cbbFieldComm, &QComboBox::activated, this, [this] { actFieldCommSelectedExecute(); });
    // The line edit is filtered so that Enter and the clearing keys can be handled on release.
    cbbFieldComm->lineEdit()->installEventFilter(this);
    connect(cbbOrderField, &QComboBox::activated, this,
            [this] { actGetCrcTaskFltToGridExecute(); });
    connect(ckbOrderAsc, &QCheckBox::clicked, this, [this] { ckbOrderAscClick(); });
    connect(ckbHint, &QCheckBox::clicked, this, [this] { ckbHintClick(); });
    connect(bbtnSuggest, &QToolButton::clicked, this, [this] { actSuggestExecute(); });
    connect(bbtnAutoPlace, &QToolButton::clicked, this, [this] { actAutoPlaceExecute(); });
    // While hints are on they follow the current row.
    connect(&dgCrcTaskRemain->rowSetModel(), &widgets::RowSetModel::currentRowChanged, this, [this] {
        if (ckbHint->isChecked()) ckbHintClick();
    });
    // Column sections start afresh whenever the result is reopened, also from elsewhere.
    connect(&dgCrcTaskRemain->rowSetModel(), &QAbstractItemModel::modelReset, this,
            [this] { applyColumnLayout(); });

    resize(660, 420);
    // The starting height is what unfolding returns to until the first fold records another.
    FExpandedHeight = height();
}

// The grid goes before the store whose rows it shows.
// The filtered controls stop reporting first: their last events would reach a window half
// torn down.
TfrmCrcTaskRemain::~TfrmCrcTaskRemain() {
    for (QObject* watched : {static_cast<QObject*>(dgCrcTaskRemain->viewport()), static_cast<QObject*>(cklFieldList),
                             static_cast<QObject*>(fieldListSlot_), static_cast<QObject*>(cbbFieldComm->lineEdit())})
        watched->removeEventFilter(this);
    delete pnlGrid;
}

bool TfrmCrcTaskRemain::event(QEvent* e) {
    // The base handler runs first; the reload and locate follow on each activation.
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return handled;
}

void TfrmCrcTaskRemain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Setting up happens only at the first showing; later showings keep the filter and field
    // lists.
    if (!shown_) FormShow();
}

void TfrmCrcTaskRemain::FormShow() {
    shown_ = true;
    FFilterTask = TCrcTaskRemain::NoFilter();
    FFilterTask.FDept = workspace_.currentDept().FDept;
    // The grid is opened before the field names are read, because they come from the opened query.
    actGetCrcTaskFltToGridExecute();
    QStringList fields;
    for (const auto& name : store_->GridQuery().fieldNames())
        fields << QString::fromStdString(name);
    cbbOrderField->clear();
    cbbOrderField->addItems(fields);
    // No order field is chosen at first, so loads are unordered until one is picked.
    cbbOrderField->setCurrentIndex(-1);
    cklFieldList->clear();
    for (const QString& name : fields) {
        auto* item = new QListWidgetItem(name, cklFieldList);
        // Marked by the window, never by the click itself: a mark means a chosen value.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // 教室要求 starts selected; if it is missing, indexOf gives -1 and the first field is used.
    FSelectedFieldIndex = std::max(0, static_cast<int>(fields.indexOf(QStringLiteral("教室要求"))));
    cklFieldList->setCurrentRow(FSelectedFieldIndex);
    closeFieldList();
    FLoading = false;
    // Placement beside the timetable applies only when no geometry has been remembered for the
    // window.
    if (!widgets::isPlaceRemembered(*this)) placeBesideRoomTimetable();
}

void TfrmCrcTaskRemain::FormActivate() {
    // Activations before the first showing are ignored, since the filter is not set up yet.
    if (!shown_) return;
    actGetCrcTaskFltToGridExecute();
    // The task to locate is a one-shot request: it is searched for in the first field and then
    // cleared, found or not.
    std::string& task = workspace_.taskToLocate();
    if (task.empty()) return;
    db::RowSet& rows = dgCrcTaskRemain->rowSet();
    if (rows.isActive() && rows.fieldCount() > 0)
        rows.locate(rows.fieldNames()[0], db::Value(task));
    task.clear();
}

void TfrmCrcTaskRemain::actGetCrcTaskFltToGridExecute() {
    // Except during the first load, the current row is remembered and painting suspended around
    // the reload, and the row is restored afterwards.
    const bool keepRow = !FLoading;
    if (keepRow) {
        dgCrcTaskRemain->rememberRow(0);
        dgCrcTaskRemain->suspendUpdates();
    }
    try {
        std::string tail = ckbHideFixedTask->isChecked() ? "待排节>0" : "1=1";
        // The order field is one of the result's own field names.
        const QString order = cbbOrderField->currentText();
        if (!order.isEmpty()) {
            // The name is quoted before it goes into the tail, and DESC is added when ascending is
            // not ticked.
            tail += " Order By " + db::quoteName(order.toStdString());
            if (!ckbOrderAsc->isChecked()) tail += " DESC";
        }
        const int n = store_->OpenTaskGrid(FFilterTask, tail, {});
        // A filter description stays behind the count; the count of an earlier load goes.
        static const QRegularExpression countPrefix(QStringLiteral("^待排课任务\\d+ - "));
        QString title = windowTitle();
        if (title.contains(QStringLiteral("过滤")))
            title = kCaption + QString::number(n) + " - " + title.remove(countPrefix);
        else
            title = kCaption + QString::number(n);
        setWindowTitle(title);
        if (keepRow) dgCrcTaskRemain->restoreRow();
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
    // Updates resume after the catch as well, so a failed load does not leave the grid frozen.
    if (keepRow) dgCrcTaskRemain->resumeUpdates();
}

// Each column as wide as its title and the tasks first listed; the widths then stay, so a
// filter does not make the columns jump.
void TfrmCrcTaskRemain::applyColumnLayout() {
    auto& model = dgCrcTaskRemain->rowSetModel();
    // The short titles for columns 7 to 9 are set again on every reset; the widths are fitted only
    // once, on the first reset that has columns.
    model.setTitle(7, QStringLiteral("人数"));
    model.setTitle(8, QStringLiteral("合"));
    model.setTitle(9, QStringLiteral("周"));
    if (widthsFitted_ || model.columnCount() == 0) return;
    for (int c = 0; c < model.columnCount(); ++c)
        dgCrcTaskRemain->fitColumnWidth(c, kColumnWidthMax);
    widthsFitted_ = true;
}

// At the right of the screen, beside the room timetable's room columns rather than over
// them, as wide as its columns where there is room.
void TfrmCrcTaskRemain::placeBesideRoomTimetable() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QPoint free = area.topLeft();
    // When the room timetable is visible, the free space starts at the right edge of its room
    // columns, in screen coordinates.
    if (auto* room = qobject_cast<TfrmRoomCrc*>(workspace_.findWindow("frmRoomCrc"));
        room && room->isVisible()) {
        widgets::DataGrid& grid = room->grid();
        int right = grid.frameWidth() + grid.verticalHeader()->width();
        for (int c = 0; c < TfrmRoomCrc::kRoomColumns; ++c) right += grid.columnWidth(c);
        free = grid.mapToGlobal(QPoint(right, 0));
    }
    int columns = 0;
    for (int c = 0; c < dgCrcTaskRemain->model()->columnCount(); ++c)
        columns += dgCrcTaskRemain->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    const int wanted =
        columns + dgCrcTaskRemain->verticalHeader()->width() + 2 * dgCrcTaskRemain->frameWidth() +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right();
    // Example: if the screen's right edge is 1919 and free.x is 1300, at most 620 pixels fit, so a
    // wanted width of 700 becomes 620; the outer max keeps the clamp's bounds in order.
    const int width = std::clamp(wanted, minimumSizeHint().width(),
                                 std::max(minimumSizeHint().width(), area.right() + 1 - free.x()));
    resize(width, std::min(height(), area.bottom() + 1 - free.y()));
    // Right-aligned to the screen, and never above the top of the available area.
    move(area.right() + 1 - frameGeometry().width(), std::max(area.top(), free.y()));
}

void TfrmCrcTaskRemain::actPanelExpandExecute() {
    // Folding happens only when the window is unfolded and the button does not already show the
    // fold arrow; anything else unfolds.
    if (!FCollapsed && bbtnPanelExpert->text() != kFold) {
        FExpandedHeight = height();
        pnlGrid->hide();
        layout()->activate();  // the grid's minimum height no longer holds the window up
        resize(width(), kFoldedHeight);
        bbtnPanelExpert->setText(kFold);
        setWindowTitle(kCaption);
        FCollapsed = true;
        widgets::holdWindowGeometry(*this, true);  // remembered unfolded
    } else {
        widgets::holdWindowGeometry(*this, false);
        pnlGrid->show();
        resize(width(), FExpandedHeight);
        bbtnPanelExpert->setText(kUnfold);
        FCollapsed = false;
    }
}

int TfrmCrcTaskRemain::fieldListTopItem() const {
    // The item under the list's top-left corner; over an empty area the row is -1, which becomes
    // 0.
    return std::max(0, cklFieldList->indexAt(QPoint(1, 1)).row());
}

void TfrmCrcTaskRemain::setFieldListTopItem(int item) {
    if (QListWidgetItem* it = cklFieldList->item(item))
        cklFieldList->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void TfrmCrcTaskRemain::openFieldList() {
    // The open list is at most 191 pixels and 36 short of the window height, so it does not reach
    // past a small window.
    cklFieldList->resize(cklFieldList->width(), std::min(kListOpenHeight, height() - 36));
    setFieldListTopItem(FSelectedFieldIndex);
}

void TfrmCrcTaskRemain::closeFieldList() {
    cklFieldList->resize(cklFieldList->width(), kListClosedHeight);
    setFieldListTopItem(FSelectedFieldIndex);
}

void TfrmCrcTaskRemain::cklFieldListClick(int item) {
    // A closed list is 21 pixels high, so the first click only opens it, with the item that was
    // showing as the selection.
    if (cklFieldList->height() < 30) {
        FSelectedFieldIndex = fieldListTopItem();
        openFieldList();
        return;
    }
    QListWidgetItem* clicked = cklFieldList->item(item);
    if (!clicked) return;
    const QString field = clicked->text();
    // Clicking an unticked field chooses it and opens the value box; clicking a ticked field
    // removes its filter.
    if (clicked->checkState() != Qt::Checked) {
        // Chosen for filtering; the mark waits for a value.
        setWindowTitle(QStringLiteral("选择过滤: %1 %2:").arg(item).arg(field));
        closeFieldList();
        cklFieldList->setCurrentRow(item);
        setFieldListTopItem(item);
        FSelectedFieldIndex = item;
        // The value box lists what the chosen field holds under the current filter.
        actFieldCommInitExecute();
        cbbFieldComm->showPopup();
        return;
    }
    clicked->setCheckState(Qt::Unchecked);
    clearFilterMember(field);
    setWindowTitle(QStringLiteral("取消过滤:%1 %2").arg(item).arg(field));
    cbbFieldComm->setEditText(QString());
    const QListWidgetItem* selected = cklFieldList->item(FSelectedFieldIndex);
    // If the selected field lost its tick, selection moves to the first ticked field and shows its
    // value; any negative number, such as the -9 a cleared number gets, shows as an empty box.
    if (!selected || selected->checkState() != Qt::Checked) {
        for (int i = 0; i < cklFieldList->count(); ++i) {
            if (cklFieldList->item(i)->checkState() != Qt::Checked) continue;
            FSelectedFieldIndex = i;
            cklFieldList->setCurrentRow(i);
            QString value = filterMemberText(cklFieldList->item(i)->text());
            bool number = false;
            if (value.toInt(&number) < 0 && number) value.clear();
            cbbFieldComm->setEditText(value);
            break;
        }
    }
    actGetCrcTaskFltToGridExecute();
}

void TfrmCrcTaskRemain::actFieldCommInitExecute() {
    const QListWidgetItem* field = cklFieldList->currentItem();
    if (!field) return;
    // The same hide condition as the grid, so the listed values match the rows shown.
    const std::string tail = ckbHideFixedTask->isChecked() ? "待排节>0" : "1=1";
    std::vector<std::string> values;
    try {
        store_->ListTaskValues(FFilterTask, field->text().toStdString(), tail, {}, values);
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    cbbFieldComm->clear();
    for (const auto& v : values) cbbFieldComm->addItem(QString::fromStdString(v));
    // Nothing is preselected, so a value has to be picked or typed.
    cbbFieldComm->setCurrentIndex(-1);
}

void TfrmCrcTaskRemain::actFieldCommSelectedExecute() {
    QListWidgetItem* item = cklFieldList->item(FSelectedFieldIndex);
    if (!item) return;
    const QString field = item->text();
    const QString text = cbbFieldComm->currentText();
    // Blanks alone are no value: the keys that clear the box cancel with them left over.
    if (!text.trimmed().isEmpty()) {
        try {
            setFilterMember(field, text);
        } catch (const std::invalid_argument& e) {
            workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
            return;
        }
        // The tick is set only after setFilterMember succeeded; a bad value returns above with the
        // field unticked.
        item->setCheckState(Qt::Checked);
        setWindowTitle(QStringLiteral("过滤: %1 %2 %3").arg(FSelectedFieldIndex).arg(field, text));
    } else {
        clearFilterMember(field);
        item->setCheckState(Qt::Unchecked);
        setWindowTitle(QStringLiteral("取消过滤:%1 %2").arg(FSelectedFieldIndex).arg(field));
    }
    actGetCrcTaskFltToGridExecute();
}

void TfrmCrcTaskRemain::cbbFieldCommKeyUp(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actFieldCommSelectedExecute();
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Clear:
            // A clearing key applies only once the box is blank, which then removes the field's
            // filter.
            if (cbbFieldComm->currentText().trimmed().isEmpty()) actFieldCommSelectedExecute();
            break;
        default:
            break;
    }
}

void TfrmCrcTaskRemain::ckbOrderAscClick() {
    // The direction matters only when an order field is chosen, so otherwise no reload happens.
    if (!cbbOrderField->currentText().isEmpty()) actGetCrcTaskFltToGridExecute();
}

void TfrmCrcTaskRemain::dgCrcTaskRemainStartDrag() {
    // The flag is read by the next accepted drag event over this grid.
    FDragStarted = true;
}

void TfrmCrcTaskRemain::clearFilterMember(const QString& field) {
    const FilterMember* m = memberOf(field);
    if (!m) return;
    if (m->text)
        FFilterTask.*(m->text) = std::string();
    else if (m->number)
        FFilterTask.*(m->number) = -9;
    else
        FFilterTask.FIsCombined = false;
}

// Converts before it changes anything: a bad value leaves the filter as it was.
void TfrmCrcTaskRemain::setFilterMember(const QString& field, const QString& text) {
    const FilterMember* m = memberOf(field);
    if (!m) return;
    if (m->text)
        FFilterTask.*(m->text) = text.toStdString();
    else if (m->number)
        FFilterTask.*(m->number) = toInteger(text);
    else
        FFilterTask.FIsCombined = toYesNo(text);
}

QString TfrmCrcTaskRemain::filterMemberText(const QString& field) const {
    const FilterMember* m = memberOf(field);
    if (!m) return {};
    if (m->text) return QString::fromStdString(FFilterTask.*(m->text));
    if (m->number) return QString::number(FFilterTask.*(m->number));
    // A yes/no member reads back as "-1" or "0", both of which toYesNo accepts.
    return FFilterTask.FIsCombined ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TfrmCrcTaskRemain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dgCrcTaskRemain->viewport()) {
        // Drag events are handled first; anything else on the viewport goes to the press-and-drag
        // logic.
        if (gridDragEvent(e)) return true;
        return gridMouseEvent(e);
    }
    // The list closes as soon as the mouse leaves it or it loses focus.
    if (watched == cklFieldList && (e->type() == QEvent::Leave || e->type() == QEvent::FocusOut)) {
        closeFieldList();
    } else if (watched == fieldListSlot_ &&
               (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        // The list follows the slot's position and width but keeps its own height, open or closed.
        cklFieldList->setGeometry(
            QRect(fieldListSlot_->pos(), QSize(fieldListSlot_->width(), cklFieldList->height())));
    } else if (watched == cbbFieldComm->lineEdit()) {
        const auto* key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease
                              ? static_cast<QKeyEvent*>(e)
                              : nullptr;
        if (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter is taken on its release alone, not also as a choice of the box.
            if (e->type() == QEvent::KeyRelease) cbbFieldCommKeyUp(key->key());
            return true;
        }
        // Other keys are passed on at release without being consumed.
        if (key && e->type() == QEvent::KeyRelease) cbbFieldCommKeyUp(key->key());
    }
    return QWidget::eventFilter(watched, e);
}

// Over its own grid a drag is welcome on data cells only, and a drop there does nothing.
bool TfrmCrcTaskRemain::gridDragEvent(QEvent* e) {
    // A drop on this grid is refused but consumed, so the view does not handle it either.
    if (e->type() == QEvent::Drop) {
        e->ignore();
        return true;
    }
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove) return false;
    auto* drag = static_cast<QDragMoveEvent*>(e);
    const QModelIndex cell = dgCrcTaskRemain->indexAt(drag->position().toPoint());
    // Only data cells and data that carries a task code are accepted.
    if (!cell.isValid() || taskCodeOf(drag->mimeData()).isEmpty()) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    // On the first accepted event after this window started a drag, the current row moves to the
    // cell below and the title shows that row's first four fields joined by spaces.
    if (FDragStarted) {
        FDragStarted = false;
        db::RowSet& rows = dgCrcTaskRemain->rowSet();
        rows.moveTo(cell.row());
        QStringList fields;
        for (int c = 0; c < std::min(4, rows.fieldCount()); ++c)
            fields << QString::fromStdString(rows.displayText(cell.row(), c));
        setWindowTitle(fields.join(' '));
    }
    return true;
}

// A press on a row followed by a move past the drag distance drags that row's task; the
// moves before that are kept from the view, so the press row stays current.
bool TfrmCrcTaskRemain::gridMouseEvent(QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        // Only a left press arms a drag; any other button sets the row to -1.
        pressRow_ = mouse->button() == Qt::LeftButton
                        ? dgCrcTaskRemain->indexAt(mouse->position().toPoint()).row()
                        : -1;
        pressPos_ = mouse->position().toPoint();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        pressRow_ = -1;
    } else if (e->type() == QEvent::MouseMove && pressRow_ >= 0) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            pressRow_ = -1;
            return false;
        }
        // Moves shorter than the platform drag distance are swallowed, so the view does not move
        // the current row.
        if ((mouse->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance())
            return true;
        const db::RowSet& rows = dgCrcTaskRemain->rowSet();
        const int row = pressRow_;
        pressRow_ = -1;
        // The rows may have been reloaded since the press, so a row past the end starts no drag.
        if (row >= rows.rowCount() || rows.fieldCount() == 0) return true;
        dgCrcTaskRemainStartDrag();
        auto* drag = new QDrag(dgCrcTaskRemain);
        drag->setMimeData(
            taskCodeMimeData(QString::fromStdString(rows.displayText(row, 0))).release());
        // exec blocks until the drag ends; the data carries the first field of the pressed row.
        drag->exec(Qt::CopyAction);
        return true;
    }
    return false;
}

std::string TfrmCrcTaskRemain::currentTask() const {
    const db::RowSet& rows = store_->GridQuery();
    // An empty string means there is no current task; the callers treat it as nothing to do.
    if (!rows.isActive() || rows.isEmpty() || rows.rowNumber() < 0) return {};
    return db::toText(rows.valueAt(rows.rowNumber(), 0));
}

void TfrmCrcTaskRemain::ckbHintClick() {
    auto* room = qobject_cast<TfrmRoomCrc*>(workspace_.findWindow("frmRoomCrc"));
    // Passing an empty string turns the hints off when the box is unticked.
    if (room) room->setChosenTaskHints(ckbHint->isChecked() ? currentTask() : std::string());
}

void TfrmCrcTaskRemain::actSuggestExecute() {
    const std::string task = currentTask();
    if (task.empty()) return;
    // openWindow hands back the window, and it is cast before the task is passed on.
    if (auto* suggestions = qobject_cast<TfrmSuggestions*>(workspace_.openWindow("frmSuggestions")))
        suggestions->ShowTask(task);
}

// The tasks the list shows now, with the periods they have open.
void TfrmCrcTaskRemain::actAutoPlaceExecute() {
    const db::RowSet& rows = store_->GridQuery();
    if (!rows.isActive()) return;
    const int open = rows.fieldIndex("待排节");
    std::vector<std::string> tasks;
    int periods = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int n = static_cast<int>(db::toInteger(rows.valueAt(r, open)));
        // Example: rows with 2, 0 and 3 open periods give two tasks and 5 periods.
        if (n <= 0) continue;
        tasks.push_back(db::toText(rows.valueAt(r, 0)));
        periods += n;
    }
    if (tasks.empty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("所列任务没有待排课时"));
        return;
    }
    // The dialog gets the tasks only if opening it gives a TfrmAutoPlace.
    if (auto* run = qobject_cast<TfrmAutoPlace*>(workspace_.openWindow("frmAutoPlace"))) run->SetTasks(tasks, periods);
}

}  // namespace windows::scheduling
