// The key lists of the compare window with their category groups, and the rows of A and B
// following each other.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>

#include "widgets/data_grid.h"
#include "windows/tools/merge_compare_window.h"
#include "windows/tools/merge_window_parts.h"

namespace windows::tools {

namespace {

const business::TKeyCategory kCategoryOfItem[] = {
    business::TKeyCategory::Unequal, business::TKeyCategory::OnlyHere,
    business::TKeyCategory::Equal, business::TKeyCategory::All};

// Which category a group's boxes ask for; none checked asks for every row.
int chosenItem(const std::vector<QCheckBox*>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return static_cast<int>(i);
    return 3;
}

}  // namespace

// The check mark and the enabled state record each key's class; a disabled entry cannot be
// changed by a click.
void TfrmMergeCompare::fillKeyList(QListWidget* list, const std::vector<business::TCompareKey>& keys) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const auto& k : keys) {
        auto* item = new QListWidgetItem(q(k.text), list);
        item->setFlags(k.enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                 : Qt::ItemIsSelectable);
        item->setCheckState(k.checked ? Qt::Checked : Qt::Unchecked);
    }
}

int TfrmMergeCompare::checkedKeyCount() const {
    int n = 0;
    for (int r = 0; r < cklTableAItem->count(); ++r) n += cklTableAItem->item(r)->checkState() == Qt::Checked;
    return n;
}

void TfrmMergeCompare::rzchckgrp1Change(int item, bool checked) {
    if (checked)
        for (int i = 0; i < 4; ++i) groupItemsA_[i]->setChecked(i == item);
    for (int i = 0; i < 4; ++i) groupItemsB_[i]->setChecked(groupItemsA_[i]->isChecked());
    filterKeys(true, chosenItem(groupItemsA_));
    filterKeys(false, chosenItem(groupItemsB_));
}

void TfrmMergeCompare::rzchckgrp2Change(int item, bool checked) {
    if (checked)
        for (int i = 0; i < 4; ++i) groupItemsB_[i]->setChecked(i == item);
    filterKeys(false, chosenItem(groupItemsB_));
}

// Starts again from the keys of the compare, keeps those of the category and shows only
// their rows.
void TfrmMergeCompare::filterKeys(bool sideA, int item) {
    const auto kept = business::KeysOfCategory(sideA ? keysABackup_ : keysBBackup_, kCategoryOfItem[item]);
    fillKeyList(sideA ? cklTableAItem : cklTableBItem, kept);
    if (sideA && item == 0) nedtTableACount->setValue(static_cast<int>(kept.size()));
    db::Query& rows = sideA ? adsA : adsB;
    if (!rows.isActive()) return;
    try {
        business::OpenRowsOfKeys(rows, FTableName, FKeyField, kept);
        const QString count = QString::number(rows.rowCount());
        (sideA ? spAFltNum : spBFltNum)->setText(count);
        say((sideA ? QStringLiteral("A表过滤：") : QStringLiteral("B表过滤：")) + count);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmMergeCompare::cklTableAItemChange() { nedtTableACount->setValue(checkedKeyCount()); }

void TfrmMergeCompare::ckgTableAItemChange(int item, bool checked) {
    if (!checked) return;
    tableAItemChoices_[1 - item]->setChecked(false);
    {
        const QSignalBlocker quiet(cklTableAItem);
        for (int r = 0; r < cklTableAItem->count(); ++r)
            cklTableAItem->item(r)->setCheckState(item == 0 ? Qt::Checked : Qt::Unchecked);
    }
    nedtTableACount->setValue(item == 0 ? cklTableAItem->count() : 0);
}

void TfrmMergeCompare::cklTableAItemDblClick(int row) {
    if (row < 0 || !adsA.isActive() || FKeyField.empty()) return;
    const std::string key = s(cklTableAItem->item(row)->text());
    adsA.locate(FKeyField, key);  // B follows A
}

void TfrmMergeCompare::cklTableBItemDblClick(int row) {
    if (row < 0 || !adsB.isActive() || FKeyField.empty()) return;
    const std::string key = s(cklTableBItem->item(row)->text());
    if (adsA.isActive()) adsA.locate(FKeyField, key);
    adsB.locate(FKeyField, key);
}

// B moves to the row of A's key, or to its last row.
void TfrmMergeCompare::dsADataChange() {
    if (adsA.isActive() && adsB.isActive() && !adsA.isEmpty() && !adsA.eof() && !FKeyField.empty() &&
        adsA.findField(FKeyField) && adsB.findField(FKeyField)) {
        if (!adsB.locate(FKeyField, adsA[FKeyField].value()) && !adsB.isEmpty()) adsB.last();
    }
    showBoundFields();
}

// The two field boxes show (and write) the clicked column of A's and B's current rows.
void TfrmMergeCompare::dgACellClick(int column) {
    if (!adsA.isActive()) return;
    boundColumn_ = column;
    showBoundFields();
    const QModelIndex at = dgB->model()->index(std::max(dgB->currentIndex().row(), 0), column);
    if (at.isValid()) dgB->setCurrentIndex(at);
}

void TfrmMergeCompare::showBoundFields() {
    const auto text = [this](db::Query& rows) {
        if (boundColumn_ < 0 || !rows.isActive() || rows.isEmpty() || rows.eof() ||
            boundColumn_ >= rows.fieldCount())
            return QString();
        return q(rows.field(boundColumn_).asText());
    };
    dbedtA->setText(text(adsA));
    dbedtB->setText(text(adsB));
}

void TfrmMergeCompare::writeBoundField(bool sideA) {
    db::Query& rows = sideA ? adsA : adsB;
    if (boundColumn_ < 0 || !rows.isActive() || rows.isEmpty() || rows.eof() ||
        boundColumn_ >= rows.fieldCount())
        return;
    const std::string text = s((sideA ? dbedtA : dbedtB)->text());
    if (text == rows.field(boundColumn_).asText()) return;
    try {
        rows.field(boundColumn_).setText(text);
        rows.post();
    } catch (const std::exception& e) {
        rows.cancel();
        showError(e);
    }
}

}  // namespace windows::tools
