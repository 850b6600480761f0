/*
 * Checks the writing of files: plain lines, whole replacement, code pages and CSV exports with
 * their questions to the user. WriteFile appends or overwrites in Windows-1252 with CRLF line
 * ends, and failures come back as Italian reasons. ReplacingFile is opened, written through its
 * device and committed; without the commit the target stays as it was. CsvExport follows begin,
 * header and rows, then finish, and takes its answers from a scripted prompter, so no window
 * opens. Files are made in temporary folders, and several cases rely on Linux behaviour such as
 * /dev/full, symbolic links and hard links.
 */
#include "TestInstallation.h"
#include "base/CodePage.h"
#include "base/Installation.h"
#include "toolkit/files/Files.h"
#include "toolkit/files/ReplacingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// A file that cannot be opened reads as empty, so comparing with bytes that are not empty also
// proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WriteFile, CreatesEmptiesAndAppends) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QString error;
    ASSERT_TRUE(WriteFile(path, QStringLiteral("uno"), false, &error)) << error.toStdString();   // missing: created
    // With false the line is added after what is there; with true, further down, the file is
    // emptied first.
    ASSERT_TRUE(WriteFile(path, QStringLiteral("due"), false));
    EXPECT_EQ(readAll(path), QByteArray("uno\r\ndue\r\n"));
    ASSERT_TRUE(WriteFile(path, QString::fromUtf8("città"), true));
    // The text is written in Windows-1252, where à is the single byte E0.
    EXPECT_EQ(readAll(path), QByteArray("citt\xE0\r\n"));
    // A missing file is created, but a missing folder is not.
    EXPECT_FALSE(WriteFile(dir.filePath(QStringLiteral("manca/log.csv")), QStringLiteral("x"), true, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
}

// Every failure of a file is told in Italian, never in the system's words.
TEST(WriteFile, FailuresAreToldInItalian) {
    QTemporaryDir dir;
    const QString aFile = dir.filePath(QStringLiteral("nota.txt"));
    ASSERT_TRUE(WriteFile(aFile, QStringLiteral("nota"), true));
    // This folder later stands where one case wants to write a file.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cartella")));
    // reason must appear in the message and system must not, so a message that merely adds the
    // Italian words to the system's own would fail.
    struct Case {
        const char* name;
        QString path;
        const char* reason;
        const char* system;     // what the system says
    } cases[] = {
        {"a folder that is a file", aFile + QStringLiteral("/log.csv"), "la cartella non esiste o non è una cartella",
         "Not a directory"},
        {"a folder that is missing", dir.filePath(QStringLiteral("manca/log.csv")),
         "il file o la sua cartella non esiste", "No such file"},
        {"a folder in place of the file", dir.filePath(QStringLiteral("cartella")),
         "il nome è quello di una cartella", "directory"},
        {"a full disk", QStringLiteral("/dev/full"), "disco pieno", "space"},
    };
    // /dev/full opens normally and refuses the bytes with a full-disk error, so that case also
    // proves that failures after the opening are noticed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(WriteFile(c.path, QStringLiteral("riga"), true, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // Case is ignored, so the system's words are found however they are capitalised.
        EXPECT_FALSE(error.contains(QLatin1String(c.system), Qt::CaseInsensitive)) << error.toStdString();
    }
    // The reasons of the kinds of failure the system leaves unexplained.
    const struct {
        QFileDevice::FileError error;
        QString system;
        const char* reason;
    } kinds[] = {
        {QFileDevice::ResourceError, qt_error_string(ENOSPC), "disco pieno"},
        {QFileDevice::OpenError, qt_error_string(EACCES), "permesso negato"},
        {QFileDevice::WriteError, QStringLiteral("Unknown error"), "errore di scrittura (il disco potrebbe essere pieno)"},
        {QFileDevice::RenameError, QStringLiteral("Unknown error"), "il file non si può mettere al suo posto"},
    };
    // The path is in a folder that exists and names no folder itself, so the path gives no other
    // cause for the failure.
    for (const auto& k : kinds)
        EXPECT_EQ(fileErrorReason(k.error, k.system, dir.filePath(QStringLiteral("ore.csv"))), QString::fromUtf8(k.reason))
            << k.system.toStdString();
}

