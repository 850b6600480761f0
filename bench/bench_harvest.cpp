// The harvest area on the large generated estate: the first screen of the
// regulation tab (one line per group) for the current year and for every
// year, and the first screen of the harvest register (50,000 delivery
// records) for last year without and with further filters, each beside the
// raw engine running the same statement with the same values to its end;
// the yield check of the statistics chart over the ten years (by place and
// by plot) beside the raw engine on its two statements.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchEstate.h"

#include "data/NamedQuery.h"
#include "harvest/deliveries/DeliveryQueries.h"
#include "harvest/HarvestArea.h"
#include "harvest/regulations/RegulationQueries.h"
#include "harvest/regulations/YieldCheck.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

void prepareHarvest() {
    prepareEstate([](AreaRegistry& a) { harvest::registerHarvestArea(a); });
}

void rawWhole(const QString& sql, const QVariantMap& binds) { readRaw(MDBData().main(), sql, binds); }

// range(0): 1 the current year, 0 every year.
void BM_DisciplinariPrimaSchermata(benchmark::State& state) {
    prepareHarvest();
    harvest::RegulationFilter f;
    if (state.range(0))
        f.year = kToday.year();
    QVariantMap params;
    const QString sql = harvest::regulationListSql(f, params);
    qint64 rawNs = 0, rounds = 0;
    int shown = 0;
    rawWhole(sql, {});   // both start from the same cache
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        NamedQuery q(harvest::regulationListDef());
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        shown = q.count();
        (void)q.aggregate(QStringLiteral("SUM_QLI_TOT"));
        const qint64 named = t.nsecsElapsed();
        const QVariantMap binds = q.boundValues();
        t.restart();
        rawWhole(sql, binds);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = shown;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_DisciplinariPrimaSchermata)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// range(0): 0 the year's dates only, 1 also an owner and a crop type.
void BM_RegistroRaccoltaPrimaSchermata(benchmark::State& state) {
    prepareHarvest();
    harvest::HarvestRegisterFilter f;
    const int year = kToday.year() - 1;
    f.from = QDate(year, 1, 1);
    f.to = QDate(year, 12, 31);
    if (state.range(0)) {
        f.owner = 5000;
        f.crop = 8000;
    }
    QVariantMap params;
    const QString sql = harvest::harvestRegisterSql(f, params);
    qint64 rawNs = 0, rounds = 0;
    int shown = 0;
    QVariantMap first = params;
    first.insert(QStringLiteral("ACCOUNT"), kAccount);
    rawWhole(sql, first);   // both start from the same cache
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        NamedQuery q(harvest::harvestRegisterDef());
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        shown = q.count();
        (void)q.aggregate(QStringLiteral("SUM_QLI_CONSEGNATI"));
        const qint64 named = t.nsecsElapsed();
        const QVariantMap binds = q.boundValues();
        t.restart();
        rawWhole(sql, binds);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = shown;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_RegistroRaccoltaPrimaSchermata)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// range(0): 0 by place, 1 by plot.
void BM_VerificaReseChart(benchmark::State& state) {
    prepareHarvest();
    harvest::YieldCheckFilter f;
    f.fromYear = kToday.year() - 9;
    f.toYear = kToday.year();
    f.byPlot = state.range(0) == 1;
    QVariantMap params, deliveredParams;
    const QString sql = harvest::yieldCheckSql(harvest::kYieldChart, f, params);
    const QString deliveredSql = harvest::yieldDeliveredSql(harvest::kYieldChart, f, deliveredParams);
    qint64 rawNs = 0, rounds = 0;
    int lines = 0;
    rawWhole(sql, params);   // both start from the same cache
    rawWhole(deliveredSql, deliveredParams);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QList<QVariantMap> rows = harvest::yieldCheckRows(harvest::kYieldChart, f);
        const harvest::YieldTotals totals = harvest::yieldTotals(rows);
        benchmark::DoNotOptimize(totals.qliProdotti);
        lines = int(rows.size());
        const qint64 named = t.nsecsElapsed();
        t.restart();
        rawWhole(sql, params);
        rawWhole(deliveredSql, deliveredParams);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = lines;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_VerificaReseChart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace ORV_FILE_NS
} // namespace
