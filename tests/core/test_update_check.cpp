// The login's version check and update download against a local HTTPS server.
#include "../net/LocalServers.h"
#include "TestInstallation.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "core/LoginLogic.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test::net;

namespace {

// Each test publishes files into root, starts a local server on that folder and lets LoginLogic
// talk to it through the scratch installation's settings. The server is a local of the test body,
// so it is gone before root is deleted.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the certificates no HTTPS test can work; a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(TestCerts::instance().ok);
        prompter = test::scriptedPrompter();
        // Makes the client accept the certificate that the local server presents.
        inst.set(QStringLiteral("Web/CAFile"), TestCerts::instance().ca());
        QDir(root.path()).mkpath(QStringLiteral("aggiornamenti"));
    }
    // Opening with WriteOnly truncates the file, so the same name can be published again while the
    // server runs. The parent folder must already exist, which is why SetUp makes aggiornamenti.
    void publish(const QString& rel, const QByteArray& bytes) {
        QFile f(QDir(root.path()).filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<LocalServer> start() {
        auto s = std::make_unique<LocalServer>(QStringList{QStringLiteral("http"), QStringLiteral("--cert"),
                                                           TestCerts::instance().cert(QStringLiteral("good")),
                                                           QStringLiteral("--key"), TestCerts::instance().key(QStringLiteral("good")),
                                                           QStringLiteral("--root"), root.path()});
        // The address is known only once the server exists. This also replaces any address set
        // earlier, so a test that wants another one must set it after start().
        inst.set(QStringLiteral("Web/UpdateServer"), s->url(QStringLiteral("https")));
        return s;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    ScratchInstallation inst;
    QTemporaryDir root;
};

} // namespace

TEST_F(UpdateTest, VersionCheckAgainstTheServer) {
    const QString installed = LoginLogic::firstThreeParts(FileVersion());
    // Builds the installed version with a different fourth part: an installed 1.2.3 is answered
    // with 1.2.3.99. Only three parts count, so the program is up to date.
    publish(QStringLiteral("status"), QStringLiteral(R"({"esito":"OK","clientVersion":"%1.99"})").arg(installed).toUtf8());
    auto server = start();
    ASSERT_TRUE(server->running());
    LoginLogic::VersionCheck v = LoginLogic().checkVersion();
    ASSERT_TRUE(v.reached) << v.error.toStdString();
    EXPECT_EQ(v.state, LoginLogic::UpdateState::On);
    EXPECT_EQ(v.notice, QStringLiteral("IL PROGRAMMA E' AGGIORNATO"));

    publish(QStringLiteral("status"), QByteArray(R"({"esito":"OK","clientVersion":"99.0.0.1"})"));
    v = LoginLogic().checkVersion();
    EXPECT_EQ(v.state, LoginLogic::UpdateState::Off);
    EXPECT_EQ(v.notice, QStringLiteral("DISP. NUOVI AGGIORNAMENTI 99.0.0"));
}

TEST_F(UpdateTest, UnreachableOrUntrustedServerIsNotReached) {
    // Nothing listens on this port, so the connection itself fails. It has to come before start(),
    // which sets the address again.
    inst.set(QStringLiteral("Web/UpdateServer"), QStringLiteral("https://127.0.0.1:%1").arg(closedPort()));
    EXPECT_FALSE(LoginLogic().checkVersion().reached);
    auto server = start();
    inst.set(QStringLiteral("Web/CAFile"), QString());  // self-signed certificate, not trusted
    const auto v = LoginLogic().checkVersion();
    EXPECT_FALSE(v.reached);
    EXPECT_FALSE(v.error.isEmpty());
}

TEST_F(UpdateTest, ErrorStatusIsNoAnswer) {
    auto server = start();
    ASSERT_TRUE(server->running());
    // No "status" published: the server answers 404.
    LoginLogic::VersionCheck v = LoginLogic().checkVersion();
    EXPECT_FALSE(v.reached);
    // The status code must reach the error text, so that a missing page can be told from a failed
    // connection.
    EXPECT_TRUE(v.error.contains(QStringLiteral("404"))) << v.error.toStdString();
    EXPECT_NE(v.notice, QStringLiteral("VERSIONE CARICATA NON VERIFICABILE"));
    // A server fault with an error page (which even says "OK") is no answer either.
    inst.set(QStringLiteral("Web/UpdateServer"), server->url(QStringLiteral("https")) + QStringLiteral("/fault"));
    v = LoginLogic().checkVersion();
    EXPECT_FALSE(v.reached);
    EXPECT_TRUE(v.error.contains(QStringLiteral("500"))) << v.error.toStdString();
}

TEST_F(UpdateTest, DownloadRunsTheUpdaterOnlyForTheRightFile) {
    const QByteArray setup(5000, 'x');
    publish(QStringLiteral("aggiornamenti/orvantiasetup.exe"), setup);
    // The usual checksum file layout: the hex digits, two spaces and the file name. The download
    // has to pick out the digits alone.
    publish(QStringLiteral("aggiornamenti/orvantiasetup.exe.sha256"), crypto::sha256(setup).toHex() + "  orvantiasetup.exe\n");
    auto server = start();
    QStringList started;
    LoginLogic l;
    // Replaces the real launch, so no program is started. It records the program and its
    // arguments, and returning true reports a successful start.
    l.startUpdater = [&](const QString& program, const QStringList& args) {
        started << program << args;
        return true;
    };
    ASSERT_TRUE(l.downloadVersion(QStringLiteral("OrvantiaSetup.exe"), QString()));
    // The published names are lower case, but the local copy keeps the name exactly as it was
    // passed.
    const QString dest = inst.path(QStringLiteral("Tmp/OrvantiaSetup.exe"));
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), setup);
    EXPECT_EQ(started.last(), QStringLiteral("--nf=OrvantiaSetup.exe"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Aggiornamento Scaricato.\r\nIL PROGRAMMA SARA' RIAVVIATO"));
}

TEST_F(UpdateTest, BadDownloadsLeaveNoFileAndRunNothing) {
    struct Case {
        QByteArray body;
        bool goodSum;
    };
    // The first body comes with a checksum that does not match. The second has the right checksum
    // but only 100 bytes, and is refused as well: a matching sum alone is not enough.
    const QList<Case> cases = {{QByteArray(5000, 'y'), false}, {QByteArray(100, 'z'), true}};
    auto server = start();
    for (const Case& c : cases) {
        publish(QStringLiteral("aggiornamenti/orvantiasetup.exe"), c.body);
        publish(QStringLiteral("aggiornamenti/orvantiasetup.exe.sha256"),
                c.goodSum ? crypto::sha256(c.body).toHex() : QByteArray(64, '0'));
        bool ran = false;
        LoginLogic l;
        // Assigns and returns in one expression: a launch would be noted and reported as
        // successful.
        l.startUpdater = [&](const QString&, const QStringList&) { return ran = true; };
        EXPECT_FALSE(l.downloadVersion(QStringLiteral("OrvantiaSetup.exe"), QString()));
        EXPECT_FALSE(ran);
        // A rejected download must not stay in Tmp, where it could be taken for a good one.
        EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("Tmp/OrvantiaSetup.exe"))));
        EXPECT_EQ(prompter->lastMessage(),
                  QStringLiteral("L'Aggiornamento NON E' ANDATO A BUON FINE.\r\nRIPROVARE O CONTATTARE L'ASSISTENZA"));
    }
}

