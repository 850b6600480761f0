// Customers and suppliers: the editor's defaults, code by kind, nations,
// duplicate checks and missing data; the customers tab's filter, colours and
// delete; the editor contract.
#include "../../reports/ReportTestSupport.h"
#include "EditorContract.h"
#include "RegistriesFixture.h"

#include "data/Db.h"
#include "data/NamedQuery.h"
#include "queries/QueryKit.h"
#include "registries/customers/CliFor.h"
#include "registries/customers/ClientiTab.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// A null value comes out as an empty text here, so the tests that need to tell null from empty ask
// value().isNull() instead.
QString v(const CliForLogic& l, const char* field) { return l.value(QLatin1String(field)).toString(); }

// The statements sent while it lives.
struct CountStatements {
    // The trace keeps a pointer to this object, so the counter has to stay where it was built for
    // as long as the trace is set.
    CountStatements() {
        db::setStatementTrace([this](const QString&, const QString&, const QVariantMap&) { ++count; });
    }
    // Removes the trace altogether and does not put an earlier one back, so two counters must not
    // live at the same time.
    ~CountStatements() { db::setStatementTrace({}); }
    int count = 0;
};

// Gives the tests a payment kind to refer to and two ways to a party: party() writes a row
// straight to the table, past the editor's checks, while fillValid() fills a CliForLogic that has
// yet to be checked or saved. Tests of lists use the first, tests of the rules the second.
class CustomersTest : public RegistriesTest {
protected:
    void SetUp() override {
        RegistriesTest::SetUp();
        estate::Writer w(100);
        pagamento = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "RIMESSA DIRETTA"}});
    }
    // A party of the account written as the editor writes it.
    qint64 party(const QString& name, const QString& piva, const QString& tipo = QStringLiteral("CLI")) {
        estate::Writer w(100);
        // The code is "CLI" and the first three letters as typed, the short name the first eight
        // in capitals: "Enoteca Rossini" gives CLIEno and "Rossi Vini" gives ROSSI VI. Names that
        // begin alike share a code. No tax code is written. The return value is the new row's id.
        return w.insert(QStringLiteral("ANACLIFOR"),
                        {{"CODICE", QStringLiteral("CLI") + name.left(3)}, {"DENOMINAZIONE", name},
                         {"NOME_BREVE", name.left(8).toUpper()}, {"TIPO", tipo}, {"PARTITA_IVA", piva},
                         {"LOCALITA", "Siena"}, {"PAGAMENTO", pagamento}});
    }
    // A complete new party of kind "CLI".
    void fillValid(CliForLogic& l) {
        // The order matters: the defaults go on a loaded record, and the kind is chosen after them
        // because it replaces the provisional code they set.
        l.load();
        l.applyDefaults();
        l.chooseKind(QStringLiteral("CLI"));
        l.setValue(QStringLiteral("DENOMINAZIONE"), QStringLiteral("ENOTECA ROSSI"));
        l.setValue(QStringLiteral("PARTITA_IVA"), QStringLiteral("01234567897"));
        l.setValue(QStringLiteral("CODICE_FISCALE"), QStringLiteral("01234567897"));
        // The defaults leave the SDI code at 0000000, which is accepted only together with a PEC
        // address; without this line the record would not be complete.
        l.setValue(QStringLiteral("PEC"), QStringLiteral("rossi@pec.it"));
        l.setValue(QStringLiteral("LOCALITA"), QStringLiteral("Siena"));
        l.setValue(QStringLiteral("PAGAMENTO"), pagamento);
    }
    // Id of the payment kind written in SetUp, for use in the rows of both helpers.
    qint64 pagamento = 0;
};

} // namespace

TEST_F(CustomersTest, NewPartyDefaultsAndCodeByKind) {
    CliForLogic l;
    l.load();
    l.applyDefaults();
    EXPECT_EQ(v(l, "CODICE_SDI"), QStringLiteral("0000000"));
    // The code begins with TMP as long as no kind is chosen; the loop below sees it replaced.
    EXPECT_TRUE(v(l, "CODICE").startsWith(QLatin1String("TMP")));
    EXPECT_EQ(v(l, "ATTIVO"), QStringLiteral("TRUE"));
    EXPECT_EQ(l.nationShown(), QStringLiteral("Italia"));
    EXPECT_TRUE(l.value(QStringLiteral("NAZIONE")).isNull()) << "written only when chosen";
    struct Case {
        const char* kind;
        const char* prefix;
    };
    // One record goes through the three kinds in turn, so each choice must replace the code made
    // by the one before. LOCATORE shortens to LOC, and CLI-FOR takes the prefix of a plain
    // customer.
    for (const Case& c : {Case{"FOR", "FOR"}, Case{"LOCATORE", "LOC"}, Case{"CLI-FOR", "CLI"}}) {
        SCOPED_TRACE(c.kind);
        l.chooseKind(QLatin1String(c.kind));
        EXPECT_EQ(v(l, "TIPO"), QLatin1String(c.kind));
        const QString code = v(l, "CODICE");
        EXPECT_TRUE(code.startsWith(QLatin1String(c.prefix)));
        bool numeric = false;
        // Past the three letters the code must be a number; an empty rest fails too, as toLongLong
        // refuses an empty text.
        code.mid(3).toLongLong(&numeric);
        EXPECT_TRUE(numeric) << code.toStdString();
    }
}

