/*
 * Lays out the merge window and keeps the paired row sets of A and B in step. The constructor
 * builds a top bar with term, department, the two paths and the buttons, then five tabs of grids
 * and a status bar of count panes. actConDBExecute connects both files once, opens every row set
 * not yet open, fills the log filters, shows the counts and lines A up with B's current timetable
 * row. After that, each move in B's timetable or task rows calls follow, which moves A to the row
 * with the same ID. The exchange button closes all row sets and both connections before it swaps
 * the paths, so the next connect opens the swapped files.
 */
#include "windows/tools/crcs_merge_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data_module.h"
#include "widgets/data_grid.h"
#include "widgets/record_navigator.h"
#include "widgets/window_geometry.h"
#include "windows/tools/merge_compare_window.h"
#include "windows/tools/merge_window_parts.h"

namespace windows::tools {

namespace {

// Two widgets in a splitter that never lets either collapse to nothing; buildTimetablePage nests
// three of these to make its two-by-two grid layout.
QSplitter* sideBySide(QWidget* left, QWidget* right, Qt::Orientation orientation = Qt::Horizontal) {
    auto* split = new QSplitter(orientation);
    split->addWidget(left);
    split->addWidget(right);
    split->setChildrenCollapsible(false);
    return split;
}

// A grid with its row navigator above it.
QWidget* withNavigator(QWidget* navigator, QWidget* grid) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    return box;
}

}  // namespace

TfrmCrcsMerge::TfrmCrcsMerge(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName("frmCrcsMerge");
    setWindowTitle(QStringLiteral("合并"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(buildTopBar());

    pcMain = new QTabWidget(this);
    pcMain->setObjectName("pcMain");
    pcMain->addTab(buildTimetablePage(), QStringLiteral("课表"));
    pcMain->addTab(buildLogPage(), QStringLiteral("课表合并"));
    // The three pair pages share buildPairPage; only the 排课计划 page passes navigator slots, so only
    // its grids get a navigator above them.
    pcMain->addTab(buildPairPage(dgCPA, adsCPA, "dgCPA", dgCPB, adsCPB, "dgCPB"), QStringLiteral("开课计划"));
    pcMain->addTab(buildPairPage(dgCPTA, adsCPTA, "dgCPTA", dgCPTB, adsCPTB, "dgCPTB"),
                   QStringLiteral("开课任务"));
    pcMain->addTab(buildPairPage(dgCTA, adsCTA, "dgCTA", dgCTB, adsCTB, "dgCTB", &dnCTA, "dnCTA", &dnCTB, "dnCTB"),
                   QStringLiteral("排课计划"));
    layout->addWidget(pcMain, 1);
    buildStatusBar();

    // A row of B chosen brings the same row of A, and the task its cell names.
    adsCCB.subscribe([this](db::RowSetChange change, int) {
        // Both a new current row and a Reset (open, requery or close) re-run the follow, so A
        // lines up again after B's rows are reloaded.
        if (change == db::RowSetChange::CurrentRow || change == db::RowSetChange::Reset)
            dsCurriculumBDataChange();
    });
    adsCTB.subscribe([this](db::RowSetChange change, int) {
        if (change == db::RowSetChange::CurrentRow || change == db::RowSetChange::Reset)
            dsCrcTaskBDataChange();
    });
    resize(1200, 760);
}

// The grids and navigators go before the row sets they show.
TfrmCrcsMerge::~TfrmCrcsMerge() {
    // Deleting the tab widget deletes every page, grid and navigator while the row-set members
    // still exist; members are destroyed only after this body.
    delete pcMain;
}

void TfrmCrcsMerge::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // shown_ limits FormShow to the first show; otherwise each later show would add another item
    // to the term and department lists.
    if (!shown_) FormShow();
}

void TfrmCrcsMerge::FormShow() {
    shown_ = true;
    // An empty FDept is shown as 教务处 in the department list.
    const std::string dept = workspace_.currentDept().FDept;
    cbbCurrentTerm->addItem(q(workspace_.currentTerm().FTermCode));
    cbbCurrentDept->addItem(dept.empty() ? QStringLiteral("教务处") : q(dept));
}

QWidget* TfrmCrcsMerge::buildTopBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cbbCurrentTerm = comboBox(bar, "cbbCurrentTerm", false);
    cbbCurrentTerm->setMinimumContentsLength(5);
    cbbCurrentDept = comboBox(bar, "cbbCurrentDept", false);
    cbbCurrentDept->setMinimumContentsLength(8);
    // pathBox starts each box with its default path and runs the given handler when its button is
    // pressed.
    bedtA = pathBox(bar, "bedtA", kDefaultPathA, [this] { bedtAButtonClick(); });
    bedtB = pathBox(bar, "bedtB", kDefaultPathB, [this] { bedtBButtonClick(); });
    // Creates a button on the bar and connects its click to the given member handler, which keeps
    // the three button lines short.
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption,
                            void (TfrmCrcsMerge::*handler)()) {
        b = new QPushButton(caption, bar);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(bbtnExchange, "bbtnExchange", QStringLiteral("<=>"), &TfrmCrcsMerge::bbtnExchangeClick);
    button(bbtnConTable, "bbtnConTable", QStringLiteral("连接&C"), &TfrmCrcsMerge::actConDBExecute);
    button(btnMerge, "btnMerge", QStringLiteral("比较合并&O"), &TfrmCrcsMerge::btnMergeClick);
    row->addWidget(cbbCurrentTerm);
    row->addWidget(cbbCurrentDept);
    row->addWidget(new QLabel(QStringLiteral("主库A  "), bar));
    row->addWidget(bedtA, 1);
    row->addWidget(bbtnExchange);
    row->addWidget(new QLabel(QStringLiteral("从库B  "), bar));
    row->addWidget(bedtB, 1);
    row->addWidget(bbtnConTable);
    row->addWidget(btnMerge);
    return bar;
}