TEST_F(UpdateTest, AnUpdateComesOnlyOverHttpsAndWithinItsSize) {
    const QByteArray setup(2000, 's');
    // File and checksum agree, so in the first half the plain HTTP address is the only reason left
    // for a refusal.
    publish(QStringLiteral("aggiornamenti/orvantiasetup.exe"), setup);
    publish(QStringLiteral("aggiornamenti/orvantiasetup.exe.sha256"), crypto::sha256(setup).toHex());
    auto server = start();
    bool ran = false;
    LoginLogic l;
    l.startUpdater = [&](const QString&, const QStringList&) { return ran = true; };
    // The same server over plain HTTP.
    inst.set(QStringLiteral("Web/UpdateServer"), server->url(QStringLiteral("http")));
    EXPECT_FALSE(l.downloadVersion(QStringLiteral("OrvantiaSetup.exe"), QString()));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("Tmp/OrvantiaSetup.exe"))));
    // Searches all the messages, since the one with the reason need not be the last.
    EXPECT_TRUE(prompter->messages.join(QLatin1Char('\n')).contains(QStringLiteral("solo da un indirizzo HTTPS")));

    // A checksum file far larger than a checksum is not one.
    inst.set(QStringLiteral("Web/UpdateServer"), server->url(QStringLiteral("https")));
    // 64 hex digits and 10,000 spaces make 10,064 bytes. The right checksum stands at the
    // beginning, so it is the size that must be refused.
    publish(QStringLiteral("aggiornamenti/orvantiasetup.exe.sha256"), crypto::sha256(setup).toHex() + QByteArray(10000, ' '));
    EXPECT_FALSE(l.downloadVersion(QStringLiteral("OrvantiaSetup.exe"), QString()));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("Tmp/OrvantiaSetup.exe"))));
}

} } // namespace ORV_FILE_NS
