#include "NotebookEstate.h"

#include "base/PlaceLitres.h"

#include <QDateTime>
#include <QMap>

namespace orv::estate::notebook {

namespace {

const char* const kMonths[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
constexpr int kGenericModel = 903;

QString ids(const QList<qint64>& list) {
    QStringList out;
    for (qint64 id : list)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

QList<PlotInfo> vinePlots(const Estate& e) {
    QList<PlotInfo> out;
    for (const PlotInfo& p : e.plotInfo)
        if (p.vine)
            out << p;
    return out;
}

// The places of a plan written by planTreatment over `plots`, with the
// hectares its rows hold for each (a farm's row names the place of its
// first plot), in order of name, as the calibration window lists them.
QList<PlaceHectares> planPlaces(const Estate& e, const QList<PlotInfo>& plots) {
    QMap<qint64, QList<PlotInfo>> byFarm;
    for (const PlotInfo& pl : plots)
        byFarm[pl.farm] << pl;
    QMap<QString, Decimal> squareMetres;
    for (const QList<PlotInfo>& farm : byFarm) {
        Decimal s;
        for (const PlotInfo& pl : farm)
            s += pl.surface;
        squareMetres[e.placeNames.value(farm.first().place)] += s.rounded(2);
    }
    QList<PlaceHectares> out;
    for (auto it = squareMetres.cbegin(); it != squareMetres.cend(); ++it)
        out << PlaceHectares{it.key(), (it.value() / Decimal(10000)).rounded(2)};
    return out;
}

// A season of treatments on every vineyard, spring to summer of the last
// harvest's year, the fertilisers of March, and the latest treatment a few
// days ago so that its coverage is still running.
void buildDemoNotebookEstate(Estate& e) {
    const QList<PlotInfo> vines = vinePlots(e);
    const int season = lastHarvestYear(e.today);
    const QList<int> years = seasonYears(e.today);
    for (int year : years)
        if (QDate(year, 3, 12) <= e.today)
            recordTreatment(e, QDate(year, 3, 12), QStringLiteral("NPK"), vines);
    const QString rotation[] = {QStringLiteral("RAME"), QStringLiteral("ZOLFO"), QStringLiteral("SISTEMICO"),
                                QStringLiteral("PENCO"), QStringLiteral("RAME"), QStringLiteral("ZOLFO"),
                                QStringLiteral("BOTRITE"), QStringLiteral("RAME"), QStringLiteral("ZOLFO")};
    QDate day(season, 4, 18);
    for (const QString& key : rotation) {
        if (day > e.today)
            break;
        recordTreatment(e, day, key, vines);
        day = day.addDays(12);
    }
    // The latest one, in this calendar year: copper (a week of coverage)
    // three days ago, or a short-lived product in the first days of January.
    const int back = std::min(3, e.today.dayOfYear() - 1);
    const QDate last = e.today.addDays(-back);
    const bool growing = last.month() >= 4 && last.month() <= 9;
    if (back == 3)
        recordTreatment(e, last, QStringLiteral("RAME"), vines, growing ? QString() : QStringLiteral("ESCORIOSI"));
    else
        recordTreatment(e, last, QStringLiteral("BICARBONATO"), vines);

    // Two models of the vineyards and the next treatments planned with them.
    QList<qint64> farms, plots, places;
    Decimal surface;
    for (const PlotInfo& pl : vines) {
        if (!farms.contains(pl.farm))
            farms << pl.farm;
        if (!places.contains(pl.place))
            places << pl.place;
        plots << pl.id;
        surface += pl.surface;
    }
    const Row land{{"TIPO_COLTURA", e.vineCrop},
                   {"LUOGHI_IDS", ids(places)},
                   {"PODERI_IDS", ids(farms)},
                   {"APPEZZAMENTI_IDS", ids(plots)},
                   {"SUPERFICIE", surface.toString(2)}};
    const QString defence = QStringLiteral("DIFESA VIGNETI");
    const qint64 model = treatmentModel(e.w, defence, land);
    treatmentModel(e.w, QStringLiteral("VIGNETI BIO"), with(land, {{"BIO", "TRUE"}}));
    const qint64 plan = planTreatment(e, e.today.addDays(4), QStringLiteral("RAME"), vines, model, defence);
    planTreatment(e, e.today.addDays(4), QStringLiteral("ZOLFO"), vines, model, defence, plan);
    // The sprayer calibrated for the first plan: its working sheets can be printed.
    if (e.machines.size() > 2) {
        const Decimal litresPerHa(350);
        const qint64 calibration = e.w.insert(QStringLiteral("TARATURA_ATR"),
                   {{"ID_ATR", e.machines[2]}, {"ID_TRATTAMENTO", plan}, {"N_COLONNE", 2}, {"N_UGELLI_TOT", 16},
                    {"N_UGELLI_PER_LATO", 8}, {"N_UGELLI_IN_USO_PER_LATO", 7}, {"TIPO_UGELLI", "ROSSO (AL)"},
                    {"PRESSIONE", "10"}, {"VELOCITA", "6"}, {"EROGAZIONE_LT_HA", litresPerHa.toString(0)},
                    {"PERC_CORREZIONE_FITO", "10"}, {"GIRI_CARDANO", 540}, {"SUPERFICIE_PREVISTA", surface.toString(2)},
                    {"HA_PER_BOTTE", "2.86"}, {"NOTE", "Chiudere gli ugelli alti nei filari di bordo"},
                    {"PODERI_EROGAZIONE", litresPerPlaceText(planPlaces(e, vines), litresPerHa)}});
        e.w.update(QStringLiteral("TRATTAMENTI_PROG"), {{"ATTREZZATURA_IDS", QString::number(calibration)}},
                   QStringLiteral("ID_TRATTAMENTO"), plan);
    }
    planTreatment(e, e.today.addDays(16), QStringLiteral("SISTEMICO"), vines, model, defence);

    // A municipal limit of the installation (shared by its accounts, written
    // once): Montepulciano forbids products very toxic for water life.
    const QVariantMap pair{{QStringLiteral("C"), QStringLiteral("F592")}, {QStringLiteral("IP"), 1010}};
    if (MDBData()
            .scalar(DbRole::Reference,
                    QStringLiteral("SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE = :C "
                                   "AND INDICAZIONE_DI_PERICOLO = :IP"),
                    pair)
            .toInt() == 0) {
        Writer ref(e.w.account(), DbRole::Reference);
        ref.insertShared(QStringLiteral("LIMITI_COMUNE_INDPER"),
                         {{"ID", ref.nextValue(QStringLiteral("GEN_LIMITI_COMUNE_INDPER_ID"))},
                          {"COD_NAZIONALE_COMUNE", "F592"}, {"INDICAZIONE_DI_PERICOLO", 1010}, {"SIGLA_IP", "H410"},
                          {"DATA_INS", QDateTime(e.today, QTime(9, 0))}, {"ACCOUNT_INSERIMENTO", e.w.account()}});
    }
}

// Ten years of treatments, 10000 rows a year: every fifth row a fertiliser,
// the others a product of the register with its coverage days. A treatment
// is three rows (products and farms) of one day and company, done with two
// machines by two operators.
void buildLargeNotebookEstate(Estate& e) {
    const int count = 100000, companies = int(e.companies.size()), crops = 3, places = int(e.places.size());
    e.w.insertMany(QStringLiteral("TRATTAMENTI"),
                   {"ID", "ID_TRATTAMENTO", "DATA", "DATA_QDC", "MESE", "NOME", "AZIENDA_ID", "TIPO_COLTURA",
                    "TIPO_SUPERFICIE", "SUPERFICIE", "QTA_TOT", "COSTO_TOTALE", "COSTO_FITO_UM", "NOME_LUOGHI",
                    "LUOGHI_IDS", "NOME_PRODOTTO", "FITOFARMACO", "FERTILIZZANTE", "FITO_FERTI", "AVVERSITA",
                    "OPERATORI_IDS", "NOME_OPERATORE", "ATTREZZATURA_IDS"},
                   count, [&](int i) {
                       const qint64 id = 100000 + i;
                       const int group = i / 3;   // the rows of one treatment share its day and company
                       const QDate day = e.today.addDays(-(group % 3650));
                       const bool ferti = id % 5 == 0;
                       return QVariantList{
                           id, 500000 + group, day, day, QString::fromLatin1(kMonths[day.month() - 1]),
                           QStringLiteral("TRATTAMENTO %1").arg(group), e.companies[group % companies],
                           8000 + group % crops, QStringLiteral("TUTTE"), QStringLiteral("42000.00"),
                           QStringLiteral("12.500"), QStringLiteral("85.250"), QStringLiteral("12.5"),
                           QStringLiteral("LU %1").arg(i % places),
                           QStringLiteral("%1,%2").arg(e.places[id % 20]).arg(e.places[(id + 7) % 20]),
                           QStringLiteral("PRODOTTO %1").arg(i % 40),
                           ferti ? QVariant() : QVariant(600000 + id % 40), ferti ? QVariant(1) : QVariant(),
                           ferti ? QStringLiteral("FERTI") : QStringLiteral("FITO"),
                           QStringLiteral("AVVERSITA %1").arg(id % 6), QStringLiteral("%1,%2").arg(1 + group % 9).arg(12),
                           QStringLiteral("OPERATORE %1").arg(group % 9), QStringLiteral("%1,%2").arg(1 + group % 5).arg(12)};
                   });
}

} // namespace

qint64 treatmentRow(Writer& w, const QDate& day, Row more) {
    return w.insert(QStringLiteral("TRATTAMENTI"),
                    with({{"DATA", day}, {"DATA_QDC", day}, {"MESE", QString::fromLatin1(kMonths[day.month() - 1])}},
                         more));
}

namespace {

// The rows of one product line of a treatment, one per farm, into the
// register or the planned treatments.
qint64 writeTreatment(Estate& e, bool planned, const QDate& day, const QString& productKey,
                      const QList<PlotInfo>& plots, const QString& pest, qint64 treatmentId, qint64 model,
                      const QString& plannedName) {
    const ProductInfo p = e.products.value(productKey);
    const bool fito = p.registration != 0;
    QMap<qint64, QList<PlotInfo>> byFarm;
    Decimal surface;
    for (const PlotInfo& pl : plots) {
        byFarm[pl.farm] << pl;
        surface += pl.surface;
    }
    const Decimal total = (p.dosePerHa * surface / Decimal(10000)).rounded(3);
    const QString name = planned ? plannedName
                                 : (fito ? QStringLiteral("DIFESA ") + p.pest : QStringLiteral("CONCIMAZIONE")) +
                                       QStringLiteral(" del ") + day.toString(QStringLiteral("dd/MM/yyyy"));
    const qint64 crop = e.vineCrop;
    const QString group = QStringLiteral("TP;%1;%2;%3").arg(day.toString(Qt::ISODate)).arg(model).arg(crop);
    const QStringList opNames{QStringLiteral("ROSSI MARCO")};
    // Register and planned treatments take their ids from one source, so
    // that a planned treatment never shares its id with a recorded one.
    if (!treatmentId)
        treatmentId = e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID"));
    Decimal left = total;
    int n = 0;
    // One company carries out the whole treatment and unloads its products,
    // as the treatment editor records it.
    const qint64 executing = byFarm.isEmpty() ? 0 : byFarm.cbegin().value().first().company;
    for (auto it = byFarm.cbegin(); it != byFarm.cend(); ++it, ++n) {
        Decimal farmSurface;
        QList<qint64> plotIds;
        for (const PlotInfo& pl : it.value()) {
            farmSurface += pl.surface;
            plotIds << pl.id;
        }
        const bool lastFarm = n == byFarm.size() - 1;
        const Decimal qty = lastFarm ? left : (total * farmSurface / surface).rounded(3);
        left -= qty;
        const PlotInfo& first = it.value().first();
        Row row{{"NOME", name},
                {"TIPO_TRATTAMENTO", model},
                {"TIPO_COLTURA", crop},
                {"TP_T_RAGGRUPPAMENTO", group},
                {"TIPO_SUPERFICIE", "TUTTE"},
                {"AZIENDA_ID", first.company},
                {"AZIENDA", e.companyNames.value(first.company)},
                {"LUOGHI_IDS", QString::number(first.place)},
                {"PODERI_IDS", QString::number(it.key())},
                {"APPEZZAMENTI_IDS", ids(plotIds)},
                {"NOME_LUOGHI", e.placeNames.value(first.place)},
                {"NOME_APPEZZAMENTI", " TUTTI APZ"},
                {"TUTTI_APZ", QStringLiteral("%1 di %1").arg(plotIds.size())},
                {"SUPERFICIE", farmSurface.toString(2)},
                {"FITO_FERTI", fito ? "FITO" : "FERTI"},
                {"FITOFARMACO", fito ? QVariant(p.id) : QVariant()},
                {"FERTILIZZANTE", fito ? QVariant() : QVariant(p.id)},
                {"FITO_NREG", fito ? QVariant(p.registration) : QVariant()},
                {"NOME_PRODOTTO", p.name},
                {"AVVERSITA", pest.isEmpty() ? p.pest : pest},
                {"PRINCIPIO_ATTIVO", p.ingredient},
                {"UM", p.unit},
                {"DOSE_HA_MAX", p.dosePerHa.toString(3)},
                {"QTA_HA", p.dosePerHa.toString(3)},
                {"QTA_TOT", qty.toString(3)},
                {"PERC_FITO_EROGATA", "100.00"},
                {"COSTO_FITO_UM", p.unitCost.toString(4)},
                {"COSTO_TOTALE", (qty * p.unitCost).rounded(3).toString(3)},
                {"GR_RAME", (qty * p.copperPer100 * Decimal(10)).rounded(3).toString(3)},
                {"OPERATORI_IDS", e.operators.isEmpty() ? QVariant() : QVariant(QString::number(e.operators[0]))},
                {"NOME_OPERATORE", e.operators.isEmpty() ? QVariant() : QVariant(opNames.first())},
                // The sprayer: the treatment editor lists the machines that spray.
                {"ATTREZZATURA_IDS", e.machines.size() > 2 ? QVariant(QString::number(e.machines[2])) : QVariant()},
                {"AZIENDA_CHE_ESEGUE", executing},
                {"AZIENDA_CHE_SCARICA", executing},
                {"CONDIZIONI_CLIMA", "SOLEGGIATO"},
                {"QTA_CHK", "OK"},
                {"MAGAZZINO_CHK", "OK"},
                {"CONTROLLI_CHK", fito ? QVariant(QStringLiteral("OK")) : QVariant()},
                {"ID_TRATTAMENTO", treatmentId}};
        if (planned) {
            // A plan names its sprayers through their calibrations (written
            // with them), and is not yet carried out in any weather.
            row.remove(QStringLiteral("AZIENDA_CHE_SCARICA"));
            row.remove(QStringLiteral("CONDIZIONI_CLIMA"));
            row.insert(QStringLiteral("ATTREZZATURA_IDS"), QVariant());
            row.insert(QStringLiteral("DATA"), day);
            row.insert(QStringLiteral("MESE"), QString::fromLatin1(kMonths[day.month() - 1]));
            row.insert(QStringLiteral("ATTIVO"), QStringLiteral("TRUE"));
            e.w.insert(QStringLiteral("TRATTAMENTI_PROG"), row);
        } else {
            treatmentRow(e.w, day, row);
        }
    }
    return treatmentId;
}

} // namespace

qint64 recordTreatment(Estate& e, const QDate& day, const QString& productKey, const QList<PlotInfo>& plots,
                       const QString& pest, qint64 treatmentId) {
    return writeTreatment(e, false, day, productKey, plots, pest, treatmentId, kGenericModel, {});
}

qint64 planTreatment(Estate& e, const QDate& day, const QString& productKey, const QList<PlotInfo>& plots,
                     qint64 model, const QString& modelName, qint64 treatmentId) {
    const QString name = modelName + QStringLiteral(" del ") + day.toString(QStringLiteral("dd.MM.yyyy"));
    return writeTreatment(e, true, day, productKey, plots, {}, treatmentId, model, name);
}

qint64 treatmentModel(Writer& w, const QString& name, Row more) {
    return w.insert(QStringLiteral("TIPO_TRATTAMENTO"), with({{"NOME", name}, {"TIPO_SUPERFICIE", "TUTTE"}}, more));
}

void build(Estate& e) { buildBySize(e, buildDemoNotebookEstate, buildLargeNotebookEstate); }

} // namespace orv::estate::notebook
