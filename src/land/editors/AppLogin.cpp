/*
 * Reads, checks and stores the login an operator uses for the app, which lives in both the account
 * database and the main one. The two cannot share a transaction, so AppLoginWrite::write commits
 * the account side first, keeping the old rows, and then writes the main side inside the unit its
 * caller has opened. If the main side fails, compensate puts the account rows back. Since the main
 * commit comes after write has returned, confirmWithAppLogin and aggiornaUtenteAPP watch for a
 * failure there and call compensate themselves.
 */
#include "land/editors/AppLogin.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::land {

namespace {

// Blank text becomes a null that still carries the string type, so the column is set to NULL and
// not to an empty string. dateOrNull does the same for an invalid date.
QVariant textOrNull(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Takes the first row and keys it by the column names of the result. An empty optional means no
// row was found, which differs from a row full of nulls. A map read with SELECT * can go straight
// back through insertRow, which is how compensate restores.
std::optional<QVariantMap> readRow(DbRole role, const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = DBData::instance().read(role, sql, binds);
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

// The map keys serve as column names and as placeholders: ID and NOME give (ID, NOME) VALUES (:ID,
// :NOME). Keys go into the SQL text as they are, so they must be column names and not user input;
// the values are bound.
void insertRow(DbRole role, const QString& table, const QVariantMap& row) {
    QStringList cols, ph;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        cols << it.key();
        ph << QLatin1Char(':') + it.key();
    }
    DBData::instance().write(role,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", "))),
                             row);
}

// The user row: updated when it exists, else inserted with the id.
void upsertUser(DbRole role, qint64 id, QVariantMap values, const QString& password) {
    DBData& d = DBData::instance();
    const bool exists = d.scalar(role, QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE ID = :ID"),
                                 {{QStringLiteral("ID"), id}})
                            .toInt() > 0;
    // An empty password is left out of the column list, so an update keeps the one already stored.
    if (!password.isEmpty())
        values.insert(QStringLiteral("PASSWD"), password);
    if (exists) {
        QStringList sets;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            sets << it.key() + QStringLiteral(" = :") + it.key();
        // The id joins the map after the SET list has been built. It is thus bound for the WHERE
        // clause without being assigned as a column.
        values.insert(QStringLiteral("ID"), id);
        d.write(role, QStringLiteral("UPDATE UTENTE SET %1 WHERE ID = :ID").arg(sets.join(QStringLiteral(", "))),
                values);
    } else {
        // A new row has no earlier password to keep, so it cannot be created without one. The
        // exception makes the surrounding unit fail.
        if (password.isEmpty())
            throw DbError(QStringLiteral("Password mancante"));
        values.insert(QStringLiteral("ID"), id);
        insertRow(role, QStringLiteral("UTENTE"), values);
    }
}

// A permission is identified by the pair of account and user, not by its own id. The map v holds
// exactly the names the UPDATE binds; the ID is added just for a new row, so an update draws no
// number from the generator.
void upsertPermission(DbRole role, qint64 id, const AppLoginData& d) {
    DBData& db = DBData::instance();
    QVariantMap v{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("UTENTE"), id},
                  {QStringLiteral("DATA_ATTIVAZIONE"), dateOrNull(d.attivazione)},
                  {QStringLiteral("DATA_SOSPENSIONE"), dateOrNull(d.sospensione)},
                  {QStringLiteral("ATTIVO"), d.attivo ? 1 : 0}};
    const QVariant existing =
        db.scalar(role, QStringLiteral("SELECT ID FROM PERMESSO WHERE ACCOUNT = :ACCOUNT AND UTENTE = :UTENTE"),
                  {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("UTENTE"), id}});
    // The lookup can come back invalid or null, and both are treated as no permission yet.
    if (existing.isValid() && !existing.isNull()) {
        db.write(role,
                 QStringLiteral("UPDATE PERMESSO SET DATA_ATTIVAZIONE = :DATA_ATTIVAZIONE, "
                                "DATA_SOSPENSIONE = :DATA_SOSPENSIONE, ATTIVO = :ATTIVO "
                                "WHERE ACCOUNT = :ACCOUNT AND UTENTE = :UTENTE"),
                 v);
    } else {
        v.insert(QStringLiteral("ID"), db::nextId(db.database(role), QStringLiteral("GEN_PERMESSO_ID")));
        insertRow(role, QStringLiteral("PERMESSO"), v);
    }
}

