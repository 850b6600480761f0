// The document entry form driven without a screen: the header (numbers,
// party, propagation, checks), the lines (amounts, packs, VAT, missing data,
// duplicates, stock action, master prices, unit guard, price lists), the
// preview, and the unit of work of confirm, cancel and further documents.
#include "EntryFixture.h"

#include "accounting/records/DocumentNumbering.h"
#include "data/RowConflict.h"
#include "estate/ContractorsEstate.h"
#include "estate/WorkforceEstate.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// ---- Header ---------------------------------------------------------------------------------

TEST_F(EntryTest, NumbersFollowTypeSeriesAndYear) {
    // One stored invoice with number 5 and no series is the starting point, so 6 is the next
    // number. Each change of series, year or type below has to give a new proposal without any
    // number being typed.
    document(QStringLiteral("FATTURA"), 5, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    DocumentEntryLogic l;
    l.open(accounting::kInserimento);
    EXPECT_EQ(l.header().azienda, kCompany) << "the account's only own company is chosen";
    l.setTipoDoc(QStringLiteral("FATTURA"));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("6"));
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("6"));
    l.setSessionale(QStringLiteral("A"));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("1")) << "series A has its own sequence";
    // The final number joins number and series: 1 and A give "1A", and with the series placed
    // first, "A1".
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("1A"));
    l.setSessionalePrima(true);
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("A1"));
    // The series is cleared before the date moves, so the 1 expected next comes from the new year
    // and not from series A, whose sequence also starts at 1.
    l.setSessionale(QString());
    l.setSessionalePrima(false);
    l.setDataDoc(QDate(2026, 1, 10));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("1")) << "next year starts again";
    // Switching to a supplier type empties the number proposed for the sales type, and stock
    // label, causale and price label change with it.
    l.setTipoDoc(QStringLiteral("FATTURA FOR"));
    EXPECT_TRUE(l.header().nDoc.isEmpty()) << "the supplier's number is typed";
    EXPECT_EQ(l.stockLabel(), QStringLiteral("+ CARICO MAG."));
    EXPECT_EQ(l.header().causale, 900);
    EXPECT_EQ(l.priceLabel(), QStringLiteral("Costo UM"));
}

// The expected term 901 and the 5% discount are the values SetUp() wrote on the customer. The
// discount reaches the line as Italian text, "5,00", because the line fields hold what a user
// would see and type.
TEST_F(EntryTest, PartyFillsPaymentTermAndDiscount) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    EXPECT_EQ(l.header().pagamento, 901);
    EXPECT_EQ(l.line.sconto, QStringLiteral("5,00"));
    EXPECT_TRUE(l.visibility().sconto);
    EXPECT_TRUE(l.partyInfo().contains(QStringLiteral("Indirizzo: Via Roma 3")));
    EXPECT_TRUE(l.partyInfo().contains(QStringLiteral("Codice SDI: KRRH6B9")));
    // Party 0 means none chosen. Term and discount have to go with the party, or the next one
    // would inherit its predecessor's conditions.
    l.setCliFor(0);
    EXPECT_TRUE(l.partyInfo().isEmpty());
    EXPECT_EQ(l.header().pagamento, 0);
    EXPECT_TRUE(l.line.sconto.isEmpty());
}

// Closing and confirming exclude each other: a document without lines can be closed, and the first
// stored line replaces that with cancel and confirm. Deleting goes by the row id taken from
// lines(), and the buttons must follow the deletion too.
TEST_F(EntryTest, ButtonsFollowTheLines) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    EXPECT_TRUE(l.visibility().chiudi);
    EXPECT_FALSE(l.visibility().conferma);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    EXPECT_FALSE(l.visibility().chiudi);
    EXPECT_TRUE(l.visibility().annulla);
    EXPECT_TRUE(l.visibility().conferma);
    l.deleteLine(l.lines().first().id);
    EXPECT_TRUE(l.lines().isEmpty());
    EXPECT_TRUE(l.visibility().chiudi) << "deleting the last line brings CHIUDI back";
}

// Header fields are repeated on each row of DOCUMENTI_GEST, so a header change made after lines
// exist has to rewrite them all. Two lines are stored to show that the change does not stop at the
// first or the last one.
TEST_F(EntryTest, HeaderChangesReachEveryLineAndDueDate) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    l.setNote(QStringLiteral("Consegna in cantina"));
    // The period is derived from the date: 2 April 2025 must also turn PERIODO_RIF into "APR
    // 2025".
    l.setDataDoc(QDate(2025, 4, 2));
    l.setPagamento(termine);
    // The loop would pass on an empty result; the two asserted add() calls above are what
    // guarantee rows to look at.
    for (const QVariantMap& r : docLines(l.nDocInterno)) {
        EXPECT_EQ(r.value(QStringLiteral("DATA_DOC")).toDate(), QDate(2025, 4, 2));
        EXPECT_EQ(r.value(QStringLiteral("PERIODO_RIF")).toString(), QStringLiteral("APR 2025"));
        EXPECT_EQ(r.value(QStringLiteral("NOTE")).toString(), QStringLiteral("Consegna in cantina"));
        EXPECT_EQ(r.value(QStringLiteral("PAGAMENTO")).toLongLong(), termine);
    }
    EXPECT_EQ(l.lbInsMod, QStringLiteral("MODIFICATA TESTA DOCUMENTO"));
}

