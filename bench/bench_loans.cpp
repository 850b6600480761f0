// The cash-flow plan and the loans list on the large generated estate with
// 100,000 open instalments and due dates: the list and the chart of a year
// and the list of plans with its balances, each beside the raw engine
// running the same statements with the same values.
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchMain.h"

#include "accounting/loans/CashFlow.h"
#include "accounting/loans/Loans.h"

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

accounting::cashflow::Query yearQuery() {
    makeEstate();
    accounting::cashflow::Query q;
    q.da = QDate(kToday.year(), 1, 1);
    q.a = QDate(kToday.year(), 12, 31);
    q.disponibilita = Decimal(50000);
    return q;
}

// The routine, then the raw engine on the statements it sent.
void against(benchmark::State& state, const std::function<int()>& routine) {
    QList<TracedStatement> sent;
    int rows = 0;
    {
        TraceStatements trace;
        rows = routine();
        sent = trace.list;
    }
    compare(state, [&] { rows = routine(); }, [&] { replayRaw(sent); });
    state.counters["righe"] = rows;
    state.counters["istruzioni"] = double(sent.size());
}

void BM_PianoFinanziarioTabella(benchmark::State& state) {
    const auto q = yearQuery();
    against(state, [&] { return int(accounting::cashflow::listRows(q).size()); });
}

void BM_PianoFinanziarioGrafico(benchmark::State& state) {
    const auto q = yearQuery();
    against(state, [&] { return int(accounting::cashflow::chartRows(q).size()); });
}

void BM_MutuiVediSaldi(benchmark::State& state) {
    makeEstate();
    accounting::loans::ListFilter f;
    f.vediSaldi = true;
    f.direction = QStringLiteral("DEBITO");
    against(state, [&] { return int(accounting::loans::listRows(f).size()); });
}

BENCHMARK(BM_PianoFinanziarioTabella)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PianoFinanziarioGrafico)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_MutuiVediSaldi)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace ORV_FILE_NS
} // namespace
