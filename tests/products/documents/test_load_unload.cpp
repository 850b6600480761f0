// The load and unload documents tab of the field notebook: the filters
// (fertiliser keys offset in the product lookup), lines without a party left
// out, the colours, a sent document refused, the delete of a whole document
// through the accounting register's delete, the price fill "MANCANTI"
// against "TUTTI" in exact decimals, and the stock ledger behind its switch.
#include "OrdersFixture.h"
#include "TenantCheck.h"

#include "estate/ContractorsEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/WorkforceEstate.h"
#include "products/documents/DocumentiCS.h"
#include "products/documents/DocumentiCSTab.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/RegisterView.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::products::docs;
using E = OrdersEstate;

namespace {

// Adds to the orders estate a product with no cost and a customer. The tests write documents with
// doc(), then run the code under test and read the result back through listed(), direct SQL or the
// tab's own grids.
class LoadUnloadTest : public OrdersTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: it makes the installation and connects account 100,
        // which the Writer below writes into.
        OrdersTest::SetUp();
        estate::Writer w(100);
        // COSTO is left out on purpose: this is the product whose lines the price fill must not
        // touch. No ID is given, so the key is taken from the return value.
        noCost = estate::products::phytoProduct(w, "NCO", 44446, "SENZA COSTO", "ZOLFO", {{"UM_FITO", "KG"}});
        customer = estate::registries::party(w, "CLI1", "Cantina Sociale", "Cantina", "CLI");
    }

    // A document of company A; one line per (column, id, qty, price).
    struct L {
        // Names both the column that receives the id and the kind of line: "FITO" for a product,
        // "FERTI" for a fertiliser.
        const char* column;
        qint64 id;
        const char* qty;
        // nullptr leaves PREZZO_ART out of the row, so the price is null; "0" stores a real zero.
        // The price fill test needs both.
        const char* price;
    };
    // Returns the internal number shared by all the lines written. The tests use it to find the
    // document again and to tie instalments, hours, works, treatments and events to it.
    QString doc(const QString& type, const QDate& day, qint64 party, const QList<L>& lines,
                const char* azione = "+ CARICO", estate::Row more = {}) {
        estate::Writer w(100);
        // Drawn once per call, before the loop: a number drawn for each line would make every line
        // a document of its own.
        const QString n = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        for (const L& l : lines) {
            // The counter grows with each line, not with each document: the first document of a
            // test with three lines gets 101, 102 and 103. Its lines therefore have only
            // NUMERO_DOC_INTERNO in common.
            estate::Row r{{l.column, l.id}, {"AZIONE", azione}, {"QUANTITA_ART", l.qty}, {"UM", "KG"},
                          {"NUMERO_DOC_INTERNO", n}, {"NR_DOC_FINALE", QString::number(++number)}};
            if (l.price)
                r.insert("PREZZO_ART", l.price);
            // Merged last, so a value in more replaces one set above under the same column name.
            for (auto it = more.begin(); it != more.end(); ++it)
                r.insert(it.key(), it.value());
            estate::accounting::documentLine(w, E::kCompanyA, type, number, day, party, r);
        }
        return n;
    }

    // Runs the same statement that the product code builds for a filter. linesSql fills binds as
    // it builds the text, so it must finish before rows() is called; as nested arguments the order
    // would not be guaranteed.
    QList<QVariantMap> listed(const DocFilter& f) {
        QVariantMap binds;
        const QString sql = linesSql(f, binds);
        return rows(sql, binds);
    }

    // The fixture's own loads of 10 January 2024 fall inside this range, so a test that lists the
    // year relies on the party rule, not on the dates, to keep them out.
    static DocFilter year2024() {
        DocFilter f;
        f.da = QDate(2024, 1, 1);
        f.a = QDate(2024, 12, 31);
        return f;
    }

    qint64 noCost = 0, customer = 0;
    // Starts well above the fixture's document numbers 1 and 2, so the lines written here do not
    // reuse them.
    int number = 100;
};

} // namespace

