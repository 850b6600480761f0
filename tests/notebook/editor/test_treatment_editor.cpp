// The treatment editor's product panel, product lines, checks and unit of
// work.
#include "EditorFixture.h"
#include "data/Db.h"

#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/editor/TreatmentRows.h"
#include "toolkit/Conversions.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTextEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::CheckReports;
using notebook::TreatmentEditorLogic;

namespace {

// A panel with a product of its own: no database needed beyond the stock.
void productOnPanel(TreatmentEditorLogic& g, const char* um, const char* maxHa) {
    // The offer is built here with the fixture's product and authorisation ids, so each case can
    // choose its own unit and maximum dose without changing stored data.
    notebook::editordata::FitoOffer o;
    o.idFito = EditorEstate::kFito;
    o.idFitoTc = EditorEstate::kAuth;
    o.description = QStringLiteral("PRODOTTO");
    o.um = QString::fromLatin1(um);
    o.doseMax = stoDecimal(QString::fromLatin1(maxHa));
    o.doseMinSet = true;
    // The list is replaced, not extended, so index 0 below is this offer. That lets a loop call
    // the helper again with another unit or maximum and not pick up the previous case's product.
    g.fitoOffers = {o};
    g.panel.kind = TreatmentEditorLogic::Panel::Kind::Fito;
    g.panel.fitoIndex = 0;
    g.copiaProdottoinVariazioni();
}

// Sets the surface directly, without ticking plots. Square metres and hectares are separate fields
// and must be changed together: 26000 gives 2,60 ha and 4500000 gives 450 ha, rounded to two
// decimals.
void surface(TreatmentEditorLogic& g, const char* squareMetres) {
    g.squareMetres = stoDecimal(QString::fromLatin1(squareMetres));
    g.hectares = (g.squareMetres / Decimal(10000)).rounded(2);
}

// Returns the dose, stock and rules flags of a treatment's rows as one text such as "KO;OK;KO",
// with "-" where a flag is NULL. DISTINCT folds rows that agree into one triple; if the rows of
// two plots differed, the list would hold two triples and the comparison in the test would fail.
// The column name is pasted into the SQL because a name can't be bound, so pass literals only.
QString flagsOf(qint64 treatment, const char* column) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT LIST(DISTINCT COALESCE(QTA_CHK, '-') || ';' || COALESCE(MAGAZZINO_CHK, '-') || ';' "
                               "|| COALESCE(CONTROLLI_CHK, '-')) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND "
                               "ID_TRATTAMENTO = :T AND ") +
                    QString::fromLatin1(column) + QStringLiteral(" IS NOT NULL"),
                {{QStringLiteral("T"), treatment}})
        .toString();
}

} // namespace

// Checks calcola, which turns the slider into a total and a quantity per hectare, and then the
// slider position that setVegetazione derives from the date.
TEST_F(EditorTest, PanelQuantitiesFromTheSliderPiecesAndTheMonth) {
    struct Case {
        const char* name;
        const char* um;
        const char* maxHa;
        const char* squareMetres;
        int slider;
        const char* total;
        const char* perHa;
    };
    // The total is maximum x hectares x slider: 2 x 3 x 50 % = 3, or 1 per hectare. Pieces are
    // rounded to whole numbers and the quantity per hectare follows from the rounded total: 5,2 x
    // 50 % = 2,6 becomes 3, and 3 / 2,6 = 1,154. A half goes to the even neighbour, so 2,5 becomes
    // 2 and 2 / 2,5 = 0,8. With no surface both figures are 0, without a division by zero.
    const Case cases[] = {
        {"2 kg/ha at 50 % on 3 ha", "KG", "2", "30000", 50, "3", "1"},
        {"pieces on 2,6 ha", "PZ", "2", "26000", 50, "3", "1,154"},
        {"pieces on 2,5 ha go to the even number", "PZ", "2", "25000", 50, "2", "0,8"},
        {"no surface", "KG", "2", "0", 100, "0", "0"},
    };
    auto g = opened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        productOnPanel(*g, c.um, c.maxHa);
        surface(*g, c.squareMetres);
        g->panel.slider = c.slider;
        g->calcola();
        // Compared as numbers, so the decimals the panel chooses to show don't matter here.
        EXPECT_EQ(stoDecimal(g->panel.qtaTot), stoDecimal(QString::fromLatin1(c.total)));
        EXPECT_EQ(stoDecimal(g->panel.qtaHa), stoDecimal(QString::fromLatin1(c.perHa)));
        EXPECT_EQ(g->panel.lbPercProd, QStringLiteral("%1 %").arg(c.slider));
    }

    struct Month {
        QDate day;
        int slider;
    };
    // May appears twice because the position changes within that month: 60 on the 10th, 80 on the
    // 20th.
    for (const Month& m : {Month{QDate(2024, 5, 20), 80}, Month{QDate(2024, 5, 10), 60}, Month{QDate(2024, 11, 3), 20},
                           Month{QDate(2024, 4, 2), 40}, Month{QDate(2024, 7, 1), 100}}) {
        SCOPED_TRACE(m.day.toString().toStdString());
        // A new object for each date, so a slider left by the previous one can't make the case
        // pass.
        TreatmentEditorLogic fresh;
        fresh.data = m.day;
        fresh.setVegetazione();
        EXPECT_EQ(fresh.panel.slider, m.slider);
        EXPECT_EQ(fresh.panel.lbPercProd, QStringLiteral("%1 %").arg(m.slider));
    }
}

