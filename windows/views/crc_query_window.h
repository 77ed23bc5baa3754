#pragma once
// The search: every placed period of one teacher, class, period, room, course, teaching
// group, combined flag or cell, listed, and for a teacher, class, room or teaching group
// laid out as a week table; both export to workbooks.
#include <QWidget>

#include "business/timetable_search.h"
#include "business/timetable_sheet.h"
#include "db/query.h"
#include "windows/workspace.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace widgets {
class DataGrid;
class TEduStringGrid;
}  // namespace widgets

namespace windows::views {

class TfrmCrcQuery : public QWidget {
    Q_OBJECT

public:
    TfrmCrcQuery(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCrcQuery() override;

    void FormShow();
    void actInitFieldExecute();
    void actSearchExecute();
    // Draws the week table of the found rows, for the choices that have one.
    void BuildWeekTable(const business::TSearchChoice& choice);
    void bbtnOutExcelClick();
    void bbtnOutCrcClick();
    void dgSearchTitleClick(int column);
    // The week layout of the teacher, class or room searched for, to print.
    std::vector<business::TTimetableSheet> shownSheet();

    // The choice in force; null until the value list is filled.
    const business::TSearchChoice* searchColumn() const { return FSearchColumn; }
    void setChoice(int index);  // as a click on the radio group
    widgets::DataGrid& grid() { return *dgSearch; }
    widgets::TEduStringGrid& weekTable() { return *edusgCrc; }
    // The name the week table's workbook is proposed under: "课表<yyyy-MM-dd>.xlsx" (the
    // books are numbered before the extension).
    QString weekTableFileName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    Workspace& workspace_;
    db::Query adsSearch;
    const business::TSearchChoice* FSearchColumn = nullptr;

    QButtonGroup* rgQueryField;
    QComboBox* cbbQueryComm;
    QPushButton* bbtnQuery;
    QPushButton* bbtnOutExcel;
    QPushButton* bbtnOutCrc;
    QLabel* lblRecCount;
    QTabWidget* pcCrc;
    widgets::DataGrid* dgSearch;
    widgets::TEduStringGrid* edusgCrc;
    QLabel* spMain;
};

}  // namespace windows::views
