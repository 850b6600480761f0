// The documents register of the accounting window on the large generated
// estate (some 200,000 document lines): the register of one year and of
// every year, read whole with its totals as the tab does, against the raw
// engine reading the same statement to its end.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "accounting/register/DocumentRegister.h"
#include "base/Decimal.h"
#include "data/NamedQuery.h"

#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;

namespace {

void registerOf(benchmark::State& state, const QDate& from, const QDate& to) {
    makeEstate();
    accounting::DocumentFilter f;
    f.da = from;
    f.a = to;
    QVariantMap binds;
    const QString sql = accounting::documentsSql(f, binds);
    NamedQueryDef def;
    def.name = QStringLiteral("SQLDocBench");
    def.sql = sql;
    def.keyField = QStringLiteral("NUMERO_DOC_INTERNO");
    def.rowset = 0;
    NamedQuery q(def);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    int rows = 0;
    compare(
        state,
        [&] {
            q.close();
            q.open();
            q.fetchAll();
            rows = q.count();
            // The totals of the selection, as the tab fills them.
            Decimal sum;
            for (int r = 0; r < q.count(); ++r)
                sum += Decimal::fromVariant(q.value(r, QStringLiteral("TOTALE_DOCUMENTO")));
            benchmark::DoNotOptimize(sum);
        },
        [&] { readRaw(MDBData().main(), sql, binds); });
    state.counters["righe"] = rows;
}

void BM_RegistroDocumentiAnno(benchmark::State& state) {
    registerOf(state, QDate(kToday.year() - 1, 1, 1), QDate(kToday.year() - 1, 12, 31));
}

void BM_RegistroDocumentiTuttiGliAnni(benchmark::State& state) {
    registerOf(state, QDate(2000, 1, 1), QDate(kToday.year(), 12, 31));
}

} // namespace

BENCHMARK(BM_RegistroDocumentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDocumentiTuttiGliAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
