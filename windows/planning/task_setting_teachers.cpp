// The teacher boxes of page "排课任务设置": choosing a teacher, giving it to the current
// scheduling task, and adding a teacher who is not in the teacher table yet.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <stdexcept>

#include "business/gbk.h"
#include "db/names.h"
#include "widgets/data_grid.h"
#include "windows/planning/task_setting_support.h"
#include "windows/planning/task_setting_window.h"

namespace windows::planning {

using task_setting::q;
using task_setting::s;

namespace {

// Staff numbers are longer than this many GBK bytes.
constexpr std::size_t kShortestStaffNo = 7;

// The teacher of exactly that staff number (or name); nothing when there is none. The
// store matches either column, so the one asked for is checked on the answer.
std::optional<business::TTeacher> findTeacher(business::TTeacherDBProcess& store,
                                              const std::string& key, bool byStaffNo) {
    // An empty box never matches: nothing is returned before the store is asked.
    if (key.empty()) return std::nullopt;
    business::TTeacher teacher;
    // Both columns carry the key because the store may match on either; the check below then keeps
    // only a match on the column asked for. Looking up a staff number that the store matches by a
    // teacher's name gives a teacher whose FStaffNo differs, and nothing is returned.
    teacher.FStaffNo = key;
    teacher.FName = key;
    // A false answer means no teacher matched either column.
    if (!store.GetTeacher(teacher)) return std::nullopt;
    if ((byStaffNo ? teacher.FStaffNo : teacher.FName) != key) return std::nullopt;
    return teacher;
}

}  // namespace

// Every box is editable with NoInsert, so text typed and confirmed with Enter is never added as an
// item; the items come only from LoadTeacherLists, and the handlers read the typed text through
// currentText.
QWidget* TfrmCoursePlanTask::buildTeacherPanel() {
    auto* box = new QGroupBox(QStringLiteral("主讲教师"));
    box->setFixedWidth(260);
    auto* form = new QFormLayout(box);
    const auto combo = [&](QComboBox*& c, const char* name, const QString& caption) {
        c = new QComboBox(box);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(25);
        form->addRow(caption, c);
    };
    combo(cbbTeacherNo, "cbbTeacherNo", QStringLiteral("教工号"));
    combo(cbbTeacher, "cbbTeacher", QStringLiteral("姓名"));
    combo(cbbTeacherDept, "cbbTeacherDept", QStringLiteral("部门"));
    combo(cbbTeacherType, "cbbTeacherType", QStringLiteral("教师类型"));
    combo(cbbTeacherInservice, "cbbTeacherInservice", QStringLiteral("教师性质"));
    combo(cbbTeacherSex, "cbbTeacherSex", QStringLiteral("性别"));
    bbtnSetCrcTaskTeacher = new QPushButton(QStringLiteral("设置主讲教师&S"), box);
    bbtnSetCrcTaskTeacher->setObjectName("bbtnSetCrcTaskTeacher");
    form->addRow(QString(), bbtnSetCrcTaskTeacher);
    ckbAddNewTeacher = new QCheckBox(QStringLiteral("新教师"), box);
    ckbAddNewTeacher->setObjectName("ckbAddNewTeacher");
    bbtnAddTeacher = new QPushButton(QStringLiteral("新增&A"), box);
    bbtnAddTeacher->setObjectName("bbtnAddTeacher");
    bbtnAddTeacher->hide();
    form->addRow(ckbAddNewTeacher, bbtnAddTeacher);
    addTeacherWishRow(form, box);

    // activated is emitted only for a user's choice, so fillTeacherBoxes setting the texts cannot
    // start these lookups again.
    connect(cbbTeacher, &QComboBox::activated, this, [this] { cbbTeacherSelect(); });
    connect(cbbTeacherNo, &QComboBox::activated, this, [this] { cbbTeacherNoSelect(); });
    // A new department, type or status reloads every list; each box keeps the text it shows, so
    // the other boxes are not cleared.
    for (QComboBox* c : {cbbTeacherDept, cbbTeacherType, cbbTeacherInservice})
        connect(c, &QComboBox::activated, this, [this] { LoadTeacherLists(); });
    connect(bbtnSetCrcTaskTeacher, &QPushButton::clicked, this, [this] { bbtnSetCrcTaskTeacherClick(); });
    connect(ckbAddNewTeacher, &QCheckBox::clicked, this, [this] { ckbAddNewTeacherClick(); });
    connect(bbtnAddTeacher, &QPushButton::clicked, this, [this] { bbtnAddTeacherClick(); });
    return box;
}

// Over all teachers; what the boxes show stays, so a reload does not undo a choice.
void TfrmCoursePlanTask::LoadTeacherLists() {
    const std::pair<QComboBox*, const char*> lists[] = {
        {cbbTeacherDept, "教学部"},   {cbbTeacherSex, "性别"}, {cbbTeacherType, "教师类型"},
        {cbbTeacherInservice, "教师性质"}, {cbbTeacherNo, "教工号"}, {cbbTeacher, "姓名"},
    };
    try {
        for (const auto& [box, column] : lists) {
            std::vector<std::string> values;
            teacherStore_.ListTeacherColumn(column, values);
            // The shown text is read before clear() and put back after the refill, even when it is
            // no longer one of the items.
            const QString shown = box->currentText();
            box->blockSignals(true);
            box->clear();
            for (const auto& v : values) box->addItem(q(v));
            box->setCurrentIndex(-1);
            box->setEditText(shown);
            box->blockSignals(false);
        }
    } catch (const std::exception& e) {
        // One failing column ends the reload: the boxes after it keep their old items and
        // dcbbTeacherB is not refilled.
        showError(e);
        return;
    }
    // The grid's teacher chooser gets the undecided name first, then every item of the name box
    // except that name, so it appears once even when the teacher table also holds it.
    const QString undecided = undecidedTeacher();
    dcbbTeacherB->clear();
    dcbbTeacherB->addItem(undecided);
    for (int i = 0; i < cbbTeacher->count(); ++i)
        if (cbbTeacher->itemText(i) != undecided) dcbbTeacherB->addItem(cbbTeacher->itemText(i));
}

QString TfrmCoursePlanTask::undecidedTeacher() const {
    const std::string& name = workspace_.currentTerm().FUndecidedTeacher;
    return q(name.empty() ? std::string(db::kPlaceholderTeacherName) : name);
}

// Only the edit texts change, and with signals blocked, so the items stay and no box's handlers
// run.
void TfrmCoursePlanTask::fillTeacherBoxes(const business::TTeacher& teacher) {
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {cbbTeacherDept, &teacher.FDept},          {cbbTeacherType, &teacher.FTeacherType},
        {cbbTeacherInservice, &teacher.FTeacherStatus}, {cbbTeacherSex, &teacher.FSex},
        {cbbTeacherNo, &teacher.FStaffNo},         {cbbTeacher, &teacher.FName},
    };
    for (const auto& [box, text] : boxes) {
        box->blockSignals(true);
        box->setEditText(q(*text));
        box->blockSignals(false);
    }
}

