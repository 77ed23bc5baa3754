/*
 * Builds the course-plan window's three tabs and drives its entry tab. On the first show it opens
 * the Course and vCoursePlan row sets and fills every combo box from distinct database values. The
 * grade and major boxes then narrow each other, and the course name is looked up to a code whose
 * change copies that course's hours into the spin boxes. Saving checks the inputs and stores a
 * plan, with a new course when one is ticked, through the plan store. It then requeries the row
 * sets while keeping the current line.
 */
#include "windows/planning/course_plan_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "business/item_lists.h"
#include "widgets/data_grid.h"
#include "windows/planning/course_plan_window_parts.h"

namespace windows::planning {

using namespace course_plan;

namespace {

// The distinct values of a column, without the empty one a null gives.
std::vector<std::string> valuesOf(business::TGetAndFillItems& fill, const std::string& table,
                                  const std::string& column, const std::string& condition = "1=1",
                                  const db::Params& params = {}) {
    // The erase drops every empty entry, not just the first. For example, {"2021", "", "2022"}
    // becomes {"2021", "2022"}.
    std::vector<std::string> values = fill.FillDistinctItems(table, column, condition, params);
    values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
    return values;
}

// The text is trimmed, so a box holding only spaces counts as empty in every check below.
std::string textOf(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

}  // namespace

// The row sets are bound to the grids here but opened only in FormShow, so building the window
// runs no query.
TfrmPreCrcPlanTask::TfrmPreCrcPlanTask(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      courseRows_(workspace.connection()),
      planRows_(workspace.connection()),
      store_(std::make_unique<business::TCoursePlanDBProcess>(workspace.connection())) {
    setObjectName("frmPreCrcPlanTask");
    setWindowTitle(QStringLiteral("开课计划"));
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName("pgcMain");
    // Each build function creates the widgets it stores in members. The lambda below uses dgCourse
    // and DBEdit1, so all three pages must exist before the connects.
    pgcMain->addTab(buildEntryPage(), QStringLiteral("开课计划"));
    pgcMain->addTab(buildQueryPage(), QStringLiteral("开课查询"));
    pgcMain->addTab(buildStatisticsPage(), QStringLiteral("数据统计"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcMain);

    // The hidden box follows the course grid's current row.
    const auto showCourseID = [this] {
        // The ID is read only when the set is open, has rows and sits on one; otherwise the box is
        // cleared rather than read past the end.
        const bool has = courseRows_.isActive() && !courseRows_.isEmpty() && !courseRows_.eof();
        DBEdit1->setText(has ? QString::fromStdString(courseRows_["ID"].asText()) : QString());
    };
    connect(&dgCourse->rowSetModel(), &widgets::RowSetModel::currentRowChanged, this, showCourseID);
    // An open or requery resets the model without a current-row signal, so both signals are needed
    // to keep the box in step.
    connect(&dgCourse->rowSetModel(), &QAbstractItemModel::modelReset, this, showCourseID);
    resize(1180, 720);
}

// The grids go before the row sets they show.
TfrmPreCrcPlanTask::~TfrmPreCrcPlanTask() {
    // Deleting the tab widget takes its pages and their grids with it, while the member row sets
    // are destroyed only after this body returns.
    delete pgcMain;
}

void TfrmPreCrcPlanTask::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the window is shown again; shown_ limits loading to the
    // first one.
    if (!shown_) FormShow();
}

void TfrmPreCrcPlanTask::FormShow() {
    // shown_ is set before the queries, so a failing open is not retried on the next show.
    shown_ = true;
    try {
        courseRows_.open("SELECT * FROM Course");
        planRows_.open("SELECT * FROM vCoursePlan ORDER BY ID");
        fillLists();
        MajorCalcChange();
        // The statistics are computed only after fillLists has set their term boxes.
        CourseCalcChange();
    } catch (const std::exception& e) {
        // A failure skips the remaining steps, and the window keeps whatever was loaded before it.
        showError(e);
    }
}

void TfrmPreCrcPlanTask::fillLists() {
    business::TGetAndFillItems fill(workspace_.connection());
    // Several boxes share one list, so each query runs once and its result goes to every box of
    // the group.
    const auto into = [](std::initializer_list<QComboBox*> boxes, const std::vector<std::string>& items) {
        for (QComboBox* box : boxes) replaceItems(box, items);
    };
    into({cbbGrade, cbbGradeQuery, cbbGradeCalc}, valuesOf(fill, "Class", "年级"));
    into({cbbRoomRequest, cbbRoomRequestType}, valuesOf(fill, "Course", "教室要求"));
    into({cbbTerm, cbbTermMajorCalc, cbbTermCourseCalc}, valuesOf(fill, "Term", "编号"));
    into({cbbExamType, cbbExamTypeQuery}, valuesOf(fill, "Course", "考核形式"));
    into({cbbCourseName, cbbCourseQuery, cbbCourseCalc}, valuesOf(fill, "Course", "课程"));
    // The vClass view also feeds the grade lookups and the class names on the entry page.
    into({cbbMajor, cbbMajorQuery, cbbMajorCalc, cbbSuggestMajor}, valuesOf(fill, "vClass", "专业"));
    for (QComboBox* box : {cbbTermMajorCalc, cbbTermCourseCalc}) {
        // Blocking signals sets the starting term without running any handler connected to the box
        // in the middle of the fill.
        const QSignalBlocker quiet(box);
        // With terms {A, B, C}, index 1 chooses B. With one term the index is 0. With none it is
        // -1, so nothing is selected.
        box->setCurrentIndex(std::min(1, box->count() - 1));
    }
}

void TfrmPreCrcPlanTask::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

QWidget* TfrmPreCrcPlanTask::buildEntryPage() {
    // The page has no parent yet; addTab in the constructor reparents it into pgcMain.
    auto* page = new QWidget;
    page->setObjectName("tsCoursePlan");

    auto* planBox = new QGroupBox(QStringLiteral("专业班级"), page);
    auto* planGrid = new QGridLayout(planBox);
    cbbTerm = comboBox(planBox, "cbbTerm", true);
    cbbGrade = comboBox(planBox, "cbbGrade", true);
    cbbMajor = comboBox(planBox, "cbbMajor", true);
    cbbMajor->setMinimumContentsLength(12);
    lstClass = new QListWidget(planBox);
    lstClass->setObjectName("lstClass");
    // The list only shows the classes the grade and major give. Saving checks just that it is not
    // empty.
    lstClass->setSelectionMode(QAbstractItemView::NoSelection);
    addRow(planGrid, 0, 0, QStringLiteral("学期"), cbbTerm);
    addRow(planGrid, 1, 0, QStringLiteral("年级"), cbbGrade);
    addRow(planGrid, 2, 0, QStringLiteral("专业"), cbbMajor);
    // addRow returns the label it placed, which is aligned here with the top of the list.
    addRow(planGrid, 3, 0, QStringLiteral("班级"), lstClass)->setAlignment(Qt::AlignTop);

    auto* hoursBox = new QGroupBox(QStringLiteral("开课要求"), page);
    auto* hoursGrid = new QGridLayout(hoursBox);
    ckbIsNewCourse = new QCheckBox(QStringLiteral("新课程"), hoursBox);
    ckbIsNewCourse->setObjectName("ckbIsNewCourse");
    RzNumericEdit4 = integerBox(hoursBox, "RzNumericEdit4");
    RzNumericEdit5 = integerBox(hoursBox, "RzNumericEdit5");
    RzNumericEdit6 = integerBox(hoursBox, "RzNumericEdit6");
    RzNumericEdit7 = integerBox(hoursBox, "RzNumericEdit7");
    cbbRoomRequest = comboBox(hoursBox, "cbbRoomRequest", true);
    cbbExamType = comboBox(hoursBox, "cbbExamType", true);
    cbbRzEdit7 = comboBox(hoursBox, "cbbRzEdit7", true);
    cbbRzEdit7->addItems({QStringLiteral("必修"), QStringLiteral("限选"), QStringLiteral("非限选")});
    // Clearing the edit text after addItems leaves the box blank instead of showing the first
    // choice. A study type is then stored only when one is picked or typed.
    cbbRzEdit7->setEditText(QString());
    RzMemo1 = new QPlainTextEdit(hoursBox);
    RzMemo1->setObjectName("RzMemo1");
    RzMemo1->setMaximumHeight(70);
    hoursGrid->addWidget(ckbIsNewCourse, 0, 1);
    addRow(hoursGrid, 1, 0, QStringLiteral("周学时："), RzNumericEdit4);
    addRow(hoursGrid, 2, 0, QStringLiteral("周数："), RzNumericEdit5);
    addRow(hoursGrid, 3, 0, QStringLiteral("理论学时："), RzNumericEdit6);
    addRow(hoursGrid, 4, 0, QStringLiteral("实践学时："), RzNumericEdit7);
    addRow(hoursGrid, 1, 2, QStringLiteral("教室要求："), cbbRoomRequest);
    addRow(hoursGrid, 2, 2, QStringLiteral("考核形式："), cbbExamType);
    addRow(hoursGrid, 3, 2, QStringLiteral("修读类型："), cbbRzEdit7);
    auto* memoLabel = new QLabel(QStringLiteral("备注"), hoursBox);
    memoLabel->setAlignment(Qt::AlignTop);
    hoursGrid->addWidget(memoLabel, 5, 0);
    // The memo spans columns 1 to 3 of row 5.
    hoursGrid->addWidget(RzMemo1, 5, 1, 1, 3);

    auto* courseBox = new QGroupBox(QStringLiteral("课程"), page);
    courseBox->setObjectName("pnlCourse");
    auto* courseGrid = new QGridLayout(courseBox);
    cbbCourseName = comboBox(courseBox, "cbbCourseName", true);
    cbbCourseName->setMinimumContentsLength(14);
    cbbCourseSubName = comboBox(courseBox, "cbbCourseSubName", false);
    edtNewCourseID = new QLineEdit(courseBox);
    edtNewCourseID->setObjectName("edtNewCourseID");
    ckbIsPreArrange = new QCheckBox(QStringLiteral("教学进程表课程"), courseBox);
    ckbIsPreArrange->setObjectName("ckbIsPreArrange");
    // The box starts ticked, so FInProgressTable is true unless the user unticks it.
    ckbIsPreArrange->setChecked(true);
    addRow(courseGrid, 0, 0, QStringLiteral("课程"), cbbCourseName);
    addRow(courseGrid, 1, 0, QStringLiteral("简称"), cbbCourseSubName);
    lblNewCourseID = addRow(courseGrid, 2, 0, QStringLiteral("新课程ID"), edtNewCourseID);
    courseGrid->addWidget(ckbIsPreArrange, 3, 1);

    // The inputs only a new course needs.
    pnlNewCourse = new QWidget(courseBox);
    pnlNewCourse->setObjectName("pnlNewCourse");
    auto* newGrid = new QGridLayout(pnlNewCourse);
    newGrid->setContentsMargins(0, 0, 0, 0);
    edt7 = new QLineEdit(pnlNewCourse);
    edt7->setObjectName("edt7");
    edt8 = new QLineEdit(pnlNewCourse);
    edt8->setObjectName("edt8");
    edt9 = new QLineEdit(pnlNewCourse);
    edt9->setObjectName("edt9");
    cbbCourseType = comboBox(pnlNewCourse, "cbbCourseType", false);
    cbbCourseType->addItems({QStringLiteral("公共课"), QStringLiteral("专业课"), QStringLiteral("素质课"),
                             QStringLiteral("实践课")});
    // Index -1 leaves the category blank, so a new course gets an empty category unless one is
    // picked.
    cbbCourseType->setCurrentIndex(-1);
    cbbSuggestMajor = comboBox(pnlNewCourse, "cbbSuggestMajor", true);
    neCredit = new QDoubleSpinBox(pnlNewCourse);
    neCredit->setObjectName("neCredit");
    neCredit->setRange(0, 100);
    neCredit->setDecimals(1);
    cbbTrainTime = comboBox(pnlNewCourse, "cbbTrainTime", true);
    cbbTrainTime->addItems({QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("*天"), QStringLiteral("*周")});
    // As with the study type, the training box starts blank rather than on its first choice.
    cbbTrainTime->setEditText(QString());
    cbbCrcSuggest = comboBox(pnlNewCourse, "cbbCrcSuggest", true);
    addRow(newGrid, 0, 0, QStringLiteral("开设教学部："), edt7);
    addRow(newGrid, 1, 0, QStringLiteral("开设教研室："), edt8);
    addRow(newGrid, 2, 0, QStringLiteral("开设教师："), edt9);
    addRow(newGrid, 3, 0, QStringLiteral("课程类别:"), cbbCourseType);
    addRow(newGrid, 0, 2, QStringLiteral("适用专业:"), cbbSuggestMajor);
    addRow(newGrid, 1, 2, QStringLiteral("学分"), neCredit);
    addRow(newGrid, 2, 2, QStringLiteral("实训课"), cbbTrainTime);
    addRow(newGrid, 3, 2, QStringLiteral("排课建议"), cbbCrcSuggest);
    // The new-course panel sits in column 2, spanning rows 0 to 3 beside the course inputs, and
    // that column takes the spare width.
    courseGrid->addWidget(pnlNewCourse, 0, 2, 4, 1);
    courseGrid->setColumnStretch(2, 1);

    bbtnSaveCoursePlan = new QPushButton(QStringLiteral("保存录入开课计划"), page);
    bbtnSaveCoursePlan->setObjectName("bbtnSaveCoursePlan");
    bbtnImportCoursePlan = new QPushButton(QStringLiteral("批量导入开课计划"), page);
    bbtnImportCoursePlan->setObjectName("bbtnImportCoursePlan");
    bbtnCoursePlanInput = new QPushButton(QStringLiteral("导入"), page);
    bbtnCoursePlanInput->setObjectName("bbtnCoursePlanInput");
    bbtnCoursePlanOutput = new QPushButton(QStringLiteral("导出"), page);
    bbtnCoursePlanOutput->setObjectName("bbtnCoursePlanOutput");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnSaveCoursePlan);
    buttons->addStretch();
    buttons->addWidget(bbtnImportCoursePlan);
    buttons->addWidget(bbtnCoursePlanInput);
    buttons->addWidget(bbtnCoursePlanOutput);

    auto* grids = new QSplitter(Qt::Horizontal, page);
    dgCourse = new widgets::DataGrid(courseRows_, grids);
    dgCourse->setObjectName("dgCourse");
    // The right-hand grid starts on noRows_, an empty row set.
    dgMajorCoursePlan = new widgets::DataGrid(noRows_, grids);
    dgMajorCoursePlan->setObjectName("dgMajorCoursePlan");
    // The course grid gets three parts of the width for each part the plan grid gets.
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(planBox);
    top->addWidget(hoursBox);
    top->addWidget(courseBox, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grids, 1);

    // In the starting state the new-course inputs and the code row are hidden. Typing a course
    // name or ticking the new-course box shows the code row.
    showNewCourseInputs(false);
    edtNewCourseID->hide();
    lblNewCourseID->hide();

    // currentTextChanged fires on typing in the editable boxes as well as on picking, so each
    // keystroke in grade, major or course name reruns its lookup.
    const auto changed = &QComboBox::currentTextChanged;
    connect(cbbGrade, changed, this, [this] { cbbGradeChange(); });
    connect(cbbMajor, changed, this, [this] { cbbMajorChange(); });
    connect(cbbCourseName, changed, this, [this] { cbbCourseNameChange(); });
    connect(edtNewCourseID, &QLineEdit::textChanged, this, [this] { edtNewCourseIDChange(); });
    connect(ckbIsNewCourse, &QCheckBox::clicked, this, [this] { ckbIsNewCourseClick(); });
    connect(bbtnSaveCoursePlan, &QPushButton::clicked, this, [this] { bbtnSaveCoursePlanClick(); });
    connect(bbtnImportCoursePlan, &QPushButton::clicked, this, [this] { bbtnImportCoursePlanClick(); });
    connect(bbtnCoursePlanInput, &QPushButton::clicked, this, [this] { bbtnCoursePlanInputClick(); });
    return page;
}

void TfrmPreCrcPlanTask::cbbGradeChange() {
    try {
        business::TGetAndFillItems fill(workspace_.connection());
        const std::string grade = textOf(cbbGrade);
        // No grade typed: the majors of every grade.
        replaceItems(cbbMajor, grade.empty() ? valuesOf(fill, "vClass", "专业")
                                             : valuesOf(fill, "vClass", "专业", "年级 = ?", {grade}));
        // The class list is rebuilt from the grade and major now in the boxes.
        fillClassList();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::cbbMajorChange() {
    try {
        business::TGetAndFillItems fill(workspace_.connection());
        const std::string major = textOf(cbbMajor);
        // This mirrors cbbGradeChange: the major picks the grades that have it, or every grade
        // when it is blank.
        replaceItems(cbbGrade, major.empty() ? valuesOf(fill, "vClass", "年级")
                                             : valuesOf(fill, "vClass", "年级", "专业 = ?", {major}));
        fillClassList();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::fillClassList() {
    business::TGetAndFillItems fill(workspace_.connection());
    lstClass->clear();
    // A blank grade or major is compared as empty text, not dropped, so the list then shows only
    // classes stored with that empty value.
    lstClass->addItems(textList(fill.FillDistinctItems("vClass", "班级全称", "年级 = ? AND 专业 = ?",
                                                       {textOf(cbbGrade), textOf(cbbMajor)})));
}

void TfrmPreCrcPlanTask::cbbCourseNameChange() {
    // Any change to the course name shows the code row, even for an existing course, so the code
    // that was found or typed is visible.
    edtNewCourseID->show();
    lblNewCourseID->show();
    try {
        // An empty box names no course, not the first one.
        const std::string typed = textOf(cbbCourseName);
        std::optional<std::string> code;
        if (!typed.empty())
            code = business::TItemsKeyChange(workspace_.connection()).FindByTypedText("Course", "课程", "编号", typed);
        // When no course matches, the code box is emptied; for an existing course this later stops
        // saving with "请输入课程！".
        edtNewCourseID->setText(QString::fromStdString(code.value_or(std::string())));
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The hours of the chosen course are the defaults of its plan line; a code no course has
// (a new course being typed) leaves the boxes as they are.
void TfrmPreCrcPlanTask::edtNewCourseIDChange() {
    const std::string code = edtNewCourseID->text().trimmed().toStdString();
    // locate moves courseRows_ to the matching course, whose fields are read below.
    if (code.empty() || !courseRows_.isActive() || !courseRows_.locate("编号", db::Value(code))) return;
    // For example, a course with 周学时 4 and 周数 16 sets the boxes to 4 and 16. The user can still
    // change them before saving.
    RzNumericEdit4->setValue(static_cast<int>(courseRows_["周学时"].asInteger()));
    RzNumericEdit5->setValue(static_cast<int>(courseRows_["周数"].asInteger()));
    RzNumericEdit6->setValue(static_cast<int>(courseRows_["理论学时"].asInteger()));
    RzNumericEdit7->setValue(static_cast<int>(courseRows_["实践学时"].asInteger()));
}

void TfrmPreCrcPlanTask::ckbIsNewCourseClick() {
    // This is connected to clicked, not toggled, so only a user click reaches here, never a
    // setChecked made in code.
    showNewCourseInputs(ckbIsNewCourse->isChecked());
}

void TfrmPreCrcPlanTask::showNewCourseInputs(bool on) {
    pnlNewCourse->setVisible(on);
    // Hiding the panel leaves the code row shown; only the entry page's setup hides it.
    if (on) {
        edtNewCourseID->show();
        lblNewCourseID->show();
    }
}

void TfrmPreCrcPlanTask::bbtnSaveCoursePlanClick() {
    auto& dialogs = workspace_.dialogs();
    const auto tell = [&](const QString& text) { dialogs.information(this, widgets::kMessageTitle, text); };
    const bool newCourse = ckbIsNewCourse->isChecked();
    const QString courseName = cbbCourseName->currentText();
    const std::string code = edtNewCourseID->text().trimmed().toStdString();
    // The checks run in this order and stop at the first message; nothing is stored until all of
    // them pass.
    if (textOf(cbbTerm).empty()) return tell(QStringLiteral("请输入学期！"));
    if (textOf(cbbGrade).empty()) return tell(QStringLiteral("请输入年级！"));
    if (textOf(cbbMajor).empty()) return tell(QStringLiteral("请输入专业！"));
    // The plan records the grade and major, not the listed classes; the list only has to be
    // non-empty.
    if (lstClass->count() == 0) return tell(QStringLiteral("没有所选择专业班级！"));
    // Every plan line names a course: an existing one found by its name, or the new one.
    if (courseName.trimmed().isEmpty() || (!newCourse && code.empty()))
        return tell(QStringLiteral("请输入课程！"));
    // A new course is checked whole before anything is stored: no plan names a course
    // that was never added.
    if (newCourse) {
        // A new course needs its own code, because that code becomes the new Course row's FCode.
        if (code.empty()) return tell(QStringLiteral("请输入新课程ID号！"));
        if (edt7->text().trimmed().isEmpty()) return tell(QStringLiteral("开设教学部没有填写"));
        if (edt8->text().trimmed().isEmpty()) return tell(QStringLiteral("开设教研室没有填写"));
        if (edt9->text().trimmed().isEmpty()) return tell(QStringLiteral("开设教师没有填写"));
    }

    business::TCoursePlan plan;
    plan.FTerm = textOf(cbbTerm);
    plan.FGrade = textOf(cbbGrade);
    plan.FMajor = textOf(cbbMajor);
    plan.FCourseCode = code;
    // The plan takes the hours as they stand in the boxes, whether copied from the course or
    // typed.
    plan.FWeeklyHours = RzNumericEdit4->value();
    plan.FWeeks = RzNumericEdit5->value();
    plan.FTheoryHours = RzNumericEdit6->value();
    plan.FPracticeHours = RzNumericEdit7->value();
    plan.FRoomRequirement = textOf(cbbRoomRequest);
    plan.FStudyType = textOf(cbbRzEdit7);
    plan.FExamForm = textOf(cbbExamType);
    plan.FInProgressTable = ckbIsPreArrange->isChecked();
    plan.FMemo = RzMemo1->toPlainText().toStdString();
    try {
        if (newCourse) {
            business::TCourse course;
            course.FCode = code;
            // The name and the full name both take the typed course name.
            course.FName = course.FFullName = courseName.trimmed().toStdString();
            course.FCategory = cbbCourseType->currentText().toStdString();
            course.FOfferingDept = edt7->text().trimmed().toStdString();
            course.FOfferingSection = edt8->text().trimmed().toStdString();
            course.FOfferingTeacher = edt9->text().trimmed().toStdString();
            course.FTerm = plan.FTerm;
            course.FDiscontinued = false;
            course.FSuitableMajors = textOf(cbbSuggestMajor);
            // A zero credit falls back to the weekly hours. For example, a credit of 0 with 4
            // weekly hours stores 4.0.
            course.FCredit = neCredit->value() != 0 ? static_cast<float>(neCredit->value())
                                                    : static_cast<float>(plan.FWeeklyHours);
            course.FWeeklyHours = plan.FWeeklyHours;
            course.FWeeks = plan.FWeeks;
            course.FTheoryHours = plan.FTheoryHours;
            course.FPracticeHours = plan.FPracticeHours;
            // For example, 32 theory hours and 16 practice hours give 48.
            course.FTotalHours = plan.FTheoryHours + plan.FPracticeHours;
            course.FTraining = textOf(cbbTrainTime);
            course.FRoomRequirement = plan.FRoomRequirement;
            course.FStudyType = plan.FStudyType;
            course.FExamForm = plan.FExamForm;
            course.FScheduleAdvice = textOf(cbbCrcSuggest);
            course.FMemo = plan.FMemo;
            // The course and its plan go to the store together in one call.
            store_->InsertPlanWithCourse(plan, course);
        } else {
            store_->InsertPlan(plan);
        }
    } catch (const std::exception& e) {
        // On failure nothing is reported as added and neither row set is requeried.
        return showError(e);
    }
    // For a new course the user sees two messages, one after the other.
    tell(QStringLiteral("添加") + courseName + QStringLiteral("成功"));
    if (newCourse) tell(QStringLiteral("添加新课程") + courseName + QStringLiteral("成功"));
    // The plans are always requeried; the courses only when a new one was added.
    reopenAfterChange(planRows_);
    if (newCourse) reopenAfterChange(courseRows_);
}

// Shows what the store now holds, staying on the same line where it still is.
void TfrmPreCrcPlanTask::reopenAfterChange(db::Query& rows) {
    // A closed set is left alone. This happens before the first show or after its open failed.
    if (!rows.isActive()) return;
    const int row = rows.rowNumber();
    std::optional<db::Value> code;
    // 编号 is read only when the set has that field and sits on a row; otherwise the row number
    // alone is used.
    if (!rows.isEmpty() && !rows.eof() && rows.findField("编号")) code = rows["编号"].value();
    try {
        rows.requery();
        // For example, on row 7 with the code gone and 5 rows left, the cursor moves to row 4, the
        // last.
        if (!code || !rows.locate("编号", *code)) rows.moveTo(std::min(row, rows.rowCount() - 1));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::bbtnImportCoursePlanClick() {
    // Each of these buttons opens another window by its name through the workspace.
    workspace_.openWindow(QStringLiteral("frmImportCoursePlan"));
}

void TfrmPreCrcPlanTask::bbtnCoursePlanInputClick() {
    workspace_.openWindow(QStringLiteral("Form5"));
}

}  // namespace windows::planning
