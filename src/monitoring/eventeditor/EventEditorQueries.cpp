/*
 * Reads the lists offered by the event editor, and the event row itself, from the main database.
 * Each function hands its SQL to rows, which adds the account to the bound values, so callers do
 * not pass it. The lists go on through choices, which needs the columns ID and TESTO in the result
 * and puts the rest into the extras. The functions that look for plots active on a day share
 * kActivePlot, which expects the plot table under the alias A and a bound :GIORNO.
 */
#include "monitoring/eventeditor/EventEditorQueries.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"

#include <QSqlQuery>

namespace orv::monitoring::eventq {

namespace {

const QString kAccount = QStringLiteral("ACCOUNT");

QList<QVariantMap> rows(const QString& sql, QVariantMap binds = {}) {
    binds[kAccount] = accountUtente();
    return DBData::instance().readRows(DbRole::Main, sql, binds);
}

// Id and text of each row, the other columns as extras.
QList<Choice> choices(const QString& sql, const QVariantMap& binds = {}) {
    QList<Choice> out;
    // The row is copied so that ID and TESTO can be taken out of it; what is left becomes the
    // extras. A row from places with ID 7 ends as id 7, its text, and extras holding LAT and LNG.
    for (QVariantMap m : rows(sql, binds)) {
        Choice c;
        c.id = m.take(QStringLiteral("ID")).toLongLong();
        c.text = m.take(QStringLiteral("TESTO")).toString().trimmed();
        c.extra = m;
        out << c;
    }
    return out;
}

// Turns the ids 4 and 17 into the single text "4,17", so a list of varying length fits one bound
// value, which GetIntegerList takes apart in SQL.
QString idText(const QList<qint64>& ids) {
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Plots active at the day: not sold by then, activated by then.
const char* kActivePlot = "(A.DATA_VENDITA IS NULL OR A.DATA_VENDITA > :GIORNO) "
                          "AND (A.DATA_ATTIVAZIONE IS NULL OR A.DATA_ATTIVAZIONE <= :GIORNO)";

} // namespace

// The inner join leaves out users without an operator in this account. The company join is a left
// one, so an operator without a company is still listed, with null company extras.
QList<Choice> users() {
    return choices(QStringLiteral(
        "SELECT U.ID, TRIM(COALESCE(O.COGNOME, '') || ' ' || COALESCE(O.NOME, '')) AS TESTO, "
        "O.AZIENDA AS AZ_CHE_ESEGUE_ID, AZ.NOME_BREVE AS AZ_CHE_ESEGUE_NOME "
        "FROM UTENTE U JOIN OPERATORI O ON O.ID_UTENTE_ACC_APP = U.ID AND O.ACCOUNT = :ACCOUNT "
        "LEFT JOIN AZIENDA AZ ON AZ.ID = O.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
        "ORDER BY O.COGNOME, O.NOME"));
}

QList<Choice> companies() {
    return choices(QStringLiteral("SELECT ID, NOME_BREVE AS TESTO FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                  "AND TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY NOME_BREVE"));
}

// Places are found through their plots, so one without an active plot of the company does not
// appear. DISTINCT folds several plots on a place into one row. A plot sold on the day itself no
// longer counts, one activated that day does.
QList<Choice> places(qint64 company, const QDate& day) {
    return choices(QStringLiteral("SELECT DISTINCT L.ID, L.NOME_BREVE AS TESTO, L.LAT, L.LNG FROM APPEZZAMENTO A "
                                  "JOIN LUOGO L ON L.ID = A.LUOGO AND L.ACCOUNT = :ACCOUNT "
                                  "WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA = :AZ AND ") +
                       QLatin1String(kActivePlot) + QStringLiteral(" ORDER BY 2"),
                   {{QStringLiteral("AZ"), company}, {QStringLiteral("GIORNO"), day}});
}

// The company is no condition here: plots of other companies on the same place are listed too.
QList<Choice> plots(qint64 place, const QDate& day) {
    return choices(QStringLiteral("SELECT A.ID, A.NOME AS TESTO FROM APPEZZAMENTO A "
                                  "WHERE A.ACCOUNT = :ACCOUNT AND A.LUOGO = :LUOGO AND ") +
                       QLatin1String(kActivePlot) + QStringLiteral(" ORDER BY A.NOME"),
                   {{QStringLiteral("LUOGO"), place}, {QStringLiteral("GIORNO"), day}});
}

// Adds up the surface per company and takes the first row. Plots of 2.0 and 1.5 for one company
// beat a single 3.0 of another, as 3.5 is larger. NULLS LAST keeps a company without any recorded
// surface from coming ahead of one with a figure.
qint64 mainCompanyOfPlace(qint64 place, const QDate& day) {
    const QList<QVariantMap> r =
        rows(QStringLiteral("SELECT A.AZIENDA, SUM(A.SUPERFICIE_VITATA) AS SUPERFICIE FROM APPEZZAMENTO A "
                            "WHERE A.ACCOUNT = :ACCOUNT AND A.LUOGO = :LUOGO AND ") +
                 QLatin1String(kActivePlot) +
                 QStringLiteral(" GROUP BY A.AZIENDA ORDER BY 2 DESC NULLS LAST"),
             {{QStringLiteral("LUOGO"), place}, {QStringLiteral("GIORNO"), day}});
    return r.isEmpty() ? 0 : r.first().value(QStringLiteral("AZIENDA")).toLongLong();
}

QList<Choice> workTypes(bool communicationsOnly) {
    if (communicationsOnly)
        return choices(QStringLiteral("SELECT ID, NOME AS TESTO FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT "
                                      "AND TIPO_LAVORAZIONE = 'COMUNICAZIONE' ORDER BY NOME"));
    return choices(QStringLiteral("SELECT ID, NOME AS TESTO FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"));
}

// The condition is pasted into the statement, but holds only numeric constants. A new TypeSet
// value needs a case here, since an empty condition would leave AND directly before ORDER BY.
QList<Choice> eventTypes(TypeSet set) {
    QString condition;
    switch (set) {
    case TypeSet::Clock: condition = QStringLiteral("ID IN (%1, %2)").arg(events::code::kClockIn).arg(events::code::kClockOut); break;
    case TypeSet::Unload: condition = QStringLiteral("ID = %1").arg(events::code::kUnload); break;
    case TypeSet::Communication: condition = QStringLiteral("ID = %1").arg(events::code::kCommunication); break;
    case TypeSet::Reports: condition = QStringLiteral("ID > %1").arg(events::code::kEditorReportAbove); break;
    }
    return choices(QStringLiteral("SELECT ID, NOME AS TESTO FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT AND ") + condition +
                   QStringLiteral(" ORDER BY ID"));
}

// A null date keeps the product listed; a date equal to today takes it off.
QList<Choice> products(const QDate& today) {
    return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS TESTO FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                                  "AND (DATA_SMALTIMENTO_SCORTE IS NULL OR DATA_SMALTIMENTO_SCORTE > :OGGI) "
                                  "ORDER BY DESCRIZIONE"),
                   {{QStringLiteral("OGGI"), today}});
}

QList<Choice> fertilisers() {
    return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS TESTO FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT "
                                  "ORDER BY DESCRIZIONE"));
}

