/*
 * Builds a check window with three tabs: a conflict list, a consistency check and a rewrite page.
 * Each check button turns a business::TCheckReport into rows of a GroupedCheckList through
 * fillReport. Each rewrite button runs RewriteTasks or RewriteTimetable, writes its summary and
 * opens that source's walk query in the upper grid. Moving in the upper grid reopens the lookup
 * query in the lower grid, keyed on the current row's key field, and shownSource_ records which
 * source's lookup applies. Exceptions from the business layer are caught and shown in an error
 * dialog.
 */
#include "windows/scheduling/check_crc_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "windows/window_parts.h"

namespace windows::scheduling {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Placed under a header with no lines of its own, and drawn untickable by fillReport.
const QString kNoProblem = QStringLiteral("未发现问题");

}  // namespace

// Both queries are built on the connection in the initializer list, before buildControls creates
// the grids bound to them.
TfrmCheckCrc::TfrmCheckCrc(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), FCheckSet(workspace.connection()),
      FReferSet(workspace.connection()) {
    setObjectName("frmCheckCrc");
    setWindowTitle(QStringLiteral("查错"));
    buildControls();
}

// The grids read the two sets: they go first.
TfrmCheckCrc::~TfrmCheckCrc() { delete pcCheckCrc; }

void TfrmCheckCrc::buildControls() {
    pcCheckCrc = named(new QTabWidget(this), "pcCheckCrc");
    // The lambda assigns the new list and button through its reference parameters, so the members
    // are set once the tab is added.
    auto page = [this](widgets::GroupedCheckList*& list, const char* listName, QPushButton*& button,
                       const char* buttonName, const QString& caption) {
        auto* widget = new QWidget(pcCheckCrc);
        list = named(new widgets::GroupedCheckList(widget), listName);
        button = named(new QPushButton(caption, widget), buttonName);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button);
        auto* layout = new QVBoxLayout(widget);
        layout->addWidget(list, 1);
        layout->addLayout(buttons);
        return widget;
    };
    pcCheckCrc->addTab(page(cklConflict, "cklConflict", bbtnConflict, "bbtnConflict", QStringLiteral("冲突检测&C")),
                       QStringLiteral("冲突检测"));
    pcCheckCrc->addTab(page(cklCheck, "cklCheck", bbtnCheck, "bbtnCheck", QStringLiteral("任务查错&C")),
                       QStringLiteral("查错"));
    pcCheckCrc->addTab(buildRebuildPage(), QStringLiteral("重写信息"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcCheckCrc);

    // These connections come after the pages are built, because the buttons exist only once the
    // page lambda has run.
    connect(bbtnConflict, &QPushButton::clicked, this, &TfrmCheckCrc::actConflictExecute);
    connect(bbtnCheck, &QPushButton::clicked, this, &TfrmCheckCrc::actCheckExecute);
    resize(720, 520);
}

QWidget* TfrmCheckCrc::buildRebuildPage() {
    auto* widget = new QWidget(pcCheckCrc);
    ckbModiCrcName = named(new QCheckBox(QStringLiteral("重命名排课班名"), widget), "ckbModiCrcName");
    ckbModiCrcNum = named(new QCheckBox(QStringLiteral("重设排课班人数"), widget), "ckbModiCrcNum");
    bbtnReBuildCPTCT = named(new QPushButton(QStringLiteral("重写任务"), widget), "bbtnReBuildCPTCT");
    bbtnReBuildCrc = named(new QPushButton(QStringLiteral("重写课表"), widget), "bbtnReBuildCrc");
    bbtnReBuildAll = named(new QPushButton(QStringLiteral("重写所有信息&R"), widget), "bbtnReBuildAll");
    lblReBuild = named(new QLabel(widget), "lblReBuild");
    // The upper grid shows a rewrite's walked rows; the lower one shows the rows looked up for the
    // current upper row.
    dgCheck = named(new widgets::DataGrid(FCheckSet, widget), "dgCheck");
    dgCheckRefer = named(new widgets::DataGrid(FReferSet, widget), "dgCheckRefer");
    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ckbModiCrcName, ckbModiCrcNum, bbtnReBuildCPTCT,
                                                      bbtnReBuildCrc, bbtnReBuildAll})
        tools->addWidget(w);
    tools->addStretch();
    auto* split = new QSplitter(Qt::Vertical, widget);
    split->addWidget(dgCheck);
    split->addWidget(dgCheckRefer);
    // The upper grid takes three parts of the height, the lower grid one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(tools);
    layout->addWidget(lblReBuild);
    layout->addWidget(split, 1);

    connect(bbtnReBuildCPTCT, &QPushButton::clicked, this, &TfrmCheckCrc::bbtnReBuildCPTCTClick);
    connect(bbtnReBuildCrc, &QPushButton::clicked, this, &TfrmCheckCrc::bbtnReBuildCrcClick);
    connect(bbtnReBuildAll, &QPushButton::clicked, this, &TfrmCheckCrc::actReBuildAllExecute);
    // The rows the walked row reads follow it.
    connect(&dgCheck->rowSetModel(), &widgets::RowSetModel::currentRowChanged, this, &TfrmCheckCrc::showReferRows);
    return widget;
}

