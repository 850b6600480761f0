// The equipment statistics' builds (EquipmentStatsLogic, behind the equipment
#include "reports/RowSource.h"
// statistics window): hours and maintenance per machine, the bar kinds, printing.
#include "registries/statistics/EquipmentStats.h"
#include "registries/statistics/EquipmentStatsInternal.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <memory>

namespace orv::registries {

using namespace statsview;

namespace {

// ---- What the bars of a machine hold -------------------------------------------------------------

// The period of a bar: year and month, 0 where the build does not split by them.
using PeriodKey = std::pair<int, int>;

// A surface worked in m², by the plots of the rows and as declared: the two
// are added and turned into hectares only at the end, as the per-machine
// statement does.
struct Area {
    Decimal plots, declared;
    // The sum is divided once: 12000 m² by plots and 3000 m² declared give 15000 / 10000 = 1.5 ha.
    Decimal ha() const { return (plots + declared) / Decimal(10000); }
};

// Filled by groupedHours or by hoursOfMachine, whichever way statisticheOREATR is set to read; the
// writing loop takes both alike.
struct MachineHours {
    // Null and zero differ: statisticheOREATR leaves out a machine with null here, while one with
    // 0 minutes still gets its bar.
    QVariant minutes;   // null: no rows of work that needs equipment
    Decimal surface;    // ha over the build's range
    std::map<PeriodKey, QVariant> periodMinutes;
    std::map<PeriodKey, Decimal> periodSurface;
};

// Filled by groupedCosts or costsOfMachine for statisticheManutenzioniATR. The hours can be set
// while the costs are zero, and they still count in the overall totals.
struct MachineCosts {
    qint64 hMinutes = 0;   // working hours written as text
    Decimal e, in;         // external and internal maintenance cost
    qint64 mMinutes = 0;   // internal maintenance hours
    Decimal surface;
    // External and internal cost together, under the same key, so a period has one bar for both.
    std::map<PeriodKey, Decimal> periodCost;
};

// True for the monthly split as well, since a month's key needs its year: March 2024 is (2024, 3),
// while a yearly key is (2024, 0).
bool splitByYear(const StatFilter& f) { return f.period == StatPeriod::Anno || f.period == StatPeriod::Mese; }
bool splitByMonth(const StatFilter& f) { return f.period == StatPeriod::Mese; }

// Machine 0 asks for no single machine: the grouped reads bring back rows of many machines and
// split them by id.
Scope buildRange(const StatFilter& flt) { return rangeScope(0, flt); }

// Expects the machine in column 0, the year in 1 and the month in 2. A null column reads as 0,
// which is the key for "not split".
PeriodKey keyOf(const QSqlQuery& q) { return {q.value(1).toInt(), q.value(2).toInt()}; }

// Every figure of every machine by period over the build's range, read in
// one pass over the hours rows (each row once per machine of its list): the
// hours of work that needs a machine, the surfaces, the internal
// maintenance.
struct PeriodFigures {
    // Tells a period with untimed work (rows above 0, minutes null) from one without work, which
    // groupedHours drops.
    qint64 workRows = 0;   // rows of work that needs a machine
    QVariant minutes;      // their hours (null: none of them timed)
    // Minutes from the hours written as text, for work rows only. They feed the maintenance build,
    // while the hours build uses the minutes field above.
    qint64 textMinutes = 0;
    Area area;
    qint64 internalRows = 0;   // rows of internal maintenance (work type 900)
    Decimal internalCost;
    qint64 internalMinutes = 0;
};
using MachinePeriods = std::map<qint64, std::map<PeriodKey, PeriodFigures>>;

// The rows are read once with their own figures and their lists; the lists
// are taken apart here as the engine's list procedure takes them, each
// machine of a row once and each plot as often as the row names it.
MachinePeriods machineFigures(const StatFilter& flt, bool year, bool month) {
    MachinePeriods out;
    QHash<qint64, Decimal> plotSurface;   // the plots whose surface is known
    {
        // A plot with a null surface is not stored. The lookup below then yields zero for it, as
        // for an unknown plot, so it adds nothing to the area.
        QVariantMap b;
        QSqlQuery q = run(statsql::plotSurfaces(b), b);
        while (next(q))
            if (!q.value(1).isNull())
                plotSurface.insert(q.value(0).toLongLong(), dec(q, 1));
    }
    QVariantMap b;
    QSqlQuery q = run(statsql::hoursRowsWithMachines(buildRange(flt), year, month, b), b);
    // Column positions in the result of hoursRowsWithMachines. The names must stay in the order of
    // its select list, or figures are read from the wrong column.
    enum { cAtr, cAnno, cMese, cLavoro, cMinuti, cTesto, cInterna, cConApz, cDichiarata, cCosto, cApz, cApzLunga };
    QList<qint64> machines;
    while (next(q)) {
        // Sorting comes first because std::unique drops only neighbouring repeats. A row naming
        // machines 7, 3, 7 becomes 3, 7 and counts once for each.
        machines = land::engineListIds(q.value(cAtr).toString());
        std::sort(machines.begin(), machines.end());
        machines.erase(std::unique(machines.begin(), machines.end()), machines.end());
        if (machines.isEmpty())
            continue;
        // The two flags are tested separately below, so a row carrying both adds to the work
        // figures and to the internal maintenance figures.
        const bool work = q.value(cLavoro).toInt() == 1, internal = q.value(cInterna).toInt() == 1;
        const QVariant minutes = q.value(cMinuti);
        const qint64 text = q.value(cTesto).toLongLong();
        // The plot list keeps its repeats, unlike the machine list: a plot of 5000 m² named twice
        // adds 10000 m².
        Decimal plots;
        if (q.value(cConApz).toInt() == 1)
            for (qint64 plot : land::engineListIds(db::listText(q.value(cApz), q.value(cApzLunga)).toString()))
                plots += plotSurface.value(plot);
        const Decimal declared = dec(q, cDichiarata), cost = dec(q, cCosto);
        const PeriodKey key{q.value(cAnno).toInt(), q.value(cMese).toInt()};
        // Each machine gets the row's full figures, not a share. A 60 minute row with two machines
        // adds 60 to both, so totals over machines can exceed the hours of the rows.
        for (qint64 machine : machines) {
            PeriodFigures& p = out[machine][key];
            if (work) {
                ++p.workRows;
                // A null is not added, so the sum stays null until a timed row arrives. The first
                // addition then starts from 0, as a null variant converts to 0.
                if (!minutes.isNull())
                    p.minutes = p.minutes.toLongLong() + minutes.toLongLong();
                p.textMinutes += text;
            }
            // The surface is added for every row of the machine, whether or not it is work or
            // internal maintenance.
            p.area.plots += plots;
            p.area.declared += declared;
            if (internal) {
                ++p.internalRows;
                p.internalCost += cost;
                p.internalMinutes += text;
            }
        }
    }
    return out;
}

// Adds square metres over all periods, including those with no work rows, and converts once at the
// end. Adding up the hectares of the drawn bars can therefore give less than this total.
Decimal totalSurface(const std::map<PeriodKey, PeriodFigures>& periods) {
    Area sum;
    for (const auto& [key, p] : periods) {
        sum.plots += p.area.plots;
        sum.declared += p.area.declared;
    }
    return sum.ha();
}

// The hours of every machine, with the surfaces over the same days, from
// the one pass.
std::map<qint64, MachineHours> groupedHours(const StatFilter& flt) {
    std::map<qint64, MachineHours> out;
    for (const auto& [machine, periods] : machineFigures(flt, splitByYear(flt), splitByMonth(flt))) {
        for (const auto& [key, p] : periods) {
            // A period holding only other rows gets no bar. A machine with nothing but such
            // periods gets no entry in the result.
            if (p.workRows == 0)
                continue;
            MachineHours& m = out[machine];
            // May be null when the period's work was never timed. If another period of the machine
            // is timed, the bar is still written, with value 0.
            m.periodMinutes[key] = p.minutes;
            m.periodSurface[key] = p.area.ha();
            if (!p.minutes.isNull())
                m.minutes = m.minutes.toLongLong() + p.minutes.toLongLong();
        }
        // Looked up with find because out[machine] would create an entry for a machine without
        // work.
        if (const auto it = out.find(machine); it != out.end())
            it->second.surface = totalSurface(periods);
    }
    return out;
}

// The same figures with a statement per machine and per bar.
MachineHours hoursOfMachine(const StatFilter& flt, qint64 machine) {
    MachineHours m;
    const Scope sc = rangeScope(machine, flt);
    QVariantMap b;
    // A null total means there is nothing to draw, so the surface and period statements are not
    // run at all.
    m.minutes = MDBData().scalar(DbRole::Main, statsql::hoursTotal(sc, b), b);
    if (m.minutes.isNull())
        return m;
    // Mind the argument order: the end date comes before the start date. Both are QDate, so
    // swapping them would still compile.
    m.surface = EquipmentStatsLogic::getSuperficieATR(machine, 0, flt.to, flt.from, flt.ranged());
    if (!splitByYear(flt))
        return m;
    const bool months = splitByMonth(flt);
    QVariantMap pb;
    QSqlQuery q = run(statsql::hoursByPeriod(sc, months, pb), pb);
    // The periods are copied out and the query finished before the loop, since each bar's surface
    // runs a statement of its own.
    QList<std::pair<PeriodKey, QVariant>> rows;
    while (next(q))
        rows << std::pair{PeriodKey{q.value(0).toInt(), q.value(1).toInt()}, q.value(2)};
    q.finish();
    for (const auto& [key, minutes] : rows) {
        m.periodMinutes[key] = minutes;
        // The bar's surface covers the same days as its hours: its calendar
        // period inside the build's range.
        const QDate start = months ? QDate(key.first, key.second, 1) : QDate(key.first, 1, 1);
        // The last day comes from stepping one month on and one day back, which handles month
        // lengths and leap years: 2024-02-01 gives 2024-03-01, then 2024-02-29.
        const QDate end = months ? start.addMonths(1).addDays(-1) : QDate(key.first, 12, 31);
        // Clips the calendar period to the build's range. For 10 March to 20 April by month, the
        // March bar covers 10 to 31 March and the April bar 1 to 20 April.
        m.periodSurface[key] = EquipmentStatsLogic::getSuperficieATR(machine, 0, std::min(end, flt.to),
                                                                     std::max(start, flt.from), true);
    }
    return m;
}

// The maintenance figures of every machine: the one pass over the hours
// rows and one grouped read of the documents.
std::map<qint64, MachineCosts> groupedCosts(const StatFilter& flt) {
    const bool year = splitByYear(flt), month = splitByMonth(flt);
    std::map<qint64, MachineCosts> out;
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::externalByMachine(buildRange(flt), year, month, b), b);
        while (next(q)) {
            MachineCosts& m = out[q.value(0).toLongLong()];
            // External cost is column 3 less column 4, and the net goes both to the machine's
            // total and to its period, so the bars add up to the total.
            const Decimal net = dec(q, 3) - dec(q, 4);
            m.e += net;
            m.periodCost[keyOf(q)] += net;
        }
    }
    for (const auto& [machine, periods] : machineFigures(flt, year, month)) {
        // Creates an entry for every machine with hours rows, even without any cost, so that its
        // hours reach the overall average. A machine known only from documents keeps zero hours
        // and surface.
        MachineCosts& m = out[machine];
        qint64 textMinutes = 0;
        for (const auto& [key, p] : periods) {
            textMinutes += p.textMinutes;
            if (p.internalRows == 0)
                continue;
            m.in += p.internalCost;
            m.mMinutes += p.internalMinutes;
            m.periodCost[key] += p.internalCost;
        }
        // The floor is applied to the sum, not to each period: 120 and -30 give 90, while -30
        // alone gives 0.
        m.hMinutes = std::max<qint64>(0, textMinutes);
        m.surface = totalSurface(periods);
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
    m.e = dec(q, 1);
    m.in = dec(q, 2);
    m.mMinutes = q.value(3).toLongLong();
    q.finish();
    // Without cost no bar is written, so the surface and period reads are spared. The hours are
    // already set and still go into the caller's total.
    if ((m.e + m.in).isZero())
        return m;
    m.surface = EquipmentStatsLogic::getSuperficieATR(machine, 0, flt.to, flt.from, flt.ranged());
    if (!splitByYear(flt))
        return m;
    QVariantMap pb;
    QSqlQuery pq = run(statsql::maintenanceByPeriod(sc, splitByMonth(flt), pb), pb);
    while (next(pq))
        m.periodCost[{pq.value(0).toInt(), pq.value(1).toInt()}] = dec(pq, 2);
    return m;
}

} // namespace

