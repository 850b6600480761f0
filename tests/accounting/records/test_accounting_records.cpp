// The accounting document record: the type table, the numbering per
// sequence, the three checks with their messages, and the numbering lock
// that keeps two confirmations apart.
#include "AccountingFixture.h"
#include "EditorContract.h"
#include "TenantCheck.h"

#include "accounting/DocumentNumbers.h"
#include "accounting/records/DocumentChecks.h"
#include "accounting/records/DocumentNumbering.h"
#include "accounting/records/DocumentTypes.h"
#include "data/RowConflict.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;

namespace {

// Documents are written straight into the tables through the helper below, and the numbering and
// checking functions are then asked about them. The helper returns the internal number, which
// tells a check which stored document is the one being edited, so that it is not compared with
// itself. Refusals are read from the fixture's prompter, which is cleared between cases so that
// one message can be expected. Most database tests also end by requiring that TenantCheck has no
// findings. The locking test uses two database links, Main and MainAux, in the place of two
// computers. The type table and the line kinds need no fixture and run as plain tests.
class RecordsTest : public AccountingTest {
protected:
    // A one-line document of the test company; its internal number.
    QString doc(const QString& type, int number, const QDate& day, const QVariant& series = {}, qint64 party = 0,
                int account = 100, qint64 company = kCompany) {
        estate::Writer w(account);
        const QString internal = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        // A NULL and an empty series give the same empty prefix here, while the SESSIONALE column
        // receives the value as passed and keeps the two apart. Series A with number 15 has the
        // final number A15, and number 9 without a series has 9.
        const QString s = series.isNull() ? QString() : series.toString();
        // Party 0 stands for the fixture's customer, so only the supplier documents need to name
        // one.
        estate::accounting::documentLine(w, company, type, number, day, party ? party : customer,
                                         {{"NUMERO_DOC_INTERNO", internal},
                                          {"SESSIONALE", series},
                                          {"NR_DOC_FINALE", s + QString::number(number)},
                                          {"DESCRIZIONE_ART", "Riga"},
                                          {"AZIONE", "NON MOVIMENTA"}});
        return internal;
    }
};

} // namespace