// Numbers and dates must run in the same order within a series. Number 4 is moved to 1 February
// 2025, so number 5 cannot go back to 20 January: it would then be dated before the number it
// follows.
TEST_F(EntryTest, OpenedDocumentRefusesADateOutOfOrderAndKeepsItsLines) {
    const QString d4 = document(QStringLiteral("FATTURA"), 4, customer, {{QStringLiteral("A"), "1", "10", "22"}});
    const QString d5 = document(QStringLiteral("FATTURA"), 5, customer, {{QStringLiteral("B"), "1", "10", "22"}});
    estate::Writer(100).update(QStringLiteral("DOCUMENTI_GEST"), {{"DATA_DOC", QDate(2025, 2, 1)}},
                               QStringLiteral("NUMERO_DOC_INTERNO"), d4);
    DocumentEntryLogic l;
    ASSERT_TRUE(l.open(accounting::kModifica, d5));
    // The type is locked on a stored document, unlike on a new one.
    EXPECT_FALSE(l.tipoEnabled);
    EXPECT_FALSE(l.setDataDoc(QDate(2025, 1, 20)));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("DATA INCONGRUENTE"))) << prompter->lastMessage().toStdString();
    // The refusal has to leave the stored row alone as well as return false, so the date is read
    // back from the database.
    EXPECT_EQ(docLines(d5).first().value(QStringLiteral("DATA_DOC")).toDate(), kDay);
    l.discard();
}

// setDdtRif() answers whether the supplier's delivery note is already recorded. Note 31 is, so the
// warning text appears; 32 is not, and the label must fall back to its neutral "..." instead of
// keeping the former warning.
TEST_F(EntryTest, SupplierDeliveryNoteAlreadyRecordedWarns) {
    document(QStringLiteral("DDT FOR"), 31, supplier, {{QStringLiteral("Pali"), "10", "2", "22"}});
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    EXPECT_TRUE(l.setDdtRif(QStringLiteral("31")));
    EXPECT_EQ(l.lbOkkioMag, accounting::ddtAlreadyLoadedText(QStringLiteral("31")));
    EXPECT_FALSE(l.setDdtRif(QStringLiteral("32")));
    EXPECT_EQ(l.lbOkkioMag, QStringLiteral("..."));
}

// ---- Lines ----------------------------------------------------------------------------------

TEST_F(EntryTest, LineAmountsAndVatAreStoredExactly) {
    // One row of expectations per VAT choice, with amounts as text so that they reach Decimal
    // exactly. An empty exemption matches both a null and an empty column, since both read as an
    // empty string.
    struct Case {
        const char* name;
        const char* iva;
        const char* rate;
        const char* tax;
        const char* total;
        QVariant exemption;
    };
    // Both cases start from 10 pieces at 2,50 less 10%, which is 2,25 each and 22,50 together. At
    // 22% the tax is 4,95 and the total 27,45; exempt, rate and tax are 0 and the total stays
    // 22,50.
    const Case cases[] = {{"taxed", "22", "22", "4.95", "27.45", {}},
                          {"exempt", "ESENTE", "0", "0", "22.5", QStringLiteral("ESENTE")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
        l.chooseProduct(LineKind::Articolo, stockItem);
        l.line.qta = QStringLiteral("10");
        l.line.prezzo = QStringLiteral("2,50");
        // Replaces the 5% that came with the customer.
        l.line.sconto = QStringLiteral("10");
        l.line.iva = QString::fromLatin1(c.iva);
        l.recomputeAmount();
        // The form's fields show Italian text with a decimal comma, while the columns below are
        // compared as decimals.
        EXPECT_EQ(l.line.prezzoScontato, QStringLiteral("2,25"));
        EXPECT_EQ(l.line.importo, QStringLiteral("22,50"));
        ASSERT_TRUE(l.storeLine(accounting::kInserimento));
        const QVariantMap r = docLines(l.nDocInterno).first();
        // The row keeps the discounted price, 2.25, not the 2,50 that was typed; the discount
        // itself is stored beside it in PERC_SCONTO.
        EXPECT_EQ(dec(r.value(QStringLiteral("PREZZO_ART"))), dec("2.25"));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("22.50"));
        EXPECT_EQ(dec(r.value(QStringLiteral("ALIQUOTA_IVA_ART"))), dec(c.rate));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPOSTA_ART"))), dec(c.tax));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_E_IMPOSTA_ART"))), dec(c.total));
        EXPECT_EQ(r.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString(), c.exemption.toString());
        // The document total is repeated on the row. With a single line it equals that line's
        // total with tax.
        EXPECT_EQ(dec(r.value(QStringLiteral("TOTALE_DOCUMENTO"))), dec(c.total).rounded(2));
        EXPECT_EQ(dec(r.value(QStringLiteral("PERC_SCONTO"))), dec("10"));
        EXPECT_EQ(r.value(QStringLiteral("AZIONE")).toString(), QStringLiteral("- SCARICO"));
        EXPECT_EQ(r.value(QStringLiteral("DESCRIZIONE_ART")).toString(), QStringLiteral("Pali in castagno"));
        EXPECT_EQ(l.lbInsMod, QStringLiteral("Ultimo Articolo INSERITO Pali in castagno"));
        l.discard();
    }
}

// A pack line is typed as pack price, units per pack and number of packs, and recomputePacks()
// derives the rest: 30,00 / 12 = 2,5000 a unit, 3 x 12 = 36 units, 3 x 30,00 = 90,00. The unit
// price is shown with four decimals, quantity and amount with two.
TEST_F(EntryTest, PacksGiveUnitPriceQuantityAndAmount) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    l.chooseProduct(LineKind::Ferti, ferti);
    l.line.prezzoConf = QStringLiteral("30,00");
    l.line.confDa = QStringLiteral("12");
    l.line.nConf = QStringLiteral("3");
    l.recomputePacks();
    EXPECT_EQ(l.line.prezzo, QStringLiteral("2,5000"));
    EXPECT_EQ(l.line.qta, QStringLiteral("36,00"));
    // The amount as the line stores it: rounded once to the cent.
    EXPECT_EQ(l.line.importo, QStringLiteral("90,00"));
    ASSERT_TRUE(l.storeLine(accounting::kInserimento));
    const QVariantMap r = docLines(l.nDocInterno).first();
    // The quantity stored is in units, 36, not the 3 packs typed.
    EXPECT_EQ(dec(r.value(QStringLiteral("QUANTITA_ART"))), dec("36"));
    EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("90"));
    // A pack price that does not divide: 0,8333 a unit, and 36 units cost
    // 30,00 (not 29,9988).
    l.chooseProduct(LineKind::Ferti, ferti);
    l.line.prezzoConf = QStringLiteral("10,00");
    l.line.confDa = QStringLiteral("12");
    l.line.nConf = QStringLiteral("3");
    l.recomputePacks();
    EXPECT_EQ(l.line.prezzo, QStringLiteral("0,8333"));
    EXPECT_EQ(l.line.importo, QStringLiteral("30,00"));
}

