// The equipment statistics on the large generated estate: the working hours
// and the maintenance costs of every machine, month by month over ten
// years (and over one year), from the refresh button to the chart on
// screen, beside the raw engine running the same statements with the same
// values in one transaction, and beside the floor: the least work that gives
// the same bars, one pass over the hours (and one over the documents)
// written here and the bars written a hundred to a statement in one
// transaction, compared with the program's bars value by value.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"

#include "base/Decimal.h"
#include "contractors/ContractorsArea.h"
#include "data/Db.h"
#include "land/LandArea.h"
#include "queries/QueryKit.h"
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
#include <QSqlError>
#include <QSqlRecord>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

void prepare() {
    prepareEstate([](AreaRegistry& a) {
        land::registerLandArea(a);
        registries::registerRegistriesArea(a);
        contractors::registerContractorsArea(a);
    });
}

// The floor: the least work that gives the same bars. The plots'
// surfaces read once; one pass over the period's hours rows that name a
// machine, each row's figures worked out by the engine and its lists (the
// machines, and the plots from their copy in the row) taken apart here, the
// row counted once for each machine its list names; the documents' costs
// grouped by machine and period when the maintenance is asked; then the bars
// written a hundred to a statement in one transaction.
struct FloorPeriod {
    qint64 workRows = 0, textMinutes = 0, internalRows = 0, internalMinutes = 0;
    std::optional<qint64> minutes;   // none: no timed row of work
    Decimal plots, declared, internalCost, external;
    bool hasExternal = false;
};

// The whole numbers of a list as the engine's list procedure gives them:
// each element between commas, blanks around it dropped, taken when it is
// 1 to 10 digits and no more than 2147483647.
QList<qint64> integerList(const QString& list) {
    QList<qint64> out;
    for (QStringView e : QStringView(list).split(QLatin1Char(','))) {
        while (!e.isEmpty() && e.front() == QLatin1Char(' '))
            e = e.mid(1);
        while (!e.isEmpty() && e.back() == QLatin1Char(' '))
            e.chop(1);
        const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        if (e.isEmpty() || e.size() > 10 || !std::all_of(e.begin(), e.end(), digit))
            continue;
        const qint64 v = e.toLongLong();
        if (v <= 2147483647)
            out << v;
    }
    return out;
}

// The kind of a bar, from its label and period: what the floor and the
// program's rows are compared by.
QString barKey(qint64 machine, const QString& nomech, const QVariant& year, const QVariant& month) {
    QString kind = QStringLiteral("P");
    if (year.isNull()) {
        for (const char* k : {"INTERNE", "ESTERNE", "ORE LAV", "COSTO ORA", "TOT"})
            if (nomech.contains(QLatin1String(k))) {
                kind = QLatin1String(k);
                break;
            }
    }
    return QStringLiteral("%1|%2|%3|%4").arg(machine).arg(kind).arg(year.toInt()).arg(month.toInt());
}

// Every bar of the account's CHART_APPO rows: its value and surface as text.
std::map<QString, QString> chartBars() {
    std::map<QString, QString> out;
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT ID_ATR, NOMECH, ANNO, MESE, VALORE, PEZZI_RICAMBIO FROM CHART_APPO "
                             "WHERE ACCOUNT = :ACC"));
    q.bindValue(QStringLiteral(":ACC"), kAccount);
    q.exec();
    while (q.next())
        out[barKey(q.value(0).toLongLong(), q.value(1).toString(), q.value(2), q.value(3))] =
            Decimal::fromVariant(q.value(4)).toString() + QLatin1Char('/') +
            (q.value(5).isNull() ? QStringLiteral("-") : Decimal::fromVariant(q.value(5)).toString());
    return out;
}

