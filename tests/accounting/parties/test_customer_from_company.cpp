// The customer record of a land company: the four ways the checks go, each
// answered Yes and No, the copied columns and a failing write.
#include "AccountingFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/parties/CustomerFromCompany.h"
#include "data/Db.h"
#include "data/DBData.h"
#include "estate/Estate.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::accounting;
using namespace orv::test;

namespace {

// Each test drives the creation of an ANACLIFOR row from a company and then compares what the user
// was told with what the table holds. The answers are loaded into the fixture's prompter before
// the call, and the questions and messages it recorded are read afterwards. Rows are counted
// through the helper below for account 100 only. The first test goes through the checks with both
// answers, the second enters through the registered opener and reads the stored columns, and the
// third makes the database refuse the insert.
qint64 customersWithCode(const QString& code) {
    return MDBData()
        .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = :C"),
                {{QStringLiteral("C"), code}})
        .toLongLong();
}

} // namespace

TEST_F(AccountingTest, CustomerFromCompanyCases) {
    enum class Asked { Nothing, InvalidVat, SameData, Insert };
    struct Case {
        const char* name;
        const char* code;
        const char* piva;
        // Either number is enough to raise the question: the first such row pairs a VAT number of
        // eleven zeros with a normal tax code, the other a VAT number that passes with a tax code
        // of zeros between blanks.
        const char* cf;
        Asked asked;
    };
    // Customer C1 of the fixture has VAT number 09876540527.
    const Case cases[] = {
        {"company code already a customer", "C1", "55555555555", "55555555555", Asked::Nothing},
        {"invalid VAT number", "AZN1", "00000000000", "RSSMRA80A01H501U", Asked::InvalidVat},
        {"invalid tax code", "AZN2", "22222222222", " 00000000000 ", Asked::InvalidVat},
        {"a customer with the same VAT number", "AZN3", "09876540527", "33333333333", Asked::SameData},
        {"no such customer", "AZN4", "44444444444", "44444444444", Asked::Insert},
    };
    estate::Writer w(100);
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // The counter keeps the names apart, so a question or message that names the wrong company
        // fails the comparison.
        const QString nome = QStringLiteral("Azienda Prova %1").arg(++n);
        const qint64 id = estate::land::company(w, code, nome, QStringLiteral("PROVA %1").arg(n),
                                                {{"TIPO_AZIENDA", "CLIENTE"}, {"PARTITA_IVA", c.piva},
                                                 {"CODICE_FISCALE", c.cf}});
        // Taken once for both answers: it already counts the customer of C1, so the checks below
        // look at the increase and not at an absolute number.
        const qint64 before = customersWithCode(code);
        // No has to come first. A Yes inserts the customer, and a second round on the same company
        // would then stop at the existing code without asking anything.
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
            prompter->messages.clear();
            prompter->questions.clear();
            // A single answer is enough because no path asks more than one question, which the
            // size checks below confirm.
            prompter->answers = {yes};
            const bool made = creaClienteDaAzienda(id);
            switch (c.asked) {
            case Asked::Nothing:
                EXPECT_TRUE(prompter->questions.isEmpty());
                EXPECT_EQ(prompter->lastMessage(), messaggioCodiceEsistente(nome));
                break;
            case Asked::InvalidVat:
                // An assertion that ends the test, since the next line reads element 0 and the
                // list may be empty.
                ASSERT_EQ(prompter->questions.size(), 1);
                EXPECT_EQ(prompter->questions[0], domandaPivaNonValida(nome));
                break;
            case Asked::SameData:
                ASSERT_EQ(prompter->questions.size(), 1);
                EXPECT_EQ(prompter->questions[0], domandaStessaAnagrafica(nome));
                break;
            case Asked::Insert:
                ASSERT_EQ(prompter->questions.size(), 1);
                EXPECT_EQ(prompter->questions[0], domandaInserimento(nome));
                break;
            }
            // The invalid number and the matching data are only warnings: a Yes still inserts the
            // row. An existing code is final, whatever the answer.
            const bool expectMade = yes && c.asked != Asked::Nothing;
            EXPECT_EQ(made, expectMade);
            EXPECT_EQ(customersWithCode(code), before + (expectMade ? 1 : 0));
            if (expectMade) {
                EXPECT_EQ(prompter->lastMessage(), messaggioInserito(nome));
            } else if (c.asked != Asked::Nothing) {
                EXPECT_TRUE(prompter->messages.isEmpty()) << "a No ends without a message";
            }
        }
    }
}