// The columns written alike to both databases. The user name goes into EMAIL; the main side adds
// UTENTE_APP and its own dates in write. Most blank texts become NULL and so clear what was
// stored, but the locality and the two optional dates below follow another rule.
QVariantMap commonColumns(const AppLoginData& d, const AppLoginOwner& o) {
    QVariantMap v{{QStringLiteral("EMAIL"), d.userName.trimmed()},
                  {QStringLiteral("NOME"), textOrNull(o.nome)},
                  {QStringLiteral("NOME_BREVE"), textOrNull(d.nomeBreve)},
                  {QStringLiteral("INDIRIZZO"), textOrNull(o.indirizzo)},
                  {QStringLiteral("CAP"), textOrNull(o.cap)},
                  {QStringLiteral("PROVINCIA"), textOrNull(o.provincia)},
                  {QStringLiteral("TELEFONO"), textOrNull(o.telefono)},
                  {QStringLiteral("ATTIVO"), d.attivo ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("AZIENDA"), o.azienda},
                  {QStringLiteral("TIPO_UTENTE"), o.tipoUtente},
                  {QStringLiteral("DELEGA"), textOrNull(d.delega)}};
    // A blank locality is left out, so an update keeps the stored one.
    if (!o.localita.trimmed().isEmpty())
        v.insert(QStringLiteral("LOCALITA"), o.localita.trimmed());
    // Two kinds of absence are told apart: an optional without a value leaves the column alone,
    // while one holding an invalid date writes NULL and clears it.
    if (d.abilitaMeteo)
        v.insert(QStringLiteral("ABILITA_METEO"), dateOrNull(*d.abilitaMeteo));
    if (d.abilitaAlert)
        v.insert(QStringLiteral("ABILITA_ALERT"), dateOrNull(*d.abilitaAlert));
    return v;
}

} // namespace

namespace {
ColumnRef userColumn(const char* column) {
    return ColumnRef{DbRole::Main, QStringLiteral("UTENTE"), QLatin1String(column)};
}
} // namespace

// These are the same columns and captions that appLoginOverlong checks, so the limit while typing
// and the check before writing agree. Keep the two lists in step.
void bindAppLoginFields(QWidget* userName, QWidget* password, QWidget* shortName) {
    bindTextToColumn(userName, userColumn("UTENTE_APP"), kAppUserNameCaption);
    bindTextToColumn(password, userColumn("PASSWD"), kAppPasswordCaption);
    bindTextToColumn(shortName, userColumn("NOME_BREVE"), kAppShortNameCaption);
}

// Lengths are measured on the text as it will be written: user name and short name trimmed, the
// password as typed. The result is empty when all three fit.
QString appLoginOverlong(const AppLoginData& d) {
    const QString no = firstOverlong({{kAppUserNameCaption, d.userName.trimmed(), userColumn("UTENTE_APP")},
                                      {kAppPasswordCaption, d.password, userColumn("PASSWD")},
                                      {kAppShortNameCaption, d.nomeBreve.trimmed(), userColumn("NOME_BREVE")}});
    return no.isEmpty() ? no : no + QStringLiteral(" Nulla è stato registrato.");
}

// The suspension day itself is already inactive: with a suspension equal to today this returns
// false, with tomorrow it returns true. No date means no suspension.
bool appLoginActiveOn(const QDate& sospensione, const QDate& today) {
    return !sospensione.isValid() || sospensione > today;
}

QString appLoginMissingText(const QString& nomeAzienda, bool withShortName) {
    return QStringLiteral("Non è stato possibile ABILITARE \r\nL'APP per l'Operatore ") + nomeAzienda +
           QStringLiteral("Perchè non è stata inserita la") + QStringLiteral("\r\n") +
           (withShortName ? QStringLiteral("MAIL, AZIENDA, NOME BREVE o la PASSWORD.")
                          : QStringLiteral("MAIL, AZIENDA o la PASSWORD."));
}

QString userNameInUseText(const QString& userName) {
    return QStringLiteral("Nome Utente NON UTILIZZABILE. \r\n") + userName + QStringLiteral("\r\n") +
           QStringLiteral(" già in USO.") + QStringLiteral("\r\n");
}

// The 8 in this text is the limit that passwordAcceptable tests; change both together.
QString passwordTooShortText() {
    return QStringLiteral("La lunghezza minima della password è di 8 caratteri.\r\nSi consiglia di usare almeno "
                          "un carattere speciale (es. @ / # <> *)");
}

// A blank name passes here because appLoginComplete is what demands one. The unchanged name skips
// the lookup, where the user's own row could otherwise count as a duplicate.
bool userNameUsable(const QString& name, const QString& nameOnEntry) {
    const QString n = name.trimmed();
    if (n.isEmpty() || n == nameOnEntry.trimmed())
        return true;
    return !EsisteUserNameUtente(n);
}

