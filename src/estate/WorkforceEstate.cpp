#include "WorkforceEstate.h"

#include "LandEstate.h"

#include <QTime>

namespace orv::estate::workforce {

namespace wr = ::orv::workforce;

namespace {

Decimal DWorkforceEstate(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Two days a week for the three field operators, from the first of January
// of the last harvest's year up to today, on the vineyards of one place.
void buildDemoWorkforceEstate(Estate& e) {
    if (e.operators.size() < 3 || e.plotInfo.isEmpty())
        return;
    const Decimal costs[] = {Decimal::fromString(QStringLiteral("18.50")), Decimal::fromString(QStringLiteral("22.00")),
                             Decimal::fromString(QStringLiteral("15.80"))};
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
            wr::HoursRow r;
            r.aziendaCheEsegue = r.azienda = p.company;
            r.operatore = e.operators[k];
            r.data = day;
            r.oraIn = QTime(7, 0);
            r.oraOut = QTime(11, 30);
            r.oraIn2 = QTime(13, 0);
            r.oraOut2 = QTime(16, 30);
            r.tipoLavo = int(e.workTypes.value(vineyardWorkOfMonth(day.month())));
            r.raggruppamento = QString::fromLatin1(wr::kGroupDialog);
            r.tipoEu = QString::fromLatin1(wr::kOriginDialog);
            r.luoghi = {p.place};
            r.nomeLuoghi = e.placeNames.value(p.place);
            r.poderi = {p.farm};
            r.appezzamenti = plots;
            r.costoOra = costs[k];
            hoursRow(e.w, r);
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
    int n = 0;
    for (QDate day(lastHarvestYear(e.today), 1, 1); day <= e.today; day = day.addDays(1)) {
        if (day.dayOfWeek() == 3 && (day.weekNumber() % 2) == 0) {
            const PlotInfo& p = e.plotInfo[n++ % e.plotInfo.size()];
            wr::HoursRow r;
            r.aziendaCheEsegue = r.azienda = p.company;
            r.operatore = e.operators[0];
            r.data = day;
            r.oraIn = QTime(7, 0);
            r.oraOut = QTime(12, 30);
            const bool summer = day.month() >= 4 && day.month() <= 9;
            r.tipoLavo = int(summer ? mowing : shredding);
            r.raggruppamento = QString::fromLatin1(wr::kGroupDialog);
            r.tipoEu = QString::fromLatin1(wr::kOriginDialog);
            r.luoghi = {p.place};
            r.nomeLuoghi = e.placeNames.value(p.place);
            r.poderi = {p.farm};
            for (const PlotInfo& q : e.plotInfo)
                if (q.place == p.place && q.vine)
                    r.appezzamenti << q.id;
            r.attrezzature = {e.machines[0], e.machines[3]};
            r.costoOra = DWorkforceEstate("18.50");
            hoursRow(e.w, r);
        }
        if (day.dayOfWeek() == 5 && day.day() <= 7) {
            wr::HoursRow r;
            r.aziendaCheEsegue = r.azienda = e.companies.value(0);
            r.operatore = e.operators[2];
            r.data = day;
            r.oraIn = QTime(14, 0);
            r.oraOut = QTime(16, 0);
            r.tipoLavo = 900;
            r.raggruppamento = QString::fromLatin1(wr::kGroupDialog);
            r.tipoEu = QString::fromLatin1(wr::kOriginDialog);
            r.attrezzature = {e.machines[0]};
            r.costoOra = DWorkforceEstate("15.80");
            hoursRow(e.w, r);
        }
    }
}

// This month up to today: the pruning team of three counted as one row,
// clock-ins from the app with a missing exit, a day of holidays, and the
// works of a contractor, by the hour with its team and per hectare.
void buildDemoMonth(Estate& e) {
    if (e.operators.size() < 3 || e.plotInfo.isEmpty())
        return;
    const PlotInfo& p = e.plotInfo[0];
    QList<qint64> plots;
    for (const PlotInfo& q : e.plotInfo)
        if (q.place == p.place && q.vine)
            plots << q.id;
    const qint64 work = e.workTypes.value(vineyardWorkOfMonth(e.today.month()));
    const QDate first(e.today.year(), e.today.month(), 1);
    for (QDate day = first; day <= e.today; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        const bool monday = day.dayOfWeek() == 1;
        // The app: entry and exit with their position, rounded to the quarter.
        wr::HoursRow a;
        a.aziendaCheEsegue = a.azienda = p.company;
        a.operatore = e.operators[0];
        a.data = day;
        a.oraIn3 = QTime(6, 58);
        a.oraOut3 = monday ? a.oraIn3 : QTime(15, 3);
        a.oraIn = QTime(7, 0);
        a.oraOut = monday ? a.oraIn : QTime(15, 0);
        a.tipoLavo = int(work ? work : wr::kWorkTypeAppDefault);
        a.raggruppamento = wr::appGroupingKey(p.company, p.place, day);
        // No exit clocked on Mondays: the row is closed on itself.
        a.tipoEu = wr::originMark(true, true) + QLatin1Char('|') + (monday ? QStringLiteral("XXX") : wr::originMark(false, true));
        a.daApp = QStringLiteral("TRUE");
        a.luoghi = {p.place};
        a.nomeLuoghi = e.placeNames.value(p.place);
        a.poderi = {p.farm};
        a.appezzamenti = plots;
        a.costoOra = DWorkforceEstate("18.50");
        a.retribuzioneOra = DWorkforceEstate("12.40");
        hoursRow(e.w, a);
    }
    // The third operator leads a team of three on the Wednesdays.
    for (QDate day = first; day <= e.today; day = day.addDays(1)) {
        if (day.dayOfWeek() != 3)
            continue;
        wr::HoursRow t;
        t.aziendaCheEsegue = t.azienda = p.company;
        t.operatore = e.operators[2];
        t.operatori = 3;
        t.data = day;
        t.oraIn = QTime(8, 0);
        t.oraOut = QTime(12, 0);
        t.oraIn2 = QTime(13, 0);
        t.oraOut2 = QTime(17, 30);
        t.tipoLavo = int(work ? work : 900);
        t.raggruppamento = QString::fromLatin1(wr::kGroupDialog);
        t.tipoEu = QString::fromLatin1(wr::kOriginDialog);
        t.luoghi = {p.place};
        t.nomeLuoghi = e.placeNames.value(p.place);
        t.poderi = {p.farm};
        t.appezzamenti = plots;
        t.costoOra = DWorkforceEstate("15.80");
        t.note = QStringLiteral("Squadra di tre persone");
        hoursRow(e.w, t);
    }
    // A day of holidays of the second operator, the first Friday.
    for (QDate day = first; day <= e.today; day = day.addDays(1))
        if (day.dayOfWeek() == 5) {
            wr::HoursRow h;
            h.aziendaCheEsegue = h.azienda = p.company;
            h.operatore = e.operators[1];
            h.data = day;
            h.oraIn = QTime(8, 0);
            h.oraOut = QTime(16, 0);
            h.tipoLavo = wr::kWorkTypeHolidays;
            h.raggruppamento = QString::fromLatin1(wr::kGroupDialog);
            h.tipoEu = QString::fromLatin1(wr::kOriginDialog);
            hoursRow(e.w, h);
            break;
        }

    // A contractor with its team: three persons by the hour on Tuesdays,
    // and the chopping of the prunings per hectare once.
    const qint64 contractor = land::company(e.w, QStringLiteral("AZT01"), QStringLiteral("Servizi Agricoli Val d'Orcia s.n.c."),
                                            QStringLiteral("Servizi Orcia"),
                                            {{"TIPO_AZIENDA", "TERZISTA"}, {"COLORE", 0x00c0a060},
                                             {"INDIRIZZO", "Via della Stazione 8"}, {"CAP", "53027"},
                                             {"LOCALITA", "SAN QUIRICO D'ORCIA"}, {"COD_NAZIONALE_COMUNE", "I135"},
                                             {"PROVINCIA", "SI"}, {"RECUPERO_IVA_ACQ", "TRUE"},
                                             {"PARTITA_IVA", "00000000307"}, {"CODICE_FISCALE", "00000000307"},
                                             {"EMAIL", "info@serviziorcia.example"}, {"PEC", "serviziorcia@pec.example"},
                                             {"CODICE_SDI", "0000000"}});
    e.companyNames.insert(contractor, QStringLiteral("Servizi Orcia"));
    QList<qint64> farms;
    for (const PlotInfo& q : e.plotInfo)
        if (q.place == p.place && q.vine && !farms.contains(q.farm))
            farms << q.farm;
    // One opening of the hours dialog writes the month's team hours under one number.
    const QString dialogKey = QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    for (QDate day = first; day <= e.today; day = day.addDays(1)) {
        if (day.dayOfWeek() != 2)
            continue;
        wr::ContractorWorkRow c;
        c.aziendaCheEsegue = contractor;
        c.azienda = p.company;
        c.tipoLavo = int(work ? work : 900);
        c.tipoColtura = e.vineCrop;
        c.data = day;
        c.oraIn = QTime(8, 0);
        c.oraOut = QTime(16, 30);
        c.operatori = 3;
        c.costo = DWorkforceEstate("24.00");
        c.luoghi = {p.place};
        c.poderi = farms;
        c.appezzamenti = plots;
        c.nomeLuoghi = e.placeNames.value(p.place);
        c.numeroDocInterno = dialogKey;
        contractorWork(e.w, c);
    }
    const qint64 chopping = e.workTypes.value(QStringLiteral("TRI"));
    if (chopping && e.today.day() >= 3) {
        Decimal surface;
        for (const PlotInfo& q : e.plotInfo)
            if (q.place == p.place && q.vine)
                surface += q.surface;
        wr::ContractorWorkRow c;
        c.hourly = false;
        c.aziendaCheEsegue = contractor;
        c.azienda = p.company;
        c.tipoLavo = int(chopping);
        c.tipoColtura = e.vineCrop;
        c.data = c.dataInizio = c.dataFine = QDate(e.today.year(), e.today.month(), 2);
        c.um = QStringLiteral("HA");
        c.quantita = (surface / Decimal(10000)).rounded(2);
        c.costo = DWorkforceEstate("180.00");
        c.superficie = surface.rounded(2);
        c.luoghi = {p.place};
        c.poderi = farms;
        c.appezzamenti = plots;
        c.nomeLuoghi = e.placeNames.value(p.place);
        // Each place's chopping is a grouping of its own.
        c.numeroDocInterno = QStringLiteral("D-TRI-%1-%2").arg(p.place).arg(c.data.toString(QStringLiteral("yyyyMMdd")));
        contractorWork(e.w, c);
    }
}

// 50000 days of hours over ten years, every ninth a day of absence, every
// 23rd the maintenance of a machine. Ten tractors with their sprayers do
// the work; every seventh day declares its surface.
void buildLargeWorkforceEstate(Estate& e) {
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


// Ten years of a large workforce: a million rows of operator hours (the app's
// clock-ins of 300 operators on the places, every ninth an absence, every
// fifth a team of two or three) and 200,000 contractor works, hourly and
// per hectare.
void buildLargeWork(Estate& e) {
    if (e.companies.isEmpty() || e.places.isEmpty() || e.farms.isEmpty() || e.plots.isEmpty())
        return;
    const QList<qint64> companies = e.companies, places = e.places, farms = e.farms, plots = e.plots;
    const QDate today = e.today;
    const Decimal rates[] = {DWorkforceEstate("15.00"), DWorkforceEstate("16.50"), DWorkforceEstate("18.25"), DWorkforceEstate("21.40")};
    hoursRows(e.w, 2000000, kLargeHoursRows, [&](int i) {
        wr::HoursRow r;
        const qint64 company = companies[i % companies.size()];
        r.aziendaCheEsegue = r.azienda = company;
        r.operatore = 400000 + i % 300;
        r.data = today.addDays(-(i / 300) % 3650);
        const int start = 6 * 60 + (i % 8) * 15;
        r.oraIn3 = QTime(start / 60, start % 60 + (i % 3));
        r.oraIn = QTime(start / 60, start % 60);
        const int end = start + 4 * 60 + (i % 17) * 15;
        r.oraOut = QTime(end / 60, end % 60);
        r.oraOut3 = r.oraOut;
        const qint64 place = places[i % places.size()];
        r.tipoLavo = i % 9 == 0 ? 950 + (i / 9) % 3 : 10 + i % 5;
        r.raggruppamento = wr::appGroupingKey(company, place, r.data);
        r.luoghi = {place};
        r.poderi = {farms[i % farms.size()]};
        r.appezzamenti = {plots[i % plots.size()], plots[(i + 7) % plots.size()]};
        r.nomeLuoghi = QStringLiteral("LUOGO %1").arg(i % places.size());
        r.operatori = i % 5 == 0 ? 2 + i % 2 : 1;
        r.costoOra = rates[i % 4];
        r.retribuzioneOra = rates[(i + 1) % 4];
        r.tipoEu = i % 41 == 0 ? QStringLiteral("EAP|XXX") : QStringLiteral("EAP|UAP");
        r.daApp = QStringLiteral("TRUE");
        return r;
    });
    contractorWorks(e.w, 1200000, kLargeContractorRows, [&](int i) {
        wr::ContractorWorkRow c;
        c.hourly = i % 4 != 0;
        c.aziendaCheEsegue = companies[(i + 1) % companies.size()];
        c.azienda = companies[i % companies.size()];
        c.tipoLavo = 10 + i % 5;
        c.data = today.addDays(-(i / 55) % 3650);
        const qint64 place = places[i % places.size()];
        c.luoghi = {place};
        c.poderi = {farms[i % farms.size()]};
        c.appezzamenti = {plots[i % plots.size()]};
        c.nomeLuoghi = QStringLiteral("LUOGO %1").arg(i % places.size());
        if (c.hourly) {
            c.oraIn = QTime(7, 0);
            c.oraOut = QTime(12 + i % 5, (i % 4) * 15);
            c.operatori = 1 + i % 3;
            c.costo = DWorkforceEstate("24.00");
            c.daApp = i % 2 == 0;
            c.tipoEu = c.daApp ? QStringLiteral("EAP|UAP") : QString::fromLatin1(wr::kOriginDialog);
            c.numeroDocInterno = wr::appGroupingKey(c.aziendaCheEsegue, place, c.data);
        } else {
            c.um = QStringLiteral("HA");
            c.quantita = (Decimal(5000 + (i % 40) * 2500) / Decimal(10000)).rounded(2);
            c.superficie = Decimal(5000 + (i % 40) * 2500);
            c.costo = DWorkforceEstate("180.00");
            c.numeroDocInterno = QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'));
        }
        return c;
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

qint64 hoursRow(Writer& w, const wr::HoursRow& row) {
    const QString error = wr::hoursRowError(row);
    if (!error.isEmpty())
        throw DbError(error);
    return w.insert(QStringLiteral("ORE_OPERATORI"), wr::hoursColumns(row));
}

qint64 contractorWork(Writer& w, const wr::ContractorWorkRow& row) {
    const QString error = wr::contractorWorkError(row);
    if (!error.isEmpty())
        throw DbError(error);
    return w.insert(QStringLiteral("LAVORAZIONI"), wr::contractorWorkColumns(row));
}

namespace {

// The rows' columns in one order: the id, then the contract's columns.
template <class R>
void writeMany(Writer& w, const QString& table, qint64 firstId, int count, const std::function<R(int)>& row,
               QString (*error)(const R&), QVariantMap (*columns)(const R&)) {
    if (count <= 0)
        return;
    const QStringList names = columns(row(0)).keys();
    QStringList all{QStringLiteral("ID")};
    all << names;
    w.insertMany(table, all, count, [&](int i) {
        const R r = row(i);
        const QString e = error(r);
        if (!e.isEmpty())
            throw DbError(e);
        const QVariantMap c = columns(r);
        QVariantList values{firstId + i};
        for (const QString& n : names)
            values << c.value(n);
        return values;
    });
}

} // namespace

void hoursRows(Writer& w, qint64 firstId, int count, const std::function<wr::HoursRow(int)>& row) {
    writeMany<wr::HoursRow>(w, QStringLiteral("ORE_OPERATORI"), firstId, count, row, &wr::hoursRowError,
                            &wr::hoursColumns);
}

void contractorWorks(Writer& w, qint64 firstId, int count, const std::function<wr::ContractorWorkRow(int)>& row) {
    writeMany<wr::ContractorWorkRow>(w, QStringLiteral("LAVORAZIONI"), firstId, count, row, &wr::contractorWorkError,
                                     &wr::contractorWorkColumns);
}

void build(Estate& e) {
    buildBySize(e, buildDemoWorkforceEstate, [](Estate& l) {
        buildLargeWorkforceEstate(l);
        buildLargeWork(l);
    });
    if (e.size == EstateSize::Demo) {
        buildDemoMachines(e);
        buildDemoMonth(e);
    }
}

} // namespace orv::estate::workforce
