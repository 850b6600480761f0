// The document entry form driven without a screen: the header (numbers,
// party, propagation, checks), the lines (amounts, packs, VAT, missing data,
// duplicates, stock action, master prices, unit guard, price lists), the
// preview, and the unit of work of confirm, cancel and further documents.
#include "AccountingFixture.h"
#include "EditorContract.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/DocumentReads.h"
#include "accounting/entry/DemoDocuments.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/entry/EntryText.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "estate/Estate.h"
#include "install/Connect.h"
#include "estate/ProductsEstate.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orv::test {

using accounting::DocumentEntryLogic;
using accounting::LineKind;

namespace {

QList<QVariantMap> rows(const QString& sql, QVariantMap binds = {}) {
    binds.insert(QStringLiteral("ACCOUNT"), 100);
    return MDBData().readRows(DbRole::Main, sql, binds);
}

QList<QVariantMap> docLines(const QString& nDoc) {
    return rows(QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N "
                               "ORDER BY ID"),
                {{QStringLiteral("N"), nDoc}});
}

// Documents of the account as another connection sees them.
int committedDocuments() {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM DOCUMENTI_GEST "
                                                "WHERE ACCOUNT = 100"))
        .toInt();
}

Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
Decimal dec(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

} // namespace

class EntryTest : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        Clock::set(QDateTime(kDay, QTime(10, 0)));
        estate::Writer w(100);
        stockItem = estate::accounting::item(w, QStringLiteral("PALI"), QStringLiteral("Pali in castagno"),
                                             {{"UM", "PZ"}, {"COSTO", "2.00"}, {"PREZZO", "3.00"}, {"ALIQUOTA_IVA", 22},
                                              {"ABILITA_MAGAZZINO", "TRUE"}});
        plainItem = estate::accounting::item(w, QStringLiteral("CONS"), QStringLiteral("Consulenza agronomica"),
                                             {{"UM", "ORA"}, {"COSTO", "30.00"}, {"PREZZO", "40.00"},
                                              {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "FALSE"}});
        fito = estate::products::phytoProduct(w, QStringLiteral("RAME"), 12345, QStringLiteral("Rame Ossicloruro"),
                                              QStringLiteral("rame"), {{"UM_FITO", "KG"}, {"ALIVA", 22}, {"COSTO", "8.00"}});
        ferti = estate::products::fertiliser(w, QStringLiteral("Letame pellettato"), QStringLiteral("3-3-3"),
                                             {{"UM", "KG"}, {"ALIVA", 4}, {"COSTO", "0.50"}});
        operatore = estate::registries::person(w, kCompany, QStringLiteral("Bianchi"), QStringLiteral("Luca"),
                                               QStringLiteral("DIPENDENTE"),
                                               {{"DATA_SCAD_PAT_FITO", QDate(2027, 1, 1)},
                                                {"N_PATENTINO_FITO", "PA123"},
                                                {"DATA_PATENTINO_FITO", QDate(2020, 1, 1)}});
        termine = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "30% acconto 70% a 30 gg FM"},
                                                         {"NRATE", 2}, {"FINE_MESE", "S"},
                                                         {"PERC_ACCONTO", 30}, {"PERC_30GG", 70}});
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 901}, {"PERC_SCONTO", "5.00"}}, QStringLiteral("ID"), customer);
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 900}}, QStringLiteral("ID"), supplier);
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 900}}, QStringLiteral("ID"), terCustomer);
        vendemmia = rows(QStringLiteral("SELECT ID FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND NOME = 'VENDEMMIA MECCANICA'"))
                        .value(0)
                        .value(QStringLiteral("ID"))
                        .toLongLong();
    }
    void TearDown() override {
        logic.reset();
        Clock::reset();
        AccountingTest::TearDown();
    }

    // A new document of the type for the party, header complete.
    DocumentEntryLogic& start(const QString& tipo, qint64 party) {
        logic = std::make_unique<DocumentEntryLogic>();
        logic->open(accounting::kInserimento);
        logic->setTipoDoc(tipo);
        logic->setCliFor(party);
        if (tipo.contains(QLatin1String(" FOR")) && logic->header().nDoc.isEmpty())
            logic->setNDoc(QStringLiteral("77"));
        return *logic;
    }
    // Stores a line of the kind with quantity and price as typed.
    bool add(LineKind kind, qint64 id, const QString& qta, const QString& prezzo, const QString& iva = {},
             const QString& sconto = {}) {
        DocumentEntryLogic& l = target ? *target : *logic;
        l.chooseProduct(kind, id);
        l.line.qta = qta;
        if (!prezzo.isNull())
            l.line.prezzo = prezzo;
        if (!iva.isEmpty())
            l.line.iva = iva;
        if (!sconto.isNull())
            l.line.sconto = sconto;
        l.recomputeAmount();
        return l.storeLine(accounting::kInserimento);
    }

    std::unique_ptr<DocumentEntryLogic> logic;
    DocumentEntryLogic* target = nullptr;   // a form's logic, when add() drives one
    qint64 stockItem = 0, plainItem = 0, fito = 0, ferti = 0, operatore = 0, termine = 0, vendemmia = 0;
};

