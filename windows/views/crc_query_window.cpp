/*
 * Search window where a radio group picks one search choice and an editable combo holds that
 * choice's values. Each change of the text searches adsSearch. The results show as a list grid
 * and, when the choice's weekTable flag is set, as a fixed-size week grid rebuilt from the same
 * rows. Buttons export the list to Excel, write the week grid to a workbook, print teacher, class
 * or room timetables, and run a site button with the current term code. Each show the program
 * itself triggers resets the choice and searches again.
 */
#include "windows/views/crc_query_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "business/week_table.h"
#include "spreadsheet/output_path.h"
#include "spreadsheet/text_books.h"
#include "widgets/data_grid.h"
#include "widgets/edu_string_grid.h"
#include "widgets/edu_string_grid_export.h"
#include "widgets/timetable_print.h"
#include "widgets/window_geometry.h"
#include "windows/window_parts.h"

namespace windows::views {

namespace {

// Shorthand that turns a std::string into a QString.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Pixels of the listed columns: 节时, 教室, 排课班, 课程, 是否合班, 主讲教师, 备注.
constexpr int kListWidths[] = {40, 100, 150, 130, 50, 55, 160};

}  // namespace

TfrmCrcQuery::TfrmCrcQuery(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), adsSearch(workspace.connection()) {
    setObjectName("frmCrcQuery");
    setWindowTitle(QStringLiteral("搜索"));
    buildControls();
}

// The grid reads adsSearch: it goes first.
TfrmCrcQuery::~TfrmCrcQuery() { delete dgSearch; }

void TfrmCrcQuery::buildControls() {
    auto* choices = named(new QGroupBox(this), "rgQueryField");
    auto* choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(6, 2, 6, 2);
    rgQueryField = new QButtonGroup(this);
    const auto& all = business::SearchChoices();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(all[i].caption), choices);
        // Each button's id is its index in SearchChoices; actInitFieldExecute uses that id to pick
        // the choice.
        rgQueryField->addButton(button, static_cast<int>(i));
        choiceRow->addWidget(button);
    }
    // The first choice is checked from the start, so the value list has a choice to load on the
    // first show.
    rgQueryField->button(0)->setChecked(true);
    cbbQueryComm = named(new QComboBox(this), "cbbQueryComm");
    cbbQueryComm->setEditable(true);
    // NoInsert keeps typed text out of the list, which holds only the current choice's values.
    cbbQueryComm->setInsertPolicy(QComboBox::NoInsert);
    cbbQueryComm->setMinimumContentsLength(16);
    cbbQueryComm->setMaxVisibleItems(30);
    bbtnQuery = named(new QPushButton(QStringLiteral("搜索&S"), this), "bbtnQuery");
    bbtnOutExcel = named(new QPushButton(QStringLiteral("导出&Excel"), this), "bbtnOutExcel");
    bbtnOutCrc = named(new QPushButton(QStringLiteral("导出课表&C"), this), "bbtnOutCrc");
    lblRecCount = named(new QLabel(this), "lblRecCount");
    lblRecCount->setStyleSheet(QStringLiteral("color: red;"));

    pcCrc = named(new QTabWidget(this), "pcCrc");
    dgSearch = named(new widgets::DataGrid(adsSearch, pcCrc), "dgSearch");
    edusgCrc = named(new widgets::TEduStringGrid(pcCrc), "edusgCrc");
    edusgCrc->SetBevelStyle(widgets::TEduStringGrid::cbNone);
    edusgCrc->SetAlignmentVert(widgets::TEduStringGrid::vaMiddle);
    edusgCrc->SetMultiLines(true);
    edusgCrc->SetLineSpacing(1);
    edusgCrc->SetColSizing(true);
    edusgCrc->SetRowSizing(true);
    edusgCrc->SetColMoving(true);
    edusgCrc->SetRowMoving(true);
    // The grid's size comes from TWeekTable's constants, the same bounds BuildWeekTable loops over
    // when it fills the cells.
    edusgCrc->SetColCount(business::TWeekTable::kCols);
    edusgCrc->SetRowCount(business::TWeekTable::kRows);
    edusgCrc->SetFixedCols(business::TWeekTable::kFixedCols);
    edusgCrc->SetFixedRows(1);
    // Room for the two lines of a lesson.
    edusgCrc->SetDefaultRowHeight(2 * fontMetrics().height() + 1 + 6);
    pcCrc->addTab(dgSearch, QStringLiteral("信息表"));
    pcCrc->addTab(edusgCrc, QStringLiteral("课程表"));
    // The week table tab is the one shown first.
    pcCrc->setCurrentWidget(edusgCrc);

    auto* status = named(new QStatusBar(this), "sbCrcQuery");
    status->setSizeGripEnabled(false);
    spMain = addStatusPane(*status, "spMain", 200, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(choices);
    top->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(cbbQueryComm);
    search->addWidget(bbtnQuery);
    search->addWidget(bbtnOutExcel);
    search->addWidget(bbtnOutCrc);
    // The print buttons ask shownSheet for the sheets each time they are pressed.
    widgets::AddTimetablePrintButtons(*search, *this, workspace_.dialogs(), [this] { return shownSheet(); });
    // The term code is read when the site button runs, not when it is built.
    widgets::AddTimetableSiteButton(*search, *this, workspace_.dialogs(), workspace_.connection(),
                                    [this] { return workspace_.currentTerm().FTermCode; });
    search->addSpacing(8);
    search->addWidget(lblRecCount);
    search->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addWidget(pcCrc, 1);
    layout->addWidget(status);

    // Switching the choice refills the value list, but the refill blocks the combo's signals, so
    // no search runs until the text changes.
    connect(rgQueryField, &QButtonGroup::idClicked, this, [this] { actInitFieldExecute(); });
    // Every change of the text searches, each keystroke included.
    connect(cbbQueryComm, &QComboBox::editTextChanged, this, [this] { actSearchExecute(); });
    // Enter and the search button search again with the same text.
    connect(cbbQueryComm->lineEdit(), &QLineEdit::returnPressed, this, [this] { actSearchExecute(); });
    connect(bbtnQuery, &QPushButton::clicked, this, [this] { actSearchExecute(); });
    connect(bbtnOutExcel, &QPushButton::clicked, this, &TfrmCrcQuery::bbtnOutExcelClick);
    connect(bbtnOutCrc, &QPushButton::clicked, this, &TfrmCrcQuery::bbtnOutCrcClick);
    connect(dgSearch, &widgets::DataGrid::titleClicked, this, &TfrmCrcQuery::dgSearchTitleClick);
    resize(860, 620);
}

