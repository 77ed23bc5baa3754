#pragma once
// What a drag onto the room timetable carries, under types of our own so that no other
// drag is taken for one: a scheduling task's code (from the remaining-task window), or the
// code of a placed cell whose lesson is being moved.
#include <QMimeData>
#include <QString>
#include <memory>

namespace windows::scheduling {

inline const QString kTaskCodeMimeType = QStringLiteral("application/x-tessory-task-code");

inline std::unique_ptr<QMimeData> taskCodeMimeData(const QString& taskCode) {
    auto data = std::make_unique<QMimeData>();
    data->setData(kTaskCodeMimeType, taskCode.toUtf8());
    data->setText(taskCode);
    return data;
}

// The task code a drag carries; empty when it carries none.
inline QString taskCodeOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kTaskCodeMimeType)) return {};
    return QString::fromUtf8(data->data(kTaskCodeMimeType));
}

inline const QString kPlacedCellMimeType = QStringLiteral("application/x-tessory-placed-cell");

inline std::unique_ptr<QMimeData> placedCellMimeData(const QString& cellCode) {
    auto data = std::make_unique<QMimeData>();
    data->setData(kPlacedCellMimeType, cellCode.toUtf8());
    return data;
}

// The placed cell a drag carries; empty when it carries none.
inline QString placedCellOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kPlacedCellMimeType)) return {};
    return QString::fromUtf8(data->data(kPlacedCellMimeType));
}

}  // namespace windows::scheduling