// Of the four documents, the one of 31 December 2023 misses the year by a day, which leaves three
// rows. Two of those are fertiliser lines, one is a product line and one is an invoice, and the
// cases below count on exactly that.
TEST_F(LoadUnloadTest, FiltersOffsetFertiliserKeysAndLeaveOutLinesWithoutParty) {
    TenantCheck check;
    doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier, {{"FITO", E::kFito, "10", "9"}});
    doc(QStringLiteral("DDT FOR"), {2024, 2, 2}, E::kSupplier, {{"FERTI", E::kFerti, "50", "1"}});
    doc(QStringLiteral("FATTURA"), {2024, 3, 1}, customer, {{"FERTI", E::kFerti, "5", "3"}}, "- SCARICO");
    doc(QStringLiteral("DDT FOR"), {2023, 12, 31}, E::kSupplier, {{"FITO", E::kFito, "1", "9"}});
    // The fixture's two loads have no supplier: never listed.
    struct Case {
        const char* name;
        // Zero means no product filter. A fertiliser is passed as its key plus kFertiOffset, so
        // that one number can stand for either kind without a clash between the two tables' keys.
        qint64 prodotto;
        const char* prodottoText;
        const char* kind;
        const char* tipo;
        int rows;
    } cases[] = {
        {"tutto l'anno", 0, "", "", "", 3},
        {"concime dalla ricerca", E::kFerti + kFertiOffset, "CONCIME TEST (FE)", "", "", 2},
        {"prodotto dalla ricerca", E::kFito, "RAMEICO TEST (FI)", "", "", 1},
        {"solo fertilizzanti", 0, "", "FERTI", "", 2},
        {"tipo documento", 0, "", "", "FATTURA", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each case, so that no condition is carried over from the one before.
        DocFilter f = year2024();
        f.prodotto = c.prodotto;
        f.prodottoText = QString::fromUtf8(c.prodottoText);
        f.kind = QString::fromLatin1(c.kind);
        f.tipoDoc = QString::fromLatin1(c.tipo);
        EXPECT_EQ(listed(f).size(), c.rows);
    }
    // The lookup offers the fertiliser under its offset key.
    bool found = false;
    // One entry has to match on both the offset key and the " (FE)" ending; two entries that each
    // match on one of them do not count.
    for (const QVariantMap& p : productLookup())
        found |= p.value(QStringLiteral("ID")).toLongLong() == E::kFerti + kFertiOffset &&
                 p.value(QStringLiteral("DESCRIZIONE")).toString().endsWith(QLatin1String(" (FE)"));
    EXPECT_TRUE(found);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// cellColour takes a field name and a function that reads the row, so plain maps are enough here
// and no document is written. The second row changes all four values, to show the other colour of
// each cell.
TEST_F(LoadUnloadTest, ColoursFollowActionTypeAndKind) {
    const QVariantMap row{{QStringLiteral("AZIONE"), QStringLiteral("+ CARICO")},
                          {QStringLiteral("TIPO_DOC"), QStringLiteral("DDT FOR")},
                          {QStringLiteral("TIPO"), QStringLiteral("FERTI")},
                          {QStringLiteral("COLORE"), QStringLiteral("clWindowText")}};
    // Reads the map by reference, and a column missing from it gives an invalid QVariant. NOME_AZ
    // is such a column: its colour can only come from the row's other values, white here and red
    // in the second row.
    const RowValues v = [&](const QString& f) { return row.value(f); };
    EXPECT_EQ(cellColour(QStringLiteral("AZIONE"), v), QColor(Qt::darkGreen));
    EXPECT_EQ(cellColour(QStringLiteral("TIPO_DOC"), v), QColor(Qt::red));
    EXPECT_EQ(cellColour(QStringLiteral("TIPO"), v), QColor(Qt::darkGreen));
    EXPECT_EQ(cellColour(QStringLiteral("NOME_AZ"), v), QColor(Qt::white));
    const QVariantMap sale{{QStringLiteral("AZIONE"), QStringLiteral("NON MOVIMENTA")},
                           {QStringLiteral("TIPO_DOC"), QStringLiteral("FATTURA")},
                           {QStringLiteral("TIPO"), QStringLiteral("FITO")},
                           {QStringLiteral("COLORE"), QStringLiteral("clRed")}};
    const RowValues s = [&](const QString& f) { return sale.value(f); };
    EXPECT_EQ(cellColour(QStringLiteral("AZIONE"), s), QColor(Qt::red));
    EXPECT_EQ(cellColour(QStringLiteral("TIPO_DOC"), s), QColor(Qt::darkGreen));
    EXPECT_EQ(cellColour(QStringLiteral("TIPO"), s), QColor(Qt::red));
    EXPECT_EQ(cellColour(QStringLiteral("NOME_AZ"), s), QColor(Qt::red));
}

// The year lists four lines: three of the document to delete and one of another that must survive.
// The instalment carries the same internal number and has to go with the document.
TEST_F(LoadUnloadTest, DeletingOneLineRemovesTheWholeDocumentInOneGo) {
    const QString n = doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier,
                          {{"FITO", E::kFito, "1", "9"}, {"FITO", E::kFitoNoVat, "2", "5"}, {"FERTI", E::kFerti, "3", "1"}});
    const QString other = doc(QStringLiteral("DDT FOR"), {2024, 2, 5}, E::kSupplier, {{"FITO", E::kFito, "4", "9"}});
    estate::Writer w(100);
    estate::accounting::instalment(w, E::kCompanyA, QStringLiteral("DDT FOR"), 1, {2024, 2, 1}, E::kSupplier,
                                   {2024, 3, 31}, QStringLiteral("20"), {{"NUMERO_DOC_INTERNO", n}});
    const QList<QVariantMap> lines = listed(year2024());
    ASSERT_EQ(lines.size(), 4);
    // Index 1 falls inside the three-line document whether the list runs up or down by date,
    // because the other document has a single line. The check below confirms it before anything is
    // deleted.
    const QVariantMap second = lines.at(1);
    ASSERT_EQ(second.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString(), n);
    // The refusal comes first, so the same row can show that answering no keeps all four lines and
    // that answering yes then removes three.
    prompter->answers = {false};
    EXPECT_FALSE(deleteDocument(second));
    // Only the start and the end of the question are compared; the part between them holds values
    // that depend on the document, such as its number.
    EXPECT_TRUE(prompter->questions.last().startsWith(
        QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO\r\n\r\n\tTipo   \tDDT FOR\r\n\tNumero ")));
    EXPECT_TRUE(prompter->questions.last().endsWith(
        QStringLiteral("\t - Scadenze\r\n\t - Importazione da Terzisti\r\n\t - Importazioni da APP\r\n")));
    EXPECT_EQ(listed(year2024()).size(), 4);
    prompter->answers = {true};
    EXPECT_TRUE(deleteDocument(second));
    const QList<QVariantMap> left = listed(year2024());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().value(QStringLiteral("NUMERO_DOC_INTERNO")).toString(), other);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                   {{QStringLiteral("N"), n}}).size(),
              0);
    // A line without an internal number deletes nothing.
    QVariantMap bare = left.first();
    // Taken from the document that is still there, so the missing number is the only difference
    // from a row that could be deleted.
    bare.remove(QStringLiteral("NUMERO_DOC_INTERNO"));
    EXPECT_FALSE(deleteDocument(bare));
}

