/*
 * Turns a chosen invoice file into a path to readable XML, unwrapping a signed CMS envelope when
 * there is one. The bytes are parsed from DER, PEM or bare base64, the signature is checked
 * against the content, and the content is written to a temporary folder owned by the result. A
 * broken signature stops the work, while a signer nobody vouches for only leaves the vouched flag
 * false. OpenSSL's error queue is cleared after these steps, so old failures don't surface in
 * later calls.
 */
#include "EInvoiceEnvelope.h"
#include "toolkit/files/Files.h"
#include "EInvoiceReaders.h"

#include "base/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace orv::accounting::einvoice {

namespace {

// Base64 makes an envelope a third larger than its content.
constexpr qint64 kMaxEnvelopeBytes = 2 * kMaxInvoiceFileBytes;

// One deleter for the OpenSSL handles held in Owned; the overload is chosen by pointer type.
struct Free {
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
    void operator()(X509_STORE* p) const { X509_STORE_free(p); }
    void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
    // Drops the reference on each certificate as well as the stack, so it suits only stacks that
    // own their certificates, as CMS_get1_certs returns.
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

CMS_ContentInfo* readDer(const QByteArray& der) {
    // The memory BIO reads the array's own bytes without copying them, so der must outlive the
    // parse.
    Owned<BIO> in(BIO_new_mem_buf(der.constData(), int(der.size())));
    return d2i_CMS_bio(in.get(), nullptr);
}

// DER and BER start with a SEQUENCE; PEM with its armour; anything else is
// taken for base64, blanks and line ends allowed.
CMS_ContentInfo* readEnvelope(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return nullptr;
    // Tested before any trimming, because binary DER may end in bytes that look like blanks.
    if (quint8(bytes.at(0)) == 0x30)
        return readDer(bytes);
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.startsWith("-----BEGIN")) {
        Owned<BIO> in(BIO_new_mem_buf(trimmed.constData(), int(trimmed.size())));
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long len = 0;
        CMS_ContentInfo* cms = nullptr;
        // The PEM label is not checked here; p7m_to_xml looks at the content type afterwards.
        if (PEM_read_bio(in.get(), &name, &header, &data, &len) == 1)
            cms = readDer(QByteArray(reinterpret_cast<const char*>(data), int(len)));
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
        return cms;
    }
    QByteArray compact;
    compact.reserve(trimmed.size());
    for (char c : trimmed)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            compact += c;
    // Strict decoding refuses any character outside the alphabet, which is why blanks and line
    // ends were taken out first.
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || quint8(decoded.decoded.at(0)) != 0x30)
        return nullptr;
    return readDer(decoded.decoded);
}

// Gives the subject's common name, or the whole subject when it has none, for example
// "O=Ditta,C=IT". The subject pointer belongs to the certificate and is not freed.
QString signerName(X509* cert) {
    X509_NAME* subject = X509_get_subject_name(cert);
    char buf[512];
    if (X509_NAME_get_text_by_NID(subject, NID_commonName, buf, sizeof buf) > 0)
        return QString::fromUtf8(buf);
    BIO* out = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(out, subject, 0, XN_FLAG_RFC2253);
    char* data = nullptr;
    const long n = BIO_get_mem_data(out, &data);
    QString text = QString::fromUtf8(data, int(n));
    BIO_free(out);
    return text;
}

// The caller owns the store. A trust file that fails to load is not reported: its certificates are
// just absent, which can only turn vouched to false.
X509_STORE* trustStore(const QString& trustFile) {
    X509_STORE* store = X509_STORE_new();
    X509_STORE_set_default_paths(store);
    if (!trustFile.isEmpty()) {
        const QByteArray name = QFile::encodeName(trustFile);
        X509_STORE_load_file(store, name.constData());
    }
    ERR_clear_error();
    return store;
}

// The envelope's own certificates help to build the chain but are not trust anchors; those come
// from the store alone.
bool vouchedFor(X509_STORE* store, X509* signer, STACK_OF(X509) * others) {
    Owned<X509_STORE_CTX> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store, signer, others) != 1)
        return false;
    return X509_verify_cert(ctx.get()) == 1;
}

} // namespace

