/*
 * The shared choice window. buildControls lays out a one-line check list over a placeholder slot,
 * the tool bar, the grid and the status panes, and connects them. Each showing refills the list,
 * then the grid. The list opens on entry or focus; when left, it closes and calls FillGrid.
 * FillGrid maps the ticked items through nameOfItem and asks the subclass to open rows only when
 * the names differ from FLastSelection, the names of the last successful fill. It then sizes the
 * columns and locks the leading ones. Printing uses FLastSelection, and export goes through the
 * Workspace.
 */
#include "windows/views/timetable_choice_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "widgets/timetable_print.h"
#include "widgets/window_geometry.h"
#include "windows/timetable_widths.h"
#include "windows/window_parts.h"

namespace windows::views {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TimetableChoiceWindow::TimetableChoiceWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {}

TimetableChoiceWindow::~TimetableChoiceWindow() = default;

// The filtered controls stop reporting first: their last events would reach a window half
// torn down.
void TimetableChoiceWindow::releaseGrid() {
    checkList_->removeEventFilter(this);
    listSlot_->removeEventFilter(this);
    // Deleting the child removes it from this window's children, so Qt's own teardown does not
    // delete it again. The null guards against any later use.
    delete grid_;
    grid_ = nullptr;
}

void TimetableChoiceWindow::buildControls(const Setup& setup, db::RowSet& rows) {
    setup_ = setup;
    setWindowTitle(QString::fromUtf8(setup.caption));
    // The slot holds the list's one-line place in the tool bar. The list itself is not laid out:
    // eventFilter places it over the slot so it can grow down over the grid without moving the
    // tool bar.
    listSlot_ = new QWidget(this);
    listSlot_->setFixedSize(220, kClosedHeight);
    listSlot_->installEventFilter(this);
    checkList_ = named(new widgets::GroupedCheckList(this), setup.listName);
    checkList_->setTicksGroups(true);
    checkList_->setFocusPolicy(Qt::ClickFocus);  // opened by the user, never by the window's first focus
    checkList_->resize(listSlot_->width(), kClosedHeight);
    checkList_->installEventFilter(this);
    ckbSelectAll = named(new QCheckBox(QStringLiteral("全选"), this), "ckbSelectAll");
    ckbUnselectAll = named(new QCheckBox(QStringLiteral("清空"), this), "ckbUnselectAll");
    cbbColumnWidth = named(new QComboBox(this), "cbbColumnWidth");
    cbbColumnWidth->addItems(
        timetableWidths({"3", "5", "8", "10", "15", "20", "30", "40", "50", "60"}));
    cbbColumnWidth->setMaxVisibleItems(11);
    cbbColumnWidth->setCurrentText(kAutoWidth);
    ckbLockColumn = named(new QCheckBox(QStringLiteral("锁定通用栏"), this), "ckbLockColumn");
    ckbLockColumn->setChecked(true);
    bbtnOutputExcel = named(new QPushButton(QStringLiteral("导出&Excel"), this), "bbtnOutputExcel");
    bbtnRefresh = named(new QPushButton(QStringLiteral("刷新&R"), this), "bbtnRefresh");
    grid_ = named(new widgets::DataGrid(rows, this), setup.gridName);
    // A click selects a single cell, whose period and text go to the panes. The frozen view gets
    // the same behaviour so both sides agree.
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->frozenView()->setSelectionBehavior(QAbstractItemView::SelectItems);

    auto* status = named(new QStatusBar(this), "sbCrc");
    status->setSizeGripEnabled(false);
    // The panes show the row count, the clicked row's name, its period title and its cell text;
    // only the last one stretches.
    spRecNum = addStatusPane(*status, "spRecNum", 60);
    spName = addStatusPane(*status, setup.namePane, 120);
    spfsPeriod = addStatusPane(*status, "spfsPeriod", 60);
    spfsCrc = addStatusPane(*status, "spfsCrc", 200, 1);

    toolBar_ = new QHBoxLayout;
    toolBar_->addWidget(listSlot_);
    toolBar_->addWidget(ckbSelectAll);
    toolBar_->addWidget(ckbUnselectAll);
    toolBar_->addSpacing(8);
    toolBar_->addWidget(new QLabel(QStringLiteral("栏宽"), this));
    toolBar_->addWidget(cbbColumnWidth);
    toolBar_->addWidget(ckbLockColumn);
    toolBar_->addWidget(bbtnOutputExcel);
    toolBar_->addWidget(bbtnRefresh);
    // The sheets are gathered when a button is clicked, so printing follows the last grid fill.
    widgets::AddTimetablePrintButtons(*toolBar_, *this, workspace_.dialogs(), [this] { return tickedSheets(); });
    // The term code is read on each click, so a term changed meanwhile is the one used.
    widgets::AddTimetableSiteButton(*toolBar_, *this, workspace_.dialogs(), workspace_.connection(),
                                    [this] { return workspace_.currentTerm().FTermCode; });
    toolBar_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(toolBar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status);
    checkList_->raise();  // it opens over the grid

    connect(checkList_, &widgets::GroupedCheckList::itemToggled, this, [this] {
        // A toggle while the list is closed opens it.
        CheckListEnter();
        // A tick by hand ends "select all" and "clear".
        ckbSelectAll->setChecked(false);
        ckbUnselectAll->setChecked(false);
    });
    connect(ckbSelectAll, &QCheckBox::clicked, this, &TimetableChoiceWindow::ckbSelectAllClick);
    connect(ckbUnselectAll, &QCheckBox::clicked, this, &TimetableChoiceWindow::ckbUnselectAllClick);
    connect(cbbColumnWidth, &QComboBox::textActivated, this, &TimetableChoiceWindow::cbbColumnWidthChange);
    connect(ckbLockColumn, &QCheckBox::clicked, this, &TimetableChoiceWindow::applyLayout);
    connect(bbtnOutputExcel, &QPushButton::clicked, this, &TimetableChoiceWindow::bbtnOutputExcelClick);
    connect(bbtnRefresh, &QPushButton::clicked, this, &TimetableChoiceWindow::bbtnRefreshClick);
    connect(grid_, &widgets::DataGrid::titleClicked, this, &TimetableChoiceWindow::TitleClick);
    // Clicks on locked columns land on the frozen view, so both views report to CellClick.
    for (QTableView* view : {static_cast<QTableView*>(grid_), grid_->frozenView()})
        connect(view, &QTableView::clicked, this,
                [this](const QModelIndex& index) { CellClick(index.row(), index.column()); });
    // The size used when a remembered place does not lead to maximizing.
    resize(900, 560);
}

// Every showing, not only the first: a class or teacher placed meanwhile must be there to
// tick.
void TimetableChoiceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows that come from the window system, such as a restore, do not reload; only the program's
    // own show() does.
    if (event->spontaneous()) return;
    // A week of periods is wide: the whole screen until the user gives the window a place.
    if (!widgets::isPlaceRemembered(*this)) showMaximized();
    FormShow();
}

