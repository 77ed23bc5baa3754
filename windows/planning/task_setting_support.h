#pragma once
// Small helpers the pages of the task setting window share.
#include <QListWidget>
#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

namespace windows::planning::task_setting {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string s(const QString& text) { return text.toStdString(); }

// A whole number typed into a box; std::invalid_argument with the message to show otherwise.
inline int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw std::invalid_argument(QStringLiteral("\"%1\" 不是有效的整数").arg(text).toStdString());
    return value;
}

// A list line starts with its task code: the text before the first ", ".
inline std::string codeOfLine(const QString& line) {
    const qsizetype comma = line.indexOf(QStringLiteral(", "));
    return s(comma < 0 ? line : line.left(comma));
}

// A check list that the window marks itself rather than the user's click on the text.
inline QListWidgetItem* addCheckLine(QListWidget& list, const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, &list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

inline void replaceCheckLines(QListWidget& list, const std::vector<std::string>& lines,
                              bool checked) {
    list.clear();
    for (const auto& line : lines) addCheckLine(list, q(line), checked);
}

}  // namespace windows::planning::task_setting
