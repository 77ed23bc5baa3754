/*
 * Builds a three-tab window for analysing class timetables over the workspace connection. The
 * first tab is an overall class crosstab grid. The second is a class page whose list marks classes
 * by AnalyseClassDays. The third is a lesson page with the distinct rows of vCrcClass, class,
 * course and teacher lists, and a generated lesson table that has a width choice and Excel export.
 * The class crosstab query adsQuery feeds dg1, dgCrcClass and the class page navigator, and
 * adsCrcPeriod feeds the lesson page's upper grid. Each show the program itself triggers reopens
 * both queries and refills the three lists; the lesson table is rebuilt only when its button is
 * pressed.
 */
#include "windows/views/analysis_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/data_grid.h"
#include "widgets/record_navigator.h"
#include "windows/window_parts.h"

namespace windows::views {

namespace {

// Shorthand that turns a std::string into a QString.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Checked and open to unticking when marked, else unchecked and greyed; either can be
// chosen, so a double click finds any class.
void addEntry(QListWidget& list, const QString& text, bool marked) {
    auto* item = new QListWidgetItem(text, &list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (marked ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    // Both kinds get a check state, so every item shows a box; only the marked ones let the user
    // untick it.
    item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    if (!marked) item->setForeground(list.palette().brush(QPalette::Disabled, QPalette::Text));
}

}  // namespace

// adsQuery and adsCrcPeriod are bound to the workspace connection here; adsCrcTemp gets its
// connection later, when Create is called.
TfrmAnalysis::TfrmAnalysis(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), adsQuery(workspace.connection()),
      adsCrcPeriod(workspace.connection()) {
    setObjectName("frmAnalysis");
    setWindowTitle(QStringLiteral("课表分析"));
    buildControls();
}

// The grids and navigators read the row sets: they go first.
TfrmAnalysis::~TfrmAnalysis() { delete pcAnalysis; }

void TfrmAnalysis::buildControls() {
    pcAnalysis = named(new QTabWidget(this), "pcAnalysis");
    // dg1 and dgCrcClass both show adsQuery, so the overall tab and the class page read the same
    // rows.
    dg1 = named(new widgets::DataGrid(adsQuery, pcAnalysis), "dg1");
    pcAnalysis->addTab(dg1, QStringLiteral("总体"));
    pcAnalysis->addTab(buildClassPage(), QStringLiteral("班级不合理"));
    pcAnalysis->addTab(buildLessonPage(), QStringLiteral("课时不合理"));

    auto* status = named(new QStatusBar(this), "sbAnalysis");
    status->setSizeGripEnabled(false);
    // spMain stretches to take the spare width; spRecNum holds the row count of whichever query
    // was opened last.
    spMain = addStatusPane(*status, "spMain", 200, 1);
    spRecNum = addStatusPane(*status, "spRecNum", 60);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(pcAnalysis, 1);
    layout->addWidget(status);
    // This must run after the pages are built, because they set these pointers; dg1 is not in the
    // list and gets no title-click sorting.
    for (widgets::DataGrid* grid : {dgCrcClass, dgCrcPeriod, dgCrcTemp}) sortOnTitleClick(grid);
    resize(980, 620);
}

QWidget* TfrmAnalysis::buildClassPage() {
    auto* page = new QWidget(pcAnalysis);
    dgCrcClass = named(new widgets::DataGrid(adsQuery, page), "dgCrcClass");
    cklClassList = named(new QListWidget(page), "cklClassList");
    dnQuery = named(new widgets::RecordNavigator(adsQuery, workspace_.dialogs(), page), "dnQuery");
    // The navigator shows only the four buttons that move between records.
    dnQuery->setButtons(widgets::RecordNavigator::First | widgets::RecordNavigator::Prior |
                        widgets::RecordNavigator::Next | widgets::RecordNavigator::Last);
    bbtnGetClassList = named(new QPushButton(QStringLiteral("分析班级课表"), page), "bbtnGetClassList");
    auto* side = new QVBoxLayout;
    side->addWidget(cklClassList, 1);
    side->addWidget(dnQuery);
    side->addWidget(bbtnGetClassList);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(dgCrcClass, 1);
    layout->addLayout(side);
    cklClassList->setFixedWidth(180);
    connect(bbtnGetClassList, &QPushButton::clicked, this, &TfrmAnalysis::actGetAnalysisClassListExecute);
    connect(cklClassList, &QListWidget::itemDoubleClicked, this, &TfrmAnalysis::cklClassListDblClick);
    return page;
}

QWidget* TfrmAnalysis::buildLessonPage() {
    auto* page = new QWidget(pcAnalysis);
    dgCrcPeriod = named(new widgets::DataGrid(adsCrcPeriod, page), "dgCrcPeriod");
    dnPeriod = named(new widgets::RecordNavigator(adsCrcPeriod, workspace_.dialogs(), page), "dnPeriod");
    dnPeriod->setButtons(widgets::RecordNavigator::First | widgets::RecordNavigator::Prior |
                         widgets::RecordNavigator::Next | widgets::RecordNavigator::Last);
    // Builds each of the three lists the same way: up to 30 visible lines and room for 8
    // characters.
    auto list = [page](const char* name) {
        auto* box = named(new QComboBox(page), name);
        box->setMaxVisibleItems(30);
        box->setMinimumContentsLength(8);
        return box;
    };
    cbbClass = list("cbbClass");
    cbbCourse = list("cbbCourse");
    cbbTeacher = list("cbbTeacher");
    bbtnGetCrcPeriodList = named(new QPushButton(QStringLiteral("课时列表"), page), "bbtnGetCrcPeriodList");
    cbbCrcTempWidth = named(new QComboBox(page), "cbbCrcTempWidth");
    // Character widths offered for the columns after the lesson table's first four;
    // actFormatCrcTempExecute turns text that is not a number into 1.
    cbbCrcTempWidth->addItems({"3", "5", "10", "20", "30"});
    bbtnOutPutExcel = named(new QPushButton(QStringLiteral("导出Excel"), page), "bbtnOutPutExcel");
    cklCrcPeriod = named(new QListWidget(page), "cklCrcPeriod");
    cklCrcPeriod->setFixedWidth(90);
    dgCrcTemp = named(new widgets::DataGrid(adsCrcTemp, page), "dgCrcTemp");

    auto* tools = new QHBoxLayout;
    tools->addWidget(dnPeriod);
    for (QWidget* w : std::initializer_list<QWidget*>{cbbClass, cbbCourse, cbbTeacher, bbtnGetCrcPeriodList})
        tools->addWidget(w);
    tools->addSpacing(8);
    tools->addWidget(new QLabel(QStringLiteral("栏宽"), page));
    tools->addWidget(cbbCrcTempWidth);
    tools->addWidget(bbtnOutPutExcel);
    tools->addStretch();
    auto* result = new QWidget(page);
    auto* resultLayout = new QHBoxLayout(result);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(cklCrcPeriod);
    resultLayout->addWidget(dgCrcTemp, 1);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(dgCrcPeriod);
    split->addWidget(result);
    // The lower part, the task list and lesson table, gets twice the stretch of the upper grid.
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(tools);
    layout->addWidget(split, 1);

    connect(bbtnGetCrcPeriodList, &QPushButton::clicked, this, &TfrmAnalysis::actGetAnalysisCrcPeriodListExecute);
    // textActivated fires on every pick the user makes, so picking the same width again still
    // re-applies the widths.
    connect(cbbCrcTempWidth, &QComboBox::textActivated, this, &TfrmAnalysis::cbbCrcTempWidthChange);
    connect(bbtnOutPutExcel, &QPushButton::clicked, this, &TfrmAnalysis::bbtnOutPutExcelClick);
    return page;
}

void TfrmAnalysis::sortOnTitleClick(widgets::DataGrid* grid) {
    connect(grid, &widgets::DataGrid::titleClicked, this,
            [this, grid](int column) { workspace_.SortGridByColumn(*grid, column); });
}

void TfrmAnalysis::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

// Each showing reads the views again.
void TfrmAnalysis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows the window system causes on its own are skipped; only shows the program triggers
    // reload the data.
    if (!event->spontaneous()) FormShow();
}

void TfrmAnalysis::FormShow() {
    // The store is made on the first show and kept for the window's life; actInitCrcsListExecute
    // needs it.
    if (!store_) store_ = std::make_unique<business::TClassCrcDBProcess>(workspace_.connection());
    // The three loads run in order, and an exception in one skips the ones after it and is shown
    // as an error.
    try {
        actGetClassCrcListExecute();
        actGetCrcPeriodListExecute();
        actInitCrcsListExecute();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmAnalysis::actGetClassCrcListExecute() {
    adsQuery.close();
    adsQuery.open("SELECT * FROM vcCrcClass");
    // The leading fields get 3, 2, 12 and 10 characters and every later column gets 3; the test c
    // < kCrosstabLeadFields keeps the array index in range.
    const int widths[business::kCrosstabLeadFields] = {3, 2, 12, 10};
    for (int c = 0; c < adsQuery.fieldCount(); ++c)
        dgCrcClass->setColumnWidthChars(c, c < business::kCrosstabLeadFields ? widths[c] : 3);
    // The leading fields stay in view while the grid scrolls sideways.
    dgCrcClass->setFrozenColumns(business::kCrosstabLeadFields);
    // On a show, actGetCrcPeriodListExecute overwrites this right away, so the pane then holds
    // that query's count.
    spRecNum->setText(QString::number(adsQuery.rowCount()));
}

void TfrmAnalysis::actGetCrcPeriodListExecute() {
    adsCrcPeriod.close();
    // This reads vCrcClass, not vcCrcClass as above, and DISTINCT drops rows that repeat exactly.
    adsCrcPeriod.open("SELECT DISTINCT * FROM vCrcClass");
    for (int c = 0; c < adsCrcPeriod.fieldCount(); ++c) dgCrcPeriod->setColumnWidthChars(c, 10);
    spRecNum->setText(QString::number(adsCrcPeriod.rowCount()));
}

void TfrmAnalysis::actInitCrcsListExecute() {
    const std::pair<QComboBox*, const char*> lists[] = {
        {cbbClass, "班级"}, {cbbCourse, "课程"}, {cbbTeacher, "主讲教师"}};
    for (const auto& [box, column] : lists) {
        std::vector<std::string> values;
        // FClassEntry is never set here, and "1=1" with no parameters is always true, so each list
        // takes every value of its column.
        store_->ListClassValues(FClassEntry, column, "1=1", {}, values);
        box->clear();
        for (const auto& v : values) box->addItem(q(v));
    }
}

// Every run lists each class once: the list starts afresh.
void TfrmAnalysis::actGetAnalysisClassListExecute() {
    cklClassList->clear();
    // AnalyseClassDays reads adsQuery, so the list reflects the rows last opened there; spMain
    // then shows how many classes are listed.
    for (const auto& c : business::AnalyseClassDays(adsQuery)) addEntry(*cklClassList, q(c.FClassName), c.Marked());
    spMain->setText(QString::number(cklClassList->count()));
}

void TfrmAnalysis::cklClassListDblClick() {
    // With no current item nothing happens; otherwise adsQuery is located on the row whose 班级
    // equals the item's text, which the grids sharing it follow.
    if (const QListWidgetItem* item = cklClassList->currentItem())
        adsQuery.locate("班级", db::Value(item->text().toStdString()));
}

void TfrmAnalysis::actGetAnalysisCrcPeriodListExecute() {
    // The button is disabled for the run and enabled again on every way out below.
    bbtnGetCrcPeriodList->setEnabled(false);
    widgets::BusyCursor busy;
    try {
        // A failure to create is reported only in the status pane, not in a dialog, and the task
        // list is left as it was.
        adsCrcTemp.Create(workspace_.connection());
    } catch (const std::exception&) {
        spMain->setText(QStringLiteral("创建数据集失败!"));
        bbtnGetCrcPeriodList->setEnabled(true);
        return;
    }
    try {
        const std::vector<std::string> tasks = adsCrcTemp.Fill(workspace_.connection());
        cklCrcPeriod->clear();  // each run lists its own rows
        // Every task name becomes a checked entry that the user can untick.
        for (const auto& task : tasks) addEntry(*cklCrcPeriod, q(task), true);
        spMain->setText(QString::number(adsCrcTemp.rowCount()));
        // The widths are applied again after each fill so that the new columns get them.
        actFormatCrcTempExecute();
    } catch (const std::exception& e) {
        showError(e);
    }
    bbtnGetCrcPeriodList->setEnabled(true);
}

void TfrmAnalysis::actFormatCrcTempExecute() {
    // For example "10" gives each column after the fourth 10 characters; text that is not a number
    // gives 0 from toInt, which is raised to 1.
    const int width = std::max(1, cbbCrcTempWidth->currentText().toInt());
    const int leadWidths[] = {10, 12, 8, 4};
    for (int c = 0; c < adsCrcTemp.fieldCount(); ++c)
        dgCrcTemp->setColumnWidthChars(c, c < 4 ? leadWidths[c] : width);
    // The four leading columns, 10, 12, 8 and 4 characters wide, stay in view while the grid
    // scrolls sideways.
    dgCrcTemp->setFrozenColumns(4);
}

void TfrmAnalysis::cbbCrcTempWidthChange() { actFormatCrcTempExecute(); }

// Only the lesson table grid is exported.
void TfrmAnalysis::bbtnOutPutExcelClick() { AskAndExportGrids(workspace_, this, {dgCrcTemp}); }

}  // namespace windows::views
