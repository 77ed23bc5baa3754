#pragma once
// Asks where a placed lesson should go: a room and a period of the timetable.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;

namespace windows::scheduling {

class TfrmMoveTarget : public QDialog {
    Q_OBJECT

public:
    TfrmMoveTarget(const std::vector<std::string>& rooms, const std::vector<std::string>& periods,
                   const std::string& room, const std::string& period, QWidget* parent = nullptr);

    std::string room() const;
    std::string period() const;

private:
    QComboBox* cbbTargetRoom;
    QComboBox* cbbTargetPeriod;
};

}  // namespace windows::scheduling