// ---- Header ---------------------------------------------------------------------------------

TEST_F(EntryTest, NumbersFollowTypeSeriesAndYear) {
    document(QStringLiteral("FATTURA"), 5, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    DocumentEntryLogic l;
    l.open(accounting::kInserimento);
    EXPECT_EQ(l.header().azienda, kCompany) << "the account's only own company is chosen";
    l.setTipoDoc(QStringLiteral("FATTURA"));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("6"));
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("6"));
    l.setSessionale(QStringLiteral("A"));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("1")) << "series A has its own sequence";
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("1A"));
    l.setSessionalePrima(true);
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("A1"));
    l.setSessionale(QString());
    l.setSessionalePrima(false);
    l.setDataDoc(QDate(2026, 1, 10));
    EXPECT_EQ(l.header().nDoc, QStringLiteral("1")) << "next year starts again";
    l.setTipoDoc(QStringLiteral("FATTURA FOR"));
    EXPECT_TRUE(l.header().nDoc.isEmpty()) << "the supplier's number is typed";
    EXPECT_EQ(l.stockLabel(), QStringLiteral("+ CARICO MAG."));
    EXPECT_EQ(l.header().causale, 900);
    EXPECT_EQ(l.priceLabel(), QStringLiteral("Costo UM"));
}

TEST_F(EntryTest, PartyFillsPaymentTermAndDiscount) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    EXPECT_EQ(l.header().pagamento, 901);
    EXPECT_EQ(l.line.sconto, QStringLiteral("5,00"));
    EXPECT_TRUE(l.visibility().sconto);
    EXPECT_TRUE(l.partyInfo().contains(QStringLiteral("Indirizzo: Via Roma 3")));
    EXPECT_TRUE(l.partyInfo().contains(QStringLiteral("Codice SDI: KRRH6B9")));
    l.setCliFor(0);
    EXPECT_TRUE(l.partyInfo().isEmpty());
    EXPECT_EQ(l.header().pagamento, 0);
    EXPECT_TRUE(l.line.sconto.isEmpty());
}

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

TEST_F(EntryTest, HeaderChangesReachEveryLineAndDueDate) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    l.setNote(QStringLiteral("Consegna in cantina"));
    l.setDataDoc(QDate(2025, 4, 2));
    l.setPagamento(termine);
    for (const QVariantMap& r : docLines(l.nDocInterno)) {
        EXPECT_EQ(r.value(QStringLiteral("DATA_DOC")).toDate(), QDate(2025, 4, 2));
        EXPECT_EQ(r.value(QStringLiteral("PERIODO_RIF")).toString(), QStringLiteral("APR 2025"));
        EXPECT_EQ(r.value(QStringLiteral("NOTE")).toString(), QStringLiteral("Consegna in cantina"));
        EXPECT_EQ(r.value(QStringLiteral("PAGAMENTO")).toLongLong(), termine);
    }
    EXPECT_EQ(l.lbInsMod, QStringLiteral("MODIFICATA TESTA DOCUMENTO"));
}

