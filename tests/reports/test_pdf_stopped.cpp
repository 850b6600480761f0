// A print stopped while its PDF is written leaves the earlier file whole and
// nothing beside it (a file left by a filesystem that keeps every file named
// is removed by the next print in its folder, never one still being written
// nor a user's file of the same shape); a file the user may not write is
// refused as its folder would be.
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "toolkit/files/ReplacingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

namespace {

const char* const kChildTarget = "ORV_PDF_STOPPED_TARGET";
const char* const kChildNamed = "ORV_PDF_STOPPED_NAMED";
const QByteArray kBefore = "%PDF-1.4 la stampa di prima";

// A print of `pages` pages of rows.
RenderedReport longPrint(int pages) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Righe", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "font": {"family": "DejaVu Sans", "size": 8},
  "bands": {
    "pageHeader": {"height": 8, "elements": [{"type": "text", "x": 0, "y": 0, "w": 190, "h": 6, "text": "Lavori dell'anno"}]},
    "detail": {"height": 10, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 90, "h": 5, "field": "NOME"},
      {"type": "field", "x": 95, "y": 0, "w": 95, "h": 9, "field": "NOTA", "wrap": true}]}
  }
})")));
    auto rows = std::make_shared<MemoryRows>(QStringList{"NOME", "NOTA"});
    for (int i = 0; i < pages * 26; ++i)
        rows->addRow(QVariantList{QStringLiteral("Cantina %1 — Società Agricola").arg(i),
                                  QStringLiteral("Potatura %1 filari, %2,50 € all'ora").arg(i * 7).arg(i % 50)});
    ReportData data;
    data.main = rows;
    return ReportEngine::render(layout, data);
}

std::string contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void make(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a folder holds, hidden files too, as one text.
std::string entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(QStringLiteral(" | "))
        .toStdString();
}

// A file of the folder the process holds open for writing, and how many
// bytes it has (-1: none).
qint64 writtenInto(const QString& folder) {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        char to[4096];
        const ssize_t n = ::readlink(link.constData(), to, sizeof to - 1);
        if (n <= 0 || !QFile::decodeName(QByteArray(to, int(n))).startsWith(folder + QLatin1Char('/')))
            continue;
        struct stat st {};
        if (::stat(link.constData(), &st) == 0 && S_ISREG(st.st_mode) && (fcntl(fd.toInt(), F_GETFL) & O_ACCMODE) != O_RDONLY)
            return st.st_size;
    }
    return -1;
}

// Runs the child below with the target, the way it writes; true when it
// was killed while it wrote.
bool printKilled(const QString& target, bool named) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs its one test whatever shard of the program this is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kChildTarget), target);
    if (named)
        env.insert(QString::fromLatin1(kChildNamed), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PdfStoppedChild.IsKilledWhileItWritesThePrint")});
    if (!child.waitForFinished(120000))
        return false;
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace

// Run by the test below in a process of its own: prints a long report over
// the earlier PDF and is killed once the new file holds half a megabyte.
TEST(PdfStoppedChild, IsKilledWhileItWritesThePrint) {
    if (!qEnvironmentVariableIsSet(kChildTarget))
        GTEST_SKIP() << "only as the child of AStoppedPrintLeavesTheEarlierFileAndNothingElse";
    const QString target = qEnvironmentVariable(kChildTarget);
    if (qEnvironmentVariableIsSet(kChildNamed))
        ReplacingFile::setUnnamedFiles(false);
    const RenderedReport r = longPrint(600);
    const QString folder = QFileInfo(target).absolutePath();
    std::thread([folder] {
        for (;;) {
            if (writtenInto(folder) > 512 * 1024)
                std::raise(SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }).detach();
    ReportEngine::toPdf(r, target);
    std::_Exit(3);   // written whole: not killed in time
}

TEST(PdfStopped, AStoppedPrintLeavesTheEarlierFileAndNothingElse) {
    struct Case {
        const char* name;
        bool named;   // written under a name of its own, as where the filesystem has no unnamed files
    };
    for (const Case c : {Case{"unnamed file", false}, Case{"named file", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("1234_ha_atr.pdf"));
        make(target, kBefore);
        ASSERT_TRUE(printKilled(target, c.named)) << "the child was not killed while it wrote";
        EXPECT_EQ(contentOf(target), kBefore.toStdString());
        if (!c.named) {
            EXPECT_EQ(entries(dir.path()), "1234_ha_atr.pdf");
            continue;
        }
        // What a filesystem that names every file keeps is one hidden file of
        // the print's own, gone with the next print in the folder; a file
        // still being written there stays.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeOne(QStringLiteral("1234_ha_atr.pdf"));
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(ReplacingFile::isOwnTemporary(left.first())) << left.first().toStdString();
        // A user's file of the same shape is the user's: it stays.
        const QString users = QStringLiteral(".1234_ha_atr.pdf.v2.orvtmp");
        make(dir.filePath(users), "%PDF-1.4 dell'utente");
        ReplacingFile::setUnnamedFiles(false);
        ReplacingFile writing(dir.filePath(QStringLiteral("altra.pdf")));
        ASSERT_TRUE(writing.open());
        writing.device()->write("%PDF-1.4 in corso");
        ReplacingFile::setUnnamedFiles(true);
        QString err;
        ASSERT_TRUE(ReportEngine::toPdf(longPrint(1), dir.filePath(QStringLiteral("altra_stampa.pdf")), &err))
            << err.toStdString();
        EXPECT_EQ(entries(dir.path()).find(left.first().toStdString()), std::string::npos);
        ASSERT_TRUE(writing.commit()) << writing.errorReason().toStdString();
        EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("altra.pdf"))), "%PDF-1.4 in corso");
        EXPECT_EQ(entries(dir.path()), users.toStdString() + " | 1234_ha_atr.pdf | altra.pdf | altra_stampa.pdf");
        EXPECT_EQ(contentOf(dir.filePath(users)), "%PDF-1.4 dell'utente");
        EXPECT_EQ(contentOf(target), kBefore.toStdString());
    }
}

// A PDF the user may not write is refused with the reason its folder would
// give, and stays as it was: its bytes, its permissions; one the user may
// write is replaced keeping them.
TEST(PdfStopped, AFileTheUserMayNotWriteIsRefusedNotReplaced) {
    QTemporaryDir dir;
    const RenderedReport r = longPrint(1);
    struct Case {
        const char* name;
        QFile::Permissions permissions;
        bool written;
    };
    const Case cases[] = {
        {"di sola lettura", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, false},
        {"scrivibile", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        make(target, kBefore);
        ASSERT_TRUE(QFile::setPermissions(target, c.permissions));
        const std::string before = entries(dir.path());
        QString err;
        EXPECT_EQ(ReportEngine::toPdf(r, target, &err), c.written) << err.toStdString();
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(QFile::permissions(target) & 0x7077, c.permissions);
        if (c.written) {
            EXPECT_EQ(contentOf(target).substr(0, 5), "%PDF-");
            continue;
        }
        EXPECT_EQ(err.toStdString(),
                  QStringLiteral("Impossibile scrivere il file \"%1\": permesso negato.").arg(target).toStdString());
        EXPECT_EQ(contentOf(target), kBefore.toStdString());
    }
}

} } // namespace ORV_FILE_NS
