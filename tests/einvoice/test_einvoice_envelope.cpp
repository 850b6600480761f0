// Signed envelopes made here with OpenSSL, in every form a supplier may send:
// the content comes out byte for byte, a tampered envelope gives nothing, and
// the signer is reported with whether anyone trusted vouches for it.
#include "accounting/einvoice/EInvoiceEnvelope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace { namespace ORV_FILE_NS {

namespace fe = orv::accounting::einvoice;

namespace {

// The content mixes a CRLF, bare LFs and a two-byte UTF-8 letter, so an extraction that translated
// line ends or re-encoded the text would not compare equal to it.
const QByteArray kContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<p:FatturaElettronica xmlns:p=\"urn:x\">"
    "<Descrizione>Rosso \xc3\xa8 buono</Descrizione>\n</p:FatturaElettronica>\n";

// BIO_get_mem_data hands out a pointer into the BIO's own buffer; the QByteArray copies those
// bytes, so the result stays valid after the caller frees the BIO.
QByteArray drain(BIO* b) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return QByteArray(data, int(n));
}

// A self-signed signer, its key and the envelopes it makes.
struct Signer {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    // Builds a certificate for a new P-256 key whose issuer is its own subject. The name must be
    // filled before it is set as issuer, because X509_set_issuer_name copies it, and the signature
    // comes last since it covers the fields set above it.
    Signer() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
        // Valid from an hour ago to a year ahead, so the present moment lies well inside the
        // period.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>("Cantina Fornitrice Srl"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~Signer() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    enum Form { Der, Ber, Pem };
    // Signs kContent with the content embedded. CMS_BINARY keeps OpenSSL from turning line ends
    // into CRLF, so the signed bytes are exactly those of kContent.
    QByteArray envelope(Form form) const {
        BIO* in = BIO_new_mem_buf(kContent.constData(), int(kContent.size()));
        const int flags = CMS_BINARY | (form == Ber ? CMS_STREAM : 0);
        CMS_ContentInfo* cms = CMS_sign(cert, key, nullptr, in, flags);
        BIO* out = BIO_new(BIO_s_mem());
        if (form == Ber) {
            // With CMS_STREAM, CMS_sign leaves the structure unfinished and does not read its
            // input. i2d_CMS_bio_stream reads the content while it writes, in indefinite-length
            // form, and completes the signature then; so it has to be given the content again,
            // with the same flags.
            BIO* again = BIO_new_mem_buf(kContent.constData(), int(kContent.size()));
            i2d_CMS_bio_stream(out, cms, again, flags);
            BIO_free(again);
        } else if (form == Pem) {
            // PEM is the DER bytes in base64 between header lines, so the DER is made first in a
            // BIO of its own.
            BIO* der = BIO_new(BIO_s_mem());
            i2d_CMS_bio(der, cms);
            const QByteArray d = drain(der);
            PEM_write_bio(out, "CMS", "", reinterpret_cast<const unsigned char*>(d.constData()), d.size());
            BIO_free(der);
        } else {
            i2d_CMS_bio(out, cms);
        }
        const QByteArray bytes = drain(out);
        BIO_free(out);
        BIO_free(in);
        CMS_ContentInfo_free(cms);
        return bytes;
    }
    QByteArray certPem() const {
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert);
        const QByteArray bytes = drain(out);
        BIO_free(out);
        return bytes;
    }
};

// WriteOnly truncates, so a test can reuse a name, and the file is closed when f goes out of
// scope, before the caller hands the returned path on.
QString write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray wrapped(const QByteArray& b64) {
    QByteArray out;
    // mid() stops at the end of the data, so the last line may be shorter than 64 characters and
    // still gets its CRLF.
    for (int i = 0; i < b64.size(); i += 64)
        out += b64.mid(i, 64) + "\r\n";
    return out;
}

} // namespace

class EnvelopeTest : public ::testing::Test {
protected:
    // Chosen files and extraction results live in separate folders, so tempEmpty() sees just what
    // p7m_to_xml left behind.
    QTemporaryDir files, temp;
    Signer signer;
    // Nothing is left in the private folders' parent but live results.
    bool tempEmpty() const { return QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }
};

