// Page "开课任务设置": picking unset course-plan tasks into the selected list and making
// them one teaching group each (单班) or one together (合班).
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "business/teaching_groups.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::codeOfLine;
using task_setting::q;
using task_setting::s;

namespace {

// Builds the grouping page and moves course-plan task lines between the unset list
// cklCoursePlanTask and the selected list cklSelectedCPTasks. SelectedTaskCodes is kept in the
// same order as the selected list's rows, so one row index names the same code in both. The
// 单班/合班/拆班 radio group picks the kind, enables the matching inputs and, for 合班, prefills the name
// and size from planTaskStore_. bbtnSetCrcClassClick creates the groups for every selected code
// through the business layer, then clears the selection and refills the set lists. The
// applyingShortcut_ flag stops the check-box shortcuts from resetting themselves while they check
// lines in bulk.
const char* const kKindCaptions[] = {"单班", "合班", "拆班"};
// These are the radio ids in rgTaskSettingButtons and the indexes into kKindCaptions. The
// set-lists panel numbers its kinds differently: there 0 is 全部 and 单班 is 3.
constexpr int kSingle = 0;
constexpr int kCombined = 1;
constexpr int kSplit = 2;
// More lines than this in one combined group is asked about first.
constexpr int kLargeCombination = 5;

bool contains(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// Lays out the filter row and shortcut boxes, then the unset list, the move buttons, the selected
// list and the grouping panel, all above the set lists in a vertical splitter. It then wires the
// list and button signals to the handlers below.
QWidget* TfrmCoursePlanTask::buildGroupsPage() {
    auto* page = new QWidget;
    auto* top = new QHBoxLayout;
    top->addLayout(buildFieldFilter(page));
    ckgSelectType = new QGroupBox(page);
    ckgSelectType->setObjectName("ckgSelectType");
    auto* shortcuts = new QHBoxLayout(ckgSelectType);
    shortcuts->setContentsMargins(6, 0, 6, 0);
    const char* const captions[] = {"全选", "清空", "反选"};
    // Box i is passed to ckgSelectTypeClick as its index, so the caption order fixes the meaning:
    // 0 checks all lines, 1 clears them, 2 inverts them.
    for (int i = 0; i < 3; ++i) {
        ckgSelectBoxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), ckgSelectType);
        ckgSelectBoxes[i]->setObjectName(QStringLiteral("ckgSelectType%1").arg(i));
        shortcuts->addWidget(ckgSelectBoxes[i]);
        connect(ckgSelectBoxes[i], &QCheckBox::clicked, this, [this, i] { ckgSelectTypeClick(i); });
    }
    top->addWidget(ckgSelectType);
    top->addStretch();

    cklCoursePlanTask = new QListWidget(page);
    cklCoursePlanTask->setObjectName("cklCoursePlanTask");
    cklSelectedCPTasks = new QListWidget(page);
    cklSelectedCPTasks->setObjectName("cklSelectedCPTasks");
    bbtnSelectUnSettingCPTask = new QPushButton(QStringLiteral(">"), page);
    bbtnSelectUnSettingCPTask->setObjectName("bbtnSelectUnSettingCPTask");
    bbtnUnSelectUnSettingCPTask = new QPushButton(QStringLiteral("<"), page);
    bbtnUnSelectUnSettingCPTask->setObjectName("bbtnUnSelectUnSettingCPTask");
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {bbtnSelectUnSettingCPTask, bbtnUnSelectUnSettingCPTask}) {
        b->setFixedWidth(32);
        moves->addWidget(b);
    }
    moves->addStretch();

    auto* picking = new QWidget(page);
    auto* pickingRow = new QHBoxLayout(picking);
    pickingRow->setContentsMargins(0, 0, 0, 0);
    // The 3:2 stretch gives the unset list more width than the selected list, and the grouping
    // panel keeps its fixed 250 pixels.
    pickingRow->addWidget(cklCoursePlanTask, 3);
    pickingRow->addLayout(moves);
    pickingRow->addWidget(cklSelectedCPTasks, 2);
    pickingRow->addWidget(buildGroupingPanel());

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(picking);
    split->addWidget(buildSetListsPanel());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    cklFieldList->raise();

    // A check change made by hand clears every shortcut box, because the list may no longer match
    // 全选 or 清空. Changes made by ckgSelectTypeClick itself are skipped through applyingShortcut_.
    connect(cklCoursePlanTask, &QListWidget::itemChanged, this, [this] {
        if (applyingShortcut_) return;
        for (QCheckBox* box : ckgSelectBoxes) box->setChecked(false);
    });
    connect(bbtnSelectUnSettingCPTask, &QPushButton::clicked, this,
            [this] { bbtnSelectUnSettingCPTaskClick(); });
    connect(bbtnUnSelectUnSettingCPTask, &QPushButton::clicked, this,
            [this] { bbtnUnSelectUnSettingCPTaskClick(); });
    // A double-click moves that one line straight across, and it arrives checked whatever its
    // check state was.
    connect(cklCoursePlanTask, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        cklCoursePlanTaskDblClick(cklCoursePlanTask->row(item));
    });
    connect(cklSelectedCPTasks, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        cklSelectedCPTasksDblClick(cklSelectedCPTasks->row(item));
    });
    return page;
}