// Drives both quantity prompts with good and bad input. A refused value must return false, show
// its own message and leave the total as it was.
TEST_F(EditorTest, TypedQuantitiesAreCheckedAndABadOneChangesNothing) {
    auto g = opened();
    productOnPanel(*g, "KG", "2");
    surface(*g, "30000");
    g->panel.slider = 50;
    // Gives the starting total of 3 kg (2 kg/ha x 3 ha x 50 %) that the refused cases must
    // preserve.
    g->calcola();
    struct Case {
        const char* name;
        bool perHectare;
        const char* typed;
        QString message;   // empty: accepted
        const char* total;
    };
    // The cases share one panel, so their order matters: the five refusals come first and must
    // each leave 3, then 1,5 per hectare gives 4,5 on 3 ha, then a total of 6 replaces that. The
    // limits are 2 per hectare and 2 x 3 = 6 in total, so 2,5 and 7 are too much while 6, exactly
    // the maximum, is accepted.
    const Case cases[] = {
        {"above the maximum per hectare", true, "2,5",
         QStringLiteral("La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE HA\r\nModifica ANNULLATO."), "3"},
        {"not a number", true, "abc", db::notAFigureMessage(QStringLiteral("QUANTITA' ETTARO"), QStringLiteral("abc")), "3"},
        {"a negative total", false, "-5",
         QStringLiteral("Numero non valido in «QUANTITA' TOTALE»: \"-5\" è negativo, e il campo non prende numeri "
                        "negativi. Il campo tiene il suo valore."), "3"},
        {"zero", true, "0", QStringLiteral("Quantità NON VALIDA \r\nModifica ANNULLATO."), "3"},
        {"above the maximum total", false, "7",
         QStringLiteral("La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE\r\nModifica ANNULLATO."), "3"},
        {"a point is the decimal comma", true, "1.5", QString(), "4,5"},
        {"a total", false, "6", QString(), "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that an accepted value is seen to leave no message rather than
        // to follow an old one.
        prompter->messages.clear();
        // The text is queued before the call, because the prompt takes its answer from the
        // prompter while the method runs.
        prompter->texts = {QString::fromLatin1(c.typed)};
        const bool changed = c.perHectare ? g->modificaQTA_ETTARO() : g->modificaQTA_TOTALE();
        EXPECT_EQ(changed, c.message.isEmpty());
        EXPECT_EQ(prompter->lastMessage(), c.message);
        EXPECT_EQ(stoDecimal(g->panel.qtaTot), stoDecimal(QString::fromLatin1(c.total)));
    }
    EXPECT_EQ(g->panel.slider, 100);   // 6 kg on 3 ha is the whole maximum

    // 1,5 is below the maximum of 2, so the refusal can come only from the whole-number rule for
    // pieces.
    productOnPanel(*g, "PZ", "2");
    prompter->texts = {QStringLiteral("1,5")};
    EXPECT_FALSE(g->modificaQTA_ETTARO());
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Per l'Unità di Misura PZ \r\nLa Quantità DEVE essere un INTERO\r\nModifica ANNULLATO."));
    // Keys are filtered while typing: a point becomes the decimal comma for KG, and for PZ the
    // comma yields a null character, since pieces have no decimals.
    EXPECT_EQ(TreatmentEditorLogic::quantityKey(QLatin1Char('.'), QStringLiteral("KG")), QLatin1Char(','));
    EXPECT_TRUE(TreatmentEditorLogic::quantityKey(QLatin1Char(','), QStringLiteral("PZ")).isNull());
}

// The total a quantity per hectare works out on the surface is held to what
// a line keeps (QTA_TOT is kept in 32 bits: 2.147.483,647 at three
// decimals): past it «QUANTITA' ETTARO» is refused by its own name and the
// panel keeps its figures; a total given otherwise (a proposal) is refused
// at "INSERISCI" by the panel's heading «QTA TOTALE», nothing written. The
// control rows are taken.
TEST_F(EditorTest, ATotalPastItsColumnIsRefusedAtThePerHectareQuantity) {
    auto g = opened();
    // On 450 ha, 4000 gives 1.800.000, which fits, while 5000 would give 2.250.000 and is refused,
    // leaving the 1.800.000 in place. The last case shows that a refusal doesn't block the next
    // entry: 1 gives 450.
    const struct {
        const char* typed;
        bool refused;
        const char* total;   // the panel's after
    } cases[] = {{"4000", false, "1800000"}, {"5000", true, "1800000"}, {"1", false, "450"}};
    // The maximum of 10000 per hectare is far above the typed values, so the dose limit can't
    // refuse them before the column's limit does.
    productOnPanel(*g, "KG", "10000");
    surface(*g, "4500000");   // 450 ha
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter->messages.clear();
        prompter->texts = {QString::fromLatin1(c.typed)};
        EXPECT_EQ(g->modificaQTA_ETTARO(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «QUANTITA' ETTARO»: il campo non lo "
                                                              "può contenere. Nulla è stato registrato."));
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
        EXPECT_EQ(stoDecimal(g->panel.qtaTot), stoDecimal(QString::fromLatin1(c.total)));
    }

    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    g->chooseFito(EditorEstate::kFito);
    // Counted over the whole table and before the loop. The refused total runs first, so this
    // count is still the right one to compare with; putting "12" first would break the comparison.
    const qint64 before = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI")).toLongLong();
    for (const char* total : {"4500000", "12"}) {
        SCOPED_TRACE(total);
        // Written straight into the panel, past the per-hectare prompt and its check, so that the
        // insert itself has to catch the total.
        g->panel.qtaTot = QString::fromLatin1(total);
        g->panel.qtaHa = QStringLiteral("1");
        prompter->messages.clear();
        const bool stored = g->inserisciModifica(QStringLiteral("FORM"), QString());
        EXPECT_EQ(stored, QByteArray(total) == "12") << prompter->lastMessage().toStdString();
        if (!stored) {
            EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «QTA TOTALE»: il campo non lo può "
                                                              "contenere. Nulla è stato registrato."));
            EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI")).toLongLong(),
                      before);
        }
    }
}