TEST_F(EnvelopeTest, EveryFormGivesTheSignedBytes) {
    const QByteArray der = signer.envelope(Signer::Der);
    const QList<QPair<const char*, QByteArray>> forms = {
        {"IT01234567890_1.xml.p7m", der},
        {"IT01234567890_2.xml.p7m", signer.envelope(Signer::Ber)},
        {"IT01234567890_3.xml.p7m", signer.envelope(Signer::Pem)},
        {"IT01234567890_4.xml.p7m", der.toBase64()},
        {"IT01234567890_5.XML.P7M", wrapped(der.toBase64())},
    };
    for (const auto& [name, bytes] : forms) {
        SCOPED_TRACE(name);
        const QString chosen = write(files.filePath(QLatin1String(name)), bytes);
        const QDateTime stamp = QFileInfo(chosen).lastModified();
        // No trust file is given, so the self-signed signer is named but not vouched for. The
        // result is not const because it is reset below.
        fe::ExtractedXml x = fe::p7m_to_xml(chosen, {}, temp.path());
        ASSERT_TRUE(x.error.isEmpty()) << qPrintable(x.error);
        EXPECT_TRUE(x.envelope);
        EXPECT_EQ(readAll(x.path), kContent);
        EXPECT_EQ(QFileInfo(x.path).fileName(), fe::envelopeOutputName(QLatin1String(name)));
        EXPECT_NE(QFileInfo(x.path).absoluteFilePath(), QFileInfo(chosen).absoluteFilePath());
        EXPECT_TRUE(x.path.startsWith(temp.path()));
        EXPECT_EQ(QFileInfo(x.path).absoluteDir().entryList(QDir::Files).size(), 1);
        EXPECT_EQ(readAll(chosen), bytes);
        EXPECT_EQ(QFileInfo(chosen).lastModified(), stamp);
        EXPECT_EQ(x.signer, QStringLiteral("Cantina Fornitrice Srl"));
        EXPECT_FALSE(x.vouched);
        // Resetting the result removes the extracted file and its folder: a caller must keep the
        // ExtractedXml for as long as it reads x.path.
        x = {};
        EXPECT_TRUE(tempEmpty());
    }
}

TEST_F(EnvelopeTest, OutputNames) {
    EXPECT_EQ(fe::envelopeOutputName(QStringLiteral("IT1_a.xml.p7m")), QStringLiteral("IT1_a.xml"));
    EXPECT_EQ(fe::envelopeOutputName(QStringLiteral("IT1_a.xml.P7M")), QStringLiteral("IT1_a.xml"));
    EXPECT_EQ(fe::envelopeOutputName(QStringLiteral("IT1_a.p7m")), QStringLiteral("IT1_a.xml"));
    EXPECT_EQ(fe::envelopeOutputName(QStringLiteral("IT1_a.xml.p7m.p7m")), QStringLiteral("IT1_a.xml"));
}

TEST_F(EnvelopeTest, PlainXmlIsReadWhereItIs) {
    for (const char* name : {"a.xml", "b.XML"}) {
        const QString chosen = write(files.filePath(QLatin1String(name)), kContent);
        const fe::ExtractedXml x = fe::p7m_to_xml(chosen, {}, temp.path());
        EXPECT_EQ(x.path, chosen);
        EXPECT_FALSE(x.envelope);
    }
    EXPECT_TRUE(tempEmpty());
}

// One flipped byte of the content: refused, nothing written anywhere.
TEST_F(EnvelopeTest, TamperedEnvelopeRefused) {
    QByteArray der = signer.envelope(Signer::Der);
    // DER holds the content unencoded, so the word can be found in the envelope. Putting B for b
    // keeps the length: the structure still parses, and what fails is the signature check.
    const int at = der.indexOf("buono");
    ASSERT_GT(at, 0);
    der[at] = 'B';
    const QString chosen = write(files.filePath(QStringLiteral("IT1_x.xml.p7m")), der);
    const fe::ExtractedXml x = fe::p7m_to_xml(chosen, {}, temp.path());
    EXPECT_EQ(x.error, QStringLiteral("Firma del documento NON valida."));
    EXPECT_TRUE(x.path.isEmpty());
    EXPECT_TRUE(tempEmpty());
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("IT1_x.xml"))));

    for (const QByteArray& junk : {QByteArray("not an envelope"), QByteArray("\x30\x03\x02\x01\x01", 5), QByteArray()}) {
        const fe::ExtractedXml j = fe::p7m_to_xml(write(files.filePath(QStringLiteral("j.p7m")), junk), {}, temp.path());
        EXPECT_FALSE(j.error.isEmpty());
        EXPECT_TRUE(j.path.isEmpty());
    }
    EXPECT_TRUE(tempEmpty());
}

// The installation's trust file vouches for a signer the system does not know.
TEST_F(EnvelopeTest, TrustFileVouchesForSigner) {
    const QString chosen = write(files.filePath(QStringLiteral("IT1_t.xml.p7m")), signer.envelope(Signer::Der));
    const QString trust = write(files.filePath(QStringLiteral("fidati.pem")), signer.certPem());
    EXPECT_TRUE(fe::p7m_to_xml(chosen, trust, temp.path()).vouched);
    // Both signers have the same subject, issuer and serial number and differ in their key, so a
    // match by name alone would vouch for the wrong one.
    Signer stranger;
    const QString other = write(files.filePath(QStringLiteral("altri.pem")), stranger.certPem());
    const fe::ExtractedXml x = fe::p7m_to_xml(chosen, other, temp.path());
    EXPECT_FALSE(x.vouched);
    // An unknown signer is no refusal: the name is still reported and the error stays empty.
    EXPECT_EQ(x.signer, QStringLiteral("Cantina Fornitrice Srl"));
    EXPECT_TRUE(x.error.isEmpty());
}

} } // namespace ORV_FILE_NS