TEST_F(EntryTest, OpenedDocumentRefusesADateOutOfOrderAndKeepsItsLines) {
    const QString d4 = document(QStringLiteral("FATTURA"), 4, customer, {{QStringLiteral("A"), "1", "10", "22"}});
    const QString d5 = document(QStringLiteral("FATTURA"), 5, customer, {{QStringLiteral("B"), "1", "10", "22"}});
    estate::Writer(100).update(QStringLiteral("DOCUMENTI_GEST"), {{"DATA_DOC", QDate(2025, 2, 1)}},
                               QStringLiteral("NUMERO_DOC_INTERNO"), d4);
    DocumentEntryLogic l;
    ASSERT_TRUE(l.open(accounting::kModifica, d5));
    EXPECT_FALSE(l.tipoEnabled);
    EXPECT_FALSE(l.setDataDoc(QDate(2025, 1, 20)));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("DATA INCONGRUENTE"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(docLines(d5).first().value(QStringLiteral("DATA_DOC")).toDate(), kDay);
    l.discard();
}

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
    struct Case {
        const char* name;
        const char* iva;
        const char* rate;
        const char* tax;
        const char* total;
        QVariant exemption;
    };
    const Case cases[] = {{"taxed", "22", "22", "4.95", "27.45", {}},
                          {"exempt", "ESENTE", "0", "0", "22.5", QStringLiteral("ESENTE")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
        l.chooseProduct(LineKind::Articolo, stockItem);
        l.line.qta = QStringLiteral("10");
        l.line.prezzo = QStringLiteral("2,50");
        l.line.sconto = QStringLiteral("10");
        l.line.iva = QString::fromLatin1(c.iva);
        l.recomputeAmount();
        EXPECT_EQ(l.line.prezzoScontato, QStringLiteral("2,25"));
        EXPECT_EQ(l.line.importo, QStringLiteral("22,50"));
        ASSERT_TRUE(l.storeLine(accounting::kInserimento));
        const QVariantMap r = docLines(l.nDocInterno).first();
        EXPECT_EQ(dec(r.value(QStringLiteral("PREZZO_ART"))), dec("2.25"));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("22.50"));
        EXPECT_EQ(dec(r.value(QStringLiteral("ALIQUOTA_IVA_ART"))), dec(c.rate));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPOSTA_ART"))), dec(c.tax));
        EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_E_IMPOSTA_ART"))), dec(c.total));
        EXPECT_EQ(r.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString(), c.exemption.toString());
        EXPECT_EQ(dec(r.value(QStringLiteral("TOTALE_DOCUMENTO"))), dec(c.total).rounded(2));
        EXPECT_EQ(dec(r.value(QStringLiteral("PERC_SCONTO"))), dec("10"));
        EXPECT_EQ(r.value(QStringLiteral("AZIONE")).toString(), QStringLiteral("- SCARICO"));
        EXPECT_EQ(r.value(QStringLiteral("DESCRIZIONE_ART")).toString(), QStringLiteral("Pali in castagno"));
        EXPECT_EQ(l.lbInsMod, QStringLiteral("Ultimo Articolo INSERITO Pali in castagno"));
        l.discard();
    }
}

TEST_F(EntryTest, PacksGiveUnitPriceQuantityAndAmount) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    l.chooseProduct(LineKind::Ferti, ferti);
    l.line.prezzoConf = QStringLiteral("30,00");
    l.line.confDa = QStringLiteral("12");
    l.line.nConf = QStringLiteral("3");
    l.recomputePacks();
    EXPECT_EQ(l.line.prezzo, QStringLiteral("2,5000"));
    EXPECT_EQ(l.line.qta, QStringLiteral("36,00"));
    EXPECT_EQ(l.line.importo, QStringLiteral("90,0000"));
    ASSERT_TRUE(l.storeLine(accounting::kInserimento));
    const QVariantMap r = docLines(l.nDocInterno).first();
    EXPECT_EQ(dec(r.value(QStringLiteral("QUANTITA_ART"))), dec("36"));
    EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("90"));
}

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
        prompter->messages.clear();
        DocumentEntryLogic& l = start(QString::fromLatin1(c.tipo), c.kind == LineKind::Fito ? supplier : customer);
        const qint64 id = c.kind == LineKind::Fito ? fito : stockItem;
        const bool stored = add(c.kind, id, QString::fromUtf8(c.qta), QString::fromLatin1(c.prezzo));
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

TEST_F(EntryTest, ProductWithLicensedOperatorIsStored) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    const QStringList ops = l.operators();
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[1], QStringLiteral("%1-Luca Bianchi").arg(operatore, 4, 10, QLatin1Char('0')));
    l.chooseProduct(LineKind::Fito, fito);
    l.chooseOperator(operatore);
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
    EXPECT_EQ(dec(p.value(QStringLiteral("COSTO"))), dec("9"));
    EXPECT_EQ(dec(p.value(QStringLiteral("COSTO_CON_IVA"))), dec("10.98"));
}

TEST_F(EntryTest, SameItemTwiceAsksFirst) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    prompter->answers = {false};
    EXPECT_FALSE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("L'ARTICOLO Pali in castagno")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi INSERIRLO COMUNQUE ?")));
    EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
    prompter->answers = {true};
    EXPECT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    EXPECT_EQ(docLines(l.nDocInterno).size(), 2);
}

