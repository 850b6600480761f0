/*
 * Keeps the account's plant-protection products in line with the central list. Products are
 * matched by registration number, and authorisations by that number plus the shared crop type.
 * Data goes both ways: the realignment copies central columns into the account's rows, while
 * copper content and authorisations are written to the central database if the account has the
 * network right. The realignment stores its time as an option, and the reminder later reads that
 * text back to decide whether another one is due. The usability rule exists as code and as an SQL
 * condition, which must agree.
 */
#include "products/registry/Registry.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/options/Options.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::products {

namespace {

QString dayText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The query must already stand on a record. Keys are put in upper case because the lookups in the
// callers use upper-case column names.
QVariantMap rowOf(const QSqlQuery& q) {
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// The columns of an authorisation that the account's row and the central
// one share, written to the central row as the account entered them.
const char* const kAuthorisationColumns[] = {
    "FASE_UTILIZZO", "INDICAZIONI_DI_PERICOLO_H", "MOA", "UM_FITO", "INTERVALLO_SICUREZZA", "TEMPO_DI_RIENTRO",
    "TEMPO_DI_COPERTURA", "NOTE_LIMITI_USO", "NOTE", "FASCE_DI_RISPETTO", "DOSE_HA_MIN", "DOSE_HA_MAX", "DOSE_HL_MAX",
    "N_MAX_INTERVENTI_ANNO", "QTA_MAX_ANNO_HA", "MAX_CONSECUTIVI", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO",
    "AVVERSITA", "AVVERSITA_COLLATERALI", "UTILIZZO", "GRUPPO_CHIMICO", "M_DA_CORPI_IDRICI"};

// One column of the realignment. The two names can differ: the central DATA_DECORRENZA_REVOCA goes
// into the local DATA_REVOCA.
struct Copied {
    const char* central;
    const char* local;
    int width;          // characters of the local text column; 0 for other types
    bool keepWhenNull;  // a required local column keeps its value when the list has none
};
// The widths are those of the account's FITOFARMACI columns: a longer text
// of the national list is cut to them instead of failing the realignment.
constexpr Copied kCopied[] = {
    {"DESCRIZIONE", "DESCRIZIONE", 128, true},
    {"PRODUTTORE", "PRODUTTORE", 64, false},
    {"BIO_CONSENTITO", "BIO_CONSENTITO", 16, false},
    {"SQNPI_CONSENTITO", "SQNPI_CONSENTITO", 16, false},
    {"PRINCIPIO_ATTIVO", "PRINCIPIO_ATTIVO", 256, true},
    {"STATO_AMMINISTRATIVO", "STATO_AMMINISTRATIVO", 128, false},
    {"DATA_DECORRENZA_REVOCA", "DATA_REVOCA", 0, false},
    {"SCADENZA_AUTORIZZAZIONE", "SCADENZA_AUTORIZZAZIONE", 0, false},
    {"DATA_SMALTIMENTO_SCORTE", "DATA_SMALTIMENTO_SCORTE", 0, false},
    {"ATTIVITA", "ATTIVITA", 64, false},
    {"GR_PER_100G_DI_PRODOTTO", "GR_PER_100G_DI_PRODOTTO", 64, false},
    {"ETICHETTA", "ETICHETTA", 0, false},
    {"APPROVATO_DA_CONSORZIO", "APPROVATO_DA_CONSORZIO", 640, false},
    {"NON_APPROVATO_DA_CONSORZIO", "NON_APPROVATO_DA_CONSORZIO", 640, false},
};

// Every text column is kept as it is, cut to its width.
QVariant fitted(const QVariant& v, int width) {
    // Dates and other types pass with width 0 and keep their type, and a null stays null instead
    // of becoming an empty text. A PRODUTTORE of 70 characters is cut to its first 64.
    if (width <= 0 || v.isNull())
        return v;
    const QString t = v.toString();
    return t.size() > width ? QVariant(t.left(width)) : v;
}

QString realignedText(int n, int total, const QString& when) {
    return QStringLiteral("Aggiornati %1 di %2 Fito dal Ministero %3.").arg(n).arg(total).arg(when);
}

} // namespace

// Four-digit years are tried first, then two-digit ones, which land in 2000 to 2099: "5/3/24" is
// read as 1924 and moved to 2024. Text that fits no format gives an invalid date, which callers
// have to test for.
QDate parseLocalDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    for (const char* f : {"dd/MM/yy", "d/M/yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d.addYears(100);   // Qt reads two-digit years as 19xx
    }
    return {};
}

// ---- Usable products --------------------------------------------------------------

bool isUsable(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& today) {
    // The authorisation must run beyond today; a missing expiry or one falling today makes the
    // product unusable whatever the other dates say.
    if (!scadenza.isValid() || scadenza <= today)
        return false;
    if (!revoca.isValid() || revoca > today)
        return true;
    // Once the revocation has taken effect, only the period for using up stocks counts. A product
    // revoked on 1 May with stocks allowed until 30 June is usable on 29 June, but not on 30 June.
    return smaltimento.isValid() && smaltimento > today;
}

bool isUsable(const QVariantMap& row, const QDate& today) {
    using gridvalues::toDate;
    // Central and local rows name the revocation date differently. The test is for the column and
    // not for its value, so a central row with a null date counts as not revoked.
    const QVariant revoca = row.contains(QStringLiteral("DATA_DECORRENZA_REVOCA"))
                                ? row.value(QStringLiteral("DATA_DECORRENZA_REVOCA"))
                                : row.value(QStringLiteral("DATA_REVOCA"));
    return isUsable(toDate(row.value(QStringLiteral("SCADENZA_AUTORIZZAZIONE"))), toDate(revoca),
                    toDate(row.value(QStringLiteral("DATA_SMALTIMENTO_SCORTE"))), today);
}

// The same rule as isUsable, for use in a statement; a change to one has to be made in the other.
// A null expiry or stock date fails its comparison in SQL, just as an invalid date does there, so
// only the revocation needs an explicit null test. An alias "F" gives "F.SCADENZA_AUTORIZZAZIONE".
Where usableWhere(const QDate& today, const QString& alias, bool central) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QString revoca = a + (central ? QStringLiteral("DATA_DECORRENZA_REVOCA") : QStringLiteral("DATA_REVOCA"));
    Where w;
    w.gt(a + QStringLiteral("SCADENZA_AUTORIZZAZIONE"), today)
        .anyOf({Where().isNull(revoca), Where().gt(revoca, today),
                Where().gt(a + QStringLiteral("DATA_SMALTIMENTO_SCORTE"), today)});
    return w;
}

