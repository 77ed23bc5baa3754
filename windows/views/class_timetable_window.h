#pragma once
// The class timetable: one row per ticked class, one column per period, read-only.
#include <memory>

#include "business/class_crc.h"
#include "windows/views/timetable_choice_window.h"

class QComboBox;
class QPushButton;

namespace windows::views {

class TfrmClassCrc : public TimetableChoiceWindow {
    Q_OBJECT

public:
    TfrmClassCrc(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmClassCrc() override;

    // The periods the class of the grid's current row must not get (不排时间).
    void bbtnClassWishesClick();

protected:
    std::vector<std::string> groupNames() override;
    QStringList memberItems(const std::string& group) override;
    void openGrid(const std::vector<std::string>& names) override;

private:
    business::TClassCrc FClassEntry;
    std::unique_ptr<business::TClassCrcDBProcess> store_;
    QComboBox* cbbDept;
    QComboBox* cbbGrade;
    QComboBox* cbbTeachingSection;
    QPushButton* bbtnClassWishes;
};

}  // namespace windows::views
