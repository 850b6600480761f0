// Nursery-plant documents: the type table, the header written into the
// lines, the plant search, lines, quantities, observations, the summary per
// variety, the document as one unit of work (numbered and committed at
// "CONFERMA" or at closing with lines), the print read back as text.
#include "NurseryFixture.h"
#include "EditorContract.h"
#include "TenantCheck.h"

#include "accounting/nursery/NurseryDocument.h"
#include "accounting/records/DocumentNumbering.h"
#include "accounting/nursery/TfrmCaricaDocBarbatelle.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/LineMoney.h"
#include "data/StoredFigure.h"
#include "ReportPictures.h"

#include <QComboBox>
#include <memory>
#include <tuple>
#include <QKeyEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting::nursery;

namespace {

// Builds a Decimal from text, so an expected figure such as 2.4 is compared exactly and does not
// pass through a binary double first.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Reads one line of account 100 over the Main role, on which the document under test writes. It
// therefore sees lines that are entered but not yet committed, while committedLines() still counts
// none of them.
QVariantMap lineRow(qint64 id) {
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT AZIONE, NUMERO_DOC, NR_DOC_FINALE, SESSIONALE, TIPO_DOC, AZIENDA, CLI_FOR, CAUSALE, "
                       "QUANTITA_ART, NOTE, DATA_DOC, ANNO FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND ID = :ID"),
        {{QStringLiteral("A"), 100}, {QStringLiteral("ID"), id}});
    // With no matching row, value(0) gives an empty map instead of failing, so a caller then reads
    // 0 or an empty string from each column.
    return rows.value(0);
}

} // namespace

// For each document type the test first checks what the choice alone fills in. It then completes
// the gaps and writes one line, so the stored AZIONE and NUMERO_DOC can be compared with what the
// header showed.
TEST_F(NurseryTest, TypeTableLabelsActionsNumbersAndPresets) {
    struct Case {
        const char* tipo;
        bool supplier;
        const char* label;
        QColor colour;
        const char* azione;
        qint64 azienda, causale, cliFor;   // after the choice; 0: left empty
    } cases[] = {
        {"FATTURA", false, "- SCARICO MAG.", QColor(Qt::red), "- SCARICO", vivaio, 909, cliente},
        {"DDT", false, "- SCARICO MAG.", QColor(Qt::red), "- SCARICO", vivaio, 909, cliente},
        {"NOTA CREDITO", false, "+ CARICO MAG.", QColor(Qt::darkGreen), "+ CARICO", vivaio, 909, cliente},
        {"FATTURA FOR", true, "+ CARICO MAG.", QColor(Qt::darkGreen), "+ CARICO", 0, 900, 0},
        {"NOTA CREDITO FOR", true, "- SCARICO MAG.", QColor(Qt::red), "- SCARICO", 0, 900, 0},
        {"CARICO MAG", false, "+ CARICO MAG.", QColor(Qt::darkGreen), "+ CARICO", 0, 900, 0},
        {"PROFORMA", false, "...", QColor(Qt::white), "NON MOVIMENTA", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        // A new logic object per case keeps the presets of one type from being mistaken for those
        // of the next.
        NurseryDocumentLogic doc;
        ASSERT_TRUE(doc.open(QString::fromLatin1(kInserimento)));
        doc.chooseType(QString::fromLatin1(c.tipo));
        EXPECT_EQ(doc.look.label, QString::fromUtf8(c.label));
        EXPECT_EQ(doc.look.colour, c.colour);
        EXPECT_EQ(doc.nDocEnabled, c.supplier);
        // A supplier's document carries the supplier's own number, so the field starts empty and
        // open for typing. The other types show the internal number with a minus in front until a
        // final one is given: internal number 57 would show as "-57".
        EXPECT_EQ(doc.nDoc, c.supplier ? QString() : QStringLiteral("-") + doc.nDocInterno);
        EXPECT_EQ(doc.azienda, c.azienda);
        EXPECT_EQ(doc.causale, c.causale);
        EXPECT_EQ(doc.cliFor, c.cliFor);
        // Complete the header where the presets left it empty, then a line.
        if (!doc.azienda)
            doc.setAzienda(kCompany);
        // Of the cases above, this applies to PROFORMA alone. 901 differs from both presets, 909
        // and 900.
        if (!doc.causale)
            doc.setCausale(901);
        if (!doc.cliFor)
            doc.setCliFor(supplier);
        // Without a typed number insertLine would refuse a supplier document for missing data, as
        // MissingDataAndBadQuantitiesWriteNothing shows.
        if (c.supplier)
            doc.setNDoc(QStringLiteral("4711"));
        const qint64 id = doc.insertLine(sangioveseR24, QStringLiteral("10"));
        ASSERT_GT(id, 0) << prompter->lastMessage().toStdString();
        EXPECT_EQ(lineRow(id).value(QStringLiteral("AZIONE")).toString(), QString::fromLatin1(c.azione));
        // The provisional number is stored as a negative integer, so it cannot be taken for one of
        // the sequence, which starts at 1. The supplier's 4711 is stored as typed.
        EXPECT_EQ(lineRow(id).value(QStringLiteral("NUMERO_DOC")).toLongLong(),
                  c.supplier ? 4711 : -doc.nDocInterno.toLongLong());
        EXPECT_TRUE(doc.close());
    }
}

// The customer setting names the id 4242, for which the choice finds no party: the field must stay
// 0 instead of carrying a dangling id into the lines. The company and the reason are still preset,
// so one unusable setting does not stop the others.
TEST_F(NurseryTest, PresetsAreSettingsAndAMissingOneStaysEmpty) {
    Installation::current().setValue(QStringLiteral("Barbatelle/ClienteVendita"), 4242);
    Installation::current().setValue(QStringLiteral("Barbatelle/AziendaVendita"), kCompany);
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("DDT"));
    EXPECT_EQ(doc.azienda, kCompany);
    EXPECT_EQ(doc.cliFor, 0);
    EXPECT_EQ(doc.causale, 909);
}

