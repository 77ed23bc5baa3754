// Tab "课表合并" of the merge window: B's log with its filters, the replay into A, A's log
// with its status filter; and the rebuild of B's log from B's placed cells.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "business/timetable_merge.h"
#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"
#include "windows/tools/crcs_merge_window.h"
#include "windows/tools/merge_window_parts.h"

namespace windows::tools {

namespace {

// Adds each value of the column over the rows shown that the list lacks; never empties it.
void addValues(QComboBox* list, const db::RowSet& rows, const char* column) {
    // A closed row set adds nothing and leaves the list untouched.
    if (!rows.isActive()) return;
    // The blocker stops currentTextChanged while items are added and the text is restored;
    // otherwise the filter handlers would run partway through the fill.
    const QSignalBlocker quiet(list);
    // The chosen text is saved and set back at the end, so the filter in force stays chosen after
    // new values arrive.
    const QString text = list->currentText();
    for (const auto& value : rows.columnTexts(rows.fieldIndex(column)))
        if (list->findText(q(value), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            list->addItem(q(value));
    list->setCurrentText(text);
}

// "日记无法存入" once after the run rather than a box per line, naming the first lines of B.
QString notStoredText(const business::TReplayResult& result) {
    // At most ten IDs are named. For example, 13 lines not stored give the count 13, ten IDs and
    // then "…".
    constexpr int kNamed = 10;
    QStringList ids;
    for (const auto& r : result.replayed)
        if (!r.logged && ids.size() < kNamed) ids << QString::number(r.line.id);
    if (result.notLogged > kNamed) ids << QStringLiteral("…");
    return QString::fromUtf8(business::kResultNotStored) +
           QStringLiteral("：%1 条合并结果（从表日志 ID %2）")
               .arg(result.notLogged)
               .arg(ids.join(", "));
}

// A filter list: its first entry, empty, asks nothing.
QComboBox* filterList(QWidget* parent, const char* name) {
    QComboBox* box = comboBox(parent, name, true);
    box->addItem(QString());
    return box;
}

// Widths in characters of the log's columns, so that the texts that matter show whole.
void setLogWidths(widgets::DataGrid* grid) {
    const int widths[] = {7, 13, 8, 8, 12, 8, 7, 7, 7, 7, 7, 7, 40, 22, 12, 30, 6};
    for (int c = 0; c < static_cast<int>(std::size(widths)); ++c) grid->setColumnWidthChars(c, widths[c]);
}

// What became of the lines, by kind, in the order the kinds first came up.
QString outcomesText(const business::TReplayResult& result) {
    // A linear search over a small vector keeps the order in which statuses first appear. For
    // example, the statuses X, Y, X give "X：2 条" and then "Y：1 条".
    std::vector<std::pair<std::string, int>> kinds;
    for (const auto& r : result.replayed) {
        auto kind = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const auto& k) { return k.first == r.status; });
        if (kind == kinds.end())
            kinds.emplace_back(r.status, 1);
        else
            ++kind->second;
    }
    QStringList lines{q(result.Summary()) + QStringLiteral("。")};
    // When no line was replayed, the summary is followed by a note that there was nothing to
    // merge.
    if (kinds.empty()) lines << QStringLiteral("没有需要合并的排课操作。");
    for (const auto& [status, count] : kinds)
        lines << QStringLiteral("%1：%2 条").arg(q(status)).arg(count);
    return lines.join('\n');
}

QString shownCount(const db::RowSet& rows) {
    return QStringLiteral("过滤信息 ") + QString::number(rows.rowCount()) + QStringLiteral(" 条!");
}

}  // namespace

QWidget* TfrmCrcsMerge::buildLogPage() {
    auto* page = new QWidget;
    page->setObjectName("tsCCLog");
    cbbLogModule = filterList(page, "cbbLogModule");
    cbbLogOper = filterList(page, "cbbLogOper");
    cbbLogOpa = filterList(page, "cbbLogOpa");
    cbbCCLogOperStatus = filterList(page, "cbbCCLogOperStatus");
    cbbCCLogOperStatus->setMinimumContentsLength(20);
    // A change in any of B's three lists re-applies the whole three-part filter to B's log; the
    // status list filters only A's log.
    for (QComboBox* box : {cbbLogModule, cbbLogOper, cbbLogOpa})
        connect(box, &QComboBox::currentTextChanged, this, &TfrmCrcsMerge::actCCLogSelectExecute);
    connect(cbbCCLogOperStatus, &QComboBox::currentTextChanged, this,
            &TfrmCrcsMerge::actCCLogASelectExecute);
    bbtnMerge = new QPushButton(QStringLiteral("合并"), page);
    bbtnMerge->setObjectName("bbtnMerge");
    connect(bbtnMerge, &QPushButton::clicked, this, &TfrmCrcsMerge::actMergeExecute);
    // The log grids are not sortable, so a title click leaves the ID order of the query in place.
    dgCCLogB = grid(adsCCLogB, "dgCCLogB", false);
    dgCCLogA = grid(adsCCLogA, "dgCCLogA", false);
    setLogWidths(dgCCLogB);
    setLogWidths(dgCCLogA);
    // Only the row is passed on; the handler reads that line's 参数1.
    connect(dgCCLogA, &QTableView::clicked, this,
            [this](const QModelIndex& at) { dgCCLogACellClick(at.row()); });

    auto* slave = new QWidget;
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("从表的合并信息："), slave));
    for (auto [caption, box] : {std::pair{"模块", cbbLogModule}, {"操作", cbbLogOper}, {"人员", cbbLogOpa}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), slave));
        filters->addWidget(box);
    }
    filters->addStretch();
    filters->addWidget(bbtnMerge);
    auto* slaveLayout = new QVBoxLayout(slave);
    slaveLayout->setContentsMargins(0, 0, 0, 0);
    slaveLayout->addLayout(filters);
    slaveLayout->addWidget(dgCCLogB, 1);

    auto* master = new QWidget;
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("主表合并后的信息："), master));
    statusRow->addWidget(new QLabel(QStringLiteral("状态"), master));
    statusRow->addWidget(cbbCCLogOperStatus);
    statusRow->addStretch();
    auto* masterLayout = new QVBoxLayout(master);
    masterLayout->setContentsMargins(0, 0, 0, 0);
    masterLayout->addLayout(statusRow);
    masterLayout->addWidget(dgCCLogA, 1);

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(slave);
    split->addWidget(master);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