// A file put in place whole: through a link to the file it points to, with
// the permissions the file had; until the commit readers see the old bytes,
// and a file dropped before it leaves nothing behind.
TEST(ReplacingFile, ReplacesWholeThroughALinkKeepingPermissions) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("stampa.pdf"));
    const QString link = dir.filePath(QStringLiteral("ultima.pdf"));
    {
        // The inner block closes the file, so its bytes are on disk before permissions and links
        // are set.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prima");
    }
    // Read for the group without write, and nothing for others, is unlikely to match the default
    // of a new file, so a replacement that forgot the permissions would show.
    const auto kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, kept));
    ASSERT_TRUE(QFile::link(target, link));
    // The folder's content before the replacement, hidden files included; equal lists afterwards
    // mean that no temporary was left.
    const QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    {
        // Opened through the link, while the checks read the target.
        ReplacingFile out(link);
        ASSERT_TRUE(out.open()) << out.errorReason().toStdString();
        out.device()->write("dopo");
        // The new bytes are already written to the device but not committed, so readers still get
        // the old ones.
        EXPECT_EQ(readAll(target), "prima");
        ASSERT_TRUE(out.commit()) << out.errorReason().toStdString();
    }
    // A rename onto the link's own name would have turned it into a plain file and left the target
    // old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), "dopo");
    // QFile::permissions also reports what the current user may do, in the bits 0x0700. The mask
    // drops them and keeps owner, group and others, the ones set above.
    EXPECT_EQ(QFile::permissions(target) & 0x7077, kept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), entries);
    {
        // Goes out of scope without a commit: the bytes are discarded, and the checks below find
        // the old content and no extra file.
        ReplacingFile dropped(target);
        ASSERT_TRUE(dropped.open());
        dropped.device()->write("mai");
    }
    EXPECT_EQ(readAll(target), "dopo");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), entries);
    // A new file takes the permissions any file the program makes takes.
    const QString fresh = dir.filePath(QStringLiteral("nuova.pdf")), plain = dir.filePath(QStringLiteral("semplice.pdf"));
    {
        // Nothing is written before the commit, which is enough to make an empty new file.
        ReplacingFile out(fresh);
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.commit());
        // A file made the ordinary way in the same folder shows the default permissions, so the
        // test does not depend on the umask it runs under.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(QFile::permissions(fresh), QFile::permissions(plain));
}

