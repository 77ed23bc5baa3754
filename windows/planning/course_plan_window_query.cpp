// The query page of the course plan window: listing, editing and reporting plan lines.
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "business/course_plan_report.h"
#include "business/item_lists.h"
#include "spreadsheet/output_path.h"
#include "widgets/data_grid.h"
#include "windows/planning/course_plan_window.h"
#include "windows/planning/course_plan_window_parts.h"

namespace windows::planning {

using namespace course_plan;

namespace {

// Builds the query page of the course plan window and runs its buttons. A grid bound to planRows_
// lists plan lines, and the editors below it show the current line. A course typed in the course
// box is turned into its code in the hidden Label1, and btnSelectClick filters on that code. A new
// current row, or a reopened set, reloads the editors through loadSelectedPlan, so an edit starts
// from the stored values of the selected line. Modify and delete act on the current row's 编号 and
// then reopen the set; the Excel export puts the cursor back on the row it started on.
std::string textOf(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Builds the page in one pass. Every control is parented to the page, and the controls the
// handlers need are kept in the window's members.
QWidget* TfrmPreCrcPlanTask::buildQueryPage() {
    auto* page = new QWidget;
    page->setObjectName("tsCoursePlanQuery");
    dgQueryCoursePlan = new widgets::DataGrid(planRows_, page);
    dgQueryCoursePlan->setObjectName("dgQueryCoursePlan");
    dgQueryCoursePlan->setFrozenColumns(1);
    // Term and grade are short; course names are the long texts of a plan line.
    for (const auto& [column, chars] : {std::pair{1, 5}, {2, 5}, {3, 16}, {7, 24}, {8, 24}})
        dgQueryCoursePlan->setColumnWidthChars(column, chars);

    auto* grid = new QGridLayout;
    cbbGradeQuery = comboBox(page, "cbbGradeQuery", true);
    cbbMajorQuery = comboBox(page, "cbbMajorQuery", true);
    cbbMajorQuery->setMinimumContentsLength(12);
    cbbCourseQuery = comboBox(page, "cbbCourseQuery", true);
    cbbCourseQuery->setMinimumContentsLength(14);
    cbbRoomRequestType = comboBox(page, "cbbRoomRequestType", true);
    cbbExamTypeQuery = comboBox(page, "cbbExamTypeQuery", true);
    RzNumericEdit8 = integerBox(page, "RzNumericEdit8");
    RzNumericEdit9 = integerBox(page, "RzNumericEdit9");
    RzNumericEdit10 = integerBox(page, "RzNumericEdit10");
    RzNumericEdit11 = integerBox(page, "RzNumericEdit11");
    addRow(grid, 0, 0, QStringLiteral("年级"), cbbGradeQuery);
    addRow(grid, 0, 2, QStringLiteral("专业"), cbbMajorQuery);
    addRow(grid, 0, 4, QStringLiteral("课程"), cbbCourseQuery);
    addRow(grid, 1, 0, QStringLiteral("教室要求"), cbbRoomRequestType);
    addRow(grid, 1, 2, QStringLiteral("考核形式"), cbbExamTypeQuery);
    addRow(grid, 2, 0, QStringLiteral("周学时"), RzNumericEdit8);
    addRow(grid, 2, 2, QStringLiteral("周数"), RzNumericEdit9);
    addRow(grid, 2, 4, QStringLiteral("理论学时"), RzNumericEdit10);
    addRow(grid, 2, 6, QStringLiteral("实践学时"), RzNumericEdit11);
    grid->setColumnStretch(8, 1);
    // Label1 is never shown. It carries the course code that cbbCourseQueryChange finds and that
    // btnSelectClick reads back.
    Label1 = new QLabel(page);
    Label1->setObjectName("Label1");
    Label1->hide();
    DBEdit1 = new QLineEdit(page);
    DBEdit1->setObjectName("DBEdit1");
    DBEdit1->setReadOnly(true);
    DBEdit1->hide();

    auto* btnSelect = button(page, "btnSelect", QStringLiteral("查询"));
    auto* bbtnModify = button(page, "bbtnModify", QStringLiteral("修改"));
    auto* bbtnOutPutExcel = button(page, "bbtnOutPutExcel", QStringLiteral("导出到Excel"));
    auto* bbtnDelete = button(page, "bbtnDelete", QStringLiteral("删除"));
    auto* bbtnInput = button(page, "bbtnInput", QStringLiteral("导入"));
    auto* bbtnOutput = button(page, "bbtnOutput", QStringLiteral("导出"));
    bbtnInput->setEnabled(false);
    bbtnOutput->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnSelect, bbtnModify, bbtnOutPutExcel, bbtnDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbtnInput);
    buttons->addWidget(bbtnOutput);
    buttons->addWidget(Label1);
    buttons->addWidget(DBEdit1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dgQueryCoursePlan, 1);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Each change of the course text, typed or picked from the list, looks the code up again, so
    // Label1 follows the text that btnSelectClick checks.
    connect(cbbCourseQuery, &QComboBox::currentTextChanged, this, [this] { cbbCourseQueryChange(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(bbtnModify, &QPushButton::clicked, this, [this] { bbtnModifyClick(); });
    connect(bbtnDelete, &QPushButton::clicked, this, [this] { bbtnDeleteClick(); });
    connect(bbtnOutPutExcel, &QPushButton::clicked, this, [this] { btnOutputExcelClick(); });
    auto& model = dgQueryCoursePlan->rowSetModel();
    // Both a new current row and a reset after a query or reopen refresh the editors from the row
    // that is then current.
    connect(&model, &widgets::RowSetModel::currentRowChanged, this, [this] { loadSelectedPlan(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { loadSelectedPlan(); });
    return page;
}

// The code of the first course whose name holds the typed text; none for no text.
void TfrmPreCrcPlanTask::cbbCourseQueryChange() {
    try {
        // Blank text leaves code empty, so Label1 is cleared instead of keeping the code of the
        // previous course.
        const std::string typed = textOf(cbbCourseQuery);
        std::optional<std::string> code;
        if (!typed.empty())
            code = business::TItemsKeyChange(workspace_.connection()).FindByTypedText("Course", "课程", "编号", typed);
        Label1->setText(QString::fromStdString(code.value_or(std::string())));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::btnSelectClick() {
    // Each filled box adds "column = ? AND " and the chain always ends in 1=1, so no clause has to
    // know whether it comes first. With only grade 2020 filled, the text is " WHERE 年级 = ? AND
    // 1=1" with one parameter.
    std::string where = " WHERE ";
    db::Params params;
    // A course typed that no course is called lists nothing, not everything.
    if (!textOf(cbbCourseQuery).empty()) {
        where += "课程编号 = ? AND ";
        params.push_back(Label1->text().toStdString());
    }
    // Parameters are pushed in the same order as their ? placeholders appear in the text, which is
    // the order they bind in.
    if (!textOf(cbbGradeQuery).empty()) {
        where += "年级 = ? AND ";
        params.push_back(textOf(cbbGradeQuery));
    }
    if (!textOf(cbbMajorQuery).empty()) {
        where += "专业 = ? AND ";
        params.push_back(textOf(cbbMajorQuery));
    }
    where += "1=1";
    try {
        planRows_.close();
        // Ordering by ID keeps the rows in the same order from one query to the next.
        planRows_.open("SELECT * FROM vCoursePlan" + where + " ORDER BY ID", params);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The selected line's values are where an edit starts, so that changing one of them does
// not blank the others.
void TfrmPreCrcPlanTask::loadSelectedPlan() {
    // There is nothing to load when no query has run, the result is empty or the cursor is past
    // the last row. The editors then keep what they held.
    if (!planRows_.isActive() || planRows_.isEmpty() || planRows_.eof()) return;
    // A set without these two columns is skipped. The other four columns are read without a check.
    if (!planRows_.findField("周学时") || !planRows_.findField("教室要求")) return;
    RzNumericEdit8->setValue(static_cast<int>(planRows_["周学时"].asInteger()));
    RzNumericEdit9->setValue(static_cast<int>(planRows_["周数"].asInteger()));
    RzNumericEdit10->setValue(static_cast<int>(planRows_["理论学时"].asInteger()));
    RzNumericEdit11->setValue(static_cast<int>(planRows_["实践学时"].asInteger()));
    cbbRoomRequestType->setEditText(QString::fromStdString(planRows_["教室要求"].asText()));
    cbbExamTypeQuery->setEditText(QString::fromStdString(planRows_["考核形式"].asText()));
}

namespace {

// The code of the plan line current in the set, or empty when there is none.
std::string selectedPlanCode(db::Query& plans) {
    // Uses the same guards as loadSelectedPlan plus the 编号 column, so callers only test the result
    // for empty.
    if (!plans.isActive() || plans.isEmpty() || plans.eof() || !plans.findField("编号")) return {};
    return plans["编号"].asText();
}

}  // namespace

void TfrmPreCrcPlanTask::bbtnModifyClick() {
    auto& dialogs = workspace_.dialogs();
    const std::string code = selectedPlanCode(planRows_);
    // An empty code means no row is current, and the click does nothing.
    if (code.empty()) return;
    const QString shown = QString::fromStdString(code);
    if (!dialogs.confirm(this, widgets::kMessageTitle, QStringLiteral("确定修改 ") + shown + QStringLiteral(" 吗?")))
        return;
    // Only the code, the four hour counts and the two texts are filled. They come from the editors
    // as they stand, which loadSelectedPlan set from the row unless the user changed them.
    business::TCoursePlan plan;
    plan.FCode = code;
    plan.FWeeklyHours = RzNumericEdit8->value();
    plan.FWeeks = RzNumericEdit9->value();
    plan.FTheoryHours = RzNumericEdit10->value();
    plan.FPracticeHours = RzNumericEdit11->value();
    plan.FRoomRequirement = textOf(cbbRoomRequestType);
    plan.FExamForm = textOf(cbbExamTypeQuery);
    try {
        // A false result means no line has this code. The user is told, and the set is still
        // reopened below.
        if (!store_->UpdatePlanHours(plan))
            dialogs.information(this, widgets::kMessageTitle, QStringLiteral("没有找到开课计划 ") + shown);
    } catch (const std::exception& e) {
        showError(e);
    }
    // The set is reopened even when the update failed or threw, so the grid shows what the store
    // now holds.
    reopenAfterChange(planRows_);
}

void TfrmPreCrcPlanTask::bbtnDeleteClick() {
    auto& dialogs = workspace_.dialogs();
    const std::string code = selectedPlanCode(planRows_);
    if (code.empty()) return;
    const QString shown = QString::fromStdString(code);
    if (!dialogs.confirm(this, widgets::kMessageTitle, QStringLiteral("确定删除 ") + shown + QStringLiteral(" 吗?")))
        return;
    business::TCoursePlan plan;
    plan.FCode = code;
    try {
        // As with modify, a false result means no line had this code to delete.
        if (!store_->DeletePlan(plan))
            dialogs.information(this, widgets::kMessageTitle, QStringLiteral("没有找到开课计划 ") + shown);
    } catch (const std::exception& e) {
        showError(e);
    }
    reopenAfterChange(planRows_);
}

void TfrmPreCrcPlanTask::btnOutputExcelClick() {
    auto& dialogs = workspace_.dialogs();
    // Without a current row there is nothing to export, and the user is told so.
    if (selectedPlanCode(planRows_).empty()) {
        dialogs.information(this, widgets::kMessageTitle, QStringLiteral("没有要导出的开课计划！"));
        return;
    }
    // This is the row the user was on. The writer is handed the same set, and the cursor goes back
    // to this row on both the error path and the success path.
    const int firstRow = planRows_.rowNumber();
    QString path;
    try {
        // The file name is derived from the set and from today's date in ISO form
        // (year-month-day).
        const std::string name = business::CoursePlanReportFileName(
            planRows_, QDate::currentDate().toString(Qt::ISODate).toStdString());
        // FreeFileName yields a path in the export folder, and it is used only in the confirm
        // text. The file actually written is the one askExportFile returns.
        const QString proposed = QString::fromStdString(spreadsheet::FreeFileName(
            QDir(workspace_.exportFolder()).filePath(QString::fromStdString(name)).toStdString()));
        if (!dialogs.confirm(this, widgets::kMessageTitle,
                             QStringLiteral("要导出所显示的开课信息列表到\"") + proposed + QStringLiteral("\"吗? ")))
            return;
        path = workspace_.askExportFile(this, QString::fromStdString(name), spreadsheet::NothingAt);
        // An empty path ends the export without writing anything.
        if (path.isEmpty()) return;
        // The busy cursor lasts to the end of the try block, so it covers only the write.
        widgets::BusyCursor busy;
        business::WriteCoursePlanReport(workspace_.connection(), planRows_, firstRow, path.toStdString());
    } catch (const std::exception& e) {
        planRows_.moveTo(firstRow);
        // Returns without opening the file and without the success message.
        return showError(e);
    }
    planRows_.moveTo(firstRow);
    // The written file is opened with the desktop's handler for it, and then success is reported.
    dialogs.openWithDesktop(path);
    dialogs.information(this, widgets::kMessageTitle, path + QStringLiteral(" 导出成功！"));
}

}  // namespace windows::planning
