// The export menu of the TERZISTI tab and the totals per work type on the
// demo estate; with ORV_BILLING_SCREENSHOTS naming a folder, the totals
// print goes there as "totali-per-lavorazione.pdf".
#include "DemoFixture.h"
#include "../../reports/ReportTestSupport.h"

#include "contractors/ContractorsArea.h"
#include "contractors/billing/Exports.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/billing/WorkTypeTotals.h"
#include "reports/ReportModule.h"
#include "toolkit/AccountingWindowState.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QMenu>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Points the report module at the report definitions in the source tree for each test and undoes
// it afterwards. Both settings belong to the module, not to the test object, so they would
// otherwise carry over into the next test.
class DemoExports : public ContractorsDemoTest {
protected:
    void SetUp() override {
        // The demo estate is set up first and taken down last, so the report settings exist only
        // while it is there.
        ContractorsDemoTest::SetUp();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    }
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        ContractorsDemoTest::TearDown();
    }
};

// Compares the menu's object names as one list, so a missing, extra, unnamed or moved entry fails,
// then triggers entries to see which ones act.
TEST_F(DemoExports, TheExportMenuHasItsItemsInOrderAndTitlesDoNothing) {
    AccountingWindowState state;
    // The tab keeps working on this state, which is declared first and so destroyed after it.
    TerzistiTab tab(nullptr, &state);
    QMenu* menu = pmExcTerzi(&tab);
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("DettaglioLavorazioni1"), QStringLiteral("DettagliolavoroDipendentieTerzisti1"),
                                  QStringLiteral("VERIFICATOTALI2"), QStringLiteral("VERIFICATOTALI1"),
                                  QStringLiteral("VERIFICATOTALIconhaAPZDettagliolavoroDipendentieTerzisti1"),
                                  QStringLiteral("N4"), QStringLiteral("DettaglioLavorazioniConBilancio2"),
                                  QStringLiteral("DettaglioLavorazioniConBilancio1"), QStringLiteral("miconOperatoriSingoli"),
                                  QStringLiteral("ConDettaglioOperatoriTotaliRipetuti1")}));
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("- Solo Superficie DICHIARATA (più veloce)"));
    // Titles sit in the menu as ordinary actions, so they can be triggered; doing nothing shows as
    // no message and no question on the prompter.
    for (const char* title : {"VERIFICATOTALI2", "N4", "DettaglioLavorazioniConBilancio2"}) {
        menu->findChild<QAction*>(QString::fromLatin1(title))->trigger();
        EXPECT_TRUE(prompter->messages.isEmpty()) << title;
        EXPECT_TRUE(prompter->questions.isEmpty()) << title;
    }
    // An item runs its export on the tab's state: nothing counted yet.
    menu->findChild<QAction*>(QStringLiteral("DettaglioLavorazioni1"))->trigger();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
}

TEST_F(DemoExports, TotalsPerWorkTypeOfTheDemoMonth) {
    AccountingWindowState state;
    TerzistiTab tab(nullptr, &state);
    tab.prepare();
    // The month is set twice: on the tab's date fields for the print, and in the filter for the
    // direct calculation. Both must cover the same days, or the work type looked up in the PDF
    // might not be in it.
    tab.dtpDaDataTER->setDate(QDate(2024, 4, 1));
    tab.dtpADataTER->setDate(QDate(2024, 4, 30));
    FiltroTotali f;
    f.daData = QDate(2024, 4, 1);
    f.aData = QDate(2024, 4, 30);
    const QList<TotaleLavorazione> fatte = calcolaTotaliPerLavorazione(f, QStringLiteral("EFFETTUATE"));
    // Stops here on an empty list, because its first entry is read at the end of the test.
    ASSERT_FALSE(fatte.isEmpty());
    for (const TotaleLavorazione& t : fatte)
        EXPECT_NE(t.oreDip, QStringLiteral("0")) << t.nome.toStdString();

    const QString out = qEnvironmentVariable("ORV_BILLING_SCREENSHOTS");
    // The report is held by reference, so the device and file name set here are those the print
    // uses; they must be set before it runs.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppTotOreLavo"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = out.isEmpty() ? inst->path(QStringLiteral("totali.pdf"))
                                    : QDir(out).filePath(QStringLiteral("totali-per-lavorazione.pdf"));
    ASSERT_TRUE(totaliPerLavorazione(&tab, QStringLiteral("TUTTE")));
    EXPECT_EQ(tab.lbInfoEXCTER->text(), QStringLiteral("..."));
    // Runs of spaces and line breaks become single spaces, so the page layout can't split the
    // phrases searched for.
    const QString text = pdfText(rep.pdfFileName).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTALI PER LAVORAZIONE")));
    EXPECT_TRUE(text.contains(QStringLiteral("da Data 01/04/2024 a Data 30/04/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(fatte.first().nome)) << text.toStdString();
}

} // namespace

} } // namespace ORV_FILE_NS
