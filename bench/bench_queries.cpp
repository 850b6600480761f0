// Opening the biggest registers (plots, treatments, events, documents) on a
// large generated estate: ten years of a big farm. Beside each named query,
// the time the raw engine takes for the same statement (a plain QSqlQuery
// fetching the same rows) and the ratio of the two.
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "core/Installer.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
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

constexpr int kAccount = 100;
constexpr int kPlots = 2000;
constexpr int kTreatments = 60000;    // ten years, about 6000 rows a year
constexpr int kEvents = 250000;
constexpr int kDocuments = 50000;
const QDate kToday(2024, 5, 15);

QTemporaryDir* g_dir = nullptr;

void insertMany(const QString& sql, int n, const std::function<void(QSqlQuery&, int)>& bind) {
    QSqlDatabase d = MDBData().main();
    d.transaction();
    QSqlQuery q(d);
    q.prepare(sql);
    for (int i = 0; i < n; ++i) {
        bind(q, i);
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    q.finish();
    d.commit();
}

void makeEstate() {
    if (g_dir)
        return;
    g_dir = new QTemporaryDir();
    g_dir->setAutoRemove(!qEnvironmentVariableIsSet("ORV_BENCH_KEEP"));
    Installer::createInstallation(g_dir->path(), QString());
    Installer::AccountSpec spec;
    spec.number = kAccount;
    spec.shortName = QStringLiteral("Grande Tenuta");
    spec.username = QStringLiteral("demo");
    spec.password = QStringLiteral("demo1234");
    Installer::addAccount(g_dir->path(), spec);
    Installation::setCurrent(g_dir->path());
    ensureQueriesRegistered();
    DBData& d = DBData::instance();
    d.connect(DbRole::Account, Installer::accountDbParams());
    d.connect(DbRole::Reference, Installer::referenceDbParams());
    ConnectionParams mainP;
    mainP.path = Installation::current().resolve(QStringLiteral("db_clienti/%1/%1-main.fdb").arg(kAccount));
    d.connect(DbRole::Main, mainP);
    d.connect(DbRole::MainAux, mainP);
    schema::UpdateDatabaseSchema(kAccount);
    Session::current().accountUtente = kAccount;
    Clock::set(QDateTime(kToday, QTime(10, 0)));

    QElapsedTimer t;
    t.start();
    const int companies = 8, places = 20, farms = 100, crops = 3, varieties = 30;
    insertMany(QStringLiteral("INSERT INTO AZIENDA (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA, COLORE) "
                              "VALUES (?, ?, ?, ?, ?, 'PROPRIA', 'clGreen')"),
               companies, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(5000 + i); q.addBindValue(QStringLiteral("AZ%1").arg(i));
                   q.addBindValue(QStringLiteral("Azienda %1").arg(i)); q.addBindValue(QStringLiteral("AZ %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, CODICE, NOME, NOME_BREVE) VALUES (?, ?, ?, ?, ?)"),
               places, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(6000 + i); q.addBindValue(QStringLiteral("L%1").arg(i));
                   q.addBindValue(QStringLiteral("Luogo %1").arg(i)); q.addBindValue(QStringLiteral("LU %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO PODERE (ACCOUNT, ID, AZIENDA, LUOGO, CODICE, NOME) VALUES (?, ?, ?, ?, ?, ?)"),
               farms, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(7000 + i); q.addBindValue(5000 + i % companies);
                   q.addBindValue(6000 + i % places); q.addBindValue(QStringLiteral("P%1").arg(i));
                   q.addBindValue(QStringLiteral("Podere %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME, TRATTAMENTI) VALUES (?, ?, ?, 'TRUE')"),
               crops, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(8000 + i); q.addBindValue(QStringLiteral("COLTURA %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO VARIETA_COLTURA (ACCOUNT, ID, TIPO_COLTURA, NOME_VARIETA) VALUES (?, ?, ?, ?)"),
               varieties, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(8100 + i); q.addBindValue(8000 + i % crops);
                   q.addBindValue(QStringLiteral("VARIETA %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO APPEZZAMENTO (ACCOUNT, ID, AZIENDA, LUOGO, PODERE, CODICE, NOME, TIPO_COLTURA, "
                              "VARIETA_COLTURA, SUPERFICIE_CAT, SUPERFICIE_VITATA, N_CEPPI, DATA_ATTIVAZIONE, DATA_VENDITA) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kPlots, [&](QSqlQuery& q, int i) {
                   const int farm = i % farms;
                   q.addBindValue(kAccount); q.addBindValue(10000 + i); q.addBindValue(5000 + farm % companies);
                   q.addBindValue(6000 + farm % places); q.addBindValue(7000 + farm);
                   q.addBindValue(QStringLiteral("A%1").arg(i)); q.addBindValue(QStringLiteral("Appezzamento %1").arg(i));
                   q.addBindValue(8000 + i % crops); q.addBindValue(8100 + i % varieties);
                   q.addBindValue(QStringLiteral("5000.00")); q.addBindValue(QStringLiteral("4200.00"));
                   q.addBindValue(1800); q.addBindValue(QDate(2014, 1, 1));
                   q.addBindValue(i % 50 == 0 ? QVariant(QDate(2020, 6, 1)) : QVariant(QMetaType(QMetaType::QDate)));
               });
    insertMany(QStringLiteral("INSERT INTO TRATTAMENTI (ACCOUNT, ID, DATA, NOME, AZIENDA_ID, TIPO_COLTURA, SUPERFICIE, "
                              "QTA_TOT, COSTO_TOTALE, NOME_LUOGHI, NOME_PRODOTTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kTreatments, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(100000 + i);
                   q.addBindValue(kToday.addDays(-(i % 3650))); q.addBindValue(QStringLiteral("TRATTAMENTO %1").arg(i / 20));
                   q.addBindValue(5000 + i % companies); q.addBindValue(8000 + i % crops);
                   q.addBindValue(QStringLiteral("42000.00")); q.addBindValue(QStringLiteral("12.500"));
                   q.addBindValue(QStringLiteral("85.250")); q.addBindValue(QStringLiteral("LU %1").arg(i % places));
                   q.addBindValue(QStringLiteral("PRODOTTO %1").arg(i % 40));
               });
    insertMany(QStringLiteral("INSERT INTO UTENTE (ID, EMAIL, NOME) VALUES (?, ?, ?)"), 10, [](QSqlQuery& q, int i) {
        q.addBindValue(9000 + i); q.addBindValue(QStringLiteral("u%1@example.org").arg(i));
        q.addBindValue(QStringLiteral("UTENTE %1").arg(i));
    });
    insertMany(QStringLiteral("INSERT INTO EVENTO (ACCOUNT, ID, DATA_EVENTO, TIPO_EVENTO, UTENTE, MITTENTE, MOLTIPLICATORE, "
                              "LUOGO, NOTE, QUANTITA) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
               kEvents, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(200000 + i);
                   q.addBindValue(QDateTime(kToday.addDays(-(i % 3650)), QTime(7 + i % 10, i % 60)));
                   q.addBindValue(i % 7 == 0 ? 701 : 905); q.addBindValue(9000 + i % 10); q.addBindValue(9000 + i % 10);
                   q.addBindValue(6000 + i % places); q.addBindValue(QStringLiteral("nota evento %1").arg(i));
                   q.addBindValue(QStringLiteral("3.000"));
               });
    insertMany(QStringLiteral("INSERT INTO ANACLIFOR (ACCOUNT, ID, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) "
                              "VALUES (?, ?, ?, ?, ?, 'FORNITORE')"),
               200, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(300000 + i); q.addBindValue(QStringLiteral("F%1").arg(i));
                   q.addBindValue(QStringLiteral("Fornitore %1").arg(i)); q.addBindValue(QStringLiteral("FOR %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO DOCUMENTI_GEST (ACCOUNT, ID, NUMERO_DOC_INTERNO, TIPO_DOC, AZIENDA, ANNO, DATA_DOC, "
                              "NUMERO_DOC, CLI_FOR, QUANTITA_ART, IMPORTO_E_IMPOSTA_ART, DESCRIZIONE_ART, AZIONE) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kDocuments, [&](QSqlQuery& q, int i) {
                   const QDate day = kToday.addDays(-(i % 3650));
                   q.addBindValue(kAccount); q.addBindValue(400000 + i); q.addBindValue(QStringLiteral("D%1").arg(i / 4));
                   q.addBindValue(i % 3 ? QStringLiteral("FATTURA FOR") : QStringLiteral("DDT"));
                   q.addBindValue(5000 + i % companies); q.addBindValue(day.year()); q.addBindValue(day);
                   q.addBindValue(i / 4); q.addBindValue(300000 + i % 200); q.addBindValue(QStringLiteral("4.000"));
                   q.addBindValue(QStringLiteral("122.0000")); q.addBindValue(QStringLiteral("Riga %1").arg(i));
                   q.addBindValue(QStringLiteral("+ CARICO"));
               });
    std::fprintf(stderr, "Tenuta generata in %.1f s: %d appezzamenti, %d trattamenti, %d eventi, %d righe documento\n",
                 t.elapsed() / 1000.0, kPlots, kTreatments, kEvents, kDocuments);
}

// Opens the named query (first screen: one batch) and, for comparison, the
// same statement with the same values through a plain QSqlQuery fetching
// the same number of rows.
void openRegister(benchmark::State& state, const char* name, const QVariantMap& params) {
    makeEstate();
    NamedQuery& q = MDBData().query(QString::fromLatin1(name));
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

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir fb;
    firebird::prepareEnvironment(fb.path());
    QApplication app(argc, argv);
    Prompter::install(std::make_shared<ScriptedPrompter>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBData::shutdown();
    delete g_dir;
    return 0;
}
