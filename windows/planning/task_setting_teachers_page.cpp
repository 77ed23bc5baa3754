// Page "排课任务设置": the scheduling-task grid with the boxes that follow its current row,
// correcting a task's counters and remark, the department filter, refresh and delete.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "widgets/data_grid.h"
#include "widgets/grid_sort.h"
#include "widgets/record_navigator.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::q;
using task_setting::toInteger;
using task_setting::s;

namespace {

// Pixel widths for a font whose digits are 6 pixels wide, by the field they were made for.
const std::map<QString, int>& columnWidths() {
    // Keyed by field name; applyCrcTaskColumns scales each width by the grid font and never makes
    // a column narrower than its title.
    static const std::map<QString, int> widths = {
        {"编号", 40},     {"课程", 180},    {"排课班", 150},  {"主讲教师", 80}, {"已排节", 20},
        {"待排节", 20},   {"教室要求", 80}, {"任务编号", 200}, {"是否合班", 28}, {"排课人数", 52},
        {"备注", 150},    {"待排周", 20},   {"教学部", 50},   {"开课编号", 50},
    };
    return widths;
}
// Scale = width of '0' in the grid font divided by this, at least 1: a 9-pixel digit gives 1.5, so
// 课程 becomes 270 pixels.
constexpr double kDigitWidthOfWidths = 6.0;

// Narrow columns get short titles, so that the title still reads.
const std::map<QString, QString>& shortTitles() {
    // A title is replaced only while it still equals its field name.
    static const std::map<QString, QString> titles = {
        {"已排节", "已排"}, {"待排节", "待排"}, {"是否合班", "合班"}, {"排课人数", "人数"}, {"待排周", "周"},
    };
    return titles;
}

// Suggested remarks; the empty first item lets a remark be cleared from the list.
const char* const kMemoItems[] = {"", "三节连上", "实践课分小班", "1-9周", "10-18周", "1-16周", "讲座", "实训1周"};

QString fieldText(db::RowSet& rows, const char* field) {
    // Empty text for a closed, empty or finished row set, or a missing field, so the panel can be
    // cleared from any grid state.
    if (!rows.isActive() || rows.isEmpty() || rows.eof() || !rows.findField(field)) return {};
    return q(rows.field(field).asText());
}

}  // namespace

