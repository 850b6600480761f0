// The stock of the busiest product on the large generated estate (ten years
// of treatments, load and unload documents, orders and app unloads): the
// available quantity (all companies; one company leaving a treatment out),
// the ledger of the year read whole and loaded into a grid's query, the
// first screen of the products and fertilisers lists with their stock and the
// year's orders summary, each beside the raw engine running the same
// statement with the same values; the two lists' first screens also beside
// their floor (the list and one grouped stock read, merged; or, for a list
// of its own products, the shown rows' movements summed in its statement).
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "data/NamedQuery.h"
#include "events/Events.h"
#include "land/LandArea.h"
#include "products/orders/Ordini.h"
#include "products/ProductsArea.h"
#include "products/stock/Stock.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::products;

struct Busy {
    qint64 product = 0, company = 0, treatment = 0;
};
Busy g_busy;

void prepare() {
    static bool done = false;
    if (done)
        return;
    static const bool registered = [] {
        AreaRegistry areas;
        land::registerLandArea(areas);
        registerProductsArea(areas);
        return true;
    }();
    (void)registered;
    makeEstate();
    g_busy.product = scalar(QStringLiteral("SELECT FIRST 1 FITOFARMACO FROM TRATTAMENTI WHERE ACCOUNT = :A AND "
                                           "FITOFARMACO IS NOT NULL GROUP BY FITOFARMACO ORDER BY COUNT(*) DESC"))
                         .toLongLong();
    g_busy.company = scalar(QStringLiteral("SELECT FIRST 1 AZIENDA FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND FITO IS NOT NULL "
                                           "GROUP BY AZIENDA ORDER BY COUNT(*) DESC"))
                         .toLongLong();
    g_busy.treatment = scalar(QStringLiteral("SELECT MAX(ID) FROM TRATTAMENTI WHERE ACCOUNT = :A")).toLongLong();
    const QVariantMap b{{"A", kAccount}, {"P", g_busy.product}};
    std::fprintf(stderr, "Prodotto %lld: %lld trattamenti, %lld righe documento, %lld scarichi da app\n",
                 g_busy.product,
                 MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A AND FITOFARMACO = :P"), b).toLongLong(),
                 MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND FITO = :P"), b).toLongLong(),
                 MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = :A AND FITOFARMACO = :P "
                                                               "AND TIPO_EVENTO = 701"), b).toLongLong());
    done = true;
}

// The raw engine: the statement prepared and run with the same values, at
// most rows rows read (all when rows < 0).
void raw(const QString& sql, const QVariantMap& binds, int rows = -1) {
    readRawRows(MDBData().main(), sql, binds, rows);
}



QDateTime now() { return QDateTime(kToday, QTime(10, 0)); }

// A comparison whose other side is the program's own statement run raw:
// its timing stays, it gives no ratio.
void available(benchmark::State& state, bool oneCompany) {
    prepare();
    StockQuestion q;
    q.kind = StockKind::Fito;
    q.id = g_busy.product;
    q.upTo = kToday;
    q.appStrictlyBefore = true;
    if (oneCompany) {
        q.company = g_busy.company;
        q.leaveOutTreatment = g_busy.treatment;
    }
    const StockStatement st = availableStatement(q);
    Decimal result;
    compare(
        state,
        [&] {
            result = getQTAProdottoDisponibile(now(), QStringLiteral("FITO"), g_busy.product,
                                               oneCompany ? QString::number(g_busy.company) : QString(), false, true,
                                               oneCompany ? QString::number(g_busy.treatment) : QString());
        },
        [&] { raw(st.sql, st.binds); });
    state.counters["giacenza"] = result.toDouble();
}

void BM_Disponibile(benchmark::State& s) { available(s, false); }
void BM_DisponibileAziendaSenzaTrattamento(benchmark::State& s) { available(s, true); }

void BM_MovimentiAnno(benchmark::State& state) {
    prepare();
    const StockStatement st = ledgerStatement(StockKind::Fito, g_busy.product, kToday.year(), kToday, {}, {});
    int rows = 0;
    compare(
        state, [&] { rows = int(movimentiMagFITO(QString::number(g_busy.product), {}, kToday.year(), now(), {}).size()); },
        [&] { raw(st.sql, st.binds); });
    state.counters["righe"] = rows;
}

// The ledger loaded into a grid's query, as the stock tabs show it.
void BM_MovimentiInGriglia(benchmark::State& state) {
    prepare();
    const StockStatement st = ledgerStatement(StockKind::Fito, g_busy.product, kToday.year(), kToday, {}, {});
    NamedQueryDef def;
    def.name = QStringLiteral("SQLMoviMag");
    def.sql = QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE");
    NamedQuery q(def);
    compare(
        state,
        [&] { movimentiMagFITO(QString::number(g_busy.product), {}, nullptr, kToday.year(), now(), q, {}); },
        [&] { raw(st.sql, st.binds); });
    state.counters["righe"] = q.count();
}

