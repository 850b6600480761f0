// The fertiliser editor and the rewrite of costs and copper into the
// recorded treatments, for fertilisers and products; and the editor's run
// under the editor contract.
#include "EditorContract.h"
#include "EngineWords.h"
#include "ProductsFixture.h"

#include "products/editors/FitoColturaLogic.h"
#include "products/editors/Fertilizzanti.h"
#include "products/registry/Rewrite.h"
#include "toolkit/editors/FormOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

namespace {

using E = StockEstate;

// Answers the date dialogs with their proposed dates (or the queued texts)
// and records what they proposed.
class DatePrompter : public ScriptedPrompter {
public:
    QStringList asked;   // "title|label|proposed"
    // The proposal is recorded before the answer is chosen, so even a cancelled dialog leaves its
    // proposed date in `asked`.
    std::optional<QString> askText(const QString& title, const QString& label, bool, const QString& initial) override {
        asked << title + QLatin1Char('|') + label + QLatin1Char('|') + initial;
        // Queued texts are used up in order, one per dialog, so the first answers the start date
        // and the second the end date. A queued nullopt is handed back as it is and plays a
        // cancelled dialog. With the queue empty the proposal is accepted, which is why most tests
        // queue just the yes/no answers.
        if (!texts.isEmpty())
            return texts.takeFirst();
        return initial;
    }
};

// Shared ground for the tests: account 100 with one fertiliser and one product in use, both with
// recorded and planned treatments in 2023 and 2024. The tests drive the editor's enter and leave
// handlers by hand and then compare the treatments as text, on the working connection or on a
// second one.
class FertiliserTest : public ProductsTest {
protected:
    void SetUp() override {
        ProductsTest::SetUp();
        E::build(100);
        dates = std::make_shared<DatePrompter>();
        Prompter::install(dates);
        estate::Writer w(100);
        // Planned treatments of the fertiliser and of the product, this year and last.
        for (const auto& [col, id] : {std::pair{"FERTILIZZANTE", qint64(E::kFerti)}, std::pair{"FITOFARMACO", qint64(E::kFito)}}) {
            // Just the product's 2024 row gets a registration number. The 2023 one goes without,
            // so a copper rewrite by number must pass it over even when the date range takes it
            // in. The quantity 4 gives the planned totals checked later, such as 4 x 2,5 = 10,00.
            w.insert(QStringLiteral("TRATTAMENTI_PROG"), {{"DATA", QDate(2024, 6, 1)}, {col, id}, {"QTA_TOT", "4"},
                                                          {"FITO_NREG", QString::fromLatin1(col) == "FITOFARMACO" ? QVariant(E::kRegistration) : QVariant()}});
            w.insert(QStringLiteral("TRATTAMENTI_PROG"), {{"DATA", QDate(2023, 5, 1)}, {col, id}, {"QTA_TOT", "2"}});
        }
        // The copper rewrite of a product finds its treatments by registration number, so the
        // recorded ones need the number as well as the product's id.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI SET FITO_NREG = :N WHERE FITOFARMACO = :F"),
                        {{"N", E::kRegistration}, {"F", E::kFito}});
        // The starting values behind the expected figures: a cost of 2 that the tests change to
        // 2,5, VAT 22 for the cost with VAT, and a mark-up of 20, which turns a total of 15,00
        // into a price of 18,00.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE FERTILIZZANTI SET ALIVA = 22, COSTO = 2, DESCRIZIONE = 'CONCIME', "
                                                     "TIPO_FERTILIZZANTE = 'FOGLIARE', CON_ATOMIZZATORE = 'TRUE', "
                                                     "PERC_RICARICO = 20, DOSE_HA_MAX = 3 WHERE ID = :I"),
                        {{"I", E::kFerti}});
    }
    // The treatments of a product column as "date:unit cost/total/price/copper", as another connection sees them.
    static QStringList rows(const char* table, const char* column, qint64 id, DbRole role = DbRole::MainAux) {
        // The role decides what is seen. MainAux, the default, shows what has been committed; Main
        // also shows what the open editor has written in its own transaction. Comparing the two
        // tells a pending rewrite from a kept one.
        QStringList out;
        const bool price = QLatin1String(table) == QLatin1String("TRATTAMENTI");
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // the id alone is bound. The price is read for TRATTAMENTI; for the planned table a NULL
        // takes its place, so the column positions stay the same and the price prints as "-".
        QSqlQuery q = MDBData().read(role, QStringLiteral("SELECT DATA, COSTO_FITO_UM, COSTO_TOTALE, %1, GR_RAME FROM %2 "
                                                          "WHERE ACCOUNT = 100 AND %3 = :I ORDER BY DATA")
                                               .arg(price ? QStringLiteral("PREZZO_TOTALE") : QStringLiteral("NULL"),
                                                    QString::fromLatin1(table), QString::fromLatin1(column)),
                                     {{"I", id}});
        // A null prints as "-" and a zero as "0.00", so a cleared value cannot pass for a zero
        // one.
        auto n = [&](int c) { return q.value(c).isNull() ? QStringLiteral("-") : Decimal::fromVariant(q.value(c)).toString(2); };
        while (q.next())
            out << q.value(0).toDate().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(':') + n(1) + QLatin1Char('/') +
                       n(2) + QLatin1Char('/') + n(3) + QLatin1Char('/') + n(4);
        return out;
    }
    // Cost, cost with VAT and VAT rate in one string, such as "2.5000 3.0500 22.00". A NULL joined
    // with || makes the whole result NULL, hence the COALESCE on the cost with VAT, which may not
    // be filled yet.
    static QString fertiliserCosts(DbRole role = DbRole::MainAux) {
        return MDBData()
            .scalar(role, QStringLiteral("SELECT CAST(COSTO AS VARCHAR(20)) || ' ' || COALESCE(CAST(COSTO_CON_IVA AS VARCHAR(20)), '-') "
                                         "|| ' ' || CAST(ALIVA AS VARCHAR(20)) FROM FERTILIZZANTI WHERE ID = :I"),
                    {{"I", E::kFerti}})
            .toString();
    }
    // Mode and id are set before show(), because the tests read the loaded fields as soon as this
    // returns.
    std::unique_ptr<TfrmFertilizzanti> open(const char* mode, qint64 id = 0) {
        auto f = std::make_unique<TfrmFertilizzanti>(nullptr);
        f->frmSTATO = QString::fromLatin1(mode);
        f->fertilizzanteID = id;
        // The unique_ptr owns the form. If Qt deleted it on closing, the later isVisible() checks
        // would read freed memory and the pointer would delete it a second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // Real key presses pass through the field's own input handling, which setText() would bypass:
    // that is how "12.5" becomes "12,5" and "x30" becomes "30". No focus moves here, so the tests
    // call the leave handlers themselves.
    static void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Shared with the installed Prompter, so a test can queue answers and read back the questions
    // while an editor is using it.
    std::shared_ptr<DatePrompter> dates;
};

