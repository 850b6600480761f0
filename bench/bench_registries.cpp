// The master-data browser on the large generated estate: the first screen
// of its companies, work-type, variety, pest, operator and equipment registers and the land
// export, each beside the raw engine running the same statement with the
// same values as far as the same rows.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"

#include "data/NamedQuery.h"
#include "land/LandArea.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/browser/AnagraficheTabs.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "registries/operators/OperatoriTab.h"
#include "registries/customers/ClientiTab.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

qint64 g_crop = 0;

void prepare() {
    if (!prepareEstate([](AreaRegistry& a) {
            land::registerLandArea(a);
            registries::registerRegistriesArea(a);
        }))
        return;
    g_crop = MDBData()
                 .scalar(DbRole::Main, QStringLiteral("SELECT FIRST 1 TIPO_COLTURA FROM VARIETA_COLTURA WHERE ACCOUNT = :A "
                                                      "GROUP BY TIPO_COLTURA ORDER BY COUNT(*) DESC"),
                         {{"A", kAccount}})
                 .toLongLong();
}

ListDef listOf(int which) {
    switch (which) {
    case 0: return registries::companiesList();
    case 1: return registries::workTypesList();
    case 2: return registries::varietiesList();
    case 4: return registries::operatorsList();
    case 5: return registries::cliForList();
    case 6: return registries::equipmentList();
    default: return registries::pestsList();
    }
}

void open(registries::RegistryTab& reg) {
    if (reg.query().hasParam(QStringLiteral("TIPOCOLTURAID")))
        reg.query().setParam(QStringLiteral("TIPOCOLTURAID"), g_crop);
    if (reg.query().hasParam(QStringLiteral("ANNO")))
        reg.query().setParam(QStringLiteral("ANNO"), kToday.year());
    reg.refresh();
}

void BM_AnagrafichePrimaSchermata(benchmark::State& state) {
    prepare();
    const int which = int(state.range(0));
    {
        registries::RegistryTab warm(listOf(which));
        open(warm);
    }
    qint64 namedNs = 0, rawNs = 0, viewNs = 0, rounds = 0;
    int shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        registries::RegistryTab reg(listOf(which));
        viewNs += t.nsecsElapsed();   // the grid, its model and navigator, before any statement
        open(reg);
        reg.resize(1300, 700);
        showAndSettle(reg);   // the register shown with its first screen
        shown = reg.rowCount();
        const qint64 named = t.nsecsElapsed();
        const QString sql = reg.query().def().sql;
        const QVariantMap binds = reg.query().boundValues();
        t.restart();
        rawFirst(sql, binds, shown);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = shown;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
    state.counters["vista_ms"] = rounds ? viewNs / 1e6 / rounds : 0;
}

// The land export's rows (every plot), beside the raw engine reading them whole.
void BM_EsportazioneTerreni(benchmark::State& state) {
    prepare();
    const QString sql = MDBData().definition(QStringLiteral("SQLAnagraficaTerreni")).sql;
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = int(registries::landExport(kToday).rows.size());
        const qint64 named = t.nsecsElapsed();
        t.restart();
        rawFirst(sql, {{"ACCOUNT", kAccount}}, 0);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = rows;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_AnagrafichePrimaSchermata)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)
    ->ArgName("aziende_tipolavo_varieta_avversita_operatori_clifor_attrezzature")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EsportazioneTerreni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
