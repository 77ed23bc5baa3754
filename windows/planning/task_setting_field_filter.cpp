// The field filter of the unset list on page "开课任务设置": a list of fields folded to one
// line, which opens on a click; a field chosen there takes its value from the box beside it.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <stdexcept>

#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using business::TCoursePlanTask;
using task_setting::q;
using task_setting::toInteger;
using task_setting::s;

namespace {

// Runs the field filter above the unset task list of the task setting window. It consists of a
// one-row list of filter fields that opens to kListOpenHeight when clicked, a value box and a
// clear button. Choosing an unmarked field loads that field's values, under the current criteria,
// into the value box. Picking or typing a value stores it into FilterCriteria through kCriteria
// and marks the field; a blank value clears it and removes the mark. Each change ends in
// refillUnsetList. FilterFieldIndex is the field the folded list shows and the value box works on.
constexpr int kListClosedHeight = 21;
constexpr int kListOpenHeight = 143;
// The columns of each line of the unset list, in this order.
constexpr const char* kUnsetColumns = "任务编号, 开课编号, 课程, 班号, 班级, 排课班, 排课人数";

// The criterion each field sets: a text, or a number where -9 means none.
struct Criterion {
    const char* field;
    // Exactly one of text and number is set in each entry of kCriteria. clearCriterion,
    // setCriterion and criterionText test text first and otherwise use number.
    std::string TCoursePlanTask::*text;
    int TCoursePlanTask::*number;
};
// The rows of the field list are made from this table in this order. Lookups go by the field's
// text through criterionOf.
const Criterion kCriteria[] = {
    {"开课编号", &TCoursePlanTask::FPlanCode, nullptr},
    {"课程", &TCoursePlanTask::FCourse, nullptr},
    {"班级", &TCoursePlanTask::FClassName, nullptr},
    {"周学时", nullptr, &TCoursePlanTask::FWeeklyHours},
    {"教室要求", &TCoursePlanTask::FRoomRequirement, nullptr},
    {"班级人数", nullptr, &TCoursePlanTask::FClassSize},
    {"周数", nullptr, &TCoursePlanTask::FWeeks},
    {"教学部", &TCoursePlanTask::FDept, nullptr},
};

// A linear search by text. An unknown field gives nullptr, which each caller treats as nothing to
// do.
const Criterion* criterionOf(const QString& field) {
    for (const auto& c : kCriteria)
        if (field == QString::fromUtf8(c.field)) return &c;
    return nullptr;
}

}  // namespace

