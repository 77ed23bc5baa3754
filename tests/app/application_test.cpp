// The general error display: an error that leaves an event handler is shown with its
// text, and the program goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <functional>

#include "app/application.h"
#include "db/connection.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_service.h"

namespace {

// Does what it is told when an event reaches it.
class Handler : public QObject {
public:
    // Runs on each User event. handled is incremented before work, so it also counts events whose
    // work throws.
    std::function<void()> work;
    int handled = 0;

protected:
    bool event(QEvent* e) override {
        // Only QEvent::User is scripted; every other event goes through QObject as usual.
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        work();
        return true;
    }
};

// The running application must be a TApplication, since qobject_cast's result is dereferenced
// without a check.
app::TApplication& application() { return *qobject_cast<app::TApplication*>(qApp); }

TEST(ApplicationTest, AnErrorLeavingAHandlerIsShownWithItsTextAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString shown;
    };
    // A db::Error is shown with its own text, while something thrown that is not an exception,
    // such as an int, gets a fixed text.
    const Case cases[] = {
        {"an engine error", [] { throw db::Error("database is locked"); }, "database is locked"},
        {"not even an exception", [] { throw 42; }, "程序内部错误"},
    };
    testing_support::ScriptedDialogs dialogs;
    application().setErrorDisplay(&dialogs);
    // For each case, the failing event is reported as not handled and leads to exactly one error
    // dialog with the set title. The same handler then receives another event with harmless work.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.shown.clear();
        Handler handler;
        handler.work = k.fail;
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&handler, &event));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "系统消息");
        EXPECT_EQ(dialogs.shown[0].text, k.shown);

        handler.work = [] {};
        EXPECT_TRUE(QCoreApplication::sendEvent(&handler, &event)) << "the next event is handled as ever";
        // handled reaching 2 shows that the second event also arrived, and the dialog count shows
        // that it raised no new error.
        EXPECT_EQ(handler.handled, 2);
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
    // The display is reset before dialogs goes out of scope, and so the next part can check what
    // happens with no display.
    application().setErrorDisplay(nullptr);

    // Before a display is given the error goes to the standard error; the program goes on.
    static QString logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg) logged = text;
        });
    Handler handler;
    handler.work = [] { throw db::Error("database is locked"); };
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&handler, &event));
    // The previous handler is restored before checking, so later output reaches it again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(logged, "database is locked");
    // The display that was removed receives nothing more.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The real dialogs of the program, as a user meets them: once the dialog is up, `look`
// reads it and closes it.
template <typename Dialog>
void whenShown(const std::function<void(Dialog&)>& look) {
    // The dialog's exec blocks the test, so a timer polls every 10 ms for a visible modal of the
    // wanted type. It stops and schedules its own deletion before look runs, then rejects the
    // dialog so exec returns. The timer is parented to qApp because it outlives this call.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        look(*dialog);
        dialog->reject();
    });
    poll->start(10);
}

QStringList buttonTexts(const QWidget& dialog) {
    QStringList texts;
    // Only visible buttons with text are counted, and the sort makes the comparison independent of
    // layout order.
    for (const auto* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty()) texts << button->text();
    texts.sort();
    return texts;
}

void saveScreenshot(QWidget& dialog, const QString& name) {
    // The screenshot folder comes from the build, and it is created before the first save.
    QDir().mkpath(TESSORY_SCREENSHOT_DIR);
    dialog.grab().save(QString(TESSORY_SCREENSHOT_DIR) + "/" + name);
}

// Qt's own texts come from Qt's Chinese translations: the standard buttons of a message box
// and Qt's file dialog speak Chinese, not English.
TEST(ApplicationTest, StandardButtonsAndTheFileDialogSpeakChinese) {
    ASSERT_TRUE(application().platformTextsLoaded()) << "qt6-translations-l10n is missing";
    widgets::QtDialogService dialogs;

    QStringList question;
    whenShown<QMessageBox>([&](QMessageBox& box) {
        question = buttonTexts(box);
        saveScreenshot(box, "message_box_question.png");
    });
    // confirm gives false because whenShown rejects the box.
    EXPECT_FALSE(dialogs.confirm(nullptr, widgets::kMessageTitle, QStringLiteral("要导出所显示的数据到EXCEL吗? ")));
    EXPECT_EQ(question, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));

    QStringList information;
    whenShown<QMessageBox>([&](QMessageBox& box) { information = buttonTexts(box); });
    dialogs.information(nullptr, widgets::kMessageTitle, QStringLiteral("已导出"));
    EXPECT_EQ(information, QStringList{QStringLiteral("确定")});

    testing_support::TempDir dir;
    const QString proposed = QString::fromStdString(dir.file("课表搜索 2026-12-11 153005.xlsx"));
    QStringList fileButtons, fileLabels;
    QString fileName;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        fileButtons = buttonTexts(dialog);
        for (const auto* label : dialog.findChildren<QLabel*>())
            if (label->isVisible()) fileLabels << label->text();
        // The dialog must preselect the proposed name, which is checked below against proposed.
        fileName = dialog.selectedFiles().value(0);
        saveScreenshot(dialog, "file_dialog_save.png");
    });
    EXPECT_EQ(dialogs.saveFileName(nullptr, QStringLiteral("导出到Excel"), proposed,
                                   QStringLiteral("Excel 工作簿 (*.xlsx)")),
              QString());  // cancelled
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("保存(&S)"))) << fileButtons.join('|').toStdString();
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("取消"))) << fileButtons.join('|').toStdString();
    EXPECT_FALSE(fileLabels.filter(QStringLiteral("文件")).isEmpty()) << fileLabels.join('|').toStdString();
    EXPECT_EQ(fileName, proposed);
}

}  // namespace
