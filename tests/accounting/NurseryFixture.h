/*
 * Extends the accounting fixture with nursery data: two parties entered in the installation's
 * settings, then the chain from place to farm, crop, varieties and plot, and at its end the mother
 * plants. Each builder needs the ids returned by the earlier ones, so the order of the calls is
 * fixed. Tests use the stored ids and count the resulting nursery lines with committedLines.
 */
#pragma once
// A small nursery: two vine varieties on one plot, three mother plants, a
// nursery company and a customer that the sale presets of the installation
// name.
#include "AccountingFixture.h"

#include "base/Installation.h"
#include "estate/AccountingEstate.h"
#include "estate/LandEstate.h"

namespace orv::test {

class NurseryTest : public AccountingTest {
protected:
    // The base SetUp comes first: it makes the installation, whose settings are written below, and
    // the company kCompany that owns the farm and the plot.
    void SetUp() override {
        AccountingTest::SetUp();
        estate::Writer w(100);
        namespace land = estate::land;
        vivaio = land::company(w, QStringLiteral("AZ1002"), QStringLiteral("Vivai Le Crete"), QStringLiteral("VIVAIO"),
                               {{"TIPO_AZIENDA", "PROPRIA"}});
        cliente = estate::registries::party(w, QStringLiteral("C1001"), QStringLiteral("Vivai Cooperativi Rauscedo"),
                                            QStringLiteral("RAUSCEDO"), QStringLiteral("CLIENTE"));
        // The presets hold the keys just returned, so they can be set only after both rows exist.
        Installation::current().setValue(QStringLiteral("Barbatelle/AziendaVendita"), vivaio);
        Installation::current().setValue(QStringLiteral("Barbatelle/ClienteVendita"), cliente);
        const qint64 place = land::place(w, QStringLiteral("L1"), QStringLiteral("Asciano"), QStringLiteral("ASCIANO"));
        const qint64 farm = land::farm(w, kCompany, place, QStringLiteral("P1"), QStringLiteral("Podere Le Crete"));
        const qint64 vine = land::cropType(w, QStringLiteral("VITE"));
        const qint64 sangiovese = land::variety(w, vine, QStringLiteral("SANGIOVESE"));
        const qint64 merlot = land::variety(w, vine, QStringLiteral("MERLOT"));
        const qint64 plot = land::plot(w, kCompany, place, farm, QStringLiteral("A1"), QStringLiteral("Vigna Madre"),
                                       {{"TIPO_COLTURA", vine}, {"VARIETA_COLTURA", sangiovese}});
        // The plot is stored once, with Sangiovese as its variety, while the description handed to
        // nurseryPlant carries the variety asked for. That is how the Merlot plant comes to stand
        // on the same plot.
        const auto on = [&](qint64 variety) {
            estate::PlotInfo p;
            p.id = plot;
            p.company = kCompany;
            p.place = place;
            p.farm = farm;
            p.variety = variety;
            return p;
        };
        sangioveseR24 = estate::accounting::nurseryPlant(
            w, on(sangiovese), vine,
            {{"FILARE", 12}, {"CLONE", "R24"}, {"CATEGORIA", "BASE"}, {"NOME_APZ_INTERNO", "VIGNA MADRE"},
             {"POSIZIONE_CLONE", "1-40"}, {"COD_PIANTA", "SG-R24"}});
        // Given without POSIZIONE_CLONE, as is the Merlot below, so plants with and without a
        // position are both present. The FILARE values 12, 3 and 112 sort differently as numbers
        // and as text.
        sangioveseVcr = estate::accounting::nurseryPlant(
            w, on(sangiovese), vine,
            {{"FILARE", 3}, {"CLONE", "VCR5"}, {"CATEGORIA", "CERTIFICATO"}, {"NOME_APZ_INTERNO", "VIGNA MADRE"},
             {"COD_PIANTA", "SG-VCR5"}});
        merlot181 = estate::accounting::nurseryPlant(
            w, on(merlot), vine,
            {{"FILARE", 112}, {"CLONE", "181"}, {"CATEGORIA", "BASE"}, {"NOME_APZ_INTERNO", "POGGIO"},
             {"COD_PIANTA", "ME-181"}});
    }

    // Rows of the account's nursery documents as another connection sees them.
    int committedLines(const QString& nDoc = {}) const {
        // An empty number counts the nursery lines of the whole account; otherwise the number is
        // bound as a parameter and narrows the count to one document. Reading through
        // DbRole::MainAux leaves out what the main connection hasn't committed yet.
        if (nDoc.isEmpty())
            return MDBData()
                .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                        "AND BARBATELLE IS NOT NULL"))
                .toInt();
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND "
                                   "BARBATELLE IS NOT NULL AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), nDoc}})
            .toInt();
    }

    qint64 vivaio = 0, cliente = 0, sangioveseR24 = 0, sangioveseVcr = 0, merlot181 = 0;
};

} // namespace orv::test
