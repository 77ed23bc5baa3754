/*
 * Builds the main window: a term and department bar, a grid of launch buttons and a menu, each
 * opening a named window through the registry. refreshAvailability recomputes every button and
 * menu entry from the registry, the edition in CurrentVer and the two lock flags, so it runs after
 * each change to them. The edition, term and department stores are built from the shared
 * connection on the first show; until then, or after that fails, the accessors throw. The window
 * also serves other windows with folders, export helpers and grid sorting.
 */
#include "app/main_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "app/about_box.h"
#include "app/data_setting_window.h"
#include "app/exports.h"
#include "spreadsheet/output_path.h"
#include "widgets/data_grid.h"
#include "widgets/grid_sort.h"
#include "widgets/window_geometry.h"

namespace app {

namespace {

const QString kUnavailable = QStringLiteral("此功能尚未提供");
const QString kOffice = QStringLiteral("教务处");

QString text(const std::string& s) { return QString::fromStdString(s); }

QStringList textList(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& s : items) list << text(s);
    return list;
}

}  // namespace

TfrmMain::TfrmMain(TdmData& data, widgets::DialogService& dialogs)
    : data_(data), dialogs_(dialogs), registry_(*this, dialogs) {
    setObjectName("frmMain");
    CurrentCell = &ownCell_;  // FormCreate: an empty cell of its own
    baseTitle_ = QStringLiteral("课程表");
    setWindowTitle(baseTitle_);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    registry_.add("frmData", [this](QWidget* parent) {
        // The steps of the run belong to the file they were made in.
        return new TfrmData(
            data_, dialogs_,
            [this] {
                // update() schedules a repaint, and paintEvent copies the new data-site text into
                // the label.
                HandHistory.Clear();
                update();
            },
            parent);
    });
    registry_.add("frmAbout", [](QWidget* parent) { return new TfrmAbout(parent); });

    buildControls();
    buildMenu();
    // Runs while CurrentVer is still empty, so every button and listed menu entry starts disabled.
    refreshAvailability();
    widgets::rememberWindowGeometry(*this);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    auto* lbl1 = new QLabel(QStringLiteral("学期: "), central);
    lbl1->setObjectName("lbl1");
    cbbCurrentTerm = new QComboBox(central);
    cbbCurrentTerm->setObjectName("cbbCurrentTerm");
    cbbCurrentTerm->setMaxVisibleItems(15);
    cbbCurrentTerm->setMinimumContentsLength(6);
    // Every window works on the term that covers today; the list only shows which that is.
    cbbCurrentTerm->setEnabled(false);
    auto* RzLabel1 = new QLabel(QStringLiteral("使用部门: "), central);
    RzLabel1->setObjectName("RzLabel1");
    cbbCurrentDept = new QComboBox(central);
    cbbCurrentDept->setObjectName("cbbCurrentDept");
    cbbCurrentDept->setMaxVisibleItems(15);
    cbbCurrentDept->setMinimumContentsLength(8);
    cbbCurrentDept->setEnabled(false);  // read-only until the lock is opened
    // activated fires only on a user's choice, never on setCurrentIndex from code.
    connect(cbbCurrentDept, &QComboBox::activated, this, [this] { actSetActiveDeptExecute(); });
    lblDataSite = new QLabel(text(data_.DataSiteText), central);
    lblDataSite->setObjectName("lblDataSite");
    top->addWidget(lbl1);
    top->addWidget(cbbCurrentTerm);
    top->addSpacing(12);
    top->addWidget(RzLabel1);
    top->addWidget(cbbCurrentDept);
    top->addStretch();
    top->addWidget(lblDataSite);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // fullOnly marks buttons that need the full edition; a query edition leaves them disabled.
    struct ButtonEntry {
        const char* name;
        const char* caption;
        const char* window;
        bool fullOnly;
    };
    const ButtonEntry buttons[] = {
        {"btnQuery", "搜索&S", "frmCrcQuery", false},
        {"btnCurriculum", "排课&R", "frmRoomCrc", false},
        {"btnClass", "班级课表&C", "frmClassCrc", false},
        {"btnCrcTeacher", "教师课表&T", "frmCrcTeacher", false},
        {"btnCoursePlan", "开课计划&P", "frmPreCrcPlanTask", true},
        {"btnCrcSetting", "排课任务&K", "frmCoursePlanTask", true},
        {"btnChange", "调课&J", "frmAdjust", true},
        {"btnSystem", "基表维护&Q", "frmDataTableMaintain", true},
        {"btnCrcMerge", "合并&M", "frmCrcsMerge", true},
        {"btnCoursePlanInput", "系统升级&U", "frmSystemUpdate", true},
        {"bbtnCrcAnalysis", "课表分析&A", "frmAnalysis", true},
        {"bbtnChangeVer", "系统分发&V", "frmVerChange", true},
    };
    int i = 0;
    for (const auto& s : buttons) {
        QPushButton* b = addLaunchButton(s.name, QString::fromUtf8(s.caption), s.window, s.fullOnly);
        b->setMinimumSize(120, 36);
        // Three per row: i = 4 goes to row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    // Fetched back by object name, so these names must stay in step with the table above.
    btnCurriculum = findChild<QPushButton*>("btnCurriculum");
    bbtnCrcAnalysis = findChild<QPushButton*>("bbtnCrcAnalysis");
    bbtnChangeVer = findChild<QPushButton*>("bbtnChangeVer");
    // These two go through their own handlers: a lock, or a modal showing.
    disconnect(bbtnCrcAnalysis, &QPushButton::clicked, nullptr, nullptr);
    connect(bbtnCrcAnalysis, &QPushButton::clicked, this, [this] { bbtnCrcAnalysisClick(); });
    disconnect(bbtnChangeVer, &QPushButton::clicked, nullptr, nullptr);
    connect(bbtnChangeVer, &QPushButton::clicked, this, [this] { bbtnChangeVerClick(); });
    setCentralWidget(central);
}

QPushButton* TfrmMain::addLaunchButton(const QString& objectName, const QString& caption,
                                       const QString& window, bool fullEditionOnly) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    // The window name is captured by value, so each button opens its own window.
    connect(b, &QPushButton::clicked, this, [this, window] { registry_.open(window); });
    launchButtons_.push_back({b, window, fullEditionOnly});
    return b;
}

