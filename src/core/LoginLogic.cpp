/*
 * Carries the steps around the login: asking the update server for its version, checking a user's
 * credentials, mailing a forgotten user name and fetching a new setup program. checkVersion gets
 * the server's answer and hands it to decide, which works on its arguments alone. Server address,
 * developer name and mail sender come from the current Installation, and results for the user go
 * through Prompter. A refused login leaves its reason in m_failure, and an accepted one sets the
 * session's account. downloadVersion goes from download to checksum to file to updater, and a
 * failure at any step ends it with false.
 */
#include "LoginLogic.h"

#include "toolkit/files/Files.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/net/Json.h"
#include "toolkit/net/Net.h"
#include "toolkit/options/Options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace orv {

namespace {
// The update server knows the program by this agent.
// The setup program of a new version; anything larger is not one.
constexpr qint64 kMaxUpdateBytes = 512LL * 1024 * 1024;
// Sent with the status request, the setup download and the checksum request alike.
const QString kUpdateAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
} // namespace

// mid(0, 3) takes at most three parts, so "2.3" stays "2.3" and an empty text stays empty. Two
// versions that differ only in the fourth part count as equal in decide.
QString LoginLogic::firstThreeParts(const QString& version) {
    return version.split(QLatin1Char('.')).mid(0, 3).join(QLatin1Char('.'));
}

// The order of the branches is the rule: a computer named "DEV" goes on whatever the versions are,
// then an unreadable published version lets the login go on, and only then are the two versions
// compared. The comparison is for difference, not for newer or older: published "2.3.4" against
// installed "2.4.0" also gives Off.
LoginLogic::VersionCheck LoginLogic::decide(const QString& statusJson, const QString& installedVersion,
                                            const QString& computerName) {
    VersionCheck v;
    v.reached = true;
    const QString published = ParseJSonValue(statusJson, QStringLiteral("clientVersion"));
    // An answer without a "clientVersion" becomes "ND", the mark that the second branch below
    // looks for. reached stays true in that case, because the server did answer.
    v.published = published.isEmpty() ? QStringLiteral("ND") : firstThreeParts(published);
    v.installed = firstThreeParts(installedVersion);
    if (computerName == QLatin1String("DEV")) {
        v.state = UpdateState::On;
        v.notice = QStringLiteral("CARICATA ") + v.published + QStringLiteral("  -  SVILUPPO ") + v.installed;
    } else if (v.published == QLatin1String("ND")) {
        v.state = UpdateState::On;
        v.notice = QStringLiteral("VERSIONE CARICATA NON VERIFICABILE");
    } else if (v.published != v.installed) {
        v.state = UpdateState::Off;
        v.notice = QStringLiteral("DISP. NUOVI AGGIORNAMENTI ") + v.published;
    } else {
        v.state = UpdateState::On;
        v.notice = QStringLiteral("IL PROGRAMMA E' AGGIORNATO");
    }
    return v;
}

LoginLogic::VersionCheck LoginLogic::checkVersion() const {
    const QString server = Installation::current().text(QStringLiteral("Web/UpdateServer"));
    net::HttpOptions opt;
    opt.timeoutSeconds = 15;
    opt.userAgent = kUpdateAgent;
    const net::HttpResponse r = net::get(server + QStringLiteral("/status"), opt);
    // An error status (a missing page, a server fault, an error page) is no
    // answer either: only a successful "/status" can let the login go on.
    if (!r.ok()) {
        // state keeps its default, Off, so a caller that looks only at state does not take a
        // silent server for a go-ahead.
        VersionCheck v;
        v.reached = false;
        v.installed = firstThreeParts(FileVersion());
        // The transport's own text comes first; without one, status 0 means that no HTTP answer
        // arrived, and any other status is quoted, as in "HTTP 404".
        if (!r.error.isEmpty())
            v.error = r.error;
        else if (r.status == 0)
            v.error = QStringLiteral("nessuna risposta");
        else
            v.error = QStringLiteral("il server ha risposto con lo stato HTTP %1").arg(r.status);
        return v;
    }
    return decide(QString::fromUtf8(r.body), FileVersion(), Options::GetComputerNetName());
}

bool LoginLogic::revealsOk(const QString& userName) {
    if (userName == QLatin1String("100"))
        return true;
    const QString dev = Installation::current().text(QStringLiteral("Login/DeveloperUser"));
    // The comparison is exact, upper and lower case included. The isEmpty test keeps an empty
    // setting from matching an empty user name.
    return !dev.isEmpty() && userName == dev;
}

