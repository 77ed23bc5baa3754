/*
 * Builds and drives the compare tab of the table compare window: two path boxes, editable grid dgA
 * over adsA and grid dgB over adsB, a key list for each side, the tools group and the status bar.
 * Control runs in a fixed order: the user sets both paths and a table, then btnConnTableClick
 * opens both connections, checks the table with business::RequireComparableTable, fills the key
 * combo and opens both queries sorted on the key. After that, btnCompareClick runs
 * business::CompareRows, fills the key lists and the compare list, and switches to the update tab.
 * The constructor subscribes handlers to current-row and reset changes of adsA, adsB and
 * FCompareTable. Both closing paths shut the queries before their connections.
 */
#include "windows/tools/merge_compare_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data_module.h"
#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"
#include "widgets/record_navigator.h"
#include "windows/tools/merge_window_parts.h"

namespace windows::tools {

namespace {

// Preset entries of the table combo; a name typed there and confirmed with Enter is added beside
// them by cbbTableNameKeyUp.
const QStringList kTables = {"Course", "CoursePlan", "CoursePlanTask", "CrcTask", "Curriculum",
                             "Teacher", "Building", "Class", "Room", "Period", "Dept", "Major",
                             "Term", "vCoursePlan", "vCoursePlanTask", "vCrcRoom"};
// Labels of the four check boxes in each side's key group, in this order, so index 3 is the last
// one, which side B starts with checked.
const QStringList kCategories = {"><", "?*", "==", "All"};

// Opens a file as the merge window does, with the program's password; the engine's own
// message when it cannot.
void connectFile(db::Connection& connection, const std::string& path) {
    if (!app::ConnectToDataFile(connection, path, " ")) connection.open();
}

// Enter in the table box: the typed text is the table.
class EnterFilter : public QObject {
public:
    // The filter is parented to the combo box it is installed on, so it is deleted together with
    // the combo.
    EnterFilter(TfrmMergeCompare* window, QObject* parent) : QObject(parent), window_(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Only key releases are passed on, and the filter returns false in every case, so the line
        // edit still gets each event, including the Enter press itself.
        if (event->type() != QEvent::KeyRelease) return false;
        window_->cbbTableNameKeyUp(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    TfrmMergeCompare* window_;
};

}  // namespace

TfrmMergeCompare::TfrmMergeCompare(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName("frmMergeCompare");
    setWindowTitle(QStringLiteral("合并比较"));
    setAttribute(Qt::WA_DeleteOnClose);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName("pcMain");
    pcMain->addTab(buildComparePage(), QStringLiteral("比较"));
    pcMain->addTab(buildUpdatePage(), QStringLiteral("更新"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(pcMain, 1);
    // This must come after the QVBoxLayout is set on the window, because buildStatusBar adds the
    // bar through window->layout().
    buildStatusBar(this);

    // Only current-row and reset changes trigger a handler; the second argument is ignored.
    adsA.subscribe([this](db::RowSetChange change, int) {
        if (change == db::RowSetChange::CurrentRow || change == db::RowSetChange::Reset) dsADataChange();
    });
    adsB.subscribe([this](db::RowSetChange change, int) {
        if (change == db::RowSetChange::CurrentRow || change == db::RowSetChange::Reset) showBoundFields();
    });
    FCompareTable.subscribe([this](db::RowSetChange change, int) {
        if (change == db::RowSetChange::CurrentRow || change == db::RowSetChange::Reset) dsCompDataChange();
    });
    resize(1240, 780);
}

// The grids and navigators go before the row sets they show.
TfrmMergeCompare::~TfrmMergeCompare() {
    delete pcMain;
}

void TfrmMergeCompare::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The guard limits FormShow to the first show, so a later show does not overwrite a table
    // chosen through the combo.
    if (!shown_) FormShow();
}

void TfrmMergeCompare::FormShow() {
    shown_ = true;
    // FTableName starts from the combo text, which buildComparePage sets to "Course"; until
    // FormShow runs it stays empty.
    FTableName = s(cbbTableName->currentText().trimmed());
}

void TfrmMergeCompare::closeEvent(QCloseEvent* event) {
    // The queries are closed before the connections they read from.
    adsA.close();
    adsB.close();
    conA.close();
    conB.close();
    QWidget::closeEvent(event);
}

QWidget* TfrmMergeCompare::buildTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    bedtA = pathBox(bar, "bedtA", kDefaultPathA, [this] { bedtAButtonClick(); });
    bedtB = pathBox(bar, "bedtB", kDefaultPathB, [this] { bedtBButtonClick(); });
    bbtnExChange = new QPushButton(QStringLiteral("<=>"), bar);
    bbtnExChange->setObjectName("bbtnExChange");
    connect(bbtnExChange, &QPushButton::clicked, this, &TfrmMergeCompare::bbtnExChangeClick);
    row->addWidget(new QLabel(QStringLiteral("主库A  "), bar));
    row->addWidget(bedtA, 1);
    row->addWidget(bbtnExChange);
    row->addWidget(new QLabel(QStringLiteral("从库B "), bar));
    row->addWidget(bedtB, 1);
    return bar;
}

QWidget* TfrmMergeCompare::buildKeyLists(bool sideA) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The group and list pointers are bound as references to the member for this side, so one code
    // path fills either rzchckgrp1 or rzchckgrp2.
    QGroupBox*& group = sideA ? rzchckgrp1 : rzchckgrp2;
    group = checkGroup(column, sideA ? "rzchckgrp1" : "rzchckgrp2", kCategories, 2,
                       [this, sideA](int item, bool on) {
                           sideA ? rzchckgrp1Change(item, on) : rzchckgrp2Change(item, on);
                       },
                       sideA ? groupItemsA_ : groupItemsB_);
    QListWidget*& list = sideA ? cklTableAItem : cklTableBItem;
    list = new QListWidget(column);
    list->setObjectName(sideA ? "cklTableAItem" : "cklTableBItem");
    list->setMaximumWidth(150);
    group->setMaximumWidth(150);
    layout->addWidget(group);
    layout->addWidget(list, 1);
    // Only side A gets the check-change handler, the two-box all/none group and the read-only
    // count box; side B gets just the double-click handler.
    if (sideA) {
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { cklTableAItemDblClick(cklTableAItem->row(item)); });
        connect(list, &QListWidget::itemChanged, this, [this] { cklTableAItemChange(); });
        ckgTableAItem = checkGroup(column, "ckgTableAItem", {QStringLiteral("全"), QStringLiteral("空")}, 2,
                                   [this](int item, bool on) { ckgTableAItemChange(item, on); },
                                   tableAItemChoices_);
        ckgTableAItem->setMaximumWidth(150);
        nedtTableACount = numberBox(column, "nedtTableACount");
        auto* count = new QHBoxLayout;
        count->addWidget(new QLabel(QStringLiteral("勾选  "), column));
        count->addWidget(nedtTableACount);
        layout->addWidget(ckgTableAItem);
        layout->addLayout(count);
    } else {
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { cklTableBItemDblClick(cklTableBItem->row(item)); });
        // The box is set from code rather than clicked, and checkGroup reports only clicks, so
        // rzchckgrp2Change is not called here.
        groupItemsB_[3]->setChecked(true);
    }
    return column;
}

