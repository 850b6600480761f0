// The notebook window: its tabs in order, the opening on the planned
// treatments, the registry reminder (the products area's rule) and the check
// lists that each opening makes anew.
#include "NotebookFixture.h"

#include "notebook/window/NotebookWindow.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/planned/ModelsTab.h"
#include "notebook/window/StatisticsTab.h"
#include "products/registry/Registry.h"
#include "toolkit/options/Options.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::notebook;

TEST(NotebookWindowTabs, TwelveInOrder) {
    const QStringList c = NotebookWindowLogic::tabCaptions();
    ASSERT_EQ(c.size(), kNotebookTabs);
    EXPECT_EQ(c.first(), QStringLiteral("Fitofarmaci"));
    EXPECT_EQ(c[int(NotebookTab::TrattamentiProg)], QStringLiteral("Trattamenti Programmati"));
    EXPECT_EQ(c[int(NotebookTab::Trattamenti)], QStringLiteral("QDC"));
    EXPECT_EQ(c.last(), QStringLiteral("Statistiche"));
    EXPECT_EQ(NotebookWindowLogic::tabNames().size(), kNotebookTabs);
}

class WindowTest : public NotebookTest {};

TEST_F(WindowTest, ReminderFollowsTheStoredOption) {
    struct Case {
        const char* what;
        QVariant stored;
        int productRows;
        bool raised;
        const char* label;
    } cases[] = {
        {"nessun prodotto", QVariant(), 0, false, "..."},
        {"mai aggiornato", QVariant(), 3, true, "ATTENZIONE: Non Hai fatto NESSUN Aggiornamento ai FITOFARMACI."},
        {"valore illeggibile", QStringLiteral("ieri sera"), 3, true, "Ultimo Aggiornamento Fito  ieri sera"},
        {"sette giorni fa", QStringLiteral("08/05/2024 10:00:00"), 3, false,
         "Ultimo Aggiornamento Fito  08/05/2024 10:00:00"},
        {"otto giorni fa", QStringLiteral("07/05/2024"), 3, true, "Ultimo Aggiornamento Fito  07/05/2024"},
    };
    for (const Case& c : cases) {
        // The cases without a stored value come first: nothing is stored yet.
        if (!c.stored.isNull())
            Option(products::UltimoAggFito).set(c.stored.toString());
        NotebookWindowLogic l;
        l.remind(c.productRows);
        EXPECT_EQ(l.reminder.has_value() && l.reminder->on, c.raised) << c.what;
        EXPECT_EQ(l.lbProg, QString::fromUtf8(c.label)) << c.what;
    }
}

TEST_F(WindowTest, OpensOnThePlannedTreatmentsWithTheRegisterOfTheYear) {
    {
        // The product is authorised on the vine, so the product tab lists it.
        estate::Writer w(100);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET ID_TIPO_COLTURA_COMUNE = 501 WHERE ID = :I"),
                        {{QStringLiteral("I"), Register::kCrop}});
        estate::products::cropUse(w, 11111, Register::kCrop, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 501}});
    }
    TfrmMainQDC w;
    w.logic().slVerificaQDC << QStringLiteral("10/04/2024|RAMATO BLU");
    w.logic().fgVerificaQDCAttiva = true;
    w.show();
    EXPECT_EQ(w.currentTab(), NotebookTab::TrattamentiProg);
    EXPECT_EQ(w.pgQDC->tabText(int(NotebookTab::Trattamenti)), QStringLiteral("QDC"));
    EXPECT_FALSE(w.logic().fgVerificaQDCAttiva);
    EXPECT_EQ(w.tsTrattamenti->logic().filter.from, QDate(2024, 1, 1));
    EXPECT_EQ(w.tsTrattamenti->logic().filter.to, QDate(2024, 12, 31));
    EXPECT_EQ(w.tsTrattamenti->lbTotEuroTrattaQDC->text(), QStringLiteral("Costo TR € 31,50"));
    // The account has a product and never realigned the registry.
    EXPECT_EQ(w.lbProg->text(), QStringLiteral("ATTENZIONE: Non Hai fatto NESSUN Aggiornamento ai FITOFARMACI."));
    // Shift+Esc clears a lookup.
    QComboBox* company = w.tsTrattamenti->cbFilterByAziendaTratt;
    ASSERT_GT(company->count(), 1);
    company->setCurrentIndex(1);
    QTest::keyClick(company, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(company->currentIndex(), 0);
    w.close();
    EXPECT_TRUE(w.logic().slVerificaQDC.isEmpty());
    TfrmMainQDC again;
    EXPECT_TRUE(again.logic().slVerificaQDC.isEmpty());
}

// The tabs the window does not show at its opening (models, app
// treatments, statistics, limits, coverage) read their lists when the user
// first chooses them, once per opening; the others are read as it opens.
TEST_F(WindowTest, TabsNotShownAtOpeningReadTheirListsWhenFirstChosen) {
    TfrmMainQDC w;
    w.show();
    auto* models = static_cast<ModelsTab*>(w.page(NotebookTab::Modelli));
    auto* stats = static_cast<StatisticsTab*>(w.page(NotebookTab::Statistiche));
    EXPECT_EQ(models->cbColturaModelli->count(), 0);
    EXPECT_EQ(stats->cbAziendaCHART->count(), 0);
    w.pgQDC->setCurrentIndex(int(NotebookTab::Modelli));
    const int crops = models->cbColturaModelli->count();
    EXPECT_GT(crops, 1);   // a blank, then the account's crops
    // Chosen again, the tab keeps what it read (and what the user chose).
    models->cbColturaModelli->setCurrentIndex(1);
    w.pgQDC->setCurrentIndex(int(NotebookTab::Statistiche));
    EXPECT_GT(stats->cbAziendaCHART->count(), 1);
    EXPECT_EQ(stats->cbAnnoCHART->currentText(), QStringLiteral("2024"));
    w.pgQDC->setCurrentIndex(int(NotebookTab::Modelli));
    EXPECT_EQ(models->cbColturaModelli->currentIndex(), 1);
    // The next opening reads the tab again when chosen.
    w.close();
    w.show();
    w.pgQDC->setCurrentIndex(int(NotebookTab::Modelli));
    EXPECT_EQ(models->cbColturaModelli->count(), crops);
    EXPECT_EQ(models->cbColturaModelli->currentIndex(), 0);
}