// Runs incomplete lines through add() and checks both the message and the database. The delivery
// note case is the counterexample: the same blank price that stops an invoice line is accepted
// there.
TEST_F(EntryTest, MissingDataIsListedAndNothingStored) {
    struct Case {
        const char* name;
        const char* tipo;
        LineKind kind;
        const char* qta;
        const char* prezzo;
        const char* missing;   // empty: stored
    };
    const Case cases[] = {
        {"zero quantity", "FATTURA", LineKind::Articolo, "0", "3,00", "- Quantità"},
        {"empty price on a sale", "FATTURA", LineKind::Articolo, "2", "", "- Prezzo"},
        {"empty price on a delivery note", "DDT", LineKind::Articolo, "2", "", ""},
        {"product bought without operator", "FATTURA FOR", LineKind::Fito, "2", "8,00", "- Operatore Abilitato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a message left by an earlier case cannot satisfy the check on this one.
        prompter->messages.clear();
        // The phytosanitary product is bought, so it needs the supplier; the other cases are sales
        // or deliveries to the customer.
        DocumentEntryLogic& l = start(QString::fromLatin1(c.tipo), c.kind == LineKind::Fito ? supplier : customer);
        const qint64 id = c.kind == LineKind::Fito ? fito : stockItem;
        // fromLatin1("") gives an empty string that is not null, so add() really blanks the price.
        // A null string would leave the item's proposed price in place and the line would not be
        // missing anything.
        const bool stored = add(c.kind, id, QString::fromUtf8(c.qta), QString::fromLatin1(c.prezzo));
        // Tests the first character: an empty text marks the case whose line must be stored.
        if (*c.missing) {
            EXPECT_FALSE(stored);
            EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.missing))) << prompter->lastMessage().toStdString();
            EXPECT_TRUE(docLines(l.nDocInterno).isEmpty());
        } else {
            EXPECT_TRUE(stored) << prompter->lastMessage().toStdString();
            EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
        }
        l.discard();
    }
}

// The counterpart of the missing operator case: the same product on the same type of document is
// stored once an operator has been chosen. It also follows the effect of the purchase on the
// product's own record.
TEST_F(EntryTest, ProductWithLicensedOperatorIsStored) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    const QStringList ops = l.operators();
    // Asserted rather than expected, because the next line indexes the second entry.
    ASSERT_EQ(ops.size(), 2);
    // The id is padded with zeros to four digits in front of the name, so an id of 7 would read
    // "0007-Luca Bianchi".
    EXPECT_EQ(ops[1], QStringLiteral("%1-Luca Bianchi").arg(operatore, 4, 10, QLatin1Char('0')));
    l.chooseProduct(LineKind::Fito, fito);
    l.chooseOperator(operatore);
    // The number comes from the operator's record that SetUp() wrote; the test types no licence
    // itself.
    EXPECT_EQ(l.licenceNumber, QStringLiteral("PA123"));
    l.line.qta = QStringLiteral("5");
    l.line.prezzo = QStringLiteral("9,00");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    const QVariantMap r = docLines(l.nDocInterno).first();
    EXPECT_EQ(r.value(QStringLiteral("OPERATORE")).toLongLong(), operatore);
    EXPECT_EQ(r.value(QStringLiteral("AZIONE")).toString(), QStringLiteral("NON MOVIMENTA"))
        << "a product on an invoice moves no stock unless ticked";
    // The product's cost follows the purchase: unit cost, and unit cost with VAT.
    const QVariantMap p = rows(QStringLiteral("SELECT COSTO, COSTO_CON_IVA FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                               {{QStringLiteral("ID"), fito}})
                              .first();
    // The seeded cost was 8.00. The line at 9,00 replaces it, and with 22% VAT the second column
    // becomes 9.00 x 1.22 = 10.98.
    EXPECT_EQ(dec(p.value(QStringLiteral("COSTO"))), dec("9"));
    EXPECT_EQ(dec(p.value(QStringLiteral("COSTO_CON_IVA"))), dec("10.98"));
}

// A second line with the same item is allowed but needs a yes. The scripted answer has to be
// queued before the add() that triggers the question; the first add() asks for none.
TEST_F(EntryTest, SameItemTwiceAsksFirst) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    prompter->answers = {false};
    EXPECT_FALSE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("L'ARTICOLO Pali in castagno")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi INSERIRLO COMUNQUE ?")));
    // After a no the document still has its one row. After a yes it has two: the quantities are
    // not merged into the existing line.
    EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
    prompter->answers = {true};
    EXPECT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    EXPECT_EQ(docLines(l.nDocInterno).size(), 2);
}