// ---- Kinds, hours, periods ---------------------------------------------------------------------

BarKind barKind(const QString& n) {
    // The kind is read back from the label the builds wrote, so a changed label there must be
    // changed here too. Bars that start with the machine's description are known by their ending,
    // the others by the whole text or the beginning.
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
    // The fallback: labels made by periodText have no mark of their own, so any label not matched
    // above counts as a period of hours.
    return BarKind::Periodo;
}

// Leaves out OreLav, although the maintenance build writes that bar, because its value is in
// hours. Each kind barKind returns belongs to exactly one of this test and isHoursBar.
bool isMaintenanceBar(BarKind k) {
    return k == BarKind::EuroTot || k == BarKind::Interne || k == BarKind::Esterne || k == BarKind::CostoOra ||
           k == BarKind::Manu;
}

bool isHoursBar(BarKind k) { return k == BarKind::OreTot || k == BarKind::Periodo || k == BarKind::OreLav; }

BarPeriod barPeriod(const ChartRow& r) { return BarPeriod{r.anno, r.mese, r.dataInizio, r.dataFine}; }

// The sign is taken off first because -5 / 60 is 0 and would lose it: -5 gives "-0:05". Hours do
// not wrap at a day, so 1500 gives "25:00".
QString hoursText(qint64 minutes) {
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 m = std::abs(minutes);
    return sign + QString::number(m / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Rounding to whole minutes undoes the inexact division in hoursOf: 100 minutes are 1.666...
// hours, and 60 times that may fall just short of 100.
qint64 minutesOf(const Decimal& hours) { return roundHalfEven((hours * Decimal(60)).rounded(0)); }

Decimal hoursOf(qint64 minutes) { return Decimal(minutes) / Decimal(60); }

// The surface in hectares, plots and declared together. The end date comes before the start date,
// and both are ignored unless ranged is true. Without a result row it returns a default Decimal.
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
    return (dec(q, 0) + dec(q, 1)) / Decimal(10000);
}

void EquipmentStatsLogic::say(const QString& text) const { Prompter::instance().message(text); }

void EquipmentStatsLogic::reload() {
    // Replaces the rows held in memory with those of the chart table. Both builds call it after
    // writing and also after a database error, so the view follows what the table holds.
    m_rows.clear();
    QVariantMap b;
    QSqlQuery q = run(statsql::chartRows(b), b);
    while (next(q)) {
        ChartRow r;
        r.id = q.value(0).toInt();
        r.nomech = q.value(1).toString();
        r.valore = dec(q, 2);
        r.idAtr = q.value(3).toLongLong();
        // Year and month are set only when present; a null leaves the ChartRow default, so a total
        // bar is not taken for one of year 0.
        if (!q.value(4).isNull())
            r.anno = q.value(4).toInt();
        if (!q.value(5).isNull())
            r.mese = q.value(5).toInt();
        r.dataInizio = q.value(6).toDate();
        r.dataFine = q.value(7).toDate();
        r.operatori = q.value(8).toString();
        m_rows << r;
    }
    // Paging and selection start over, as old positions mean nothing for the new rows; -1 stands
    // for no current row.
    m_page = 0;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

// ---- Working hours ------------------------------------------------------------------------------

bool EquipmentStatsLogic::statisticheOREATR(const StatFilter& flt, StatOutput out) {
    // Checked before anything is changed, so a refused call leaves the previous chart, title and
    // mode as they were.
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
        // Either one read for all machines before the loop, or statements for each machine inside
        // it, as statementPerMachine says. Both give the loop the same structure.
        std::map<qint64, MachineHours> grouped;
        if (!statementPerMachine) {
            if (progress)
                progress(QStringLiteral("Lettura ore e superfici..."));
            grouped = groupedHours(flt);
        }
        writeEachMachine(flt, head, progress, [&](ChartWriter& w, int i, int count, const Scope&) {
            const StatMachine& m = flt.machines[i];
            // A machine missing from the grouped result gets a default entry with null minutes,
            // and the next test skips it.
            const MachineHours h = statementPerMachine ? hoursOfMachine(flt, m.id) : grouped[m.id];
            if (h.minutes.isNull())
                return;
            const qint64 w0 = h.minutes.toLongLong();
            // VALORE holds decimal hours, so 90 minutes are written as 1.5. PEZZI_RICAMBIO carries
            // the surface in hectares in these rows.
            w.row(m.id, label15(m.description) + QStringLiteral(" - ORE TOT"),
                  {{f("VALORE"), hoursOf(w0).toVariant()}, {f("PEZZI_RICAMBIO"), money(h.surface)}});
            total += w0;
            if (!periods)
                return;
            const int bars = int(h.periodMinutes.size());
            int k = 0;
            // The map is ordered by year and then month, so the bars are written in time order.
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
                // The dates passed are those of the whole build, not the bounds of the single bar.
                w.row(m.id, periodText(flt.period, key.first, key.second), v, flt.from, flt.to);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + reports::failureTold(e.text()));
        reload();
        return false;
    }
    reload();
    // Nothing written counts as a failure: the user is told, and title and print are skipped.
    if (m_rows.isEmpty()) {
        say(noHours());
        return false;
    }
    m_title = QStringLiteral("RIEPILOGO ORE DI LAVORO ATTREZZATURE dal ") + dtos(flt.from) + QStringLiteral(" al ") +
              dtos(flt.to);
    m_subtitle = QStringLiteral("Ore Lavoro Totali   ") + hoursText(total);
    // The layout depends on the split: one for period rows, another for totals per machine.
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
            // Added before the zero cost test, so machines worked but never maintained lower the
            // average cost per hour in the subtitle.
            sumMinutes += hMinutes;
            const Decimal c = e + in;
            sumCost += c;
            if (c.isZero())
                return;
            const Decimal h = hoursOf(hMinutes);
            const Decimal surface = figures.surface;
            // Cost per working hour, taken from minutes: 300 € over 90 minutes is 300 * 60 / 90 =
            // 200 € an hour. It stays zero without hours, which avoids a division by zero, or when
            // the cost is not positive.
            const Decimal k = (hMinutes > 0 && c > Decimal()) ? c * Decimal(60) / Decimal(hMinutes) : Decimal();
            // The machine's full figures, repeated on its cost bars so that each row can show them
            // whichever bar it is. Single bars then add or replace columns in a copy.
            const QVariantMap machineCols{{f("LEVELCH_ATR"), m.id},
                                          {f("QTA_DECIMAL"), money(h)},
                                          {f("PEZZI_RICAMBIO"), money(surface)},
                                          {f("QTA_TOT_DECIMAL"), money(hoursOf(mMinutes))},
                                          {f("MANODOPERA"), money(in)},
                                          {f("ALTRI_COSTI"), money(e)},
                                          {f("COSTI_TOTALI"), money(c)}};
            // Writes no bar for a zero value: a machine with external cost only gets its total and
            // ESTERNE €, without INTERNE €.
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
                // Here QTA_TOT_DECIMAL holds the cost per hour, while in the other rows of this
                // build it holds the internal maintenance hours.
                w.row(m.id, QStringLiteral("ORE LAV. ATR"),
                      {{f("VALORE"), h.toVariant()},
                       {f("LEVELCH_ATR"), m.id},
                       {f("QTA_DECIMAL"), money(h)},
                       {f("QTA_TOT_DECIMAL"), money(k)},
                       {f("COSTI_TOTALI"), money(c)}});
            }
            // The chart shows the hourly cost with every split; a print has it only when there are
            // no period rows.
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
                // ATTREZZATURA carries the month's name in monthly rows and is empty in yearly
                // ones.
                if (months) {
                    v.insert(f("MESE"), month);
                    v.insert(f("ATTREZZATURA"), getMeseNome(month));
                } else {
                    v.insert(f("ATTREZZATURA"), QString());
                }
                // The beginning must stay as barKind tests it. March 2024 gives " - MANU 2024 3",
                // the yearly bar " - MANU 2024".
                const QString text = months ? QStringLiteral(" - MANU %1 %2").arg(year).arg(month)
                                            : QStringLiteral(" - MANU %1").arg(year);
                w.row(m.id, text, v);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + reports::failureTold(e.text()));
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
    // The average is total cost over total hours, not the mean of the machines' averages: 100 € in
    // 1 hour and 100 € in 3 hours give 200 / 4 = 50 €.
    m_subtitle = QStringLiteral("Manutenzini Totali   ") + ftos(sumCost) + QStringLiteral("   Ore Lavoro Totali   ") +
                 hoursText(sumMinutes) + QStringLiteral("   Costo Medio Manutenzioni per Ora Lavoro  ") +
                 ftos(sumMinutes > 0 ? sumCost * Decimal(60) / Decimal(sumMinutes) : Decimal());
    // Any output other than the chart prints here, while the hours build prints only for Stampa.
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
        // The query is closed before its text changes, and old parameters are cleared so that only
        // those bound by the new statement remain.
        q.close();
        q.setSql(queryName == QLatin1String("SQLMezzi") ? statsql::printMezzi(b) : statsql::printChart(b));
        q.clearParams();
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        reports::Report& rep = m.report(reportName);
        // The letterhead goes in first, so a parameter of the caller with the same name replaces
        // it.
        rep.parameters = reports::letterhead();
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            rep.parameters.insert(it.key(), it.value());
        // An empty pdfFile sends the report to the screen; otherwise it is written to that file.
        rep.device = pdfFile.isEmpty() ? reports::Report::Device::Screen : reports::Report::Device::Pdf;
        rep.pdfFileName = pdfFile;
        rep.loadFromFile(layout);
        return rep.print(nullptr);
    } catch (const DbError& e) {
        // A database error is told to the user here and becomes false, so it does not reach the
        // builds, which call print outside their own try blocks.
        say(QStringLiteral("Errore ") + reports::failureTold(e.text()));
        return false;
    }
}

} // namespace orv::registries
