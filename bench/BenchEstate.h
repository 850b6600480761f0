#pragma once
// The large generated estate for the benchmarks: ten years of a big farm,
// written by the areas' estate builders (the same ones that write the demo
// and the tests' fixtures) into a throw-away installation. makeEstate()
// copies it from a template built once per machine and leaves the data
// module connected to it, today fixed at kToday. The figures below are the builders' large sizes.
#include "base/Clock.h"
#include "base/Installation.h"
#include "install/Installer.h"
#include "install/Connect.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/FirebirdAdmin.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"
#include "estate/Estate.h"
#include "estate/EstateSteps.h"
#include "toolkit/AreaRegistry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDate>
#include <QHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <functional>

namespace orv::benchestate {

inline constexpr int kAccount = 100;
inline constexpr int kPlots = 2000;
inline constexpr int kPlaces = 200;
inline constexpr int kFarms = 800;
inline constexpr int kRowPieces = 40000;     // vine-row pieces, 20 a plot
inline constexpr int kTreatments = 100000;   // ten years, 10000 rows a year
inline constexpr int kEvents = 500000;
inline constexpr int kDocuments = 203000;   // purchases, sales and the workshop's invoices
inline const QDate kToday(2024, 5, 15);

// A statement run by the raw engine with its values bound, read forward with
// exact decimals: what every floor reads through. A failure is told on the
// error stream (the comparison that follows then finds the difference).
inline QSqlQuery rawQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
    return q;
}

// Runs a statement with the raw engine, reading every value of at most rows
// rows (all of them when rows < 0), as the floor the program's own reads are
// measured against; the rows read.
inline int readRawRows(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds, int rows) {
    QSqlQuery q = rawQuery(db, sql, binds);
    const int columns = q.record().count();
    int n = 0;
    while ((rows < 0 || n < rows) && q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

// A statement read to its end.
inline void readRaw(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) {
    readRawRows(db, sql, binds, -1);
}

inline QTemporaryDir* g_dir = nullptr;

// Connects the data module to the estate's installation in folder.
inline void connectEstate(const QString& folder) {
    Installation::setCurrent(folder);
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
}

// Writes the large estate into a new installation in folder.
inline void buildEstate(const QString& folder) {
    Installer::createInstallation(folder, QString());
    Installer::AccountSpec acct;
    acct.number = kAccount;
    acct.shortName = QStringLiteral("Grande Tenuta");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    Installer::addAccount(folder, acct);
    // A new database flushes every page it writes at once: over a million
    // rows that is most of the generation. The estate is written with the
    // flushes left to the system and the commits, and handed to the
    // benchmarks as a new database is (flushing again).
    Installation::setCurrent(folder);
    ConnectionParams mainP;
    mainP.path = Installation::current().resolve(QStringLiteral("db_clienti/%1/%1-main.fdb").arg(kAccount));
    firebird::setForcedWrites(mainP, false);
    connectEstate(folder);
    QElapsedTimer t;
    t.start();
    estate::Writer w(kAccount);
    // Each area's share of the generation, on stderr.
    QElapsedTimer stepClock;
    QString stepName;
    const auto stepDone = [&] {
        if (!stepName.isEmpty())
            std::fprintf(stderr, "  %s: %.1f s\n", qPrintable(stepName), stepClock.elapsed() / 1000.0);
    };
    estate::buildEstate(w, estate::EstateSize::Large, kToday, [&](const QString& step) {
        stepDone();
        stepName = step;
        stepClock.restart();
    });
    stepDone();
    std::fprintf(stderr, "Tenuta generata in %.1f s: %d luoghi, %d poderi, %d appezzamenti, %d pezzi di filare, "
                 "%d trattamenti, %d eventi, %d righe documento (e le altre aree)\n",
                 t.elapsed() / 1000.0, kPlaces, kFarms, kPlots, kRowPieces, kTreatments, kEvents, kDocuments);
    DBData::shutdown();
    firebird::setForcedWrites(mainP, true);
}

inline void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        if (QFileInfo(src).isSymLink())
            continue;
        const QString rel = QDir(from).relativeFilePath(src);
        if (rel.startsWith(QStringLiteral("firebird/")) || rel.startsWith(QStringLiteral("Tmp/")) ||
            rel == QLatin1String("READY"))
            continue;
        const QString dst = QDir(to).filePath(rel);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}

// The estate's template: built once per machine and kept while the libraries
// that write it stay the same (their contents name the folder), shared by
// every benchmark program; `use` is given its folder under the cache's lock,
// so that no other benchmark removes it meanwhile. The templates of other
// builds (another work tree, an earlier build) stay while they are among the
// three last used, so that two trees do not make each other's again.
// ORV_BENCH_CACHE chooses the cache folder.
inline void withEstateTemplate(const std::function<void(const QString&)>& use) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& lib : QStringLiteral(ORV_BENCH_ESTATE_LIBS).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QFile f(lib);
        if (f.open(QIODevice::ReadOnly))
            h.addData(&f);
    }
    QString root = qEnvironmentVariable("ORV_BENCH_CACHE");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvantia-bench");
    QDir dir(root);
    dir.mkpath(QStringLiteral("."));
    const QString name = QStringLiteral("tenuta-") + QString::fromLatin1(h.result().toHex().left(16));
    const QString folder = dir.filePath(name);
    QLockFile lock(dir.filePath(QStringLiteral("tenuta.lock")));
    lock.setStaleLockTime(0);
    lock.lock();
    const QString ready = QDir(folder).filePath(QStringLiteral("READY"));
    if (!QFile::exists(ready)) {
        QDir(folder).removeRecursively();   // a build that stopped part-way
        // The least recently used of the others go, two of them staying.
        QFileInfoList others = dir.entryInfoList({QStringLiteral("tenuta-*")}, QDir::Dirs);
        std::sort(others.begin(), others.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return QFileInfo(QDir(a.filePath()).filePath(QStringLiteral("READY"))).lastModified() >
                   QFileInfo(QDir(b.filePath()).filePath(QStringLiteral("READY"))).lastModified();
        });
        for (int i = 2; i < others.size(); ++i)
            QDir(others[i].filePath()).removeRecursively();
        buildEstate(folder);
    }
    {
        QFile mark(ready);   // written again: the template's last use
        mark.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    use(folder);
    lock.unlock();
}

