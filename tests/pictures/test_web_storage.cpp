/*
 * Checks the exchange of pictures, documents and report layouts with the web storage, against a
 * StorageServer held by the fixture. The real transfer functions run, and the files on both sides,
 * the server's list of requests and the scripted prompter show what they did. On the server, files
 * lie under the account's number and a lower-case name. Account and host both come from the
 * session, so it must be filled before a transfer, and a test plays a dead host by changing
 * urlNome. Failed downloads stay silent, while failed uploads and map imports tell the user.
 */
#include "StorageServer.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "reports/ReportModule.h"
#include "reports/StorageTemplateFetcher.h"
#include "TestInstallation.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/net/WebStorage.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test::pictures;

namespace {

// inst holds the local side and server the remote one, so a test can compare both copies of a
// file.
class WebStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no transfer is tried
        // without a running server.
        ASSERT_TRUE(server.running());
        Session::reset();
        Session::current().accountUtente = 1234;
        server.use();
        prompter = orv::test::scriptedPrompter();
    }
    void TearDown() override { Session::reset(); }

    // Gives a path in the LUOGO folder for a freely chosen name, without the naming rule for
    // account, table and record.
    QString local(const QString& name) const { return inst.path(QStringLiteral("Images_DB/LUOGO/") + name); }

    orv::test::net::ScratchInstallation inst;
    StorageServer server;
    std::shared_ptr<ScriptedPrompter> prompter;
    // A stored time in whole seconds, as HTTP dates carry it.
    const QDateTime serverTime = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600);
};

} // namespace

TEST_F(WebStorageTest, UploadPutsTheFileUnderItsLowerCaseName) {
    // The extension is given in capitals and the table is in capitals too, so the stored name
    // checked below shows that the whole name is lowered.
    const QString path = getFileNameEPathImgDB(1234, QStringLiteral("APPEZZAMENTO"), 5, 17, QStringLiteral("PNG"),
                                               QStringLiteral("IMG1"));
    const QByteArray body = pngBytes();
    ASSERT_TRUE(writeFile(path, body));

    EXPECT_TRUE(loadFileToSTORAGE(path));
    // A successful upload says nothing by itself; the message about a loaded picture comes from
    // CustomMoveFile.
    EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->lastMessage());
    EXPECT_EQ(StorageServer::read(server.stored(1234, QStringLiteral("001234.appezzamento.000005.000017.00.png"))),
              body);
}

TEST_F(WebStorageTest, UploadErrorsAreToldAndGiveFalse) {
    // No such local file.
    EXPECT_FALSE(loadFileToSTORAGE(local(QStringLiteral("manca.png"))));
    // The count is asserted first because last() must not be called on an empty list.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.last().startsWith(QStringLiteral("Errore Carico file \r\n")));

    // An empty file never replaces the stored copy.
    const QString empty = local(QStringLiteral("vuoto.png"));
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    server.put(QStringLiteral("1234/storage/vuoto.png"), pngBytes());
    EXPECT_FALSE(loadFileToSTORAGE(empty));
    EXPECT_EQ(StorageServer::read(server.stored(1234, QStringLiteral("vuoto.png"))), pngBytes());

    // Nobody listening.
    const QString file = local(QStringLiteral("pieno.png"));
    ASSERT_TRUE(writeFile(file, pngBytes()));
    // closedPort gives a port on which no one answers, so the local file is fine and only the
    // connection fails.
    Session::current().urlNome = QStringLiteral("127.0.0.1:%1").arg(orv::test::net::closedPort());
    prompter->messages.clear();
    EXPECT_FALSE(loadFileToSTORAGE(file));
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.last().startsWith(QStringLiteral("Errore Carico file \r\n")));
    // Something must follow the fixed text, so the user also learns the reason.
    EXPECT_GT(prompter->messages.last().size(), QStringLiteral("Errore Carico file \r\n").size());
}