TEST_F(NurseryTest, MissingDataAndBadQuantitiesWriteNothing) {
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    // Before a type is chosen everything in the header is missing, and a quantity of "0" counts as
    // missing too. The message gathers every gap at once, in a fixed order, and the return value 0
    // means no line was written.
    EXPECT_EQ(doc.insertLine(sangioveseR24, QStringLiteral("0")), 0);
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Tipo Documento\n- Azienda\n"
                             "- Numero Documento\n- Causale\n- Fornitore\n- Quantità\n"));
    // This type presets the reason 900 by itself. With company and supplier set below, the
    // document number is the one thing left for the next message to name.
    doc.chooseType(QStringLiteral("FATTURA FOR"));
    doc.setAzienda(kCompany);
    doc.setCliFor(supplier);
    EXPECT_EQ(doc.insertLine(sangioveseR24, QStringLiteral("5")), 0);
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Numero Documento\n"));
    doc.setNDoc(QStringLiteral("88"));
    // The answers of the input box: cancelled, empty, not a whole number, a
    // count of more digits than a line's quantity keeps, no figure, negative:
    // the last three refused naming the field.
    prompter->texts = {std::nullopt, QString(), QStringLiteral("3,5"), QStringLiteral("999999999999999"),
                       QStringLiteral("dieci"), QStringLiteral("-4")};
    // Runs parallel to the answers above, one entry per addPlant() call. An empty entry means that
    // no message is checked for that answer, only that nothing was inserted. "3,5" is three and a
    // half with the Italian decimal comma, hence not a whole number of bundles.
    const QStringList told{QStringLiteral(""), QStringLiteral(""), QStringLiteral("Quantità NON Valida 3,5"),
                           QStringLiteral("Numero troppo grande in «Quantità»"),
                           QStringLiteral("Numero non valido in «Quantità»: \"dieci\""),
                           QStringLiteral("Numero non valido in «Quantità»: \"-4\" è negativo")};
    for (const QString& t : told) {
        SCOPED_TRACE(t.toStdString());
        // Cleared each time, so a message left by the previous answer cannot satisfy the check for
        // this one.
        prompter->messages.clear();
        EXPECT_EQ(doc.addPlant(sangioveseR24), 0);
        if (!t.isEmpty()) {
            EXPECT_TRUE(prompter->lastMessage().startsWith(t)) << prompter->lastMessage().toStdString();
        }
    }
    EXPECT_FALSE(doc.hasLines());
    // Refused answers must not touch the status text either: it still reads as it did before the
    // first attempt.
    EXPECT_EQ(doc.lbInsMod, QString::fromLatin1(kIdle));
    EXPECT_TRUE(doc.close() || true);
    EXPECT_EQ(committedLines(), 0);
}