// A typed quantity is the quantity stored, to the three decimals its column
// keeps, not the fewer the panel shows computed figures with; the other
// figure of the pair is computed from what was typed.
TEST_F(EditorTest, ATypedQuantityIsStoredAsTyped) {
    auto g = opened();
    struct Case {
        bool perHectare;
        const char* typed;
        const char* shown;   // the typed field, then stored
        const char* other;   // the figure computed beside it
    };
    // All on 3 ha with a maximum of 100 per hectare, so none is refused. From a total the other
    // figure is a division: 123,456 / 3 = 41,152 and 200 / 3 = 66,667. From a quantity per hectare
    // it is a product: 12,345 x 3 = 37,035. The typed 123,4567 has one decimal too many and is
    // rounded to 123,457.
    const Case cases[] = {
        {false, "123,456", "123,456", "41,152"}, {false, "12,345", "12,345", "4,115"},
        {false, "75,25", "75,25", "25,083"},     {false, "200", "200", "66,667"},
        {false, "123,4567", "123,457", "41,152"}, {true, "12,345", "12,345", "37,035"},
        {true, "60,75", "60,75", "182,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        productOnPanel(*g, "KG", "100");
        surface(*g, "30000");
        prompter->messages.clear();
        prompter->texts = {QString::fromLatin1(c.typed)};
        ASSERT_TRUE(c.perHectare ? g->modificaQTA_ETTARO() : g->modificaQTA_TOTALE()) << prompter->lastMessage().toStdString();
        // References to the panel's fields, taken after the call, so the checks below read the
        // same way for both directions.
        const QString& typedField = c.perHectare ? g->panel.qtaHa : g->panel.qtaTot;
        const QString& otherField = c.perHectare ? g->panel.qtaTot : g->panel.qtaHa;
        // Compared as text on purpose: the typed field must show the figure with its decimals, not
        // just an equal number.
        EXPECT_EQ(typedField, QString::fromLatin1(c.shown));
        if (!c.perHectare) {
            EXPECT_EQ(otherField, QString::fromLatin1(c.other));
        } else {
            // A computed total may be shown with fewer decimals, so both sides are rounded to
            // whole units: 37,035 is checked as 37 and 182,25 as 182.
            EXPECT_EQ(stoDecimal(otherField).rounded(0), stoDecimal(QString::fromLatin1(c.other)).rounded(0));
        }
    }

    // Stored by the line as typed.
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    g->chooseFito(EditorEstate::kFito);
    // These two plots make 0,90 ha, so 12,345 kg is about 13,7 kg/ha, well above the product's own
    // maximum of 2. Raising the limit on the panel lets the entry through.
    g->panel.maxHa = QStringLiteral("100");
    prompter->texts = {QStringLiteral("12,345")};
    ASSERT_TRUE(g->modificaQTA_TOTALE()) << prompter->lastMessage().toStdString();
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString())) << prompter->lastMessage().toStdString();
    // The line is stored as one row per plot, so the sum also shows that splitting 12,345 over two
    // plots loses nothing to rounding.
    EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                  DbRole::Main, QStringLiteral("SELECT SUM(QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND "
                                               "FITOFARMACO IS NOT NULL"))),
              Decimal::fromString(QStringLiteral("12.345")));
}

