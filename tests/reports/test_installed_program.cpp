// cmake --install puts the program where a Debian desktop program keeps its
// files, and the installed programs work from there without the sources.
#include "ProgramWaits.h"
#include "ReportTestSupport.h"
#include "TestInstallation.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

// Installs the built program into a temporary prefix and follows it through to a printed page.
// Each stage feeds the next: the install gives the setup program, setup makes the demo folder, and
// both the running program and the final report use that folder. The order therefore matters, and
// the ASSERT checks stop the test where a later stage would have nothing to work on. Everything
// written goes under one temporary directory, which is removed when the test ends.
TEST(InstalledProgram, RunsFromAnInstallPrefixAndPrints) {
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("usr"));
    QProcess install;
    install.start(QStringLiteral(ORV_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(ORV_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    // The exit code means something only once the process has ended, so the wait (two minutes at
    // most) comes first.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QDir p(prefix);
    for (const char* f : {"bin/orvantia", "bin/orvantia-setup", "share/applications/orvantia.desktop",
                          "share/icons/hicolor/256x256/apps/orvantia.png", "share/orvantia/reports/SuperficiSintetico.rtm",
                          "share/orvantia/ProgramImages/IconeProgramma/Calverra.png",
                          "share/orvantia/data/comuni/ANPR_archivio_comuni.csv"})
        EXPECT_TRUE(QFileInfo::exists(p.filePath(QString::fromLatin1(f)))) << f;

    // A layout that only the installed copy has shows where setup takes them from.
    ASSERT_TRUE(QFile::copy(p.filePath(QStringLiteral("share/orvantia/reports/SuperficiSintetico.rtm")),
                            p.filePath(QStringLiteral("share/orvantia/reports/ProvaInstallata.rtm"))));
    const QString demo = root.filePath(QStringLiteral("demo"));
    QProcess setup;
    setup.start(p.filePath(QStringLiteral("bin/orvantia-setup")), {QStringLiteral("demo"), demo});
    ASSERT_TRUE(setup.waitForFinished(300000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(demo).filePath(QStringLiteral("Reports/ProvaInstallata.rtm"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(demo).filePath(QStringLiteral("ProgramImages/IconeProgramma/Calverra.png"))));

    // The installed program starts on the demo (it waits at the login) and
    // ends cleanly when the session ends.
    QProcess program;
    // setProcessEnvironment replaces the whole environment, so the two variables are added to a
    // copy of the current one; otherwise the program would lose PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVANTIA_HOME"), demo);
    program.setProcessEnvironment(env);
    // A relative path then resolves inside the temporary directory, not in the folder the test was
    // started from.
    program.setWorkingDirectory(root.path());
    program.start(p.filePath(QStringLiteral("bin/orvantia")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Here a timeout is the good result: false after 4 seconds means the program is still running.
    EXPECT_FALSE(program.waitForFinished(4000)) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(test::programWaitMs(15000)));
    // On Unix terminate() sends SIGTERM; a process killed by the signal would report CrashExit, so
    // NormalExit shows that the program handled it and left by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Read after the end, so that what is written during shutdown is included.
    const QString programErr = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(test::sanitizerReport(programErr), QString()) << programErr.toStdString();

    // A report printed from the installation's layouts.
    auto layout = std::make_shared<ReportLayout>(
        ReportLayout::loadFile(QDir(demo).filePath(QStringLiteral("Reports/ProvaInstallata.rtm"))));
    ReportData data;
    data.add(QStringLiteral("dbpSuperfici"), test::samplePlots());
    data.parameters = {{"INTESTAZIONE", QStringLiteral("Azienda Agricola Demo")},
                       {"FILTRO", QStringLiteral("RIEPILOGO SUPERFICI MQ")}};
    const QString pdf = root.filePath(QStringLiteral("superfici.pdf"));
    ASSERT_TRUE(ReportEngine::toPdf(ReportEngine::render(layout, data), pdf));
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Azienda Agricola Demo"))) << text.toStdString();
    // This name is in neither parameter above, so finding it does not depend on them, unlike the
    // heading.
    EXPECT_TRUE(text.contains(QStringLiteral("Vigna del Pozzo"))) << text.toStdString();
}

} } // namespace ORV_FILE_NS