// Storing a line also updates the item's record, but just for stock items. A purchase moves COSTO
// and a sale moves PREZZO; plainItem keeps its seeded 30.00 and 40.00 although 25,00 and 45,00 are
// typed.
TEST_F(EntryTest, CostOrPriceOfTheItemFollowsTheLine) {
    struct Case {
        const char* name;
        const char* tipo;
        bool stock;
        const char* prezzo;
        // The column of ARTICOLI read back after the line is stored.
        const char* column;
        const char* expected;
    };
    const Case cases[] = {{"supplier invoice, stock item", "FATTURA FOR", true, "2,40", "COSTO", "2.40"},
                          {"sales invoice, stock item", "FATTURA", true, "3,50", "PREZZO", "3.50"},
                          {"sales invoice, no stock", "FATTURA", false, "45,00", "PREZZO", "40.00"},
                          {"supplier invoice, no stock", "FATTURA FOR", false, "25,00", "COSTO", "30.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEntryLogic& l = start(QString::fromLatin1(c.tipo), QString::fromLatin1(c.tipo).contains(QLatin1String("FOR")) ? supplier : customer);
        const qint64 id = c.stock ? stockItem : plainItem;
        l.chooseProduct(LineKind::Articolo, id);
        l.line.qta = QStringLiteral("1");
        l.line.prezzo = QString::fromLatin1(c.prezzo);
        // Keeps the customer's 5% out, so the price on the line is exactly the one typed.
        l.line.sconto = QStringLiteral("0");
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
        const QString col = QString::fromLatin1(c.column);
        // A column name cannot be bound as a parameter, so it is joined into the statement from
        // the literals in the table above; account and id stay bound.
        EXPECT_EQ(dec(rows(QStringLiteral("SELECT ") + col + QStringLiteral(" AS V FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                           {{QStringLiteral("ID"), id}})
                          .first()
                          .value(QStringLiteral("V"))),
                  dec(c.expected));
        l.discard();
    }
}

// AZIONE results from the document type together with the stock box. The type gives the direction,
// out for a sale and in for a purchase, while an unticked box or a pro-forma gives "NON MOVIMENTA"
// even for an item with stock enabled.
TEST_F(EntryTest, StockActionByTypeAndBox) {
    struct Case {
        const char* name;
        const char* tipo;
        bool magazzino;
        const char* azione;
    };
    const Case cases[] = {{"sale ticked", "FATTURA", true, "- SCARICO"},
                          {"purchase ticked", "FATTURA FOR", true, "+ CARICO"},
                          {"sale unticked", "FATTURA", false, "NON MOVIMENTA"},
                          {"pro-forma ticked", "PROFORMA", true, "NON MOVIMENTA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tipo = QString::fromLatin1(c.tipo);
        DocumentEntryLogic& l = start(tipo, tipo.contains(QLatin1String("FOR")) ? supplier : customer);
        // A type that sets no causale gets one here, so the cases differ in type and box and not
        // in an incomplete header.
        if (l.header().causale <= 0)
            l.setCausale(901);
        l.chooseProduct(LineKind::Articolo, stockItem);
        // Set after choosing the product, because choosing puts its own value in the box. Quantity
        // and price are not typed: what the item proposes is enough for the line to be stored.
        l.line.magazzino = c.magazzino;
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
        EXPECT_EQ(docLines(l.nDocInterno).first().value(QStringLiteral("AZIONE")).toString(), QString::fromLatin1(c.azione));
        l.discard();
    }
}

// setUm() reports the refusal by its return value, leaves the recorded unit in the line and names
// that unit in the message. Checking the line as well matters, since a refused unit that stayed
// there could still be stored.
TEST_F(EntryTest, UnitOtherThanTheRecordedOneIsRefused) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.chooseProduct(LineKind::Articolo, stockItem);
    EXPECT_EQ(l.line.um, QStringLiteral("PZ"));
    EXPECT_FALSE(l.setUm(QStringLiteral("KG")));
    EXPECT_EQ(l.line.um, QStringLiteral("PZ"));
    EXPECT_EQ(prompter->lastMessage(), DocumentEntryLogic::unitGuardText(QStringLiteral("PZ")));
}

// An item recorded in a unit the list does not offer (the system item
// "MANODOPERA" in "ORE", the list has "ORA"): its unit is in the list and
// chosen with it, the line can be stored, and the refusal of another unit
// names the one expected.
TEST_F(EntryTest, TheItemsOwnUnitIsAlwaysOffered) {
    constexpr qint64 kManodopera = 905;
    // A precondition of the test: with another unit on this record the checks below would prove
    // nothing. The id is written out in the statement and must agree with kManodopera.
    ASSERT_EQ(rows(QStringLiteral("SELECT UM FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND ID = 905")).value(0).value(
                  QStringLiteral("UM")).toString().trimmed(),
              QStringLiteral("ORE"));
    // umChoices() is the fixed list, the same for any item; umList() is what the form offers for
    // the item in hand, and may hold one unit more.
    EXPECT_FALSE(DocumentEntryLogic::umChoices().contains(QStringLiteral("ORE")));
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.chooseProduct(LineKind::Articolo, kManodopera);
    EXPECT_EQ(l.line.um, QStringLiteral("ORE"));
    EXPECT_TRUE(l.umList().contains(QStringLiteral("ORE")));
    EXPECT_TRUE(l.umList().contains(QStringLiteral("ORA")));
    // Being in the list is not enough: "ORA" is offered, yet it is refused because the item is
    // recorded in "ORE".
    EXPECT_FALSE(l.setUm(QStringLiteral("ORA")));
    EXPECT_EQ(l.line.um, QStringLiteral("ORE"));
    EXPECT_TRUE(prompter->lastMessage().startsWith(
        QStringLiteral("L'UM registrata nell'Anagrafica del Articolo\n è DIVERSA da quella che hai selezionato\n"
                       " Selezione NON POSSIBILE")));
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("ORE"))) << prompter->lastMessage().toStdString();
    // Choosing the recorded unit again is no change and must be accepted.
    EXPECT_TRUE(l.setUm(QStringLiteral("ORE")));
    l.line.qta = QStringLiteral("3");
    l.line.prezzo = QStringLiteral("25");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(docLines(l.nDocInterno).first().value(QStringLiteral("UM")).toString().trimmed(), QStringLiteral("ORE"));
    // Another item leaves the list as it was.
    l.chooseProduct(LineKind::Articolo, stockItem);
    // The additional unit belongs to the item and not to the form, so it has to disappear when
    // another item is chosen.
    EXPECT_FALSE(l.umList().contains(QStringLiteral("ORE")));
    l.discard();
}

// A work type has no price of its own here: unit, price and quantity come from the price list of
// the party in the header. The party therefore has to be set before the work is chosen.
TEST_F(EntryTest, WorkTypeTakesTheCustomersPriceList) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), terCustomer);
    l.chooseProduct(LineKind::Lavoro, vendemmia);
    EXPECT_EQ(l.line.um, QStringLiteral("HA"));
    EXPECT_EQ(l.line.prezzo, QStringLiteral("450,00"));
    EXPECT_EQ(l.line.qta, QStringLiteral("1"));
    EXPECT_FALSE(l.line.magazzino);
    // The work is chosen again after the party changes, which makes the lookup run for a customer
    // without a list. The form then shows the missing list text and a quantity of 0 instead of 1.
    l.setCliFor(customer);
    l.chooseProduct(LineKind::Lavoro, vendemmia);
    EXPECT_EQ(l.lbTrovatoTL, accounting::priceListMissingText());
    EXPECT_EQ(l.line.qta, QStringLiteral("0"));
}

