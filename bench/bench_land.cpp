// The land area on the large generated estate: the delete guard (a plot
// used by no work record, so every table is counted; a plot used by
// treatments; a place looked for in the app events too) beside its floor
// (one count a table on the lists' copies in the row, the reports
// compared), the plot picker of a company, the first screen of the land
// browser's places, farms and plots registers and a change of its filter,
// each beside the raw engine running the same statements with the same
// values.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"

#include "data/NamedQuery.h"
#include "land/browser/IdBusy.h"
#include "land/LandArea.h"
#include "land/browser/LandFilters.h"
#include "land/lookups/LandPickers.h"
#include "land/statistics/LandStats.h"
#include "land/statistics/LandStatsTab.h"
#include "land/browser/LandRegisters.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"

#include <QChartView>
#include <QListWidget>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// Ids of the generated estate the cases use.
struct Ids {
    qint64 freePlot = 0, usedPlot = 0, place = 0, company = 0;
};
Ids g_ids;

// The treatments name their plots (written here when the estate left them
// out); the cases take their ids from the estate.
void prepareLand() {
    // The land area's queries and grid rules, as the program's main adds them.
    if (!prepareEstate([](AreaRegistry& a) { land::registerLandArea(a); }))
        return;
    const qint64 firstPlot = scalar(QStringLiteral("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong();
    const qint64 plots = scalar(QStringLiteral("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong();
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A AND APPEZZAMENTI_IDS > ''")).toLongLong() == 0)
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE TRATTAMENTI SET APPEZZAMENTI_IDS = (CAST(:F AS BIGINT) + MOD(ID, CAST(:N AS BIGINT))) || ',' || "
                                       "(CAST(:F AS BIGINT) + MOD(ID * 7, CAST(:N AS BIGINT))) WHERE ACCOUNT = :A"),
                        {{"F", firstPlot}, {"N", std::max<qint64>(1, plots - 10)}, {"A", kAccount}});
    const QString used = scalar(QStringLiteral("SELECT FIRST 1 APPEZZAMENTI_IDS FROM TRATTAMENTI WHERE ACCOUNT = :A "
                                               "AND APPEZZAMENTI_IDS > '' ORDER BY ID")).toString();
    g_ids.usedPlot = used.section(QLatin1Char(','), 0, 0).trimmed().toLongLong();
    g_ids.freePlot = scalar(QStringLiteral("SELECT MAX(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong() + 100000;
    g_ids.place = scalar(QStringLiteral("SELECT FIRST 1 LUOGO FROM EVENTO WHERE ACCOUNT = :A AND LUOGO IS NOT NULL "
                                        "ORDER BY ID")).toLongLong();
    g_ids.company = scalar(QStringLiteral("SELECT FIRST 1 AZIENDA FROM APPEZZAMENTO WHERE ACCOUNT = :A "
                                          "GROUP BY AZIENDA ORDER BY COUNT(*) DESC")).toLongLong();
    std::fprintf(stderr, "Casi: appezzamento libero %lld, usato %lld, luogo %lld, azienda %lld (%lld appezzamenti)\n",
                 g_ids.freePlot, g_ids.usedPlot, g_ids.place, g_ids.company, plots);
}

// Runs a statement to its end with the raw engine.
void raw(const QString& sql, const QVariantMap& binds) { readRaw(MDBData().main(), sql, binds); }

// The tables the guard looks at, in its order, with the line of its report.
struct GuardTable {
    const char* table;
    const char* line;
};
const GuardTable kTables[] = {{"TRATTAMENTI", "  - Trattamenti n. "},
                              {"TRATTAMENTI_PROG", "  - Trattamenti Programmati n. "},
                              {"LAVORAZIONI", "  - Lavorazioni n. "},
                              {"LAVORAZIONI_PROG", "  - Lavorazioni Programmate n. "},
                              {"ORE_OPERATORI", "  - Ore Operatori n. "},
                              {"EVENTO", "  - Timbrature n. "}};

// The guard's floor: the tables counted in the guard's order up to the first
// that uses the id, each by one count. A list (kept as a text blob with its
// copy in the row) is matched by whole elements on its copy, its blob read
// only where the copy is NULL; the pattern of the element is bound once.
// Gives the report the guard gives; *sent: the counts made.
QString guardFloor(qint64 id, int tablesCounted, const QList<QPair<QString, bool>>& columns, int* sent) {
    *sent = 0;
    const QString element = QStringLiteral("(',' || REPLACE(%1, ' ', '') || ',') LIKE :P");
    for (int i = 0; i < tablesCounted; ++i) {
        const auto& [column, list] = columns.at(i);
        const QString where =
            list ? QStringLiteral("(") + element.arg(column + QStringLiteral("_BREVE")) + QStringLiteral(" OR (") + column +
                       QStringLiteral("_BREVE IS NULL AND ") + element.arg(column) + QStringLiteral("))")
                 : column + QStringLiteral(" = :W");
        QSqlQuery q = rawQuery(MDBData().main(),
                               QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(kTables[i].table) +
                                   QStringLiteral(" WHERE ACCOUNT = :A AND ") + where,
                               list ? QVariantMap{{"A", kAccount}, {"P", QStringLiteral("%,%1,%").arg(id)}}
                                    : QVariantMap{{"A", kAccount}, {"W", id}});
        ++*sent;
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        if (n > 0)
            return QLatin1String(kTables[i].line) + ftosNdec(Decimal(n), 0) + QStringLiteral(" movimenti\r\n");
    }
    return {};
}

// The guard beside its floor, in turns; their reports compared.
void busy(benchmark::State& state, const QString& digits, const QString& field, const qint64& idRef,
          int tablesCounted, const QList<QPair<QString, bool>>& columns) {
    prepareLand();
    const qint64 id = idRef;
    QString report, floorReport;
    int statements = 0, floorStatements = 0;
    const auto [pm, fm] = alternate(
        state,
        [&] {
            CountStatements counted;
            report = land::idBusyReport(digits, field, QString::number(id));
            statements = counted.count;
        },
        [&] { floorReport = guardFloor(id, tablesCounted, columns, &floorStatements); });
    state.counters["occupato"] = report.isEmpty() ? 0 : 1;
    floorFigures(state, pm, fm, statements, floorStatements, differentLines({report}, {floorReport}));
}

const QList<QPair<QString, bool>> kPlotColumns = {{"APPEZZAMENTI_IDS", true}, {"APPEZZAMENTI_IDS", true},
                                                  {"APPEZZAMENTI_IDS", true}, {"APPEZZAMENTI_IDS", true},
                                                  {"APPEZZAMENTI_IDS", true}};
const QList<QPair<QString, bool>> kPlaceColumns = {{"LUOGHI_IDS", true}, {"LUOGHI_IDS", true}, {"LUOGHI_IDS", true},
                                                   {"LUOGHI_IDS", true}, {"LUOGHI_IDS", true}, {"LUOGO", false}};

// A plot no work record names: every table is counted.
void BM_IdBusyAppezzamentoLibero(benchmark::State& s) { busy(s, "12345", "APPEZZAMENTI_IDS", g_ids.freePlot, 5, kPlotColumns); }
// A plot of the treatments: the first table answers.
void BM_IdBusyAppezzamentoUsato(benchmark::State& s) { busy(s, "12345", "APPEZZAMENTI_IDS", g_ids.usedPlot, 1, kPlotColumns); }
// A place of the app events: six tables, the last one large.
void BM_IdBusyLuogo(benchmark::State& s) { busy(s, "123456", "LUOGHI_IDS", g_ids.place, 6, kPlaceColumns); }

// The farms and plots of one company with their marks.
void BM_PickerPoderiAppezzamenti(benchmark::State& state) {
    prepareLand();
    const qint64 company = g_ids.company;
    QListWidget farms, plots;
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        land::Fill_CLB_Podere_Apz_OBJ(&farms, &plots, company, QVariant(), QVariant(), true, false, false, true,
                                      kToday);
        const qint64 named = t.nsecsElapsed();
        t.restart();
        QVariantMap fb{{"L1", kAccount}, {"L2", company}};
        raw(QStringLiteral("SELECT DISTINCT po.ID, po.NOME, po.DATA_VENDITA FROM PODERE po "
                           "JOIN APPEZZAMENTO ap ON ap.ACCOUNT = po.ACCOUNT AND ap.PODERE = po.ID "
                           "WHERE po.ACCOUNT = :L1 AND (ap.AZIENDA IN (:L2)) ORDER BY po.NOME, po.ID"),
            fb);
        QStringList ph;
        QVariantMap pb{{"L1", kAccount}};
        for (int i = 0; i < farms.count(); ++i) {
            const QString n = QStringLiteral("L%1").arg(i + 2);
            ph << QLatin1Char(':') + n;
            pb[n] = farms.item(i)->data(orv::StringObjectRole).toString().section(QLatin1Char(';'), 0, 0).toLongLong();
        }
        pb[QStringLiteral("L%1").arg(farms.count() + 2)] = company;
        raw(QStringLiteral("SELECT DISTINCT ap.ID, ap.NOME, ap.DATA_VENDITA, ap.DATA_ATTIVAZIONE, ap.ANNO_IMPIANTO "
                           "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :L1 AND (ap.PODERE IN (%1)) AND (ap.AZIENDA IN (:L%2)) "
                           "ORDER BY ap.NOME, ap.ID")
                .arg(ph.join(QStringLiteral(", ")))
                .arg(farms.count() + 2),
            pb);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += r;
        ++rounds;
    }
    state.counters["poderi"] = farms.count();
    state.counters["appezzamenti"] = plots.count();
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

ListDef listOf(int which) {
    switch (which) {
    case 0: return land::placesList();
    case 1: return land::farmsList();
    default: return land::plotsList();
    }
}

// The first screen of a register: the register view made from its list,
// reading its rows at the reference date, beside the raw engine on the
// same statement and values as far as the same rows.
void BM_RegistroTerreniPrimaSchermata(benchmark::State& state) {
    prepareLand();
    const int which = int(state.range(0));
    const land::LandTab tabs[] = {land::LandTab::Places, land::LandTab::Farms, land::LandTab::Plots};
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int shown = 0;
    {
        land::LandRegister warm(listOf(which), tabs[which]);
        warm.setReferenceDate(kToday);   // both start from the same cache
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        land::LandRegister reg(listOf(which), tabs[which]);
        reg.resize(1300, 700);
        reg.setReferenceDate(kToday);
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
}

// A change of the filter panel (a company and the "Attivi" choice, then a
// municipality and a search text): the look-ups and the predicates over
// the three loaded lists, beside the raw engine reading the three
// statements whole.
void BM_RegistroTerreniCambioFiltro(benchmark::State& state) {
    prepareLand();
    land::LandRegister places(land::placesList(), land::LandTab::Places);
    land::LandRegister farms(land::farmsList(), land::LandTab::Farms);
    land::LandRegister plots(land::plotsList(), land::LandTab::Plots);
    for (land::LandRegister* r : {&places, &farms, &plots}) {
        r->setReferenceDate(kToday);
        r->query().fetchAll();
    }
    land::BrowserFilter a, b;
    a.company = g_ids.company;
    a.activity = land::BrowserFilter::Activity::Active;
    b.municipality = QStringLiteral("C3");
    b.search = QStringLiteral("Appezzamento 1");
    b.unused = false;
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int shown = 0;
    for (auto _ : state) {
        const land::BrowserFilter& f = rounds % 2 ? b : a;
        QElapsedTimer t;
        t.start();
        const land::FilterLookups l = land::loadFilterLookups(f);
        places.setPredicate(land::placesPredicate(f, l));
        farms.setPredicate(land::farmsPredicate(f, l));
        plots.setPredicate(land::plotsPredicate(f, l));
        shown = plots.rowCount();
        const qint64 named = t.nsecsElapsed();
        t.restart();
        for (land::LandRegister* r : {&places, &farms, &plots})
            rawFirst(r->query().def().sql, r->query().boundValues(), 0);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += r;
        ++rounds;
    }
    state.counters["appezzamenti"] = shown;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

// The first screen of the statistics tab: the chart's statement, the bars
// of the first page and the chart painted once, beside the raw engine
// running the same statement to its end.
void chartFirstScreen(benchmark::State& state, const land::LandStatsFilter& f) {
    prepareLand();
    land::LandStatsTab tab([f] { return f; });
    tab.resize(1200, 600);
    showAndSettle(tab);
    QVariantMap binds;
    const QString sql = land::LandStatsLogic::statement(f, binds);
    raw(sql, binds);   // both start from the same cache
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tab.attivaChart();
        settle();   // the chart laid out and drawn
        const qint64 named = t.nsecsElapsed();
        t.restart();
        raw(sql, binds);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += r;
        ++rounds;
    }
    state.counters["luoghi"] = tab.logic().rows().size();
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

void BM_StatisticheTutti(benchmark::State& s) { chartFirstScreen(s, {}); }
void BM_StatisticheAttivi(benchmark::State& s) {
    land::LandStatsFilter f;
    f.activity = land::LandStatsFilter::Activity::Active;
    f.dataRif = kToday;
    chartFirstScreen(s, f);
}

BENCHMARK(BM_RegistroTerreniPrimaSchermata)->Arg(0)->Arg(1)->Arg(2)->ArgName("luoghi_poderi_appezzamenti")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegistroTerreniCambioFiltro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdBusyAppezzamentoLibero)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdBusyAppezzamentoUsato)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdBusyLuogo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickerPoderiAppezzamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatisticheTutti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatisticheAttivi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace ORV_FILE_NS
} // namespace