TEST_F(FertiliserTest, ANewFertiliserStartsWithItsDefaults) {
    auto f = open("INSERIMENTO");
    EXPECT_TRUE(f->tsBio->isChecked());
    EXPECT_TRUE(f->imgBio->isVisible());
    EXPECT_TRUE(f->tsConAto->isChecked());
    EXPECT_EQ(f->ePercRicarico->text(), "0");
    EXPECT_EQ(f->cbIva->currentText(), "10");
    EXPECT_EQ(f->eGiacenzaIniziale->text(), "0,00");
    EXPECT_EQ(f->eNPK->text(), "0 - 0 - 0");
    // The picture follows the switch: it was visible with the default on, and one click hides it.
    f->tsBio->click();
    EXPECT_FALSE(f->imgBio->isVisible());
    QTest::keyClicks(f->eDescrizione, "concime fogliare");
    EXPECT_EQ(f->eDescrizione->text(), "CONCIME FOGLIARE");
}

// Each nutrient per unit is its percentage divided by 100 and shown with two decimals: 12,5 gives
// 0,125, shown as 0,13, and 30 gives 0,30. An emptied percentage counts as 0, both in the
// composition and in the quantity.
TEST_F(FertiliserTest, PercentagesGiveTheCompositionAndTheNutrientsPerUnit) {
    auto f = open("INSERIMENTO");
    type(f->N_Perc, "12.5");
    EXPECT_EQ(f->N_Perc->text(), "12,5");
    f->P_Perc->clear();
    type(f->K_Perc, "x30");
    EXPECT_EQ(f->K_Perc->text(), "30");
    f->percentageLeft();
    EXPECT_EQ(f->eNPK->text(), "12,5 - 0 - 30");
    EXPECT_EQ(f->N_Qta->text(), "0,13");
    EXPECT_EQ(f->P_Qta->text(), "0,00");
    EXPECT_EQ(f->K_Qta->text(), "0,30");
    EXPECT_EQ(FertilizzantiLogic::npkText("", "", ""), "0 - 0 - 0");
    // Text that is not a number gives a zero quantity instead of an error.
    EXPECT_EQ(FertilizzantiLogic::perUnit("abc"), Decimal());
}