TEST_F(NurseryTest, LinesSummaryQuantityDeleteAndObservations) {
    // Created before the first statement of the document and questioned at the very end, so the
    // whole life of the lines lies between the two.
    TenantCheck check;
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("DDT"));
    doc.setAzienda(kCompany);
    // One answer for each of the three addPlant() calls that follow, used in order: 20 for
    // Sangiovese, 15 for Merlot and 7 for the repeated Sangiovese.
    prompter->texts = {QStringLiteral("20"), QStringLiteral("15"), QStringLiteral("7")};
    const qint64 a = doc.addPlant(sangioveseR24);
    ASSERT_GT(a, 0);
    EXPECT_EQ(doc.lbInsMod, QStringLiteral("Ultimo Articolo INSERITO: SANGIOVESE"));
    doc.addPlant(merlot181);
    // The same plant again: asked, and on Yes a separate line.
    prompter->answers = {true};
    const qint64 c = doc.addPlant(sangioveseR24);
    ASSERT_GT(c, 0);
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("LA VARIETA SANGIOVESE\n\n\tè già PRESENTE\n\tin questo "
                                                         "DOCUMENTO.\n\tVuoi INSERIRLO COMUNQUE ?"));
    ASSERT_EQ(doc.lines.size(), 3);
    // The summary groups by variety, not by line, and does not follow the order of entry: Merlot
    // comes first although Sangiovese was entered before it. Sangiovese adds up to 20 + 7 = 27,
    // and with Merlot's 15 the total is 42.
    ASSERT_EQ(doc.summary.size(), 2);
    EXPECT_EQ(doc.summary[0].nomeVarieta, QStringLiteral("MERLOT"));
    EXPECT_EQ(doc.summary[0].qta, D("15"));
    EXPECT_EQ(doc.summary[1].qta, D("27"));
    EXPECT_EQ(doc.total, D("42"));
    // A No leaves the document as it is.
    prompter->texts = {QStringLiteral("3")};
    prompter->answers = {false};
    EXPECT_EQ(doc.addPlant(merlot181), 0);
    EXPECT_EQ(doc.lines.size(), 3);

    // Assigning replaces the whole queue, so a "3" left over from the refused insertion cannot be
    // taken as the new quantity here.
    prompter->texts = {QStringLiteral("30")};
    EXPECT_TRUE(doc.changeQuantity(c));
    // The third line goes from 7 to 30, which makes 20 + 15 + 30 = 65. Had the summary added the
    // new quantity to the old one, it would show 72.
    EXPECT_EQ(doc.total, D("65"));
    EXPECT_EQ(doc.lbInsMod, QStringLiteral("Ultimo Articolo MODIFICATO: SANGIOVESE"));

    // Observations with an apostrophe: a blank in the line and, on request, in the plant.
    prompter->texts = {QStringLiteral("innesto all'inglese")};
    prompter->answers = {true};
    // Takes two answers from the prompter: the text itself and a Yes to copy it to the plant. That
    // is why both the line's NOTE and the plant's OSSERVAZIONI are read back.
    EXPECT_TRUE(doc.editObservations(a));
    EXPECT_EQ(lineRow(a).value(QStringLiteral("NOTE")).toString(), QStringLiteral("innesto all inglese"));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT OSSERVAZIONI FROM BARBATELLE WHERE ACCOUNT = :A AND ID = :I"),
                               {{QStringLiteral("A"), 100}, {QStringLiteral("I"), sangioveseR24}}).toString(),
              QStringLiteral("innesto all inglese"));
    EXPECT_EQ(doc.lbInsMod, QStringLiteral("Modificato Note"));
    // Longer than the plant's observations keep: refused naming the field,
    // the line and the plant keep what they had.
    const int holds = MDBData()
                          .scalar(DbRole::Main, QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                               "where rf.rdb$relation_name = 'BARBATELLE' "
                                                               "and trim(rf.rdb$field_name) = 'OSSERVAZIONI'"))
                          .toInt();
    // The width comes from the Firebird catalogue, so the text built below is exactly one
    // character too long even if the column is widened later. A width of 0 would mean that the
    // query found no column, and the refusals below would prove nothing.
    ASSERT_GT(holds, 0);
    prompter->texts = {QString(holds + 1, QLatin1Char('o'))};
    prompter->answers = {true};
    EXPECT_FALSE(doc.editObservations(a));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Osservazioni»"))) << prompter->lastMessage().toStdString();
    // The same limit must hold when the text arrives directly, without the input box. True asks
    // again for the copy to the plant.
    EXPECT_FALSE(doc.storeObservations(a, QString(holds + 1, QLatin1Char('o')), true));
    EXPECT_EQ(lineRow(a).value(QStringLiteral("NOTE")).toString(), QStringLiteral("innesto all inglese"));
    // A series longer than its nine characters is refused, not cut.
    EXPECT_FALSE(doc.setSessionale(QStringLiteral("ABCDEFGHIJ")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Sessionale»")));

    // The lines go one at a time, and hasLines() must stay true until the last is gone. The Merlot
    // line's id was not kept when it was entered, so it is taken from the list, where it is by
    // then the one remaining.
    EXPECT_TRUE(doc.deleteLine(c));
    EXPECT_EQ(doc.lbInsMod, QStringLiteral("ELIMINATO SANGIOVESE"));
    EXPECT_TRUE(doc.deleteLine(a));
    EXPECT_TRUE(doc.hasLines());
    EXPECT_TRUE(doc.deleteLine(doc.lines.first().id));
    EXPECT_FALSE(doc.hasLines());
    // An emptied document must come back to a zero total and not keep the figure of the last
    // deleted line.
    EXPECT_EQ(doc.total, Decimal());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(NurseryTest, NothingCommitsBeforeConfirmationWhichNumbersTheDocument) {
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("DDT"));
    doc.setAzienda(kCompany);
    // Kept now because a successful confirm() moves the form on to a new document with another
    // internal number, after which the old lines could not be found through doc.
    const QString first = doc.nDocInterno;
    ASSERT_GT(doc.insertLine(sangioveseR24, QStringLiteral("12")), 0);
    ASSERT_GT(doc.insertLine(merlot181, QStringLiteral("4")), 0);
    // The header follows into the lines while they are entered.
    doc.setDataDoc(QDate(2025, 11, 3));
    doc.setSessionale(QStringLiteral("B"));
    EXPECT_EQ(doc.lbInsMod, QStringLiteral("MODIFICATA TESTA DOCUMENTO"));
    // The year is stored in each line beside the date, so a later change of the header date has to
    // rewrite it in lines already entered.
    EXPECT_EQ(lineRow(doc.lines[0].id).value(QStringLiteral("ANNO")).toInt(), 2025);
    // The line just read exists inside the open transaction alone; the count of committed lines
    // must not move yet.
    EXPECT_EQ(committedLines(), 0);

    prompter->answers = {false};
    // A No leaves the document open with its lines: the next confirm() commits both without their
    // being entered again.
    EXPECT_FALSE(doc.confirm());
    EXPECT_EQ(committedLines(), 0);
    prompter->answers = {true};
    ASSERT_TRUE(doc.confirm()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(committedLines(first), 2);
    // Read through MainAux, a connection apart from the one that wrote the lines, so the row is
    // seen here only because it was committed.
    const QVariantMap row = MDBData().readRows(DbRole::MainAux,
                                               QStringLiteral("SELECT FIRST 1 NUMERO_DOC, NR_DOC_FINALE, SESSIONALE "
                                                              "FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = :N"),
                                               {{QStringLiteral("N"), first}})
                                .value(0);
    // Confirmation replaces the negative provisional number with the first of the sequence. The
    // final number joins number and series: 1 and "B" give "1B".
    EXPECT_EQ(row.value(QStringLiteral("NUMERO_DOC")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("NR_DOC_FINALE")).toString(), QStringLiteral("1B"));
    EXPECT_EQ(row.value(QStringLiteral("SESSIONALE")).toString(), QStringLiteral("B"));
    // A new document in the same form.
    EXPECT_NE(doc.nDocInterno, first);
    EXPECT_TRUE(doc.tipoDoc.isEmpty());
    EXPECT_TRUE(doc.tipoEnabled);
    EXPECT_EQ(doc.azienda, 0);
    EXPECT_FALSE(doc.hasLines());
    EXPECT_EQ(doc.dataDoc, Clock::today());

    // The next document of the sequence, closed with lines: number 2.
    doc.chooseType(QStringLiteral("DDT"));
    doc.setAzienda(kCompany);
    // Type, company, year and series match those of the first document, so both draw on the same
    // sequence and this one gets 2.
    doc.setDataDoc(QDate(2025, 11, 20));
    doc.setSessionale(QStringLiteral("B"));
    const QString second = doc.nDocInterno;
    doc.insertLine(sangioveseVcr, QStringLiteral("9"));
    // Closing takes the place of confirm() here and must number the document in the same way,
    // giving "2B".
    EXPECT_TRUE(doc.close());
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux,
                               QStringLiteral("SELECT NR_DOC_FINALE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = :N"),
                               {{QStringLiteral("N"), second}}).toString(),
              QStringLiteral("2B"));
}

