#pragma once
// A large generated estate for the benchmarks: ten years of a big farm
// (companies, places, farms, plots, treatments, app events, suppliers and
// document rows) in a throw-away installation. makeEstate() builds it once
// per process and leaves the data module connected to it, today fixed at
// kToday.
#include "base/Clock.h"
#include "base/Installation.h"
#include "install/Installer.h"
#include "install/Connect.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/SqlHelpers.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace orv::benchestate {

inline constexpr int kAccount = 100;
inline constexpr int kPlots = 2000;
inline constexpr int kPlaces = 200;
inline constexpr int kFarms = 800;
inline constexpr int kRowPieces = 40000;     // vine-row pieces, 20 a plot
inline constexpr int kTreatments = 60000;    // ten years, about 6000 rows a year
inline constexpr int kEvents = 250000;
inline constexpr int kDocuments = 50000;
inline const QDate kToday(2024, 5, 15);

inline QTemporaryDir* g_dir = nullptr;

inline void insertMany(const QString& sql, int n, const std::function<void(QSqlQuery&, int)>& bind) {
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

inline void makeEstate() {
    if (g_dir)
        return;
    g_dir = new QTemporaryDir();
    g_dir->setAutoRemove(!qEnvironmentVariableIsSet("ORV_BENCH_KEEP"));
    Installer::createInstallation(g_dir->path(), QString());
    Installer::AccountSpec acct;
    acct.number = kAccount;
    acct.shortName = QStringLiteral("Grande Tenuta");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    Installer::addAccount(g_dir->path(), acct);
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
    const int companies = 8, places = kPlaces, farms = kFarms, crops = 3, varieties = 30;
    insertMany(QStringLiteral("INSERT INTO AZIENDA (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA, COLORE) "
                              "VALUES (?, ?, ?, ?, ?, 'PROPRIA', 'clGreen')"),
               companies, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(5000 + i); q.addBindValue(QStringLiteral("AZ%1").arg(i));
                   q.addBindValue(QStringLiteral("Azienda %1").arg(i)); q.addBindValue(QStringLiteral("AZ %1").arg(i));
               });
    insertMany(QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, LOCALITA, COD_NAZIONALE_COMUNE, "
                              "DATA_DISMISSIONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               places, [](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(6000 + i); q.addBindValue(QStringLiteral("L%1").arg(i));
                   q.addBindValue(QStringLiteral("Luogo %1").arg(i)); q.addBindValue(QStringLiteral("LU %1").arg(i));
                   q.addBindValue(QStringLiteral("Comune %1").arg(i % 12)); q.addBindValue(QStringLiteral("C%1").arg(i % 12));
                   q.addBindValue(i % 25 == 0 ? QVariant(QDate(2021, 1, 1)) : QVariant(QMetaType(QMetaType::QDate)));
               });
    insertMany(QStringLiteral("INSERT INTO PODERE (ACCOUNT, ID, AZIENDA, LUOGO, CODICE, NOME, TIPO_POSSESSO, "
                              "COD_NAZIONALE_COMUNE, DATA_VENDITA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               farms, [&](QSqlQuery& q, int i) {
                   q.addBindValue(kAccount); q.addBindValue(7000 + i); q.addBindValue(5000 + i % companies);
                   q.addBindValue(6000 + i % places); q.addBindValue(QStringLiteral("P%1").arg(i));
                   q.addBindValue(QStringLiteral("Podere %1").arg(i));
                   q.addBindValue(i % 3 ? QStringLiteral("PROPRIETA") : QStringLiteral("AFFITTO"));
                   q.addBindValue(QStringLiteral("C%1").arg((i % places) % 12));
                   q.addBindValue(i % 40 == 0 ? QVariant(QDate(2022, 1, 1)) : QVariant(QMetaType(QMetaType::QDate)));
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
                              "VARIETA_COLTURA, SUPERFICIE_CAT, SUPERFICIE_VITATA, N_CEPPI, DATA_ATTIVAZIONE, DATA_VENDITA, "
                              "VARIETA_SPECIFICA, LOCALITA, COD_NAZIONALE_COMUNE) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kPlots, [&](QSqlQuery& q, int i) {
                   const int farm = i % farms;
                   q.addBindValue(kAccount); q.addBindValue(10000 + i); q.addBindValue(5000 + farm % companies);
                   q.addBindValue(6000 + farm % places); q.addBindValue(7000 + farm);
                   q.addBindValue(QStringLiteral("A%1").arg(i)); q.addBindValue(QStringLiteral("Appezzamento %1").arg(i));
                   q.addBindValue(8000 + i % crops); q.addBindValue(8100 + i % varieties);
                   q.addBindValue(QStringLiteral("5000.00")); q.addBindValue(QStringLiteral("4200.00"));
                   q.addBindValue(1800); q.addBindValue(QDate(2014, 1, 1));
                   q.addBindValue(i % 50 == 0 ? QVariant(QDate(2020, 6, 1)) : QVariant(QMetaType(QMetaType::QDate)));
                   q.addBindValue(8100 + i % varieties);
                   q.addBindValue(QStringLiteral("Comune %1").arg((farm % places) % 12));
                   q.addBindValue(QStringLiteral("C%1").arg((farm % places) % 12));
               });
    // Vine rows: 20 pieces a plot, numbered across the place; every fifth
    // row continues in the next plot of the place as a second piece.
    insertMany(QStringLiteral("INSERT INTO SUBFILARE (ACCOUNT, ID, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, NF_LUOGO, "
                              "NF_APPEZZAMENTO, SUB, CODICE, NOME, MASTER, PIANTE, LUNGHEZZA, TIPO_COLTURA) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?)"),
               kRowPieces, [&](QSqlQuery& q, int i) {
                   const int plot = i / 20, n = i % 20, farm = plot % farms;
                   q.addBindValue(kAccount); q.addBindValue(500000 + i); q.addBindValue(5000 + farm % companies);
                   q.addBindValue(6000 + farm % places); q.addBindValue(7000 + farm); q.addBindValue(10000 + plot);
                   q.addBindValue(plot / places * 20 + n + 1); q.addBindValue(n + 1);
                   q.addBindValue(QStringLiteral("F%1").arg(i)); q.addBindValue(QStringLiteral("Filare %1").arg(n + 1));
                   q.addBindValue(n % 5 == 4 ? 0 : 1); q.addBindValue(90); q.addBindValue(QStringLiteral("110.00"));
                   q.addBindValue(8000 + plot % crops);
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
    std::fprintf(stderr, "Tenuta generata in %.1f s: %d luoghi, %d poderi, %d appezzamenti, %d pezzi di filare, "
                 "%d trattamenti, %d eventi, %d righe documento\n",
                 t.elapsed() / 1000.0, kPlaces, kFarms, kPlots, kRowPieces, kTreatments, kEvents, kDocuments);
}

} // namespace orv::benchestate
