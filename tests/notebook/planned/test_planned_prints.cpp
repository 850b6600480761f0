// The calibrations of the planned-treatments tab and its printouts: the
// refusals and the deletion of a calibration, the nozzle colours, the field
// sign's re-entry values, the stored PDFs and the cost report.
#include "NotebookFixture.h"
#include "WebServicePeer.h"

#include "notebook/calibrations/CalibrationsGroup.h"
#include "notebook/prints/DosagePrints.h"
#include "notebook/planned/PlannedPrints.h"
#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

// Database tests here seed planned rows, hand the plan map to a logic object and check the rows,
// messages or report text that come back. The seeded rows and plan() share one treatment id, and
// that id is what ties them together. Answers and typed texts are queued on the prompter before
// the call that asks for them. A sign is built into the FITO_APPO scratch table first and printed
// from there, so the tests read it twice: as a row, and as the text of the rendered report.
constexpr int kPlan = 8802;

class PlannedPrintsTest : public NotebookTest {
protected:
    void SetUp() override {
        NotebookTest::SetUp();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        // The sign test depends on these values: 11111 is matched against the FITO_COLTURA rows,
        // the TRUE flag yields the BIO mark, and the comma in the ingredients becomes a line
        // break.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET NUMERO_REGISTRAZIONE = 11111, "
                                                     "BIO_CONSENTITO = 'TRUE', SQNPI_CONSENTITO = NULL, "
                                                     "PRINCIPIO_ATTIVO = 'RAME, ZOLFO' WHERE ID = 3001"));
    }
    void TearDown() override {
        // The stored-PDF test installs an opener that holds a reference to a list local to its
        // body. By now that list is gone, so the opener has to be cleared before anything else can
        // open a document.
        setDocumentOpener({});
        reports::setReportsFolder(QString());
        // Tests change the SQL, template and output device of reports shared through MDBReport(),
        // so the module is reset to keep those settings out of the next test.
        reports::ReportModule::reset();
        NotebookTest::TearDown();
    }
    // One row stands for one product on one place, with the area in square metres as text. The
    // fito flag decides which id column is filled and whether FITO_FERTI says FITO or FERTI. Date
    // and cost are the same for each row: the cost report test counts on June 2024 and on 12.50 a
    // row.
    static void planRow(int id, const char* place, const char* area, bool fito = true) {
        QVariantMap r{{"ID", id}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlan}, {"NOME", "Oidio"},
                      {"DATA", QDate(2024, 6, 3)}, {"TIPO_TRATTAMENTO", 41}, {"NOME_LUOGHI", place},
                      {"SUPERFICIE", area}, {"DOSE_HA_MAX", "2"}, {"PERC_FITO_EROGATA", "100"}, {"QTA_HA", "2"},
                      {"COSTO_TOTALE", "12.50"}, {"UM", "KG"}};
        if (fito) {
            r.insert("FITOFARMACO", Register::kFito);
            r.insert("FITO_FERTI", "FITO");
            r.insert("NOME_PRODOTTO", "RAMATO BLU");
        } else {
            r.insert("FERTILIZZANTE", Register::kFerti);
            r.insert("FITO_FERTI", "FERTI");
            r.insert("NOME_PRODOTTO", "CONCIME");
        }
        insertRow(QStringLiteral("TRATTAMENTI_PROG"), r);
    }
    // The note is two blanks on purpose: hasNote has to treat it as no note. The sprayer is stored
    // by id alone, so a name seen later on the row was looked up.
    static void calibration(int id, int sprayer) {
        insertRow(QStringLiteral("TARATURA_ATR"), {{"ID", id}, {"ACCOUNT", 100}, {"ID_ATR", sprayer},
                                                   {"ID_TRATTAMENTO", kPlan}, {"EROGAZIONE_LT_HA", "400"},
                                                   {"SUPERFICIE_PREVISTA", "10000"}, {"TIPO_UGELLI", "BLU VIOLA"},
                                                   {"NOTE", "  "}});
    }
    static QVariantMap plan() {
        return {{"ID_TRATTAMENTO", kPlan}, {"NOME_TRATTAMENTO", "Oidio"}, {"DATA", QDate(2024, 6, 3)},
                {"TIPO_TRATTAMENTO", 41}, {"SUPERFICIE", "25000"}};
    }
    // The account's one FITO_APPO row of the sign.
    static QVariantMap sign() {
        // Reading the whole record by column name lets a test look at whichever column it needs.
        // Should there be several rows, the values of the last one win, and the count below
        // reports it.
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100"));
        QVariantMap m;
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
        }
        // One row is expected even after repeated builds, so a new sign must replace the old one.
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_EQ(rows, 1);
        return m;
    }
};

