// The dashboard refresh (every panel for the current year) on the large
// generated estate, with the rows the panels read added to it: production
// rules and deliveries, alerts, operators' hours, contractors' works, field
// reports and a product register with coverage days.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "base/Prompter.h"
#include "core/Dashboard.h"
#include "core/DashboardData.h"
#include "data/FirebirdAdmin.h"
#include "toolkit/Options.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

using namespace orv;
using namespace orv::benchestate;

namespace {

bool g_ready = false;

// What the generic estate lacks for the dashboard.
void addDashboardRows() {
    if (g_ready)
        return;
    makeEstate();
    QElapsedTimer t;
    t.start();
    DBData& d = DBData::instance();
    const int places = kPlaces, farms = kFarms, varieties = 30;
    d.write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET ID_TIPO_COLTURA_COMUNE = 1169 WHERE ID = 8000"));
    insertMany(QStringLiteral("INSERT INTO FITOFARMACI (ACCOUNT, ID, CODICE, NUMERO_REGISTRAZIONE, DESCRIZIONE, "
                              "PRINCIPIO_ATTIVO) VALUES (?, ?, ?, ?, ?, 'principio')"),
               40, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(600000 + i); q.addBindValue(QStringLiteral("F%1").arg(i));
                   q.addBindValue(10000 + i); q.addBindValue(QStringLiteral("PRODOTTO %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO FITO_COLTURA (ACCOUNT, ID, FITO_NREG, TIPO_COLTURA, TEMPO_DI_COPERTURA, "
                              "AVVERSITA) VALUES (?, ?, ?, ?, ?, ?)"),
               120, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(610000 + i); q.addBindValue(10000 + i % 40);
                   q.addBindValue(8000 + i / 40); q.addBindValue(7 + i % 10);
                   q.addBindValue(QStringLiteral("AVVERSITA %1").arg(i % 6));
               });
    // Treatments: a product of the register, a pest, costs and their places.
    d.write(DbRole::Main,
            QStringLiteral("UPDATE TRATTAMENTI SET FITOFARMACO = CASE WHEN MOD(ID, 5) = 0 THEN NULL ELSE 600000 + MOD(ID, 40) END, "
                           "FERTILIZZANTE = CASE WHEN MOD(ID, 5) = 0 THEN 1 ELSE NULL END, "
                           "AVVERSITA = 'AVVERSITA ' || MOD(ID, 6), COSTO_FITO_UM = 12.5, DATA_QDC = DATA, "
                           "LUOGHI_IDS = CAST(6000 + MOD(ID, 20) AS VARCHAR(12)) || ',' || CAST(6000 + MOD(ID + 7, 20) AS VARCHAR(12))"));
    const int years = 10;
    insertMany(QStringLiteral("INSERT INTO DISCIPLINARE (ACCOUNT, ID, NOME, ANNO_DISCIPLINARE, TIPO_COLTURA, VARIETA_COLTURA, "
                              "DENOMINAZIONE, RESA_QLI_HA_ANNO, RESA_QLI_HA_ANNO1, EURO_QLE, RESA_QLI_HA_TOTALE, QLI_TOT, "
                              "EURO_TOT, APPEZZAMENTO, PODERE, ID_RAGGRUPPAMENTO, EURO_AVG_QLE_HA) "
                              "VALUES (?, ?, ?, ?, ?, ?, 'DOC', 100, 100, 50, 100, ?, ?, ?, ?, ?, ?)"),
               years * kPlots / 2, [&](QSqlQuery& q, int i) {
                   const int plot = (i * 2) % kPlots;
                   q.addBindValue(kAccount); q.addBindValue(700000 + i);
                   q.addBindValue(QStringLiteral("DISCIPLINARE %1").arg(i % 12));
                   q.addBindValue(kToday.year() - i / (kPlots / 2)); q.addBindValue(8000 + plot % 3);
                   q.addBindValue(8100 + plot % varieties); q.addBindValue(QStringLiteral("42.50"));
                   q.addBindValue(QStringLiteral("2125.00")); q.addBindValue(10000 + plot);
                   q.addBindValue(7000 + plot % farms); q.addBindValue(700000 + i % 12);
                   q.addBindValue(QStringLiteral("50.00"));
               });
    insertMany(QStringLiteral("INSERT INTO RACCOLTA (ACCOUNT, ID, AZIENDA_PROPRIETARIA, DESTINATARIO_PRODOTTO, DISCIPLINARE, "
                              "ANNO_DISCIPLINARE, TIPO_COLTURA, VARIETA_COLTURA, QLI_CONSEGNATI, APPEZZAMENTO, PODERE) "
                              "VALUES (?, ?, 5000, 5000, ?, ?, ?, ?, ?, ?, ?)"),
               years * kPlots, [&](QSqlQuery& q, int i) {
                   const int plot = i % kPlots;
                   q.addBindValue(kAccount); q.addBindValue(800000 + i); q.addBindValue(700000 + i % 12);
                   q.addBindValue(kToday.year() - i / kPlots); q.addBindValue(8000 + plot % 3);
                   q.addBindValue(8100 + plot % varieties); q.addBindValue(QStringLiteral("20.25"));
                   q.addBindValue(10000 + plot); q.addBindValue(7000 + plot % farms);
               });
    insertMany(QStringLiteral("INSERT INTO ALERT (ACCOUNT, ID, AZIENDA, FROM_TABLE, FROM_ID, TIPO_ALERT, DESCRIZIONE, "
                              "DATA_SCADENZA, ATTIVO) VALUES (?, ?, 5000, ?, ?, ?, ?, ?, 'TRUE')"),
               20000, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(900000 + i);
                   q.addBindValue(i % 2 ? QStringLiteral("ATTREZZATURE") : QStringLiteral("DOCUMENTI_GEST"));
                   q.addBindValue(i); q.addBindValue(QStringLiteral("TIPO %1").arg(i % 8));
                   q.addBindValue(QStringLiteral("Scadenza %1").arg(i % 300)); q.addBindValue(kToday.addDays(i % 3650 - 3600));
               });
    insertMany(QStringLiteral("INSERT INTO ORE_OPERATORI (ACCOUNT, ID, AZIENDA_CHE_ESEGUE, AZIENDA, OPERATORE, DATA, ORA_IN, "
                              "ORA_OUT, TIPOLAVO, LAVO_RAGGRUPPAMENTO, LUOGHI, LUOGHI_IDS, PODERI, PODERI_IDS, APPEZZAMENTI, "
                              "APPEZZAMENTI_IDS, ORE_GIORNO_TOT, COSTO_GG, COSTO_GG_ALL_TOT) "
                              "VALUES (?, ?, 5000, 5000, ?, ?, '07:00', '16:00', ?, 'X', 1, ?, 1, '7000', 1, '10000', "
                              "'08:00', 96.00, 104.50)"),
               50000, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(1000000 + i); q.addBindValue(1 + i % 40);
                   q.addBindValue(kToday.addDays(-(i % 3650))); q.addBindValue(i % 9 == 0 ? 950 : 10 + i % 5);
                   q.addBindValue(QStringLiteral("%1, %2").arg(6000 + i % places).arg(6000 + (i + 3) % places));
               });
    insertMany(QStringLiteral("INSERT INTO LAVORAZIONI (ACCOUNT, ID, AZIENDA, TIPOLAVO, OPERATORI, OPERATORE_IDS, LUOGHI, "
                              "LUOGHI_IDS, PODERI, PODERI_IDS, APPEZZAMENTI, APPEZZAMENTI_IDS, DATA_LAVORAZIONE, COSTO_TOTALE) "
                              "VALUES (?, ?, 5000, ?, 1, '1', 1, ?, 1, '7000', 1, '10000', ?, 350.00)"),
               10000, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(1100000 + i); q.addBindValue(10 + i % 5);
                   q.addBindValue(QString::number(6000 + i % places)); q.addBindValue(kToday.addDays(-(i % 3650)));
               });
    // Field reports, the last ones still open.
    insertMany(QStringLiteral("INSERT INTO EVENTO (ACCOUNT, ID, DATA_EVENTO, TIPO_EVENTO, UTENTE, MITTENTE, MOLTIPLICATORE, "
                              "LUOGO, QUANTITA, DATA_LAVORAZIONE) VALUES (?, ?, ?, ?, 9000, 9000, 1, ?, 2, ?)"),
               20000, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(1200000 + i);
                   q.addBindValue(QDateTime(kToday.addDays(-(i % 3650)), QTime(9, 0)));
                   q.addBindValue(i % 2 ? 991 : 992); q.addBindValue(6000 + i % places);
                   q.addBindValue(i % 3650 < 60 ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(kToday));
               });
    std::fprintf(stderr, "Righe del cruscotto aggiunte in %.1f s\n", t.elapsed() / 1000.0);
    Options::SetOptionToDatabase(QStringLiteral("Animazione"), QStringLiteral("NO"), GetComputerNetName());
    g_ready = true;
}

