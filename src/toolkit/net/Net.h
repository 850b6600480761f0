#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace orv::net {

struct HttpResponse {
    int status = 0;          // HTTP status, 0 when no answer came
    QByteArray body;
    QString error;           // transport error text (empty when an answer came)
    // Header fields of the last answer (after redirects), in arrival order.
    QList<QPair<QByteArray, QByteArray>> headers;
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
    // The value of a header field (name compared without case); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// The most a download takes unless its request says otherwise.
constexpr qint64 kDefaultMaxBytes = 32 * 1024 * 1024;

struct HttpOptions {
    QString userAgent;       // empty: the program's own
    QString caFile;          // extra CA bundle (tests); empty: the installation's setting, else the system's
    // Limit for connecting, and for any pause of the transfer (no byte moving);
    // a long download that keeps moving is not cut.
    int timeoutSeconds = 30;
    bool followRedirects = true;
    // Extra request header lines, "Name: value".
    QList<QByteArray> headers;
    // Called while a body arrives (bytes so far, expected total or 0); for put,
    // while the body is sent. Returning false aborts the transfer.
    std::function<bool(qint64, qint64)> progress;
    // A body larger than this is cut: the answer is an error and has no body.
    qint64 maxBytes = kDefaultMaxBytes;
};

// The error text of an answer cut by HttpOptions::maxBytes.
QString tooLargeText(qint64 maxBytes);

// HTTP(S) over libcurl. HTTPS verifies the peer and the host name and uses
// TLS 1.2 or later; a redirect from HTTPS never leads to plain HTTP.
HttpResponse get(const QString& url, const HttpOptions& opt = {});
HttpResponse head(const QString& url, const HttpOptions& opt = {});
HttpResponse put(const QString& url, const QByteArray& body, const HttpOptions& opt = {});

// The program's outgoing mail relay (installation settings, section [Mail]).
struct MailRelay {
    QString url;             // "smtps://host:465" or "smtp://host:587" (STARTTLS required;
                             // "smtp://host:465" is taken as implicit TLS)
    QString user;
    QString password;
    QString fromAddress;     // the no-reply address
    QString fromName = QStringLiteral("noReply");
    QString caFile;
    // [Mail] Url, User, Password (decrypted when stored "enc:v1:"), From; [Web] CAFile.
    static MailRelay fromInstallation();
};

struct MailMessage {
    QString from;            // address
    QString fromName;
    QString to;
    QString cc;
    QString subject;
    QString body;
    QString attachment;      // path or empty
};

// Sends one message; the error text goes into *error when given.
bool sendMessage(const MailRelay& relay, const MailMessage& msg, QString* error = nullptr);

// SendMail: an ordinary mail through the program's relay, with a copy to
// mailFROM. A missing attachment is reported to the user and nothing is sent.
bool SendMail(const QString& mailFROM, const QString& mailTO, const QString& Oggetto, const QString& Corpo,
              const QString& nfAllegato);

// The computer's public address from the IP-echo service ("ip" of its JSON
// answer, or the whole answer when it is plain text); "0.0.0.0" when the
// service cannot be reached or its answer is not an address (a captive
// portal's page, a message).
QString GetIP();
// The address an answer holds, as GetIP gives it.
QString publicAddressOf(const QString& answer);

} // namespace orv::net