TEST_F(PlannedPrintsTest, CalibrationsAreRefusedWithoutMachineOrRowAndDeletedOneByOne) {
    CalibrationsLogic l;
    l.plan = plan();
    l.filtraTarature();
    OpenRequest req;
    // True asks for a new calibration, which needs a chosen machine; false opens an existing one,
    // which needs a row in the list. Neither is there yet, so each call is refused with its own
    // message.
    EXPECT_FALSE(l.prepareOpen(true, req));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Attrezzatura Selezionata.\r\nDevi selezionare un ATR."));
    EXPECT_FALSE(l.prepareOpen(false, req));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Non è Stata prevista nessuna Attrezzatura.\r\nEntra in Inserimento (Tasto +)"));

    // The form gets the plan's places with their hectares (one product's surface each).
    planRow(9911, "Colle", "15000");
    planRow(9912, "Valle", "5000");
    // A second product on a place already listed. Colle must stay at 15000 / 10000 = 1.5 hectares
    // and not grow to 3.
    planRow(9913, "Colle", "15000", false);
    l.machine = 3;
    ASSERT_TRUE(l.prepareOpen(true, req));
    // For a new calibration the request carries the sprayer's id as its record.
    EXPECT_EQ(req.record, 3);
    EXPECT_EQ(notebook::placesFromArg(req.args.value("superfici")),
              (QList<notebook::PlaceHectares>{{QStringLiteral("Colle"), Decimal::fromString(QStringLiteral("1.5"))},
                                              {QStringLiteral("Valle"), Decimal::fromString(QStringLiteral("0.5"))}}));
    // The planned area comes from the plan's own SUPERFICIE in square metres: 25000, not the 20000
    // that the two places add up to.
    EXPECT_EQ(req.args.value("mqPrev").toString(), QStringLiteral("25000"));

    calibration(1, 3);
    calibration(2, 12);
    // The calibrations were written straight to the table, so the list has to be loaded again
    // before it shows them.
    l.filtraTarature();
    ASSERT_EQ(l.rows.size(), 2);
    EXPECT_EQ(l.rows[0].value("NOME_ATR").toString(), QStringLiteral("Atomizzatore tre"));
    EXPECT_FALSE(CalibrationsLogic::hasNote(l.rows[0]));
    // No answer is queued, and the prompter then counts the question as refused. The row must
    // survive for the next call, which asks again and gets a yes.
    EXPECT_FALSE(l.deleteCurrent());   // No
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("Sei SICURO di voler ELIMINARE\r\nLa Taratura per  ?\r\n\r\nAtomizzatore tre"));
    prompter->answers << true;
    EXPECT_TRUE(l.deleteCurrent());
    // The list is already one row shorter without another call to filtraTarature, and the
    // calibration left is that of sprayer 12.
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(l.rows[0].value("ID_ATR").toInt(), 12);

    // Another plan shows none of them.
    l.plan = {};
    // The plan is now an empty map with no treatment id at all. The filter must give an empty list
    // for it, not the account's remaining calibration.
    l.filtraTarature();
    EXPECT_TRUE(l.rows.isEmpty());
}

// The later words must not count: "ROSSO VERDE" is red although it also names green, and "VERDE
// (AL)" is green despite its suffix. A search for a colour name anywhere in the text could pick
// the wrong one.
TEST_F(PlannedPrintsTest, NozzleColoursFollowTheFirstWordOfTheTable) {
    const std::pair<const char*, QColor> cases[] = {{"BLU VIOLA", QColor(0, 0, 255)},
                                                    {"ROSSO VERDE", QColor(255, 0, 0)},
                                                    {"VERDE (AL)", QColor(0, 255, 0)},
                                                    {"BIANCO", QColor(255, 255, 255)}};
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CalibrationsLogic::nozzleColour(QString::fromLatin1(text)), colour);
    }
}

