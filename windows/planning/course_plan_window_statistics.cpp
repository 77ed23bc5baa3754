// The statistics page of the course plan window: counters over the recorded plans of a
// major, of a course and of the working term, and the room counters appended to a text file.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "business/course_plan_statistics.h"
#include "windows/planning/course_plan_window.h"
#include "windows/planning/course_plan_window_parts.h"

namespace windows::planning {

using namespace course_plan;

namespace {

// Builds the statistics page: three side-by-side groups that show counters from
// TCoursePlanStatistics. The first group covers a term, grade and major, the second a term and a
// course, and the third the working term. The first two recompute on each change of their combo
// boxes and show a plan count, weekly hours and five room-use counts; the third computes only when
// 查看 is pressed. Each group's five room boxes are held in a RoomBoxes member, which showRoomUse
// fills from a TRoomUse. The third group's counts can be appended as one line to the file named
// here, in the program folder.
const QString kRoomFileName = QStringLiteral("数据统计(教室情况).txt");

std::string textOf(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

// Uses read-only text rather than a spin box, so a cleared counter can be empty instead of 0. The
// textChanged links in buildStatisticsPage react to that empty text.
QLineEdit* counterText(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(90);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

QWidget* TfrmPreCrcPlanTask::buildStatisticsPage() {
    auto* page = new QWidget;
    page->setObjectName("tsStatistics");

    // The room-use group inside each of the three groups, 普通 first.
    const auto roomGroup = [](QWidget* parent, const std::array<const char*, 5>& names, RoomBoxes& boxes) {
        auto* group = new QGroupBox(QStringLiteral("教室使用情况"), parent);
        auto* grid = new QGridLayout(group);
        boxes = {integerBox(group, names[0], true), integerBox(group, names[1], true),
                 integerBox(group, names[2], true), integerBox(group, names[3], true),
                 integerBox(group, names[4], true)};
        addRow(grid, 0, 0, QStringLiteral("普通"), boxes.common);
        addRow(grid, 1, 0, QStringLiteral("多媒体"), boxes.multimedia);
        addRow(grid, 2, 0, QStringLiteral("机房"), boxes.computer);
        addRow(grid, 3, 0, QStringLiteral("实验室"), boxes.lab);
        addRow(grid, 4, 0, QStringLiteral("操场"), boxes.field);
        return group;
    };

    auto* majorBox = new QGroupBox(QStringLiteral("专业名称"), page);
    auto* majorGrid = new QGridLayout(majorBox);
    // The term box is not editable, so only a listed term can be chosen; the grade and major boxes
    // accept typing.
    cbbTermMajorCalc = comboBox(majorBox, "cbbTermMajorCalc", false);
    cbbGradeCalc = comboBox(majorBox, "cbbGradeCalc", true);
    cbbMajorCalc = comboBox(majorBox, "cbbMajorCalc", true);
    cbbMajorCalc->setMinimumContentsLength(12);
    edt1 = counterText(majorBox, "edt1");
    edt2 = counterText(majorBox, "edt2");
    addRow(majorGrid, 0, 0, QStringLiteral("学期"), cbbTermMajorCalc);
    addRow(majorGrid, 1, 0, QStringLiteral("年级"), cbbGradeCalc);
    addRow(majorGrid, 2, 0, QStringLiteral("专业"), cbbMajorCalc);
    addRow(majorGrid, 3, 0, QStringLiteral("开课数量"), edt1);
    addRow(majorGrid, 4, 0, QStringLiteral("周学时"), edt2);
    // The room group spans both columns of row 5, under the counters.
    majorGrid->addWidget(roomGroup(majorBox, {"RzNumericEdit12", "RzNumericEdit2", "RzNumericEdit3",
                                              "RzNumericEdit13", "RzNumericEdit1"},
                                   majorRooms_),
                         5, 0, 1, 2);
    auto* bbtnMajorOutputTxt = button(majorBox, "bbtnMajorOutputTxt", QStringLiteral("导出为TXT文本"));
    auto* bbtnMajorClear = button(majorBox, "bbtnMajorClear", QStringLiteral("清空"));
    majorGrid->addWidget(bbtnMajorOutputTxt, 6, 0);
    majorGrid->addWidget(bbtnMajorClear, 6, 1);

    auto* courseBox = new QGroupBox(QStringLiteral("课程名称"), page);
    auto* courseGrid = new QGridLayout(courseBox);
    cbbTermCourseCalc = comboBox(courseBox, "cbbTermCourseCalc", false);
    cbbCourseCalc = comboBox(courseBox, "cbbCourseCalc", true);
    cbbCourseCalc->setMinimumContentsLength(14);
    edt3 = counterText(courseBox, "edt3");
    edt4 = counterText(courseBox, "edt4");
    addRow(courseGrid, 0, 0, QStringLiteral("学期"), cbbTermCourseCalc);
    addRow(courseGrid, 1, 0, QStringLiteral("课程"), cbbCourseCalc);
    addRow(courseGrid, 2, 0, QStringLiteral("开课专业数"), edt3);
    addRow(courseGrid, 3, 0, QStringLiteral("周学时"), edt4);
    courseGrid->addWidget(roomGroup(courseBox, {"RzNumericEdit17", "RzNumericEdit15", "RzNumericEdit16",
                                                "RzNumericEdit18", "RzNumericEdit14"},
                                    courseRooms_),
                          4, 0, 1, 2);
    auto* bbtnCourseOutputTxt = button(courseBox, "bbtnCourseOutputTxt", QStringLiteral("导出为TXT文本"));
    auto* bbtnCourseClear = button(courseBox, "bbtnCourseClear", QStringLiteral("清空"));
    courseGrid->addWidget(bbtnCourseOutputTxt, 5, 0);
    courseGrid->addWidget(bbtnCourseClear, 5, 1);

    // The third group is a plain widget, not a group box, and has no term or counters of its own.
    auto* termBox = new QWidget(page);
    auto* termLayout = new QVBoxLayout(termBox);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termLayout->addWidget(roomGroup(termBox, {"RzNumericEdit22", "RzNumericEdit20", "RzNumericEdit21",
                                              "RzNumericEdit23", "RzNumericEdit19"},
                                    termRooms_));
    auto* termButtons = new QHBoxLayout;
    auto* bbtnRoomQuery = button(termBox, "bbtnRoomQuery", QStringLiteral("查看"));
    auto* bbtnRoomOutputTxt = button(termBox, "bbtnRoomOutputTxt", QStringLiteral("导出为TXT文本"));
    auto* bbtnRoomClear = button(termBox, "bbtnRoomClear", QStringLiteral("清空"));
    for (QPushButton* b : {bbtnRoomQuery, bbtnRoomOutputTxt, bbtnRoomClear}) termButtons->addWidget(b);
    termLayout->addLayout(termButtons);
    termLayout->addStretch();

    auto* layout = new QHBoxLayout(page);
    for (QWidget* group : {static_cast<QWidget*>(majorBox), static_cast<QWidget*>(courseBox), termBox})
        layout->addWidget(group, 0, Qt::AlignTop);
    layout->addStretch();

    // A change in any box of a group recomputes that whole group.
    const auto changed = &QComboBox::currentTextChanged;
    for (QComboBox* box : {cbbTermMajorCalc, cbbGradeCalc, cbbMajorCalc})
        connect(box, changed, this, [this] { MajorCalcChange(); });
    for (QComboBox* box : {cbbTermCourseCalc, cbbCourseCalc})
        connect(box, changed, this, [this] { CourseCalcChange(); });
    // When the weekly hours are cleared, the group's room counts are reset with them. A number
    // written by MajorCalcChange never triggers this.
    connect(edt2, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) showRoomUse(majorRooms_, {});
    });
    connect(edt4, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) showRoomUse(courseRooms_, {});
    });
    connect(bbtnMajorClear, &QPushButton::clicked, this, [this] { bbtnMajorClearClick(); });
    connect(bbtnCourseClear, &QPushButton::clicked, this, [this] { bbtnCourseClearClick(); });
    connect(bbtnRoomClear, &QPushButton::clicked, this, [this] { bbtnRoomClearClick(); });
    connect(bbtnRoomQuery, &QPushButton::clicked, this, [this] { bbtnRoomQueryClick(); });
    connect(bbtnRoomOutputTxt, &QPushButton::clicked, this, [this] { bbtnRoomOutputTxtClick(); });
    return page;
}