QWidget* TfrmCoursePlanTask::buildTeachersPage() {
    auto* page = new QWidget;
    // The navigator and the grid are both given this one row set, the store's grid query.
    db::RowSet& rows = crcTaskStore_.GridQuery();
    dnCrcTask = new widgets::RecordNavigator(rows, workspace_.dialogs(), page);
    dnCrcTask->setObjectName("dnCrcTask");
    dnCrcTask->setButtons(widgets::RecordNavigator::First | widgets::RecordNavigator::Prior |
                          widgets::RecordNavigator::Next | widgets::RecordNavigator::Last);
    bbtnRefreshCrcTask = new QPushButton(QStringLiteral("刷新&F"), page);
    bbtnRefreshCrcTask->setObjectName("bbtnRefreshCrcTask");
    bbtnDeleteCrcTask = new QPushButton(QStringLiteral("删除&D"), page);
    bbtnDeleteCrcTask->setObjectName("bbtnDeleteCrcTask");
    ckbFilterDept = new QCheckBox(QStringLiteral("过虑教学部&V  "), page);
    ckbFilterDept->setObjectName("ckbFilterDept");
    auto* bar = new QHBoxLayout;
    bar->addWidget(dnCrcTask);
    bar->addWidget(bbtnRefreshCrcTask);
    bar->addWidget(bbtnDeleteCrcTask);
    bar->addWidget(ckbFilterDept);
    bar->addStretch();

    pnlCrcTaskGrid = new QWidget(page);
    dgCrcTask = new widgets::DataGrid(rows, pnlCrcTaskGrid);
    dgCrcTask->setObjectName("dgCrcTask");
    dgCrcTask->setWordWrap(false);
    auto* gridLayout = new QVBoxLayout(pnlCrcTaskGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(dgCrcTask);
    // A child of the viewport, so the cell rectangles from visualRect place it directly; it stays
    // hidden until the current cell is a 主讲教师 cell, and holds only 待定 until LoadTeacherLists
    // refills it.
    dcbbTeacherB = new QComboBox(dgCrcTask->viewport());
    dcbbTeacherB->setObjectName("dcbbTeacherB");
    dcbbTeacherB->addItem(QStringLiteral("待定"));
    dcbbTeacherB->hide();

    auto* side = new QVBoxLayout;
    side->addWidget(buildCrcTaskPanel());
    side->addWidget(buildTeacherPanel());
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(pnlCrcTaskGrid, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    connect(dgCrcTask, &widgets::DataGrid::titleClicked, this,
            [this](int column) { workspace_.SortGridByColumn(*dgCrcTask, column); });
    // Each reset, as after a reopen, sets the short titles and widths again.
    connect(&dgCrcTask->rowSetModel(), &QAbstractItemModel::modelReset, this,
            [this] { applyCrcTaskColumns(); });
    // A row move goes to crcTaskRowChanged, which may store the panel's pending change first.
    connect(&dgCrcTask->rowSetModel(), &widgets::RowSetModel::currentRowChanged, this,
            [this] { crcTaskRowChanged(); });
    // The chooser follows the current cell, and scrolling, which moves the cell's rectangle.
    connect(dgCrcTask->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { placeTeacherBox(); });
    for (QScrollBar* bar : {dgCrcTask->horizontalScrollBar(), dgCrcTask->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { placeTeacherBox(); });
    connect(dcbbTeacherB, &QComboBox::activated, this, [this] {
        // The choice is taken up by the teacher boxes; "设置主讲教师" stores it.
        cbbTeacher->setEditText(dcbbTeacherB->currentText());
        // This fills the other boxes only when the name matches a teacher exactly, and not in
        // new-teacher mode.
        cbbTeacherSelect();
    });
    connect(bbtnRefreshCrcTask, &QPushButton::clicked, this, [this] { bbtnRefreshCrcTaskClick(); });
    connect(bbtnDeleteCrcTask, &QPushButton::clicked, this, [this] { bbtnDeleteCrcTaskClick(); });
    connect(ckbFilterDept, &QCheckBox::clicked, this, [this] { ckbFilterDeptClick(); });
    return page;
}

QWidget* TfrmCoursePlanTask::buildCrcTaskPanel() {
    auto* box = new QGroupBox(QStringLiteral("排课任务"));
    box->setFixedWidth(260);
    auto* form = new QFormLayout(box);
    const auto readOnly = [&](QLineEdit*& edit, const char* name, const QString& caption) {
        edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        form->addRow(caption, edit);
    };
    readOnly(dcbbCrcTaskID, "dcbbCrcTaskID", QStringLiteral("编号"));
    readOnly(dcbbCrcCourseName, "dcbbCrcCourseName", QStringLiteral("课程"));
    readOnly(dcbbCrcClassName, "dcbbCrcClassName", QStringLiteral("排课班"));
    const auto counter = [&](QComboBox*& combo, const char* name, const QString& caption) {
        combo = new QComboBox(box);
        combo->setObjectName(name);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Counters offer 0 to 6 but are editable, so other numbers can be typed; editCrcTask
        // converts the text with toInteger.
        for (int i = 0; i <= 6; ++i) combo->addItem(QString::number(i));
        form->addRow(caption, combo);
    };
    counter(dcbbPeriodFixing, "dcbbPeriodFixing", QStringLiteral("待排："));
    counter(dcbbPeriodFixed, "dcbbPeriodFixed", QStringLiteral("已排："));
    dcbbCrcTaskMemo = new QComboBox(box);
    dcbbCrcTaskMemo->setObjectName("dcbbCrcTaskMemo");
    dcbbCrcTaskMemo->setEditable(true);
    dcbbCrcTaskMemo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kMemoItems) dcbbCrcTaskMemo->addItem(QString::fromUtf8(item));
    form->addRow(QStringLiteral("备注"), dcbbCrcTaskMemo);
    bbtnEditCrcTask = new QPushButton(QStringLiteral("编辑&E"), box);
    bbtnEditCrcTask->setObjectName("bbtnEditCrcTask");
    // Enabled only after a counter or the remark changes; showCurrentCrcTask disables it again.
    bbtnEditCrcTask->setEnabled(false);
    form->addRow(QString(), bbtnEditCrcTask);
    addTaskWishRows(form, box);

    for (QComboBox* combo : {dcbbPeriodFixing, dcbbPeriodFixed, dcbbCrcTaskMemo})
        connect(combo, &QComboBox::currentTextChanged, this, [this] {
            // showCurrentCrcTask raises loadingCrcTask_ while filling these boxes, so loading a
            // row is not taken for an edit.
            if (loadingCrcTask_) return;
            crcTaskEdited_ = true;
            bbtnEditCrcTask->setEnabled(true);
        });
    connect(bbtnEditCrcTask, &QPushButton::clicked, this, [this] { bbtnEditCrcTaskClick(); });
    return box;
}

void TfrmCoursePlanTask::refillCrcTaskGrid() {
    // Refilling drops any change still pending in the panel.
    crcTaskEdited_ = false;
    // The second argument "1=1" is always true and no parameters are passed; the returned count is
    // shown in the status bar.
    const int n = crcTaskStore_.OpenCrcTasks(FCrcTaskCriteria, "1=1", {});
    splblCrcTask->setText(QStringLiteral("排课任务  "));
    spCrcTask->setText(QString::number(n));
    showCurrentCrcTask();
}

void TfrmCoursePlanTask::applyCrcTaskColumns() {
    auto& model = dgCrcTask->rowSetModel();
    const double scale = std::max(
        1.0, dgCrcTask->fontMetrics().horizontalAdvance(QLatin1Char('0')) / kDigitWidthOfWidths);
    const int margin = 12;
    for (int c = 0; c < model.columnCount(); ++c) {
        // The field name, not the shown title, keys both tables, so a sort mark or a short title
        // does not hide a column from them.
        const QString field = q(dgCrcTask->rowSet().fieldNames()[c]);
        QString title = model.title(c);
        // Titles that differ from the field, such as one carrying a sort mark, keep their text.
        if (const auto t = shortTitles().find(field); t != shortTitles().end() && title == field) {
            model.setTitle(c, t->second);
            title = t->second;
        }
        const auto w = columnWidths().find(field);
        // Columns missing from the table keep their width.
        if (w == columnWidths().end()) continue;
        // Width is the larger of the scaled table width, rounded, and the title width plus 12
        // pixels. Example: scale 1.5 and 已排节 (20) give 30; if "已排" measures 26 pixels, 38 is used.
        const int fitting = dgCrcTask->horizontalHeader()->fontMetrics().horizontalAdvance(title) + margin;
        dgCrcTask->setColumnWidth(c, std::max(static_cast<int>(w->second * scale + 0.5), fitting));
    }
}

// Runs the grid's statement again; the department filter and the sort stay as they were.
// After a change: the grid read again, back on the row remembered before it and with its
// updates resumed.
void TfrmCoursePlanTask::reloadCrcTaskGrid() {
    try {
        reopenCrcTaskGrid();
        dgCrcTask->restoreRow();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Runs after success or failure, ending the suspendUpdates that every caller makes before
    // coming here.
    dgCrcTask->resumeUpdates();
    showCurrentCrcTask();
}

void TfrmCoursePlanTask::reopenCrcTaskGrid() {
    db::Query& rows = crcTaskStore_.GridQuery();
    crcTaskEdited_ = false;
    // A grid never opened gets the full refill; an open one runs its statement again and only the
    // count is updated.
    if (!rows.isActive()) {
        refillCrcTaskGrid();
    } else {
        rows.open();
        spCrcTask->setText(QString::number(rows.rowCount()));
    }
    // When the reopen left no sort but a title still has a ▲ or ▼ mark, the mark is stripped and
    // the sort redone: once for ▲, twice for ▼, as two title clicks would; only the first marked
    // column is used.
    if (rows.sortText().empty()) {
        auto& model = dgCrcTask->rowSetModel();
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString title = model.title(c);
            const bool down = title.startsWith(QStringLiteral("▼"));
            if (!down && !title.startsWith(QStringLiteral("▲"))) continue;
            model.setTitle(c, title.mid(1));
            workspace_.SortGridByColumn(*dgCrcTask, c);
            if (down) workspace_.SortGridByColumn(*dgCrcTask, c);
            break;
        }
    }
    // A checked department filter that the reopen dropped is applied again through the same
    // handler.
    if (ckbFilterDept->isChecked() && !rows.filtered()) ckbFilterDeptClick();
}

void TfrmCoursePlanTask::showCurrentCrcTask() {
    db::RowSet& rows = crcTaskStore_.GridQuery();
    // Raised while the boxes are filled, so the box handlers and crcTaskRowChanged do not count
    // filling as an edit.
    loadingCrcTask_ = true;
    boundCrcTask_ = s(fieldText(rows, "编号"));
    dcbbCrcTaskID->setText(fieldText(rows, "编号"));
    dcbbCrcCourseName->setText(fieldText(rows, "课程"));
    dcbbCrcClassName->setText(fieldText(rows, "排课班"));
    dcbbPeriodFixing->setEditText(fieldText(rows, "待排节"));
    dcbbPeriodFixed->setEditText(fieldText(rows, "已排节"));
    dcbbCrcTaskMemo->setEditText(fieldText(rows, "备注"));
    loadingCrcTask_ = false;
    // Whatever was pending is dropped: the panel now shows the stored row.
    crcTaskEdited_ = false;
    bbtnEditCrcTask->setEnabled(false);
    showMinimumDays();
    placeTeacherBox();
}

// Leaving a row whose boxes were changed stores the change, as a post would; the store
// runs once the move is over, so the grid is not reloaded in the middle of it.
void TfrmCoursePlanTask::crcTaskRowChanged() {
    if (loadingCrcTask_) return;
    const bool pending = crcTaskEdited_;
    const QString code = dcbbCrcTaskID->text();
    const QString next = fieldText(crcTaskStore_.GridQuery(), "编号");
    // Without a pending change the panel just follows the row; with one but no real move (same
    // code), the change stays in the boxes.
    if (!pending || code == next) {
        if (!pending) showCurrentCrcTask();
        return;
    }
    // The pending values are copied before the panel is refilled with the new row.
    const CrcTaskEdit edit{code, dcbbCrcClassName->text(), dcbbCrcCourseName->text(),
                           dcbbPeriodFixing->currentText(), dcbbPeriodFixed->currentText(),
                           dcbbCrcTaskMemo->currentText()};
    showCurrentCrcTask();
    // singleShot(0) runs editCrcTask after control returns to the event loop, once the move is
    // done; the edit is captured by value because the boxes now show the other row.
    QTimer::singleShot(0, this, [this, edit] { editCrcTask(edit); });
}

void TfrmCoursePlanTask::bbtnEditCrcTaskClick() {
    editCrcTask({dcbbCrcTaskID->text(), dcbbCrcClassName->text(), dcbbCrcCourseName->text(),
                 dcbbPeriodFixing->currentText(), dcbbPeriodFixed->currentText(),
                 dcbbCrcTaskMemo->currentText()});
}

void TfrmCoursePlanTask::editCrcTask(const CrcTaskEdit& edit) {
    db::Query& rows = crcTaskStore_.GridQuery();
    // No grid or no task code: nothing to store.
    if (!rows.isActive() || edit.code.isEmpty()) return;
    if (!workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                      QStringLiteral("确认修改 ") + edit.code + QStringLiteral("排课任务中 ") +
                                          edit.group + QStringLiteral(" 班, ") + edit.course +
                                          QStringLiteral(" 课程的待排课、已排任务? "))) {
        showCurrentCrcTask();  // the change is dropped
        return;
    }
    // Undone by reloadCrcTaskGrid at the end, which runs whether the store succeeded or not.
    dgCrcTask->rememberRow(0);
    dgCrcTask->suspendUpdates();
    showStatus(QStringLiteral("正在编辑") + edit.code + QStringLiteral("排课任务信息..."));
    try {
        business::TCrcTask task;
        task.FCode = s(edit.code);
        // The task is read again so fields other than the counters and remark are written back as
        // stored.
        if (!crcTaskStore_.GetCrcTaskByCode(task))
            throw std::runtime_error("没有编号为 " + task.FCode + " 的排课任务");
        task.FPeriodsToPlace = toInteger(edit.toPlace);
        task.FPeriodsPlaced = toInteger(edit.placed);
        task.FMemo = s(edit.memo);
        if (!crcTaskStore_.UpdateCrcTask(task)) throw std::runtime_error("排课任务未能写入");
        const QString done = QStringLiteral("已编辑") + edit.code + QStringLiteral("排课任务信息!");
        showStatus(done);
        logSuccess(done);
    } catch (const std::exception& e) {
        const QString failed = QStringLiteral("无法编辑") + edit.code + QStringLiteral("排课任务信息!");
        showStatus(failed);
        logFailure(failed + " " + QString::fromUtf8(e.what()));
    }
    reloadCrcTaskGrid();
}

void TfrmCoursePlanTask::placeTeacherBox() {
    const QModelIndex index = dgCrcTask->currentIndex();
    db::RowSet& rows = dgCrcTask->rowSet();
    // True only for a valid current cell of an open row set whose column is the 主讲教师 field; any
    // other cell hides the chooser.
    const bool teacherCell = index.isValid() && rows.isActive() && index.column() < rows.fieldCount() &&
                             rows.fieldNames()[index.column()] == "主讲教师";
    if (!teacherCell) {
        dcbbTeacherB->hide();
        return;
    }
    dcbbTeacherB->setGeometry(dgCrcTask->visualRect(index));
    // The chooser is not editable, so setCurrentText only selects a matching item; a name not in
    // its list leaves the last choice shown.
    dcbbTeacherB->setCurrentText(index.data().toString());
    dcbbTeacherB->show();
}

void TfrmCoursePlanTask::ckbFilterDeptClick() {
    const QString dept = q(workspace_.currentDept().FDept);
    // With no current department the check box cannot stay checked and nothing is filtered.
    if (dept.isEmpty()) {
        ckbFilterDept->setChecked(false);
        return;
    }
    db::RowSet& rows = crcTaskStore_.GridQuery();
    try {
        if (ckbFilterDept->isChecked()) {
            QString quoted = dept;
            // Single quotes are doubled to stay inside the quoted literal: a department A'B gives
            // 教学部='A''B'.
            quoted.replace('\'', QStringLiteral("''"));
            rows.setFilter(s(QStringLiteral("教学部='") + quoted + "'"));
            rows.setFiltered(true);
            showStatus(QStringLiteral("过滤教学部:") + dept + QStringLiteral("排课任务") +
                       QString::number(rows.rowCount()) + QStringLiteral("条."));
        } else {
            rows.setFiltered(false);
        }
    } catch (const std::exception& e) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmCoursePlanTask::bbtnRefreshCrcTaskClick() {
    // Row memory and suspended updates are undone by reloadCrcTaskGrid.
    dgCrcTask->rememberRow(0);
    dgCrcTask->suspendUpdates();
    reloadCrcTaskGrid();
}

void TfrmCoursePlanTask::bbtnDeleteCrcTaskClick() {
    const db::RowSet& rows = crcTaskStore_.GridQuery();
    if (!rows.isActive() || rows.isEmpty()) return;
    const QString code = dcbbCrcTaskID->text();
    if (!workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                      QStringLiteral("确认删除 ") + code + QStringLiteral("排课任务中 ") +
                                          dcbbCrcClassName->text() + QStringLiteral(" 班, ") +
                                          dcbbCrcCourseName->text() +
                                          QStringLiteral(" 课程的排课任务? ")))
        return;
    // Disabled while the task is reset and the grid refreshed, so the button cannot be used again
    // before that ends.
    bbtnDeleteCrcTask->setEnabled(false);
    ResetCrcTask(s(code));
    bbtnRefreshCrcTaskClick();
    bbtnDeleteCrcTask->setEnabled(true);
}

}  // namespace windows::planning