// An empty field means keep the stored password, so it is accepted just when there is one. Seven
// characters are refused, eight are taken.
bool passwordAcceptable(const QString& password, bool storedPassword) {
    if (password.isEmpty())
        return storedPassword;
    return password.size() >= 8;
}

// Tests presence alone; the password length, the column limits and the uniqueness of the name are
// checked by the other functions.
bool appLoginComplete(const AppLoginData& d, const AppLoginOwner& o, bool storedPassword) {
    return !d.userName.trimmed().isEmpty() && !d.nomeBreve.trimmed().isEmpty() && o.azienda > 0 &&
           (!d.password.isEmpty() || storedPassword);
}

// The password is not read, so it stays empty in the result and a later save without a new one
// keeps what is stored. An id of zero or less, or one without a row, gives an empty optional.
std::optional<AppLoginData> loadAppLogin(qint64 userId) {
    if (userId <= 0)
        return std::nullopt;
    const auto row = readRow(DbRole::Main,
                             QStringLiteral("SELECT ATTIVO, NOME_BREVE, DATA_ATTIVAZIONE_APP, DATA_SOSPENSIONE_APP, "
                                            "DELEGA, UTENTE_APP, EMAIL, ABILITA_METEO, ABILITA_ALERT FROM UTENTE WHERE ID = :ID"),
                             {{QStringLiteral("ID"), userId}});
    if (!row)
        return std::nullopt;
    AppLoginData d;
    d.userId = userId;
    // Blank, null and 0 all mean inactive; any other text means active.
    d.attivo = row->value(QStringLiteral("ATTIVO")).toString().trimmed() != QLatin1String("0") &&
               !row->value(QStringLiteral("ATTIVO")).toString().trimmed().isEmpty();
    d.nomeBreve = row->value(QStringLiteral("NOME_BREVE")).toString();
    d.attivazione = row->value(QStringLiteral("DATA_ATTIVAZIONE_APP")).toDate();
    d.sospensione = row->value(QStringLiteral("DATA_SOSPENSIONE_APP")).toDate();
    d.delega = row->value(QStringLiteral("DELEGA")).toString();
    d.userName = row->value(QStringLiteral("UTENTE_APP")).toString();
    // These optionals end up holding a value even when the column is null, namely an invalid date.
    // Saving the loaded data therefore writes NULL back rather than skipping the column.
    d.abilitaMeteo = row->value(QStringLiteral("ABILITA_METEO")).toDate();
    d.abilitaAlert = row->value(QStringLiteral("ABILITA_ALERT")).toDate();
    // A row without an app user name offers its e-mail instead, and saving then stores that name
    // in both columns.
    if (d.userName.isEmpty())
        d.userName = row->value(QStringLiteral("EMAIL")).toString();
    return d;
}

// Asks the account database. Without a connection the answer is no, and passwordAcceptable then
// requires a password to be typed.
bool hasStoredPassword(qint64 userId) {
    if (userId <= 0 || !DBData::instance().isConnected(DbRole::Account))
        return false;
    return DBData::instance()
               .scalar(DbRole::Account,
                       QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE ID = :ID AND PASSWD IS NOT NULL "
                                      "AND PASSWD <> ''"),
                       {{QStringLiteral("ID"), userId}})
               .toInt() > 0;
}

// ---- AppLoginWrite ----------------------------------------------------------------

