/*
 * Writes the harvest part of an estate: production rules per plot and year, deliveries and, in the
 * demo, ripening samples and weighings. build hands a demo builder and a large one to buildBySize.
 * The demo goes plot by plot, asks the regulation rules for the figures, keeps the plots of the
 * last harvest with their group and allowed quintals, and writes the deliveries from these. The
 * large builder computes ids and dates from the row index instead. Both read what Estate already
 * holds, such as plots and suppliers, so those parts have to be built first.
 */
#include "HarvestEstate.h"

#include "harvest/deliveries/DeliveryRules.h"
#include "harvest/regulations/RegulationRules.h"

#include <QMap>
#include <QSqlQuery>

namespace orv::estate::harvest {

namespace harvestrules = orv::harvest;

namespace {

Decimal DHarvestEstate(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

struct Denomination {
    const char* name;
    const char* kind;
    const char* yield;      // quintals per hectare
    const char* price;      // euro per quintal
};

// The name is compared exactly, case included. A plot whose variety has no name in the map arrives
// with an empty name and gets the last case, as does each variety not listed.
Denomination denominationOf(const QString& variety) {
    if (variety == QLatin1String("SANGIOVESE"))
        return {"ROSSO DI MONTALCINO", "DOC", "90.00", "160.00"};
    if (variety == QLatin1String("TREBBIANO TOSCANO"))
        return {"TOSCANA BIANCO", "IGT", "140.00", "60.00"};
    return {"TOSCANA ROSSO", "IGT", "120.00", "80.00"};
}

// The planting years of the account's plots.
QHash<qint64, int> plantingYears(const Writer& w) {
    QHash<qint64, int> out;
    // Plots without a planting year are left out and not stored as 0, so that the caller can tell
    // an unknown year by the missing key.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, ANNO_IMPIANTO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ANNO_IMPIANTO IS NOT NULL"),
        {{QStringLiteral("ACCOUNT"), w.account()}});
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return out;
}

// A vineyard of the last harvest with its rule group and what the rule
// allows it.
struct SeasonPlot {
    PlotInfo plot;
    // The ID_RAGGRUPPAMENTO shared by the rule rows of one variety and year, not the id of a rule
    // row.
    qint64 group = 0;
    Decimal producible;
};

// The deliveries of the last harvest as the delivery editor writes them:
// one document per farm and variety, its one row over the farm's vineyards
// split by surface with the editor's rule, about 90 % of what the rule
// allows, 70 litres a quintal; every third by machine in bins. The app
// weighed each load at the place (those weighings are marked used in the
// editor), and two more loads were weighed: one not yet entered and one
// cancelled.
void writeSeasonDeliveries(Estate& e, int season, const QList<SeasonPlot>& plots) {
    Writer& w = e.w;
    // value(0) gives 0 on an empty list. Without customers the plot's own company is the
    // recipient; the harvester falls back from the first supplier to the buyer and then to that
    // company; without app users no weighing is written.
    const qint64 buyer = e.customers.value(0);
    const qint64 harvester = e.suppliers.value(0, buyer);
    const qint64 weigher = e.appUsers.value(0);
    QMap<QPair<qint64, qint64>, QList<SeasonPlot>> byFarm;   // by farm and variety
    for (const SeasonPlot& sp : plots)
        byFarm[qMakePair(sp.plot.farm, sp.plot.variety)] << sp;
    int doc = 0;
    for (auto it = byFarm.cbegin(); it != byFarm.cend(); ++it) {
        const QList<SeasonPlot>& farmPlots = it.value();
        ++doc;
        // doc % 12 gives 0 to 11, so the picking days run from 8 to 19 September: document 1 is on
        // the 9th, document 12 on the 8th.
        const QDate picked(season, 9, 8 + doc % 12);
        const bool machine = doc % 3 == 0;
        Decimal producible;
        QList<Decimal> surfaces;
        for (const SeasonPlot& sp : farmPlots) {
            producible += sp.producible;
            surfaces << sp.plot.surface;
        }
        harvestrules::DeliveryAmounts typed;
        // With 180 quintals allowed, the row has 162.00 quintals and 11340.00 litres. By hand that
        // makes 810 CASSE (five a quintal), by machine 32 BINS (162 / 5 = 32.4). Litres and
        // containers start from the rounded quintals, so the figures of a document agree with each
        // other.
        typed.quintals = (producible * DHarvestEstate("0.9")).rounded(2);
        typed.litres = (typed.quintals * Decimal(70)).rounded(2);
        typed.percent = harvestrules::deliveryYieldPercent(typed.quintals, typed.litres);
        typed.containers = machine ? (typed.quintals / Decimal(5)).rounded(0) : (typed.quintals * Decimal(5)).rounded(0);
        // The shares are read by the index of surfaces, which is that of farmPlots, so i below
        // means the same plot in both. Without a result the group is passed over; its document
        // number is already used up and leaves a gap.
        const auto shares = harvestrules::splitDeliveryRow(surfaces, typed);
        if (!shares)
            continue;
        // Drawn once per document: the records of its plots carry the same ID_DOCUMENTO and
        // ID_RIGA, which makes them parts of one row.
        const qint64 documentId = w.nextValue(QStringLiteral("GEN_UNIQUE_ID"));
        const qint64 rowId = w.nextValue(QStringLiteral("GEN_UNIQUE_ID"));
        const PlotInfo& first = farmPlots.first().plot;
        for (int i = 0; i < farmPlots.size(); ++i) {
            const PlotInfo& p = farmPlots[i].plot;
            const harvestrules::DeliveryAmounts& a = (*shares)[i];
            delivery(w, p.company, buyer ? buyer : p.company, farmPlots[i].group, season,
                     {{"ID_DOCUMENTO", documentId}, {"ID_RIGA", rowId},
                      {"RAGGRUPPAMENTO", QStringLiteral("R00%1").arg(documentId)},
                      {"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", p.variety}, {"DATA_RACCOLTO", picked},
                      {"NUMERO_DOC", QString::number(doc)}, {"DATA_DOC", picked}, {"ORA_DOC", "16:30"},
                      {"GRADI_BABO", machine ? "18.80" : "19.50"},
                      {"TIPO_RACCOLTA", machine ? "MECCANICA" : "MANUALE"}, {"LUOGO", p.place}, {"PODERE", p.farm},
                      {"APPEZZAMENTO", p.id}, {"LUOGHI_IDS", QString::number(p.place)},
                      {"PODERI_IDS", QString::number(p.farm)}, {"APPEZZAMENTI_IDS", QString::number(p.id)},
                      {"SUPERFICIE", p.surface.toString(2)}, {"QLI_CONSEGNATI", a.quintals.toString(2)},
                      {"RESA_LT", a.litres.toString(2)}, {"RESA_PERC", a.percent.toString(2)},
                      {"AZIENDA_CHE_ESEGUE", harvester ? harvester : p.company},
                      {"UM_CONTENITORI", machine ? "BINS" : "CASSE"}, {"QTA_CONTENITORI", a.containers.toString(0)}});
        }
        // The weighing holds the kilograms of the whole document: 162.00 quintals become 16200.00.
        // Its time, 15:40, lies before the 16:30 of the document.
        if (weigher)
            w.insert(QStringLiteral("EVENTO"),
                     {{"DATA_EVENTO", QDateTime(picked, QTime(15, 40))}, {"TIPO_EVENTO", 905}, {"UTENTE", weigher},
                      {"MITTENTE", weigher}, {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105},
                      {"QUANTITA", (typed.quintals * Decimal(100)).toString(2)}, {"LUOGO", first.place}});
    }
    if (!weigher || plots.isEmpty())
        return;
    const qint64 place = plots.first().plot.place;
    // This is the load not yet entered: it lies after the last picking day, the 19th, so no
    // document has its date.
    w.insert(QStringLiteral("EVENTO"), {{"DATA_EVENTO", QDateTime(QDate(season, 9, 25), QTime(9, 10))},
                                        {"TIPO_EVENTO", 905}, {"UTENTE", weigher}, {"MITTENTE", weigher},
                                        {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105}, {"QUANTITA", "1840"},
                                        {"LUOGO", place}, {"NOTE", "ultimi filari"}});
    w.insert(QStringLiteral("EVENTO"), {{"DATA_EVENTO", QDateTime(QDate(season, 9, 12), QTime(11, 5))},
                                        {"TIPO_EVENTO", 905}, {"UTENTE", weigher}, {"MITTENTE", weigher},
                                        {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105}, {"QUANTITA", "2210"},
                                        {"LUOGO", place}, {"NOTE", "ANNULLATO pesata doppia"},
                                        {"DATA_ELIMINAZIONE", QDateTime(QDate(season, 9, 12), QTime(18, 0))}});
}

// One regulation group per variety of the vineyards for the last harvest's
// year and, when it is another one, for this year: a row per productive
// plot with the figures of the regulation editor; the deliveries of the
// last harvest.
// Ripening samples of the season: five weekly samplings before the harvest
// on the vine plots of two places, one row per place, crop type, variety,
// factor and day, sugars rising and acids falling.
void writeRipeningSamples(Estate& e, int season) {
    QList<const PlotInfo*> plots;
    QList<qint64> places;
    for (const PlotInfo& p : e.plotInfo)
        if (p.vine && p.variety && !places.contains(p.place) && places.size() < 2) {
            places << p.place;
            plots << &p;
        }
    struct Factor {
        const char* name;
        const char* unit;
        double first, step;
    };
    const Factor factors[] = {{"ZUCCHERI", "g/l", 150, 17},
                              {"ACIDITA", "meq/l", 150, -14},
                              {"MALICO", "meq/l", 70, -9},
                              {"TARTARICO", "meq/l", 95, -4}};
    for (int i = 0; i < plots.size(); ++i) {
        const PlotInfo& p = *plots[i];
        for (int week = 0; week < 5; ++week) {
            // Gives 5, 12, 19 and 26 August and 2 September, all before the first picking day, 8
            // September.
            const QDate day = QDate(season, 8, 5).addDays(7 * week);
            for (const Factor& f : factors) {
                // The value moves by one step a week; the second place is 0.3 of a step ahead, and
                // odd weeks read 1.5 higher. ZUCCHERI in week 1 gives 150 + 17 + 1.5 = 168.5 at
                // the first place and 173.6 at the second. The 1.5 is smaller than the smallest
                // step, 4, so a series keeps its direction from week to week.
                const double value = f.first + f.step * week + (i == 0 ? 0 : f.step * 0.3) + (week % 2) * 1.5;
                e.w.insert(QStringLiteral("MATURAZIONE"),
                           {{"DATA_PRELIEVO", day}, {"FATTORE", f.name}, {"UM", f.unit},
                            {"VALORE", QString::number(value, 'f', 1)}, {"LUOGO", p.place},
                            {"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", p.variety},
                            {"NOTE", week == 0 ? QVariant(QStringLiteral("Primo campionamento")) : QVariant()}});
            }
        }
    }
}

// Rules are written for each year of seasonYears, but only the plots of the last harvest are kept
// for the deliveries, which therefore have to come after the loop. The consortia are written once
// before it, as the rules of each year refer to them.
void buildDemoHarvestEstate(Estate& e) {
    Writer& w = e.w;
    const int season = lastHarvestYear(e.today);
    QHash<qint64, QString> varietyNames;
    for (auto it = e.varieties.cbegin(); it != e.varieties.cend(); ++it)
        varietyNames.insert(it.value(), it.key());
    const QHash<qint64, int> planted = plantingYears(w);
    const qint64 montalcino = consortium(w, QStringLiteral("CONSORZIO VINI DI MONTALCINO"));
    const qint64 toscana = consortium(w, QStringLiteral("CONSORZIO VINI TOSCANA IGT"));
    const QList<int> years = seasonYears(e.today);
    QList<SeasonPlot> seasonPlots;
    for (int year : years) {
        // Made anew for each year, so a variety has a different group number in each year.
        QMap<QString, qint64> groups;   // by variety name
        for (const PlotInfo& p : e.plotInfo) {
            if (!p.vine)
                continue;
            const QString variety = varietyNames.value(p.variety);
            const Denomination d = denominationOf(variety);
            const harvestrules::RegulationBox base{DHarvestEstate(d.yield), DHarvestEstate(d.yield), Decimal(), DHarvestEstate(d.price)};
            const harvestrules::RegulationBox none{};
            const auto age = harvestrules::regulationPlotAge(
                year, planted.contains(p.id) ? std::optional<int>(planted.value(p.id)) : std::nullopt);
            // Without figures the plot gets neither a rule row nor, for the last harvest, a share
            // in a delivery.
            const auto figures = harvestrules::regulationRowFigures(base, none, age, p.surface);
            if (!figures)
                continue;
            // The number is drawn at the first plot that has figures, so a variety without such a
            // plot uses none up.
            if (!groups.contains(variety))
                groups.insert(variety, w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
            const QString name =
                QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(d.name), variety).arg(year);
            const qint64 id =
                rule(w, year, name, QString::fromLatin1(d.kind), QString::fromLatin1(d.yield), QString::fromLatin1(d.price),
                     {{"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", p.variety},
                      {"ID_CONSORZIO", QString::fromLatin1(d.kind) == QLatin1String("DOC") ? montalcino : toscana},
                      {"LUOGO", p.place}, {"PODERE", p.farm}, {"APPEZZAMENTO", p.id},
                      {"SUPERFICIE", p.surface.toString(2)}, {"QLI_TOT", figures->quintals.toString(2)},
                      {"EURO_TOT", figures->euro.toString(2)}, {"QLI_HA_VERBALE", "0"},
                      {"RESA_QLI_HA_ANNO_SUPERO", "0"}, {"RESA_QLI_HA_ANNO1_SUPERO", "0"},
                      {"RESA_QLI_HA_ANNO2_SUPERO", "0"}, {"QLI_HA_VERBALE_SUPERO", "0"}, {"EURO_QLE_SUPERO", "0"},
                      {"RESA_QLI_HA_ANNO2", d.yield}, {"RESA_QLI_HA_TOTALE_ANNO1", d.yield},
                      {"EURO_AVG_QLE_HA", harvestrules::regulationAveragePrice(base, none).toString(2)},
                      {"ID_RAGGRUPPAMENTO", groups.value(variety)}});
            e.rules << id;
            if (year == season)
                seasonPlots << SeasonPlot{p, groups.value(variety), figures->quintals};
        }
    }
    writeSeasonDeliveries(e, season, seasonPlots);
    writeRipeningSamples(e, season);
}

// A rule for every other plot and year of the ten (at the plot's place, on
// the surface its quintals need), and a delivery for every plot and year.
void buildLargeHarvestEstate(Estate& e) {
    const int years = 10, plots = int(e.plots.size()), farms = int(e.farms.size()), varieties = 30;
    const int year = e.today.year();
    const qint64 cons = consortium(e.w, QStringLiteral("CONSORZIO DI TUTELA"));
    // Twelve groups a year, each of one year.
    auto group = [](int yearIndex, int i) { return 700000 + yearIndex * 12 + i % 12; };
    // One row for every second plot in each year. With 1000 plots, i = 1300 gives plot 600 and
    // year index 1300 / 500 = 2, so the rule is for two years before today's. The division by
    // plots / 2 needs at least two plots.
    e.w.insertMany(QStringLiteral("DISCIPLINARE"),
                   {"ID", "NOME", "ANNO_DISCIPLINARE", "TIPO_COLTURA", "VARIETA_COLTURA", "DENOMINAZIONE",
                    "RESA_QLI_HA_ANNO", "RESA_QLI_HA_ANNO1", "EURO_QLE", "RESA_QLI_HA_TOTALE", "QLI_TOT", "EURO_TOT",
                    "APPEZZAMENTO", "PODERE", "ID_RAGGRUPPAMENTO", "EURO_AVG_QLE_HA", "ID_CONSORZIO", "LUOGO",
                    "SUPERFICIE"},
                   years * plots / 2, [&](int i) {
                       const int plot = (i * 2) % plots;
                       const int place = (plot % farms) % int(e.places.size());
                       // The fixed figures agree: 100 quintals a hectare on 4250.00 square metres
                       // are 42.50 quintals, and at 50 euro each 2125.00 euro.
                       return QVariantList{700000 + i, QStringLiteral("DISCIPLINARE %1").arg(i % 12),
                                           year - i / (plots / 2), 8000 + plot % 3, 8100 + plot % varieties,
                                           QStringLiteral("DOC"), 100, 100, 50, 100, QStringLiteral("42.50"),
                                           QStringLiteral("2125.00"), e.plots[plot], e.farms[plot % farms],
                                           group(i / (plots / 2), i), QStringLiteral("50.00"), cons,
                                           e.places[place], QStringLiteral("4250.00")};
                   });
    // 50,000 delivery records: 5,000 a year in 500 documents of five rows
    // over two plots each, picked in September and October, half by hand.
    const int perYear = 5000;
    const int companies = int(e.companies.size());
    // At least 1, so that the remainder below can be taken when there are no suppliers; the party
    // ids are then 0.
    const int parties = std::max(1, int(e.suppliers.size()));
    e.w.insertMany(QStringLiteral("RACCOLTA"),
                   {"ID", "ID_DOCUMENTO", "ID_RIGA", "AZIENDA_PROPRIETARIA", "AZIENDA_CHE_ESEGUE", "DESTINATARIO_PRODOTTO",
                    "DISCIPLINARE", "ANNO_DISCIPLINARE", "TIPO_COLTURA", "VARIETA_COLTURA", "DATA_RACCOLTO", "NUMERO_DOC",
                    "DATA_DOC", "ORA_DOC", "GRADI_BABO", "TIPO_RACCOLTA", "UM_CONTENITORI", "QTA_CONTENITORI",
                    "QLI_CONSEGNATI", "RESA_LT", "RESA_PERC", "SUPERFICIE", "LUOGO", "PODERE", "APPEZZAMENTO",
                    "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS"},
                   years * perYear, [&](int i) {
                       // Ten records make a document and two make a row. For i = 12345: y = 2, k =
                       // 2345, doc = 234, document id 901234, row id 1006172, harvest year three
                       // before today's.
                       const int y = i / perYear, k = i % perYear, doc = k / 10, plot = k % plots;
                       const int farm = plot % farms, place = farm % 200;
                       // doc % 50 ends at 49, so the days run from 1 September to 20 October; doc
                       // 234 falls on 5 October.
                       const QDate day = QDate(year - 1 - y, 9, 1).addDays(doc % 50);
                       const qint64 supplier = e.suppliers.isEmpty() ? 0 : e.suppliers[doc % parties];
                       // The shift by 7 gives another party than the supplier, except when there
                       // are 1 or 7 of them.
                       const qint64 recipient = e.suppliers.isEmpty() ? 0 : e.suppliers[(doc + 7) % parties];
                       // The harvest of year - 1 - y takes a group with year index y + 1, because
                       // index 0 is this year's rules. The oldest harvest, y = 9, stays at index
                       // 9, the last that has groups. The 20.25 quintals at 70 litres each give
                       // the 1417.50 litres.
                       return QVariantList{800000 + i, 900000 + i / 10, 1000000 + i / 2,
                                           e.companies[doc % companies], supplier, recipient, group(std::min(y + 1, years - 1), doc),
                                           year - 1 - y, 8000 + doc % 3, 8100 + doc % varieties, day,
                                           QString::number(doc + 1), day, QStringLiteral("17:00"),
                                           QStringLiteral("18.50"), doc % 2 ? QStringLiteral("MECCANICA") : QStringLiteral("MANUALE"),
                                           QStringLiteral("CASSE"), 4, QStringLiteral("20.25"),
                                           QStringLiteral("1417.50"), QStringLiteral("350.00"), QStringLiteral("4200.00"),
                                           6000 + place, e.farms[farm], e.plots[plot], QString::number(6000 + place),
                                           QString::number(e.farms[farm]), QString::number(e.plots[plot])};
                   });
}

} // namespace

qint64 consortium(Writer& w, const QString& description) {
    return w.insertShared(QStringLiteral("CONSORZIO"), {{"DESCRIZIONE", description}});
}

// The one yield goes into three columns as the plain case; more is laid over it, so a caller can
// replace these values or add others, as the demo does with RESA_QLI_HA_ANNO2.
qint64 rule(Writer& w, int year, const QString& name, const QString& denomination, const QString& yieldPerHa,
            const QString& euroPerQuintal, Row more) {
    return w.insert(QStringLiteral("DISCIPLINARE"),
                    with({{"NOME", name}, {"ANNO_DISCIPLINARE", year}, {"DENOMINAZIONE", denomination},
                          {"RESA_QLI_HA_ANNO", yieldPerHa}, {"RESA_QLI_HA_ANNO1", yieldPerHa},
                          {"RESA_QLI_HA_TOTALE", yieldPerHa}, {"EURO_QLE", euroPerQuintal}},
                         more));
}

// ruleGroup is stored in DISCIPLINARE and is the group number (ID_RAGGRUPPAMENTO) of the rules,
// not the id of one of their rows. Values in more win over the four set here.
qint64 delivery(Writer& w, qint64 owner, qint64 recipient, qint64 ruleGroup, int year, Row more) {
    return w.insert(QStringLiteral("RACCOLTA"), with({{"AZIENDA_PROPRIETARIA", owner}, {"DESTINATARIO_PRODOTTO", recipient},
                                                      {"DISCIPLINARE", ruleGroup}, {"ANNO_DISCIPLINARE", year}},
                                                     more));
}

void build(Estate& e) { buildBySize(e, buildDemoHarvestEstate, buildLargeHarvestEstate); }

} // namespace orv::estate::harvest
