// The invoicing of the billing tab (TERZISTI) on the large generated estate,
// extended here with a month of hours for a client company: 2,200 counts
// lines (440 places x 5 work types) of 10 hours rows each. The argument is
// how many lines are left out, spread over the grid: 200 (2,000 lines
// ticked; exclusions of 2,000 ids, links of 20,000 ids, both beyond the
// engine's limit for IN lists) or 2,000 (200 ticked; exclusions of 20,000
// ids, the user who unticks most of the grid). Timed from
// the routine's start to the document form shown on the written document;
// the form is then closed unconfirmed and everything rolls back. The
// counter griglia_ms is the grid's own run of the same lines.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "accounting/AccountingArea.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "contractors/ContractorsArea.h"
#include "contractors/billing/BillingTab.h"
#include "contractors/billing/CreaFatturaTER.h"
#include "estate/EstateWriter.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::contractors::billing;

namespace {

constexpr int kPlaces = 440;
constexpr int kRowsPerLine = 10;
constexpr qint64 kBase = 72000000;

const QDate kFrom(2024, 4, 1);
const QDate kTo(2024, 4, 30);

qint64 g_own = 0;
const qint64 g_client = kBase;

void extend() {
    QElapsedTimer t;
    t.start();
    g_own = scalar(QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :A AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID"))
                .toLongLong();
    const qint64 person = scalar(QStringLiteral("SELECT FIRST 1 ID FROM OPERATORI WHERE ACCOUNT = :A ORDER BY ID")).toLongLong();
    QList<qint64> types;
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main, QStringLiteral("SELECT FIRST 5 ID FROM TIPOLAVO WHERE ACCOUNT = :A AND ID < 950 ORDER BY ID"),
             {{"A", kAccount}}))
        types << r.value(QStringLiteral("ID")).toLongLong();
    estate::Writer w(kAccount);
    w.insert(QStringLiteral("AZIENDA"), {{"ID", g_client}, {"CODICE", "FCLI1"}, {"NOME", "Cantina Da Fatturare"},
                                         {"NOME_BREVE", "DA FATTURARE"}, {"TIPO_AZIENDA", "CLIENTE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kBase + 1}, {"CODICE", "FCLI1"}, {"DENOMINAZIONE", "Cantina Da Fatturare"},
                                           {"NOME_BREVE", "DA FATTURARE"}, {"TIPO", "CLI"}, {"ATTIVO", "T"},
                                           {"PAGAMENTO", 900}});
    const char* const units[] = {"ORA", "HA", "NR", "ORA", "HA"};
    for (int i = 0; i < types.size(); ++i)
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", kFrom.addYears(-1)}, {"COD_AZI_CLI", "FCLI1"},
                                                      {"TIPO_LAVO", types[i]}, {"UM", units[i]}, {"PREZZO", "27.30"}});
    for (int i = 0; i < kPlaces; ++i) {
        w.insert(QStringLiteral("LUOGO"), {{"ID", kBase + 1000 + i}, {"CODICE", QStringLiteral("FL%1").arg(i)},
                                           {"NOME", QStringLiteral("Vigna da fatturare %1").arg(i)},
                                           {"NOME_BREVE", QStringLiteral("VF%1").arg(i)}});
        w.insert(QStringLiteral("PODERE"), {{"ID", kBase + 2000 + i}, {"AZIENDA", g_client}, {"LUOGO", kBase + 1000 + i},
                                            {"CODICE", QStringLiteral("FP%1").arg(i)},
                                            {"NOME", QStringLiteral("Podere da fatturare %1").arg(i)}});
    }
    const int rows = kPlaces * int(types.size()) * kRowsPerLine;
    w.insertMany(QStringLiteral("ORE_OPERATORI"),
                 {"ID", "AZIENDA_CHE_ESEGUE", "AZIENDA", "OPERATORE", "DATA", "ORA_IN", "ORA_OUT", "TIPOLAVO",
                  "LAVO_RAGGRUPPAMENTO", "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI",
                  "APPEZZAMENTI_IDS", "ORE_GIORNO_TOT", "ORE_GIORNO_ALL_TOT_S", "QUANTITA"},
                 rows, [&](int i) {
                     const int line = i / kRowsPerLine;
                     const qint64 place = kBase + 1000 + line % kPlaces;
                     const qint64 type = types[(line / kPlaces) % types.size()];
                     return QVariantList{kBase + 10000 + i, g_own, g_client, person, kFrom.addDays(i % 30),
                                         QTime(8, 0), QTime(12, 0), type, QString(), 1, QString::number(place), 0,
                                         QString(), 0, QString(), QTime(4, 0), QStringLiteral("4:00"), 10};
                 });
    std::fprintf(stderr, "Lavori da fatturare aggiunti in %.1f s: %d ore su %d luoghi\n", t.elapsed() / 1000.0, rows,
                 kPlaces);
}