// Every grid is editable and unwrapped, and any write it cannot store reaches an error box; a
// sortable grid asks the workspace to sort by the column whose title was clicked.
widgets::DataGrid* TfrmCrcsMerge::grid(db::Query& rows, const char* name, bool sortable) {
    auto* g = new widgets::DataGrid(rows);
    g->setObjectName(name);
    g->setEditable(true);
    g->setWordWrap(false);
    connect(&g->rowSetModel(), &widgets::RowSetModel::writeFailed, this,
            [this](const QString& message) {
                workspace_.dialogs().error(this, widgets::kMessageTitle, message);
            });
    if (sortable)
        connect(g, &widgets::DataGrid::titleClicked, this,
                [this, g](int column) { workspace_.SortGridByColumn(*g, column); });
    return g;
}

QWidget* TfrmCrcsMerge::buildTimetablePage() {
    auto* page = new QWidget;
    dgCurriculumA = grid(adsCCA, "dgCurriculumA", true);
    dgCurriculumB = grid(adsCCB, "dgCurriculumB", true);
    dgCrcTaskA = grid(adsCTA, "dgCrcTaskA", true);
    dgCrcTaskB = grid(adsCTB, "dgCrcTaskB", true);
    // Only the column is passed on; the handler moves A's grid to that column on A's current row,
    // which follow has already lined up with B.
    connect(dgCurriculumB, &QTableView::clicked, this,
            [this](const QModelIndex& at) { dgCurriculumBCellClick(at.column()); });
    connect(dgCrcTaskB, &QTableView::clicked, this,
            [this](const QModelIndex& at) { dgCrcTaskBCellClick(at.column()); });

    dcbbCrcTaskID = new QLineEdit(page);
    dcbbCrcTaskID->setObjectName("dcbbCrcTaskID");
    dcbbCrcTaskID->setMaximumWidth(120);
    // editingFinished fires once per finished edit rather than on each keystroke, so B's row is
    // written at most once per edit.
    connect(dcbbCrcTaskID, &QLineEdit::editingFinished, this, &TfrmCrcsMerge::dcbbCrcTaskIDChange);
    bbtnMergeInfoCreate = new QPushButton(QStringLiteral("从表生成合并信息&B"), page);
    bbtnMergeInfoCreate->setObjectName("bbtnMergeInfoCreate");
    connect(bbtnMergeInfoCreate, &QPushButton::clicked, this, &TfrmCrcsMerge::actMergeInfoBuildExecute);

    auto* grids = sideBySide(sideBySide(dgCurriculumA, dgCurriculumB),
                             sideBySide(dgCrcTaskA, dgCrcTaskB), Qt::Vertical);
    // A 3 to 2 stretch gives the timetable grids more height than the task grids.
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("从表排课任务编号"), page));
    bottom->addWidget(dcbbCrcTaskID);
    bottom->addStretch();
    bottom->addWidget(bbtnMergeInfoCreate);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grids, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget* TfrmCrcsMerge::buildPairPage(widgets::DataGrid*& gridA, db::Query& rowsA, const char* nameA,
                                      widgets::DataGrid*& gridB, db::Query& rowsB, const char* nameB,
                                      widgets::RecordNavigator** navA, const char* navNameA,
                                      widgets::RecordNavigator** navB, const char* navNameB) {
    auto* page = new QWidget;
    gridA = grid(rowsA, nameA, true);
    gridB = grid(rowsB, nameB, true);
    QWidget* left = gridA;
    QWidget* right = gridB;
    // Navigators are made only when both slots are given; each is stacked above its grid by
    // withNavigator.
    if (navA && navB) {
        *navA = new widgets::RecordNavigator(rowsA, workspace_.dialogs());
        (*navA)->setObjectName(navNameA);
        *navB = new widgets::RecordNavigator(rowsB, workspace_.dialogs());
        (*navB)->setObjectName(navNameB);
        left = withNavigator(*navA, gridA);
        right = withNavigator(*navB, gridB);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sideBySide(left, right));
    return page;
}