QList<Choice> articles() {
    return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS TESTO FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT "
                                  "AND ABILITA_MAGAZZINO = 'TRUE' ORDER BY DESCRIZIONE"));
}

QList<Choice> equipment(const QString& search) {
    if (search.trimmed().isEmpty())
        return choices(QStringLiteral("SELECT DISTINCT R.ID, R.DESCRIZIONE AS TESTO FROM ATTREZZATURE R "
                                      "WHERE R.ACCOUNT = :ACCOUNT ORDER BY 2"));
    return choices(QStringLiteral("SELECT DISTINCT R.ID, R.DESCRIZIONE AS TESTO FROM ATTREZZATURE R "
                                  "WHERE R.ACCOUNT = :ACCOUNT AND UPPER(R.DESCRIZIONE) LIKE '%' || :CERCA || '%' "
                                  "ORDER BY 2"),
                   {{QStringLiteral("CERCA"), search.trimmed().toUpper()}});
}

// No ids means no query. The rows come back by description, not in the order of the ids, and an id
// without a record is simply absent, so callers must match by id.
QList<Choice> equipmentByIds(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return {};
    return choices(QStringLiteral("SELECT R.ID, R.DESCRIZIONE AS TESTO FROM ATTREZZATURE R WHERE R.ACCOUNT = :ACCOUNT "
                                  "AND R.ID IN (SELECT ID FROM GetIntegerList(:IDS)) ORDER BY 2"),
                   {{QStringLiteral("IDS"), idText(ids)}});
}

QList<Choice> plotsByIds(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return {};
    return choices(QStringLiteral("SELECT A.ID, A.NOME AS TESTO FROM APPEZZAMENTO A WHERE A.ACCOUNT = :ACCOUNT "
                                  "AND A.ID IN (SELECT ID FROM GetIntegerList(:IDS)) ORDER BY 2"),
                   {{QStringLiteral("IDS"), idText(ids)}});
}

// A treatment may have several rows; they fold into one by ID_TRATTAMENTO, with the latest of its
// dates in the year. Rows of 3 March and 10 May give 10 May, which also decides its position in
// the list.
QList<Choice> plannedTreatments(int year) {
    return choices(QStringLiteral("SELECT T.ID_TRATTAMENTO AS ID, MAX(T.NOME) AS TESTO, MAX(T.DATA) AS DATA "
                                  "FROM TRATTAMENTI_PROG T WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DA AND :A "
                                  "AND T.ID_TRATTAMENTO IS NOT NULL GROUP BY T.ID_TRATTAMENTO ORDER BY 3 DESC, 1 DESC"),
                   {{QStringLiteral("DA"), QDate(year, 1, 1)}, {QStringLiteral("A"), QDate(year, 12, 31)}});
}

QString importedStamp(qint64 plannedTreatment) {
    const QList<QVariantMap> r =
        rows(QStringLiteral("SELECT FIRST 1 E.TP_IMPORTATO FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT "
                            "AND E.TRATTAMENTO_PROGRAMMATO = :TP AND ") +
                 events::sql::imported(QStringLiteral("E")) + QStringLiteral(" AND E.TP_IMPORTATO <> ''"),
             {{QStringLiteral("TP"), plannedTreatment}});
    return r.isEmpty() ? QString() : r.first().value(QStringLiteral("TP_IMPORTATO")).toString().trimmed();
}

// The account condition applies along with the id, so an event of another account gives nullopt
// just like a missing one.
std::optional<QVariantMap> event(qint64 id) {
    const QList<QVariantMap> r = rows(QStringLiteral("SELECT * FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                      {{QStringLiteral("ID"), id}});
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

} // namespace orv::monitoring::eventq
