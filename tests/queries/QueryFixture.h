#pragma once
// A small estate written straight into the tables of an upgraded test
// installation, and helpers to open named queries on it.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "harvest/HarvestArea.h"
#include "land/LandArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/WorkforceArea.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace orv::test {

// Inserts one row; the keys of values are column names (code constants).

// Test case base: an upgraded installation of account 100, today fixed at
// 15 May 2024 and the estate built by each test.
class QueryTest : public ::testing::Test {
protected:
    static constexpr int kAccount = 100;
    static constexpr int kOther = 200;

    void SetUp() override {
        {
            // The areas' query families, registered as the program's main does.
            AreaRegistry areas;
            land::registerLandArea(areas);
            registries::registerRegistriesArea(areas);
            products::registerProductsArea(areas);
            harvest::registerHarvestArea(areas);
            notebook::registerNotebookArea(areas);
            workforce::registerWorkforceArea(areas);
        }
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(kAccount);
        Clock::set(QDateTime(today(), QTime(10, 0)));
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
    }

    static QDate today() { return QDate(2024, 5, 15); }

    NamedQuery& open(const QString& name, const QVariantMap& params = {}) {
        NamedQuery& q = MDBData().query(name);
        q.close();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        CustomOpenQuery(q);
        q.fetchAll();
        return q;
    }

    // The rows of a query whose field equals value.
    static QList<int> rowsWhere(const NamedQuery& q, const QString& field, const QVariant& value) {
        QList<int> out;
        for (int i = 0; i < q.count(); ++i)
            if (q.value(i, field).toString() == value.toString())
                out << i;
        return out;
    }

    // A company, place, farm unit and crop type of an account.
    void baseLand(int account, int base) {
        insertRow(QStringLiteral("AZIENDA"), {{"ACCOUNT", account}, {"ID", base + 1}, {"CODICE", QString("AZ%1").arg(base)},
                                             {"NOME", QString("Azienda %1").arg(base)},
                                             {"NOME_BREVE", QString("AZ %1").arg(base)}, {"TIPO_AZIENDA", "PROPRIA"},
                                             {"COLORE", "clGreen"}});
        insertRow(QStringLiteral("LUOGO"), {{"ACCOUNT", account}, {"ID", base + 2}, {"CODICE", "L1"},
                                           {"NOME", QString("Luogo %1").arg(base)}, {"NOME_BREVE", QString("LU %1").arg(base)}});
        insertRow(QStringLiteral("PODERE"), {{"ACCOUNT", account}, {"ID", base + 3}, {"AZIENDA", base + 1},
                                            {"LUOGO", base + 2}, {"CODICE", "P1"}, {"NOME", QString("Podere %1").arg(base)}});
        insertRow(QStringLiteral("TIPO_COLTURA"), {{"ACCOUNT", account}, {"ID", base + 4}, {"NOME", QString("VITE %1").arg(base)},
                                                  {"TRATTAMENTI", "TRUE"}});
        insertRow(QStringLiteral("VARIETA_COLTURA"), {{"ACCOUNT", account}, {"ID", base + 5}, {"TIPO_COLTURA", base + 4},
                                                     {"NOME_VARIETA", QString("SANGIOVESE %1").arg(base)}});
    }

    void plot(int account, int base, int id, const QString& name, const QVariantMap& extra = {}) {
        QVariantMap v{{"ACCOUNT", account}, {"ID", id}, {"AZIENDA", base + 1}, {"LUOGO", base + 2},
                      {"PODERE", base + 3}, {"CODICE", QString("A%1").arg(id)}, {"NOME", name},
                      {"TIPO_COLTURA", base + 4}, {"VARIETA_COLTURA", base + 5}, {"VARIETA_SPECIFICA", base + 5},
                      {"SUPERFICIE_CAT", "1000.00"}, {"SUPERFICIE_VITATA", "800.00"}, {"N_CEPPI", 100},
                      {"N_FILARI", 10}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            v[it.key()] = it.value();
        insertRow(QStringLiteral("APPEZZAMENTO"), v);
    }

    std::unique_ptr<TestInstallation> inst;
};

} // namespace orv::test