void TfrmCrcsMerge::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName("sbMain");
    bar->setSizeGripEnabled(false);
    spMain = statusPane(bar, "spMain", 1);
    for (auto [pane, name] : {std::pair{&spCPA, "spCPA"}, {&spCPB, "spCPB"}, {&spCPTA, "spCPTA"},
                              {&spCPTB, "spCPTB"}, {&spCTA, "spCTA"}, {&spCTB, "spCTB"},
                              {&spCCA, "spCCA"}, {&spCCB, "spCCB"}})
        *pane = statusPane(bar, name, 0);
    // Adds the bar to the window's top-level layout made in the constructor, below the tabs; so
    // this must run after that layout and the tab widget are added.
    layout()->addWidget(bar);
}

// The box text is resolved against the program folder by resolvePath.
std::string TfrmCrcsMerge::pathA() const { return resolvePath(bedtA->text(), workspace_.programFolder()); }
std::string TfrmCrcsMerge::pathB() const { return resolvePath(bedtB->text(), workspace_.programFolder()); }

void TfrmCrcsMerge::bedtAButtonClick() { chooseDatabaseFile(workspace_.dialogs(), this, bedtA); }
void TfrmCrcsMerge::bedtBButtonClick() { chooseDatabaseFile(workspace_.dialogs(), this, bedtB); }

void TfrmCrcsMerge::bbtnExchangeClick() {
    // The row sets close before their connections. Nothing closes when A is not open, so B is
    // closed here only together with A.
    if (aconA.isOpen()) {
        closeRowSets();
        aconA.close();
        aconB.close();
    }
    const QString a = bedtA->text();
    bedtA->setText(bedtB->text());
    bedtB->setText(a);
}