TEST_F(FertiliserTest, TheVatComboShowsTheRecordsRateAndTheCostWithVatFollows) {
    struct Case {
        const char* name;
        QVariant aliva;
        const char* item;
    };
    // A whole rate is matched to the combo's two-digit items, so 4 becomes "04". A record with no
    // rate falls back to 10, and a rate such as 5.5 is shown with two decimals as "5,50".
    for (const Case& c : {Case{"22", "22", "22"}, Case{"4", "4", "04"}, Case{"none", QVariant(), "10"},
                          Case{"a rate of its own", "5.5", "5,50"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FertilizzantiLogic::vatItem(c.aliva), c.item);
    }
    // The stored rate of 22 selects the item; then 10 x 1,22 = 12,20, and after the change to "04"
    // 10 x 1,04 = 10,40. An empty cost gives an empty cost with VAT, not 0,00.
    auto f = open("MODIFICA", E::kFerti);
    EXPECT_EQ(f->cbIva->currentText(), "22");
    type(f->ePrezzo, "10");
    f->vatLeft();
    EXPECT_EQ(f->eCostoeIva->text(), "12,20");
    f->cbIva->setCurrentText("04");
    f->vatLeft();
    EXPECT_EQ(f->eCostoeIva->text(), "10,40");
    EXPECT_EQ(costWithVat("", "22"), "");
}

// The refused confirmation must leave the form usable: the same instance is completed and
// confirmed afterwards. The maximum dose is typed first, so the message can be compared whole with
// just the three missing fields in it.
TEST_F(FertiliserTest, ConfirmingWithNameTypeAndUnitEmptyListsThemAndStaysOpen) {
    auto f = open("INSERIMENTO");
    type(f->eDoseMaxHA, "2");
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dates->lastMessage(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"
                                    "- Tipo Fertilizzante\r\n- Unità di misura\r\n");
    type(f->eDescrizione, "NUOVO");
    f->cbTipo->setCurrentText("SPAGLIO");
    f->cbUM->setCurrentText("KG");
    f->btConferma->click();
    EXPECT_FALSE(f->isVisible());
    // The test typed none of these values, so they show that the defaults on screen reach the
    // record: composition, both flags, VAT 10 and an initial stock of 0.
    EXPECT_EQ(scalar("SELECT COMPOSIZIONE_NPK || '|' || BIO_CONSENTITO || '|' || CON_ATOMIZZATORE || '|' || "
                     "CAST(ALIVA AS INTEGER) || '|' || CAST(GIACENZA_INIZIALE AS INTEGER) FROM FERTILIZZANTI "
                     "WHERE DESCRIZIONE = 'NUOVO'")
                  .toString(),
              "0 - 0 - 0|TRUE|TRUE|10|0");
}

// A "no" keeps the editor open with its question asked once; the second click asks again and a
// "yes" closes it. Hence two questions in all.
TEST_F(FertiliserTest, AnnullaAsksAboutTheFertiliser) {
    auto f = open("INSERIMENTO");
    type(f->eDescrizione, "X");
    dates->answers = {false};
    f->btAnnulla->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dates->questions.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate al FERTILIZZANTE?");
    dates->answers = {true};
    f->btAnnulla->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(dates->questions.size(), 2);
}

// The question needs three things at once: an existing record, treatments that use it and a
// changed value. Each form below lacks one of them, and the prompter must end with no question
// recorded.
TEST_F(FertiliserTest, AnUnusedFertilisersOrAnUnchangedCostAsksNothing) {
    estate::Writer w(100);
    const qint64 unused = estate::products::fertiliser(w, "NUOVO", "1 - 1 - 1", {{"COSTO", "3"}});
    auto f = open("MODIFICA", unused);
    // costEntered() remembers the value and costLeft() compares with it, so the calls go in pairs
    // around the typing, as focus entering and leaving the field would make them.
    f->costEntered();
    type(f->ePrezzo, "4");
    f->costLeft();
    auto g = open("MODIFICA", E::kFerti);
    g->costEntered();
    g->costLeft();                // left without a change
    g->costEntered();
    type(g->ePercRicarico, "50");
    g->costLeft();                // only the mark-up changed
    auto h = open("INSERIMENTO");
    h->copperEntered();
    type(h->eGrX100MLProd, "3");
    h->copperLeft();              // a new fertiliser
    EXPECT_TRUE(dates->questions.isEmpty()) << dates->questions.join("; ").toStdString();
}

// The cost rewrite stays in the editor's unit: nothing shows elsewhere until
// "Conferma", which keeps it; "Annulla" undoes it.
TEST_F(FertiliserTest, TheCostRewriteGoesWithTheEditor) {
    // Read through the second connection before an editor opens, so these are the committed values
    // that must survive both the pending rewrite and the "Annulla".
    const QStringList treatments = rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti);
    const QStringList planned = rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti);
    const QString costs = fertiliserCosts();
    // "Annulla" has to run first. It leaves the data as they were, so the second round can start
    // from the same baseline; a confirmed rewrite would already have changed it.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Conferma" : "Annulla");
        // The first yes accepts the rewrite. In the "Annulla" round the second one answers the
        // question about dropping the changes.
        dates->answers = {true, true};
        dates->asked.clear();
        dates->messages.clear();
        auto f = open("MODIFICA", E::kFerti);
        f->costEntered();
        type(f->ePrezzo, "2,5");
        f->costLeft();
        EXPECT_EQ(dates->questions.value(0), "Hai Modificato il Prezzo del FERTILIZZANTE\r\n"
                                             "Vuoi modificare i valori dei TRATTAMENTI INSERITI ?");
        // The cost rewrite proposes the whole current year, so the treatments of 2023 stay as they
        // are in the results below.
        EXPECT_EQ(dates->asked, QStringList({"Modifica TRATTAMENTI|Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?|01/01/2024",
                                             "Modifica TRATTAMENTI|Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?|31/12/2024"}));
        // Inside the editor: rewritten, VAT 22 kept.
        EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti, DbRole::Main),
                  QStringList({"01/06/23:-/-/-/-", "10/04/24:2.50/15.00/18.00/-", "15/05/24:2.50/7.50/9.00/-"}));
        // The planned row of quantity 4 gets 4 x 2,5 = 10,00. On the recorded ones, 6 x 2,5 =
        // 15,00 and 3 x 2,5 = 7,50, and the 20 per cent mark-up gives prices of 18,00 and 9,00.
        EXPECT_EQ(rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti, DbRole::Main),
                  QStringList({"01/05/23:-/-/-/-", "01/06/24:2.50/10.00/-/-"}));
        // The fertiliser's own record is rewritten too: 2,5 x 1,22 = 3,05, with the rate itself
        // unchanged.
        EXPECT_EQ(fertiliserCosts(DbRole::Main), "2.5000 3.0500 22.00");
        EXPECT_TRUE(dates->messages.isEmpty()) << "no success before the commit";
        // Elsewhere: not yet.
        EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti), treatments);
        if (confirm) {
            f->btConferma->click();
            EXPECT_FALSE(f->isVisible());
            // The success message waits for the editor's commit, since an "Annulla" could still
            // have undone the rewrite.
            EXPECT_EQ(dates->lastMessage(), "Modifica eseguita correttamente");
            EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti),
                      QStringList({"01/06/23:-/-/-/-", "10/04/24:2.50/15.00/18.00/-", "15/05/24:2.50/7.50/9.00/-"}));
            EXPECT_EQ(fertiliserCosts(), "2.5000 3.0500 22.00");
        } else {
            f->btAnnulla->click();
            EXPECT_FALSE(f->isVisible());
            EXPECT_TRUE(dates->messages.isEmpty());
            EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti), treatments);
            EXPECT_EQ(rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti), planned);
            EXPECT_EQ(fertiliserCosts(), costs);
        }
    }
}

