/*
 * Defines how an item's stock is computed and hands that rule out as SQL pieces and as finished
 * figures. stockParts turns a scope into two joins, the column expressions that read them and the
 * values to bind. itemStockRow puts these into a statement for one item, and stockReportSql into
 * one for the items that move stock, so both count alike. The pieces refer to :ACCOUNT without
 * binding it; whoever builds the full statement must add it.
 */
#include "StockRule.h"

#include <QDateTime>
#include <QStringList>

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/RowSource.h"
#include "reports/ValuedRows.h"

namespace orv::accounting::stock {

namespace {

// The limits of a scope on the documents (alias D) and the app unloads
// (alias E, user U), with their values in binds.
QString documentLimits(const StockScope& s, QVariantMap& binds) {
    // Each limit starts with AND because the text is appended to an existing WHERE clause; company
    // 0 or an invalid date adds nothing.
    QString w;
    if (s.company > 0) {
        w += QStringLiteral(" AND D.AZIENDA = :SK_AZ");
        binds.insert(QStringLiteral("SK_AZ"), s.company);
    }
    if (s.from.isValid()) {
        w += QStringLiteral(" AND D.DATA_DOC >= :SK_DA");
        binds.insert(QStringLiteral("SK_DA"), s.from);
    }
    if (s.upTo.isValid()) {
        w += QStringLiteral(" AND D.DATA_DOC <= :SK_A");
        binds.insert(QStringLiteral("SK_A"), s.upTo);
    }
    return w;
}

QString unloadLimits(const StockScope& s, QVariantMap& binds) {
    QString w;
    if (s.company > 0) {
        w += QStringLiteral(" AND E.UTENTE IN (SELECT U.ID FROM UTENTE U WHERE U.AZIENDA = :SK_AZ)");
        binds.insert(QStringLiteral("SK_AZ"), s.company);
    }
    // The SK_E prefix gives the binds SK_E_DA and SK_E_A, apart from the documents' SK_DA and
    // SK_A, because here the limits are date-times and not dates.
    if (s.from.isValid() || s.upTo.isValid())
        w += QStringLiteral(" AND ") + appUnloadPeriod(QStringLiteral("SK_E"), s.from, s.upTo, binds);
    return w;
}

} // namespace

// An event counts only while it has no document number and no deletion date. The caller must bind
// :ACCOUNT.
QString appUnloadCondition(const QString& e) {
    return QStringLiteral("%1.ACCOUNT = :ACCOUNT AND %1.ARTICOLO IS NOT NULL AND %1.NUMERO_DOC_INTERNO IS NULL "
                          "AND %1.DATA_ELIMINAZIONE IS NULL AND %1.TIPO_LAVORAZIONE = %2")
        .arg(e)
        .arg(kAppUnloadWork);
}

QString appUnloadDay(const QString& e) { return QStringLiteral("CAST(%1.DATA_EVENTO AS DATE)").arg(e); }

// Compares the event's time with a half-open range: a period ending on 31 March binds 1 April
// 00:00 with "<", so an event at 23:59 on the 31st still counts. With neither end valid it returns
// a condition that is true for each row, so the result can follow an AND in either case.
QString appUnloadPeriod(const QString& name, const QDate& from, const QDate& to, QVariantMap& binds, const QString& e) {
    QStringList w;
    if (from.isValid()) {
        w << QStringLiteral("%1.DATA_EVENTO >= :%2_DA").arg(e, name);
        binds.insert(name + QStringLiteral("_DA"), QDateTime(from, QTime(0, 0)));
    }
    if (to.isValid()) {
        w << QStringLiteral("%1.DATA_EVENTO < :%2_A").arg(e, name);
        binds.insert(name + QStringLiteral("_A"), QDateTime(to.addDays(1), QTime(0, 0)));
    }
    return w.isEmpty() ? QStringLiteral("1 = 1") : w.join(QStringLiteral(" AND "));
}

// Each subquery is grouped by item before it is joined, so an item meets at most one row from
// each. Joining the raw lines instead would multiply them: 3 document lines and 2 app unloads
// would give 6 rows and inflate both sums. The joins text begins and ends with a blank, which the
// statements using it rely on.
StockParts stockParts(const StockScope& scope, const QString& a) {
    StockParts p;
    p.joins = QStringLiteral(
                  " LEFT JOIN (SELECT D.ARTICOLO AS GRP, "
                  "SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE 0 END) AS CAR, "
                  "SUM(CASE WHEN D.AZIONE = '- SCARICO' THEN D.QUANTITA_ART ELSE 0 END) AS SCA "
                  "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.ARTICOLO IS NOT NULL "
                  "AND D.AZIONE IN ('+ CARICO', '- SCARICO')%1 GROUP BY D.ARTICOLO) SK_D ON SK_D.GRP = %3.ID "
                  "LEFT JOIN (SELECT E.ARTICOLO AS GRP, SUM(E.QUANTITA) AS QTA FROM EVENTO E WHERE %4%2 "
                  "GROUP BY E.ARTICOLO) SK_E ON SK_E.GRP = %3.ID ")
                  .arg(documentLimits(scope, p.binds), unloadLimits(scope, p.binds), a, appUnloadCondition());
    const QString enabled = QStringLiteral("%1.ABILITA_MAGAZZINO = 'TRUE'").arg(a);
    // Every part keeps the quantities' own three decimals: a fourth would only
    // bring the engine's overflow ten times nearer than the columns' limit.
    const auto only = [&](const QString& v) {
        // An item that does not move stock gets 0 here even if it has document lines or app
        // unloads.
        return QStringLiteral("CAST(CASE WHEN %1 THEN %2 ELSE 0 END AS DECIMAL(18,3))").arg(enabled, v);
    };
    const QString ini = QStringLiteral("COALESCE(%1.GIACENZA_INIZIALE, 0)").arg(a);
    // The initial stock is not tied to the flag or the scope: an item with 10 that does not move
    // stock reports initial 10 but stock 0, and a company limit leaves the 10 whole.
    p.initial = QStringLiteral("CAST(%1 AS DECIMAL(18,3))").arg(ini);
    p.loads = only(QStringLiteral("COALESCE(SK_D.CAR, 0)"));
    p.unloads = only(QStringLiteral("COALESCE(SK_D.SCA, 0)"));
    p.appUnloads = only(QStringLiteral("COALESCE(SK_E.QTA, 0)"));
    // With initial 10, loads 50, unloads 20 and app unloads 5 the stock is 35. COALESCE is needed
    // because an item without movements has no joined row, and one NULL would make the whole sum
    // NULL.
    p.stock = only(ini + QStringLiteral(" + COALESCE(SK_D.CAR, 0) - COALESCE(SK_D.SCA, 0) - COALESCE(SK_E.QTA, 0)"));
    return p;
}

namespace {

// Reads the figures in one statement; the map is empty when the account has no item with this ID.
QVariantMap itemStockRow(qint64 item, const StockScope& scope) {
    const StockParts p = stockParts(scope);
    QVariantMap binds = p.binds;
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("ID_ART"), item);
    const QString sql = QStringLiteral("SELECT A.ABILITA_MAGAZZINO, %1 AS INI, %2 AS CAR, %3 AS SCA, %4 AS APP, "
                                       "%5 AS GIAC FROM ARTICOLI A%6WHERE A.ACCOUNT = :ACCOUNT AND A.ID = :ID_ART")
                            .arg(p.initial, p.loads, p.unloads, p.appUnloads, p.stock, p.joins);
    const QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, binds);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

} // namespace