TEST_F(EditorTest, StockShortfallTurnsTheDeltaRedAndTheLargestLoadableQuantityIsTheStock) {
    auto g = opened();
    productOnPanel(*g, "KG", "20");
    // 20 kg/ha on 3,5 ha allows 70 kg, so in this test the limit is the stock of 5 and not the
    // dose.
    surface(*g, "35000");   // 70 kg allowed
    g->panel.available = Decimal(5);
    g->panel.qtaTot = QStringLiteral("7");
    g->panel.qtaHa = QStringLiteral("2");
    g->fgCalcola = false;
    g->posizionaScrolleVerificaQTA_FORM();
    // The delta is stock minus request: 5 - 7 = -2. A negative delta is what turns it red.
    EXPECT_EQ(stoDecimal(g->panel.deltaMag), Decimal(-2));
    EXPECT_TRUE(g->panel.deltaRed);
    // Lowers the total to what is in stock. The delta then becomes 0 and the offer to load the
    // maximum disappears, as there is nothing left to correct.
    g->maxCaricabile();
    EXPECT_EQ(stoDecimal(g->panel.qtaTot), Decimal(5));
    EXPECT_EQ(g->panel.deltaMag, QStringLiteral("0"));
    EXPECT_FALSE(g->panel.maxLoadableVisible);
}

// The model and the crop can be changed only while the treatment has no product lines. The test
// inserts one line, sees both labels and the colour change, then deletes it and sees the model
// unlocked again.
TEST_F(EditorTest, ModelAndCropLockWhileLinesExist) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    EXPECT_EQ(g->modelLabel(), QStringLiteral("MODELLO"));
    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    EXPECT_TRUE(g->modelLocked());
    EXPECT_EQ(g->modelLabel(), QStringLiteral("MODELLO  (non modificabile)"));
    EXPECT_EQ(g->cropLabel(), QStringLiteral("COLTURA  (non modificabile)"));
    EXPECT_EQ(g->lockColour(), notebook::editorcolour::kRed);
    // The deletion asks for confirmation, so the answer must be queued before the call.
    prompter->answers = {true};
    ASSERT_TRUE(g->deleteCurrentLine());
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI ELIMINARE il Prodotto Selezionato \r\n\r\nRAMATO BLU?"));
    EXPECT_FALSE(g->modelLocked());
    EXPECT_EQ(g->modelLabel(), QStringLiteral("MODELLO"));
    // Deleting the line must also remove its rows from the table, not just take it off the screen.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
}

// Checks the figures and texts that follow from ticking plots, none of which is typed in this
// test.
TEST_F(EditorTest, TheSurfaceOfTheTickedPlots) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot22});
    // The three plots measure 6000, 3000 and 1000 square metres: 10.000 together, or 1,00 ha.
    // These are display texts, with a point for thousands and a comma for decimals.
    EXPECT_EQ(g->lbSuperficieMQ(), QStringLiteral("10.000"));
    EXPECT_EQ(g->lbSuperficieHA(), QStringLiteral("1,00"));
    EXPECT_EQ(g->lbFilariML(), QStringLiteral("3.100"));
    // The grouping key joins a prefix, the ISO date, the model and the crop, so a change to any of
    // these gives another key.
    EXPECT_EQ(g->raggruppa, QStringLiteral("TP;2024-05-20;%1;%2").arg(EditorEstate::kModel).arg(EditorEstate::kCrop));
    EXPECT_EQ(g->nome, QStringLiteral("Rame di maggio"));
    // Ticked plots over offered plots.
    EXPECT_EQ(g->counter(g->appezza), QStringLiteral("3/5"));
}

