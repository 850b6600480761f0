#include "ContractorsEstate.h"

#include "RegistriesEstate.h"

namespace orv::estate::contractors {

namespace {

QString idList(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// Mowing in May and chopping the prunings in February, done by a contractor
// on every vineyard of a place.
void buildDemo(Estate& e) {
    if (e.operators.size() < 4 || e.places.isEmpty())
        return;
    const struct {
        int month, day;
        const char* work;
        const char* cost;
    } works[] = {{2, 20, "TRI", "380.00"}, {5, 14, "SFA", "290.00"}};
    for (int year : seasonYears(e.today)) {
        for (const auto& k : works) {
            const QDate day(year, k.month, k.day);
            if (day > e.today)
                continue;
            const qint64 place = e.places[k.month == 2 ? 0 : 1];
            QList<qint64> plots, farms;
            qint64 company = 0;
            for (const PlotInfo& p : e.plotInfo)
                if (p.place == place && p.vine) {
                    plots << p.id;
                    if (!farms.contains(p.farm))
                        farms << p.farm;
                    company = p.company;
                }
            work(e.w, company, e.workTypes.value(QString::fromLatin1(k.work)), day,
                 {{"AZIENDA_CHE_ESEGUE", company}, {"TIPO_COLTURA", e.vineCrop}, {"OPERATORI", 1},
                  {"OPERATORE_IDS", QString::number(e.operators[3])}, {"LUOGHI", 1},
                  {"LUOGHI_IDS", QString::number(place)}, {"NOME_LUOGHI", e.placeNames.value(place)},
                  {"PODERI", int(farms.size())}, {"PODERI_IDS", idList(farms)}, {"APPEZZAMENTI", int(plots.size())},
                  {"APPEZZAMENTI_IDS", idList(plots)}, {"DATA_INIZIO", day}, {"DATA_FINE", day},
                  {"UM", "ORE"}, {"QUANTITA", "6.00"}, {"COSTO", "48.00"}, {"COSTO_TOTALE", k.cost}});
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
    for (const auto& p : prices)
        if (e.workTypes.contains(QString::fromLatin1(p.work)))
            price(e.w, registries::priceListCode(e.customers[0]), e.workTypes.value(QString::fromLatin1(p.work)),
                  QString::fromLatin1(p.um),
                  QString::fromLatin1(p.prezzo), e.today.addDays(-30));
}

// 10000 contractor works over ten years.
void buildLarge(Estate& e) {
    const int places = int(e.places.size());
    e.w.insertMany(QStringLiteral("LAVORAZIONI"),
                   {"ID", "AZIENDA", "TIPOLAVO", "OPERATORI", "OPERATORE_IDS", "LUOGHI", "LUOGHI_IDS", "PODERI",
                    "PODERI_IDS", "APPEZZAMENTI", "APPEZZAMENTI_IDS", "DATA_LAVORAZIONE", "COSTO_TOTALE"},
                   10000, [&](int i) {
                       return QVariantList{1100000 + i, e.companies[0], 10 + i % 5, 1, QStringLiteral("1"), 1,
                                           QString::number(e.places[i % places]), 1, QString::number(e.farms[0]), 1,
                                           QString::number(e.plots[0]), e.today.addDays(-(i % 3650)),
                                           QStringLiteral("350.00")};
                   });
}

} // namespace

qint64 work(Writer& w, qint64 company, qint64 workType, const QDate& day, Row more) {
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
    buildBySize(
        e,
        [](Estate& d) {
            buildDemo(d);
            buildPriceList(d);
        },
        buildLarge);
}

} // namespace orv::estate::contractors
