// The set lists of page "开课任务设置": the course-plan tasks already grouped and the
// scheduling tasks, by kind; deleting a scheduling task returns its tasks to the selection.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "business/teaching_groups.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::codeOfLine;
using task_setting::q;
using task_setting::s;

namespace {

// Fills and acts on the lower panel of the grouping page: the set course-plan tasks on the left
// and the scheduling tasks on the right, filtered by the kind radios. Checking a left line marks
// every right line that names its code. 删除 resets each checked scheduling task through the
// business layer and, on success, appends its course-plan tasks to SelectedTaskCodes and
// cklSelectedCPTasks together so they can be grouped again. The column lists are passed as text to
// the stores and shape each line, and codeOfLine reads a line's first field as its code.
constexpr const char* kSetTaskColumns = "任务编号, 排课任务编号, 课程, 班号, 班级, 是否合班, 排课班, 排课人数";
constexpr const char* kCrcTaskColumns = "编号, 任务编号, 课程, 是否合班, 排课班, 排课人数, 开课编号";
// These are the radio ids of rgSelectTypeButtons; unlike the grouping page, 0 is 全部 and 单班 is 3.
constexpr int kAll = 0;
constexpr int kCombined = 1;
constexpr int kSplit = 2;
constexpr int kSingle = 3;

}  // namespace

QWidget* TfrmCoursePlanTask::buildSetListsPanel() {
    auto* panel = new QWidget;
    rgSelectType = new QGroupBox(panel);
    rgSelectType->setObjectName("rgSelectType");
    rgSelectTypeButtons = new QButtonGroup(rgSelectType);
    auto* kinds = new QHBoxLayout(rgSelectType);
    kinds->setContentsMargins(6, 0, 6, 0);
    const char* const captions[] = {"全部", "合班", "拆班", "单班"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(captions[i]), rgSelectType);
        radio->setObjectName(QStringLiteral("rgSelectType%1").arg(i));
        rgSelectTypeButtons->addButton(radio, i);
        kinds->addWidget(radio);
    }
    rgSelectTypeButtons->button(kAll)->setChecked(true);
    bbtnDelCPTSetted = new QPushButton(QStringLiteral("删除&D"), panel);
    bbtnDelCPTSetted->setObjectName("bbtnDelCPTSetted");
    ckbFilterDept1 = new QCheckBox(QStringLiteral("过虑教学部&V  "), panel);
    ckbFilterDept1->setObjectName("ckbFilterDept1");
    auto* bar = new QHBoxLayout;
    bar->addWidget(rgSelectType);
    bar->addWidget(bbtnDelCPTSetted);
    bar->addWidget(ckbFilterDept1);
    bar->addStretch();

    cklSettedCoursePlanTask = new QListWidget(panel);
    cklSettedCoursePlanTask->setObjectName("cklSettedCoursePlanTask");
    cklSettedCrcTask = new QListWidget(panel);
    cklSettedCrcTask->setObjectName("cklSettedCrcTask");
    auto* lists = new QHBoxLayout;
    lists->addWidget(cklSettedCoursePlanTask, 1);
    lists->addWidget(cklSettedCrcTask, 1);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addLayout(lists, 1);

    connect(rgSelectTypeButtons, &QButtonGroup::idClicked, this,
            [this](int id) { rgSelectTypeClick(id); });
    // loadingSetLists_ mutes this handler while refillSetLists replaces the lines, so only a check
    // change made by the user marks the scheduling tasks.
    connect(cklSettedCoursePlanTask, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (loadingSetLists_) return;
        cklSettedCoursePlanTaskMark(cklSettedCoursePlanTask->row(item),
                                    item->checkState() == Qt::Checked);
    });
    // A double-click always marks the scheduling tasks and never unmarks them.
    connect(cklSettedCoursePlanTask, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) {
                cklSettedCoursePlanTaskMark(cklSettedCoursePlanTask->row(item), true);
            });
    connect(bbtnDelCPTSetted, &QPushButton::clicked, this, [this] { bbtnDelCPTSettedClick(); });
    return panel;
}

void TfrmCoursePlanTask::rgSelectTypeClick(int index) {
    if (QAbstractButton* b = rgSelectTypeButtons->button(index)) b->setChecked(true);
    refillSetLists();
}

