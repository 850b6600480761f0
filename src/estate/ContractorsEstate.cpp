/*
 * Writes the contractor side of an account: contractors' works, teams with their logins and clock
 * events, price lists and work to bill. build chooses by size between a demo made in several steps
 * and one bulk insert. The steps read the companies, plots, work types and customers already held
 * in Estate, and return quietly when something they test for is missing. The ids returned by
 * buildTeams feed buildPerUnit, which relies on the AZT11 team being the first. Rows leave through
 * the Estate's Writer, either as ContractorWorkRow values given to workforce::contractorWork or as
 * plain columns.
 */
#include "ContractorsEstate.h"

#include "LandEstate.h"
#include "RegistriesEstate.h"
#include "AccountingEstate.h"
#include "WorkforceEstate.h"

#include "contractors/perunit/PerUnitSpread.h"
#include "workforce/records/WorkRows.h"

namespace orv::estate::contractors {

namespace {

// Mowing in May and chopping the prunings in February, done by a contractor
// on every vineyard of a place.
void buildDemoContractorsEstate(Estate& e) {
    if (e.operators.size() < 4 || e.places.isEmpty())
        return;
    const struct {
        int month, day;
        const char* work;
        const char* cost;
    } works[] = {{2, 20, "TRI", "380.00"}, {5, 14, "SFA", "290.00"}};
    // On 10 March 2025 the years are 2024 and 2025: both works of 2024 are written, but of 2025
    // only that of 20 February, since 14 May is still ahead.
    for (int year : seasonYears(e.today)) {
        for (const auto& k : works) {
            const QDate day(year, k.month, k.day);
            if (day > e.today)
                continue;
            const qint64 place = e.places[k.month == 2 ? 0 : 1];
            ::orv::workforce::ContractorWorkRow c;
            c.hourly = false;
            Decimal surface;
            for (const PlotInfo& p : e.plotInfo)
                if (p.place == place && p.vine) {
                    c.appezzamenti << p.id;
                    if (!c.poderi.contains(p.farm))
                        c.poderi << p.farm;
                    // A work carries one company. If the place had vines of several, the last plot
                    // read would decide, while plots, farms and surface are still collected from
                    // all of them. A company left at 0 means that no vine plot matched, and the
                    // work is dropped below.
                    c.azienda = p.company;
                    surface += p.surface;
                }
            if (c.azienda == 0)
                continue;
            c.aziendaCheEsegue = c.azienda;
            c.tipoLavo = int(e.workTypes.value(QString::fromLatin1(k.work)));
            c.tipoColtura = e.vineCrop;
            c.data = c.dataInizio = c.dataFine = day;
            c.um = QStringLiteral("HA");
            // Surfaces are in square metres and the unit is the hectare, so 25000 square metres
            // give 2.50.
            c.quantita = (surface / Decimal(10000)).rounded(2);
            c.superficie = surface.rounded(2);
            c.costoTotale = Decimal::fromString(QString::fromLatin1(k.cost));
            // The unit cost is worked back from the total: 380.00 over 2.50 hectares is 152.00. A
            // surface so small that the quantity rounds to 0.00 is divided by 1 instead, which
            // avoids a division by zero and leaves the unit cost equal to the total.
            c.costo = (*c.costoTotale / (c.quantita.isZero() ? Decimal(1) : c.quantita)).rounded(2);
            c.luoghi = {place};
            c.nomeLuoghi = e.placeNames.value(place);
            // Each work is a grouping of its own.
            c.numeroDocInterno = QStringLiteral("D-%1-%2").arg(QLatin1String(k.work), day.toString(QStringLiteral("yyyyMMdd")));
            workforce::contractorWork(e.w, c);
        }
    }
}

// Two contractors and a work team that clock in and out with the app: a
// month of working days at the places, the hourly works made from the clock
// events up to the end of last week (their events marked as imported, as the
// import run leaves them) and the days since left for the user to import.
QList<qint64> buildTeams(Estate& e) {
    QList<qint64> made;
    QList<qint64> vinePlaces;
    for (const PlotInfo& p : e.plotInfo)
        if (p.vine && !vinePlaces.contains(p.place))
            vinePlaces << p.place;
    if (vinePlaces.isEmpty() || e.companies.isEmpty())
        return made;
    const qint64 pruning = e.workTypes.value(vineyardWorkOfMonth(e.today.month()));
    // value gives 0 for a code that workTypes lacks, so the month's work falls back to TRI; with
    // neither of them no team is made.
    const qint64 workType = pruning ? pruning : e.workTypes.value(QStringLiteral("TRI"));
    if (!workType)
        return made;
    // The order matters, because buildPerUnit takes the first id as its contractor and writes
    // prices under AZT11. An invalid QTime() in the second pair stands for a day without a second
    // shift.
    const struct {
        const char *code, *name, *shortName, *kind, *email, *rate, *vat, *pec;
        int persons;
        QTime in, out, in2, out2;
    } teams[] = {
        {"AZT11", "Agriservizi Montalcino s.r.l.", "Agriservizi", "TERZISTA", "agriservizi@app.example", "27.50", "00000000414",
         "agriservizi@pec.example", 2,
         QTime(7, 0), QTime(12, 0), QTime(13, 0), QTime(16, 30)},
        {"AZT12", "Contoterzi Val d'Arbia di Neri Paolo", "Contoterzi Arbia", "TERZISTA", "arbia@app.example", "31.00", "00000000422",
         "contoterziarbia@pec.example", 1,
         QTime(7, 30), QTime(12, 30), QTime(), QTime()},
        {"AZS13", "Squadra Potatori Crete Senesi", "Squadra Potatori", "SQUADRA", "potatori@app.example", "22.00", "00000000430",
         "potatori@pec.example", 4,
         QTime(6, 30), QTime(12, 0), QTime(12, 45), QTime(15, 15)},
    };
    // addMonths stops at the end of a shorter month, so from 31 March the range starts on the last
    // day of February.
    const QDate from = e.today.addMonths(-1);
    // Works are made up to last Sunday; this week's events wait for the import.
    const QDate lastImported = e.today.addDays(-e.today.dayOfWeek());
    int n = 0;
    for (const auto& t : teams) {
        // The new id goes into companyNames and the returned list but not into e.companies, which
        // holds the own companies and whose first entry is read as the main one further down.
        const qint64 company = land::company(e.w, QString::fromLatin1(t.code), QString::fromUtf8(t.name),
                                             QString::fromUtf8(t.shortName),
                                             {{"TIPO_AZIENDA", t.kind}, {"ATTIVA", "TRUE"}, {"PROVINCIA", "SI"},
                                              {"INDIRIZZO", "Via Traversa dei Monti 12"}, {"CAP", "53024"},
                                              {"LOCALITA", "MONTALCINO"}, {"COD_NAZIONALE_COMUNE", "M378"},
                                              {"RECUPERO_IVA_ACQ", "TRUE"}, {"PARTITA_IVA", QString::fromLatin1(t.vat)},
                                              {"CODICE_FISCALE", QString::fromLatin1(t.vat)},
                                              {"PEC", QString::fromLatin1(t.pec)}, {"CODICE_SDI", "0000000"},
                                              {"EMAIL", QString::fromLatin1(t.email)},
                                              {"LEGALE_RAPPRESENTANTE", QString::fromUtf8(t.shortName)}});
        e.companyNames.insert(company, QString::fromUtf8(t.shortName));
        made << company;
        const qint64 user =
            registries::companyLogin(e.w, QString::fromLatin1(t.email), QString::fromUtf8(t.shortName), company, from,
                                     // the company's address, as the company editor keeps it on the login
                                     {{"INDIRIZZO", "Via Traversa dei Monti 12"}, {"CAP", "53024"},
                                      {"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}});
        // Teams take the vine places in turn. With only two places the third team goes back to the
        // first, as 2 % 2 is 0.
        const qint64 place = vinePlaces[n % vinePlaces.size()];
        QList<qint64> plots, farms;
        qint64 where = 0;
        for (const PlotInfo& p : e.plotInfo)
            if (p.place == place && p.vine) {
                plots << p.id;
                if (!farms.contains(p.farm))
                    farms << p.farm;
                where = p.company;
            }
        ++n;
        if (!where)
            continue;
        // The range ends yesterday, so today has no events yet; Saturdays and Sundays are left
        // out.
        for (QDate day = from; day < e.today; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            // dayOfWeek runs from 1 on Monday to 7 on Sunday. On Wednesday 14 May 2025
            // lastImported is Sunday 11 May: events up to then are marked with 12 May, while those
            // of the 12th and 13th keep a null date and get no work. On a Sunday the whole week
            // just ending still waits.
            const bool imported = day <= lastImported;
            const QVariant mark = imported ? QVariant(lastImported.addDays(1)) : QVariant(QMetaType(QMetaType::QDate));
            // Writes one event, or none when the time is invalid, which is how AZT12 gets two
            // events a day and the other teams four. Type 900 goes with the in times and 901 with
            // the out times.
            auto clock = [&](int type, const QTime& at) {
                if (at.isValid())
                    e.w.insert(QStringLiteral("EVENTO"),
                               {{"DATA_EVENTO", QDateTime(day, at)}, {"TIPO_EVENTO", type}, {"UTENTE", user},
                                {"MITTENTE", user}, {"LUOGO", place}, {"TIPO_LAVORAZIONE", workType},
                                {"MOLTIPLICATORE", t.persons}, {"LAT", "43.0581"}, {"LNG", "11.4893"},
                                {"DATA_LAVORAZIONE", mark}});
            };
            clock(900, t.in);
            clock(901, t.out);
            clock(900, t.in2);
            clock(901, t.out2);
            if (!imported)
                continue;
            ::orv::workforce::ContractorWorkRow c;
            // Three companies meet in this row: the team that works, the company of the plots and
            // the first own company. The times and the number of persons are the same values the
            // events got, so the work agrees with the events it is meant to come from.
            c.aziendaCheEsegue = company;
            c.azienda = where;
            c.aziendaDaAddebitare = e.companies[0];
            c.tipoLavo = int(workType);
            c.tipoColtura = e.vineCrop;
            c.data = day;
            c.oraIn = t.in;
            c.oraOut = t.out;
            c.oraIn2 = t.in2;
            c.oraOut2 = t.out2;
            c.operatori = t.persons;
            c.costo = Decimal::fromString(QString::fromLatin1(t.rate));
            c.luoghi = {place};
            c.poderi = farms;
            c.appezzamenti = plots;
            c.nomeLuoghi = e.placeNames.value(place);
            c.daApp = true;
            // The key is asked for by team, place and day, the three things that tell one imported
            // day from another.
            c.numeroDocInterno = ::orv::workforce::appGroupingKey(company, place, day);
            workforce::contractorWork(e.w, c);
        }
    }
    return made;
}

// Works paid per unit: the contractor's chopping per hectare over the
// vineyards of two places in three days, and its mowing of one place in a
// day, already paid; each is one grouping spread over places and days as the
// per-unit entry stores it. The contractor's price list prices both.
void buildPerUnit(Estate& e, const QList<qint64>& contractors) {
    const qint64 chop = e.workTypes.value(QStringLiteral("TRI")), mow = e.workTypes.value(QStringLiteral("SFA"));
    if (contractors.isEmpty() || !chop || !mow || e.companies.isEmpty())
        return;
    // The vine places of the main vineyard company, in id order.
    QList<qint64> places;
    // The first vine plot fixes the company, and later plots count only when they belong to it.
    // Places are met in plot order, hence the sort afterwards.
    qint64 where = 0;
    for (const PlotInfo& p : e.plotInfo)
        if (p.vine && (where == 0 || p.company == where)) {
            where = p.company;
            if (!places.contains(p.place))
                places << p.place;
        }
    std::sort(places.begin(), places.end());
    if (places.isEmpty())
        return;
    const QString code = QStringLiteral("AZT11");
    // Both prices are dated 60 days back, before the works of 24 and 9 days ago, and must stay
    // equal to the prices in groupings for list and works to agree.
    price(e.w, code, chop, QStringLiteral("HA"), QStringLiteral("180.00"), e.today.addDays(-60));
    price(e.w, code, mow, QStringLiteral("HA"), QStringLiteral("95.00"), e.today.addDays(-60));
    const struct {
        qint64 work;
        int places, days, daysAgo;
        const char *prezzo, *key;
        bool paid;
    } groupings[] = {{chop, 2, 3, 24, "180.00", "D-PERUNIT-1", false}, {mow, 1, 1, 9, "95.00", "D-PERUNIT-2", true}};
    for (const auto& g : groupings) {
        QList<::orv::contractors::PlaceSurface> spread;
        QHash<qint64, QList<const PlotInfo*>> plotsOf;
        Decimal shown;
        // With fewer places than the grouping asks for, it is spread over those there are.
        for (int i = 0; i < std::min(g.places, int(places.size())); ++i) {
            ::orv::contractors::PlaceSurface ps{places[i], {}};
            for (const PlotInfo& p : e.plotInfo)
                if (p.vine && p.company == where && p.place == places[i]) {
                    ps.m2 += p.surface;
                    // These pointers aim into e.plotInfo, so that list must not change while
                    // plotsOf is in use.
                    plotsOf[places[i]] << &p;
                }
            shown += ps.m2;
            spread << ps;
        }
        const Decimal prezzo = Decimal::fromString(QString::fromLatin1(g.prezzo));
        // The quantity is rounded before it is priced, so that the total can be checked from the
        // figures stored: 35000 square metres give 3.50 hectares, and at 180.00 a total of 630.00.
        const Decimal quantity = (shown / Decimal(10000)).rounded(2);
        const Decimal total = (quantity * prezzo).rounded(2);
        const QDate from = e.today.addDays(-g.daysAgo);
        // The quantity and total go in whole and come back split into rows, each with its own
        // place, day, quantity, surface and cost. The key, unit price and start and end dates are
        // repeated on every row, which ties them together as one grouping.
        for (const auto& r : ::orv::contractors::spreadPerUnit(spread, from, g.days, QStringLiteral("HA"), quantity, total)) {
            ::orv::workforce::ContractorWorkRow c;
            c.hourly = false;
            c.aziendaCheEsegue = contractors[0];
            c.azienda = where;
            c.aziendaDaAddebitare = e.companies[0];
            c.tipoLavo = int(g.work);
            c.tipoColtura = e.vineCrop;
            c.data = r.day;
            c.dataInizio = from;
            // The start day counts as the first, so three days begun 24 days ago end 22 days ago.
            c.dataFine = from.addDays(g.days - 1);
            c.ggDiLavo = g.days;
            c.um = QStringLiteral("HA");
            c.quantita = r.quantita;
            c.costo = prezzo;
            c.costoTotale = r.costoTotale;
            c.superficie = r.superficie;
            // The length is reckoned at 3100 for each 10000 square metres, so a row of 20000 gets
            // 6200.
            c.lunghezzaFilari = ::orv::contractors::roundHalfEven(r.superficie * Decimal(3100) / Decimal(10000));
            c.luoghi = {r.luogo};
            for (const PlotInfo* p : plotsOf.value(r.luogo)) {
                c.appezzamenti << p->id;
                if (!c.poderi.contains(p->farm))
                    c.poderi << p->farm;
            }
            c.numeroDocInterno = QString::fromLatin1(g.key);
            const qint64 id = workforce::contractorWork(e.w, c);
            // The payment date is set by a second write, using the id just returned, and so
            // reaches each row of the grouping. For the mowing it is three days after the start,
            // which is six days ago and therefore already past.
            if (g.paid)
                e.w.update(QStringLiteral("LAVORAZIONI"), {{"DATA_PAGAMENTO", from.addDays(g.days + 2)}}, QStringLiteral("ID"), id);
        }
    }
}

// The price list of the wine cooperative the own companies work for.
void buildPriceList(Estate& e) {
    if (e.customers.isEmpty())
        return;
    const struct {
        const char* work;
        const char* um;
        const char* prezzo;
    } prices[] = {{"TRI", "HA", "180.00"}, {"SFA", "HA", "95.00"}, {"VEN", "ORA", "65.00"}};
    // A work type that the account lacks is passed over, so no price is written with a type of 0.
    for (const auto& p : prices)
        if (e.workTypes.contains(QString::fromLatin1(p.work)))
            price(e.w, registries::priceListCode(e.customers[0]), e.workTypes.value(QString::fromLatin1(p.work)),
                  QString::fromLatin1(p.um),
                  QString::fromLatin1(p.prezzo), e.today.addDays(-30));
}

// Work to bill: the cooperative cellar is also a company of the account
// (a client, its code keys its price list); the main company's operators
// picked grapes for it by the hour last month and this month, a contractor
// chopped its prunings charged on by the main company, and last month's
// first day of picking is already billed by an invoice.
void buildBilling(Estate& e) {
    // Two operators are needed because the hours below are written for operators 0 and 1.
    if (e.customers.isEmpty() || e.companies.isEmpty() || e.operators.size() < 2 || e.places.isEmpty())
        return;
    const qint64 picking = e.workTypes.value(QStringLiteral("VEN"));
    const qint64 chopping = e.workTypes.value(QStringLiteral("TRI"));
    if (!picking || !chopping)
        return;
    // buildPriceList makes its customer code with the same call on the same customer, which is
    // what links the client company created here to its prices.
    const QString code = registries::priceListCode(e.customers[0]);
    const qint64 client = land::company(e.w, code, QStringLiteral("Cantina Sociale Colli Senesi"),
                                        QStringLiteral("CANTINA COLLI"),
                                        {{"TIPO_AZIENDA", "CLIENTE"}, {"ATTIVA", "TRUE"}, {"PROVINCIA", "SI"},
                                         {"INDIRIZZO", "Via di Gracciano nel Corso 41"}, {"CAP", "53045"},
                                         {"LOCALITA", "MONTEPULCIANO"}, {"COD_NAZIONALE_COMUNE", "F592"},
                                         {"RECUPERO_IVA_ACQ", "TRUE"}, {"PARTITA_IVA", "00000000505"},
                                         {"CODICE_FISCALE", "00000000505"}, {"PEC", "cantinacolli@pec.esempio.it"},
                                         {"CODICE_SDI", "0000000"}, {"EMAIL", "amministrazione@cantinacolli.esempio.it"},
                                         {"LEGALE_RAPPRESENTANTE", "CANTINA COLLI"}, {"COLORE", "clAqua"}});
    const qint64 own = e.companies[0];
    const qint64 place = e.places[0];
    QStringList plots;
    // Takes at most two plots of the first place, vines or not. They are kept as text for the
    // joined id list of the chopping work, and turned back into numbers for the hours.
    for (const PlotInfo& p : e.plotInfo)
        if (p.place == place && plots.size() < 2)
            plots << QString::number(p.id);
    const QDate thisMonth(e.today.year(), e.today.month(), 1);
    const QDate lastMonth = thisMonth.addMonths(-1);
    // One operator's day from 08:00, written through the row contract (one
    // person, its totals and times agreeing), billed or still open.
    const auto hours = [&](const QDate& day, int person, const char* hm, const QVariant& billedBy) {
        ::orv::workforce::HoursRow r;
        r.aziendaCheEsegue = own;
        r.azienda = client;
        r.operatore = e.operators[person];
        r.data = day;
        r.oraIn = QTime(8, 0);
        // parseHours gives minutes, made into seconds here: "7:30" is 450 minutes and ends the day
        // at 15:30, with no break. Text it can't read counts as 0 and would make the end equal to
        // the start.
        r.oraOut = QTime(8, 0).addSecs(::orv::workforce::parseHours(QString::fromLatin1(hm)).value_or(0) * 60);
        r.tipoLavo = int(picking);
        r.raggruppamento = QString::fromLatin1(::orv::workforce::kGroupDialog);
        r.luoghi = {place};
        for (const QString& p : plots)
            r.appezzamenti << p.toLongLong();
        r.nomeLuoghi = e.placeNames.value(place);
        r.operatori = 1;
        // The row is checked before it is written, and a refusal ends the build with a DbError
        // instead of storing hours that break the contract.
        const QString error = ::orv::workforce::hoursRowError(r);
        if (!error.isEmpty())
            throw DbError(error);
        QVariantMap columns = ::orv::workforce::hoursColumns(r);
        // The billing number is added after the conversion: the invoice's internal number for
        // billed hours, null for open ones.
        columns.insert(QStringLiteral("NDOC_INT_TER"), billedBy);
        e.w.insert(QStringLiteral("ORE_OPERATORI"), columns);
    };
    // Billed: last month's first working day, 2 operators x 8 hours at 65.00.
    const QString internal = accounting::workInvoice(e, own, 90, lastMonth.addMonths(1).addDays(-1), e.customers[0],
                                                     QStringLiteral("VENDEMMIA - ore operatori"), QStringLiteral("ORA"),
                                                     QStringLiteral("16"), QStringLiteral("65.00"));
    // This is the 3rd of last month, whatever its weekday. The invoice had to be made first,
    // because both rows carry its internal number. Their two times 8:00 make up its 16 hours,
    // 1040.00 at 65.00.
    const QDate billedDay = lastMonth.addDays(2);
    hours(billedDay, 0, "8:00", internal.toLongLong());
    hours(billedDay, 1, "8:00", internal.toLongLong());
    // Open: the following days and this month's.
    const char* const times[] = {"7:30", "8:00", "6:45", "8:15"};
    // Last month's open days run from the 4th to the 7th, clear of the billed 3rd. This month's
    // run from the 1st to the 4th with the operators swapped and the times reversed, so the 1st
    // has operator 1 with 8:15. Days after today are skipped: on the 2nd only two are written.
    for (int d = 0; d < 4; ++d) {
        hours(lastMonth.addDays(3 + d), d % 2, times[d], QVariant());
        const QDate day = thisMonth.addDays(d);
        if (day <= e.today)
            hours(day, (d + 1) % 2, times[3 - d], QVariant());
    }
    // These columns replace the zero defaults set by work. The plot count and the id list come
    // from the same list, so they agree; 240.00 for 1.50 hectares is 160.00 per hectare.
    work(e.w, client, chopping, lastMonth.addDays(10),
         {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "HA"}, {"QUANTITA", "1.50"}, {"DATA_FINE", lastMonth.addDays(10)},
          {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(place)}, {"APPEZZAMENTI", plots.size()},
          {"APPEZZAMENTI_IDS", plots.join(QLatin1Char(','))}, {"COSTO_TOTALE", "240.00"}, {"OPERATORI", 1}});
}

// 10000 contractor works over ten years.
void buildLargeContractorsEstate(Estate& e) {
    const int places = int(e.places.size());
    e.w.insertMany(QStringLiteral("LAVORAZIONI"),
                   {"ID", "AZIENDA", "TIPOLAVO", "OPERATORI", "OPERATORE_IDS", "LUOGHI", "LUOGHI_IDS", "PODERI",
                    "PODERI_IDS", "APPEZZAMENTI", "APPEZZAMENTI_IDS", "DATA_LAVORAZIONE", "COSTO_TOTALE"},
                   10000, [&](int i) {
                       // The values must follow the column list above one for one; insertMany puts
                       // the account in front by itself. Ids are fixed, from 1100000 to 1109999,
                       // and dates wrap after 3650 days, so work 3650 falls on today again. One
                       // company, place, farm and plot at least must exist.
                       return QVariantList{1100000 + i, e.companies[0], 10 + i % 5, 1, QStringLiteral("1"), 1,
                                           QString::number(e.places[i % places]), 1, QString::number(e.farms[0]), 1,
                                           QString::number(e.plots[0]), e.today.addDays(-(i % 3650)),
                                           QStringLiteral("350.00")};
                   });
}

} // namespace

qint64 work(Writer& w, qint64 company, qint64 workType, const QDate& day, Row more) {
    // Entries in more win over these defaults. A caller who gives a count such as LUOGHI should
    // give its LUOGHI_IDS too, or the count and the list disagree.
    return w.insert(QStringLiteral("LAVORAZIONI"),
                    with({{"AZIENDA", company}, {"TIPOLAVO", workType}, {"DATA_LAVORAZIONE", day}, {"OPERATORI", 0},
                          {"OPERATORE_IDS", ""}, {"LUOGHI", 0}, {"LUOGHI_IDS", ""}, {"PODERI", 0}, {"PODERI_IDS", ""},
                          {"APPEZZAMENTI", 0}, {"APPEZZAMENTI_IDS", ""}},
                         more));
}

qint64 price(Writer& w, const QString& customerCode, qint64 workType, const QString& um, const QString& prezzo,
             const QDate& day) {
    return w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", day}, {"COD_AZI_CLI", customerCode},
                                                         {"TIPO_LAVO", workType}, {"UM", um}, {"PREZZO", prezzo}});
}

void build(Estate& e) {
    // The lambda captures nothing, which lets it convert to the plain function pointer buildBySize
    // takes. buildTeams is evaluated as an argument, so the teams exist before buildPerUnit
    // starts.
    buildBySize(
        e,
        [](Estate& d) {
            buildDemoContractorsEstate(d);
            buildPerUnit(d, buildTeams(d));
            buildPriceList(d);
            buildBilling(d);
        },
        buildLargeContractorsEstate);
}

} // namespace orv::estate::contractors
