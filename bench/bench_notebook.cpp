// The treatment register of the notebook window on the large estate (100,000
// rows over ten years): its summary (one row per treatment and company) and
// its detailed list, for the current year and for all ten, opened as the tab
// opens them (first screen, with the totals' labels), beside the raw engine
// running the same statement with the same values and fetching the same
// rows, and, for the summary, beside its floor: the first screen's groups by
// their narrow key, the wide columns of just those groups and the totals,
// three statements written here.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "data/NamedQuery.h"
#include "notebook/NotebookArea.h"
#include "notebook/register/RegisterTab.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

namespace {

void openView(benchmark::State& state, RegisterMode mode, bool allYears) {
    static const bool registered = [] {
        AreaRegistry areas;
        registerNotebookArea(areas);
        return true;
    }();
    (void)registered;
    makeEstate();
    const auto summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
    const auto detail = MDBData().create(QString::fromLatin1(kDetailQuery));
    RegisterTabLogic logic(*summary, *detail);
    logic.filter = RegisterFilter::wholeYear(kToday);
    if (allYears)
        logic.filter.from = kToday.addYears(-10);
    NamedQuery& q = mode == RegisterMode::Summary ? *summary : *detail;
    int rows = 0, statements = 0;
    auto openNamed = [&] {
        const CountStatements counted;
        QElapsedTimer t;
        t.start();
        if (mode == RegisterMode::Summary)
            logic.FiltraTrattaSINT();
        else
            logic.FiltraTrattamenti();
        rows = logic.visibleCount(mode);
        benchmark::DoNotOptimize(logic.costLabel());
        benchmark::DoNotOptimize(logic.surfaceLabel());
        const qint64 e = t.nsecsElapsed();
        statements = counted.count;
        return e;
    };
    auto openRaw = [&] {
        QElapsedTimer t;
        t.start();
        QSqlQuery raw(MDBData().main());
        raw.setForwardOnly(true);
        raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
        raw.prepare(q.def().sql);
        const QVariantMap binds = q.boundValues();
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            raw.bindValue(QLatin1Char(':') + it.key(), it.value());
        raw.exec();
        const int columns = raw.record().count();
        int got = 0;
        while (got < rows && raw.next()) {
            for (int c = 0; c < columns; ++c)
                (void)raw.value(c);
            ++got;
        }
        return t.nsecsElapsed();
    };
    // The summary's floor.
    auto openFloor = [&] {
        QElapsedTimer t;
        t.start();
        const QVariantMap period{{QStringLiteral("A"), kAccount}, {QStringLiteral("D1"), logic.filter.from},
                                 {QStringLiteral("D2"), logic.filter.to}};
        auto run = [&](const QString& sql, const QVariantMap& binds, int limit) {
            QSqlQuery raw(MDBData().main());
            raw.setForwardOnly(true);
            raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
            raw.prepare(sql);
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                raw.bindValue(QLatin1Char(':') + it.key(), it.value());
            raw.exec();
            QVariant last;
            int got = 0;
            const int columns = raw.record().count();   // once: record() asks the database
            while ((limit <= 0 || got < limit) && raw.next()) {
                for (int c = 0; c < columns; ++c)
                    (void)raw.value(c);
                last = raw.value(0);
                ++got;
            }
            return last;
        };
        const QVariant lastDay = run(QStringLiteral("SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID FROM TRATTAMENTI A "
                                                    "WHERE A.ACCOUNT = :A AND A.DATA >= :D1 AND A.DATA <= :D2 "
                                                    "GROUP BY 1, 2, 3 ORDER BY 1 DESC, 2 DESC, 3"),
                                     period, rows);
        QVariantMap screen = period;
        screen[QStringLiteral("D1")] = lastDay.isValid() ? lastDay : QVariant(logic.filter.from);
        run(QStringLiteral("SELECT A.ID_TRATTAMENTO, A.NOME, A.DATA, A.AZIENDA_ID, A.NOTE, SUM(A.COSTO_TOTALE), "
                           "LIST(DISTINCT A.OPERATORI_IDS), LIST(DISTINCT A.NOME_OPERATORE), LIST(DISTINCT A.LUOGHI_IDS), "
                           "LIST(DISTINCT A.NOME_LUOGHI), LIST(DISTINCT A.NOME_APPEZZAMENTI), LIST(DISTINCT A.AVVERSITA), "
                           "LIST(DISTINCT A.NOME_PRODOTTO), LIST(DISTINCT A.ATTREZZATURA_IDS) FROM TRATTAMENTI A "
                           "WHERE A.ACCOUNT = :A AND A.DATA >= :D1 AND A.DATA <= :D2 "
                           "GROUP BY A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, A.NOME, A.NOTE"),
            screen, 0);
        run(QStringLiteral("SELECT SUM(G.C), SUM(G.S) FROM (SELECT SUM(A.COSTO_TOTALE) AS C, SUM(DISTINCT A.SUPERFICIE) "
                           "AS S FROM TRATTAMENTI A WHERE A.ACCOUNT = :A AND A.DATA >= :D1 AND A.DATA <= :D2 "
                           "GROUP BY A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID) G"),
            period, 0);
        return t.nsecsElapsed();
    };
    openNamed();   // warms the engine's caches for both
    std::vector<qint64> namedNs, rawNs, floorNs;
    bool rawFirst = false;
    for (auto _ : state) {
        qint64 named, rawT;
        if (rawFirst) {
            rawT = openRaw();
            named = openNamed();
        } else {
            named = openNamed();
            rawT = openRaw();
        }
        rawFirst = !rawFirst;
        if (mode == RegisterMode::Summary)
            floorNs.push_back(openFloor());
        state.SetIterationTime(named / 1e9);
        namedNs.push_back(named);
        rawNs.push_back(rawT);
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : double(v[v.size() / 2]);
    };
    const double n = median(namedNs), r = median(rawNs);
    state.counters["righe"] = rows;
    state.counters["istruzioni"] = statements;
    state.counters["nominata_ms"] = n / 1e6;
    state.counters["grezzo_ms"] = r / 1e6;
    state.counters["rapporto"] = r > 0 ? n / r : 0;
    if (!floorNs.empty()) {
        const double f = median(floorNs);
        state.counters["pavimento_ms"] = f / 1e6;
        state.counters["rapporto_pavimento"] = f > 0 ? n / f : 0;
        state.counters["pavimento_istruzioni"] = 3;
    }
    summary->close();
    detail->close();
}

void BM_RegistroSintesiAnno(benchmark::State& s) { openView(s, RegisterMode::Summary, false); }
void BM_RegistroSintesiDieciAnni(benchmark::State& s) { openView(s, RegisterMode::Summary, true); }
void BM_RegistroDettaglioAnno(benchmark::State& s) { openView(s, RegisterMode::Detailed, false); }
void BM_RegistroDettaglioDieciAnni(benchmark::State& s) { openView(s, RegisterMode::Detailed, true); }

BENCHMARK(BM_RegistroSintesiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroSintesiDieciAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDettaglioAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDettaglioDieciAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
