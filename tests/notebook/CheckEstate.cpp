/*
 * Fills an account's database with the fixed estate that the treatment checks run against. Land
 * comes first, then products and authorisations, then treatment rows, and the later rows name the
 * earlier ones by the constants of CheckEstate. One estate::Writer, opened on the account, carries
 * nearly all the rows; the hazard bans go to the reference database instead. Small lambdas hold
 * the columns that rows share, so each call shows just what sets its case apart. Many dates sit on
 * or next to CheckEstate::today(), 15 May 2024, so moving that day changes the outcome those rows
 * stand for.
 */
#include "CheckFixture.h"

namespace orv::test {

namespace el = orv::estate::land;
namespace ep = orv::estate::products;
using E = CheckEstate;

void CheckEstate::build(int account) {
    estate::Writer w(account);
    el::company(w, "AZA", "Azienda A", "AZA", {{"ID", kCompany}, {"TIPO_AZIENDA", "PROPRIA"}});
    el::company(w, "AZB", "Azienda B", "AZB", {{"ID", kOtherCompany}, {"TIPO_AZIENDA", "PROPRIA"}});
    el::company(w, "AZC", "Azienda C", "AZC", {{"ID", kNoLandCompany}, {"TIPO_AZIENDA", "PROPRIA"}});
    // The place has no constant of its own: the id returned here is handed to the farms and plots
    // below, so it has to be created before them.
    const qint64 place = el::place(w, "L1", "Collina", "COL");
    // The distances from water bodies are set against kWater, which carries 100: farm 1 equals it,
    // farm 11 has 50 and falls short, and farm 2 gives no distance at all.
    el::farm(w, kCompany, place, "P1", "Podere Uno", {{"ID", kFarm1}, {"M_DA_CORPI_IDRICI", 100}});
    el::farm(w, kCompany, place, "P2", "Podere Due", {{"ID", kFarm2}});
    el::farm(w, kCompany, place, "P11", "Podere Undici", {{"ID", kFarm11}, {"M_DA_CORPI_IDRICI", 50}});
    for (int crop : {kCropCount, kCropRun, kCropDay, kCropGroups, kCropCopper})
        el::cropType(w, QStringLiteral("COLTURA %1").arg(crop), {{"ID", crop}});
    // Just these two crops get phases. 1 to 14 May lies between the two phases and belongs to
    // neither.
    for (int crop : {kCropCount, kCropGroups}) {
        w.insert(QStringLiteral("FASI_FENOLOGICHE"), {{"TIPO_COLTURA", crop}, {"ORDINAMENTO", 1},
                                                      {"NOME", "GERMOGLIAMENTO"}, {"DA_GG_MESE", "01/04"},
                                                      {"A_GG_MESE", "30/04"}});
        // Flowering starts on the very day the tests take as today, so today is its first day and
        // an off-by-one at the start of a phase shows up.
        w.insert(QStringLiteral("FASI_FENOLOGICHE"), {{"TIPO_COLTURA", crop}, {"ORDINAMENTO", 2},
                                                      {"NOME", "FIORITURA"}, {"DA_GG_MESE", "15/05"},
                                                      {"A_GG_MESE", "10/06"}});
    }

    // Plots: the municipalities of the hazard check, and the copper
    // companies' crop (2 ha of A, 3 ha of B).
    auto plot = [&](int id, int company, int farm, estate::Row more) {
        // The activation date lies well before the oldest treatment row, which is of 2017, so no
        // row precedes its plot.
        el::plot(w, company, place, farm, QStringLiteral("AP%1").arg(id), QStringLiteral("Appezzamento %1").arg(id),
                 estate::with({{"ID", id}, {"DATA_ATTIVAZIONE", QDate(2000, 1, 1)}}, more));
    };
    plot(kPlotAlba, kCompany, kFarm1, {{"COD_NAZIONALE_COMUNE", "Z901"}, {"LOCALITA", "Alba"}, {"PROVINCIA", "CN"}});
    plot(kPlotBra, kCompany, kFarm2, {{"COD_NAZIONALE_COMUNE", "Z902"}, {"LOCALITA", "Bra"}, {"PROVINCIA", "CN"}});
    plot(kPlotNoCode, kCompany, kFarm2, {{"COD_NAZIONALE_COMUNE", ""}, {"LOCALITA", "Ignoto"}, {"PROVINCIA", "CN"}});
    // Here the municipality code is not given at all, while the plot before it does set the
    // column; the two cases are kept apart on purpose.
    plot(kPlotNullCode, kCompany, kFarm2, {{"LOCALITA", "Nessuno"}, {"PROVINCIA", "CN"}});
    // Areas are in square metres, so 20000 is 2 ha. The crop is set on these two plots and on none
    // of the municipality plots, which keeps them out of the copper crop's area.
    plot(5010, kCompany, kFarm1, {{"TIPO_COLTURA", kCropCopper}, {"SUPERFICIE_VITATA", "20000"}});
    plot(5011, kOtherCompany, kFarm2, {{"TIPO_COLTURA", kCropCopper}, {"SUPERFICIE_VITATA", "30000"}});
    // Raised before use, so the three bans get 9101, 9102 and 9103; the same number also serves as
    // the hazard statement's id.
    int banId = 9100;
    // The first pair is spelled out because it gives the loop its element type; bare braces alone
    // would leave nothing to deduce it from. Z901 bans two statements and Z902 one.
    for (auto [code, statement] : {std::pair{"Z901", "H410"}, {"Z901", "H300"}, {"Z902", "H200"}})
        insertRow(QStringLiteral("LIMITI_COMUNE_INDPER"),
                  {{"ID", ++banId}, {"COD_NAZIONALE_COMUNE", code}, {"INDICAZIONE_DI_PERICOLO", banId},
                   {"SIGLA_IP", statement}},
                  DbRole::Reference);

    // Products.
    auto product = [&](int id, const char* ingredient, estate::Row more = {}) {
        // The id doubles as the registration number, which is why the authorisations below can
        // name their product by the same constant.
        ep::phytoProduct(w, QStringLiteral("F%1").arg(id), id, QStringLiteral("PRODOTTO %1").arg(id),
                         QString::fromUtf8(ingredient), estate::with({{"ID", id}}, more));
    };
    product(kBio, "SULPHUR", {{"BIO_CONSENTITO", "TRUE"}, {"SQNPI_CONSENTITO", "TRUE"}});
    product(kPlain, "FOLPET", {{"BIO_CONSENTITO", "FALSE"}});
    product(kWater, "FOLPET", {{"M_DA_CORPI_IDRICI", 100}});
    // Two statements in one field: H410 is banned in Z901, while H317 is banned nowhere, so the
    // field has to be split before it is compared.
    product(kHazard, "FOLPET", {{"INDICAZIONI_DI_PERICOLO_H", "H317 H410"}});
    product(kCounted, "FOLPET");
    product(kOther, "SULPHUR");
    // Two ingredients separated by a bar, the one with a space in double quotes. CYMOXANIL comes
    // back in kCymoGamma under another producer.
    product(kRame, "\"COPPER OXYCHLORIDE\"|CYMOXANIL", {{"PRODUTTORE", "Alfa"}, {"DESCRIZIONE", "RAMEX"}});
    product(kFolpet, "FOLPET", {{"PRODUTTORE", "Beta"}, {"DESCRIZIONE", "FOLPAN"}});
    product(kDimetho, "DIMETHOMORPH");
    product(kCymoGamma, "CYMOXANIL", {{"PRODUTTORE", "Gamma"}, {"DESCRIZIONE", "CYMO"}});
    product(kZinc, "ZINC OXIDE");
    product(kBioCymo, "CYMOXANIL", {{"BIO_CONSENTITO", "TRUE"}});
    product(kMancozeb, "MANCOZEB");
    product(kPropineb, "PROPINEB");
    product(kZolfo, "ZOLFO");
    product(kCopperOnly, "COPPER HYDROXIDE");
    // The expiry pair straddles today: this one ended the day before, the next ends on the day
    // itself.
    product(kExpired, "FOLPET", {{"SCADENZA_AUTORIZZAZIONE", QDate(2024, 5, 14)}});
    product(kExpiresToday, "FOLPET", {{"SCADENZA_AUTORIZZAZIONE", QDate(2024, 5, 15)}});
    // Revoked on the day itself, against one revoked the day after.
    product(kRevoked, "FOLPET", {{"DATA_REVOCA", QDate(2024, 5, 15)}});
    product(kRevokedTomorrow, "FOLPET", {{"DATA_REVOCA", QDate(2024, 5, 16)}});
    // Both of these were revoked in January, so only the end of stock disposal tells them apart:
    // today here, yesterday in the next.
    product(kWithinDisposal, "FOLPET",
            {{"DATA_REVOCA", QDate(2024, 1, 1)}, {"DATA_SMALTIMENTO_SCORTE", QDate(2024, 5, 15)}});
    product(kPastDisposal, "FOLPET",
            {{"DATA_REVOCA", QDate(2024, 1, 1)}, {"DATA_SMALTIMENTO_SCORTE", QDate(2024, 5, 14)}});

    auto auth = [&](int id, int registration, estate::Row more) {
        // All the authorisations are on kCropCount, one of the crops that has phases, so a phase
        // named in them can be looked up.
        ep::cropUse(w, registration, kCropCount, 7, QStringLiteral("PERONOSPORA"), estate::with({{"ID", id}}, more));
    };
    auth(kAuthNone, kPlain, {});
    auth(kAuthUpTo, kPlain, {{"FINO_A_FASE", "FIORITURA"}});
    auth(kAuthAfter, kPlain, {{"DOPO_FASE", "FIORITURA"}});
    auth(kAuthBanned, kPlain, {{"FASE_DIVIETO", "FIORITURA"}});
    // This phase is not among those written for the crop, so none of the three limits can be
    // turned into a date.
    auth(kAuthUnknownPhase, kPlain,
         {{"FINO_A_FASE", "INESISTENTE"}, {"DOPO_FASE", "INESISTENTE"}, {"FASE_DIVIETO", "INESISTENTE"}});
    // Farm 1 has two rows of this product on this crop in 2024, 10 April and 10 May, which already
    // uses up the yearly two.
    auth(kAuthCounted, kCounted, {{"N_MAX_INTERVENTI_ANNO", 2}, {"MAX_CONSECUTIVI", 2}});
    auth(kAuthDose, kPlain, {{"DOSE_HA_MIN", "2"}, {"DOSE_HA_MAX", "5"}, {"UM_FITO", "KG"}});
    ep::fertiliser(w, "CONCIME", "10-10-10", {{"ID", kFerti}, {"DOSE_HA_MIN", "100"}, {"DOSE_HA_MAX", "300"},
                                              {"UM", "QL"}});

    // Treatments.
    auto row = [&](const QDate& day, int crop, const char* farms, int product, const char* ingredient,
                   estate::Row more = {}) {
        // A product of 0 becomes a null FITOFARMACO, as a fertiliser row needs. Rows of the other
        // company pass AZIENDA_ID and AZIENDA again in the extra columns to replace those of
        // company A.
        estate::notebook::treatmentRow(
            w, day,
            estate::with({{"AZIENDA_ID", kCompany}, {"AZIENDA", kAz}, {"TIPO_COLTURA", crop}, {"PODERI_IDS", farms},
                          {"FITOFARMACO", product ? QVariant(product) : QVariant()},
                          {"PRINCIPIO_ATTIVO", QString::fromUtf8(ingredient)}},
                         more));
    };
    // The yearly count: two rows on farm 1 this year, one on farm 11, one
    // last year, one of the other company.
    row(QDate(2024, 4, 10), kCropCount, "1", kCounted, "FOLPET");
    // Farm 1 comes second and after a space, so a match on the start of the list or on the exact
    // text would miss it.
    row(QDate(2024, 5, 10), kCropCount, "2, 1", kCounted, "FOLPET");
    row(QDate(2024, 4, 20), kCropCount, "11", kCounted, "FOLPET");
    row(QDate(2023, 5, 10), kCropCount, "1", kCounted, "FOLPET");
    row(QDate(2024, 4, 12), kCropCount, "1", kCounted, "FOLPET", {{"AZIENDA_ID", kOtherCompany}, {"AZIENDA", "AZB"}});
    // Runs on farm 1: A, B, A, A, A (the B day resets); farm 11: B, then A.
    row(QDate(2024, 4, 3), kCropRun, "1", kCounted, "FOLPET");
    row(QDate(2024, 4, 10), kCropRun, "1", kOther, "SULPHUR");
    row(QDate(2024, 4, 17), kCropRun, "1", kCounted, "FOLPET");
    row(QDate(2024, 5, 1), kCropRun, "1", kCounted, "FOLPET");
    row(QDate(2024, 5, 8), kCropRun, "1", kCounted, "FOLPET");
    row(QDate(2024, 5, 15), kCropRun, "11", kOther, "SULPHUR");
    // Dated after today, five days on from the row that opens farm 11's run.
    row(QDate(2024, 5, 20), kCropRun, "11", kCounted, "FOLPET");
    // One day's ingredients on farm 1, and a fertiliser the same day.
    row(QDate(2024, 6, 1), kCropDay, "1", kRame, "\"COPPER OXYCHLORIDE\"|CYMOXANIL");
    row(QDate(2024, 6, 1), kCropDay, "1", kFolpet, "FOLPET");
    // Has an ingredient text but no plant protection product, just the fertiliser's id.
    row(QDate(2024, 6, 1), kCropDay, "1", 0, "N-P-K", {{"FERTILIZZANTE", kFerti}});
    // Farm 11 the same day: another ingredient, and the same one from
    // another producer; none of it belongs to farm 1.
    row(QDate(2024, 6, 1), kCropDay, "11", kZinc, "ZINC OXIDE");
    row(QDate(2024, 6, 1), kCropDay, "11", kCymoGamma, "CYMOXANIL");
    // Group limits: dimethomorph three times, mancozeb once, propineb
    // around the end of flowering (10 June), copper twice.
    for (int m : {3, 4, 5})
        row(QDate(2024, m, 2), kCropGroups, "1", kDimetho, "DIMETHOMORPH");
    // On farm 11, so farm 1 stays at three although the text of its id is contained in 11.
    row(QDate(2024, 5, 20), kCropGroups, "11", kDimetho, "DIMETHOMORPH");
    row(QDate(2024, 5, 1), kCropGroups, "1", kMancozeb, "MANCOZEB");
    // The first falls inside flowering, the other two 5 and 10 days after its end.
    for (int d : {5, 15, 20})
        row(QDate(2024, 6, d), kCropGroups, "1", kPropineb, "PROPINEB");
    row(QDate(2024, 4, 1), kCropGroups, "1", kCopperOnly, "COPPER HYDROXIDE");
    row(QDate(2024, 4, 8), kCropGroups, "1", kCopperOnly, "COPPER HYDROXIDE");
    // Copper of company A on any crop: 10 kg this year, 20 kg six years
    // back, 26 kg seven years back; 1 kg of company B this year.
    row(QDate(2024, 3, 1), kCropCount, "1", kRame, "COPPER", {{"GR_RAME", "10000"}});
    // Seven calendar years ending with 2024 begin on 1 January 2018, so this row is inside and the
    // next, of 31 December 2017, misses by one day. Inside are 10 + 20 = 30 kg, which over the 2
    // ha of A makes 15 kg/ha; with the older 26 kg it would be 28.
    row(QDate(2018, 3, 1), kCropCopper, "1", kRame, "COPPER", {{"GR_RAME", "20000"}});
    row(QDate(2017, 12, 31), kCropCopper, "1", kRame, "COPPER", {{"GR_RAME", "26000"}});
    row(QDate(2024, 3, 1), kCropCopper, "2", kRame, "COPPER",
        {{"GR_RAME", "1000"}, {"AZIENDA_ID", kOtherCompany}, {"AZIENDA", "AZB"}});
}

} // namespace orv::test
