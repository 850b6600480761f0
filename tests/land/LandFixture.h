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

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

inline void insertLandRow(const QString& table, const QVariantMap& values) {
    QStringList cols, ph;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        ph << QLatin1Char(':') + it.key();
    }
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", "))),
                    values);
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

    static void build(int account = 100) {
        auto row = [&](const QString& t, QVariantMap v) {
            v[QStringLiteral("ACCOUNT")] = account;
            insertLandRow(t, v);
        };
        row("TIPO_COLTURA", {{"ID", kVite}, {"NOME", "VITE"}, {"ID_TIPO_COLTURA_COMUNE", 1169},
                             {"SUPERFICIE_CAT_VIT_NO", "COLTIVATA"}, {"TRATTAMENTI", "TRUE"}});
        row("TIPO_COLTURA", {{"ID", kOlivo}, {"NOME", "OLIVO"}, {"ID_TIPO_COLTURA_COMUNE", 1200},
                             {"SUPERFICIE_CAT_VIT_NO", "CATASTALE"}});
        row("VARIETA_COLTURA", {{"ID", kSangiovese}, {"TIPO_COLTURA", kVite}, {"NOME_VARIETA", "SANGIOVESE"}});
        row("VARIETA_COLTURA", {{"ID", kMerlot}, {"TIPO_COLTURA", kVite}, {"NOME_VARIETA", "MERLOT"}});
        row("VARIETA_COLTURA", {{"ID", kLeccino}, {"TIPO_COLTURA", kOlivo}, {"NOME_VARIETA", "LECCINO"}});
        row("AZIENDA", {{"ID", kRossi}, {"CODICE", "AZ1101"}, {"NOME", "Rossi Società Agricola"},
                        {"NOME_BREVE", "Rossi"}, {"TIPO_AZIENDA", "PROPRIA"}, {"ATTIVA", "TRUE"}});
        row("AZIENDA", {{"ID", kBianchi}, {"CODICE", "AZ1102"}, {"NOME", "Bianchi Fratelli"},
                        {"NOME_BREVE", "Bianchi"}, {"TIPO_AZIENDA", "CLIENTE"}, {"ATTIVA", "FALSE"}});
        row("LUOGO", {{"ID", kColle}, {"CODICE", "LU1201"}, {"NOME", "Colle"}, {"NOME_BREVE", "Colle"},
                      {"LOCALITA", "Montalcino"}});
        row("LUOGO", {{"ID", kValle}, {"CODICE", "LU1202"}, {"NOME", "Valle"}, {"NOME_BREVE", "Valle"},
                      {"LOCALITA", "Siena"}, {"DATA_DISMISSIONE", QDate(2024, 1, 1)}});
        row("PODERE", {{"ID", kPoggio}, {"AZIENDA", kRossi}, {"LUOGO", kColle}, {"CODICE", "PO1301"},
                       {"NOME", "Poggio"}});
        row("PODERE", {{"ID", kPiano}, {"AZIENDA", kRossi}, {"LUOGO", kValle}, {"CODICE", "PO1302"},
                       {"NOME", "Piano"}, {"DATA_VENDITA", QDate(2024, 1, 1)}});
        row("PODERE", {{"ID", kFonte}, {"AZIENDA", kBianchi}, {"LUOGO", kColle}, {"CODICE", "PO1303"},
                       {"NOME", "Fonte"}});
        auto plot = [&](int id, int farm, int company, int place, const QString& name, int crop, int variety,
                        const QVariantMap& extra) {
            QVariantMap v{{"ID", id}, {"PODERE", farm}, {"AZIENDA", company}, {"LUOGO", place},
                          {"CODICE", QStringLiteral("AP%1").arg(id)}, {"NOME", name}, {"TIPO_COLTURA", crop},
                          {"VARIETA_COLTURA", variety}, {"VARIETA_SPECIFICA", variety},
                          {"LOCALITA", place == kColle ? "Montalcino" : "Siena"}};
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                v[it.key()] = it.value();
            row("APPEZZAMENTO", v);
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
            row("SUBFILARE", {{"ID", id}, {"AZIENDA", kRossi}, {"LUOGO", kColle}, {"PODERE", kPoggio},
                              {"APPEZZAMENTO", plotId}, {"NF_LUOGO", nfLuogo}, {"NF_APPEZZAMENTO", nfApz},
                              {"SUB", "A"}, {"CODICE", QStringLiteral("F%1").arg(id)},
                              {"NOME", QStringLiteral("Filare %1").arg(nfLuogo)}, {"MASTER", master},
                              {"PIANTE", plants}, {"LUNGHEZZA", len}, {"AREA", area}, {"TIPO_COLTURA", kVite}});
        };
        piece(1501, kAlta, 1, 1, 1, 120, "100", "250");
        piece(1502, kBassa, 1, 1, 0, 60, "50", "125");
        piece(1503, kAlta, 2, 2, 1, 120, "100", "250");
    }

    // Another account's farm and plot, with ids of their own.
    static void buildOther(int account = 200) {
        auto row = [&](const QString& t, QVariantMap v) {
            v[QStringLiteral("ACCOUNT")] = account;
            insertLandRow(t, v);
        };
        row("TIPO_COLTURA", {{"ID", 2001}, {"NOME", "VITE ALTRUI"}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
        row("VARIETA_COLTURA", {{"ID", 2011}, {"TIPO_COLTURA", 2001}, {"NOME_VARIETA", "ALTRUI"}});
        row("AZIENDA", {{"ID", 2101}, {"CODICE", "AZX"}, {"NOME", "Altrui"}, {"NOME_BREVE", "Altrui"},
                        {"TIPO_AZIENDA", "PROPRIA"}});
        row("LUOGO", {{"ID", 2201}, {"CODICE", "LUX"}, {"NOME", "Altrove"}, {"NOME_BREVE", "Altrove"},
                      {"LOCALITA", "Montalcino"}});
        row("PODERE", {{"ID", 2301}, {"AZIENDA", 2101}, {"LUOGO", 2201}, {"CODICE", "POX"}, {"NOME", "Altrui"}});
        row("APPEZZAMENTO", {{"ID", 2401}, {"PODERE", 2301}, {"AZIENDA", 2101}, {"LUOGO", 2201},
                             {"CODICE", "APX"}, {"NOME", "Vigna Altrui"}, {"TIPO_COLTURA", 2001},
                             {"VARIETA_COLTURA", 2011}, {"VARIETA_SPECIFICA", 2011}, {"ANNO_IMPIANTO", 2023},
                             {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"SUPERFICIE_VITATA", "99999"},
                             {"SUPERFICIE_CAT", "99999"}, {"N_CEPPI", 9999}, {"LOCALITA", "Montalcino"}});
    }
};

// Test base: an upgraded installation of account 100 with the land estate
// (and the other account's rows), today fixed at 15 May 2024.
class LandTest : public ::testing::Test {
protected:
    void SetUp() override {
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