// The hours, contractor works and treatment billed into the document and
// the app event imported into it are freed with it, in the same unit of
// work: a failure on any of them leaves the document and every link.
TEST_F(LoadUnloadTest, DeleteFreesTheDocumentsLinksInOneGoOrNothing) {
    const QDate day(2024, 2, 1);
    const QString n = doc(QStringLiteral("FATTURA"), day, customer, {{"FITO", E::kFito, "1", "9"}}, "- SCARICO");
    estate::Writer w(100);
    const qint64 work = estate::registries::workType(w, QStringLiteral("POT"), QStringLiteral("POTATURA"),
                                                     QStringLiteral("MANUALE"), false);
    const qint64 user = estate::registries::appUser(w, QStringLiteral("Mario"), QStringLiteral("mario@example.org"));
    // NDOC_INT_TER is written as an integer, while NUMERO_DOC_INTERNO in the documents and events
    // is written as text; both hold the same number.
    estate::workforce::hours(w, E::kCompanyA, 1, day, work, {{"NDOC_INT_TER", n.toLongLong()}});
    estate::contractors::work(w, E::kCompanyA, work, day, {{"NDOC_INT_TER", n.toLongLong()}});
    estate::notebook::treatmentRow(w, day, {{"NDOC_INT_TER", n.toLongLong()}});
    estate::monitoring::event(w, QDateTime(day, QTime(8, 0)), 900, user,
                              {{"NUMERO_DOC_INTERNO", n}, {"TP_IMPORTATO", "01.02.2024 08:00"}});
    // Counts, for each table, the rows that still carry the document's number, and queries again
    // at each call. It measures links, not rows: a treatment that survives with its link cleared
    // counts as 0, just like a deleted document line.
    const auto linked = [&] {
        QStringList out;
        for (auto [table, column] : {std::pair{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO"}, {"ORE_OPERATORI", "NDOC_INT_TER"},
                                     {"LAVORAZIONI", "NDOC_INT_TER"}, {"TRATTAMENTI", "NDOC_INT_TER"},
                                     {"EVENTO", "NUMERO_DOC_INTERNO"}})
            out << QString::fromLatin1(table) + QLatin1Char('=') +
                       QString::number(rows(QStringLiteral("SELECT 1 FROM %1 WHERE ACCOUNT = 100 AND %2 = :N")
                                                .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                                            {{QStringLiteral("N"), n}})
                                           .size());
        return out.join(QLatin1Char(' '));
    };
    const QString all = QStringLiteral("DOCUMENTI_GEST=1 ORE_OPERATORI=1 LAVORAZIONI=1 TRATTAMENTI=1 EVENTO=1");
    ASSERT_EQ(linked(), all);
    QVariantMap row;
    for (const QVariantMap& r : listed(year2024()))
        if (r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString() == n)
            row = r;
    ASSERT_FALSE(row.isEmpty());
    // The last link freed fails: nothing of the delete stays.
    MDBData().write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_NO_FREE 'no'"));
    // Firebird needs the exception to exist before a trigger can name it. The trigger fires on
    // update, not on delete, because a treatment is freed by changing its row, not by removing it.
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_NO_FREE_TRG FOR TRATTAMENTI ACTIVE BEFORE UPDATE "
                                                 "POSITION 0 AS BEGIN EXCEPTION GT_NO_FREE; END"));
    prompter->answers = {true};
    EXPECT_FALSE(deleteDocument(row));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore"))) << prompter->lastMessage().toStdString();
    // All five counts must be back at 1: the document line and the links handled before the
    // failure are restored by the rollback, not just the treatment.
    EXPECT_EQ(linked(), all);
    // With the trigger gone the same row is deleted again, which shows that the failed attempt
    // left nothing behind that blocks a second one.
    MDBData().write(DbRole::Main, QStringLiteral("DROP TRIGGER GT_NO_FREE_TRG"));
    prompter->answers = {true};
    EXPECT_TRUE(deleteDocument(row)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(linked(), QStringLiteral("DOCUMENTI_GEST=0 ORE_OPERATORI=0 LAVORAZIONI=0 TRATTAMENTI=0 EVENTO=0"));
}

