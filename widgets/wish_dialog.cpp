/*
 * Lets the user tick the periods a teacher, class, room or task must not get. The constructor
 * resolves the owner's code through the wish store and loads the periods into a grid model,
 * already ticked with the stored forbidden ones. accept writes the ticked codes back and closes
 * only when that succeeds. EditWishes wraps the dialog so that a missing owner is shown as an
 * error instead of escaping.
 */
#include "widgets/wish_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/schema.h"

namespace widgets {

namespace {

QString ownerLabel(business::WishOwner owner) {
    switch (owner) {
        case business::WishOwner::Teacher: return QStringLiteral("教师");
        case business::WishOwner::Class: return QStringLiteral("班级");
        case business::WishOwner::Room: return QStringLiteral("教室");
        case business::WishOwner::Task: return QStringLiteral("排课任务");
    }
    // Reached only for a value outside the four owners, giving an empty label.
    return {};
}

std::vector<GridPeriod> periodsOf(db::Connection& connection) {
    std::vector<GridPeriod> periods;
    for (const auto& p : db::schema::loadPeriods(connection)) periods.push_back({p.code, p.name});
    return periods;
}

}  // namespace

// store_ is declared before ownerCode_, so the store exists when the code or name is resolved. A
// missing owner throws here, before any widget is made.
WishDialog::WishDialog(db::Connection& connection, DialogService& dialogs, business::WishOwner owner,
                       const std::string& codeOrName, QWidget* parent)
    : QDialog(parent), store_(connection), dialogs_(dialogs), owner_(owner),
      ownerCode_(store_.OwnerCode(owner, codeOrName)) {
    const QString name = QString::fromStdString(store_.OwnerName(owner, ownerCode_));
    setWindowTitle(QStringLiteral("不排时间：") + ownerLabel(owner) + " " + name);
    model_ = new PeriodGridModel(periodsOf(connection), this);
    model_->setTickedCodes(store_.ForbiddenPeriods(owner, ownerCode_));
    grid_ = new PeriodGrid(model_, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QPushButton* clear = buttons->addButton(QStringLiteral("全部清除"), QDialogButtonBox::ResetRole);
    // Clearing only empties the model; nothing is written until OK is pressed.
    connect(clear, &QPushButton::clicked, this, [this] { model_->setTickedCodes({}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &WishDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WishDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("点击或拖过节次，标记") + ownerLabel(owner) + " " + name +
                                     QStringLiteral("不排课的时间："),
                                 this));
    layout->addWidget(grid_, 1);
    layout->addWidget(buttons);
    resize(480, 360);
}

bool WishDialog::save() {
    try {
        store_.SetForbidden(owner_, ownerCode_, model_->tickedCodes());
        return true;
    } catch (const std::exception& e) {
        // The dialog stays open with its ticks kept, so the user can try again or cancel.
        dialogs_.error(this, kMessageTitle, QString::fromUtf8(e.what()));
        return false;
    }
}

void WishDialog::accept() {
    if (save()) QDialog::accept();
}

void EditWishes(db::Connection& connection, DialogService& dialogs, business::WishOwner owner,
                const std::string& codeOrName, QWidget* parent) {
    try {
        WishDialog dialog(connection, dialogs, owner, codeOrName, parent);
        // The dialog lives on the stack and is destroyed as soon as exec returns.
        dialog.exec();
    } catch (const std::exception& e) {
        dialogs.error(parent, kMessageTitle, QString::fromUtf8(e.what()));
    }
}

}  // namespace widgets
