/*
 * Exchanges files with the web service's storage and builds the addresses of its files, map images
 * and report maps. Addresses combine the host from the session with the user's account path, and
 * come out empty when a part is missing, which callers take as a failure. An upload checks address
 * and size before it reads the file, then sends it with PUT. A download asks for the server's
 * state with HEAD, compares times, and fetches, checks and saves the body only when the local copy
 * is out of date. The saved file is stamped with the server's time, on which the next comparison
 * depends.
 */
#include "toolkit/net/WebStorage.h"
#include "toolkit/files/Files.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/Session.h"
#include "toolkit/net/Net.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

namespace orv {

namespace storage {

QString userAgent() {
    return QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
}

namespace {

net::HttpOptions options() {
    net::HttpOptions opt;
    opt.userAgent = userAgent();
    opt.followRedirects = true;
    return opt;
}

QString accountPath() { return QStringLiteral("/account/%1/").arg(accountUtente()); }

// The stored name as one path segment: nothing in it can leave the folder.
QString segment(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

// Transport errors have a text of their own; an answer such as 404 has none and is described by
// its number.
QString statusText(const net::HttpResponse& r) {
    if (!r.error.isEmpty())
        return r.error;
    return QStringLiteral("Risposta HTTP %1").arg(r.status);
}

} // namespace

QString serviceHost() {
    QString s = Session::current().urlNome.trimmed();
    if (s.isEmpty())
        return {};
    if (!s.contains(QStringLiteral("://")))
        s = QStringLiteral("https://") + s;
    const QUrl u(s, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment())
        return {};
    if (!u.path().isEmpty() && u.path() != QLatin1String("/"))
        return {};
    // QUrl gives an IPv6 host without its brackets; they are put back so that a port can follow
    // and the result fits into an address.
    QString host = u.host(QUrl::FullyEncoded).toLower();
    if (host.contains(QLatin1Char(':')))   // IPv6 literal
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return u.port() > 0 ? host + QLatin1Char(':') + QString::number(u.port()) : host;
}

QStringList uploadSiblingLabels() {
    const QString setting = Installation::hasCurrent()
                                ? Installation::current().text(QStringLiteral("Web/UploadSiblingLabels"),
                                                               QStringLiteral("apps,webs,clouds"))
                                : QStringLiteral("apps,webs,clouds");
    QStringList out;
    // Labels of one letter are ignored because uploadHost cuts the last letter and would leave an
    // empty label.
    for (const QString& l : setting.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (l.trimmed().size() > 1)
            out << l.trimmed().toLower();
    return out;
}

// Uploads go to the sibling host whose first label lacks the final letter: "apps.dominio:8443"
// becomes "app.dominio:8443". A host without a dot, or whose first label is not listed, is
// returned unchanged.
QString uploadHost(const QString& host) {
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return host;
    const QString first = host.left(dot).toLower();
    if (!uploadSiblingLabels().contains(first))
        return host;
    return first.chopped(1) + host.mid(dot);
}

// Backslashes are turned into slashes first, so that Windows paths are cut at the last separator
// too: "C:\Dati\Foto.JPG" is reduced to "Foto.JPG" before the cleaning and lower-casing. Uploads
// and downloads both go through here and so agree on the name.
QString storedName(const QString& fileOrPath) {
    QString name = fileOrPath;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    return safeFileName(name, QString()).toLower();
}

QString fileUrl(const QString& fileName) {
    const QString host = serviceHost();
    const QString name = storedName(fileName);
    if (host.isEmpty() || name.isEmpty())
        return {};
    // Lower-casing also changes the percent escapes, which is harmless: "%C3" and "%c3" stand for
    // the same byte.
    return (QStringLiteral("https://") + host + accountPath() + QStringLiteral("storage/") + segment(name)).toLower();
}

QString uploadUrl(const QString& fileName) {
    const QString host = serviceHost();
    const QString name = storedName(fileName);
    if (host.isEmpty() || name.isEmpty())
        return {};
    return (QStringLiteral("https://") + uploadHost(host) + accountPath() + QStringLiteral("storage/") + segment(name))
        .toLower();
}

// The table name must match exactly, capitals included; another name, or an id below 1, gives an
// empty address.
QString mapImageUrl(const QString& table, qint64 id) {
    const QString host = serviceHost();
    QString kind;
    if (table == QLatin1String("LUOGO"))
        kind = QStringLiteral("luoghi");
    else if (table == QLatin1String("PODERE"))
        kind = QStringLiteral("poderi");
    else if (table == QLatin1String("APPEZZAMENTO"))
        kind = QStringLiteral("appezzamenti");
    if (host.isEmpty() || kind.isEmpty() || id <= 0)
        return {};
    return (QStringLiteral("https://") + host + accountPath() + QStringLiteral("images/") + kind + QLatin1Char('/') +
            QString::number(id))
        .toLower();
}

// Place 12 with type 3 and status Open ends in
// "maps/luoghi/12?events=true&event_type=3&event_status=open". A type of 0 or less leaves
// event_type out, so the address does not filter by type.
QString reportMapUrl(qint64 placeId, int reportType, ReportStatus status) {
    const QString host = serviceHost();
    if (host.isEmpty() || placeId <= 0)
        return {};
    QString url = QStringLiteral("https://") + host + accountPath() + QStringLiteral("maps/luoghi/") +
                  QString::number(placeId) + QStringLiteral("?events=true");
    if (reportType > 0)
        url += QStringLiteral("&event_type=") + QString::number(reportType);
    url += QStringLiteral("&event_status=") +
           (status == ReportStatus::Open     ? QStringLiteral("open")
            : status == ReportStatus::Closed ? QStringLiteral("closed")
                                             : QStringLiteral("all"));
    return url;
}

bool serverCopyIsNewer(const QDateTime& local, const QDateTime& server) {
    if (!server.isValid())
        return !local.isValid();   // unknown server time: only a missing file is fetched
    if (!local.isValid())
        return true;
    // The division drops the odd seconds: a lead of 119 seconds counts as 1 minute against
    // kFreshMinutes. A server time equal to or before the local one means no download.
    const qint64 secs = local.secsTo(server);
    return secs > 0 && secs / 60 >= kFreshMinutes;
}

// Month names are looked up in a fixed English list, so the result does not depend on the
// computer's locale. Text in none of the three forms, or with an impossible date or time, gives an
// invalid QDateTime, which serverCopyIsNewer treats as unknown.
QDateTime parseHttpDate(const QByteArray& text) {
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // RFC 1123, RFC 850 and asctime, in that order.
    static const QRegularExpression rfc1123(
        QStringLiteral("^[A-Za-z]{3}, (\\d{1,2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression rfc850(
        QStringLiteral("^[A-Za-z]+, (\\d{1,2})-([A-Za-z]{3})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression asctime(
        QStringLiteral("^[A-Za-z]{3} ([A-Za-z]{3}) +(\\d{1,2}) (\\d{2}):(\\d{2}):(\\d{2}) (\\d{4})$"));
    const QString s = QString::fromLatin1(text).simplified();
    int day = 0, month = 0, year = 0, h = 0, m = 0, sec = 0;
    QRegularExpressionMatch x;
    if ((x = rfc1123.match(s)).hasMatch() || (x = rfc850.match(s)).hasMatch()) {
        day = x.captured(1).toInt();
        month = int(months.indexOf(x.captured(2).toLower())) + 1;
        year = x.captured(3).toInt();
        // Two-digit years below 70 belong to this century: 37 becomes 2037 and 94 becomes 1994.
        if (x.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        h = x.captured(4).toInt();
        m = x.captured(5).toInt();
        sec = x.captured(6).toInt();
    } else if ((x = asctime.match(s)).hasMatch()) {
        month = int(months.indexOf(x.captured(1).toLower())) + 1;
        day = x.captured(2).toInt();
        h = x.captured(3).toInt();
        m = x.captured(4).toInt();
        sec = x.captured(5).toInt();
        year = x.captured(6).toInt();
    } else {
        return {};
    }
    const QDate d(year, month, day);
    const QTime t(h, m, sec);
    // An unknown month name gives indexOf -1 and so month 0, which is refused here.
    if (month < 1 || !d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}

bool bodyLooksValid(const QString& fileName, const QByteArray& body) {
    if (body.size() <= kMinBodyBytes)
        return false;
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !body.startsWith("%PDF-"))
        return false;
    return true;
}

bool saveDownloaded(const QString& path, const QByteArray& body, const QDateTime& modified, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella ") + folder;
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves the previous copy untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit()) {
        if (error)
            *error = fileErrorReason(f);
        return false;
    }
    // The time is set after commit, on the finished file. ReadWrite is needed because WriteOnly
    // would empty it. If stamping fails the download still counts as done, and the file keeps the
    // time at which it was written.
    if (modified.isValid()) {
        QFile done(path);
        if (done.open(QIODevice::ReadWrite))
            done.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

} // namespace storage

qint64 storage::maxUploadBytes() {
    const int mb = Installation::current().number(QStringLiteral("Web/MaxUploadMB"), 50);
    // The conversion to qint64 comes first because 2048 MB would already overflow an int. A
    // setting of zero or less counts as 50, which is 52,428,800 bytes.
    return qint64(mb > 0 ? mb : 50) * 1024 * 1024;
}

QString storage::uploadSizeProblem(const QString& path) {
    const qint64 max = maxUploadBytes();
    // A file of exactly the limit passes. A missing file has size 0 and passes as well;
    // loadFileToSTORAGE reports it when opening fails.
    if (QFileInfo(path).size() <= max)
        return {};
    return QStringLiteral("Il file supera il limite di %1 MB per allegati e caricamenti.").arg(max / (1024 * 1024));
}

bool loadFileToSTORAGE(const QString& nomefile) {
    auto fail = [](const QString& why) {
        Prompter::instance().message(QStringLiteral("Errore Carico file ") + QStringLiteral("\r\n") + why,
                                     Prompter::Kind::Error);
        return false;
    };
    const QString url = storage::uploadUrl(nomefile);
    if (url.isEmpty())
        return fail(QStringLiteral("Indirizzo del servizio web non impostato"));
    // The size is checked before readAll, which takes the whole file into memory.
    if (const QString tooBig = storage::uploadSizeProblem(nomefile); !tooBig.isEmpty())
        return fail(tooBig);
    QFile f(nomefile);
    if (!f.open(QIODevice::ReadOnly))
        return fail(fileErrorReason(f));
    const QByteArray body = f.readAll();
    // readAll returns what it got even when reading breaks off, so the error state is what tells a
    // partial file from a complete one.
    if (f.error() != QFileDevice::NoError)
        return fail(fileErrorReason(f));
    // An empty file would replace the stored copy with nothing.
    if (body.isEmpty())
        return fail(QStringLiteral("Il file è vuoto"));
    const net::HttpResponse r = net::put(url, body, storage::options());
    if (!r.ok())
        return fail(storage::statusText(r));
    return true;
}

// True means that nfLocal holds a usable copy, whether just saved or already fresh enough. False
// is returned without a message to the user, and an earlier local copy may still be there.
bool getFileFromSTORAGE(const QString& nfToGet, const QString& nfLocal, const QString& /*nomeTable*/,
                        qint64 maxBytes, const std::function<bool(const QByteArray&)>& accepts) {
    if (nfLocal.isEmpty())
        return false;
    const QString url = storage::fileUrl(nfToGet);
    if (url.isEmpty())
        return false;
    const QFileInfo local(nfLocal);
    // A path that is not a regular file counts as missing and gets an invalid time, which makes
    // serverCopyIsNewer ask for the download.
    const QDateTime localTime = local.isFile() ? local.lastModified() : QDateTime();

    const net::HttpResponse h = net::head(url, storage::options());
    if (!h.ok())
        return false;
    const QDateTime serverTime = storage::parseHttpDate(h.header("Last-Modified"));
    if (!storage::serverCopyIsNewer(localTime, serverTime))
        return true;

    net::HttpOptions opt = storage::options();
    // With maxBytes of 0 or less the request keeps the default limit, kDefaultMaxBytes.
    if (maxBytes > 0)
        opt.maxBytes = maxBytes;
    const net::HttpResponse g = net::get(url, opt);
    if (!g.ok())
        return false;
    // The body must be the file the state announced, not an error page.
    bool lengthOk = false;
    const qint64 announced = h.header("Content-Length").trimmed().toLongLong(&lengthOk);
    // The lengths are compared only when HEAD gave a positive number; a server that leaves
    // Content-Length out does not block the download.
    if (lengthOk && announced > 0 && announced != g.body.size())
        return false;
    if (!storage::bodyLooksValid(storage::storedName(nfToGet), g.body))
        return false;
    // The caller's own check runs last but before anything is written, so a refused body leaves
    // the local file as it was.
    if (accepts && !accepts(g.body))
        return false;
    return storage::saveDownloaded(nfLocal, g.body, serverTime, nullptr);
}

} // namespace orv