// Modifying means loading a stored row with copyLine(), changing the line and storing it under the
// same row id. When the kind changes, the reference to the former product must be emptied, or the
// row would point at an item and a fertiliser at once.
TEST_F(EntryTest, ChangingALineToAnotherKindDropsTheFormerOne) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    const qint64 id = l.lines().first().id;
    l.copyLine(id);
    EXPECT_EQ(l.line.articolo, stockItem);
    // The copy comes back formatted from the database, "2,00", and not as the "2" typed before.
    EXPECT_EQ(l.line.qta, QStringLiteral("2,00"));
    l.chooseProduct(LineKind::Ferti, ferti);
    l.line.qta = QStringLiteral("4");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kModifica, id)) << prompter->lastMessage().toStdString();
    const QVariantMap r = docLines(l.nDocInterno).first();
    EXPECT_TRUE(r.value(QStringLiteral("ARTICOLO")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("FERTI")).toLongLong(), ferti);
    EXPECT_EQ(l.lbInsMod, QStringLiteral("Ultimo Articolo MODIFICATO Letame pellettato"));
}

// ---- View and preview -------------------------------------------------------------------------

TEST_F(EntryTest, ViewShowsCountVatSummaryAndPreview) {
    // The price is picked so that the total is round: 22% of 819,67 is 180,3274, shown as 180,33,
    // and the two make 1000,00. The zero discount keeps the customer's 5% out of it.
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setDataDoc(QDate(2025, 1, 15));
    l.setPagamento(termine);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("819,67"), QStringLiteral("22"),
                    QStringLiteral("0")));
    EXPECT_EQ(l.lineCountText(), QStringLiteral("1   PROD. INSERITO"));
    EXPECT_EQ(l.vatSummary(), QStringLiteral("Iva 22 %  \tImp. ....819,67  \tIva € ....180,33"));
    EXPECT_EQ(l.totalDocumento().rounded(2), dec("1000"));
    // The term asks for 30% at once and 70% at 30 days, month end. Of 1000,00 that is 300,00 on
    // 15/01/2025; 30 days later is 14/02/2025, which moves to the end of that month, 28/02/2025.
    EXPECT_EQ(l.duePreview(), QStringLiteral("Acconto\t300,00 €\t15/01/2025\na 30 giorni\t700,00 €\t28/02/2025"));
    l.discard();

    DocumentEntryLogic& d = start(QStringLiteral("DDT"), customer);
    d.setPagamento(termine);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("10,00")));
    EXPECT_TRUE(d.duePreview().isEmpty()) << "a delivery note has no due dates";
}

// Compares a term counted in days with one bound to a calendar day. Both terms are inserted before
// a form is opened, and each case has one exempt line without discount, so the total to split is
// exactly 100,00.
TEST_F(EntryTest, PreviewFollowsThePaymentTerm) {
    estate::Writer w(100);
    const qint64 thirds = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "30 60 90"}, {"NRATE", 3}, {"FINE_MESE", "N"},
                                                                 {"PERC_30GG", "33.33"}, {"PERC_60GG", "33.33"},
                                                                 {"PERC_90GG", "33.33"}});
    const qint64 fixed = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "5 agosto"}, {"NRATE", 1},
                                                                {"FINE_MESE", "N"}, {"GG_MESE", "05/08"}});
    struct Case {
        const char* name;
        qint64 term;
        QDate day;
        QString preview;
    };
    // Three times 33,33 makes 99,99, so the last instalment takes the missing cent: 33,34. With
    // FINE_MESE "N" the days are counted exactly, and 5 March plus 30, 60 and 90 days gives 4
    // April, 4 May and 3 June.
    const Case cases[] = {
        {"three equal thirds", thirds, QDate(2025, 3, 5),
         QStringLiteral("a 30 giorni\t33,33 €\t04/04/2025\na 60 giorni\t33,33 €\t04/05/2025\n"
                        "a 90 giorni\t33,34 €\t03/06/2025")},
        {"fixed day", fixed, QDate(2025, 11, 20), QStringLiteral("Data Unica \t100,00 €\t05/08/2025")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
        l.setDataDoc(c.day);
        // Set after start(), because choosing the party brings in the customer's own term and
        // would overwrite this one.
        l.setPagamento(c.term);
        EXPECT_TRUE(l.duePreview().isEmpty()) << "no lines, no total, no preview";
        ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("100,00"),
                        QStringLiteral("ESENTE"), QStringLiteral("0")));
        EXPECT_EQ(l.duePreview(), c.preview);
        l.discard();
    }
}

// Whether a number is taken depends on number and series together. The stored invoice is moved
// into series A with its final number, since the helper creates it without a series.
TEST_F(EntryTest, NumberTakenInTheSameSeriesTurnsTheCheckOn) {
    const QString d = document(QStringLiteral("FATTURA"), 1, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    estate::Writer(100).update(QStringLiteral("DOCUMENTI_GEST"), {{"SESSIONALE", "A"}, {"NR_DOC_FINALE", "1A"}},
                               QStringLiteral("NUMERO_DOC_INTERNO"), d);
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setSessionale(QStringLiteral("A"));
    EXPECT_FALSE(l.fgGiaInserito);
    // The proposal already steps over 1A, so the flag stays off until 1 is typed by hand.
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("2A"));
    l.setNDoc(QStringLiteral("1"));
    EXPECT_TRUE(l.fgGiaInserito) << "1A is taken";
    l.setSessionale(QStringLiteral("Z"));
    // The number is typed again after the series change, so the check runs on 1 in series Z.
    l.setNDoc(QStringLiteral("1"));
    EXPECT_FALSE(l.fgGiaInserito) << "1Z is free";
}