void TfrmMain::buildMenu() {
    auto* mmCc = menuBar();
    mmCc->setObjectName("mmCc");
    auto addWindowEntry = [this](QMenu* menu, const QString& caption, const QString& window,
                                 bool fullOnly) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, window] { registry_.open(window); });
        // Recorded like the buttons so refreshAvailability covers menu entries too; N10 and N9 are
        // added directly and are never disabled by it.
        menuEntries_.push_back({a, window, fullOnly});
        return a;
    };
    QMenu* init = mmCc->addMenu(QStringLiteral("初始化(&I)"));
    N2 = addWindowEntry(init, QStringLiteral("导入开课计划"), "frmImportCoursePlan", true);
    N2->setObjectName("N2");
    // The operation menu reaches the same windows as the buttons.
    QMenu* operate = mmCc->addMenu(QStringLiteral("操作(&O)"));
    addWindowEntry(operate, QStringLiteral("排课"), "frmRoomCrc", false);
    addWindowEntry(operate, QStringLiteral("查错"), "frmCheckCrc", true);
    addWindowEntry(operate, QStringLiteral("课表质量"), "frmTimetableScore", false);
    addWindowEntry(operate, QStringLiteral("开课更新"), "frmCoursePlanTask", true);
    QMenu* other = mmCc->addMenu(QStringLiteral("其它(&H)"));
    QAction* N10 = other->addAction(QStringLiteral("数据库"));
    N10->setObjectName("N10");
    connect(N10, &QAction::triggered, this, [this] { N10Click(); });
    addWindowEntry(other, QStringLiteral("调课"), "frmAdjust", true);
    QAction* N9 = other->addAction(QStringLiteral("关于...(&A)"));
    N9->setObjectName("N9");
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
}

// With no edition built yet this answers false, so before FormShow every window counts as the
// query edition.
bool TfrmMain::isFullEdition() const { return CurrentVer && !CurrentVer->IsQueryEdition(); }

// A button is enabled when its window exists and the edition allows it; the edition
// switch also follows the department lock.
void TfrmMain::refreshAvailability() {
    for (const auto& lb : launchButtons_) {
        const bool available = registry_.isAvailable(lb.window);
        bool enabled = available && (isFullEdition() || !lb.fullEditionOnly);
        // An exclusive-or: in the full edition the button is on until unlocked, in the query
        // edition off until unlocked, so each lock toggle flips it.
        if (lb.button == bbtnChangeVer) enabled = available && (isFullEdition() != changeVerUnlocked_);
        // Every button also needs a built edition; the tooltip only explains a window that is
        // missing.
        lb.button->setEnabled(enabled && CurrentVer);
        lb.button->setToolTip(available ? QString() : kUnavailable);
    }
    for (const auto& entry : menuEntries_) {
        const bool available = registry_.isAvailable(entry.window);
        entry.action->setEnabled(available && CurrentVer &&
                                 (isFullEdition() || !entry.fullEditionOnly));
        entry.action->setToolTip(available ? QString() : kUnavailable);
    }
}

