/*
 * Tests the main window and its data-location window against a fresh data file in a temporary
 * folder. SetUp seeds two editions, two terms and two departments. A test changes rows through the
 * fixture's own connection before start() builds the data module and the window, so those changes
 * must come first. Dialogs are scripted: inputAnswers feeds the window's input prompts, one per
 * prompt. messages() and shown record what the window displayed. child() throws when a named
 * control is absent, so a renamed control fails the test instead of dereferencing null.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <stdexcept>

#include "app/data_setting_window.h"
#include "app/main_window.h"
#include "db/names.h"
#include "db/schema.h"
#include "tests/support/engine_database.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

// The same password the program uses, so the schema, the fixture's connection and the window's
// data module all open one file.
const std::string kPassword(db::kDatabasePassword);

// A data file beside a pretend executable, with editions, terms and departments.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path().string() + "/";
        db::schema::createDatabase(folder + "Korvane.dat", kPassword);
        raw.setTarget(folder + "Korvane.dat", kPassword);
        raw.open();
        // The second term's dates are computed from today, ten days either side, so on any run
        // date it is the one covering today; the first term lies wholly in the past. Edition 0 is
        // active and no department is, which the default start message depends on.
        raw.executeScript(R"(
            INSERT INTO [Version] (VerType, VerName, IsActive) VALUES (0, '教务处排课版', 1);
            INSERT INTO [Version] (VerType, VerName, IsActive) VALUES (1, '查询版', 0);
            INSERT INTO Term (编号, 起始日期, 结束日期) VALUES ('252', '2000-01-01', '2000-06-30');
            INSERT INTO Term (编号, 起始日期, 结束日期) VALUES ('261', date('now', 'localtime', '-10 days'), date('now', 'localtime', '+10 days'));
            INSERT INTO [system] (DeptID, Dept, IsActive, param1, param2) VALUES ('01', '信息系', 0, '10000', '1000');
            INSERT INTO [system] (DeptID, Dept, IsActive, param1, param2) VALUES ('02', '经管系', 0, '20000', '2000');
        )");
    }
    // The data module is a fixture member and the window is held by the test body. The window is
    // therefore destroyed before the data and dialogs it refers to.
    std::unique_ptr<app::TfrmMain> start() {
        data = std::make_unique<app::TdmData>(folder);
        auto w = std::make_unique<app::TfrmMain>(*data, dialogs);
        w->show();
        return w;
    }
    template <typename T>
    T* child(app::TfrmMain& w, const char* name) {
        // findChild searches recursively by objectName, so controls nested in layouts or panels
        // are found too.
        T* found = w.findChild<T*>(name);
        if (!found) throw std::runtime_error(std::string("no control ") + name);
        return found;
    }
    void saveScreenshot(QWidget& w, const QString& name) {
        // mkpath is called each time so the folder exists whichever test runs first; grab renders
        // the widget's own pixels.
        QDir().mkpath(TESSORY_SCREENSHOT_DIR);
        w.grab().save(QString(TESSORY_SCREENSHOT_DIR) + "/" + name);
    }
    std::string activeDept() {
        // Reads through the fixture's connection rather than the window's data module, so it sees
        // only what the window actually wrote to the file.
        return db::toText(raw.scalar("SELECT Dept FROM [system] WHERE IsActive = 1"));
    }

    testing_support::TempDir dir;
    std::string folder;
    // Kept open for the whole test so rows can be changed before start() and checked after
    // actions.
    db::Connection raw;
    testing_support::ScriptedDialogs dialogs;
    // Declared last so it is destroyed before dialogs, raw and the temporary folder.
    std::unique_ptr<app::TdmData> data;
};

TEST_F(MainWindowTest, FullEditionForTheOffice) {
    auto w = start();
    // The title joins the active edition's name with the term covering today, 261.
    EXPECT_EQ(w->windowTitle(), "TessoryV2 - 261学期");
    // With no active department, exactly one start message asks the user to confirm the
    // non-teaching-department use.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0],
              "当前系统为：\"非教学部使用\" ，请确认！\n如非则双击窗口空白处修改！");
    auto* dept = child<QComboBox>(*w, "cbbCurrentDept");
    // No department is active, so nothing is selected. The list holds the two departments plus the
    // office entry appended at index 2, giving a count of 3.
    EXPECT_EQ(dept->currentText(), "");
    EXPECT_EQ(dept->count(), 3);
    EXPECT_EQ(dept->itemText(2), "教务处");
    EXPECT_FALSE(dept->isEnabled());
    auto* term = child<QComboBox>(*w, "cbbCurrentTerm");
    EXPECT_EQ(term->currentText(), "261");
    EXPECT_EQ(term->count(), 2);
    // The term is not a choice: every window works on the current one.
    EXPECT_FALSE(term->isEnabled());
    // Keys and a wheel turn are sent to the disabled term box to show that neither can change the
    // current term.
    for (const auto key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(term, key);
    // A vertical delta of -120 is one wheel notch downward in Qt's units.
    QWheelEvent wheel(QPointF(5, 5), term->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(term, &wheel);
    EXPECT_EQ(term->currentText(), "261");
    // The ampersand marks R as the button's keyboard mnemonic.
    EXPECT_EQ(child<QPushButton>(*w, "btnCurriculum")->text(), "排课&R");
    // A data file beside the executable is reported as the local site.
    EXPECT_EQ(child<QLabel>(*w, "lblDataSite")->text(), "本机");
    saveScreenshot(*w, "main_window_full.png");
}

TEST_F(MainWindowTest, StartMessageNamesTheActiveDepartment) {
    // Marking a department active changes the start message and preselects that department in the
    // list.
    raw.execute("UPDATE [system] SET IsActive = 1 WHERE Dept = '信息系'");
    auto w = start();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0],
              "当前系统为：\"信息系\" 使用！\n\n如不正确请双击窗口空白处修改至本部门！");
    EXPECT_EQ(child<QComboBox>(*w, "cbbCurrentDept")->currentText(), "信息系");
}

TEST_F(MainWindowTest, QueryEditionShowsAndSearchesOnly) {
    // The comparison yields 1 for the query edition's row and 0 for the other, so exactly one
    // edition becomes active.
    raw.execute("UPDATE [Version] SET IsActive = (VerType = 1)");
    auto w = start();
    EXPECT_TRUE(w->windowTitle().startsWith("QuilletV2 - "));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(child<QPushButton>(*w, "btnCurriculum")->text(), "教室课表&R");
    // Every editing entry is disabled in the query edition. Only showing and searching remain, and
    // N10, the data-location window, stays available.
    for (const char* name : {"btnCoursePlanInput", "btnChange", "btnCoursePlan", "btnCrcSetting",
                             "btnCrcMerge", "btnSystem", "bbtnCrcAnalysis", "bbtnChangeVer"})
        EXPECT_FALSE(child<QPushButton>(*w, name)->isEnabled()) << name;
    EXPECT_FALSE(child<QAction>(*w, "N2")->isEnabled());
    EXPECT_TRUE(child<QAction>(*w, "N10")->isEnabled());
    saveScreenshot(*w, "main_window_query.png");
}

TEST_F(MainWindowTest, DepartmentLockOpensTheEditionSwitchInTheQueryEdition) {
    raw.execute("UPDATE [Version] SET IsActive = (VerType = 1)");
    // Built without start() so the frmVerChange factory can be registered before the window is
    // shown.
    data = std::make_unique<app::TdmData>(folder);
    app::TfrmMain w(*data, dialogs);
    w.registry().add("frmVerChange", [](QWidget*) { return new QDialog; });
    w.show();
    auto* changeVer = child<QPushButton>(w, "bbtnChangeVer");
    EXPECT_FALSE(changeVer->isEnabled());
    // One answer per double click. Each correct code toggles the department lock, so the first
    // unlocks and the second relocks.
    dialogs.inputAnswers = {app::kLockCode, app::kLockCode};
    w.FormDblClick();
    EXPECT_TRUE(changeVer->isEnabled());
    EXPECT_TRUE(child<QComboBox>(w, "cbbCurrentDept")->isEnabled());
    w.FormDblClick();  // twice: back as it was
    EXPECT_FALSE(changeVer->isEnabled());
}

TEST_F(MainWindowTest, NoTermCoversToday) {
    // With the current term gone, no term covers today and the title keeps the separator with an
    // empty term number.
    raw.execute("DELETE FROM Term WHERE 编号 = '261'");
    auto w = start();
    EXPECT_EQ(w->windowTitle(), "TessoryV2 - 学期");
}

TEST_F(MainWindowTest, DepartmentLockAndChoosingTheOffice) {
    raw.execute("UPDATE [system] SET IsActive = 1 WHERE Dept = '信息系'");
    auto w = start();
    auto* dept = child<QComboBox>(*w, "cbbCurrentDept");

    // A wrong code and a cancelled prompt (nullopt) both leave the department box locked.
    dialogs.inputAnswers = {QString("wrong"), std::nullopt};
    w->FormDblClick();
    w->FormDblClick();
    EXPECT_FALSE(dept->isEnabled());
    // Counted here to show that a correct code adds no message.
    const auto before = dialogs.messages().size();

    dialogs.inputAnswers = {app::kLockCode};
    w->FormDblClick();
    EXPECT_TRUE(dept->isEnabled());
    EXPECT_EQ(dialogs.messages().size(), before);  // the lock itself says nothing

    // Each choice is written to the [system] table at once, including a return to the value the
    // window started with.
    dept->setCurrentText("经管系");
    w->actSetActiveDeptExecute();
    EXPECT_EQ(activeDept(), "经管系");
    dept->setCurrentText("信息系");  // back to the start value within the same run
    w->actSetActiveDeptExecute();
    EXPECT_EQ(activeDept(), "信息系");
    // Choosing the office clears every department's active flag instead of setting one.
    dept->setCurrentText("教务处");
    w->actSetActiveDeptExecute();
    EXPECT_EQ(db::toInteger(raw.scalar("SELECT Count(*) FROM [system] WHERE IsActive = 1")), 0);

    dialogs.inputAnswers = {app::kLockCode};
    w->FormDblClick();
    EXPECT_FALSE(dept->isEnabled());
}

TEST_F(MainWindowTest, AnalysisLockRefusesAWrongCode) {
    auto w = start();
    // The start message is dropped, so shown[0] is the lock prompt. The prompt is recorded in
    // shown but not counted in messages().
    dialogs.shown.clear();
    dialogs.inputAnswers = {QString("x")};
    w->bbtnCrcAnalysisClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "请核对密码，或与相关人员联系！");
    EXPECT_EQ(dialogs.shown[0].title, "输入密码锁");
    EXPECT_EQ(dialogs.shown[0].text, "锁值为：");
}

TEST_F(MainWindowTest, WindowsAreFoundByNameOrMadeAnew) {
    auto w = start();
    int made = 0;
    // The counter shows whether a second open reuses the window or calls the factory again.
    w->registry().add("frmRoomCrc", [&](QWidget*) {
        ++made;
        return new QWidget;
    });
    w->registry().add("frmPreCrcPlanTask", [](QWidget*) { return new QWidget; });
    QWidget* first = w->openWindow("frmRoomCrc");
    ASSERT_NE(first, nullptr);
    // A hidden window is still found by its object name, so reopening returns it without a second
    // construction.
    first->close();  // closing a single window hides it
    EXPECT_EQ(w->openWindow("frmRoomCrc"), first);
    EXPECT_EQ(made, 1);
    // openWindow gives the new widget the registry name, which is how later calls find it.
    EXPECT_EQ(first->objectName(), "frmRoomCrc");
    QWidget* plan1 = w->openWindow("frmPreCrcPlanTask");
    // This window is made anew on every open, so two calls give two widgets.
    QWidget* plan2 = w->openWindow("frmPreCrcPlanTask");
    EXPECT_NE(plan1, plan2);

    dialogs.shown.clear();
    w->registry().add("frmClassCrc", [](QWidget*) -> QWidget* { throw std::runtime_error("坏了"); });
    w->registry().add("frmCrcQuery", [](QWidget*) -> QWidget* { throw std::runtime_error("静默"); });
    // A throwing factory yields nullptr. The first window's error text is shown, while the search
    // window's is not.
    EXPECT_EQ(w->openWindow("frmClassCrc"), nullptr);
    EXPECT_EQ(w->openWindow("frmCrcQuery"), nullptr);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{"坏了"});  // the search's errors are ignored
}

TEST_F(MainWindowTest, AboutBoxShowsTheBuildsVersion) {
    auto w = start();
    w->N9Click();
    auto* about = w->findChild<QDialog*>("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->findChild<QLabel*>("lblVersion")->text().contains(TESSORY_VERSION_TEXT));
    saveScreenshot(*about, "about_box.png");
    // The about box is made anew each time. Closing it schedules deletion, and posting
    // DeferredDelete runs that deletion now so the search below sees it gone.
    about->close();  // made anew each time: closing destroys it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->findChild<QDialog*>("frmAbout"), nullptr);
}

TEST_F(MainWindowTest, ButtonsOfWindowsNotYetBuiltAreDisabled) {
    auto w = start();
    auto* merge = child<QPushButton>(*w, "btnCrcMerge");
    EXPECT_FALSE(merge->isEnabled());
    // A disabled button carries a tooltip, so the user is told why it does nothing.
    EXPECT_FALSE(merge->toolTip().isEmpty());
}

// The server choice: the test opens and closes a connection of its own and tells the
// server's reason when it fails; a set points the shared connection at the server. The
// password is used, never kept.
TEST_F(MainWindowTest, RemoteDatabaseWindowOnAServer) {
    using testing_support::Engine;
    // Skips unless the environment names a server to test against.
    SKIP_WITHOUT_SERVER(Engine::PostgreSQL);
    testing_support::ServerDatabase server;
    db::schema::createDatabase(server.uri, kPassword);
    const std::string serverUri = std::getenv(testing_support::kServerVariable);
    // Takes the value after host= up to the next ampersand, or to the end when none follows, since
    // substr clamps an overlong count.
    const auto socketAt = serverUri.find("host=") + 5;
    const std::string socketFolder = serverUri.substr(socketAt, serverUri.find('&', socketAt) - socketAt);

    auto w = start();
    w->N10Click();
    auto* window = w->findChild<app::TfrmData*>("frmData");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tabSite")->setCurrentIndex(1);
    const auto box = [&](const char* name) { return window->findChild<QLineEdit*>(name); };
    box("edtServerHost")->setText(QString::fromStdString(socketFolder));
    // An empty port leaves the choice of port to the connection.
    box("edtServerPort")->setText("");
    box("edtServerDatabase")->setText(QString::fromStdString(server.name()));
    box("edtServerUser")->setText("postgres");
    box("edtServerPassword")->setText("secret-word");
    saveScreenshot(*window, "remote_database_server.png");
    // The test opens its own connection and reports success. The shared connection still points at
    // the local file.
    window->btnConnectTestClick();
    EXPECT_EQ(dialogs.messages().back(), "指定数据库连接成功");
    EXPECT_EQ(data->acData.path(), folder + "Korvane.dat");

    box("edtServerDatabase")->setText("no_such_database");
    window->btnConnectTestClick();
    const std::string refused = dialogs.messages().back().toStdString();
    // rfind from position 0 is a starts-with check. The refusal must name the database, to pass on
    // the server's reason, and must not contain the typed password.
    EXPECT_EQ(refused.rfind("无法连接指定的数据库：", 0), 0u) << refused;
    EXPECT_NE(refused.find("no_such_database"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("secret-word"), std::string::npos) << refused;

    box("edtServerDatabase")->setText(QString::fromStdString(server.name()));
    // A successful set repoints the shared connection at the server and leaves it open.
    window->btnSetClick();
    EXPECT_EQ(data->DataSiteText, "服务器");
    EXPECT_TRUE(db::Connection::isServerTarget(data->acData.path()));
    EXPECT_TRUE(data->acData.isOpen());
    data->acData.close();
    // Started on the server (tessory URI), the program's folder is where it lies.
    data->FConnectionString = server.uri;
    EXPECT_EQ(w->programFolder(), QCoreApplication::applicationDirPath());

    // A default-constructed QSettings uses the application's own settings. The database name is
    // kept, while no key may hold the password.
    const QSettings settings;
    EXPECT_EQ(settings.value("server/database").toString().toStdString(), server.name());
    for (const auto& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains("secret-word")) << key.toStdString();
}

TEST_F(MainWindowTest, RemoteDatabaseWindow) {
    auto w = start();
    // This machine's own share is a folder of that name in the home folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.path().string()));
    QDir().mkpath(QString::fromStdString(dir.path().string()) + "/CrcData");
    db::schema::createDatabase(dir.path().string() + "/CrcData/Korvane.dat", kPassword);

    w->N10Click();
    auto* window = w->findChild<app::TfrmData*>("frmData");
    ASSERT_NE(window, nullptr);
    saveScreenshot(*window, "remote_database.png");
    dialogs.shown.clear();
    window->btnConnectTestClick();
    EXPECT_EQ(dialogs.messages().back(), "指定数据库连接成功");
    EXPECT_EQ(data->acData.path(), folder + "Korvane.dat");  // the shared connection is untouched

    auto* host = window->findChild<QComboBox*>("cbbHost");
    // An unknown host makes the test fail without a reason. The set after it shows nothing and
    // leaves the site and the path as they were.
    host->setCurrentText("no-such-host");
    window->btnConnectTestClick();
    EXPECT_EQ(dialogs.messages().back(), "无法连接指定的数据库");
    const auto shownBefore = dialogs.shown.size();
    window->btnSetClick();
    EXPECT_EQ(dialogs.shown.size(), shownBefore);  // a failed set says nothing
    EXPECT_EQ(data->DataSiteText, "本机");
    EXPECT_EQ(data->acData.path(), folder + "Korvane.dat");
    // The window is hidden after a set whether or not it succeeded.
    EXPECT_FALSE(window->isVisible());

    w->N10Click();  // the same window again, with the texts last typed
    EXPECT_EQ(w->findChild<app::TfrmData*>("frmData"), window);
    EXPECT_EQ(host->currentText(), "no-such-host");
    // A numeric address is reported as the network site, and the path resolves into the redirected
    // home folder's share.
    host->setCurrentText("127.0.0.1");
    window->btnSetClick();
    EXPECT_EQ(data->DataSiteText, "网络");
    EXPECT_EQ(data->acData.path(), dir.path().string() + "/CrcData/Korvane.dat");
    // The site label is refreshed on paint, so the new site appears only after this call.
    w->FormPaint();
    EXPECT_EQ(child<QLabel>(*w, "lblDataSite")->text(), "网络");
    qputenv("HOME", home);
}

}  // namespace