TEST_F(CustomersTest, MissingData) {
    struct Case {
        const char* name;
        std::function<void(CliForLogic&)> change;
        QStringList missing;
    };
    // Each case names one change to a complete party and the exact list that must come of it, so
    // the order of the items and the absence of others are checked too. The first case changes
    // nothing and proves that the starting record is complete.
    const Case cases[] = {
        {"complete", [](CliForLogic&) {}, {}},
        {"SDI of 6 characters",
         [](CliForLogic& l) { l.setValue(QStringLiteral("CODICE_SDI"), QStringLiteral("ABC123")); },
         {QStringLiteral("Codice SDI Non Valido deve avere 7 Caratteri")}},
        {"SDI 0000000 without PEC",
         [](CliForLogic& l) { l.setValue(QStringLiteral("PEC"), QVariant()); },
         {QStringLiteral("PEC (Cli/For Privo di codice SDI)")}},
        {"a private person needs no VAT, tax code, SDI or PEC",
         [](CliForLogic& l) {
             // The kind is changed before the four fields are emptied, so the case shows that it
             // is the kind which lifts the demands, even with the SDI code gone altogether.
             l.chooseKind(QStringLiteral("PRI"));
             for (const char* f : {"PARTITA_IVA", "CODICE_FISCALE", "CODICE_SDI", "PEC"})
                 l.setValue(QLatin1String(f), QVariant());
         },
         {}},
        {"everything a supplier lacks",
         [](CliForLogic& l) {
             // The PEC address stays filled and is not among the expected items. An empty SDI code
             // is reported as plain "Codice SDI", a different item from the one for a code of the
             // wrong length.
             for (const char* f : {"DENOMINAZIONE", "PARTITA_IVA", "CODICE_FISCALE", "CODICE_SDI", "LOCALITA"})
                 l.setValue(QLatin1String(f), QVariant());
             // A payment id of 0 counts as none chosen, the same as a missing value.
             l.setValue(QStringLiteral("PAGAMENTO"), 0);
         },
         {QStringLiteral("Descrizione"), QStringLiteral("Partita IVA"), QStringLiteral("Codice Fiscale - CUAA"),
          QStringLiteral("Codice SDI"), QStringLiteral("Località"), QStringLiteral("Pagamento Abiltuale")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that no change leaks into the next one.
        CliForLogic l;
        fillValid(l);
        c.change(l);
        EXPECT_EQ(l.missingItems(), c.missing);
    }
}

// A VAT number typed by hand follows the rule of the names of e-invoice
// files (letters and digits, at most 13), a foreign one too.
TEST_F(CustomersTest, AVatNumberTypedByHandIsChecked) {
    // None of the refused numbers is longer than 13 characters: "IT/0123456789" has exactly 13 and
    // "DE 123456789" has 12. It is the slash, space, semicolon, dot or backslash that must get
    // them refused, not their length.
    const struct {
        const char* vat;
        bool valid;
    } cases[] = {
        {"01234567897", true},   {"DE123456789", true},     {"00000000000", true},
        {"../../tmp/x", false},  {"IT/0123456789", false}, {"DE 123456789", false},
        {"0123456789;", false},  {"01234567897\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vat);
        CliForLogic l;
        fillValid(l);
        l.setValue(QStringLiteral("PARTITA_IVA"), QString::fromLatin1(c.vat));
        // Looks only for the item about the VAT number, so other items in the list would not
        // disturb the result.
        EXPECT_EQ(l.missingItems().contains(CliForLogic::invalidVatItem()), !c.valid);
    }
}

TEST_F(CustomersTest, DuplicateVatAndTaxCode) {
    party(QStringLiteral("Rossi Vini"), QStringLiteral("01234567897"));
    // The exempt number is really stored for another party, so its passing below shows an
    // exception to the check and not just the lack of a match.
    party(QStringLiteral("Anonimo Uno"), QStringLiteral("00000000000"));
    CliForLogic l;
    l.load();
    l.setValue(QStringLiteral("PARTITA_IVA"), QStringLiteral("01234567897"));
    // The message names the other party by its short name, the first eight letters of "Rossi Vini"
    // in capitals. The call does more than check: it also empties the field, which is why the loop
    // below sets a number again each time.
    EXPECT_EQ(l.checkDuplicatePiva(),
              QStringLiteral("Partita Iva 01234567897 già inserita per Cli For: \r\nROSSI VI"));
    EXPECT_TRUE(l.value(QStringLiteral("PARTITA_IVA")).isNull()) << "the field is emptied";
    // The exempt number and an empty one are never duplicates.
    for (const char* free : {"00000000000", "", "11111111111"}) {
        SCOPED_TRACE(free);
        // Three reasons to pass: 00000000000 is stored but exempt, the empty text is no number,
        // and 11111111111 belongs to nobody.
        l.setValue(QStringLiteral("PARTITA_IVA"), QLatin1String(free));
        EXPECT_TRUE(l.checkDuplicatePiva().isEmpty());
    }
    // The party itself is no duplicate of itself.
    const qint64 own = party(QStringLiteral("Bianchi"), QStringLiteral("22222222222"));
    CliForLogic edit;
    // Loaded by its id, the record finds its own number in the table and must leave itself out of
    // the comparison.
    ASSERT_TRUE(edit.load(own));
    EXPECT_TRUE(edit.checkDuplicatePiva().isEmpty());
    // The digits are those stored as Rossi's VAT number. The check of tax codes must look at tax
    // codes only, and party() writes none.
    edit.setValue(QStringLiteral("CODICE_FISCALE"), QStringLiteral("01234567897"));
    EXPECT_TRUE(edit.checkDuplicateCF().isEmpty()) << "no party has that tax code";
}

TEST_F(CustomersTest, NationsAndTheirLocalityControls) {
    const QStringList nations = CliForLogic::nations();
    EXPECT_EQ(nations.first(), QStringLiteral("Italia"));
    // The three spaces at the end belong to the entry. The list holds Australia both with and
    // without them, as two entries, so a search for a nation has to give the text exactly.
    EXPECT_TRUE(nations.contains(QStringLiteral("Francia   ")));
    EXPECT_TRUE(nations.contains(QStringLiteral("Australia")) && nations.contains(QStringLiteral("Australia   ")));
    CliForLogic l;
    fillValid(l);
    // A province is filled in by hand, so that its being emptied by the change of nation can be
    // seen below.
    l.setValue(QStringLiteral("PROVINCIA"), QStringLiteral("SI"));
    EXPECT_EQ(l.localityControls(), CliForLogic::LocalityControls::Municipality);
    // Choosing a foreign nation does three things: it stores the name without the trailing spaces,
    // empties locality and province, which belonged to an Italian address, and changes the
    // locality from a choice of municipalities to free text.
    l.chooseNation(QStringLiteral("Francia   "));
    EXPECT_EQ(v(l, "NAZIONE"), QStringLiteral("Francia"));
    EXPECT_TRUE(l.value(QStringLiteral("LOCALITA")).isNull());
    EXPECT_TRUE(l.value(QStringLiteral("PROVINCIA")).isNull());
    EXPECT_EQ(l.localityControls(), CliForLogic::LocalityControls::FreeText);
    // The longest names fit the column.
    l.chooseNation(QStringLiteral("Territorio britannico dell'Oceano Indiano"));
    // The locality has been empty since France was chosen, so the party needs one again before it
    // is saved.
    l.setValue(QStringLiteral("LOCALITA"), QStringLiteral("Diego Garcia"));
    UnitOfWork unit;
    // The save runs inside the unit of work, and the commit has to come before the record is read
    // back.
    const QVariant id = l.save();
    unit.commit();
    // A second record reads the nation from the table, so a name cut short by the column would
    // show here; the first one still holds what was set in memory.
    CliForLogic back;
    ASSERT_TRUE(back.load(id));
    EXPECT_EQ(back.nationShown(), QStringLiteral("Territorio britannico dell'Oceano Indiano"));
}

TEST_F(CustomersTest, EditorShowsDefaultsAndHidesThePriceListWithoutAZ) {
    TfrmCliFor form(nullptr);
    // The state is set before show(), which is when the editor fills in the defaults for a new
    // party.
    form.frmSTATO = QStringLiteral("INSERIMENTO");
    form.show();
    EXPECT_EQ(form.eSDI->text(), QStringLiteral("0000000"));
    EXPECT_TRUE(form.eCodice->text().startsWith(QLatin1String("TMP")));
    EXPECT_EQ(form.cbNazione->currentText(), QStringLiteral("Italia"));
    EXPECT_FALSE(form.pgRiepiolgo->isVisible());
    // Without the summary tabs the free room stays below the fields: the
    // municipality hint and the next row follow the Località field closely.
    form.resize(1200, 720);
    QApplication::processEvents();
    // The combo's own height serves as the measure, so the limits hold whatever the font or style:
    // less than one row to the hint, less than three to the VAT field.
    const int rowHeight = form.cbComune->height();
    EXPECT_LT(form.lbComune->geometry().top() - form.cbComune->geometry().bottom(), rowHeight);
    EXPECT_LT(form.ePiva->geometry().top() - form.cbComune->geometry().bottom(), 3 * rowHeight);
    form.cbTipo->setCurrentIndex(form.cbTipo->findText(QStringLiteral("FOR")));
    // setCurrentIndex alone does not count as a choice by the user; activated is emitted to make
    // the editor draw the new code.
    emit form.cbTipo->activated(form.cbTipo->currentIndex());
    EXPECT_TRUE(form.eCodice->text().startsWith(QLatin1String("FOR")));
    form.cbNazione->setCurrentIndex(form.cbNazione->findText(QStringLiteral("Francia   ")));
    emit form.cbNazione->activated(form.cbNazione->currentIndex());
    // The two locality fields take turns: the list of municipalities goes and the free text comes
    // in its place.
    EXPECT_FALSE(form.cbComune->isVisible());
    EXPECT_TRUE(form.eComune->isVisible());
    // The new party was changed, so the answer to the confirmation must be waiting when the editor
    // is closed.
    prompter->answers = {true};
    form.reject();
}

TEST_F(CustomersTest, EditorTurnoverCountsInvoicesNotTheirDeliveryNotes) {
    const qint64 p = party(QStringLiteral("Enoteca Doppia"), QStringLiteral("44444444444"));
    // The documents need a company of the account; the one with the lowest id will do, as the
    // tests do not depend on which it is.
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    estate::Writer w(100);
    // A delivery note, the invoice made from it and a credit note.
    const struct {
        const char* number;
        const char* type;
        const char* total;
    } docs[] = {{"9201", "DDT", "122.00"}, {"9202", "FATTURA", "122.00"}, {"9203", "NOTA CREDITO", "22.00"}};
    for (const auto& d : docs)
        w.insert(QStringLiteral("DOCUMENTI_GEST"),
                 {{"NUMERO_DOC_INTERNO", d.number}, {"AZIENDA", company}, {"NUMERO_DOC", 1}, {"TIPO_DOC", d.type},
                  {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", p}, {"TOTALE_DOCUMENTO", d.total},
                  {"IMPORTO_E_IMPOSTA_ART", d.total}});
    TfrmCliFor form(nullptr);
    // State and party id go in before show(), so that the editor opens on the stored party and
    // reads its documents.
    form.frmSTATO = QStringLiteral("MODIFICA");
    form.cliForID = p;
    form.show();
    QApplication::processEvents();
    // The delivery note belongs in the list of documents, although the total beneath leaves it
    // out.
    EXPECT_EQ(form.dbgDoc->rowCount(), 3);
    // Invoice less credit note: 122.00 - 22.00 = 100.00. With the delivery note counted as well it
    // would be 222.00. The two spaces after the euro sign are part of the text.
    EXPECT_EQ(form.lbFatturato->text(), QStringLiteral("€  100,00"));
    form.reject();
}

// The tab's turnover of a year takes the documents dated from its first to
// its last day, whatever the year asked; credit notes without invoices give 0.
TEST_F(CustomersTest, TheYearsTurnoverTakesItsDocumentsToTheDay) {
    const qint64 p = party(QStringLiteral("Enoteca Confini"), QStringLiteral("66666666666"));
    const qint64 notesOnly = party(QStringLiteral("Bottega Note"), QStringLiteral("77777777777"));
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    estate::Writer w(100);
    // The dates sit on the edges of the years. For 2024 the sum is 10 - 5 + 100 = 105.00: the last
    // day of 2023 and the first of 2025 fall outside, and the delivery note of 999.00 counts
    // nowhere.
    const struct {
        qint64 party;
        const char* type;
        QDate date;
        const char* amount;
    } docs[] = {{p, "FATTURA", QDate(2023, 12, 31), "1.00"},       {p, "FATTURA", QDate(2024, 1, 1), "10.00"},
                {p, "NOTA CREDITO", QDate(2024, 1, 1), "5.00"},    {p, "FATTURA FOR", QDate(2024, 12, 31), "100.00"},
                {p, "DDT", QDate(2024, 6, 1), "999.00"},           {p, "FATTURA", QDate(2025, 1, 1), "1000.00"},
                {notesOnly, "NOTA CREDITO", QDate(2024, 3, 1), "7.00"}};
    int number = 9400;
    for (const auto& d : docs)
        w.insert(QStringLiteral("DOCUMENTI_GEST"),
                 {{"NUMERO_DOC_INTERNO", QString::number(++number)}, {"AZIENDA", company}, {"NUMERO_DOC", 1},
                  {"TIPO_DOC", d.type}, {"ANNO", d.date.year()}, {"DATA_DOC", d.date}, {"CLI_FOR", d.party},
                  {"IMPORTO_E_IMPOSTA_ART", d.amount}});
    // A year without documents gives 0.00 and not a missing value. The second party stays at 0.00
    // in 2024 too, where its credit note alone would make -7.00.
    const struct {
        int year;
        const char* party, *notes;
    } cases[] = {{2022, "0.00", "0.00"}, {2023, "1.00", "0.00"}, {2024, "105.00", "0.00"}, {2025, "1000.00", "0.00"}};
    for (const auto& c : cases) {
        std::unique_ptr<NamedQuery> q = DBData::instance().create(QStringLiteral("SQLCliForTab"));
        q->setParam(QStringLiteral("ANNO"), c.year);
        q->open(true);
        // The list holds the account's other parties too, so the rows are found by id and not by
        // position.
        QMap<qint64, int> rows;
        for (int i = 0; i < q->count(); ++i)
            rows.insert(q->value(i, QStringLiteral("ID")).toLongLong(), i);
        ASSERT_TRUE(rows.contains(p) && rows.contains(notesOnly));
        EXPECT_EQ(Decimal::fromVariant(q->value(rows[p], QStringLiteral("FATTURATO_ANNO"))).toString(2),
                  QLatin1String(c.party))
            << c.year;
        EXPECT_EQ(Decimal::fromVariant(q->value(rows[notesOnly], QStringLiteral("FATTURATO_ANNO"))).toString(2),
                  QLatin1String(c.notes))
            << c.year;
        // The overall turnover must not depend on the year asked: 1 + 10 - 5 + 100 + 1000 =
        // 1106.00 in all four rounds.
        EXPECT_EQ(Decimal::fromVariant(q->value(rows[p], QStringLiteral("FATTURATO_TOT"))).toString(2),
                  QStringLiteral("1106.00"));
        EXPECT_EQ(Decimal::fromVariant(q->value(rows[notesOnly], QStringLiteral("FATTURATO_TOT"))).toString(2),
                  QStringLiteral("0.00"));
    }
}

// The list's figures are read once for the list (one grouped pass over the
// document lines, one over the open instalments): every row gives what the
// statement that ran three sub-selects a party gave, value for value, for a
// party without documents, two of one name, credit notes alone, delivery
// notes alone, open instalments alone, a document of no party and another
// account's document on the same id.
TEST_F(CustomersTest, TheListsFiguresAreTheFormerStatementsRowForRow) {
    // The reference the list is measured against, one sub-select per figure and party. A sum over
    // invoices that is null, because there are none or none has an amount, turns the whole figure
    // into 0; otherwise credit notes are taken off. The year is a half-open span: for 2024 it adds
    // 24 years to 2000-01-01 for the first day and 25 for the day after the last, so 2024-12-31 is
    // in and 2025-01-01 out.
    const QString former = QStringLiteral(
        "SELECT C.*, CASE WHEN EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ACCOUNT = C.ACCOUNT "
        "AND A.CODICE = C.CODICE) THEN CAST('AZI' AS VARCHAR(6)) ELSE 'NO AZI' END AS HA_AZIENDA, "
        "COALESCE((SELECT CASE WHEN SUM(CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') "
        "THEN D.IMPORTO_E_IMPOSTA_ART END) IS NULL THEN 0 ELSE SUM(CASE WHEN D.TIPO_DOC IN "
        "('FATTURA', 'FATTURA FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) - SUM(CASE WHEN "
        "D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) END "
        "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = C.ACCOUNT AND D.CLI_FOR = C.ID), 0) AS FATTURATO_TOT, "
        "COALESCE((SELECT CASE WHEN SUM(CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') "
        "THEN D.IMPORTO_E_IMPOSTA_ART END) IS NULL THEN 0 ELSE SUM(CASE WHEN D.TIPO_DOC IN "
        "('FATTURA', 'FATTURA FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) - SUM(CASE WHEN "
        "D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) END "
        "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = C.ACCOUNT AND D.CLI_FOR = C.ID "
        "AND D.DATA_DOC >= DATEADD(CAST(:ANNO AS INTEGER) - 2000 YEAR TO DATE '2000-01-01') "
        "AND D.DATA_DOC < DATEADD(CAST(:ANNO AS INTEGER) - 1999 YEAR TO DATE '2000-01-01')), 0) "
        "AS FATTURATO_ANNO, "
        "COALESCE((SELECT SUM(SC.IMPORTO_RATA) FROM SCADENZIARIO SC WHERE SC.ACCOUNT = C.ACCOUNT "
        "AND SC.CLI_FOR = C.ID AND SC.DATA_PAGAMENTO IS NULL), 0) AS SALDO "
        "FROM ANACLIFOR C WHERE C.ACCOUNT = :ACCOUNT ORDER BY C.NOME_BREVE");
    estate::Writer w(100);
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    // Takes the code as given, unlike party(), which would give both Cantina Gemella the same one.
    // The short names do collide: cut to eight letters, the two Cantina, the two Bottega and the
    // two Osteria are each alike.
    const auto newParty = [&](const char* code, const char* name) {
        return w.insert(QStringLiteral("ANACLIFOR"), {{"CODICE", code}, {"DENOMINAZIONE", name},
                                                      {"NOME_BREVE", QString::fromLatin1(name).left(8).toUpper()},
                                                      {"TIPO", "CLI"}, {"PAGAMENTO", pagamento}});
    };
    const qint64 busy = newParty("CLIALF", "Enoteca Alfa");
    const qint64 twinA = newParty("CLIGE1", "Cantina Gemella");
    const qint64 twinB = newParty("CLIGE2", "Cantina Gemella");
    // Its id is not kept: the party is only there to be compared with the others, and must show
    // zeros with neither documents nor instalments.
    newParty("CLIVUO", "Bottega Vuota");
    const qint64 notes = newParty("CLINOT", "Bottega Note");
    const qint64 delivered = newParty("CLIDDT", "Osteria Bolle");
    const qint64 owing = newParty("CLIRAT", "Osteria Rate");
    // An amount of nullptr is stored as null and an empty QVariant as no party. The last row gives
    // account 200 a document on an id of account 100, so a read that grouped by party without
    // looking at the account would add 500.00.
    const struct {
        int account;
        QVariant party;
        const char* type;
        QDate date;
        const char* amount;
    } docs[] = {{100, busy, "FATTURA", QDate(2023, 12, 31), "1.25"},     {100, busy, "FATTURA FOR", QDate(2024, 1, 1), "10.50"},
                {100, busy, "NOTA CREDITO", QDate(2024, 3, 1), "5.00"},  {100, busy, "NOTA CREDITO FOR", QDate(2023, 3, 1), "2.00"},
                {100, busy, "DDT", QDate(2024, 6, 1), "999.00"},         {100, busy, "FATTURA", QDate(2024, 7, 1), nullptr},
                {100, twinA, "FATTURA", QDate(2024, 2, 2), "33.00"},     {100, notes, "NOTA CREDITO", QDate(2024, 3, 1), "7.00"},
                {100, delivered, "DDT", QDate(2024, 4, 1), "12.00"},     {100, QVariant(), "FATTURA", QDate(2024, 4, 1), "40.00"},
                {200, busy, "FATTURA", QDate(2024, 4, 1), "500.00"}};
    int number = 9600;
    for (const auto& d : docs)
        estate::Writer(d.account).insert(
            QStringLiteral("DOCUMENTI_GEST"),
            {{"NUMERO_DOC_INTERNO", QString::number(++number)}, {"AZIENDA", company}, {"NUMERO_DOC", 1},
             {"TIPO_DOC", d.type}, {"ANNO", d.date.year()}, {"DATA_DOC", d.date}, {"CLI_FOR", d.party},
             {"IMPORTO_E_IMPOSTA_ART", d.amount ? QVariant(QString::fromLatin1(d.amount)) : QVariant()}});
    // An invalid date stands for an instalment still open. Only open ones count in the balance, so
    // the 4.00 of the first party and the 9.00 of the second twin, both paid, must leave no trace.
    const struct {
        qint64 party;
        QDate paid;
        const char* amount;
    } dues[] = {{busy, QDate(), "3.10"}, {busy, QDate(2024, 2, 1), "4.00"}, {owing, QDate(), "8.00"},
                {owing, QDate(), "0.05"}, {twinB, QDate(2024, 1, 1), "9.00"}};
    for (const auto& d : dues)
        w.insert(QStringLiteral("SCADENZIARIO"),
                 {{"AZIENDA", company}, {"ANNO", 2024}, {"TIPO_DOC", "FATTURA"}, {"NUMERO_DOC", 1},
                  {"DATA_DOC", QDate(2024, 1, 1)}, {"CLI_FOR", d.party}, {"DATA_SCADENZA", QDate(2024, 3, 1)},
                  {"DATA_PAGAMENTO", d.paid.isValid() ? QVariant(d.paid) : QVariant()}, {"IMPORTO_RATA", d.amount}});
    // In 2023 the busy party has an invoice of 1.25 and a credit note of 2.00, which makes -0.75:
    // the figure is held at 0 only where no invoice amount exists. No document is dated 2025, so
    // there the year's figure is 0 for the parties written here.
    for (int year : {2023, 2024, 2025}) {
        NamedQuery before(queries::mainQuery(QStringLiteral("SQLCliForPrima"), former));
        before.setParam(QStringLiteral("ANNO"), year);
        before.open(true);
        std::unique_ptr<NamedQuery> now = DBData::instance().create(QStringLiteral("SQLCliForTab"));
        now->setParam(QStringLiteral("ANNO"), year);
        // The counter starts after the reference has been read, so that only what open() sends
        // below is counted.
        CountStatements sent;
        now->open();
        // The limit is fixed while this test alone adds seven parties, so one read per party could
        // not stay within it.
        EXPECT_LE(sent.count, 4) << "the parties, the companies' codes and two grouped reads, however many rows";
        // Asked straight after open(), without fetching more, so a list delivered in portions
        // would come up short.
        ASSERT_EQ(now->count(), before.count()) << "the whole list at once";
        QMap<qint64, int> rowOf;
        for (int i = 0; i < now->count(); ++i) {
            // The order of the rows is compared by short name only and the figures by id, because
            // the order among parties with the same short name is not settled by ORDER BY.
            rowOf.insert(now->value(i, QStringLiteral("ID")).toLongLong(), i);
            EXPECT_EQ(now->value(i, QStringLiteral("NOME_BREVE")), before.value(i, QStringLiteral("NOME_BREVE")));
        }
        for (int i = 0; i < before.count(); ++i) {
            const QSqlRecord old = before.record(i);
            const qint64 id = old.value(QStringLiteral("ID")).toLongLong();
            ASSERT_TRUE(rowOf.contains(id));
            const QSqlRecord row = now->record(rowOf[id]);
            // Goes through the columns of the reference and finds them by name in the new row, so
            // a different order of columns or an additional one in the list does no harm.
            for (int f = 0; f < old.count(); ++f)
                EXPECT_EQ(row.value(old.fieldName(f)), old.value(f))
                    << year << " party " << id << " " << qPrintable(old.fieldName(f));
        }
        // Gives a figure as text with two decimals, for the checks against sums worked out by
        // hand.
        const auto figure = [&](qint64 id, const char* field) {
            return Decimal::fromVariant(now->value(rowOf[id], QLatin1String(field))).toString(2);
        };
        if (year == 2024) {
            // Invoices 1.25 + 10.50 less credit notes 5.00 + 2.00. The delivery note, the invoice
            // without an amount and the 500.00 of the other account add nothing. These fixed
            // numbers keep the test from passing if both statements were wrong in the same way.
            EXPECT_EQ(figure(busy, "FATTURATO_TOT"), QStringLiteral("4.75"));
            // Only 10.50 - 5.00 are dated 2024; the invoice of 1.25 falls on the last day of 2023.
            EXPECT_EQ(figure(busy, "FATTURATO_ANNO"), QStringLiteral("5.50"));
            EXPECT_EQ(figure(busy, "SALDO"), QStringLiteral("3.10"));
            // Two open instalments of one party, 8.00 + 0.05, must be added together.
            EXPECT_EQ(figure(owing, "SALDO"), QStringLiteral("8.05"));
            EXPECT_EQ(figure(twinA, "FATTURATO_TOT"), QStringLiteral("33.00"));
            // The twins have the same name, so a figure joined by name instead of id would give
            // this one the 33.00 of the other.
            EXPECT_EQ(figure(twinB, "FATTURATO_TOT"), QStringLiteral("0.00"));
        }
    }
}

// A party's documents in its editor: what is paid of each document is its
// paid instalments' sum, as each document's own sum gives it (half paid,
// nothing paid, no instalments, a delivery note, another account's
// instalment on the same internal number).
TEST_F(CustomersTest, APartysDocumentsPaidIsEachDocumentsOwnSum) {
    const qint64 p = party(QStringLiteral("Enoteca Rate"), QStringLiteral("55555555555"));
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    const struct {
        const char* number;
        const char* type;
        const char* total;
    } docs[] = {{"9701", "FATTURA", "122.00"}, {"9702", "FATTURA", "61.00"}, {"9703", "NOTA CREDITO", "12.20"},
                {"9704", "DDT", "50.00"}};
    estate::Writer w(100);
    for (const auto& d : docs)
        w.insert(QStringLiteral("DOCUMENTI_GEST"),
                 {{"NUMERO_DOC_INTERNO", d.number}, {"AZIENDA", company}, {"NUMERO_DOC", 1}, {"TIPO_DOC", d.type},
                  {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", p}, {"TOTALE_DOCUMENTO", d.total},
                  {"IMPORTO_E_IMPOSTA_ART", d.total}});
    // Expected from these rows: 9701 has 61.00 paid of 122.00 and as much left; 9702 has nothing
    // paid, since the paid 61.00 on that number is of account 200; 9703 has no instalments, so 0
    // paid and 12.20 left.
    const struct {
        int account;
        const char* number;
        QDate paid;
        const char* amount;
    } dues[] = {{100, "9701", QDate(2024, 6, 1), "61.00"}, {100, "9701", QDate(), "61.00"},
                {100, "9702", QDate(), "61.00"},           {200, "9702", QDate(2024, 6, 1), "61.00"}};
    for (const auto& d : dues)
        estate::Writer(d.account).insert(
            QStringLiteral("SCADENZIARIO"),
            {{"AZIENDA", company}, {"ANNO", 2024}, {"TIPO_DOC", "FATTURA"}, {"NUMERO_DOC", 1},
             {"NUMERO_DOC_INTERNO", d.number}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", p},
             {"DATA_SCADENZA", QDate(2024, 6, 1)}, {"DATA_PAGAMENTO", d.paid.isValid() ? QVariant(d.paid) : QVariant()},
             {"IMPORTO_RATA", d.amount}});
    std::unique_ptr<NamedQuery> q = DBData::instance().create(QStringLiteral("SQLDocCliFor"));
    q->setParam(QStringLiteral("IDCLIFOR"), p);
    q->open();
    // All rows are fetched before they are counted, so the count is that of the whole result.
    q->fetchAll();
    ASSERT_EQ(q->count(), 4);
    for (int r = 0; r < q->count(); ++r) {
        // Trimmed because the number is used below as a parameter to look up the instalments,
        // where padding could spoil the match.
        const QString n = q->value(r, QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed();
        SCOPED_TRACE(n.toStdString());
        const bool paying = q->value(r, QStringLiteral("TIPO_DOC")).toString().trimmed() != QLatin1String("DDT");
        // The same sum worked out for one document at a time, with the account written into the
        // statement; with no paid instalment it is 0 and not null.
        const QVariant own = MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT COALESCE(SUM(IMPORTO_RATA), 0) FROM SCADENZIARIO WHERE ACCOUNT = 100 "
                           "AND NUMERO_DOC_INTERNO = :N AND DATA_PAGAMENTO IS NOT NULL"),
            {{QStringLiteral("N"), n}});
        const Decimal total = Decimal::fromVariant(q->value(r, QStringLiteral("TOTALE_DOCUMENTO")));
        // A delivery note is not something to be paid, so its paid amount must be null, which a
        // figure of 0 would not say.
        EXPECT_EQ(q->value(r, QStringLiteral("TOT_PAGATO")).isNull(), !paying);
        if (!paying)
            continue;
        EXPECT_EQ(Decimal::fromVariant(q->value(r, QStringLiteral("TOT_PAGATO"))), Decimal::fromVariant(own));
        EXPECT_EQ(Decimal::fromVariant(q->value(r, QStringLiteral("TOT_RESIDUO"))), total - Decimal::fromVariant(own));
    }
}

// A click on a heading orders the rows the list holds by the column's
// values, and sends no statement.
TEST_F(CustomersTest, AHeadingSortsTheRowsHeldWithoutReadingAgain) {
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    estate::Writer w(100);
    // The amounts tell values from text: sorted as text, 1106.00 would come before 200.00 and 9.50
    // last. The names are not written in alphabetical order either, as Delta comes after Gamma.
    const struct {
        const char* name;
        const char* amount;
    } parties[] = {{"Alfa Vini", "1106.00"}, {"Beta Vini", "61.00"}, {"Gamma Vini", "9.50"}, {"Delta Vini", "200.00"}};
    int number = 9700;
    for (const auto& [name, a] : parties) {
        // The running number doubles as a VAT number that differs from party to party.
        const qint64 p = party(QLatin1String(name), QString::number(number));
        w.insert(QStringLiteral("DOCUMENTI_GEST"),
                 {{"NUMERO_DOC_INTERNO", QString::number(++number)}, {"AZIENDA", company}, {"NUMERO_DOC", 1},
                  {"TIPO_DOC", "FATTURA"}, {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", p},
                  {"IMPORTO_E_IMPOSTA_ART", a}});
    }
    ClientiTab tab;
    tab.prepare();
    QTableView* grid = tab.reg->findChild<QTableView*>(QLatin1String(kGridCliFor));
    ASSERT_NE(grid, nullptr);
    const int n = tab.reg->rowCount();
    // At least four, because the account may hold parties besides those written here; the order is
    // then checked over all of them.
    ASSERT_GE(n, 4);
    for (const char* heading : {"Fatturato TOT", "Descrizione"}) {
        int column = -1;
        // The column is looked up by its heading, so the test does not depend on where it stands
        // in the grid.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(heading))
                column = c;
        ASSERT_GE(column, 0) << heading;
        // Set up just before the click and gone at the end of the round, so the loading of the tab
        // is not counted.
        CountStatements sent;
        // The header's signal is emitted directly and stands for the click of the mouse.
        emit grid->horizontalHeader()->sectionClicked(column);
        EXPECT_EQ(sent.count, 0) << heading;
        ASSERT_EQ(tab.reg->rowCount(), n);
        const QString field = QLatin1String(heading) == QLatin1String("Descrizione") ? QStringLiteral("DENOMINAZIONE")
                                                                                      : QStringLiteral("FATTURATO_TOT");
        // Neighbours are compared in pairs, which is enough for the whole order; equal values may
        // stand in either order. The turnover is compared as a number, the name without regard to
        // case.
        for (int r = 1; r < n; ++r) {
            const QVariant a = tab.reg->model().value(r - 1, field), b = tab.reg->model().value(r, field);
            if (field == QLatin1String("FATTURATO_TOT"))
                EXPECT_LE(Decimal::fromVariant(a), Decimal::fromVariant(b)) << r;
            else
                EXPECT_LE(a.toString().compare(b.toString(), Qt::CaseInsensitive), 0) << r;
        }
    }
}

TEST_F(CustomersTest, TheTabReadsAgainWhenDocumentsAreStored) {
    const qint64 p = party(QStringLiteral("Enoteca Nuova"), QStringLiteral("55555555555"));
    AreaRegistry areas;
    registerRegistriesArea(areas);
    AccountingWindowState state;
    QWidget parent;
    auto* tab = qobject_cast<ClientiTab*>(
        areas.tab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Clienti e Fornitori"))(&parent, &state));
    ASSERT_NE(tab, nullptr);
    // The tab is read when the window says it is shown, so this has to come before a party is
    // located.
    state.announceShown();
    ASSERT_TRUE(tab->reg->locateId(p));
    EXPECT_EQ(Decimal::fromVariant(tab->reg->currentValue(QStringLiteral("FATTURATO_TOT"))), Decimal());
    // An invoice confirmed elsewhere, then its notice.
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    estate::Writer(100).insert(QStringLiteral("DOCUMENTI_GEST"),
                               {{"NUMERO_DOC_INTERNO", "9301"}, {"AZIENDA", company}, {"NUMERO_DOC", 1},
                                {"TIPO_DOC", "FATTURA"}, {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", p},
                                {"IMPORTO_E_IMPOSTA_ART", "61.00"}});
    // The insert went past the tab, so nothing in it has changed yet. The notice must go through
    // the same AreaRegistry that built the tab.
    areas.notifyStored(QString::fromLatin1(kStoredDocuments));
    EXPECT_EQ(tab->reg->currentValue(QStringLiteral("ID")).toLongLong(), p) << "the same party stays chosen";
    // The figure comes from the row that is current after the new reading, so it is checked
    // without locating the party again.
    EXPECT_EQ(Decimal::fromVariant(tab->reg->currentValue(QStringLiteral("FATTURATO_TOT"))).toString(2),
              QStringLiteral("61.00"));
}

TEST_F(CustomersTest, TabFilterAndDelete) {
    const qint64 rossi = party(QStringLiteral("Enoteca Rossini"), QStringLiteral("01234567897"));
    const qint64 verdi = party(QStringLiteral("Cantina Verdi"), QStringLiteral("22222222222"), QStringLiteral("FOR"));
    estate::Writer w(100);
    const qint64 work = w.insert(QStringLiteral("TIPOLAVO"), {{"CODICE", "VEN"}, {"NOME", "VENDEMMIA"},
                                                              {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
    // The price lines are tied to a party by its code and not by its id. The two codes are those
    // that party() makes for the parties above, CLIEno and CLICan.
    for (const char* code : {"CLIEno", "CLICan"})
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", QDate(2024, 5, 1)}, {"COD_AZI_CLI", code},
                                                      {"TIPO_LAVO", work}, {"UM", "HA"}, {"PREZZO", "10.00"}});
    ClientiTab tab;
    tab.prepare();
    // The number of rows without a filter is kept, to be compared after the filter is switched
    // off.
    const int all = tab.reg->rowCount();
    QTest::keyClicks(tab.reg->eFiltro, QStringLiteral("ross"));
    // The typed text takes effect with Enter. The letters "ross" find the party in the middle of
    // its name, "Enoteca Rossini", and the field turns them into capitals, as the check further
    // down shows.
    QTest::keyClick(tab.reg->eFiltro, Qt::Key_Return);
    ASSERT_EQ(tab.reg->rowCount(), 1);
    EXPECT_EQ(tab.reg->currentValue(QStringLiteral("ID")).toLongLong(), rossi);
    // Delete switches the filter off and keeps the text.
    QTest::keyClick(tab.reg->eFiltro, Qt::Key_Delete);
    EXPECT_EQ(tab.reg->rowCount(), all);
    EXPECT_FALSE(tab.reg->filterActive());
    EXPECT_EQ(tab.reg->eFiltro->text(), QStringLiteral("ROSS"));
    QTest::keyClick(tab.reg->eFiltro, Qt::Key_Return);
    EXPECT_EQ(tab.reg->rowCount(), 1) << "Enter filters by the kept text again";
    // The second way out of a filter, this time by a call instead of a key; the full list must
    // come back here too.
    tab.reg->resetFilter();
    EXPECT_EQ(tab.reg->rowCount(), all);
    EXPECT_EQ(fatturatoYears().size(), 6);

    // The party and only its price lines go.
    ASSERT_TRUE(tab.reg->locateId(rossi));
    prompter->answers = {true};
    // deleteCliFor works on a copy of the row and not on the tab, so the record is taken from the
    // query's current row right after the party was located.
    const QSqlRecord row = tab.reg->query().record(tab.reg->query().currentRow());
    EXPECT_TRUE(deleteCliFor(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ID = :I"), {{QStringLiteral("I"), rossi}}), 0);
    // The lines of CLIEno go with their party, while those of CLICan must remain: a delete by
    // account alone would take both.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'CLIEno'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'CLICan'")), 1);

    // A party in documents stays.
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    // An invoice that names the party is what makes the delete refuse it.
    w.insert(QStringLiteral("DOCUMENTI_GEST"), {{"NUMERO_DOC_INTERNO", "9001"}, {"AZIENDA", company}, {"NUMERO_DOC", 1}, {"TIPO_DOC", "FATTURA FOR"},
                                                {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)}, {"CLI_FOR", verdi}});
    // The deletes above went past the tab, so its list is read again before the next party is
    // looked for.
    tab.reg->refresh();
    ASSERT_TRUE(tab.reg->locateId(verdi));
    // A refusal is reported both by the false result and by the message to the user.
    EXPECT_FALSE(deleteCliFor(tab.reg->query().record(tab.reg->query().currentRow())));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("ID movimentato.\r\nEliminazione Impossibile."));
}

TEST_F(CustomersTest, AccountingWindowTabIsTheRegister) {
    // A party with credit notes only: its turnover is 0, never negative.
    const qint64 credit = party(QStringLiteral("Bottega Nota"), QStringLiteral("33333333333"));
    estate::Writer w(100);
    const qint64 company = count(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100"));
    w.insert(QStringLiteral("DOCUMENTI_GEST"), {{"NUMERO_DOC_INTERNO", "9101"}, {"AZIENDA", company}, {"NUMERO_DOC", 1},
                                                {"TIPO_DOC", "NOTA CREDITO"}, {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 5, 2)},
                                                {"CLI_FOR", credit}, {"IMPORTO_E_IMPOSTA_ART", "40.00"}});
    AreaRegistry areas;
    registerRegistriesArea(areas);
    const TabHook hook = areas.tab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Clienti e Fornitori"));
    // An empty hook would mean that nothing was registered under this window and this title, and
    // calling it would fail.
    ASSERT_TRUE(bool(hook));
    AccountingWindowState state;
    QWidget parent;
    auto* tab = qobject_cast<ClientiTab*>(hook(&parent, &state));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->pmImportaCliFor, nullptr);
    state.announceShown();
    ASSERT_TRUE(tab->reg->locateId(credit));
    // The one credit note of 40.00 must not come through as -40.00; Decimal() is zero.
    EXPECT_EQ(Decimal::fromVariant(tab->reg->currentValue(QStringLiteral("FATTURATO_TOT"))), Decimal());
}

TEST_F(CustomersTest, RegistryPrintReadBack) {
    party(QStringLiteral("Enoteca Rossini"), QStringLiteral("01234567897"));
    party(QStringLiteral("Cantina Verdi"), QStringLiteral("22222222222"), QStringLiteral("FOR"));
    // The reports are read from the source tree, and this folder holds for the whole process until
    // it is changed again.
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString pdf = inst->path(QStringLiteral("clifor.pdf"));
    // Device and file name are set on the shared report object before it is printed, so the output
    // goes to the file read back below.
    reports::MDBReport().report(QStringLiteral("ppCliFor")).device = reports::Report::Device::Pdf;
    reports::MDBReport().report(QStringLiteral("ppCliFor")).pdfFileName = pdf;
    ASSERT_TRUE(stampaAnagraficaCliFor(nullptr)) << prompter->lastMessage().toStdString();
    // The runs of spaces and line breaks of the extracted text are reduced to single spaces, so
    // that names of more than one word can be found.
    const QString text = pdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("ANAGRAFICA CLIENTI - FORNITORI")));
    // By kind, then name.
    EXPECT_LT(text.indexOf(QStringLiteral("Enoteca Rossini")), text.indexOf(QStringLiteral("Cantina Verdi")));
    EXPECT_TRUE(text.contains(QStringLiteral("01234567897")));
    // Folder and report module are shared by the process and were changed above, so both are set
    // back for later tests.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

TEST(CustomerLooks, TypeAndBalanceColours) {
    const GridRule rule = cliForRule();
    struct Case {
        const char* title;
        const char* tipo;
        const char* saldo;
        Qt::GlobalColor colour;
    };
    // The balance is green at zero and red at 12.50, whatever the kind. In the last case a balance
    // of 5 leaves the locality white, so each rule must keep to its own column.
    const Case cases[] = {{"Tipo", "CLI", "0", Qt::green},   {"Tipo", "FOR", "0", Qt::red},
                          {"Tipo", "TER", "0", Qt::yellow},  {"Tipo", "PRI", "0", Qt::cyan},
                          {"SALDO", "FOR", "0", Qt::green},  {"SALDO", "FOR", "12.50", Qt::red},
                          {"Località", "CLI", "5", Qt::white}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.tipo + " " + c.saldo);
        // Stands in for a row of the list: it knows the two fields the colours depend on and gives
        // an empty value for others.
        const RowValues row = [&](const QString& f) -> QVariant {
            if (f == QLatin1String("TIPO"))
                return QLatin1String(c.tipo);
            if (f == QLatin1String("SALDO"))
                return QLatin1String(c.saldo);
            return {};
        };
        const GridLookParams p{QStringLiteral("DBGCliFor"), QStringLiteral("ANACLIFOR"), {}, MarkMode::None};
        // The heading has an accented letter, so it is read as UTF-8; as Latin-1 it would become a
        // different text.
        const QString title = QString::fromUtf8(c.title), field;
        const QDate today(2024, 5, 15);
        const GridCell cell{p, title, field, row, today, {}};
        CellLook look;
        rule.cell(cell, look);
        EXPECT_EQ(look.font, QColor(c.colour));
    }
    EXPECT_EQ(docTypeColor(QStringLiteral("FATTURA")), QColor(Qt::green));
    EXPECT_EQ(docTypeColor(QStringLiteral("NOTA CREDITO")), QColor(Qt::red));
    EXPECT_EQ(docTypeColor(QStringLiteral("DDT")), QColor(Qt::yellow));
    // This colour name must give an invalid QColor, which Qt uses for no colour at all, and not
    // some default colour.
    EXPECT_FALSE(companyColor(QStringLiteral("clWindowText")).isValid());
}

// "Azi" marks a party that is also one of the account's companies with
// picture 16 of the shared list, shipped with the program (and so in an
// installation's pictures); any other row shows nothing.
class CustomerPictures : public RegistriesTest {};

TEST_F(CustomerPictures, TheCompanyCellShowsPicture16) {
    const GridRule rule = cliForRule();
    const GridLookParams p{QStringLiteral("DBGCliFor"), QStringLiteral("ANACLIFOR"), {}, MarkMode::None};
    // -1 stands for no picture. An empty value is tested beside "NO AZI", so a row where the field
    // is missing must behave like one that says no.
    for (const auto& [azi, icon] : {std::pair{"AZI", 16}, std::pair{"NO AZI", -1}, std::pair{"", -1}}) {
        SCOPED_TRACE(azi);
        // The name is copied into the capture under its own name, because a structured binding
        // cannot be captured directly before C++20.
        const RowValues row = [azi = azi](const QString& f) -> QVariant {
            return f == QLatin1String("HA_AZIENDA") ? QVariant(QLatin1String(azi)) : QVariant();
        };
        const GridCell cell{p, QStringLiteral("Azi"), QString(), row, QDate(2024, 5, 15), {}};
        CellLook look;
        rule.cell(cell, look);
        // Asked for in all three cases: even without a picture the cell must not fall back to
        // showing the text of the field.
        EXPECT_TRUE(look.iconOnly);
        EXPECT_EQ(look.icon, icon);
    }
    const QString shipped = QStringLiteral(ORV_SOURCE_DIR "/ProgramImages/IconeProgramma/Lista_16.png");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    // Asks for the file once more by the way the program finds it, since its being in the source
    // tree does not prove that the installation has it.
    ASSERT_TRUE(QFileInfo::exists(iconFolderFile(QStringLiteral("Lista_16.png"))));
    // Checked before the comparison below, so that a picture that failed to load is told apart
    // from one that is different.
    EXPECT_FALSE(gridIcon(16).isNull());
    // A pixmap keeps its colours premultiplied by their opacity, so the two are
    // compared in that form: back in straight form the near-clear corners differ
    // by a rounding step.
    EXPECT_EQ(gridIcon(16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage(shipped).scaled(20, 20).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Describes the customer editor to the shared checks of editors: the rows to prepare, how to open
// and fill the form, how to count what was stored and which table's failure to provoke. The
// functions run later and apart from one another, so they refer to the prepared rows by fixed ids.
ORV_EDITOR_CONTRACT(customer) {
    EditorCase c;
    c.name = QStringLiteral("TfrmCliFor");
    c.prepare = [] {
        // The contract's installation is not upgraded: the nation comes with an upgrade step.
        MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE ANACLIFOR ADD NAZIONE VARCHAR(64)"));
        insertRow(QStringLiteral("PAGAMENTI"), {{"ID", 5001}, {"ACCOUNT", 100}, {"DESCRIZIONE", "RIMESSA DIRETTA"}});
        // The row of account 200 has the very VAT number that is typed into the form later, so a
        // duplicate check that did not look at the account would empty the field and stop the
        // save.
        insertRow(QStringLiteral("ANACLIFOR"), {{"ID", 5002}, {"ACCOUNT", 200}, {"CODICE", "CLI5002"},
                                                {"DENOMINAZIONE", kOtherAccountMark}, {"TIPO", "CLI"},
                                                {"PARTITA_IVA", "01234567897"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmCliFor(owner);
        // Opens on a new party, so a save that succeeds adds a row to account 100.
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        // The cast needs no check, as the form handed in is the one made by the open function
        // above.
        auto* f = static_cast<TfrmCliFor*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("ENOTECA ROSSI"));
        QTest::keyClicks(f->eNomeBreve, QStringLiteral("ROSSI"));
        f->cbTipo->setCurrentIndex(f->cbTipo->findText(QStringLiteral("CLI")));
        // The kind is chosen through the signal, as a user would, because the code is made by its
        // handler and not by the change of index.
        emit f->cbTipo->activated(f->cbTipo->currentIndex());
        // Another account's VAT number is no duplicate here.
        QTest::keyClicks(f->ePiva, QStringLiteral("01234567897"));
        // Typed keys alone do not leave the field; the signal starts the check for duplicates.
        emit f->ePiva->editingFinished();
        QTest::keyClicks(f->eCF, QStringLiteral("01234567897"));
        QTest::keyClicks(f->ePEC, QStringLiteral("rossi@pec.it"));
        // The nation comes before the locality: choosing it empties the locality and puts the free
        // text field in place of the list, so typing first would be lost.
        f->cbNazione->setCurrentIndex(f->cbNazione->findText(QStringLiteral("Francia   ")));
        emit f->cbNazione->activated(f->cbNazione->currentIndex());
        QTest::keyClicks(f->eComune, QStringLiteral("Parigi"));
        emit f->eComune->editingFinished();
        // The payment is found by the id it was given in the preparation, not by its text.
        f->cbPagamento->setCurrentIndex(f->cbPagamento->findData(5001));
    };
    // Counts the account's parties through MainAux, while the preparation writes through Main.
    // Keep the two apart, as the contract asks here for what has been committed.
    c.committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = 100")).toInt();
    };
    c.otherRows = [] {
        // Joins id and name of each party of the other account into one text, so that comparing
        // two readings shows a row added, removed or renamed.
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || DENOMINAZIONE) FROM ANACLIFOR WHERE ACCOUNT = 200"))
            .toString();
    };
    // The table that saving a party writes to, so a failure there strikes the save itself.
    c.failTable = QStringLiteral("ANACLIFOR");
    return c;
}

} } // namespace ORV_FILE_NS
