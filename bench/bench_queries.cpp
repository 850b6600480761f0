// Opening the biggest registers (plots, treatments, events, documents) on a
// large generated estate: ten years of a big farm. Beside each named query,
// the time the raw engine takes for the same statement (a plain QSqlQuery
// fetching the same rows) and the ratio of the two.
#include "BenchMain.h"
#include "BenchEstate.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "core/Installer.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "land/LandArea.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/SqlHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;

namespace {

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
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        q.close();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        t.start();
        CustomOpenQuery(q);
        rows = q.count();
        const qint64 named = t.nsecsElapsed();

        t.restart();
        {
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
        }
        const qint64 rawT = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += rawT;
        ++rounds;
    }
    state.counters["righe"] = rows;
    state.counters["grezzo_ms"] = rounds ? rawNs / 1e6 / rounds : 0;
    state.counters["rapporto"] = rawNs ? double(namedNs) / double(rawNs) : 0;
    q.close();
}

const QVariantMap kTenYears{{"DADATA", QDateTime(kToday.addYears(-10), QTime())},
                            {"ADATA", QDateTime(kToday, QTime(23, 59, 59))}};

void BM_Appezzamenti(benchmark::State& s) { openRegister(s, "SQLAppezzamento", {{"DATARIF", kToday}}); }
void BM_Trattamenti(benchmark::State& s) { openRegister(s, "SQLTrattamenti", kTenYears); }
void BM_Eventi(benchmark::State& s) { openRegister(s, "SQLEventi", {}); }
void BM_DocumentiContabili(benchmark::State& s) { openRegister(s, "SQLDocumentiContabili", {}); }
void BM_Azienda(benchmark::State& s) { openRegister(s, "SQLAzienda", {}); }

BENCHMARK(BM_Appezzamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Trattamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Eventi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DocumentiContabili)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Azienda)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