// Gives the bars written.
int floorBuild(bool maintenance, const QDate& from, const QDate& to, const QSet<qint64>& machines, int* statements) {
    QSqlDatabase db = MDBData().main();
    const bool months = true;   // the benchmark's charts are monthly
    auto read = [&](const QString& sql, const std::function<void(const QSqlQuery&)>& row) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":ACC"), kAccount);
        q.bindValue(QStringLiteral(":DA"), from);
        q.bindValue(QStringLiteral(":A"), to);
        if (!q.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
        ++*statements;
        while (q.next())
            if (machines.contains(q.value(0).toLongLong()))
                row(q);
    };
    std::map<qint64, std::map<std::pair<int, int>, FloorPeriod>> bars;
    QHash<qint64, QVariant> plotSurface;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACC"),
                               {{QStringLiteral("ACC"), kAccount}});
        ++*statements;
        while (q.next())
            plotSurface.insert(q.value(0).toLongLong(), q.value(1));
    }
    // The minutes of the text column are read as the program reads them
    // (h:mm, h.mm or whole hours; anything else counts 0).
    const QString textMinutes = queries::minutesOfHoursText(QStringLiteral("h.ORE_GIORNO_ALL_TOT_S"));
    {
        QSqlQuery q = rawQuery(
            db,
            QStringLiteral("SELECT h.ATR_IDS, EXTRACT(YEAR FROM h.DATA), EXTRACT(MONTH FROM h.DATA), "
                           "IIF(tl.RICH_ATTREZZA = 'TRUE', 1, 0), EXTRACT(HOUR FROM h.ORE_GIORNO_TOT) * 60 + "
                           "EXTRACT(MINUTE FROM h.ORE_GIORNO_TOT), ") +
                textMinutes +
                QStringLiteral(", IIF(h.TIPOLAVO = 900, 1, 0), IIF(h.SUPERFICIE IS NULL AND h.TIPOLAVO <> 900, 1, 0), "
                               "h.SUPERFICIE, h.COSTO_GG_ALL_TOT, ") +
                listaBreve("h", "APPEZZAMENTI_IDS") +
                QStringLiteral(" FROM ORE_OPERATORI h LEFT JOIN TIPOLAVO tl ON tl.ID = h.TIPOLAVO AND tl.ACCOUNT = h.ACCOUNT "
                               "WHERE h.ACCOUNT = :ACC AND h.ATR_IDS IS NOT NULL AND h.DATA >= :DA AND h.DATA <= :A"),
            {{QStringLiteral("ACC"), kAccount}, {QStringLiteral("DA"), from}, {QStringLiteral("A"), to}});
        ++*statements;
        QList<qint64> named;
        while (q.next()) {
            named = integerList(testoDi(q.value(0)));
            std::sort(named.begin(), named.end());
            named.erase(std::unique(named.begin(), named.end()), named.end());
            named.erase(std::remove_if(named.begin(), named.end(), [&](qint64 m) { return !machines.contains(m); }),
                        named.end());
            if (named.isEmpty())
                continue;
            const bool work = q.value(3).toInt() == 1, internal = q.value(6).toInt() == 1;
            const qint64 text = q.value(5).toLongLong();
            // The surface of the row's plots when it declares none (each
            // plot of the list as often as the list names it).
            std::optional<Decimal> plots;
            if (q.value(7).toInt() == 1)
                for (qint64 plot : integerList(listaDi(q, 10).toString()))
                    if (const QVariant v = plotSurface.value(plot); !v.isNull())
                        plots = plots.value_or(Decimal()) + Decimal::fromVariant(v);
            for (qint64 machine : named) {
                FloorPeriod& p = bars[machine][{q.value(1).toInt(), q.value(2).toInt()}];
                if (work) {
                    ++p.workRows;
                    if (!q.value(4).isNull())
                        p.minutes = p.minutes.value_or(0) + q.value(4).toLongLong();
                    p.textMinutes += text;
                }
                if (plots)
                    p.plots += *plots;
                if (!q.value(8).isNull())
                    p.declared += Decimal::fromVariant(q.value(8));
                if (internal) {
                    ++p.internalRows;
                    p.internalCost += q.value(9).isNull() ? Decimal() : Decimal::fromVariant(q.value(9));
                    p.internalMinutes += text;
                }
            }
        }
    }
    if (maintenance)
        read(QStringLiteral("SELECT d.ATTREZZATURA, EXTRACT(YEAR FROM d.DATA_DOC), EXTRACT(MONTH FROM d.DATA_DOC), "
             "SUM(IIF(d.TIPO_DOC = 'FATTURA FOR', d.IMPORTO_E_IMPOSTA_ART, -d.IMPORTO_E_IMPOSTA_ART)) "
             "FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACC AND d.TIPO_DOC IN ('FATTURA FOR', 'NOTA CREDITO FOR') "
             "AND d.ARTICOLO IN (902, 904, 908, 913) AND d.DATA_DOC >= :DA AND d.DATA_DOC <= :A GROUP BY 1, 2, 3"),
             [&](const QSqlQuery& q) {
                 FloorPeriod& p = bars[q.value(0).toLongLong()][{q.value(1).toInt(), q.value(2).toInt()}];
                 p.external = Decimal::fromVariant(q.value(3));
                 p.hasExternal = true;
             });
    MDBData().startTransaction(DbRole::Main);
    {
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM CHART_APPO WHERE ACCOUNT = :ACC"));
        del.bindValue(QStringLiteral(":ACC"), kAccount);
        if (!del.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(del.lastError().text()));
        ++*statements;
    }
    // The bars kept, then written a hundred to a statement: each bar's own
    // values in a union of bound selects, the account and the period once.
    struct Bar {
        qint64 machine;
        const char* label;
        QVariant value, year, month, surface;
    };
    QList<Bar> written;
    int n = 0;
    auto insert = [&](qint64 machine, const char* label, const Decimal& value, int year, int month,
                      const QVariant& surface) {
        written.append({machine, label, value.toVariant(), year ? QVariant(year) : QVariant(),
                        month && months ? QVariant(month) : QVariant(), surface});
        ++n;
    };
    const auto writeBars = [&] {
        constexpr int kPerStatement = 100;
        for (qsizetype first = 0; first < written.size(); first += kPerStatement) {
            const qsizetype count = std::min<qsizetype>(kPerStatement, written.size() - first);
            const QString arm = QStringLiteral(
                "SELECT CAST(? AS INTEGER) ID, CAST(? AS VARCHAR(16)) NOMECH, CAST(? AS INTEGER) ID_ATR, "
                "CAST(? AS NUMERIC(18,4)) VALORE, CAST(? AS INTEGER) ANNO, CAST(? AS INTEGER) MESE, "
                "CAST(? AS NUMERIC(9,2)) PEZZI_RICAMBIO FROM RDB$DATABASE");
            QSqlQuery ins(db);
            ins.prepare(QStringLiteral("INSERT INTO CHART_APPO (ACCOUNT, DATA_INIZIO, DATA_FINE, ID, NOMECH, ID_ATR, "
                                       "VALORE, ANNO, MESE, PEZZI_RICAMBIO) SELECT CAST(? AS INTEGER), CAST(? AS DATE), "
                                       "CAST(? AS DATE), V.* FROM (") +
                        QStringList(int(count), arm).join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") V"));
            int k = 0;
            for (const QVariant& v : {QVariant(kAccount), QVariant(from), QVariant(to)})
                ins.bindValue(k++, v);
            for (qsizetype i = first; i < first + count; ++i) {
                const Bar& b = written[i];
                for (const QVariant& v : {QVariant(qint64(i + 1)), QVariant(QString::fromLatin1(b.label)),
                                          QVariant(b.machine), b.value, b.year, b.month, b.surface})
                    ins.bindValue(k++, v);
            }
            if (!ins.exec())
                std::fprintf(stderr, "pavimento: %s\n", qPrintable(ins.lastError().text()));
            ++*statements;
        }
    };
    const Decimal ha(10000), sixty(60);
    for (const auto& [machine, periods] : bars) {
        qint64 textMinutes = 0;
        std::optional<qint64> minutes;
        Decimal area, internal, external;
        for (const auto& [key, p] : periods) {
            area += p.plots + p.declared;
            textMinutes += p.textMinutes;
            if (p.workRows && p.minutes)
                minutes = minutes.value_or(0) + *p.minutes;
            internal += p.internalCost;
            external += p.external;
        }
        const QVariant surface = (area / ha).rounded(2).toVariant();
        if (!maintenance) {
            if (!minutes)
                continue;   // no timed row of work: no bar
            insert(machine, "TOT", Decimal(*minutes) / sixty, 0, 0, surface);
            for (const auto& [key, p] : periods)
                if (p.workRows)
                    insert(machine, "P", Decimal(p.minutes.value_or(0)) / sixty, key.first, key.second,
                           ((p.plots + p.declared) / ha).rounded(2).toVariant());
            continue;
        }
        const Decimal c = internal + external;
        if (c.isZero())
            continue;
        textMinutes = std::max<qint64>(0, textMinutes);
        insert(machine, "TOT", c, 0, 0, surface);
        if (!internal.isZero())
            insert(machine, "INTERNE", internal, 0, 0, surface);
        if (!external.isZero())
            insert(machine, "ESTERNE", external, 0, 0, surface);
        insert(machine, "ORE LAV", Decimal(textMinutes) / sixty, 0, 0, QVariant());
        const Decimal k = textMinutes > 0 && c > Decimal() ? c * sixty / Decimal(textMinutes) : Decimal();
        insert(machine, "COSTO ORA", k, 0, 0, surface);
        for (const auto& [key, p] : periods)
            if (p.internalRows || p.hasExternal)
                insert(machine, "P", p.internalCost + p.external, key.first, key.second, surface);
    }
    writeBars();
    MDBData().commit(DbRole::Main);
    return n;
}