// A list's first screen with its stock column.
void firstScreen(benchmark::State& state, const char* name) {
    prepare();
    const std::unique_ptr<NamedQuery> own = MDBData().create(QString::fromLatin1(name));
    NamedQuery& q = *own;
    int rows = 0;
    compare(
        state,
        [&] {
            q.close();
            CustomOpenQuery(q);
            rows = q.count();
        },
        [&] { raw(q.def().sql, q.boundValues(), rows); });
    state.counters["righe"] = rows;
}

// The floor of a list's first screen. A list that repeats its products
// (one row per use of a product) gives its rows with the initial stock in
// place of the stock column, and ONE grouped read of every product's
// movements (documents, treatments, pending app unloads), merged by id. A
// list of its own products, read a screen at a time, does less: its one
// statement sums the movements of each row it gives through the indexes on
// the product, so only the shown products' movements are read. Before the
// clock starts, the program's list as it shows it and the floor's are
// compared row by row, id and stock.
struct Floor {
    QString list;   // the list; its stock column the initial stock only when grouped
    StockKind kind;
    bool grouped = true;   // the movements come from the grouped read
    // Not grouped: the list's statement, prepared once as the program keeps
    // its own, run again at each turn.
    std::shared_ptr<QSqlQuery> prepared;
    // Its columns of the id and the stock, taken once: asking the layout of
    // each run sends a statement of its own for every scaled column.
    int idColumn = -1, stockColumn = -1;
};

// The product's column in the document lines and in the treatments.
std::pair<QString, QString> movementColumns(StockKind k) {
    return k == StockKind::Fito ? std::pair{QStringLiteral("FITO"), QStringLiteral("FITOFARMACO")}
                                : std::pair{QStringLiteral("FERTI"), QStringLiteral("FERTILIZZANTE")};
}

// The stock of the product of alias X from its own movements, each source
// summed through its index on the account and the product.
QString ownSums(StockKind k) {
    const auto [doc, trt] = movementColumns(k);
    return QStringLiteral(
               "CAST(COALESCE(X.GIACENZA_INIZIALE, 0)"
               " + COALESCE((SELECT SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE -D.QUANTITA_ART END)"
               " FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.%1 = X.ID"
               " AND D.AZIONE IN ('+ CARICO', '- SCARICO')), 0)"
               " + COALESCE((SELECT SUM(-T.QTA_TOT) FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND T.%2 = X.ID), 0)"
               " + COALESCE((SELECT SUM(-E.QUANTITA) FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT AND E.%2 = X.ID AND ")
               .arg(doc, trt) +
           events::sql::pendingUnload(QStringLiteral("E")) + QStringLiteral("), 0) AS NUMERIC(18,3))");
}

Floor floorOf(const QString& programSql, StockKind k) {
    Floor f;
    f.kind = k;
    // The program's stock comes in two parts that the list joins whole: the
    // floor's sum is the second, beside no billions.
    const QString parts = QStringLiteral("0 AS %1__HI, %2 AS %1__LO").arg(QLatin1String(kListStockField));
    if (programSql.contains(listStockExpressions(k))) {
        f.grouped = false;
        f.list = QString(programSql).replace(listStockExpressions(k), parts.arg(ownSums(k)));
        return f;
    }
    f.list = QString(programSql)
                 .replace(listStockColumns(), parts.arg(QStringLiteral("COALESCE(X.GIACENZA_INIZIALE, 0)")))
                 .remove(listStockJoin(k));
    return f;
}

// Every product's movements grouped by product, in one read.
QString groupedMovements(StockKind k) {
    const auto [doc, trt] = movementColumns(k);
    return QStringLiteral("SELECT P, SUM(Q) FROM ("
                          "SELECT D.%1 AS P, CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE -D.QUANTITA_ART END AS Q "
                          "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.%1 IS NOT NULL "
                          "AND D.AZIONE IN ('+ CARICO', '- SCARICO') "
                          "UNION ALL SELECT T.%2, -T.QTA_TOT FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND T.%2 IS NOT NULL "
                          "UNION ALL SELECT E.%2, -E.QUANTITA FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT AND E.%2 IS NOT NULL AND ")
               .arg(doc, trt) +
           events::sql::pendingUnload(QStringLiteral("E")) + QStringLiteral(") GROUP BY P");
}

// Ids and stock of at most rows rows of a list statement.
QList<QPair<qint64, Decimal>> stockRows(const QString& sql, const QVariantMap& binds, int rows) {
    QSqlQuery q = rawQuery(MDBData().main(), sql, binds);
    const int id = q.record().indexOf(QStringLiteral("ID")), stock = q.record().indexOf(QStringLiteral("GIACENZA"));
    QList<QPair<qint64, Decimal>> out;
    while (out.size() < rows && q.next())
        out.append({q.value(id).toLongLong(), Decimal::fromVariant(q.value(stock))});
    return out;
}

