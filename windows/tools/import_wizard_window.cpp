/*
 * Guides an import in three pages: choosing a file and one of its tables, choosing the row range
 * and target term, grade and major, and previewing before saving. All pages share FDataFile: its
 * file name, extension, password, table names and opened data set are written and read by the
 * handlers here and by the range and preview handlers. When first shown, the file dialog opens. A
 * chosen file sets the type buttons and lists its tables, and a password edit or a type click
 * lists them again. Inputs that failed are painted red by markFailed and cleared when changed.
 */
#include "windows/tools/import_wizard_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/data_grid.h"
#include "widgets/edu_string_grid.h"

namespace windows::tools {

namespace {

// Applied by markFailed; an empty style sheet restores the normal look.
const QString kFailedStyle = QStringLiteral("background-color: rgb(204, 0, 0);");
const QString kFileFilter =
    QStringLiteral("支持的文件 (*.xls *.xlsx *.csv *.mdb *.dat);;所有文件 (*)");

QSpinBox* rowNumberBox(QWidget* parent, const char* name, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 9999999);
    box->setValue(value);
    box->setMinimumWidth(80);
    return box;
}

// Editable with NoInsert, so a typed value stays as the edit text without being added to the list.
QComboBox* typedBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(10);
    return box;
}

}  // namespace

TfrmImportWizard::TfrmImportWizard(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace), FDataFile(std::make_unique<business::TDataTableFile>()) {
    setObjectName("frmImportWizard");
    setWindowTitle(QStringLiteral("导入向导"));
    pgcWizard = new QTabWidget(this);
    pgcWizard->setObjectName("pgcWizard");
    pgcWizard->addTab(buildFilePage(), QStringLiteral("选择数据"));
    pgcWizard->addTab(buildRangePage(), QStringLiteral("选择数据范围"));
    pgcWizard->addTab(buildPreviewPage(), QStringLiteral("预览数据"));
    // The wizard starts on the preview page, which shows only the title row. Opening a table moves
    // to page 1, and extraction moves to page 2.
    pgcWizard->setCurrentIndex(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcWizard);
    resize(900, 600);
}

// The source grid goes before the row set it shows.
TfrmImportWizard::~TfrmImportWizard() { delete pgcWizard; }