// ---- Unit of work -------------------------------------------------------------------------------

TEST_F(EntryTest, ConfirmNumbersEveryLineWritesDueDatesAndCommits) {
    // Counted over the other connection before the form opens, so both later comparisons show what
    // other programs can see.
    const int before = committedDocuments();
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setSessionale(QStringLiteral("B"));
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    EXPECT_EQ(committedDocuments(), before) << "nothing shows before the confirmation";
    // The no answers the question whether to enter a further document. With a yes a new unit would
    // be open and the transaction check below would fail.
    prompter->answers = {false};
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_FALSE(l.furtherStarted());
    EXPECT_EQ(committedDocuments(), before + 1);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    // The lines were stored before the confirmation, so number, series and final number have to be
    // on both rows and not just on the last one.
    for (const QVariantMap& r : docLines(l.nDocInterno)) {
        EXPECT_EQ(r.value(QStringLiteral("NUMERO_DOC")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("SESSIONALE")).toString(), QStringLiteral("B"));
        EXPECT_EQ(r.value(QStringLiteral("NR_DOC_FINALE")).toString(), QStringLiteral("1B"));
    }
    // The instalments are read by internal number; the confirmation has to leave them behind
    // together with the lines.
    EXPECT_FALSE(accounting::documentInstalments(l.nDocInterno).isEmpty());
    EXPECT_TRUE(prompter->messages.contains(QStringLiteral("Documento Contabilizzato.")));
}

// A yes reuses the same logic object for the next document. Whatever the first one left in header,
// lines and typed line must be gone, or it would leak into the second.
TEST_F(EntryTest, YesToAFurtherDocumentStartsAFreshOne) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    // Kept now, because l.nDocInterno changes once the further document starts.
    const QString first = l.nDocInterno;
    prompter->answers = {true};
    ASSERT_TRUE(l.confirm());
    EXPECT_TRUE(l.furtherStarted());
    EXPECT_NE(l.nDocInterno, first);
    EXPECT_EQ(l.frmSTATO, accounting::kInserimento);
    EXPECT_TRUE(l.header().tipoDoc.isEmpty());
    EXPECT_EQ(l.header().cliFor, 0);
    EXPECT_TRUE(l.lines().isEmpty());
    // The line being typed starts empty, not with the last item of the first document.
    EXPECT_EQ(l.line.articolo, 0);
    EXPECT_TRUE(l.line.qta.isEmpty());
    EXPECT_TRUE(l.line.prezzo.isEmpty());
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main)) << "the further document has its own unit";
    // Type and company are chosen again on the empty header. With both set the proposal is 2,
    // since the first document took 1.
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setAzienda(kCompany);
    EXPECT_EQ(l.header().nDoc, QStringLiteral("2"));
    l.discard();
    // discard() ends the unit of the further document alone; the one before it was already
    // committed.
    EXPECT_EQ(docLines(first).size(), 1) << "the confirmed document stays";
}

// ---- Two programs confirming into one series ----------------------------------------------

