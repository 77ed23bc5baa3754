/*
 * Declares the compare window: its public handlers are the slots wired by the builders, and its
 * private state is shared by the three source files named below. The connections are declared
 * before the queries built on them, so each query is constructed after its connection and
 * destroyed before it. A compare fills compare_ and the key backups, and the update tab and the
 * accessors read them. The widget pointers are set only by the build methods, so none may be used
 * before the constructor has finished.
 */
#pragma once
// The table compare: one table of a master file A against the same table of a slave file B,
// row by row on the table's key (tab "比较"), and B's differing values or rows brought into
// A (tab "更新"). The compare and the updates are business::CompareRows and
// business::TCompareMerge; this window chooses, shows and filters. Split over
// merge_compare_window.cpp (layout, connecting, the compare), merge_compare_keys.cpp (the
// key lists and the rows following each other) and merge_compare_update.cpp (tab "更新").
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "business/compare_merge.h"
#include "business/table_compare.h"
#include "db/connection.h"
#include "db/query.h"
#include "windows/workspace.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace widgets {
class DataGrid;
class RecordNavigator;
}  // namespace widgets

namespace windows::tools {

class TfrmMergeCompare : public QWidget {
    Q_OBJECT

public:
    // The window keeps a reference to the workspace, which must outlive it; closing the window
    // deletes it.
    TfrmMergeCompare(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmMergeCompare() override;

    // Tab "比较".
    void FormShow();
    void bedtAButtonClick();
    void bedtBButtonClick();
    void bbtnExChangeClick();
    void btnConnTableClick();
    void cbbTableNameSelect();
    void cbbTableNameKeyUp(int key);
    void cbbFieldNameChange();
    void btnCompareClick();
    void dsADataChange();
    void dgACellClick(int column);
    void rzchckgrp1Change(int item, bool checked);
    void rzchckgrp2Change(int item, bool checked);
    void cklTableAItemDblClick(int row);
    void cklTableBItemDblClick(int row);
    void cklTableAItemChange();
    void ckgTableAItemChange(int item, bool checked);
    // The result is left empty when the connection is closed; otherwise it holds the key columns
    // from business::ListKeyColumns.
    static void ListKeyColumns(db::Connection& connection, const std::string& table,
                               std::vector<std::string>& list);

    // Tab "更新".
    void actUpdateB2AExecute();
    void actInsertB2AExecute();
    void actDelectAExecute();
    void rgCompChanging(int item);
    void cklCompClick(int row);
    void cklCompDblClick(int row);
    void cklCompChanging();
    void ckgCompChange(int item, bool checked);
    void ckgSelectChange(int item, bool checked);
    void dsCompDataChange();
    void dgCompCellClick(int column);
    void ckbIsFieldFltClick();
    void cbbMasterFieldFltChange();
    void cbbMasterFltTypeChange();
    void ckbHideEqualClick();
    void bbtnUpdateB2AClick();
    void bbtnMatchUpdateB2AClick();
    void bbtnAppendB2AClick();
    void bbtnMatchAppendB2AClick();
    void bbtnOutPutExcelClick();
    void bbtnOutPutUnEqualClick();

    // Empty until FormShow, a list choice or Enter in the table combo sets it.
    const std::string& tableName() const { return FTableName; }
    // Set only by a connect, to the first key column found, and empty when the table has none.
    const std::string& keyField() const { return FKeyField; }
    db::RowSet& compareTable() { return FCompareTable; }
    // Null before the first successful compare and after a compare that threw.
    const business::TCompareResult* compareResult() const { return compare_ ? &*compare_ : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // merge_compare_window.cpp
    QWidget* buildTopBar();
    QWidget* buildComparePage();
    QWidget* buildKeyLists(bool sideA);
    void buildStatusBar(QWidget* page);
    void showError(const std::exception& e);
    void say(const QString& text);  // into spMain

    // merge_compare_keys.cpp
    void fillKeyList(QListWidget* list, const std::vector<business::TCompareKey>& keys);
    void filterKeys(bool sideA, int item);
    void showBoundFields();
    void writeBoundField(bool sideA);
    int checkedKeyCount() const;

    // merge_compare_update.cpp
    QWidget* buildUpdatePage();
    QWidget* buildUpdateControls();
    void fillUpdateLists();
    void fillCompareList();
    std::vector<std::string> updateColumns() const;
    std::vector<std::int64_t> checkedLineIds() const;
    std::optional<std::int64_t> currentLineId() const;
    // The question asked when no restriction is set; false: the user sets one first.
    bool restrictionAnswered(const QString& question);
    void runButton(QPushButton* button, const QString& question, const std::function<void()>& action);
    void runBatch(QPushButton* button, const QString& question,
                  const std::function<business::TMergeBatch(business::TCompareMerge&)>& run);
    business::TUpdateRestriction restriction() const;
    void showLine(const QString& text);  // appended to the differences
    void afterAChanged();

    Workspace& workspace_;
    bool shown_ = false;
    std::string FTableName;
    std::string FKeyField;
    db::Connection conA;
    db::Connection conB;
    // Initialising from conA here depends on conA being declared above.
    db::Query adsA{conA};
    db::Query adsB{conB};
    business::TCompareTable FCompareTable;
    // Reset at the start of every compare and filled only when CompareRows returns.
    std::optional<business::TCompareResult> compare_;
    // Copies of the last compare's key lists, cleared at the start of each compare.
    std::vector<business::TCompareKey> keysABackup_, keysBBackup_;
    int boundColumn_ = -1;  // the column dbedtA and dbedtB show, or none

    QTabWidget* pcMain;
    // Tab "比较".
    QLineEdit* bedtA;
    QLineEdit* bedtB;
    QPushButton* bbtnExChange;
    widgets::DataGrid* dgA;
    widgets::DataGrid* dgB;
    QLineEdit* dbedtA;
    QLineEdit* dbedtB;
    QPlainTextEdit* redtCompare;
    widgets::RecordNavigator* dnMaster;
    widgets::RecordNavigator* dnSalve;
    QComboBox* cbbTableName;
    QComboBox* cbbFieldName;
    QPushButton* btnConnTable;
    QPushButton* btnCompare;
    QGroupBox* rzchckgrp1;
    QGroupBox* rzchckgrp2;
    // Filled by checkGroup in the order of the category labels, four boxes per side.
    std::vector<QCheckBox*> groupItemsA_, groupItemsB_;
    QListWidget* cklTableAItem;
    QListWidget* cklTableBItem;
    QGroupBox* ckgTableAItem;
    // The two boxes of ckgTableAItem, in label order.
    std::vector<QCheckBox*> tableAItemChoices_;
    QSpinBox* nedtTableACount;
    QLabel* spMain;
    QLabel* spARecNum;
    QLabel* spAFltNum;
    QLabel* spBRecNum;
    QLabel* spBFltNum;
    QLabel* spCompareDiff;
    QProgressBar* pgsOprt;

    // Tab "更新".
    QLineEdit* cbbTableA;
    QLineEdit* cbbTableB;
    QGroupBox* rgComp;
    // Buttons have ids 0 to 4; a compare labels them with the counts of the unequal, equal, B-only
    // and A-only lines and of all lines.
    QButtonGroup* rgCompButtons_;
    QListWidget* cklComp;
    QGroupBox* ckgComp;
    std::vector<QCheckBox*> compChoices_;
    widgets::DataGrid* dgComp;
    QListWidget* cklUpdateFieldList;
    QGroupBox* ckgSelect;
    std::vector<QCheckBox*> selectChoices_;
    QSpinBox* nedtCheckCount;
    QCheckBox* ckbIsFieldFlt;
    QComboBox* cbbMasterFieldFlt;
    QComboBox* cbbMasterFltType;
    QComboBox* cbbSalveFieldFlt;
    QComboBox* cbbSalveFltType;
    QCheckBox* ckbHideEqual;
    widgets::RecordNavigator* dnComp;
    QPushButton* bbtnUpdateB2A;
    QPushButton* bbtnMatchUpdateB2A;
    QPushButton* bbtnAppendB2A;
    QPushButton* bbtnMatchAppendB2A;
    QPushButton* bbtnOutPutExcel;
    QPushButton* bbtnDeleteA;
    QPushButton* bbtnOutPutUnEqual;
};

}  // namespace windows::tools
