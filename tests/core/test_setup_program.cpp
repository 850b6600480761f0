// The setup program never leaves a half-made installation behind: a failing
// command removes what it made and leaves an existing installation as it was.
#include "ProgramWaits.h"
#include "TestInstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Runs the setup program as a separate process and judges it by its exit code, its error text and
// the files it leaves. Each test works in its own temporary folder: writeFile() supplies the
// archives, setup() runs one command, and snapshot() lets two states of an installation be
// compared. The failing commands come before a successful one on the same target, so anything left
// behind would show up as a difference or block the later run. The code starts at -1, a value the
// tests never expect.
struct SetupRun {
    int code = -1;
    QString err;
};

// Runs one command to its end, waiting at most 120 seconds. A crash is reported as -1, so it
// cannot pass for the ordinary failure code 1. Every run also expects an empty sanitizer report in
// the error output, even where the command itself is meant to fail.
SetupRun setup(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORV_SETUP_PROGRAM), args);
    p.waitForFinished(120000);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(test::sanitizerReport(err), QString()) << err.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, err};
}

// Replaces a file that already exists, which one test uses to damage a database. The file is
// closed when f goes out of scope, before the caller hands the path to another process.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Three municipalities in the archive's own format.
QByteArray smallArchive() {
    return "\xEF\xBB\xBF\"ID\",\"DATAISTITUZIONE\",\"DATACESSAZIONE\",\"CODISTAT\",\"CODCATASTALE\",\"DENOMINAZIONE_IT\","
           "\"STATO\",\"SIGLAPROVINCIA\"\n"
           "1,\"1924-11-14\",\"9999-12-31\",\"028001\",\"A001\",\"ABANO TERME\",\"A\",\"PD\"\n"
           "2,\"1861-03-17\",\"9999-12-31\",\"001001\",\"A074\",\"AGLIÈ\",\"A\",\"TO\"\n"
           "3,\"1861-03-17\",\"9999-12-31\",\"058091\",\"H501\",\"ROMA\",\"A\",\"RM\"\n";
}

// Every file below folder; the settings file with its bytes (the databases
// change their header pages at every opening).
QStringList snapshot(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The directory iterator promises no order, so the names are sorted before two snapshots can
    // be compared. The hash is added afterwards and so stays the last element.
    out.sort();
    QFile ini(QDir(folder).filePath(QStringLiteral("orvantia.ini")));
    ini.open(QIODevice::ReadOnly);
    out << QString::fromLatin1(QCryptographicHash::hash(ini.readAll(), QCryptographicHash::Sha256).toHex());
    return out;
}

} // namespace

TEST(SetupProgram, FailedDemoLeavesNothingAndASecondRunSucceeds) {
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("nuova/demo"));
    // An archive that is not the municipality archive fails after the
    // databases have been made.
    const QString bad = writeFile(root.filePath(QStringLiteral("altro.csv")), "a,b,c\n1,2,3\n");
    const QString missing = root.filePath(QStringLiteral("manca.csv"));
    // Both runs use the same target, and so does the good run after the loop: a leftover of one
    // attempt would meet the next.
    for (const QString& archive : {missing, bad}) {
        const SetupRun r = setup({QStringLiteral("demo"), target, QStringLiteral("--comuni"), archive});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Errore: "))) << r.err.toStdString();
        // The first letter is left out so that the text matches with a capital or a small A.
        EXPECT_TRUE(r.err.contains(QStringLiteral("rchivio dei comuni"))) << r.err.toStdString();
        // Only the test's own file may remain. The parent folder "nuova" must be gone as well, and
        // Hidden makes a leftover with a dot name count too.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("altro.csv")});
    }

    const QString good = writeFile(root.filePath(QStringLiteral("comuni.csv")), smallArchive());
    SetupRun r = setup({QStringLiteral("demo"), target, QStringLiteral("--comuni"), good});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Nothing may stand beside the finished folder, such as a working copy under another name.
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("nuova"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("demo")});
    r = setup({QStringLiteral("check"), target, QStringLiteral("--number"), QStringLiteral("100")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

TEST(SetupProgram, ExistingInstallationIsLeftUntouched) {
    QTemporaryDir root;
    const QString good = writeFile(root.filePath(QStringLiteral("comuni.csv")), smallArchive());
    const QString target = root.filePath(QStringLiteral("inst"));
    ASSERT_EQ(setup({QStringLiteral("demo"), target, QStringLiteral("--comuni"), good}).code, 0);
    // Taken after the successful run, this is the state that each refused command below must
    // leave.
    const auto before = snapshot(target);

    SetupRun r = setup({QStringLiteral("create"), target, QStringLiteral("--comuni"), good});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("c'è già un'installazione"))) << r.err.toStdString();

    // An account that exists, and one whose insert fails after its
    // databases were made (the user name is taken): nothing stays.
    const QStringList common = {QStringLiteral("--name"), QStringLiteral("Cantina"), QStringLiteral("--password"),
                                QStringLiteral("segreta-1")};
    r = setup(QStringList{QStringLiteral("add-account"), target, QStringLiteral("--number"), QStringLiteral("100"),
                          QStringLiteral("--user"), QStringLiteral("altro")} + common);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("L'account 100 esiste già"))) << r.err.toStdString();
    // Number 120 is free but the user "demo" is taken, so this run gets further than the one
    // before and has more to undo.
    r = setup(QStringList{QStringLiteral("add-account"), target, QStringLiteral("--number"), QStringLiteral("120"),
                          QStringLiteral("--user"), QStringLiteral("demo")} + common);
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("db_clienti/120"))));
    // Compares the whole file list and the settings file's hash, so one check covers all three
    // refused commands.
    EXPECT_EQ(snapshot(target), before);

    // The same account with a free user name is added.
    r = setup(QStringList{QStringLiteral("add-account"), target, QStringLiteral("--number"), QStringLiteral("120"),
                          QStringLiteral("--user"), QStringLiteral("rossi")} + common);
    // Number 120 works now, which also shows that the failed attempt left nothing that reserves
    // it.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(setup({QStringLiteral("check"), target, QStringLiteral("--number"), QStringLiteral("120")}).code, 0);
}

TEST(SetupProgram, CheckFindsAnIncompleteInstallation) {
    QTemporaryDir root;
    const QString good = writeFile(root.filePath(QStringLiteral("comuni.csv")), smallArchive());
    const QString target = root.filePath(QStringLiteral("inst"));
    // "create" makes the installation without an account, unlike "demo". The plain check therefore
    // passes, while the one that asks for account 100 fails.
    ASSERT_EQ(setup({QStringLiteral("create"), target, QStringLiteral("--comuni"), good}).code, 0);
    EXPECT_EQ(setup({QStringLiteral("check"), target}).code, 0);
    // No demo account yet.
    SetupRun r = setup({QStringLiteral("check"), target, QStringLiteral("--number"), QStringLiteral("100")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("L'account 100 non esiste"))) << r.err.toStdString();
    // A damaged reference database.
    writeFile(QDir(target).filePath(QStringLiteral("COMUNI.FDB")), "non un database");
    // No account number is given, so the damaged reference database alone has to make the check
    // fail.
    r = setup({QStringLiteral("check"), target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("database di riferimento"))) << r.err.toStdString();
    // No installation at all.
    EXPECT_EQ(setup({QStringLiteral("check"), root.filePath(QStringLiteral("vuota"))}).code, 1);
}

} } // namespace ORV_FILE_NS