business::TCurrentTerm& TfrmMain::currentTerm() {
    // Callers get an exception, never a null reference, when FormShow has not run or has failed.
    if (!CurrentTerm) throw std::runtime_error("工作环境没有建立");
    return *CurrentTerm;
}

business::TCurrentDept& TfrmMain::currentDept() {
    if (!CurrentDept) throw std::runtime_error("工作环境没有建立");
    return *CurrentDept;
}

business::TVerType& TfrmMain::currentVer() {
    if (!CurrentVer) throw std::runtime_error("工作环境没有建立");
    return *CurrentVer;
}

QString TfrmMain::exportFolder() { return app::exportFolder(); }

QString TfrmMain::askExportFile(QWidget* parent, const QString& fileName,
                                const std::function<bool(const std::string&)>& isFree) {
    return app::askExportFile(dialogs_, parent, fileName, isFree);
}

business::ExportFacts TfrmMain::exportFacts() const {
    // A missing term or department gives an empty string, so the facts can be built before the
    // environment exists; the date is today's, in ISO form.
    return {CurrentTerm ? CurrentTerm->FTermCode : std::string(), CurrentDept ? CurrentDept->FDept : std::string(),
            QDate::currentDate().toString(Qt::ISODate).toStdString()};
}

QString TfrmMain::programFolder() {
    // A database on a server has no folder: the program's own, where the template lies.
    if (db::Connection::isServerTarget(data_.FConnectionString))
        return QCoreApplication::applicationDirPath();
    // For a file, its folder; a relative path resolves against the working folder.
    return QFileInfo(QString::fromStdString(data_.FConnectionString)).absolutePath();
}

void TfrmMain::SortGridByColumn(widgets::DataGrid& grid, int column) {
    widgets::SortGridByColumn(grid, column);
}

void TfrmMain::ExportGridsToWorkbook(const std::vector<widgets::DataGrid*>& grids) {
    const auto closed = [](widgets::DataGrid* grid) { return !grid->rowSet().isActive(); };
    // A closed grid cancels the export before any dialog, so the user is not asked where to save
    // what cannot be written.
    if (grids.empty() || std::any_of(grids.begin(), grids.end(), closed)) return;
    const QString path =
        askExportFile(grids.front()->window(), exportFileName(gridContent(*grids.front()), QDateTime::currentDateTime()),
                      spreadsheet::NothingAt);
    if (path.isEmpty()) return;
    {
        widgets::BusyCursor busy;
        if (!writeGridsWorkbook(grids, path.toStdString(), exportFacts())) return;
    }
    dialogs_.openWithDesktop(path);
    dialogs_.information(this, widgets::kMessageTitle, QStringLiteral("已导出到：") + path);
}

QString TfrmMain::timetableCopyPath() {
    return app::timetableCopyPath(exportFolder(), QDate::currentDate());
}

QString TfrmMain::CopyTimetableTemplate() {
    return copyTimetableTemplate(programFolder(), exportFolder(), QDate::currentDate());
}

