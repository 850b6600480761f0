/*
 * Builds fixed database rows with known ids, so the tests can name a company, plot or product by
 * constant instead of looking it up. Call build() first, since it writes the master data that
 * treatment rows point to. treatments() then adds the register rows, most of them through row(),
 * which lays the values of one case over shared defaults. The product part of a copper row comes
 * from fito(). All writes go to account 100, and each method makes its own writer, so they share
 * nothing but the database.
 */
#pragma once
// A small estate for the notebook print, the cost reports and the register
// checks: one company with its header data, a crop for treatments, two
// places with three plots, licensed and unlicensed operators, a copper
// product, a fertiliser and treatments of 2024.
#include "NotebookFixture.h"

#include "estate/EstateWriter.h"
#include "estate/HarvestEstate.h"

namespace orv::test {

// The ids are fixed because the treatment rows also carry them inside texts: "1321,1322" in
// APPEZZAMENTI_IDS is kPlotA1 and kPlotA2. Changing a constant here means changing those texts in
// treatments() too.
struct PrintEstate {
    static constexpr int kCompany = 1201, kOther = 1202, kCrop = 1270;
    static constexpr int kPlace1 = 1301, kPlace2 = 1302, kFarm1 = 1311, kFarm2 = 1312;
    static constexpr int kPlotA1 = 1321, kPlotA2 = 1322, kPlotA3 = 1323;
    static constexpr int kOperator = 1401, kFito = 1501, kFerti = 1601;

