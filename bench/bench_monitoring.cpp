// The field-report browser on the large estate (500,000 events, 200,000 of
// them field reports over ten years): the analytic list with its default
// filter (open reports of every date) and its totals, and the summary tab's
// three queries, opened as the window opens them (first screen), beside the
// raw engine running the same statements with the same values and fetching
// the same rows.
#include "BenchEstate.h"
#include "BenchCompare.h"
#include "BenchMain.h"

#include "data/NamedQuery.h"
#include "monitoring/reports/SegnalazioniLogic.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::monitoring;

enum class View { Analytic, Summary };

void openView(benchmark::State& state, View view) {
    makeEstate();
    SegnalazioniLogic logic;
    logic.es.from = QDate(kToday.year(), 1, 1);
    logic.es.to = kToday;
    logic.sintFilter.from = logic.es.from;
    logic.sintFilter.to = kToday;
    QList<NamedQuery*> queries;
    if (view == View::Analytic)
        queries = {&logic.list(), &logic.totals()};
    else
        queries = {&logic.sint(), &logic.sintTot(), &logic.sintYear()};
    auto openNamed = [&] {
        QElapsedTimer t;
        t.start();
        if (view == View::Analytic)
            logic.refreshAnalytic();
        else
            logic.refreshSummary();
        return t.nsecsElapsed();
    };
    auto openRaw = [&] {
        QElapsedTimer t;
        t.start();
        for (NamedQuery* q : queries)
            rawFirst(q->def().sql, q->boundValues(), q->count());
        return t.nsecsElapsed();
    };
    openNamed();   // warms the engine's caches for both
    std::vector<qint64> namedNs, rawNs;
    bool rawBefore = false;
    for (auto _ : state) {
        qint64 named, raw;
        if (rawBefore) {
            raw = openRaw();
            named = openNamed();
        } else {
            named = openNamed();
            raw = openRaw();
        }
        rawBefore = !rawBefore;
        state.SetIterationTime(named / 1e9);
        namedNs.push_back(named);
        rawNs.push_back(raw);
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : double(v[v.size() / 2]);
    };
    const double n = median(namedNs), r = median(rawNs);
    int rows = 0;
    for (NamedQuery* q : queries)
        rows += q->count();
    state.counters["righe"] = rows;
    state.counters["nominata_ms"] = n / 1e6;
    orv::benchestate::ownStatementsRaw(state, r / 1e6);
}

void BM_SegnalazioniAnalitico(benchmark::State& s) { openView(s, View::Analytic); }
void BM_SegnalazioniSintetico(benchmark::State& s) { openView(s, View::Summary); }

BENCHMARK(BM_SegnalazioniAnalitico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_SegnalazioniSintetico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
