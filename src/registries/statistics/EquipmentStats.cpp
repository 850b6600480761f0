#include "registries/statistics/EquipmentStats.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <map>
#include <memory>

namespace orv::registries {

namespace {

using statsql::Scope;

QString f(const char* n) { return QString::fromLatin1(n); }
Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
QString label15(const QString& d) { return d.left(15); }

// The columns a build writes besides ID and ACCOUNT, in one statement.
const QStringList& chartColumns() {
    static const QStringList c{f("NOMECH"), f("DATA_INIZIO"), f("DATA_FINE"), f("OPERATORI"), f("ID_ATR"),
                               f("VALORE"), f("ANNO"), f("MESE"), f("QTA_DECIMAL"), f("QTA_TOT_DECIMAL"),
                               f("PEZZI_RICAMBIO"), f("MANODOPERA"), f("MANUTENZIONE_MEZZI"), f("ALTRI_COSTI"),
                               f("COSTI_TOTALI"), f("LEVELCH"), f("TRATTRICI"), f("LEVELCH_ATR"), f("LEVELCH_TR"),
                               f("ATTREZZATURA")};
    return c;
}

// Writes the rows of one build: running numbers from 1, the title and the
// period stamp on every row; one insert prepared once for every bar, inside
// the build's transaction.
class ChartWriter {
public:
    ChartWriter(QString title, QDate from, QDate to) : m_title(std::move(title)), m_from(from), m_to(to) {}
    void clear() {
        QVariantMap b;
        MDBData().write(DbRole::Main, statsql::deleteChartRows(b), b);
    }
    void row(qint64 machine, const QString& nomech, const QVariantMap& values, const QDate& from = {},
             const QDate& to = {}) {
        if (!m_insert)
            m_insert = std::make_unique<db::Prepared>(MDBData().main(), statsql::insertChartRow(chartColumns()));
        QVariantMap b;
        for (const QString& c : chartColumns())
            b.insert(c, values.value(c));
        b.insert(f("ID"), ++m_n);
        b.insert(f("ACCOUNT"), accountUtente());
        b.insert(f("NOMECH"), nomech.left(128));
        b.insert(f("DATA_INIZIO"), from.isValid() ? from : m_from);
        b.insert(f("DATA_FINE"), to.isValid() ? to : m_to);
        b.insert(f("OPERATORI"), m_title.left(240));
        b.insert(f("ID_ATR"), machine);
        m_insert->run(b);
    }
    int written() const { return m_n; }

private:
    QString m_title;
    QDate m_from, m_to;
    int m_n = 0;
    std::unique_ptr<db::Prepared> m_insert;
};

QVariant money(const Decimal& d) { return d.rounded(2).toVariant(); }

// A quantity rounded to a whole number, halves to the even one.
qint64 roundHalfEven(const Decimal& d) {
    const std::int64_t raw = d.raw();
    std::int64_t q = raw / Decimal::kFactor;
    const std::int64_t r = raw % Decimal::kFactor;
    const std::int64_t half = Decimal::kFactor / 2;
    if (r > half || (r == half && (q % 2) != 0))
        ++q;
    else if (r < -half || (r == -half && (q % 2) != 0))
        --q;
    return q;
}

QSqlQuery run(const QString& sql, const QVariantMap& b) { return MDBData().read(DbRole::Main, sql, b); }

// The next row; a failed fetch is an error, not the end of the rows.
bool next(QSqlQuery& q) {
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    return false;
}

Scope rangeScope(qint64 machine, const StatFilter& f) {
    Scope s;
    s.machine = machine;
    if (f.ranged()) {
        s.from = f.from;
        s.to = f.to;
    }
    return s;
}

QString periodText(StatPeriod p, int year, int month) {
    if (p == StatPeriod::Anno)
        return QStringLiteral(" - %1").arg(year);
    return QStringLiteral(" - %1 - %2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString machineDesc(qint64 machine) {
    QVariantMap b;
    return MDBData().scalar(DbRole::Main, statsql::machineDescription(machine, b), b).toString();
}

// The surface worked, by the contractors' routine.
Decimal superficieLavorata(qint64 workType, qint64 machine, const Scope& p) {
    QVariantMap a{{f("tabella"), f("ORE_OPERATORI")}, {f("tipoLavoro"), workType}, {f("attrezzatura"), machine}};
    if (p.from.isValid())
        a.insert(f("daData"), p.from);
    if (p.to.isValid())
        a.insert(f("aData"), p.to);
    return Decimal::fromString(AreaRegistry::current().call(f(openers::kSuperficieLavorata), a).toString());
}

QString itDate(const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }
QString itTime(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }
QString itNum(const QVariant& v, int decimals = 2) { return dec(v).toItalian(decimals, false); }

PaneLine line(const QString& text, const QColor& c, bool bold = false) { return PaneLine{text, c, bold}; }

// The title of a statistic's chart and the dates stamped on its rows: the
// filter's period, or all time for the totals.
struct ChartHead {
    QString title;
    QDate from;
    QDate to;
};
ChartHead chartHead(const StatFilter& flt, const QString& subject) {
    if (flt.ranged())
        return {QStringLiteral("RIEPILOGO ") + subject + QStringLiteral(" dal ") + dtos(flt.from) +
                    QStringLiteral(" al ") + dtos(flt.to),
                flt.from, flt.to};
    return {QStringLiteral("RIEPILOGO TOTALE  ") + subject, QDate(2000, 1, 1), Clock::today()};
}

// Writes a build's rows in one unit of work: the previous rows cleared, then the
// rows of each machine of the filter in turn, over its period, with the progress
// told machine by machine. Gives the number of rows written.
int writeEachMachine(const StatFilter& flt, const ChartHead& head, const std::function<void(const QString&)>& progress,
                     const std::function<void(ChartWriter&, int, int, const Scope&)>& machineRows) {
    int written = 0;
    runInUnit([&] {
        ChartWriter w(head.title, head.from, head.to);
        w.clear();
        const int count = int(flt.machines.size());
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(QStringLiteral("%1/%2").arg(i + 1).arg(count));
            machineRows(w, i, count, rangeScope(flt.machines[i].id, flt));
        }
        written = w.written();
    });
    return written;
}

// ---- What the bars of a machine hold -------------------------------------------------------------

// The period of a bar: year and month, 0 where the build does not split by them.
using PeriodKey = std::pair<int, int>;

// A surface worked in m², by the plots of the rows and as declared: the two
// are added and turned into hectares only at the end, as the per-machine
// statement does.
struct Area {
    Decimal plots, declared;
    Decimal ha() const { return (plots + declared) / Decimal(10000); }
};

struct MachineHours {
    QVariant minutes;   // null: no rows of work that needs equipment
    Decimal surface;    // ha over the build's range
    std::map<PeriodKey, QVariant> periodMinutes;
    std::map<PeriodKey, Decimal> periodSurface;
};

struct MachineCosts {
    qint64 hMinutes = 0;   // working hours written as text
    Decimal e, in;         // external and internal maintenance cost
    qint64 mMinutes = 0;   // internal maintenance hours
    Decimal surface;
    std::map<PeriodKey, Decimal> periodCost;
};

bool splitByYear(const StatFilter& f) { return f.period == StatPeriod::Anno || f.period == StatPeriod::Mese; }
bool splitByMonth(const StatFilter& f) { return f.period == StatPeriod::Mese; }

Scope buildRange(const StatFilter& flt) { return rangeScope(0, flt); }

PeriodKey keyOf(const QSqlQuery& q) { return {q.value(1).toInt(), q.value(2).toInt()}; }

// The surface of every machine of the account by period, over the build's range.
std::map<qint64, std::map<PeriodKey, Area>> surfacesByMachine(const StatFilter& flt, bool year, bool month) {
    std::map<qint64, std::map<PeriodKey, Area>> out;
    QVariantMap b;
    QSqlQuery q = run(statsql::surfaceByMachine(buildRange(flt), year, month, b), b);
    while (next(q)) {
        Area& a = out[q.value(0).toLongLong()][keyOf(q)];
        a.plots += dec(q.value(3));
        a.declared += dec(q.value(4));
    }
    return out;
}

Decimal totalSurface(const std::map<PeriodKey, Area>& areas) {
    Area sum;
    for (const auto& [key, a] : areas) {
        sum.plots += a.plots;
        sum.declared += a.declared;
    }
    return sum.ha();
}

// The hours of every machine in a few grouped statements: the hours by
// machine and period, the surfaces by machine and period, both over the same
// days.
std::map<qint64, MachineHours> groupedHours(const StatFilter& flt) {
    const bool year = splitByYear(flt), month = splitByMonth(flt);
    std::map<qint64, MachineHours> out;
    QVariantMap b;
    QSqlQuery q = run(statsql::hoursByMachine(buildRange(flt), year, month, b), b);
    while (next(q)) {
        MachineHours& m = out[q.value(0).toLongLong()];
        const QVariant minutes = q.value(3);
        m.periodMinutes[keyOf(q)] = minutes;
        if (!minutes.isNull())
            m.minutes = m.minutes.toLongLong() + minutes.toLongLong();
    }
    q.finish();
    const auto areas = surfacesByMachine(flt, year, month);
    for (auto& [machine, m] : out) {
        const auto it = areas.find(machine);
        if (it == areas.end())
            continue;
        m.surface = totalSurface(it->second);
        for (const auto& [key, minutes] : m.periodMinutes) {
            const auto a = it->second.find(key);
            if (a != it->second.end())
                m.periodSurface[key] = a->second.ha();
        }
    }
    return out;
}

// The same figures with a statement per machine and per bar.
MachineHours hoursOfMachine(const StatFilter& flt, qint64 machine) {
    MachineHours m;
    const Scope sc = rangeScope(machine, flt);
    QVariantMap b;
    m.minutes = MDBData().scalar(DbRole::Main, statsql::hoursTotal(sc, b), b);
    if (m.minutes.isNull())
        return m;
    m.surface = EquipmentStatsLogic::getSuperficieATR(machine, 0, flt.to, flt.from, flt.ranged());
    if (!splitByYear(flt))
        return m;
    const bool months = splitByMonth(flt);
    QVariantMap pb;
    QSqlQuery q = run(statsql::hoursByPeriod(sc, months, pb), pb);
    QList<std::pair<PeriodKey, QVariant>> rows;
    while (next(q))
        rows << std::pair{PeriodKey{q.value(0).toInt(), q.value(1).toInt()}, q.value(2)};
    q.finish();
    for (const auto& [key, minutes] : rows) {
        m.periodMinutes[key] = minutes;
        // The bar's surface covers the same days as its hours: its calendar
        // period inside the build's range.
        const QDate start = months ? QDate(key.first, key.second, 1) : QDate(key.first, 1, 1);
        const QDate end = months ? start.addMonths(1).addDays(-1) : QDate(key.first, 12, 31);
        m.periodSurface[key] = EquipmentStatsLogic::getSuperficieATR(machine, 0, std::min(end, flt.to),
                                                                     std::max(start, flt.from), true);
    }
    return m;
}

// The maintenance figures of every machine: working hours, external and
// internal costs, surfaces, each in one grouped statement.
std::map<qint64, MachineCosts> groupedCosts(const StatFilter& flt) {
    const bool year = splitByYear(flt), month = splitByMonth(flt);
    const Scope range = buildRange(flt);
    std::map<qint64, MachineCosts> out;
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::hoursByMachine(range, false, false, b), b);
        while (next(q))
            out[q.value(0).toLongLong()].hMinutes += std::max<qint64>(0, q.value(4).toLongLong());
    }
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::externalByMachine(range, year, month, b), b);
        while (next(q)) {
            MachineCosts& m = out[q.value(0).toLongLong()];
            const Decimal net = dec(q.value(3)) - dec(q.value(4));
            m.e += net;
            m.periodCost[keyOf(q)] += net;
        }
    }
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::internalByMachine(range, year, month, b), b);
        while (next(q)) {
            MachineCosts& m = out[q.value(0).toLongLong()];
            const Decimal cost = dec(q.value(3));
            m.in += cost;
            m.mMinutes += q.value(4).toLongLong();
            m.periodCost[keyOf(q)] += cost;
        }
    }
    const auto areas = surfacesByMachine(flt, false, false);
    for (auto& [machine, m] : out) {
        const auto it = areas.find(machine);
        if (it != areas.end())
            m.surface = totalSurface(it->second);
    }
    return out;
}

