#include "WorkforceEstate.h"

#include <QTime>

namespace orv::estate::workforce {

namespace {

// Two days a week for the three field operators, from the first of January
// of the last harvest's year up to today, on the vineyards of one place.
void buildDemo(Estate& e) {
    if (e.operators.size() < 3 || e.plotInfo.isEmpty())
        return;
    const Decimal costs[] = {Decimal::fromString(QStringLiteral("18.50")), Decimal::fromString(QStringLiteral("22.00")),
                             Decimal::fromString(QStringLiteral("15.80"))};
    const Decimal hoursPerDay(8);
    QDate day(lastHarvestYear(e.today), 1, 1);
    int n = 0;
    for (; day <= e.today; day = day.addDays(1)) {
        const bool lastDay = day == e.today;
        if (!lastDay && day.dayOfWeek() != 1 && day.dayOfWeek() != 4)
            continue;
        for (int k = 0; k < 3; ++k, ++n) {
            if (k == 1 && (day.month() < 8 || day.month() > 10))
                continue;   // the oenologist works in the vineyard around the harvest only
            const PlotInfo& p = e.plotInfo[n % e.plotInfo.size()];
            QList<qint64> plots;
            for (const PlotInfo& q : e.plotInfo)
                if (q.place == p.place && q.vine)
                    plots << q.id;
            QStringList ids;
            for (qint64 id : plots)
                ids << QString::number(id);
            const Decimal cost = costs[k] * hoursPerDay;
            hours(e.w, p.company, e.operators[k], day, e.workTypes.value(vineyardWorkOfMonth(day.month())),
                  {{"ORA_IN", QTime(7, 0)}, {"ORA_OUT", QTime(11, 30)}, {"ORA_IN2", QTime(13, 0)},
                   {"ORA_OUT2", QTime(16, 30)}, {"LAVO_RAGGRUPPAMENTO", "VIGNETO"}, {"LUOGHI", 1},
                   {"LUOGHI_IDS", QString::number(p.place)}, {"NOME_LUOGHI", e.placeNames.value(p.place)},
                   {"PODERI", 1}, {"PODERI_IDS", QString::number(p.farm)}, {"APPEZZAMENTI", int(plots.size())},
                   {"APPEZZAMENTI_IDS", ids.join(QLatin1Char(','))}, {"ORE_GIORNO_TOT", QTime(8, 0)},
                   {"COSTO_ORA", costs[k].toString(2)}, {"COSTO_GG", cost.toString(2)},
                   {"COSTO_GG_ALL_TOT", cost.toString(2)}, {"OPERATORI", 1}});
        }
    }
}

// Every other Wednesday the first operator mows (April to September) or
// shreds the prunings (the other months) with the first tractor and the
// shredder on the vineyards of one place; on the first Friday of a month
// the third one services the tractor for two hours.
void buildDemoMachines(Estate& e) {
    const qint64 mowing = e.workTypes.value(QStringLiteral("SFA")), shredding = e.workTypes.value(QStringLiteral("TRI"));
    if (e.operators.size() < 3 || e.plotInfo.isEmpty() || e.machines.size() < 4 || !mowing || !shredding)
        return;
    const QString machines = QStringLiteral("%1,%2").arg(e.machines[0]).arg(e.machines[3]);
    int n = 0;
    for (QDate day(lastHarvestYear(e.today), 1, 1); day <= e.today; day = day.addDays(1)) {
        if (day.dayOfWeek() == 3 && (day.weekNumber() % 2) == 0) {
            const PlotInfo& p = e.plotInfo[n++ % e.plotInfo.size()];
            QStringList ids;
            for (const PlotInfo& q : e.plotInfo)
                if (q.place == p.place && q.vine)
                    ids << QString::number(q.id);
            const bool summer = day.month() >= 4 && day.month() <= 9;
            hours(e.w, p.company, e.operators[0], day, summer ? mowing : shredding,
                  {{"ORA_IN", QTime(7, 0)}, {"ORA_OUT", QTime(12, 30)}, {"LAVO_RAGGRUPPAMENTO", "VIGNETO"},
                   {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(p.place)}, {"NOME_LUOGHI", e.placeNames.value(p.place)},
                   {"PODERI", 1}, {"PODERI_IDS", QString::number(p.farm)}, {"APPEZZAMENTI", int(ids.size())},
                   {"APPEZZAMENTI_IDS", ids.join(QLatin1Char(','))}, {"ORE_GIORNO_TOT", QTime(5, 30)},
                   {"ORE_GIORNO_ALL_TOT_S", "5:30"}, {"ATR_IDS", machines}, {"COSTO_ORA", "18.50"},
                   {"COSTO_GG", "101.75"}, {"COSTO_GG_ALL_TOT", "101.75"}, {"OPERATORI", 1}});
        }
        if (day.dayOfWeek() == 5 && day.day() <= 7)
            hours(e.w, e.companies.value(0), e.operators[2], day, 900,
                  {{"ORA_IN", QTime(14, 0)}, {"ORA_OUT", QTime(16, 0)}, {"ORE_GIORNO_TOT", QTime(2, 0)},
                   {"ORE_GIORNO_ALL_TOT_S", "2:00"}, {"ATR_IDS", QString::number(e.machines[0])},
                   {"COSTO_ORA", "15.80"}, {"COSTO_GG", "31.60"}, {"COSTO_GG_ALL_TOT", "31.60"}, {"OPERATORI", 1}});
    }
}

// 50000 days of hours over ten years, every ninth a day of absence, every
// 23rd the maintenance of a machine. Ten tractors with their sprayers do
// the work; every seventh day declares its surface.
void buildLarge(Estate& e) {
    const int places = int(e.places.size());
    const int plots = int(e.plots.size());
    const QList<qint64> machines = e.machines;
    auto atr = [&machines](int i) -> QVariant {
        if (machines.size() < 60)
            return QVariant();
        const int k = (i % 10) * 6;   // a tractor, then the sprayer beside it
        return QStringLiteral("%1, %2").arg(machines[k]).arg(machines[k + 1]);
    };
    e.w.insertMany(QStringLiteral("ORE_OPERATORI"),
                   {"ID", "AZIENDA_CHE_ESEGUE", "AZIENDA", "OPERATORE", "DATA", "ORA_IN", "ORA_OUT", "TIPOLAVO",
                    "LAVO_RAGGRUPPAMENTO", "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI",
                    "APPEZZAMENTI_IDS", "ORE_GIORNO_TOT", "COSTO_GG", "COSTO_GG_ALL_TOT", "ATR_IDS",
                    "ORE_GIORNO_ALL_TOT_S", "SUPERFICIE"},
                   50000, [&](int i) {
                       const int workType = i % 9 == 0 ? 950 : i % 23 == 0 ? 900 : 10 + i % 5;
                       return QVariantList{1000000 + i, e.companies[0], e.companies[0], 1 + i % 40,
                                           e.today.addDays(-(i % 3650)), QTime(7, 0), QTime(16, 0), workType,
                                           QStringLiteral("X"), 1,
                                           QStringLiteral("%1, %2").arg(e.places[i % places]).arg(e.places[(i + 3) % places]),
                                           1, QString::number(e.farms[0]), 1,
                                           QStringLiteral("%1, %2").arg(e.plots[i % plots]).arg(e.plots[(i + 7) % plots]),
                                           QTime(8, 0), QStringLiteral("96.00"), QStringLiteral("104.50"),
                                           workType == 950 ? QVariant() : atr(i), QStringLiteral("8:00"),
                                           i % 7 == 0 ? QVariant(QStringLiteral("2500.00")) : QVariant()};
                   });
}

} // namespace

qint64 hours(Writer& w, qint64 company, qint64 person, const QDate& day, qint64 workType, Row more) {
    return w.insert(QStringLiteral("ORE_OPERATORI"),
                    with({{"AZIENDA_CHE_ESEGUE", company}, {"AZIENDA", company}, {"OPERATORE", person}, {"DATA", day},
                          {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)}, {"TIPOLAVO", workType},
                          {"LAVO_RAGGRUPPAMENTO", ""}, {"LUOGHI", 0}, {"LUOGHI_IDS", ""}, {"PODERI", 0},
                          {"PODERI_IDS", ""}, {"APPEZZAMENTI", 0}, {"APPEZZAMENTI_IDS", ""},
                          {"ORE_GIORNO_TOT", QTime(4, 0)}},
                         more));
}

void build(Estate& e) {
    buildBySize(e, buildDemo, buildLarge);
    if (e.size == EstateSize::Demo)
        buildDemoMachines(e);
}

} // namespace orv::estate::workforce