// Age is counted in whole minutes, and a local file is replaced only when it is more than five
// minutes older: 5:59 counts as 5 and is kept, 6:00 counts as 6 and is fetched. A newer local file
// is kept. The result is true in every case, so it means that the local file can be used, not that
// a download took place.
TEST_F(WebStorageTest, DownloadFollowsTheMinuteRule) {
    const QByteArray fresh = pngBytes();
    server.put(QStringLiteral("1234/storage/mappa.png"), fresh, serverTime);
    struct Case {
        const char* what;
        qint64 localOffsetSecs;   // local time minus server time; 0 = no local file
        bool downloaded;
    };
    const QList<Case> cases = {
        {"5 minuti piu vecchio", -5 * 60, false},
        {"5:59 piu vecchio", -(6 * 60 - 1), false},
        {"6 minuti piu vecchio", -6 * 60, true},
        {"un giorno piu vecchio", -86400, true},
        {"10 minuti piu nuovo", 10 * 60, false},
        {"nessun file locale", 0, true},
    };
    for (const Case& c : cases) {
        // Three spellings meet here: the caller asks for MAPPA.png, the server holds mappa.png and
        // the local file stays Mappa.png. Only the remote name is lowered.
        const QString path = local(QStringLiteral("Mappa.png"));
        // Removes what the previous case left, otherwise the case without a local file would find
        // one.
        QFile::remove(path);
        if (c.localOffsetSecs != 0) {
            ASSERT_TRUE(writeFile(path, "vecchio"));
            // The time is set after the write, since writing would bring it back to now.
            StorageServer::setTime(path, serverTime.addSecs(c.localOffsetSecs));
        }
        EXPECT_TRUE(getFileFromSTORAGE(QStringLiteral("MAPPA.png"), path)) << c.what;
        EXPECT_EQ(StorageServer::read(path) == fresh, c.downloaded) << c.what;
        if (c.downloaded) {
            // The copy takes over the server's time. Its age against the server is then zero, so
            // the next call has no reason to fetch it again.
            EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), serverTime.toSecsSinceEpoch()) << c.what;
        }
    }
    // Three fresh copies were fetched: one GET each, a HEAD for every case.
    const QStringList seen = server.requests();
    // The HEAD request supplies the server's time for the comparison, so it is needed even when no
    // download follows.
    EXPECT_EQ(seen.count(QStringLiteral("HEAD")), cases.size());
    EXPECT_EQ(seen.count(QStringLiteral("GET")), 3);
}

TEST_F(WebStorageTest, AShortOrFalseBodyIsAFailureAndLeavesNoFile) {
    struct Case {
        QString name;
        QByteArray body;
    };
    const QList<Case> cases = {
        {QStringLiteral("vuoto.png"), QByteArray()},
        {QStringLiteral("pagina.png"), QByteArray(100, 'x')},   // an error page of 100 bytes
        {QStringLiteral("finto.pdf"), QByteArray(4096, 'x')},   // a "PDF" that is none
    };
    for (const Case& c : cases) {
        server.put(QStringLiteral("1234/storage/") + c.name, c.body, serverTime);
        const QString missing = local(c.name);
        // False is expected both here, with no local file, and below, where an older copy remains.
        // A caller therefore cannot conclude from false that there is no file.
        EXPECT_FALSE(getFileFromSTORAGE(c.name, missing)) << qPrintable(c.name);
        EXPECT_FALSE(QFileInfo::exists(missing)) << qPrintable(c.name);

        // An older local copy stays as it was.
        const QString older = local(QStringLiteral("old-") + c.name);
        ASSERT_TRUE(writeFile(older, "copia locale"));
        // One day older is enough for the minute rule to ask for a download. With a recent time
        // the local copy would be kept without looking at the bad body.
        StorageServer::setTime(older, serverTime.addDays(-1));
        server.put(QStringLiteral("1234/storage/old-") + c.name, c.body, serverTime);
        EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("old-") + c.name, older)) << qPrintable(c.name);
        EXPECT_EQ(StorageServer::read(older), QByteArray("copia locale")) << qPrintable(c.name);
    }
    // Nothing else is left in the folder, not even a temporary file.
    EXPECT_EQ(QDir(inst.path(QStringLiteral("Images_DB/LUOGO"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("old-finto.pdf"), QStringLiteral("old-pagina.png"),
                           QStringLiteral("old-vuoto.png")}));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(WebStorageTest, AMissingStoredFileIsAFailure) {
    const QString path = local(QStringLiteral("assente.png"));
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("assente.png"), path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // No host, or nobody listening: the same, silently.
    Session::current().urlNome.clear();
    // With an empty host no address can be built, so this fails before any connection.
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("assente.png"), path));
    Session::current().urlNome = QStringLiteral("127.0.0.1:%1").arg(orv::test::net::closedPort());
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("assente.png"), path));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(WebStorageTest, StoredNamesNeverLeaveTheStorageFolder) {
    // The file really exists one level above storage, so a name that climbed out would find it and
    // the test would fail.
    server.put(QStringLiteral("1234/segreto.png"), pngBytes(), serverTime);   // outside storage/
    const QString path = local(QStringLiteral("x.png"));
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("../segreto.png"), path));
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("..\\segreto.png"), path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Both kinds of slash separate folders, whatever the platform, and only the last part is kept,
    // in lower case.
    EXPECT_EQ(storage::storedName(QStringLiteral("C:\\x\\Images_DB\\A.PNG")), QStringLiteral("a.png"));
    // The last part here is "..", which names no file and so gives an empty name.
    EXPECT_EQ(storage::storedName(QStringLiteral("/a/b/../..")), QString());
}

