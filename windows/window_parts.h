#pragma once
// Small pieces every window is built with: named controls, status panes and the grid
// export that asks first, the week layouts to print.
#include <QLabel>
#include <QStatusBar>
#include <exception>
#include <vector>

#include "business/timetable_sheet.h"
#include "business/working_context.h"
#include "windows/workspace.h"

namespace windows {

// The control with its name, as the window's code and tests find it.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A pane of the status bar, at least `width` pixels wide.
inline QLabel* addStatusPane(QStatusBar& bar, const char* name, int width, int stretch = 0) {
    auto* label = named(new QLabel(&bar), name);
    label->setMinimumWidth(width);
    bar.addWidget(label, stretch);
    return label;
}

// Asks "要导出所显示的数据到EXCEL吗? " and on Yes exports the grids; an error is shown.
inline void AskAndExportGrids(Workspace& workspace, QWidget* parent, const std::vector<widgets::DataGrid*>& grids) {
    if (!workspace.dialogs().confirm(parent, widgets::kMessageTitle, QStringLiteral("要导出所显示的数据到EXCEL吗? ")))
        return;
    try {
        workspace.ExportGridsToWorkbook(grids);
    } catch (const std::exception& e) {
        workspace.dialogs().error(parent, widgets::kMessageTitle, QString::fromUtf8(e.what()));
    }
}

// The week layouts of the names, titled with the open file and the current term.
inline std::vector<business::TTimetableSheet> TimetableSheets(Workspace& workspace, business::TSheetKind kind,
                                                              const std::vector<std::string>& names) {
    db::Connection& connection = workspace.connection();
    return business::BuildTimetableSheets(connection, kind, names, business::CollegeName(connection.path()),
                                          workspace.currentTerm().FTermCode);
}

}  // namespace windows
