// The large estate's generation, area by area, on a fresh installation: the
// land and the registries it stands on, then the two areas that write the
// most rows (monitoring's events and deadlines, the workforce's hours and
// contractor works), each timed, written as the benchmarks' template writes
// them. Beside them the floor: the same rows copied into the same tables of
// a second account's database through one prepared raw statement per table
// in one transaction (the rows are read ahead in blocks, outside the clock).
// ORV_BENCH_FORCED_WRITES=1 generates with the engine's flush at every page
// write, as a new database has it.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "data/FirebirdAdmin.h"
#include "estate/LandEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

ConnectionParams mainOf(int account) {
    ConnectionParams p;
    p.path = Installation::current().resolve(QStringLiteral("db_clienti/%1/%1-main.fdb").arg(account));
    return p;
}

// The columns of a table that a row can be given (not the computed ones),
// from the engine's catalogue.
QStringList writableColumns(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$COMPUTED_BLR IS NULL "
                             "ORDER BY RF.RDB$FIELD_POSITION"));
    q.addBindValue(table);
    if (!q.exec())
        throw DbError(q.lastError().text());
    QStringList cols;
    while (q.next()) {
        const QString c = q.value(0).toString();
        if (!db::isIdentifier(c))
            throw DbError(QStringLiteral("Nome non valido: ") + c);
        cols << c;
    }
    return cols;
}

// Copies the estate account's rows of table into the floor database with
// one prepared insert in the floor's open transaction; the seconds spent
// inserting, and the rows.
double copyRows(const QSqlDatabase& from, const QSqlDatabase& to, const QString& table, int& rows) {
    const QStringList cols = writableColumns(from, table);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery read(from);
    read.setForwardOnly(true);
    read.setNumericalPrecisionPolicy(QSql::HighPrecision);
    read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE ACCOUNT = ? ORDER BY ID").arg(cols.join(QStringLiteral(", ")), table));
    read.addBindValue(kAccount);
    if (!read.exec())
        throw DbError(read.lastError().text());
    QSqlQuery ins(to);
    if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        throw DbError(ins.lastError().text());
    QElapsedTimer clock;
    qint64 ns = 0;
    rows = 0;
    bool more = true;
    while (more) {
        QList<QVariantList> block;
        while (block.size() < 20000 && (more = read.next())) {
            QVariantList v;
            for (int c = 0; c < cols.size(); ++c)
                v << read.value(c);
            block << v;
        }
        clock.start();
        for (const QVariantList& v : block) {
            for (const QVariant& x : v)
                ins.addBindValue(x);
            if (!ins.exec())
                throw DbError(table + QStringLiteral(": ") + ins.lastError().text());
        }
        ns += clock.nsecsElapsed();
        rows += int(block.size());
    }
    return ns / 1e9;
}

void BM_EstateGeneration(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString folder = dir.path();
        Installer::createInstallation(folder, QString());
        Installer::AccountSpec acct;
        acct.number = kAccount;
        acct.shortName = QStringLiteral("Grande Tenuta");
        acct.username = QStringLiteral("demo");
        acct.password = QStringLiteral("demo1234");
        Installer::addAccount(folder, acct);
        Installation::setCurrent(folder);
        const ConnectionParams estateDb = mainOf(kAccount);
        const bool forced = qEnvironmentVariableIntValue("ORV_BENCH_FORCED_WRITES") == 1;
        firebird::setForcedWrites(estateDb, forced);
        connectEstate(folder);
        estate::Writer w(kAccount);
        estate::Estate e(w, estate::EstateSize::Large, kToday);
        QElapsedTimer t;
        t.start();
        estate::land::build(e);
        estate::registries::build(e);
        std::fprintf(stderr, "  Terreni e anagrafiche: %.1f s\n", t.elapsed() / 1000.0);
        // The floor's database: the estate as the two areas find it.
        DBData::shutdown();
        ConnectionParams floorP;
        floorP.path = QDir(folder).filePath(QStringLiteral("pavimento.fdb"));
        if (!QFile::copy(estateDb.path, floorP.path))
            throw DbError(QStringLiteral("Copia non riuscita: ") + floorP.path);
        connectEstate(folder);
        t.restart();
        t.restart();
        estate::monitoring::build(e);
        const double monitoring = t.elapsed() / 1000.0;
        std::fprintf(stderr, "  Monitoraggio: %.1f s\n", monitoring);
        t.restart();
        estate::workforce::build(e);
        const double workforce = t.elapsed() / 1000.0;
        std::fprintf(stderr, "  Personale: %.1f s\n", workforce);

        double floorMonitoring = 0, floorWorkforce = 0;
        QSqlDatabase floorDb = db::open(QStringLiteral("bench_floor"), floorP);
        db::inTransaction(floorDb, [&] {
            for (const char* table : {"EVENTO", "ALERT", "ORE_OPERATORI", "LAVORAZIONI"}) {
                int rows = 0;
                const double s = copyRows(MDBData().database(DbRole::Main), floorDb, QString::fromLatin1(table), rows);
                std::fprintf(stderr, "  pavimento %s: %d righe in %.1f s\n", table, rows, s);
                (table[0] == 'E' || table[0] == 'A' ? floorMonitoring : floorWorkforce) += s;
            }
        });
        std::fprintf(stderr, "Monitoraggio %.1f s, pavimento %.1f s, rapporto %.2f\n", monitoring, floorMonitoring,
                     monitoring / floorMonitoring);
        std::fprintf(stderr, "Personale %.1f s, pavimento %.1f s, rapporto %.2f\n", workforce, floorWorkforce,
                     workforce / floorWorkforce);
        state.counters["monitoraggio_s"] = monitoring;
        state.counters["monitoraggio_pavimento_s"] = floorMonitoring;
        state.counters["personale_s"] = workforce;
        state.counters["personale_pavimento_s"] = floorWorkforce;
        floorDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_floor"));
        DBData::shutdown();
    }
}
BENCHMARK(BM_EstateGeneration)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace ORV_FILE_NS
} // namespace