// The product editor offers the same rewrites when a product in use is
// changed, never while one is added.
TEST_F(FertiliserTest, TheProductEditorOffersTheRewritesOnlyInModifica) {
    FitoColturaLogic l;
    l.load();
    l.setValue(QStringLiteral("NUMERO_REGISTRAZIONE"), E::kRegistration);
    for (bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "INSERIMENTO" : "MODIFICA");
        l.inserting = inserting;
        dates->questions.clear();
        // One refusal for the cost question and one for the copper question. While inserting,
        // neither is asked.
        dates->answers = {false, false};
        l.rememberCost(QStringLiteral("2"));
        EXPECT_FALSE(l.costLeft(QStringLiteral("2"), QStringLiteral("22"), QString()));
        EXPECT_TRUE(dates->questions.isEmpty()) << "same cost";
        EXPECT_FALSE(l.costLeft(QStringLiteral("2,5"), QStringLiteral("22"), QString()));
        l.rememberCopper(QStringLiteral("1"));
        // Values are compared as numbers, not as text: "1" and "1,0" are the same copper and raise
        // no question, while "3" does.
        EXPECT_FALSE(l.copperLeft(QStringLiteral("1,0")));
        EXPECT_FALSE(l.copperLeft(QStringLiteral("3")));
        EXPECT_EQ(dates->questions, inserting ? QStringList() : QStringList({costQuestion(StockKind::Fito), copperQuestion()}));
    }
    // Accepted, the cost rewrite reaches the product's treatments.
    dates->questions.clear();
    dates->answers = {true};
    l.rememberCost(QStringLiteral("2"));
    // Here there is no form to hold the unit open, so runInUnit supplies one. By the time it
    // returns the unit has been committed: the success message is out and the second connection
    // sees 4 x 2,5 = 10,00.
    runInUnit([&] { EXPECT_TRUE(l.costLeft(QStringLiteral("2,5"), QStringLiteral("22"), QString())); });
    EXPECT_EQ(dates->lastMessage(), "Modifica eseguita correttamente");
    EXPECT_TRUE(rows("TRATTAMENTI_PROG", "FITOFARMACO", E::kFito).contains("01/06/24:2.50/10.00/-/-"))
        << rows("TRATTAMENTI_PROG", "FITOFARMACO", E::kFito).join(' ').toStdString();
}

