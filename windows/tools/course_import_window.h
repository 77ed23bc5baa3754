#pragma once
// The course import window: the program's course table, editable, beside any table of
// another Access database file, so that course data can be looked up and retyped.
#include <QWidget>

#include "business/data_table_file.h"
#include "db/query.h"
#include "windows/workspace.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace widgets {
class DataGrid;
}

namespace windows::tools {

class TForm5 : public QWidget {
    Q_OBJECT

public:
    explicit TForm5(Workspace& workspace, QWidget* parent = nullptr);
    ~TForm5() override;

    void FormCreate();
    void Button1Click();
    void ListBox1DblClick();

    db::Query& courses() { return ADOTable1; }
    business::TDataTableFile& otherFile() { return ADOConnection1; }

private:
    void showError(const std::exception& e);

    Workspace& workspace_;
    db::Query ADOTable1;
    business::TDataTableFile ADOConnection1;  // the other file, read only

    widgets::DataGrid* dbgrd1;
    QListWidget* ListBox1;
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* Button1;
    widgets::DataGrid* DBGrid2;
    QPushButton* BitBtn2;
};

}  // namespace windows::tools