void prepare() {
    if (prepareEstate([](AreaRegistry& a) {
            accounting::registerAccountingArea(a);
            contractors::registerContractorsArea(a);
        }))
        extend();
}

void BM_FatturaTerzisti2000Righe(benchmark::State& state) {
    prepare();
    BillingTabLogic logic;
    ConteggiFiltri& f = logic.filtri();
    f.daData = kFrom;
    f.aData = kTo;
    f.vista = Vista::Dettagliata;
    f.aziendaChe = g_own;
    f.aziendaDove = g_client;
    // The grid's own run, for comparison: the routine reads the same lines
    // again inside its unit.
    QElapsedTimer grid;
    grid.start();
    logic.esegui();
    const double gridMs = grid.nsecsElapsed() / 1e6;
    RichiestaFattura r;
    r.modo = kModoSelezione;
    r.righe = logic.righe();
    r.conteggi = logic.conteggi().lastStatement();
    r.vista = f.vista;
    const qint64 unticked = state.range(0), total = r.righe.size();
    for (qint64 i = 0; i < total; ++i)
        r.slConteggioCheck << voceSelezione(r.righe[i].centroDiCosto, r.righe[i].ids,
                                            (i + 1) * unticked / total == i * unticked / total);
    int ticked = 0;
    for (const ConteggioRiga& x : r.righe)
        ticked += selezionata(x, r.slConteggioCheck) ? 1 : 0;
    r.aziendaChe = g_own;
    r.nomeAzChe = QStringLiteral("PROPRIA");
    r.aziendaDove = g_client;
    r.nomeAzDove = QStringLiteral("DA FATTURARE");
    r.codiceAzDove = QStringLiteral("FCLI1");
    r.daData = kFrom;
    r.aData = kTo;
    r.dataFattura = kToday;
    auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance());
    int lines = 0, statements = 0;
    for (auto _ : state) {
        CountStatements counted;
        QElapsedTimer t;
        t.start();
        qint64 ns = -1;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* form = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            ns = t.nsecsElapsed();
            statements = counted.count;
            lines = int(form->logic().lines().size());
            form->done(QDialog::Rejected);   // unconfirmed: lines and links roll back
        });
        timer.start(0);
        if (p)
            p->answers = QList<bool>(8, true);
        CreaFatturaTER(p).esegui(r);
        if (ns < 0) {
            if (p && !p->messages.isEmpty())
                std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
            state.SkipWithError("il documento non si è aperto");
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
    state.counters["righe_griglia"] = int(r.righe.size());
    state.counters["righe_spuntate"] = ticked;
    state.counters["righe_documento"] = lines;
    state.counters["istruzioni"] = statements;
    state.counters["griglia_ms"] = gridMs;
}
BENCHMARK(BM_FatturaTerzisti2000Righe)
    ->Arg(200)
    ->Arg(2000)
    ->ArgNames({"non_spuntate"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