// What a print through ReplacingFile leaves: the file the user named gets
// the bytes through every level of link, a user's files of the temporaries'
// shape stay, a file with a second name is refused whole, and a target name
// as long as the filesystem takes is written, with a temporary of its own
// beside it or without a name.
TEST(ReplacingFile, WritesTheNamedFileAndNoOther) {
    // The whole scenario runs twice, once for each way of making the temporary, in a new folder
    // each time.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        // The setting is static and outlives the object, which is why the test puts it back to
        // true at the end.
        ReplacingFile::setUnnamedFiles(unnamed);
        QTemporaryDir dir;
        const QDir d(dir.path());
        ASSERT_TRUE(d.mkpath(QStringLiteral("stampe")));
        // Runs open, write and commit in order and returns the reason of the failure, or an empty
        // text on success, so one comparison checks both the outcome and the words.
        const auto print = [](const QString& path, const QByteArray& bytes) {
            ReplacingFile out(path);
            if (!out.open())
                return out.errorReason();
            out.device()->write(bytes);
            return out.commit() ? QString() : out.errorReason();
        };
        // Writes directly, without ReplacingFile, to prepare files that do not depend on the code
        // under test.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // A user's files shaped as the temporaries, unlocked: never removed.
        const QStringList users = {QStringLiteral(".bilancio.pdf.v2.orvtmp"), QStringLiteral(".reale.pdf.k3j9a.orvtmp")};
        for (const QString& u : users)
            ASSERT_TRUE(write(d.filePath(u), "dell'utente"));

        // l2 -> l1 -> stampe/reale.pdf, the first link relative.
        const QString real = d.filePath(QStringLiteral("stampe/reale.pdf"));
        ASSERT_TRUE(write(real, "prima"));
        ASSERT_TRUE(QFile::link(QStringLiteral("stampe/reale.pdf"), d.filePath(QStringLiteral("l1.pdf"))));
        ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("l1.pdf")), d.filePath(QStringLiteral("l2.pdf"))));
        // Printing through l2 has to follow both links: the bytes reach the real file and l1 and
        // l2 stay links.
        EXPECT_EQ(print(d.filePath(QStringLiteral("l2.pdf")), "dopo"), QString());
        EXPECT_EQ(readAll(real), "dopo");
        EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("l1.pdf"))).isSymLink());
        EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("l2.pdf"))).isSymLink());
        // A link to a link to a file still to be made: the file is made.
        ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("stampe/nuova.pdf")), d.filePath(QStringLiteral("n1.pdf"))));
        ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("n1.pdf")), d.filePath(QStringLiteral("n2.pdf"))));
        EXPECT_EQ(print(d.filePath(QStringLiteral("n2.pdf")), "nuova"), QString());
        // The last link pointed to a name that did not exist, so the file must appear there and
        // not in place of a link.
        EXPECT_EQ(readAll(d.filePath(QStringLiteral("stampe/nuova.pdf"))), "nuova");
        EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("n1.pdf"))).isSymLink());
        // Links that end nowhere are refused in Italian.
        ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("giro1.pdf")), d.filePath(QStringLiteral("giro2.pdf"))));
        // giro1 and giro2 point to each other, so following them would not end; the print must
        // come back with a reason.
        ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("giro2.pdf")), d.filePath(QStringLiteral("giro1.pdf"))));
        EXPECT_FALSE(print(d.filePath(QStringLiteral("giro1.pdf")), "mai").isEmpty());

        // A file with a second name: refused with a word, both names as they were.
        const QString hard = d.filePath(QStringLiteral("copia.pdf"));
        // Made with the system's call because QFile::link makes symbolic links. encodeName turns
        // the path into the bytes the file system uses.
        ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(hard).constData()), 0);
        // Replacing one name would leave the other on the old content and silently part the two,
        // so the print is refused before anything changes.
        EXPECT_EQ(print(hard, "terza"),
                  QString::fromUtf8("il file ha anche un altro nome (un collegamento fisico) e non si può sostituire"));
        EXPECT_EQ(readAll(real), "dopo");
        EXPECT_EQ(readAll(hard), "dopo");

        // Names of 244 to 250 bytes, letters of two to four bytes.
        for (const QString& name : {QString::fromUtf8("€").repeated(80) + QStringLiteral(".pdf"),
                                    QString::fromUtf8("€").repeated(82) + QStringLiteral(".pdf"),
                                    QString::fromUtf8("à").repeated(123) + QStringLiteral(".pdf"),
                                    QString::fromUtf8("🍇").repeated(61) + QStringLiteral(".pdf")}) {
            // The trace shows the length in bytes, which tells the names apart better than rows of
            // equal letters.
            SCOPED_TRACE(QFile::encodeName(name).size());
            EXPECT_EQ(print(d.filePath(name), "lungo"), QString());
            EXPECT_EQ(readAll(d.filePath(name)), "lungo");
        }

        // The users' files must survive with their content, not only with their names.
        for (const QString& u : users)
            EXPECT_EQ(readAll(d.filePath(u)), "dell'utente") << u.toStdString();
        // Exactly the two files of the user are left; one more would be a temporary that was not
        // removed.
        EXPECT_EQ(d.entryList({QStringLiteral("*.orvtmp")}, QDir::Files | QDir::Hidden | QDir::System), users);
        // The linked files live in this folder, so temporaries made beside them would be left
        // here.
        EXPECT_TRUE(QDir(d.filePath(QStringLiteral("stampe")))
                        .entryList({QStringLiteral("*.orvtmp")}, QDir::Files | QDir::Hidden | QDir::System)
                        .isEmpty());
    }
    ReplacingFile::setUnnamedFiles(true);
}

TEST(CodePage, AnsiFilesAreWindows1252AndOutsideTextIsUtf8OrWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    // "à" one byte E0, "€" one byte 80, a character outside the code page "?"
    // (also one outside the basic plane), quoting as usual.
    ASSERT_TRUE(WriteFile(path, CsvLine({QString::fromUtf8("città"), QString::fromUtf8("10 €"), QString::fromUtf8("Łódź"),
                                         QString::fromUtf8("🍇;uva")}),
                          true));
    // Ł and ź become a question mark each, while ó exists in the code page as F3. The grape takes
    // two UTF-16 units but gives one question mark, and its field is quoted because of the
    // semicolon. The literal is split after F3 because the d that follows would be read as part of
    // the hexadecimal number.
    EXPECT_EQ(readAll(path), QByteArray("citt\xE0;10 \x80;?\xF3" "d?;\"?;uva\"\r\n"));

    // The curly quote, Ž, the ellipsis and Ÿ lie in the range 80 to 9F, where Windows-1252 differs
    // from Latin-1, so a Latin-1 conversion would fail here.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("“Ž…ŸÿA")), QByteArray("\x93\x8E\x85\x9F\xFF" "A"));
    // Byte 81 has no character in Windows-1252 and comes back as the control character of the same
    // number, so no byte is lost.
    const QString back = fromWindows1252(QByteArray("\x80\x93\xE0\x81"));
    EXPECT_EQ(back, QString::fromUtf8("€“à") + QChar(0x81));
    // Valid UTF-8 (with or without mark) is taken as UTF-8, anything else as Windows-1252.
    EXPECT_EQ(decodeOutsideText(QByteArray("citt\xC3\xA0 \xE2\x82\xAC")), QString::fromUtf8("città €"));
    // The byte order mark is removed from the text.
    EXPECT_EQ(decodeOutsideText(QByteArray("\xEF\xBB\xBF" "abc")), QStringLiteral("abc"));
    // E0 opens a three-byte sequence in UTF-8, and the blank after it breaks that, so the whole
    // text is read as Windows-1252.
    EXPECT_EQ(decodeOutsideText(QByteArray("citt\xE0 \x80")), QString::fromUtf8("città €"));
}