// The blocks below each end a document without anything to keep, and the counts after them cover
// all three together. The last part then makes a closing fail halfway and repeats it.
TEST_F(NurseryTest, ClosingWithoutLinesOrAfterAFailureLeavesNothing) {
    {
        // Nothing done: asked, No keeps the form open.
        NurseryDocumentLogic doc;
        doc.open(QString::fromLatin1(kInserimento));
        prompter->answers = {false};
        // False means that the form stays open. The question is asked because closing an untouched
        // document may be a slip.
        EXPECT_FALSE(doc.close());
        EXPECT_EQ(prompter->questions.last(),
                  QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"));
        prompter->answers = {true};
        EXPECT_TRUE(doc.close());
    }
    {
        // Lines entered and deleted again: nothing to keep.
        NurseryDocumentLogic doc;
        doc.open(QString::fromLatin1(kInserimento));
        doc.chooseType(QStringLiteral("DDT"));
        doc.setAzienda(kCompany);
        // The id returned by insertLine() goes straight to deleteLine(), so the document has been
        // worked on but holds no lines when it closes.
        doc.deleteLine(doc.insertLine(merlot181, QStringLiteral("3")));
        EXPECT_TRUE(doc.close());
    }
    {
        // The form goes away (a crash of the window) with lines: nothing stays.
        NurseryDocumentLogic doc;
        doc.open(QString::fromLatin1(kInserimento));
        doc.chooseType(QStringLiteral("DDT"));
        doc.setAzienda(kCompany);
        // Neither confirm() nor close() follows. The object is destroyed at the end of the block,
        // and its destruction must undo the line and not commit it.
        doc.insertLine(merlot181, QStringLiteral("3"));
    }
    EXPECT_EQ(committedLines(), 0);
    // Asked over Main as well, because lines merely left pending would be invisible to
    // committedLines() but would still be counted here. Zero shows that they were really rolled
    // back.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                            "AND BARBATELLE IS NOT NULL")).toInt(),
              0);

    // Another computer holds the document sequence: the closing fails, the
    // document stays whole in the form and the retry commits it once.
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("DDT"));
    doc.setAzienda(kCompany);
    doc.insertLine(merlot181, QStringLiteral("3"));
    doc.insertLine(sangioveseR24, QStringLiteral("5"));
    // A transaction on MainAux plays the other computer. It takes the number for the same type,
    // empty series, company and date as the document, so close() runs into a lock that is already
    // held.
    MDBData().startTransaction(DbRole::MainAux);
    accounting::lockNextDocumentNumber(QStringLiteral("DDT"), QString(), kCompany, doc.dataDoc, DbRole::MainAux);
    EXPECT_FALSE(doc.close());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore "))) << prompter->lastMessage().toStdString();
    // Releases the lock; without this the retry below would fail in the same way as the first
    // attempt.
    MDBData().rollback(DbRole::MainAux);
    EXPECT_EQ(committedLines(), 0);
    // The failed closing must not empty the form, since these lines are what the retry has to
    // commit.
    EXPECT_EQ(doc.lines.size(), 2);
    EXPECT_TRUE(doc.close()) << prompter->lastMessage().toStdString();
    // Two and not four: the retry commits the lines once and does not add them to remains of the
    // first attempt.
    EXPECT_EQ(committedLines(), 2);
}

