#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

// The mobile-app login of a company (contractors and work teams) or of an
// operator: a UTENTE row and a PERMESSO row in the account database and the
// same in the account's main database, the user carrying one id in both.
//
// The password is written, never read back: a form shows its field masked
// and empty, and an empty field keeps the stored password. It is stored in
// the form that the app's server side checks.
namespace orv::land {

struct AppLoginData {
    qint64 userId = 0;        // the login's id (ID_UTENTE_ACC_APP); 0: none yet
    QString userName;         // the login name (the e-mail)
    QString password;         // empty: keep the stored one
    QString nomeBreve;        // the user's short name
    QString delega;           // "", "TIMBRA PER", "TIMBRABILE DA"
    bool attivo = true;
    QDate attivazione;
    QDate sospensione;        // null: not suspended
    // Notification switches of an operator's login (a date when on, null
    // when off); not set: the columns are left as they are.
    std::optional<QDate> abilitaMeteo, abilitaAlert;
};

// Who the login belongs to.
struct AppLoginOwner {
    qint64 azienda = 0;       // the company's id
    QString nome;             // the company's short name
    QString indirizzo, cap, localita, provincia, telefono;
    QString tipoUtente = QStringLiteral("AZIENDA");
};

enum class AppLoginState { None, Prepared, Active, Suspended };

// Active on today: no suspension date, or one later than today.
bool appLoginActiveOn(const QDate& sospensione, const QDate& today);

// Messages.
// An operator's login also names its short name among what is missing.
QString appLoginMissingText(const QString& nomeAzienda, bool withShortName = false);
QString userNameInUseText(const QString& userName);
QString passwordTooShortText();

// A typed user name may be kept: empty, unchanged since the field was
// entered, or not used by any app user of the installation.
bool userNameUsable(const QString& name, const QString& nameOnEntry);
// A password may be kept: at least 8 characters, or empty when a password
// is already stored (it stays as it is).
bool passwordAcceptable(const QString& password, bool storedPassword);

// The captions of the login's fields, as the forms show them.
inline const QString kAppUserNameCaption = QStringLiteral("UserName");
inline const QString kAppPasswordCaption = QStringLiteral("Password");
inline const QString kAppShortNameCaption = QStringLiteral("Nome Breve");
// Binds a form's user name, password and short name fields to the columns
// that keep them: each takes at most what its column holds, and a longer
// paste is refused naming the field.
void bindAppLoginFields(QWidget* userName, QWidget* password, QWidget* shortName);
// The refusal of a user name, password or short name longer than its
// column, naming its field; empty when all fit. The write refuses the same
// before anything is written: a text is never cut.
QString appLoginOverlong(const AppLoginData& d);

// What the form needs before writing: missing user name, short name,
// company, or a password for a login that has none stored.
bool appLoginComplete(const AppLoginData& d, const AppLoginOwner& o, bool storedPassword);

// The stored login of an id, read from the main database (the password is
// not read); nullopt when there is none.
std::optional<AppLoginData> loadAppLogin(qint64 userId);
// Whether the account database holds a password for the id.
bool hasStoredPassword(qint64 userId);

// The write over both databases, the account database first: write()
// commits the account database's part in a unit of its own, then writes the
// main database's part inside the caller's unit of work (which must be
// open). A failure of the main part puts the account rows back as they were
// and AppLoginError tells "ACCESSO APP \r\n" + the error; when the caller's
// unit later fails to commit, compensate() does the same.
class AppLoginError : public std::runtime_error {
public:
    explicit AppLoginError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

class AppLoginWrite {
public:
    // Writes and returns the login's id: the stored one, or a new one from
    // the account database's generator when there is none or it is gone.
    qint64 write(const AppLoginData& d, const AppLoginOwner& o);
    bool accountCommitted() const { return m_committed; }
    void compensate();

private:
    qint64 m_id = 0;
    std::optional<QVariantMap> m_oldUser, m_oldPermission;
    bool m_committed = false;
};

// Runs an editor's confirm whose unit may write the app login through
// write: when the login's account part was committed but the editor's own
// unit was not (mainCommitted still false), the account part is put back
// and a failure of that is told. write is empty again afterwards.
void confirmWithAppLogin(std::optional<AppLoginWrite>& write, bool& mainCommitted,
                         const std::function<void()>& confirm);

// The whole write for a caller without a unit of work of its own (the
// operator editor, tests): both databases or neither. Returns the id.
// Throws AppLoginError.
qint64 aggiornaUtenteAPP(const AppLoginData& d, const AppLoginOwner& o);

} // namespace orv::land