void TfrmCrcQuery::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmCrcQuery::FormShow() {
    // At the left edge, until the user has put it somewhere of their own.
    if (const QScreen* s = screen(); s && !widgets::isPlaceRemembered(*this))
        move(s->availableGeometry().left(), y());
    // Clearing FSearchColumn first means no search can run until actInitFieldExecute sets it
    // again.
    FSearchColumn = nullptr;
    actInitFieldExecute();
    // One search with the first value, which the refill selected while signals were blocked.
    actSearchExecute();
}

void TfrmCrcQuery::setChoice(int index) {
    // The button at index must exist; the value list is refilled without a search.
    rgQueryField->button(index)->setChecked(true);
    actInitFieldExecute();
}

void TfrmCrcQuery::actInitFieldExecute() {
    // A checkedId of -1 is clamped to 0; at throws if the id is past the end of SearchChoices.
    FSearchColumn = &business::SearchChoices().at(static_cast<std::size_t>(std::max(0, rgQueryField->checkedId())));
    std::vector<std::string> values;
    // A failed load is shown as an error, and the value list then ends up empty.
    try {
        values = business::SearchValues(workspace_.connection(), *FSearchColumn);
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
    const QSignalBlocker quiet(cbbQueryComm);  // filling the list searches nothing
    cbbQueryComm->clear();
    for (const auto& v : values) cbbQueryComm->addItem(q(v));
    // With no values the combo has no current item and its text is empty.
    cbbQueryComm->setCurrentIndex(values.empty() ? -1 : 0);
}

void TfrmCrcQuery::actSearchExecute() {
    // Nothing is searched before the first actInitFieldExecute.
    if (!FSearchColumn) return;
    try {
        {
            // Notifications from adsSearch are paused only while the search refills it; they
            // resume when the block ends, before the count and widths are read.
            db::NotificationPause pause(adsSearch);
            business::SearchTimetable(adsSearch, *FSearchColumn, cbbQueryComm->currentText().toStdString());
        }
        // For 12 rows this reads "总计 12 节时课".
        lblRecCount->setText(QStringLiteral("总计 ") + QString::number(adsSearch.rowCount()) +
                             QStringLiteral(" 节时课    "));
        // Only the first seven columns are sized, again after every search.
        for (int c = 0; c < static_cast<int>(std::size(kListWidths)); ++c) dgSearch->setColumnWidth(c, kListWidths[c]);
        BuildWeekTable(*FSearchColumn);
    } catch (const std::exception& e) {
        workspace_.dialogs().error(this, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

void TfrmCrcQuery::BuildWeekTable(const business::TSearchChoice& choice) {
    if (!choice.weekTable) return;  // the week table keeps what it showed
    // The week table is built from the rows the search has just left in adsSearch.
    const business::TWeekTable table = business::BuildWeekTable(business::SearchRows(adsSearch));
    edusgCrc->ClearBlocks();
    edusgCrc->ClearCells(true);
    // Every cell is written, so no text from the previous search is left behind.
    for (int r = 0; r < business::TWeekTable::kRows; ++r)
        for (int c = 0; c < business::TWeekTable::kCols; ++c) edusgCrc->SetCells(c, r, q(table.cells[r][c]));
    // Each block spans one column, from its top row to its bottom row.
    for (const auto& b : table.blocks) edusgCrc->AddBlock(b.col, b.top, b.col, b.bottom);
    edusgCrc->SetColumnFormat(0, 1);  // centred
    edusgCrc->SetColumnFormat(1, 1);
    edusgCrc->AutoFitColumns(true);
    QString skipped;
    // The names are joined with 、, as in A、B.
    for (const auto& name : table.skipped) skipped += (skipped.isEmpty() ? "" : "、") + q(name);
    // When nothing was skipped, the pane is cleared.
    spMain->setText(skipped.isEmpty() ? QString() : QStringLiteral("节时名不合规则，未排入课表：") + skipped);
}

std::vector<business::TTimetableSheet> TfrmCrcQuery::shownSheet() {
    // Sheets come only for a choice whose caption matches the teacher, class or room sheet
    // caption, and they are for the one name in the combo.
    const std::string caption = FSearchColumn ? FSearchColumn->caption : "";
    for (auto kind : {business::TSheetKind::Teacher, business::TSheetKind::Class, business::TSheetKind::Room})
        if (caption == business::SheetCaption(kind))
            return TimetableSheets(workspace_, kind, {cbbQueryComm->currentText().toStdString()});
    // Any other choice, or none, tells the user and gives no sheets.
    workspace_.dialogs().information(this, widgets::kMessageTitle, QStringLiteral("只有教师、班级和教室的课表可以打印"));
    return {};
}

void TfrmCrcQuery::bbtnOutExcelClick() { AskAndExportGrids(workspace_, this, {dgSearch}); }

QString TfrmCrcQuery::weekTableFileName() const {
    // The name is 课表 followed by today's ISO date and .xlsx, so each day has its own default name.
    return QStringLiteral("课表") + QDate::currentDate().toString(Qt::ISODate) + ".xlsx";
}

// No question first, only where to save; the books open on the desktop. A book that cannot
// be written is told. The day's second export goes beside the first, under the next free name.
void TfrmCrcQuery::bbtnOutCrcClick() {
    const auto bookFree = [](const std::string& name) {  // the week table fills one book
        return spreadsheet::NothingAt(spreadsheet::NumberedBookName(name, 1));
    };
    // An empty name returns without writing anything.
    const QString file = workspace_.askExportFile(this, weekTableFileName(), bookFree);
    if (file.isEmpty()) return;
    // When the export reports failure, the file it could not write is named in the error.
    if (!widgets::ExportStringGridToWorkbooks(*edusgCrc, QStringLiteral("输出课表"), file, true, &workspace_.dialogs()))
        workspace_.dialogs().error(this, widgets::kMessageTitle, QStringLiteral("课表无法写入：") + file);
}

// Sorting goes through the workspace, the same way as in the other grids.
void TfrmCrcQuery::dgSearchTitleClick(int column) { workspace_.SortGridByColumn(*dgSearch, column); }

}  // namespace windows::views
