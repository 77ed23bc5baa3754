#pragma once
// The way into the import of course plans: opens the import wizard.
#include <QWidget>

#include "windows/workspace.h"

namespace windows::tools {

class TfrmImportCoursePlan : public QWidget {
    Q_OBJECT

public:
    explicit TfrmImportCoursePlan(Workspace& workspace, QWidget* parent = nullptr);

    // A new wizard each time, modal; this window stays as it was when it closes.
    void actOpenWizardExecute();

private:
    Workspace& workspace_;
};

}  // namespace windows::tools
