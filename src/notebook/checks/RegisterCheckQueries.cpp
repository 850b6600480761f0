// Statement text of the register checks; the account and every value are
// bound, the optional conditions are constants of this file.
#include "notebook/checks/RegisterChecks.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::notebook::checkreads {

// Goes from the product's id to its registration number, and from there to the rows of that number
// for the crop. Several matches give the smallest id, so rows 40 and 52 answer 40 at each call.
qint64 authorisationFor(qint64 product, qint64 crop) {
    const QVariant v = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT MIN(FC.ID) FROM FITO_COLTURA FC "
                       "JOIN FITOFARMACI A ON A.NUMERO_REGISTRAZIONE = FC.FITO_NREG AND A.ACCOUNT = :ACCOUNT "
                       "WHERE FC.ACCOUNT = :ACCOUNT AND FC.TIPO_COLTURA = :COLTURA AND A.ID = :FITO"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("COLTURA"), crop}, {QStringLiteral("FITO"), product}});
    // MIN without GROUP BY returns one row even when nothing matches, with NULL in it; that
    // becomes 0, the value for "no authorisation".
    return v.isNull() ? 0 : v.toLongLong();
}

// The flags are compared as text after trimming and upper-casing, so " true " counts as set while
// NULL, an empty text or "1" do not. A company that is not found has both flags off.
std::pair<bool, bool> companyFlags(qint64 company) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT BIO, SQNPI FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), company}});
    if (!q.next())
        return {false, false};
    auto yes = [](const QVariant& v) { return v.toString().trimmed().toUpper() == QLatin1String("TRUE"); };
    return {yes(q.value(0)), yes(q.value(1))};
}

bool cropHasPhases(qint64 crop) {
    return DBData::instance()
               .scalar(DbRole::Main,
                       QStringLiteral("SELECT COUNT(*) FROM FASI_FENOLOGICHE F WHERE F.ACCOUNT = :ACCOUNT "
                                      "AND F.TIPO_COLTURA = :COLTURA"),
                       {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("COLTURA"), crop}})
               .toInt() > 0;
}

// Builds the statement and its binds side by side: each optional filter adds its placeholder and
// its value in the same block, so neither is ever present without the other. The result has one
// row per day, product and product name, with the quantities summed.
QList<StockRow> stockRows(const StockCheckFilter& f) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DADATA"), f.from},
                      {QStringLiteral("ADATA"), f.to}};
    // Both ends of the period are included. The unit comes from the registry of whichever product
    // the row names; it is wrapped in MAX because it is not among the grouped columns. The LEFT
    // JOINs keep treatments whose product has left the registry, with a NULL unit.
    QString sql = QStringLiteral(
        "SELECT A.DATA, A.FITOFARMACO, A.FERTILIZZANTE, A.NOME_PRODOTTO, SUM(A.QTA_TOT) AS QTA, "
        "CASE WHEN A.FITOFARMACO IS NOT NULL THEN MAX(FI.UM_FITO) ELSE MAX(FE.UM) END AS UM "
        "FROM TRATTAMENTI A "
        "LEFT JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
        "LEFT JOIN FERTILIZZANTI FE ON FE.ID = A.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA");
    if (f.company) {
        sql += QStringLiteral(" AND A.AZIENDA_ID = :AZIENDA");
        binds[QStringLiteral("AZIENDA")] = *f.company;
    }
    if (f.crop) {
        sql += QStringLiteral(" AND A.TIPO_COLTURA = :COLTURA");
        binds[QStringLiteral("COLTURA")] = *f.crop;
    }
    // This filter and the pest filter count only in a detailed search; otherwise their texts are
    // ignored even when filled in.
    if (f.detailed && !f.activeIngredient.isEmpty()) {
        sql += QStringLiteral(" AND A.PRINCIPIO_ATTIVO = :PA");
        binds[QStringLiteral("PA")] = f.activeIngredient;
    }
    if (f.detailed && !f.pest.isEmpty()) {
        sql += QStringLiteral(" AND A.AVVERSITA = :AVVERSITA");
        binds[QStringLiteral("AVVERSITA")] = f.pest;
    }
    // Spaces are removed and commas put around the list so that only whole ids match: "3, 12"
    // becomes ",3,12,", which holds ",12," but not ",2,".
    if (f.operatorId) {
        sql += QStringLiteral(" AND ((',' || REPLACE(A.OPERATORI_IDS, ' ', '') || ',') LIKE "
                              "('%,' || CAST(:OPERATORE AS VARCHAR(20)) || ',%'))");
        binds[QStringLiteral("OPERATORE")] = *f.operatorId;
    }
    if (f.place) {
        // Matched on the list's copy in the row (data/ListMatch.h).
        sql += QStringLiteral(" AND ") +
               db::listHolds(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("A"), QStringLiteral("LUOGHI_IDS")},
                             QStringLiteral("CAST(:LUOGO AS VARCHAR(20))"));
        binds[QStringLiteral("LUOGO")] = *f.place;
    }
    if (f.fito) {
        sql += QStringLiteral(" AND A.FITOFARMACO = :FITO");
        binds[QStringLiteral("FITO")] = *f.fito;
    }
    if (f.ferti) {
        sql += QStringLiteral(" AND A.FERTILIZZANTE = :FERTI");
        binds[QStringLiteral("FERTI")] = *f.ferti;
    }
    // The name is part of the grouping, so one product recorded under two names on a day gives two
    // rows.
    sql += QStringLiteral(" GROUP BY A.DATA, A.FERTILIZZANTE, A.FITOFARMACO, A.NOME_PRODOTTO "
                          "ORDER BY A.DATA, A.FERTILIZZANTE, A.FITOFARMACO");
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    QList<StockRow> out;
    while (q.next()) {
        StockRow r;
        r.day = q.value(0).toDate();
        // A NULL id leaves the optional unset instead of storing 0: verificaMagazzino takes a row
        // without a fito id for a fertiliser.
        if (!q.value(1).isNull())
            r.fito = q.value(1).toLongLong();
        if (!q.value(2).isNull())
            r.ferti = q.value(2).toLongLong();
        r.name = q.value(3).toString();
        r.qta = db::figureFor(q, 4);
        r.um = q.value(5).toString();
        out << r;
    }
    return out;
}

} // namespace orv::notebook::checkreads