TEST_F(LoadUnloadTest, SentDocumentCannotBeChangedOrDeleted) {
    doc(QStringLiteral("FATTURA"), {2024, 4, 1}, customer, {{"FITO", E::kFito, "1", "20"}}, "- SCARICO",
        {{"INVIATO_XML", QDateTime(QDate(2024, 4, 2), QTime(9, 0))}});
    // value(0) gives an empty map when nothing is listed, so the check below stops the test before
    // it tries to delete an empty row.
    const QVariantMap row = listed(year2024()).value(0);
    ASSERT_FALSE(row.isEmpty());
    // The answer is yes, so a refusal can only come from the document having been sent, not from
    // the user.
    prompter->answers = {true};
    EXPECT_FALSE(deleteDocument(row));
    EXPECT_EQ(prompter->lastMessage(), sentText());
    EXPECT_FALSE(openDocument(row, false, nullptr));
    EXPECT_EQ(listed(year2024()).size(), 1);
}

TEST_F(LoadUnloadTest, PriceFillMissingAgainstAllInExactDecimals) {
    const QString a = doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier,
                          {{"FITO", E::kFito, "3", nullptr},          // no price: filled
                           {"FITO", E::kFito, "2", "7.5"},            // a price: kept unless "TUTTI"
                           {"FITO", noCost, "4", "6"},                // no cost: keeps its price
                           {"FERTI", E::kFerti, "1.5", "0"}});        // zero price: filled
    const QString outside = doc(QStringLiteral("DDT FOR"), {2023, 6, 1}, E::kSupplier, {{"FITO", E::kFito, "1", nullptr}});
    // Finds one line by document, product and quantity. The quantity is needed because two lines
    // carry the same product, 3 and 2 of it. Fertilisers are looked up as FERTI + 100000, so 4702
    // becomes 104702.
    const auto line = [&](const QString& nDoc, qint64 fito, const char* qty) {
        return rows(QStringLiteral("SELECT PREZZO_ART, IMPORTO_ART, ALIQUOTA_IVA_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART, "
                                   "TOTALE_DOCUMENTO "
                                   "FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N AND "
                                   "COALESCE(FITO, FERTI + 100000) = :P AND QUANTITA_ART = :Q"),
                    {{QStringLiteral("N"), nDoc}, {QStringLiteral("P"), fito}, {QStringLiteral("Q"), QString::fromLatin1(qty)}})
            .value(0);
    };
    // Reads the amounts as Decimal, so that values such as 6.6 and 0.12 can be compared for
    // equality without a floating point tolerance.
    const auto dec = [](const QVariantMap& r, const char* f) { return Decimal::fromVariant(r.value(QString::fromLatin1(f))); };

    // The fixture's own two loads of the product, without a price, are filled too.
    EXPECT_EQ(fillPrices(false, {2024, 1, 1}, {2024, 12, 31}), 2 + 2);
    // Cost 10 times quantity 3 gives 30; VAT at 22 per cent is 6.6, and the two together make
    // 36.6.
    QVariantMap r = line(a, E::kFito, "3");
    EXPECT_EQ(dec(r, "PREZZO_ART"), D("10"));
    EXPECT_EQ(dec(r, "IMPORTO_ART"), D("30"));
    EXPECT_EQ(dec(r, "ALIQUOTA_IVA_ART"), D("22"));
    EXPECT_EQ(dec(r, "IMPOSTA_ART"), D("6.6"));
    EXPECT_EQ(dec(r, "IMPORTO_E_IMPOSTA_ART"), D("36.6"));
    EXPECT_EQ(dec(line(a, E::kFito, "2"), "PREZZO_ART"), D("7.5"));
    EXPECT_EQ(dec(line(a, noCost, "4"), "PREZZO_ART"), D("6"));
    // Cost 2 times 1.5 gives 3, and VAT at 4 per cent is 0.12, so 3.12 with tax. Added to the 36.6
    // above, the document's total is 39.72; the two kept lines add nothing to it, since they were
    // written with a price but no amount.
    r = line(a, E::kFerti + 100000, "1.5");
    EXPECT_EQ(dec(r, "IMPORTO_ART"), D("3"));
    EXPECT_EQ(dec(r, "IMPOSTA_ART"), D("0.12"));
    // The document's total covers every line of it.
    EXPECT_EQ(dec(r, "TOTALE_DOCUMENTO"), D("36.6") + D("3.12"));
    EXPECT_TRUE(line(outside, E::kFito, "1").value(QStringLiteral("PREZZO_ART")).isNull());

    // With true, lines that already have a price are filled too: the fixture's two loads and the
    // three lines here whose product has a cost. Lines filled by the first run are counted again,
    // although their price stays the same.
    EXPECT_EQ(fillPrices(true, {2024, 1, 1}, {2024, 12, 31}), 2 + 3);
    EXPECT_EQ(dec(line(a, E::kFito, "2"), "PREZZO_ART"), D("10"));
    EXPECT_EQ(dec(line(a, noCost, "4"), "PREZZO_ART"), D("6"));
}