// The header names its two sources of information by their logos, each
// with its hint.
TEST_F(WindowTest, TheHeaderShowsTheTwoSourcesLogos) {
    TfrmMainQDC w;
    w.show();
    const struct {
        const char* name;
        QString hint;
    } logos[] = {{"imgFonteFederbio", QStringLiteral("FEDERBIO")},
                 {"imgFonteMinistero", QStringLiteral("Ministero delle Politiche Agricole Alimentari e Forestali")}};
    for (const auto& l : logos) {
        SCOPED_TRACE(l.name);
        auto* logo = w.findChild<QLabel*>(QLatin1String(l.name));
        ASSERT_TRUE(logo);
        EXPECT_TRUE(logo->isVisible());
        EXPECT_FALSE(logo->pixmap().isNull());
        EXPECT_EQ(logo->toolTip(), l.hint);
    }
}

// The registry icon: it shows its picture and blinks while the reminder is
// on; a click realigns the products from the national list (a small one
// here), stops the blinking and the product list shows the new data. An
// unreachable national list changes nothing.
TEST_F(WindowTest, TheRegistryIconRealignsTheProductsOnAClick) {
    {
        estate::Writer w(100);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET ID_TIPO_COLTURA_COMUNE = 501 WHERE ID = :I"),
                        {{QStringLiteral("I"), Register::kCrop}});
        estate::products::cropUse(w, 11111, Register::kCrop, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 501}});
    }
    insertRow(QStringLiteral("FITOFARMACI"),
              {{"ID", 9001}, {"NUMERO_REGISTRAZIONE", 11111}, {"DESCRIZIONE", "RAMATO NUOVO"}, {"PRODUTTORE", "X"},
               {"DATA_DECORRENZA_REVOCA", QDate(2024, 9, 1)}},
              DbRole::Reference);
    TfrmMainQDC w;
    w.show();
    ASSERT_NE(w.imgImportaAggFito, nullptr);
    EXPECT_FALSE(w.imgImportaAggFito->icon().isNull());
    EXPECT_EQ(w.imgImportaAggFito->property("picture").toString(), "117_G.png");
    EXPECT_TRUE(w.tmrAggFito->isActive());
    EXPECT_EQ(w.tmrAggFito->interval(), 1000);
    w.tmrAggFitoTimer();
    EXPECT_FALSE(w.imgImportaAggFito->isVisible());
    w.tmrAggFitoTimer();
    EXPECT_TRUE(w.imgImportaAggFito->isVisible());

    w.imgImportaAggFito->click();
    EXPECT_EQ(w.lbProg->text(), "Aggiornati 1 di 1 Fito dal Ministero 15/05/2024 10:00:00.");
    EXPECT_FALSE(w.tmrAggFito->isActive());
    EXPECT_TRUE(w.imgImportaAggFito->isVisible());
    EXPECT_EQ(w.imgImportaAggFito->property("picture").toString(), "117_N.png");
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT DATA_REVOCA FROM FITOFARMACI WHERE ID = :I"),
                               {{QStringLiteral("I"), Register::kFito}}).toDate(),
              QDate(2024, 9, 1));
    auto* grid = w.page(NotebookTab::Fito)->findChild<QTableView*>(QStringLiteral("DBGFito"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "RAMATO NUOVO");

    // The national list out of reach: told, nothing changed.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET DESCRIZIONE = 'RAMATO' WHERE ID = :I"),
                    {{QStringLiteral("I"), Register::kFito}});
    ConnectionParams bad = MDBData().params(DbRole::Reference);
    MDBData().disconnect(DbRole::Reference);
    bad.path = inst->folder() + QStringLiteral("/non-esiste.fdb");
    EXPECT_THROW(MDBData().connect(DbRole::Reference, bad), DbError);
    w.imgImportaAggFito->click();
    EXPECT_TRUE(prompter->messages.join('|').contains("Fallita connessione al DB COMUNE: "));
    EXPECT_EQ(w.lbProg->text(), NotebookWindowLogic::notCompletedText());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = :I"),
                               {{QStringLiteral("I"), Register::kFito}}).toString(),
              "RAMATO");
    w.close();
}

TEST_F(WindowTest, TheHighlightingIconsOfTheTabsCountTheClicksTogether) {
    TfrmMainQDC w;
    w.show();
    auto click = [&](NotebookTab tab, const char* name) {
        w.pgQDC->setCurrentIndex(int(tab));
        auto* b = w.page(tab)->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    click(NotebookTab::TrattamentiProg, "imgEvidenziaTP");
    EXPECT_EQ(w.logic().nClick, 1);
    click(NotebookTab::TrattaApp, "imgEvidenziaAPP");
    EXPECT_EQ(w.logic().nClick, 2);
    click(NotebookTab::Trattamenti, "imgEvidenziaQDC");
    EXPECT_EQ(w.logic().nClick, 0);
    w.close();
}

} // namespace

} } // namespace ORV_FILE_NS