// Uploads go to a sibling host whose first label lacks the last letter: apps becomes app, and a
// port is kept. Only a whole first label counts, so appsx and an apps in second place stay as they
// are, and so does a bare apps with no domain after it.
TEST_F(WebStorageTest, UploadHostRule) {
    struct Case {
        QString host;
        QString upload;
    };
    const QList<Case> cases = {
        {QStringLiteral("apps.orvantia.example"), QStringLiteral("app.orvantia.example")},
        {QStringLiteral("webs.orvantia.example"), QStringLiteral("web.orvantia.example")},
        {QStringLiteral("clouds.orvantia.example:8443"), QStringLiteral("cloud.orvantia.example:8443")},
        {QStringLiteral("app.orvantia.example"), QStringLiteral("app.orvantia.example")},
        {QStringLiteral("appsx.orvantia.example"), QStringLiteral("appsx.orvantia.example")},
        {QStringLiteral("www.apps.example"), QStringLiteral("www.apps.example")},
        {QStringLiteral("127.0.0.1:4443"), QStringLiteral("127.0.0.1:4443")},
        {QStringLiteral("apps"), QStringLiteral("apps")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage::uploadHost(c.host), c.upload) << qPrintable(c.host);

    // The setting replaces the built-in labels instead of adding to them: archivio2 now loses its
    // last character and apps is no longer changed.
    inst.set(QStringLiteral("Web/UploadSiblingLabels"), QStringLiteral("archivio2"));
    EXPECT_EQ(storage::uploadHost(QStringLiteral("archivio2.x.it")), QStringLiteral("archivio.x.it"));
    EXPECT_EQ(storage::uploadHost(QStringLiteral("apps.x.it")), QStringLiteral("apps.x.it"));
}

TEST_F(WebStorageTest, AddressesComeFromTheSessionHostInLowerCase) {
    // The scheme, the capitals and the closing slash are all accepted and brought to one form
    // before an address is built.
    Session::current().urlNome = QStringLiteral("https://APPS.Orvantia.example/");
    // Of the local path only the file name is used, and the upload goes to the sibling host, while
    // the reading address below keeps the session's own host.
    EXPECT_EQ(storage::uploadUrl(QStringLiteral("/x/Images_DB/AZIENDA/001234.AZIENDA.000000.000001.00.PNG")),
              QStringLiteral("https://app.orvantia.example/account/1234/storage/001234.azienda.000000.000001.00.png"));
    EXPECT_EQ(storage::fileUrl(QStringLiteral("Doc.PDF")),
              QStringLiteral("https://apps.orvantia.example/account/1234/storage/doc.pdf"));
    EXPECT_EQ(storage::mapImageUrl(QStringLiteral("APPEZZAMENTO"), 17),
              QStringLiteral("https://apps.orvantia.example/account/1234/images/appezzamenti/17"));
    EXPECT_EQ(storage::mapImageUrl(QStringLiteral("LUOGO"), 3),
              QStringLiteral("https://apps.orvantia.example/account/1234/images/luoghi/3"));
    // Map pictures exist only for tables with a known plural folder, such as luoghi for LUOGO;
    // another table gives an empty address.
    EXPECT_EQ(storage::mapImageUrl(QStringLiteral("AZIENDA"), 3), QString());
    // Anything but a host is no web-service address.
    for (const QString& bad : {QStringLiteral("https://h.example/altro"), QStringLiteral("https://u:p@h.example"),
                               QStringLiteral("h.example/?x=1"), QString()}) {
        // A path, a user name with password, a query and an empty host are each refused, and the
        // address is then empty rather than partly built.
        Session::current().urlNome = bad;
        EXPECT_EQ(storage::fileUrl(QStringLiteral("a.png")), QString()) << qPrintable(bad);
    }
}

TEST_F(WebStorageTest, HttpDates) {
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    // These are the three date forms of HTTP. The second has a two-digit year, where 94 must
    // become 1994, and the third fills a one-digit day with a space.
    EXPECT_EQ(storage::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), expected);
    EXPECT_EQ(storage::parseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), expected);
    EXPECT_EQ(storage::parseHttpDate("Sun Nov  6 08:49:37 1994"), expected);
    EXPECT_FALSE(storage::parseHttpDate("ieri").isValid());
    // The form is right but the day does not exist, so the date must be invalid and not roll over
    // into March.
    EXPECT_FALSE(storage::parseHttpDate("Sun, 31 Feb 1994 08:49:37 GMT").isValid());
}