// Builds the kind radios with ids 0 to 2, which match kSingle, kCombined and kSplit. It also
// builds the 合班 name, memo and size inputs, the 拆班 box and the set button, and all the inputs
// start disabled.
QWidget* TfrmCoursePlanTask::buildGroupingPanel() {
    auto* panel = new QWidget;
    panel->setFixedWidth(250);
    rgTaskSetting = new QGroupBox(QStringLiteral("排课班"), panel);
    rgTaskSetting->setObjectName("rgTaskSetting");
    rgTaskSettingButtons = new QButtonGroup(rgTaskSetting);
    auto* kinds = new QHBoxLayout(rgTaskSetting);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kKindCaptions[i]), rgTaskSetting);
        radio->setObjectName(QStringLiteral("rgTaskSetting%1").arg(i));
        // idClicked passes this id to rgTaskSettingClick, and checkedId returns it in
        // bbtnSetCrcClassClick.
        rgTaskSettingButtons->addButton(radio, i);
        kinds->addWidget(radio);
    }
    lblCrcClassTask = new QLabel(QStringLiteral("-"), panel);
    lblCrcClassTask->setObjectName("lblCrcClassTask");
    lblCrcClassTask->setWordWrap(true);
    edtMergeClassName = new QLineEdit(panel);
    edtMergeClassName->setObjectName("edtMergeClassName");
    edtMergeClassMemo = new QLineEdit(panel);
    edtMergeClassMemo->setObjectName("edtMergeClassMemo");
    nedtMergeClassMemberNum = new QSpinBox(panel);
    nedtMergeClassMemberNum->setObjectName("nedtMergeClassMemberNum");
    nedtMergeClassMemberNum->setRange(0, 99999);
    auto* combined = new QFormLayout;
    combined->addRow(QStringLiteral("合班名"), edtMergeClassName);
    combined->addRow(QStringLiteral("合班备注"), edtMergeClassMemo);
    combined->addRow(QStringLiteral("合班人数"), nedtMergeClassMemberNum);

    // The split-class inputs store nothing; they are there to be filled in later.
    gbSplitClass = new QGroupBox(QStringLiteral("拆班"), panel);
    gbSplitClass->setObjectName("gbSplitClass");
    auto* splitGrid = new QGridLayout(gbSplitClass);
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(gbSplitClass);
        edit->setObjectName(QStringLiteral("RzEdit%1").arg(i + 3));
        // The four edits fill a 2×2 grid in rows 0 and 1, with i / 2 picking the row and i % 2 the
        // column; the two spin boxes take row 2.
        splitGrid->addWidget(edit, i / 2, i % 2);
    }
    for (int i = 0; i < 2; ++i) {
        auto* number = new QSpinBox(gbSplitClass);
        number->setObjectName(QStringLiteral("RzNumericEdit%1").arg(i + 2));
        number->setRange(0, 99999);
        splitGrid->addWidget(number, 2, i);
    }

    bbtnSetCrcClass = new QPushButton(QStringLiteral("排课班设置&S"), panel);
    bbtnSetCrcClass->setObjectName("bbtnSetCrcClass");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rgTaskSetting);
    layout->addWidget(lblCrcClassTask);
    layout->addLayout(combined);
    layout->addWidget(gbSplitClass);
    layout->addWidget(bbtnSetCrcClass);
    layout->addStretch();
    enableGroupInputs(false, false);
    bbtnSetCrcClass->setEnabled(false);  // until a kind is chosen

    connect(rgTaskSettingButtons, &QButtonGroup::idClicked, this,
            [this](int id) { rgTaskSettingClick(id); });
    connect(bbtnSetCrcClass, &QPushButton::clicked, this, [this] { bbtnSetCrcClassClick(); });
    return panel;
}