TEST_F(FertiliserTest, AFailingSecondUpdateLeavesEverythingAsItWas) {
    // The division by zero makes any update of a TRATTAMENTI row fail, while the planned
    // treatments and the fertiliser's own record can still be updated. The rewrite therefore
    // breaks off part way and has to take back what it had already written.
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_FAIL_TRAT FOR TRATTAMENTI ACTIVE BEFORE UPDATE "
                                                 "POSITION 0 AS DECLARE X INTEGER; BEGIN X = 1 / 0; END"));
    auto f = open("MODIFICA", E::kFerti);
    // Read on the editor's own connection: the second one would show the old values even if half
    // of the rewrite were still pending there.
    const QStringList planned = rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti, DbRole::Main);
    const QString costs = fertiliserCosts(DbRole::Main);
    dates->answers = {true};
    f->costEntered();
    type(f->ePrezzo, "2,5");
    f->costLeft();
    EXPECT_TRUE(dates->lastMessage().startsWith("Errore modifica TRATTAMENTI\r\n")) << dates->lastMessage().toStdString();
    EXPECT_EQ(rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti, DbRole::Main), planned);
    EXPECT_EQ(fertiliserCosts(DbRole::Main), costs);
    // The copper rewrite is caught the same way.
    dates->answers = {true};
    // Called directly, while the editor is still open, so the failure must again undo just the
    // rewrite's own updates.
    EXPECT_FALSE(rewriteCopper(RewriteTarget::fertiliser(E::kFerti), "3"));
    EXPECT_TRUE(dates->lastMessage().startsWith("Errore modifica TRATTAMENTI\r\n"));
    EXPECT_EQ(rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti, DbRole::Main), planned);
}

