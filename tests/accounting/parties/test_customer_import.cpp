// The import of customers and suppliers from the two invoicing services'
// spreadsheets (.xls and .xlsx of both layouts), its confirmation and undo,
// and the company made from a customer.
#include "AccountingFixture.h"

#include "accounting/parties/CompanyFromCustomer.h"
#include "accounting/parties/CustomerImport.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"

#include <QDir>
#include <QFile>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::accounting;
using namespace orv::test;

namespace {

// Real spreadsheets from the fixtures folder are run through the import, and the outcome is
// checked in three places: the text it returns, the list files in the temporary folder and the
// rows of ANACLIFOR. The inner import call leaves the transaction to its caller, so those tests
// open a UnitOfWork and commit or roll it back themselves. The outer call chooses the file, asks
// its questions and settles the outcome from the answers. Imported rows are recognised by a filled
// ID_IMPORTAZIONE, which the undo tests rely on too. The last two tests go the other way and make
// a company from the fixture's customer.
const QString kFixtures = QStringLiteral(ORV_SOURCE_DIR "/tests/accounting/fixtures/");

// The value is converted with toLongLong, so a NULL reads as 0, the same as an empty count.
qint64 scalarOf(const QString& sql, const QVariantMap& binds = {}) {
    return MDBData().scalar(DbRole::Main, sql, binds).toLongLong();
}

qint64 imported() { return scalarOf(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ID_IMPORTAZIONE IS NOT NULL")); }

class CustomerImportTest : public AccountingTest {
protected:
    // The chooser is set through a free function and so outlives the test object. It is cleared
    // here, or a later test would get the file picked by an earlier one.
    void TearDown() override {
        setImportFileChooser(nullptr);
        AccountingTest::TearDown();
    }
};

} // namespace

TEST_F(CustomerImportTest, BothLayoutsInBothFormats) {
    struct Case {
        const char* file;
        // Selects the layout the importer expects. The file's extension plays no part in it, as
        // each kind is paired with both formats.
        QString kind;
        const char* sdi;      // stored SDI of the inserted row
        const char* email;
    };
    const Case cases[] = {{"fatture_in_cloud.xls", kFattureInCloud, "ABC1234", "info@rossivini.it"},
                          {"fatture_in_cloud.xlsx", kFattureInCloud, "ABC1234", "info@rossivini.it"},
                          {"fatture_web.xls", kFattureWeb, "XYZ9876", "anna@bianchi.it"},
                          {"fatture_web.xlsx", kFattureWeb, "XYZ9876", "anna@bianchi.it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QString result;
        {
            // The block ends this unit before the rows are counted and before the second unit is
            // opened further down.
            UnitOfWork unit;
            QStringList progress;
            // Three parties give one of each outcome, 1 + 1 + 1 = 3. The second is already on file
            // only because the first was inserted a moment earlier in the same run, so the check
            // sees rows not yet committed.
            result = importaCLI_FOR(c.kind, kFixtures + QLatin1String(c.file),
                                    [&](const QString& p) { progress << p; });
            // value(0) gives an empty string when no progress was reported, so the check fails
            // instead of reading past the end.
            EXPECT_EQ(progress.value(0), QStringLiteral("1 di 3"));
            unit.rollback();
        }
        // A, B with A's VAT number, C with VAT "123" and no tax code.
        EXPECT_EQ(result, QStringLiteral("Elaborati 3\r\n - Inseriti 1\r\n - Già Esistenti 1\r\n - P.Iva Errata  1\r\n"
                                         "Elaborazione Conclusa."));
        EXPECT_EQ(imported(), 0) << "rolled back";
        // The result files describe the attempt.
        QFile ins(QDir(tmpFolder()).filePath(kFileInseriti));
        ASSERT_TRUE(ins.open(QIODevice::ReadOnly));
        // One line for the one inserted party, with no heading line. The file is still there after
        // the rollback, since the transaction covers the database only.
        EXPECT_EQ(ins.readAll().count('\n'), 1);
        EXPECT_TRUE(QFile::exists(QDir(tmpFolder()).filePath(kFileGiaEsistenti)));
        EXPECT_TRUE(QFile::exists(QDir(tmpFolder()).filePath(kFilePivaErrata)));

        // The same file is imported a second time, now for good. This works because the rollback
        // left no party that would count as already present.
        UnitOfWork unit;
        importaCLI_FOR(c.kind, kFixtures + QLatin1String(c.file));
        unit.commit();
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT TIPO, ATTIVO, PAGAMENTO, CODICE_SDI, EMAIL, CODICE, "
                                                    "PARTITA_IVA, NOME_BREVE FROM ANACLIFOR WHERE ID_IMPORTAZIONE IS NOT NULL"));
        // One row is expected, and the check after the columns makes sure that no second one
        // follows.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("CLI-FOR"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("T"));
        EXPECT_EQ(q.value(2).toInt(), 902);
        EXPECT_EQ(q.value(3).toString(), QLatin1String(c.sdi));
        EXPECT_EQ(q.value(4).toString(), QLatin1String(c.email));
        EXPECT_TRUE(q.value(5).toString().startsWith(QLatin1String("FOR")));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("01234567897"));
        // The short name is cut to at most 12 characters, whatever the length of the full name.
        EXPECT_LE(q.value(7).toString().size(), 12);
        EXPECT_FALSE(q.next());
        // The same file again: everything is on file now, in any letter case.
        UnitOfWork again;
        EXPECT_TRUE(importaCLI_FOR(c.kind, kFixtures + QLatin1String(c.file)).contains(QStringLiteral(" - Inseriti 0")));
        again.rollback();
        // Each of the four files must start without imported parties. All of them carry the VAT
        // number 01234567897, so a row left behind would turn the next file's one insertion into
        // none.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM ANACLIFOR WHERE ID_IMPORTAZIONE IS NOT NULL"));
    }
}