// Indexes 0 and 1 act only when their box has just been ticked, so unticking 全选 or 清空 leaves the
// lines as they are. Index 2 inverts every line on each click. The flag keeps itemChanged from
// unticking the shortcut boxes during the loop, and afterwards only the clicked box may stay
// ticked.
void TfrmCoursePlanTask::ckgSelectTypeClick(int index) {
    if (index < 0 || index > 2) return;
    const bool checked = ckgSelectBoxes[index]->isChecked();
    applyingShortcut_ = true;
    for (int i = 0; i < cklCoursePlanTask->count(); ++i) {
        QListWidgetItem* item = cklCoursePlanTask->item(i);
        if (index == 0 && checked) item->setCheckState(Qt::Checked);
        if (index == 1 && checked) item->setCheckState(Qt::Unchecked);
        if (index == 2)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    applyingShortcut_ = false;
    for (int i = 0; i < 3; ++i)
        if (i != index) ckgSelectBoxes[i]->setChecked(false);
}

// takeItem hands ownership of the line to this method, so the line is deleted at the end whether
// or not it was added. A row out of range gives null, and then nothing happens.
void TfrmCoursePlanTask::moveUnsetLine(int row, bool checked) {
    QListWidgetItem* item = cklCoursePlanTask->takeItem(row);
    if (!item) return;
    const std::string code = codeOfLine(item->text());
    // A line listed again after a new filter is not selected twice.
    if (!contains(SelectedTaskCodes, code)) {
        // The code is appended in the same step as the line, which keeps SelectedTaskCodes
        // parallel to cklSelectedCPTasks row for row.
        task_setting::addCheckLine(*cklSelectedCPTasks, item->text(), checked);
        SelectedTaskCodes.push_back(code);
    }
    delete item;
}

// Returns a selected line to the unset list and erases the code at the same row. This relies on
// SelectedTaskCodes matching the selected list row for row, and the guard skips the erase when the
// vector is shorter.
void TfrmCoursePlanTask::moveSelectedLine(int row, bool checked) {
    QListWidgetItem* item = cklSelectedCPTasks->takeItem(row);
    if (!item) return;
    task_setting::addCheckLine(*cklCoursePlanTask, item->text(), checked);
    if (row < static_cast<int>(SelectedTaskCodes.size()))
        SelectedTaskCodes.erase(SelectedTaskCodes.begin() + row);
    delete item;
}

// The 没有选中任何项 message shows only when the unset list has no lines at all. With lines present but
// none checked, the status reports 0 moved.
void TfrmCoursePlanTask::bbtnSelectUnSettingCPTaskClick() {
    if (cklCoursePlanTask->count() == 0) {
        showStatus(QStringLiteral("没有选中任何项"));
        return;
    }
    // In the order the user sees them, so a combined group is named in that order too.
    int moved = 0;
    // i advances only past unchecked lines, because moving a line shifts the next one into row i.
    // Example: with A and C checked in A, B, C, A moves at i = 0, then B sits at row 0 and i
    // becomes 1, then C moves from row 1.
    for (int i = 0; i < cklCoursePlanTask->count();) {
        if (cklCoursePlanTask->item(i)->checkState() == Qt::Checked) {
            // Lines moved by the button arrive unchecked in the selected list.
            moveUnsetLine(i, false);
            ++moved;
        } else {
            ++i;
        }
    }
    showStatus(QStringLiteral("选中") + QString::number(moved) + QStringLiteral("项进行班级设置"));
}

void TfrmCoursePlanTask::bbtnUnSelectUnSettingCPTaskClick() {
    if (cklSelectedCPTasks->count() == 0) return;
    // The checked lines are counted before any move, so the status can report how many will go
    // back before the list changes.
    int checked = 0;
    for (int i = 0; i < cklSelectedCPTasks->count(); ++i)
        if (cklSelectedCPTasks->item(i)->checkState() == Qt::Checked) ++checked;
    showStatus(QStringLiteral("取消选择") + QString::number(checked) + QStringLiteral("项"));
    // This uses the same stay-on-the-row loop as the forward move; the lines return to the unset
    // list checked.
    for (int i = 0; i < cklSelectedCPTasks->count();) {
        if (cklSelectedCPTasks->item(i)->checkState() == Qt::Checked)
            moveSelectedLine(i, true);
        else
            ++i;
    }
}

void TfrmCoursePlanTask::cklCoursePlanTaskDblClick(int row) {
    moveUnsetLine(row, true);
}

void TfrmCoursePlanTask::cklSelectedCPTasksDblClick(int row) {
    moveSelectedLine(row, true);
}

// Combined turns the 合班 name, memo and size inputs on together, and split turns the whole 拆班 box
// on.
void TfrmCoursePlanTask::enableGroupInputs(bool combined, bool split) {
    for (QWidget* w : {static_cast<QWidget*>(edtMergeClassName),
                       static_cast<QWidget*>(edtMergeClassMemo),
                       static_cast<QWidget*>(nedtMergeClassMemberNum)})
        w->setEnabled(combined);
    gbSplitClass->setEnabled(split);
}

// An exclusive QButtonGroup will not let its checked button be unchecked, so exclusivity is lifted
// while every radio is cleared and then restored. The set button is disabled because no kind
// remains chosen.
void TfrmCoursePlanTask::clearTaskSettingChoice() {
    rgTaskSettingButtons->setExclusive(false);
    for (QAbstractButton* b : rgTaskSettingButtons->buttons()) b->setChecked(false);
    rgTaskSettingButtons->setExclusive(true);
    bbtnSetCrcClass->setEnabled(false);
}

// Enables the inputs for the chosen kind and decides whether bbtnSetCrcClass can be pressed: it
// can for 单班 and 合班, but not for 拆班.
void TfrmCoursePlanTask::rgTaskSettingClick(int index) {
    if (index < kSingle || index > kSplit) return;
    rgTaskSettingButtons->button(index)->setChecked(true);
    const int count = static_cast<int>(SelectedTaskCodes.size());
    if (index == kSingle) {
        enableGroupInputs(false, false);
        bbtnSetCrcClass->setEnabled(true);
    } else if (index == kCombined) {
        // Six or more selected lines need a confirmation, while five pass without asking. If the
        // user declines, the choice is cleared and the method returns before the label is updated.
        if (cklSelectedCPTasks->count() > kLargeCombination &&
            !workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                          QStringLiteral("是否对如上 ") +
                                              QString::number(cklSelectedCPTasks->count()) +
                                              QStringLiteral("条记录进行合班? "))) {
            clearTaskSettingChoice();
            return;
        }
        enableGroupInputs(true, false);
        std::string name;
        int size = 0;
        // If the store throws, the error is shown but the name box still gets an empty name and
        // the size 0. The set button is enabled anyway, so the user can type them in.
        try {
            planTaskStore_.GetCombinedClassName(SelectedTaskCodes, name, size);
        } catch (const std::exception& e) {
            showError(e);
        }
        edtMergeClassName->setText(q(name));
        nedtMergeClassMemberNum->setValue(size);
        bbtnSetCrcClass->setEnabled(true);
    } else {
        enableGroupInputs(false, true);
        bbtnSetCrcClass->setEnabled(false);
    }
    // The label counts SelectedTaskCodes; for example, 3 codes with 合班 give 共3条开课任务, 进行合班.
    lblCrcClassTask->setText(QStringLiteral("共") + QString::number(count) +
                             QStringLiteral("条开课任务, 进行") +
                             QString::fromUtf8(kKindCaptions[index]) + QStringLiteral("　　"));
}

