#pragma once
// What the class and the teacher timetable share: a grouped check list of names, one line
// high until it is entered, and a read-only crosstab of the ticked names with locked
// leading columns, title sort, status panes and export. The subclass says where the names
// and rows come from.
#include <QStringList>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "business/timetable_sheet.h"
#include "db/rowset.h"
#include "windows/workspace.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace widgets {
class DataGrid;
class GroupedCheckList;
}  // namespace widgets

namespace windows::views {

class TimetableChoiceWindow : public QWidget {
    Q_OBJECT

public:
    ~TimetableChoiceWindow() override;

    // Handlers, in the order of use.
    void FormShow();
    void FillCheckList();
    void CheckListEnter();  // entered or clicked: the list opens
    void CheckListExit();   // left: it closes, and the grid shows what is ticked
    void ckbSelectAllClick();
    void ckbUnselectAllClick();
    void FillGrid();
    void cbbColumnWidthChange();
    void bbtnRefreshClick();
    void TitleClick(int column);
    void CellClick(int row, int column);
    void bbtnOutputExcelClick();

    widgets::GroupedCheckList& checkList() { return *checkList_; }
    widgets::DataGrid& grid() { return *grid_; }
    // The names of the last grid fill.
    const std::vector<std::string>& lastSelection() const { return FLastSelection; }
    bool isCheckListOpen() const;

    static constexpr int kClosedHeight = 21;
    static constexpr int kOpenHeight = 390;
    static constexpr int kLeadColumns = 4;  // the general columns before the periods

protected:
    struct Setup {
        const char* caption;
        const char* listName;
        const char* firstItem;  // a heading with nothing below: "//请选择..."
        const char* gridName;
        const char* namePane;
        const char* nameField;  // the field the name pane shows
        business::TSheetKind kind;
    };

    TimetableChoiceWindow(Workspace& workspace, QWidget* parent);
    // Called by the subclass once its store exists.
    void buildControls(const Setup& setup, db::RowSet& rows);
    // The grid reads the subclass's row set: the subclass's destructor lets it go first,
    // and the controls stop reporting to the window.
    void releaseGrid();
    // Room for a subclass's own controls on the tool bar.
    QHBoxLayout& toolBar() { return *toolBar_; }

    // The groups of the check list, in order, and the names under one.
    virtual std::vector<std::string> groupNames() = 0;
    virtual QStringList memberItems(const std::string& group) = 0;
    // The name an item of the list stands for.
    virtual std::string nameOfItem(const QString& item) const { return item.toStdString(); }
    // Opens the crosstab rows of the names on the grid's row set.
    virtual void openGrid(const std::vector<std::string>& names) = 0;

    Workspace& workspace_;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyLayout();
    std::vector<business::TTimetableSheet> tickedSheets();
    void showError(const std::exception& e);
    std::set<std::pair<QString, QString>> tickedLines() const;  // (group, text) of each tick
    void tickLines(const std::set<std::pair<QString, QString>>& lines);

    Setup setup_{};
    std::vector<std::string> FLastSelection;
    QWidget* listSlot_ = nullptr;
    QHBoxLayout* toolBar_ = nullptr;
    widgets::GroupedCheckList* checkList_ = nullptr;
    QCheckBox* ckbSelectAll = nullptr;
    QCheckBox* ckbUnselectAll = nullptr;
    QComboBox* cbbColumnWidth = nullptr;
    QCheckBox* ckbLockColumn = nullptr;
    QPushButton* bbtnOutputExcel = nullptr;
    QPushButton* bbtnRefresh = nullptr;
    widgets::DataGrid* grid_ = nullptr;
    QLabel* spRecNum = nullptr;
    QLabel* spName = nullptr;
    QLabel* spfsPeriod = nullptr;
    QLabel* spfsCrc = nullptr;
};

}  // namespace windows::views