// The dialogue asks for a confirmation, then for the two dates, and only then fills. Each step is
// stopped in turn and must give -1, which differs from 0, a run that finds nothing to fill.
TEST_F(LoadUnloadTest, PriceFillStopsOnNoCancelOrBadDate) {
    doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier, {{"FITO", E::kFito, "3", nullptr}});
    prompter->answers = {false};
    EXPECT_EQ(AggiornaPrezziDoc(QStringLiteral("MANCANTI")), -1);
    prompter->answers = {true};
    // An empty optional stands for a cancelled input box, here the one for the first date.
    prompter->texts = {std::nullopt};
    EXPECT_EQ(AggiornaPrezziDoc(QStringLiteral("MANCANTI")), -1);
    prompter->answers = {true};
    // The first date is valid and the second has month 13, so the message must quote the second
    // one.
    prompter->texts = {QStringLiteral("01/01/2024"), QStringLiteral("31/13/2024")};
    EXPECT_EQ(AggiornaPrezziDoc(QStringLiteral("TUTTI")), -1);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 31/13/2024"));
    // The fixture's loads have no party, so the supplier's only line is the one written above. Its
    // price must still be null after the three stopped runs.
    EXPECT_TRUE(rows(QStringLiteral("SELECT PREZZO_ART FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND CLI_FOR = :S"),
                     {{QStringLiteral("S"), E::kSupplier}})
                    .value(0)
                    .value(QStringLiteral("PREZZO_ART"))
                    .isNull());
    prompter->answers = {true};
    prompter->texts = {QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")};
    // The fixture's two unpriced loads and the one line of this test.
    EXPECT_EQ(AggiornaPrezziDoc(QStringLiteral("MANCANTI")), 2 + 1);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Allineamento prezzi Completato"));
}