// The ticks of names still listed stay; the grid follows when a ticked name has gone.
void TimetableChoiceWindow::FormShow() {
    // The list comes first because FillGrid reads its ticks.
    FillCheckList();
    FillGrid();
}

void TimetableChoiceWindow::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

// A line is known by its group and its text: the same name may stand under two groups.
std::set<std::pair<QString, QString>> TimetableChoiceWindow::tickedLines() const {
    std::set<std::pair<QString, QString>> lines;
    QString group;
    for (int r = 0; r < checkList_->count(); ++r) {
        const QListWidgetItem* item = checkList_->item(r);
        // group holds the text of the last header; rows before any header get an empty group. For
        // example, rows "//A", "Li", "//B", "Li" with the second Li ticked give {("//B", "Li")}.
        if (checkList_->isHeader(r)) group = item->text();
        if (item->checkState() == Qt::Checked) lines.emplace(group, item->text());
    }
    return lines;
}

void TimetableChoiceWindow::tickLines(const std::set<std::pair<QString, QString>>& lines) {
    QString group;
    for (int r = 0; r < checkList_->count(); ++r) {
        QListWidgetItem* item = checkList_->item(r);
        if (checkList_->isHeader(r)) group = item->text();
        // Saved ticks whose line is no longer listed are dropped.
        if (lines.count({group, item->text()})) item->setCheckState(Qt::Checked);
    }
}

void TimetableChoiceWindow::FillCheckList() {
    // The ticks are read before the clear wipes them.
    const auto ticked = tickedLines();
    checkList_->clear();
    try {
        QStringList items{QString::fromUtf8(setup_.firstItem)};
        for (const auto& group : groupNames()) {
            // The "//" prefix makes the line a group heading.
            items << QStringLiteral("//") + q(group);
            items << memberItems(group);
        }
        // The items are added only after every group is read, so a failing query leaves the list
        // empty and no tick is restored.
        checkList_->addItems(items);
    } catch (const std::exception& e) {
        showError(e);
    }
    tickLines(ticked);
}

bool TimetableChoiceWindow::isCheckListOpen() const { return checkList_->height() > kClosedHeight; }

void TimetableChoiceWindow::CheckListEnter() {
    // The height is at most 390 and leaves 65 pixels of the window, but never below one line. A
    // 300-pixel window gives 235; an 80-pixel window gives 15, raised to 21.
    const int height = std::min(kOpenHeight, this->height() - 65);
    if (checkList_->height() != height) checkList_->resize(checkList_->width(), std::max(kClosedHeight, height));
}