ItemStock itemStock(qint64 item, const StockScope& scope) {
    const QVariantMap r = itemStockRow(item, scope);
    ItemStock s;
    if (r.isEmpty())
        return s;
    s.enabled = r.value(QStringLiteral("ABILITA_MAGAZZINO")).toString() == QLatin1String("TRUE");
    // The caption and the item's ID go along so that a refused figure can be named to the user.
    const auto figure = [&](const char* column, const char* caption) {
        return db::figureFor(r.value(QString::fromLatin1(column)),
                             QStringLiteral("«%1» dell'articolo (ID %2)").arg(QString::fromUtf8(caption)).arg(item));
    };
    s.initial = figure("INI", "Giacenza iniziale");
    s.loads = figure("CAR", "Carichi");
    s.unloads = figure("SCA", "Scarichi");
    s.appUnloads = figure("APP", "Scarichi APP");
    s.stock = figure("GIAC", "Giacenza attuale");
    return s;
}

// Uses an empty scope, so it covers all companies and dates. The value is returned as it was read,
// without the figureFor step of itemStock; an item not found gives zero.
QVariant itemStockShown(qint64 item) {
    const QVariantMap r = itemStockRow(item, {});
    return r.isEmpty() ? Decimal().toVariant() : r.value(QStringLiteral("GIAC"));
}

QString stockReportSql(const StockScope& scope, StockOrder order, QVariantMap& binds) {
    StockScope s = scope;
    // The start date is dropped because a stock needs the movements from the beginning: with
    // initial 10, 50 loaded last year and 5 this year, a scope starting this year would give 15
    // instead of 65. The load and unload totals therefore also run from the beginning up to the
    // scope's end.
    s.from = QDate();
    const StockParts p = stockParts(s);
    binds.insert(p.binds);
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // TOT_SCARICO adds document and app unloads, so 20 and 5 show as 25. The outer select lets
    // ORDER BY use the computed columns by name; equal stocks are then ordered by description.
    return QStringLiteral("SELECT R.* FROM ("
                          "SELECT A.ID, A.DESCRIZIONE, A.UM, CAST(COALESCE(A.COSTO, 0) AS DECIMAL(18,4)) AS COSTO, "
                          "%1 AS GIACENZA_INIZIALE, %2 AS GIACENZA_ATTUALE, %3 AS TOT_CARICO, "
                          "CAST(%4 + %5 AS DECIMAL(18,4)) AS TOT_SCARICO FROM ARTICOLI A%6"
                          "WHERE A.ACCOUNT = :ACCOUNT AND A.ABILITA_MAGAZZINO = 'TRUE') R ORDER BY %7")
        .arg(p.initial, p.stock, p.loads, p.unloads, p.appUnloads, p.joins,
             order == StockOrder::Giacenza ? QStringLiteral("R.GIACENZA_ATTUALE DESC, R.DESCRIZIONE")
                                           : QStringLiteral("R.DESCRIZIONE"));
}

std::shared_ptr<reports::MemoryRows> stockReportRows(const StockScope& scope, StockOrder order, QString* refusal) {
    QVariantMap binds;
    const QString sql = stockReportSql(scope, order, binds);
    // These names must match the aliases in stockReportSql, except VALORE_MAGAZZINO, which that
    // statement does not select. The binds were filled while the SQL was built, so the two must be
    // passed together.
    return reports::rowsValuedAtCost(sql, binds,
                            {QStringLiteral("GIACENZA_ATTUALE"), QStringLiteral("COSTO"),
                             QStringLiteral("VALORE_MAGAZZINO"), QStringLiteral("DESCRIZIONE")},
                            refusal);
}

} // namespace orv::accounting::stock