// The same figures with statements per machine.
MachineCosts costsOfMachine(const StatFilter& flt, qint64 machine) {
    MachineCosts m;
    const Scope sc = rangeScope(machine, flt);
    QVariantMap b;
    QSqlQuery q = run(statsql::maintenanceFigures(sc, b), b);
    if (!next(q))
        return m;
    m.hMinutes = std::max<qint64>(0, q.value(0).toLongLong());
    m.e = dec(q.value(1));
    m.in = dec(q.value(2));
    m.mMinutes = q.value(3).toLongLong();
    q.finish();
    if ((m.e + m.in).isZero())
        return m;
    m.surface = EquipmentStatsLogic::getSuperficieATR(machine, 0, flt.to, flt.from, flt.ranged());
    if (!splitByYear(flt))
        return m;
    QVariantMap pb;
    QSqlQuery pq = run(statsql::maintenanceByPeriod(sc, splitByMonth(flt), pb), pb);
    while (next(pq))
        m.periodCost[{pq.value(0).toInt(), pq.value(1).toInt()}] = dec(pq.value(2));
    return m;
}

} // namespace

// ---- Kinds, hours, periods ---------------------------------------------------------------------

BarKind barKind(const QString& n) {
    if (n.endsWith(QStringLiteral(" € TOT")))
        return BarKind::EuroTot;
    if (n == QStringLiteral("INTERNE €"))
        return BarKind::Interne;
    if (n == QStringLiteral("ESTERNE €"))
        return BarKind::Esterne;
    if (n == QStringLiteral("COSTO ORA €"))
        return BarKind::CostoOra;
    if (n == QLatin1String("ORE LAV. ATR"))
        return BarKind::OreLav;
    if (n.startsWith(QLatin1String(" - MANU ")))
        return BarKind::Manu;
    if (n.endsWith(QLatin1String(" - ORE TOT")))
        return BarKind::OreTot;
    return BarKind::Periodo;
}