void TfrmCrcsMerge::actCCLogCBInitExecute() {
    // This runs on each connect; values already listed stay, and new ones from B's log are added.
    addValues(cbbLogModule, adsCCLogB, "模块");
    addValues(cbbLogOper, adsCCLogB, "操作");
    addValues(cbbLogOpa, adsCCLogB, "人员");
}

void TfrmCrcsMerge::actCCLogSelectExecute() {
    // Before connecting, the lists can still change, but there is no row set to filter yet.
    if (!adsCCLogB.isActive()) return;
    try {
        // setFilter builds the filter from all three lists at once, and setFiltered(true) then
        // applies it to B's log.
        adsCCLogB.setFilter(business::LogFilterText(
            {s(cbbLogModule->currentText()), s(cbbLogOper->currentText()), s(cbbLogOpa->currentText())}));
        adsCCLogB.setFiltered(true);
        // The status pane shows how many of B's log rows are left after the filter.
        spMain->setText(shownCount(adsCCLogB));
    } catch (const std::exception& e) {
        showError(e);
    }
}

// A's log is reloaded so that lines written by a replay show; it is opened here if connecting has
// not opened it yet.
void TfrmCrcsMerge::actCCLogACBInitExecute() {
    if (adsCCLogA.isActive())
        adsCCLogA.requery();  // keeps its filter
    else
        adsCCLogA.open("SELECT * FROM CCLog ORDER BY ID");
    // Statuses are gathered after the reload, so statuses new from a replay join the list.
    addValues(cbbCCLogOperStatus, adsCCLogA, "状态");
}

