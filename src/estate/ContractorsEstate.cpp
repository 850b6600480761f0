#include "ContractorsEstate.h"

#include "RegistriesEstate.h"
#include "WorkforceEstate.h"

namespace orv::estate::contractors {

namespace {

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
            ::orv::workforce::ContractorWorkRow c;
            c.hourly = false;
            Decimal surface;
            for (const PlotInfo& p : e.plotInfo)
                if (p.place == place && p.vine) {
                    c.appezzamenti << p.id;
                    if (!c.poderi.contains(p.farm))
                        c.poderi << p.farm;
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
            c.quantita = (surface / Decimal(10000)).rounded(2);
            c.superficie = surface.rounded(2);
            c.costoTotale = Decimal::fromString(QString::fromLatin1(k.cost));
            c.costo = (*c.costoTotale / (c.quantita.isZero() ? Decimal(1) : c.quantita)).rounded(2);
            c.luoghi = {place};
            c.nomeLuoghi = e.placeNames.value(place);
            c.numeroDocInterno = QStringLiteral("L000001");
            workforce::contractorWork(e.w, c);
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
