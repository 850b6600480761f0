// Statement text of the coverage analysis; the account, the dates and the
// place are bound.
#include "notebook/checks/Copertura.h"

#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::notebook::coverreads {

QList<Group> groups(const QDate& startFrom, const QDate& to, std::optional<qint64> place) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DADATA"), startFrom},
                      {QStringLiteral("ADATA"), to}};
    // A register row that names one place matches it; one naming several
    // places is left out (its place list is compared as text, on its copy
    // in the row: data/ListMatch.h).
    QString sql = QStringLiteral(
        "SELECT A.DATA, LU.NOME_BREVE, FIC.AVVERSITA, MAX(FIC.TEMPO_DI_COPERTURA), "
        "LIST(DISTINCT FI.DESCRIZIONE, ' - ') "
        "FROM TRATTAMENTI A "
        "JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
        "JOIN FITO_COLTURA FIC ON FIC.FITO_NREG = FI.NUMERO_REGISTRAZIONE AND FIC.TIPO_COLTURA = A.TIPO_COLTURA "
        "AND FIC.ACCOUNT = :ACCOUNT "
        "JOIN LUOGO LU ON LU.ACCOUNT = :ACCOUNT AND ") +
        db::listEquals(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("A"), QStringLiteral("LUOGHI_IDS")},
                       QStringLiteral("CAST(LU.ID AS VARCHAR(20))")) +
        QStringLiteral(" WHERE A.ACCOUNT = :ACCOUNT AND FIC.TEMPO_DI_COPERTURA < 150 AND A.DATA >= :DADATA AND A.DATA <= :ADATA");
    if (place) {
        sql += QStringLiteral(" AND LU.ID = :LUOGO");
        binds[QStringLiteral("LUOGO")] = *place;
    }
    sql += QStringLiteral(" GROUP BY A.DATA, LU.NOME_BREVE, FIC.AVVERSITA");
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    QList<Group> out;
    while (q.next())
        out << Group{q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                     q.value(3).toInt()};
    return out;
}

QDate latestTreatment() {
    return DBData::instance()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT MAX(DATA) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA IS NOT NULL"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}})
        .toDate();
}

QList<Place> places() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT L.ID, L.NOME_BREVE FROM LUOGO L WHERE L.ACCOUNT = :ACCOUNT ORDER BY L.NOME_BREVE"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<Place> out;
    while (q.next())
        out << Place{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

} // namespace orv::notebook::coverreads
