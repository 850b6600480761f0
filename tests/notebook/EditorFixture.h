/*
 * Gives the treatment editor's tests a database, a fixed day and an editor ready to use.
 * EditorEstate writes the rows under fixed ids, and EditorTest sets up the areas, installation,
 * account and clock before it calls build(). A test can then take an editor from opened(), choose
 * its plots with tickPlots() and read rows back with count(). The editor works within a unit of
 * work that the fixture owns and that TearDown drops before the database goes.
 */
#pragma once
// The treatment editor's tests: an upgraded installation of account 100 with
// a small estate. Company A (organic) has farm 1 on place 1 with plot 11
// (6,000 m²) and farm 2 on place 2 with plots 21 (3,000 m²) and 22
// (1,000 m²); company B has farm 3 on place 2 with plot 31 (5,000 m², 5,000 of
// them buffer strip) and plot 32 (2,000 m²). One crop, one model, a copper
// product authorised on the crop (20 g of copper per 100 g, 1 to 2 kg/ha,
// 100 kg in stock) and a fertiliser. Today is 20 May 2024.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"
#include "estate/ProductsEstate.h"
#include "estate/RegistriesEstate.h"
#include "notebook/checks/CheckReports.h"
#include "notebook/NotebookArea.h"
#include "notebook/editor/TreatmentEditorLogic.h"
#include "products/ProductsArea.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace orv::test {

struct EditorEstate {
    static constexpr int kCompanyA = 1101, kCompanyB = 1102, kCrop = 1170, kModel = 1203;
    static constexpr int kPlace1 = 1201, kPlace2 = 1202;
    static constexpr int kFarm1 = 1, kFarm2 = 2, kFarm3 = 3;
    static constexpr int kPlot11 = 11, kPlot21 = 21, kPlot22 = 22, kPlot31 = 31, kPlot32 = 32;
    // kFito is the product's row id and kFitoReg its registration number; the authorisation is
    // tied to the product by the second, not the first.
    static constexpr int kFito = 3001, kFitoReg = 11111, kAuth = 4001, kFerti = 3101, kOperator = 501;
    static QDate today() { return QDate(2024, 5, 20); }