QLayout* TfrmCoursePlanTask::buildFieldFilter(QWidget* page) {
    // The slot holds the folded list's place in the row layout. The list itself is left out of the
    // layout and raised when it opens, so it can cover the widgets below.
    fieldListSlot_ = new QWidget(page);
    fieldListSlot_->setFixedSize(110, kListClosedHeight);
    cklFieldList = new QListWidget(page);
    cklFieldList->setObjectName("cklFieldList");
    cklFieldList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    cklFieldList->resize(fieldListSlot_->size());  // folded from the start
    for (const auto& c : kCriteria) {
        auto* item = new QListWidgetItem(QString::fromUtf8(c.field), cklFieldList);
        // Marked by the window, never by the click itself: a mark means a chosen value.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Starts on the field that FilterFieldIndex already holds.
    cklFieldList->setCurrentRow(FilterFieldIndex);
    cbbFieldComm = new QComboBox(page);
    cbbFieldComm->setObjectName("cbbFieldComm");
    cbbFieldComm->setEditable(true);
    cbbFieldComm->setInsertPolicy(QComboBox::NoInsert);
    cbbFieldComm->setMinimumContentsLength(16);
    cbbFieldComm->setMaxVisibleItems(25);
    bbtnFieldFltClear = new QPushButton(QStringLiteral("清空&C"), page);
    bbtnFieldFltClear->setObjectName("bbtnFieldFltClear");

    // Events of the list, the slot and the value box's line edit all reach this window's
    // eventFilter.
    cklFieldList->installEventFilter(this);
    fieldListSlot_->installEventFilter(this);
    cbbFieldComm->lineEdit()->installEventFilter(this);
    connect(cklFieldList, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { cklFieldListClick(index.row()); });
    connect(cbbFieldComm, &QComboBox::activated, this, [this] { cbbFieldCommSelect(); });
    connect(bbtnFieldFltClear, &QPushButton::clicked, this, [this] { bbtnFieldFltClearClick(); });

    auto* row = new QHBoxLayout;
    row->addWidget(fieldListSlot_);
    row->addWidget(cbbFieldComm);
    row->addWidget(bbtnFieldFltClear);
    return row;
}

bool TfrmCoursePlanTask::fieldListExpanded() const {
    // Counts as open only when more than 8 pixels over the folded height, so a list a few pixels
    // off 21 still counts as folded.
    return cklFieldList->height() > kListClosedHeight + 8;
}

void TfrmCoursePlanTask::setFieldListTop(int item) {
    // An index with no item is ignored.
    if (QListWidgetItem* it = cklFieldList->item(item))
        cklFieldList->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void TfrmCoursePlanTask::expandFieldList() {
    cklFieldList->resize(cklFieldList->width(), kListOpenHeight);
    // Raised so the opened list covers the widgets it overlaps. It is then scrolled so it opens
    // from the first field.
    cklFieldList->raise();
    setFieldListTop(0);
}

void TfrmCoursePlanTask::collapseFieldList() {
    cklFieldList->resize(cklFieldList->width(), kListClosedHeight);
    // The folded list shows one row, so the chosen field is scrolled to the top to be that row.
    setFieldListTop(FilterFieldIndex);
}

void TfrmCoursePlanTask::cklFieldListLeave() {
    if (fieldListExpanded()) collapseFieldList();
}

void TfrmCoursePlanTask::cklFieldListClick(int item) {
    if (!fieldListExpanded()) {
        // While folded, a click only opens the list. The row at the top of the view is taken as
        // the chosen field, and the -1 of an empty view becomes 0.
        FilterFieldIndex = std::max(0, cklFieldList->indexAt(QPoint(1, 1)).row());
        expandFieldList();
        return;
    }
    QListWidgetItem* clicked = cklFieldList->item(item);
    if (!clicked) return;
    const QString field = clicked->text();
    // An unmarked field becomes the field being set. The list folds onto it, and the value box is
    // filled with that field's values under the criteria already set, with none selected and the
    // popup open.
    if (clicked->checkState() != Qt::Checked) {
        showStatus(QStringLiteral("选择过滤: %1 %2:").arg(item).arg(field));
        FilterFieldIndex = item;
        cklFieldList->setCurrentRow(item);
        collapseFieldList();
        std::vector<std::string> values;
        try {
            planTaskStore_.ListTaskLines(FilterCriteria, s(field), "1=1", {}, values);
        } catch (const std::exception& e) {
            showError(e);
            return;
        }
        cbbFieldComm->clear();
        for (const auto& v : values) cbbFieldComm->addItem(q(v));
        cbbFieldComm->setCurrentIndex(-1);
        cbbFieldComm->showPopup();
        return;
    }
    // A marked field is unmarked and its criterion cleared. If the shown field is no longer
    // marked, the first still-marked field takes its place with its stored value; if none is
    // marked, FilterFieldIndex stays as it was.
    clicked->setCheckState(Qt::Unchecked);
    clearCriterion(field);
    showStatus(QStringLiteral("取消过滤:%1 %2").arg(item).arg(field));
    cbbFieldComm->clear();
    cbbFieldComm->setEditText(QString());
    const QListWidgetItem* current = cklFieldList->item(FilterFieldIndex);
    if (!current || current->checkState() != Qt::Checked) {
        for (int i = 0; i < cklFieldList->count(); ++i) {
            if (cklFieldList->item(i)->checkState() != Qt::Checked) continue;
            FilterFieldIndex = i;
            cbbFieldComm->setEditText(criterionText(cklFieldList->item(i)->text()));
            break;
        }
    }
    // The value box always works on the field the list shows.
    cklFieldList->setCurrentRow(FilterFieldIndex);
    refillUnsetList();
}

void TfrmCoursePlanTask::cbbFieldCommSelect() {
    // The highlighted row supplies the field, and the row FilterFieldIndex names takes the mark.
    // The setCurrentRow calls in cklFieldListClick keep these two rows the same.
    QListWidgetItem* highlighted = cklFieldList->currentItem();
    QListWidgetItem* shown = cklFieldList->item(FilterFieldIndex);
    if (!highlighted || !shown) return;
    const QString field = highlighted->text();
    const QString value = cbbFieldComm->currentText();
    // Blank or space-only text clears the criterion instead. Text that does not convert for a
    // number field shows the error and changes nothing, because setCriterion converts before it
    // assigns.
    if (!value.trimmed().isEmpty()) {
        try {
            setCriterion(field, value);
        } catch (const std::invalid_argument& e) {
            showError(e);
            return;
        }
        shown->setCheckState(Qt::Checked);
        showStatus(QStringLiteral("过滤: %1 %2 %3").arg(FilterFieldIndex).arg(field, value));
    } else {
        clearCriterion(field);
        shown->setCheckState(Qt::Unchecked);
        showStatus(QStringLiteral("取消过滤:%1 %2").arg(FilterFieldIndex).arg(field));
    }
    refillUnsetList();
}

void TfrmCoursePlanTask::cbbFieldCommKeyUp(int key) {
    // Enter applies the text. The deleting keys apply only once the box is blank, which removes
    // the criterion.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            cbbFieldCommSelect();
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Clear:
            if (cbbFieldComm->currentText().trimmed().isEmpty()) cbbFieldCommSelect();
            break;
        default:
            break;
    }
}

void TfrmCoursePlanTask::bbtnFieldFltClearClick() {
    cklFieldList->setCurrentItem(nullptr);
    cklFieldList->clearSelection();
    for (int i = 0; i < cklFieldList->count(); ++i)
        cklFieldList->item(i)->setCheckState(Qt::Unchecked);
    cbbFieldComm->clear();
    cbbFieldComm->setEditText(QString());
    // The criteria go back to their defaults, and then the term and department are set again from
    // the window and the workspace.
    FilterCriteria = {};
    FilterCriteria.FTerm = s(term());
    FilterCriteria.FDept = workspace_.currentDept().FDept;
}

void TfrmCoursePlanTask::refillUnsetList() {
    // The term is read again on each refill, so the listing uses the window's term as it is now.
    FilterCriteria.FTerm = s(term());
    std::vector<std::string> lines;
    try {
        planTaskStore_.ListTaskLines(FilterCriteria, kUnsetColumns, "是否设置 = 0", {}, lines);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Signals are blocked while the lines are replaced, so handlers of the list's change signals
    // do not run for each new line.
    cklCoursePlanTask->blockSignals(true);
    task_setting::replaceCheckLines(*cklCoursePlanTask, lines, false);
    cklCoursePlanTask->blockSignals(false);
    // The count appears in the window title, in the status text and in spCP.
    const QString n = QString::number(lines.size());
    setWindowTitle(QStringLiteral("开课任务设置 ") + n);
    showStatus(QStringLiteral("过滤") + cbbFieldComm->currentText() + QStringLiteral(", 共有") + n +
               QStringLiteral("项未设置任务"));
    splblCP->setText(QStringLiteral("开课任务: 未  "));
    spCP->setText(n);
}

void TfrmCoursePlanTask::clearCriterion(const QString& field) {
    const Criterion* c = criterionOf(field);
    if (!c) return;
    // A number field uses -9 for no criterion, and criterionText shows any negative value as
    // blank.
    if (c->text)
        FilterCriteria.*(c->text) = std::string();
    else
        FilterCriteria.*(c->number) = -9;
}

// Converts before it changes anything: a bad number leaves the criteria as they were.
void TfrmCoursePlanTask::setCriterion(const QString& field, const QString& value) {
    const Criterion* c = criterionOf(field);
    if (!c) return;
    if (c->text)
        FilterCriteria.*(c->text) = s(value);
    else
        FilterCriteria.*(c->number) = toInteger(value);
}

QString TfrmCoursePlanTask::criterionText(const QString& field) const {
    const Criterion* c = criterionOf(field);
    if (!c) return {};
    if (c->text) return q(FilterCriteria.*(c->text));
    // Negative values, -9 among them, read back as empty text.
    const int n = FilterCriteria.*(c->number);
    return n < 0 ? QString() : QString::number(n);
}

}  // namespace windows::planning