QWidget* TfrmMergeCompare::buildComparePage() {
    auto* page = new QWidget;
    dgA = new widgets::DataGrid(adsA, page);
    dgA->setObjectName("dgA");
    // Only dgA is made editable, and only its model's write failures are reported, through the
    // error dialog below.
    dgA->setEditable(true);
    dgB = new widgets::DataGrid(adsB, page);
    dgB->setObjectName("dgB");
    for (widgets::DataGrid* g : {dgA, dgB}) {
        g->setWordWrap(false);
        connect(g, &widgets::DataGrid::titleClicked, this,
                [this, g](int column) { workspace_.SortGridByColumn(*g, column); });
    }
    connect(&dgA->rowSetModel(), &widgets::RowSetModel::writeFailed, this,
            [this](const QString& message) { workspace_.dialogs().error(this, widgets::kMessageTitle, message); });
    connect(dgA, &QTableView::clicked, this, [this](const QModelIndex& at) { dgACellClick(at.column()); });

    dbedtA = new QLineEdit(page);
    dbedtA->setObjectName("dbedtA");
    dbedtB = new QLineEdit(page);
    dbedtB->setObjectName("dbedtB");
    // Each edit box writes back to its own side when editing finishes; the column it edits is
    // boundColumn_.
    connect(dbedtA, &QLineEdit::editingFinished, this, [this] { writeBoundField(true); });
    connect(dbedtB, &QLineEdit::editingFinished, this, [this] { writeBoundField(false); });
    redtCompare = new QPlainTextEdit(page);
    redtCompare->setObjectName("redtCompare");
    redtCompare->setReadOnly(true);
    redtCompare->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* tools = new QGroupBox(page);
    tools->setObjectName("gbTools");
    dnMaster = new widgets::RecordNavigator(adsA, workspace_.dialogs(), tools);
    dnMaster->setObjectName("dnMaster");
    using Nav = widgets::RecordNavigator;
    dnMaster->setButtons(Nav::First | Nav::Prior | Nav::Next | Nav::Last | Nav::Insert | Nav::Edit |
                         Nav::Post | Nav::Cancel | Nav::Refresh);
    dnSalve = new widgets::RecordNavigator(adsB, workspace_.dialogs(), tools);
    dnSalve->setObjectName("dnSalve");
    dnSalve->setButtons(Nav::First | Nav::Prior | Nav::Next | Nav::Last | Nav::Delete | Nav::Refresh);
    cbbTableName = comboBox(tools, "cbbTableName", true);
    cbbTableName->addItems(kTables);
    cbbTableName->setCurrentText("Course");
    cbbTableName->setMaxVisibleItems(20);
    // The filter goes on the combo's inner line edit, because Enter is typed there.
    cbbTableName->lineEdit()->installEventFilter(new EnterFilter(this, cbbTableName));
    // activated fires only on a user choice, so addItems and setCurrentText above do not start a
    // connect.
    connect(cbbTableName, &QComboBox::activated, this, [this] { cbbTableNameSelect(); });
    cbbFieldName = comboBox(tools, "cbbFieldName", false);
    connect(cbbFieldName, &QComboBox::activated, this, [this] { cbbFieldNameChange(); });
    btnConnTable = new QPushButton(QStringLiteral("连接&C"), tools);
    btnConnTable->setObjectName("btnConnTable");
    connect(btnConnTable, &QPushButton::clicked, this, &TfrmMergeCompare::btnConnTableClick);
    btnCompare = new QPushButton(QStringLiteral("比较&F"), tools);
    btnCompare->setObjectName("btnCompare");
    connect(btnCompare, &QPushButton::clicked, this, &TfrmMergeCompare::btnCompareClick);
    auto* toolsLayout = new QGridLayout(tools);
    toolsLayout->addWidget(new QLabel(QStringLiteral("主表"), tools), 0, 0);
    toolsLayout->addWidget(dnMaster, 0, 1, 1, 2);
    toolsLayout->addWidget(new QLabel(QStringLiteral("从表"), tools), 1, 0);
    toolsLayout->addWidget(dnSalve, 1, 1, 1, 2);
    toolsLayout->addWidget(new QLabel(QStringLiteral("表"), tools), 2, 0);
    toolsLayout->addWidget(cbbTableName, 2, 1);
    toolsLayout->addWidget(btnConnTable, 2, 2);
    toolsLayout->addWidget(new QLabel(QStringLiteral("键"), tools), 3, 0);
    toolsLayout->addWidget(cbbFieldName, 3, 1);
    toolsLayout->addWidget(btnCompare, 3, 2);
    toolsLayout->setRowStretch(4, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("主表"), page), 0, 0);
    fields->addWidget(dbedtA, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("从表"), page), 1, 0);
    fields->addWidget(dbedtB, 1, 1);
    fields->addWidget(redtCompare, 2, 0, 1, 2);
    auto* lower = new QWidget;
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(fields, 1);
    lowerLayout->addWidget(tools);

    auto* grids = new QSplitter(Qt::Horizontal);
    grids->addWidget(dgA);
    grids->addWidget(dgB);
    auto* centre = new QSplitter(Qt::Vertical);
    centre->addWidget(grids);
    centre->addWidget(lower);
    // The grids take three parts of the vertical space and the lower fields and tools take two;
    // neither pane can be collapsed.
    centre->setStretchFactor(0, 3);
    centre->setStretchFactor(1, 2);
    centre->setChildrenCollapsible(false);

    auto* body = new QHBoxLayout;
    body->addWidget(buildKeyLists(true));
    body->addWidget(centre, 1);
    body->addWidget(buildKeyLists(false));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildTopBar());
    layout->addLayout(body, 1);
    return page;
}

