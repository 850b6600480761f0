/*
 * Gives every test its own database, filled with rows whose totals can be worked out by hand.
 * SetUp connects the account, freezes the clock and builds the land first, because plots,
 * treatments, harvest, events and costs refer to its ids. The helpers turn their arguments into
 * rows, and ctx() then hands the panel loaders the connections, account and date that match them.
 * The second account uses the same ids shifted by 5000. Many rows sit just inside or just outside
 * a panel's limit, and several feed more than one panel, so changing one can move figures in more
 * than one test.
 */
#pragma once
// A small estate for the dashboard panels, written straight into the tables
// of an upgraded test installation. Today is Saturday 15 June 2024. Every
// table also gets a row of another account that no panel may count.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "core/DashboardData.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace orv::test {

inline void insertInto(const QString& table, const QVariantMap& values) {
    insertRow(table, values);
}

// A null that still has the type QDate, so a date column is bound to NULL with a known type.
inline QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }

class DashTest : public ::testing::Test {
protected:
    // The account the panels are asked for; its land ids start from base 0.
    static constexpr int kAcc = 100;
    // The account whose rows must stay out of the figures; its land ids start from base 5000.
    static constexpr int kOther = 200;

    // The account must be connected before buildEstate() inserts anything, and the clock is fixed
    // so that windows such as the last ten days cover the same rows whenever the tests run.
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(kAcc);
        Clock::set(QDateTime(today(), QTime(10, 0)));
        buildEstate();
    }
    // The clock is shared by the whole process, so a fixed time left behind would reach the tests
    // that follow.
    void TearDown() override {
        Clock::reset();
        inst.reset();
    }

    // The rows below carry literal dates chosen around this day, so moving it shifts which of them
    // fall inside each window.
    static QDate today() { return QDate(2024, 6, 15); }

    // Call it only after SetUp, since it takes the open connections. The shared year reads are
    // left unset, so each loader reads for itself; a test that wants them shared sets them on the
    // result.
    DashContext ctx(int year = 2024, bool planned = true) const {
        DashContext c;
        c.db = MDBData().main();
        c.writeDb = MDBData().mainAux();
        c.account = kAcc;
        c.year = year;
        c.planned = planned;
        c.today = today();
        return c;
    }

    // ---- the estate ----
    void land(int acc, int base) {
        // Ids are the base plus a fixed offset: company 1, places 2 and 12, PODERE 3, crops 4 and
        // 14, varieties 5 and 15. With base 5000 the place COLLE is 5002. The other helpers rely
        // on these offsets.
        insertInto("AZIENDA", {{"ACCOUNT", acc}, {"ID", base + 1}, {"CODICE", QString("AZ%1").arg(base)},
                               {"NOME", "Azienda"}, {"NOME_BREVE", "AZ"}, {"TIPO_AZIENDA", "PROPRIA"}});
        insertInto("LUOGO", {{"ACCOUNT", acc}, {"ID", base + 2}, {"CODICE", "L1"}, {"NOME", "Colle"}, {"NOME_BREVE", "COLLE"}});
        insertInto("LUOGO", {{"ACCOUNT", acc}, {"ID", base + 12}, {"CODICE", "L2"}, {"NOME", "Piano"}, {"NOME_BREVE", "PIANO"}});
        insertInto("PODERE", {{"ACCOUNT", acc}, {"ID", base + 3}, {"AZIENDA", base + 1}, {"LUOGO", base + 2},
                              {"CODICE", "P1"}, {"NOME", "Podere"}});
        insertInto("TIPO_COLTURA", {{"ACCOUNT", acc}, {"ID", base + 4}, {"NOME", "VITE"}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
        insertInto("TIPO_COLTURA", {{"ACCOUNT", acc}, {"ID", base + 14}, {"NOME", "OLIVO"}, {"ID_TIPO_COLTURA_COMUNE", 1200}});
        insertInto("VARIETA_COLTURA", {{"ACCOUNT", acc}, {"ID", base + 5}, {"TIPO_COLTURA", base + 4}, {"NOME_VARIETA", "MERLOT"}});
        insertInto("VARIETA_COLTURA",
                   {{"ACCOUNT", acc}, {"ID", base + 15}, {"TIPO_COLTURA", base + 14}, {"NOME_VARIETA", "SANGIOVESE"}});
        if (base != 0)   // company 999 comes with the schema
            insertInto("AZIENDA", {{"ACCOUNT", acc}, {"ID", base + 999}, {"CODICE", QString("APP%1").arg(base)},
                               {"NOME", "Da assegnare"}, {"NOME_BREVE", "APP"}, {"TIPO_AZIENDA", "PROPRIA"}});
    }

    // Company, luogo and crop are offsets, not ids: with base 5000, luogo 2 becomes 5002. Company
    // 999 is the exception and is not shifted, so both accounts share it. An invalid date is
    // stored as NULL, and a rent makes the plot AFFITTO instead of PROPRIETA. Amounts are passed
    // as text, so no binary rounding gets into the decimals.
    void plot(int acc, int id, int base, int luogo, int crop, const char* sup, QDate active = {}, QDate sold = {},
              const char* rent = nullptr, int company = 1) {
        insertInto("APPEZZAMENTO",
                   {{"ACCOUNT", acc}, {"ID", id}, {"AZIENDA", company == 999 ? 999 : base + company},
                    {"LUOGO", base + luogo}, {"PODERE", base + 3}, {"CODICE", QString("A%1").arg(id)},
                    {"NOME", QString("Appezzamento %1").arg(id)}, {"TIPO_COLTURA", base + crop},
                    {"SUPERFICIE_VITATA", QString::fromLatin1(sup)},
                    {"DATA_ATTIVAZIONE", active.isValid() ? QVariant(active) : nullDate()},
                    {"DATA_VENDITA", sold.isValid() ? QVariant(sold) : nullDate()},
                    {"TIPO_POSSESSO", rent ? QVariant(QStringLiteral("AFFITTO")) : QVariant(QStringLiteral("PROPRIETA"))},
                    {"IMPORTO_A_PAGARE", rent ? QVariant(QString::fromLatin1(rent)) : QVariant()}});
    }

    // The land comes first because everything after it refers to its ids.
    void buildEstate() {
        land(kAcc, 0);
        land(kOther, 5000);
        // Vine plots in COLLE (place 2), olive plots in PIANO (place 12).
        plot(kAcc, 101, 0, 2, 4, "10000.50", QDate(2020, 1, 1), {}, "1200.00");
        // Sold on 1 March 2024: out of the 2024 surface, but in that of 31 December 2023, where
        // 10000.50 + 2500.25 = 12500.75.
        plot(kAcc, 102, 0, 2, 4, "2500.25", QDate(2015, 1, 1), QDate(2024, 3, 1), "500.00");
        // Activated only on 1 July, so neither its surface nor its rent of 300 counts on 15 June.
        plot(kAcc, 103, 0, 12, 14, "3000.00", QDate(2024, 7, 1), {}, "300.00");
        // Without an activation date it stays out of the surface, whatever its size.
        plot(kAcc, 104, 0, 12, 14, "0.50");
        plot(kAcc, 105, 0, 12, 14, "800.00", {}, {}, nullptr, 999);   // from the app: no activation date
        // Large amounts, so that a figure which forgets the account filter is plainly off.
        plot(kOther, 5101, 5000, 2, 4, "99999.00", {}, {}, "7777.00");
        // Shares company 999 with plot 105; the count of plots to assign must still be 1.
        plot(kOther, 5105, 5000, 12, 14, "10.00", {}, {}, nullptr, 999);
        products();
        harvest();
        alerts();
        events();
        costs();
    }

    // Treatments and the product register: coverage of 10 days for the
    // product 301 on the vine.
    void treatment(int acc, int id, QDate day, const char* places, const char* pest, int crop = 4,
                   const char* unitCost = nullptr, const char* qty = nullptr, bool ferti = false,
                   const char* total = nullptr, const char* placeIds = "2") {
        // Optional amounts left as nullptr are stored as NULL. With ferti set, the product goes
        // into FERTILIZZANTE and FITOFARMACO stays NULL, which is how the cost figures tell the
        // two apart.
        const int base = acc == kAcc ? 0 : 5000;
        insertInto("TRATTAMENTI",
                   {{"ACCOUNT", acc}, {"ID", id}, {"DATA", day}, {"DATA_QDC", day}, {"NOME", "Trattamento"},
                    {"TIPO_COLTURA", base + crop}, {"NOME_LUOGHI", places}, {"AVVERSITA", pest},
                    {"FITOFARMACO", ferti ? QVariant() : QVariant(base + 301)},
                    {"FERTILIZZANTE", ferti ? QVariant(501) : QVariant()},
                    {"COSTO_FITO_UM", unitCost ? QVariant(QString::fromLatin1(unitCost)) : QVariant()},
                    {"QTA_TOT", qty ? QVariant(QString::fromLatin1(qty)) : QVariant()},
                    {"COSTO_TOTALE", total ? QVariant(QString::fromLatin1(total)) : QVariant()},
                    {"LUOGHI_IDS", QString::fromLatin1(placeIds)}});
    }

    void products() {
        for (int acc : {kAcc, kOther}) {
            const int base = acc == kAcc ? 0 : 5000;
            insertInto("FITOFARMACI", {{"ACCOUNT", acc}, {"ID", base + 301}, {"CODICE", "F1"}, {"NUMERO_REGISTRAZIONE", 1111},
                                       {"DESCRIZIONE", "Rame"}, {"PRINCIPIO_ATTIVO", "rame"}});
            // Linked to the product by registration number 1111, not by id. The row names
            // PERONOSPORA, yet the 10 days are expected for other pests too: ORTO/OIDIO of 5 June
            // ends on 15 June.
            insertInto("FITO_COLTURA", {{"ACCOUNT", acc}, {"ID", base + 311}, {"FITO_NREG", 1111}, {"TIPO_COLTURA", base + 4},
                                        {"TEMPO_DI_COPERTURA", 10}, {"AVVERSITA", "PERONOSPORA"}});
        }
        // Two separate costs: 12.3456 x 2.500 = 30.864 goes to the monthly costs and the balance,
        // while the total of 40.000 goes to the cost per kilogram.
        treatment(kAcc, 1, QDate(2024, 6, 9), "COLLE", "PERONOSPORA", 4, "12.3456", "2.500", false, "40.000");
        // Its 33.000 stays out of the cost per kilogram, which counts place 2 and not place 12.
        treatment(kAcc, 2, QDate(2024, 6, 10), "PIANO", "OIDIO", 4, nullptr, nullptr, false, "33.000", "12");
        treatment(kAcc, 3, QDate(2024, 5, 5), "VIGNA", "PERONOSPORA");
        // Covered until 17 May, 29 days before today, so still listed. It also gives May its cost
        // of 10 x 1.500 = 15.
        treatment(kAcc, 4, QDate(2024, 5, 7), "VIGNA", "BOTRITE", 4, "10", "1.500");
        treatment(kAcc, 5, QDate(2024, 6, 5), "ORTO", "OIDIO");
        // Same places and pest as treatment 1 but older; the group takes its end from the later
        // one.
        treatment(kAcc, 6, QDate(2024, 5, 20), "COLLE", "PERONOSPORA");
        // A fertiliser: 2.5 x 100 = 250 in March, and no coverage row.
        treatment(kAcc, 7, QDate(2024, 3, 10), "COLLE", "CONCIMAZIONE", 4, "2.5", "100", true);
        // Its coverage would end on 17 June, inside the window, so only the account keeps it out.
        treatment(kOther, 5001, QDate(2024, 6, 7), "ALTRO", "PERONOSPORA", 4, "99", "99", false, "999");
    }

    // One planned yield: qli and euro are the planned quintals and value, and group ties together
    // rows whose avg is averaged for the delivered revenue. A null apz also leaves PODERE null.
    void rule(int acc, int id, int year, const char* name, int variety, const char* qli, const char* euro, QVariant apz,
              int group, const char* avg, int crop = 4) {
        const int base = acc == kAcc ? 0 : 5000;
        insertInto("DISCIPLINARE",
                   {{"ACCOUNT", acc}, {"ID", id}, {"NOME", name}, {"ANNO_DISCIPLINARE", year},
                    {"TIPO_COLTURA", base + crop}, {"VARIETA_COLTURA", base + variety}, {"DENOMINAZIONE", "DOC"},
                    {"RESA_QLI_HA_ANNO", "100"}, {"RESA_QLI_HA_ANNO1", "100"}, {"EURO_QLE", "50"},
                    {"RESA_QLI_HA_TOTALE", "100"}, {"QLI_TOT", qli}, {"EURO_TOT", euro}, {"APPEZZAMENTO", apz},
                    {"PODERE", apz.isNull() ? QVariant() : QVariant(base + 3)}, {"ID_RAGGRUPPAMENTO", group},
                    {"EURO_AVG_QLE_HA", avg}});
    }

    // Variety and crop are offsets from the account's base, while rule and apz are full ids.
    void delivery(int acc, int id, int rule, int variety, const char* qli, int apz, int crop = 4, int year = 2024) {
        const int base = acc == kAcc ? 0 : 5000;
        insertInto("RACCOLTA", {{"ACCOUNT", acc}, {"ID", id}, {"AZIENDA_PROPRIETARIA", base + 1},
                                {"DESTINATARIO_PRODOTTO", base + 1}, {"DISCIPLINARE", rule}, {"ANNO_DISCIPLINARE", year},
                                {"TIPO_COLTURA", base + crop}, {"VARIETA_COLTURA", base + variety},
                                {"QLI_CONSEGNATI", qli}, {"APPEZZAMENTO", apz}, {"PODERE", base + 3}});
    }

    void harvest() {
        rule(kAcc, 401, 2024, "DOC ROSSO", 5, "120.50", "6000.00", 101, 401, "50.00");
        // Same variety as 401, so the plan shows 120.50 + 30.25 = 150.75. The group average is (50
        // + 55) / 2 = 52.50.
        rule(kAcc, 402, 2024, "DOC ROSSO", 5, "30.25", "1500.00", 102, 401, "55.00");
        rule(kAcc, 403, 2024, "IGT BIANCO", 15, "80.00", "2400.00", 103, 403, "30.00", 14);
        // Same group but another year. If it were let in, the average would fall to 115 / 3, about
        // 38.33.
        rule(kAcc, 404, 2023, "DOC ROSSO", 5, "999.00", "9999.00", 101, 401, "10.00");
        // No plot: its 11 quintals are not in the harvest plan, but its 100 euro are in the
        // balance, 6000 + 1500 + 2400 + 100 = 10000.
        rule(kAcc, 405, 2024, "SENZA APZ", 5, "11.00", "100.00", QVariant(), 405, "1.00");
        rule(kOther, 5401, 2024, "ALTRO", 5, "555.00", "5555.00", 5101, 5401, "9.00");
        delivery(kAcc, 451, 401, 5, "100.00", 101);
        // Booked on rule 401 although it comes from plot 102, so that rule's deliveries add up to
        // 120.50.
        delivery(kAcc, 452, 401, 5, "20.50", 102);
        delivery(kAcc, 453, 403, 15, "60.00", 103, 14);
        delivery(kOther, 5451, 5401, 5, "444.00", 5101);
    }

    // The row's own id is also stored as FROM_ID. Active is a variant so that it can be text or
    // NULL.
    void alert(int acc, int id, const char* table, const char* type, const char* desc, QDate due, QVariant active) {
        insertInto("ALERT", {{"ACCOUNT", acc}, {"ID", id}, {"AZIENDA", acc == kAcc ? 1 : 5001}, {"FROM_TABLE", table},
                             {"FROM_ID", id}, {"TIPO_ALERT", type}, {"DESCRIZIONE", desc}, {"DATA_SCADENZA", due},
                             {"ATTIVO", active}});
    }

    void alerts() {
        alert(kAcc, 1, "ATTREZZATURE", "REVISIONE", "Trattore A", QDate(2024, 6, 20), "TRUE");
        // Already overdue and with a NULL ATTIVO, and still counted.
        alert(kAcc, 2, "ATTREZZATURE", "REVISIONE", "Trattore B", QDate(2024, 6, 1), QVariant());
        // Repeats Trattore A: the bar counts three alerts, but the detail names each machine once.
        alert(kAcc, 3, "ATTREZZATURE", "REVISIONE", "Trattore A", QDate(2024, 6, 25), "TRUE");
        // Due in 25 days, beyond the fifteen days of the panel.
        alert(kAcc, 4, "ATTREZZATURE", "ASSICURAZIONE", "Furgone", QDate(2024, 7, 10), "TRUE");
        alert(kAcc, 5, "DOCUMENTI_GEST", "PAGAMENTO", "Fattura 12", QDate(2024, 6, 30), "TRUE");
        alert(kAcc, 6, "DOCUMENTI_GEST", "PAGAMENTO", "Fattura 13", QDate(2024, 6, 16), "FALSE");
        alert(kOther, 5001, "ATTREZZATURE", "REVISIONE", "Altro", QDate(2024, 6, 16), "TRUE");
    }

    // Extra columns come in through more, but the fixed columns are inserted over it and win on
    // the same key. UTENTE is the exception: a value given in more is kept and also becomes the
    // MITTENTE; otherwise both are 9001.
    void event(int acc, int id, QDateTime when, int type, QVariant luogo, QVariant work = {}, QVariant qty = {},
               QVariantMap more = {}) {
        more.insert({{"ACCOUNT", acc}, {"ID", id}, {"DATA_EVENTO", when}, {"TIPO_EVENTO", type},
                     {"UTENTE", more.value("UTENTE", 9001)}, {"MITTENTE", more.value("UTENTE", 9001)},
                     {"MOLTIPLICATORE", 1}, {"LUOGO", luogo}, {"TIPO_LAVORAZIONE", work}, {"QUANTITA", qty}});
        insertInto("EVENTO", more);
    }

    void events() {
        insertInto("UTENTE", {{"ID", 9001}, {"NOME", "MARIO"}, {"EMAIL", "mario@example.org"}});
        insertInto("UTENTE", {{"ID", 9002}, {"NOME", "LUCA"}, {"EMAIL", "luca@example.org"}});
        for (int acc : {kAcc, kOther}) {
            const int base = acc == kAcc ? 0 : 5000;
            insertInto("TIPOLAVO", {{"ACCOUNT", acc}, {"ID", base + 10}, {"CODICE", "POT"}, {"NOME", "POTATURA"},
                                    {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
            insertInto("TIPOLAVO", {{"ACCOUNT", acc}, {"ID", base + 20}, {"CODICE", "SFA"}, {"NOME", "SFALCIO"},
                                    {"TIPO_LAVORAZIONE", "MECCANICA"}, {"SOGG_A_TRATTRICE", "TRUE"}});
        }
        // The article and the machine named by message 11, which shows them as "gasolio qta 3,5"
        // and "Trattore A".
        insertInto("ARTICOLI", {{"ACCOUNT", kAcc}, {"ID", 701}, {"CODICE", "GAS"}, {"DESCRIZIONE", "Gasolio"}});
        insertInto("ATTREZZATURE", {{"ACCOUNT", kAcc}, {"ID", 601}, {"AZIENDA", 1}, {"CODICE", "TR"},
                                    {"DESCRIZIONE", "Trattore A"}, {"TIPO_ATTREZZATURA", "TRATTRICE"}});
        // Updated, not inserted, because these event types are already in the table. The message
        // test expects the two colours in the arrow lines.
        MDBData().write(DbRole::Main, "UPDATE TIPO_EVENTO SET COLOR = 'orange' WHERE ID = 905");
        MDBData().write(DbRole::Main, "UPDATE TIPO_EVENTO SET COLOR = 'red' WHERE ID = 907");
        insertInto("TIPO_EVENTO", {{"ID", 995}, {"ACCOUNT", kAcc}, {"NOME", "GRANDINE DANNI"}});
        insertInto("TIPO_EVENTO", {{"ID", 996}, {"ACCOUNT", kAcc}, {"NOME", "PERONOSPORA"}});
        auto at = [](int m, int d, int h, int min) { return QDateTime(QDate(2024, m, d), QTime(h, min)); };
        // Works.
        event(kAcc, 1, at(6, 14, 8, 0), 900, 2, 10);
        // Same day, place and work as event 1, only an hour later, so the list shows it once.
        event(kAcc, 2, at(6, 14, 9, 0), 900, 2, 10);
        event(kAcc, 3, at(6, 12, 7, 0), 900, 12, 20);
        // Eleven days before today, just outside the ten days of the works panel.
        event(kAcc, 5, at(6, 4, 23, 0), 900, 2, 20);
        event(kAcc, 6, at(6, 13, 7, 0), 900, 2, 20, {}, {{"DATA_ELIMINAZIONE", at(6, 13, 12, 0)}});
        event(kOther, 5001, at(6, 14, 7, 0), 900, 5002, 5010);
        // Messages with the app.
        event(kAcc, 11, at(6, 13, 7, 45), 905, 2, 10, "3.500",
              {{"ARTICOLO", 701}, {"ATTREZZATURE_IDS", "601"}, {"NOTE", "ok fatto"}});
        // A note of blanks only adds no line to the message text.
        event(kAcc, 12, at(6, 10, 16, 30), 907, 12, 20, {}, {{"UTENTE", 9002}, {"NOTE", "  "}});
        // Twenty-six days old, so outside the twenty days of the messages panel.
        event(kAcc, 13, at(5, 20, 8, 0), 906, 2, 10);
        event(kOther, 5011, at(6, 14, 8, 0), 905, 5002, 5010);
        // Field reports (monitoring), old enough to stay out of the works.
        event(kAcc, 21, at(5, 1, 8, 0), 995, 2);
        event(kAcc, 22, at(5, 1, 9, 0), 995, 2, {}, "2.500");
        event(kAcc, 23, at(5, 2, 9, 0), 996, 12, {}, "4");
        // DATA_LAVORAZIONE marks the report as processed, so its 7 is not added to the 4 of report
        // 23.
        event(kAcc, 24, at(5, 2, 9, 0), 996, 12, {}, "7", {{"DATA_LAVORAZIONE", QDate(2024, 5, 3)}});
        // No place, which alone keeps it out of the sum.
        event(kAcc, 25, at(5, 2, 9, 0), 996, QVariant(), {}, "7");
        event(kAcc, 26, at(5, 2, 9, 0), 996, 12, {}, "7", {{"DATA_ELIMINAZIONE", at(5, 3, 9, 0)}});
        event(kOther, 5021, at(5, 2, 9, 0), 995, 5002, {}, "50");
    }

    // The two costs serve different panels: cost goes to the months and the balance, costAll to
    // the cost per kilogram. Row 1 gives 150.25 to February and 160.00 to the latter.
    void hours(int acc, int id, QDate day, const char* cost, const char* costAll, const char* places, int work = 10) {
        insertInto("ORE_OPERATORI",
                   {{"ACCOUNT", acc}, {"ID", id}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"OPERATORE", 1},
                    {"DATA", day}, {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)}, {"TIPOLAVO", work},
                    {"LAVO_RAGGRUPPAMENTO", "X"}, {"LUOGHI", 1}, {"LUOGHI_IDS", places}, {"PODERI", 1},
                    {"PODERI_IDS", "3"}, {"APPEZZAMENTI", 1}, {"APPEZZAMENTI_IDS", "101"},
                    {"ORE_GIORNO_TOT", QTime(4, 0)}, {"COSTO_GG", cost}, {"COSTO_GG_ALL_TOT", costAll}});
    }

    // Used by the cost per kilogram; the monthly total of 605.864 has no part of it.
    void contractor(int acc, int id, QDate day, const char* cost, const char* places, int work) {
        insertInto("LAVORAZIONI", {{"ACCOUNT", acc}, {"ID", id}, {"AZIENDA", 1}, {"TIPOLAVO", work}, {"OPERATORI", 1},
                                   {"OPERATORE_IDS", "1"}, {"LUOGHI", 1}, {"LUOGHI_IDS", places}, {"PODERI", 1},
                                   {"PODERI_IDS", "3"}, {"APPEZZAMENTI", 1}, {"APPEZZAMENTI_IDS", "101"},
                                   {"DATA_LAVORAZIONE", day}, {"COSTO_TOTALE", cost}});
    }

    // ANNO is taken from the day, so the year and the date of a document cannot disagree.
    void document(int acc, int id, int article, const char* amount, const char* type, QVariant equipment,
                  QDate day = QDate(2024, 2, 1)) {
        insertInto("DOCUMENTI_GEST", {{"ACCOUNT", acc}, {"ID", id}, {"TIPO_DOC", type}, {"AZIENDA", 1},
                                      {"ANNO", day.year()}, {"DATA_DOC", day}, {"NUMERO_DOC", id}, {"CLI_FOR", 1},
                                      {"ARTICOLO", article}, {"IMPORTO_E_IMPOSTA_ART", amount},
                                      {"ATTREZZATURA", equipment}});
    }

    void costs() {
        hours(kAcc, 1, QDate(2024, 2, 10), "150.25", "160.00", "2");
        hours(kAcc, 2, QDate(2024, 3, 5), "99.75", "100.00", "12");
        // Adds 50.00 to April, but its 55.00 is not in the 160 expected for operators in the cost
        // per kilogram.
        hours(kAcc, 3, QDate(2024, 4, 1), "50.00", "55.00", "12, 2", 950);
        // The list "22,12" contains the digit 2 but not place 2. A plain text search would wrongly
        // add 1000.00 to the cost per kilogram.
        hours(kAcc, 4, QDate(2024, 4, 2), "10.00", "1000.00", "22,12");
        hours(kAcc, 5, QDate(2023, 9, 2), "777.00", "777.00", "2");
        hours(kOther, 5001, QDate(2024, 2, 10), "888.00", "888.00", "2");
        contractor(kAcc, 1, QDate(2024, 5, 1), "300.00", "2", 20);
        // Same place as the row above but work 951, which keeps its 500.00 out of the expected
        // 300.
        contractor(kAcc, 2, QDate(2024, 5, 2), "500.00", "2", 951);
        contractor(kOther, 5001, QDate(2024, 5, 1), "900.00", "2", 20);
        document(kAcc, 1, 910, "122.00", "FATTURA FOR", {});
        document(kAcc, 2, 902, "61.00", "FATTURA FOR", {});
        document(kAcc, 3, 904, "244.00", "FATTURA FOR", 601);
        // Counts as maintenance in the balance, 244 + 50 = 294, but not in the cost per kilogram.
        document(kAcc, 4, 908, "50.00", "FATTURA FOR", 601);
        // The reverse of document 4: in the cost per kilogram, 244 + 100 = 344, but not in the
        // balance, which leaves out the DDT.
        document(kAcc, 5, 904, "100.00", "DDT", 601);
        // Dated 2023, so it must not join the 122.00 of document 1.
        document(kAcc, 6, 910, "33.00", "FATTURA FOR", {}, QDate(2023, 5, 1));
        document(kOther, 5001, 910, "999.00", "FATTURA FOR", 601);
    }

    // Owned by the fixture and released in TearDown, after which the connections given out by
    // ctx() must not be used.
    std::unique_ptr<TestInstallation> inst;
};

} // namespace orv::test