    // Writes parents before children: companies, crop and places, then the farms that join a
    // company to a place, then plots, people and products. Only the company name varies, for tests
    // that need another text in the header.
    static void build(const QString& companyName = QStringLiteral("Cantina Rossi")) {
        estate::Writer w(100);
        namespace el = estate::land;
        el::company(w, "CR", companyName, "ROSSI",
                    {{"ID", kCompany}, {"TIPO_AZIENDA", "PROPRIA"}, {"INDIRIZZO", "Via del Poggio 3"}, {"CAP", "53024"},
                     {"LOCALITA", "Montalcino"}, {"PROVINCIA", "SI"}, {"LEGALE_RAPPRESENTANTE", "Mario Rossi"},
                     {"TELEFONO", "0577 123456"}, {"PARTITA_IVA", "01234567890"}, {"CODICE_FISCALE", "RSSMRA60A01F402X"},
                     {"PEC", "rossi@pec.it"}, {"EMAIL", "info@rossi.it"}, {"BIO", "FALSE"}, {"SQNPI", "FALSE"}});
        el::company(w, "AL", "Altra Azienda", "ALTRA", {{"ID", kOther}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::cropType(w, "VITE DA VINO", {{"ID", kCrop}, {"TRATTAMENTI", "TRUE"}});
        el::place(w, "VA", "Vigna Alta", "VALTA", {{"ID", kPlace1}, {"LOCALITA", "Montalcino"}, {"PROVINCIA", "SI"}});
        el::place(w, "PB", "Poggio Basso", "PBASSO", {{"ID", kPlace2}, {"LOCALITA", "Castelnuovo"}, {"PROVINCIA", "SI"}});
        el::farm(w, kCompany, kPlace1, "P1", "Podere Alto", {{"ID", kFarm1}});
        el::farm(w, kCompany, kPlace2, "P2", "Podere Basso", {{"ID", kFarm2}});
        // The code doubles as the plot's name. All plots belong to kCompany and kCrop and are
        // active from 2020, well before the treatments of 2024. The surfaces are in square metres:
        // A1 and A2 together give the 8000 that treatment 10 carries for place 1.
        auto plot = [&](int id, int place, int farm, const char* name, const char* surface) {
            el::plot(w, kCompany, place, farm, QString::fromLatin1(name), QString::fromLatin1(name),
                     {{"ID", id}, {"TIPO_COLTURA", kCrop}, {"SUPERFICIE_VITATA", surface},
                      {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        };
        plot(kPlotA1, kPlace1, kFarm1, "A1", "5000");
        plot(kPlotA2, kPlace1, kFarm1, "A2", "3000");
        plot(kPlotA3, kPlace2, kFarm2, "A3", "4000");
        namespace er = estate::registries;
        // Three cases of operator: one whose licence runs from 2021 to 2026 and so covers the
        // treatments, one with no licence, and one with a licence number whose employment ended in
        // 2023, before the first treatment.
        er::person(w, kCompany, "BIANCHI", "LUCA", "DIPENDENTE",
                   {{"ID", kOperator}, {"N_PATENTINO_FITO", "PT-123"}, {"DATA_PATENTINO_FITO", QDate(2021, 3, 1)},
                    {"DATA_SCAD_PAT_FITO", QDate(2026, 3, 1)}});
        er::person(w, kCompany, "VERDI", "ANNA", "DIPENDENTE", {{"ID", 1402}});
        er::person(w, kCompany, "NERI", "PAOLO", "DIPENDENTE",
                   {{"ID", 1403}, {"N_PATENTINO_FITO", "PT-9"}, {"DATA_FINE_RAPPORTO", QDate(2023, 1, 1)}});
        estate::products::phytoProduct(w, "CX", 22222, "CUPROXAT", "RAME SOLFATO",
                                       {{"ID", kFito}, {"UM_FITO", "KG"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", "20"}});
        estate::products::fertiliser(w, "NITRO 20", "20 - 0 - 0",
                                     {{"ID", kFerti}, {"UM", "KG"}, {"AZOTO_PERC", "20"}});
    }

    // One register row of the company and crop.
    static void row(int treatment, const QDate& day, estate::Row more) {
        estate::Writer w(100);
        // Defaults that make a row complete for the register: company, crop, one operator and a
        // cost of 10.00. Values in the caller's row replace them key by key.
        estate::Row r{{"ID_TRATTAMENTO", treatment}, {"NOME", QStringLiteral("Trattamento %1").arg(treatment)},
                      {"AZIENDA_ID", kCompany}, {"AZIENDA", "ROSSI"}, {"AZIENDA_CHE_SCARICA", kCompany}, {"TIPO_COLTURA", kCrop},
                      {"TIPO_SUPERFICIE", "BUFFER"}, {"OPERATORI_IDS", QString::number(kOperator)},
                      {"NOME_OPERATORE", "BIANCHI LUCA"}, {"COSTO_TOTALE", "10.00"}};
        // A key present with a null value also replaces its default, which is how a caller blanks
        // a column. Leaving the key out keeps the default.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r[it.key()] = it.value();
        estate::notebook::treatmentRow(w, day, r);
    }
    // Figures are stored as passed and not worked out here, so the caller must keep them
    // consistent. For 4 kg on 8000 square metres the dose is 5 kg/ha, and at 20 g of copper per
    // 100 g of product the copper is 800 g.
    static estate::Row fito(const char* place, const char* farm, const char* plots, const char* names,
                            const char* placeName, const char* qty, const char* surface, const char* copper) {
        return {{"FITO_FERTI", "FITO"}, {"FITOFARMACO", kFito}, {"NOME_PRODOTTO", "CUPROXAT"},
                {"FITO_NREG", 22222}, {"PRINCIPIO_ATTIVO", "RAME SOLFATO"}, {"AVVERSITA", "PERONOSPORA"},
                {"UM", "KG"}, {"DOSE_HA_MAX", "5"}, {"LUOGHI_IDS", place}, {"PODERI_IDS", farm},
                {"APPEZZAMENTI_IDS", plots}, {"NOME_APPEZZAMENTI", names}, {"NOME_LUOGHI", placeName},
                {"QTA_TOT", qty}, {"SUPERFICIE", surface}, {"GR_RAME", copper}, {"CONDIZIONI_CLIMA", "SERENO"},
                {"QTA_HA", "5"}, {"COSTO_FITO_UM", "2"}};
    }
    // The treatments of the print tests.
    static void treatments() {
        const QDate d1(2024, 4, 10), d2(2024, 5, 1), d3(2024, 5, 2);
        // One treatment on both places: one line, every plot of its places.
        row(10, d1, fito("1301", "1311", "1321,1322", "A1\r\nA2", "VALTA", "4", "8000", "800"));
        // Shares number 10 and the day with the row before it, so the two add up to 6 kg, 12000
        // square metres and 1200 g of copper.
        row(10, d1, fito("1302", "1312", "1323", "A3", "PBASSO", "2", "4000", "400"));
        // A second treatment of the same day and product: a line of its own.
        row(11, d1, fito("1301", "1311", "1321", "A1", "VALTA", "1.5", "5000", "300"));
        // Without operators: left out when no operator is chosen.
        estate::Row noOp = fito("1301", "1311", "1321", "A1", "VALTA", "9", "5000", "900");
        // The nulls have to be set explicitly: row() would otherwise fill in kOperator and the
        // operator's name.
        noOp["OPERATORI_IDS"] = QVariant();
        noOp["NOME_OPERATORE"] = QVariant();
        row(12, d2, noOp);
        // 50 kg on 4000 square metres, 0.4 ha, is the 125 kg/ha given in QTA_HA. No copper key is
        // set, as this is a fertiliser.
        row(13, d3, {{"FITO_FERTI", "FERTI"}, {"FERTILIZZANTE", kFerti}, {"NOME_PRODOTTO", "NITRO 20"}, {"UM", "KG"},
                     {"AVVERSITA", "FERTILIZZANTE"}, {"LUOGHI_IDS", "1302"}, {"PODERI_IDS", "1312"},
                     {"APPEZZAMENTI_IDS", "1323"}, {"NOME_APPEZZAMENTI", "A3"}, {"NOME_LUOGHI", "PBASSO"},
                     {"QTA_TOT", "50"}, {"SUPERFICIE", "4000"}, {"QTA_HA", "125"}, {"COSTO_FITO_UM", "1"}});
        // Another company's row with the same product: not in this company's totals.
        estate::Writer w(100);
        // Written straight through the writer and not through row(), so none of its defaults
        // apply: number, company, crop and operator are set by hand.
        estate::Row other = fito("1301", "1311", "1321", "A1", "VALTA", "7", "5000", "100");
        other["AZIENDA_ID"] = kOther;
        other["AZIENDA_CHE_SCARICA"] = kOther;
        other["ID_TRATTAMENTO"] = 14;
        other["TIPO_COLTURA"] = kCrop;
        other["OPERATORI_IDS"] = QString::number(kOperator);
        estate::notebook::treatmentRow(w, d1, other);
    }
};

} // namespace orv::test
