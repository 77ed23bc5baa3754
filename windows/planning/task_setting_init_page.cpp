// Page "初始化开课任务": the plans and tasks of a term, grade and major, and creating the
// course-plan tasks that are still missing.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "business/class_crc.h"
#include "widgets/data_grid.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::q;
using task_setting::s;

namespace {

// Wide enough for what the rows hold, but no column takes the whole width.
void fitColumns(widgets::DataGrid& grid) {
    // Builds the initialisation page and refreshes its plan and task grids from the term, grade
    // and major boxes. Choosing a grade and a major lists that major's classes, all checked, in
    // cklClass, and the task grid is then limited to those class names. A term change refills both
    // grids once shown_ is set. bbtnInitCPTaskClick asks planTaskStore_ to create missing tasks
    // for one grade and major or, in batch mode, for every grade and major listed, then writes a
    // summary plus the failure and log lines. Each grid column here is capped at kWidest, so 400
    // becomes 220 while 80 stays.
    constexpr int kWidest = 220;
    grid.resizeColumnsToContents();
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, std::min(grid.columnWidth(c), kWidest));
}

}  // namespace

QWidget* TfrmCoursePlanTask::buildInitPage() {
    auto* page = new QWidget;
    auto* top = new QHBoxLayout;
    const auto labelled = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(w);
        top->addWidget(label);
        top->addWidget(w);
    };
    cbbTerm = new QComboBox(page);
    cbbTerm->setObjectName("cbbTerm");
    // The term box is editable with NoInsert, so a typed term is used as typed but never added to
    // the drop-down. Both activated and editingFinished below lead to cbbTermChange.
    cbbTerm->setEditable(true);
    cbbTerm->setInsertPolicy(QComboBox::NoInsert);
    cbbTerm->setMinimumContentsLength(6);
    cbbGrade = new QComboBox(page);
    cbbGrade->setObjectName("cbbGrade");
    cbbGrade->setMinimumContentsLength(4);
    cbbMajor = new QComboBox(page);
    cbbMajor->setObjectName("cbbMajor");
    cbbMajor->setMinimumContentsLength(10);
    labelled(QStringLiteral("学期"), cbbTerm);
    labelled(QStringLiteral("年级"), cbbGrade);
    labelled(QStringLiteral("专业"), cbbMajor);
    top->addSpacing(12);
    bbtnInitCPTask = new QPushButton(QStringLiteral("初始化及增补任务&I"), page);
    bbtnInitCPTask->setObjectName("bbtnInitCPTask");
    bbtnInitCPTask->setToolTip(QStringLiteral("添加此专业未曾加入的新任务"));
    ckbBatchInitCPTask = new QCheckBox(QStringLiteral("全教学部初始化&A"), page);
    ckbBatchInitCPTask->setObjectName("ckbBatchInitCPTask");
    bbtnClearTask = new QPushButton(QStringLiteral("清空任务&C"), page);
    bbtnClearTask->setObjectName("bbtnClearTask");
    bbtnClearTask->setEnabled(false);
    top->addWidget(bbtnInitCPTask);
    top->addWidget(ckbBatchInitCPTask);
    top->addWidget(bbtnClearTask);
    top->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("班级"), page));
    cklClass = new QListWidget(page);
    cklClass->setObjectName("cklClass");
    left->addWidget(cklClass, 3);
    left->addWidget(new QLabel(QStringLiteral("备注"), page));
    RzMemo1 = new QPlainTextEdit(page);
    RzMemo1->setObjectName("RzMemo1");
    RzMemo1->setEnabled(false);
    left->addWidget(RzMemo1, 1);
    auto* leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    leftPanel->setMaximumWidth(200);
    left->setContentsMargins(0, 0, 0, 0);

    auto* grids = new QSplitter(Qt::Vertical, page);
    dgCoursePlan = new widgets::DataGrid(planStore_.GridQuery(), grids);
    dgCoursePlan->setObjectName("dgCoursePlan");
    dgCoursePlanTask = new widgets::DataGrid(planTaskStore_.GridQuery(), grids);
    dgCoursePlanTask->setObjectName("dgCoursePlanTask");
    // Each grid sorts through the workspace when a title is clicked, and it refits its columns
    // whenever its model is reset, which happens on every refill.
    for (widgets::DataGrid* grid : {dgCoursePlan, dgCoursePlanTask}) {
        grids->addWidget(grid);
        connect(grid, &widgets::DataGrid::titleClicked, this,
                [this, grid](int column) { workspace_.SortGridByColumn(*grid, column); });
        connect(&grid->rowSetModel(), &QAbstractItemModel::modelReset, grid,
                [grid] { fitColumns(*grid); });
    }

    auto* body = new QHBoxLayout;
    body->addWidget(leftPanel);
    body->addWidget(grids, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(cbbGrade, &QComboBox::currentIndexChanged, this, [this] { cbbGradeChange(); });
    connect(cbbMajor, &QComboBox::currentIndexChanged, this, [this] { cbbMajorChange(); });
    connect(cbbTerm, &QComboBox::activated, this, [this] { cbbTermChange(); });
    connect(cbbTerm->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbbTermChange(); });
    connect(bbtnInitCPTask, &QPushButton::clicked, this, [this] { bbtnInitCPTaskClick(); });
    return page;
}

void TfrmCoursePlanTask::cbbGradeChange() {
    gradeOrMajorChanged();
}

void TfrmCoursePlanTask::cbbMajorChange() {
    gradeOrMajorChanged();
}

