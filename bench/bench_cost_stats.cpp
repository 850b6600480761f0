// The cost statistics of the accounting window on the large generated
// estate: every company, crop and farm, every cost type, ten years, from the
// refresh button to the chart on screen, in the synthetic and in the
// per-place view, beside the raw engine running the same statements with the
// same values.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchEstate.h"

#include "contractors/ContractorsArea.h"
#include "contractors/stats/StatisticheTab.h"
#include "data/Db.h"
#include "land/LandArea.h"
#include "toolkit/AreaRegistry.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;

namespace {

void prepare() {
    prepareEstate([](AreaRegistry& a) {
        land::registerLandArea(a);
        contractors::registerContractorsArea(a);
    });
}

void BM_StatisticheCosti(benchmark::State& state) {
    prepare();
    const bool perPlace = state.range(0) == 1;
    contractors::StatisticheTab tab;
    tab.resize(1360, 700);
    tab.show();
    tab.prepare();
    tab.dtpDaDataST->setDate(kToday.addYears(-10).addDays(1));
    tab.dtpADataST->setDate(kToday);
    tab.AggiornaPicettiST();
    tab.fillCLBLavoST();
    tab.tsSinteOLuoghiST->setChecked(perPlace);
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int statements = 0, rows = 0;
    for (auto _ : state) {
        const TracedRound r = tracedRound([&] {
            tab.imgRefreshSTClick();
            QCoreApplication::processEvents();   // the chart laid out and drawn
        });
        statements = r.statements;
        rows = perPlace ? int(tab.placeRows().size()) : int(tab.costRows().size());
        state.SetIterationTime(r.namedNs / 1e9);
        namedNs += r.namedNs;
        rawNs += r.rawNs;
        ++rounds;
    }
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
    state.counters["aziende"] = tab.clbAziendeST->count();
    state.counters["poderi"] = tab.clbPoderiST->count();
    state.counters["barre"] = rows;
    state.counters["istruzioni"] = statements;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_StatisticheCosti)->Arg(0)->Arg(1)->ArgNames({"perLuogo"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