void TfrmCoursePlanTask::clearTeacherBoxes() {
    fillTeacherBoxes({});
}

// In new-teacher mode the boxes are the new teacher's inputs and are left alone.
void TfrmCoursePlanTask::cbbTeacherSelect() {
    if (ckbAddNewTeacher->isChecked()) return;
    try {
        // A name that is not exactly in the table leaves the boxes as typed; with two teachers of
        // one name, which one fills the boxes is up to GetTeacher.
        if (const auto teacher = findTeacher(teacherStore_, s(cbbTeacher->currentText()), false))
            fillTeacherBoxes(*teacher);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmCoursePlanTask::cbbTeacherNoSelect() {
    if (ckbAddNewTeacher->isChecked()) return;
    try {
        if (const auto teacher = findTeacher(teacherStore_, s(cbbTeacherNo->currentText()), true))
            fillTeacherBoxes(*teacher);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The name box decides, as the user reads it; the staff number is taken instead when it is
// that very teacher's, so that of two teachers of one name the one shown is stored.
std::string TfrmCoursePlanTask::teacherToStore() {
    const std::string name = s(cbbTeacher->currentText());
    // Example: name box "Li", staff-number box "2001005". If teacher 2001005 is named Li,
    // "2001005" is stored; if that number belongs to someone else, is empty or is unknown, "Li" is
    // stored.
    const auto teacher =
        findTeacher(teacherStore_, s(cbbTeacherNo->currentText()), true);
    if (teacher && teacher->FName == name) return teacher->FStaffNo;
    return name;
}

void TfrmCoursePlanTask::bbtnSetCrcTaskTeacherClick() {
    db::Query& rows = crcTaskStore_.GridQuery();
    if (!rows.isActive()) return;
    // The staff-number box must hold text, even though the stored value may be the name; otherwise
    // a message asks for a teacher, a new one, or the undecided name.
    if (cbbTeacherNo->currentText().isEmpty()) {
        workspace_.dialogs().information(
            this, widgets::kMessageTitle,
            QStringLiteral("请先设置所选排课班的授课主讲教师! ") + "\n\r" +
                QStringLiteral("如为新教师,请先加入到教师列表.") + "\n\r" +
                QStringLiteral("如还未确定,请在教师下拉表中选择\"") + undecidedTeacher() + "\".");
        return;
    }
    if (rows.isEmpty()) return;
    // The code comes from the panel, which shows the grid's current row; the name is taken now for
    // the messages.
    const QString code = dcbbCrcTaskID->text();
    const QString name = cbbTeacher->currentText();
    // Row memory and suspended updates are undone by reloadCrcTaskGrid at the end, which runs
    // after success and failure alike.
    dgCrcTask->rememberRow(0);
    dgCrcTask->suspendUpdates();
    showStatus(QStringLiteral("正在设置") + code + QStringLiteral("排课任务主讲教师..."));
    try {
        business::TCrcTask task;
        task.FCode = s(code);
        // The task is read again from the store, so the fields other than the teacher are written
        // back as stored.
        if (!crcTaskStore_.GetCrcTaskByCode(task))
            throw std::runtime_error("没有编号为 " + task.FCode + " 的排课任务");
        task.FTeacher = teacherToStore();
        if (!crcTaskStore_.UpdateCrcTask(task)) throw std::runtime_error("排课任务未能写入");
        const QString done =
            QStringLiteral("已设置") + code + QStringLiteral("排课任务主讲教师为") + name + "!";
        showStatus(done);
        logSuccess(done);
    } catch (const std::exception& e) {
        const QString failed = QStringLiteral("无法设置") + code + QStringLiteral("排课任务的主讲教师!");
        showStatus(failed);
        logFailure(failed + " " + QString::fromUtf8(e.what()));
    }
    reloadCrcTaskGrid();
}

void TfrmCoursePlanTask::ckbAddNewTeacherClick() {
    // Checking empties the boxes for the new teacher's data and focuses the staff-number box;
    // unchecking only hides the add button and keeps the typed text.
    if (ckbAddNewTeacher->isChecked()) {
        bbtnAddTeacher->show();
        clearTeacherBoxes();
        cbbTeacherNo->setFocus();
    } else {
        bbtnAddTeacher->hide();
    }
}

void TfrmCoursePlanTask::bbtnAddTeacherClick() {
    const QString staffNo = cbbTeacherNo->currentText();
    // Checked in this order; the first missing input gets a status message and the focus, and
    // nothing is inserted.
    const struct {
        bool missing;
        const char* message;
        QComboBox* box;
    } checks[] = {
        {cbbTeacherDept->currentText().isEmpty(), "请选择新增教师所在部门", cbbTeacherDept},
        {cbbTeacherType->currentText().isEmpty(), "请选择新增教师类型", cbbTeacherType},
        {cbbTeacherInservice->currentText().isEmpty(), "请选择新增教师性质", cbbTeacherInservice},
        {cbbTeacherSex->currentText().isEmpty(), "请选择新增教师性别", cbbTeacherSex},
        {cbbTeacher->currentText().isEmpty(), "请输入新增教师姓名", cbbTeacher},
        {business::gbkLength(s(staffNo)) < kShortestStaffNo, "请输入新增教师编号", cbbTeacherNo},
    };
    for (const auto& check : checks) {
        if (!check.missing) continue;
        showStatus(QString::fromUtf8(check.message));
        check.box->setFocus();
        return;
    }
    business::TTeacher teacher;
    teacher.FJoinTerm = s(term());
    teacher.FDept = s(cbbTeacherDept->currentText());
    teacher.FTeacherType = s(cbbTeacherType->currentText());
    teacher.FTeacherStatus = s(cbbTeacherInservice->currentText());
    teacher.FSex = s(cbbTeacherSex->currentText());
    teacher.FStaffNo = s(staffNo);
    teacher.FName = s(cbbTeacher->currentText());
    const QString who = q(teacher.FTeacherStatus) + QStringLiteral("教师(") + staffNo + ")" +
                        q(teacher.FName) + ".";
    try {
        teacherStore_.InsertTeacher(teacher);
    } catch (const std::exception& e) {
        const QString failed = QStringLiteral("无法插入") + who;
        showStatus(failed);
        logFailure(failed + " " + QString::fromUtf8(e.what()));
        return;
    }
    // setChecked does not emit clicked, so ckbAddNewTeacherClick does not run and the add button
    // is hidden here; the reload then lists the new teacher, and the boxes keep showing it.
    ckbAddNewTeacher->setChecked(false);
    bbtnAddTeacher->hide();
    LoadTeacherLists();
    const QString done = QStringLiteral("已插入") + who;
    showStatus(done);
    logSuccess(done);
}

}  // namespace windows::planning
