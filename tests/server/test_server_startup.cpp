// Start-up against a real Firebird server over TCP: the way several
// computers share one installation. The CI script starts the server and
// passes its address; elsewhere the test is skipped.
#include "ColumnLimits.h"
#include "TestInstallation.h"

#include "base/Installation.h"
#include "core/LoginLogic.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// Stands in for the start-up window so that Startup can run with no user: progress is dropped, the
// login answers itself, and the last server label is kept for the test to compare.
class LoginView : public StartupView {
public:
    QString label;
    void progress(const QString&, int) override {}
    // The credentials have to match the username and password of the account the test adds below.
    bool runLogin() override { return LoginLogic().controllaAccesso(QStringLiteral("srvuser"), QStringLiteral("srv-pass-1")); }
    void setServerLabel(const QString& text) override { label = text; }
};
} // namespace

TEST(ServerStartup, AccountOnAFirebirdServer) {
    const QString host = qEnvironmentVariable("ORVANTIA_TEST_FB_HOST");
    // Without a host the test counts as skipped; once a host is given, a missing data directory is
    // a failure instead.
    if (host.isEmpty())
        GTEST_SKIP() << "nessun server Firebird di prova (ORVANTIA_TEST_FB_HOST)";
    const int port = qEnvironmentVariableIntValue("ORVANTIA_TEST_FB_PORT");
    const QString password = qEnvironmentVariable("ORVANTIA_TEST_FB_PASSWORD");
    const QString dataDir = qEnvironmentVariable("ORVANTIA_TEST_FB_DIR");
    ASSERT_FALSE(dataDir.isEmpty());
    auto prompter = test::scriptedPrompter();
    // Connections and session are process-wide, so both are cleared before the new installation
    // becomes the current one.
    DBData::shutdown();
    Session::reset();

    QTemporaryDir folder;
    Installation::setCurrent(folder.path());
    Installation& inst = Installation::current();
    // The databases go in the server's data directory, not in the temporary folder, so a
    // millisecond stamp in each file name keeps one run from meeting the files of another.
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
    inst.setValue(QStringLiteral("Production/Host"), host);
    inst.setValue(QStringLiteral("Production/Port"), port);
    inst.setValue(QStringLiteral("Production/Password"), password);
    inst.setValue(QStringLiteral("Databases/AccountDB"), QDir(dataDir).filePath(QStringLiteral("ACCOUNT_DB_%1.FDB").arg(tag)));
    inst.setValue(QStringLiteral("Databases/ReferenceDB"), QDir(dataDir).filePath(QStringLiteral("COMUNI_%1.FDB").arg(tag)));
    // createInstallation is handed only the folder's path, so the settings are written out before
    // it runs.
    inst.sync();
    Installer::createInstallation(folder.path());

    Installer::AccountSpec acct;
    acct.number = 321;
    acct.shortName = QStringLiteral("Cantina Server");
    acct.username = QStringLiteral("srvuser");
    acct.password = QStringLiteral("srv-pass-1");
    acct.server.host = host;
    acct.server.port = port;
    acct.server.user = QStringLiteral("SYSDBA");
    acct.server.password = password;
    acct.server.path = QDir(dataDir).filePath(QStringLiteral("321-%1-main.fdb").arg(tag));
    Installer::addAccount(folder.path(), acct);

    LoginView view;
    Startup s(view);
    // On failure the messages collected by the scripted prompter are printed, joined by a bar.
    ASSERT_TRUE(s.run({})) << prompter->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Session::current().accountUtente, 321);
    EXPECT_EQ(view.label, QStringLiteral("TCPIP M.PROD S.PROD"));
    EXPECT_TRUE(MDBData().isConnected(DbRole::Storage));
    // Shows that the main database is reached through the server and not through the embedded
    // engine.
    EXPECT_FALSE(MDBData().params(DbRole::Main).embedded());
    EXPECT_GE(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(), 0);
    s.firstShow();
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ACCOUNT WHERE ID = 321")).toInt(), 1);

    // Every column kind's limits written every way, over the wire as on the
    // embedded engine.
    test::LimitsTable::create();
    test::LimitsTable::expectEveryLimitKeptEveryWay();
    // Closes the connections while the temporary folder still exists; it is removed when the test
    // returns.
    DBData::shutdown();
}

} } // namespace ORV_FILE_NS
