// Opening the biggest registers (plots, treatments, events, documents) on a
// large generated estate: ten years of a big farm. Beside each named query,
// the time the raw engine takes for the same statement (a plain QSqlQuery
// fetching the same rows) and what the data layer adds to it. That is the
// layer's overhead on one statement, not a floor of the action, and the
// counters say so ("sovraccarico_*").
#include "BenchMain.h"
#include "BenchEstate.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "install/Installer.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "land/LandArea.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;

using namespace orv::benchestate;

// Opens the named query (first screen: one batch) and, for comparison, the
// same statement with the same values through a plain QSqlQuery fetching
// the same number of rows.
void openRegister(benchmark::State& state, const char* name, const QVariantMap& params) {
    static const bool registered = [] {
        AreaRegistry areas;
        land::registerLandArea(areas);
        return true;
    }();
    (void)registered;
    makeEstate();
    // A register's own instance, as a form makes it.
    const std::unique_ptr<NamedQuery> own = MDBData().create(QString::fromLatin1(name));
    NamedQuery& q = *own;
    std::vector<qint64> namedNs, rawNs, namedCpu, rawCpu;
    // The process's CPU time: the embedded engine works in this process, and
    // unlike the wall clock it does not count the time others had the CPU.
    auto cpuNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    int rows = 0;
    auto openNamed = [&] {
        QElapsedTimer t;
        q.close();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        t.start();
        CustomOpenQuery(q);
        rows = q.count();
        return t.nsecsElapsed();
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
    openNamed();   // the statement's first run warms the engine's caches for both
    bool rawFirst = false;
    for (auto _ : state) {
        // In turns, so that neither profits from the other's warm caches.
        qint64 named, rawT, c0, c1, c2;
        if (rawFirst) {
            c0 = cpuNs();
            rawT = openRaw();
            c1 = cpuNs();
            named = openNamed();
            c2 = cpuNs();
            rawCpu.push_back(c1 - c0);
            namedCpu.push_back(c2 - c1);
        } else {
            c0 = cpuNs();
            named = openNamed();
            c1 = cpuNs();
            rawT = openRaw();
            c2 = cpuNs();
            namedCpu.push_back(c1 - c0);
            rawCpu.push_back(c2 - c1);
        }
        rawFirst = !rawFirst;
        state.SetIterationTime(named / 1e9);
        namedNs.push_back(named);
        rawNs.push_back(rawT);
    }
    // Medians: the machine may be busy with other work now and then.
    auto median = [](std::vector<qint64> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return double(v[v.size() / 2]);
    };
    // The next screen: a batch that resumes after the first one.
    std::vector<qint64> nextNs;
    for (int i = 0; i < 5 && q.canFetchMore(); ++i) {
        openNamed();
        QElapsedTimer t;
        t.start();
        q.fetchMore();
        nextNs.push_back(t.nsecsElapsed());
    }
    state.counters["seguito_ms"] = median(nextNs) / 1e6;
    const double namedMed = median(namedNs), rawMed = median(rawNs);
    state.counters["righe"] = rows;
    state.counters["nominata_ms"] = namedMed / 1e6;
    state.counters["grezzo_ms"] = rawMed / 1e6;
    state.counters["sovraccarico"] = rawMed > 0 ? namedMed / rawMed : 0;
    state.SetLabel("confronto: la stessa istruzione grezza, sovraccarico dello strato dati, nessun pavimento");
    const double namedMin = double(*std::min_element(namedNs.begin(), namedNs.end()));
    const double rawMin = double(*std::min_element(rawNs.begin(), rawNs.end()));
    state.counters["sovraccarico_min"] = rawMin > 0 ? namedMin / rawMin : 0;
    const double rawC = median(rawCpu);
    state.counters["sovraccarico_cpu"] = rawC > 0 ? median(namedCpu) / rawC : 0;
    q.close();
}

const QVariantMap kTenYears{{"DADATA", QDateTime(kToday.addYears(-10), QTime())},
                            {"ADATA", QDateTime(kToday, QTime(23, 59, 59))}};

void BM_Appezzamenti(benchmark::State& s) { openRegister(s, "SQLAppezzamento", {{"DATARIF", kToday}}); }
void BM_Trattamenti(benchmark::State& s) { openRegister(s, "SQLTrattamenti", kTenYears); }
void BM_Eventi(benchmark::State& s) { openRegister(s, "SQLEventi", {}); }
void BM_DocumentiContabili(benchmark::State& s) { openRegister(s, "SQLDocumentiContabili", {}); }
void BM_Azienda(benchmark::State& s) { openRegister(s, "SQLAzienda", {}); }

BENCHMARK(BM_Appezzamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_Trattamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_Eventi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_DocumentiContabili)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_Azienda)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace ORV_FILE_NS
} // namespace
