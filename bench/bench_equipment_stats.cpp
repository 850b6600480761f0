// The equipment statistics on the large generated estate: the working hours
// and the maintenance costs of every machine, month by month over ten
// years, from the refresh button to the chart on screen, beside the raw
// engine running the same statements with the same values in one
// transaction.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "contractors/ContractorsArea.h"
#include "data/Db.h"
#include "land/LandArea.h"
#include "registries/EquipmentStatsTab.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/ListHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;

namespace {

void prepare() {
    static bool done = false;
    if (done)
        return;
    static AreaRegistry* areas = [] {
        auto* a = new AreaRegistry;
        land::registerLandArea(*a);
        registries::registerRegistriesArea(*a);
        contractors::registerContractorsArea(*a);
        return a;
    }();
    (void)areas;
    makeEstate();
    done = true;
}

struct Statement {
    QString sql;
    QVariantMap binds;
};

// Every statement of the main database, in order, with its values.
QList<Statement> g_trace;

// The same statements through the raw engine: reads fetched to their end,
// writes in one transaction committed at the end.
void replay(const QList<Statement>& statements) {
    QSqlDatabase db = MDBData().main();
    MDBData().startTransaction(DbRole::Main);
    for (const Statement& s : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(s.sql);
        for (auto it = s.binds.cbegin(); it != s.binds.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        q.exec();
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
    }
    MDBData().commit(DbRole::Main);
}

void BM_StatisticheAttrezzatureMese(benchmark::State& state) {
    prepare();
    const bool maintenance = state.range(0) == 1;
    registries::EquipmentStatsTab tab;
    tab.resize(1400, 900);
    tab.prepare();
    for (int i = 0; i < tab.clbTipoAtrST->count(); ++i)
        tab.clbTipoAtrST->item(i)->setCheckState(Qt::Checked);   // every machine of every type
    tab.fillClbAtrST();
    tab.rbMeseAtrST->setChecked(true);
    tab.dtpDaDataST->setDate(kToday.addYears(-10).addDays(1));
    tab.dtpADataST->setDate(kToday);
    tab.tsOreManutenzioni->setChecked(maintenance);
    const int machines = tab.clbAtrST->count();
    const QString main = MDBData().main().connectionName();
    qint64 namedNs = 0, rawNs = 0, rounds = 0;
    int bars = 0, statements = 0;
    for (auto _ : state) {
        g_trace.clear();
        db::setStatementTrace([&main](const QString& connection, const QString& sql, const QVariantMap& binds) {
            if (connection == main)
                g_trace << Statement{sql, binds};
        });
        QElapsedTimer t;
        t.start();
        tab.refreshChart();
        QCoreApplication::processEvents();   // the chart laid out and drawn
        const qint64 named = t.nsecsElapsed();
        db::setStatementTrace({});
        bars = int(tab.logic().rows().size());
        statements = int(g_trace.size());
        t.restart();
        replay(g_trace);
        const qint64 raw = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        namedNs += named;
        rawNs += raw;
        ++rounds;
    }
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
    state.counters["macchine"] = machines;
    state.counters["barre"] = bars;
    state.counters["istruzioni"] = statements;
    state.counters["grezzo_ms"] = rounds ? rawNs / 1e6 / rounds : 0;
    state.counters["rapporto"] = rawNs ? double(namedNs) / double(rawNs) : 0;
}

BENCHMARK(BM_StatisticheAttrezzatureMese)->Arg(1)->Arg(0)->ArgName("manutenzioni_ore")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