TEST_F(EntryTest, CostOrPriceOfTheItemFollowsTheLine) {
    struct Case {
        const char* name;
        const char* tipo;
        bool stock;
        const char* prezzo;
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
        l.line.sconto = QStringLiteral("0");
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
        const QString col = QString::fromLatin1(c.column);
        EXPECT_EQ(dec(rows(QStringLiteral("SELECT ") + col + QStringLiteral(" AS V FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                           {{QStringLiteral("ID"), id}})
                          .first()
                          .value(QStringLiteral("V"))),
                  dec(c.expected));
        l.discard();
    }
}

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
        if (l.header().causale <= 0)
            l.setCausale(901);
        l.chooseProduct(LineKind::Articolo, stockItem);
        l.line.magazzino = c.magazzino;
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
        EXPECT_EQ(docLines(l.nDocInterno).first().value(QStringLiteral("AZIONE")).toString(), QString::fromLatin1(c.azione));
        l.discard();
    }
}

TEST_F(EntryTest, UnitOtherThanTheRecordedOneIsRefused) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.chooseProduct(LineKind::Articolo, stockItem);
    EXPECT_EQ(l.line.um, QStringLiteral("PZ"));
    EXPECT_FALSE(l.setUm(QStringLiteral("KG")));
    EXPECT_EQ(l.line.um, QStringLiteral("PZ"));
    EXPECT_EQ(prompter->lastMessage(), DocumentEntryLogic::unitGuardText());
}

TEST_F(EntryTest, WorkTypeTakesTheCustomersPriceList) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), terCustomer);
    l.chooseProduct(LineKind::Lavoro, vendemmia);
    EXPECT_EQ(l.line.um, QStringLiteral("HA"));
    EXPECT_EQ(l.line.prezzo, QStringLiteral("450,00"));
    EXPECT_EQ(l.line.qta, QStringLiteral("1"));
    EXPECT_FALSE(l.line.magazzino);
    l.setCliFor(customer);
    l.chooseProduct(LineKind::Lavoro, vendemmia);
    EXPECT_EQ(l.lbTrovatoTL, accounting::priceListMissingText());
    EXPECT_EQ(l.line.qta, QStringLiteral("0"));
}

TEST_F(EntryTest, ChangingALineToAnotherKindDropsTheFormerOne) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    const qint64 id = l.lines().first().id;
    l.copyLine(id);
    EXPECT_EQ(l.line.articolo, stockItem);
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
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setDataDoc(QDate(2025, 1, 15));
    l.setPagamento(termine);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("819,67"), QStringLiteral("22"),
                    QStringLiteral("0")));
    EXPECT_EQ(l.lineCountText(), QStringLiteral("1   PROD. INSERITO"));
    EXPECT_EQ(l.vatSummary(), QStringLiteral("Iva 22 %  \tImp. ....819,67  \tIva € ....180,33"));
    EXPECT_EQ(l.totalDocumento().rounded(2), dec("1000"));
    EXPECT_EQ(l.duePreview(), QStringLiteral("Acconto\t300,00 €\t15/01/2025\na 30 giorni\t700,00 €\t28/02/2025"));
    l.discard();

    DocumentEntryLogic& d = start(QStringLiteral("DDT"), customer);
    d.setPagamento(termine);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("10,00")));
    EXPECT_TRUE(d.duePreview().isEmpty()) << "a delivery note has no due dates";
}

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
        l.setPagamento(c.term);
        EXPECT_TRUE(l.duePreview().isEmpty()) << "no lines, no total, no preview";
        ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("100,00"),
                        QStringLiteral("ESENTE"), QStringLiteral("0")));
        EXPECT_EQ(l.duePreview(), c.preview);
        l.discard();
    }
}

TEST_F(EntryTest, NumberTakenInTheSameSeriesTurnsTheCheckOn) {
    const QString d = document(QStringLiteral("FATTURA"), 1, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    estate::Writer(100).update(QStringLiteral("DOCUMENTI_GEST"), {{"SESSIONALE", "A"}, {"NR_DOC_FINALE", "1A"}},
                               QStringLiteral("NUMERO_DOC_INTERNO"), d);
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setSessionale(QStringLiteral("A"));
    EXPECT_FALSE(l.fgGiaInserito);
    EXPECT_EQ(l.header().nDocFinale, QStringLiteral("2A"));
    l.setNDoc(QStringLiteral("1"));
    EXPECT_TRUE(l.fgGiaInserito) << "1A is taken";
    l.setSessionale(QStringLiteral("Z"));
    l.setNDoc(QStringLiteral("1"));
    EXPECT_FALSE(l.fgGiaInserito) << "1Z is free";
}

// ---- Unit of work -------------------------------------------------------------------------------

TEST_F(EntryTest, ConfirmNumbersEveryLineWritesDueDatesAndCommits) {
    const int before = committedDocuments();
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    l.setSessionale(QStringLiteral("B"));
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    EXPECT_EQ(committedDocuments(), before) << "nothing shows before the confirmation";
    prompter->answers = {false};
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_FALSE(l.furtherStarted());
    EXPECT_EQ(committedDocuments(), before + 1);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    for (const QVariantMap& r : docLines(l.nDocInterno)) {
        EXPECT_EQ(r.value(QStringLiteral("NUMERO_DOC")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("SESSIONALE")).toString(), QStringLiteral("B"));
        EXPECT_EQ(r.value(QStringLiteral("NR_DOC_FINALE")).toString(), QStringLiteral("1B"));
    }
    EXPECT_FALSE(accounting::documentInstalments(l.nDocInterno).isEmpty());
    EXPECT_TRUE(prompter->messages.contains(QStringLiteral("Documento Contabilizzato.")));
}

TEST_F(EntryTest, YesToAFurtherDocumentStartsAFreshOne) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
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
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setAzienda(kCompany);
    EXPECT_EQ(l.header().nDoc, QStringLiteral("2"));
    l.discard();
    EXPECT_EQ(docLines(first).size(), 1) << "the confirmed document stays";
}