// The bars on which the program and the floor differ, at most a few of them
// told on stderr.
int differences(const std::map<QString, QString>& program, const std::map<QString, QString>& floor) {
    int n = 0;
    auto tell = [&](const QString& key, const QString& a, const QString& b) {
        if (++n <= 5)
            std::fprintf(stderr, "differenza %s: programma %s, pavimento %s\n", qPrintable(key), qPrintable(a),
                         qPrintable(b));
    };
    for (const auto& [key, value] : program) {
        const auto it = floor.find(key);
        if (it == floor.end())
            tell(key, value, QStringLiteral("(manca)"));
        else if (it->second != value)
            tell(key, value, it->second);
    }
    for (const auto& [key, value] : floor)
        if (!program.count(key))
            tell(key, QStringLiteral("(manca)"), value);
    return n;
}

void BM_StatisticheAttrezzatureMese(benchmark::State& state) {
    prepare();
    const bool maintenance = state.range(0) == 1;
    const int years = int(state.range(1));
    registries::EquipmentStatsTab tab;
    tab.resize(1400, 900);
    tab.prepare();
    showAndSettle(tab);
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
    std::vector<double> namedMs, rawMs, floorMs;
    int bars = 0, statements = 0, floorBars = 0, floorStatements = 0, mismatches = 0;
    for (auto _ : state) {
        const TracedRound r = tracedRound([&] {
            tab.refreshChart();
            settle();   // the chart laid out and drawn
        });
        bars = int(tab.logic().rows().size());
        statements = r.statements;
        const auto programBars = chartBars();
        floorStatements = 0;
        QElapsedTimer t;
        t.start();
        floorBars = floorBuild(maintenance, tab.dtpDaDataST->date(), kToday, checked, &floorStatements);
        floorMs.push_back(t.nsecsElapsed() / 1e6);
        mismatches = differences(programBars, chartBars());
        state.SetIterationTime(r.namedNs / 1e9);
        namedMs.push_back(r.namedNs / 1e6);
        rawMs.push_back(r.rawNs / 1e6);
    }
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
    state.counters["macchine"] = machines;
    state.counters["barre"] = bars;
    const double named = median(namedMs), raw = median(rawMs), floor = median(floorMs);
    state.counters["istruzioni_proprie_grezze_ms"] = raw;   // the program's own statements raw, beside the floor
    state.counters["pavimento_barre"] = floorBars;
    if (mismatches)
        std::fprintf(stderr, "barre: programma %d, pavimento %d, differenze %d\n", bars, floorBars, mismatches);
    floorFigures(state, named, floor, statements, floorStatements, mismatches, "il pavimento non dà le stesse barre");
}

BENCHMARK(BM_StatisticheAttrezzatureMese)->Args({1, 10})->Args({0, 10})->Args({0, 1})
    ->ArgNames({"manutenzioni", "anni"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ORV_FILE_NS
} // namespace