TEST_F(LoadUnloadTest, LedgerOnlyWhileTheSwitchIsOn) {
    doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier, {{"FITO", E::kFito, "10", "9"}});
    products::DocumentiCSTab tab;
    // The tab is never shown on screen here, so its show handler is called by hand before the
    // filters are set.
    tab.onShow();
    tab.dtpDaDataDoc->setDate({2024, 1, 1});
    tab.dtpADataDoc->setDate({2024, 12, 31});
    tab.FiltraDoc();
    ASSERT_EQ(tab.dbgDoc->rowCount(), 1);
    tab.seAnnoDoc->setValue(2024);
    tab.dbgDoc->selectRow(0);
    // A line is selected and the year is set, so the switch being off is the only thing that keeps
    // the ledger empty.
    tab.VisualizzaMovMagFitoFertiCS();
    EXPECT_EQ(tab.dbgMoviMagDoc->rowCount(), 0);
    // Nothing else is called after this: turning the switch on must fill the ledger by itself for
    // the selected line.
    tab.tsVediMagDoc->setChecked(true);
    EXPECT_GT(tab.dbgMoviMagDoc->rowCount(), 0) << prompter->lastMessage().toStdString() << " row "
                                                << tab.dbgDoc->currentRow();
    bool load = false;
    // The ledger may hold other movements too, so it is enough that one row has a load in its
    // second column.
    for (int r = 0; r < tab.dbgMoviMagDoc->rowCount(); ++r)
        load |= tab.dbgMoviMagDoc->item(r, 1)->text().startsWith(QLatin1String("+ CARICO"));
    EXPECT_TRUE(load);
}

