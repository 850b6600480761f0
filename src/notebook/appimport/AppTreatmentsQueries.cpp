// The statements of the app-treatments tab: the treatment list, the unload
// list and the planned treatments with app events in a period. Statement
// text is constant; every value is bound and every table of the account is
// fenced by it.
#include "notebook/appimport/AppTreatmentsQueries.h"
#include "base/Latin1.h"

#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::notebook::apptq {

namespace {

// The first farm of each place (the lowest id) and its company, joined to
// the event's place: the farms are read once for the list, not once a row.
const QString kPlaceCompanyJoin =
    events::sql::firstFarmJoin(QStringLiteral("e.LUOGO"), QStringLiteral("pdf")) +
    QStringLiteral("LEFT JOIN AZIENDA az ON az.ACCOUNT = :ACCOUNT AND az.ID = pdf.AZIENDA ");
// The alias pdf must stay the one handed to firstFarmJoin above, as the company filter of
// treatments() compares this column.
const QString kPlaceCompany = QStringLiteral("pdf.AZIENDA");

// The id of the app user's company: an operator's company (the operator
// whoDidIt names), else the user's.
const QString kUserCompany = QStringLiteral("(CASE WHEN ut.TIPO_UTENTE = 'OPERATORE' THEN whoOp.AZIENDA ELSE ut.AZIENDA END)");
// Has to stay below kUserCompany: constants at namespace scope in one file are initialised in the
// order they are defined, and this join is built from that text. It uses the alias az like
// kPlaceCompanyJoin, so one statement can take only one of the two.
const QString kUserCompanyJoin =
    QStringLiteral("LEFT JOIN AZIENDA az ON az.ACCOUNT = :ACCOUNT AND az.ID = ") + kUserCompany + QStringLiteral(" ");

// The planned treatments, one row each: its name, kind and products.
const QString kPlannedJoin = QStringLiteral(
    "JOIN (SELECT tx.ID_TRATTAMENTO, MAX(tx.NOME) AS NOME, MAX(tx.TP_T_RAGGRUPPAMENTO) AS TP_T_RAGGRUPPAMENTO, "
    "LIST(DISTINCT tx.NOME_PRODOTTO, ',') AS PRODOTTI "
    "FROM TRATTAMENTI_PROG tx WHERE tx.ACCOUNT = :ACCOUNT GROUP BY tx.ID_TRATTAMENTO) tp "
    "ON tp.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO ");

// Appends to a statement that already has its WHERE and names the event table e. An import stamp
// in TP_IMPORTATO decides; All adds no condition, so stamped and unstamped events both come back.
void importedFilter(QString& sql, Imported which) {
    if (which == Imported::Only)
        sql += QStringLiteral(" AND e.TP_IMPORTATO IS NOT NULL");
    else if (which == Imported::Not)
        sql += QStringLiteral(" AND e.TP_IMPORTATO IS NULL");
}

// Runs a statement and turns each row into a map keyed by the column name in capitals, so callers
// look up NOME_LUOGO whatever case the driver reports. Two result columns with the same name would
// share one key and the later would win, which is why joined names carry an alias such as
// NOME_LUOGO. No rows give an empty list.
QList<QVariantMap> readAll(const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    QList<QVariantMap> out;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), db::value(q, i, &r));
        out << m;
    }
    return out;
}

} // namespace