// ---- Matching ----------------------------------------------------------------------

std::optional<qint64> localProductId(qint64 registrationNumber) {
    // If the account holds a registration number more than once, the ordering makes the row with
    // the lowest ID the answer each time.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FIRST 1 ID FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                                                "AND NUMERO_REGISTRAZIONE = :N ORDER BY ID"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), registrationNumber}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// The central table is read without an account condition. nullopt means the number is not in the
// list; a failed read is not turned into nullopt here.
std::optional<QVariantMap> centralProduct(qint64 registrationNumber) {
    QSqlQuery q = MDBData().read(DbRole::Reference,
                                 QStringLiteral("SELECT * FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = :N"),
                                 {{QStringLiteral("N"), registrationNumber}});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

// The crop type is the shared one, stored locally as TIPO_COLTURA_ID_COMUNE; the account's own
// crop id would not match here.
std::optional<QVariantMap> centralAuthorisation(qint64 registrationNumber, qint64 centralCropType) {
    QSqlQuery q = MDBData().read(DbRole::Reference,
                                 QStringLiteral("SELECT * FROM FITO_COLTURA WHERE FITO_NREG = :N "
                                                "AND TIPO_COLTURA_ID_COMUNE = :TC"),
                                 {{QStringLiteral("N"), registrationNumber}, {QStringLiteral("TC"), centralCropType}});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

// ---- Central writes ----------------------------------------------------------------

bool hasNetworkRight() {
    DBData& d = MDBData();
    // Without a connection to the account database the answer is no, and no attempt is made to
    // connect.
    if (!d.isConnected(DbRole::Account))
        return false;
    const QVariant v = d.scalar(DbRole::Account,
                                QStringLiteral("SELECT ABILITATO_MODNET FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                                {{QStringLiteral("A"), accountUtente()}});
    // Only the exact word in capitals grants the right, after blanks around it are dropped; a null
    // reads as an empty text and refuses it.
    return v.toString().trimmed() == QLatin1String("TRUE");
}

// Adds an entry such as "|12;05/03/2024" to the list of who updated the row and when. A second
// update by the same account on the same day changes nothing. The leading bar is part of the
// search, so account 12 is not found inside an entry of account 112.
QString chiAggiornaStamped(const QString& existing, int account, const QDate& day) {
    const QString entry = QStringLiteral("|%1;%2").arg(account).arg(dayText(day));
    if (existing.contains(entry))
        return existing;
    QString out = existing + entry;
    // The search starts at 1 to step over the bar of the oldest entry: "|7;A|12;B" has its next
    // bar at 4 and becomes "|12;B". When no further bar is found, the new entry alone is returned,
    // even if it is longer than the width.
    while (out.size() > kChiAggiornaWidth) {
        // The oldest entry goes: everything up to the next "|".
        const int next = out.indexOf(QLatin1Char('|'), 1);
        if (next < 0)
            return entry;
        out = out.mid(next);
    }
    return out;
}

// False means that the account lacks the right and nothing was sent. True says only that the
// update ran: whether a central row has that number is not looked at.
bool writeCentralCopper(qint64 registrationNumber, const QVariant& gramsPer100ml) {
    if (!hasNetworkRight())
        return false;
    runInUnit(
        [&] {
            MDBData().write(DbRole::Reference,
                            QStringLiteral("UPDATE FITOFARMACI SET GRAMMI_RAME_PER_100ML_PRODOTTO = :G "
                                           "WHERE NUMERO_REGISTRAZIONE = :N"),
                            {{QStringLiteral("G"), gramsPer100ml}, {QStringLiteral("N"), registrationNumber}});
        },
        DbRole::Reference);
    return true;
}

// Copies one local authorisation to the central database, updating the row with the same
// registration number and shared crop type or inserting it if there is none. A missing or
// incomplete local row throws before the right is checked, so an account without the right gets
// that error too.
bool writeCentralAuthorisation(qint64 localAuthorisationId) {
    QStringList cols;
    for (const char* c : kAuthorisationColumns)
        cols << QString::fromLatin1(c);
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT FITO_NREG, TIPO_COLTURA_ID_COMUNE, %1 FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
            .arg(cols.join(QStringLiteral(", "))),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), localAuthorisationId}});
    if (!q.next())
        throw DbError(QStringLiteral("Autorizzazione n. %1 non trovata.").arg(localAuthorisationId));
    const QVariantMap local = rowOf(q);
    // Both values form the central key. A null would turn into 0 in the conversions below and the
    // row would be filed under a key that means nothing.
    if (local.value(QStringLiteral("FITO_NREG")).isNull() || local.value(QStringLiteral("TIPO_COLTURA_ID_COMUNE")).isNull())
        throw DbError(QStringLiteral("Autorizzazione senza numero di registrazione o coltura nazionale."));
    if (!hasNetworkRight())
        return false;
    const qint64 nreg = local.value(QStringLiteral("FITO_NREG")).toLongLong();
    const qint64 tc = local.value(QStringLiteral("TIPO_COLTURA_ID_COMUNE")).toLongLong();
    runInUnit(
        [&] {
            // The central row is looked up inside the unit, next to the write that depends on it:
            // it decides between update and insert and supplies the stamp to be extended.
            const std::optional<QVariantMap> central = centralAuthorisation(nreg, tc);
            QVariantMap binds;
            // The bind names are the column names, so one map serves both statements. Null values
            // are written too and clear the central column.
            for (const QString& c : cols)
                binds.insert(c, local.value(c));
            binds.insert(QStringLiteral("CHI_AGGIORNA"),
                         chiAggiornaStamped(central ? central->value(QStringLiteral("CHI_AGGIORNA")).toString() : QString(),
                                            accountUtente(), Clock::today()));
            binds.insert(QStringLiteral("FITO_NREG"), nreg);
            binds.insert(QStringLiteral("TIPO_COLTURA_ID_COMUNE"), tc);
            if (central) {
                QStringList set;
                for (const QString& c : cols)
                    set << c + QStringLiteral(" = :") + c;
                set << QStringLiteral("CHI_AGGIORNA = :CHI_AGGIORNA");
                MDBData().write(DbRole::Reference,
                                QStringLiteral("UPDATE FITO_COLTURA SET %1 WHERE FITO_NREG = :FITO_NREG "
                                               "AND TIPO_COLTURA_ID_COMUNE = :TIPO_COLTURA_ID_COMUNE")
                                    .arg(set.join(QStringLiteral(", "))),
                                binds);
            } else {
                QStringList all = cols;
                all << QStringLiteral("CHI_AGGIORNA") << QStringLiteral("FITO_NREG") << QStringLiteral("TIPO_COLTURA_ID_COMUNE");
                // The new row takes its ID from the central generator; the local ID belongs to the
                // account's own table and could already be taken there.
                binds.insert(QStringLiteral("ID"), db::nextId(MDBData().reference(), QStringLiteral("GEN_FITO_COLTURA_ID")));
                all.prepend(QStringLiteral("ID"));
                // The colon before %2 serves the first name and the separator brings one for each
                // of the others: ID and NOTE would give ":ID, :NOTE".
                MDBData().write(DbRole::Reference,
                                QStringLiteral("INSERT INTO FITO_COLTURA (%1) VALUES (:%2)")
                                    .arg(all.join(QStringLiteral(", ")), all.join(QStringLiteral(", :"))),
                                binds);
            }
        },
        DbRole::Reference);
    return true;
}

// ---- Realignment -------------------------------------------------------------------

QList<QPair<QString, QString>> realignedColumns() {
    // Derived from the table that drives the realignment, so the pairs cannot drift from what is
    // copied.
    QList<QPair<QString, QString>> out;
    for (const Copied& c : kCopied)
        out << qMakePair(QString::fromLatin1(c.central), QString::fromLatin1(c.local));
    return out;
}

// Overwrites the copied columns of the account's products with the central values. Errors are
// shown to the user and not thrown for the connection and the updates; the caller tells success by
// done, which is set only at the very end.
RealignResult RiallineaFITOdaMAIN(const std::function<void(const QString&)>& progress) {
    RealignResult r;
    DBData& d = MDBData();
    if (!d.isConnected(DbRole::Reference)) {
        try {
            d.connect(DbRole::Reference, d.params(DbRole::Reference));
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Fallita connessione al DB COMUNE: ") + e.text(),
                                         Prompter::Kind::Error);
            return r;
        }
    }
    try {
        // The whole list is read before the first update, so the total is known for the progress
        // text and no cursor stays open on the table being changed.
        QList<QPair<qint64, QVariant>> local;
        QSqlQuery q = d.read(DbRole::Main,
                             QStringLiteral("SELECT ID, NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                                            "ORDER BY DESCRIZIONE, ID"),
                             {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            local << qMakePair(q.value(0).toLongLong(), q.value(1));
        r.total = int(local.size());
        // All products are updated in one unit, which is why a failure at any of them is reported
        // below as none realigned.
        runInUnit([&] {
            for (const auto& [id, nreg] : local) {
                // A null number would be looked up as 0.
                if (nreg.isNull())
                    continue;
                const std::optional<QVariantMap> central = centralProduct(nreg.toLongLong());
                if (!central)
                    continue;
                // Products missing from the central list are not counted, so the progress can end
                // at "40 di 52" on a complete run.
                ++r.realigned;
                if (progress)
                    progress(QStringLiteral("%1 di %2").arg(r.realigned).arg(r.total));
                Assignments set;
                for (const Copied& c : kCopied) {
                    const QVariant v = central->value(QString::fromLatin1(c.central));
                    // Leaving the column out of the update keeps the local value. For the other
                    // columns a null is copied: a missing PRODUTTORE clears the local one, while a
                    // missing DESCRIZIONE does not.
                    if (v.isNull() && c.keepWhenNull)
                        continue;
                    set << qMakePair(QString::fromLatin1(c.local), fitted(v, c.width));
                }
                updateKeyed(QStringLiteral("FITOFARMACI"), set, id);
            }
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        // The count goes back to 0 although products may have been counted before the error; the
        // total is kept.
        return RealignResult{false, 0, r.total, {}, {}};
    }
    // registryReminder recognises this text by its 19 characters, so the format cannot change
    // without changing the reminder.
    r.when = Clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    r.label = realignedText(r.realigned, r.total, r.when);
    // Stored only after the updates have gone through, so a failed run does not silence the
    // reminder.
    Option(UltimoAggFito).set(r.when);
    r.done = true;
    return r;
}

// ---- Reminder ----------------------------------------------------------------------

ReminderState registryReminder(const QVariant& ultimoAggFito, const QDate& today) {
    ReminderState s;
    // A missing value and a blank one are treated alike: no realignment has been made yet.
    const QString stored = ultimoAggFito.isNull() ? QString() : ultimoAggFito.toString();
    if (ultimoAggFito.isNull() || stored.trimmed().isEmpty()) {
        s.on = true;
        s.label = QStringLiteral("ATTENZIONE: Non Hai fatto NESSUN Aggiornamento ai FITOFARMACI.");
    } else {
        s.label = QStringLiteral("Ultimo Aggiornamento Fito  ") + stored;
        // The length tells the format: 19 characters have a four-digit year and a date of 10, 17
        // have a two-digit year and a date of 8. Text of another length is tried whole, which
        // covers a date without a time.
        const QString datePart = stored.size() == 19 ? stored.left(10) : stored.size() == 17 ? stored.left(8) : stored;
        const QDate last = parseLocalDate(datePart);
        // A date that cannot be read asks for a realignment as well.
        s.on = !last.isValid() || last.daysTo(today) > 7;
    }
    s.icon = s.on ? reminderIconOn() : reminderIconOff();
    return s;
}

// With no products there is nothing to realign, and nullopt tells the caller that there is no
// reminder to show.
std::optional<ReminderState> registryReminderOnOpening(int productRows) {
    if (productRows <= 0)
        return std::nullopt;
    return registryReminder(Option(UltimoAggFito).stored(), Clock::today());
}

// Meant for a completed run: the reminder goes off without a look at the stored date, and the
// label is the run's summary, which is empty when the run failed.
ReminderState reminderAfterRealignment(const RealignResult& r) {
    ReminderState s;
    s.on = false;
    s.label = r.label;
    s.icon = reminderIconOff();
    return s;
}

} // namespace orv::products
