/*
 * Finds the PDF label of a product at one of two sources, stores it in the work folder and opens
 * it. Ids and numbers are trimmed and checked for digits before they enter an address or a file
 * name, and a refused one becomes an empty address that fetchPdf answers without a request. An
 * empty byte array stands for any failed fetch, which is what moves the search on to the second
 * source.
 */
#include "products/registry/Etichette.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "toolkit/files/Files.h"
#include "toolkit/net/Net.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>

namespace orv::products {

namespace {

bool digitsOnly(const QString& s) {
    // The plus sign makes an empty string fail too, so callers need no separate test for it.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

QString host(const char* key, const char* def) {
    QString h = Installation::current().text(QString::fromLatin1(key), QString::fromLatin1(def)).trimmed();
    // The paths added by the callers begin with a slash, so all trailing ones are taken off the
    // setting here.
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h;
}

// The body of one source when it is a PDF, else empty.
QByteArray fetchPdf(const QString& url) {
    if (url.isEmpty())
        return {};
    net::HttpOptions opt;
    opt.userAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
    const net::HttpResponse r = net::get(url, opt);
    // The first bytes are checked as well as the status, because a server may answer success with
    // an HTML page instead of the label.
    if (!r.ok() || !r.body.startsWith("%PDF-"))
        return {};
    return r.body;
}

} // namespace

QString labelServiceUrl(const QString& labelId) {
    const QString id = labelId.trimmed();
    if (!digitsOnly(id))
        return {};
    return host(kLabelServiceKey, kLabelServiceDefault) + QStringLiteral("/fitosanitariws_new/EtichettaServlet?id=") + id;
}

QString labelArchiveUrl(const QString& registrationNumber) {
    const QString n = registrationNumber.trimmed();
    if (!digitsOnly(n))
        return {};
    return host(kLabelArchiveKey, kLabelArchiveDefault) + QStringLiteral("/bdf-archivi/etichette1/") + n +
           QStringLiteral(".pdf");
}

QString labelFilePath(const QString& labelId) {
    const QString id = labelId.trimmed();
    const QString folder = QDir(Installation::current().workFolder()).filePath(QStringLiteral("EtichetteMinisteriali"));
    return QDir(folder).filePath(QStringLiteral("EM_") + (digitsOnly(id) ? id : QString()) + QStringLiteral(".pdf"));
}

QString fetchEtichettaMinisteriale(const QString& labelId, const QString& registrationNumber) {
    QByteArray pdf = fetchPdf(labelServiceUrl(labelId));
    // The registration number is used only when the first source gave nothing, which includes a
    // label id that is blank or not numeric.
    if (pdf.isEmpty())
        pdf = fetchPdf(labelArchiveUrl(registrationNumber));
    if (pdf.isEmpty())
        return {};
    const QString path = labelFilePath(labelId);
    // The result is not tested: if the folder cannot be made, opening the file below fails and the
    // function returns empty.
    QDir().mkpath(QFileInfo(path).path());
    // Written whole beside the label, then put in its place: a failed write
    // leaves the old file as it was.
    const QString part = path + QStringLiteral(".part");
    QFile f(part);
    // A short write counts as failure, and flush brings out errors still held in the buffer, such
    // as a full disk, before the old label is touched.
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pdf) == pdf.size() && f.flush();
    f.close();
    // QFile::rename does not overwrite, so an existing label has to be removed first. The
    // conditions run from left to right: after a failed write the old file is not removed.
    if (!written || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return {};
    }
    return path;
}

bool openEtichettaMinisteriale(const QString& labelId, const QString& registrationNumber) {
    const QString path = fetchEtichettaMinisteriale(labelId, registrationNumber);
    // An older copy on disk is not opened in its place when both sources fail.
    if (path.isEmpty()) {
        Prompter::instance().message(labelNotAvailableText(), Prompter::Kind::Warning);
        return false;
    }
    return openDocument(path);
}

} // namespace orv::products
