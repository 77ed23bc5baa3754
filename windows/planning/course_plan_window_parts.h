#pragma once
// Small pieces the three pages of the course plan window share.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace windows::planning::course_plan {

inline QStringList textList(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items) list << QString::fromStdString(item);
    return list;
}

inline QComboBox* comboBox(QWidget* parent, const char* name, bool typing) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(typing);
    if (typing) box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(8);
    box->setMaxVisibleItems(20);
    return box;
}

inline QSpinBox* integerBox(QWidget* parent, const char* name, bool readOnly = false) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 999999);
    box->setReadOnly(readOnly);
    if (readOnly) box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(64);
    return box;
}

// A caption in column `column` of the row and the control beside it.
inline QLabel* addRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
    return label;
}

// New items in place of the old ones; the box keeps its text and tells no one.
inline void replaceItems(QComboBox* box, const std::vector<std::string>& items) {
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(textList(items));
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

}  // namespace windows::planning::course_plan