// Both boxes must have text. FMajorClass is reset first so that no field left from an earlier
// query narrows the class lookup. The classes arrive checked, and the two grids then reload.
void TfrmCoursePlanTask::gradeOrMajorChanged() {
    const QString grade = cbbGrade->currentText();
    const QString major = cbbMajor->currentText();
    if (grade.isEmpty() || major.isEmpty()) return;
    try {
        FMajorClass = {};
        FMajorClass.FGrade = s(grade);
        FMajorClass.FMajor = s(major);
        std::vector<std::string> classes;
        majorClassStore_.ListMajorClassValues(FMajorClass, "班级", "1=1", {}, classes);
        task_setting::replaceCheckLines(*cklClass, classes, true);
        showStatus(QStringLiteral("选择") + major + " " + grade + QStringLiteral("共有班数") +
                   QString::number(classes.size()));
        refillPlanGrid();
        refillTaskGrid();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCoursePlanTask::cbbTermChange() {
    // Nothing is queried while shown_ is false; after that, both grids reload for the new term.
    if (!shown_) return;
    try {
        refillPlanGrid();
        refillTaskGrid();
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The plan query matches term, grade and major, and OpenPlans returns the row count that is shown
// in spCP.
void TfrmCoursePlanTask::refillPlanGrid() {
    FCoursePlan.FTerm = s(term());
    FCoursePlan.FGrade = s(cbbGrade->currentText());
    FCoursePlan.FMajor = s(cbbMajor->currentText());
    const int n = planStore_.OpenPlans(FCoursePlan, "1=1", {});
    splblCP->setText(QStringLiteral("开课计划  "));
    spCP->setText(QString::number(n));
}

// Only the term goes into the criteria. When cklClass has lines, each class name becomes one bound
// parameter in an IN clause, so three classes give three parameters. With no classes the filter is
// 1=1 and every task of the term is listed. Check states in cklClass are not consulted.
void TfrmCoursePlanTask::refillTaskGrid() {
    business::TCoursePlanTask criteria;
    criteria.FTerm = s(term());
    std::string extra = "1=1";
    db::Params params;
    if (cklClass->count() > 0) {
        for (int i = 0; i < cklClass->count(); ++i) params.push_back(s(cklClass->item(i)->text()));
        extra = "班级 IN (" + business::placeholders(params.size()) + ")";
    }
    const int n = planTaskStore_.OpenTasks(criteria, extra, params);
    splblCPTask->setText(QStringLiteral("开课任务  "));
    // refillSetLists also writes spCPTask and its label, so they show the result of whichever
    // method ran last.
    spCPTask->setText(QString::number(n));
}

// Batch mode ignores empty grade or major boxes, but a term is always required, and the user must
// confirm before anything runs.
void TfrmCoursePlanTask::bbtnInitCPTaskClick() {
    const bool batch = ckbBatchInitCPTask->isChecked();
    const QString grade = cbbGrade->currentText();
    const QString major = cbbMajor->currentText();
    if (!batch && (grade.isEmpty() || major.isEmpty())) return;
    const QString t = term();
    if (t.isEmpty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle,
                                         QStringLiteral("请先选择要初始化的学期"));
        return;
    }
    const QString scope =
        batch ? QStringLiteral(" 全部(根据数据量不同,将可能需要几分钟) ") : grade + " " + major;
    if (!workspace_.dialogs().confirm(
            this, widgets::kMessageTitle,
            QStringLiteral("是否进行 ") + t + QStringLiteral("开课计划的 ") + scope + QStringLiteral(" 初始化? ")))
        return;

    int count = 0;
    std::vector<std::string> failures, log;
    QString error;
    {
        widgets::BusyCursor busy;
        std::vector<std::string> grades, majors;
        // Batch mode passes the full lists of grades and majors from the boxes; otherwise only the
        // one chosen pair is passed.
        if (batch) {
            for (int i = 0; i < cbbGrade->count(); ++i) grades.push_back(s(cbbGrade->itemText(i)));
            for (int i = 0; i < cbbMajor->count(); ++i) majors.push_back(s(cbbMajor->itemText(i)));
        } else {
            grades = {s(grade)};
            majors = {s(major)};
        }
        showStatus(QStringLiteral("开始初始化任务: ") + t + QStringLiteral("开课计划..."));
        // Errors are kept in error and shown after the block ends, so busy has already gone out of
        // scope when the dialog opens.
        try {
            planTaskStore_.InitTasks(s(t), grades, majors, workspace_.currentDept().FDeptID, count,
                                     failures, log);
            refillTaskGrid();  // the new tasks show at once
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty()) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, error);
        return;
    }
    // failed is the number of failure lines minus one, never below zero: 4 lines give 3, and none
    // give 0.
    const int failed = std::max(0, static_cast<int>(failures.size()) - 1);
    const QLocale locale = QLocale::system();
    const QString now = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + " " +
                        locale.toString(QTime::currentTime(), QLocale::LongFormat);
    const QString summary = QStringLiteral("初始化任务: ") + t + QStringLiteral("开课计划, 共") +
                            QString::number(count) + QStringLiteral("条,失败") +
                            QString::number(failed) + QStringLiteral("条");
    // The timestamped summary heads both logs, and the store's own failure and log lines follow
    // it.
    logFailure(now + "," + summary);
    logSuccess(now + "," + summary);
    showStatus(summary);
    for (const auto& line : failures) logFailure(q(line));
    for (const auto& line : log) logSuccess(q(line));
    workspace_.dialogs().information(
        this, widgets::kMessageTitle,
        QStringLiteral("建议保存日志中 ") + t + QStringLiteral("开课计划初始化存在问题清单! "));
    // In batch mode the log tab is brought forward, with focus on the button that saves the
    // failure list.
    if (batch) {
        pcMain->setCurrentWidget(tsLog);
        bbtnSaveFailedTaskList->setFocus();
    }
}

}  // namespace windows::planning