TEST_F(FertiliserTest, TheCopperRewriteSetsOrClearsTheGramsInTheRange) {
    auto f = open("MODIFICA", E::kFerti);
    dates->answers = {true};
    f->copperEntered();
    type(f->eGrX100MLProd, "2.5");
    EXPECT_EQ(f->eGrX100MLProd->text(), "2,5");
    f->copperLeft();
    EXPECT_EQ(dates->questions.value(0), "Hai Modificato il campo GRAMMI RAME X 100 ML\r\nVuoi modificare anche i "
                                         "TRATTAMENTI \r\n e i TRATTAMENTI PROGRAMMATI già INSERITI ?");
    // The proposed copper range is shorter than the year proposed for costs: it starts on the
    // first day of the previous month. The planned treatment of 1 June lies beyond its end.
    EXPECT_EQ(dates->asked, QStringList({"Modifica |Da che Data Vuoi Aggiornare i valori già INSERITI ?|01/04/2024",
                                         "Modifica |Fino a che Data Vuoi Aggiornare i valori già INSERITI ?|15/05/2024"}));
    // 10/04 (6 kg) and 15/05 (3 kg) are in the range; 6 x 2,5 x 10 = 150 g.
    EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti, DbRole::Main),
              QStringList({"01/06/23:-/-/-/-", "10/04/24:-/-/-/150.00", "15/05/24:-/-/-/75.00"}));
    dates->answers = {true};
    // Typed dates may leave out the leading zero or shorten the year. This range covers all of
    // 2024, so it also takes in the planned treatment of 1 June.
    dates->texts = {QStringLiteral("1/1/2024"), QStringLiteral("31/12/24")};
    f->copperEntered();
    // An emptied field clears the grams to null, shown as "-", instead of writing 0.
    f->eGrX100MLProd->clear();
    f->copperLeft();
    EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti, DbRole::Main),
              QStringList({"01/06/23:-/-/-/-", "10/04/24:-/-/-/-", "15/05/24:-/-/-/-"}));
    EXPECT_EQ(rows("TRATTAMENTI_PROG", "FERTILIZZANTE", E::kFerti, DbRole::Main),
              QStringList({"01/05/23:-/-/-/-", "01/06/24:-/-/-/-"}));
}

