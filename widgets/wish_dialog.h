#pragma once
// The periods one teacher, class, room or task must not get (不排时间), ticked on a week
// grid and saved in the database when the dialog is accepted.
#include <QDialog>
#include <string>

#include "business/wishes.h"
#include "widgets/dialog_service.h"
#include "widgets/period_grid.h"

namespace widgets {

class WishDialog : public QDialog {
public:
    // `codeOrName`: the owner's code or name. Throws db::Error when there is no such owner.
    WishDialog(db::Connection& connection, DialogService& dialogs, business::WishOwner owner,
               const std::string& codeOrName, QWidget* parent = nullptr);

    PeriodGridModel& model() { return *model_; }
    PeriodGrid& grid() { return *grid_; }
    // Writes the ticked periods; false (the error shown) when the file refused them.
    bool save();

    void accept() override;

private:
    business::TWishStore store_;
    DialogService& dialogs_;
    business::WishOwner owner_;
    std::string ownerCode_;
    PeriodGridModel* model_;
    PeriodGrid* grid_;
};

// Opens the dialog for an owner, showing a failure to find it as an error.
void EditWishes(db::Connection& connection, DialogService& dialogs, business::WishOwner owner,
                const std::string& codeOrName, QWidget* parent);

}  // namespace widgets
