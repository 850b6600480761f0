#pragma once
// The large generated estate for the benchmarks: ten years of a big farm,
// written by the areas' estate builders (the same ones that write the demo
// and the tests' fixtures) into a throw-away installation. makeEstate()
// builds it once per process and leaves the data module connected to it,
// today fixed at kToday. The figures below are the builders' large sizes.
#include "base/Clock.h"
#include "base/Installation.h"
#include "install/Installer.h"
#include "install/Connect.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"
#include "estate/Estate.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace orv::benchestate {

inline constexpr int kAccount = 100;
inline constexpr int kPlots = 2000;
inline constexpr int kPlaces = 200;
inline constexpr int kFarms = 800;
inline constexpr int kRowPieces = 40000;     // vine-row pieces, 20 a plot
inline constexpr int kTreatments = 100000;   // ten years, 10000 rows a year
inline constexpr int kEvents = 500000;
inline constexpr int kDocuments = 50000;
inline const QDate kToday(2024, 5, 15);

inline QTemporaryDir* g_dir = nullptr;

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
    estate::Writer w(kAccount);
    estate::buildEstate(w, estate::EstateSize::Large, kToday);
    std::fprintf(stderr, "Tenuta generata in %.1f s: %d luoghi, %d poderi, %d appezzamenti, %d pezzi di filare, "
                 "%d trattamenti, %d eventi, %d righe documento (e le altre aree)\n",
                 t.elapsed() / 1000.0, kPlaces, kFarms, kPlots, kRowPieces, kTreatments, kEvents, kDocuments);
}

// One value of a statement over the estate's account (bound as :A).
inline QVariant scalar(const QString& sql) { return MDBData().scalar(DbRole::Main, sql, {{"A", kAccount}}); }

// Runs a statement with the raw engine as far as the rows a screen shows
// (all of them when rows is 0), reading every value; the rows read.
inline int rawFirst(const QString& sql, const QVariantMap& binds, int rows) {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    q.exec();
    const int columns = q.record().count();
    int n = 0;
    while ((rows <= 0 || n < rows) && q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

} // namespace orv::benchestate
