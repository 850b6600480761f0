// The equipment statistics on the large generated estate: the working hours
// and the maintenance costs of every machine, month by month over ten
// years (and over one year), from the refresh button to the chart on
// screen, beside the raw engine running the same statements with the same
// values in one transaction, and beside the floor: the least work that gives
// the same bars, a few grouped reads written here and one prepared insert
// per bar in one transaction.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "contractors/ContractorsArea.h"
#include "data/Db.h"
#include "land/LandArea.h"
#include "registries/statistics/EquipmentStatsTab.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/sql/ListHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <map>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;

namespace {

void prepare() {
    prepareEstate([](AreaRegistry& a) {
        land::registerLandArea(a);
        registries::registerRegistriesArea(a);
        contractors::registerContractorsArea(a);
    });
}

// The floor: grouped reads by machine and month, then the bars written by
// one prepared insert in one transaction. Gives the bars written.
int floorBuild(bool maintenance, const QDate& from, const QDate& to, const QSet<qint64>& machines, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap range{{"ACC", kAccount}, {"DA", from}, {"A", to}};
    auto read = [&](const char* sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QString::fromLatin1(sql));
        for (auto it = range.cbegin(); it != range.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        q.exec();
        ++*statements;
        QList<QVariantList> rows;
        const int columns = q.record().count();   // once: record() asks the database
        while (q.next()) {
            if (!machines.contains(q.value(0).toLongLong()))
                continue;
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            rows << row;
        }
        return rows;
    };
    // machine -> (year, month) -> values
    std::map<qint64, std::map<std::pair<int, int>, QVariantList>> bars;
    // (Not "slots": Qt defines that word away.)
    auto keep = [&](const QList<QVariantList>& rows, int slot, int width) {
        for (const QVariantList& r : rows) {
            QVariantList& v = bars[r[0].toLongLong()][{r[1].toInt(), r[2].toInt()}];
            if (v.isEmpty())
                v = QVariantList(width);
            for (int c = 3; c < r.size(); ++c)
                v[slot + c - 3] = r[c];
        }
    };
    const char* surfaces =
        "SELECT g.ID, EXTRACT(YEAR FROM r.DATA), EXTRACT(MONTH FROM r.DATA), "
        "SUM(IIF(r.SUPERFICIE IS NULL AND r.TIPOLAVO <> 900, (SELECT SUM(p.SUPERFICIE_VITATA) "
        "FROM GETINTEGERLIST(r.APPEZZAMENTI_IDS) a JOIN APPEZZAMENTO p ON p.ID = a.ID AND p.ACCOUNT = r.ACCOUNT), NULL)), "
        "SUM(r.SUPERFICIE) FROM ORE_OPERATORI r LEFT JOIN GETINTEGERLIST(r.ATR_IDS) g ON 1 = 1 "
        "WHERE r.ACCOUNT = :ACC AND g.ID IS NOT NULL AND r.DATA >= :DA AND r.DATA <= :A GROUP BY 1, 2, 3";
    if (!maintenance) {
        keep(read("SELECT g.ID, EXTRACT(YEAR FROM r.DATA), EXTRACT(MONTH FROM r.DATA), "
                  "SUM(EXTRACT(HOUR FROM r.ORE_GIORNO_TOT) * 60 + EXTRACT(MINUTE FROM r.ORE_GIORNO_TOT)) "
                  "FROM ORE_OPERATORI r JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                  "LEFT JOIN GETINTEGERLIST(r.ATR_IDS) g ON 1 = 1 WHERE r.ACCOUNT = :ACC "
                  "AND tl.RICH_ATTREZZA = 'TRUE' AND g.ID IS NOT NULL AND r.DATA >= :DA AND r.DATA <= :A "
                  "GROUP BY 1, 2, 3"),
             0, 3);
        keep(read(surfaces), 1, 3);
    } else {
        keep(read("SELECT d.ATTREZZATURA, EXTRACT(YEAR FROM d.DATA_DOC), EXTRACT(MONTH FROM d.DATA_DOC), "
                  "SUM(IIF(d.TIPO_DOC = 'FATTURA FOR', d.IMPORTO_E_IMPOSTA_ART, -d.IMPORTO_E_IMPOSTA_ART)) "
                  "FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACC AND d.TIPO_DOC IN ('FATTURA FOR', 'NOTA CREDITO FOR') "
                  "AND d.ARTICOLO IN (902, 904, 908, 913) AND d.DATA_DOC >= :DA AND d.DATA_DOC <= :A "
                  "GROUP BY 1, 2, 3"),
             0, 6);
        keep(read("SELECT g.ID, EXTRACT(YEAR FROM r.DATA), EXTRACT(MONTH FROM r.DATA), SUM(r.COSTO_GG_ALL_TOT), "
                  "SUM(CAST(LEFT(r.ORE_GIORNO_ALL_TOT_S, POSITION(':' IN r.ORE_GIORNO_ALL_TOT_S) - 1) AS INTEGER) * 60 "
                  "+ CAST(SUBSTRING(r.ORE_GIORNO_ALL_TOT_S FROM POSITION(':' IN r.ORE_GIORNO_ALL_TOT_S) + 1) AS INTEGER)) "
                  "FROM ORE_OPERATORI r LEFT JOIN GETINTEGERLIST(r.ATR_IDS) g ON 1 = 1 WHERE r.ACCOUNT = :ACC "
                  "AND r.TIPOLAVO = 900 AND g.ID IS NOT NULL AND r.DATA >= :DA AND r.DATA <= :A GROUP BY 1, 2, 3"),
             1, 6);
        keep(read("SELECT g.ID, 0, 0, SUM(CAST(LEFT(r.ORE_GIORNO_ALL_TOT_S, POSITION(':' IN r.ORE_GIORNO_ALL_TOT_S) - 1) "
                  "AS INTEGER) * 60 + CAST(SUBSTRING(r.ORE_GIORNO_ALL_TOT_S FROM POSITION(':' IN r.ORE_GIORNO_ALL_TOT_S) + 1) "
                  "AS INTEGER)) FROM ORE_OPERATORI r JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                  "LEFT JOIN GETINTEGERLIST(r.ATR_IDS) g ON 1 = 1 WHERE r.ACCOUNT = :ACC AND tl.RICH_ATTREZZA = 'TRUE' "
                  "AND g.ID IS NOT NULL AND r.DATA >= :DA AND r.DATA <= :A GROUP BY 1, 2, 3"),
             3, 6);
        keep(read("SELECT g.ID, 0, 0, SUM(IIF(r.SUPERFICIE IS NULL AND r.TIPOLAVO <> 900, (SELECT SUM(p.SUPERFICIE_VITATA) "
                  "FROM GETINTEGERLIST(r.APPEZZAMENTI_IDS) a JOIN APPEZZAMENTO p ON p.ID = a.ID AND p.ACCOUNT = r.ACCOUNT), "
                  "NULL)), SUM(r.SUPERFICIE) FROM ORE_OPERATORI r LEFT JOIN GETINTEGERLIST(r.ATR_IDS) g ON 1 = 1 "
                  "WHERE r.ACCOUNT = :ACC AND g.ID IS NOT NULL AND r.DATA >= :DA AND r.DATA <= :A GROUP BY 1, 2, 3"),
             4, 6);
    }
    MDBData().startTransaction(DbRole::Main);
    {
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM CHART_APPO WHERE ACCOUNT = :ACC"));
        del.bindValue(QStringLiteral(":ACC"), kAccount);
        del.exec();
        ++*statements;
    }
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO CHART_APPO (ID, ACCOUNT, NOMECH, DATA_INIZIO, DATA_FINE, OPERATORI, ID_ATR, "
                               "VALORE, ANNO, MESE, PEZZI_RICAMBIO, QTA_DECIMAL, QTA_TOT_DECIMAL, COSTI_TOTALI) "
                               "VALUES (:ID, :ACC, :N, :DA, :A, :T, :ATR, :V, :Y, :M, :S, :Q, :QT, :C)"));
    int n = 0;
    auto insert = [&](qint64 machine, const QString& label, const QVariant& value, int year, int month,
                      const QVariant& surface) {
        ins.bindValue(QStringLiteral(":ID"), ++n);
        ins.bindValue(QStringLiteral(":ACC"), kAccount);
        ins.bindValue(QStringLiteral(":N"), label);
        ins.bindValue(QStringLiteral(":DA"), from);
        ins.bindValue(QStringLiteral(":A"), to);
        ins.bindValue(QStringLiteral(":T"), QStringLiteral("RIEPILOGO"));
        ins.bindValue(QStringLiteral(":ATR"), machine);
        ins.bindValue(QStringLiteral(":V"), value);
        ins.bindValue(QStringLiteral(":Y"), year ? QVariant(year) : QVariant());
        ins.bindValue(QStringLiteral(":M"), month ? QVariant(month) : QVariant());
        ins.bindValue(QStringLiteral(":S"), surface);
        ins.bindValue(QStringLiteral(":Q"), value);
        ins.bindValue(QStringLiteral(":QT"), value);
        ins.bindValue(QStringLiteral(":C"), value);
        ins.exec();
        ++*statements;
    };
    for (const auto& [machine, periods] : bars) {
        double total = 0;
        int withValue = 0;
        for (const auto& [key, v] : periods)
            if (key.first && (!v[0].isNull() || (maintenance && !v[1].isNull()))) {
                total += v[0].toDouble();
                ++withValue;
            }
        if (!withValue)
            continue;
        const int extra = maintenance ? 4 : 1;   // the machine's own bars
        for (int k = 0; k < extra; ++k)
            insert(machine, QStringLiteral("TOT"), total, 0, 0, periods.begin()->second.value(1));
        for (const auto& [key, v] : periods)
            if (key.first)
                insert(machine, QStringLiteral(" - PERIODO"), v[0], key.first, key.second, v.value(1));
    }
    MDBData().commit(DbRole::Main);
    return n;
}

