// Tab "更新" of the compare window: the comparison table by category and by row, and B's
// values and rows brought into A through business::TCompareMerge.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "business/compare_merge.h"
#include "widgets/data_grid.h"
#include "widgets/dialog_service.h"
#include "widgets/record_navigator.h"
#include "windows/tools/merge_compare_window.h"
#include "windows/tools/merge_window_parts.h"

namespace windows::tools {

namespace {

namespace kind = business::compare_kind;

// The heading role marks category headings in cklComp. The was-checked role keeps each entry's
// last known check state, so cklCompChanging can tell which entries the user has just changed.
constexpr int kHeadingRole = Qt::UserRole;
constexpr int kWasCheckedRole = Qt::UserRole + 1;
// The index ties several things together. Item i of the rgComp radio group filters with filters[i]
// in rgCompChanging and checks the group under the heading kGroups[i]. fillCompareList builds its
// groups in this same order, so the four must stay aligned.
const char* const kGroups[] = {kind::kUnequal, kind::kEqual, kind::kOnlyInB, kind::kOnlyInA};
// Both restriction boxes offer these five kinds in this order. cbbMasterFltTypeChange pairs them
// by index.
const QStringList kRestrictions = {"Null", "not Null", "False", "True", "=0"};

// Entries that never had the role set read as false, so only the headings made in fillCompareList
// count.
bool isHeading(const QListWidgetItem* item) { return item->data(kHeadingRole).toBool(); }

// Writing the state and the role together keeps them equal. A change made in code is then never
// counted as a user's click by cklCompChanging.
void setChecked(QListWidgetItem* item, bool on) {
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    item->setData(kWasCheckedRole, on);
}

// Signals are blocked so that itemChanged, and with it cklCompChanging, does not run once per
// entry while the list is rewritten.
void checkAll(QListWidget* list, bool on) {
    const QSignalBlocker quiet(list);
    for (int r = 0; r < list->count(); ++r) setChecked(list->item(r), on);
}

}  // namespace

// Lays out the update tab. The two table name boxes sit on top. The left column holds the category
// radio group, the LineID list and the all/none pair. The centre holds the comparison grid, the
// list of columns to update and the digit group. The action bar runs along the bottom.
QWidget* TfrmMergeCompare::buildUpdatePage() {
    auto* page = new QWidget;
    cbbTableA = new QLineEdit(page);
    cbbTableA->setObjectName("cbbTableA");
    cbbTableB = new QLineEdit(page);
    cbbTableB->setObjectName("cbbTableB");
    // These boxes only display the names, so the user cannot edit them.
    for (QLineEdit* box : {cbbTableA, cbbTableB}) box->setReadOnly(true);
    auto* top = new QHBoxLayout;
    top->addWidget(cbbTableA);
    top->addWidget(cbbTableB);

    rgComp = radioGroup(page, "rgComp", {"*", "=", "!>", "<!", "All"},
                        [this](int item) { rgCompChanging(item); }, rgCompButtons_);
    rgComp->setMaximumWidth(150);
    cklComp = new QListWidget(page);
    cklComp->setObjectName("cklComp");
    cklComp->setMaximumWidth(150);
    // A click matters only on a heading, which has no check box of its own. cklCompClick toggles
    // the heading together with its group.
    connect(cklComp, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { cklCompClick(cklComp->row(item)); });
    connect(cklComp, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { cklCompDblClick(cklComp->row(item)); });
    // itemChanged fires for each user check change. The handler works out the difference against
    // the stored was-checked role.
    connect(cklComp, &QListWidget::itemChanged, this, [this] { cklCompChanging(); });
    // The "全" and "空" boxes act as an exclusive pair in ckgCompChange: checking one clears the
    // other and sets every entry.
    ckgComp = checkGroup(page, "ckgComp", {QStringLiteral("全"), QStringLiteral("空")}, 2,
                         [this](int item, bool on) { ckgCompChange(item, on); }, compChoices_);
    ckgComp->setMaximumWidth(150);
    auto* left = new QVBoxLayout;
    left->addWidget(rgComp);
    left->addWidget(cklComp, 1);
    left->addWidget(ckgComp);

    // The grid shows FCompareTable directly. Column 0 holds the LineID that currentLineId reads.
    // From column 2 on, each A column is followed by its B column, which is why the first two
    // columns are made narrow.
    dgComp = new widgets::DataGrid(FCompareTable, page);
    dgComp->setObjectName("dgComp");
    dgComp->setEditable(true);
    dgComp->setWordWrap(false);
    dgComp->setColumnWidthChars(0, 8);
    dgComp->setColumnWidthChars(1, 5);
    connect(dgComp, &widgets::DataGrid::titleClicked, this, [this](int column) {
        // Sorting is skipped until a comparison table is open.
        if (FCompareTable.isActive()) workspace_.SortGridByColumn(*dgComp, column);
    });
    connect(dgComp, &QTableView::clicked, this, [this](const QModelIndex& at) { dgCompCellClick(at.column()); });
    cklUpdateFieldList = new QListWidget(page);
    cklUpdateFieldList->setObjectName("cklUpdateFieldList");
    cklUpdateFieldList->setMaximumWidth(140);
    QStringList digits;
    // These captions are matched against LineID text in ckgSelectChange: the digits by first
    // character, "A" by length.
    for (const char* d : {"1", "2", "3", "4", "5", "6", "A"}) digits << d;
    ckgSelect = checkGroup(page, "ckgSelect", digits, 7, [this](int item, bool on) { ckgSelectChange(item, on); },
                           selectChoices_);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(dgComp, 1);
    gridRow->addWidget(cklUpdateFieldList);
    auto* centre = new QVBoxLayout;
    centre->addLayout(gridRow, 1);
    centre->addWidget(ckgSelect);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(centre, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addWidget(buildUpdateControls());
    return page;
}

QWidget* TfrmMergeCompare::buildUpdateControls() {
    auto* bar = new QWidget;
    nedtCheckCount = numberBox(bar, "nedtCheckCount");
    ckbIsFieldFlt = new QCheckBox(QStringLiteral("筛选"), bar);
    ckbIsFieldFlt->setObjectName("ckbIsFieldFlt");
    ckbIsFieldFlt->setChecked(true);
    connect(ckbIsFieldFlt, &QCheckBox::clicked, this, &TfrmMergeCompare::ckbIsFieldFltClick);
    cbbMasterFieldFlt = comboBox(bar, "cbbMasterFieldFlt", false);
    connect(cbbMasterFieldFlt, &QComboBox::activated, this, &TfrmMergeCompare::cbbMasterFieldFltChange);
    cbbMasterFltType = comboBox(bar, "cbbMasterFltType", false);
    // Only the master kind box is filled here. The slave kind box is filled again in
    // fillUpdateLists after each connect.
    cbbMasterFltType->addItems(kRestrictions);
    cbbMasterFltType->setMinimumContentsLength(7);
    connect(cbbMasterFltType, &QComboBox::activated, this, &TfrmMergeCompare::cbbMasterFltTypeChange);
    cbbSalveFieldFlt = comboBox(bar, "cbbSalveFieldFlt", false);
    cbbSalveFltType = comboBox(bar, "cbbSalveFltType", false);
    cbbSalveFltType->setMinimumContentsLength(7);
    ckbHideEqual = new QCheckBox(QStringLiteral("隐藏相同值字段&H  ."), bar);
    ckbHideEqual->setObjectName("ckbHideEqual");
    connect(ckbHideEqual, &QCheckBox::clicked, this, &TfrmMergeCompare::ckbHideEqualClick);
    // The navigator moves through and edits the comparison table itself. Edit, Post and Cancel
    // write straight into FCompareTable's current row.
    dnComp = new widgets::RecordNavigator(FCompareTable, workspace_.dialogs(), bar);
    dnComp->setObjectName("dnComp");
    using Nav = widgets::RecordNavigator;
    dnComp->setButtons(Nav::First | Nav::Prior | Nav::Next | Nav::Last | Nav::Edit | Nav::Post | Nav::Cancel);

    // The count sits in the blank of its caption, between "已勾选" and "项".
    auto* checkedCaption = new QLabel(QStringLiteral("已勾选                    项  "), bar);
    // The caption is made wide enough for its whole text plus 4 pixels, and as tall as the number
    // box. The box is a child placed by hand, so the label's own size must leave room for it.
    const QFontMetrics metrics(checkedCaption->font());
    checkedCaption->setMinimumSize(metrics.horizontalAdvance(checkedCaption->text()) + 4,
                                   nedtCheckCount->sizeHint().height());
    // As a child of the label outside any layout, the box keeps the fixed geometry set below. It
    // starts just after "已勾选 " and is 18 spaces wide, which fits inside the blank before "项".
    nedtCheckCount->setParent(checkedCaption);
    const int gapStart = metrics.horizontalAdvance(QStringLiteral("已勾选 "));
    nedtCheckCount->setGeometry(gapStart, 0, metrics.horizontalAdvance(QString(18, ' ')),
                                nedtCheckCount->sizeHint().height());
    // Dropping the minimum width stops the box's size hint from overriding the narrow width set
    // above.
    nedtCheckCount->setMinimumWidth(0);
    auto* first = new QHBoxLayout;
    first->addWidget(checkedCaption);
    first->addWidget(ckbIsFieldFlt);
    first->addWidget(new QLabel(QStringLiteral("主表：  "), bar));
    first->addWidget(cbbMasterFieldFlt);
    first->addWidget(cbbMasterFltType);
    first->addWidget(new QLabel(QStringLiteral("从表：  "), bar));
    first->addWidget(cbbSalveFieldFlt);
    first->addWidget(cbbSalveFltType);
    first->addWidget(ckbHideEqual);
    first->addStretch();

    auto* second = new QHBoxLayout;
    second->addWidget(dnComp);
    second->addStretch();
    // Each call creates one button, connects its handler and appends it to the second row. The
    // buttons therefore appear in the order of the calls that follow.
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption,
                            void (TfrmMergeCompare::*handler)(), const QString& hint = {}) {
        b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, handler);
        second->addWidget(b);
    };
    button(bbtnUpdateB2A, "bbtnUpdateB2A", QStringLiteral("更新&U"), &TfrmMergeCompare::bbtnUpdateB2AClick,
           QStringLiteral("将从表此字段更新入主表"));
    button(bbtnMatchUpdateB2A, "bbtnMatchUpdateB2A", QStringLiteral("批量更新"),
           &TfrmMergeCompare::bbtnMatchUpdateB2AClick, QStringLiteral("将从表记录更新入主表"));
    button(bbtnAppendB2A, "bbtnAppendB2A", QStringLiteral("插入&A"), &TfrmMergeCompare::bbtnAppendB2AClick);
    button(bbtnMatchAppendB2A, "bbtnMatchAppendB2A", QStringLiteral("批量插入"),
           &TfrmMergeCompare::bbtnMatchAppendB2AClick);
    button(bbtnOutPutExcel, "bbtnOutPutExcel", QStringLiteral("导出&O"), &TfrmMergeCompare::bbtnOutPutExcelClick);
    button(bbtnDeleteA, "bbtnDeleteA", QStringLiteral("标记删除&D"), &TfrmMergeCompare::actDelectAExecute);
    button(bbtnOutPutUnEqual, "bbtnOutPutUnEqual", QStringLiteral("导出不同项&U"),
           &TfrmMergeCompare::bbtnOutPutUnEqualClick);

    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(first);
    layout->addLayout(second);
    return bar;
}

