/*
 * Class timetable window built on TimetableChoiceWindow. It supplies the department names as
 * groups and the classes of a department as members, and it opens the grid for the ticked classes
 * through a class store. groupNames also refills three hidden lists with the departments, grades
 * and sections. An extra tool-bar button opens the no-schedule times editor for the class in the
 * grid's current row.
 */
#include "windows/views/class_timetable_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "widgets/data_grid.h"
#include "widgets/wish_dialog.h"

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
    // The base builds its shared controls from these texts and the class sheet kind; its grid
    // reads the store's GridQuery.
    buildControls(
        {"班级课表", "cklSelectClassName", "//请选择班级", "dgCrcClass", "spfsClassName", "班级", business::TSheetKind::Class},
        store_->GridQuery());
    // The three lists stay hidden; groupNames fills them, but nothing here shows them.
    cbbDept = hiddenList("cbbDept", this);
    cbbGrade = hiddenList("cbbGrade", this);
    cbbTeachingSection = hiddenList("cbbTeachingSection", this);
    bbtnClassWishes = new QPushButton(QStringLiteral("班级不排时间…"), this);
    bbtnClassWishes->setObjectName("bbtnClassWishes");
    toolBar().addWidget(bbtnClassWishes);
    connect(bbtnClassWishes, &QPushButton::clicked, this, [this] { bbtnClassWishesClick(); });
}

void TfrmClassCrc::bbtnClassWishesClick() {
    db::RowSet& rows = grid().rowSet();
    const int row = grid().currentIndex().row();
    // If the row set is inactive or has no 班级 field, the column stays empty and the user is asked
    // to choose a class.
    const auto column = rows.isActive() ? rows.findField("班级") : std::nullopt;
    // Row -1, with no current cell, or any row past the last one is also refused.
    if (row < 0 || row >= rows.rowCount() || !column) {
        workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("请先在课表中选择班级"));
        return;
    }
    // The class is named by the text of the current row's 班级 cell.
    widgets::EditWishes(workspace_.connection(), workspace_.dialogs(), business::WishOwner::Class,
                        db::toText(rows.valueAt(row, *column)), this);
}

// releaseGrid runs in the body, while store_ and its query still exist.
TfrmClassCrc::~TfrmClassCrc() { releaseGrid(); }

std::vector<std::string> TfrmClassCrc::groupNames() {
    const business::TClassCrc all;  // no room, no period: every placed lesson
    std::vector<std::string> depts, grades, sections;
    store_->ListClassValues(all, "教学部", "1=1", {}, depts);
    store_->ListClassValues(all, "年级", "1=1", {}, grades);
    store_->ListClassValues(all, "教研室", "1=1", {}, sections);
    // Each pair binds a hidden box to its value list; the box is cleared first, so repeated calls
    // add no duplicates.
    for (auto [box, values] : {std::pair{cbbDept, &depts}, {cbbGrade, &grades}, {cbbTeachingSection, &sections}}) {
        box->clear();
        box->addItems(texts(*values));
    }
    // Only the departments become groups; the grades and sections go only to the hidden lists.
    return depts;
}

// A class belongs to its own department only: a department whose name begins another's
// does not take in the other's classes.
QStringList TfrmClassCrc::memberItems(const std::string& group) {
    std::vector<std::string> classes;
    // COALESCE turns a missing department into '', so classes without a department belong to the
    // empty group name.
    store_->ListClassValues({}, "班级", "COALESCE(教学部, '') = ?", {group}, classes);
    return texts(classes);
}

// The entry's department, grade and section stay empty: only the ticked classes show.
void TfrmClassCrc::openGrid(const std::vector<std::string>& names) { store_->OpenClassTimetable(FClassEntry, names); }

}  // namespace windows::views