// The same plan is signed three times: without an authorisation row, with several, and without a
// date. Each build replaces the account's sign, so sign() sees the latest one.
TEST_F(PlannedPrintsTest, TheSignTellsTheReEntryOnlyWithAnExecutionDate) {
    planRow(9911, "Colle", "15000");
    PlannedPrints p;
    p.plan = plan();

    // No authorisation row: the interval counts 0.
    ASSERT_TRUE(p.buildCartello(QDate(2021, 8, 1)));
    EXPECT_EQ(sign().value("GG_LAVORO").toInt(), 0);
    // With an interval of 0 days the re-entry date is the execution date itself.
    EXPECT_EQ(sign().value("AZIENDA_NOMI").toString(), QStringLiteral("01.08.2021"));

    // Two rows carry the product's registration number, with 2 and 1 days; the third belongs to
    // another number. The longest matching interval wins, so the result is 2 and the 9 is left
    // out.
    insertRow(QStringLiteral("FITO_COLTURA"), {{"ID", 9801}, {"ACCOUNT", 100}, {"FITO_NREG", 11111}, {"TEMPO_DI_RIENTRO", 2}});
    insertRow(QStringLiteral("FITO_COLTURA"), {{"ID", 9802}, {"ACCOUNT", 100}, {"FITO_NREG", 11111}, {"TEMPO_DI_RIENTRO", 1}});
    insertRow(QStringLiteral("FITO_COLTURA"), {{"ID", 9803}, {"ACCOUNT", 100}, {"FITO_NREG", 22222}, {"TEMPO_DI_RIENTRO", 9}});
    ASSERT_TRUE(p.buildCartello(QDate(2021, 8, 1)));
    QVariantMap s = sign();
    EXPECT_EQ(s.value("CERTIFICAZIONE").toString(), QStringLiteral("01/08/2021"));
    EXPECT_EQ(s.value("GG_LAVORO").toInt(), 2);
    // The interval again in hours: 2 days x 24 = 48. The re-entry date below adds the same 2 days
    // to 1 August.
    EXPECT_EQ(Decimal::fromVariant(s.value("QTA_TOT")).toString(0), QStringLiteral("48"));
    EXPECT_EQ(s.value("AZIENDA_NOMI").toString(), QStringLiteral("03.08.2021"));
    // The first 19 characters are the name, the BIO mark and the blank after it; what follows is
    // left unchecked. The name is RAMATO although the plan row says RAMATO BLU.
    EXPECT_EQ(s.value("APPEZZA_NOMI").toString().left(19), QStringLiteral("RAMATO *** BIO *** "));
    // Only the comma is replaced by the line break, so the blank that followed it now begins the
    // second line.
    EXPECT_EQ(s.value("NOTE").toString(), QStringLiteral("RAME\r\n ZOLFO"));

    // The printed sign shows the products and the re-entry date.
    reports::ReportQuery& q = reports::MDBReport().query(QStringLiteral("SQLFitoAppo"));
    // The report is fed by hand here, without StampaCartello and its questions. The query must be
    // open on the sign's row before the template is rendered.
    q.setSql(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100"));
    q.clearParams();
    q.open();
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    rep.loadFromFile(QStringLiteral("CartelloFito.rtm"));
    const reports::RenderedReport r = rep.render();
    EXPECT_TRUE(r.allText().contains(QStringLiteral("03.08.2021")));
    EXPECT_TRUE(r.allText().contains(QStringLiteral("RAMATO *** BIO ***")));

    // The authorisation rows are still in the table, so the empty columns checked below come from
    // the missing date and not from a missing interval.
    ASSERT_TRUE(p.buildCartello(std::nullopt));
    s = sign();
    EXPECT_TRUE(s.value("CERTIFICAZIONE").toString().isEmpty());
    EXPECT_TRUE(s.value("GG_LAVORO").isNull());
    EXPECT_TRUE(s.value("QTA_TOT").isNull());
    EXPECT_TRUE(s.value("AZIENDA_NOMI").isNull());

    // A typed date that is no date stops before anything is printed.
    prompter->texts << QStringLiteral("31/02/2021");
    // The text has the right form, but February has no 31st. The message repeats it as typed.
    EXPECT_FALSE(p.StampaCartello());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 31/02/2021"));
    // No date and "No" to the question: nothing either.
    prompter->texts << QString();
    EXPECT_FALSE(p.StampaCartello());
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("Vuoi Creare un Cartello SENZA DATA?"));
}