TEST_F(EditorTest, AKoAsksBeforeInsertingAndNoMeansNothingIsWritten) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    // Company, weather and operator are required data. Without them the insert would stop at the
    // list of missing information and never reach the checks this test is about.
    g->aziendaCheEsegue = EditorEstate::kCompanyA;
    g->condizioni = QStringLiteral("SOLEGGIATO");
    g->operatori.checked = {EditorEstate::kOperator};
    g->chooseFito(EditorEstate::kFito);
    // The plot is 0,60 ha, so 6 kg is 10 kg/ha. The dose check fails while the stock, 100 kg,
    // still covers the request.
    g->panel.qtaTot = QStringLiteral("6");   // 10 kg/ha: above the maximum of 2
    g->panel.qtaHa = QStringLiteral("10");
    prompter->answers = {false};
    EXPECT_FALSE(g->imgInserisciClick());
    // The question names the checks that failed, between its fixed lines.
    const QString q = prompter->questions.last();
    EXPECT_TRUE(q.startsWith(QStringLiteral("I Controlli Effettuati sul PRODOTTO\r\nNON SONO ANDATI A BUON FINE\r\n"))) << q.toStdString();
    EXPECT_TRUE(q.endsWith(QStringLiteral("\r\nVuoi Inserirlo comunque?"))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("\r\n- QUANTITA' HA: "))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("\r\n- PRODOTTO BIO"))) << q.toStdString();
    // The stock check passed, so the question must not mention it.
    EXPECT_FALSE(q.contains(QStringLiteral("MAGAZZINO"))) << q.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
    // The same click again with nothing re-entered: answering no left the panel as it was, and
    // answering yes stores the line with its failed flags.
    prompter->answers = {true};
    EXPECT_TRUE(g->imgInserisciClick());
    // Dose KO; stock passes; company A is organic and the product is not allowed.
    EXPECT_EQ(flagsOf(g->IDTratta, "FITOFARMACO"), QStringLiteral("KO;OK;KO"));
}

// Required data is checked before the product checks, and the gaps are reported together in one
// message instead of one at a time.
TEST_F(EditorTest, MissingDataIsListedBeforeAnyCheck) {
    auto g = opened();
    // Clears the name and the plots. Product, quantities, company, weather and operator were never
    // set here, so the message lists nine items.
    g->nome.clear();
    g->allPlots(false);
    QString flags;
    EXPECT_FALSE(g->VerificaInfoFORM(true, flags));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Nome del Trattamento\r\n- Quale Prodotto\r\n"
                             "- Quantità di Prodotto TOTALE\r\n- Quantità di Prodotto per ETTARO\r\n- Superficie Coltura \r\n"
                             "- Quali APPEZZAMENTI vuoi Trattare\r\n- Quale Azienda Effettua il Trattamento\r\n"
                             "- Condizioni Climatiche\r\n- Quale Operatore Effettua il Trattamento\r\n"));
}

