// The program and the administration program open the same embedded files
// at once (every process of an installation runs Firebird as SuperClassic).
#include "ProgramWaits.h"
#include "TestInstallation.h"

#include "data/DBData.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(SharedFiles, SetupWritesWhileTheProgramHoldsTheDatabases) {
    test::TestInstallation inst;
    inst.connectAccount();
    // The program holds the account database open, inside a transaction too.
    MDBData().startTransaction(DbRole::Account);
    ASSERT_EQ(MDBData().scalar(DbRole::Account, QStringLiteral("SELECT COUNT(*) FROM SUPERVISOR")).toInt(), 0);

    QProcess setup;
    setup.start(QStringLiteral(ORV_SETUP_PROGRAM),
                {QStringLiteral("add-supervisor"), inst.folder(), QStringLiteral("--id"), QStringLiteral("9"),
                 QStringLiteral("--name"), QStringLiteral("Assistenza"), QStringLiteral("--password"), QStringLiteral("x-1")});
    ASSERT_TRUE(setup.waitForFinished(test::programWaitMs(60000)));
    EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    MDBData().commit(DbRole::Account);

    // The row written by the other process is seen by this one.
    EXPECT_EQ(MDBData().scalar(DbRole::Account, QStringLiteral("SELECT NOME_BREVE FROM SUPERVISOR WHERE ID = 9")).toString(),
              QStringLiteral("Assistenza"));
}

} } // namespace ORV_FILE_NS
