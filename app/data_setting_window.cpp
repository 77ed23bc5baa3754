/*
 * Builds a two-tab dialog, a shared-folder page and a database-server page, and repoints the
 * program's shared connection from whichever tab is current. The test button opens a throwaway
 * connection through the same helpers, so it runs the program-file check without touching acData.
 * The set button repoints acData itself, records a site label in the data module and calls back so
 * the main window can redraw. Server fields other than the password are read from the user's
 * settings at construction and written back whenever a URI is built.
 */
#include "app/data_setting_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

#include "app/share_path.h"
#include "db/names.h"
#include "db/server_uri.h"

namespace app {

namespace {

// An editable combo seeded with one entry, so the default is both listed and shown while the user
// may type another.
QComboBox* editableList(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItem(text);
    box->setCurrentText(text);
    box->setMinimumContentsLength(18);
    return box;
}

// What the server boxes keep between runs; never the password.
constexpr const char* kServerKeys[] = {"server/host", "server/port", "server/database", "server/user"};

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

TfrmData::TfrmData(TdmData& data, widgets::DialogService& dialogs,
                   std::function<void()> siteChanged, QWidget* parent)
    : QDialog(parent), data_(data), dialogs_(dialogs), siteChanged_(std::move(siteChanged)) {
    setObjectName("frmData");
    setWindowTitle(QStringLiteral("远程数据库配置"));
    cbbHost = editableList(this, "cbbHost", "127.0.0.1");
    cbbPath = editableList(this, "cbbPath", "\\CrcData\\");
    cbbFile = editableList(this, "cbbFile", QString::fromUtf8(db::kDataFileName.data(),
                                                               db::kDataFileName.size()));
    btnConnectTest = new QPushButton(QStringLiteral("测试连接&T"), this);
    btnConnectTest->setObjectName("btnConnectTest");
    btnSet = new QPushButton(QStringLiteral("完成设置&S"), this);
    btnSet->setObjectName("btnSet");
    connect(btnConnectTest, &QPushButton::clicked, this, [this] { btnConnectTestClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });

    // Read once, when the dialog is built; a missing key gives "localhost" and port "5432", or an
    // empty box for the database and user.
    const QSettings settings;
    edtServerHost = lineEdit(this, "edtServerHost", settings.value(kServerKeys[0], "localhost").toString());
    edtServerPort = lineEdit(this, "edtServerPort", settings.value(kServerKeys[1], "5432").toString());
    edtServerDatabase = lineEdit(this, "edtServerDatabase", settings.value(kServerKeys[2]).toString());
    edtServerUser = lineEdit(this, "edtServerUser", settings.value(kServerKeys[3]).toString());
    edtServerPassword = lineEdit(this, "edtServerPassword", {});
    edtServerPassword->setEchoMode(QLineEdit::Password);

    auto* folderPage = new QWidget;
    auto* form = new QFormLayout(folderPage);
    form->addRow(QStringLiteral("主机："), cbbHost);
    form->addRow(QStringLiteral("共享目录："), cbbPath);
    form->addRow(QStringLiteral("数据文件："), cbbFile);
    auto* serverPage = new QWidget;
    auto* serverForm = new QFormLayout(serverPage);
    serverForm->addRow(QStringLiteral("服务器："), edtServerHost);
    serverForm->addRow(QStringLiteral("端口："), edtServerPort);
    serverForm->addRow(QStringLiteral("数据库："), edtServerDatabase);
    serverForm->addRow(QStringLiteral("用户："), edtServerUser);
    serverForm->addRow(QStringLiteral("密码："), edtServerPassword);
    tabSite = new QTabWidget(this);
    tabSite->setObjectName("tabSite");
    tabSite->addTab(folderPage, QStringLiteral("共享文件夹"));
    tabSite->addTab(serverPage, QStringLiteral("数据库服务器"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConnectTest);
    buttons->addWidget(btnSet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabSite);
    layout->addLayout(buttons);
}

// Host and share path are trimmed and handed to resolveShare with the current share environment,
// which decides how they become a folder.
std::string TfrmData::chosenFolder() const {
    return resolveShare(cbbHost->currentText().trimmed().toStdString(),
                        cbbPath->currentText().trimmed().toStdString(), currentShareEnvironment());
}

// A typed file name is honoured; an empty box means the usual data file.
std::string TfrmData::chosenFile() const {
    const QString typed = cbbFile->currentText().trimmed();
    return typed.isEmpty() ? std::string(db::kDataFileName) : typed.toStdString();
}

// Index 1 is the second tab added, the server page; reordering the tabs would change what this
// answers.
bool TfrmData::serverChosen() const { return tabSite->currentIndex() == 1; }

std::string TfrmData::chosenServer() const {
    // The order of `kept` must match kServerKeys, since both are walked by the same index. The
    // settings are written even when the URI later fails to connect.
    const QLineEdit* kept[] = {edtServerHost, edtServerPort, edtServerDatabase, edtServerUser};
    QSettings settings;
    for (std::size_t i = 0; i < std::size(kept); ++i)
        settings.setValue(kServerKeys[i], kept[i]->text().trimmed());
    return db::serverUri({edtServerHost->text().trimmed().toStdString(),
                          edtServerPort->text().trimmed().toStdString(),
                          edtServerDatabase->text().trimmed().toStdString(),
                          edtServerUser->text().trimmed().toStdString(),
                          edtServerPassword->text().toStdString()});
}

void TfrmData::btnConnectTestClick() {
    db::Connection probe;  // the shared connection stays as it is, whatever the outcome
    if (serverChosen()) {
        // Only the server helper reports why it failed, so only this message carries a reason
        // after the fixed text.
        const std::string refusal = ConnectToServer(probe, chosenServer());
        dialogs_.information(this, widgets::kMessageTitle,
                             refusal.empty() ? QStringLiteral("指定数据库连接成功")
                                             : QStringLiteral("无法连接指定的数据库：") +
                                                   QString::fromStdString(refusal));
        return;
    }
    const bool ok = ConnectToDataFile(probe, chosenFolder(), chosenFile());
    dialogs_.information(this, widgets::kMessageTitle,
                         ok ? QStringLiteral("指定数据库连接成功")
                            : QStringLiteral("无法连接指定的数据库"));
}

void TfrmData::btnSetClick() {
    // acData is closed first so each branch starts from a closed connection. serverChosen() is
    // asked in both branches, so a failed server connect falls to the local fallback rather than
    // into the file branch.
    data_.acData.close();
    if (serverChosen() && ConnectToServer(data_.acData, chosenServer()).empty()) {
        data_.DataSiteText = "服务器";
    } else if (!serverChosen() && ConnectToDataFile(data_.acData, chosenFolder(), chosenFile())) {
        data_.DataSiteText = "网络";
    } else {
        // The label and the connection never disagree: a failed set goes back to the
        // local file.
        data_.RestoreLocalConnection();
        data_.DataSiteText = "本机";
    }
    // The callback runs after every set, including a fallback to the local file, so the caller
    // hears of each change of site.
    if (siteChanged_) siteChanged_();
    close();
}

}  // namespace app