// Runs the dose, stock and rules checks directly, without inserting a line, and compares the
// flags, the collected failures and the report they write.
TEST_F(EditorTest, ChecksOfAProductAndItsReport) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot32});   // companies A (organic) and B
    struct Case {
        const char* name;
        bool rulesOn;
        std::optional<int> fertiliser;
        QList<qint64> companies;
        const char* qty;
        QString expected;
        QStringList failed;   // the failed checks the question names, past the dose
    };
    // The flags read dose;stock;rules. A request equal to the stock of 100 passes and 100,5 fails
    // by 0,50; both fail the dose, whose maximum is 2. One organic company among those ticked is
    // enough to fail the rules. With the rules off the third flag is empty but its separator
    // stays, while a fertiliser has two flags and no third place.
    const Case cases[] = {
        {"stock equal to the request passes", true, {}, {EditorEstate::kCompanyB}, "100", QStringLiteral("KO;OK;OK"), {}},
        {"above the stock fails", true, {}, {EditorEstate::kCompanyB}, "100,5", QStringLiteral("KO;KO;OK"),
         {QStringLiteral("- A MAGAZZINO 100,00 KG, RICHIESTI 100,50 KG: DELTA -0,50 KG")}},
        {"one organic company fails the rules", true, {}, {EditorEstate::kCompanyA, EditorEstate::kCompanyB}, "1",
         QStringLiteral("OK;OK;KO"), {}},
        {"rules switched off", false, {}, {EditorEstate::kCompanyA}, "1", QStringLiteral("OK;OK;"), {}},
        {"a fertiliser has no rules", true, EditorEstate::kFerti, {EditorEstate::kCompanyA}, "1", QStringLiteral("OK;OK"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->controlliExt = c.rulesOn;
        // Overrides the companies that follow from the ticked plots, so each case decides whose
        // rules apply.
        g->aziende.checked = QSet<qint64>(c.companies.begin(), c.companies.end());
        const QString kind = c.fertiliser ? QStringLiteral("FERTI") : QStringLiteral("FITO");
        const qint64 id = c.fertiliser ? *c.fertiliser : EditorEstate::kFito;
        const QVariant auth = c.fertiliser ? QVariant() : QVariant(EditorEstate::kAuth);
        const Decimal qty = stoDecimal(QString::fromLatin1(c.qty));
        // The dose per hectare is the quantity itself: 100 is above the maximum.
        g->failedChecks.clear();
        // The stock and dose check comes first and the rules check is appended after a separator,
        // which gives the same order as the stored flags.
        QString flags = g->controllaMAG_e_QTA(id, auth, qty, qty, QStringLiteral("KG"), QStringLiteral("P"), kind);
        if (!c.fertiliser)
            flags += QLatin1Char(';') + g->controllaFITO(id, auth, qty, qty, QStringLiteral("KG"), QStringLiteral("P"), kind);
        EXPECT_EQ(flags, c.expected);
        QStringList failed = g->failedChecks;
        // Dose failures are dropped because the 100 and 100,5 cases always produce one. What
        // remains is compared with the failures each case lists.
        failed.removeIf([](const QString& l) { return l.startsWith(QLatin1String("- QUANTITA' HA")); });
        if (c.expected.endsWith(QLatin1String(";KO"))) {
            // A rule failed for one of two companies: the line names it.
            EXPECT_FALSE(failed.isEmpty());
            EXPECT_EQ(failed.filter(QStringLiteral("(")).size(), failed.size()) << failed.join('|').toStdString();
        } else {
            EXPECT_EQ(failed, c.failed);
        }
    }
    // The last organic check's report: product, quantity, stock, two companies.
    g->controlliExt = true;
    g->aziende.checked = {EditorEstate::kCompanyA, EditorEstate::kCompanyB};
    g->controllaMAG_e_QTA(EditorEstate::kFito, EditorEstate::kAuth, Decimal(1), Decimal(1), QStringLiteral("KG"),
                          QStringLiteral("RAMATO BLU"), QStringLiteral("FITO"));
    g->controllaFITO(EditorEstate::kFito, EditorEstate::kAuth, Decimal(1), Decimal(1), QStringLiteral("KG"),
                     QStringLiteral("RAMATO BLU"), QStringLiteral("FITO"));
    const QList<notebook::ReportLine> lines = CheckReports::instance().lines(QStringLiteral("reCHK_FITO_3001"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().text, QStringLiteral("                        ***     RAMATO BLU     ***"));
    EXPECT_EQ(lines.first().colour, notebook::editorcolour::kAqua);
    // The report has no field for the kind of line, so the test tells them apart by looks: size 10
    // marks a company's heading and red a failure. Empty red lines are skipped.
    QStringList companies, red;
    for (const auto& l : lines) {
        if (l.pointSize == 10)
            companies << l.text;
        if (l.colour == notebook::editorcolour::kRed && !l.text.isEmpty())
            red << l.text;
    }
    EXPECT_EQ(companies, (QStringList{QStringLiteral("AZIENDA AGRICOLA A"), QStringLiteral("AZIENDA AGRICOLA B")}));
    // Both companies are listed, but one failure is expected, because the organic rule touches
    // company A and not B.
    ASSERT_EQ(red.size(), 1) << red.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(red.first().startsWith(QStringLiteral("        - PRODOTTO BIO"))) << red.first().toStdString();
    EXPECT_EQ(g->lbVerificaProdSCA, QStringLiteral("..."));
}

// Changes the date of a treatment that already has two lines, then runs the check-all pass, which
// must move the stored rows to the new date and fill in flags that were empty at insertion.
TEST_F(EditorTest, TheCheckAllPassRewritesTheLinesForTheNewDateAndChecksThemAgain) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    g->chooseFito(EditorEstate::kFito);
    // Figures that agree with the 0,90 ha of the two plots: 1,5 x 0,90 = 1,35 here, and 100 x 0,90
    // = 90 for the fertiliser.
    g->panel.qtaTot = QStringLiteral("1,35");
    g->panel.qtaHa = QStringLiteral("1,5");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString()));
    g->chooseFerti(EditorEstate::kFerti);
    g->panel.qtaTot = QStringLiteral("90");
    g->panel.qtaHa = QStringLiteral("100");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString()));
    ASSERT_EQ(g->lines.size(), 2);
    g->setDate(QDate(2024, 6, 3));
    g->imgRefreshTRClick();
    EXPECT_TRUE(g->confirmVisible);
    // Two products on two plots make four rows. The next count, without the date, is also four,
    // which shows that the rows of the old date were replaced and not left beside the new ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND DATA = '2024-06-03'")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 4);
    // 1,5 per hectare is within the maximum of 2 and the stock suffices, but company A is organic,
    // so the rules fail. The fertiliser's third flag stays NULL and reads as "-".
    EXPECT_EQ(flagsOf(g->IDTratta, "FITOFARMACO"), QStringLiteral("OK;OK;KO"));
    EXPECT_EQ(flagsOf(g->IDTratta, "FERTILIZZANTE"), QStringLiteral("OK;OK;-"));
    // The lines are not in order of insertion: the fertiliser was added second.
    EXPECT_EQ(TreatmentEditorLogic::chkPicture(g->lines.at(0)), 18);   // the fertiliser line comes first
    EXPECT_EQ(TreatmentEditorLogic::chkPicture(g->lines.at(1)), 10);
    EXPECT_EQ(TreatmentEditorLogic::flagPicture(g->lines.at(1).magChk), 1);
    const QString qty = MDBData()
                            .scalar(DbRole::Main, QStringLiteral("SELECT SUM(QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = 100 "
                                                                 "AND FITOFARMACO IS NOT NULL"))
                            .toString();
    EXPECT_EQ(stoDecimal(qty), stoDecimal(QStringLiteral("1,35")));   // 1,5 kg/ha x 0,90 ha
}