bool isMaintenanceBar(BarKind k) {
    return k == BarKind::EuroTot || k == BarKind::Interne || k == BarKind::Esterne || k == BarKind::CostoOra ||
           k == BarKind::Manu;
}

bool isHoursBar(BarKind k) { return k == BarKind::OreTot || k == BarKind::Periodo || k == BarKind::OreLav; }

BarPeriod barPeriod(const ChartRow& r) { return BarPeriod{r.anno, r.mese, r.dataInizio, r.dataFine}; }

QString hoursText(qint64 minutes) {
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 m = std::abs(minutes);
    return sign + QString::number(m / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0'));
}

qint64 minutesOf(const Decimal& hours) { return roundHalfEven((hours * Decimal(60)).rounded(0)); }

Decimal hoursOf(qint64 minutes) { return Decimal(minutes) / Decimal(60); }

Decimal EquipmentStatsLogic::getSuperficieATR(qint64 machine, qint64 workType, const QDate& to, const QDate& from,
                                              bool ranged) {
    Scope s;
    s.machine = machine;
    if (ranged) {
        s.from = from;
        s.to = to;
    }
    QVariantMap b;
    QSqlQuery q = run(statsql::machineSurface(s, workType, b), b);
    if (!next(q))
        return {};
    return (dec(q.value(0)) + dec(q.value(1))) / Decimal(10000);
}

void EquipmentStatsLogic::say(const QString& text) const { Prompter::instance().message(text); }

void EquipmentStatsLogic::reload() {
    m_rows.clear();
    QVariantMap b;
    QSqlQuery q = run(statsql::chartRows(b), b);
    while (next(q)) {
        ChartRow r;
        r.id = q.value(0).toInt();
        r.nomech = q.value(1).toString();
        r.valore = dec(q.value(2));
        r.idAtr = q.value(3).toLongLong();
        if (!q.value(4).isNull())
            r.anno = q.value(4).toInt();
        if (!q.value(5).isNull())
            r.mese = q.value(5).toInt();
        r.dataInizio = q.value(6).toDate();
        r.dataFine = q.value(7).toDate();
        r.operatori = q.value(8).toString();
        m_rows << r;
    }
    m_page = 0;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

// ---- Working hours ------------------------------------------------------------------------------

bool EquipmentStatsLogic::statisticheOREATR(const StatFilter& flt, StatOutput out) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    m_maintenance = false;
    const ChartHead head = chartHead(flt, QStringLiteral("ORE DI LAVORO ATTREZZATURE"));
    const bool periods = flt.period == StatPeriod::Anno || flt.period == StatPeriod::Mese;
    const bool months = flt.period == StatPeriod::Mese;
    qint64 total = 0;
    try {
        std::map<qint64, MachineHours> grouped;
        if (!statementPerMachine) {
            if (progress)
                progress(QStringLiteral("Lettura ore e superfici..."));
            grouped = groupedHours(flt);
        }
        writeEachMachine(flt, head, progress, [&](ChartWriter& w, int i, int count, const Scope&) {
            const StatMachine& m = flt.machines[i];
            const MachineHours h = statementPerMachine ? hoursOfMachine(flt, m.id) : grouped[m.id];
            if (h.minutes.isNull())
                return;
            const qint64 w0 = h.minutes.toLongLong();
            w.row(m.id, label15(m.description) + QStringLiteral(" - ORE TOT"),
                  {{f("VALORE"), hoursOf(w0).toVariant()}, {f("PEZZI_RICAMBIO"), money(h.surface)}});
            total += w0;
            if (!periods)
                return;
            const int bars = int(h.periodMinutes.size());
            int k = 0;
            for (const auto& [key, minutes] : h.periodMinutes) {
                if (progress)
                    progress(QStringLiteral("%1/%2 - %3/%4").arg(i + 1).arg(count).arg(++k).arg(bars));
                const auto surface = h.periodSurface.find(key);
                QVariantMap v{{f("VALORE"), hoursOf(minutes.toLongLong()).toVariant()},
                              {f("ANNO"), key.first},
                              {f("PEZZI_RICAMBIO"),
                               money(surface == h.periodSurface.end() ? Decimal() : surface->second)}};
                if (months)
                    v.insert(f("MESE"), key.second);
                w.row(m.id, periodText(flt.period, key.first, key.second), v, flt.from, flt.to);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        reload();
        return false;
    }
    reload();
    if (m_rows.isEmpty()) {
        say(noHours());
        return false;
    }
    m_title = QStringLiteral("RIEPILOGO ORE DI LAVORO ATTREZZATURE dal ") + dtos(flt.from) + QStringLiteral(" al ") +
              dtos(flt.to);
    m_subtitle = QStringLiteral("Ore Lavoro Totali   ") + hoursText(total);
    if (out == StatOutput::Stampa)
        print(periods ? QStringLiteral("RiepilogoOreATR.rtm") : QStringLiteral("RiepilogoOreTotATR.rtm"),
              QStringLiteral("SQLStampaChartATR"), QStringLiteral("ppStampaChartATR"),
              {{f("TITOLO"), head.title}, {f("SOTTOTITOLO"), m_subtitle}, {f("TOTALE_ORE"), hoursText(total)}});
    return true;
}

// ---- Maintenance --------------------------------------------------------------------------------

bool EquipmentStatsLogic::statisticheManutenzioniATR(const StatFilter& flt, StatOutput out) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    m_maintenance = true;
    const ChartHead head = chartHead(flt, QStringLiteral("MANUTENZIONI ATTREZZATURE"));
    const bool periods = flt.period == StatPeriod::Anno || flt.period == StatPeriod::Mese;
    const bool months = flt.period == StatPeriod::Mese;
    const bool chart = out == StatOutput::Chart;
    qint64 sumMinutes = 0;
    Decimal sumCost;
    try {
        std::map<qint64, MachineCosts> grouped;
        if (!statementPerMachine) {
            if (progress)
                progress(QStringLiteral("Lettura costi di manutenzione..."));
            grouped = groupedCosts(flt);
        }
        writeEachMachine(flt, head, progress, [&](ChartWriter& w, int i, int, const Scope&) {
            const StatMachine& m = flt.machines[i];
            const MachineCosts figures = statementPerMachine ? costsOfMachine(flt, m.id) : grouped[m.id];
            const qint64 hMinutes = figures.hMinutes;
            const Decimal e = figures.e, in = figures.in;
            const qint64 mMinutes = figures.mMinutes;
            sumMinutes += hMinutes;
            const Decimal c = e + in;
            sumCost += c;
            if (c.isZero())
                return;
            const Decimal h = hoursOf(hMinutes);
            const Decimal surface = figures.surface;
            const Decimal k = (hMinutes > 0 && c > Decimal()) ? c * Decimal(60) / Decimal(hMinutes) : Decimal();
            const QVariantMap machineCols{{f("LEVELCH_ATR"), m.id},
                                          {f("QTA_DECIMAL"), money(h)},
                                          {f("PEZZI_RICAMBIO"), money(surface)},
                                          {f("QTA_TOT_DECIMAL"), money(hoursOf(mMinutes))},
                                          {f("MANODOPERA"), money(in)},
                                          {f("ALTRI_COSTI"), money(e)},
                                          {f("COSTI_TOTALI"), money(c)}};
            auto cost = [&](const QString& label, const Decimal& value) {
                if (value.isZero())
                    return;
                QVariantMap v = machineCols;
                v.insert(f("VALORE"), value.toVariant());
                w.row(m.id, label, v);
            };
            if (chart) {
                cost(label15(m.description) + QStringLiteral(" € TOT"), c);
                cost(QStringLiteral("INTERNE €"), in);
                cost(QStringLiteral("ESTERNE €"), e);
                w.row(m.id, QStringLiteral("ORE LAV. ATR"),
                      {{f("VALORE"), h.toVariant()},
                       {f("LEVELCH_ATR"), m.id},
                       {f("QTA_DECIMAL"), money(h)},
                       {f("QTA_TOT_DECIMAL"), money(k)},
                       {f("COSTI_TOTALI"), money(c)}});
            }
            if (chart || !periods) {
                QVariantMap v = machineCols;
                v.insert(f("VALORE"), k.toVariant());
                v.insert(f("QTA_TOT_DECIMAL"), money(hoursOf(mMinutes)));
                w.row(m.id, QStringLiteral("COSTO ORA €"), v);
            }
            if (!periods)
                return;
            for (const auto& [key, periodCost] : figures.periodCost) {
                const int year = key.first, month = key.second;
                QVariantMap v = machineCols;
                v.insert(f("VALORE"), periodCost.toVariant());
                v.insert(f("ANNO"), year);
                if (months) {
                    v.insert(f("MESE"), month);
                    v.insert(f("ATTREZZATURA"), getMeseNome(month));
                } else {
                    v.insert(f("ATTREZZATURA"), QString());
                }
                const QString text = months ? QStringLiteral(" - MANU %1 %2").arg(year).arg(month)
                                            : QStringLiteral(" - MANU %1").arg(year);
                w.row(m.id, text, v);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        reload();
        return false;
    }
    reload();
    if (m_rows.isEmpty()) {
        say(noMaintenance());
        return false;
    }
    m_title = QStringLiteral("RIEPILOGO MANUTENZIONI ATTREZZATURE dal ") + dtos(flt.from) + QStringLiteral(" al ") +
              dtos(flt.to);
    m_subtitle = QStringLiteral("Manutenzini Totali   ") + ftos(sumCost) + QStringLiteral("   Ore Lavoro Totali   ") +
                 hoursText(sumMinutes) + QStringLiteral("   Costo Medio Manutenzioni per Ora Lavoro  ") +
                 ftos(sumMinutes > 0 ? sumCost * Decimal(60) / Decimal(sumMinutes) : Decimal());
    if (!chart)
        print(periods ? QStringLiteral("RiepilogoManutenzioniATR.rtm") : QStringLiteral("RiepilogoManutenzioniTotATR.rtm"),
              QStringLiteral("SQLStampaChartATR"), QStringLiteral("ppStampaChartATR"),
              {{f("TITOLO"), head.title}, {f("SOTTOTITOLO"), m_subtitle}});
    return true;
}

bool EquipmentStatsLogic::print(const QString& layout, const QString& queryName, const QString& reportName,
                                const QVariantMap& parameters) {
    try {
        reports::ReportModule& m = reports::MDBReport();
        reports::ReportQuery& q = m.query(queryName);
        QVariantMap b;
        q.close();
        q.setSql(queryName == QLatin1String("SQLMezzi") ? statsql::printMezzi(b) : statsql::printChart(b));
        q.clearParams();
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        reports::Report& rep = m.report(reportName);
        rep.parameters = reports::letterhead();
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            rep.parameters.insert(it.key(), it.value());
        rep.device = pdfFile.isEmpty() ? reports::Report::Device::Screen : reports::Report::Device::Pdf;
        rep.pdfFileName = pdfFile;
        rep.loadFromFile(layout);
        return rep.print(nullptr);
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        return false;
    }
}

// ---- The chart ----------------------------------------------------------------------------------

QString EquipmentStatsLogic::valueText(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const ChartRow& r = m_rows[row];
    return isHoursBar(barKind(r.nomech)) ? hoursText(minutesOf(r.valore)) : ftos(r.valore);
}

QColor EquipmentStatsLogic::labelColour(int row, bool firstPage) const {
    if (row < 0 || row >= m_rows.size())
        return statcolours::lime;
    const QString& n = m_rows[row].nomech;
    if (m_maintenance && firstPage) {
        if (n.contains(QStringLiteral("€ TOT")))
            return statcolours::red;
        if (n.contains(QLatin1String("INTERNE")))
            return statcolours::chartreuse;
        if (n.contains(QLatin1String("ESTERNE")))
            return statcolours::aquamarine;
        if (n.contains(QStringLiteral("COSTO ORA €")))
            return statcolours::lightCyan;
        if (n.contains(QLatin1String("ORE LAV. ATR")))
            return statcolours::yellow;
        return statcolours::lime;
    }
    return n.contains(QLatin1String("ORE TOT")) || n.contains(QStringLiteral("€ TOT")) ? statcolours::red
                                                                                      : statcolours::lime;
}

int EquipmentStatsLogic::pageCount() const {
    return m_rows.isEmpty() ? 0 : int((m_rows.size() + kBarsPerPage - 1) / kBarsPerPage);
}

void EquipmentStatsLogic::setPage(int page) { m_page = std::clamp(page, 0, std::max(0, pageCount() - 1)); }

int EquipmentStatsLogic::rowsOnPage() const {
    return std::clamp(int(m_rows.size()) - firstRowOfPage(), 0, kBarsPerPage);
}

QString EquipmentStatsLogic::pageText() const {
    return pageCount() ? QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount()) : QString();
}

// ---- Panes --------------------------------------------------------------------------------------

bool EquipmentStatsLogic::opensMaintenancePane(int row, bool) const {
    return row >= 0 && row < m_rows.size() && isMaintenanceBar(barKind(m_rows[row].nomech));
}

static QString barPeriodText(const ChartRow& r) {
    const int dash = int(r.nomech.indexOf(QLatin1Char('-')));
    return dash < 0 ? QString() : r.nomech.mid(dash + 1, 100);
}

QList<PaneLine> EquipmentStatsLogic::hoursPane(int row) const {
    QList<PaneLine> out;
    if (row < 0 || row >= m_rows.size())
        return out;
    const ChartRow& r = m_rows[row];
    const QString desc = machineDesc(r.idAtr);
    out << line(desc, statcolours::yellow, true) << line(QString(), statcolours::yellow);
    Scope sc;
    sc.machine = r.idAtr;
    sc.anno = r.anno;
    sc.mese = r.mese;
    sc.from = r.dataInizio;
    sc.to = r.dataFine;
    QVariantMap b;
    QSqlQuery q = run(statsql::hoursPane(sc, b), b);
    QList<PaneLine> body;
    qint64 sum = 0;
    while (next(q)) {
        const qint64 minutes = q.value(1).toLongLong();
        body << line(TMCFP::FormatDx(q.value(0).toString().left(23), 23) + QLatin1Char('\t') +
                         TMCFP::FormatSx(hoursText(minutes), 15),
                     statcolours::cream);
        sum += minutes;
    }
    if (body.isEmpty()) {
        out << line(QStringLiteral("NESSUN MOVIMENTO PER"), statcolours::yellow, true)
            << line(desc, statcolours::yellow, true);
        return out;
    }
    out << line(barPeriodText(r), statcolours::yellow) << line(QStringLiteral(" "), statcolours::cream) << body;
    if (sum > 0)
        out << line(QString(), statcolours::yellow)
            << line(QStringLiteral("Ore Totali ") + hoursText(sum), statcolours::yellow);
    return out;
}

QList<PaneLine> EquipmentStatsLogic::maintenancePaneOfCurrent(bool totale) const {
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    const ChartRow& r = m_rows[m_current];
    return maintenancePane(r.idAtr, barPeriod(r), !totale, barPeriodText(r));
}

QList<PaneLine> EquipmentStatsLogic::maintenancePane(qint64 machine, const BarPeriod& period, bool showPeriodText,
                                                     const QString& periodText, CsvExport* out) const {
    QList<PaneLine> pane;
    const QString d = machineDesc(machine);
    pane << line(d, statcolours::yellow, true)
         << line(QStringLiteral("Doppio Click su N.Doc. per vedere il Documento"), statcolours::aqua)
         << line(QString(), statcolours::yellow);
    Scope sc;
    sc.machine = machine;
    sc.anno = period.anno;
    sc.mese = period.mese;
    sc.from = period.from;
    sc.to = period.to;

    Decimal e, in;
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::documentsPane(sc, b), b);
        bool any = false;
        Decimal s;
        qint64 lastSupplier = 0;
        QString lastNumber;
        while (next(q)) {
            const qint64 supplier = q.value(6).toLongLong();
            const QString name = q.value(7).toString();
            const QString number = q.value(1).toString();
            const bool invoice = q.value(2).toString() == statsql::kFattura;
            const Decimal amount = dec(q.value(5));
            if (!any) {
                pane << line(QStringLiteral("MANUTENZIONI ESTERNE"), statcolours::yellow);
                if (showPeriodText)
                    pane << line(periodText, statcolours::yellow);
                pane << line(QStringLiteral(" "), statcolours::cream) << line(name, statcolours::chartreuse);
                any = true;
            } else if (supplier != lastSupplier) {
                if (s > Decimal())
                    pane << line(QString(), statcolours::yellow)
                         << line(QStringLiteral("Totale Fornitore € ") + ftos(s), statcolours::yellow)
                         << line(QString(), statcolours::yellow);
                pane << line(name, statcolours::chartreuse);
                s = Decimal();
                lastNumber.clear();   // a heading per supplier and number
            }
            if (number != lastNumber)
                pane << line(QString(), statcolours::aqua)
                     << line(q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                 (invoice ? QStringLiteral("  Ft.n. ") : QStringLiteral("  NC.n. ")) + number +
                                 QLatin1Char('\t') +
                                 TMCFP::FormatSx(QStringLiteral("Rif.") + q.value(3).toString(), 15),
                             statcolours::aqua);
            pane << line(TMCFP::FormatDx(q.value(4).toString().left(24), 24) + QLatin1Char('\t') +
                             TMCFP::FormatSx(ftos(amount) + QStringLiteral(" €"), 15),
                         statcolours::cream);
            s += invoice ? amount : -amount;
            e += invoice ? amount : -amount;
            lastSupplier = supplier;
            lastNumber = number;
            if (out)
                out->writeRow({d, QStringLiteral("ESTERNA"), q.value(4).toString(), name, itDate(q.value(0)), number,
                               QString(), itNum(q.value(5)), QString()});
        }
        if (any) {
            if (s > Decimal())
                pane << line(QString(), statcolours::yellow)
                     << line(QStringLiteral("Totale Fornitore € ") + ftos(s), statcolours::yellow);
            pane << line(QString(), statcolours::yellow)
                 << line(QStringLiteral("Totale Globale Fornitori € ") + ftos(e), statcolours::yellow)
                 << line(QString(), statcolours::yellow);
        } else {
            pane << line(QStringLiteral("NESSUNA MANUTENZIONE ESTERNA PER"), statcolours::yellow, true)
                 << line(d, statcolours::yellow, true);
            if (out)
                out->writeRow({d, QStringLiteral("ESTERNA"), QStringLiteral("NESSUNA"), QString()});
        }
    }
    pane << line(QStringLiteral(" "), statcolours::cream);
    QVariantMap b;
    QSqlQuery q = run(statsql::internalPane(sc, b), b);
    bool any = false;
    while (next(q)) {
        if (!any) {
            pane << line(QStringLiteral("MANUTENZIONI INTERNE"), statcolours::yellow);
            if (showPeriodText)
                pane << line(periodText, statcolours::yellow);
            pane << line(QStringLiteral(" "), statcolours::cream)
                 << line(QStringLiteral("Operatore").leftJustified(24) + QLatin1Char('\t') +
                             QStringLiteral("Ore").rightJustified(8) + QLatin1Char('\t') +
                             QStringLiteral("Costo").rightJustified(8),
                         statcolours::chartreuse)
                 << line(QStringLiteral(" "), statcolours::cream);
            any = true;
        }
        const QString who = q.value(1).toString();
        const QString hours = hoursText(q.value(2).toLongLong());
        const Decimal cost = dec(q.value(3));
        pane << line(TMCFP::FormatDx(who.left(24), 24) + QLatin1Char('\t') + TMCFP::FormatSx(hours, 8) +
                         QLatin1Char('\t') + TMCFP::FormatSx(ftos(cost), 8),
                     statcolours::cream);
        in += cost;
        if (out)
            out->writeRow({d, QStringLiteral("INTERNA"), QString(), who, QString(), QString(), hours, itNum(q.value(3)),
                           QString()});
    }
    if (any) {
        if (in > Decimal())
            pane << line(QString(), statcolours::chartreuse)
                 << line(QStringLiteral("Totale Manutenzioni INTERNE € ") + ftos(in), statcolours::chartreuse);
        pane << line(QString(), statcolours::red) << line(QString(), statcolours::red)
             << line(QStringLiteral("Totale Globale € ") + ftos(e + in), statcolours::red);
    } else {
        pane << line(QStringLiteral("NESSUNA MANUTENZIONE INTERNA PER"), statcolours::yellow, true)
             << line(d, statcolours::yellow, true);
        if (out)
            out->writeRow({d, QStringLiteral("INTERNA"), QStringLiteral("NESSUNA"), QString()});
    }
    return pane;
}

QString EquipmentStatsLogic::documentOfLine(const QString& text) {
    const int at = int(text.indexOf(QLatin1String("Rif.")));
    if (at < 0)
        return {};
    return text.mid(at + 4, 100).trimmed();
}

// ---- Exports ------------------------------------------------------------------------------------

QString EquipmentStatsLogic::mezziCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("VERIFICA_MEZZI__") + dtos(from) + QLatin1Char('_') + dtos(to) + QStringLiteral(".csv");
}

QString EquipmentStatsLogic::manutenzioniCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("VERIFICA_MANUTENZIONE_MEZZI__") + dtos(from) + QLatin1Char('_') + dtos(to) +
           QStringLiteral(".csv");
}

QString EquipmentStatsLogic::superficiCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("VERIFICA_ATTREZZATURE_") + dtos(from) + QLatin1Char('_') + dtos(to) +
           QStringLiteral("_DETTAGLIO.csv");
}

