// The task setting window's wishes: the periods the current scheduling task, or the teacher
// named in the teacher boxes, must not get (不排时间), and the task's fewest days.
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "business/wishes.h"
#include "widgets/wish_dialog.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::s;

void TfrmCoursePlanTask::addTaskWishRows(QFormLayout* form, QWidget* box) {
    speMinDays = new QSpinBox(box);
    speMinDays->setObjectName("speMinDays");
    speMinDays->setRange(0, 7);
    speMinDays->setSpecialValueText(QStringLiteral("默认"));
    bbtnSetMinDays = new QPushButton(QStringLiteral("设置"), box);
    bbtnSetMinDays->setObjectName("bbtnSetMinDays");
    auto* days = new QHBoxLayout;
    days->addWidget(speMinDays, 1);
    days->addWidget(bbtnSetMinDays);
    form->addRow(QStringLiteral("最少天数"), days);
    bbtnTaskWishes = new QPushButton(QStringLiteral("任务不排时间…"), box);
    bbtnTaskWishes->setObjectName("bbtnTaskWishes");
    form->addRow(QString(), bbtnTaskWishes);
    connect(bbtnSetMinDays, &QPushButton::clicked, this, [this] { bbtnSetMinDaysClick(); });
    connect(bbtnTaskWishes, &QPushButton::clicked, this, [this] { bbtnTaskWishesClick(); });
}

void TfrmCoursePlanTask::addTeacherWishRow(QFormLayout* form, QWidget* box) {
    bbtnTeacherWishes = new QPushButton(QStringLiteral("教师不排时间…"), box);
    bbtnTeacherWishes->setObjectName("bbtnTeacherWishes");
    form->addRow(QString(), bbtnTeacherWishes);
    connect(bbtnTeacherWishes, &QPushButton::clicked, this, [this] { bbtnTeacherWishesClick(); });
}

void TfrmCoursePlanTask::showMinimumDays() {
    if (!speMinDays) return;  // the page is not built yet
    const std::string task = s(dcbbCrcTaskID->text());
    int days = 0;
    if (!task.empty()) {
        try {
            days = business::TWishStore(workspace_.connection()).MinimumDays(task);
        } catch (const std::exception&) {
            // A task deleted meanwhile shows the default; the grid's refresh tells the rest.
        }
    }
    speMinDays->setValue(days);
    bbtnSetMinDays->setEnabled(!task.empty());
    bbtnTaskWishes->setEnabled(!task.empty());
}

void TfrmCoursePlanTask::bbtnSetMinDaysClick() {
    try {
        business::TWishStore(workspace_.connection()).SetMinimumDays(s(dcbbCrcTaskID->text()), speMinDays->value());
    } catch (const std::exception& e) {
        showError(e);
    }
    showMinimumDays();
}

void TfrmCoursePlanTask::bbtnTaskWishesClick() {
    widgets::EditWishes(workspace_.connection(), workspace_.dialogs(), business::WishOwner::Task,
                        s(dcbbCrcTaskID->text()), this);
}

// The staff number when the box holds one, else the name.
void TfrmCoursePlanTask::bbtnTeacherWishesClick() {
    const QString number = cbbTeacherNo->currentText().trimmed();
    widgets::EditWishes(workspace_.connection(), workspace_.dialogs(), business::WishOwner::Teacher,
                        s(number.isEmpty() ? cbbTeacher->currentText().trimmed() : number), this);
}

}  // namespace windows::planning
