/*
 * Checks the operation-record window: how it first looks, how its list mirrors the main window's
 * operation messages, and how its expand button collapses and restores it. Each test owns a
 * DemoProgram, and the message vector lives in its main window. The tests change that vector
 * directly and then open, activate or refresh the window to make it copy the vector. The tests
 * expect the window to reread the messages only on activation, on reopening or on an explicit
 * refresh. Activation is simulated by sending a WindowActivate event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "tests/windows/demo_program.h"
#include "windows/scheduling/operate_record_window.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmOperateRecord;

// Collects the text of every row in order, so a whole list can be compared with the expected
// messages in one EXPECT_EQ.
QStringList items(QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

// Converts the std::string messages to a QStringList in the same order, matching what items()
// returns.
QStringList texts(const std::vector<std::string>& messages) {
    QStringList list;
    for (const auto& m : messages) list << QString::fromStdString(m);
    return list;
}

// sendEvent delivers the event synchronously, so the window reloads before the next check without
// a window manager having to focus it.
void activate(QWidget& w) {
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &event);
}

class OperateRecordTest : public ::testing::Test {
protected:
    // Returns a reference into the main window, so assigning or pushing here changes what the
    // window reads at its next reload.
    std::vector<std::string>& messages() { return program.main->operationMessages(); }

    DemoProgram program;
};

TEST_F(OperateRecordTest, ASmallWindowOnTopWithAnEmptyListAtFirst) {
    auto& w = program.open<TfrmOperateRecord>("frmOperateRecord");
    EXPECT_EQ(w.objectName(), "frmOperateRecord");
    EXPECT_EQ(w.windowTitle(), "历史记录");
    EXPECT_TRUE(w.isWindow());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The default 152x173 is also the first collapse case in the last test.
    EXPECT_EQ(w.size(), QSize(152, 173));
    EXPECT_EQ(DemoProgram::child<QPushButton>(w, "bbtnExpand").text(), "▲");
    EXPECT_EQ(DemoProgram::child<QListWidget>(w, "lstOperation").count(), 0);
    EXPECT_EQ(DemoProgram::child<QLabel>(w, "lblRecNum").text(), "共0条  ");
    // A second open by the same name must return the existing instance, not create another window.
    EXPECT_EQ(&program.open<TfrmOperateRecord>("frmOperateRecord"), &w) << "a second request shows it";
}

TEST_F(OperateRecordTest, ListsACopyOfTheMessagesAtEachActivation) {
    // A rejected placement is listed like a successful one.
    messages() = {"排入: 高等数学 -> 教101 星期一第1节", "教师冲突：王老师 星期一第1节已有课"};
    auto& w = program.open<TfrmOperateRecord>("frmOperateRecord");
    auto& list = DemoProgram::child<QListWidget>(w, "lstOperation");
    auto& count = DemoProgram::child<QLabel>(w, "lblRecNum");
    EXPECT_EQ(items(list), texts(messages())) << "shown fresh, before any activation";
    EXPECT_EQ(count.text(), "共2条  ");

    messages().push_back("撤销: 高等数学 <- 教101 星期一第1节");
    EXPECT_EQ(list.count(), 2) << "read only on activation";
    activate(w);
    EXPECT_EQ(items(list), texts(messages()));
    EXPECT_EQ(count.text(), "共3条  ");
    DemoProgram::saveScreenshot(w, "operate_record.png");

    // Editing a row afterwards must not write back into the vector, because the list holds its own
    // copies.
    list.item(0)->setText("改动");
    EXPECT_EQ(messages()[0], "排入: 高等数学 -> 教101 星期一第1节") << "the list holds a copy";

    // Closed, then opened again: the messages added meanwhile are there when it appears.
    w.close();
    // Refilling while the window is closed shows that reopening alone reloads it; twelve entries
    // make the count go past one digit.
    messages().clear();
    for (int i = 1; i <= 12; ++i) messages().push_back("排入: 任务" + std::to_string(i));
    EXPECT_EQ(&program.open<TfrmOperateRecord>("frmOperateRecord"), &w);
    EXPECT_EQ(items(list), texts(messages()));
    EXPECT_EQ(count.text(), "共12条  ");

    messages().clear();
    // The refresh action reloads directly; with an empty vector the list empties and the label
    // reads zero.
    w.actRefreshDataExecute();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(count.text(), "共0条  ");
}

TEST_F(OperateRecordTest, CollapsesToTheToolPanelAndRestoresItsSize) {
    auto& w = program.open<TfrmOperateRecord>("frmOperateRecord");
    auto& button = DemoProgram::child<QPushButton>(w, "bbtnExpand");
    auto& data = DemoProgram::child<QWidget>(w, "pnlData");

    // Each case pairs a starting size with a size forced while collapsed, so restoring must use
    // the size from before the collapse, not the current geometry.
    struct Case {
        QSize before;   // as the user left it
        QSize dragged;  // resized while collapsed
    };
    // The second case also widens from 260 to 300 while collapsed, yet expanding must give back
    // 260x320.
    for (const Case& c : {Case{QSize(152, 173), QSize(152, 58)}, Case{QSize(260, 320), QSize(300, 58)}}) {
        SCOPED_TRACE(c.before.width());
        w.resize(c.before);
        // Lets the resize settle so the size assertion and the collapse that follows see the
        // applied geometry.
        QApplication::processEvents();
        ASSERT_EQ(w.size(), c.before);

        button.click();
        QApplication::processEvents();
        // Collapsing changes only the height, to 58, and hides the data panel; the width stays as
        // it was.
        EXPECT_EQ(w.height(), 58);
        EXPECT_EQ(w.width(), c.before.width());
        EXPECT_FALSE(data.isVisible());
        EXPECT_EQ(button.text(), "▼");

        w.resize(c.dragged);
        button.click();
        QApplication::processEvents();
        EXPECT_EQ(w.size(), c.before);
        EXPECT_TRUE(data.isVisible());
        EXPECT_EQ(button.text(), "▲");
    }
}

}  // namespace
