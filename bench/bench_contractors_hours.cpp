// The hourly works register of the contractors console on the large
// generated estate (200,000 contractor works over ten years): its first
// screen for a month and for a year, beside the raw engine reading the same
// statement with the same values as far as the same screen.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "contractors/console/HourlyRegister.h"
#include "workforce/hours/HoursRegister.h"

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::contractors;

// range(0): 1 a year, 0 a month.
void BM_RegistroTerzistiOraPrimaSchermata(benchmark::State& state) {
    makeEstate();
    const bool year = state.range(0) == 1;
    HourlyFilter f;
    f.from = year ? QDate(kToday.year(), 1, 1) : QDate(kToday.year(), kToday.month(), 1);
    f.to = year ? QDate(kToday.year(), 12, 31) : f.from.addMonths(1).addDays(-1);
    QVariantMap binds;
    const QString sql = hourlyStatement(f, binds);
    int shown = 0;
    compare(state, [&] { shown = int(hourlyRows(f, workforce::kFirstScreenRows).size()); },
            [&] { rawFirst(sql, binds, workforce::kFirstScreenRows); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_RegistroTerzistiOraPrimaSchermata)
    ->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace ORV_FILE_NS
} // namespace
