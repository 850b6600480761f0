#pragma once
// The small land estate the land tests share: two companies of their own
// plus the generic one, two places, three farms, five plots that cover the
// activity rule, two vine rows (one of them in two pieces), two crop types
// (the vine and a cadastral one) and three varieties. A second account
// holds one farm and plot that no statement of account 100 may see.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/LandEstate.h"
#include "land/LandArea.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

inline void insertLandRow(const QString& table, const QVariantMap& values) {
    insertRow(table, values);
}

struct LandEstate {
    // Ids of account 100.
    static constexpr int kVite = 1001, kOlivo = 1002;
    static constexpr int kSangiovese = 1011, kMerlot = 1012, kLeccino = 1013;
    static constexpr int kRossi = 1101, kBianchi = 1102;
    static constexpr int kColle = 1201, kValle = 1202;
    static constexpr int kPoggio = 1301, kPiano = 1302, kFonte = 1303;
    // 1401 active, planted 2023, buffer 1500 of 10000; 1402 activated after
    // today; 1403 sold today; 1404 without activation; 1405 olives.
    static constexpr int kAlta = 1401, kBassa = 1402, kVecchia = 1403, kSenzaData = 1404, kOliveto = 1405;
    static QDate today() { return QDate(2024, 5, 15); }

    // Written through the land area's record builders of the estate library.
    static void build(int account = 100) {
        namespace el = orv::estate::land;
        estate::Writer w(account);
        el::cropType(w, "VITE", {{"ID", kVite}, {"ID_TIPO_COLTURA_COMUNE", 1169},
                                 {"SUPERFICIE_CAT_VIT_NO", "COLTIVATA"}, {"TRATTAMENTI", "TRUE"}});
        el::cropType(w, "OLIVO", {{"ID", kOlivo}, {"ID_TIPO_COLTURA_COMUNE", 1200},
                                  {"SUPERFICIE_CAT_VIT_NO", "CATASTALE"}});
        el::variety(w, kVite, "SANGIOVESE", {{"ID", kSangiovese}});
        el::variety(w, kVite, "MERLOT", {{"ID", kMerlot}});
        el::variety(w, kOlivo, "LECCINO", {{"ID", kLeccino}});
        el::company(w, "AZ1101", "Rossi Società Agricola", "Rossi",
                    {{"ID", kRossi}, {"TIPO_AZIENDA", "PROPRIA"}, {"ATTIVA", "TRUE"}});
        el::company(w, "AZ1102", "Bianchi Fratelli", "Bianchi",
                    {{"ID", kBianchi}, {"TIPO_AZIENDA", "CLIENTE"}, {"ATTIVA", "FALSE"}});
        el::place(w, "LU1201", "Colle", "Colle", {{"ID", kColle}, {"LOCALITA", "Montalcino"}});
        el::place(w, "LU1202", "Valle", "Valle",
                  {{"ID", kValle}, {"LOCALITA", "Siena"}, {"DATA_DISMISSIONE", QDate(2024, 1, 1)}});
        el::farm(w, kRossi, kColle, "PO1301", "Poggio", {{"ID", kPoggio}});
        el::farm(w, kRossi, kValle, "PO1302", "Piano", {{"ID", kPiano}, {"DATA_VENDITA", QDate(2024, 1, 1)}});
        el::farm(w, kBianchi, kColle, "PO1303", "Fonte", {{"ID", kFonte}});
        auto plot = [&](int id, int farm, int company, int place, const QString& name, int crop, int variety,
                        estate::Row more) {
            more["ID"] = id;
            more["TIPO_COLTURA"] = crop;
            more["VARIETA_COLTURA"] = variety;
            more["VARIETA_SPECIFICA"] = variety;
            more["LOCALITA"] = place == kColle ? "Montalcino" : "Siena";
            el::plot(w, company, place, farm, QStringLiteral("AP%1").arg(id), name, more);
        };
        plot(kAlta, kPoggio, kRossi, kColle, "Vigna Alta", kVite, kSangiovese,
             {{"ANNO_IMPIANTO", 2023}, {"DATA_ATTIVAZIONE", QDate(2023, 3, 1)}, {"SUPERFICIE_VITATA", "10000"},
              {"SUPERFICIE_BUFFER", "1500"}, {"SUPERFICIE_CAT", "12000"}, {"N_CEPPI", 4000}, {"N_FILARI", 40},
              {"DISTANZA_VITI", "80"}, {"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "1200.50"}});
        plot(kBassa, kPoggio, kRossi, kColle, "Vigna Bassa", kVite, kMerlot,
             {{"ANNO_IMPIANTO", 2025}, {"DATA_ATTIVAZIONE", QDate(2025, 3, 1)}, {"SUPERFICIE_VITATA", "5000"},
              {"SUPERFICIE_CAT", "6000"}, {"N_CEPPI", 2000}, {"N_FILARI", 20}, {"DISTANZA_VITI", "100"}});
        plot(kVecchia, kPiano, kRossi, kValle, "Vecchia", kVite, kSangiovese,
             {{"ANNO_IMPIANTO", 2010}, {"DATA_ATTIVAZIONE", QDate(2010, 4, 1)}, {"DATA_VENDITA", today()},
              {"SUPERFICIE_VITATA", "3000"}, {"SUPERFICIE_CAT", "3500"}, {"N_CEPPI", 1200}, {"N_FILARI", 12}});
        plot(kSenzaData, kPiano, kRossi, kValle, "Senza Data", kVite, kMerlot,
             {{"ANNO_IMPIANTO", 2020}, {"SUPERFICIE_VITATA", "2000"}, {"SUPERFICIE_CAT", "2500"},
              {"N_CEPPI", 800}, {"N_FILARI", 8}});
        plot(kOliveto, kFonte, kBianchi, kColle, "Oliveto", kOlivo, kLeccino,
             {{"ANNO_IMPIANTO", 2015}, {"DATA_ATTIVAZIONE", QDate(2015, 1, 1)}, {"SUPERFICIE_VITATA", "4000"},
              {"SUPERFICIE_CAT", "5000"}, {"N_CEPPI", 300}});
        // Row 1 of Colle crosses Vigna Alta (first piece) and Vigna Bassa;
        // row 2 lies in Vigna Alta only.
        auto piece = [&](int id, int plotId, int nfLuogo, int nfApz, int master, int plants, const char* len,
                         const char* area) {
            w.insert(QStringLiteral("SUBFILARE"),
                     {{"ID", id}, {"AZIENDA", kRossi}, {"LUOGO", kColle}, {"PODERE", kPoggio},
                      {"APPEZZAMENTO", plotId}, {"NF_LUOGO", nfLuogo}, {"NF_APPEZZAMENTO", nfApz}, {"SUB", "A"},
                      {"CODICE", QStringLiteral("F%1").arg(id)}, {"NOME", QStringLiteral("Filare %1").arg(nfLuogo)},
                      {"MASTER", master}, {"PIANTE", plants}, {"LUNGHEZZA", len}, {"AREA", area},
                      {"TIPO_COLTURA", kVite}});
        };
        piece(1501, kAlta, 1, 1, 1, 120, "100", "250");
        piece(1502, kBassa, 1, 1, 0, 60, "50", "125");
        piece(1503, kAlta, 2, 2, 1, 120, "100", "250");
    }

    // Another account's farm and plot, with ids of their own.
    static void buildOther(int account = 200) {
        namespace el = orv::estate::land;
        estate::Writer w(account);
        el::cropType(w, "VITE ALTRUI", {{"ID", 2001}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
        el::variety(w, 2001, "ALTRUI", {{"ID", 2011}});
        el::company(w, "AZX", "Altrui", "Altrui", {{"ID", 2101}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "LUX", "Altrove", "Altrove", {{"ID", 2201}, {"LOCALITA", "Montalcino"}});
        el::farm(w, 2101, 2201, "POX", "Altrui", {{"ID", 2301}});
        el::plot(w, 2101, 2201, 2301, "APX", "Vigna Altrui",
                 {{"ID", 2401}, {"TIPO_COLTURA", 2001}, {"VARIETA_COLTURA", 2011}, {"VARIETA_SPECIFICA", 2011},
                  {"ANNO_IMPIANTO", 2023}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"SUPERFICIE_VITATA", "99999"},
                  {"SUPERFICIE_CAT", "99999"}, {"N_CEPPI", 9999}, {"LOCALITA", "Montalcino"}});
    }
};

// Test base: an upgraded installation of account 100 with the land estate
// (and the other account's rows), today fixed at 15 May 2024.
class LandTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The land queries, registered as the program's main does.
            AreaRegistry areas;
            land::registerLandArea(areas);
        }
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(LandEstate::today(), QTime(10, 0)));
        LandEstate::build(100);
        LandEstate::buildOther(200);
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
    }
    std::unique_ptr<TestInstallation> inst;
};

} // namespace orv::test
