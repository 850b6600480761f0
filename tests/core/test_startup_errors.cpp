// The program started where there is no usable installation: one message
// that names the folder and the file and points to orvantia-setup, a
// non-zero exit, and nothing made on disk.
#include "ProgramWaits.h"
#include "TestInstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Walks all levels below the folder, hidden entries included, and keeps relative paths.
// QDirIterator promises no order, so the list is sorted; otherwise two snapshots of the same tree
// could differ under ==.
QStringList tree(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// An exitCode of -1 means there was no normal exit: the program never started, or a signal ended
// it.
struct ProgramRun {
    int exitCode = -1;
    QString err;
};

// Starts the program and waits for its message; the message box is then
// closed the way a desktop session's end closes it (SIGTERM).
ProgramRun startProgram(const QString& workDir, const std::function<void(QProcessEnvironment&)>& env) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A value inherited from the developer's shell would decide the outcome, so it goes before env
    // runs. After that, only the callback says whether the variable exists.
    e.remove(QStringLiteral("ORVANTIA_HOME"));
    env(e);
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(ORV_PROGRAM), {});
    ProgramRun r;
    if (!p.waitForStarted(test::programWaitMs(10000)))
        return r;
    QByteArray err;
    // Stops as soon as the setup program's name is seen or the process ends. With a wait factor of
    // 1 the limit is 120 rounds of at most 250 ms, about 30 seconds.
    for (int i = 0; i < 120 * test::kProgramWaitFactor && !err.contains("orvantia-setup") && p.state() == QProcess::Running; ++i) {
        p.waitForReadyRead(250);
        err += p.readAllStandardError();
    }
    if (p.state() == QProcess::Running)
        p.terminate();
    // A program that does not react to the terminate request is killed, and the second wait lets
    // it end before the QProcess is destroyed.
    if (!p.waitForFinished(test::programWaitMs(15000))) {
        p.kill();
        p.waitForFinished();
    }
    // Text written after the loop's last read is still buffered here; without this read the end of
    // the message could be lost.
    err += p.readAllStandardError();
    // exitCode() means something only after a normal exit, so a crash or a kill is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(err);
    // A sanitizer report in the output fails the calling test, whatever that test checks
    // afterwards.
    EXPECT_EQ(test::sanitizerReport(r.err), QString()) << r.err.toStdString();
    return r;
}

} // namespace

TEST(StartupErrors, NoInstallationGivesOneMessageAndCreatesNothing) {
    struct Case {
        const char* name;
        // Prepares the folder and says where ORVANTIA_HOME points (null: unset, "": empty).
        std::function<const char*(const QString& dir)> prepare;
        const char* says;
    };
    // ASSERT_TRUE needs a function that returns void, and it leaves only this lambda: the case
    // would still run, with the failure recorded.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Making orvantia.ini a folder gives a name that exists but cannot be read as a file. The
    // binary case passes its length, 7, because the bytes contain zeros, and its literal is split
    // so that the E is not taken into the hex escape.
    const Case cases[] = {
        {"cartella inesistente", [](const QString&) { return "manca"; }, "non esiste"},
        {"cartella vuota", [](const QString&) { return "."; }, "manca il file orvantia.ini"},
        {"variabile vuota", [](const QString&) { return ""; }, "ORVANTIA_HOME è vuota"},
        {"nessuna variabile", [](const QString&) { return static_cast<const char*>(nullptr); }, "manca il file orvantia.ini"},
        {"impostazioni illeggibili", [](const QString& d) { QDir(d).mkpath(QStringLiteral("orvantia.ini")); return "."; },
         "non si può leggere"},
        {"impostazioni binarie", [&](const QString& d) { write(d + QStringLiteral("/orvantia.ini"), QByteArray("\x7f" "ELF\0\0\x01", 7)); return "."; },
         "è danneggiato"},
        {"impostazioni senza database", [&](const QString& d) { write(d + QStringLiteral("/orvantia.ini"), "[Web]\nHost=x\n"); return "."; },
         "manca la voce Databases/AccountDB"},
        {"database degli account mancante",
         [&](const QString& d) { write(d + QStringLiteral("/orvantia.ini"), "[Databases]\nAccountDB=ACCOUNT_DB.FDB\n"); return "."; },
         "manca il database degli account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const char* home = c.prepare(dir.path());
        // Taken after prepare, so the files a case makes itself do not count as created by the
        // program.
        const QStringList before = tree(dir.path());
        // "manca" gives a path inside the temporary folder that does not exist. Null and "" both
        // give an empty homePath; the callback below tells them apart by testing home itself.
        const QString homePath = home && *home ? QDir(dir.path()).filePath(QString::fromUtf8(home)) : QString();
        const ProgramRun r = startProgram(dir.path(), [&](QProcessEnvironment& e) {
            if (home)
                e.insert(QStringLiteral("ORVANTIA_HOME"), homePath);
        });
        EXPECT_NE(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("orvantia-setup"))) << r.err.toStdString();
        // The message shows the cleaned path, so "." appears as the folder itself. With the
        // variable unset the working directory must be named, in either form, as a temporary
        // folder may be reached through a symbolic link.
        if (home && *home) {
            EXPECT_TRUE(r.err.contains(QDir::cleanPath(homePath))) << r.err.toStdString();
        } else if (!home) {
            EXPECT_TRUE(r.err.contains(QDir(dir.path()).canonicalPath()) || r.err.contains(dir.path())) << r.err.toStdString();
        }
        EXPECT_EQ(tree(dir.path()), before);
    }
}

TEST(StartupErrors, AccountDatabaseThatDoesNotOpen) {
    test::TestInstallation inst;
    {
        // The file keeps its name but holds 8192 letters, so it is present and yet no database.
        // The braces close it, which puts the bytes on disk before the program starts.
        QFile f(inst.path(QStringLiteral("ACCOUNT_DB.FDB")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    // A working directory apart from the installation, so anything the program leaves there shows
    // up in the last check.
    QTemporaryDir cwd;
    const ProgramRun r = startProgram(cwd.path(), [&](QProcessEnvironment& e) {
        e.insert(QStringLiteral("ORVANTIA_HOME"), inst.folder());
    });
    EXPECT_NE(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Il database degli account "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("ACCOUNT_DB.FDB")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("orvantia-setup")));
    // The engine's own words come as the detail line.
    EXPECT_TRUE(r.err.contains(QStringLiteral("\nDettaglio: "))) << r.err.toStdString();
    EXPECT_TRUE(tree(cwd.path()).isEmpty());
}

} } // namespace ORV_FILE_NS