// Each refusal only fills m_failure and falls through to the one message at the end; success is
// the single early return. A DbError from the read or from a write is not caught here and goes on
// to the caller.
bool LoginLogic::controllaAccesso(const QString& userName, const QString& password) {
    m_failure.clear();
    DBData& d = DBData::instance();
    if (userName.isEmpty() || password.isEmpty()) {
        m_failure = QStringLiteral("Dati Accesso NON Completi");
    } else {
        // The user name is bound as :U, so typed quotes or SQL words stay plain data.
        QSqlQuery q = d.read(DbRole::Account,
                             QStringLiteral("SELECT COD_ACCOUNT, PASSWD FROM ACCOUNT WHERE USERNAME = :U"),
                             {{QStringLiteral("U"), userName}});
        QString stored;
        int account = 0;
        if (q.next()) {
            account = q.value(0).toInt();
            stored = q.value(1).toString();
        }
        // Both values have been copied out by now; finish releases the result before the same row
        // may be updated below.
        q.finish();
        // A missing row and a row with an empty PASSWD end here alike, with the same message.
        if (stored.isEmpty()) {
            m_failure = QStringLiteral("Account NON ESISTENTE: ") + userName;
        } else {
            bool ok = false;
            // The form of the stored value chooses the path. The typed password is at hand only
            // during a login, so this is the moment when an old hash or a clear password can be
            // replaced.
            if (crypto::isPasswordHash(stored)) {
                ok = crypto::verifyPassword(password, stored);
                // A hash of fewer rounds than new ones get is made again at a good login.
                if (ok && crypto::needsRehash(stored))
                    d.write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET PASSWD = :P WHERE USERNAME = :U"),
                            {{QStringLiteral("P"), crypto::hashPassword(password)}, {QStringLiteral("U"), userName}});
            } else {
                // A password still kept in clear is accepted once and replaced by its hash.
                ok = crypto::constantTimeEquals(password.toUtf8(), stored.toUtf8());
                // The write has to wait for the match, or a wrong entry would become the account's
                // new password.
                if (ok)
                    d.write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET PASSWD = :P WHERE USERNAME = :U"),
                            {{QStringLiteral("P"), crypto::hashPassword(password)}, {QStringLiteral("U"), userName}});
            }
            if (!ok) {
                m_failure = QStringLiteral("Password NON CORRETTA");
            } else {
                const QString service = Installation::current().text(QStringLiteral("Login/ServicePassword"));
                // Only advice: the login goes on after the message. It appears when the password
                // equals the user name, except where that password is the configured service
                // password; with no service password set, the exception falls away.
                if (password == userName && (service.isEmpty() || password != service))
                    Prompter::instance().message(
                        QStringLiteral("La Password Non è ancora stata cambiata. \r\n"
                                       "  - Nome Utente  : %1\r\n\r\n"
                                       "E' MOLTO IMPORTANTE PERSONALIZZARE\r\n"
                                       "LA PASSWORD PER LA SICUREZZA DEI DATI\r\n"
                                       "E DELLE INFORMAZIONI GESTITE.\r\n\r\n"
                                       "Dopo l'accesso entrare in IMPOSTAZIONI e cambiare \r\n"
                                       "PASSWORD")
                            .arg(userName),
                        Prompter::Kind::Warning);
                // Set only after the checks have passed, so a refused login leaves the session's
                // previous account in place.
                Session::current().accountUtente = account;
                return true;
            }
        }
    }
    Prompter::instance().message(QStringLiteral("Accesso NON Possibile\r\n") + m_failure + QStringLiteral("\r\n"),
                                 Prompter::Kind::Warning);
    return false;
}

// Each check that fails shows its own message and returns, so the mail is composed only for a
// registered account whose address contains an "@".
void LoginLogic::forgottenCredentials(const QString& userName) {
    QString email, shortName;
    bool found = false;
    // A failed read leaves found false and is reported to the user like an unknown account.
    try {
        QSqlQuery q = DBData::instance().read(DbRole::Account,
                                              QStringLiteral("SELECT EMAIL, NOME_BREVE FROM ACCOUNT WHERE USERNAME = :U"),
                                              {{QStringLiteral("U"), userName}});
        if (q.next()) {
            found = true;
            email = q.value(0).toString().trimmed();
            shortName = q.value(1).toString();
        }
    } catch (const DbError&) {
    }
    Prompter& p = Prompter::instance();
    if (!found) {
        p.message(QStringLiteral("Account non registrato.\r\n Invio MAIL Impossibile"));
        return;
    }
    if (email.isEmpty()) {
        p.message(QStringLiteral("EMAIL non compilata.\r\n Invio MAIL Impossibile"));
        return;
    }
    if (!email.contains(QLatin1Char('@'))) {
        p.message(QStringLiteral("EMAIL non Valida.\r\n Invio MAIL Impossibile"));
        return;
    }
    // Passwords are kept only as hashes and never travel by mail: the message
    // gives the user name and says how to have the password reset.
    const QString body = QStringLiteral("Di seguito le informazioni di accesso richieste:\n\n"
                                        " - Nome Utente: %1\n"
                                        " - Password   : per motivi di sicurezza la password non viene inviata;\n"
                                        "   per reimpostarla contattare l'assistenza di Orvantia.\n\n"
                                        "Cordiali saluti")
                             .arg(userName);
    const QString techOffice = Installation::current().text(QStringLiteral("Mail/TechnicalOffice"));
    const bool sent = net::SendMail(techOffice, email,
                                    QStringLiteral("Informazioni di Accesso a Orvantia Utente ") + shortName, body,
                                    QString());
    if (sent)
        p.message(QStringLiteral("Gentile Cliente,\r\nE' stata inviata una mail all'indirizzo\r\n Archiviato in Anagrafica\r\n\r\n") +
                  email + QStringLiteral("\r\n\r\nCon i dati di Accesso"));
    else
        p.message(QStringLiteral("L'operazione o NON è andata a buon fine.\r\n"
                                 "Riprovare o contattare l'ufficio commerciale di Orvantia ."));
}