// Copies the five counts into the boxes by name, and an empty TRoomUse resets them all. A count
// above 999999 shows as 999999 because integerBox limits the boxes to that range.
void TfrmPreCrcPlanTask::showRoomUse(const RoomBoxes& boxes, const business::TRoomUse& use) {
    boxes.common->setValue(use.FCommon);
    boxes.multimedia->setValue(use.FMultimedia);
    boxes.computer->setValue(use.FComputer);
    boxes.lab->setValue(use.FLab);
    boxes.field->setValue(use.FField);
}

void TfrmPreCrcPlanTask::MajorCalcChange() {
    try {
        // The criteria are term, grade, major and course, in that order, and the course is left
        // empty here. A failure leaves the previous counters on screen.
        const auto s = business::TCoursePlanStatistics(workspace_.connection())
                           .Compute({textOf(cbbTermMajorCalc), textOf(cbbGradeCalc), textOf(cbbMajorCalc), ""});
        edt1->setText(QString::number(s.FPlanLines));
        edt2->setText(QString::number(s.FWeeklyHours));
        showRoomUse(majorRooms_, s.FRoomUse);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::CourseCalcChange() {
    try {
        // Runs the same computation with grade and major left empty and the course filled in.
        const auto s = business::TCoursePlanStatistics(workspace_.connection())
                           .Compute({textOf(cbbTermCourseCalc), "", "", textOf(cbbCourseCalc)});
        edt3->setText(QString::number(s.FPlanLines));
        edt4->setText(QString::number(s.FWeeklyHours));
        showRoomUse(courseRooms_, s.FRoomUse);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The group has no term of its own: it counts the plans of the working term.
void TfrmPreCrcPlanTask::bbtnRoomQueryClick() {
    try {
        // Uses the workspace's current term at the moment of the click, not a term chosen on this
        // page.
        const auto s = business::TCoursePlanStatistics(workspace_.connection())
                           .Compute({workspace_.currentTerm().FTermCode, "", "", ""});
        showRoomUse(termRooms_, s.FRoomUse);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmPreCrcPlanTask::bbtnMajorClearClick() {
    edt1->clear();
    edt2->clear();
    showRoomUse(majorRooms_, {});
}

void TfrmPreCrcPlanTask::bbtnCourseClearClick() {
    edt3->clear();
    edt4->clear();
    showRoomUse(courseRooms_, {});
}

void TfrmPreCrcPlanTask::bbtnRoomClearClick() {
    showRoomUse(termRooms_, {});
}

// Appends to a file the college keeps beside the program; a missing file is reported, not made.
void TfrmPreCrcPlanTask::bbtnRoomOutputTxtClick() {
    auto& dialogs = workspace_.dialogs();
    if (!dialogs.confirm(this, widgets::kMessageTitle,
                         QStringLiteral("要导出所显示的课表到\"") + kRoomFileName + QStringLiteral("\"吗? ")))
        return;
    // The file is looked for in the program folder, not in the export folder the query page uses.
    const QString path = QDir(workspace_.programFolder()).filePath(kRoomFileName);
    const RoomBoxes& b = termRooms_;
    // Example: multimedia 3, lab 1, common 5, computer 0 and field 2 give two spaces, then 3, 1,
    // 5, 0 and 2, each separated by nine spaces. The order differs from the on-screen order.
    const QString gap(9, QLatin1Char(' '));
    const QString line = QStringLiteral("  ") + QString::number(b.multimedia->value()) + gap +
                         QString::number(b.lab->value()) + gap + QString::number(b.common->value()) + gap +
                         QString::number(b.computer->value()) + gap + QString::number(b.field->value());
    QFile file(path);
    // ExistingOnly makes the open fail when the file is absent, and Append keeps the lines already
    // in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        dialogs.error(this, widgets::kMessageTitle,
                      QStringLiteral("无法打开文件\"") + path + QStringLiteral("\"：") + file.errorString());
        return;
    }
    // The line is written in the local 8-bit encoding between CR LF pairs, so each export starts
    // on a new line even if the file did not end with one.
    const QByteArray block = "\r\n" + line.toLocal8Bit() + "\r\n";
    // A short write or a failed flush ends with an error message instead of the success message.
    if (file.write(block) != block.size() || !file.flush()) {
        dialogs.error(this, widgets::kMessageTitle,
                      QStringLiteral("写入文件\"") + path + QStringLiteral("\"出错：") + file.errorString());
        return;
    }
    file.close();
    dialogs.information(this, widgets::kMessageTitle, QStringLiteral("导出") + path + QStringLiteral("成功!"));
}

}  // namespace windows::planning
