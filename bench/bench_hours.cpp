// The hours register of the workforce console and the list of the hours
// dialog on the large generated estate (a million rows of operator hours
// over ten years, and contractor works): the register's first screen for a
// month and for a year with and without the plot and equipment names, and
// the dialog's list for a month, each beside the raw engine reading the same
// statement with the same values as far as the same screen.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursRegister.h"
#include "workforce/operations/WorksRegister.h"

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::workforce;

RegisterFilter period(bool year, bool names) {
    RegisterFilter f;
    f.from = year ? QDate(kToday.year(), 1, 1) : QDate(kToday.year(), kToday.month(), 1);
    f.to = year ? QDate(kToday.year(), 12, 31) : f.from.addMonths(1).addDays(-1);
    f.apzAtr = names;
    return f;
}

// range(0): 1 a year, 0 a month; range(1): 1 with plot and equipment names.
void BM_RegistroOrePrimaSchermata(benchmark::State& state) {
    makeEstate();
    const RegisterFilter f = period(state.range(0) == 1, state.range(1) == 1);
    QVariantMap binds;
    const QString sql = registerStatement(f, binds);
    int shown = 0;
    compare(state, [&] { shown = int(loadRegister(f, kFirstScreenRows).size()); },
            [&] { rawFirst(sql, binds, kFirstScreenRows); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_RegistroOrePrimaSchermata)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The totals and chart of the register for a month (a read of every row of
// the month plus the three chart rows).
void BM_RegistroOreTotaliMese(benchmark::State& state) {
    makeEstate();
    const RegisterFilter f = period(false, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(registerTotals(f).minutes);
}
BENCHMARK(BM_RegistroOreTotaliMese)->Unit(benchmark::kMillisecond)->Iterations(5);

// range(0): 0 operator hours, 1 contractor works.
void BM_ListaDialogoOreMese(benchmark::State& state) {
    makeEstate();
    const HoursMode m = state.range(0) ? HoursMode::Contractors : HoursMode::Operators;
    ListFilter f;
    f.from = QDate(kToday.year(), kToday.month(), 1);
    f.to = f.from.addMonths(1).addDays(-1);
    QVariantMap binds;
    const QString sql = listStatement(m, f, binds);
    int shown = 0;
    compare(state, [&] { shown = int(loadList(m, f, kFirstScreenRows).size()); },
            [&] { rawFirst(sql, binds, kFirstScreenRows); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_ListaDialogoOreMese)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The works register of the operations window for a year (operator hours,
// contractor works and the app's clock events not yet imported), read whole
// as the grid reads it, beside the raw engine on the same union.
void BM_RegistroLavorazioniAnno(benchmark::State& state) {
    makeEstate();
    orv::workforce::ops::WorksFilter f;
    f.from = QDate(kToday.year(), 1, 1);
    f.to = QDate(kToday.year(), 12, 31);
    f.view = state.range(0) ? orv::workforce::ops::WorksView::Data : orv::workforce::ops::WorksView::NoTerreni;
    f.appEvents = true;
    const orv::workforce::ops::WorksStatement st = orv::workforce::ops::worksStatement(f);
    const QString sql = st.text + QLatin1String(orv::workforce::ops::kGridOrder);
    int shown = 0;
    compare(state, [&] { shown = int(orv::workforce::ops::loadWorks(f).size()); },
            [&] { rawFirst(sql, st.binds, -1); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_RegistroLavorazioniAnno)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
