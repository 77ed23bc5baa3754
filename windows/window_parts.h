#pragma once
// Small pieces every window is built with: named controls, status panes and the grid
// export that asks first.
#include <QLabel>
#include <QStatusBar>
#include <exception>
#include <vector>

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

}  // namespace windows
