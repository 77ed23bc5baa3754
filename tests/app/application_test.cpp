// The general error display: an error that leaves an event handler is shown with its
// text, and the program goes on.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <functional>

#include "app/application.h"
#include "db/connection.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// Does what it is told when an event reaches it.
class Handler : public QObject {
public:
    std::function<void()> work;
    int handled = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        work();
        return true;
    }
};

app::TApplication& application() { return *qobject_cast<app::TApplication*>(qApp); }

TEST(ApplicationTest, AnErrorLeavingAHandlerIsShownWithItsTextAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {"an engine error", [] { throw db::Error("database is locked"); }, "database is locked"},
        {"not even an exception", [] { throw 42; }, "程序内部错误"},
    };
    testing_support::ScriptedDialogs dialogs;
    application().setErrorDisplay(&dialogs);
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
        EXPECT_EQ(handler.handled, 2);
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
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
    qInstallMessageHandler(previous);
    EXPECT_EQ(logged, "database is locked");
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
