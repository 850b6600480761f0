// HTTP(S) client and the program's network helpers over libcurl.
#include "toolkit/net/Net.h"

#include "base/Installation.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace orv::net {

// ---------------------------------------------------------------------------
// Shared libcurl setup (also used by Mail.cpp through the declarations below).

namespace curlsetup {

// call_once lets one thread run libcurl's global setup while others that arrive meanwhile wait for
// it to finish. It must come before the first easy handle, so perform calls it ahead of
// curl_easy_init.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// Adds the extra CA bundle to the trust store that libcurl has already filled
// with the system's certificates.
CURLcode addExtraCa(CURL*, void* sslctx, void* userp) {
    const auto* path = static_cast<const QByteArray*>(userp);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    const int ok = store ? X509_STORE_load_file(store, path->constData()) : 0;
    // OpenSSL keeps errors in a per-thread queue; entries left by the load could later be taken
    // for a failure of the TLS connection itself.
    ERR_clear_error();
    // A bundle that cannot be loaded ends the connection attempt, instead of letting it go on with
    // the system's CAs alone.
    return ok == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}
} // namespace

// TLS 1.2 or later, peer and host verified; caPath (kept alive by the caller
// for the whole transfer) is trusted besides the system's CAs.
void applyTls(CURL* c, const QByteArray* caPath) {
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caPath && !caPath->isEmpty()) {
#if LIBCURL_VERSION_NUM >= 0x075700
        // From 7.87 libcurl can keep a filled certificate store for later connections. addExtraCa
        // writes into that store, so caching is turned off to keep the added CAs out of a shared
        // one.
        curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
#endif
        const bool ctxOk = curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &addExtraCa) == CURLE_OK &&
                           curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, caPath) == CURLE_OK;
        if (!ctxOk)  // a TLS backend without context hook: trust the given bundle alone
            curl_easy_setopt(c, CURLOPT_CAINFO, caPath->constData());
    }
}

QString errorText(CURLcode rc, const char* errbuf) {
    // The user reads what went wrong in Italian; the library's own words
    // only where no plain sentence says it.
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Trasferimento interrotto");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Server non trovato: controllare la connessione a Internet");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Connessione al server non riuscita: controllare la connessione a Internet");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Il server non risponde (tempo scaduto)");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Connessione con il server interrotta");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("Connessione sicura con il server non riuscita (certificato non valido)");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Accesso negato dal server: controllare utente e password");
    case CURLE_USE_SSL_FAILED:
        // A relay that cannot switch to TLS: nothing is sent in clear.
        return QStringLiteral("Il server di posta non consente una connessione protetta (STARTTLS): "
                              "l'invio in chiaro non è permesso");
    default:
        break;
    }
    const QString detail = errbuf && errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    return QStringLiteral("Errore di rete (%1)").arg(detail);
}

} // namespace curlsetup

namespace {

QByteArray userAgent(const HttpOptions& opt) {
    if (!opt.userAgent.isEmpty())
        return opt.userAgent.toUtf8();
    return QByteArrayLiteral("Orvantia/") + QByteArray(ORVANTIA_VERSION);
}

// The request's own path is used as given, while the installation's setting goes through resolve
// first. An empty result makes applyTls add no bundle.
QByteArray caFileFor(const HttpOptions& opt) {
    QString ca = opt.caFile;
    if (ca.isEmpty()) {
        Installation& inst = Installation::current();
        ca = inst.resolve(inst.text(QStringLiteral("Web/CAFile")));
    }
    return ca.isEmpty() ? QByteArray() : ca.toLocal8Bit();
}

// State shared by the libcurl callbacks during one perform call; they receive its address as
// userp. opt points at the caller's options without owning them, so a Transfer must not outlive
// that call.
struct Transfer {
    HttpResponse resp;
    const HttpOptions* opt = nullptr;
    QByteArray upload;
    qint64 uploadPos = 0;
    bool isPut = false;
    bool tooLarge = false;
};

// The size is checked before the block is added, so the body stays within the limit. With a limit
// of 100 and 90 bytes held, a block of 10 is taken and one of 11 stops the transfer: returning
// less than the block's length is a write error to libcurl.
size_t onBody(char* data, size_t size, size_t n, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const qint64 limit = t->opt->maxBytes > 0 ? t->opt->maxBytes : kDefaultMaxBytes;
    if (t->resp.body.size() + static_cast<qint64>(size * n) > limit) {
        t->tooLarge = true;
        return 0;   // ends the transfer
    }
    t->resp.body.append(data, static_cast<qsizetype>(size * n));
    return size * n;
}

// Receives one header line at a time, the status line and the closing blank line included.
// Clearing at a status line leaves just the last answer's fields. The split is at the first colon,
// so a value may contain more of them; a line without a colon is passed over.
size_t onHeader(char* data, size_t size, size_t n, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * n)).trimmed();
    if (line.startsWith("HTTP/")) {
        t->resp.headers.clear();  // a new answer (redirect, 100 Continue)
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            t->resp.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * n;
}

// Hands out the body in pieces. With 100,000 bytes to send and room for 65,536, the first call
// copies 65,536 and the second 34,464; a further call returns 0, which tells libcurl that the body
// is over.
size_t onUpload(char* buffer, size_t size, size_t n, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const qint64 left = t->upload.size() - t->uploadPos;
    const qint64 chunk = qMin<qint64>(left, static_cast<qint64>(size * n));
    if (chunk > 0) {
        memcpy(buffer, t->upload.constData() + t->uploadPos, static_cast<size_t>(chunk));
        t->uploadPos += chunk;
    }
    return static_cast<size_t>(chunk);
}