void BM_StatisticheAttrezzatureMese(benchmark::State& state) {
    prepare();
    const bool maintenance = state.range(0) == 1;
    const int years = int(state.range(1));
    registries::EquipmentStatsTab tab;
    tab.resize(1400, 900);
    tab.prepare();
    for (int i = 0; i < tab.clbTipoAtrST->count(); ++i)
        tab.clbTipoAtrST->item(i)->setCheckState(Qt::Checked);   // every machine of every type
    tab.fillClbAtrST();
    tab.rbMeseAtrST->setChecked(true);
    tab.dtpDaDataST->setDate(kToday.addYears(-years).addDays(1));
    tab.dtpADataST->setDate(kToday);
    tab.tsOreManutenzioni->setChecked(maintenance);
    const int machines = tab.clbAtrST->count();
    QSet<qint64> checked;
    for (const registries::StatMachine& m : tab.filter().machines)
        checked << m.id;
    qint64 namedNs = 0, rawNs = 0, floorNs = 0, rounds = 0;
    int bars = 0, statements = 0, floorBars = 0, floorStatements = 0;
    for (auto _ : state) {
        const TracedRound r = tracedRound([&] {
            tab.refreshChart();
            QCoreApplication::processEvents();   // the chart laid out and drawn
        });
        bars = int(tab.logic().rows().size());
        statements = r.statements;
        floorStatements = 0;
        QElapsedTimer t;
        t.start();
        floorBars = floorBuild(maintenance, tab.dtpDaDataST->date(), kToday, checked, &floorStatements);
        floorNs += t.nsecsElapsed();
        state.SetIterationTime(r.namedNs / 1e9);
        namedNs += r.namedNs;
        rawNs += r.rawNs;
        ++rounds;
    }
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
    state.counters["macchine"] = machines;
    state.counters["barre"] = bars;
    state.counters["istruzioni"] = statements;
    state.counters["grezzo_ms"] = rounds ? rawNs / 1e6 / rounds : 0;
    state.counters["rapporto"] = rawNs ? double(namedNs) / double(rawNs) : 0;
    state.counters["pavimento_ms"] = rounds ? floorNs / 1e6 / rounds : 0;
    state.counters["pavimento_istruzioni"] = floorStatements;
    state.counters["pavimento_barre"] = floorBars;
    state.counters["rapporto_pavimento"] = floorNs ? double(namedNs) / double(floorNs) : 0;
}

BENCHMARK(BM_StatisticheAttrezzatureMese)->Args({1, 10})->Args({0, 10})->Args({0, 1})
    ->ArgNames({"manutenzioni", "anni"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