// Headers open and close their section; every line comes ticked, to be unticked when seen to.
// A section without a line says so, in a line that takes no tick.
void TfrmCheckCrc::fillReport(widgets::GroupedCheckList& list, const business::TCheckReport& report) {
    list.clear();
    QStringList items;
    std::vector<int> clean;
    // Example: a report of header "A", line "x", header "B" gives the items "//A", "x", "//B" and
    // kNoProblem, and clean holds 3, because "B" is the last entry.
    for (std::size_t i = 0; i < report.size(); ++i) {
        items << (report[i].isHeader ? QStringLiteral("//") : QString()) + q(report[i].text);
        if (report[i].isHeader && (i + 1 == report.size() || report[i + 1].isHeader)) {
            // The index is taken before the append, and the list was cleared first, so it equals
            // the list row that this line gets.
            clean.push_back(static_cast<int>(items.size()));
            items << kNoProblem;
        }
    }
    list.addItems(items);
    for (int r = 0; r < list.count(); ++r) {
        if (list.isHeader(r)) continue;
        QListWidgetItem* item = list.item(r);
        if (std::find(clean.begin(), clean.end(), r) == clean.end()) {
            item->setCheckState(Qt::Checked);
            continue;
        }
        // Removing the check-state data takes the check box away, and enabled-only flags keep the
        // row from being selected or ticked; it is also greyed.
        item->setData(Qt::CheckStateRole, QVariant());
        item->setFlags(Qt::ItemIsEnabled);
        item->setForeground(list.palette().color(QPalette::Disabled, QPalette::Text));
    }
}

void TfrmCheckCrc::actConflictExecute() {
    widgets::BusyCursor busy;
    try {
        fillReport(*cklConflict,
                   business::ConflictList(workspace_.connection(), workspace_.currentTerm().FUndecidedTeacher));
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmCheckCrc::actCheckExecute() {
    // The button stays off for the whole check, and comes back on after the inner scope has
    // restored the cursor.
    bbtnCheck->setEnabled(false);
    {
        widgets::BusyCursor busy;
        // The list is cleared before the check, so a check that throws leaves an empty list rather
        // than the previous results.
        cklCheck->clear();
        try {
            fillReport(*cklCheck, business::ConsistencyCheck(workspace_.connection()));
        } catch (const std::exception& e) {
            workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        }
    }
    bbtnCheck->setEnabled(true);
}

// The "all" button runs the task rewrite first, then the timetable rewrite.
void TfrmCheckCrc::bbtnReBuildCPTCTClick() { rewrite({Rewrite::Tasks}); }
void TfrmCheckCrc::bbtnReBuildCrcClick() { rewrite({Rewrite::Timetable}); }
void TfrmCheckCrc::actReBuildAllExecute() { rewrite({Rewrite::Tasks, Rewrite::Timetable}); }

void TfrmCheckCrc::rewrite(std::initializer_list<Rewrite> rewrites) {
    // Only the "all" button is disabled during a rewrite.
    bbtnReBuildAll->setEnabled(false);
    QStringList summaries;
    {
        widgets::BusyCursor busy;
        try {
            // An exception stops the loop; the summaries of rewrites already done are in the
            // label, since it is set after each one.
            for (const Rewrite r : rewrites) {
                if (r == Rewrite::Tasks) {
                    const auto result = business::RewriteTasks(workspace_.connection(), ckbModiCrcName->isChecked(),
                                                               ckbModiCrcNum->isChecked());
                    summaries << q(business::TasksRewriteSummary(result));
                    // Each rewrite reopens the upper grid, so after "all" it shows the timetable
                    // source.
                    showRows(business::kTaskRewriteSource);
                } else {
                    const auto result = business::RewriteTimetable(workspace_.connection());
                    summaries << q(business::TimetableRewriteSummary(result));
                    showRows(business::kTimetableRewriteSource);
                }
                lblReBuild->setText(summaries.join(QStringLiteral("\n")));
            }
        } catch (const std::exception& e) {
            workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        }
    }
    bbtnReBuildAll->setEnabled(true);
}

void TfrmCheckCrc::showRows(const business::TRewriteSource& source) {
    // The pointer is kept so that later row changes know which lookup and key field to use.
    shownSource_ = &source;
    FCheckSet.open(source.walk);
    FCheckSet.first();
    // The lower grid is refreshed here directly, after first() has placed the upper set on its
    // first row.
    showReferRows();
}

void TfrmCheckCrc::showReferRows() {
    // With no source, a closed or empty upper set, or no current row, the lower grid is closed
    // rather than left on stale rows.
    if (!shownSource_ || !FCheckSet.isActive() || FCheckSet.isEmpty() || FCheckSet.eof()) {
        FReferSet.close();
        return;
    }
    try {
        // The lookup takes one parameter, the current upper row's value in the source's key field.
        FReferSet.open(shownSource_->lookup, {FCheckSet[shownSource_->keyField].value()});
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

}  // namespace windows::scheduling