namespace {
QString baseName(const QString& fileName) { return fileName.chopped(4); }
} // namespace

bool EquipmentStatsLogic::dettaglioMezzi(const StatFilter& flt, bool excel, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    const ChartHead head = chartHead(flt, QStringLiteral("ORE DI LAVORO ATTREZZATURE"));
    int written = 0;
    try {
        written = writeEachMachine(flt, head, progress, [&](ChartWriter& w, int i, int count, const Scope& sc) {
            const StatMachine& m = flt.machines[i];
            QVariantMap tb;
            QSqlQuery tq = run(statsql::machineTotals(sc, tb), tb);
            if (!next(tq) || tq.value(0).isNull())
                return;
            const qint64 hm = tq.value(0).toLongLong();
            const Decimal qm = dec(tq.value(1));
            tq.finish();
            QVariantMap wb;
            QSqlQuery wq = run(statsql::workTypesOfMachine(sc, flt.period, wb), wb);
            QList<QVariantList> types;
            while (next(wq))
                types << QVariantList{wq.value(0), wq.value(1), wq.value(2), wq.value(3), wq.value(4), wq.value(5)};
            const Decimal am = superficieLavorata(0, m.id, sc);
            QVariantMap cb;
            QSqlQuery cq = run(statsql::machineCosts(sc, cb), cb);
            next(cq);
            const Decimal e = dec(cq.value(0)), in = dec(cq.value(1)), diesel = dec(cq.value(3));
            const qint64 mMinutes = cq.value(2).toLongLong();
            cq.finish();
            for (int k = 0; k < types.size(); ++k) {
                if (progress)
                    progress(QStringLiteral("%1/%2  %3").arg(i + 1).arg(count).arg(k + 1));
                const QVariantList& t = types[k];
                QVariantMap v{{f("VALORE"), hoursOf(hm).toVariant()},
                              {f("QTA_TOT_DECIMAL"), money(am)},
                              {f("LEVELCH"), t[0]},
                              {f("TRATTRICI"), t[1].toString().left(240)},
                              {f("QTA_DECIMAL"), money(hoursOf(t[4].toLongLong()))},
                              {f("PEZZI_RICAMBIO"), money(superficieLavorata(t[0].toLongLong(), m.id, sc))},
                              {f("COSTI_TOTALI"), money(hoursOf(mMinutes))},
                              {f("MANUTENZIONE_MEZZI"), money(in)},
                              {f("ALTRI_COSTI"), money(e)},
                              {f("MANODOPERA"), money(diesel)},
                              {f("LEVELCH_ATR"), roundHalfEven(dec(t[5]))},
                              {f("LEVELCH_TR"), roundHalfEven(qm)}};
                if (flt.period == StatPeriod::Anno || flt.period == StatPeriod::Mese)
                    v.insert(f("ANNO"), t[2]);
                if (flt.period == StatPeriod::Mese)
                    v.insert(f("MESE"), t[3]);
                w.row(m.id, label15(m.description), v);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        return false;
    }
    // The chart no longer matches the table's rows: it is hidden until the next statistic.
    m_rows.clear();
    m_current = -1;
    if (written == 0) {
        say(noHours());
        return false;
    }
    if (!excel)
        return print(QStringLiteral("RiepilogoMezzi.rtm"), QStringLiteral("SQLMezzi"), QStringLiteral("ppMezzi"),
                     {{f("TITOLO"), head.title},
                      {f("SOTTOTITOLO"), QStringLiteral("Periodo dal ") + dtos(flt.from) + QStringLiteral(" al ") +
                                             dtos(flt.to)}});

    return writeCsv(mezziCsvName(flt.from, flt.to), QStringLiteral("VERIFICA MEZZI"), flt, csvPath,
                    [&](CsvExport& out) {
        QVariantMap b;
        QSqlQuery q = run(statsql::printMezzi(b), b);
        QList<QSqlRecord> rows;
        while (next(q))
            rows << q.record();
        qint64 lastMachine = -1;
        for (int n = 0; n < rows.size(); ++n) {
            const QSqlRecord& r = rows[n];
            if (progress)
                progress(CsvExport::progressText(n + 1, int(rows.size())));
            auto v = [&](const char* name) { return r.value(f(name)); };
            if (v("ID_ATR").toLongLong() != lastMachine) {
                lastMachine = v("ID_ATR").toLongLong();
                out.writeLine(QString());
                out.writeLine(QStringLiteral(
                    "NOME ATR;ORE TOTALI ATR;GASOLIO LT;GASOLIO ORA/LT;HA TOTALI ATR;Q.LI;ORE MANUTENZIONI INTERNE;"
                    " € MANUTENZIONI INTERNE;€ MANUTENZIONI ESTERNE;NOME ATR ABB; TIPO LAVORO;ORE;HA;QTA"));
                const Decimal hours = dec(v("ORE_TOTALI_ATR")), litres = dec(v("LT_GASOLIO"));
                const QString perHour =
                    v("LT_GASOLIO").isNull() || v("ORE_TOTALI_ATR").isNull() ? QStringLiteral("0") : ftos(litres / hours);
                out.writeRow({v("NOME_ATR").toString(), v("ORE_TOTALI_ATR_HM").toString(), itNum(v("LT_GASOLIO")),
                              perHour, itNum(v("HA_TOT_ATR")), v("QLI_ATR").toString(),
                              v("ORE_MANU_INTERNE_HM").toString(), itNum(v("EUR_MANU_INTERNE")),
                              itNum(v("EUR_MANU_ESTERNE")), QString()});
            }
            QStringList fields(9, QString());
            fields << v("NOME_ATR").toString().left(10) << v("NOME_TIPOLAVO").toString()
                   << v("ORE_LAVO_TIPOLAVO_HM").toString() << itNum(v("HA_ATR_TIPOLAVO"))
                   << v("QLI_TIPOLAVO_ATR").toString();
            out.writeRow(fields);
        }
    });
}

bool EquipmentStatsLogic::writeCsv(const QString& fileName, const QString& title, const StatFilter& flt,
                                   QString* csvPath, const std::function<void(CsvExport&)>& body) {
    CsvExport out(baseName(fileName));
    if (csvPath)
        *csvPath = out.path();
    if (!out.begin())
        return false;
    out.writeLine(title);
    out.writeLine(QStringLiteral("Periodo dal ") + dtos(flt.from) + QStringLiteral(" al ") + dtos(flt.to));
    try {
        body(out);
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        return false;
    }
    return out.finish();
}

bool EquipmentStatsLogic::dettaglioManutenzioniExcel(const StatFilter& flt, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    return writeCsv(manutenzioniCsvName(flt.from, flt.to), QStringLiteral("VERIFICA MANUENZIONE MEZZI"), flt,
                    csvPath, [&](CsvExport& out) {
        out.writeLine(QStringLiteral(
            "Attrezzatura;Tipo Manutenzione;Descrizione;Effettuata Da;Data Documento;Numero Documento;Ore; Euro;"));
        // The lines follow the period of the header.
        BarPeriod period;
        period.from = flt.from;
        period.to = flt.to;
        const int count = int(flt.machines.size());
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(QStringLiteral("%1/%2").arg(i + 1).arg(count));
            maintenancePane(flt.machines[i].id, period, true, QString(), &out);
        }
    });
}

bool EquipmentStatsLogic::verificaSuperficiExcel(const StatFilter& flt, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    return writeCsv(superficiCsvName(flt.from, flt.to), QStringLiteral("DETTAGLIO LAVORAZIONI"), flt, csvPath,
                    [&](CsvExport& out) {
        out.writeLine(QString());
        out.writeLine(QStringLiteral(
            "DATA;ATTREZZATURA;LAVORAZIONE;UM;PREZZO;CLIENTE;LUOGO;APPEZZAMENTI;SUPERFICIE HA;SUPERFICIE DA;ORE 60 TOTALI;"
            "ORE 100 TOTALI;QUANTITA;DIP-TER;OPERATORE;N.OPERATORI;NOTE; ****** INFO  ****** ;ORA_IN;ORA_OUT;ORA_IN2;"
            "ORA_OUT2;UM SECONDARIA;RAGGRUPPAMENTO STAMPA;"));
        const int count = int(flt.machines.size());
        for (int i = 0; i < count; ++i) {
            const StatMachine& m = flt.machines[i];
            QVariantMap b;
            QSqlQuery q = run(statsql::worksOfMachine(rangeScope(m.id, flt), b), b);
            QList<QSqlRecord> rows;
            while (next(q))
                rows << q.record();
            // A machine without rows is passed over: the others are still written.
            for (int n = 0; n < rows.size(); ++n) {
                const QSqlRecord& r = rows[n];
                if (progress)
                    progress(QStringLiteral("%1/%2 - %3").arg(i + 1).arg(count).arg(
                        CsvExport::progressText(n + 1, int(rows.size()))));
                auto v = [&](const char* name) { return r.value(f(name)); };
                const QString hours = v("ORE_GIORNO_ALL_TOT_S").toString().trimmed();
                QString hours100;
                if (!hours.isEmpty() && hours != QLatin1String("0"))
                    hours100 = hoursOf(TimeToMinutes(hours)).toItalian(2, false);
                QString note = v("NOTE").toString();
                note.remove(QLatin1Char('\r'));
                note.remove(QLatin1Char('\n'));
                out.writeRow({itDate(v("DATA")), m.description, v("LAVORAZIONE").toString(), QString(), QString(),
                              v("NOME_AZ_DOVE").toString(), v("NOME_LUOGO_COMPLETO").toString(), QString(),
                              itNum(v("SUPERFICIE"), 4), v("SUPERFICIE_DA").toString(), hours, hours100,
                              itNum(v("QUANTITA")), v("FONTE").toString(), v("NOMEGNOME_OPE").toString(),
                              v("OPERATORI").toString(), note, QString(), itTime(v("ORA_IN")), itTime(v("ORA_OUT")),
                              itTime(v("ORA_IN2")), itTime(v("ORA_OUT2")), v("UM_SECONDARIA").toString(),
                              v("RAGGRUPPAMENTO_STAMPA").toString(), QString()});
            }
        }
    });
}

} // namespace orv::registries