void TimetableChoiceWindow::CheckListExit() {
    // Leave and FocusOut both arrive; this guard makes the second one do nothing.
    if (!isCheckListOpen()) return;
    checkList_->resize(checkList_->width(), kClosedHeight);
    // Scrolling to the top makes the closed one-line list show its first item.
    checkList_->scrollToTop();
    FillGrid();
}

void TimetableChoiceWindow::ckbSelectAllClick() {
    // Unticking the box leaves the list's ticks as they are; the grid is still re-checked.
    if (ckbSelectAll->isChecked()) {
        ckbUnselectAll->setChecked(false);
        checkList_->setAllChecked(true);
    }
    FillGrid();
}

void TimetableChoiceWindow::ckbUnselectAllClick() {
    if (ckbUnselectAll->isChecked()) {
        ckbSelectAll->setChecked(false);
        checkList_->setAllChecked(false);
    }
    FillGrid();
}

void TimetableChoiceWindow::FillGrid() {
    std::vector<std::string> names;
    for (const QString& item : checkList_->checkedItems()) names.push_back(nameOfItem(item));
    // Order matters: the same names in another order are read again. bbtnRefreshClick clears
    // FLastSelection to force a read.
    if (names == FLastSelection) return;  // nothing new to read
    try {
        openGrid(names);
    } catch (const std::exception& e) {
        showError(e);
        // FLastSelection is kept, so the same names are tried again on the next call.
        return;
    }
    FLastSelection = names;
    applyLayout();
    // Zero when the row set is closed.
    spRecNum->setText(QString::number(grid_->rowSet().isActive() ? grid_->rowSet().rowCount() : 0));
}

// The general columns as wide as their values, the periods as the list of widths says, and
// the general columns locked while the periods scroll.
void TimetableChoiceWindow::applyLayout() {
    constexpr int kLeadWidthMax = 20;  // a wider name shows whole in its tooltip
    const int columns = grid_->rowSet().isActive() ? grid_->rowSet().fieldCount() : 0;
    const int width = chosenWidthChars(cbbColumnWidth->currentText(), *grid_, kLeadColumns, 10);
    for (int c = 0; c < columns; ++c) {
        if (c < kLeadColumns)
            grid_->fitColumnWidth(c, kLeadWidthMax);
        else
            grid_->setColumnWidthChars(c, width);
    }
    // Zero frozen columns removes the lock.
    grid_->setFrozenColumns(ckbLockColumn->isChecked() ? kLeadColumns : 0);
}

void TimetableChoiceWindow::cbbColumnWidthChange() {
    // FillGrid usually returns early because the names are unchanged, so the width is applied by
    // the call below.
    FillGrid();
    applyLayout();
}

void TimetableChoiceWindow::bbtnRefreshClick() {
    FLastSelection.clear();
    FillGrid();
}

void TimetableChoiceWindow::TitleClick(int column) {
    workspace_.SortGridByColumn(*grid_, column);
    if (ckbLockColumn->isChecked()) grid_->setFrozenColumns(kLeadColumns);
}

void TimetableChoiceWindow::CellClick(int row, int column) {
    db::RowSet& rows = grid_->rowSet();
    // An invalid model index gives -1, which this guard rejects along with a closed row set.
    if (!rows.isActive() || row < 0 || row >= rows.rowCount() || column < 0 || column >= rows.fieldCount())
        return;
    // The name comes from the clicked row's nameField, whichever column was clicked.
    spName->setText(q(db::toText(rows.valueAt(row, rows.fieldIndex(setup_.nameField)))));
    spfsPeriod->setText(q(rows.fieldNames()[column]));
    // Leading columns are not periods, so the cell pane keeps its earlier text.
    if (column >= kLeadColumns) spfsCrc->setText(q(rows.displayText(row, column)));
}

void TimetableChoiceWindow::bbtnOutputExcelClick() { AskAndExportGrids(workspace_, this, {grid_}); }

bool TimetableChoiceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listSlot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The list follows the slot but keeps its own height, so an open list stays open through a
        // relayout.
        checkList_->setGeometry(QRect(listSlot_->pos(), QSize(listSlot_->width(), checkList_->height())));
    } else if (watched == checkList_) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn:
            CheckListEnter();
            break;
        case QEvent::Leave:
        case QEvent::FocusOut:
            CheckListExit();
            break;
        default:
            break;
        }
    }
    // Events are only watched and are passed on unchanged.
    return QWidget::eventFilter(watched, event);
}

// The names the grid shows, as the last fill ticked them.
std::vector<business::TTimetableSheet> TimetableChoiceWindow::tickedSheets() {
    if (FLastSelection.empty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("请先勾选要打印的课表"));
        return {};
    }
    // The last fill is used rather than the current ticks, so names ticked but not yet shown are
    // not printed.
    return TimetableSheets(workspace_, setup_.kind, FLastSelection);
}

}  // namespace windows::views