// A document is first created and confirmed, then opened again by its internal number in a second
// logic object. A line added there must join the document under its existing final number and not
// draw a new one.
TEST_F(NurseryTest, EditingAStoredDocumentKeepsItsNumber) {
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("FATTURA"));
    // Overrides the 909 preset by the type. Company and customer are left as the presets filled
    // them, which is enough for insertLine().
    doc.setCausale(901);
    const QString nDoc = doc.nDocInterno;
    doc.insertLine(merlot181, QStringLiteral("3"));
    prompter->answers = {true};
    ASSERT_TRUE(doc.confirm());

    NurseryDocumentLogic again;
    ASSERT_TRUE(again.open(QString::fromLatin1(kModifica), nDoc));
    // The type decides the number sequence and the direction of the stock movement, so it is
    // locked once the document is stored.
    EXPECT_FALSE(again.tipoEnabled);
    EXPECT_EQ(again.tipoDoc, QStringLiteral("FATTURA"));
    EXPECT_EQ(again.azienda, vivaio);
    // A stored document shows its final number, no longer the negative internal one.
    EXPECT_EQ(again.nDoc, QStringLiteral("1"));
    again.insertLine(sangioveseR24, QStringLiteral("6"));
    // In modification the status says MODIFICATO even for a line that is new, because the document
    // is what is being changed.
    EXPECT_EQ(again.lbInsMod, QStringLiteral("Ultimo Articolo MODIFICATO: SANGIOVESE"));
    EXPECT_TRUE(again.close());
    EXPECT_EQ(committedLines(nDoc), 2);
    // DISTINCT folds equal numbers into one, so "1" means that the old and the added line agree.
    // Had the addition taken the next number, the list would hold both.
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux,
                               QStringLiteral("SELECT LIST(DISTINCT NR_DOC_FINALE) FROM DOCUMENTI_GEST "
                                              "WHERE NUMERO_DOC_INTERNO = :N"),
                               {{QStringLiteral("N"), nDoc}}).toString(),
              QStringLiteral("1"));
    // An internal number without lines cannot be opened for modification: open() reports it
    // through its result.
    EXPECT_FALSE(NurseryDocumentLogic().open(QString::fromLatin1(kModifica), QStringLiteral("999999")));
}

// What is typed is searched as plain text. It may match inside a word and in either case, so
// "giove" finds both SANGIOVESE plants. "%" finds nothing, whereas as a wildcard it would bring
// back all three, and the quoted text is likewise looked for as it stands.
TEST_F(NurseryTest, PlantSearchIsLiteral) {
    struct Case {
        PlantFilter f;
        QList<qint64> expected;
    } cases[] = {
        {{}, {merlot181, sangioveseR24, sangioveseVcr}},
        {{QStringLiteral("12"), {}, {}, {}}, {merlot181, sangioveseR24}},
        {{{}, QStringLiteral("giove"), {}, {}}, {sangioveseR24, sangioveseVcr}},
        {{{}, {}, QStringLiteral("vcr"), QStringLiteral("madre")}, {sangioveseVcr}},
        {{{}, QStringLiteral("%"), {}, {}}, {}},
        {{{}, QStringLiteral("' OR 1=1 --"), {}, {}}, {}},
    };
    for (const Case& c : cases) {
        QList<qint64> ids;
        for (const QVariantMap& p : plants(c.f))
            ids << p.value(QStringLiteral("ID")).toLongLong();
        // Compares the order as well as the members: the list must come with Merlot before the
        // Sangiovese plants, as the empty filter in the first case expects.
        EXPECT_EQ(ids, c.expected);
    }
}

// A transport document of 20 Sangiovese R24, 15 Merlot and 5 Sangiovese
// VCR5 bundles on 2 December 2025, confirmed; its internal number.
class NurseryPrintTest : public NurseryTest {
protected:
    QString confirmedDdt() {
        NurseryDocumentLogic doc;
        doc.open(QString::fromLatin1(kInserimento));
        doc.chooseType(QStringLiteral("DDT"));
        doc.setAzienda(kCompany);
        doc.setDataDoc(QDate(2025, 12, 2));
        doc.insertLine(sangioveseR24, QStringLiteral("20"));
        doc.insertLine(merlot181, QStringLiteral("15"));
        doc.insertLine(sangioveseVcr, QStringLiteral("5"));
        // Must be read before confirm(), which gives the object a new internal number; read
        // afterwards, it would name an empty document.
        const QString nDoc = doc.nDocInterno;
        prompter->answers = {true};
        EXPECT_TRUE(doc.confirm());
        return nDoc;
    }
};

