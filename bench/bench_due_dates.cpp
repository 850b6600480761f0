// The due-dates tab ("Scadenziario") on the large generated estate extended
// to 100,000 instalments (two for each of its 50,000 sales invoices): the tab's first screen for the current month and for the
// whole year, against the raw engine running the statements the tab sent,
// with the same values, as far as the rows a screen reads.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "accounting/duedates/ScadenziarioTab.h"
#include "toolkit/grids/RegisterView.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

constexpr int kPerInvoice = 2;

// The instalments, written from the first line of every sales invoice in
// one statement per instalment number. The estate's invoices run up to last
// year; their instalments fall due a year and 30 or 60 days later, so that
// the ten years of due dates reach the current year (some 800 a month).
// Half the line each; the first one paid on every third invoice when due.
void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    makeEstate();
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = MDBData().main();
    db::inTransaction(db, [&] {
        for (int k = 1; k <= kPerInvoice; ++k) {
            db::exec(db,
                     QStringLiteral(
                         "INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, TIPO_SCADENZA, NUMERO_DOC, "
                         "NR_DOC_FINALE, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR, DES_RATA, DATA_SCADENZA, "
                         "DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA) "
                         "SELECT D.ACCOUNT, D.AZIENDA, D.ANNO, D.TIPO_DOC, 'CREDITO', D.NUMERO_DOC, D.NR_DOC_FINALE, "
                         "D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CLI_FOR, CAST(:DES AS VARCHAR(60)), "
                         "DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC), "
                         "CASE WHEN CAST(:K AS INTEGER) = 1 AND MOD(D.ID / 3, 3) = 0 "
                         "AND DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC) < CAST(:OGGI AS DATE) "
                         "THEN DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC) END, "
                         "CAST(D.IMPORTO_E_IMPOSTA_ART * 3 / CAST(:N AS INTEGER) AS DECIMAL(18,4)), "
                         "CAST(:RATA AS VARCHAR(20)) FROM DOCUMENTI_GEST D "
                         "WHERE D.ACCOUNT = :A AND D.TIPO_DOC = 'FATTURA' AND MOD(D.ID, 3) = 1"),
                     {{QStringLiteral("A"), kAccount},
                      {QStringLiteral("K"), k},
                      {QStringLiteral("N"), kPerInvoice},
                      {QStringLiteral("GG"), 365 + 30 * k},
                      {QStringLiteral("OGGI"), kToday},
                      {QStringLiteral("DES"), QStringLiteral("a %1 giorni").arg(365 + 30 * k)},
                      {QStringLiteral("RATA"), QStringLiteral("Rata %1/%2").arg(k).arg(kPerInvoice)}});
        }
    });
    std::fprintf(stderr, "Scadenze scritte in %.1f s: %lld rate\n", t.elapsed() / 1000.0,
                 scalar(QStringLiteral("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = :A")).toLongLong());
}

// The raw engine running the traced statements with their values, each as
// far as a screen reads it.
void replayScreen(const QList<TracedStatement>& list, int rows) {
    for (const TracedStatement& s : list)
        readRawRows(QSqlDatabase::database(s.connection, false), s.sql, s.binds, rows);
}

// range(0): 1 the current month, 0 the whole current year.
void BM_ScadenziarioPrimaSchermata(benchmark::State& state) {
    prepare();
    static accounting::ScadenziarioTab* tab = new accounting::ScadenziarioTab(nullptr, nullptr);
    const bool month = state.range(0) != 0;
    tab->dtpDaDataScad->setDate(month ? QDate(kToday.year(), kToday.month(), 1) : QDate(kToday.year(), 1, 1));
    tab->dtpADataScad->setDate(month ? QDate(kToday.year(), kToday.month(), kToday.daysInMonth())
                                     : QDate(kToday.year(), 12, 31));
    QList<TracedStatement> sent;
    {
        TraceStatements trace;
        tab->filtraSQLScadenze();
        sent = trace.list;
    }
    const int screen = tab->list->query().def().rowset;
    tab->resize(1300, 700);
    showAndSettle(*tab);
    compare(
        state,
        [&] {
            tab->filtraSQLScadenze();
            settle();   // the list shown
        },
        [&] { replayScreen(sent, screen); });
    state.counters["righe_schermata"] = tab->list->rowCount();
    state.counters["istruzioni"] = double(sent.size());
    state.counters["rate_periodo"] =
        MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = :A AND DATA_SCADENZA BETWEEN :DA AND :AL"),
                    {{QStringLiteral("A"), kAccount},
                     {QStringLiteral("DA"), tab->dtpDaDataScad->date()},
                     {QStringLiteral("AL"), tab->dtpADataScad->date()}})
            .toDouble();
}

BENCHMARK(BM_ScadenziarioPrimaSchermata)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
