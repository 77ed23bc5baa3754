/*
 * Small builders for the merge windows. Each sets an object name and returns a widget for the
 * caller to place in its layout. The check and radio groups report the index of the clicked item,
 * and the check group also returns its boxes through an out-vector. The path helpers cover the
 * file side: a path box's button opens the file dialog, and resolvePath turns the box text into
 * the file to open.
 */
#include "windows/tools/merge_window_parts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/dialog_service.h"

namespace windows::tools {

QLineEdit* pathBox(QWidget* parent, const char* name, const QString& text,
                   const std::function<void()>& onButton) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMinimumWidth(220);
    QAction* button = box->addAction(parent->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                     QLineEdit::TrailingPosition);
    button->setObjectName(QString::fromUtf8(name) + "Button");
    button->setToolTip(QStringLiteral("选择数据库文件"));
    // The parent is the context of the connection, so the slot is disconnected when the parent is
    // destroyed.
    QObject::connect(button, &QAction::triggered, parent, onButton);
    return box;
}

void chooseDatabaseFile(widgets::DialogService& dialogs, QWidget* parent, QLineEdit* box) {
    // The dialog starts in the folder of the current text.
    const QString chosen = dialogs.openFileName(
        parent, QStringLiteral("打开"), QFileInfo(box->text()).path(),
        QStringLiteral("数据库(*.mdb, *.dat) (*.dat *.mdb);;所有文件(*.*) (*)"));
    // A cancelled dialog returns an empty name, which leaves the box unchanged.
    if (!chosen.isEmpty()) box->setText(chosen);
}

std::string resolvePath(const QString& text, const QString& programFolder) {
    QString path = text.trimmed();
    path.replace('\\', '/');
    // For example, .\x.dat with folder /opt/app becomes ./x.dat, then /opt/app/./x.dat, which
    // cleanPath reduces to /opt/app/x.dat.
    if (QFileInfo(path).isRelative()) path = QDir(programFolder).filePath(path);
    return QDir::cleanPath(path).toStdString();
}

QComboBox* comboBox(QWidget* parent, const char* name, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // Typed text is never added to the list automatically; a caller that wants this adds it
    // itself.
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(10);
    box->setMaxVisibleItems(20);
    return box;
}

QSpinBox* numberBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The box is for display only: it is read-only, has no arrows and allows values from 0 up to
    // 99999999.
    box->setRange(0, 99999999);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(70);
    return box;
}

QGroupBox* checkGroup(QWidget* parent, const char* name, const QStringList& items, int columns,
                      const std::function<void(int, bool)>& onClick, std::vector<QCheckBox*>& boxes) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(4, 2, 4, 2);
    // The out-vector is cleared, so it ends up holding exactly this group's boxes in item order.
    boxes.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* box = new QCheckBox(items[i], group);
        box->setObjectName(QString::fromUtf8(name) + "_" + QString::number(i));
        // Items fill rows left to right; with two columns, item 3 goes to row 1, column 1.
        grid->addWidget(box, i / columns, i % columns);
        // clicked is emitted only for user or click() actions, not for setChecked, so a handler
        // can set other boxes without calling itself again.
        QObject::connect(box, &QCheckBox::clicked, group, [onClick, i](bool on) { onClick(i, on); });
        boxes.push_back(box);
    }
    return group;
}

QGroupBox* radioGroup(QWidget* parent, const char* name, const QStringList& items,
                      const std::function<void(int)>& onClick, QButtonGroup*& buttons) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 2, 4, 2);
    // The button group is owned by the group box; the caller gets it through the reference
    // parameter.
    buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group);
        button->setObjectName(QString::fromUtf8(name) + "_" + QString::number(i));
        // Each button's id is its item index, which is what onClick receives.
        buttons->addButton(button, i);
        column->addWidget(button);
    }
    QObject::connect(buttons, &QButtonGroup::idClicked, group, onClick);
    return group;
}

QLabel* statusPane(QStatusBar* bar, const char* name, int stretch) {
    auto* label = new QLabel(bar);
    label->setObjectName(name);
    // A stretching pane starts at 200 pixels wide and a fixed one at 60.
    label->setMinimumWidth(stretch ? 200 : 60);
    bar->addWidget(label, stretch);
    return label;
}

}  // namespace windows::tools