// Joins the plan, place, event type and user with inner joins, so an event that lacks one of them
// is left out, while a missing company or work type only leaves its columns null. Conditions are
// appended one by one, and a value is bound together with its condition so that the map holds no
// name the text lacks.
QList<QVariantMap> treatments(const Filter& f, bool printOrder) {
    QVariantMap b{{latin1("ACCOUNT"), accountUtente()}, {latin1("DA"), f.from}, {latin1("A"), f.to}};
    // One row per start event: the planned treatment's rows per product and
    // farm are collapsed before the join.
    QString sql =
        QStringLiteral("SELECT e.ID, e.ACCOUNT, e.UTENTE, e.LUOGO, e.NOTE, e.TIPO_LAVORAZIONE, e.DATA_LAVORAZIONE, "
                       "e.DATA_EVENTO, e.DATA_ELIMINAZIONE, l.NOME AS NOME_LUOGO, e.TP_IMPORTATO, e.TRATTAMENTO_PROGRAMMATO, "
                       "tl.NOME AS NOME_LAVORO, ") +
        events::sql::whoDidIt(QStringLiteral("ut")) + QStringLiteral(" AS CHI_EFFETTUA, ") +
        QStringLiteral("UPPER(az.NOME_BREVE) AS AZ_DOVE, az.COLORE AS COLORE_AZ, "
                       "e.TRATTAMENTO_PROGRAMMATO AS ID_TIPO_TRATTAMENTO, tp.NOME AS TIPO_TRATTAMENTO, tp.PRODOTTI, ") +
        events::sql::plannedState(QStringLiteral("e.TRATTAMENTO_PROGRAMMATO")) +
        QStringLiteral(" AS STATO, tp.TP_T_RAGGRUPPAMENTO, e.NUMERO_DOC_INTERNO, ut.AZIENDA AS UTENTE_AZIENDA, "
                       "ut.NOME_BREVE AS UTENTE_NOME "
                       "FROM EVENTO e "
                       "JOIN TIPO_EVENTO te ON te.ACCOUNT = :ACCOUNT AND te.ID = e.TIPO_EVENTO "
                       "JOIN LUOGO l ON l.ACCOUNT = :ACCOUNT AND l.ID = e.LUOGO "
                       "JOIN UTENTE ut ON ut.ID = e.UTENTE ") +
        events::sql::whoDidItJoins(QStringLiteral("ut")) + kPlannedJoin + kPlaceCompanyJoin +
        QStringLiteral("LEFT JOIN TIPOLAVO tl ON tl.ACCOUNT = :ACCOUNT AND tl.ID = e.TIPO_LAVORAZIONE "
                       "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 900 AND e.TRATTAMENTO_PROGRAMMATO IS NOT NULL");
    // Kind 102 marks an annulled start event, and so does a deletion date. Without the option only
    // kind 101 with no deletion date passes; with it both kinds pass whatever the date, and
    // AppEventRow::annulled tells the rows apart afterwards.
    sql += f.includiAnnullati ? QStringLiteral(" AND e.TIPO_LAVORAZIONE IN (101, 102)")
                              : QStringLiteral(" AND e.TIPO_LAVORAZIONE = 101 AND e.DATA_ELIMINAZIONE IS NULL");
    importedFilter(sql, f.imported);
    // The company here is that of the place, not of the user. A place whose farms belong to
    // company 3 (lowest farm id) and company 8 is found under 3 only.
    if (f.company) {
        sql += QStringLiteral(" AND ") + kPlaceCompany + QStringLiteral(" = :AZ");
        b.insert(latin1("AZ"), *f.company);
    }
    if (f.user) {
        sql += QStringLiteral(" AND e.UTENTE = :UT");
        b.insert(latin1("UT"), *f.user);
    }
    if (f.place) {
        sql += QStringLiteral(" AND e.LUOGO = :LU");
        b.insert(latin1("LU"), *f.place);
    }
    if (f.planned) {
        sql += QStringLiteral(" AND e.TRATTAMENTO_PROGRAMMATO = :TP");
        b.insert(latin1("TP"), *f.planned);
    }
    sql += QStringLiteral(" AND ") + events::sql::dateBetween(QStringLiteral("e"), latin1("DA"), latin1("A"));
    // The print order keeps the rows of one user company, and within it of one user, next to each
    // other. The screen order keeps the events of one plan together, highest plan id first. Both
    // end with the event id, so rows that tie on the rest come back in the same order at each
    // reading.
    sql += printOrder ? QStringLiteral(" ORDER BY ut.AZIENDA, e.UTENTE, e.DATA_EVENTO DESC, e.LUOGO, e.TIPO_LAVORAZIONE, e.ID")
                      : QStringLiteral(" ORDER BY e.TRATTAMENTO_PROGRAMMATO DESC, AZ_DOVE, e.DATA_EVENTO DESC, e.ID");
    return readAll(sql, b);
}