TEST_F(CustomerImportTest, FileOfTheOtherKindWritesNothing) {
    UnitOfWork unit;
    // The sheet is readable but has the other service's layout. The refusal comes back as text, in
    // the same way as the normal summary.
    const QString r = importaCLI_FOR(kFattureWeb, kFixtures + QStringLiteral("fatture_in_cloud.xls"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("IMPORTAZIONE NON EFFETTUATA \r\n")));
    EXPECT_TRUE(r.contains(QStringLiteral("Il file Selezionato Non è coerente\r\ncon l'Importazione Richiesta\r\n\r\n"
                                          "FATTURE WEB")));
    EXPECT_EQ(imported(), 0);
    // A missing file is reported through the returned text as well, and no exception is expected.
    EXPECT_TRUE(importaCLI_FOR(kFattureWeb, kFixtures + QStringLiteral("manca.xls")).contains(QStringLiteral("Non Trovo il File")));
}

// A text longer than its column refuses the whole file before anything is
// written, naming the field and the row of the sheet.
TEST_F(CustomerImportTest, ATextLongerThanItsColumnRefusesTheFileNamingFieldAndRow) {
    const QString inserted = QDir(tmpFolder()).filePath(kFileInseriti);
    // An earlier import may have left this list in the temporary folder. Without the removal, the
    // check that it is absent could fail for a reason that has nothing to do with this call.
    QFile::remove(inserted);
    UnitOfWork unit;
    const QString r = importaCLI_FOR(kFattureInCloud, kFixtures + QStringLiteral("fatture_in_cloud_indirizzo_lungo.xlsx"));
    EXPECT_EQ(r, QStringLiteral("IMPORTAZIONE NON EFFETTUATA \r\nRiga 5 del foglio (Vigneti Lunghi): Testo troppo lungo in "
                                "«Indirizzo»: al massimo 80 caratteri (ne ha 95)."));
    EXPECT_EQ(imported(), 0);
    EXPECT_FALSE(QFile::exists(inserted));
    unit.rollback();
}

TEST_F(CustomerImportTest, ConfirmationDecides) {
    // Stands in for the file dialog, so the import runs without a window and with a null parent.
    setImportFileChooser([](QWidget*) { return kFixtures + QStringLiteral("fatture_in_cloud.xlsx"); });
    prompter->answers = {true, false};   // import? yes; confirm? no
    // The second question comes after the import has run, and a No there has to take everything
    // back: the count that follows is 0.
    EXPECT_FALSE(importaCliForDaAltroProgramma(kFattureInCloud, nullptr));
    EXPECT_EQ(prompter->questions.value(1), kConfermaImportazione);
    EXPECT_TRUE(prompter->questions.value(0).endsWith(QStringLiteral("\t-fatture_in_cloud.xlsx")));
    EXPECT_EQ(imported(), 0);
    prompter->answers = {true, true};
    // The same file goes in now, which also shows that the refused attempt left nothing that would
    // make its party a duplicate.
    EXPECT_TRUE(importaCliForDaAltroProgramma(kFattureInCloud, nullptr));
    EXPECT_EQ(imported(), 1);
}