// The pass over all lines may share what it reads between them. This test holds it to the same
// result as checking each line alone, down to the look of the report.
TEST_F(EditorTest, TheCheckAllPassKeepsItsReadsAndReportsAsEachLineCheckedAlone) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot31});
    g->chooseFito(EditorEstate::kFito);
    g->panel.qtaTot = QStringLiteral("2");
    g->panel.qtaHa = QStringLiteral("1,5");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString()));
    g->chooseFerti(EditorEstate::kFerti);
    g->panel.qtaTot = QStringLiteral("90");
    g->panel.qtaHa = QStringLiteral("100");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString()));
    // Every flag and every line of both reports, colours and sizes included.
    auto snapshot = [&] {
        QStringList out{flagsOf(g->IDTratta, "FITOFARMACO"), flagsOf(g->IDTratta, "FERTILIZZANTE")};
        // Reports are found by a name made of the kind and the product's id. They live in one
        // shared instance, so a new check must replace a report's lines; if it added to them, the
        // second snapshot would be longer than the first.
        for (const QString& name : {QStringLiteral("reCHK_FITO_3001"), QStringLiteral("reCHK_FERTI_3101")})
            for (const notebook::ReportLine& l : CheckReports::instance().lines(name))
                out << QStringLiteral("%1|%2|%3|%4").arg(l.text, l.colour.name()).arg(l.bold).arg(l.pointSize);
        return out.join(QLatin1Char('\n'));
    };
    g->imgRefreshTRClick();
    const QString pass = snapshot();
    // Guards against a hollow success: two snapshots with no rule lines would also be equal.
    EXPECT_TRUE(pass.contains(QStringLiteral("ACCUMULO RAME"))) << pass.toStdString();
    // Each line checked on its own reads everything again.
    for (int i = 0; i < g->lines.size(); ++i) {
        // The single check works on the current line, so this must be set before each call.
        g->currentLine = i;
        g->controllaSINGOLOProdottoSQL(QStringLiteral("TUTTI SQL"));
    }
    EXPECT_EQ(snapshot().toStdString(), pass.toStdString());
}

TEST_F(EditorTest, AReportOutlivesTheEditorAndAMissingOneIsTold) {
    {
        auto g = opened();
        tickPlots(*g, {EditorEstate::kPlot11});
        g->controllaMAG_e_QTA(EditorEstate::kFito, EditorEstate::kAuth, Decimal(1), Decimal(1), QStringLiteral("KG"),
                              QStringLiteral("RAMATO BLU"), QStringLiteral("FITO"));
    }
    // The editor above is already gone with its scope; what the fixture still holds is released
    // too before the form opens.
    unit.reset();
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->show();
    QApplication::processEvents();
    QString shown;
    // mostraVerifiche opens a modal dialog and returns only when it is closed. The timer is
    // therefore set beforehand and fires inside the dialog's own event loop, where it reads the
    // text and accepts. Without it the test would wait forever.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* t = d->findChild<QTextEdit*>(QStringLiteral("reInfo")))
                shown = t->toPlainText();
            d->accept();
        }
    });
    f->mostraVerifiche(QStringLiteral("FITO"), EditorEstate::kFito);
    EXPECT_TRUE(shown.contains(QStringLiteral("RAMATO BLU"))) << shown.toStdString();
    // No fertiliser was checked in this test, so there is no report: a message appears instead of
    // a dialog, and no timer is needed.
    f->mostraVerifiche(QStringLiteral("FERTI"), EditorEstate::kFerti);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non trovo il Componente"));
    f->reject();
    delete f;
}

