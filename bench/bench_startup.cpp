// Start-up to the ready main window on a demo installation and on the large
// estate (there beside its floor in turns: the account read once by its user
// name, its options once and the dashboard's own floor, each database
// attached; the window's title, labels and dashboard compared), and the full
// schema upgrade of a new main database.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"
#include "DashboardFloor.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "install/Installer.h"
#include "core/LoginLogic.h"
#include "core/MainMenu.h"
#include "core/Dashboard.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/FirebirdAdmin.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/files/Files.h"
#include "toolkit/options/Options.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

// The main window shown and settled as the user waits for it: its first
// show, then the dashboard's panels, which it refreshes a moment after (when
// the dashboard is on), drawn.
void showMainWindow(MainMenu& menu) {
    benchestate::showAndSettle(menu);
    while (menu.dashboard->statisticsPending()) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    benchestate::settle();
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
        showMainWindow(menu);
        menu.close();
    }
    DBData::shutdown();
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the main window shows once shown and settled: its title, the server
// and version labels, then the dashboard (its figures' labels, text boxes and
// charts).
QStringList mainWindowShown(MainMenu& menu) {
    QStringList out{QStringLiteral("titolo=") + menu.windowTitle(), QStringLiteral("server=") + menu.lbServer->text(),
                    QStringLiteral("versione=") + menu.lbVersion->text()};
    return out << benchestate::dashboardShown(*menu.dashboard);
}

// The start-up's floor: the least statements that give the main window's
// answer on the large estate, each database attached as the start-up
// attaches it. The account by its user name (the password checked, the row
// the title and the server label are made of), the account's options once
// (the dashboard's switch and the browser's name for this computer), then the
// dashboard's figures by its own floor; what the window shows written from
// them as the window writes it. Gives its statements.
int startupFloor(QStringList& shown) {
    using benchestate::Figures;
    int statements = 0;
    auto run = [&](QSqlQuery& q) {
        if (!q.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
        ++statements;
    };
    const QString accName = QStringLiteral("pavimento_account"), mainName = QStringLiteral("pavimento_main");
    QSqlDatabase acc = db::open(accName, Installer::accountDbParams());
    QVariantMap row;
    {
        QSqlQuery q(acc);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT COD_ACCOUNT, PASSWD, NOME_BREVE, PROTOCOL, DB_MAIN_SERVER, DB_STORAGE_SERVER, "
                                 "DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, PORTA_SERVER_DB FROM ACCOUNT "
                                 "WHERE USERNAME = :U"));
        q.bindValue(QStringLiteral(":U"), QStringLiteral("demo"));
        run(q);
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
    }
    if (!crypto::verifyPassword(QStringLiteral("demo1234"), row.value(QStringLiteral("PASSWD")).toString()))
        shown << QStringLiteral("accesso negato");
    const int account = row.value(QStringLiteral("COD_ACCOUNT")).toInt();
    const QString protocol = row.value(QStringLiteral("PROTOCOL")).toString().trimmed();
    ConnectionParams mp;
    mp.protocol = protocol;
    mp.host = protocol == QLatin1String("Local") ? QString() : row.value(QStringLiteral("DB_MAIN_SERVER")).toString().trimmed();
    mp.port = row.value(QStringLiteral("PORTA_SERVER_DB")).toString().toInt() > 0
                  ? row.value(QStringLiteral("PORTA_SERVER_DB")).toString().toInt()
                  : 3050;
    mp.user = row.value(QStringLiteral("DB_MAIN_USERNAME")).toString();
    mp.password = row.value(QStringLiteral("DB_MAIN_PASSWORD")).toString();
    mp.path = mp.embedded() ? Installation::current().resolve(row.value(QStringLiteral("DB_MAIN_PATH")).toString())
                            : row.value(QStringLiteral("DB_MAIN_PATH")).toString();
    QSqlDatabase main = db::open(mainName, mp);
    // The account's options, this computer's before the account's own.
    const QString pc = Options::GetComputerNetName();
    QHash<QString, QString> forPc, forAccount;
    {
        QSqlQuery q(main);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT PARAM_NAME, PC_NAME, PARAM_VALUE FROM OPZIONI WHERE ACCOUNT = :A "
                                 "AND (PC_NAME IS NULL OR PC_NAME = :PC) ORDER BY PC_NAME NULLS FIRST, ID"));
        q.bindValue(QStringLiteral(":A"), account);
        q.bindValue(QStringLiteral(":PC"), pc);
        run(q);
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!q.value(1).isNull() && !forPc.contains(name))
                forPc.insert(name, q.value(2).toString());
            if (!forAccount.contains(name))
                forAccount.insert(name, q.value(2).toString());
        }
    }
    const QString browser = forPc.value(QStringLiteral("WebNavigator"), QStringLiteral("EXPLORER"));
    const bool on = forPc.value(QStringLiteral("AttivaStatistiche"), QStringLiteral("TRUE")) == QLatin1String("TRUE");
    shown.prepend(QStringLiteral("versione=") + FileVersion() + QStringLiteral(" - ") + browser);
    shown.prepend(QStringLiteral("server=") +
                  Startup::serverLabelFor(protocol, row.value(QStringLiteral("DB_MAIN_SERVER")).toString(),
                                          row.value(QStringLiteral("DB_STORAGE_SERVER")).toString()));
    shown.prepend(QStringLiteral("titolo=ORVANTIA ACCOUNT CONNECTED ") + QString::number(account) +
                  QStringLiteral(" - ") + row.value(QStringLiteral("NOME_BREVE")).toString());
    if (on) {
        DashContext c;
        c.db = main;
        c.writeDb = main;
        c.account = account;
        c.year = benchestate::kToday.year();
        c.planned = true;
        c.today = benchestate::kToday;
        Figures f;
        benchestate::Floor floor(c);
        statements += floor.run(f);
        shown << benchestate::floorShown(f, floor.balance());
    }
    acc = QSqlDatabase();
    main = QSqlDatabase();
    db::close(mainName);
    db::close(accName);
    return statements;
}

