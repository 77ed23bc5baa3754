/*
 * Shows one base table at a time in an editable grid with a record navigator, all bound to the
 * single row set adsSearch. Each tab of the tab bar maps through kTabs to a table name; the last
 * tab instead takes the name typed or chosen in cbbTableName. Any change of the current tab goes
 * through tcDataTableChanging, which reopens adsSearch and updates the record-count label. The
 * room-wishes button appears only while the rooms are shown.
 */
#include "windows/tools/data_table_maintain_window.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <array>

#include "widgets/data_grid.h"
#include "widgets/record_navigator.h"
#include "widgets/wish_dialog.h"

namespace windows::tools {

namespace {

struct TabTable {
    const char* caption;
    const char* table;  // empty: the name in cbbTableName
};
// Entries are added to the tab bar in this order, so an entry's index is its tab index;
// kTeacherTab and kOtherTab must stay in step with it.
constexpr std::array<TabTable, 11> kTabs = {{{"课程", "Course"},
                                             {"教师", "Teacher"},
                                             {"专业", "Major"},
                                             {"班级", "Class"},
                                             {"教研室", "TeachingSection"},
                                             {"教学部", "Dept"},
                                             {"教室", "Room"},
                                             {"节时", "Period"},
                                             {"学期", "Term"},
                                             {"作息时间", "BellSchedule"},
                                             {"其它", ""}}};
constexpr int kTeacherTab = 1;
constexpr int kOtherTab = 10;

}  // namespace

TfrmDataTableMaintain::TfrmDataTableMaintain(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), adsSearch(workspace.connection()) {
    setObjectName("frmDataTableMaintain");
    setWindowTitle(QStringLiteral("基础数据维护"));

    tcDataTable = new QTabBar(this);
    tcDataTable->setObjectName("tcDataTable");
    tcDataTable->setExpanding(false);
    for (const auto& tab : kTabs) tcDataTable->addTab(QString::fromUtf8(tab.caption));
    cbbTableName = new QComboBox(this);
    cbbTableName->setObjectName("cbbTableName");
    cbbTableName->setEditable(true);
    // NoInsert keeps typed names out of the list; with index -1 nothing is chosen, so the "其它" tab
    // starts with an empty name.
    cbbTableName->setInsertPolicy(QComboBox::NoInsert);
    cbbTableName->setMaxVisibleItems(30);
    cbbTableName->setMinimumContentsLength(16);
    cbbTableName->addItems({"Course", "CoursePlan", "CoursePlanTask", "CrcTask", "Curriculum", "Teacher",
                            "Building", "Class", "Room", "Period", "Dept", "Major", "Term",
                            "BellSchedule", "vCoursePlan", "vCoursePlanTask", "vCrcRoom"});
    cbbTableName->setCurrentIndex(-1);
    // The filter sees key releases in the combo's edit field, so Enter can load a typed name (see
    // cbbTableNameKeyUp).
    cbbTableName->lineEdit()->installEventFilter(this);
    connect(cbbTableName, &QComboBox::activated, this, [this] { cbbTableNameSelect(); });

    dgTable = new widgets::DataGrid(adsSearch, this);
    dgTable->setObjectName("dgTable");
    dgTable->setEditable(true);
    connect(dgTable, &widgets::DataGrid::titleClicked, this,
            [this](int column) { workspace_.SortGridByColumn(*dgTable, column); });
    connect(&dgTable->rowSetModel(), &widgets::RowSetModel::writeFailed, this, [this](const QString& text) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, text);
    });
    lblRecNum = new QLabel(this);
    lblRecNum->setObjectName("lblRecNum");
    dn = new widgets::RecordNavigator(adsSearch, workspace.dialogs(), this);
    dn->setObjectName("dn");
    dn->setButtons(widgets::RecordNavigator::AllButtons);

    auto* top = new QHBoxLayout;
    top->addWidget(tcDataTable, 1);
    top->addWidget(cbbTableName);
    bbtnRoomWishes = new QPushButton(QStringLiteral("教室不排时间…"), this);
    bbtnRoomWishes->setObjectName("bbtnRoomWishes");
    bbtnRoomWishes->hide();
    connect(bbtnRoomWishes, &QPushButton::clicked, this, [this] { bbtnRoomWishesClick(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblRecNum);
    bottom->addStretch();
    bottom->addWidget(bbtnRoomWishes);
    bottom->addWidget(dn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(dgTable, 1);
    layout->addLayout(bottom);
    // Connected after the tabs are added, so the current-tab change caused by adding the first tab
    // loads nothing during construction.
    connect(tcDataTable, &QTabBar::currentChanged, this, [this](int tab) { tcDataTableChanging(tab); });
    resize(1000, 640);
}

// The grid and the navigator go before the row set they show.
TfrmDataTableMaintain::~TfrmDataTableMaintain() {
    delete dgTable;
    delete dn;
}

void TfrmDataTableMaintain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Every showing starts on the teachers; the grid always shows the tab's table.
void TfrmDataTableMaintain::FormShow() {
    // setCurrentIndex emits currentChanged only when the index really changes, which then loads
    // the table. When the teacher tab is already current, the direct call covers a first load;
    // later showings on that tab do not reload.
    if (tcDataTable->currentIndex() != kTeacherTab)
        tcDataTable->setCurrentIndex(kTeacherTab);
    else if (!loaded_)
        tcDataTableChanging(kTeacherTab);
}

bool TfrmDataTableMaintain::eventFilter(QObject* watched, QEvent* event) {
    // The base filter is still called, so the key release also reaches the edit field as usual.
    if (watched == cbbTableName->lineEdit() && event->type() == QEvent::KeyRelease)
        cbbTableNameKeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

std::string TfrmDataTableMaintain::tableOfTab(int tab) const {
    // The combo's text is trimmed and may be empty. Indexes outside kTabs make at() throw
    // std::out_of_range.
    if (tab == kOtherTab) return cbbTableName->currentText().trimmed().toStdString();
    return kTabs.at(tab).table;
}

void TfrmDataTableMaintain::tcDataTableChanging(int newTab) {
    // The tab bar reports -1 when it has no current tab, and there is then no table to open.
    if (newTab < 0) return;
    loaded_ = true;
    const std::string table = tableOfTab(newTab);
    // The room-wishes button is shown only while the table matches "Room" as IsListedName decides
    // it.
    bbtnRoomWishes->setVisible(business::IsListedName({"Room"}, table));
    if (table.empty()) {  // "其它" before a table is chosen: nothing to ask the engine
        // The rows are closed, so the grid and the navigator no longer show the previous table.
        adsSearch.close();
        lblRecNum->setText(QStringLiteral("未选择数据表：请在“其它”的列表中选择或输入表名"));
        return;
    }
    const int count = OpenBaseTable(table);
    lblRecNum->setText(QStringLiteral("共有记录") + QString::number(count) + QStringLiteral("条"));
}

int TfrmDataTableMaintain::OpenBaseTable(const std::string& tableName) {
    try {
        // The busy cursor lives only inside the try, so it is restored before any error box
        // appears.
        widgets::BusyCursor busy;
        return adsSearch.OpenBaseTable(tableName);
    } catch (const std::exception& e) {
        // After a failed open the rows are closed, and the label reads 0 records.
        adsSearch.close();
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return 0;
    }
}

// A name chosen or typed under "其它" is loaded at once, also when "其它" is current.
void TfrmDataTableMaintain::showOtherTable() {
    // Blank or all-space names are ignored, and the current table stays as it was.
    if (cbbTableName->currentText().trimmed().isEmpty()) return;
    // Switching tabs triggers the load through currentChanged. When "其它" is already current, no
    // signal fires, so the load is called directly.
    if (tcDataTable->currentIndex() != kOtherTab)
        tcDataTable->setCurrentIndex(kOtherTab);
    else
        tcDataTableChanging(kOtherTab);
}

void TfrmDataTableMaintain::bbtnRoomWishesClick() {
    // The room's number is taken from the field "编号" of the current row. Nothing happens without
    // open rows, on an empty set, past the end, or when that field is missing.
    if (!adsSearch.isActive() || adsSearch.isEmpty() || adsSearch.eof() || !adsSearch.findField("编号")) return;
    widgets::EditWishes(workspace_.connection(), workspace_.dialogs(), business::WishOwner::Room,
                        adsSearch.field("编号").asText(), this);
}

void TfrmDataTableMaintain::cbbTableNameSelect() { showOtherTable(); }

void TfrmDataTableMaintain::cbbTableNameKeyUp(int key) {
    // Both the main Return key and the keypad Enter key load the typed name.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) showOtherTable();
}

}  // namespace windows::tools
