// Start-up to the ready main window on a demo installation and on the large
// estate (there beside the raw engine running the start-up's own statements:
// not a floor, so no floor ratio), and the full schema upgrade of a new main
// database.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "install/Installer.h"
#include "core/LoginLogic.h"
#include "core/MainMenu.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

QTemporaryDir* g_demo = nullptr;

void makeDemo() {
    if (g_demo)
        return;
    g_demo = new QTemporaryDir();
    Installer::createInstallation(g_demo->path(),
                                  QStringLiteral(ORV_DATA_DIR "/comuni/ANPR_archivio_comuni.csv"));
    Installer::AccountSpec acct;
    acct.number = 100;
    acct.shortName = QStringLiteral("Azienda Agricola Demo");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    Installer::addAccount(g_demo->path(), acct);
    // A pristine base main database, copied before each upgrade run.
    QFile::copy(QDir(g_demo->path()).filePath(QStringLiteral("db_clienti/100/100-main.fdb")),
                QDir(g_demo->path()).filePath(QStringLiteral("base-main.fdb")));
}

class BenchView : public StartupView {
public:
    explicit BenchView(MainMenu* m) : menu(m) {}
    MainMenu* menu;
    void progress(const QString&, int) override {}
    bool runLogin() override { return LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")); }
    void setServerLabel(const QString& t) override { menu->setServerLabel(t); }
    void setupTiles() override { menu->AbilitaModuli(); }
};

void BM_StartupToMainWindow(benchmark::State& state) {
    makeDemo();
    for (auto _ : state) {
        DBData::shutdown();
        Session::reset();
        Installation::setCurrent(g_demo->path());
        MainMenu menu;
        BenchView view(&menu);
        Startup s(view);
        if (!s.run({}))
            state.SkipWithError("start-up non riuscito");
        QObject::connect(&menu, &MainMenu::firstShown, &menu, [&] { s.firstShow(); });
        benchestate::showAndSettle(menu);
        menu.close();
    }
    DBData::shutdown();
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupGrandeTenuta(benchmark::State& state) {
    benchestate::makeEstate();
    const QString folder = benchestate::g_dir->path();
    qint64 namedNs = 0, rawNs = 0;
    int rounds = 0, statements = 0;
    for (auto _ : state) {
        DBData::shutdown();
        Session::reset();
        Installation::setCurrent(folder);
        QList<benchestate::TracedStatement> sent;
        QElapsedTimer t;
        {
            benchestate::TraceStatements traced;
            t.start();
            MainMenu menu;
            BenchView view(&menu);
            Startup s(view);
            if (!s.run({}))
                state.SkipWithError("start-up non riuscito");
            QObject::connect(&menu, &MainMenu::firstShown, &menu, [&] { s.firstShow(); });
            benchestate::showAndSettle(menu);
            namedNs += t.nsecsElapsed();
            sent = traced.list;
            statements = int(sent.size());
            rawNs += benchestate::replayRaw(sent);
            menu.close();
        }
        ++rounds;
    }
    // Beside the raw engine running the start-up's own statements: no floor
    // of its own, so no floor ratio.
    state.counters["istruzioni"] = statements;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
    DBData::shutdown();
}
BENCHMARK(BM_StartupGrandeTenuta)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullUpgradeOfNewMainDatabase(benchmark::State& state) {
    makeDemo();
    Installation::setCurrent(g_demo->path());
    const QString base = QDir(g_demo->path()).filePath(QStringLiteral("base-main.fdb"));
    const QString work = QDir(g_demo->path()).filePath(QStringLiteral("upgrade-run.fdb"));
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DBData::shutdown();
        QFile::remove(work);
        QFile::copy(base, work);
        ConnectionParams p;
        p.path = work;
        DBData::instance().connect(DbRole::Main, p);
        DBData::instance().connect(DbRole::Reference, Installer::referenceDbParams());
        state.ResumeTiming();
        schema::SchemaUpgrade up(DBData::instance().main(), 100, DBData::instance().reference());
        up.run();
        version = up.currentVersion;
    }
    state.counters["versione"] = version;
    DBData::shutdown();
}
BENCHMARK(BM_FullUpgradeOfNewMainDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

ORV_BENCH_AT_EXIT([] { delete g_demo; });

} // namespace ORV_FILE_NS
} // namespace