// A separator, a quote or a line break brings the quotes, and quotes inside are doubled. An empty
// field stays empty between its separators, so the columns keep their places.
TEST(Csv, FieldsAreQuotedOnlyWhenNeeded) {
    EXPECT_EQ(CsvField(QStringLiteral("semplice")), QStringLiteral("semplice"));
    EXPECT_EQ(CsvField(QStringLiteral("a;b")), QStringLiteral("\"a;b\""));
    EXPECT_EQ(CsvField(QStringLiteral("dice \"ciao\"")), QStringLiteral("\"dice \"\"ciao\"\"\""));
    EXPECT_EQ(CsvField(QStringLiteral("riga1\nriga2")), QStringLiteral("\"riga1\nriga2\""));
    EXPECT_EQ(CsvLine({QStringLiteral("1"), QString(), QStringLiteral("x;y")}), QStringLiteral("1;;\"x;y\""));
}

// Gives each export test its own installation folder, a prompter with prepared answers, and a
// document opener that only records the paths.
class CsvExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Installation::setCurrent(m_dir.path());
        m_prompter = test::scriptedPrompter();
        // The opener holds a pointer to this fixture, so TearDown must take it away before the
        // fixture is destroyed.
        setDocumentOpener([this](const QString& p) {
            m_opened << p;
            return true;
        });
    }
    void TearDown() override { setDocumentOpener({}); }

    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    QStringList m_opened;
};

