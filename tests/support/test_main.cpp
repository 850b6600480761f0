// Common entry of every test program: headless Qt, Italian, Rome's clock,
// and a private Firebird configuration for the embedded databases.
#include "FreshStart.h"

#include "base/Crypto.h"
#include "base/Prompter.h"
#include "data/FirebirdAdmin.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/window/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every opening through the area registry is in a way its opener declares:
// a caller that opens an editor in a mode its area did not declare (and the
// screen walks therefore never open) fails the test program.
class DeclaredWays : public ::testing::Environment {
public:
    void TearDown() override {
        const QStringList undeclared = orv::AreaRegistry::takeUndeclaredOpenings();
        EXPECT_TRUE(undeclared.isEmpty()) << "aperture in un modo non dichiarato: "
                                          << undeclared.join(QStringLiteral("; ")).toStdString();
    }
};
// Each test starts from the state a run of the program starts from, whatever
// the test before it in the same process left (tests run in shards).
class FreshStart : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { orv::test::startAfresh(); }
};
} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Rome");
    qputenv("ORV_FB_ASYNC_WRITES", "1");
    // Prepared installations are shared by the test processes of one build.
    if (!qEnvironmentVariableIsSet("ORV_TEST_CACHE"))
        qputenv("ORV_TEST_CACHE", ORV_TEST_CACHE_DIR);
    orv::Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir fbConf(QDir::tempPath() + QStringLiteral("/orvantia-fb-XXXXXX"));
    orv::firebird::prepareEnvironment(fbConf.path());
    // Each test attaches fresh copies of small databases, five at a time, and
    // each attachment has a page cache of its own: a small one serves them,
    // where the engine's default (256 pages) costs every attachment the
    // memory it maps, fills and gives back. The engine reads this file at
    // its first attachment in the process.
    {
        QFile conf(QDir(fbConf.path()).filePath(QStringLiteral("firebird.conf")));
        if (!conf.open(QIODevice::Append) || conf.write("DefaultDbCachePages = 64\n") < 0)
            qFatal("firebird.conf dei test non scrivibile");
    }
    orv::Prompter::install(std::make_shared<orv::ScriptedPrompter>());
    // Password hashes of the tests need not resist an attacker.
    orv::crypto::testing::setPasswordIterations(1000);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DeclaredWays);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