void TfrmCrcsMerge::actConDBExecute() {
    // Trimming means a path box holding only spaces counts as empty.
    if (bedtA->text().trimmed().isEmpty() || bedtB->text().trimmed().isEmpty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("未指定主库和从库"));
        return;
    }
    // Once A is open, a changed path waits for the exchange button to close both.
    if (!aconA.isOpen()) {
        // The connect result only decides whether a note is added to the status pane; the try
        // block below runs even when a connection failed.
        if (app::ConnectToDataFile(aconA, pathA(), " "))
            spMain->setText(spMain->text() + QStringLiteral(" 主表A已连接。"));
        if (app::ConnectToDataFile(aconB, pathB(), " "))
            spMain->setText(spMain->text() + QStringLiteral(" 从表B已连接。"));
    }
    try {
        // Order matters: the row sets open first, because the log filter lists read B's log, A's
        // log is then requeried, the counts read rowCount, and the last step lines A up with B's
        // current row.
        openRowSets();
        actCCLogCBInitExecute();
        actCCLogACBInitExecute();
        showCounts();
        dsCurriculumBDataChange();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCrcsMerge::openRowSets() {
    const std::pair<db::Query*, const char*> sets[] = {
        {&adsCPA, "CoursePlan"},     {&adsCPB, "CoursePlan"}, {&adsCPTA, "CoursePlanTask"},
        {&adsCPTB, "CoursePlanTask"}, {&adsCTA, "CrcTask"},    {&adsCTB, "CrcTask"},
        {&adsCCA, "Curriculum"},     {&adsCCB, "Curriculum"}, {&adsCCLogA, "CCLog"},
        {&adsCCLogB, "CCLog"},
    };
    // Only row sets that are not active are opened, so a second connect keeps the open ones as
    // they are. Each one reads its whole table in ID order.
    for (auto [rows, table] : sets)
        if (!rows->isActive()) rows->open(std::string("SELECT * FROM ") + table + " ORDER BY ID");
}

void TfrmCrcsMerge::closeRowSets() {
    for (db::Query* rows : {&adsCPA, &adsCPB, &adsCPTA, &adsCPTB, &adsCTA, &adsCTB, &adsCCA, &adsCCB,
                            &adsCCLogA, &adsCCLogB})
        rows->close();
}

// Each pane pairs a short label with the row count of its row set, for example CCB:412.
void TfrmCrcsMerge::showCounts() {
    const std::pair<QLabel*, std::pair<const char*, db::Query*>> panes[] = {
        {spCPA, {"CPA:", &adsCPA}},   {spCPB, {"CPB:", &adsCPB}}, {spCPTA, {"CPTA:", &adsCPTA}},
        {spCPTB, {"CPTB:", &adsCPTB}}, {spCTA, {"CTA:", &adsCTA}}, {spCTB, {"CTB:", &adsCTB}},
        {spCCA, {"CCA:", &adsCCA}},   {spCCB, {"CCB:", &adsCCB}},
    };
    for (const auto& [pane, what] : panes)
        pane->setText(QString::fromUtf8(what.first) + QString::number(what.second->rowCount()));
}

void TfrmCrcsMerge::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

void TfrmCrcsMerge::btnMergeClick() {
    // Each click makes a new compare window. It is a child of this window but flagged as a
    // separate top-level window.
    auto* compare = new TfrmMergeCompare(workspace_, this);
    compare->setWindowFlag(Qt::Window);
    widgets::rememberWindowGeometry(*compare);
    compare->show();
}

bool TfrmCrcsMerge::follow(db::RowSet& rows, const char* column, const std::string& value, bool orLast) {
    // Returns false without moving for a closed or empty row set. With orLast, a missing value
    // moves the row set to its last row; for example, B's row with ID 57 and no ID 57 in A leaves
    // A on its last row.
    if (!rows.isActive() || rows.isEmpty()) return false;
    if (rows.locate(column, value)) return true;
    if (orLast) rows.last();
    return false;
}

void TfrmCrcsMerge::dsCurriculumBDataChange() {
    // Without a current row in B the box is cleared and nothing follows.
    const bool has = adsCCB.isActive() && !adsCCB.isEmpty() && !adsCCB.eof();
    dcbbCrcTaskID->setText(has ? q(adsCCB["排课任务编号"].asText()) : QString());
    if (!has) return;
    // A's timetable row follows by ID, or falls to A's last row when that ID is missing.
    follow(adsCCA, "ID", adsCCB["ID"].asText(), true);
    // B's task rows move to the task the cell names, or stay where they are. Moving adsCTB fires
    // its own subscription, which then lines up A's task rows too.
    if (!dcbbCrcTaskID->text().isEmpty()) follow(adsCTB, "ID", s(dcbbCrcTaskID->text()), false);
}

void TfrmCrcsMerge::dsCrcTaskBDataChange() {
    if (adsCTB.isActive() && !adsCTB.isEmpty() && !adsCTB.eof())
        follow(adsCTA, "ID", adsCTB["ID"].asText(), true);
}

void TfrmCrcsMerge::dgCurriculumBCellClick(int column) {
    if (!adsCCB.isActive()) return;
    // The index combines A's current row with the clicked column; it is invalid when A has no rows
    // or has fewer columns than the column clicked, and then nothing moves.
    const QModelIndex at = dgCurriculumA->model()->index(dgCurriculumA->currentIndex().row(), column);
    if (at.isValid()) dgCurriculumA->setCurrentIndex(at);
}

void TfrmCrcsMerge::dgCrcTaskBCellClick(int column) {
    if (!adsCTB.isActive()) return;
    const QModelIndex at = dgCrcTaskA->model()->index(dgCrcTaskA->currentIndex().row(), column);
    if (at.isValid()) dgCrcTaskA->setCurrentIndex(at);
}

// The edit box writes the task code into B's current cell.
void TfrmCrcsMerge::dcbbCrcTaskIDChange() {
    // Only a current row of B can take the code.
    if (!adsCCB.isActive() || adsCCB.isEmpty() || adsCCB.eof()) return;
    const std::string code = s(dcbbCrcTaskID->text().trimmed());
    // An unchanged code writes nothing, which covers editingFinished firing after
    // dsCurriculumBDataChange has set the same text.
    if (code == adsCCB["排课任务编号"].asText()) return;
    try {
        adsCCB["排课任务编号"].setText(code);
        adsCCB.post();
    } catch (const std::exception& e) {
        // cancel drops the pending edit, so B's row set does not stay in edit mode with a value it
        // could not store.
        adsCCB.cancel();
        showError(e);
    }
}

}  // namespace windows::tools