TEST_F(FertiliserTest, TheDateDialogsRefuseWhatIsNotADate) {
    struct Case {
        const char* name;
        QList<std::optional<QString>> texts;
        const char* message;
    };
    // The second case gives a valid start, so it is the end date that gets refused. The cancelled
    // one must stop without a message, hence the null.
    const QList<Case> cases = {
        {"no such day", {QStringLiteral("31/02/2024")}, "Data NON VALIDA 31/02/2024"},
        {"not a date", {QStringLiteral("01/01/2024"), QStringLiteral("domani")}, "Data NON VALIDA domani"},
        {"cancelled", {std::optional<QString>()}, nullptr},
    };
    const QStringList before = rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dates->messages.clear();
        dates->answers = {true};
        dates->texts = c.texts;
        // The yes/no question is accepted in each case, so it is the dates alone that stop the
        // rewrite, before a treatment is touched.
        EXPECT_FALSE(rewriteCost(RewriteTarget::fertiliser(E::kFerti), {"9", "22", "0"}));
        EXPECT_EQ(dates->lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_EQ(rows("TRATTAMENTI", "FERTILIZZANTE", E::kFerti), before);
    }
    // In January the copper range starts on 1 December of the year before.
    Clock::set(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    dates->answers = {true};
    dates->asked.clear();
    // Cancelling the first dialog is enough, as its proposed start has been recorded by then.
    dates->texts = {std::optional<QString>()};
    EXPECT_FALSE(rewriteCopper(RewriteTarget::fertiliser(E::kFerti), "1"));
    EXPECT_TRUE(dates->asked.value(0).endsWith("|01/12/2023"));
}

// The same routine rewrites a product: costs by its id, copper by its
// registration number; outside an editor it commits by itself.
TEST_F(FertiliserTest, TheProductPathUsesTheIdForCostsAndTheNumberForCopper) {
    // The target carries both keys, the id and the registration number looked up from it. An id
    // with no product throws instead of giving a target that matches nothing.
    const RewriteTarget t = RewriteTarget::product(E::kFito);
    EXPECT_EQ(t.registration, E::kRegistration);
    EXPECT_THROW(RewriteTarget::product(424242), StockError);
    // The same change of cost is offered for an existing product, but not while inserting, nor for
    // a target whose registration number is 0.
    EXPECT_TRUE(costRewriteOffered(t, false, "9,8", "9,9"));
    EXPECT_FALSE(costRewriteOffered(t, true, "9,8", "9,9"));
    EXPECT_FALSE(costRewriteOffered(RewriteTarget{StockKind::Fito, E::kFito, 0}, false, "9,8", "9,9"));
    dates->answers = {true, true};
    // With no mark-up the price equals the total: 6 x 10 = 60,00 and 3 x 10 = 30,00. Cost with VAT
    // is 10 x 1,22 = 12,20. The rows are read through the second connection, so they show that the
    // rewrite has committed.
    EXPECT_TRUE(rewriteCost(t, {"10", "22", ""}));
    EXPECT_EQ(dates->questions.value(0), "Hai Modificato il Prezzo del FITOFARMACO\r\n"
                                         "Vuoi modificare i valori dei TRATTAMENTI INSERITI ?");
    EXPECT_EQ(dates->lastMessage(), "Modifica eseguita correttamente");
    EXPECT_EQ(rows("TRATTAMENTI", "FITOFARMACO", E::kFito),
              QStringList({"01/06/23:-/-/-/-", "10/04/24:10.00/60.00/60.00/-", "15/05/24:10.00/30.00/30.00/-"}));
    EXPECT_EQ(scalar("SELECT CAST(COSTO AS VARCHAR(20)) || ' ' || CAST(COSTO_CON_IVA AS VARCHAR(20)) FROM FITOFARMACI "
                     "WHERE ID = :I", {{"I", E::kFito}}).toString(),
              "10.0000 12.2000");
    // The range now reaches back to 2023. Grams are quantity x 1,5 x 10, so the quantities 6 and 3
    // give 90 and 45, and the planned 4 gives 60. The costs written before must stay as they are.
    dates->texts = {QStringLiteral("01/01/2023"), QStringLiteral("31/12/2024")};
    EXPECT_TRUE(rewriteCopper(t, "1,5"));
    EXPECT_EQ(rows("TRATTAMENTI_PROG", "FITOFARMACO", E::kFito),
              QStringList({"01/05/23:-/-/-/-", "01/06/24:10.00/40.00/-/60.00"}));   // copper: only the row with its number
    EXPECT_EQ(rows("TRATTAMENTI", "FITOFARMACO", E::kFito),
              QStringList({"01/06/23:-/-/-/105.00", "10/04/24:10.00/60.00/60.00/90.00", "15/05/24:10.00/30.00/30.00/45.00"}));
}

// A cost whose totals on a treatment of the range no column (nor the
// engine's working out) can hold is refused naming the cost field, in
// Italian, before anything is written; a cost that fits is written.
TEST_F(FertiliserTest, ACostWhoseTreatmentTotalsCannotBeKeptIsRefusedAtTheCost) {
    const RewriteTarget t = RewriteTarget::product(E::kFito);
    // The large quantity makes the total overflow, not the cost alone: 100000 x 99999999999 is
    // close to 10 to the 16th. With a cost of 10 the same row comes to 1000000.00, which fits.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI SET QTA_TOT = 100000 WHERE FITOFARMACO = :F "
                                                 "AND DATA = '2024-04-10'"),
                    {{QStringLiteral("F"), E::kFito}});
    const QStringList treatments = rows("TRATTAMENTI", "FITOFARMACO", E::kFito);
    const QStringList planned = rows("TRATTAMENTI_PROG", "FITOFARMACO", E::kFito);
    const QVariant cost = scalar("SELECT COSTO FROM FITOFARMACI WHERE ID = :I", {{"I", E::kFito}});
    dates->messages.clear();
    dates->answers = {true};
    // The fourth value is the caption of the cost field, which comes back between the quotes of
    // the message so that the user knows which field to correct.
    EXPECT_FALSE(rewriteCost(t, {"99999999999", "22", "", "Costo € al L"}));
    EXPECT_TRUE(dates->lastMessage().startsWith(QStringLiteral("Numero troppo grande in «Costo € al L»: il costo totale")))
        << dates->lastMessage().toStdString();
    EXPECT_TRUE(engineSpoken(dates->messages).isEmpty()) << dates->messages.join(" | ").toStdString();
    EXPECT_EQ(rows("TRATTAMENTI", "FITOFARMACO", E::kFito), treatments);
    EXPECT_EQ(rows("TRATTAMENTI_PROG", "FITOFARMACO", E::kFito), planned);
    EXPECT_EQ(scalar("SELECT COSTO FROM FITOFARMACI WHERE ID = :I", {{"I", E::kFito}}), cost);
    // The control: a cost whose totals fit.
    dates->answers = {true};
    EXPECT_TRUE(rewriteCost(t, {"10", "22", ""})) << dates->lastMessage().toStdString();
    EXPECT_TRUE(rows("TRATTAMENTI", "FITOFARMACO", E::kFito).contains("10/04/24:10.00/1000000.00/1000000.00/-"))
        << rows("TRATTAMENTI", "FITOFARMACO", E::kFito).join(' ').toStdString();
}

