/*
 * The room timetable window: one row per room, one column per period, narrowed by room type, using
 * department, building and day. Lessons are placed by dropping a task, moved by dragging a placed
 * cell (with 调整已排 checked) or through a dialog, removed, remarked, marked and undone or redone.
 * Placements, removals and moves go through the workspace's hand history and PlacementEngine,
 * whose FPlaceTask, FPlaceCell and FRemoveCell fields carry each call's arguments. announce and
 * writeLog then record the change, and showChangedCells rereads only the touched cells. FormShow,
 * run on first show, creates the engine, log, hint source and memo dialog that the actions rely
 * on; guarded catches every action's errors and marks the grid stale.
 */
#include "windows/scheduling/room_timetable_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "business/item_lists.h"
#include "db/schema.h"
#include "widgets/data_grid.h"
#include "widgets/timetable_print.h"
#include "widgets/window_geometry.h"
#include "windows/scheduling/crc_memo_dialog.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/move_target_dialog.h"
#include "windows/scheduling/operate_record_window.h"
#include "windows/scheduling/room_cell_delegate.h"
#include "windows/scheduling/task_drag.h"
#include "windows/timetable_widths.h"
#include "windows/window_parts.h"

namespace windows::scheduling {

namespace {

// The first item of each filter, meaning "no filter"; the refresh and the day-column hiding
// compare the current text with these.
const QString kAllTypes = QStringLiteral("所有类型");
const QString kAllDepts = QStringLiteral("各部");
const QString kWholeWeek = QStringLiteral("全周");
const QString kWholeCollege = QStringLiteral("全院");
// Text that the mark entry adds to a cell's remark; openMemo adds it only when the remark does not
// already contain it.
const std::string kMark = "占用标记";
constexpr int kLeadWidthMax = 20;  // a room column wider than this shows the rest in its tooltip

// fromStdString reads the bytes as UTF-8, so the store's text and the engine's messages show as
// they are.
QString q(const std::string& text) { return QString::fromStdString(text); }

// AdjustToContents lets the box widen to its longest item; `rows` is only how many items the open
// list shows at once.
QComboBox* comboBox(const char* name, const QStringList& items, bool editable, int rows,
                    QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(items);
    box->setMaxVisibleItems(rows);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Puts the "all" entry first, so the first item always means no filter: with first "所有类型" and
// values {"A","B"} the list is 所有类型, A, B.
QStringList withFirst(const QString& first, const std::vector<std::string>& values) {
    QStringList items{first};
    for (const auto& v : values) items << q(v);
    return items;
}

}  // namespace

// store_ is made in the initializer list because buildControls builds the grid on
// store_->GridQuery(); the engine, log and hints wait for FormShow.
TfrmRoomCrc::TfrmRoomCrc(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      store_(std::make_unique<business::TRoomCrcDBProcess>(workspace.connection())) {
    setObjectName("frmRoomCrc");
    setWindowTitle(QStringLiteral("教室课表"));
    buildControls();
    buildMenu();
}

// The grid and the memo window read the store's rows and the engine's cell: they go first.
TfrmRoomCrc::~TfrmRoomCrc() {
    delete memo_;
    // The filters come off before the grid is deleted, so eventFilter, which reads dgRoomCrc, is
    // not called for its viewports while they are being destroyed.
    dgRoomCrc->viewport()->removeEventFilter(this);
    dgRoomCrc->frozenView()->viewport()->removeEventFilter(this);
    delete dgRoomCrc;
}

void TfrmRoomCrc::buildControls() {
    // Sets the object name and hands the widget back with its own type, so a new control can be
    // made and named in one expression.
    auto make = [this](auto* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    };
    cbbRoomTypeFlt = comboBox("cbbRoomTypeFlt", {kAllTypes}, false, 20, this);
    cbbUsingDeptFlt = comboBox("cbbUsingDeptFlt", {kAllDepts}, false, 15, this);
    cbbPeriodDayFlt = comboBox("cbbPeriodDayFlt", {kWholeWeek}, true, 50, this);
    cbbBuildingFlt = comboBox("cbbBuildingFlt", {kWholeCollege}, true, 15, this);
    ckbAdjustFixed = make(new QCheckBox(QStringLiteral("调整已排"), this), "ckbAdjustFixed");
    bbtnClassCrc = make(new QPushButton(QStringLiteral("班级课表"), this), "bbtnClassCrc");
    bbtnCriPlanOpen = make(new QPushButton(QStringLiteral("待排课节"), this), "bbtnCriPlanOpen");
    bbtnCheckCrc = make(new QPushButton(QStringLiteral("查错"), this), "bbtnCheckCrc");
    bbtnOperateRecord = make(new QPushButton(QStringLiteral("历史记录"), this), "bbtnOperateRecord");
    bbtnOutExcel = make(new QPushButton(QStringLiteral("导出EXCEL"), this), "bbtnOutExcel");
    ckbOptimize = make(new QCheckBox(QStringLiteral("优化"), this), "ckbOptimize");
    ckbOptimize->setToolTip(QStringLiteral("增加人性化功能，同时也将增加计算机运算量"));
    // ShowDetails is the flag that decides whether a click or drag loads the cell's details; the
    // box starts from it and writes it back when toggled.
    ckbOptimize->setChecked(ShowDetails);
    ckbLockColumn = make(new QCheckBox(QStringLiteral("锁定通用栏"), this), "ckbLockColumn");
    ckbLockColumn->setChecked(true);
    // Editable, so any size may be typed; actFormatGridExecute ignores an empty text and treats
    // anything below one as one.
    cbbFontSize = comboBox("cbbFontSize", {"8", "9", "10", "11", "12", "14"}, true, 10, this);
    cbbFontSize->setCurrentText("9");
    cbbColumnWide = comboBox("cbbColumnWide",
                             timetableWidths({"3", "5", "8", "10", "20", "30", "40", "50", "60"}),
                             true, 11, this);
    // kAutoWidth is the word timetableWidths adds to the list; chosenWidthChars turns it into a
    // width from the grid itself.
    cbbColumnWide->setCurrentText(kAutoWidth);
    bbtnBuildExcel = make(new QPushButton(QStringLiteral("导出课表&O"), this), "bbtnBuildExcel");

    dgRoomCrc = make(new widgets::DataGrid(store_->GridQuery(), this), "dgRoomCrc");
    // Both the scrolling view and the frozen room columns get a delegate with the hint tint, and
    // the window's filter. Mouse tracking is on so MouseMove arrives without a pressed button and
    // PointerColumn follows the pointer.
    for (QTableView* view : {static_cast<QTableView*>(dgRoomCrc), dgRoomCrc->frozenView()}) {
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        auto* delegate = new RoomCellDelegate(kRoomColumns, view);
        delegate->setTint([this](const QModelIndex& index) { return hintTint(index); });
        view->setItemDelegate(delegate);
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
    }
    // Only the scrolling viewport takes drops; a drop on the frozen columns is swallowed in
    // eventFilter, since those columns hold no periods.
    dgRoomCrc->viewport()->setAcceptDrops(true);
    dgRoomCrc->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    auto* status = make(new QStatusBar(this), "sbCrc");
    status->setSizeGripEnabled(false);
    // spRoom and spPeriod name the cell last clicked or dragged over, and the drop reads its
    // target back from them; spSelectRoom and spSelectPeriod name the cell an action last worked
    // on.
    spRoom = addStatusPane(*status, "spRoom", 90);
    spPeriod = addStatusPane(*status, "spPeriod", 60);
    spMain = addStatusPane(*status, "spMain", 200, 1);
    spSelectRoom = addStatusPane(*status, "spSelectRoom", 90);
    spSelectPeriod = addStatusPane(*status, "spSelectPeriod", 60);
    spIsFixed = addStatusPane(*status, "spIsFixed", 40);

    auto* filters = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cbbRoomTypeFlt, cbbUsingDeptFlt, cbbPeriodDayFlt,
                                                      cbbBuildingFlt, ckbAdjustFixed, bbtnClassCrc,
                                                      bbtnCriPlanOpen, bbtnCheckCrc, bbtnOperateRecord})
        filters->addWidget(w);
    filters->addStretch();
    auto* looks = new QHBoxLayout;
    looks->addWidget(bbtnOutExcel);
    looks->addWidget(ckbOptimize);
    looks->addWidget(ckbLockColumn);
    looks->addWidget(new QLabel(QStringLiteral("字号"), this));
    looks->addWidget(cbbFontSize);
    looks->addWidget(new QLabel(QStringLiteral("栏宽"), this));
    looks->addWidget(cbbColumnWide);
    looks->addWidget(bbtnBuildExcel);
    // The rooms the grid shows, as the filters leave them.
    widgets::AddTimetablePrintButtons(*looks, *this, workspace_.dialogs(), [this] {
        const db::RowSet& rows = dgRoomCrc->rowSet();
        std::vector<std::string> rooms;
        for (int r = 0; rows.isActive() && r < rows.rowCount(); ++r) rooms.push_back(db::toText(rows.valueAt(r, 0)));
        return TimetableSheets(workspace_, business::TSheetKind::Room, rooms);
    });
    // The term code is read when the button is used, not when the window is built.
    widgets::AddTimetableSiteButton(*looks, *this, workspace_.dialogs(), workspace_.connection(),
                                    [this] { return workspace_.currentTerm().FTermCode; });
    looks->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(filters);
    layout->addLayout(looks);
    layout->addWidget(dgRoomCrc, 1);
    layout->addWidget(status);