// ---- Two programs confirming into one series ----------------------------------------------

namespace {

const char* const kSecondProgram = "ORV_SECOND_PROGRAM_INSTALLATION";
const char* const kSecondProgramIds = "ORV_SECOND_PROGRAM_IDS";     // "customer;item"
const char* const kSecondProgramGo = "ORV_SECOND_PROGRAM_GO";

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
        DocumentEntryLogic l;
        l.open(accounting::kInserimento);
        l.setTipoDoc(QStringLiteral("FATTURA"));
        l.setCliFor(customer);
        l.chooseProduct(LineKind::Articolo, item);
        l.line.qta = QStringLiteral("1");
        l.line.prezzo = QStringLiteral("3,00");
        l.recomputeAmount();
        if (l.storeLine(accounting::kInserimento) && l.confirm() && !l.furtherStarted())
            ++confirmed;
        else
            l.discard();
    }
    if (refusals)
        *refusals = static_cast<ScriptedPrompter&>(Prompter::instance()).messages.filter(
            QRegularExpression(QStringLiteral("^(?!Documento Contabilizzato\\.$)")));
    return confirmed;
}

} // namespace

// The second program of the test below, in a process of its own on the same
// installation.
TEST(SecondProgram, ConfirmsFiveInvoices) {
    if (!qEnvironmentVariableIsSet(kSecondProgram))
        GTEST_SKIP() << "only as the second program of TwoProgramsConfirmingIntoOneSeries";
    Installation::setCurrent(qEnvironmentVariable(kSecondProgram));
    connectAccountDatabases(100);
    Prompter::install(std::make_shared<ScriptedPrompter>());
    Clock::set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    const QStringList ids = qEnvironmentVariable(kSecondProgramIds).split(QLatin1Char(';'));
    const QString go = qEnvironmentVariable(kSecondProgramGo);
    QFile ready(go + QStringLiteral(".pronto"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    ASSERT_TRUE(waitForFile(go));
    QStringList refusals;
    EXPECT_EQ(confirmFive(ids.value(0).toLongLong(), ids.value(1).toLongLong(), &refusals), 5)
        << refusals.join(QLatin1Char('|')).toStdString();
    Clock::reset();
    DBData::shutdown();
}

// Two programs confirm five invoices each into one series at the same
// instant: all ten are stored under ten distinct numbers, and every form
// closes confirmed; none is left to retype.
TEST_F(EntryTest, TwoProgramsConfirmingIntoOneSeries) {
    const QString go = inst->path(QStringLiteral("via"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kSecondProgram), inst->folder());
    env.insert(QString::fromLatin1(kSecondProgramIds), QStringLiteral("%1;%2").arg(customer).arg(stockItem));
    env.insert(QString::fromLatin1(kSecondProgramGo), go);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondProgram.ConfirmsFiveInvoices")});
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
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    const QList<QVariantMap> docs = MDBData().readRows(
        DbRole::MainAux,
        QStringLiteral("SELECT NUMERO_DOC, COUNT(DISTINCT NUMERO_DOC_INTERNO) AS N FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = 100 AND TIPO_DOC = 'FATTURA' GROUP BY NUMERO_DOC ORDER BY NUMERO_DOC"));
    QStringList numbers;
    for (const QVariantMap& d : docs) {
        numbers << d.value(QStringLiteral("NUMERO_DOC")).toString();
        EXPECT_EQ(d.value(QStringLiteral("N")).toInt(), 1) << "number " << d.value(QStringLiteral("NUMERO_DOC")).toInt();
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(EntryTest, RefusedConfirmationsCommitNothing) {
    document(QStringLiteral("FATTURA"), 1, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    const int before = committedDocuments();
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    l.setNDoc(QStringLiteral("1"));   // taken
    EXPECT_FALSE(l.confirm());
    EXPECT_EQ(committedDocuments(), before);
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main)) << "the form stays open on its document";
    EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
    l.setNDoc(QStringLiteral("2"));
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(committedDocuments(), before + 1);
}

TEST_F(EntryTest, CancellingAnOpenedDocumentRestoresItsLines) {
    const QString d = document(QStringLiteral("FATTURA"), 3, customer,
                               {{QStringLiteral("A"), "1", "10", "22"}, {QStringLiteral("B"), "2", "10", "22"}});
    const QList<QVariantMap> before = docLines(d);
    {
        DocumentEntryLogic l;
        ASSERT_TRUE(l.open(accounting::kModifica, d));
        EXPECT_EQ(l.confermaCaption(), QStringLiteral("CONFERMA MOD"));
        EXPECT_EQ(l.cancelQuestion(), QStringLiteral("VUOI ANNULLARE  LE MODIFICHE AL DOCUMENTO ?"));
        for (const accounting::DocumentLine& line : l.lines()) {
            l.copyLine(line.id);
            l.chooseProduct(LineKind::Articolo, stockItem);
            l.line.qta = QStringLiteral("9");
            l.recomputeAmount();
            ASSERT_TRUE(l.storeLine(accounting::kModifica, line.id)) << prompter->lastMessage().toStdString();
        }
        EXPECT_EQ(dec(docLines(d).first().value(QStringLiteral("QUANTITA_ART"))), dec("9"));
        l.discard();
    }
    EXPECT_EQ(docLines(d), before);
}

TEST_F(EntryTest, StatementsStayInTheAccount) {
    const auto other = TenantCheck().snapshot(kOtherAccount);
    TenantCheck check;
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), terCustomer);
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
    ASSERT_TRUE(add(LineKind::Lavoro, vendemmia, QStringLiteral("2"), QString(), QStringLiteral("22")))
        << prompter->lastMessage().toStdString();
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,50")));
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

// ---- The form and its opener ----------------------------------------------------------------------

TEST_F(EntryTest, EveryCloseRouteOfAnOpenedDocumentRollsItBack) {
    const QString d = document(QStringLiteral("FATTURA"), 3, customer, {{QStringLiteral("A"), "1", "10", "22"}});
    const QList<QVariantMap> before = docLines(d);
    for (const char* route : {"button", "close box", "Escape", "CHIUDI"}) {
        SCOPED_TRACE(route);
        prompter->answers = {true};
        auto* f = new accounting::DocumentEntryForm(nullptr);
        f->frmSTATO = accounting::kModifica;
        f->nDocInterno = d;
        f->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->btConferma->text(), QStringLiteral("CONFERMA MOD"));
        f->logic().setNote(QStringLiteral("cambiata"));
        if (QLatin1String(route) == QLatin1String("CHIUDI")) {
            f->logic().deleteLine(f->logic().lines().first().id);
            f->refresh();
            ASSERT_TRUE(f->btChiudi->isVisibleTo(f));
            f->btChiudi->click();
        } else if (QLatin1String(route) == QLatin1String("button")) {
            f->btAnnulla->click();
        } else if (QLatin1String(route) == QLatin1String("close box")) {
            f->close();
        } else {
            QTest::keyClick(f, Qt::Key_Escape);
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Accepted);
        delete f;
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        EXPECT_EQ(docLines(d), before);
    }
}

TEST_F(EntryTest, EscapeOnANewDocumentAsksOnlyOnceItsHeaderIsFilled) {
    const int before = committedDocuments();
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "header filled" : "nothing typed");
        prompter->questions.clear();
        prompter->answers = {false, true};
        auto* f = new accounting::DocumentEntryForm(nullptr);
        f->frmSTATO = accounting::kInserimento;
        f->show();
        QCoreApplication::processEvents();
        if (filled) {
            f->logic().setTipoDoc(QStringLiteral("FATTURA"));
            f->logic().setCliFor(customer);
            f->refresh();
            QTest::keyClick(f, Qt::Key_Escape);
            EXPECT_TRUE(f->isVisible()) << "No keeps the form and what was typed";
            EXPECT_EQ(f->logic().header().cliFor, customer);
        }
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(prompter->questions.size(), filled ? 2 : 0) << prompter->questions.join("|").toStdString();
        delete f;
    }
    EXPECT_EQ(committedDocuments(), before);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EntryTest, FormStaysOpenOnAFurtherDocumentInAFreshUnit) {
    const int before = committedDocuments();
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    f->show();
    QCoreApplication::processEvents();
    DocumentEntryLogic& l = f->logic();
    target = &l;
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    f->refresh();
    const QString first = f->eNDocInterno->text();
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(committedDocuments(), before + 1);
    EXPECT_NE(f->eNDocInterno->text(), first);
    EXPECT_TRUE(f->cbTipoDoc->isEnabled());
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main));
    f->refresh();
    l.setPagamento(901);
    QTest::keyClick(f->cbPagamento, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(l.header().pagamento, 0) << "Shift+Esc empties the lookup";
    EXPECT_TRUE(f->isVisible()) << "and does not close the form";
    EXPECT_EQ(l.header().azienda, 0) << "the further document starts without a company";
    l.setAzienda(kCompany);
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    f->refresh();
    prompter->answers = {true};
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    delete f;
    EXPECT_EQ(committedDocuments(), before + 1) << "the second document was cancelled, the first stays";
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EntryTest, LinesTheOpenerWritesBelongToTheFormsUnit) {
    // A billing caller writes its lines first, then the form opens on them.
    const QString internal = QString::number(estate::Writer(100).nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    auto write = [&] {
        estate::Writer w(100);
        estate::accounting::documentLine(
            w, kCompany, QStringLiteral("FATTURA"), 9, kDay, terCustomer,
            {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", "9"}, {"CAUSALE", 901}, {"PAGAMENTO", 900},
             {"DESCRIZIONE_ART", "Vendemmia"}, {"UM", "HA"}, {"QUANTITA_ART", "2"}, {"PREZZO_ART", "450"},
             {"IMPORTO_ART", "900"}, {"ALIQUOTA_IVA_ART", "22"}, {"IMPOSTA_ART", "198"},
             {"IMPORTO_E_IMPOSTA_ART", "1098"}, {"TOTALE_DOCUMENTO", "1098"}, {"AZIONE", "NON MOVIMENTA"}});
    };
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lbInsMod->text(), accounting::kFatturaTerzisti);
        EXPECT_EQ(f->btConferma->text(), QStringLiteral("CONFERMA DOC"));
        EXPECT_FALSE(f->cbMovimentaMag->isChecked());
        EXPECT_EQ(f->logic().lines().size(), 1);
        f->btAnnulla->click();
    });
    prompter->answers = {true};
    OpenRequest r;
    r.mode = OpenMode::Edit;
    r.args = {{QStringLiteral("nDocInterno"), internal},
              {QStringLiteral("label"), accounting::kFatturaTerzisti},
              {QStringLiteral("magazzino"), false},
              {QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(write))}};
    EXPECT_EQ(accounting::openDocumentEntry(r), QDialog::Accepted);
    EXPECT_TRUE(docLines(internal).isEmpty()) << "a cancelled billing leaves no line";
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EntryTest, WorkThatFailsInsideTheFormsUnitLeavesNothingAndReachesTheCaller) {
    // The caller's work writes a line, then fails (a row billed meanwhile).
    const QString internal = QString::number(estate::Writer(100).nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    struct Failed {};
    auto write = [&] {
        estate::Writer w(100);
        estate::accounting::documentLine(w, kCompany, QStringLiteral("FATTURA"), 9, kDay, terCustomer,
                                         {{"NUMERO_DOC_INTERNO", internal}, {"CAUSALE", 904}, {"PAGAMENTO", 900}});
        throw Failed{};
    };
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* f = QApplication::activeModalWidget()) {
            shown = true;
            f->close();
        }
    });
    timer.start(0);
    OpenRequest r;
    r.mode = OpenMode::Edit;
    r.args = {{QStringLiteral("nDocInterno"), internal},
              {QStringLiteral("label"), accounting::kFatturaTerzisti},
              {QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(write))}};
    EXPECT_THROW(accounting::openDocumentEntry(r), Failed);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(docLines(internal).isEmpty());
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// The form with a three-line invoice and its due-date preview, written when
// ORV_ACCOUNTING_SCREENSHOTS names a folder.
TEST_F(EntryTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    f->resize(qEnvironmentVariableIntValue("ORV_ENTRY_WIDTH") > 0 ? qEnvironmentVariableIntValue("ORV_ENTRY_WIDTH") : 1366,
              qEnvironmentVariableIntValue("ORV_ENTRY_HEIGHT") > 0 ? qEnvironmentVariableIntValue("ORV_ENTRY_HEIGHT") : 740);
    f->show();
    QCoreApplication::processEvents();
    DocumentEntryLogic& l = f->logic();
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    l.setPagamento(termine);
    const struct {
        LineKind kind;
        qint64 id;
        const char* qta;
        const char* prezzo;
        const char* iva;
    } lines[] = {{LineKind::Articolo, stockItem, "120", "3,00", "22"},
                 {LineKind::Articolo, plainItem, "6", "40,00", "22"},
                 {LineKind::Ferti, ferti, "300", "0,80", "04"}};
    for (const auto& x : lines) {
        l.chooseProduct(x.kind, x.id);
        l.line.qta = QString::fromLatin1(x.qta);
        l.line.prezzo = QString::fromLatin1(x.prezzo);
        l.line.iva = QString::fromLatin1(x.iva);
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    }
    f->refresh();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(out).filePath(QStringLiteral("accounting-document-entry.png"))));
    delete f;
}