    // The default account must be the one SetUp connects, or the session would not see these rows.
    // Companies and places go in before farms, and farms before plots, as each names the ids of
    // the former.
    static void build(int account = 100) {
        estate::Writer w(account);
        namespace el = estate::land;
        el::company(w, "AZA", "Azienda Agricola A", "AZ A",
                    {{"ID", kCompanyA}, {"TIPO_AZIENDA", "PROPRIA"}, {"BIO", "TRUE"}});
        el::company(w, "AZB", "Azienda Agricola B", "AZ B", {{"ID", kCompanyB}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::cropType(w, "VITE", {{"ID", kCrop}, {"TRATTAMENTI", "TRUE"}});
        el::place(w, "L1", "Luogo Uno", "LUOGO1", {{"ID", kPlace1}});
        el::place(w, "L2", "Luogo Due", "LUOGO2", {{"ID", kPlace2}});
        el::farm(w, kCompanyA, kPlace1, "P1", "Poggio", {{"ID", kFarm1}});
        el::farm(w, kCompanyA, kPlace2, "P2", "Valle", {{"ID", kFarm2}});
        el::farm(w, kCompanyB, kPlace2, "P3", "Colle", {{"ID", kFarm3}});
        auto plot = [&](int id, int company, int place, int farm, const char* name, const char* mq, const char* buffer) {
            el::plot(w, company, place, farm, QStringLiteral("A%1").arg(id), QString::fromUtf8(name),
                     {{"ID", id}, {"TIPO_COLTURA", kCrop}, {"SUPERFICIE_VITATA", mq}, {"SUPERFICIE_BUFFER", buffer},
                      {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)}});
        };
        // Company A adds up to 6000 + 3000 + 1000 = 10,000 m², exactly 1 ha, so a dose per hectare
        // over all its plots equals the total quantity.
        plot(kPlot11, kCompanyA, kPlace1, kFarm1, "Vigna Alta", "6000", "0");
        plot(kPlot21, kCompanyA, kPlace2, kFarm2, "Vigna Bassa", "3000", "0");
        plot(kPlot22, kCompanyA, kPlace2, kFarm2, "Vigna Nuova", "1000", "0");
        // The buffer strip equals the whole area, so nothing of this plot is left outside it;
        // company B then has just the 2,000 m² of plot 32 free of buffer.
        plot(kPlot31, kCompanyB, kPlace2, kFarm3, "Fascia", "5000", "5000");
        plot(kPlot32, kCompanyB, kPlace2, kFarm3, "Ronco", "2000", "0");
        w.insert(QStringLiteral("TIPO_TRATTAMENTO"),
                 {{"ID", kModel}, {"NOME", "PERONOSPORA"}, {"TIPO_COLTURA", kCrop}, {"TIPO_SUPERFICIE", "TUTTE"}});
        // At 20 g per 100 g, 1 kg of product carries 200 g of copper, so the full 2 kg/ha over
        // company A's hectare gives 400 g.
        estate::products::phytoProduct(w, "FT1", kFitoReg, "RAMATO BLU", "RAME",
                                       {{"ID", kFito}, {"GRAMMI_RAME_PER_100G_PRODOTTO", "20"}, {"COSTO", "5"},
                                        {"GIACENZA_INIZIALE", "100"}, {"UM_FITO", "KG"}});
        estate::products::cropUse(w, kFitoReg, kCrop, 7, "PERONOSPORA",
                                  {{"ID", kAuth}, {"DOSE_HA_MIN", "1"}, {"DOSE_HA_MAX", "2"}, {"UM_FITO", "KG"}});
        // Only an upper dose is given, unlike the authorisation above, which has both ends.
        estate::products::fertiliser(w, "CONCIME", "10 - 10 - 10",
                                     {{"ID", kFerti}, {"UM", "KG"}, {"COSTO", "2"}, {"DOSE_HA_MAX", "300"},
                                      {"GIACENZA_INIZIALE", "1000"}, {"MICRO_ELEMENTI_UNO_DESC", "BORO"}});
        // The licence runs from 2020 to 2030, so it is valid on the fixed day.
        estate::registries::person(w, kCompanyA, "ROSSI", "MARIO", "DIPENDENTE",
                                   {{"ID", kOperator}, {"DATA_PATENTINO_FITO", QDate(2020, 1, 1)},
                                    {"DATA_SCAD_PAT_FITO", QDate(2030, 1, 1)}});
    }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        areas = std::make_unique<AreaRegistry>();
        products::registerProductsArea(*areas);
        notebook::registerNotebookArea(*areas);
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(EditorEstate::today(), QTime(10, 0)));
        prompter = scriptedPrompter();
        EditorEstate::build();
        // The reports sit in one instance shared by the whole process, so those left by an earlier
        // test would otherwise still be there.
        notebook::CheckReports::instance().clearAll();
    }
    // The unit of work goes first, while the installation and its database still exist; the areas
    // go last.
    void TearDown() override {
        unit.reset();
        Clock::reset();
        inst.reset();
        DBData::shutdown();
        areas.reset();
    }

    // A new executed treatment opened on the model and crop, every plot
    // ticked, inside a unit of work of the test.
    std::unique_ptr<notebook::TreatmentEditorLogic> opened(const QString& daCHI = QStringLiteral("EFFETTUATO")) {
        // Made on the first call and kept, so a second editor opened in the same test shares the
        // same unit of work.
        if (!unit)
            unit = std::make_unique<UnitOfWork>();
        auto g = std::make_unique<notebook::TreatmentEditorLogic>();
        // Set before open(), so the editor already has it when it opens.
        g->daCHI = daCHI;
        g->open();
        g->chooseModel(EditorEstate::kModel);
        // Comes after the model is chosen, so this name stands whatever the model fills in.
        g->nome = QStringLiteral("Rame di maggio");
        return g;
    }
    // Replaces the ticks with exactly the given plots; anything ticked before is lost and
    // duplicates collapse in the set. The ticks are assigned directly, so the area has to be
    // recomputed by the call that follows.
    static void tickPlots(notebook::TreatmentEditorLogic& g, const QList<qint64>& plots) {
        g.allCompanies(true);
        g.appezza.checked = QSet<qint64>(plots.begin(), plots.end());
        g.updatePlantationArea();
    }
    // A null or non-numeric result also reads as 0, so a zero alone does not prove that a COUNT
    // was run.
    static int count(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toInt(); }

    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
    // Null until opened() is first called. Being declared last, it is also destroyed before the
    // installation if TearDown has not released it.
    std::unique_ptr<UnitOfWork> unit;
};

} // namespace orv::test