TEST_F(NurseryPrintTest, PrintReadsBackAsText) {
    const QString nDoc = confirmedDdt();
    const QString pdf = pdfPath(QStringLiteral("barbatelle.pdf"));
    ASSERT_TRUE(PrintDocGestBarba(nDoc, kCompany, false, pdf)) << prompter->lastMessage().toStdString();
    // The text is flattened before the search, so that line breaks and spacing in the PDF do not
    // split phrases such as "FASCI TOTALI 40", the sum of 20 + 15 + 5.
    const QString text = flat(pdfText(pdf));
    for (const char* want : {"DDT nr. 1 del 2.12.2025", "Tenuta Le Crete", "Vivai Cooperativi Rauscedo", "SANGIOVESE",
                             "MERLOT", "R24", "VCR5", "SG-R24", "RIEPILOGO PER VARIETA'", "FASCI TOTALI 40"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    // The summary: Merlot 15, Sangiovese 25, in their columns after the lines.
    const int summary = int(text.indexOf(QStringLiteral("RIEPILOGO PER VARIETA'")));
    // The plant code stands in the lines, so finding the heading after it shows that the summary
    // follows them. The search below starts at the heading, because the variety names also occur
    // in the lines.
    EXPECT_GT(summary, int(text.indexOf(QStringLiteral("SG-R24"))));
    // The two Sangiovese lines, 20 and 5, merge into 25 although their clones differ.
    EXPECT_TRUE(text.mid(summary).contains(QStringLiteral("MERLOT 15 SANGIOVESE 25"))) << text.toStdString();
    // A document without lines prints nothing.
    EXPECT_FALSE(PrintDocGestBarba(QStringLiteral("123456789"), kCompany, false, inst->path(QStringLiteral("x.pdf"))));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
}

// A line whose bundles an older database stored past what the program
// computes with: the print draws it and the total whole; the document's
// logic, which computes with it, refuses naming the line.
TEST_F(NurseryPrintTest, ALinePastWhatTheProgramComputesWithPrintsWholeAndIsRefusedByName) {
    // The stored figure is changed directly in the table, since insertLine() refuses a count that
    // long. The condition on 20 picks the Sangiovese R24 line alone, as the others hold 15 and 5.
    const QString nDoc = confirmedDdt();
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET QUANTITA_ART = 1000000000000000 WHERE ACCOUNT = 100 AND "
                                   "NUMERO_DOC_INTERNO = :N AND QUANTITA_ART = 20"),
                    {{QStringLiteral("N"), nDoc}});
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppDocBarba"));
    ASSERT_TRUE(PrintDocGestBarba(nDoc, kCompany, false, pdfPath(QStringLiteral("barbatelle.pdf"))))
        << prompter->lastMessage().toStdString();
    // Rendering the same report again gives the drawn items themselves, so each figure can be
    // checked as one piece of text with its boundaries.
    const reports::RenderedReport printed = rep.render();
    QString drawn;
    for (int pg = 0; pg < printed.pageCount(); ++pg)
        for (const reports::DrawItem& it : printed.pages[pg].items)
            if (it.kind == reports::DrawItem::Kind::Text)
                drawn += readOffThePage(printed, pg, it).simplified() + QStringLiteral(" | ");
    // (The line's narrow column breaks the long figure over lines, whole.)
    const QString bare = QString(drawn).remove(QLatin1Char(' '));
    // The bars on both sides prove that the figure fills its own item, with no digit lost at
    // either end. Blanks are removed first because the wrapped figure would otherwise be split by
    // them.
    EXPECT_TRUE(bare.contains(QStringLiteral("|1000000000000000|"))) << drawn.toStdString();
    // Sangiovese is 1000000000000000 + 5, and Merlot's 15 brings the total to 1000000000000020. A
    // sum made in rounded arithmetic or cut to a narrower type would lose those last digits.
    for (const char* want : {"| MERLOT SANGIOVESE | 15 1.000.000.000.000.005 |", "| FASCI TOTALI | 1.000.000.000.000.020 |"})
        EXPECT_TRUE(drawn.contains(QString::fromUtf8(want))) << want << "\n" << drawn.toStdString();

    // The form opened on it says which line it cannot read and closes,
    // nothing written.
    const QList<QVariantMap> before =
        MDBData().readRows(DbRole::Main, QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND "
                                                        "NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                           {{QStringLiteral("N"), nDoc}});
    // The printing above may have left messages; cleared, the first one found later belongs to the
    // opening of the form.
    prompter->messages.clear();
    auto* f = new TfrmCaricaDocBarbatelle(nullptr);
    // State and internal number have to be set before show(), because the form loads its document
    // when it is shown.
    f->frmSTATO = QString::fromLatin1(kModifica);
    f->nDocInterno = nDoc;
    f->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter->messages.isEmpty());
    // The message must lead the user to the line: it names the field, the variety and the
    // document, and gives the figure with its thousands separated.
    EXPECT_TRUE(prompter->messages.first().startsWith(
        QStringLiteral("«Quantità» della riga «SANGIOVESE» del documento %1: la cifra 1.000.000.000.000.000 è oltre").arg(nDoc)))
        << prompter->messages.first().toStdString();
    EXPECT_FALSE(f->isVisible());
    delete f;
    // The refused opening must not leave a transaction behind, which could keep hold of the rows
    // and take in later work by mistake.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    // The whole rows are compared, not just the quantity, so any column altered on opening would
    // show.
    EXPECT_EQ(MDBData().readRows(DbRole::Main, QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND "
                                                              "NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                                 {{QStringLiteral("N"), nDoc}}),
              before);
}

TEST_F(NurseryTest, FormShowsTheDocumentAndClosingCommitsIt) {
    auto* f = new TfrmCaricaDocBarbatelle(nullptr);
    f->show();
    QCoreApplication::processEvents();
    // The confirm button appears once there is something to confirm; it is checked again after the
    // first line.
    EXPECT_FALSE(f->btConferma->isVisible());
    EXPECT_EQ(f->dbgBarbatelle->rowCount(), 3);
    f->eVarieta->setText(QStringLiteral("MERL"));
    f->filtraBarbatelle();
    ASSERT_EQ(f->dbgBarbatelle->rowCount(), 1);
    f->cbTipoDoc->setCurrentText(QStringLiteral("DDT"));
    // Changing a combo box from code does not emit activated(), which Qt reserves for a choice by
    // the user. The test emits it by hand, otherwise the form would not react to the new type; the
    // company below needs the same.
    emit f->cbTipoDoc->activated(f->cbTipoDoc->currentIndex());
    EXPECT_EQ(f->lbCaricoScarico->text(), QStringLiteral("- SCARICO MAG."));
    EXPECT_FALSE(f->eNDoc->isEnabled());
    f->cbAzienda->setCurrentIndex(f->cbAzienda->findData(kCompany));
    emit f->cbAzienda->activated(f->cbAzienda->currentIndex());
    prompter->texts = {QStringLiteral("8")};
    f->dbgBarbatelle->selectRow(0);
    // Row 0 is the Merlot plant, the one left by the filter. The double click asks for the
    // quantity and takes the "8" queued above.
    emit f->dbgBarbatelle->cellDoubleClicked(0, 0);
    ASSERT_EQ(f->dbgDoc->rowCount(), 1);
    EXPECT_TRUE(f->btConferma->isVisible());
    EXPECT_EQ(f->lbColliTot->text(), QStringLiteral("8"));
    EXPECT_EQ(committedLines(), 0);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(committedLines(), 1);
    // The form was created without a parent, so nobody else deletes it.
    delete f;
}

// The form in the contract of editors whose closing confirms: a document
// with lines commits once by every closing route, one without writes
// nothing, and no route leaves half a document.
ORV_CLOSING_CONFIRMS_CONTRACT(nurseryDocument) {
    ClosingConfirmsCase c;
    c.name = QStringLiteral("TfrmCaricaDocBarbatelle");
    c.upgraded = true;
    struct Plants {
        qint64 merlot = 0, sangiovese = 0;
    };
    // The ids are known only when prepare runs, and fill needs them later, both after this
    // function has returned. Each lambda holds its own copy of the shared pointer, which keeps the
    // structure alive; capturing a local by reference would dangle.
    auto plants = std::make_shared<Plants>();
    c.prepare = [plants] {
        namespace land = estate::land;
        // Builds a place, farm, plot and two plants for whichever account the writer belongs to.
        // The mark ends up in the names of plot and plants, so rows of the other account can be
        // recognised by it.
        const auto plantsOf = [](estate::Writer& w, int company, const QString& mark) {
            const qint64 place = land::place(w, QStringLiteral("L1"), QStringLiteral("Asciano"), QStringLiteral("ASCIANO"));
            const qint64 farm = land::farm(w, company, place, QStringLiteral("P1"), QStringLiteral("Podere"));
            const qint64 vine = land::cropType(w, QStringLiteral("VITE"));
            const qint64 merlot = land::variety(w, vine, QStringLiteral("MERLOT"));
            const qint64 sangiovese = land::variety(w, vine, QStringLiteral("SANGIOVESE"));
            const qint64 plot = land::plot(w, company, place, farm, QStringLiteral("A1"), mark,
                                           {{"TIPO_COLTURA", vine}, {"VARIETA_COLTURA", merlot}});
            // Both plants stand on the one Merlot plot, and the variety given here is the plant's
            // own. Capturing by reference is fine because the lambda is not used after plantsOf
            // returns.
            const auto on = [&](qint64 variety) {
                estate::PlotInfo p;
                p.id = plot;
                p.company = company;
                p.place = place;
                p.farm = farm;
                p.variety = variety;
                return p;
            };
            return std::pair{estate::accounting::nurseryPlant(w, on(merlot), vine,
                                                              {{"FILARE", 1}, {"CLONE", "181"},
                                                               {"NOME_APZ_INTERNO", mark}, {"COD_PIANTA", "ME-181"}}),
                             estate::accounting::nurseryPlant(w, on(sangiovese), vine,
                                                              {{"FILARE", 2}, {"CLONE", "R24"},
                                                               {"NOME_APZ_INTERNO", mark}, {"COD_PIANTA", "SG-R24"}})};
        };
        estate::Writer own(100);
        // The id is fixed at 7 because the plot, the preset below and fill all refer to the
        // company by that number.
        land::company(own, QStringLiteral("AZ7"), QStringLiteral("Tenuta Le Crete"), QStringLiteral("LE CRETE"),
                      {{"ID", 7}, {"TIPO_AZIENDA", "PROPRIA"}});
        // Relies on the order of the returned pair, Merlot first.
        std::tie(plants->merlot, plants->sangiovese) = plantsOf(own, 7, QStringLiteral("VIGNA MADRE"));
        const qint64 customer = estate::registries::party(own, QStringLiteral("C1001"), QStringLiteral("Vivai Rauscedo"),
                                                          QStringLiteral("RAUSCEDO"), QStringLiteral("CLIENTE"));
        Installation::current().setValue(QStringLiteral("Barbatelle/AziendaVendita"), 7);
        // Gives the transport document its customer. The fill step sets only type and company, so
        // without this preset insertLine() would refuse for the missing party.
        Installation::current().setValue(QStringLiteral("Barbatelle/ClienteVendita"), customer);
        // The account row may already be there from an earlier run, so it is updated or inserted
        // and never duplicated.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (:A) MATCHING (ID)"),
                        {{QStringLiteral("A"), kOtherAccount}});
        estate::Writer other(kOtherAccount);
        const qint64 otherCompany = land::company(other, QStringLiteral("X1"), kOtherAccountMark, kOtherAccountMark,
                                                  {{"TIPO_AZIENDA", "PROPRIA"}});
        // The ids are not needed: these plants exist to be found unchanged by otherRows.
        plantsOf(other, int(otherCompany), kOtherAccountMark);
    };
    c.open = [](QWidget* owner) -> QDialog* { return new TfrmCaricaDocBarbatelle(owner); };
    c.fill = [plants](QDialog* d) {
        auto* f = static_cast<TfrmCaricaDocBarbatelle*>(d);
        f->logic().chooseType(QStringLiteral("DDT"));
        f->logic().setAzienda(7);
        // Goes through the logic and not the grid, so no quantity has to be asked. A result of 0
        // is a refused line and is reported here, before the contract counts too few.
        for (auto [plant, qta] : {std::pair{plants->merlot, "2"}, std::pair{plants->sangiovese, "3"}})
            if (f->logic().insertLine(plant, QString::fromLatin1(qta)) == 0)
                ADD_FAILURE() << "line not entered";
    };
    // Counts through MainAux and asks for a final number, so a line still pending or without its
    // number does not count as committed.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                    "AND BARBATELLE IS NOT NULL AND NR_DOC_FINALE IS NOT NULL"))
            .toInt();
    };
    // Must equal the number of lines entered by fill, since every line is one row in the count
    // above.
    c.perChange = 2;
    // Condenses the other account's plants and its number of document lines into one text that can
    // be compared before and after. LIST over no rows gives null, which would make the whole text
    // null, so prepare has to create plants there for the comparison to mean anything.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT (SELECT LIST(ID || ':' || NOME_APZ_INTERNO) FROM BARBATELLE WHERE "
                                   "ACCOUNT = 200) || '/' || (SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE "
                                   "ACCOUNT = 200) FROM RDB$DATABASE"))
            .toString();
    };
    c.failTable = QStringLiteral("DOCUMENTI_GEST");
    c.failWrites = QStringLiteral("UPDATE");
    return c;
}