    // Caught here: an error unwinding through the combo box's own code would leave it half changed.
    for (QComboBox* box : {cbbRoomTypeFlt, cbbUsingDeptFlt, cbbPeriodDayFlt, cbbBuildingFlt,
                           cbbFontSize, cbbColumnWide})
        connect(box, &QComboBox::textActivated, this, [this] { guarded([this] { actRefreshRoomExecute(); }); });
    // A click on the box clears pressed_, so a press made before it cannot start a cell drag.
    connect(ckbAdjustFixed, &QCheckBox::clicked, this, &TfrmRoomCrc::ckbAdjustFixedClick);
    connect(ckbOptimize, &QCheckBox::toggled, this, [this](bool on) { ShowDetails = on; });
    connect(ckbLockColumn, &QCheckBox::clicked, this, &TfrmRoomCrc::fixColumns);
    connect(bbtnClassCrc, &QPushButton::clicked, this, [this] { workspace_.openWindow("frmClassCrc"); });
    connect(bbtnCriPlanOpen, &QPushButton::clicked, this,
            [this] { workspace_.openWindow("frmCrcTaskRemain"); });
    connect(bbtnCheckCrc, &QPushButton::clicked, this, [this] { workspace_.openWindow("frmCheckCrc"); });
    connect(bbtnOperateRecord, &QPushButton::clicked, this,
            [this] { workspace_.openWindow("frmOperateRecord"); });
    connect(bbtnOutExcel, &QPushButton::clicked, this, &TfrmRoomCrc::bbtnOutExcelClick);
    connect(bbtnBuildExcel, &QPushButton::clicked, this, &TfrmRoomCrc::bbtnBuildExcelClick);
    connect(dgRoomCrc, &widgets::DataGrid::titleClicked, this, &TfrmRoomCrc::dgRoomCrcTitleClick);
    connect(dgRoomCrc, &QTableView::clicked, this,
            [this](const QModelIndex& index) { dgRoomCrcCellClick(index.row(), index.column()); });
}

void TfrmRoomCrc::buildMenu() {
    // `entry` adds a captioned, named item to the context menu and connects it to its handler in
    // one step.
    pmRoomCrc = new QMenu(this);
    pmRoomCrc->setObjectName("pmRoomCrc");
    auto entry = [this](QAction*& action, const char* name, const QString& caption, auto handler) {
        action = pmRoomCrc->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    // The remark has its own entry: through the mark alone every remark would become a mark.
    entry(Add1, "Add1", QStringLiteral("修改备注...(&Add)"), &TfrmRoomCrc::actOpenModifyCrcMemoExecute);
    entry(Delete1, "Delete1", QStringLiteral("删除所选项(&Del)"), &TfrmRoomCrc::actDeleteCrcExecute);
    // The Delete key is added to the grid with WidgetWithChildrenShortcut, so it removes a lesson
    // only while the grid has focus.
    Delete1->setShortcut(QKeySequence::Delete);
    Delete1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dgRoomCrc->addAction(Delete1);
    pmRoomCrc->addSeparator();
    entry(Move1, "Move1", QStringLiteral("移动到...(&Move)"), &TfrmRoomCrc::actMoveCrcExecute);
    entry(XDel1, "XDel1", QStringLiteral("批量删除...(&XDel)"), [] {});
    XDel1->setEnabled(false);
    entry(Open1, "Open1", QStringLiteral("打开待排课节(&Open)"),
          [this] { workspace_.openWindow("frmCrcTaskRemain"); });
    entry(Mark, "Mark", QStringLiteral("占用标记...(Mar&k)"), &TfrmRoomCrc::actOpenMarkCrcExecute);
    pmRoomCrc->addSeparator();
    // Anywhere in the window, as in every desktop program; an edit box keeps its own.
    entry(Undo1, "Undo1", QStringLiteral("撤销(&U)"), &TfrmRoomCrc::actUndoExecute);
    Undo1->setShortcut(QKeySequence::Undo);
    entry(Redo1, "Redo1", QStringLiteral("重做(&R)"), &TfrmRoomCrc::actRedoExecute);
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Added to the window with WindowShortcut, the two keys work wherever focus is inside this
    // window, not only over the grid.
    for (QAction* a : {Undo1, Redo1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

// shown_ makes FormShow run on the first show only; showing the window again after hiding it keeps
// the engine, timer and memo dialog already made.
void TfrmRoomCrc::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// On activation the window looks for other programs' writes at once instead of waiting for the
// timer; before the first show there is nothing read to compare.
void TfrmRoomCrc::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_) tmrOthersTimer();
}

// The filter lists are filled before the first refresh because the refresh reads their current
// texts. The memo dialog keeps a reference to the engine's FPlaceCell, so the engine is made first
// and, in the destructor, the dialog goes first.
void TfrmRoomCrc::FormShow() {
    applyEdition();
    actRoomTypeInitExecute();
    actRefreshRoomExecute();
    // Several programs may place on one database; a look every few seconds costs one
    // question to the engine and reads the grid again only after another's write.
    tmrOthers = new QTimer(this);
    tmrOthers->setObjectName("tmrOthers");
    tmrOthers->setInterval(5000);
    connect(tmrOthers, &QTimer::timeout, this, &TfrmRoomCrc::tmrOthersTimer);
    tmrOthers->start();
    PlacementEngine = std::make_unique<business::TCrcDBProcess>(
        workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher);
    log_ = std::make_unique<business::TCCLog>(workspace_.connection());
    hintSource_ = std::make_unique<business::TPlacementHints>(workspace_.connection(),
                                                             workspace_.currentTerm().FUndecidedTeacher);
    memo_ = new TfrmCrcMemo(workspace_, PlacementEngine->FPlaceCell, this);
    widgets::rememberWindowGeometry(*memo_);
    connect(memo_, &QDialog::finished, this, &TfrmRoomCrc::afterMemo);
    // Maximized only on the first run; afterwards the remembered size and place are used.
    if (!widgets::isPlaceRemembered(*this)) showMaximized();
}

// The query edition looks and marks; it neither places, removes nor moves.
void TfrmRoomCrc::applyEdition() {
    if (!workspace_.currentVer().IsQueryEdition()) return;
    for (QWidget* w : std::initializer_list<QWidget*>{bbtnCriPlanOpen, bbtnCheckCrc, ckbAdjustFixed})
        w->setEnabled(false);
    for (QAction* a : {Delete1, Open1, Move1}) a->setEnabled(false);
}

// `values` is reused for each list; the building names come from a separate item lister rather
// than from the grid's store.
void TfrmRoomCrc::actRoomTypeInitExecute() {
    std::vector<std::string> values;
    store_->ListCellValues(FilterCell, "类型", "1=1", {}, values);
    cbbRoomTypeFlt->clear();
    cbbRoomTypeFlt->addItems(withFirst(kAllTypes, values));
    store_->ListCellValues(FilterCell, "主用教学部", "1=1", {}, values);
    cbbUsingDeptFlt->clear();
    cbbUsingDeptFlt->addItems(withFirst(kAllDepts, values));
    business::TGetAndFillItems items(workspace_.connection());
    values = items.FillDistinctItems("Building", "楼名", "1=1");
    cbbBuildingFlt->clear();
    cbbBuildingFlt->addItems(withFirst(kWholeCollege, values));
    // The days the college's periods have, in the week's order: a period's first character.
    QStringList days{kWholeWeek};
    // Keeps the first character of each period name once, in the order periods are loaded: periods
    // 一1, 一2, 二1 give 全周, 一, 二.
    for (const auto& period : db::schema::loadPeriods(workspace_.connection())) {
        const QString day = q(period.name).left(1);
        if (!day.isEmpty() && !days.contains(day)) days << day;
    }
    cbbPeriodDayFlt->clear();
    cbbPeriodDayFlt->addItems(days);
}

void TfrmRoomCrc::actRefreshRoomExecute() {
    actGetCrcToGridExecute();
    actFormatGridExecute();
}

// The room type travels in FilterCell; department and building become LIKE conditions with
// parameters. escapeLike and the trailing % make each a prefix match in which a typed % or _
// counts as itself: building "A" keeps rooms starting with "A".
void TfrmRoomCrc::actGetCrcToGridExecute() {
    const QString type = cbbRoomTypeFlt->currentText();
    FilterCell.FRoomType = type == kAllTypes ? "" : type.toStdString();
    std::string condition = "(1=1) ";
    db::Params params;
    if (cbbUsingDeptFlt->currentText() != kAllDepts) {
        condition += " and (主用教学部 like ? ESCAPE '\\') ";
        params.emplace_back(db::escapeLike(cbbUsingDeptFlt->currentText().toStdString()) + "%");
    }
    if (cbbBuildingFlt->currentText() != kWholeCollege) {
        condition += " and (教室 like ? ESCAPE '\\') ";
        params.emplace_back(db::escapeLike(cbbBuildingFlt->currentText().toStdString()) + "%");
    }
    const int rows = store_->OpenRoomGrid(FilterCell, condition, params);
    // A whole reread, so nothing earlier is left stale; the title then ends with the number of
    // rooms read.
    gridStale_ = false;
    setWindowTitle(QStringLiteral("教室课表 ") + QString::number(rows));
}

// Row height is the font's height plus six, set on both views so their rows stay level. Room
// columns fit their values up to kLeadWidthMax characters; period columns all take the chosen
// width.
void TfrmRoomCrc::actFormatGridExecute() {
    dgRoomCrc->rowSetModel().setTitle(1, QStringLiteral("主用"));
    if (!cbbFontSize->currentText().isEmpty()) {
        QFont font = dgRoomCrc->font();
        font.setPointSize(std::max(1, cbbFontSize->currentText().toInt()));
        dgRoomCrc->setFont(font);
        const int height = QFontMetrics(font).height() + 6;
        dgRoomCrc->verticalHeader()->setDefaultSectionSize(height);
        dgRoomCrc->frozenView()->verticalHeader()->setDefaultSectionSize(height);
    }
    const int columns = dgRoomCrc->rowSet().fieldCount();
    // The room columns as wide as their values, the periods as the list of widths says.
    for (int c = 0; c < std::min(columns, kRoomColumns); ++c)
        dgRoomCrc->fitColumnWidth(c, kLeadWidthMax);
    const int periodWidth =
        chosenWidthChars(cbbColumnWide->currentText(), *dgRoomCrc, kRoomColumns, 10);
    const QString day = cbbPeriodDayFlt->currentText().trimmed();
    for (int c = kRoomColumns; c < columns; ++c) {
        dgRoomCrc->setColumnWidthChars(c, periodWidth);
        const QString title = q(dgRoomCrc->rowSet().fieldNames()[c]);
        // A day hides every period column whose name does not start with it: day 一 shows 一1, 一2
        // and hides 二1; a blank day or 全周 shows all.
        dgRoomCrc->setColumnHidden(c, !day.isEmpty() && day != kWholeWeek && !title.startsWith(day));
    }
    // Freezing is set again last, after widths and hidden columns have changed.
    fixColumns();
}

// With the box checked, the room columns stay in place while the periods scroll; unchecked, none
// are frozen.
void TfrmRoomCrc::fixColumns() { dgRoomCrc->setFrozenColumns(ckbLockColumn->isChecked() ? kRoomColumns : 0); }

void TfrmRoomCrc::dgRoomCrcTitleClick(int column) {
    workspace_.SortGridByColumn(*dgRoomCrc, column);
    // The freeze is set again after sorting so the room columns stay locked.
    if (ckbLockColumn->isChecked()) fixColumns();
}

// Only cells in a period column of an existing row count; room is taken from column 0 and period
// from the column's field name. A click on the room columns, row -1 or past the last field gives
// false.
bool TfrmRoomCrc::cellAt(int row, int column, std::string& room, std::string& period) const {
    db::RowSet& rows = dgRoomCrc->rowSet();
    if (column < kRoomColumns || column >= rows.fieldCount() || row < 0 || row >= rows.rowCount())
        return false;
    room = db::toText(rows.valueAt(row, 0));
    period = rows.fieldNames()[column];
    return true;
}

// LoadCell fills the cell by room and period; its errors go to the caller, which decides whether
// they matter.
void TfrmRoomCrc::showDetails(const std::string& room, const std::string& period) {
    DetailCell = {};
    DetailCell.FRoom = room;
    DetailCell.FPeriod = period;
    store_->LoadCell(DetailCell);
    spMain->setText(q(DetailCell.FCrcTaskCode + " " + DetailCell.FCourse + " " + DetailCell.FTeachingGroup +
                      " " + DetailCell.FTeacher + " " + DetailCell.FMemo));
    spIsFixed->setText(DetailCell.FPlaced ? QStringLiteral("已排") : QStringLiteral("空"));
}

// PointerColumn follows every click. A click on the cell already shown in spRoom and spPeriod
// loads nothing again.
void TfrmRoomCrc::dgRoomCrcCellClick(int row, int column) {
    PointerColumn = column;
    std::string room, period;
    if (ckbAdjustFixed->isChecked() || !cellAt(row, column, room, period)) return;
    if (q(room) == spRoom->text() && q(period) == spPeriod->text()) return;
    spRoom->setText(q(room));
    spPeriod->setText(q(period));
    if (!ShowDetails) return;
    try {
        showDetails(room, period);
        setWindowTitle(q(DetailCell.FCode));
    } catch (const std::exception&) {
        // Details are a courtesy; a click never fails because of them.
    }
}

// Task data is always accepted; data carrying a placed cell only while 调整已排 is checked. Details
// and hint are read only when the target cell changes, so repeated DragMove events over one cell
// cost no query. A failure in them still accepts the cell: true means only that a period cell lies
// under the point.
bool TfrmRoomCrc::dgRoomCrcDragOver(const QPoint& point, const QMimeData* data) {
    const QString task = taskCodeOf(data);
    const QString placed = placedCellOf(data);
    if (task.isEmpty() && (placed.isEmpty() || !ckbAdjustFixed->isChecked())) return false;
    const int row = dgRoomCrc->rowAt(point.y());
    const int column = dgRoomCrc->dataColumnAt(point);
    std::string room, period;
    if (!cellAt(row, column, room, period)) return false;
    try {
        dgRoomCrc->setCurrentIndex(dgRoomCrc->model()->index(row, column));
        if (q(room) != spRoom->text() || q(period) != spPeriod->text()) {
            spRoom->setText(q(room));
            spPeriod->setText(q(period));
            if (ShowDetails) {
                showDetails(room, period);
                const QString what = task.isEmpty() ? placed : task;
                setWindowTitle(QStringLiteral("任务: ") + what + " -> " + q(room) + " , " + q(period));
            }
            // Over a free cell the hint says what the drop would do, and why not.
            const QString hint = hintText(row, column);
            if (!hint.isEmpty()) spMain->setText(hint);
        }
    } catch (const std::exception& e) {
        spMain->setText(QString::fromUtf8(e.what()));
    }
    return true;
}

// DragOver runs once more so spRoom and spPeriod surely name the drop cell; data without a task
// code carries a placed cell and moves it.
void TfrmRoomCrc::dgRoomCrcDragDrop(const QPoint& point, const QMimeData* data) {
    widgets::BusyCursor busy;
    if (!dgRoomCrcDragOver(point, data)) return;
    const QString placed = placedCellOf(data);
    if (taskCodeOf(data).isEmpty()) {
        moveLesson(placed.toStdString(), spRoom->text().toStdString(), spPeriod->text().toStdString());
        return;
    }
    placeAt(taskCodeOf(data).toStdString(), spRoom->text().toStdString(), spPeriod->text().toStdString());
}

// Expects the caller to have filled FPlaceTask and FPlaceCell. Done refreshes the history window
// even with no message; an empty message returns quietly. Otherwise Done is logged, Refused shown
// as information and anything else as an error.
business::PlacementOutcome TfrmRoomCrc::actAddCrcExecute() {
    auto& task = PlacementEngine->FPlaceTask;
    auto& cell = PlacementEngine->FPlaceCell;
    spSelectRoom->setText(q(cell.FRoom));
    spSelectPeriod->setText(q(cell.FPeriod));
    std::string message;
    const auto outcome = workspace_.handHistory().Place(workspace_.connection(), *PlacementEngine,
                                                        task, cell, message);
    if (outcome == business::PlacementOutcome::Done) historyChanged();
    if (message.empty()) return outcome;  // a taken cell, or no periods left
    announce(message);
    if (outcome == business::PlacementOutcome::Done)
        writeLog("Add", task.FCode, cell.FRoom, cell.FPeriod, message);
    else if (outcome == business::PlacementOutcome::Refused)
        workspace_.dialogs().information(this, widgets::kMessageTitle, q(message));
    else
        workspace_.dialogs().error(this, widgets::kMessageTitle, q(message));
    return outcome;
}

// Fills `cell` from the grid's current index and the store, and reports whether a lesson is placed
// there; false also when the current index is not a period cell.
bool TfrmRoomCrc::currentPlacedCell(business::TRoomCrc& cell) {
    const QModelIndex current = dgRoomCrc->currentIndex();
    std::string room, period;
    if (!current.isValid() || !cellAt(current.row(), current.column(), room, period)) return false;
    cell = {};
    cell.FRoom = room;
    cell.FPeriod = period;
    spSelectRoom->setText(q(room));
    spSelectPeriod->setText(q(period));
    store_->LoadCell(cell);
    return cell.FPlaced;
}

// cell is the engine's FRemoveCell, which Remove receives by reference, so its code, room and
// period are kept before the call. After a removal taskToLocate names the freed task, so the
// remaining-task window can select it.
void TfrmRoomCrc::actDeleteCrcExecute() {
    guarded([this] {
        widgets::BusyCursor busy;
        auto& cell = PlacementEngine->FRemoveCell;
        if (!currentPlacedCell(cell)) return;
        const QString question = QStringLiteral("确认删除\"") + q(cell.FRoom) + ", " + q(cell.FPeriod) +
                                 "\" " + q(cell.FTeacher) + " 在 " + q(cell.FTeachingGroup) + " 的 " +
                                 q(cell.FCourse) + "课时吗?";
        if (!workspace_.dialogs().confirm(this, widgets::kMessageTitle, question)) return;
        const std::string code = cell.FCode, room = cell.FRoom, period = cell.FPeriod;
        auto& task = PlacementEngine->FRemoveTask;
        task = {};
        std::string message;
        const auto outcome = workspace_.handHistory().Remove(workspace_.connection(),
                                                             *PlacementEngine, cell, task, message);
        if (!message.empty()) {
            announce(message);
            if (outcome == business::PlacementOutcome::Done) {
                writeLog("Delete", task.FCode, room, period, message);
                historyChanged();
                workspace_.taskToLocate() = task.FCode;
            } else {
                workspace_.dialogs().error(this, widgets::kMessageTitle, q(message));
            }
        }
        // The cell is reread whatever the outcome, so a failed removal still shows what stands
        // there now.
        showChangedCells({code}, room, period);
        if (outcome != business::PlacementOutcome::Done) return;
        reloadRemainingTasks();
        if (auto* remaining = qobject_cast<TfrmCrcTaskRemain*>(workspace_.findWindow("frmCrcTaskRemain"))) {
            remaining->show();
            remaining->raise();
            remaining->activateWindow();
            remaining->FormActivate();  // selects the task now, whenever the activation arrives
        }
    });
}

void TfrmRoomCrc::actOpenModifyCrcMemoExecute() { openMemo(false); }
void TfrmRoomCrc::actOpenMarkCrcExecute() { openMemo(true); }

// A remark points the workspace's current cell at the engine's FPlaceCell for the dialog. A mark
// is appended when absent: remark "" becomes "占用标记", remark "x" becomes "x 占用标记".
void TfrmRoomCrc::openMemo(bool mark) {
    guarded([this, mark] {
        auto& cell = PlacementEngine->FPlaceCell;
        if (!currentPlacedCell(cell)) return;  // only placed cells take a remark or mark
        if (!mark)
            workspace_.currentCell() = &cell;
        else if (cell.FMemo.find(kMark) == std::string::npos)
            cell.FMemo = cell.FMemo.empty() ? kMark : cell.FMemo + " " + kMark;  // offered, saved on 保存
        memo_->open();
    });
}

// Runs on every close of the memo dialog, accepted or not, copying the workspace's current cell
// back and rereading that cell.
void TfrmRoomCrc::afterMemo() {
    guarded([this] {
        auto& cell = PlacementEngine->FPlaceCell;
        cell = *workspace_.currentCell();
        spMain->setText(QStringLiteral("更新备注: "));
        showChangedCells({cell.FCode}, cell.FRoom, cell.FPeriod);
        historyChanged();
    });
}

void TfrmRoomCrc::actUndoExecute() {
    turnHistory(true);
}
void TfrmRoomCrc::actRedoExecute() {
    turnHistory(false);
}

// The history takes the step back (or does it again) through the engine and logs it; the
// window shows what changed, or why nothing did.
void TfrmRoomCrc::turnHistory(bool back) {
    // The step is copied before Undo or Redo, since it is read after the history has been changed.
    // With no step the call still runs for its message, which goes to the status bar only.
    guarded([this, back] {
        widgets::BusyCursor busy;
        business::THandHistory& history = workspace_.handHistory();
        const business::THandStep* step = back ? history.NextUndo() : history.NextRedo();
        if (!PlacementEngine) return;
        const business::THandStep taken = step ? *step : business::THandStep{};
        const std::string& person = workspace_.currentDept().FDept;
        std::string message;
        const auto outcome =
            back ? history.Undo(workspace_.connection(), *PlacementEngine, person, message)
                 : history.Redo(workspace_.connection(), *PlacementEngine, person, message);
        if (!step) {  // nothing to take back or do again
            spMain->setText(q(message));
            return;
        }
        announce(message);
        std::vector<std::string> codes;
        for (const auto& cell : taken.after) codes.push_back(cell.FCode);
        // Undo selects the first cell as it was before the step, redo the last cell as it is after
        // it.
        const business::TRoomCrc& shown = back ? taken.before.front() : taken.after.back();
        // Refused, the cells show what stands in the way now.
        showChangedCells(codes, shown.FRoom, shown.FPeriod);
        if (outcome != business::PlacementOutcome::Done) {
            if (outcome == business::PlacementOutcome::Error)
                workspace_.dialogs().error(this, widgets::kMessageTitle, q(message));
            else
                workspace_.dialogs().information(this, widgets::kMessageTitle, q(message));
            return;
        }
        reloadRemainingTasks();
        if (!chosenTask_.empty()) showHints(chosenTask_);
        historyChanged();
    });
}

// Only an open record window is refreshed; none is created.
void TfrmRoomCrc::historyChanged() {
    if (auto* record = qobject_cast<TfrmOperateRecord*>(workspace_.findWindow("frmOperateRecord")))
        record->actRefreshDataExecute();
}

// The dialog offers every room and period the store knows, from an empty filter. The lesson is
// named by its cell code, captured when the dialog opens.
void TfrmRoomCrc::actMoveCrcExecute() {
    guarded([this] {
        business::TRoomCrc from;
        if (!currentPlacedCell(from)) return;
        std::vector<std::string> rooms, periods;
        store_->ListCellValues({}, "教室", "1=1", {}, rooms);
        store_->ListCellValues({}, "节时", "1=1", {}, periods);
        auto* chooser = new TfrmMoveTarget(rooms, periods, from.FRoom, from.FPeriod, this);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        widgets::rememberWindowGeometry(*chooser);
        connect(chooser, &QDialog::accepted, this, [this, chooser, code = from.FCode] {
            moveLesson(code, chooser->room(), chooser->period());
        });
        chooser->open();
    });
}

// Move removes the lesson named by code and places its task at the target; a success logs a Delete
// and an Add for the same task code. An error shows the removal's message when there is one, else
// the placement's; NothingDone shows nothing. If guarded catches, Error is returned.
business::PlacementOutcome TfrmRoomCrc::moveLesson(const std::string& fromCode, const std::string& room,
                                                   const std::string& period) {
    auto outcome = business::PlacementOutcome::Error;
    guarded([&] {
        auto& from = PlacementEngine->FRemoveCell;
        auto& to = PlacementEngine->FPlaceCell;
        from = {};
        from.FCode = fromCode;
        to = {};
        to.FRoom = room;
        to.FPeriod = period;
        spSelectRoom->setText(q(room));
        spSelectPeriod->setText(q(period));
        std::string removal, placement;
        outcome = workspace_.handHistory().Move(workspace_.connection(), *PlacementEngine, from, to,
                                                PlacementEngine->FPlaceTask, removal, placement);
        switch (outcome) {
        case business::PlacementOutcome::Done: {
            const std::string& task = PlacementEngine->FPlaceTask.FCode;
            announce(removal);
            writeLog("Delete", task, from.FRoom, from.FPeriod, removal);
            announce(placement);
            writeLog("Add", task, to.FRoom, to.FPeriod, placement);
            historyChanged();
            showChangedCells({from.FCode, to.FCode}, to.FRoom, to.FPeriod);
            break;
        }
        case business::PlacementOutcome::Refused:
            announce(placement);
            workspace_.dialogs().information(this, widgets::kMessageTitle, q(placement));
            break;
        case business::PlacementOutcome::Error: {
            const std::string& message = removal.empty() ? placement : removal;
            announce(message);
            workspace_.dialogs().error(this, widgets::kMessageTitle, q(message));
            break;
        }
        case business::PlacementOutcome::NothingDone:
            break;
        }
    });
    return outcome;
}

void TfrmRoomCrc::showChangedCells(const std::vector<std::string>& cellCodes, const std::string& room,
                                   const std::string& period) {
    auto& rows = store_->GridQuery();
    // A stale grid is reopened whole; otherwise refreshCells rereads the given cells. Either way,
    // a true result means the columns must be formatted again.
    const bool whole = gridStale_ ? (rows.reopen(), true) : rows.refreshCells(cellCodes);
    gridStale_ = false;
    if (whole) actFormatGridExecute();
    selectCell(room, period);
}

void TfrmRoomCrc::tmrOthersTimer() {
    // Not under a drag: its hints and target are of the grid as it was read.
    if (!store_ || pressed_ || hintsOfDrag_) return;
    guarded([this] {
        auto& rows = store_->GridQuery();
        if (!rows.othersWrote()) return;
        std::string room, period;
        const QModelIndex current = dgRoomCrc->currentIndex();
        // The current cell is remembered by room and period, not by index, because reopening may
        // reorder or drop rows.
        const bool onCell = current.isValid() && cellAt(current.row(), current.column(), room, period);
        rows.reopen();
        gridStale_ = false;
        actFormatGridExecute();
        if (onCell) selectCell(room, period);
        spMain->setText(QStringLiteral("已显示其他用户的更改（%1）").arg(QTime::currentTime().toString("HH:mm:ss")));
        reloadRemainingTasks();
        if (!chosenTask_.empty()) showHints(chosenTask_);
    });
}

// The row is found by room in column 0; if none matches, the row set's current row stays. Nothing
// is selected when the period has no column or the row is negative.
void TfrmRoomCrc::selectCell(const std::string& room, const std::string& period) {
    db::RowSet& rows = dgRoomCrc->rowSet();
    int row = rows.rowNumber();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (db::toText(rows.valueAt(r, 0)) == room) {
            row = r;
            break;
        }
    const auto column = rows.findField(db::schema::trimmedPeriodName(period));
    if (row >= 0 && column) dgRoomCrc->setCurrentIndex(dgRoomCrc->model()->index(row, *column));
}

// Every action runs through here so an exception ends as a status text and an error dialog rather
// than unwinding into Qt's event loop.
void TfrmRoomCrc::guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        // What the grid shows may be behind the file now: the next change reads it whole.
        gridStale_ = true;
        spMain->setText(QString::fromUtf8(e.what()));
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmRoomCrc::reloadRemainingTasks() {
    if (auto* remaining = qobject_cast<TfrmCrcTaskRemain*>(workspace_.findWindow("frmCrcTaskRemain")))
        remaining->actGetCrcTaskFltToGridExecute();
}

void TfrmRoomCrc::announce(const std::string& message) {
    spMain->setText(q(message));
    // The workspace's message list is what the operation record window shows.
    workspace_.operationMessages().push_back(message);
}

// A failed log line only gets a notice; the change it describes stays in place.
void TfrmRoomCrc::writeLog(const std::string& operation, const std::string& taskCode,
                           const std::string& room, const std::string& period,
                           const std::string& message) {
    if (!business::WriteTimetableLine(*log_, operation, taskCode, room, period, message,
                                      workspace_.currentDept().FDept))
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("日记无法存入"));
}

void TfrmRoomCrc::ckbAdjustFixedClick() { pressed_ = false; }

// pressed_ is cleared first, so moves during the drag cannot start another. Only a placed cell
// starts a drag; its MIME data carries the cell code, which the drop sends to moveLesson.
void TfrmRoomCrc::startCellDrag() {
    pressed_ = false;
    const int row = dgRoomCrc->rowAt(pressPoint_.y());
    std::string room, period;
    if (!cellAt(row, dgRoomCrc->dataColumnAt(pressPoint_), room, period)) return;
    business::TRoomCrc cell;
    cell.FRoom = room;
    cell.FPeriod = period;
    if (!store_->LoadCell(cell) || !cell.FPlaced) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(placedCellMimeData(q(cell.FCode)).release());
    drag->exec(Qt::MoveAction);
}

bool TfrmRoomCrc::eventFilter(QObject* watched, QEvent* event) {
    const bool onFrozen = watched == dgRoomCrc->frozenView()->viewport();
    if (watched != dgRoomCrc->viewport() && !onFrozen) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The frozen view's columns start at zero as the grid's do, so its own columnAt serves;
        // the scrolling view needs dataColumnAt.
        PointerColumn = onFrozen ? dgRoomCrc->frozenView()->columnAt(mouse->position().toPoint().x())
                                 : dgRoomCrc->dataColumnAt(mouse->position().toPoint());
        if (pressed_ && !onFrozen && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            startCellDrag();
            // The move that started the drag is over: handed on to the grid after the drop, it
            // would select from where the drag began and take the selection off the target.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A later move may start a cell drag only after a left press on the scrolling view with
        // 调整已排 checked.
        pressed_ = ckbAdjustFixed->isChecked() && !onFrozen && mouse->button() == Qt::LeftButton;
        pressPoint_ = mouse->position().toPoint();
        break;
    }
    case QEvent::ContextMenu: {
        // The cell under the pointer becomes the one the menu acts on.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QTableView* view = onFrozen ? dgRoomCrc->frozenView() : dgRoomCrc;
        const QModelIndex index = view->indexAt(menu->pos());
        if (index.isValid()) dgRoomCrc->setCurrentIndex(index);
        PointerColumn = index.column();
        pmRoomCrc->popup(menu->globalPos());
        return true;
    }
    // A placed-cell drag has no task code, and startDragHints then does nothing; after that the
    // enter is handled as a move.
    case QEvent::DragEnter:
        if (!onFrozen) startDragHints(taskCodeOf(static_cast<QDragEnterEvent*>(event)->mimeData()).toStdString());
        [[fallthrough]];
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!onFrozen && dgRoomCrcDragOver(drag->position().toPoint(), drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Handled here in every case, so the view's own drag code never sees the event.
        return true;
    }
    case QEvent::DragLeave:
        endDragHints();
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Consumed without effect: nothing can be placed on the room columns.
        if (onFrozen) return true;
        dgRoomCrcDragDrop(drop->position().toPoint(), drop->mimeData());
        drop->acceptProposedAction();
        // The drag's hints end after the drop, so the chosen task's hints come back with the
        // drop's result.
        endDragHints();
        return true;
    }
    case QEvent::ToolTip:
        // Without hint text the viewport's usual tooltip handling runs.
        if (showHintToolTip(static_cast<QHelpEvent*>(event))) return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRoomCrc::bbtnOutExcelClick() { AskAndExportGrids(workspace_, this, {dgRoomCrc}); }

// The template is copied first and the shown grid then written into that copy; any failure offers
// the plain export instead.
void TfrmRoomCrc::bbtnBuildExcelClick() {
    const QString file = workspace_.timetableCopyPath();
    if (!workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                      QStringLiteral("要导出所显示的课表到\"") + file + "\"吗? "))
        return;
    try {
        workspace_.CopyTimetableTemplate();
        workspace_.ExportTimetableToTemplate(*dgRoomCrc, file, 8);
    } catch (const std::exception&) {
        workspace_.dialogs().error(this, widgets::kMessageTitle,
                                   QStringLiteral("导出课表出错，请重试，或者选择\"导出到Excel\"! "));
    }
}

// Rereads the room grid and the remaining-task list, each only when its window is open; the room
// grid is not formatted again.
void RefreshTimetableWindows(Workspace& workspace) {
    if (auto* room = qobject_cast<TfrmRoomCrc*>(workspace.findWindow("frmRoomCrc"))) room->actGetCrcToGridExecute();
    if (auto* remaining = qobject_cast<TfrmCrcTaskRemain*>(workspace.findWindow("frmCrcTaskRemain")))
        remaining->actGetCrcTaskFltToGridExecute();
}

}  // namespace windows::scheduling