// An import takes the picture from the account's images folder, writes it under the usual local
// name and then uploads that file to storage. Company 3 and record 7 arrive as text and still
// become 000003 and 000007.
TEST_F(WebStorageTest, MapImagesAreStoredAndUploaded) {
    const QByteArray map = pngBytes(80);
    server.put(QStringLiteral("1234/images/poderi/7"), map);
    server.put(QStringLiteral("1234/images/poderi/8"), QByteArray("<html>errore</html>"));

    EXPECT_TRUE(loadImgDaMaps(QStringLiteral("PODERE"), QStringLiteral("3"), QStringLiteral("7"), true));
    const QString path = inst.path(QStringLiteral("Images_DB/PODERE/001234.PODERE.000003.000007.00.png"));
    EXPECT_EQ(StorageServer::read(path), map);
    EXPECT_EQ(StorageServer::read(server.stored(1234, QStringLiteral("001234.podere.000003.000007.00.png"))), map);
    // One message covers the whole import; the upload inside it adds none.
    EXPECT_EQ(prompter->messages, QStringList{QStringLiteral("Importazione Maps effettuata con successo.")});

    // Not a picture, or no picture at all: told, nothing stored.
    for (const QString& id : {QStringLiteral("8"), QStringLiteral("9")}) {
        // Record 8 has a page of HTML in place of a picture and record 9 was never put on the
        // server, and both must end the same way.
        prompter->messages.clear();
        EXPECT_FALSE(loadImgDaMaps(QStringLiteral("PODERE"), QStringLiteral("3"), id, false));
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Importazione Maps NON effettuata.\r\n")));
        EXPECT_FALSE(QFileInfo::exists(
            inst.path(QStringLiteral("Images_DB/PODERE/001234.PODERE.000003.00000%1.00.png").arg(id))));
    }
}