// Differs from treatments() in two ways: the company is the one of the user who made the unload,
// and f.place is not read. The word LEFT put before kPlannedJoin turns it into an outer join, so
// an unload without a plan stays in the list with an empty treatment name.
QList<QVariantMap> unloads(const Filter& f, bool printOrder) {
    QVariantMap b{{latin1("ACCOUNT"), accountUtente()}, {latin1("DA"), f.from}, {latin1("A"), f.to}};
    // ABS shows an unload as a positive amount whatever sign is stored: -12.5 becomes 12.5. The
    // product's id, name, unit and kind all test FITOFARMACO first, so the four columns speak of
    // the same product even if both ids are set.
    QString sql =
        QStringLiteral("SELECT e.ID, e.DATA_EVENTO, e.TP_IMPORTATO, e.DATA_LAVORAZIONE, e.DATA_ELIMINAZIONE, e.NOTE, "
                       "ABS(e.QUANTITA) AS QUANTITA, 'SCARICO MAG' AS EVENTO, ") +
        events::sql::whoDidIt(QStringLiteral("ut")) + QStringLiteral(" AS CHI_EFFETTUA, ") + kUserCompany +
        QStringLiteral(" AS ID_AZIENDA, az.NOME_BREVE AS AZIENDA_NOME, az.COLORE AS AZIENDA_COLORE, "
                       "COALESCE(e.FITOFARMACO, e.FERTILIZZANTE) AS PRODOTTO_ID, "
                       "CASE WHEN e.FITOFARMACO IS NOT NULL THEN f.DESCRIZIONE ELSE fe.DESCRIZIONE END AS PRODOTTO, "
                       "CASE WHEN e.FITOFARMACO IS NOT NULL THEN f.UM_FITO ELSE fe.UM END AS UM, "
                       "CASE WHEN e.FITOFARMACO IS NOT NULL THEN 'FITO' ELSE 'FERTI' END AS FITO_FERTI, "
                       "e.TRATTAMENTO_PROGRAMMATO AS ID_TIPO_TRATTAMENTO, "
                       "tp.NOME AS TIPO_TRATTAMENTO, "
                       "e.UTENTE, ut.NOME_BREVE AS UTENTE_NOME, e.FERTILIZZANTE, e.FITOFARMACO "
                       "FROM EVENTO e JOIN UTENTE ut ON ut.ID = e.UTENTE ") +
        events::sql::whoDidItJoins(QStringLiteral("ut")) + kUserCompanyJoin + QStringLiteral("LEFT ") + kPlannedJoin +
        QStringLiteral("LEFT JOIN FITOFARMACI f ON f.ACCOUNT = e.ACCOUNT AND f.ID = e.FITOFARMACO "
                       "LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = e.ACCOUNT AND fe.ID = e.FERTILIZZANTE "
                       "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701");
    // An unload is annulled by its deletion date alone; there is no second kind to test as there
    // is for the start events.
    if (!f.includiAnnullati)
        sql += QStringLiteral(" AND e.DATA_ELIMINAZIONE IS NULL");
    importedFilter(sql, f.imported);
    if (f.user) {
        sql += QStringLiteral(" AND e.UTENTE = :UT");
        b.insert(latin1("UT"), *f.user);
    }
    if (f.planned) {
        sql += QStringLiteral(" AND e.TRATTAMENTO_PROGRAMMATO = :TP");
        b.insert(latin1("TP"), *f.planned);
    }
    sql += QStringLiteral(" AND ") + events::sql::dateBetween(QStringLiteral("e"), latin1("DA"), latin1("A"));
    // Repeats the whole CASE expression because a WHERE clause cannot use the ID_AZIENDA alias of
    // the select list, while the ORDER BY below can.
    if (f.company) {
        sql += QStringLiteral(" AND ") + kUserCompany + QStringLiteral(" = :AZ");
        b.insert(latin1("AZ"), *f.company);
    }
    sql += printOrder ? QStringLiteral(" ORDER BY ID_AZIENDA, e.DATA_EVENTO DESC, e.UTENTE, e.FERTILIZZANTE, e.FITOFARMACO, e.ID")
                      : QStringLiteral(" ORDER BY e.DATA_EVENTO DESC, e.TRATTAMENTO_PROGRAMMATO, e.FERTILIZZANTE, "
                                       "e.FITOFARMACO, e.ID");
    return readAll(sql, b);
}

// The join gives one row per event and plan row, and GROUP BY folds them back to one per plan.
// Column 3 is the plan's latest event date, so with plan 7 last used on 3 March and plans 8 and 9
// on 9 March the order is 9, 8, 7.
QList<Choice> plannedWithAppEvents(const QDate& from, const QDate& to) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT e.TRATTAMENTO_PROGRAMMATO, MAX(tp.NOME), MAX(e.DATA_EVENTO) FROM EVENTO e "
                       "JOIN TRATTAMENTI_PROG tp ON tp.ACCOUNT = :ACCOUNT AND tp.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO "
                       "WHERE e.ACCOUNT = :ACCOUNT AND ") +
            events::sql::dateBetween(QStringLiteral("e"), latin1("DA"), latin1("A")) +
            QStringLiteral(" GROUP BY e.TRATTAMENTO_PROGRAMMATO ORDER BY 3 DESC, 1 DESC"),
        {{latin1("ACCOUNT"), accountUtente()}, {latin1("DA"), from}, {latin1("A"), to}});
    QList<Choice> out;
    // A name made of blanks ends up as an empty text after trimming, and the tab's readFilters
    // does not count such an item as chosen.
    while (q.next())
        out << Choice{q.value(0).toLongLong(), q.value(1).toString().trimmed()};
    return out;
}

// UNION drops duplicates, so a user with both a permission and events is listed once. UTENTE is
// read without an account condition of its own; the inner join to k limits it to this account's
// users.
QList<Choice> appUsers() {
    // The users with a permission of the account or with treatment events of it.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT u.ID, u.NOME_BREVE FROM UTENTE u JOIN ("
                       "SELECT p.UTENTE AS UT FROM PERMESSO p WHERE p.ACCOUNT = :ACCOUNT UNION "
                       "SELECT e.UTENTE FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (900, 701)) k "
                       "ON k.UT = u.ID ORDER BY u.NOME_BREVE, u.ID"),
        {{latin1("ACCOUNT"), accountUtente()}});
    QList<Choice> out;
    while (q.next())
        out << Choice{q.value(0).toLongLong(), q.value(1).toString().trimmed()};
    return out;
}

} // namespace orv::notebook::apptq
