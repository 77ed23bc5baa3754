#include "windows/views/class_timetable_window.h"

#include <QComboBox>

namespace windows::views {

namespace {

QStringList texts(const std::vector<std::string>& values) {
    QStringList list;
    for (const auto& v : values) list << QString::fromStdString(v);
    return list;
}

QComboBox* hiddenList(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->hide();
    return box;
}

}  // namespace

TfrmClassCrc::TfrmClassCrc(Workspace& workspace, QWidget* parent)
    : TimetableChoiceWindow(workspace, parent),
      store_(std::make_unique<business::TClassCrcDBProcess>(workspace.connection())) {
    setObjectName("frmClassCrc");
    buildControls(
        {"班级课表", "cklSelectClassName", "//请选择班级", "dgCrcClass", "spfsClassName", "班级"},
        store_->GridQuery());
    cbbDept = hiddenList("cbbDept", this);
    cbbGrade = hiddenList("cbbGrade", this);
    cbbTeachingSection = hiddenList("cbbTeachingSection", this);
}

TfrmClassCrc::~TfrmClassCrc() { releaseGrid(); }

std::vector<std::string> TfrmClassCrc::groupNames() {
    const business::TClassCrc all;  // no room, no period: every placed lesson
    std::vector<std::string> depts, grades, sections;
    store_->ListClassValues(all, "教学部", "1=1", {}, depts);
    store_->ListClassValues(all, "年级", "1=1", {}, grades);
    store_->ListClassValues(all, "教研室", "1=1", {}, sections);
    for (auto [box, values] : {std::pair{cbbDept, &depts}, {cbbGrade, &grades}, {cbbTeachingSection, &sections}}) {
        box->clear();
        box->addItems(texts(*values));
    }
    return depts;
}

// A class belongs to its own department only: a department whose name begins another's
// does not take in the other's classes.
QStringList TfrmClassCrc::memberItems(const std::string& group) {
    std::vector<std::string> classes;
    store_->ListClassValues({}, "班级", "COALESCE(教学部, '') = ?", {group}, classes);
    return texts(classes);
}

// The entry's department, grade and section stay empty: only the ticked classes show.
void TfrmClassCrc::openGrid(const std::vector<std::string>& names) { store_->OpenClassTimetable(FClassEntry, names); }

}  // namespace windows::views
