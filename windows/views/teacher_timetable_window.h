/*
 * TfrmCrcTeacher supplies the groups, members and grid rows of the choice window from its own
 * store, whose row set the grid reads.
 */
#pragma once
// The teacher timetable: one row per ticked teacher, one column per period, read-only.
#include <memory>

#include "business/crc_teacher.h"
#include "windows/views/timetable_choice_window.h"

class QComboBox;

namespace windows::views {

class TfrmCrcTeacher : public TimetableChoiceWindow {
    Q_OBJECT

public:
    TfrmCrcTeacher(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmCrcTeacher() override;

    // The list text for teachers whose name is empty; nameOfItem turns it back into an empty
    // string.
    static inline const QString kEmptyName = QStringLiteral("(空)");

protected:
    std::vector<std::string> groupNames() override;
    QStringList memberItems(const std::string& group) override;
    std::string nameOfItem(const QString& item) const override;
    void openGrid(const std::vector<std::string>& names) override;

private:
    business::TCrcTeacher FTeacherEntry;
    std::unique_ptr<business::TCrcTeacherDBProcess> store_;
    QComboBox* cbbGroupType;
    QComboBox* cbbDept;
};

}  // namespace windows::views