TEST_F(WebStorageTest, CustomMoveFileCopiesAndUploads) {
    const QString source = inst.path(QStringLiteral("scelta.png"));
    ASSERT_TRUE(writeFile(source, pngBytes()));
    const QString dest = getFileNameEPathImgDB(1234, QStringLiteral("LUOGO"), 0, 4, QStringLiteral("png"),
                                               QStringLiteral("IMG1"));
    // The destination already holds an older picture, so the copy has to replace a file and not
    // only create one.
    ASSERT_TRUE(writeFile(dest, "vecchia"));

    EXPECT_TRUE(CustomMoveFile(source, dest, QString()));
    EXPECT_EQ(StorageServer::read(dest), pngBytes());
    EXPECT_EQ(StorageServer::read(server.stored(1234, QStringLiteral("001234.luogo.000000.000004.00.png"))),
              pngBytes());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Immagine Caricata"));

    // The stored file chosen again is not lost.
    EXPECT_TRUE(CustomMoveFile(dest, dest, QString()));
    EXPECT_EQ(StorageServer::read(dest), pngBytes());

    // Copied but not uploaded: not done.
    Session::current().urlNome = QStringLiteral("127.0.0.1:%1").arg(orv::test::net::closedPort());
    prompter->messages.clear();
    // The result is true only when both steps succeed. The upload tells its own error first, and
    // the general message follows.
    EXPECT_FALSE(CustomMoveFile(source, dest, QString()));
    ASSERT_EQ(prompter->messages.size(), 2);
    EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Errore Carico file ")));
    EXPECT_EQ(prompter->messages.last(), QStringLiteral("Immagine NON Caricata"));

    // A missing source keeps the stored picture.
    prompter->messages.clear();
    // The host is still unreachable here, yet only one message is expected: a failed copy ends the
    // work before an upload is tried.
    EXPECT_FALSE(CustomMoveFile(inst.path(QStringLiteral("manca.png")), dest, QString()));
    EXPECT_EQ(StorageServer::read(dest), pngBytes());
    EXPECT_EQ(prompter->messages, QStringList{QStringLiteral("Immagine NON Caricata")});
}

TEST_F(WebStorageTest, CustomLayoutsAreFetchedFromTheStorage) {
    const QString folder = inst.path(QStringLiteral("Reports"));
    QDir().mkpath(folder);
    // The reports folder is set outside the fixture's session, so the test must clear it again at
    // the end.
    reports::setReportsFolder(folder);
    // A layout of the program's own format (the downloads are checked).
    const QByteArray layout = R"({"format": "orvantia-report", "version": 1, "pipeline": "dbpDocGest",
        "bands": {"detail": {"height": 6, "elements": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "text": "MODELLO DELLE CRETE"}]}}})";
    server.put(QStringLiteral("1234/storage/documentocontabile_1234_7.rtm"), layout, serverTime);
    reports::StorageTemplateFetcher fetcher;
    // The name is made of the document type, 1234 and 7. It is looked up on the server in lower
    // case, but saved and returned with its capitals.
    EXPECT_EQ(reports::chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 1234, 7, fetcher),
              QStringLiteral("DocumentoContabile_1234_7.rtm"));
    EXPECT_EQ(StorageServer::read(QDir(folder).filePath(QStringLiteral("DocumentoContabile_1234_7.rtm"))), layout);
    // Nothing is stored for 8, so the choice falls back to the general layout's name.
    EXPECT_EQ(reports::chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 1234, 8, fetcher),
              QStringLiteral("DocumentoContabile.rtm"));
    reports::setReportsFolder(QString());
}

TEST_F(WebStorageTest, AStoredFileOverItsLimitIsNotFetched) {
    const QString folder = inst.path(QStringLiteral("Reports"));
    QDir().mkpath(folder);
    reports::setReportsFolder(folder);
    // A "layout" of 3 MB is not fetched; the default layout is used.
    server.put(QStringLiteral("1234/storage/documentocontabile_1234_7.rtm"), QByteArray(3 * 1024 * 1024, 'L'), serverTime);
    reports::StorageTemplateFetcher fetcher;
    EXPECT_EQ(reports::chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 1234, 7, fetcher),
              QStringLiteral("DocumentoContabile.rtm"));
    // The default name is returned although the folder is empty, so it does not prove that the
    // file exists. Hidden files are listed too, so a leftover temporary file would show.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    reports::setReportsFolder(QString());

    server.put(QStringLiteral("1234/storage/foto.png"), QByteArray(5000, 'p'), serverTime);
    // The last argument is the limit in bytes, and 5000 is over 4999 by one.
    EXPECT_FALSE(getFileFromSTORAGE(QStringLiteral("foto.png"), local(QStringLiteral("foto.png")), QString(), 4999));
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("foto.png"))));
}

} } // namespace ORV_FILE_NS
