// The official product labels against a local HTTPS server with its own
// certificate authority: which source gives the file, what a failed source
// leaves behind.
#include "../../net/LocalServers.h"
#include "TestInstallation.h"

#include "base/Installation.h"
#include "products/registry/Etichette.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::net;

namespace {

// Checks how a label is addressed, fetched, stored and opened, with two sources in a fixed order:
// the service by label id, then the archive by a second number. The two bodies differ, so the
// stored bytes tell which source gave them. Both sources point at one local server and differ by
// path; a test makes a source answer or fail by putting a file under the server's root or leaving
// it out.
const QByteArray kPdf1 = "%PDF-1.4\n% etichetta dal ministero\n%%EOF\n";
const QByteArray kPdf2 = "%PDF-1.7\n% etichetta dall'archivio\n%%EOF\n";

// Builds the parent folders too, because the served paths are nested. A failed assertion here
// returns from put alone, not from the calling test; the body is flushed when f goes out of scope.
void put(const QString& root, const QString& rel, const QByteArray& body) {
    const QString path = QDir(root).filePath(rel);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
}

// A file that cannot be opened reads as empty, which differs from both PDF bodies, so a comparison
// with either one fails.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Labels, AddressesAndFileNamesTakeDigitsOnly) {
    ScratchInstallation inst;
    // One base address ends in a slash and the other does not; the expected URLs have a single
    // slash at the joint in both cases.
    inst.set(QString::fromLatin1(products::kLabelServiceKey), QStringLiteral("https://servizio.example/"));
    inst.set(QString::fromLatin1(products::kLabelArchiveKey), QStringLiteral("https://archivio.example"));
    EXPECT_EQ(products::labelServiceUrl(QStringLiteral("4711")),
              "https://servizio.example/fitosanitariws_new/EtichettaServlet?id=4711");
    // Blanks around the number are trimmed, while a blank inside it, as in "1 2" below, makes it
    // refused.
    EXPECT_EQ(products::labelArchiveUrl(QStringLiteral(" 12345 ")), "https://archivio.example/bdf-archivi/etichette1/12345.pdf");
    for (const char* bad : {"", "12a", "../1", "1&x=2", "1 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(products::labelServiceUrl(QString::fromLatin1(bad)).isEmpty());
        EXPECT_TRUE(products::labelArchiveUrl(QString::fromLatin1(bad)).isEmpty());
        // A refused id gives no URL but still a path, whose file name falls back to EM_.pdf.
        EXPECT_TRUE(products::labelFilePath(QString::fromLatin1(bad)).endsWith(QStringLiteral("/EtichetteMinisteriali/EM_.pdf")));
    }
    EXPECT_TRUE(products::labelFilePath(QStringLiteral("4711")).endsWith(QStringLiteral("/EtichetteMinisteriali/EM_4711.pdf")));
}

TEST(Labels, TheFirstSourceThenTheSecondAndNothingBadIsKept) {
    TestCerts& certs = TestCerts::instance();
    ASSERT_TRUE(certs.ok) << "openssl could not make the test certificates";
    QTemporaryDir root;
    LocalServer server({QStringLiteral("http"), QStringLiteral("--cert"), certs.cert(QStringLiteral("good")),
                        QStringLiteral("--key"), certs.key(QStringLiteral("good")), QStringLiteral("--root"), root.path()});
    ASSERT_TRUE(server.running());
    ScratchInstallation inst;
    // Without this the server's certificate would be refused and both sources would fail.
    inst.set(QStringLiteral("Web/CAFile"), certs.ca());
    inst.set(QString::fromLatin1(products::kLabelServiceKey), server.url(QStringLiteral("https")));
    inst.set(QString::fromLatin1(products::kLabelArchiveKey), server.url(QStringLiteral("https")));
    auto prompter = scriptedPrompter();
    QStringList opened;
    // Records the path rather than starting a viewer. The lambda holds a reference to the local
    // list, so the opener is reset before the test ends.
    setDocumentOpener([&opened](const QString& p) {
        opened << p;
        return true;
    });

    const QString service = QStringLiteral("fitosanitariws_new/EtichettaServlet");
    const QString archive = QStringLiteral("bdf-archivi/etichette1/12345.pdf");
    const QString file = products::labelFilePath(QStringLiteral("4711"));
    struct Case {
        const char* name;
        QByteArray first;    // empty: the service answers 404
        QByteArray second;   // empty: the archive answers 404
        const char* labelId;
        QByteArray expected; // empty: no label
    };
    const Case cases[] = {
        {"the service answers", kPdf1, kPdf2, "4711", kPdf1},
        {"404 from the service, the archive answers", {}, kPdf2, "4711", kPdf2},
        {"an HTML page with 200, the archive answers", "<html><body>Errore</body></html>", kPdf2, "4711", kPdf2},
        {"an empty body, the archive answers", "", kPdf2, "4711", kPdf2},
        {"no label id: the archive only", kPdf1, kPdf2, "", kPdf2},
        {"both failing", {}, {}, "4711", {}},
        {"the service an HTML page, the archive nothing", "<html>no</html>", {}, "4711", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share id 4711 and so the file EM_4711.pdf; a copy left by one case would
        // spoil the check that a failed one leaves nothing.
        QDir(QDir(Installation::current().workFolder()).filePath(QStringLiteral("EtichetteMinisteriali"))).removeRecursively();
        QDir(root.path()).removeRecursively();
        // removeRecursively deletes the root itself as well, and put is not called when both
        // sources fail, so the folder is made again here.
        QDir().mkpath(root.path());
        // isNull, not isEmpty: {} is a null array, so no file is written and the source answers
        // 404, whereas "" is empty but not null and puts a zero-byte file there to be served.
        if (!c.first.isNull())
            put(root.path(), service, c.first);
        if (!c.second.isNull())
            put(root.path(), archive, c.second);
        prompter->messages.clear();
        opened.clear();
        const QString id = QString::fromLatin1(c.labelId);
        const bool ok = products::openEtichettaMinisteriale(id, QStringLiteral("12345"));
        // With the empty id this is EM_.pdf. The server holds kPdf1 in that case too, but there is
        // no id to ask the service with, so the archive's kPdf2 is expected.
        const QString expectedFile = products::labelFilePath(id);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(prompter->messages, QStringList{"Etichetta NON DISPONIBILE."});
            EXPECT_FALSE(QFile::exists(expectedFile));
            EXPECT_TRUE(opened.isEmpty());
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(prompter->messages.isEmpty());
            EXPECT_EQ(opened, QStringList{expectedFile});
            EXPECT_EQ(read(expectedFile), c.expected);
        }
    }
    EXPECT_TRUE(file.endsWith(QStringLiteral("EM_4711.pdf")));
    setDocumentOpener({});
}

TEST(Labels, AServerWithoutATrustedCertificateGivesNoLabel) {
    TestCerts& certs = TestCerts::instance();
    ASSERT_TRUE(certs.ok);
    QTemporaryDir root;
    // A good PDF is in place, so an empty result comes from the refused certificate and not from a
    // missing file.
    put(root.path(), QStringLiteral("fitosanitariws_new/EtichettaServlet"), kPdf1);
    LocalServer server({QStringLiteral("http"), QStringLiteral("--cert"), certs.cert(QStringLiteral("good")),
                        QStringLiteral("--key"), certs.key(QStringLiteral("good")), QStringLiteral("--root"), root.path()});
    ASSERT_TRUE(server.running());
    ScratchInstallation inst;   // no extra CA: the test certificate is not trusted
    inst.set(QString::fromLatin1(products::kLabelServiceKey), server.url(QStringLiteral("https")));
    inst.set(QString::fromLatin1(products::kLabelArchiveKey), server.url(QStringLiteral("https")));
    EXPECT_TRUE(products::fetchEtichettaMinisteriale(QStringLiteral("4711"), QStringLiteral("12345")).isEmpty());
}

} } // namespace ORV_FILE_NS