// The floor run: the list's rows, the grouped read, the sums merged.
QList<QPair<qint64, Decimal>> runFloor(const Floor& f, const QVariantMap& binds, int rows) {
    if (!f.grouped) {
        QSqlQuery& q = *f.prepared;
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
        QList<QPair<qint64, Decimal>> out;
        while (out.size() < rows && q.next())
            out.append({q.value(f.idColumn).toLongLong(), Decimal::fromVariant(q.value(f.stockColumn))});
        return out;
    }
    QList<QPair<qint64, Decimal>> out = stockRows(f.list, binds, rows);
    QHash<qint64, Decimal> moved;
    QSqlQuery g(MDBData().main());
    g.setForwardOnly(true);
    g.setNumericalPrecisionPolicy(QSql::HighPrecision);
    g.prepare(groupedMovements(f.kind));
    g.bindValue(QStringLiteral(":ACCOUNT"), binds.value(QStringLiteral("ACCOUNT")));
    g.exec();
    while (g.next())
        moved.insert(g.value(0).toLongLong(), Decimal::fromVariant(g.value(1)));
    for (auto& r : out)
        r.second += moved.value(r.first);
    return out;
}

void firstScreenFloor(benchmark::State& state, const char* name, StockKind k) {
    prepare();
    const std::unique_ptr<NamedQuery> own = MDBData().create(QString::fromLatin1(name));
    NamedQuery& q = *own;
    CustomOpenQuery(q);
    const int rows = q.count();
    const QVariantMap binds = q.boundValues();
    Floor f = floorOf(q.def().sql, k);
    if (!f.grouped) {
        f.prepared = std::make_shared<QSqlQuery>(MDBData().main());
        f.prepared->setForwardOnly(true);
        f.prepared->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!f.prepared->prepare(f.list))
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(f.prepared->lastError().text()));
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            f.prepared->bindValue(QLatin1Char(':') + it.key(), it.value());
        f.prepared->exec();
        const QSqlRecord layout = f.prepared->record();
        f.idColumn = layout.indexOf(QStringLiteral("ID"));
        f.stockColumn = layout.indexOf(QStringLiteral("GIACENZA"));
    }
    int statements = 0;
    {
        const CountStatements counted;
        q.close();
        CustomOpenQuery(q);
        statements = counted.count;
    }
    // The list's rows as the program shows them against the floor's, row by
    // row (rows of equal description may come in either order).
    QList<QPair<qint64, Decimal>> program;
    for (int i = 0; i < q.count(); ++i)
        program.append({q.value(i, QStringLiteral("ID")).toLongLong(),
                        Decimal::fromVariant(q.value(i, QStringLiteral("GIACENZA")))});
    auto floor = runFloor(f, binds, rows);
    std::sort(program.begin(), program.end());
    std::sort(floor.begin(), floor.end());
    int differing = 0;
    for (qsizetype i = 0; i < std::max(program.size(), floor.size()); ++i) {
        const QString a = i < program.size() ? QStringLiteral("%1: %2").arg(program[i].first).arg(program[i].second.toString())
                                             : QStringLiteral("(manca)");
        const QString b = i < floor.size() ? QStringLiteral("%1: %2").arg(floor[i].first).arg(floor[i].second.toString())
                                           : QStringLiteral("(manca)");
        if (a != b && ++differing <= 5)
            std::fprintf(stderr, "%s, differenza: programma %s, pavimento %s\n", name, qPrintable(a), qPrintable(b));
    }
    const auto [pm, fm] = alternate(
        state,
        [&] {
            q.close();
            CustomOpenQuery(q);
        },
        [&] { runFloor(f, binds, rows); });
    state.counters["righe"] = rows;
    floorFigures(state, pm, fm, statements, f.grouped ? 2 : 1, differing);
}

// The orders summary of this year, read whole as its tab shows it.
void BM_RiepilogoOrdini(benchmark::State& state) {
    prepare();
    OrdiniFilter f;
    f.da = QDate(kToday.year(), 1, 1);
    f.a = QDate(kToday.year(), 12, 31);
    const OrdiniStatement st = ordiniStatement(f);
    int rows = 0;
    compare(state, [&] { rows = int(ordini(f).size()); }, [&] { raw(st.sql, st.binds); });
    state.counters["righe"] = rows;
}

void BM_ListaFitofarmaci(benchmark::State& s) { firstScreen(s, "SQLFitoCON_TC"); }
void BM_ListaFertilizzanti(benchmark::State& s) { firstScreen(s, "SQLFertilizzanti"); }
void BM_ListaFitofarmaciPavimento(benchmark::State& s) { firstScreenFloor(s, "SQLFitoCON_TC", StockKind::Fito); }
void BM_ListaFertilizzantiPavimento(benchmark::State& s) { firstScreenFloor(s, "SQLFertilizzanti", StockKind::Ferti); }

BENCHMARK(BM_Disponibile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_DisponibileAziendaSenzaTrattamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_MovimentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_RiepilogoOrdini)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_MovimentiInGriglia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFitofarmaci)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFertilizzanti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFitofarmaciPavimento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFertilizzantiPavimento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace ORV_FILE_NS
} // namespace