// Six products on nine farms: the sign's lists of products and active
// ingredients (one line per planned row, well over 640 characters) are kept
// whole for the print, which no longer stops on their length.
TEST_F(PlannedPrintsTest, TheSignKeepsEveryProductAndIngredientOfALargePlan) {
    // Longer ingredients replace those of SetUp. One row takes 34 characters once its comma is a
    // CR LF, so 54 rows come to at least 1836, well past the 817 checked below.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = "
                                                 "'RAME OSSICLORURO, ZOLFO BAGNABILE' WHERE ID = 3001"));
    // 54 is six products times nine farms, but each row here has the same product and place. The
    // counts of 54 below therefore also show that equal lines are not merged.
    for (int i = 0; i < 54; ++i)
        planRow(9911 + i, "Colle", "15000");
    PlannedPrints p;
    p.plan = plan();
    ASSERT_TRUE(p.buildCartello(QDate(2021, 8, 1)));
    const QVariantMap s = sign();
    const QString ingredients = s.value("NOTE").toString();
    EXPECT_GT(ingredients.size(), 817);
    EXPECT_EQ(ingredients.count(QStringLiteral("ZOLFO BAGNABILE")), 54);
    EXPECT_EQ(ingredients.count(QStringLiteral("RAME OSSICLORURO")), 54);
    EXPECT_EQ(s.value("APPEZZA_NOMI").toString().count(QStringLiteral("RAMATO")), 54);

    // Whole text in the scratch row is not enough: the report has to read and render it as well.
    reports::ReportQuery& q = reports::MDBReport().query(QStringLiteral("SQLFitoAppo"));
    q.setSql(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100"));
    q.clearParams();
    q.open();
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    rep.loadFromFile(QStringLiteral("CartelloFito.rtm"));
    const reports::RenderedReport r = rep.render();
    EXPECT_TRUE(r.allText().contains(QStringLiteral("RAME OSSICLORURO")));
    EXPECT_TRUE(r.allText().contains(QStringLiteral("01.08.2021")));   // no authorisation: re-entry the same day
}