// A PUT reports the bytes sent, the other methods the bytes received. The meaning of the result is
// turned round: the caller's true (go on) becomes libcurl's 0, and false becomes 1, which ends the
// transfer with CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* userp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(userp);
    if (!t->opt->progress)
        return 0;
    const bool go = t->isPut ? t->opt->progress(ulnow, ultotal) : t->opt->progress(dlnow, dltotal);
    return go ? 0 : 1;
}

enum class Method { Get, Head, Put };

// Runs one blocking request on a handle of its own. t, errbuf and ca are given to libcurl by
// pointer, so they must live until curl_easy_cleanup. A refused address or a failed transfer is
// reported through the error text of the answer.
HttpResponse perform(Method method, const QString& url, const QByteArray& body, const HttpOptions& opt) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {0, {}, QStringLiteral("Indirizzo non valido"), {}};

    curlsetup::globalInit();
    CURL* c = curl_easy_init();
    if (!c)
        return {0, {}, QStringLiteral("Impossibile inizializzare il client HTTP"), {}};

    Transfer t;
    t.opt = &opt;
    t.isPut = method == Method::Put;
    t.upload = body;
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray urlBytes = parsed.toEncoded();
    const QByteArray agent = userAgent(opt);
    const QByteArray ca = caFileFor(opt);

    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, opt.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    // Zero would make libcurl use its default connect time and switch the low-speed check off,
    // hence the floor of 1.
    const long timeout = qMax(1, opt.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // With a timeout of 30, the transfer ends once it has stayed below 1 byte per second for 30
    // seconds; no limit is set on its total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    curlsetup::applyTls(c, &ca);

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

    curl_slist* hdrs = nullptr;
    for (const QByteArray& h : opt.headers) {
        // A line break inside an entry would start another header line, so such an entry is left
        // out without an error.
        if (!h.contains('\r') && !h.contains('\n'))
            hdrs = curl_slist_append(hdrs, h.constData());
    }
    switch (method) {
    case Method::Get:
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Head:
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        break;
    case Method::Put:
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &onUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &t);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // A name with nothing after the colon removes that header. Otherwise libcurl may send
        // "Expect: 100-continue" and wait for a reply before it sends the body.
        hdrs = curl_slist_append(hdrs, "Expect:");
        break;
    }
    if (hdrs)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);

    const CURLcode rc = curl_easy_perform(c);
    // The status is read after a failure too: a transfer cut midway can carry 200 together with an
    // error text, which is why ok() tests both.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    t.resp.status = static_cast<int>(status);
    if (rc != CURLE_OK)
        t.resp.error = curlsetup::errorText(rc, errbuf);
    // This has to follow the general error text, to replace libcurl's write error with the real
    // reason. The partial body is dropped so that it cannot be taken for the whole file.
    if (t.tooLarge) {
        t.resp.error = tooLargeText(opt.maxBytes > 0 ? opt.maxBytes : kDefaultMaxBytes);
        t.resp.body.clear();
    }
    // libcurl keeps a pointer to this list rather than a copy, so it can be freed only after the
    // transfer.
    curl_slist_free_all(hdrs);
    curl_easy_cleanup(c);
    return t.resp;
}

} // namespace

// The division drops the remainder: 1,572,864 bytes read as "1 MB", while 524,288 are given in
// bytes.
QString tooLargeText(qint64 maxBytes) {
    return maxBytes >= 1024 * 1024
               ? QStringLiteral("Il file da scaricare supera il limite di %1 MB").arg(maxBytes / (1024 * 1024))
               : QStringLiteral("Il file da scaricare supera il limite di %1 byte").arg(maxBytes);
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    // When a field occurs more than once, the first one received is returned.
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

HttpResponse get(const QString& url, const HttpOptions& opt) { return perform(Method::Get, url, {}, opt); }

HttpResponse head(const QString& url, const HttpOptions& opt) { return perform(Method::Head, url, {}, opt); }

HttpResponse put(const QString& url, const QByteArray& body, const HttpOptions& opt) {
    return perform(Method::Put, url, body, opt);
}

QString publicAddressOf(const QString& answer) {
    const QString t = answer.trimmed();
    static const QRegularExpression v4(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f]{0,4}(:[0-9A-Fa-f]{0,4}){2,7}$"));
    if (const QRegularExpressionMatch m = v4.match(t); m.hasMatch()) {
        bool inRange = true;
        for (int i = 1; i <= 4; ++i)
            inRange = inRange && m.captured(i).toInt() <= 255;
        if (inRange)
            return t;
    } else if (v6.match(t).hasMatch() && t.count(QStringLiteral("::")) <= 1) {
        return t.toLower();
    }
    return QStringLiteral("0.0.0.0");
}

QString GetIP() {
    const QString url = Installation::current().text(QStringLiteral("Web/IpEcho"),
                                                     QStringLiteral("http://ipecho.orvantia.example/json"));
    HttpOptions opt;
    opt.timeoutSeconds = 10;
    // The answer is a few bytes: anything large is not the service.
    opt.progress = [](qint64 now, qint64) { return now <= 64 * 1024; };
    const HttpResponse r = get(url, opt);
    if (!r.ok())
        return publicAddressOf(QString());
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        return publicAddressOf(doc.object().value(QStringLiteral("ip")).toString());
    return publicAddressOf(QString::fromUtf8(r.body));
}

} // namespace orv::net