void TfrmMain::ExportTimetableToTemplate(widgets::DataGrid& grid, const QString& fileName,
                                         int startRow) {
    widgets::BusyCursor busy;
    // An error here leaves the method before the file is opened, and the busy cursor is restored
    // as `busy` goes out of scope.
    writeTimetableTitles(grid, fileName.toStdString(), startRow, exportFacts());
    dialogs_.openWithDesktop(fileName);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show builds the environment; showing the window again does not rebuild it.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfrmMain::FormShow() {
    // Set before the stores are built, so the label names the target even when building them
    // fails.
    data_.DataSiteText = db::Connection::isServerTarget(data_.FConnectionString) ? "服务器" : "本机";
    try {
        // A failure in any store drops all three, so the window never runs on a partial
        // environment, and refreshAvailability then disables everything.
        CurrentVer = std::make_unique<business::TVerType>(data_.acData);
        CurrentTerm = std::make_unique<business::TCurrentTerm>(data_.acData);
        CurrentDept = std::make_unique<business::TCurrentDept>(data_.acData);
    } catch (const std::exception& e) {
        CurrentVer.reset();
        CurrentTerm.reset();
        CurrentDept.reset();
        refreshAvailability();
        dialogs_.error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after all three stores exist, so CurrentTerm and CurrentDept are used below
    // without checks.
    OperationMessageList.clear();
    actGetVersionTypeExecute();
    setWindowTitle(baseTitle_ + " - " + text(CurrentTerm->FTermCode) + "学期");

    cbbCurrentTerm->clear();
    cbbCurrentTerm->addItems(textList(CurrentTerm->FTermList));
    cbbCurrentTerm->setCurrentIndex(cbbCurrentTerm->findText(text(CurrentTerm->FTermCode)));

    // Signals stay blocked to the end of the method, so refilling and selecting the start
    // department reach no listener.
    const QSignalBlocker block(cbbCurrentDept);
    cbbCurrentDept->clear();
    // The office entry is appended after the stored list and stands for an empty department, yet
    // an empty FDept shows no selection rather than it.
    cbbCurrentDept->addItems(textList(CurrentDept->FDeptList) << kOffice);
    cbbCurrentDept->setCurrentIndex(
        CurrentDept->FDept.empty() ? -1 : cbbCurrentDept->findText(text(CurrentDept->FDept)));
}

void TfrmMain::actGetVersionTypeExecute() {
    // The query edition renames the scheduling button and shows no notice; the full edition names
    // it back and reports which department this copy is set for.
    if (!isFullEdition()) {
        baseTitle_ = QStringLiteral("QuilletV2");
        btnCurriculum->setText(QStringLiteral("教室课表&R"));
        refreshAvailability();
        return;
    }
    baseTitle_ = QStringLiteral("TessoryV2");
    btnCurriculum->setText(QStringLiteral("排课&R"));
    refreshAvailability();
    const std::string& dept = CurrentDept ? CurrentDept->FDept : std::string();
    if (!dept.empty())
        dialogs_.information(this, widgets::kMessageTitle,
                             QStringLiteral("当前系统为：\"") + text(dept) +
                                 QStringLiteral("\" 使用！\n\n如不正确请双击窗口空白处修改至本部门！"));
    else
        dialogs_.information(this, widgets::kMessageTitle,
                             QStringLiteral("当前系统为：\"非教学部使用\" ，请确认！\n如非则双击窗口空白处修改！"));
}

void TfrmMain::actSetActiveDeptExecute() {
    if (!CurrentDept) return;
    // Choosing the office entry clears the department; on a store error the message is shown and
    // the combo keeps the chosen text.
    const QString chosen = cbbCurrentDept->currentText();
    try {
        // The store compares with what the file holds now, so choosing the start value
        // again after a switch puts it back.
        CurrentDept->SetActiveDept(chosen == kOffice ? std::string() : chosen.toStdString());
    } catch (const std::exception& e) {
        dialogs_.error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmMain::FormDblClick() {
    const auto typed = dialogs_.inputText(this, QStringLiteral("输入密码锁"),
                                          QStringLiteral("锁值为："), QStringLiteral("请输入锁值"));
    // A cancelled prompt or a wrong value changes nothing.
    if (!typed || *typed != kLockCode) return;
    // Both flags flip together on each correct entry, so a second entry locks again; the
    // department list follows here, the version-change button through refreshAvailability.
    deptUnlocked_ = !deptUnlocked_;
    changeVerUnlocked_ = !changeVerUnlocked_;
    cbbCurrentDept->setEnabled(deptUnlocked_);
    refreshAvailability();
}

void TfrmMain::bbtnCrcAnalysisClick() {
    const auto typed = dialogs_.inputText(this, QStringLiteral("输入密码锁"),
                                          QStringLiteral("锁值为："), QStringLiteral("密码"));
    // The analysis window asks for the lock value on every click; the lock flags are neither read
    // nor changed here.
    if (typed && *typed == kLockCode) {
        registry_.open("frmAnalysis");
        return;
    }
    dialogs_.information(this, widgets::kMessageTitle,
                         QStringLiteral("请核对密码，或与相关人员联系！"));
}

void TfrmMain::bbtnChangeVerClick() { registry_.open("frmVerChange"); }
void TfrmMain::N10Click() { registry_.open("frmData"); }
void TfrmMain::N9Click() { registry_.open("frmAbout"); }

void TfrmMain::FormPaint() {
    const QString site = text(data_.DataSiteText);
    // Compared first so setText, which schedules another repaint, runs only when the site changed.
    if (lblDataSite->text() != site) lblDataSite->setText(site);
}

void TfrmMain::paintEvent(QPaintEvent* event) {
    // Copying the label before painting lets a change to DataSiteText made elsewhere show on the
    // next repaint.
    FormPaint();
    QMainWindow::paintEvent(event);
}

void TfrmMain::mouseDoubleClickEvent(QMouseEvent* event) {
    QMainWindow::mouseDoubleClickEvent(event);
    // The base handler runs first; the lock prompt follows only double clicks the window itself
    // receives, not those its child widgets handle.
    FormDblClick();
}

}  // namespace app
