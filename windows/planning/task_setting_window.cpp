/*
 * Builds the task-setting window: four numbered step buttons that switch tabs, a tab widget with
 * the initialization, groups, teachers and log pages, and a status bar with count panes and a
 * clock. Nothing is loaded until the first show, when FormShow fills the term, major and grade
 * boxes, sets FilterCriteria from the term and the current department, and refills the grids and
 * teacher lists. The pages report through showStatus to the main pane, logSuccess and logFailure
 * to the two log areas, and showError to an error dialog. An event filter runs cklFieldListLeave
 * when the field list is left, keeps that list over its slot, and routes the keys of the
 * field-comment box.
 */
#include "windows/planning/task_setting_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/data_grid.h"
#include "windows/planning/task_setting_support.h"

namespace windows::planning {

using task_setting::q;
using task_setting::s;

// Every store is built on the workspace's one connection; the grids are first filled in FormShow,
// after every page and status pane exists.
TfrmCoursePlanTask::TfrmCoursePlanTask(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      majorClassStore_(workspace.connection()),
      planStore_(workspace.connection()),
      planTaskStore_(workspace.connection()),
      crcTaskStore_(workspace.connection()),
      teacherStore_(workspace.connection()) {
    setObjectName("frmCoursePlanTask");
    // Closing the window deletes it, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("任务设置"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(buildNavigation());

    pcMain = new QTabWidget(this);
    pcMain->setObjectName("pcMain");
    tsInit = buildInitPage();
    tsGroups = buildGroupsPage();
    tsTeachers = buildTeachersPage();
    tsLog = buildLogPage();
    pcMain->addTab(tsInit, QStringLiteral("初始化开课任务"));
    pcMain->addTab(tsGroups, QStringLiteral("开课任务设置"));
    pcMain->addTab(tsTeachers, QStringLiteral("排课任务设置"));
    pcMain->addTab(tsLog, QStringLiteral("日志"));
    layout->addWidget(pcMain, 1);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("sbMain");
    bar->setSizeGripEnabled(false);
    buildStatusBar(bar);
    layout->addWidget(bar);
    resize(1100, 720);
}

// The grids go before the stores whose rows they show. The filtered controls stop
// reporting first: their last events would reach a window half torn down.
TfrmCoursePlanTask::~TfrmCoursePlanTask() {
    for (QObject* watched : {static_cast<QObject*>(cklFieldList), static_cast<QObject*>(fieldListSlot_),
                             static_cast<QObject*>(cbbFieldComm->lineEdit())})
        watched->removeEventFilter(this);
    // Members are destroyed after this body, but child widgets only later in the QWidget
    // destructor; deleting pcMain here removes the pages and their grids while the stores still
    // exist.
    delete pcMain;
}

QWidget* TfrmCoursePlanTask::buildNavigation() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption,
                            void (TfrmCoursePlanTask::*handler)()) {
        b = new QPushButton(caption, bar);
        b->setObjectName(name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(bbtnDNInitCPTask, "bbtnDNInitCPTask", QStringLiteral("1.初始化开课任务"),
           &TfrmCoursePlanTask::bbtnDNInitCPTaskClick);
    button(bbtnSettingCrcTaskClass, "bbtnSettingCrcTaskClass", QStringLiteral("2.设置排课班"),
           &TfrmCoursePlanTask::bbtnSettingCrcTaskClassClick);
    button(bbtnSettingCrcTaskTeacher, "bbtnSettingCrcTaskTeacher", QStringLiteral("3.主讲教师"),
           &TfrmCoursePlanTask::bbtnSettingCrcTaskTeacherClick);
    button(bbtnFinishSet, "bbtnFinishSet", QStringLiteral("4.完成排课任务"),
           &TfrmCoursePlanTask::bbtnFinishSetClick);
    row->addStretch();
    return bar;
}

QWidget* TfrmCoursePlanTask::buildLogPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const auto area = [&](QPlainTextEdit*& edit, const char* name, const QString& title) {
        layout->addWidget(new QLabel(title, page));
        edit = new QPlainTextEdit(page);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(edit, 1);
    };
    area(redtLog, "redtLog", QStringLiteral("日志"));
    area(redtFailedTaskLog, "redtFailedTaskLog", QStringLiteral("失败及已存在的任务"));
    bbtnSaveFailedTaskList = new QPushButton(QStringLiteral("保存失败列表至文件"), page);
    bbtnSaveFailedTaskList->setObjectName("bbtnSaveFailedTaskList");
    auto* row = new QHBoxLayout;
    row->addWidget(bbtnSaveFailedTaskList);
    row->addStretch();
    layout->addLayout(row);
    return page;
}

void TfrmCoursePlanTask::buildStatusBar(QWidget* bar) {
    // Expects a QStatusBar, as the constructor passes.
    auto* status = static_cast<QStatusBar*>(bar);
    const auto pane = [&](QLabel*& label, const char* name, const QString& text, bool permanent) {
        label = new QLabel(text, status);
        label->setObjectName(name);
        // Permanent panes sit at the right; spMain, the only stretching one, takes the rest and
        // shows the showStatus messages.
        if (permanent)
            status->addPermanentWidget(label);
        else
            status->addWidget(label, 1);
    };
    pane(spMain, "spMain", QString(), false);
    pane(splblCP, "splblCP", QStringLiteral("开课计划"), true);
    pane(spCP, "spCP", QString(), true);
    pane(splblCPTask, "splblCPTask", QStringLiteral("开课任务"), true);
    pane(spCPTask, "spCPTask", QString(), true);
    pane(splblCrcTask, "splblCrcTask", QStringLiteral("排课任务"), true);
    pane(spCrcTask, "spCrcTask", QString(), true);
    pane(spClock, "spClock", QString(), true);
    auto* clock = new QTimer(this);
    const auto tick = [this] { spClock->setText(QTime::currentTime().toString("HH:mm:ss")); };
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(1000);
    // Called once now so the clock pane is not empty for the first second.
    tick();
}

void TfrmCoursePlanTask::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show loads data; FormShow sets shown_, so a later show keeps the window's
    // state.
    if (!shown_) FormShow();
}