namespace {

// These variables carry the installation folder, the ids and the path of the starting signal to
// the child process. The first one also tells a process that it is the second program.
const char* const kSecondProgram = "ORV_SECOND_PROGRAM_INSTALLATION";
const char* const kSecondProgramIds = "ORV_SECOND_PROGRAM_IDS";     // "customer;item"
const char* const kSecondProgramGo = "ORV_SECOND_PROGRAM_GO";

// Polls every 5 ms and gives up after two minutes, so a program that died before creating its file
// makes the test fail instead of hang.
bool waitForFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path)) {
        if (t.elapsed() > 120000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Five invoices typed and confirmed one after the other, each number left
// as proposed, as a user of one program does; how many closed confirmed.
int confirmFive(qint64 customer, qint64 item, QStringList* refusals) {
    int confirmed = 0;
    for (int i = 0; i < 5; ++i) {
        // A new logic per invoice, as when the form is opened anew. It lives for one turn of the
        // loop, so nothing typed carries over.
        DocumentEntryLogic l;
        l.open(accounting::kInserimento);
        l.setTipoDoc(QStringLiteral("FATTURA"));
        l.setCliFor(customer);
        l.chooseProduct(LineKind::Articolo, item);
        l.line.qta = QStringLiteral("1");
        l.line.prezzo = QStringLiteral("3,00");
        l.recomputeAmount();
        // The order matters: confirm() runs just when the line was stored. A further document left
        // open does not count as closed, and the discard() in the other branch ends it.
        if (l.storeLine(accounting::kInserimento) && l.confirm() && !l.furtherStarted())
            ++confirmed;
        else
            l.discard();
    }
    // Keeps the messages other than the plain success text, so a failing test can print why a
    // confirmation was refused. The cast requires a ScriptedPrompter to be installed, and passing
    // null skips the collection.
    if (refusals)
        *refusals = static_cast<ScriptedPrompter&>(Prompter::instance()).messages.filter(
            QRegularExpression(QStringLiteral("^(?!Documento Contabilizzato\\.$)")));
    return confirmed;
}

} // namespace

// The second program of the test below, in a process of its own on the same
// installation.
TEST(SecondProgram, ConfirmsFiveInvoices) {
    // In an ordinary run the variable is absent and the test skips itself, because there is no
    // installation to work on.
    if (!qEnvironmentVariableIsSet(kSecondProgram))
        GTEST_SKIP() << "only as the second program of TwoProgramsConfirmingIntoOneSeries";
    // This process has no fixture, so it sets up by itself what the form needs: installation,
    // connections, prompter and clock. The date must fall in the same year as the parent's, or the
    // two programs would number different sequences.
    Installation::setCurrent(qEnvironmentVariable(kSecondProgram));
    connectAccountDatabases(100);
    Prompter::install(std::make_shared<ScriptedPrompter>());
    Clock::set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    const QStringList ids = qEnvironmentVariable(kSecondProgramIds).split(QLatin1Char(';'));
    const QString go = qEnvironmentVariable(kSecondProgramGo);
    // Written once the connections stand, so the slow start is over when the parent gives the
    // signal. Then both programs start confirming close together and really compete for numbers.
    QFile ready(go + QStringLiteral(".pronto"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    ASSERT_TRUE(waitForFile(go));
    QStringList refusals;
    EXPECT_EQ(confirmFive(ids.value(0).toLongLong(), ids.value(1).toLongLong(), &refusals), 5)
        << refusals.join(QLatin1Char('|')).toStdString();
    Clock::reset();
    // No fixture closes the connections of this process, so it does so before leaving.
    DBData::shutdown();
}

// Two programs confirm five invoices each into one series at the same
// instant: all ten are stored under ten distinct numbers, and every form
// closes confirmed; none is left to retype.
TEST_F(EntryTest, TwoProgramsConfirmingIntoOneSeries) {
    const QString go = inst->path(QStringLiteral("via"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the environment. Under a sharded run it would otherwise apply the
    // parent's shard to its single test and might run nothing.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kSecondProgram), inst->folder());
    env.insert(QString::fromLatin1(kSecondProgramIds), QStringLiteral("%1;%2").arg(customer).arg(stockItem));
    env.insert(QString::fromLatin1(kSecondProgramGo), go);
    second.setProcessEnvironment(env);
    // One stream for both outputs, so the text attached to a failure holds errors as well as test
    // results.
    second.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, limited to the one test that plays the second program.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondProgram.ConfirmsFiveInvoices")});
    // The signal file may be created just after the child is ready; otherwise the parent could
    // finish its five before the child begins.
    ASSERT_TRUE(waitForFile(go + QStringLiteral(".pronto"))) << second.readAll().toStdString();
    QFile start(go);
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    QStringList refusals;
    EXPECT_EQ(confirmFive(customer, stockItem, &refusals), 5) << refusals.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(second.waitForFinished(180000));
    const QByteArray out = second.readAll();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << out.toStdString();
    // Exit code 0 is not enough: a child that skipped its test or matched none also ends with 0.
    // The summary line proves that one test ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    // Counts documents per number over the second connection. An N of 2 would mean that both
    // programs closed an invoice under the same number.
    const QList<QVariantMap> docs = MDBData().readRows(
        DbRole::MainAux,
        QStringLiteral("SELECT NUMERO_DOC, COUNT(DISTINCT NUMERO_DOC_INTERNO) AS N FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = 100 AND TIPO_DOC = 'FATTURA' GROUP BY NUMERO_DOC ORDER BY NUMERO_DOC"));
    QStringList numbers;
    for (const QVariantMap& d : docs) {
        numbers << d.value(QStringLiteral("NUMERO_DOC")).toString();
        EXPECT_EQ(d.value(QStringLiteral("N")).toInt(), 1) << "number " << d.value(QStringLiteral("NUMERO_DOC")).toInt();
    }
    // Ten confirmations have to use 1 to 10 with no gap, so a number lost in a conflict is taken
    // up again.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

// Document D is open here when another program, on a connection of its own,
// changes it (or what it bills) and confirms into D's series; this program
// then confirms without typing. The numbering conflict restarts its unit,
// and the restart writes D again only when no one else changed D or took
// its billed works: else the changed-row message, and the other program's
// change stays.
TEST_F(EntryTest, ConfirmingNeverPutsBackAnotherProgramsChange) {
    struct Case {
        const char* name;
        bool billed;        // D bills an operator's hours and a contractor's work
        bool changeLine;    // the other program sets D's line from 20 to 99
        bool moveWorks;     // the other program bills D's works into another document
        bool confirms;      // this program's confirmation goes through
    };
    const QList<Case> cases = {
        {"a line changed", false, true, false, false},
        {"a line of a billed document changed", true, true, false, false},
        {"the billed works taken by another document", true, false, true, false},
        {"only another invoice of the series confirmed", true, false, false, true},
    };
    // Goes up with each case, because the invoices of earlier cases stay stored in the same
    // series.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        const QString d = document(QStringLiteral("FATTURA"), ++number, customer, {{QStringLiteral("Vino"), "1", "20", "22"}});
        estate::Writer w(100);
        // A fresh internal number that stands for the other program's document.
        const qint64 elsewhere = w.nextValue(QStringLiteral("GEN_UNIQUE_ID"));
        QList<qint64> hours, works;
        if (c.billed) {
            // Hours and work are tied to D through NDOC_INT_TER. They are written before the form
            // opens, so the form knows D with its billed works in place.
            hours << estate::workforce::hours(w, kCompany, operatore, kDay, vendemmia, {{"NDOC_INT_TER", d.toLongLong()}});
            works << estate::contractors::work(w, kCompany, vendemmia, kDay, {{"NDOC_INT_TER", d.toLongLong()}});
        }
        DocumentEntryLogic l;
        // From here the form holds D as it was, with the line at 20. What follows happens behind
        // its back.
        ASSERT_TRUE(l.open(accounting::kModifica, d));

        const QVariantMap key{{QStringLiteral("N"), d}, {QStringLiteral("ALTRO"), elsewhere}};
        // The second connection plays the other program: its changes and the number it takes
        // become visible together at the commit, while this form's unit is still open on Main.
        MDBData().startTransaction(DbRole::MainAux);
        if (c.changeLine)
            MDBData().write(DbRole::MainAux,
                            QStringLiteral("UPDATE DOCUMENTI_GEST SET PREZZO_ART = 99, IMPORTO_ART = 99 "
                                           "WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                            key);
        if (c.moveWorks)
            for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"})
                MDBData().write(DbRole::MainAux,
                                QStringLiteral("UPDATE ") + QLatin1String(table) +
                                    QStringLiteral(" SET NDOC_INT_TER = :ALTRO WHERE ACCOUNT = 100 AND NDOC_INT_TER = :N"),
                                key);
        // Done in each of the cases, since taking a number in D's series is what forces the
        // restart being tested. It has to happen before the commit that ends the other program's
        // unit.
        accounting::lockNextDocumentNumber(QStringLiteral("FATTURA"), {}, kCompany, kDay, DbRole::MainAux, elsewhere);
        MDBData().commit(DbRole::MainAux);

        prompter->answers = {false};
        EXPECT_EQ(l.confirm(), c.confirms) << prompter->lastMessage().toStdString();
        EXPECT_EQ(prompter->messages.contains(QStringLiteral("Documento Contabilizzato.")), c.confirms);
        if (!c.confirms) {
            EXPECT_EQ(prompter->lastMessage(), RowConflict::changedText());
            EXPECT_FALSE(l.confirm()) << "a second press does not write the form's copy either";
            l.discard();
        }
        // Read over MainAux to see the committed state. A restart that wrote the form's copy again
        // would show 20 where the other program had put 99.
        const QList<QVariantMap> stored = MDBData().readRows(
            DbRole::MainAux,
            QStringLiteral("SELECT PREZZO_ART FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"), key);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(dec(stored.first().value(QStringLiteral("PREZZO_ART"))), c.changeLine ? dec("99") : dec("20"));
        // Without billed works both id lists are empty and nothing is compared. Otherwise the
        // works must point at the other document if it took them, and still at D if it did not.
        for (const auto& [table, ids] : {std::pair{"ORE_OPERATORI", hours}, {"LAVORAZIONI", works}})
            for (qint64 id : ids)
                EXPECT_EQ(MDBData()
                              .scalar(DbRole::MainAux,
                                      QStringLiteral("SELECT NDOC_INT_TER FROM ") + QLatin1String(table) +
                                          QStringLiteral(" WHERE ACCOUNT = 100 AND ID = :ID"),
                                      {{QStringLiteral("ID"), id}})
                              .toLongLong(),
                          c.moveWorks ? elsewhere : d.toLongLong())
                    << table;
    }
}

// A refusal must neither commit nor throw away what was typed. The number 1 is set by hand over
// the proposal to collide with the stored invoice; the line stays in the open unit, and correcting
// the number is enough for the same form to confirm.
TEST_F(EntryTest, RefusedConfirmationsCommitNothing) {
    document(QStringLiteral("FATTURA"), 1, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    const int before = committedDocuments();
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    l.setNDoc(QStringLiteral("1"));   // taken
    EXPECT_FALSE(l.confirm());
    EXPECT_EQ(committedDocuments(), before);
    // A refusal that ended the transaction would leave the second confirm() without the unit that
    // holds the line.
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main)) << "the form stays open on its document";
    EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
    l.setNDoc(QStringLiteral("2"));
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(committedDocuments(), before + 1);
}

TEST_F(EntryTest, CancellingAnOpenedDocumentRestoresItsLines) {
    const QString d = document(QStringLiteral("FATTURA"), 3, customer,
                               {{QStringLiteral("A"), "1", "10", "22"}, {QStringLiteral("B"), "2", "10", "22"}});
    // Whole rows are kept from before the opening, so the final comparison covers all their
    // columns and not just the ones changed here.
    const QList<QVariantMap> before = docLines(d);
    {
        // The inner scope ends the logic before the comparison, so the rows are read with no form
        // left on the document.
        DocumentEntryLogic l;
        ASSERT_TRUE(l.open(accounting::kModifica, d));
        EXPECT_EQ(l.confermaCaption(), QStringLiteral("CONFERMA MOD"));
        EXPECT_EQ(l.cancelQuestion(), QStringLiteral("VUOI ANNULLARE  LE MODIFICHE AL DOCUMENTO ?"));
        for (const accounting::DocumentLine& line : l.lines()) {
            // Each line is copied in first and then altered, so storing under its own id replaces
            // the row instead of adding one.
            l.copyLine(line.id);
            l.chooseProduct(LineKind::Articolo, stockItem);
            l.line.qta = QStringLiteral("9");
            l.recomputeAmount();
            ASSERT_TRUE(l.storeLine(accounting::kModifica, line.id)) << prompter->lastMessage().toStdString();
        }
        // Shows that the changes did reach the database inside the unit; without it, the restored
        // rows could just mean that nothing had been written.
        EXPECT_EQ(dec(docLines(d).first().value(QStringLiteral("QUANTITA_ART"))), dec("9"));
        l.discard();
    }
    EXPECT_EQ(docLines(d), before);
}

// Walks through the form's lists, edits, deletion and confirmation as one account and checks
// isolation in two ways: the statements watched by TenantCheck must give no findings, and the
// other account's snapshot must be the same afterwards.
TEST_F(EntryTest, StatementsStayInTheAccount) {
    const auto other = TenantCheck().snapshot(kOtherAccount);
    // Created before the form opens, so the statements of the walk fall within its life.
    TenantCheck check;
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), terCustomer);
    // The results of these reads are ignored; they are called for the statements they run.
    for (LineKind k : {LineKind::Fito, LineKind::Ferti, LineKind::Articolo, LineKind::Lavoro})
        l.products(k);
    l.companies();
    l.parties();
    l.reasons();
    l.paymentTerms();
    l.seriesList();
    l.equipment();
    l.operators();
    l.partyInfo();
    l.chooseOperator(operatore);
    // The null price keeps the one from the customer's price list, so this line also covers the
    // lookup of prices.
    ASSERT_TRUE(add(LineKind::Lavoro, vendemmia, QStringLiteral("2"), QString(), QStringLiteral("22")))
        << prompter->lastMessage().toStdString();
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,50")));
    // The last line is the stock item just added; it is changed here and deleted further down,
    // which leaves the work line for the confirmation.
    l.copyLine(l.lines().last().id);
    l.line.qta = QStringLiteral("3");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kModifica, l.lines().last().id));
    l.setNote(QStringLiteral("nota"));
    l.setDdtRif(QStringLiteral("4"));
    l.deleteLine(l.lines().last().id);
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(check.snapshot(kOtherAccount), other);
}

} } // namespace ORV_FILE_NS
