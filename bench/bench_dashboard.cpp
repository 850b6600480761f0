// The dashboard refresh (every panel for the current year) on the large
// generated estate: production rules and deliveries, alerts, operators'
// hours, contractors' works, field reports and a product register with
// coverage days are all in it.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "base/Prompter.h"
#include "core/Dashboard.h"
#include "core/DashboardData.h"
#include "data/FirebirdAdmin.h"
#include "toolkit/options/Options.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

using namespace orv;
using namespace orv::benchestate;

namespace {

bool g_ready = false;

// The large estate with the dashboard's animation off.
void addDashboardRows() {
    if (g_ready)
        return;
    makeEstate();
    Options::SetOptionToDatabase(QStringLiteral("Animazione"), QStringLiteral("NO"), GetComputerNetName());
    g_ready = true;
}

DashContext context() {
    DashContext c;
    c.db = MDBData().main();
    c.writeDb = MDBData().mainAux();
    c.account = kAccount;
    c.year = kToday.year();
    c.planned = true;
    c.today = kToday;
    return c;
}

// The statements and figures of every panel, no widget; beside the total,
// the average milliseconds of each panel.
void BM_DashboardFigures(benchmark::State& state) {
    addDashboardRows();
    const DashContext c = context();
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"kg_uva", [&] { benchmark::DoNotOptimize(loadKgUva(c)); }},
        {"scadenze", [&] { benchmark::DoNotOptimize(loadDeadlines(c)); }},
        {"messaggi", [&] { benchmark::DoNotOptimize(messagesText(loadMessages(c))); }},
        {"alert_tratta", [&] { benchmark::DoNotOptimize(coverageText(loadCoverage(c))); }},
        {"lavorazioni", [&] { benchmark::DoNotOptimize(worksText(loadWorks(c))); }},
        {"superfici", [&] { benchmark::DoNotOptimize(loadSurfaces(c)); }},
        {"costi", [&] { benchmark::DoNotOptimize(loadCosts(c)); }},
        {"bilancio", [&] { benchmark::DoNotOptimize(refreshBalanceRows(c)); }},
        {"monitoraggi", [&] { benchmark::DoNotOptimize(loadMonitoring(c)); }},
        {"raccolto", [&] { benchmark::DoNotOptimize(loadHarvest(c)); }},
    };
    std::map<std::string, qint64> ns;
    int rounds = 0;
    for (auto _ : state) {
        for (const auto& [name, fn] : panels) {
            QElapsedTimer t;
            t.start();
            fn();
            ns[name] += t.nsecsElapsed();
        }
        ++rounds;
    }
    for (const auto& [name, total] : ns)
        state.counters[name + "_ms"] = total / 1e6 / rounds;
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole refresh of the main menu's dashboard: statements, texts and charts.
void BM_DashboardRefresh(benchmark::State& state) {
    addDashboardRows();
    Dashboard w;
    w.resize(1200, 700);
    w.applyOptions();
    w.show();
    QApplication::processEvents();
    qint64 namedNs = 0, rawNs = 0;
    int rounds = 0, statements = 0;
    for (auto _ : state) {
        const TracedRound r = tracedRound([&] {
            w.refreshAll();
            QApplication::processEvents();
        });
        namedNs += r.namedNs;
        statements = r.statements;
        rawNs += r.rawNs;
        ++rounds;
    }
    // Beside the raw engine running the refresh's own statements, without
    // panels, texts or charts: no floor of its own, so no floor ratio.
    state.counters["istruzioni"] = statements;
    state.counters["grezzo_ms"] = rounds ? rawNs / 1e6 / rounds : 0;
    state.counters["rapporto"] = rawNs ? double(namedNs) / double(rawNs) : 0;
    state.SetLabel("pavimento: le istruzioni del programma, nessun rapporto");
    int errors = 0;
    for (const DashPanelInfo& i : dashPanels())
        if (!w.panelError(i.panel).isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", i.objectName, qPrintable(w.panelError(i.panel)));
            ++errors;
        }
    state.counters["pannelli_in_errore"] = errors;
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