TEST_F(CsvExportTest, WritesTitleHeaderAndQuotedRowsThenOffersToOpen) {
    // The slash in the name must not become a folder: the file is still directly in Tmp.
    CsvExport out(QStringLiteral("DETTAGLIO_Rossi/Bianchi_05.03.2024"));
    EXPECT_EQ(QFileInfo(out.path()).absolutePath(), QDir(m_dir.path()).filePath(QStringLiteral("Tmp")));
    ASSERT_TRUE(out.begin());
    out.writePeriod(QStringLiteral("DETTAGLIO LAVORAZIONI"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    out.writeHeader({QStringLiteral("AZIENDA"), QStringLiteral("NOTE")});
    out.writeRow({QStringLiteral("Rossi; Bianchi"), QStringLiteral("prima riga\nseconda riga")});
    out.writeRow({QStringLiteral("Verdi"), QStringLiteral("ok")});
    // The answer has to be queued before finish, which asks the question.
    m_prompter->answers << true;
    ASSERT_TRUE(out.finish());

    // Rows end with CRLF, but the break inside the quoted note stays a bare line feed, as it was
    // given. An empty line parts the period from the header.
    EXPECT_EQ(readAll(out.path()),
              QByteArray("DETTAGLIO LAVORAZIONI\r\nPeriodo dal 01.03.2024 al 31.03.2024\r\n\r\n"
                         "AZIENDA;NOTE\r\n\"Rossi; Bianchi\";\"prima riga\nseconda riga\"\r\nVerdi;ok\r\n"));
    // One question for the whole export, however many rows it has.
    ASSERT_EQ(m_prompter->questions.size(), 1);
    EXPECT_EQ(m_prompter->questions.first(), QStringLiteral("Il file creato si trova \r\n") +
                                                 QDir::toNativeSeparators(out.folder()) +
                                                 QStringLiteral("\r\nVuoi Aprirlo?"));
    EXPECT_EQ(m_opened, QStringList{out.path()});
}

// A header does not count as a record: with no row written, finish still succeeds but gives a
// message instead of the question.
TEST_F(CsvExportTest, NoRecordsSaysSoAndAsksNothing) {
    CsvExport out(QStringLiteral("VERIFICA_ATTREZZATURE_"));
    ASSERT_TRUE(out.begin());
    out.writeHeader({QStringLiteral("ATR")});
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(m_prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
    EXPECT_TRUE(m_prompter->questions.isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(CsvExportTest, AnswerNoLeavesTheFileClosedAndUnopened) {
    // A name that climbs out with two points must still end up inside Tmp.
    CsvExport out(QStringLiteral("../fuori"));
    EXPECT_TRUE(out.path().startsWith(QDir(m_dir.path()).filePath(QStringLiteral("Tmp/"))));
    ASSERT_TRUE(out.begin());
    out.writeRow({QStringLiteral("x")});
    // Refusing to open the file is not a failure: finish returns true and the file stays written.
    m_prompter->answers << false;
    ASSERT_TRUE(out.finish());
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(readAll(out.path()), QByteArray("x\r\n"));
}

TEST_F(CsvExportTest, AFileThatCannotBeCreatedIsReported) {
    // A folder where the file should be: it cannot be opened for writing.
    QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("Tmp/occupato.csv")));
    // The export adds .csv to the name and so meets the folder made above.
    CsvExport out(QStringLiteral("occupato"));
    EXPECT_FALSE(out.begin());
    EXPECT_TRUE(m_prompter->lastMessage().startsWith(QStringLiteral("Impossibile creare il file")));
    // After a failed begin, finish returns false and asks nothing, so a caller that goes on
    // regardless does not offer a file that is not there.
    EXPECT_FALSE(out.finish());
    EXPECT_TRUE(m_prompter->questions.isEmpty());
}

TEST(FileHelpers, VersionSearchAndSize) {
    EXPECT_EQ(FileVersion(), QStringLiteral("1.0.0.1"));
    // Given the program's own path, it answers with the same version as without an argument; for
    // other files, as below, it gives n/a.
    EXPECT_EQ(FileVersion(QCoreApplication::applicationFilePath()), QStringLiteral("1.0.0.1"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("IMG1.pdf"));
    ASSERT_TRUE(WriteFile(file, QStringLiteral("12345678"), true));
    EXPECT_EQ(FileVersion(file), QStringLiteral("n/a"));

    // The folder is accepted with or without a slash at its end, and the result is the bare name,
    // not the path.
    EXPECT_EQ(SearchFile(dir.path() + u'/', QStringLiteral("IMG1.pdf")), QStringLiteral("IMG1.pdf"));
    // Upper and lower case count as different, even where only the case is wrong.
    EXPECT_EQ(SearchFile(dir.path(), QStringLiteral("img1.pdf")), QString());
    EXPECT_EQ(SearchFile(dir.path(), QStringLiteral("IMG2.pdf")), QString());
    // IMG1.pdf lies one level above sotto, yet a name that climbs out of the searched folder finds
    // nothing.
    EXPECT_EQ(SearchFile(dir.filePath(QStringLiteral("sotto")), QStringLiteral("../IMG1.pdf")), QString());

    // Eight characters and the CRLF that WriteFile adds make 10 bytes.
    EXPECT_EQ(GetLocalFileSize(file), 10);
    // A pattern is accepted as well and gives the size of the file it matches, while a missing
    // file and a folder give 0.
    EXPECT_EQ(GetLocalFileSize(dir.filePath(QStringLiteral("*.pdf"))), 10);
    EXPECT_EQ(GetLocalFileSize(dir.filePath(QStringLiteral("manca.pdf"))), 0);
    EXPECT_EQ(GetLocalFileSize(dir.path()), 0);
}

TEST(FileHelpers, HostNameAndAddress) {
    QString host = QStringLiteral("ignorato"), ip, err;
    // host is an output: whatever it held is replaced, even when the address is not found.
    const bool ok = GetIPFromHost(host, ip, err);
    EXPECT_NE(host, QStringLiteral("ignorato"));
    // Whether the machine's name resolves depends on where the test runs, so both outcomes are
    // accepted. Each must be consistent: an IPv4 address and no error, or an error and no address.
    if (ok) {
        EXPECT_EQ(ip.count(u'.'), 3) << ip.toStdString();
        EXPECT_TRUE(err.isEmpty());
    } else {
        EXPECT_TRUE(ip.isEmpty());
        EXPECT_FALSE(err.isEmpty());
    }
}

} // namespace

} } // namespace ORV_FILE_NS
