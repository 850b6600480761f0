/*
 * Builds and runs the SELECTs behind the treatment charts and the yearly statistics. Each exported
 * function puts together its SQL text and a map of named values, then hands both to
 * rowsChartsQueries, which reads the rows from the main database. Ids, dates and the document
 * number travel as bound values. Nothing is kept between calls, so their order is free.
 */
#include "notebook/window/ChartsQueries.h"
#include "toolkit/OperatorName.h"

#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "events/Events.h"

#include <QSqlQuery>

namespace orv::notebook::chartq {

namespace {

// binds is a copy, so the caller's map is untouched; an ACCOUNT entry already in it would be
// replaced.
QList<QVariantMap> rowsChartsQueries(const QString& sql, QVariantMap binds) {
    binds[QStringLiteral("ACCOUNT")] = accountUtente();
    return DBData::instance().readRows(DbRole::Main, sql, binds);
}

} // namespace

// DISTINCT gives a place once however many of its plots qualify. A plot sold on 10 May still
// counts for 9 May but not for 10 May.
QList<QVariantMap> plantedPlaces(const QDate& day) {
    return rowsChartsQueries(QStringLiteral("SELECT DISTINCT L.ID, L.NOME_BREVE AS NOME FROM LUOGO L JOIN APPEZZAMENTO AP "
                               "ON AP.LUOGO = L.ID AND AP.ACCOUNT = :ACCOUNT WHERE L.ACCOUNT = :ACCOUNT "
                               "AND AP.SUPERFICIE_VITATA > 10 AND (AP.DATA_VENDITA IS NULL OR AP.DATA_VENDITA > :GIORNO) "
                               "AND AP.DATA_ATTIVAZIONE <= :GIORNO ORDER BY 2, 1"),
                {{QStringLiteral("GIORNO"), day}});
}

// An operator whose service ends on the day itself is already left out.
QList<QVariantMap> operatorsInService(const QDate& day) {
    return rowsChartsQueries(QStringLiteral("SELECT O.ID, ") + operatorNameSql(QStringLiteral("O")) +
                    QStringLiteral(" AS NOME, O.ID_UTENTE_ACC_APP FROM OPERATORI O WHERE O.ACCOUNT = :ACCOUNT "
                               "AND (O.DATA_FINE_RAPPORTO IS NULL OR O.DATA_FINE_RAPPORTO > :GIORNO) ORDER BY 2, 1"),
                {{QStringLiteral("GIORNO"), day}});
}

// A table name cannot be bound, so planned picks one of two fixed names; both tables must keep the
// same column names.
QList<QVariantMap> treatmentLists(bool planned, qint64 treatment) {
    return rowsChartsQueries(QStringLiteral("SELECT T.LUOGHI_IDS, T.OPERATORI_IDS FROM ") +
                    (planned ? QStringLiteral("TRATTAMENTI_PROG") : QStringLiteral("TRATTAMENTI")) +
                    QStringLiteral(" T WHERE T.ACCOUNT = :ACCOUNT AND T.ID_TRATTAMENTO = :TR"),
                {{QStringLiteral("TR"), treatment}});
}

QList<QVariantMap> appClockEvents(qint64 plan, const QString& docNumber) {
    QString sql = QStringLiteral("SELECT E.LUOGO, E.UTENTE FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT "
                                 "AND E.TRATTAMENTO_PROGRAMMATO = :TP AND E.TIPO_EVENTO IN (%1, %2) AND ")
                      .arg(events::code::kClockIn)
                      .arg(events::code::kClockOut) +
                  events::sql::liveRow(QStringLiteral("E"));
    QVariantMap binds{{QStringLiteral("TP"), plan}};
    // In SQL an equality never matches NULL, so a blank number needs its own test and no DOC bind.
    if (docNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND E.NUMERO_DOC_INTERNO IS NULL");
    } else {
        sql += QStringLiteral(" AND E.NUMERO_DOC_INTERNO = :DOC");
        binds[QStringLiteral("DOC")] = docNumber.trimmed();
    }
    return rowsChartsQueries(sql, binds);
}

// Gives one row per place and crop with a qualifying plot. An id of 0 or less sets no filter. A
// plot active for only part of the year counts with its whole area.
QList<QVariantMap> statisticsRows(int year, qint64 company, qint64 place, qint64 crop) {
    QVariantMap binds{{QStringLiteral("DA"), QDate(year, 1, 1)}, {QStringLiteral("A"), QDate(year, 12, 31)}};
    QString plots, treatments;
    // The company narrows plots and treatments alike. Place and crop below narrow the plots alone,
    // as each cost subquery is already tied to the row's L.ID and TC.ID.
    if (company > 0) {
        plots += QStringLiteral(" AND AP.AZIENDA = :AZ");
        treatments += QStringLiteral(" AND TR.AZIENDA_ID = :AZ");
        binds[QStringLiteral("AZ")] = company;
    }
    if (place > 0) {
        plots += QStringLiteral(" AND AP.LUOGO = :LU");
        binds[QStringLiteral("LU")] = place;
    }
    if (crop > 0) {
        plots += QStringLiteral(" AND AP.TIPO_COLTURA = :TC");
        binds[QStringLiteral("TC")] = crop;
    }
    // A treatment row of the place names it alone; its list is compared on
    // its copy in the row (data/ListMatch.h).
    const QString onePlace =
        db::listIsId(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("TR"), QStringLiteral("LUOGHI_IDS")},
                     QStringLiteral("L.ID"));
    // Costs are subqueries because in a join a plot's area would be summed once per treatment: 3
    // treatments would triple it. Without a matching treatment SUM gives NULL, not 0. kind becomes
    // a column name in the text, so it must stay a literal.
    auto cost = [&](const char* kind) {
        return QStringLiteral("(SELECT SUM(TR.COSTO_TOTALE) FROM TRATTAMENTI TR WHERE TR.ACCOUNT = :ACCOUNT "
                              "AND %2 AND TR.%1 IS NOT NULL "
                              "AND TR.TIPO_COLTURA = TC.ID AND TR.DATA BETWEEN :DA AND :A")
                   .arg(QString::fromLatin1(kind), onePlace) +
               treatments + QStringLiteral(")");
    };
    return rowsChartsQueries(QStringLiteral("SELECT L.NOME_BREVE AS NOME_LUOGO, TC.NOME AS NOME_COLTURA, "
                               "SUM(AP.SUPERFICIE_VITATA) AS SUPERFICIE_LUOGO, ") +
                    cost("FITOFARMACO") + QStringLiteral(" AS COSTO_FITO, ") + cost("FERTILIZZANTE") +
                    QStringLiteral(" AS COSTO_FERTI FROM APPEZZAMENTO AP "
                                   "JOIN LUOGO L ON L.ID = AP.LUOGO AND L.ACCOUNT = :ACCOUNT "
                                   "JOIN TIPO_COLTURA TC ON TC.ID = AP.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                                   "WHERE AP.ACCOUNT = :ACCOUNT AND AP.SUPERFICIE_VITATA > 10 "
                                   "AND (AP.DATA_VENDITA IS NULL OR AP.DATA_VENDITA >= :DA) AND AP.DATA_ATTIVAZIONE <= :A") +
                    plots + QStringLiteral(" GROUP BY L.ID, L.NOME_BREVE, TC.ID, TC.NOME ORDER BY 1, 2"),
                binds);
}

} // namespace orv::notebook::chartq