// An editor opened inside another one works under its savepoint: its
// confirmation stays with the outer unit.
TEST_F(FertiliserTest, InsideAnotherEditorItConfirmsIntoTheOuterUnit) {
    // Counts on the second connection, so a row still pending in the outer unit is not counted.
    auto count = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM FERTILIZZANTI WHERE DESCRIZIONE = 'DENTRO'"))
            .toInt();
    };
    {
        UnitOfWork outer;
        auto f = open("INSERIMENTO");
        type(f->eDescrizione, "DENTRO");
        f->cbTipo->setCurrentText("ALTRO");
        f->cbUM->setCurrentText("LT");
        type(f->eDoseMaxHA, "1");
        f->btConferma->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(count(), 0);
        // The editor has closed after its confirmation, yet the transaction is still open: the
        // final word belongs to the outer unit, whose rollback removes the new fertiliser.
        EXPECT_TRUE(MDBData().inTransaction(DbRole::Main));
        outer.rollback();
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(FertiliserTest, TheAreaOpensTheEditor) {
    AreaRegistry areas;
    registerProductsArea(areas);
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(kFertiliserOpener)));
}

} // namespace

// Gives the shared editor contract what it needs to run this editor: the rows to start from, how
// to open and fill the form, and how to read what was saved. The contract calls these functions;
// nothing is checked here.
ORV_EDITOR_CONTRACT(fertiliser) {
    EditorCase c;
    c.name = QStringLiteral("TfrmFertilizzanti");
    c.prepare = [] {
        // The contract's installation is not upgraded: the copper per 100 ml
        // comes with an upgrade step.
        MDBData().write(DbRole::Main,
                        QStringLiteral("ALTER TABLE FERTILIZZANTI ADD GRAMMI_RAME_PER_100ML_PRODOTTO DECIMAL(5,2)"));
        // Rows of another account, marked so that they can be recognised if they turn up in this
        // account's editor.
        insertRow(QStringLiteral("FERTILIZZANTI"), {{"ID", 2901}, {"ACCOUNT", kOtherAccount},
                                                    {"DESCRIZIONE", kOtherAccountMark}, {"COMPOSIZIONE_NPK", "1 - 1 - 1"},
                                                    {"PRODUTTORE", kOtherAccountMark}});
        insertRow(QStringLiteral("ANACLIFOR"), {{"ID", 2902}, {"ACCOUNT", kOtherAccount}, {"CODICE", "X"},
                                                {"DENOMINAZIONE", kOtherAccountMark}, {"TIPO", "FORNITORE"}});
        // The supplier of account 100 that the fill step picks by its id, 1902; it has to exist
        // before the editor opens.
        insertRow(QStringLiteral("ANACLIFOR"), {{"ID", 1902}, {"ACCOUNT", 100}, {"CODICE", "F"},
                                                {"DENOMINAZIONE", "Consorzio Agrario"}, {"TIPO", "FORNITORE"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmFertilizzanti(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        // The cast holds because the open step above creates this very type.
        auto* f = static_cast<TfrmFertilizzanti*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("CONCIME PROVA"));
        f->cbTipo->setCurrentText(QStringLiteral("FOGLIARE"));
        f->cbUM->setCurrentText(QStringLiteral("KG"));
        QTest::keyClicks(f->eDoseMaxHA, QStringLiteral("2"));
        // findData() gives -1 for an id that is not in the list, which would leave the combo with
        // no supplier, so the id must match the row prepared above.
        f->cblFornitore->setCurrentIndex(f->cblFornitore->findData(1902));
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM FERTILIZZANTI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'CONCIME PROVA'"))
            .toInt();
    };
    // Ids and descriptions joined into one string, so that an added, removed or renamed row of the
    // other account changes the result.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM FERTILIZZANTI WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("FERTILIZZANTI");
    return c;
}

} } // namespace ORV_FILE_NS