QWidget* TfrmImportWizard::buildFilePage() {
    auto* page = new QWidget;
    page->setObjectName("tsSelectData");
    auto* grid = new QGridLayout(page);

    auto* fileRow = new QHBoxLayout;
    btnedtDataFile = new QLineEdit(page);
    btnedtDataFile->setObjectName("btnedtDataFile");
    btnedtDataFile->setReadOnly(true);
    auto* browse = new QToolButton(page);
    browse->setObjectName("btnedtDataFileButton");
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] { actOpenFileExecute(); });
    fileRow->addWidget(btnedtDataFile, 1);
    fileRow->addWidget(browse);
    grid->addWidget(new QLabel(QStringLiteral("数据文件"), page), 0, 0);
    grid->addLayout(fileRow, 0, 1);

    rgFileType = new QGroupBox(QStringLiteral("文件类型"), page);
    rgFileType->setObjectName("rgFileType");
    auto* types = new QHBoxLayout(rgFileType);
    // The button ids are 0 for Excel and 1 for Access; actOpenFileExecute checks a button by these
    // ids.
    fileTypes_ = new QButtonGroup(rgFileType);
    int id = 0;
    for (const QString& caption : {QStringLiteral("Excel 文件    "), QStringLiteral("Access 文件")}) {
        auto* button = new QRadioButton(caption, rgFileType);
        fileTypes_->addButton(button, id++);
        types->addWidget(button);
    }
    types->addStretch();
    // idClicked comes only from user clicks, so the checks made in actOpenFileExecute do not
    // reload the list.
    connect(fileTypes_, &QButtonGroup::idClicked, this, [this] { rgFileTypeChanging(); });
    grid->addWidget(rgFileType, 1, 0, 1, 2);

    medtPsw = new QLineEdit(page);
    medtPsw->setObjectName("medtPsw");
    medtPsw->setEchoMode(QLineEdit::Password);
    // textEdited fires on typing, not on setText, so each typed character reopens the file with
    // the new password.
    connect(medtPsw, &QLineEdit::textEdited, this, [this] { medtPswChange(); });
    grid->addWidget(new QLabel(QStringLiteral("文件密码（可空）"), page), 2, 0);
    grid->addWidget(medtPsw, 2, 1);

    lbTableName = new QListWidget(page);
    lbTableName->setObjectName("lbTableName");
    connect(lbTableName, &QListWidget::itemDoubleClicked, this, [this] { actOpenTableExecute(); });
    grid->addWidget(new QLabel(QStringLiteral("数据表（双击打开）"), page), 3, 0, Qt::AlignTop);
    grid->addWidget(lbTableName, 3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TfrmImportWizard::buildRangePage() {
    auto* page = new QWidget;
    page->setObjectName("tsSelectRange");
    auto* inputs = new QGridLayout;
    cbbTerm = typedBox(page, "cbbTerm");
    cbbGrade = typedBox(page, "cbbGrade");
    cbbMajor = typedBox(page, "cbbMajor");
    // Both row boxes start at 6, and the start box starts read-only.
    neStartNo = rowNumberBox(page, "neStartNo", 6);
    neStartNo->setReadOnly(true);
    neEndNo = rowNumberBox(page, "neEndNo", 6);
    neFieldCount = rowNumberBox(page, "neFieldCount", 0);
    hiddenRowNo_ = rowNumberBox(page, "hiddenRowNo", 0);
    hiddenRowNo_->hide();
    // The hidden box is the default target, so grid clicks before a row box is chosen fill nothing
    // visible.
    FRowNoTarget = hiddenRowNo_;
    for (QSpinBox* box : {neStartNo, neEndNo}) box->installEventFilter(this);
    // Clicks on a spin box's text land on its inner line edit, so the filter watches both;
    // eventFilter matches the child through its parent.
    for (QSpinBox* box : {neStartNo, neEndNo}) box->findChild<QLineEdit*>()->installEventFilter(this);
    const std::pair<const char*, QWidget*> fields[] = {
        {"学期", cbbTerm}, {"年级", cbbGrade}, {"专业", cbbMajor},
        {"起始行", neStartNo}, {"结束行", neEndNo}, {"栏数", neFieldCount}};
    int column = 0;
    for (const auto& [caption, control] : fields) {
        // With six fields, column / 6 is always 0: the labels go in row 0 and the controls in row
        // 1, columns 0 to 5. The button sits at row 1, column 6, and mSelectItem spans row 2.
        const int row = column / 6;
        inputs->addWidget(new QLabel(QString::fromUtf8(caption), page), row, column % 6);
        inputs->addWidget(control, row + 1, column % 6);
        ++column;
    }
    mSelectItem = new QPlainTextEdit(page);
    mSelectItem->setObjectName("mSelectItem");
    mSelectItem->setReadOnly(true);
    mSelectItem->setMaximumHeight(48);
    bbtnPickData = new QPushButton(QStringLiteral("提取数据"), page);
    bbtnPickData->setObjectName("bbtnPickData");
    connect(bbtnPickData, &QPushButton::clicked, this, [this] { actPrePickDataExecute(); });
    inputs->addWidget(bbtnPickData, 1, 6);
    inputs->addWidget(mSelectItem, 2, 0, 1, 7);

    dgImportTemp = new widgets::DataGrid(FDataFile->FDataSet, page);
    dgImportTemp->setObjectName("dgImportTemp");
    dgImportTemp->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(dgImportTemp, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { dgImportTempCellClick(index.row(), index.column()); });
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(inputs);
    layout->addWidget(dgImportTemp, 1);
    return page;
}

QWidget* TfrmImportWizard::buildPreviewPage() {
    auto* page = new QWidget;
    page->setObjectName("tsPreview");
    sgSelectedDataView = new widgets::TEduStringGrid(page);
    sgSelectedDataView->setObjectName("sgSelectedDataView");
    sgSelectedDataView->SetEditing(false);
    sgSelectedDataView->SetClickSorting(true);
    sgSelectedDataView->SetDefaultColWidth(60);
    sgSelectedDataView->SetDefaultRowHeight(18);
    bbtnSaveTemp = new QPushButton(QStringLiteral("存入临时表"), page);
    bbtnSaveTemp->setObjectName("bbtnSaveTemp");
    connect(bbtnSaveTemp, &QPushButton::clicked, this, [this] { actSaveToTempExecute(); });
    pbSaveTemp = new QProgressBar(page);
    pbSaveTemp->setObjectName("pbSaveTemp");
    pbSaveTemp->hide();
    showPreview({});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pbSaveTemp, 1);
    bottom->addStretch();
    bottom->addWidget(bbtnSaveTemp);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sgSelectedDataView, 1);
    layout->addLayout(bottom);
    return page;
}

void TfrmImportWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing opens the file dialog; later showings do nothing here.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// The file dialog opens as soon as the wizard shows.
void TfrmImportWizard::FormShow() { actOpenFileExecute(); }

bool TfrmImportWizard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == neStartNo || watched->parent() == neStartNo) neStartNoClick();
        if (watched == neEndNo || watched->parent() == neEndNo) neEndNoClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmImportWizard::markFailed(std::initializer_list<QWidget*> controls, bool failed) {
    for (QWidget* control : controls) control->setStyleSheet(failed ? kFailedStyle : QString());
}

void TfrmImportWizard::actOpenFileExecute() {
    // An empty path means the dialog was cancelled, and nothing changes.
    const QString path = workspace_.dialogs().openFileName(this, QStringLiteral("打开"), QString(), kFileFilter);
    if (path.isEmpty()) return;
    FDataFile->SetFileName(path.toStdString());
    btnedtDataFile->setText(path);
    // The extension is read from FDataFile after SetFileName, not from the type buttons.
    const std::string& type = FDataFile->FFileExt;
    // An exclusive group will not let its checked button be unchecked, so exclusivity is turned
    // off while all buttons are cleared. A file with no extension therefore leaves no type
    // checked.
    fileTypes_->setExclusive(false);
    for (QAbstractButton* button : fileTypes_->buttons()) button->setChecked(false);
    fileTypes_->setExclusive(true);
    if (!type.empty()) fileTypes_->button(business::IsWorkbookType(type) ? 0 : 1)->setChecked(true);
    actGetTableListExecute();
}

bool TfrmImportWizard::OpenDataFile(business::TDataTableFile& file) {
    // Without an extension the file is not opened; the type group turns red instead.
    if (file.FFileExt.empty()) {
        markFailed({rgFileType}, true);
        return false;
    }
    return file.OpenDataFile();
}

void TfrmImportWizard::actGetTableListExecute() {
    widgets::BusyCursor busy;
    // Opening or listing may fail. Both the type and the password are then marked, the engine's
    // last error is appended if there is one, and the list keeps its earlier names.
    if (!OpenDataFile(*FDataFile) || !FDataFile->LoadTableNames()) {
        markFailed({rgFileType, medtPsw}, true);
        QString text = QStringLiteral("数据类型不支持或者密码不正确！");
        if (!FDataFile->LastError().empty()) text += "\n" + QString::fromStdString(FDataFile->LastError());
        workspace_.dialogs().information(this, widgets::kMessageTitle, text);
        return;
    }
    lbTableName->clear();
    for (const auto& name : FDataFile->FTableNames) lbTableName->addItem(QString::fromStdString(name));
}

void TfrmImportWizard::medtPswChange() {
    // The red mark is cleared before the reload; if that fails again, the reload marks it anew.
    markFailed({medtPsw}, false);
    FDataFile->FPassword = medtPsw->text().toStdString();
    actGetTableListExecute();
}

// The type always comes from the file's name; the group only shows it.
void TfrmImportWizard::rgFileTypeChanging() {
    markFailed({rgFileType}, false);
    actGetTableListExecute();
}

void TfrmImportWizard::actOpenTableExecute() {
    QListWidgetItem* item = lbTableName->currentItem();
    // Without a selected item, nothing is opened.
    if (!item) return;
    try {
        widgets::BusyCursor busy;
        FDataFile->OpenTable(item->text().toStdString());
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
        return;
    }
    // For workbook types, each column is narrowed to at most 30 pixels; narrower columns keep
    // their width.
    if (business::IsWorkbookType(FDataFile->FFileExt))
        for (int c = 0; c < dgImportTemp->model()->columnCount(); ++c)
            dgImportTemp->setColumnWidth(c, std::min(dgImportTemp->columnWidth(c), 30));
    pgcWizard->setCurrentIndex(1);
    // The term defaults to the workspace's current term code.
    cbbTerm->setEditText(QString::fromStdString(workspace_.currentTerm().FTermCode));
    // Both row boxes go back to read-only and the hidden box becomes the target, so a box must be
    // clicked again before grid clicks fill it.
    neStartNo->setReadOnly(true);
    neEndNo->setReadOnly(true);
    FRowNoTarget = hiddenRowNo_;
    // The field count starts at the number of fields in the opened table.
    neFieldCount->setValue(FDataFile->FDataSet.fieldCount());
}

}  // namespace windows::tools