// Works through the real form: two lines are written while it is open, and closing it with
// "CHIUDI" must undo them without a question and leave no transaction behind.
TEST_F(EditorTest, TwoLinesAddedThenChiudiLeaveTheDatabaseAsBefore) {
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100"));
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("EFFETTUATO");
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->logic.lbInfo, QStringLiteral("NESSUN INSERIMENTO EFFETTUATO"));
    EXPECT_GT(f->logic.IDTratta, 0);
    auto& g = f->logic;
    g.chooseModel(EditorEstate::kModel);
    g.appezza.checked = {EditorEstate::kPlot11};
    // Setting the ticks directly doesn't update the surface, so this must run before a product is
    // chosen and its quantities depend on it.
    g.updatePlantationArea();
    g.chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    g.chooseFerti(EditorEstate::kFerti);
    ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
    // The lines were added through the logic and not through the widgets, so the controls have to
    // be brought up to date before the button's visibility is read.
    f->syncControls();
    EXPECT_EQ(g.lines.size(), 2);
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("btConferma"))->isVisible());
    // "CHIUDI" asks nothing.
    f->findChild<QPushButton*>(QStringLiteral("btAnnulla"))->click();
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_FALSE(f->isVisible());
    delete f;
    // An equal row count alone could hide a transaction still open, so both are checked. The form
    // is deleted first, which ends whatever it held.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), before);
}

// Pictures of the editor with two product lines and of a product's check
// report, written when ORV_NOTEBOOK_SCREENSHOTS names a folder.
TEST_F(EditorTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_NOTEBOOK_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("EFFETTUATO");
    f->setWindowTitle(QStringLiteral("INSERIMENTO  DA ** TRATTAMENTI **"));
    f->resize(1500, 980);
    f->show();
    QApplication::processEvents();
    auto& g = f->logic;
    g.chooseModel(EditorEstate::kModel);
    g.chooseExecutingCompany(EditorEstate::kCompanyA);
    g.condizioni = QStringLiteral("SOLEGGIATO");
    g.operatori.checked = {EditorEstate::kOperator};
    g.appezza.checked = {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot32};
    g.updatePlantationArea();
    g.chooseFerti(EditorEstate::kFerti);
    // Two answers, one for each insert below, in case its checks fail and it asks whether to go
    // on. With company A the second product fails the organic rule.
    prompter->answers = {true, true};
    ASSERT_TRUE(g.imgInserisciClick()) << prompter->lastMessage().toStdString();
    g.chooseFito(EditorEstate::kFito);
    g.panel.slider = 80;
    g.calcola();
    ASSERT_TRUE(g.imgInserisciClick()) << prompter->lastMessage().toStdString();
    f->syncControls();
    f->showPanelReport();
    // Lets the pending layout and paint events run, so the picture shows the updated controls.
    QApplication::processEvents();
    ASSERT_TRUE(f->grab().save(out + QStringLiteral("/treatment-editor-two-lines.png")));
    // Waits 200 ms instead of 0, so the dialog has time to be laid out and painted before it is
    // grabbed. Accepting it lets mostraVerifiche return.
    QTimer::singleShot(200, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->grab().save(out + QStringLiteral("/treatment-editor-check-report.png"));
            d->accept();
        }
    });
    f->mostraVerifiche(QStringLiteral("FITO"), EditorEstate::kFito);
    f->reject();
    delete f;
}

// A new planned treatment, before and after its model is chosen, at the
// size it opens with on a laptop screen.
TEST_F(EditorTest, PlannedScreenshots) {
    const QString out = qEnvironmentVariable("ORV_NOTEBOOK_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("PROGRAMMATO");
    f->setWindowTitle(QStringLiteral("INSERIMENTO PROGRAMMATO"));
    f->resize(1366, 728);
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(f->grab().save(out + QStringLiteral("/planned-editor-new.png")));
    f->logic.chooseModel(EditorEstate::kModel);
    // The model was chosen through the logic, so the widgets must be synchronised and repainted,
    // or the second picture would look like the first.
    f->syncControls();
    QApplication::processEvents();
    ASSERT_TRUE(f->grab().save(out + QStringLiteral("/planned-editor-new-model.png")));
    f->reject();
    delete f;
}

} } // namespace ORV_FILE_NS