DashContext context() {
    DashContext c;
    c.db = MDBData().main();
    c.writeDb = MDBData().mainAux();
    c.account = kAccount;
    c.year = kToday.year();
    c.planned = true;
    c.today = kToday;
    return c;
}

// The statements and figures of every panel, no widget; beside the total,
// the average milliseconds of each panel.
void BM_DashboardFigures(benchmark::State& state) {
    addDashboardRows();
    const DashContext c = context();
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"kg_uva", [&] { benchmark::DoNotOptimize(loadKgUva(c)); }},
        {"scadenze", [&] { benchmark::DoNotOptimize(loadDeadlines(c)); }},
        {"messaggi", [&] { benchmark::DoNotOptimize(messagesText(loadMessages(c))); }},
        {"alert_tratta", [&] { benchmark::DoNotOptimize(coverageText(loadCoverage(c))); }},
        {"lavorazioni", [&] { benchmark::DoNotOptimize(worksText(loadWorks(c))); }},
        {"superfici", [&] { benchmark::DoNotOptimize(loadSurfaces(c)); }},
        {"costi", [&] { benchmark::DoNotOptimize(loadCosts(c)); }},
        {"bilancio", [&] { benchmark::DoNotOptimize(refreshBalanceRows(c)); }},
        {"monitoraggi", [&] { benchmark::DoNotOptimize(loadMonitoring(c)); }},
        {"raccolto", [&] { benchmark::DoNotOptimize(loadHarvest(c)); }},
    };
    std::map<std::string, qint64> ns;
    int rounds = 0;
    for (auto _ : state) {
        for (const auto& [name, fn] : panels) {
            QElapsedTimer t;
            t.start();
            fn();
            ns[name] += t.nsecsElapsed();
        }
        ++rounds;
    }
    for (const auto& [name, total] : ns)
        state.counters[name + "_ms"] = total / 1e6 / rounds;
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole refresh of the main menu's dashboard: statements, texts and charts.
void BM_DashboardRefresh(benchmark::State& state) {
    addDashboardRows();
    Dashboard w;
    w.resize(1200, 700);
    w.applyOptions();
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.refreshAll();
        QApplication::processEvents();
    }
    int errors = 0;
    for (const DashPanelInfo& i : dashPanels())
        if (!w.panelError(i.panel).isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", i.objectName, qPrintable(w.panelError(i.panel)));
            ++errors;
        }
    state.counters["pannelli_in_errore"] = errors;
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