// After a connect: the column lists of both sides.
void TfrmMergeCompare::fillUpdateLists() {
    // Blocking the list's signals keeps the rebuild from reaching any itemChanged handler.
    const QSignalBlocker quiet(cklUpdateFieldList);
    cklUpdateFieldList->clear();
    cbbMasterFieldFlt->clear();
    // No column at first: an update is restricted only when the user chooses one.
    cbbMasterFieldFlt->addItem(QString());
    for (const auto& name : adsA.fieldNames()) {
        auto* item = new QListWidgetItem(q(name), cklUpdateFieldList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Every A column starts checked, so an update writes all columns until the user unchecks
        // some or ckbHideEqualClick removes the equal ones.
        item->setCheckState(Qt::Checked);
        cbbMasterFieldFlt->addItem(q(name));
    }
    cbbSalveFieldFlt->clear();
    // The slave box gets B's column names with no empty entry. cbbMasterFieldFltChange selects the
    // B column whose name exactly matches the chosen A column.
    for (const auto& name : adsB.fieldNames()) cbbSalveFieldFlt->addItem(q(name));
    cbbSalveFltType->clear();
    cbbSalveFltType->addItems(kRestrictions);
}

// The LineIDs under their category headings, each group in the order its rows were met.
void TfrmMergeCompare::fillCompareList() {
    const QSignalBlocker quiet(cklComp);
    cklComp->clear();
    const auto& c = *compare_;
    // This order must match kGroups, since heading g takes its caption from kGroups[g].
    const std::vector<std::int64_t>* groups[] = {&c.unequal, &c.equal, &c.onlyInB, &c.onlyInA};
    for (int g = 0; g < 4; ++g) {
        auto* heading = new QListWidgetItem(QString::fromUtf8(kGroups[g]), cklComp);
        heading->setData(kHeadingRole, true);
        // Headings are enabled but not user-checkable. Their check mark is set only by setChecked,
        // from cklCompClick, rgCompChanging and checkAll.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        setChecked(heading, false);
        // Entries of the equal group get no ItemIsEnabled flag. checkedLineIds and ckgSelectChange
        // skip them, so a batch run never touches an equal row.
        const bool equal = g == 1;
        for (const std::int64_t id : *groups[g]) {
            auto* item = new QListWidgetItem(QString::number(id), cklComp);
            item->setFlags(equal ? Qt::ItemIsSelectable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Only the unequal group starts checked, which makes it the default target of the
            // batch buttons.
            setChecked(item, g == 0);
        }
    }
}

// Returns the checked column names in list order. These are the columns UpdateFromB and UpdateAll
// write.
std::vector<std::string> TfrmMergeCompare::updateColumns() const {
    std::vector<std::string> columns;
    for (int r = 0; r < cklUpdateFieldList->count(); ++r)
        if (cklUpdateFieldList->item(r)->checkState() == Qt::Checked)
            columns.push_back(s(cklUpdateFieldList->item(r)->text()));
    return columns;
}

// Checked, enabled entries that are no heading, from the last to the first.
std::vector<std::int64_t> TfrmMergeCompare::checkedLineIds() const {
    std::vector<std::int64_t> ids;
    // Because the walk runs backwards, the result is in reverse list order. For example, entries
    // 1001 then 1002 yield {1002, 1001}.
    for (int r = cklComp->count() - 1; r >= 0; --r) {
        const QListWidgetItem* item = cklComp->item(r);
        if (!isHeading(item) && item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled))
            ids.push_back(item->text().toLongLong());
    }
    return ids;
}

// Without a comparison, or with no current row, there is no LineID. Otherwise column 0 of the
// current row is read as an integer.
std::optional<std::int64_t> TfrmMergeCompare::currentLineId() const {
    if (!compare_ || !FCompareTable.isActive() || FCompareTable.isEmpty() || FCompareTable.eof())
        return std::nullopt;
    // Because this returns nullopt whenever compare_ is empty, callers may dereference compare_
    // once they have an id.
    return db::toInteger(FCompareTable.valueAt(FCompareTable.rowNumber(), 0));
}

void TfrmMergeCompare::showLine(const QString& text) { redtCompare->appendPlainText(text); }

// A is read again so that the grid and the row count show rows just updated, inserted or marked.
void TfrmMergeCompare::afterAChanged() {
    if (!adsA.isActive()) return;
    adsA.requery();
    spARecNum->setText(QStringLiteral("表A:") + QString::number(adsA.rowCount()));
}

// Positions A and B on the rows of the current comparison line. A row found only in B has no
// counterpart in A.
void TfrmMergeCompare::dsCompDataChange() {
    const auto id = currentLineId();
    if (!id || FKeyField.empty() || !adsA.isActive() || !adsB.isActive()) return;
    const auto* line = compare_->findLine(*id);
    if (!line) return;
    if (line->comp != kind::kOnlyInB) {
        adsA.locate(FKeyField, line->keyA);  // B follows A
    } else {
        // A is moved to its last row first and B is located afterwards. If dsADataChange runs on
        // A's move, it repositions B, and locating B last keeps B on the key of this line.
        adsA.last();
        adsB.locate(FKeyField, line->keyB);
    }
}

// Maps a grid column to A's column of that pair. Columns 0 and 1 have no A column. Column 7, for
// example, gives (7 - 2) / 2 = 2. A's current row is kept, or row 0 when A has none.
void TfrmMergeCompare::dgCompCellClick(int column) {
    if (column < 2 || !adsA.isActive()) return;
    const QModelIndex at = dgA->model()->index(std::max(dgA->currentIndex().row(), 0), (column - 2) / 2);
    if (at.isValid()) dgA->setCurrentIndex(at);
}

void TfrmMergeCompare::rgCompChanging(int item) {
    if (!FCompareTable.isActive()) return;
    // Item 4, "All", uses an empty filter, which shows every comparison row.
    static const char* const filters[] = {"Comp = '*'", "Comp = '='", "Comp = '!>'", "Comp = '<!'", ""};
    try {
        FCompareTable.setFilter(filters[item]);
        FCompareTable.setFiltered(true);
    } catch (const std::exception& e) {
        showError(e);
        // If the filter fails, the list and the count are left as they were.
        return;
    }
    {
        const QSignalBlocker quiet(cklComp);
        bool inGroup = false;
        for (int r = 0; r < cklComp->count(); ++r) {
            QListWidgetItem* entry = cklComp->item(r);
            // Each heading decides the state of the entries up to the next heading. Only the group
            // whose caption equals kGroups[item] ends up checked, and with "All" nothing is
            // checked.
            if (isHeading(entry)) inGroup = item < 4 && entry->text() == QString::fromUtf8(kGroups[item]);
            // With "=" the disabled equal entries get checks too. checkedLineIds still skips them
            // because they are not enabled.
            setChecked(entry, inGroup);
        }
    }
    // The count is the filtered row count of the table, not a recount of the list.
    nedtCheckCount->setValue(FCompareTable.rowCount());
    // For the equal category no column has anything to update, so every update column is
    // unchecked. The other choices check all of them.
    checkAll(cklUpdateFieldList, item != 1);
}

// Toggles a heading and every entry after it up to the next heading. The count moves by one only
// for each entry whose state really changes. For example, turning on a group of 3 entries with 1
// already checked adds 2.
void TfrmMergeCompare::cklCompClick(int row) {
    if (row < 0 || !isHeading(cklComp->item(row))) return;
    const bool on = cklComp->item(row)->checkState() != Qt::Checked;
    {
        // Signals are blocked and setChecked updates the stored role, so cklCompChanging does not
        // count these changes a second time.
        const QSignalBlocker quiet(cklComp);
        setChecked(cklComp->item(row), on);
        for (int r = row + 1; r < cklComp->count() && !isHeading(cklComp->item(r)); ++r) {
            QListWidgetItem* entry = cklComp->item(r);
            if ((entry->checkState() == Qt::Checked) != on)
                nedtCheckCount->setValue(nedtCheckCount->value() + (on ? 1 : -1));
            setChecked(entry, on);
        }
    }
}

void TfrmMergeCompare::cklCompDblClick(int row) {
    if (row < 0 || isHeading(cklComp->item(row)) || !FCompareTable.isActive()) return;
    // A and B are brought to the row even when it was current already: they may have moved.
    if (FCompareTable.locate("LineID", cklComp->item(row)->text().toLongLong())) dsCompDataChange();
}

// One more or one fewer for each entry the user checks or unchecks.
void TfrmMergeCompare::cklCompChanging() {
    // Blocking is needed because writing the role raises itemChanged on the same list, which would
    // run this handler again from inside itself.
    const QSignalBlocker quiet(cklComp);
    for (int r = 0; r < cklComp->count(); ++r) {
        QListWidgetItem* entry = cklComp->item(r);
        const bool on = entry->checkState() == Qt::Checked;
        if (isHeading(entry) || on == entry->data(kWasCheckedRole).toBool()) continue;
        entry->setData(kWasCheckedRole, on);
        nedtCheckCount->setValue(nedtCheckCount->value() + (on ? 1 : -1));
    }
}

void TfrmMergeCompare::ckgCompChange(int item, bool checked) {
    // Unchecking a box of the pair does nothing. The entries keep their states.
    if (!checked) return;
    compChoices_[1 - item]->setChecked(false);
    // This also marks headings and disabled entries. The count is therefore recomputed from
    // checkedLineIds, which leaves both out, instead of being adjusted step by step.
    checkAll(cklComp, item == 0);
    nedtCheckCount->setValue(static_cast<int>(checkedLineIds().size()));
}

// "1" to "6": the four-digit LineIDs beginning with that digit; "A": those shorter.
void TfrmMergeCompare::ckgSelectChange(int item, bool checked) {
    const QSignalBlocker quiet(cklComp);
    const QString digit = selectChoices_[item]->text();
    for (int r = 0; r < cklComp->count(); ++r) {
        QListWidgetItem* entry = cklComp->item(r);
        if (isHeading(entry) || !(entry->flags() & Qt::ItemIsEnabled)) continue;
        const QString text = entry->text();
        // For example, "1" reaches "1023" but neither "123" nor "10234", while "A" reaches "87"
        // and "123".
        const bool reached = digit == "A" ? text.size() < 4 : text.size() == 4 && text.startsWith(digit);
        if (!reached) continue;
        // The count changes only for entries whose state actually flips, so applying the same
        // digit twice does not count anything twice.
        if ((entry->checkState() == Qt::Checked) != checked)
            nedtCheckCount->setValue(nedtCheckCount->value() + (checked ? 1 : -1));
        setChecked(entry, checked);
    }
}

// The four restriction boxes can be used only while the restriction check is on.
void TfrmMergeCompare::ckbIsFieldFltClick() {
    const bool on = ckbIsFieldFlt->isChecked();
    for (QComboBox* box : {cbbMasterFieldFlt, cbbMasterFltType, cbbSalveFieldFlt, cbbSalveFltType})
        box->setEnabled(on);
}

void TfrmMergeCompare::cbbMasterFieldFltChange() {
    // Filtering needs a finished comparison, since the table columns to jump to come from it.
    if (!compare_) {
        workspace_.dialogs().information(this, widgets::kMessageTitle,
                                         QStringLiteral("完成数据比较后方可进行过滤！"));
        return;
    }
    const QString name = cbbMasterFieldFlt->currentText();
    // The match is exact and case-sensitive. If B has no column of that name, the slave box keeps
    // its choice.
    const int other = cbbSalveFieldFlt->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (other >= 0) cbbSalveFieldFlt->setCurrentIndex(other);
    // When the comparison table has a field of that name, the grid cursor jumps to it and stays on
    // the current row.
    if (const auto column = FCompareTable.findField(s(name))) {
        const QModelIndex at = dgComp->model()->index(std::max(dgComp->currentIndex().row(), 0), *column);
        if (at.isValid()) dgComp->setCurrentIndex(at);
    }
}

void TfrmMergeCompare::cbbMasterFltTypeChange() {
    // Pairs each kind with its opposite by index: 0 with 1 and 1 with 0 ("Null" and "not Null"), 2
    // with 1, 3 with 0, and 4 with 1.
    cbbSalveFltType->setCurrentIndex((cbbMasterFltType->currentIndex() + 1) % 2);
}

// Hides the column pairs in which no unequal row differs: they have nothing to update.
void TfrmMergeCompare::ckbHideEqualClick() {
    QString caption = ckbHideEqual->text();
    if (!ckbHideEqual->isChecked()) {
        // The caption ends in '.', and checking appends "隐藏N列.". Cutting after the first '.'
        // restores the original text.
        ckbHideEqual->setText(caption.left(caption.indexOf('.') + 1));
        for (int c = 0; c < FCompareTable.fieldCount(); ++c) dgComp->setColumnHidden(c, false);
        return;
    }
    if (!compare_) return;
    widgets::BusyCursor busy;
    int hidden = 0;
    const QSignalBlocker quiet(cklUpdateFieldList);
    // Each A column whose values never differ, other than the key, has both of its grid columns
    // hidden: 2 + 2i for A and 3 + 2i for B.
    for (std::size_t i = 0; i < compare_->columnsA.size(); ++i) {
        if (compare_->differingColumns[i] || compare_->columnsA[i] == FKeyField) continue;
        dgComp->setColumnHidden(static_cast<int>(2 + 2 * i), true);
        dgComp->setColumnHidden(static_cast<int>(3 + 2 * i), true);
        if (i < static_cast<std::size_t>(cklUpdateFieldList->count()))
            cklUpdateFieldList->item(static_cast<int>(i))->setCheckState(Qt::Unchecked);
        // The counter counts column pairs, one per hidden A column.
        ++hidden;
    }
    say(QStringLiteral("共") + QString::number(FCompareTable.fieldCount()) + QStringLiteral("列，已隐藏") +
        QString::number(hidden) + QStringLiteral("列"));
    ckbHideEqual->setText(caption + QStringLiteral("隐藏") + QString::number(hidden) + QStringLiteral("列."));
}

// With the restriction on, the action goes ahead at once. Otherwise the user is asked. "No" moves
// the focus to the master column box so that a restriction can be set, and the action is dropped.
bool TfrmMergeCompare::restrictionAnswered(const QString& question) {
    if (ckbIsFieldFlt->isChecked()) return true;
    if (workspace_.dialogs().confirm(this, widgets::kMessageTitle, question)) return true;
    cbbMasterFieldFlt->setFocus();
    return false;
}

void TfrmMergeCompare::actUpdateB2AExecute() {
    const auto id = currentLineId();
    if (!id) return;
    business::TCompareMerge merge(conA, conB, *compare_);
    // The update writes the checked columns of this one line from B into A, within the current
    // restriction.
    const auto step = merge.UpdateFromB(*id, updateColumns(), restriction());
    say(q(step.status));
    if (step.outcome == business::TMergeOutcome::NotApplicable)
        workspace_.dialogs().information(this, widgets::kMessageTitle, q(step.status));
    if (!step.note.empty()) showLine(q(step.note));
    // A is read again only when the step really changed it.
    if (step.outcome == business::TMergeOutcome::Done) afterAChanged();
}

void TfrmMergeCompare::actInsertB2AExecute() {
    const auto id = currentLineId();
    if (!id) return;
    business::TCompareMerge merge(conA, conB, *compare_);
    const auto step = merge.InsertFromB(*id);
    if (!step.status.empty()) say(q(step.status));
    if (step.outcome == business::TMergeOutcome::NotApplicable)
        workspace_.dialogs().information(this, widgets::kMessageTitle, q(step.status));
    if (step.outcome != business::TMergeOutcome::Done) return;
    // The inserted row now exists in A, so its B key is added to A's key list as a checked entry.
    auto* item = new QListWidgetItem(q(db::toText(compare_->findLine(*id)->keyB)), cklTableAItem);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    showLine(q(step.note));
    afterAChanged();
}

void TfrmMergeCompare::actDelectAExecute() {
    const auto id = currentLineId();
    if (!id) return;
    try {
        business::TCompareMerge merge(conA, conB, *compare_);
        const auto step = merge.MarkDeleted(*id);
        // Here, unlike the other actions, the status appears only when the row was marked.
        if (step.outcome != business::TMergeOutcome::Done) return;
        say(q(step.status));
        afterAChanged();
    } catch (const std::exception& e) {
        showError(e);
    }
}

namespace {
const QString kUpdateQuestion = QStringLiteral("要进行更新限制吗？选No 进行设置");
const QString kInsertQuestion = QStringLiteral("要进行插入限制吗？选No 进行设置");
}  // namespace

// A button's action: the button disabled while it runs, the question first when no
// restriction is set, an error shown.
void TfrmMergeCompare::runButton(QPushButton* button, const QString& question,
                                 const std::function<void()>& action) {
    button->setEnabled(false);
    try {
        if (restrictionAnswered(question)) action();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Errors are caught above, so the button is enabled again whether the action ran, was declined
    // or threw.
    button->setEnabled(true);
}

void TfrmMergeCompare::runBatch(QPushButton* button, const QString& question,
                                const std::function<business::TMergeBatch(business::TCompareMerge&)>& run) {
    if (!compare_) return;
    // The range is the list length less one, and at least 1. The bar therefore keeps a non-zero
    // range even with an empty list.
    pgsOprt->setRange(0, std::max(cklComp->count() - 1, 1));
    // The lambda captures by reference. This holds because runButton calls it before returning.
    runButton(button, question, [&] {
        widgets::BusyCursor busy;
        business::TCompareMerge merge(conA, conB, *compare_);
        const auto batch = run(merge);
        for (const auto& note : batch.notes) showLine(q(note));
        say(q(batch.status));
        afterAChanged();
    });
    // The bar goes back to 0 whether the batch ran, was declined or failed.
    pgsOprt->setValue(0);
}

business::TUpdateRestriction TfrmMergeCompare::restriction() const {
    // The restriction is the on flag, the chosen A column (empty for the blank first entry) and
    // the kind of restriction.
    return {ckbIsFieldFlt->isChecked(), s(cbbMasterFieldFlt->currentText()), s(cbbMasterFltType->currentText())};
}

void TfrmMergeCompare::bbtnUpdateB2AClick() {
    runButton(bbtnUpdateB2A, kUpdateQuestion, [this] { actUpdateB2AExecute(); });
}

void TfrmMergeCompare::bbtnAppendB2AClick() {
    runButton(bbtnAppendB2A, kInsertQuestion, [this] { actInsertB2AExecute(); });
}

void TfrmMergeCompare::bbtnMatchUpdateB2AClick() {
    runBatch(bbtnMatchUpdateB2A, kUpdateQuestion, [this](business::TCompareMerge& merge) {
        // The ids are passed in the reverse list order that checkedLineIds yields. The callback
        // moves the progress bar as lines are done.
        return merge.UpdateAll(checkedLineIds(), updateColumns(), restriction(),
                               [this](int done) { pgsOprt->setValue(done); });
    });
}

void TfrmMergeCompare::bbtnMatchAppendB2AClick() {
    runBatch(bbtnMatchAppendB2A, kInsertQuestion, [this](business::TCompareMerge& merge) {
        return merge.InsertAll(checkedLineIds(), [this](int done) { pgsOprt->setValue(done); });
    });
}

void TfrmMergeCompare::bbtnOutPutExcelClick() {
    if (!FCompareTable.isActive()) return;
    bbtnOutPutExcel->setEnabled(false);
    try {
        if (workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                         QStringLiteral("要导出所选择的数据到EXCEL吗? ")))
            workspace_.ExportGridsToWorkbook({dgComp});
    } catch (const std::exception& e) {
        showError(e);
    }
    bbtnOutPutExcel->setEnabled(true);
}

void TfrmMergeCompare::bbtnOutPutUnEqualClick() {
    if (!FCompareTable.isActive()) return;
    bbtnOutPutUnEqual->setEnabled(false);
    widgets::BusyCursor busy;
    // The user's filter is saved here and restored below, after the export, after "no" and after
    // an error alike.
    const std::string filter = FCompareTable.filterText();
    const bool filtered = FCompareTable.filtered();
    try {
        if (workspace_.dialogs().confirm(this, widgets::kMessageTitle,
                                         QStringLiteral("要导出A、B表中不等项数据到EXCEL吗? "))) {
            // This selects every category except "=", so the export holds exactly the differing
            // and one-sided rows.
            FCompareTable.setFilter("(Comp = '*' or Comp = '!>' or Comp = '<!')");
            FCompareTable.setFiltered(true);
            workspace_.ExportGridsToWorkbook({dgComp});
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    FCompareTable.setFilter(filter);
    FCompareTable.setFiltered(filtered);
    bbtnOutPutUnEqual->setEnabled(true);
}

}  // namespace windows::tools
