/*
 * Builds an import window with an editable grid over the program's own course rows on top and,
 * below it, a picker for an Access file and its tables beside a second grid that is not made
 * editable. The constructor lays out the widgets and then calls FormCreate to open the course
 * rows. Button1Click opens the chosen file and fills the list with its table names; a double click
 * on a name calls ListBox1DblClick, which opens that table into ADOConnection1's row set, the one
 * DBGrid2 shows. Every handler catches its own errors and shows them in the workspace's error box.
 */
#include "windows/tools/course_import_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "business/course_plan_import.h"
#include "widgets/data_grid.h"

namespace windows::tools {

TForm5::TForm5(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), ADOTable1(workspace.connection()) {
    setObjectName("Form5");
    setWindowTitle(QStringLiteral("导入数据"));

    dbgrd1 = new widgets::DataGrid(ADOTable1, this);
    dbgrd1->setObjectName("dbgrd1");
    dbgrd1->setEditable(true);
    // The grid's model emits writeFailed with a message when an edited value cannot be stored; the
    // message goes to an error box with this window as parent.
    connect(&dbgrd1->rowSetModel(), &widgets::RowSetModel::writeFailed, this, [this](const QString& text) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, text);
    });

    auto* GroupBox1 = new QGroupBox(QStringLiteral("选择需导入的表"), this);
    GroupBox1->setObjectName("GroupBox1");
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Label1 = new QLabel(QStringLiteral(" 请选择表  "), GroupBox1);
    Label1->setObjectName("Label1");
    Button1 = new QPushButton(QStringLiteral("选择数据库"), GroupBox1);
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    auto* choose = new QGridLayout(GroupBox1);
    choose->addWidget(Edit1, 0, 0);
    choose->addWidget(Button1, 0, 1);
    choose->addWidget(Label1, 1, 0, 1, 2);
    choose->addWidget(ListBox1, 2, 0, 1, 2);

    // DBGrid2 shows ADOConnection1's FDataSet, which holds nothing to show until ListBox1DblClick
    // opens a table.
    DBGrid2 = new widgets::DataGrid(ADOConnection1.FDataSet, this);
    DBGrid2->setObjectName("DBGrid2");
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn2->setObjectName("BitBtn2");
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    auto* lower = new QSplitter(Qt::Horizontal);
    lower->addWidget(GroupBox1);
    lower->addWidget(DBGrid2);
    lower->setStretchFactor(1, 1);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(dbgrd1);
    split->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(BitBtn2, 0, Qt::AlignRight);
    resize(1000, 700);
    // FormCreate runs last, once every widget exists, so an error while opening can be shown over
    // a complete window.
    FormCreate();
}

// The grids go before the row sets they show.
TForm5::~TForm5() {
    delete dbgrd1;
    delete DBGrid2;
}

void TForm5::showError(const std::exception& e) {
    workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
}

void TForm5::FormCreate() {
    try {
        // CourseImportGridSql builds the query from the connection; if it or the open throws, the
        // error is shown and the window still opens.
        ADOTable1.open(business::CourseImportGridSql(workspace_.connection()));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TForm5::Button1Click() {
    const QString path = workspace_.dialogs().openFileName(this, QStringLiteral("选择数据库"), QString(),
                                                           QStringLiteral("Access数据库 (*.mdb)"));
    // A cancelled dialog gives an empty path, and the earlier file, path box and list stay as they
    // were.
    if (path.isEmpty()) return;
    Edit1->setText(path);
    ADOConnection1.SetFileName(path.toStdString());
    // The table names load only if the file opened; on either failure LastError is shown and the
    // list is left unchanged.
    if (!ADOConnection1.OpenDataFile() || !ADOConnection1.LoadTableNames()) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromStdString(ADOConnection1.LastError()));
        return;
    }
    ListBox1->clear();
    for (const auto& name : ADOConnection1.FTableNames) ListBox1->addItem(QString::fromStdString(name));
}

void TForm5::ListBox1DblClick() {
    QListWidgetItem* item = ListBox1->currentItem();
    // A double click with no current item does nothing.
    if (!item) return;
    try {
        // BusyCursor lives to the end of the try block, so the cursor is back to normal before any
        // error box appears.
        widgets::BusyCursor busy;
        ADOConnection1.OpenTable(item->text().toStdString());
    } catch (const std::exception& e) {
        showError(e);
    }
}

}  // namespace windows::tools