// The plan does have a row, so the refusal comes from its being a fertiliser and not from an empty
// plan.
TEST_F(PlannedPrintsTest, ASignOfFertilisersOnlyHasNothingToPrint) {
    planRow(9911, "Colle", "15000", false);
    PlannedPrints p;
    p.plan = plan();
    EXPECT_FALSE(p.buildCartello(QDate(2021, 8, 1)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun recor trovato"));
}

// Without the cloud box both items that load everything are absent. The checks by position count
// separators too, so an entry added before index 5 moves them.
TEST_F(PlannedPrintsTest, TheMenuOffersTheCloudItemsOnlyWithTheCloudBox) {
    using I = PlannedPrints::Item;
    EXPECT_FALSE(PlannedPrints::menuItems(false).contains(I::CaricaTutteMostra));
    EXPECT_FALSE(PlannedPrints::menuItems(false).contains(I::CaricaTutteNascondi));
    const QList<I> all = PlannedPrints::menuItems(true);
    EXPECT_EQ(all.size(), 8);
    EXPECT_EQ(PlannedPrints::itemCaption(all[5]), QStringLiteral("- CARICA TUTTE LE STAMPE IN CLOUD (Mostra PDF)"));
    EXPECT_EQ(all[6], I::Separator);
}

// The print button shows the printer, the stored-PDF button a PDF document;
// the machine's description shows whole.
TEST_F(PlannedPrintsTest, ThePrintAndTheCloudButtonsShowTheirOwnPictures) {
    CalibrationsGroup g;
    // Showing the widget at a fixed size and letting events run gives it a layout, which the
    // column width checked at the end depends on.
    g.resize(1000, 300);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(pictureOf(g.imgStampaATR), QStringLiteral("Stampa_"));
    EXPECT_EQ(pictureOf(g.imgCloud), QStringLiteral("Pdf130.png"));
    // The pixels are compared as well as the names, since two names could still show the same
    // drawing.
    const QImage print = g.imgStampaATR->icon().pixmap(32, 32).toImage();
    const QImage cloud = g.imgCloud->icon().pixmap(32, 32).toImage();
    // Without this check a missing cloud picture would pass the comparison below, because an empty
    // image also differs from the printer's.
    ASSERT_FALSE(cloud.isNull());
    EXPECT_NE(print, cloud);
    const QHeaderView* h = g.dbgTaraturaATR->horizontalHeader();
    EXPECT_GE(h->sectionSize(1), h->sectionSizeHint(1)) << "Descrizione";
}

TEST_F(PlannedPrintsTest, StoredPdfsAreFetchedByTheirOwnNamesOnly) {
    PlannedPrints p;
    p.plan = plan();
    // An empty column means that nothing was uploaded. The refusal is checked before the web peer
    // is put to use.
    p.plan.insert("PDF_HA_ATR", QVariant());
    EXPECT_FALSE(p.stampaPDF_TPCloud("PDF_HA_ATR"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il PDF del Trattamento non è stato caricato in Cloud."));
    // Each name breaks the accepted form in one way: a folder part, another extension, a prefix
    // that is no number, capital letters.
    for (const char* bad : {"../8802_ha_atr.pdf", "8802_ha_atr.exe", "x_ha_atr.pdf", "8802_HA_ATR.pdf"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PlannedPrints::localPdfName(QString::fromLatin1(bad)));
    }
    EXPECT_EQ(PlannedPrints::localPdfName("8802_qta_lu.pdf").value_or(QString()), QStringLiteral("8802_qta_lu.pdf"));

    WebServicePeer web;
    // The checks above need no server and have run by now; only the download below is skipped.
    if (!web.running())
        GTEST_SKIP() << "no local HTTPS server";
    web.use();
    QStringList opened;
    // Records the path and reports success, so no viewer starts during the test.
    setDocumentOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    // The storage path begins with the account's id. The content is only a PDF header and filler,
    // since the document is never really opened.
    web.put(QStringLiteral("100/storage/8802_ha_atr.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(400, 'x'));
    p.plan.insert("PDF_HA_ATR", "8802_ha_atr.pdf");
    p.plan.insert("PDF_ATR_HA", "8802_atr_ha.pdf");
    EXPECT_TRUE(p.stampaPDF_TPCloud("PDF_HA_ATR"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("PdfTrattamenti/8802_ha_atr.pdf")));
    // Named on the rows but never stored.
    EXPECT_FALSE(p.stampaPDF_TPCloud("PDF_ATR_HA"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il PDF del Trattamento non è stato caricato in Cloud."));
    // The count is still 1: a failed download must not reach the opener.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PlannedPrintsTest, TheCostReportFollowsYearAndMonth) {
    planRow(9911, "Colle", "15000");
    planRow(9912, "Valle", "5000");
    // Written directly because planRow fixes plan and date. This row belongs to another treatment
    // and to July 2023, so year and month can each be seen to leave it out or let it in.
    insertRow(QStringLiteral("TRATTAMENTI_PROG"),
              {{"ID", 9914}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", 8803}, {"NOME", "Peronospora"},
               {"DATA", QDate(2023, 7, 1)}, {"FITOFARMACO", Register::kFito}, {"NOME_PRODOTTO", "RAMATO BLU"},
               {"SUPERFICIE", "10000"}, {"COSTO_TOTALE", "99"}});
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppCostiTR"));
    // Output goes to a PDF in a temporary folder that is removed at the end of the test, so no
    // printer is involved.
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath("costi.pdf");
    PlannedPrints p;
    // Only the year is set, so the two June 2024 rows are kept and the 2023 one drops out.
    p.anno = 2024;
    ASSERT_TRUE(p.CostoTrattamentiperPRODOTTO());
    QString text = rep.render().allText();
    EXPECT_TRUE(text.contains(QStringLiteral("Oidio")));
    EXPECT_FALSE(text.contains(QStringLiteral("Peronospora")));
    EXPECT_TRUE(text.contains(QStringLiteral("25,00")));   // 12,50 + 12,50
    // July together with 2024 matches nothing, as the 2024 rows are from June; with no rows the
    // report refuses.
    p.mese = 7;
    EXPECT_FALSE(p.CostoTrattamentiperPRODOTTO());
    // Year 0 lifts the year filter while July stays, so the 2023 row appears and the June ones do
    // not.
    p.anno = 0;
    ASSERT_TRUE(p.CostoTrattamentiperPRODOTTO());
    text = rep.render().allText();
    EXPECT_TRUE(text.contains(QStringLiteral("Peronospora")));
    EXPECT_FALSE(text.contains(QStringLiteral("Oidio")));
}

} // namespace

} } // namespace ORV_FILE_NS