TEST(DocumentTypes, TableOfTypes) {
    // The count ties the table to the cases below: a type added without a case of its own fails
    // here.
    ASSERT_EQ(documentTypes().size(), 11);
    struct Case {
        const char* tipo;
        bool own;
        // The stock action when the line does move stock. A supplier type goes the opposite way to
        // its own counterpart: FATTURA unloads and FATTURA FOR loads, and credit notes reverse
        // both.
        const char* moving;
        bool due;
    } cases[] = {{"FATTURA", true, "- SCARICO", true},          {"FATTURA FOR", false, "+ CARICO", true},
                 {"NOTA CREDITO", true, "+ CARICO", true},      {"NOTA CREDITO FOR", false, "- SCARICO", true},
                 {"DDT", true, "- SCARICO", false},             {"DDT FOR", false, "+ CARICO", false},
                 {"PROFORMA", true, "NON MOVIMENTA", false},    {"CARICO MAG", true, "+ CARICO", false},
                 {"SCARICO MAG", true, "- SCARICO", false},     {"CHIUSURA LAVORI", true, "NON MOVIMENTA", false},
                 {"ORDINE A FOR", true, "NON MOVIMENTA", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        const QString t = QString::fromLatin1(c.tipo);
        // Has to stop the test on failure, because the pointer is used a few lines below.
        ASSERT_NE(documentType(t), nullptr);
        EXPECT_EQ(isOwnNumbered(t), c.own);
        EXPECT_EQ(stockActionFor(t, true), QString::fromLatin1(c.moving));
        // Without the moving flag every type gives the same neutral action, even those that load
        // or unload.
        EXPECT_EQ(stockActionFor(t, false), QStringLiteral("NON MOVIMENTA"));
        EXPECT_EQ(documentType(t)->dueDates, c.due);
    }
    // An unknown type has no entry and yields a null pointer, so callers must test it before use.
    EXPECT_EQ(documentType(QStringLiteral("SCONTRINO")), nullptr);
    EXPECT_FALSE(isOwnNumbered(QStringLiteral("SCONTRINO")));
}

TEST(DocumentTypes, LineKindInOrder) {
    // All four ids are set, and the first in the order decides.
    EXPECT_EQ(lineKind(5, 6, 7, 8), QStringLiteral("ARTI"));
    EXPECT_EQ(lineKind(QVariant(), 6, 7, 8), QStringLiteral("FITO"));
    // An id of 0 counts as absent, just like NULL, so the choice passes on to the third argument.
    EXPECT_EQ(lineKind(0, QVariant(), 7, 8), QStringLiteral("FERTI"));
    EXPECT_EQ(lineKind(QVariant(), QVariant(), QVariant(), 8), QStringLiteral("LAVO"));
    EXPECT_EQ(lineKind(QVariant(), QVariant(), QVariant(), QVariant()), QString());
}

TEST_F(RecordsTest, NumberingPerSequence) {
    const QString F = QStringLiteral("FATTURA");
    doc(F, 1, QDate(2025, 1, 10));
    doc(F, 3, QDate(2025, 2, 10));                          // NULL series
    doc(F, 4, QDate(2025, 2, 11), QString(""));             // empty series: the same sequence
    doc(F, 2, QDate(2025, 1, 20), QStringLiteral("A"));
    doc(F, 0, QDate(2025, 1, 21), QStringLiteral("Z"));     // 0 and below are ignored
    doc(F, -3, QDate(2025, 1, 21), QStringLiteral("Z"));
    doc(F, 8, QDate(2025, 3, 1), {}, 0, 100, 8);            // another company
    doc(F, 40, QDate(2025, 3, 1), {}, 0, kOtherAccount);    // another account
    doc(QStringLiteral("DDT"), 9, QDate(2025, 3, 1));       // another type

    TenantCheck check;
    struct Case {
        const char* name;
        const char* series;
        qint64 company;
        QDate day;
        // The highest number of the sequence plus one. The blank series has 1, 3 and 4 in 2025,
        // which gives 5. Series Z holds only 0 and -3 and starts at 1, as does the year 2026.
        // Company 0 spans all companies of the account: the highest is 8, so 9 follows, and
        // neither the DDT numbered 9 nor the other account's 40 raises it.
        int expected;
    } cases[] = {{"serie vuota e NULL insieme", "", kCompany, QDate(2025, 6, 1), 5},
                 {"serie A a parte", "A", kCompany, QDate(2025, 6, 1), 3},
                 {"numeri 0 e negativi ignorati", "Z", kCompany, QDate(2025, 6, 1), 1},
                 {"anno nuovo", "", kCompany, QDate(2026, 1, 2), 1},
                 {"ogni azienda", "", 0, QDate(2025, 6, 1), 9},
                 {"altra azienda", "", 8, QDate(2025, 6, 1), 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetNDocContabile(F, QString::fromLatin1(c.series), c.company, c.day), c.expected);
    }
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(RecordsTest, DateOrderBetweenNeighbours) {
    const QString F = QStringLiteral("FATTURA");
    doc(F, 5, QDate(2025, 3, 10));
    // The document being edited in the cases below, recognised by this internal number even when a
    // case gives it another document number.
    const QString six = doc(F, 6, QDate(2025, 3, 15));
    doc(F, 7, QDate(2025, 3, 20));
    doc(F, 7, QDate(2025, 1, 2), QStringLiteral("B"));        // another series does not bound
    // If this row counted, the lower limit for number 6 would move from 10 to 25 March and the
    // accepted dates would fail.
    doc(F, 5, QDate(2025, 3, 25), {}, 0, kOtherAccount);     // nor another account

    TenantCheck check;
    struct Case {
        const char* name;
        const char* number;
        QDate day;
        bool ok;
        // The limits the message must show, left invalid where the date is accepted. The nearest
        // numbers 5 and 7 set them, both days included. Number 1 has nothing below it and starts
        // from 1 January, and number 9 has nothing above it and may go up to 31 December.
        QDate lower, upper;
    } cases[] = {{"limite inferiore", "6", QDate(2025, 3, 10), true, {}, {}},
                 {"limite superiore", "6", QDate(2025, 3, 20), true, {}, {}},
                 {"prima", "6", QDate(2025, 3, 9), false, QDate(2025, 3, 10), QDate(2025, 3, 20)},
                 {"dopo", "6", QDate(2025, 3, 21), false, QDate(2025, 3, 10), QDate(2025, 3, 20)},
                 {"primo dell'anno dal 1 gennaio", "1", QDate(2025, 1, 1), true, {}, {}},
                 {"primo dell'anno non dopo il 5", "1", QDate(2025, 3, 11), false, QDate(2025, 1, 1),
                  QDate(2025, 3, 10)},
                 {"ultimo fino al 31 dicembre", "9", QDate(2025, 12, 31), true, {}, {}},
                 {"ultimo non prima del 7", "9", QDate(2025, 3, 19), false, QDate(2025, 3, 20), QDate(2025, 12, 31)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the prompter, so without this the count of one would fail from the
        // second refusal on.
        prompter->messages.clear();
        EXPECT_EQ(verificaDataDocumentoContabile(F, QString(), QString::fromLatin1(c.number), six, kCompany, c.day),
                  c.ok);
        if (c.ok) {
            EXPECT_TRUE(prompter->messages.isEmpty());
        } else {
            ASSERT_EQ(prompter->messages.size(), 1);
            EXPECT_EQ(prompter->lastMessage(), dateOrderMessage(c.day, c.lower, c.upper));
        }
    }
    // The message byte for byte.
    EXPECT_EQ(dateOrderMessage(QDate(2025, 3, 9), QDate(2025, 3, 10), QDate(2025, 3, 20)),
              QStringLiteral("MODIFICA NON APPLICABILE.") + QString(51, QLatin1Char(' ')) +
                  QStringLiteral("\n\nDATA INCONGRUENTE\nLa data 09.03.2025  NON è UTILIZZABILE\n\n"
                                 "La Data del Documento deve essere compresa tra:\n\n"
                                 "\tData INFERIORE \t10/03/2025\n\tData SUPERIORE \t20/03/2025"));
    // Not checked: supplier types, empty number or internal number, no company.
    EXPECT_TRUE(verificaDataDocumentoContabile(QStringLiteral("FATTURA FOR"), QString(), QStringLiteral("6"), six,
                                               kCompany, QDate(2025, 12, 1)));
    // The date in these calls, 1 December, lies far outside 10 to 20 March. A true result can
    // therefore only mean that the check was skipped.
    EXPECT_TRUE(verificaDataDocumentoContabile(F, QString(), QString(), six, kCompany, QDate(2025, 12, 1)));
    EXPECT_TRUE(verificaDataDocumentoContabile(F, QString(), QStringLiteral("6"), QString(), kCompany,
                                               QDate(2025, 12, 1)));
    EXPECT_TRUE(verificaDataDocumentoContabile(F, QString(), QStringLiteral("6"), six, 0, QDate(2025, 12, 1)));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(RecordsTest, NumberDateCongruence) {
    const QString F = QStringLiteral("FATTURA");
    doc(F, 5, QDate(2025, 3, 10));
    const QString six = doc(F, 6, QDate(2025, 3, 15));
    doc(F, 7, QDate(2025, 3, 20));
    TenantCheck check;
    // 12 March lies between number 5 on the 10th and number 7 on the 20th, so the change passes in
    // silence.
    EXPECT_TRUE(verificaNumeroeSessDocumentoContabile(F, QString(), QStringLiteral("6"), six, kCompany,
                                                      QDate(2025, 3, 12)));
    EXPECT_TRUE(prompter->messages.isEmpty());

    // Renumbered 4 on 25 March: 5 and 7 are higher with earlier dates; the
    // latest of them is named.
    EXPECT_FALSE(verificaNumeroeSessDocumentoContabile(F, QString(), QStringLiteral("4"), six, kCompany,
                                                       QDate(2025, 3, 25)));
    ASSERT_EQ(prompter->messages.size(), 1);
    // The conflict is on the higher side only, so the part for the lower documents, the first
    // argument, stays empty.
    EXPECT_EQ(prompter->lastMessage(),
              congruenceMessage(QString(), QStringLiteral("DOCUMENTO SUPERIORE:\nIL CALICE\nFATTURA n 7 del 20/03/2025")));

    prompter->messages.clear();
    // The opposite case: as number 8 on 1 March, the document would follow 5 and 7, which carry
    // later dates. Again only the latest, number 7 of 20 March, is named.
    EXPECT_FALSE(verificaNumeroeSessDocumentoContabile(F, QString(), QStringLiteral("8"), six, kCompany,
                                                       QDate(2025, 3, 1)));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("MODIFICA NON APPLICABILE.\n\nCi sono Documenti Incongruenti\n\n"
                             "DOCUMENTO INFERIORE:\nIL CALICE\nFATTURA n 7 del 20/03/2025\n\n"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(RecordsTest, DuplicateFinalNumber) {
    const QString FF = QStringLiteral("FATTURA FOR");
    const QDate day(2025, 4, 2);
    estate::Writer w(100);
    const qint64 other = estate::registries::party(w, QStringLiteral("F2"), QStringLiteral("Vivai Rossi"),
                                                   QStringLiteral("ROSSI"), QStringLiteral("FORNITORE"));
    doc(FF, 15, day, QStringLiteral("A"), supplier);
    doc(QStringLiteral("FATTURA"), 5, day, QStringLiteral("B"));
    doc(QStringLiteral("FATTURA"), 9, day);
    doc(FF, 77, day, {}, supplier, kOtherAccount);   // another account's number
    // The internal number of a document that is not stored here, so every row written above counts
    // as a different document.
    const QString mine = QStringLiteral("999999");

    TenantCheck check;
    struct Case {
        const char* name;
        const char* tipo;
        const char* series;
        const char* finalNumber;
        // A switch and not an id, because ids are only known at run time: 0 takes the fixture's
        // supplier, 1 the second one created above.
        qint64 party;
        const char* label;   // nullptr: no duplicate
        const char* partyName;
    } cases[] = {
        {"stesso fornitore e serie", "FATTURA FOR", "A", "A15", 0, "Fornitore     ", "Consorzio Agrario delle Crete"},
        {"altro fornitore", "FATTURA FOR", "A", "A15", 1, nullptr, nullptr},
        {"altra serie", "FATTURA FOR", "", "A15", 0, nullptr, nullptr},
        {"numero finale con la serie", "FATTURA", "B", "B5", 0, "Azienda       ", "Tenuta Le Crete Società Agricola"},
        {"numero nudo non basta", "FATTURA", "B", "5", 0, nullptr, nullptr},
        {"senza serie", "FATTURA", "", "9", 0, "Azienda       ", "Tenuta Le Crete Società Agricola"},
        {"altro account", "FATTURA FOR", "", "77", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        const qint64 party = c.party ? other : supplier;
        // A supplier's number is a duplicate only for the same supplier. For the company's own
        // types the party plays no part: the invoices above belong to the customer, yet asking
        // with the supplier still finds them. The final number is compared whole, so B5 is found
        // in series B and a bare 5 is not.
        const bool dup = DocumentoContabilegiaInserito(QString::fromLatin1(c.tipo), QString::fromLatin1(c.series),
                                                       QString::fromLatin1(c.finalNumber), mine, kCompany, party, day);
        // A label is given just for the duplicates, so its presence also serves as the expected
        // result.
        EXPECT_EQ(dup, c.label != nullptr);
        if (c.label) {
            ASSERT_EQ(prompter->messages.size(), 1);
            // The party name is decoded as UTF-8 because the company's name has an accented
            // letter, while the other texts are plain ASCII. The label carries its trailing
            // blanks, which line up the columns of the message.
            EXPECT_EQ(prompter->lastMessage(),
                      duplicateMessage(QString::fromLatin1(c.tipo), QString::fromLatin1(c.label),
                                       QString::fromUtf8(c.partyName), QString::fromLatin1(c.finalNumber),
                                       QString::fromLatin1(c.series), 2025));
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty());
        }
    }
    // The document itself is no duplicate of itself.
    const QString self = doc(FF, 21, day, {}, supplier);
    // The number is on file, but under the internal number passed in, so that row is left out of
    // the search.
    EXPECT_FALSE(DocumentoContabilegiaInserito(FF, QString(), QStringLiteral("21"), self, kCompany, supplier, day));
    // The expected text is written out in full, because the cases above build theirs with the same
    // function and would not notice a change in its wording.
    EXPECT_EQ(duplicateMessage(QStringLiteral("FATTURA FOR"), kFornitoreLabel, QStringLiteral("ROSSI SPA"),
                               QStringLiteral("A15"), QStringLiteral("A"), 2025),
              QStringLiteral("IL DOCUMENTO") + QString(49, QLatin1Char(' ')) +
                  QStringLiteral("\n\n\tTipo          \tFATTURA FOR\n\tFornitore     \tROSSI SPA\n"
                                 "\tNumero        \tA15\n\tSessionale    \tA\n\tAnno          \t2025\n\n"
                                 "\tESISTE GIA'\n\tINSERIMENTO O MODIFICA NON POSSIBILI"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(RecordsTest, DatabaseErrorIsToldNotThrown) {
    // A damaged connection: the checks tell the error and refuse.
    MDBData().disconnect(DbRole::Main);
    // Starts as true so that the false expected below can only have come from the call.
    bool ok = true;
    EXPECT_NO_THROW(ok = verificaDataDocumentoContabile(QStringLiteral("FATTURA"), QString(), QStringLiteral("2"),
                                                        QStringLiteral("1"), kCompany, QDate(2025, 1, 1)));
    EXPECT_FALSE(ok);
    // The failure reaches the user as a message, and the caller sees a plain refusal, the same
    // result as for a wrong date.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore")));
    // Opens the link again, so that whatever runs after this body finds account 100 connected.
    inst->connectAccount(100);
}

TEST_F(RecordsTest, TwoConfirmationsNeverShareANumber) {
    const QString F = QStringLiteral("FATTURA");
    const QDate day(2025, 5, 2);
    doc(F, 1, QDate(2025, 1, 3));

    // The first computer confirms: it holds the sequence until it commits.
    MDBData().startTransaction(DbRole::Main);
    // Only number 1 exists in 2025, so 2 is given. The lock belongs to the open transaction and
    // lasts until its commit or rollback.
    const int first = lockNextDocumentNumber(F, QString(), kCompany, day);
    EXPECT_EQ(first, 2);
    doc(F, first, day);   // its line, inside its unit

    // The second one, on the other link, cannot take the sequence meanwhile.
    MDBData().startTransaction(DbRole::MainAux);
    // The other link gets a RowConflict and no number. Computing 2 a second time here would give
    // two documents the same number.
    EXPECT_THROW(lockNextDocumentNumber(F, QString(), kCompany, day, DbRole::MainAux), RowConflict);
    // The failed attempt is closed before the first one commits, so the retry begins a new
    // transaction that can see the committed line.
    MDBData().rollback(DbRole::MainAux);
    MDBData().commit(DbRole::Main);

    // Its retry reads the number the first one wrote.
    MDBData().startTransaction(DbRole::MainAux);
    // The first document is now committed with number 2, so the highest number has moved and 3
    // follows.
    const int second = lockNextDocumentNumber(F, QString(), kCompany, day, DbRole::MainAux);
    // Committed without writing a document, so number 3 is not used up.
    MDBData().commit(DbRole::MainAux);
    EXPECT_EQ(second, 3);

    // Once the sequence exists, a confirmation waits for the one holding it
    // and then gives up with the "record in use" message.
    MDBData().startTransaction(DbRole::Main);
    // Again 3: the number is worked out from the stored documents, so a confirmation that wrote
    // none leaves no gap.
    EXPECT_EQ(lockNextDocumentNumber(F, QString(), kCompany, day), 3);
    MDBData().startTransaction(DbRole::MainAux);
    EXPECT_THROW(lockNextDocumentNumber(F, QString(), kCompany, day, DbRole::MainAux), RowConflict);
    MDBData().rollback(DbRole::MainAux);
    // Both transactions are closed by now, which the next check needs: the same call outside a
    // transaction must raise a ProgrammingError, since there would be nothing to hold the lock.
    MDBData().rollback(DbRole::Main);

    // Without the confirming unit the lock is refused.
    EXPECT_THROW(lockNextDocumentNumber(F, QString(), kCompany, day), ProgrammingError);
}

TEST_F(RecordsTest, LineTaxText) {
    // The tax and the total including it, separated by a semicolon: 22 per cent of 100 is 22, and
    // 100 + 22 = 122. Both have four decimals after a comma.
    EXPECT_EQ(getImpostaImponieImposta(Decimal(100), Decimal(22)), QStringLiteral("22,0000;122,0000"));
    // From one thousand on, a dot groups the digits, as in 1000 + 220 = 1.220,0000. Code that
    // reads this text back has to allow for it.
    EXPECT_EQ(getImpostaImponieImposta(Decimal(1000), Decimal(22)), QStringLiteral("220,0000;1.220,0000"));
}

} } // namespace ORV_FILE_NS
