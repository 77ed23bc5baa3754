/*
 * Dialog that shows the active edition's program and database identifiers read-only and lets the
 * user pick an edition and, except for the first one, a department, then store that choice. On
 * every show the lists are filled again from the workspace's current edition and department.
 * Changing the edition shows or hides the department row and enables the set button. Setting calls
 * SetEditionAndDept and, on success, says that the choice applies after a restart.
 */
#include "windows/tools/ver_change_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "business/edition_switch.h"
#include "widgets/window_geometry.h"

namespace windows::tools {

namespace {

// Builds a named combo box that shows at most the given number of lines and has room for at least
// 14 characters.
QComboBox* pickList(QWidget* parent, const char* name, int lines) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMaxVisibleItems(lines);
    box->setMinimumContentsLength(14);
    return box;
}

void fill(QComboBox* box, const std::vector<std::string>& items, const std::string& current) {
    // Blocking signals keeps the refill of cbbVerType from firing currentIndexChanged, and so
    // cbbVerTypeChange, part way through the filling.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const auto& item : items) box->addItem(QString::fromStdString(item));
    // findText gives -1 when current is not among the items, which leaves the box with no
    // selection.
    box->setCurrentIndex(box->findText(QString::fromStdString(current)));
}

}  // namespace

TfrmVerChange::TfrmVerChange(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setObjectName("frmVerChange");
    setWindowTitle(QStringLiteral("系统分发"));
    edtVerExe = new QLineEdit(this);
    edtVerExe->setObjectName("edtVerExe");
    edtVerExe->setReadOnly(true);
    edtVerDat = new QLineEdit(this);
    edtVerDat->setObjectName("edtVerDat");
    edtVerDat->setReadOnly(true);
    auto* ids = new QFormLayout;
    ids->addRow(QStringLiteral("程序版本"), edtVerExe);
    ids->addRow(QStringLiteral("数据库版本"), edtVerDat);

    auto* group = new QGroupBox(QStringLiteral("分发系统"), this);
    group->setObjectName("gbVerType");
    cbbVerType = pickList(group, "cbbVerType", 10);
    // This runs only for changes the user makes, because the refills done by fill have their
    // signals blocked.
    connect(cbbVerType, &QComboBox::currentIndexChanged, this, [this] { cbbVerTypeChange(); });
    lblDept = new QLabel(QStringLiteral("教学部"), group);
    lblDept->setObjectName("lblDept");
    cbbDept = pickList(group, "cbbDept", 15);
    bbtnSetVerType = new QPushButton(QStringLiteral("设置&S"), group);
    bbtnSetVerType->setObjectName("bbtnSetVerType");
    connect(bbtnSetVerType, &QPushButton::clicked, this, [this] { bbtnSetVerTypeClick(); });
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("类型"), cbbVerType);
    form->addRow(lblDept, cbbDept);
    form->addRow(QString(), bbtnSetVerType);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ids);
    layout->addWidget(group);
    resize(360, 240);
}

void TfrmVerChange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred, until the user has put it somewhere of their own.
    if (const QScreen* screen = this->screen(); screen && !widgets::isPlaceRemembered(*this))
        move(screen->availableGeometry().center() - rect().center());
    // Runs on every show, so after a set the boxes go back to the edition and department the
    // program started with.
    FormShow();
}

// Each showing shows what the working context loaded at start.
void TfrmVerChange::FormShow() {
    const business::TVerType& ver = workspace_.currentVer();
    const business::TCurrentDept& dept = workspace_.currentDept();
    edtVerExe->setText(QString::fromStdString(ver.FVerExeID));
    edtVerDat->setText(QString::fromStdString(ver.FVerDatID));
    fill(cbbVerType, ver.FVerNameList, ver.FVerName);
    fill(cbbDept, dept.FDeptList, dept.FDept);
}

// The first edition of the list is the office's own: it has no department.
void TfrmVerChange::cbbVerTypeChange() {
    // Index -1, with nothing selected, counts as the office edition just as index 0 does.
    const bool office = cbbVerType->currentIndex() <= 0;
    lblDept->setVisible(!office);
    cbbDept->setVisible(!office);
    bbtnSetVerType->setEnabled(true);
}

void TfrmVerChange::bbtnSetVerTypeClick() {
    // Same test as in cbbVerTypeChange, so the department is sent as an empty string exactly when
    // the department row is hidden.
    const bool office = cbbVerType->currentIndex() <= 0;
    try {
        business::SetEditionAndDept(workspace_.connection(), workspace_.currentVer(), workspace_.currentDept(),
                                    cbbVerType->currentText().toStdString(),
                                    office ? std::string() : cbbDept->currentText().toStdString());
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    // After a department edition is set, the button stays disabled until the edition box changes
    // again, because only cbbVerTypeChange enables it; an office set leaves it enabled.
    if (!office) bbtnSetVerType->setEnabled(false);
    // The working context is read once at start: the program goes on as it began.
    const QString chosen =
        cbbVerType->currentText() + (office ? QString() : "（" + cbbDept->currentText() + "）");
    // The message names the edition and, for a department edition, puts the department after it in
    // full-width brackets, as in edition（department）.
    workspace_.dialogs().information(
        this, widgets::kMessageTitle,
        QStringLiteral("系统分发已设置为“%1”，重新启动程序后生效。").arg(chosen));
}

}  // namespace windows::tools
