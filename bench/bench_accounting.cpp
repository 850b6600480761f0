// The accounting records on the large generated estate (some 200,000
// document lines): the next number of a sequence and the three document
// checks, each answered from the numbering index in a few milliseconds.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "accounting/DocumentNumbers.h"
#include "accounting/records/DocumentChecks.h"

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// One stored invoice whose fields serve as arguments below: company and day go to the next-number
// call and to the checks, number and internal number to the checks alone, party just to the
// duplicate check. A company of 0 also means that nothing has been loaded yet.
struct Sample {
    qint64 company = 0;
    qint64 party = 0;
    int number = 0;
    QDate day;
    QString internal;
};

// A sales invoice in the middle of the busiest sequence.
const Sample& sample() {
    static Sample s;
    if (s.company)
        return s;
    // Reached while no invoice is held. The benchmarks call sample() before their timed loops, so
    // making the estate and this search stay out of the figures, whichever benchmark runs first.
    makeEstate();
    // The year is two before that of kToday. There is no ORDER BY, so FIRST 1 gives one of the
    // matching rows, not a particular company's.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 AZIENDA, CLI_FOR, NUMERO_DOC, DATA_DOC, NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = :A AND TIPO_DOC = 'FATTURA' AND SESSIONALE IS NULL AND ANNO = :Y "
                       "AND NUMERO_DOC = 100"),
        {{QStringLiteral("A"), kAccount}, {QStringLiteral("Y"), kToday.year() - 2}});
    // Without a match the sample keeps its zeros and null day, and the next call searches again.
    if (q.next())
        s = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt(), q.value(3).toDate(),
             q.value(4).toString()};
    return s;
}

// The floor: one trivial statement through the same data layer.
void BM_Riferimento(benchmark::State& state) {
    sample();
    for (auto _ : state)
        (void)MDBData().scalar(DbRole::Main, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

// Asks for the number as of the sample's day, not as of today; the last answer becomes a counter,
// so a wrong one shows beside the time.
void BM_NumeroSuccessivo(benchmark::State& state) {
    const Sample& s = sample();
    int n = 0;
    for (auto _ : state)
        n = accounting::GetNDocContabile(QStringLiteral("FATTURA"), QString(), s.company, s.day);
    state.counters["numero"] = n;
}

// The invoice is checked with its own stored number, internal number and day.
void BM_VerificaData(benchmark::State& state) {
    const Sample& s = sample();
    bool ok = false;
    for (auto _ : state)
        ok = accounting::verificaDataDocumentoContabile(QStringLiteral("FATTURA"), QString(),
                                                        QString::number(s.number), s.internal, s.company, s.day);
    state.counters["valida"] = ok;
}

void BM_VerificaNumeroData(benchmark::State& state) {
    const Sample& s = sample();
    bool ok = false;
    for (auto _ : state)
        ok = accounting::verificaNumeroeSessDocumentoContabile(QStringLiteral("FATTURA"), QString(),
                                                               QString::number(s.number), s.internal, s.company, s.day);
    state.counters["valida"] = ok;
}

// Passes the party as well, which the other two checks do not take.
void BM_DocumentoGiaInserito(benchmark::State& state) {
    const Sample& s = sample();
    bool dup = true;
    for (auto _ : state)
        dup = accounting::DocumentoContabilegiaInserito(QStringLiteral("FATTURA"), QString(),
                                                        QString::number(s.number), s.internal, s.company, s.party,
                                                        s.day);
    state.counters["doppio"] = dup;
}

// The fixed count of 50 keeps the library from choosing its own number of iterations.
BENCHMARK(BM_Riferimento)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NumeroSuccessivo)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_VerificaData)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_VerificaNumeroData)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_DocumentoGiaInserito)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace ORV_FILE_NS
} // namespace