// The start-up on the large estate, from the account database's attachment
// to the main window shown and settled with its dashboard drawn, beside its
// floor in turns; the two answers compared line by line.
void BM_StartupGrandeTenuta(benchmark::State& state) {
    benchestate::makeEstate();
    const QString folder = benchestate::g_dir->path();
    std::vector<double> programMs, floorMs, ratios;
    int statements = 0, floorStatements = 0, mismatches = 0;
    QStringList programma, pavimento;
    // One turn of the program: its time, its statements and what it shows.
    auto programTurn = [&] {
        DBData::shutdown();
        Session::reset();
        Installation::setCurrent(folder);
        QElapsedTimer t;
        qint64 ns = 0;
        {
            benchestate::CountStatements counted;
            t.start();
            MainMenu menu;
            BenchView view(&menu);
            Startup s(view);
            if (!s.run({}))
                state.SkipWithError("start-up non riuscito");
            QObject::connect(&menu, &MainMenu::firstShown, &menu, [&] { s.firstShow(); });
            showMainWindow(menu);
            ns = t.nsecsElapsed();
            statements = counted.count;
            programma = mainWindowShown(menu);
            menu.close();
        }
        return ns / 1e6;
    };
    auto floorTurn = [&] {
        DBData::shutdown();
        Session::reset();
        Installation::setCurrent(folder);
        pavimento.clear();
        QElapsedTimer t;
        t.start();
        floorStatements = startupFloor(pavimento);
        return t.nsecsElapsed() / 1e6;
    };
    programTurn();   // both from an engine that has run each once
    floorTurn();
    bool floorFirst = false;
    for (auto _ : state) {
        double f = 0, p = 0;
        if (floorFirst)
            f = floorTurn();
        p = programTurn();
        if (!floorFirst)
            f = floorTurn();
        floorFirst = !floorFirst;
        state.SetIterationTime(p / 1e3);
        programMs.push_back(p);
        floorMs.push_back(f);
        ratios.push_back(f > 0 ? p / f : 0);
        mismatches = benchestate::differentLines(programma, pavimento);
        if (mismatches)
            break;
    }
    DBData::shutdown();
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) {
        state.counters["rapporto_min"] = ratios.front();
        state.counters["rapporto_max"] = ratios.back();
    }
    benchestate::floorFigures(state, benchestate::median(programMs), benchestate::median(floorMs), statements,
                              floorStatements, mismatches);
}
BENCHMARK(BM_StartupGrandeTenuta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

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
