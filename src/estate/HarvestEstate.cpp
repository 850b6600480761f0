#include "HarvestEstate.h"

#include "harvest/RegulationRules.h"

#include <QMap>
#include <QSqlQuery>

namespace orv::estate::harvest {

namespace harvestrules = orv::harvest;

namespace {

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

struct Denomination {
    const char* name;
    const char* kind;
    const char* yield;      // quintals per hectare
    const char* price;      // euro per quintal
};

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
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, ANNO_IMPIANTO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ANNO_IMPIANTO IS NOT NULL"),
        {{QStringLiteral("ACCOUNT"), w.account()}});
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return out;
}

// One regulation group per variety of the vineyards for the last harvest's
// year and, when it is another one, for this year: a row per productive
// plot with the figures of the regulation editor; the deliveries of the
// last harvest.
void buildDemo(Estate& e) {
    Writer& w = e.w;
    const int season = lastHarvestYear(e.today);
    QHash<qint64, QString> varietyNames;
    for (auto it = e.varieties.cbegin(); it != e.varieties.cend(); ++it)
        varietyNames.insert(it.value(), it.key());
    const QHash<qint64, int> planted = plantingYears(w);
    const qint64 montalcino = consortium(w, QStringLiteral("CONSORZIO VINI DI MONTALCINO"));
    const qint64 toscana = consortium(w, QStringLiteral("CONSORZIO VINI TOSCANA IGT"));
    const QList<int> years = seasonYears(e.today);
    const qint64 buyer = e.customers.value(0);
    int doc = 1;
    for (int year : years) {
        QMap<QString, qint64> groups;   // by variety name
        for (const PlotInfo& p : e.plotInfo) {
            if (!p.vine)
                continue;
            const QString variety = varietyNames.value(p.variety);
            const Denomination d = denominationOf(variety);
            const harvestrules::RegulationBox base{D(d.yield), D(d.yield), Decimal(), D(d.price)};
            const harvestrules::RegulationBox none{};
            const auto age = harvestrules::regulationPlotAge(
                year, planted.contains(p.id) ? std::optional<int>(planted.value(p.id)) : std::nullopt);
            const auto figures = harvestrules::regulationRowFigures(base, none, age, p.surface);
            if (!figures)
                continue;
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
            if (year != season)
                continue;
            // Picked in September, one load a day per vineyard, about 90 %
            // of what the rule allows.
            const QDate picked(season, 9, 8 + int(e.rules.size() % 10));
            const Decimal delivered = (figures->quintals * D("0.9")).rounded(2);
            delivery(w, p.company, buyer ? buyer : p.company, groups.value(variety), season,
                     {{"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", p.variety}, {"DATA_RACCOLTO", picked},
                      {"NUMERO_DOC", QString::number(doc++)}, {"DATA_DOC", picked}, {"ORA_DOC", "16:30"},
                      {"GRADI_BABO", "19.50"}, {"TIPO_RACCOLTA", "MANUALE"}, {"LUOGO", p.place}, {"PODERE", p.farm},
                      {"APPEZZAMENTO", p.id}, {"LUOGHI_IDS", QString::number(p.place)},
                      {"PODERI_IDS", QString::number(p.farm)}, {"APPEZZAMENTI_IDS", QString::number(p.id)},
                      {"SUPERFICIE", p.surface.toString(2)}, {"QLI_CONSEGNATI", delivered.toString(2)},
                      {"AZIENDA_CHE_ESEGUE", p.company}, {"UM_CONTENITORI", "CASSETTE"},
                      {"QTA_CONTENITORI", (delivered * Decimal(5)).rounded(0).toString(0)}});
        }
    }
}

// A rule for every other plot and year of the ten, and a delivery for
// every plot and year.
void buildLarge(Estate& e) {
    const int years = 10, plots = int(e.plots.size()), farms = int(e.farms.size()), varieties = 30;
    const int year = e.today.year();
    const qint64 cons = consortium(e.w, QStringLiteral("CONSORZIO DI TUTELA"));
    // Twelve groups a year, each of one year.
    auto group = [](int yearIndex, int i) { return 700000 + yearIndex * 12 + i % 12; };
    e.w.insertMany(QStringLiteral("DISCIPLINARE"),
                   {"ID", "NOME", "ANNO_DISCIPLINARE", "TIPO_COLTURA", "VARIETA_COLTURA", "DENOMINAZIONE",
                    "RESA_QLI_HA_ANNO", "RESA_QLI_HA_ANNO1", "EURO_QLE", "RESA_QLI_HA_TOTALE", "QLI_TOT", "EURO_TOT",
                    "APPEZZAMENTO", "PODERE", "ID_RAGGRUPPAMENTO", "EURO_AVG_QLE_HA", "ID_CONSORZIO"},
                   years * plots / 2, [&](int i) {
                       const int plot = (i * 2) % plots;
                       return QVariantList{700000 + i, QStringLiteral("DISCIPLINARE %1").arg(i % 12),
                                           year - i / (plots / 2), 8000 + plot % 3, 8100 + plot % varieties,
                                           QStringLiteral("DOC"), 100, 100, 50, 100, QStringLiteral("42.50"),
                                           QStringLiteral("2125.00"), e.plots[plot], e.farms[plot % farms],
                                           group(i / (plots / 2), i), QStringLiteral("50.00"), cons};
                   });
    e.w.insertMany(QStringLiteral("RACCOLTA"),
                   {"ID", "AZIENDA_PROPRIETARIA", "DESTINATARIO_PRODOTTO", "DISCIPLINARE", "ANNO_DISCIPLINARE",
                    "TIPO_COLTURA", "VARIETA_COLTURA", "QLI_CONSEGNATI", "APPEZZAMENTO", "PODERE"},
                   years * plots, [&](int i) {
                       const int plot = i % plots;
                       return QVariantList{800000 + i, e.companies[0], e.companies[0], group(i / plots, i),
                                           year - i / plots, 8000 + plot % 3, 8100 + plot % varieties,
                                           QStringLiteral("20.25"), e.plots[plot], e.farms[plot % farms]};
                   });
}

} // namespace

qint64 consortium(Writer& w, const QString& description) {
    return w.insertShared(QStringLiteral("CONSORZIO"), {{"DESCRIZIONE", description}});
}

qint64 rule(Writer& w, int year, const QString& name, const QString& denomination, const QString& yieldPerHa,
            const QString& euroPerQuintal, Row more) {
    return w.insert(QStringLiteral("DISCIPLINARE"),
                    with({{"NOME", name}, {"ANNO_DISCIPLINARE", year}, {"DENOMINAZIONE", denomination},
                          {"RESA_QLI_HA_ANNO", yieldPerHa}, {"RESA_QLI_HA_ANNO1", yieldPerHa},
                          {"RESA_QLI_HA_TOTALE", yieldPerHa}, {"EURO_QLE", euroPerQuintal}},
                         more));
}

qint64 delivery(Writer& w, qint64 owner, qint64 recipient, qint64 ruleGroup, int year, Row more) {
    return w.insert(QStringLiteral("RACCOLTA"), with({{"AZIENDA_PROPRIETARIA", owner}, {"DESTINATARIO_PRODOTTO", recipient},
                                                      {"DISCIPLINARE", ruleGroup}, {"ANNO_DISCIPLINARE", year}},
                                                     more));
}

void build(Estate& e) { buildBySize(e, buildDemo, buildLarge); }

} // namespace orv::estate::harvest
