// The stock of the busiest product on the large generated estate (ten years
// of treatments, load and unload documents, orders and app unloads): the
// available quantity (all companies; one company leaving a treatment out),
// the ledger of the year read whole and loaded into a grid's query, the
// first screen of the products and fertilisers lists with their stock and the
// year's orders summary, each beside the raw engine running the same
// statement with the same values.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "data/NamedQuery.h"
#include "land/LandArea.h"
#include "products/Ordini.h"
#include "products/ProductsArea.h"
#include "products/Stock.h"
#include "toolkit/SqlHelpers.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::products;

namespace {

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

BENCHMARK(BM_Disponibile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_DisponibileAziendaSenzaTrattamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_MovimentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_RiepilogoOrdini)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_MovimentiInGriglia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFitofarmaci)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ListaFertilizzanti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