// A double click on a line previews the document's print; it opens no form.
TEST_F(LoadUnloadTest, ADoubleClickPrintsTheDocumentOnly) {
    doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier, {{"FITO", E::kFito, "10", "9"}});
    int forms = 0, prints = 0;
    AreaRegistry reg;   // the current registry while it lives
    // The comma expression counts the call and then returns 0 as the opener's result. Both openers
    // are registered, so a form opened by mistake would be counted and not go unnoticed.
    reg.addOpener(QString::fromLatin1(openers::kDocumentEntry), [&](const OpenRequest&) { return ++forms, 0; });
    reg.addOpener(QString::fromLatin1(openers::kPrintDocGest), [&](const OpenRequest&) { return ++prints, 0; });
    products::DocumentiCSTab tab;
    tab.onShow();
    tab.dtpDaDataDoc->setDate({2024, 1, 1});
    tab.dtpADataDoc->setDate({2024, 12, 31});
    tab.FiltraDoc();
    ASSERT_EQ(tab.dbgDoc->rowCount(), 1);
    tab.dbgDoc->selectRow(0);
    // Emits the view's signal directly, so no mouse event or visible window is needed.
    emit tab.dbgDoc->dbg->doubleClicked(tab.dbgDoc->dbg->model()->index(0, 0));
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(forms, 0);
}

// The tab with its ledger, written when ORV_PRODUCTS_SCREENSHOTS names a folder.
TEST_F(LoadUnloadTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_PRODUCTS_SCREENSHOTS");
    // Skipped before any document is written; an ordinary run has no folder set and leaves no
    // picture.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_PRODUCTS_SCREENSHOTS not set";
    doc(QStringLiteral("DDT FOR"), {2024, 2, 1}, E::kSupplier,
        {{"FITO", E::kFito, "10", "9"}, {"FERTI", E::kFerti, "50", "1.8"}});
    doc(QStringLiteral("FATTURA"), {2024, 4, 3}, customer, {{"FERTI", E::kFerti, "12", "3"}}, "- SCARICO");
    doc(QStringLiteral("DDT FOR"), {2024, 5, 6}, E::kSupplier, {{"FITO", E::kFitoNoVat, "20", "5"}});
    products::DocumentiCSTab tab;
    // A fixed size keeps pictures from different runs comparable.
    tab.resize(1340, 600);
    tab.show();
    tab.onShow();
    tab.dtpDaDataDoc->setDate({2024, 1, 1});
    tab.dtpADataDoc->setDate({2024, 12, 31});
    tab.FiltraDoc();
    tab.seAnnoDoc->setValue(2024);
    tab.dbgDoc->selectRow(0);
    // Turned on last, once the year and the line are chosen, since the ledger is filled for those.
    tab.tsVediMagDoc->setChecked(true);
    // Lets the pending layout and paint events run, so that the picture shows the filled grids.
    QCoreApplication::processEvents();
    // QPixmap::save does not create missing folders.
    QDir().mkpath(out);
    tab.grab().save(QDir(out).filePath(QStringLiteral("notebook-documenti-carico-scarico.png")));
}

} } // namespace ORV_FILE_NS
