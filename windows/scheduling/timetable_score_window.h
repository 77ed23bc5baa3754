#pragma once
// 课表质量: the score of the whole timetable, its parts with their weights, and the worst
// places; a double click on a place shows its cell on the room timetable.
#include <QWidget>

#include "business/timetable_score.h"
#include "windows/workspace.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace windows::scheduling {

class TfrmTimetableScore : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPlacesShown = 200;

    TfrmTimetableScore(Workspace& workspace, QWidget* parent = nullptr);

    // Scores the timetable of the file as it is now.
    void bbtnRefreshClick();
    void lvPlacesDblClick(int row);

    const business::TTimetableScore& score() const { return score_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace& workspace_;
    business::TTimetableScore score_;
    QLabel* lblTotal;
    QTableWidget* lvParts;
    QTableWidget* lvPlaces;
    QPushButton* bbtnRefresh;
    QLabel* spMain;
};

}  // namespace windows::scheduling
