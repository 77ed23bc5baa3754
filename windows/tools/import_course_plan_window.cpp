/*
 * A small window with one tab whose only button starts the course-plan import wizard. Each click
 * creates a fresh TfrmImportWizard as a child of this window. The wizard is application-modal, has
 * its geometry remembered, is deleted when closed, and is shown with open(), which returns at
 * once.
 */
#include "windows/tools/import_course_plan_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/window_geometry.h"
#include "windows/tools/import_wizard_window.h"

namespace windows::tools {

TfrmImportCoursePlan::TfrmImportCoursePlan(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName("frmImportCoursePlan");
    setWindowTitle(QStringLiteral("数据导入"));
    auto* pages = new QTabWidget(this);
    pages->setObjectName("pgcImport");
    auto* page = new QWidget;
    page->setObjectName("tsImportTemp");
    auto* bbtnOpenFile = new QPushButton(QStringLiteral("打开文件"), page);
    bbtnOpenFile->setObjectName("bbtnOpenFile");
    connect(bbtnOpenFile, &QPushButton::clicked, this, [this] { actOpenWizardExecute(); });
    auto* row = new QHBoxLayout(page);
    row->addWidget(bbtnOpenFile, 0, Qt::AlignLeft | Qt::AlignTop);
    pages->addTab(page, QStringLiteral("导入临时表"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(420, 200);
}

void TfrmImportCoursePlan::actOpenWizardExecute() {
    auto* wizard = new TfrmImportWizard(workspace_, this);
    // Deleting on close keeps repeated clicks from leaving closed wizards behind as children of
    // this window.
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->setWindowModality(Qt::ApplicationModal);
    widgets::rememberWindowGeometry(*wizard);
    wizard->open();
}

}  // namespace windows::tools