void TfrmCoursePlanTask::FormShow() {
    shown_ = true;
    const auto& current = workspace_.currentTerm();
    // Filled with signals blocked; the current term code is set as edit text even when it is not
    // in the list.
    cbbTerm->blockSignals(true);
    cbbTerm->clear();
    for (const auto& t : current.FTermList) cbbTerm->addItem(q(t));
    cbbTerm->setEditText(q(current.FTermCode));
    cbbTerm->blockSignals(false);

    const std::string dept = workspace_.currentDept().FDept;
    // The criteria are reset, then narrowed to the shown term and the current department.
    FilterCriteria = {};
    FilterCriteria.FTerm = s(term());
    FilterCriteria.FDept = dept;
    FCoursePlan.FTerm = s(term());
    try {
        std::vector<std::string> majors, grades;
        // A class whose department was emptied (NULL) is the office's as well.
        majorClassStore_.ListMajorClassValues({}, "专业", "COALESCE(教学部, '') LIKE ? ESCAPE '\\'",
                                              {db::escapeLike(dept) + "%"}, majors);
        majorClassStore_.ListMajorClassValues({}, "年级", "1=1", {}, grades);
        // Both boxes are refilled silently and left with no item chosen.
        for (auto [box, items] : {std::pair{cbbMajor, &majors}, std::pair{cbbGrade, &grades}}) {
            box->blockSignals(true);
            box->clear();
            for (const auto& item : *items) box->addItem(q(item));
            box->setCurrentIndex(-1);
            box->blockSignals(false);
        }
        refillPlanGrid();
        refillTaskGrid();
        refillCrcTaskGrid();
        LoadTeacherLists();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Without a current term the term box starts empty; say why.
    if (!current.NoTermNotice().empty()) showStatus(q(current.NoTermNotice()));
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Each step button shows its tab and focuses the control that step starts with.
void TfrmCoursePlanTask::bbtnDNInitCPTaskClick() {
    pcMain->setCurrentWidget(tsInit);
    bbtnInitCPTask->setFocus();
}

void TfrmCoursePlanTask::bbtnSettingCrcTaskClassClick() {
    pcMain->setCurrentWidget(tsGroups);
    cklCoursePlanTask->setFocus();
}

void TfrmCoursePlanTask::bbtnSettingCrcTaskTeacherClick() {
    pcMain->setCurrentWidget(tsTeachers);
    cbbTeacher->setFocus();
}

// Reloads the scheduling-task grid from the store, its count in the status bar included.
void TfrmCoursePlanTask::bbtnFinishSetClick() {
    try {
        refillCrcTaskGrid();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCoursePlanTask::showStatus(const QString& text) {
    spMain->setText(text);
}

void TfrmCoursePlanTask::logSuccess(const QString& text) {
    redtLog->appendPlainText(text);
}

void TfrmCoursePlanTask::logFailure(const QString& text) {
    redtFailedTaskLog->appendPlainText(text);
}

void TfrmCoursePlanTask::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

QString TfrmCoursePlanTask::term() const {
    // Trimmed, so stray spaces in the term box are neither stored nor filtered on.
    return cbbTerm->currentText().trimmed();
}

bool TfrmCoursePlanTask::eventFilter(QObject* watched, QEvent* e) {
    // Leaving the field list and its losing focus both run cklFieldListLeave.
    if (watched == cklFieldList && (e->type() == QEvent::Leave || e->type() == QEvent::FocusOut)) {
        cklFieldListLeave();
    } else if (watched == fieldListSlot_ &&
               (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        // The field list tracks its slot's position and width and keeps its own height.
        cklFieldList->setGeometry(QRect(fieldListSlot_->pos(),
                                        QSize(fieldListSlot_->width(), cklFieldList->height())));
    } else if (cbbFieldComm && watched == cbbFieldComm->lineEdit()) {
        const bool press = e->type() == QEvent::KeyPress;
        const bool release = e->type() == QEvent::KeyRelease;
        if (press || release) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Enter is consumed on press and on release, so neither the line edit nor the box sees
            // it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter is taken on its release alone, not also as a choice of the box.
                if (release) cbbFieldCommKeyUp(key);
                return true;
            }
            // Other keys go on to the box; their release is also passed to cbbFieldCommKeyUp.
            if (release) cbbFieldCommKeyUp(key);
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace windows::planning