void TfrmCoursePlanTask::refillSetLists() {
    // checkedId is -1 when no radio is checked, and max turns that into kAll. For kAll no kind
    // flag is set, so only FIsSet and the term filter the plan tasks.
    const int kind = std::max(kAll, rgSelectTypeButtons->checkedId());
    business::TCoursePlanTask criteria;
    criteria.FTerm = s(term());
    criteria.FIsCombined = kind == kCombined;
    criteria.FIsSplit = kind == kSplit;
    criteria.FIsSingle = kind == kSingle;
    criteria.FIsSet = true;
    FCrcTaskCriteria = {};
    FCrcTaskCriteria.FIsCombined = kind == kCombined;
    std::vector<std::string> planTasks, crcTasks;
    try {
        planTaskStore_.ListTaskLines(criteria, kSetTaskColumns, "1=1", {}, planTasks);
        // The bound value is 1 only for 合班, and 0 for every other kind, including 全部.
        crcTaskStore_.ListCrcTaskLines(FCrcTaskCriteria, kCrcTaskColumns, "(是否合班 = ?)",
                                       {std::int64_t{FCrcTaskCriteria.FIsCombined ? 1 : 0}},
                                       crcTasks);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    loadingSetLists_ = true;
    task_setting::replaceCheckLines(*cklSettedCoursePlanTask, planTasks, false);
    task_setting::replaceCheckLines(*cklSettedCrcTask, crcTasks, false);
    loadingSetLists_ = false;
    // The window title counts the set plan tasks, while spCPTask shows the count of scheduling
    // tasks.
    setWindowTitle(QStringLiteral("开课任务已设置 ") + QString::number(planTasks.size()));
    splblCPTask->setText(QStringLiteral("开课任务: 已  "));
    spCPTask->setText(QString::number(crcTasks.size()));
}

void TfrmCoursePlanTask::cklSettedCoursePlanTaskMark(int row, bool checked) {
    const QListWidgetItem* line = cklSettedCoursePlanTask->item(row);
    if (!line) return;
    // A scheduling task lists the codes it serves each followed by a comma.
    const QString needle = q(codeOfLine(line->text())) + ",";
    for (int i = 0; i < cklSettedCrcTask->count(); ++i) {
        QListWidgetItem* task = cklSettedCrcTask->item(i);
        if (task->text().contains(needle)) task->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmCoursePlanTask::bbtnDelCPTSettedClick() {
    // The loop walks from the last row down, so taking an item never shifts rows still to be
    // visited. A line is removed only when its reset succeeded.
    for (int i = cklSettedCrcTask->count() - 1; i >= 0; --i) {
        if (cklSettedCrcTask->item(i)->checkState() != Qt::Checked) continue;
        if (ResetCrcTask(codeOfLine(cklSettedCrcTask->item(i)->text())))
            delete cklSettedCrcTask->takeItem(i);
    }
}

// Returns true only for Kind::Reset; the other outcomes tell the user in different ways and keep
// the line. Plan tasks that are already selected are skipped. Each remaining task arrives
// unchecked, using the display line at the same index, or the bare code when planTaskLines is
// shorter.
bool TfrmCoursePlanTask::ResetCrcTask(const std::string& code) {
    business::ResetResult result;
    try {
        result = business::ResetCrcTask(workspace_.connection(), code,
                                        workspace_.currentTerm().FTermCode);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    switch (result.kind) {
        case business::ResetResult::Kind::NotFound:
            showStatus(QStringLiteral("找不到排课任务") + q(code));
            return false;
        case business::ResetResult::Kind::HasPlacedPeriods:
            workspace_.dialogs().information(this, widgets::kMessageTitle, q(result.warning));
            return false;
        case business::ResetResult::Kind::OtherTerm:
            showStatus(q(result.warning));
            logFailure(q(result.warning));
            workspace_.dialogs().information(this, widgets::kMessageTitle, q(result.warning));
            return false;
        case business::ResetResult::Kind::Reset:
            break;
    }
    for (std::size_t i = 0; i < result.planTaskCodes.size(); ++i) {
        const std::string& planTask = result.planTaskCodes[i];
        if (std::find(SelectedTaskCodes.begin(), SelectedTaskCodes.end(), planTask) !=
            SelectedTaskCodes.end())
            continue;
        SelectedTaskCodes.push_back(planTask);
        const std::string line = i < result.planTaskLines.size() ? result.planTaskLines[i] : planTask;
        task_setting::addCheckLine(*cklSelectedCPTasks, q(line), false);
    }
    const QString done = QStringLiteral("已删除排课任务") + q(code);
    showStatus(done);
    logSuccess(done);
    return true;
}

}  // namespace windows::planning
