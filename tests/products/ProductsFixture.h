#pragma once
// The products tests' installation and their small stock estate: one
// product and one fertiliser with an initial stock, loads and unloads of two
// companies over two years, an order line, treatments (one stored by one
// company for the other), and app unloads pending, imported and cancelled.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/AccountingEstate.h"
#include "estate/LandEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/ProductsEstate.h"
#include "estate/RegistriesEstate.h"
#include "products/ProductsArea.h"
#include "products/stock/Stock.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts and numbers in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace orv {
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString(4).toStdString(); }
}

namespace orv::test {

struct StockEstate {
    static constexpr int kCompanyA = 1101, kCompanyB = 1102;
    static constexpr int kUserA = 5001, kUserB = 5002;
    static constexpr int kFito = 3001, kFerti = 3101;
    static constexpr int kRegistration = 11111;
    // Treatments: last year's (A), the one stored by A for B, today's (B).
    static constexpr int kTreatmentOld = 7000, kTreatmentForB = 7001, kTreatmentToday = 7002;
    static QDate today() { return QDate(2024, 5, 15); }

    // The rows that refer to a product or fertiliser: the column of the
    // document lines and the one of treatments and events.
    struct Kind {
        const char* name;        // "FITO" / "FERTI"
        qint64 id;
        const char* docColumn;
        const char* column;
    };
    static QList<Kind> kinds() {
        return {{"FITO", kFito, "FITO", "FITOFARMACO"}, {"FERTI", kFerti, "FERTI", "FERTILIZZANTE"}};
    }

    static void build(int account = 100) {
        namespace el = orv::estate::land;
        estate::Writer w(account);
        el::company(w, "AZA", "Azienda A", "A", {{"ID", kCompanyA}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::company(w, "AZB", "Azienda B", "B", {{"ID", kCompanyB}, {"TIPO_AZIENDA", "PROPRIA"}});
        w.insertShared(QStringLiteral("UTENTE"), {{"ID", kUserA}, {"EMAIL", "a@example.org"}, {"AZIENDA", kCompanyA}});
        w.insertShared(QStringLiteral("UTENTE"), {{"ID", kUserB}, {"EMAIL", "b@example.org"}, {"AZIENDA", kCompanyB}});
        estate::products::phytoProduct(w, "FT1", kRegistration, "RAMATO", "RAME",
                                       {{"ID", kFito}, {"GIACENZA_INIZIALE", "10"}, {"UM_FITO", "KG"}});
        estate::products::fertiliser(w, "CONCIME", "10 - 10 - 10",
                                     {{"ID", kFerti}, {"GIACENZA_INIZIALE", "10"}, {"UM", "KG"}});
        int doc = 0;
        for (const Kind& k : kinds()) {
            auto line = [&](int company, const QDate& day, const char* type, const char* azione, const char* qta,
                            const char* number) {
                estate::accounting::documentLine(w, company, QString::fromLatin1(type), ++doc, day, 0,
                                                 {{k.docColumn, k.id}, {"AZIONE", azione}, {"QUANTITA_ART", qta},
                                                  {"UM", "KG"}, {"NUMERO_DOC_INTERNO", number}});
            };
            line(kCompanyB, QDate(2023, 11, 20), "DDT FOR", "+ CARICO", "20", "D0");
            line(kCompanyA, QDate(2024, 2, 10), "DDT FOR", "+ CARICO", "50", "D1");
            line(kCompanyB, QDate(2024, 3, 5), "SCARICO MAG", "- SCARICO", "8", "D2");
            line(kCompanyA, QDate(2024, 4, 1), "ORDINE A FOR", "NON MOVIMENTA", "99", "O1");
            auto treatment = [&](int idTratta, const QDate& day, int treated, int store, const char* qta) {
                estate::notebook::treatmentRow(w, day, {{k.column, k.id}, {"ID_TRATTAMENTO", idTratta},
                                                        {"AZIENDA_ID", treated}, {"AZIENDA_CHE_SCARICA", store},
                                                        {"QTA_TOT", qta}, {"UM", "KG"}});
            };
            treatment(kTreatmentOld, QDate(2023, 6, 1), kCompanyA, kCompanyA, "7");
            treatment(kTreatmentForB, QDate(2024, 4, 10), kCompanyB, kCompanyA, "6");
            treatment(kTreatmentToday, today(), kCompanyB, kCompanyB, "3");
            auto unload = [&](int user, const QDateTime& when, const char* qta, estate::Row more = {}) {
                more.insert(QString::fromLatin1(k.column), k.id);
                more.insert(QStringLiteral("QUANTITA"), QString::fromLatin1(qta));
                estate::monitoring::event(w, when, 701, user, more);
            };
            unload(kUserA, QDateTime(QDate(2023, 12, 30), QTime(9, 0)), "1");
            unload(kUserB, QDateTime(QDate(2024, 4, 20), QTime(9, 0)), "1.5");
            unload(kUserA, QDateTime(today(), QTime(8, 0)), "2");
            unload(kUserA, QDateTime(QDate(2024, 4, 21), QTime(9, 0)), "4", {{"TP_IMPORTATO", "SI"}});
            unload(kUserB, QDateTime(QDate(2024, 4, 22), QTime(9, 0)), "5",
                   {{"DATA_ELIMINAZIONE", QDateTime(QDate(2024, 4, 23), QTime(9, 0))}});
        }
    }

    // A second account's product and movements, which no figure may count.
    static void buildOther(int account = 200) {
        estate::Writer w(account);
        estate::products::phytoProduct(w, "FTX", kRegistration, "ALTRUI", "RAME",
                                       {{"ID", 3901}, {"GIACENZA_INIZIALE", "1000"}});
        estate::notebook::treatmentRow(w, QDate(2024, 4, 1), {{"FITOFARMACO", 3903}, {"QTA_TOT", "100"}});
    }
};

// Test base: an upgraded installation of account 100 with the products
// area's queries, today fixed at 15 May 2024 and a scripted prompter.
class ProductsTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The products queries, registered as the program's main does.
            AreaRegistry areas;
            products::registerProductsArea(areas);
        }
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(StockEstate::today(), QTime(10, 0)));
        prompter = scriptedPrompter();
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
        DBData::shutdown();
    }
    static QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::Main, sql, binds);
    }
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

inline Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

} // namespace orv::test