TEST_F(AccountingTest, CustomerCopiesTheCompanyThroughTheOpener) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    prompter->answers = {true};
    OpenRequest r;
    // The opener receives only the record id, and the dialog code it returns stands for the
    // outcome: Accepted when the customer was made, Rejected when it was not.
    r.record = kCompany;
    ASSERT_EQ(areas.open(QString::fromLatin1(kCreateCustomerOpener), r), QDialog::Accepted);
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT * FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = 'AZ7'"));
    ASSERT_TRUE(q.next());
    const QSqlRecord c = q.record();
    EXPECT_EQ(c.value("DENOMINAZIONE").toString(), "Tenuta Le Crete Società Agricola");
    EXPECT_EQ(c.value("NOME_BREVE").toString(), "LE CRETE");
    EXPECT_EQ(c.value("TIPO").toString(), "CLI");
    EXPECT_EQ(c.value("ATTIVO").toString(), "T");
    EXPECT_EQ(c.value("PAGAMENTO").toInt(), 900);
    EXPECT_EQ(c.value("NAZIONE").toString(), "Italia");
    EXPECT_EQ(c.value("PARTITA_IVA").toString(), "01234560521");
    EXPECT_EQ(c.value("CODICE_SDI").toString(), "M5UXCR1");
    EXPECT_EQ(c.value("IBAN").toString(), "IT60X0542811101000000123456");
    EXPECT_GE(c.value("ID").toLongLong(), 1000) << "from the table's generator";
    // The code must be found once only, so a double insert would show up here.
    EXPECT_FALSE(q.next());
    // Asked again, the company has its customer.
    EXPECT_EQ(areas.open(QString::fromLatin1(kCreateCustomerOpener), r), QDialog::Rejected);
    EXPECT_TRUE(prompter->lastMessage().contains("Creazione Cliente NON Possibile."));
}

TEST_F(AccountingTest, AFailingWriteIsToldAndLeavesNothing) {
    estate::Writer w(100);
    const qint64 id = estate::land::company(w, QStringLiteral("AZL"), QStringLiteral("Posta Lunga"), QStringLiteral("LUNGA"),
                                            {{"EMAIL", QStringLiteral("posta@example.it")}, {"PARTITA_IVA", "77777777777"}});
    // The engine refuses the customer's row (a trigger stands in for any
    // failure of the database).
    db::exec(DBData::instance().main(), QStringLiteral("CREATE EXCEPTION E_RIFIUTO 'rifiutato'"));
    // The condition on the code limits the refusal to this company's customer. The exception has
    // to exist before the trigger that names it.
    db::exec(DBData::instance().main(),
             QStringLiteral("CREATE TRIGGER T_RIFIUTO FOR ANACLIFOR BEFORE INSERT AS BEGIN "
                            "IF (NEW.CODICE = 'AZL') THEN EXCEPTION E_RIFIUTO; END"));
    // With a Yes given, the false result comes from the refused insert and not from the user.
    prompter->answers = {true};
    EXPECT_FALSE(creaClienteDaAzienda(id));
    EXPECT_TRUE(prompter->lastMessage().startsWith("ERRORE inserimento Cliente ")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(customersWithCode(QStringLiteral("AZL")), 0);
    // An id for which this test has created no company: the call must return false and not throw.
    EXPECT_FALSE(creaClienteDaAzienda(999999));
    EXPECT_EQ(customersWithCode(QStringLiteral("AZL")), 0);
}

} } // namespace ORV_FILE_NS
