#pragma once
// Base-table maintenance: the rows of one base table (or any table or view named under
// "其它") in an editable grid with a record navigator; what is typed is posted at once.
#include <QWidget>

#include "business/base_tables.h"
#include "windows/workspace.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace widgets {
class DataGrid;
class RecordNavigator;
}  // namespace widgets

namespace windows::tools {

class TfrmDataTableMaintain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmDataTableMaintain(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmDataTableMaintain() override;

    void FormShow();
    // Runs when another tab becomes current: loads its table.
    void tcDataTableChanging(int newTab);
    void cbbTableNameSelect();
    void cbbTableNameKeyUp(int key);
    // Reopens the rows on the table; answers the row count, 0 after an error (shown).
    int OpenBaseTable(const std::string& tableName);
    // The periods the room of the current row must not get (不排时间); on the rooms only.
    void bbtnRoomWishesClick();

    business::TBaseTableRows& rows() { return adsSearch; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string tableOfTab(int tab) const;
    void showOtherTable();

    Workspace& workspace_;
    business::TBaseTableRows adsSearch;
    bool loaded_ = false;

    QTabBar* tcDataTable;
    QComboBox* cbbTableName;
    widgets::DataGrid* dgTable;
    QLabel* lblRecNum;
    widgets::RecordNavigator* dn;
    QPushButton* bbtnRoomWishes;
};

}  // namespace windows::tools
