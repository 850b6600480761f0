// Outgoing mail through the program's SMTP relay (libcurl).
#include "toolkit/net/Net.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

namespace orv::net {

// Defined in Net.cpp.
namespace curlsetup {
void globalInit();
void applyTls(CURL* c, const QByteArray* caPath);
QString errorText(CURLcode rc, const char* errbuf);
} // namespace curlsetup

namespace {

// Accepts 0x20 to 0x7E only, so control characters such as tabs and line breaks count as non-ASCII
// too. An empty text passes.
bool isAscii(const QString& s) {
    for (QChar ch : s) {
        if (ch.unicode() > 0x7e || ch.unicode() < 0x20)
            return false;
    }
    return true;
}

// A plain address: no display part, no spaces, no line breaks, one "@".
bool validAddress(const QString& a) {
    // Both sides of the "@" need at least one character. Comma and semicolon are excluded, so a
    // list of addresses in one field fails as a whole; a domain without a dot passes.
    static const QRegularExpression re(QStringLiteral(R"(^[^\s<>()\[\],;:"@\\]+@[^\s<>()\[\],;:"@\\]+$)"));
    return re.match(a).hasMatch();
}

// RFC 2047 encoded words (UTF-8, base64), folded so that no line grows too long.
QByteArray encodedWords(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype i = 0;
    while (i < utf8.size()) {
        // 45 bytes become 60 base64 characters, and the 12 of the markers around them make 72,
        // within the 75 that RFC 2047 allows for one encoded word. If byte 45 is the second byte
        // of an "à", the end steps back to 44 and the whole letter opens the next word.
        qsizetype end = qMin<qsizetype>(i + 45, utf8.size());
        // never split a multi-byte character
        while (end < utf8.size() && end > i && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        words.append("=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=");
        i = end;
    }
    // Each further word starts on a continuation line. Mail readers drop the break and the space
    // between adjacent encoded words, so the text comes back together unchanged.
    return words.join("\r\n ");
}

// The pair "\r\n" is replaced first, so that it becomes one space and not two.
QString singleLine(const QString& s) {
    QString out = s;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// Letters, digits, spaces, dots, underscores and hyphens can stand unquoted before the address;
// any other name is encoded. An empty name matches too and leaves just the address after it.
QByteArray displayName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._-]*$"));
    if (plain.match(name).hasMatch())
        return name.toLatin1();
    return encodedWords(name);
}

// The C locale keeps day and month names in English, as mail headers require, whatever the user's
// language. The zone is built from minutes: an offset of -12600 seconds is -210 minutes, and 210 /
// 60 and 210 % 60 give "-0330".
QByteArray mailDate() {
    const QDateTime now = QDateTime::currentDateTime();
    const int off = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(off) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(off) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// All line ends are first reduced to "\n", so the last replacement cannot double an existing "\r":
// "a\r\nb\rc" becomes "a\r\nb\r\nc".
QByteArray crlfText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8().replace("\n", "\r\n");
}

// "attachment" disposition with the file's own name; a name beyond plain
// ASCII goes in RFC 2231 form.
QByteArray dispositionFor(const QString& fileName) {
    // A quote or backslash would end or escape the quoted form, so such names take the
    // percent-encoded form even when they are ASCII: "à.pdf" is sent as "%C3%A0.pdf".
    const bool plain = isAscii(fileName) && !fileName.contains(QLatin1Char('"')) &&
                       !fileName.contains(QLatin1Char('\\'));
    if (plain)
        return "Content-Disposition: attachment; filename=\"" + fileName.toLatin1() + "\"";
    return "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

// Lets a failed check set its text and return false in one statement; callers may pass a null
// error pointer.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Restores the cursor however the sending ends.
class BusyCursor {
public:
    BusyCursor() {
        // Override cursors exist only with a QApplication. The answer is kept in m_on so that the
        // destructor undoes exactly what was done here.
        m_on = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (m_on) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The send blocks the event loop, so pending events are handled now for the cursor to
            // appear. User input is held back, so a second click cannot start another send from
            // here.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    ~BusyCursor() {
        if (m_on) {
            QApplication::restoreOverrideCursor();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Qt keeps override cursors on a stack; a copy would pop it twice for one push.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_on = false;
};

} // namespace

// Builds the relay from the installation's settings, with defaults for address, user and sender.
// An encrypted password is decrypted with the base64 key from the same settings; if that fails, a
// warning is logged and the password is left unset, so the failure shows up later as a refused
// login.
MailRelay MailRelay::fromInstallation() {
    Installation& inst = Installation::current();
    MailRelay r;
    r.url = inst.text(QStringLiteral("Mail/Url"), QStringLiteral("smtps://smtp.orvantia.example:465"));
    r.user = inst.text(QStringLiteral("Mail/User"), QStringLiteral("noreply@orvantia.example"));
    r.fromAddress = inst.text(QStringLiteral("Mail/From"), QStringLiteral("noreply@orvantia.example"));
    r.caFile = inst.resolve(inst.text(QStringLiteral("Web/CAFile")));
    const QString stored = inst.text(QStringLiteral("Mail/Password"));
    if (crypto::isEncrypted(stored)) {
        const QByteArray key = QByteArray::fromBase64(inst.text(QStringLiteral("Security/Key")).toLatin1());
        const std::optional<QString> plain = crypto::decryptSecret(stored, key);
        if (plain)
            r.password = *plain;
        else
            qWarning("Mail: the relay password in the settings cannot be decrypted with this installation's key");
    } else {
        r.password = stored;
    }
    return r;
}

// Checks everything first, then builds the libcurl transfer and runs it, blocking until it ends.
// The early returns all come before the handle exists or when it could not be made, so only the
// end of the function has anything to free.
bool sendMessage(const MailRelay& relay, const MailMessage& msg, QString* error) {
    QUrl url(relay.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps")))
        return fail(error, QStringLiteral("Indirizzo del server di posta non valido"));
    // Port 465 speaks TLS from the first byte.
    if (scheme == QLatin1String("smtp") && url.port() == 465)
        url.setScheme(QStringLiteral("smtps"));
    // The login comes only from relay.user and relay.password, so any credentials written in the
    // URL are dropped.
    url.setUserInfo({});

    const QString from = msg.from.trimmed();
    const QString to = msg.to.trimmed();
    QString cc = msg.cc.trimmed();
    // Avoids naming the same mailbox twice as a recipient; the comparison ignores case.
    if (cc.compare(to, Qt::CaseInsensitive) == 0)
        cc.clear();
    if (!validAddress(from))
        return fail(error, QStringLiteral("Indirizzo del mittente non valido"));
    if (!validAddress(to))
        return fail(error, QStringLiteral("Indirizzo del destinatario non valido"));
    if (!cc.isEmpty() && !validAddress(cc))
        return fail(error, QStringLiteral("Indirizzo in copia non valido"));
    const QFileInfo attachment(msg.attachment);
    if (!msg.attachment.isEmpty() && !attachment.isFile())
        return fail(error, QStringLiteral("Non trovo il file da allegare"));

    curlsetup::globalInit();
    CURL* c = curl_easy_init();
    if (!c)
        return fail(error, QStringLiteral("Impossibile inizializzare il client di posta"));

    // libcurl writes into this buffer during the transfer, so it must outlive the handle; it is
    // read after the cleanup below.
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray ca = relay.caFile.toLocal8Bit();
    const QByteArray user = relay.user.toUtf8();
    QByteArray password = relay.password.toUtf8();
    const QByteArray mailFrom = "<" + from.toUtf8() + ">";

    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Never a word in clear: without STARTTLS the relay is refused.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curlsetup::applyTls(c, &ca);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // Gives up when less than 1 byte per second moves for 60 seconds. A large attachment on a slow
    // line can therefore take longer, as long as data keeps flowing.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // Without a user no login is set up, for relays that accept mail unauthenticated.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // These are the envelope recipients, which decide who gets the mail; the To and Cc headers
    // further down are only what the reader sees. A new recipient has to be added in both places.
    // The list copies each string, so the temporaries are fine, but libcurl keeps only the pointer
    // to the list itself.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + to.toUtf8() + ">").constData());
    if (!cc.isEmpty())
        rcpt = curl_slist_append(rcpt, ("<" + cc.toUtf8() + ">").constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

    const QString domain = from.section(QLatin1Char('@'), 1);
    curl_slist* hdrs = nullptr;
    const QList<QByteArray> headerLines = {
        "Date: " + mailDate(),
        "From: " + displayName(msg.fromName) + " <" + from.toUtf8() + ">",
        "To: " + to.toUtf8(),
        cc.isEmpty() ? QByteArray() : "Cc: " + cc.toUtf8(),
        "Subject: " + encodedWords(singleLine(msg.subject)),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() +
            ">",
    };
    // The Cc entry is empty when there is no copy, and is skipped so that no bare header goes out.
    for (const QByteArray& h : headerLines) {
        if (!h.isEmpty())
            hdrs = curl_slist_append(hdrs, h.constData());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);

    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* text = curl_mime_addpart(mime);
    const QByteArray body = crlfText(msg.body);
    // The data is copied here, while curl_mime_filedata below opens the attachment only during the
    // transfer, so the file must stay in place until then.
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    curl_slist* partHeaders = nullptr;
    if (!msg.attachment.isEmpty()) {
        curl_mimepart* part = curl_mime_addpart(mime);
        const QByteArray path = QFile::encodeName(attachment.absoluteFilePath());
        curl_mime_filedata(part, path.constData());
        const QByteArray type = QMimeDatabase().mimeTypeForFile(attachment).name().toLatin1();
        curl_mime_type(part, type.isEmpty() ? "application/octet-stream" : type.constData());
        curl_mime_encoder(part, "base64");
        partHeaders = curl_slist_append(nullptr, dispositionFor(attachment.fileName()).constData());
        // The 0 leaves ownership of the list with this function, which frees it after the mime
        // structure that refers to it.
        curl_mime_headers(part, partHeaders, 0);
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);

    const CURLcode rc = curl_easy_perform(c);
    // The lists and the mime structure are in use until curl_easy_perform returns, so nothing may
    // be freed earlier.
    password.fill('\0');
    curl_mime_free(mime);
    curl_slist_free_all(partHeaders);
    curl_slist_free_all(hdrs);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    if (rc != CURLE_OK)
        return fail(error, curlsetup::errorText(rc, errbuf));
    return true;
}

// The mail leaves with the relay's own address as sender; mailFROM receives a copy through Cc, or
// none when it is empty or equals mailTO. A missing attachment is told to the user here, while
// other failures are only logged and reported through the false result.
bool SendMail(const QString& mailFROM, const QString& mailTO, const QString& Oggetto, const QString& Corpo,
              const QString& nfAllegato) {
    if (!nfAllegato.isEmpty() && !QFileInfo(nfAllegato).isFile()) {
        Prompter::instance().message(QStringLiteral("Non trovo il file da allegare.Impossibile proseguire"));
        return false;
    }
    const MailRelay relay = MailRelay::fromInstallation();
    MailMessage msg;
    msg.from = relay.fromAddress;
    msg.fromName = relay.fromName;
    msg.to = mailTO;
    msg.cc = mailFROM;
    msg.subject = Oggetto;
    msg.body = Corpo;
    msg.attachment = nfAllegato;

    BusyCursor busy;
    QString error;
    if (!sendMessage(relay, msg, &error)) {
        qWarning("SendMail: %s", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace orv::net