// The caller's window must already have a layout, because the bar is appended to it at the bottom,
// below the tab widget.
void TfrmMergeCompare::buildStatusBar(QWidget* window) {
    auto* bar = new QStatusBar(window);
    bar->setObjectName("sbMain");
    bar->setSizeGripEnabled(false);
    // spMain is the only stretching pane; the five count panes and the progress bar keep their
    // minimum widths.
    spMain = statusPane(bar, "spMain", 1);
    spARecNum = statusPane(bar, "spARecNum", 0);
    spAFltNum = statusPane(bar, "spAFltNum", 0);
    spBRecNum = statusPane(bar, "spBRecNum", 0);
    spBFltNum = statusPane(bar, "spBFltNum", 0);
    spCompareDiff = statusPane(bar, "spCompareDiff", 0);
    pgsOprt = new QProgressBar(bar);
    pgsOprt->setObjectName("pgsOprt");
    pgsOprt->setMaximumWidth(160);
    pgsOprt->setValue(0);
    bar->addWidget(pgsOprt);
    window->layout()->addWidget(bar);
}

void TfrmMergeCompare::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

void TfrmMergeCompare::say(const QString& text) { spMain->setText(text); }

void TfrmMergeCompare::bedtAButtonClick() { chooseDatabaseFile(workspace_.dialogs(), this, bedtA); }
void TfrmMergeCompare::bedtBButtonClick() { chooseDatabaseFile(workspace_.dialogs(), this, bedtB); }

