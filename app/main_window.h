/*
 * Declares the main window, which is also the windows::Workspace that every other window is built
 * with. Its Workspace overrides hand out the data module's connection, the dialog service, the
 * current term, department and edition, and the shared message list, cell pointer, hand history
 * and task to locate. Opening and finding windows by name goes through its WindowRegistry, which
 * registerWindows fills after construction.
 */
#pragma once
// The launcher and main window: term, department and data site, the edition, the locks,
// and the buttons that open every other window. Closing it ends the program.
#include <QMainWindow>
#include <memory>

#include "app/data_module.h"
#include "app/window_registry.h"
#include "business/grid_workbook.h"
#include "windows/workspace.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace app {

// The one-character code of both access locks.
inline const QString kLockCode = QStringLiteral("8");

// Each registered window receives this object as its Workspace reference, and each factory
// captures it by reference, so it must outlive every window the registry makes.
class TfrmMain : public QMainWindow, public windows::Workspace {
    Q_OBJECT

public:
    TfrmMain(TdmData& data, widgets::DialogService& dialogs);
    ~TfrmMain() override;

    WindowRegistry& registry() { return registry_; }
    TdmData& dataModule() { return data_; }

    // windows::Workspace
    db::Connection& connection() override { return data_.acData; }
    widgets::DialogService& dialogs() override { return dialogs_; }
    business::TCurrentTerm& currentTerm() override;
    business::TCurrentDept& currentDept() override;
    business::TVerType& currentVer() override;
    std::vector<std::string>& operationMessages() override { return OperationMessageList; }
    // Returns a reference to the pointer itself, so a window can repoint the current cell for all
    // the others; null means no cell is current.
    business::TRoomCrc*& currentCell() override { return CurrentCell; }
    business::THandHistory& handHistory() override { return HandHistory; }
    std::string& taskToLocate() override { return TaskToLocate; }
    // Both return null for a name never registered; openWindow also returns null when making the
    // window failed.
    QWidget* openWindow(const QString& name) override { return registry_.open(name); }
    QWidget* findWindow(const QString& name) override { return registry_.find(name); }
    QString exportFolder() override;
    QString askExportFile(QWidget* parent, const QString& fileName,
                          const std::function<bool(const std::string&)>& isFree) override;
    QString programFolder() override;
    void SortGridByColumn(widgets::DataGrid& grid, int column) override;
    void ExportGridsToWorkbook(const std::vector<widgets::DataGrid*>& grids) override;
    QString timetableCopyPath() override;
    QString CopyTimetableTemplate() override;
    void ExportTimetableToTemplate(widgets::DataGrid& grid, const QString& fileName,
                                   int startRow) override;

    // Handlers, named after their controls.
    void FormShow();
    void FormPaint();
    void FormDblClick();
    void actGetVersionTypeExecute();
    void actSetActiveDeptExecute();
    void bbtnCrcAnalysisClick();
    void bbtnChangeVerClick();
    void N10Click();
    void N9Click();

    // These four are public and are handed out by reference through the Workspace overrides above,
    // so every window reads and writes the same objects.
    std::vector<std::string> OperationMessageList;
    business::TRoomCrc* CurrentCell = nullptr;
    std::string TaskToLocate;
    business::THandHistory HandHistory;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct LaunchButton {
        QPushButton* button;
        QString window;
        bool fullEditionOnly;
    };
    // The term, department and day an export names.
    business::ExportFacts exportFacts() const;
    void buildControls();
    void buildMenu();
    QPushButton* addLaunchButton(const QString& objectName, const QString& caption,
                                 const QString& window, bool fullEditionOnly);
    void refreshAvailability();
    bool isFullEdition() const;

    TdmData& data_;
    widgets::DialogService& dialogs_;
    // Declared after data_ and dialogs_: members are built in declaration order, so the
    // constructor's initialiser list can pass dialogs_ to the registry.
    WindowRegistry registry_;
    business::TRoomCrc ownCell_;
    // Returned by reference from currentVer, currentTerm and currentDept; those references stay
    // valid only while the owned objects are not replaced.
    std::unique_ptr<business::TVerType> CurrentVer;
    std::unique_ptr<business::TCurrentTerm> CurrentTerm;
    std::unique_ptr<business::TCurrentDept> CurrentDept;
    bool shown_ = false;
    bool deptUnlocked_ = false;
    bool changeVerUnlocked_ = false;
    QString baseTitle_;

    QComboBox* cbbCurrentTerm = nullptr;
    QComboBox* cbbCurrentDept = nullptr;
    QLabel* lblDataSite = nullptr;
    QPushButton* btnCurriculum = nullptr;
    QPushButton* bbtnCrcAnalysis = nullptr;
    QPushButton* bbtnChangeVer = nullptr;
    QAction* N2 = nullptr;
    std::vector<LaunchButton> launchButtons_;
    struct MenuEntry {
        QAction* action;
        QString window;
        bool fullEditionOnly;
    };
    std::vector<MenuEntry> menuEntries_;
};

}  // namespace app