qint64 AppLoginWrite::write(const AppLoginData& d, const AppLoginOwner& o) {
    DBData& db = DBData::instance();
    // The main rows must succeed or fail with the caller's own changes, so an open unit is a
    // precondition. A missing one is a mistake in the calling code and gets a logic_error, which
    // the DbError handlers do not turn into a user message.
    if (db.openUnits(DbRole::Main) == 0)
        throw std::logic_error("the app login is written inside a unit of work");
    auto fail = [](const QString& text) { return AppLoginError(QStringLiteral("ACCESSO APP \r\n") + text); };
    // A text longer than its column is refused before either database is
    // touched: an 80-character password stored as 64 would never log in.
    if (const QString no = appLoginOverlong(d); !no.isEmpty())
        throw AppLoginError(no);
    try {
        // The stored id, when the account database still has it; a stale or
        // missing one gets a new login.
        m_id = 0;
        if (d.userId > 0 &&
            db.scalar(DbRole::Account, QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE ID = :ID"),
                      {{QStringLiteral("ID"), d.userId}})
                    .toInt() > 0)
            m_id = d.userId;
        if (m_id == 0)
            m_id = db::nextId(db.account(), QStringLiteral("GEN_UTENTE_ID"));
        // Both rows are read before anything is changed, whole, so that compensate can reinsert
        // them with each column. For a new login they are empty optionals.
        m_oldUser = readRow(DbRole::Account, QStringLiteral("SELECT * FROM UTENTE WHERE ID = :ID"),
                            {{QStringLiteral("ID"), m_id}});
        m_oldPermission = readRow(DbRole::Account,
                                  QStringLiteral("SELECT * FROM PERMESSO WHERE ACCOUNT = :A AND UTENTE = :U"),
                                  {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("U"), m_id}});
        // The flag is lowered first and raised after the unit has returned, so an error in between
        // leaves compensate with nothing to undo.
        m_committed = false;
        runInUnit(
            [&] {
                upsertUser(DbRole::Account, m_id, commonColumns(d, o), d.password);
                upsertPermission(DbRole::Account, m_id, d);
            },
            DbRole::Account);
        m_committed = true;
    } catch (const DbError& e) {
        throw fail(e.text());
    }
    try {
        // This works on the main database within the caller's unit, so its rows become final when
        // that unit commits and not when this call returns.
        runInUnit([&] {
            QVariantMap main = commonColumns(d, o);
            main.insert(QStringLiteral("UTENTE_APP"), d.userName.trimmed());
            main.insert(QStringLiteral("DATA_ATTIVAZIONE_APP"), dateOrNull(d.attivazione));
            main.insert(QStringLiteral("DATA_SOSPENSIONE_APP"), dateOrNull(d.sospensione));
            main.insert(QStringLiteral("ID_UTENTE_ACC_APP"), m_id);
            // A main row without a stored password takes the account's one.
            QString pwd = d.password;
            // The account side is already written, so the password can be read back from there.
            // Without it upsertUser would refuse to create a main row when the user left the field
            // empty.
            if (pwd.isEmpty())
                pwd = db.scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM UTENTE WHERE ID = :ID"),
                                {{QStringLiteral("ID"), m_id}})
                          .toString();
            upsertUser(DbRole::Main, m_id, main, pwd);
            upsertPermission(DbRole::Main, m_id, d);
        });
    } catch (const DbError& e) {
        // The account rows are already committed, so the failing main unit cannot take them back.
        // They are restored before the error goes on to the caller.
        compensate();
        throw fail(e.text());
    }
    return m_id;
}

// Does nothing unless the account side was committed, so callers may call it without checking, and
// a second call after a successful one has no effect.
void AppLoginWrite::compensate() {
    if (!m_committed)
        return;
    DBData& db = DBData::instance();
    runInUnit(
        [&] {
            db.write(DbRole::Account, QStringLiteral("DELETE FROM PERMESSO WHERE ACCOUNT = :A AND UTENTE = :U"),
                     {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("U"), m_id}});
            // Without a saved row the deletion alone is the undo, since the login did not exist
            // before. The user row below follows the same rule.
            if (m_oldPermission)
                insertRow(DbRole::Account, QStringLiteral("PERMESSO"), *m_oldPermission);
            db.write(DbRole::Account, QStringLiteral("DELETE FROM UTENTE WHERE ID = :ID"),
                     {{QStringLiteral("ID"), m_id}});
            if (m_oldUser)
                insertRow(DbRole::Account, QStringLiteral("UTENTE"), *m_oldUser);
        },
        DbRole::Account);
    // Lowered after the unit has finished, so an attempt that throws leaves the flag up.
    m_committed = false;
}

// The confirm function shares its outcome through the two references: it fills write when it
// stores a login, and sets mainCommitted once the main database has committed. Both are reset
// first, so that a leftover from an earlier confirmation cannot be undone by mistake.
void confirmWithAppLogin(std::optional<AppLoginWrite>& write, bool& mainCommitted,
                         const std::function<void()>& confirm) {
    write.reset();
    mainCommitted = false;
    confirm();
    // Undone just when all three hold: a login was written, its account side is committed and the
    // main side is not. An error while undoing is shown to the user and does not leave this
    // function.
    if (write && write->accountCommitted() && !mainCommitted) {
        try {
            write->compensate();
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
    }
    write.reset();
}

// For callers without a unit of their own: it opens the one write requires and commits the main
// side on the way out.
qint64 aggiornaUtenteAPP(const AppLoginData& d, const AppLoginOwner& o) {
    AppLoginWrite w;
    qint64 id = 0;
    try {
        runInUnit([&] { id = w.write(d, o); });
    } catch (const AppLoginError&) {
        throw;
    } catch (const DbError& e) {
        // The main database's commit failed after the account's.
        w.compensate();
        throw AppLoginError(QStringLiteral("ACCESSO APP \r\n") + e.text());
    }
    return id;
}

} // namespace orv::land
