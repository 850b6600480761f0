// Files that change only with the commit: a program stopped before it
// leaves the old file as it was, and the next start removes what it left.
#include "toolkit/files/PendingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

const char* const kChildTarget = "ORV_PENDING_CHILD_TARGET";
const char* const kChildSource = "ORV_PENDING_CHILD_SOURCE";

} // namespace

// Run by the test below in a process of its own: copies the new file beside
// the document, as a confirmation does before its commit, and is killed
// there.
TEST(PendingFilesChild, CopiesAndIsKilledBeforeTheCommit) {
    if (!qEnvironmentVariableIsSet(kChildTarget))
        GTEST_SKIP() << "only as the child of KilledBeforeTheCommitLeavesTheOldFile";
    const QString pending = copyPending(qEnvironmentVariable(kChildSource), qEnvironmentVariable(kChildTarget));
    if (pending.isEmpty())
        std::_Exit(3);
    std::raise(SIGKILL);
}

TEST(PendingFiles, KilledBeforeTheCommitLeavesTheOldFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Images_DB/DOCUMENTI"));
    const QString target = dir.filePath(QStringLiteral("Images_DB/DOCUMENTI/100_1101_7_IMG1.pdf"));
    const QString source = dir.filePath(QStringLiteral("scelto.pdf"));
    write(target, "%PDF-1.4 vecchio");
    write(source, "%PDF-1.4 nuovo");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs its one test whatever shard of the program this is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kChildTarget), target);
    env.insert(QString::fromLatin1(kChildSource), source);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PendingFilesChild.CopiesAndIsKilledBeforeTheCommit")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed";

    EXPECT_EQ(contentOf(target), "%PDF-1.4 vecchio");
    EXPECT_TRUE(QFile::exists(pendingFileName(target)));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".prev")));

    // The next start removes what the killed program left, and only that.
    EXPECT_EQ(removeStalePendingFiles(dir.filePath(QStringLiteral("Images_DB"))), 1);
    EXPECT_FALSE(QFile::exists(pendingFileName(target)));
    EXPECT_EQ(contentOf(target), "%PDF-1.4 vecchio");

    // Confirmed: the new file takes the old one's place.
    const QString pending = copyPending(source, target);
    ASSERT_FALSE(pending.isEmpty());
    EXPECT_EQ(contentOf(target), "%PDF-1.4 vecchio");
    ASSERT_TRUE(swapInPending(pending, target));
    EXPECT_EQ(contentOf(target), "%PDF-1.4 nuovo");
    EXPECT_FALSE(QFile::exists(pending));
    EXPECT_TRUE(copyPending(dir.filePath(QStringLiteral("manca.pdf")), target).isEmpty());
}

} } // namespace ORV_FILE_NS