void TfrmCrcsMerge::actCCLogASelectExecute() {
    if (!adsCCLogA.isActive()) return;
    try {
        adsCCLogA.setFilter(business::StatusFilterText(s(cbbCCLogOperStatus->currentText())));
        adsCCLogA.setFiltered(true);
        spMain->setText(shownCount(adsCCLogA));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCrcsMerge::dgCCLogACellClick(int row) {
    // A row outside A's current rows is ignored.
    if (!adsCCLogA.isActive() || row < 0 || row >= adsCCLogA.rowCount()) return;
    try {
        // 参数1 is matched against 编号, not ID, and neither task row set moves when the value is
        // missing. Moving adsCTB also fires dsCrcTaskBDataChange, which moves adsCTA by B's ID; so
        // A's task row ends up decided by B's match, or on its last row.
        const std::string task = adsCCLogA.displayText(row, adsCCLogA.fieldIndex("参数1"));
        follow(adsCTA, "编号", task, false);
        follow(adsCTB, "编号", task, false);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCrcsMerge::actMergeInfoBuildExecute() {
    // The rebuild deletes B's existing log, so the user is asked first; a no returns before
    // anything changes.
    if (!workspace_.dialogs().confirm(this, QStringLiteral("日志管理信息"),
                                      QStringLiteral("将删除已有的操作日志列表，以生成合并信息表？")))
        return;
    // The button stays disabled for the whole run and is enabled again after success and after an
    // error alike.
    bbtnMergeInfoCreate->setEnabled(false);
    try {
        widgets::BusyCursor busy;
        // The rebuild works on B's connection directly, using the current department.
        const auto rebuilt = business::RebuildLogFromCells(aconB, workspace_.currentDept().FDept);
        spMain->setText(q(rebuilt.DeletedText()));
        // A kept count above zero makes the pane report the kept lines; otherwise it reports the
        // written ones.
        spMain->setText(q(rebuilt.kept > 0 ? rebuilt.KeptText() : rebuilt.WrittenText()));
        // B's log is reloaded so the rebuilt lines show, or opened if connecting has not opened it
        // yet.
        if (adsCCLogB.isActive())
            adsCCLogB.requery();
        else
            adsCCLogB.open("SELECT * FROM CCLog ORDER BY ID");
        // Switches to the log tab, at index 1, where the rebuilt lines can be filtered and merged.
        pcMain->setCurrentIndex(1);
    } catch (const std::exception& e) {
        showError(e);
    }
    bbtnMergeInfoCreate->setEnabled(true);
}

void TfrmCrcsMerge::actMergeExecute() {
    // The merge needs B's log open and A connected.
    if (!adsCCLogB.isActive() || !aconA.isOpen()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("未指定主库和从库"));
        return;
    }
    bbtnMerge->setEnabled(false);
    try {
        widgets::BusyCursor busy;
        // The filter is built from the same three texts that filter B's log; the source key for
        // the replay is made from B's connection and this filter.
        const business::TLogFilter filter{s(cbbLogModule->currentText()), s(cbbLogOper->currentText()),
                                          s(cbbLogOpa->currentText())};
        business::TLogReplay replay(aconA, business::ReplaySourceKey(aconB, filter),
                                    workspace_.currentDept().FDept);
        // The lines to replay are read from B's log row set, ReadMergeLines being given adsCCLogB.
        const auto result = replay.Replay(business::ReadMergeLines(adsCCLogB));
        QString status = q(result.Summary());
        if (result.resumedAfter > 0)
            status += QStringLiteral("（接续上次未完成的合并，从表日志 ID %1 及之前的行已合并）")
                          .arg(result.resumedAfter);
        spMain->setText(status);
        // The replay wrote through aconA, so A's log, timetable and tasks are reloaded before the
        // results are shown.
        actCCLogACBInitExecute();
        reopenCellsAndTasksOfA();
        workspace_.dialogs().information(this, QStringLiteral("合并结果"), outcomesText(result));
        // The not-stored note and any stop error each get their own box after the outcome box;
        // stoppedAt names the ID of B's log line where the run stopped.
        if (result.notLogged > 0)
            workspace_.dialogs().information(this, widgets::kMessageTitle, notStoredText(result));
        if (!result.error.empty())
            workspace_.dialogs().error(
                this, widgets::kMessageTitle,
                QStringLiteral("合并停在从表日志 ID %1：").arg(result.stoppedAt) + q(result.error));
    } catch (const std::exception& e) {
        showError(e);
    }
    bbtnMerge->setEnabled(true);
}

// The replay changed A's cells and counters behind the row sets' backs.
void TfrmCrcsMerge::reopenCellsAndTasksOfA() {
    // Only row sets that are already open are requeried; the counts are then refreshed, since the
    // replay can change how many rows A has.
    for (db::Query* rows : {&adsCCA, &adsCTA})
        if (rows->isActive()) rows->requery();
    showCounts();
}

}  // namespace windows::tools