// The setup program stays in memory until its checksum has matched; only then is it written to
// disk and the updater started.
bool LoginLogic::downloadVersion(const QString& fileName, const QString& destination,
                                 const std::function<bool(qint64, qint64)>& progress) {
    Installation& inst = Installation::current();
    const QString tmp = QDir(inst.workFolder()).filePath(QStringLiteral("Tmp"));
    QDir().mkpath(tmp);
    const QString file = safeFileName(fileName);
    const QString dest = destination.isEmpty() ? QDir(tmp).filePath(file) : destination;
    // A file left from an earlier download goes first, so that a failure further down cannot leave
    // an old setup program under this name.
    QFile::remove(dest);
    // toLower covers the whole address, so the server must hold the file under a lower-case name:
    // "Setup_2.EXE" is requested as "setup_2.exe", while the local file keeps its case.
    const QString url = (inst.text(QStringLiteral("Web/UpdateServer")) + QStringLiteral("/aggiornamenti/") + file).toLower();
    // Removes the target file, tells the user and returns false, so that each failing step can
    // leave with "return fail(...)".
    auto fail = [&](const QString& err) {
        QFile::remove(dest);
        Prompter::instance().message(QStringLiteral("Eccezione URL \r\n") + err, Prompter::Kind::Error);
        Prompter::instance().message(QStringLiteral("L'Aggiornamento NON E' ANDATO A BUON FINE.\r\n"
                                                    "RIPROVARE O CONTATTARE L'ASSISTENZA"),
                                     Prompter::Kind::Error);
        return false;
    };
    // A file that will be run comes only over HTTPS, and so does its checksum.
    if (QUrl(url).scheme() != QLatin1String("https"))
        return fail(QStringLiteral("L'aggiornamento si scarica solo da un indirizzo HTTPS: ") + url);
    net::HttpOptions opt;
    opt.timeoutSeconds = 600;
    opt.userAgent = kUpdateAgent;
    opt.progress = progress;
    opt.maxBytes = kMaxUpdateBytes;
    const net::HttpResponse r = net::get(url, opt);
    if (!r.ok())
        return fail(r.error.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.error);
    // 100 bytes are still refused; 101 go on to the checksum.
    if (r.body.size() <= 100)
        return fail(QStringLiteral("Il file scaricato è vuoto o incompleto (%1 byte).").arg(r.body.size()));
    // Nothing downloaded runs unless it matches the checksum published beside it.
    net::HttpOptions small;
    small.timeoutSeconds = 30;
    small.userAgent = kUpdateAgent;
    small.maxBytes = 4096;
    const net::HttpResponse sum = net::get(url + QStringLiteral(".sha256"), small);
    // A SHA-256 is 32 bytes, hence 64 hex digits. Cutting at 64 drops a file name that may follow
    // the digits, and toLower matches the lower-case output of toHex. A failed request gives an
    // empty value, which the length test below refuses.
    const QByteArray expected = sum.ok() ? sum.body.trimmed().left(64).toLower() : QByteArray();
    const QByteArray actual = crypto::sha256(r.body).toHex();
    if (expected.size() != 64 || !crypto::constantTimeEquals(expected, actual))
        return fail(QStringLiteral("La firma SHA-256 del file scaricato non corrisponde a quella pubblicata."));
    QFile out(dest);
    // write returns the number of bytes it took, so a short write counts as a failure just like a
    // file that does not open.
    if (!out.open(QIODevice::WriteOnly) || out.write(r.body) != r.body.size()) {
        return fail(QStringLiteral("Impossibile scrivere ") + dest);
    }
    // Closing flushes the buffer and frees the file. Left to the destructor, this would happen
    // only after the updater had been started.
    out.close();
    Prompter::instance().message(QStringLiteral("Aggiornamento Scaricato.\r\nIL PROGRAMMA SARA' RIAVVIATO"));
    const QString program = inst.resolve(inst.text(QStringLiteral("Updater/Program"), QStringLiteral("Brenvar")));
    const QStringList args{QStringLiteral("--nf=") + file};
    // An empty startUpdater means the real start. The process is detached, so it lives on when
    // this program ends; true says only that it was started, not how the update went.
    const bool started = startUpdater ? startUpdater(program, args)
                                      : QProcess::startDetached(program, args, inst.workFolder());
    if (!started) {
        Prompter::instance().message(QStringLiteral("Impossibile avviare il programma di aggiornamento: ") + program,
                                     Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv
