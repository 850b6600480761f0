// The dashboard refresh (every panel for the current year) on the large
// generated estate: production rules and deliveries, alerts, operators'
// hours, contractors' works, field reports and a product register with
// coverage days are all in it. The figures of every panel are measured
// beside their floor: the fewest grouped statements through the raw engine
// that give the same figures (one pass per table where panels share one:
// plots, hours, treatments, documents, production rules; one statement for
// each list that only one panel reads; the balance's rows written by one
// insert), compared figure by figure.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"
#include "DashboardFloor.h"

#include "base/Prompter.h"
#include "core/Dashboard.h"
#include "core/DashboardData.h"
#include "core/DashboardLayout.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/Conversions.h"
#include "data/FirebirdAdmin.h"
#include "toolkit/options/Options.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QTextEdit>
#include <QXYSeries>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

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

// The balance's scratch rows of the account, as written.
QStringList balanceRows() {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DISCIPLINARE, EUR_AVG_QLE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :A "
                             "AND MAPPALI = '' ORDER BY ID"));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + Decimal::fromVariant(q.value(1)).toString();
    return out;
}

Figures programFigures(DashContext c) {
    c.yearReads = std::make_shared<DashYearReads>();   // as one refresh shares them
    Figures f;
    f.kg = loadKgUva(c);
    f.deadlines = loadDeadlines(c);
    f.messages = loadMessages(c);
    f.coverage = loadCoverage(c);
    f.works = loadWorks(c);
    f.surfaces = loadSurfaces(c);
    f.costs = loadCosts(c);
    refreshBalanceRows(c);
    f.monitoring = loadMonitoring(c);
    f.harvest = loadHarvest(c);
    return f;
}

// The differences between two sets of figures, the first few told on stderr.
int differences(const QStringList& program, const QStringList& floor) { return differentLines(program, floor); }

// Every panel's figures, as one refresh computes them, beside the floor,
// in turns.
void BM_DashboardFiguresFloor(benchmark::State& state) {
    addDashboardRows();
    const DashContext c = context();
    std::vector<double> programMs, floorMs;
    int statements = 0, floorStatements = 0, mismatches = 0;
    programFigures(c);   // both start from the same warm cache
    {
        Figures f;
        Floor(c).run(f);
    }
    bool floorFirst = false;
    for (auto _ : state) {
        Figures mine, theirs;
        QStringList programRows, floorRows;
        qint64 p = 0, r = 0;
        QElapsedTimer t;
        auto runFloor = [&] {
            t.start();
            floorStatements = Floor(c).run(mine);
            r = t.nsecsElapsed();
            mine.balanceRows = balanceRows();
            floorRows = figureLines(mine);
        };
        if (floorFirst)
            runFloor();
        {
            CountStatements counted;
            t.start();
            theirs = programFigures(c);
            p = t.nsecsElapsed();
            statements = counted.count;
        }
        theirs.balanceRows = balanceRows();
        programRows = figureLines(theirs);
        if (!floorFirst)
            runFloor();
        floorFirst = !floorFirst;
        state.SetIterationTime(p / 1e9);
        programMs.push_back(p / 1e6);
        floorMs.push_back(r / 1e6);
        mismatches = differences(programRows, floorRows);
        if (mismatches)
            break;
    }
    const double pm = median(programMs), fm = median(floorMs);
    floorFigures(state, pm, fm, statements, floorStatements, mismatches);
}
BENCHMARK(BM_DashboardFiguresFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The whole refresh of the main menu's dashboard, shown and settled
// (statements, texts and charts laid out and drawn), beside its floor in
// turns: every panel's figures by the fewest grouped statements (the
// floor above), compared with what the window shows.
void BM_DashboardRefresh(benchmark::State& state) {
    addDashboardRows();
    Dashboard w;
    w.resize(1200, 700);
    w.applyOptions();
    showAndSettle(w);
    const DashContext c = context();
    int statements = 0, floorStatements = 0;
    QStringList programma, pavimento;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements counted;
            w.refreshAll();
            settle();   // panels, texts and charts laid out and drawn
            statements = counted.count;
            programma = dashboardShown(w);
        },
        [&] {
            Figures f;
            Floor floor(c);
            floorStatements = floor.run(f);
            pavimento = floorShown(f, floor.balance());
        });
    int errors = 0;
    for (const DashPanelInfo& i : dashPanels())
        if (!w.panelError(i.panel).isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", i.objectName, qPrintable(w.panelError(i.panel)));
            ++errors;
        }
    state.counters["pannelli_in_errore"] = errors;
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}
BENCHMARK(BM_DashboardRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace ORV_FILE_NS
} // namespace
