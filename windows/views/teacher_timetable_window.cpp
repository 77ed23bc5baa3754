/*
 * The teacher timetable fills the hooks of the shared choice window. The check list's groups are
 * the values of the "教学部" field, and the names under a group are the "主讲教师" values whose
 * department, with null read as empty, equals that group. The ticked names are stored in
 * FTeacherEntry, and the store then opens the rows the grid reads. The store is created in the
 * initializer list because buildControls needs its GridQuery row set.
 */
#include "windows/views/teacher_timetable_window.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace windows::views {

TfrmCrcTeacher::TfrmCrcTeacher(Workspace& workspace, QWidget* parent)
    : TimetableChoiceWindow(workspace, parent),
      store_(std::make_unique<business::TCrcTeacherDBProcess>(workspace.connection())) {
    setObjectName("frmCrcTeacher");
    buildControls({"教师课表", "cklSelectTeacherName", "//请选择教师", "dgCrcTeacher",
                   "spfsTeacher", "主讲教师", business::TSheetKind::Teacher},
                  store_->GridQuery());
    cbbGroupType = new QComboBox(this);
    cbbGroupType->setObjectName("cbbGroupType");
    cbbGroupType->setPlaceholderText(QStringLiteral("分组类型"));
    cbbGroupType->addItems({"教师分组类型", "所在部门", "授课教学部", "教师类型", "节时"});
    // An index of -1 leaves no type chosen, so the combo box shows its placeholder.
    cbbGroupType->setCurrentIndex(-1);
    // The box goes in before the last tool bar item, the stretch that buildControls adds last, so
    // it stays with the other controls.
    toolBar().insertWidget(toolBar().count() - 1, cbbGroupType);
    cbbDept = new QComboBox(this);
    cbbDept->setObjectName("cbbDept");
    // The box stays hidden; groupNames refills it on each showing.
    cbbDept->hide();
}

// The grid reads the store's row set, so it is released here, before store_ is destroyed with the
// members.
TfrmCrcTeacher::~TfrmCrcTeacher() { releaseGrid(); }

std::vector<std::string> TfrmCrcTeacher::groupNames() {
    std::vector<std::string> depts;
    store_->ListTeacherValues({}, "教学部", "1=1", {}, depts);
    cbbDept->clear();
    for (const auto& d : depts) cbbDept->addItem(QString::fromStdString(d));
    return depts;
}

QStringList TfrmCrcTeacher::memberItems(const std::string& group) {
    std::vector<std::string> teachers;
    // COALESCE lets teachers with no department match an empty group name.
    store_->ListTeacherValues({}, "主讲教师", "COALESCE(教学部, '') = ?", {group}, teachers);
    QStringList items;
    // An empty name would give a blank line, so kEmptyName stands in for it; nameOfItem maps it
    // back.
    for (const auto& t : teachers) items << (t.empty() ? kEmptyName : QString::fromStdString(t));
    return items;
}

// "(空)" stands for the teachers without a name, who are then shown.
std::string TfrmCrcTeacher::nameOfItem(const QString& item) const {
    return item == kEmptyName ? std::string() : item.toStdString();
}

void TfrmCrcTeacher::openGrid(const std::vector<std::string>& names) {
    FTeacherEntry.FTeacherNames = names;
    store_->OpenTeacherTimetable(FTeacherEntry);
}

}  // namespace windows::views