TEST_F(CustomerImportTest, UndoOfTheLastImport) {
    // With nothing imported yet, the undo ends with a message and needs no answer.
    prompter->answers = {};
    EXPECT_FALSE(annullaUltimaImportazione());
    EXPECT_EQ(prompter->lastMessage(), kNessunaImportazione);
    {
        UnitOfWork u;
        importaCLI_FOR(kFattureInCloud, kFixtures + QStringLiteral("fatture_in_cloud.xls"));
        u.commit();
    }
    {
        UnitOfWork u;
        importaCLI_FOR(kFattureWeb, kFixtures + QStringLiteral("fatture_web.xls"));
        u.commit();
    }
    // The web file's parties match the first import's VAT number: nothing new.
    EXPECT_EQ(imported(), 1);
    const qint64 party = scalarOf(QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ID_IMPORTAZIONE IS NOT NULL"));
    // An invoice makes the imported party a used one, and the undo must then refuse and keep the
    // row.
    document(QStringLiteral("FATTURA"), 1, party, {{QStringLiteral("Vino"), QStringLiteral("1"), QStringLiteral("10"),
                                                   QStringLiteral("22")}});
    EXPECT_FALSE(annullaUltimaImportazione());
    EXPECT_EQ(prompter->lastMessage(), kMovimentati);
    EXPECT_EQ(imported(), 1);
    // Once the invoice is gone, nothing refers to the party and the same undo is allowed.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM DOCUMENTI_GEST WHERE CLI_FOR = :P"),
                    {{QStringLiteral("P"), party}});
    prompter->answers = {true};
    EXPECT_TRUE(annullaUltimaImportazione());
    // The later import added no rows, so the undo reaches back to the party of the earlier one and
    // counts 1 in its question.
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("VUOI CANCELLARE \r\nI Clienti Fornitori  (1) dell'Ultima IMPORTAZIONE?"));
    EXPECT_EQ(imported(), 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Eliminazione Completata."));
}

TEST_F(CustomerImportTest, CompanyFromCustomer) {
    auto companies = [] { return scalarOf(QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE TIPO_AZIENDA = 'CLIENTE'")); };
    // The fixture may hold companies of this type already, so the checks compare with this count.
    const qint64 before = companies();
    prompter->answers = {false};
    EXPECT_FALSE(creaAziendaDaCliente(customer));
    EXPECT_EQ(prompter->questions.last(), domandaAziendaInserimento(QStringLiteral("Enoteca Il Calice S.r.l.")));
    EXPECT_EQ(companies(), before);
    prompter->answers = {true};
    EXPECT_TRUE(creaAziendaDaCliente(customer));
    EXPECT_EQ(companies(), before + 1);
    EXPECT_EQ(prompter->lastMessage(), messaggioAziendaInserita(QStringLiteral("Enoteca Il Calice S.r.l.")));
    // The customer's code, name and VAT number pass to the company. The active flag is the word
    // TRUE here, while ANACLIFOR stores the letter T.
    EXPECT_EQ(scalarOf(QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE CODICE = 'C1' AND NOME = "
                                      "'Enoteca Il Calice S.r.l.' AND PARTITA_IVA = '09876540527' AND ATTIVA = 'TRUE'")),
              1);
    // Its code now links a company: a second one is refused.
    EXPECT_FALSE(creaAziendaDaCliente(customer));
    EXPECT_EQ(prompter->lastMessage(), messaggioAziendaEsistente(QStringLiteral("Enoteca Il Calice S.r.l.")));
}

// A VAT number typed by hand in the party register names the company's
// e-invoice files once a company is made of it: one that is not letters and
// digits makes no company, before anything is asked.
TEST_F(CustomerImportTest, CompanyFromCustomerChecksTheVatNumber) {
    // Counts companies of every type, so a row written with an unexpected type would be noticed
    // too.
    auto companies = [] { return scalarOf(QStringLiteral("SELECT COUNT(*) FROM AZIENDA")); };
    const qint64 before = companies();
    // Path characters, a slash, a blank and a trailing semicolon: the last two differ from an
    // acceptable number by a single character, so the check has to cover the whole text.
    for (const char* vat : {"../../tmp/x", "IT/0987654052", "DE 12345678", "09876540527;"}) {
        SCOPED_TRACE(vat);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ANACLIFOR SET PARTITA_IVA = :V WHERE ID = :ID"),
                        {{QStringLiteral("V"), QString::fromLatin1(vat)}, {QStringLiteral("ID"), customer}});
        prompter->questions.clear();
        // More Yes answers than needed, so that the refusal cannot come from a missing answer or a
        // No.
        prompter->answers = {true, true, true};
        EXPECT_FALSE(creaAziendaDaCliente(customer));
        EXPECT_EQ(prompter->lastMessage(), messaggioAziendaPivaNonValida(QStringLiteral("Enoteca Il Calice S.r.l."),
                                                                          QString::fromLatin1(vat)));
        EXPECT_TRUE(prompter->questions.isEmpty());
        EXPECT_EQ(companies(), before);
    }
    // A foreign VAT number of letters and digits goes ahead.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ANACLIFOR SET PARTITA_IVA = 'DE123456789' WHERE ID = :ID"),
                    {{QStringLiteral("ID"), customer}});
    prompter->answers = {true};
    EXPECT_TRUE(creaAziendaDaCliente(customer));
    // The refused values added nothing, so the count taken at the start still holds and grows by
    // one.
    EXPECT_EQ(companies(), before + 1);
}

} } // namespace ORV_FILE_NS