// checkedId is -1 when no radio is chosen, so this early return covers that case as well as 拆班.
void TfrmCoursePlanTask::bbtnSetCrcClassClick() {
    const int kind = rgTaskSettingButtons->checkedId();
    if (kind != kSingle && kind != kCombined) return;
    if (kind == kCombined && edtMergeClassName->text().isEmpty()) {
        workspace_.dialogs().information(this, widgets::kMessageTitle,
                                         QStringLiteral("还未设置排课班名!"));
        edtMergeClassName->setFocus();
        return;
    }
    std::vector<std::string> created;
    try {
        // The empty-selection check throws into the same catch as the business calls, so its
        // message reaches the user in the same information dialog.
        if (SelectedTaskCodes.empty())
            throw std::out_of_range("列表索引越界: 没有选中要设置排课班的开课任务");
        const std::string& deptID = workspace_.currentDept().FDeptID;
        // 单班 returns one created code per group, while 合班 returns a single code, which is wrapped
        // to give the same vector for the message.
        if (kind == kSingle)
            created = business::SetSingleGroups(workspace_.connection(), SelectedTaskCodes, deptID);
        else
            created = {business::SetCombinedGroup(workspace_.connection(), SelectedTaskCodes,
                                                  s(edtMergeClassName->text()),
                                                  nedtMergeClassMemberNum->value(), deptID)};
    } catch (const std::exception& e) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    QStringList codes;
    for (const auto& code : created) codes << q(code);
    // The count is read here, before SelectedTaskCodes is cleared below.
    const QString done = QStringLiteral("已设置") + QString::number(SelectedTaskCodes.size()) +
                         QStringLiteral("条开课任务的排课班, 排课任务: ") + codes.join(',');
    showStatus(done);
    logSuccess(done);
    // The list and the codes are cleared together so they stay parallel, and refillSetLists then
    // shows the newly set tasks.
    cklSelectedCPTasks->clear();
    SelectedTaskCodes.clear();
    edtMergeClassName->clear();
    edtMergeClassMemo->clear();
    nedtMergeClassMemberNum->setValue(0);
    refillSetLists();
}

}  // namespace windows::planning