void TfrmMergeCompare::bbtnExChangeClick() {
    // The queries and connections are closed only when A is open. Because btnConnTableClick
    // reconnects only while conA is closed, the next connect opens the swapped files.
    if (conA.isOpen()) {
        adsA.close();
        adsB.close();
        conA.close();
        conB.close();
    }
    const QString a = bedtA->text();
    bedtA->setText(bedtB->text());
    bedtB->setText(a);
}

void TfrmMergeCompare::ListKeyColumns(db::Connection& connection, const std::string& table,
                                      std::vector<std::string>& list) {
    // The list is always emptied first, so a closed connection leaves it empty.
    list.clear();
    if (connection.isOpen()) list = business::ListKeyColumns(connection, table);
}

void TfrmMergeCompare::btnConnTableClick() {
    // All three texts must be non-empty after trimming, otherwise only a notice is shown.
    if (bedtA->text().trimmed().isEmpty() || bedtB->text().trimmed().isEmpty() ||
        cbbTableName->currentText().trimmed().isEmpty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("请设置表参数"));
        return;
    }
    try {
        // The files are opened only while conA is closed; as long as it stays open, edits to
        // either path box have no effect.
        if (!conA.isOpen()) {
            connectFile(conA, resolvePath(bedtA->text(), workspace_.programFolder()));
            connectFile(conB, resolvePath(bedtB->text(), workspace_.programFolder()));
        }
        // The key and the bound column are cleared before the table check, so a failing check
        // leaves no key from the earlier table.
        FKeyField.clear();
        boundColumn_ = -1;
        showBoundFields();
        // The check uses FTableName, not the combo text, so text typed without Enter or a list
        // choice is not yet the table.
        const std::string table = business::RequireComparableTable(conA, conB, FTableName);
        std::vector<std::string> keys;
        ListKeyColumns(conA, table, keys);
        cbbFieldName->clear();
        for (const auto& k : keys) cbbFieldName->addItem(q(k));
        // The first key column is preselected; with none, the index is -1, FKeyField stays empty
        // and neither query is sorted.
        cbbFieldName->setCurrentIndex(keys.empty() ? -1 : 0);
        FKeyField = s(cbbFieldName->currentText());
        {
            // Both pauses are held for this block only, which ends after both queries are reopened
            // and sorted.
            db::NotificationPause pauseA(adsA), pauseB(adsB);
            adsA.close();
            adsB.close();
            const std::string select = "SELECT * FROM " + db::quoteName(table);
            adsB.open(select);
            adsA.open(select);
            if (!FKeyField.empty()) {
                // The key is wrapped in brackets, so a key Code becomes the sort text [Code].
                adsB.setSort("[" + FKeyField + "]");
                adsA.setSort("[" + FKeyField + "]");
            }
        }
        // The counts are read after the notification block has ended, from the reopened queries.
        spARecNum->setText(QStringLiteral("表A:") + QString::number(adsA.rowCount()));
        spBRecNum->setText(QStringLiteral("表B:") + QString::number(adsB.rowCount()));
        fillUpdateLists();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmMergeCompare::cbbTableNameSelect() {
    FTableName = s(cbbTableName->currentText().trimmed());
    btnConnTableClick();
}

void TfrmMergeCompare::cbbTableNameKeyUp(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const QString typed = cbbTableName->currentText().trimmed();
    FTableName = s(typed);
    // The search is exact and case sensitive, so typing course adds a new item next to Course.
    if (cbbTableName->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        cbbTableName->addItem(typed);
    btnConnTableClick();
}

// Orders both tables by the chosen column; the compare key stays the one of the connect.
void TfrmMergeCompare::cbbFieldNameChange() {
    // This does nothing before a connect has opened adsA.
    if (!adsA.isActive()) return;
    try {
        // Both sides get the same order text, and a rejected sort is reported instead of being
        // passed up.
        const std::string order = "[" + s(cbbFieldName->currentText()) + "]";
        adsA.setSort(order);
        adsB.setSort(order);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmMergeCompare::btnCompareClick() {
    // Both queries must be open, otherwise the click is ignored.
    if (!adsA.isActive() || !adsB.isActive()) return;
    // The button is disabled for the run. Because the catch below does not rethrow, the lines
    // after it re-enable the button and resume the grids on both success and failure.
    btnCompare->setEnabled(false);
    widgets::BusyCursor busy;
    const QStringList marks = {"*", "=", "!>", "<!", "all"};
    // The five buttons first get their bare marks, so after a failed compare they show no stale
    // counts.
    for (int i = 0; i < marks.size(); ++i) rgCompButtons_->button(i)->setText(marks[i]);
    dgA->suspendUpdates();
    dgB->suspendUpdates();
    try {
        cbbTableA->setText(QStringLiteral("A：") + bedtA->text() + "(" + q(FTableName) + ")");
        cbbTableB->setText(QStringLiteral("B：") + bedtB->text() + "(" + q(FTableName) + ")");
        redtCompare->clear();
        cklTableAItem->clear();
        cklTableBItem->clear();
        cklComp->clear();
        keysABackup_.clear();
        keysBBackup_.clear();
        // The result is dropped before the run, so a throwing CompareRows leaves compareResult()
        // returning null.
        compare_.reset();
        if (!FKeyField.empty()) {
            // The order is set back to the connect key, which undoes any other order chosen
            // through cbbFieldNameChange.
            adsA.setSort("[" + FKeyField + "]");
            adsB.setSort("[" + FKeyField + "]");
        }
        // The range is the row count of both sides; for example, 120 rows in A and 118 in B give
        // 238. After the compare the bar is set to the end, and at the end of this method it goes
        // back to 0.
        pgsOprt->setRange(0, adsA.rowCount() + adsB.rowCount());
        compare_ = business::CompareRows(adsA, adsB, FTableName, FKeyField, FCompareTable);
        pgsOprt->setValue(pgsOprt->maximum());
        const auto& c = *compare_;
        // Full copies of both key lists are kept apart from compare_ for later use.
        keysABackup_ = c.keysA;
        keysBBackup_ = c.keysB;
        fillKeyList(cklTableBItem, c.keysB);
        fillKeyList(cklTableAItem, c.keysA);
        fillCompareList();
        spCompareDiff->setText(q(c.DifferenceCountText()));
        QStringList lines;
        for (const auto& d : c.differences) lines << q(d);
        redtCompare->setPlainText(lines.join('\n'));

        // size_t is cast to qulonglong so that QString::number gets a matching overload.
        const auto count = [](std::size_t n) { return QString::number(static_cast<qulonglong>(n)); };
        rgCompButtons_->button(0)->setText("*   " + count(c.unequal.size()));
        rgCompButtons_->button(1)->setText("=   " + count(c.equal.size()));
        rgCompButtons_->button(2)->setText("!>  " + count(c.onlyInB.size()));
        rgCompButtons_->button(3)->setText("<!  " + count(c.onlyInA.size()));
        rgCompButtons_->button(4)->setText("All " + count(c.lines.size()));
        const QString caption = ckbHideEqual->text();
        // Only the text before the first space is kept, and then the column count is appended. For
        // example, a caption Hide   共12列. with 7 fields becomes Hide   共7列. With no space, indexOf
        // gives -1, and left(-1) keeps the whole caption.
        ckbHideEqual->setText(caption.left(caption.indexOf(' ')) + QStringLiteral("   共") +
                              QString::number(FCompareTable.fieldCount()) + QStringLiteral("列."));
        ckbHideEqual->setChecked(false);
        nedtCheckCount->setValue(0);
        rgCompButtons_->button(4)->setChecked(true);
        // setChecked does not emit idClicked, so the handler for the All button (id 4) is called
        // directly.
        rgCompChanging(4);
        say(q(c.StatusText()));
    } catch (const std::exception& e) {
        showError(e);
    }
    dgA->resumeUpdates();
    dgB->resumeUpdates();
    // The update tab is shown even when the compare failed.
    pcMain->setCurrentIndex(1);
    btnCompare->setEnabled(true);
    pgsOprt->setValue(0);
}

}  // namespace windows::tools
