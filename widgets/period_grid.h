#pragma once
// A week of periods to tick: days as columns, lessons as rows ("一12D" is the first lesson
// of day 一, "一12S" its second), in the order the college's periods come. A click ticks or
// unticks one period; a drag gives every cell it passes the state the first cell took.
#include <QAbstractTableModel>
#include <QTableView>
#include <set>
#include <string>
#include <vector>

namespace widgets {

struct GridPeriod {
    std::string code;
    std::string name;  // trimmed, as the timetables show it
};

class PeriodGridModel : public QAbstractTableModel {
public:
    explicit PeriodGridModel(const std::vector<GridPeriod>& periods, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The period's code at a cell; empty where the day has no such lesson.
    std::string codeAt(const QModelIndex& index) const;
    bool isTicked(const QModelIndex& index) const;
    void setTicked(const QModelIndex& index, bool ticked);
    // The ticked periods' codes, in the week's order; and setting them all at once.
    std::vector<std::string> tickedCodes() const;
    void setTickedCodes(const std::vector<std::string>& codes);

private:
    std::vector<GridPeriod> periods_;
    std::vector<QString> days_, lessons_;
    std::vector<std::vector<int>> cells_;  // by lesson, by day: index into periods_, -1 none
    std::set<int> ticked_;                 // indexes into periods_
};

class PeriodGrid : public QTableView {
public:
    explicit PeriodGrid(PeriodGridModel* model, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PeriodGridModel* model_;
    bool dragging_ = false;
    bool paintTicked_ = false;  // what the drag gives the cells it passes
};

}  // namespace widgets
