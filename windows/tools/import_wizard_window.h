#pragma once
// The import wizard: picks a workbook or database file, one of its tables and a range of
// its rows, copies them into the 22-column import template and saves the template rows
// into the staging table CoursePlanOriginTemp.
#include <QDialog>
#include <memory>

#include "business/course_plan_import.h"
#include "business/data_table_file.h"
#include "windows/workspace.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace widgets {
class DataGrid;
class TEduStringGrid;
}  // namespace widgets

namespace windows::tools {

class TfrmImportWizard : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImportWizard(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmImportWizard() override;

    void FormShow();
    // Choosing the file, connecting, the table list.
    void actOpenFileExecute();
    bool OpenDataFile(business::TDataTableFile& file);
    void actGetTableListExecute();
    void medtPswChange();
    void rgFileTypeChanging();
    void actOpenTableExecute();
    // The range: a click on a row-number box makes it the one a source cell click fills.
    void neStartNoClick();
    void neEndNoClick();
    void dgImportTempCellClick(int row, int column);
    void SetRowNoFromGrid(QSpinBox* box);
    void actPrePickDataExecute();
    // The save.
    void actSaveToTempExecute();

    business::TDataTableFile* dataFile() const { return FDataFile.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilePage();
    QWidget* buildRangePage();
    QWidget* buildPreviewPage();
    void markFailed(std::initializer_list<QWidget*> controls, bool failed);
    void showPreview(const std::vector<business::TTemplateRow>& rows);

    Workspace& workspace_;
    std::unique_ptr<business::TDataTableFile> FDataFile;
    QSpinBox* FRowNoTarget = nullptr;
    bool shown_ = false;

    QTabWidget* pgcWizard;
    // Choosing the data.
    QLineEdit* btnedtDataFile;
    QGroupBox* rgFileType;
    QButtonGroup* fileTypes_;
    QLineEdit* medtPsw;
    QListWidget* lbTableName;
    // The range.
    QComboBox* cbbTerm;
    QComboBox* cbbGrade;
    QComboBox* cbbMajor;
    QSpinBox* neStartNo;
    QSpinBox* neEndNo;
    QSpinBox* neFieldCount;
    QSpinBox* hiddenRowNo_;
    QPlainTextEdit* mSelectItem;
    QPushButton* bbtnPickData;
    widgets::DataGrid* dgImportTemp;
    // The preview.
    widgets::TEduStringGrid* sgSelectedDataView;
    QPushButton* bbtnSaveTemp;
    QProgressBar* pbSaveTemp;
};

}  // namespace windows::tools