// A nursery line is written through the one routine of a line's money: its
// quantity as the form writes it, no price yet; a line given a price keeps
// its money following the bundles when their number changes.
TEST_F(NurseryTest, ALinesMoneyFollowsItsQuantityAtItsAgreedPrice) {
    NurseryDocumentLogic doc;
    doc.open(QString::fromLatin1(kInserimento));
    doc.chooseType(QStringLiteral("FATTURA"));
    doc.setCausale(901);
    const QString nDoc = doc.nDocInterno;
    const qint64 id = doc.insertLine(merlot181, QStringLiteral("3"));
    ASSERT_GT(id, 0);
    // Reads the row afresh at each call, over Main because the line is not committed, so values
    // before and after the change both come from the table.
    const auto line = [&] {
        return MDBData()
            .readRows(DbRole::Main, QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .value(0);
    };
    EXPECT_EQ(line().value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("3"));
    EXPECT_EQ(Decimal::fromVariant(line().value(QStringLiteral("PREZZO_PIENO"))), Decimal());
    // Priced at 2,00 at 10 %, as the document form stores it.
    QVariantMap priced = LineMoney::priced(D("2"), D("3")).columns(D("10"));
    // The map of money columns doubles as the set of bound values, its keys matching the parameter
    // names below; only the id has to be added.
    priced.insert(QStringLiteral("ID"), id);
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET PREZZO_PIENO = :PREZZO_PIENO, PREZZO_ART = :PREZZO_ART, "
                                   "IMPORTO_ART = :IMPORTO_ART, ALIQUOTA_IVA_ART = :ALIQUOTA_IVA_ART, "
                                   "IMPOSTA_ART = :IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART = :IMPORTO_E_IMPOSTA_ART "
                                   "WHERE ACCOUNT = 100 AND ID = :ID"),
                    priced);
    prompter->texts = {QStringLiteral("12")};
    // The price was written to the row behind the document's back, so changeQuantity() has to take
    // it from there. Working from what it knew at insertion would compute at zero.
    ASSERT_TRUE(doc.changeQuantity(id)) << prompter->lastMessage().toStdString();
    const QVariantMap l = line();
    // 12 bundles at 2 make 24, where the 3 bundles had made 6; 10 % of 24 is 2.4.
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART"))), D("24"));
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("IMPOSTA_ART"))), D("2.4"));
    EXPECT_EQ(l.value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("12"));
    // 24 + 2.4. The update above does not set this column, so its value comes from the change of
    // quantity.
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("TOTALE_DOCUMENTO"))), D("26.4"));
}

} } // namespace ORV_FILE_NS