// The estate for this process: a copy of the template, connected.
inline void makeEstate() {
    if (g_dir)
        return;
    QElapsedTimer t;
    t.start();
    g_dir = new QTemporaryDir();
    g_dir->setAutoRemove(!qEnvironmentVariableIsSet("ORV_BENCH_KEEP"));
    QString folder;
    withEstateTemplate([&](const QString& from) {
        folder = from;
        copyTree(from, g_dir->path());
    });
    connectEstate(g_dir->path());
    std::fprintf(stderr, "Tenuta pronta in %.1f s (modello %s)\n", t.elapsed() / 1000.0, qPrintable(folder));
}

// The first call registers the areas a benchmark needs, as the program's
// main does (the registry lives to the end of the program), and makes the
// estate; it gives true, so that the caller adds its own preparations. Later
// calls do nothing and give false.
inline bool prepareEstate(const std::function<void(AreaRegistry&)>& registerAreas) {
    static AreaRegistry* areas = nullptr;
    if (areas)
        return false;
    areas = new AreaRegistry;
    registerAreas(*areas);
    makeEstate();
    return true;
}

// Counts the statements sent to the databases while it lives.
// With ORV_BENCH_TRACE set it also tells on stderr, when it goes, the time
// from each statement to the next by the statement's first words.
class CountStatements {
public:
    CountStatements() {
        m_timed = qEnvironmentVariableIsSet("ORV_BENCH_TRACE");
        m_step.start();
        db::setStatementTrace([this](const QString&, const QString& sql, const QVariantMap&) {
            ++count;
            if (m_timed) {
                auto& s = m_spent[m_last];
                ++s.first;
                s.second += m_step.nsecsElapsed();
                m_step.restart();
                m_last = sql.left(60);
            }
        });
    }
    ~CountStatements() {
        db::setStatementTrace({});
        if (!m_timed)
            return;
        m_spent[m_last].second += m_step.nsecsElapsed();
        for (const auto& [what, s] : m_spent)
            std::fprintf(stderr, "%9.1f ms %6d x %s\n", s.second / 1e6, s.first, qPrintable(what));
    }
    CountStatements(const CountStatements&) = delete;
    CountStatements& operator=(const CountStatements&) = delete;
    int count = 0;

private:
    bool m_timed = false;
    QElapsedTimer m_step;
    QString m_last = QStringLiteral("(inizio)");
    std::map<QString, std::pair<int, qint64>> m_spent;
};

// The statements sent while it lives, with their connections and values.
struct TracedStatement {
    QString connection, sql;
    QVariantMap binds;
};
class TraceStatements {
public:
    TraceStatements() {
        db::setStatementTrace([this](const QString& c, const QString& sql, const QVariantMap& b) {
            list << TracedStatement{c, sql, b};
        });
    }
    ~TraceStatements() { db::setStatementTrace({}); }
    TraceStatements(const TraceStatements&) = delete;
    TraceStatements& operator=(const TraceStatements&) = delete;
    QList<TracedStatement> list;
};

// The raw engine running the same statements with the same values, every
// row read to its end, in one transaction per connection that is rolled
// back; the nanoseconds it took.
inline qint64 replayRaw(const QList<TracedStatement>& list) {
    QElapsedTimer t;
    t.start();
    QHash<QString, QSqlDatabase> used;
    for (const TracedStatement& s : list) {
        if (!used.contains(s.connection)) {
            QSqlDatabase db = QSqlDatabase::database(s.connection, false);
            if (!db.isValid() || !db.isOpen())
                continue;
            db.transaction();
            used.insert(s.connection, db);
        }
        readRaw(used.value(s.connection), s.sql, s.binds);
    }
    for (QSqlDatabase& db : used)
        db.rollback();
    return t.nsecsElapsed();
}

// One round of a routine beside the raw engine: the routine timed with its
// statements traced, then the same statements through replayRaw.
struct TracedRound {
    qint64 namedNs = 0, rawNs = 0;
    int statements = 0;
};
inline TracedRound tracedRound(const std::function<void()>& routine) {
    TracedRound r;
    QList<TracedStatement> sent;
    {
        TraceStatements traced;
        QElapsedTimer t;
        t.start();
        routine();
        r.namedNs = t.nsecsElapsed();
        sent = traced.list;
    }
    r.statements = int(sent.size());
    r.rawNs = replayRaw(sent);
    return r;
}

// One value of a statement over the estate's account (bound as :A).
inline QVariant scalar(const QString& sql) { return MDBData().scalar(DbRole::Main, sql, {{"A", kAccount}}); }

// Runs a statement with the raw engine as far as the rows a screen shows
// (all of them when rows is 0), reading every value; the rows read.
inline int rawFirst(const QString& sql, const QVariantMap& binds, int rows) {
    return readRawRows(MDBData().main(), sql, binds, rows <= 0 ? -1 : rows);
}

} // namespace orv::benchestate