TEST(DemoDocuments, ASeasonOfDocumentsThroughTheForm) {
    auto prompter = scriptedPrompter();
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2025, 11, 20);
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    const int before = committedDocuments();
    const int written = accounting::writeDemoDocuments(today);
    Clock::reset();
    EXPECT_GE(written, 5);
    EXPECT_EQ(committedDocuments(), before + written);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    const QList<QVariantMap> due = rows(QStringLiteral("SELECT COUNT(*) AS N FROM SCADENZIARIO s WHERE s.ACCOUNT = :ACCOUNT "
                                                       "AND s.NUMERO_DOC_INTERNO IN (SELECT d.NUMERO_DOC_INTERNO FROM "
                                                       "DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d.DATA_DOC >= :D)"),
                                        {{QStringLiteral("D"), QDate(2025, 6, 1)}});
    EXPECT_GT(due.first().value(QStringLiteral("N")).toInt(), 0) << "the invoices have their due dates";
    DBData::shutdown();
}

// ---- The editor contract ----------------------------------------------------------------------------

ORV_EDITOR_CONTRACT(documentEntry) {
    EditorCase c;
    c.name = QStringLiteral("TfrmCaricaDocumentiContabili");
    c.upgraded = true;
    c.prepare = [] {
        estate::Writer w(100);
        estate::land::company(w, QStringLiteral("AZ7"), QStringLiteral("Tenuta Le Crete"), QStringLiteral("LE CRETE"),
                              {{"ID", 7}, {"TIPO_AZIENDA", "PROPRIA"}});
        estate::registries::party(w, QStringLiteral("C1"), QStringLiteral("Enoteca Il Calice"),
                                  QStringLiteral("IL CALICE"), QStringLiteral("CLIENTE"), {{"PAGAMENTO", 901}});
        estate::accounting::item(w, QStringLiteral("PALI"), QStringLiteral("Pali in castagno"),
                                 {{"UM", "PZ"}, {"PREZZO", "3.00"}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "TRUE"}});
        estate::Writer o(kOtherAccount);
        estate::registries::party(o, QStringLiteral("X1"), kOtherAccountMark + QStringLiteral(" cliente"),
                                  kOtherAccountMark, QStringLiteral("CLIENTE"));
        estate::accounting::item(o, QStringLiteral("ALT"), kOtherAccountMark + QStringLiteral(" articolo"));
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new accounting::DocumentEntryForm(owner);
        f->frmSTATO = accounting::kInserimento;
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<accounting::DocumentEntryForm*>(e);
        DocumentEntryLogic& l = f->logic();
        l.setTipoDoc(QStringLiteral("FATTURA"));
        for (const accounting::Choice& c : l.parties())
            if (c.text == QLatin1String("Enoteca Il Calice"))
                l.setCliFor(c.id);
        for (const accounting::Choice& c : l.products(LineKind::Articolo))
            if (c.text == QLatin1String("Pali in castagno"))
                l.chooseProduct(LineKind::Articolo, c.id);
        l.line.qta = QStringLiteral("4");
        l.recomputeAmount();
        if (!l.storeLine(accounting::kInserimento))
            ADD_FAILURE() << l.missingLineItems().join(QLatin1Char(',')).toStdString();
        f->refresh();
    };
    c.committed = committedDocuments;
    c.otherRows = [] {
        QStringList out;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::MainAux, QStringLiteral("SELECT DENOMINAZIONE, PAGAMENTO FROM ANACLIFOR WHERE ACCOUNT = 200")))
            out << r.value(QStringLiteral("DENOMINAZIONE")).toString() + r.value(QStringLiteral("PAGAMENTO")).toString();
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::MainAux, QStringLiteral("SELECT DESCRIZIONE, PREZZO FROM ARTICOLI WHERE ACCOUNT = 200")))
            out << r.value(QStringLiteral("DESCRIZIONE")).toString() + r.value(QStringLiteral("PREZZO")).toString();
        return out.join(QLatin1Char('|'));
    };
    // The sequence lock is written only by the confirmation.
    c.failTable = QStringLiteral("DOCUMENTI_NUMERAZIONE");
    return c;
}

} // namespace orv::test
