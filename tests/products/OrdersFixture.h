#pragma once
// The simulator and order tests' estate: two own companies with a farm
// each, plots of one crop with known surfaces, a product (cost 10, VAT 22)
// authorised on the crop and a fertiliser (cost 2), their stock by company,
// two plans of one template and day (the product and the fertiliser), a
// supplier with an e-mail and a payment term, and an operator of company A
// with a licence. The products and accounting areas are registered, as the
// program's main does, for as long as a test runs.
#include "ProductsFixture.h"

#include "accounting/AccountingArea.h"
#include "toolkit/AreaRegistry.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::test {

struct OrdersEstate {
    static constexpr int kCrop = 4101, kTemplate = 4201, kPlace = 4301;
    static constexpr int kCompanyA = 4401, kCompanyB = 4402;
    static constexpr int kFarmA = 4501, kFarmB = 4502;
    static constexpr int kPlotA1 = 4601, kPlotA2 = 4602, kPlotB1 = 4603;
    static constexpr int kFito = 4701, kFerti = 4702, kFitoNoVat = 4703;
    static constexpr int kRegistration = 44444;
    static constexpr int kPlanFito = 9001, kPlanFerti = 9002;
    static constexpr int kSupplier = 4801, kOperator = 4901;
    static constexpr int kPayment = 902;   // seed payment term
    static QDate planDay() { return QDate(2024, 6, 10); }

    static void build(int account = 100) {
        namespace el = orv::estate::land;
        estate::Writer w(account);
        el::cropType(w, QStringLiteral("VITE TEST"), {{"ID", kCrop}, {"ID_TIPO_COLTURA_COMUNE", 7101}});
        w.insert(QStringLiteral("TIPO_TRATTAMENTO"), {{"ID", kTemplate}, {"NOME", "PERONOSPORA BIO"}, {"TIPO_COLTURA", kCrop}});
        el::company(w, "OA", "Azienda Alta", "Alta", {{"ID", kCompanyA}, {"TIPO_AZIENDA", "PROPRIA"},
                                                         {"EMAIL", "alta@example.org"}});
        el::company(w, "OB", "Azienda Bassa", "Bassa Valle", {{"ID", kCompanyB}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "L1", "Colle", "Colle", {{"ID", kPlace}});
        el::farm(w, kCompanyA, kPlace, "PA", "Podere Alto", {{"ID", kFarmA}});
        el::farm(w, kCompanyB, kPlace, "PB", "Piana", {{"ID", kFarmB}});
        el::plot(w, kCompanyA, kPlace, kFarmA, "A1", "Vigna Uno",
                 {{"ID", kPlotA1}, {"TIPO_COLTURA", kCrop}, {"SUPERFICIE_VITATA", "20000"}});
        el::plot(w, kCompanyA, kPlace, kFarmA, "A2", "Vigna Due",
                 {{"ID", kPlotA2}, {"TIPO_COLTURA", kCrop}, {"SUPERFICIE_VITATA", "10000"}});
        el::plot(w, kCompanyB, kPlace, kFarmB, "B1", "Vigna Tre",
                 {{"ID", kPlotB1}, {"TIPO_COLTURA", kCrop}, {"SUPERFICIE_VITATA", "5000"}});

        estate::products::phytoProduct(w, "RAM", kRegistration, "RAMEICO TEST", "RAME",
                                       {{"ID", kFito}, {"COSTO", "10"}, {"UM_FITO", "KG"}, {"ALIVA", "22"},
                                        {"GIACENZA_INIZIALE", "0"}});
        estate::products::cropUse(w, kRegistration, kCrop, 7, "PERONOSPORA", {{"DOSE_HA_MAX", "3"}});
        estate::products::fertiliser(w, "CONCIME TEST", "10-10-10",
                                     {{"ID", kFerti}, {"COSTO", "2"}, {"UM", "KG"}, {"ALIVA", "4"},
                                      {"GIACENZA_INIZIALE", "100"}, {"DOSE_HA_MAX", "20"}});
        estate::products::phytoProduct(w, "NOV", 44445, "SENZA IVA", "ZOLFO",
                                       {{"ID", kFitoNoVat}, {"COSTO", "5"}, {"UM_FITO", "KG"}});
        // Stock of the product: 4 in A's store, 50 in B's.
        int doc = 0;
        for (auto [company, qta] : {std::pair<int, const char*>{kCompanyA, "4"}, {kCompanyB, "50"}}) {
            ++doc;
            estate::accounting::documentLine(w, company, QStringLiteral("DDT FOR"), doc, QDate(2024, 1, 10), 0,
                                             {{"FITO", kFito}, {"AZIONE", "+ CARICO"}, {"QUANTITA_ART", qta},
                                              {"UM", "KG"}, {"NUMERO_DOC_INTERNO", QStringLiteral("S%1").arg(doc)}});
        }
        // Two plans of the template on one day: the product, the fertiliser;
        // the product's plan keeps one row per farm.
        auto planned = [&](int plan, int company, const char* column, int id, const char* dose, const char* cost) {
            w.insert(QStringLiteral("TRATTAMENTI_PROG"),
                     {{"ID_TRATTAMENTO", plan}, {"NOME", "10/06 PERONOSPORA BIO"}, {"DATA", planDay()},
                      {"MESE", "06"}, {"TIPO_COLTURA", kCrop}, {"TIPO_TRATTAMENTO", kTemplate},
                      {"TIPO_SUPERFICIE", "TUTTE"}, {"AZIENDA_ID", company}, {column, id}, {"QTA_HA", dose},
                      {"COSTO_FITO_UM", cost}, {"AVVERSITA", "PERONOSPORA"}, {"SUPERFICIE", "30000"},
                      {"QTA_TOT", "6"}, {"COSTO_TOTALE", "60"}, {"PODERI_IDS", QString::number(kFarmA)},
                      {"APPEZZAMENTI_IDS", QStringLiteral("%1,%2").arg(kPlotA1).arg(kPlotA2)}});
        };
        planned(kPlanFito, kCompanyA, "FITOFARMACO", kFito, "2", "10");
        planned(kPlanFito, kCompanyB, "FITOFARMACO", kFito, "2", "10");
        planned(kPlanFerti, kCompanyA, "FERTILIZZANTE", kFerti, "10", "2");

        estate::registries::party(w, "FOR1", "Agrofornitura Srl", "Agrofornitura", "FOR",
                                  {{"ID", kSupplier}, {"EMAIL", "ordini@fornitore.example"}, {"PAGAMENTO", kPayment}});
        estate::registries::person(w, kCompanyA, "Rossi", "Mario", "DIPENDENTE",
                                   {{"ID", kOperator}, {"N_PATENTINO_FITO", "PAT-77"},
                                    {"DATA_PATENTINO_FITO", QDate(2020, 3, 1)},
                                    {"DATA_SCAD_PAT_FITO", QDate(2029, 3, 1)}});
    }
};

class OrdersTest : public ProductsTest {
protected:
    void SetUp() override {
        ProductsTest::SetUp();
        areas = std::make_unique<AreaRegistry>();
        products::registerProductsArea(*areas);
        accounting::registerAccountingArea(*areas);
        OrdersEstate::build();
        Clock::set(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    }
    void TearDown() override {
        areas.reset();
        ProductsTest::TearDown();
    }
    // Rows of a statement as maps.
    static QList<QVariantMap> rows(const QString& sql, const QVariantMap& binds = {}) {
        QList<QVariantMap> out;
        QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
            out << m;
        }
        return out;
    }
    std::unique_ptr<AreaRegistry> areas;
};

} // namespace orv::test