// "IT01.xml.p7m" gives "IT01.xml" and "doc.P7M" gives "doc.xml". A file called just ".p7m" leaves
// an empty name, which becomes ".xml" and so "fattura.xml".
QString envelopeOutputName(const QString& fileName) {
    QString out = fileName;
    out.remove(QStringLiteral(".p7m"), Qt::CaseInsensitive);
    if (!out.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        out += QStringLiteral(".xml");
    return out == QStringLiteral(".xml") ? QStringLiteral("fattura.xml") : out;
}

// Takes the trust file from the installation's settings; with no installation or a blank setting,
// only OpenSSL's default locations are used.
ExtractedXml p7m_to_xml(const QString& chosen) {
    QString trust;
    if (Installation::hasCurrent()) {
        const QString set = Installation::current().text(kTrustFileSetting).trimmed();
        if (!set.isEmpty())
            trust = Installation::current().resolve(set);
    }
    return p7m_to_xml(chosen, trust, QDir::tempPath());
}

// On failure error is set and path is not; callers must also look at vouched, since an unknown
// signer is no error. A plain .xml is returned as it stands, unopened and with no temporary
// folder.
ExtractedXml p7m_to_xml(const QString& chosen, const QString& trustFile, const QString& tempParent) {
    ExtractedXml r;
    if (chosen.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
        r.path = chosen;
        return r;
    }
    r.envelope = true;
    QFile f(chosen);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Il file firmato non si può leggere: ") + fileErrorReason(f);
        return r;
    }
    // Reading one byte past the limit tells a file of exactly the allowed size from a larger one
    // without loading all of it.
    const QByteArray bytes = f.read(kMaxEnvelopeBytes + 1);
    if (bytes.size() > kMaxEnvelopeBytes) {
        r.error = QStringLiteral("Il file firmato supera %1 MB.").arg(kMaxEnvelopeBytes / (1024 * 1024));
        return r;
    }
    Owned<CMS_ContentInfo> cms(readEnvelope(bytes));
    // Other CMS types, such as encrypted data, parse well but carry no signature to check, so they
    // are refused here.
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        ERR_clear_error();
        r.error = QStringLiteral("Il file non è una busta firmata leggibile (p7m).");
        return r;
    }
    Owned<X509_STORE> store(trustStore(trustFile));
    // CMS_verify fills this buffer with the signed content as it checks it. An envelope without
    // embedded content fails there.
    Owned<BIO> content(BIO_new(BIO_s_mem()));
    // The signature against the content first; who vouches for the signer is
    // a separate question, answered below.
    if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, content.get(),
                   CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1) {
        ERR_clear_error();
        r.error = kBrokenSignature;
        return r;
    }
    // The stack is ours to free but its certificates belong to cms, hence sk_X509_free and not the
    // Owned deleter. It must be read after CMS_verify, which matches signers to certificates.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    if (!signers || sk_X509_num(signers) < 1) {
        if (signers)
            sk_X509_free(signers);
        r.error = kBrokenSignature;
        return r;
    }
    // With several signers, only the first is named and checked for trust.
    X509* signer = sk_X509_value(signers, 0);
    r.signer = signerName(signer);
    Owned<STACK_OF(X509)> others(CMS_get1_certs(cms.get()));
    r.vouched = vouchedFor(store.get(), signer, others.get());
    sk_X509_free(signers);
    ERR_clear_error();

    char* data = nullptr;
    // Points into the content buffer without copying, so content has to live until the write below
    // is done.
    const long n = BIO_get_mem_data(content.get(), &data);
    // The folder is deleted with its last owner, so an early return also removes a partly written
    // file.
    auto dir = std::make_shared<QTemporaryDir>(QDir(tempParent).filePath(QStringLiteral("orvantia-fe-XXXXXX")));
    if (!dir->isValid()) {
        r.error = QStringLiteral("Cartella temporanea non disponibile: ") +
                  fileErrorReason(QFileDevice::OpenError, dir->errorString(), dir->path());
        return r;
    }
    // Only the file name of the chosen path is used, which keeps the output inside the temporary
    // folder.
    const QString out = dir->filePath(envelopeOutputName(QFileInfo(chosen).fileName()));
    QFile w(out);
    if (!w.open(QIODevice::WriteOnly) || w.write(data, n) != n) {
        r.error = QStringLiteral("Il contenuto della busta non si può scrivere: ") + fileErrorReason(w);
        return r;
    }
    w.close();
    r.path = out;
    // The result now keeps the folder alive; path stops being valid once the last copy of it is
    // gone.
    r.folder = std::move(dir);
    return r;
}

} // namespace orv::accounting::einvoice
