// Due dates: the one engine from a payment term (its table of cases and the
// entry form's preview) and the schedule written inside the caller's unit.
#include "AccountingFixture.h"
#include "TenantCheck.h"

#include "accounting/duedates/DueDateEngine.h"
#include "accounting/duedates/Scadenziario.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "accounting/duedates/ScadenziarioTab.h"
#include "base/Clock.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include "accounting/AccountingArea.h"
#include "accounting/window/MainContabilita.h"
#include "estate/Estate.h"
#include "toolkit/AreaRegistry.h"
#include <QApplication>
#include <QProcess>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <tuple>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;

namespace {

// Builds the expected figures from text, so a literal such as "0.315" is exact and no binary
// fraction shifts a half cent.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Builds a term without the database. Month end is on for the exact text "S" and off for anything
// else, the empty text included. A null percentage becomes zero, and so do the places a short
// initialiser leaves out.
DueDateTerm term(const char* fineMese, std::array<const char*, 6> perc, const char* ggMese = "") {
    DueDateTerm t;
    t.fineMese = QLatin1String(fineMese) == QLatin1String("S");
    t.ggMese = QString::fromLatin1(ggMese);
    // The position is the kind of instalment: 0 is Acconto, 1 Consegna, and 2 to 5 are 30, 60, 90
    // and 120 days.
    for (int i = 0; i < 6; ++i)
        t.percents[i] = perc[i] ? D(perc[i]) : Decimal();
    return t;
}

// One expected instalment. The label is compared whole, so the blank that ends "Data Unica " and
// "a 120 giorni " counts.
struct Row {
    const char* label;
    QDate due;
    const char* amount;
};

} // namespace

// The due dates' and the documents' year lists run from two years after the
// program's clock down to six before it, whatever the year.
TEST(DueDateYears, TwoYearsAheadAroundTheClock) {
    const QStringList years = yearItems(QDate(2026, 12, 15));
    EXPECT_EQ(years.first(), QStringLiteral("2028"));
    EXPECT_EQ(years.last(), QStringLiteral("2020"));
    // Nine entries: two years ahead, the clock's own year and six before it, from 2028 down to
    // 2020.
    EXPECT_EQ(years.size(), 9);
    EXPECT_EQ(yearItems(QDate(2031, 1, 1)).first(), QStringLiteral("2033"));
}

// Runs the engine over terms and dates with no database, comparing label, date and amount of each
// instalment in order. A new rule of the engine belongs here as another entry in the table.
TEST(DueDateEngine, TableOfCases) {
    // The three shares make 99.99 per cent. Of 1000, two instalments take 333.30 each and the last
    // takes the rest, 1000 - 666.60 = 333.40, which is why it isn't 333.30.
    const auto thirds = std::array<const char*, 6>{nullptr, nullptr, "33.33", "33.33", "33.33", nullptr};
    struct Case {
        const char* name;
        QDate docDate;
        const char* total;
        DueDateTerm term;
        QList<Row> rows;
    };
    // With month end the engine counts months: 31 January 2024 at 30 days gives 29 February, where
    // adding thirty days would land in March. Without it days are counted, so 15 January 2025 plus
    // 60 gives 16 March. The deposit keeps the document's date either way. A fixed "05/08" means 5
    // August of the document's year, even when the document is dated 20 November, and "31/02" is
    // cut back to 28 February 2025.
    const QList<Case> cases = {
        {"tre rate fine mese, anno bisestile", {2024, 1, 15}, "1000", term("S", thirds),
         {{"a 30 giorni", {2024, 2, 29}, "333.30"}, {"a 60 giorni", {2024, 3, 31}, "333.30"},
          {"a 90 giorni", {2024, 4, 30}, "333.40"}}},
        {"tre rate fine mese, anno comune", {2025, 1, 15}, "1000", term("S", thirds),
         {{"a 30 giorni", {2025, 2, 28}, "333.30"}, {"a 60 giorni", {2025, 3, 31}, "333.30"},
          {"a 90 giorni", {2025, 4, 30}, "333.40"}}},
        {"tre rate data fattura, anno comune", {2025, 1, 15}, "1000", term("N", thirds),
         {{"a 30 giorni", {2025, 2, 14}, "333.30"}, {"a 60 giorni", {2025, 3, 16}, "333.30"},
          {"a 90 giorni", {2025, 4, 15}, "333.40"}}},
        {"tre rate data fattura, anno bisestile", {2024, 1, 15}, "1000", term("N", thirds),
         {{"a 30 giorni", {2024, 2, 14}, "333.30"}, {"a 60 giorni", {2024, 3, 15}, "333.30"},
          {"a 90 giorni", {2024, 4, 14}, "333.40"}}},
        {"FINE_MESE diverso da S conta i giorni", {2025, 1, 15}, "100", term("", {nullptr, nullptr, "100"}),
         {{"a 30 giorni", {2025, 2, 14}, "100"}}},
        {"acconto e 30 giorni fine mese dal 31 gennaio", {2024, 1, 31}, "200",
         term("S", {"30", nullptr, "70", nullptr, nullptr, nullptr}),
         {{"Acconto", {2024, 1, 31}, "60"}, {"a 30 giorni", {2024, 2, 29}, "140"}}},
        {"acconto 30% e 70% a 30 giorni fine mese", {2025, 1, 15}, "1000",
         term("S", {"30", nullptr, "70", nullptr, nullptr, nullptr}),
         {{"Acconto", {2025, 1, 15}, "300"}, {"a 30 giorni", {2025, 2, 28}, "700"}}},
        {"data fissa prima della data del documento", {2025, 11, 20}, "1234.565",
         term("", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "05/08"),
         {{"Data Unica ", {2025, 8, 5}, "1234.57"}}},
        {"data fissa in un mese più corto", {2025, 1, 10}, "50",
         term("", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "31/02"),
         {{"Data Unica ", {2025, 2, 28}, "50"}}},
        {"50% con mezzi centesimi: al centesimo, l'ultima prende il resto", {2025, 3, 1}, "123.45",
         term("N", {"50", "50", nullptr, nullptr, nullptr, nullptr}),
         {{"Acconto", {2025, 3, 1}, "61.73"}, {"Consegna", {2025, 3, 1}, "61.72"}}},
        {"30% e 70% di 1,05", {2025, 3, 1}, "1.05", term("N", {"30", nullptr, "70", nullptr, nullptr, nullptr}),
         {{"Acconto", {2025, 3, 1}, "0.32"}, {"a 30 giorni", {2025, 3, 31}, "0.73"}}},
        {"documento negativo: rate negative", {2025, 3, 1}, "-1.05",
         term("N", {"30", nullptr, "70", nullptr, nullptr, nullptr}),
         {{"Acconto", {2025, 3, 1}, "-0.32"}, {"a 30 giorni", {2025, 3, 31}, "-0.73"}}},
        {"l'ultima rata assorbe la differenza", {2025, 3, 1}, "100", term("S", thirds),
         {{"a 30 giorni", {2025, 4, 30}, "33.33"}, {"a 60 giorni", {2025, 5, 31}, "33.33"},
          {"a 90 giorni", {2025, 6, 30}, "33.34"}}},
        {"sei rate, 120 giorni con lo spazio finale", {2025, 8, 31}, "600",
         term("S", {"10", "10", "20", "20", "20", "20"}),
         {{"Acconto", {2025, 8, 31}, "60"}, {"Consegna", {2025, 8, 31}, "60"},
          {"a 30 giorni", {2025, 9, 30}, "120"}, {"a 60 giorni", {2025, 10, 31}, "120"},
          {"a 90 giorni", {2025, 11, 30}, "120"}, {"a 120 giorni ", {2025, 12, 31}, "120"}}},
        {"nessuna rata configurata", {2025, 3, 1}, "100", term("S", {}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DueInstalment> got = dueInstalments(c.docDate, D(c.total), c.term);
        // Fatal, because the loop below indexes both lists by the same number.
        ASSERT_EQ(got.size(), c.rows.size());
        Decimal sum;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, QString::fromUtf8(c.rows[i].label)) << i;
            EXPECT_EQ(got[i].due, c.rows[i].due) << i;
            // Compared as text, so a failure prints the two figures.
            EXPECT_EQ(got[i].amount.toString(), D(c.rows[i].amount).toString()) << i;
            sum += got[i].amount;
        }
        // The sum must equal the total exactly for terms made of percentages. The fixed date is
        // left out because its amount is rounded to the cent, 1234.565 becoming 1234.57, and a
        // term without instalments has nothing to add up.
        if (c.term.ggMese.isEmpty() && !got.isEmpty()) {
            EXPECT_EQ(sum, D(c.total));
        }
    }
}

TEST(DueDateEngine, SharesRoundToTheCentHalfAwayFromZero) {
    EXPECT_EQ(shareOf(D("1.05"), D("30")), D("0.32"));            // 0,315
    EXPECT_EQ(shareOf(D("-1.05"), D("30")), D("-0.32"));
    EXPECT_EQ(shareOf(D("5942.19"), D("50")), D("2971.10"));      // 2.971,095
    EXPECT_EQ(shareOf(D("100"), D("33.33")), D("33.33"));
}

// A stored schedule as its readers (the print, the e-invoice) give it: to
// the cent, the last taking what rounding left, with the total's sign.
TEST(DueDateEngine, StoredInstalmentsReadToTheCent) {
    // The rest goes to the last instalment only when the stored figures add up to the total:
    // 70.524 twice and 70.542 make 211.59, so the reading is 70.52, 70.52 and 211.59 - 141.04 =
    // 70.55. Stored 50 and 20 don't make 100, so they are taken as changed by hand and read as
    // they stand. The sign comes from the total, whatever sign was stored.
    const struct {
        const char* name;
        QList<const char*> stored;
        const char* total;
        QList<const char*> read;
    } cases[] = {
        {"unrounded shares", {"0.315", "0.735"}, "1.05", {"0.32", "0.73"}},
        {"half cents", {"2971.095", "2971.095"}, "5942.19", {"2971.10", "2971.09"}},
        {"three thirds", {"70.524", "70.524", "70.542"}, "211.59", {"70.52", "70.52", "70.55"}},
        {"a negative document pays back", {"0.315", "0.735"}, "-1.05", {"-0.32", "-0.73"}},
        {"an instalment stored with the wrong sign", {"-120.5"}, "120.50", {"120.50"}},
        {"changed by hand: as stored", {"50", "20"}, "100", {"50.00", "20.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Decimal> stored;
        for (const char* a : c.stored)
            stored << D(a);
        // Both sides become lists of two-decimal texts and are compared whole, so a missing or
        // surplus instalment fails as well.
        QStringList got, want;
        for (const Decimal& a : centInstalments(stored, D(c.total)))
            got << a.toString(2);
        for (const char* a : c.read)
            want << QString::fromLatin1(a);
        EXPECT_EQ(got, want);
    }
}

// Fixes the preview's exact text: label, amount and date parted by tabs, a line feed between
// instalments and none after the last.
TEST(DueDateEngine, PreviewLinesByteForByte) {
    const DueDateTerm t = term("S", {"30", nullptr, "70", nullptr, nullptr, nullptr});
    EXPECT_EQ(dueDatePreview(QStringLiteral("FATTURA"), QDate(2025, 1, 15), D("1000"), t),
              QString::fromUtf8("Acconto\t300,00 €\t15/01/2025\na 30 giorni\t700,00 €\t28/02/2025"));
    // A type without due dates gives an empty text, and so does a zero total, even though the term
    // itself is valid.
    EXPECT_TRUE(dueDatePreview(QStringLiteral("DDT"), QDate(2025, 1, 15), D("1000"), t).isEmpty());
    EXPECT_TRUE(dueDatePreview(QStringLiteral("FATTURA"), QDate(2025, 1, 15), Decimal(), t).isEmpty());
    // The kind follows the direction of the money, not the word in the type: a supplier's credit
    // note is CREDITO like an invoice to a customer, and a credit note to a customer is DEBITO
    // like a supplier's invoice.
    EXPECT_EQ(dueKind(QStringLiteral("FATTURA")), QStringLiteral("CREDITO"));
    EXPECT_EQ(dueKind(QStringLiteral("NOTA CREDITO FOR")), QStringLiteral("CREDITO"));
    EXPECT_EQ(dueKind(QStringLiteral("FATTURA FOR")), QStringLiteral("DEBITO"));
    EXPECT_EQ(dueKind(QStringLiteral("NOTA CREDITO")), QStringLiteral("DEBITO"));
}

// ---- Generation ---------------------------------------------------------------

class DueDateGeneration : public AccountingTest {
protected:
    // A schedule row as the database gives it back. An unpaid instalment shows as an invalid date
    // in paid, since a NULL converts to one.
    struct Stored {
        QString des, numero, tipoScad, note;
        QDate due, paid;
        Decimal amount;
        QVariant pagamento;
    };
    // Reads in key order, which is the order of writing, so index 0 is "Rata 1/n". It uses
    // DbRole::Main, the connection the unit writes on, and so a test with an open unit sees that
    // unit's uncommitted rows.
    QList<Stored> stored(const QString& internal) {
        QList<Stored> out;
        for (const QVariantMap& r : DBData::instance().readRows(
                 DbRole::Main,
                 QStringLiteral("SELECT DES_RATA, NUMERO_RATA, TIPO_SCADENZA, NOTE, DATA_SCADENZA, DATA_PAGAMENTO, "
                                "IMPORTO_RATA, PAGAMENTO FROM SCADENZIARIO WHERE ACCOUNT = :A AND "
                                "NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                 {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}}))
            out << Stored{r.value(QStringLiteral("DES_RATA")).toString(), r.value(QStringLiteral("NUMERO_RATA")).toString(),
                          r.value(QStringLiteral("TIPO_SCADENZA")).toString(), r.value(QStringLiteral("NOTE")).toString(),
                          r.value(QStringLiteral("DATA_SCADENZA")).toDate(), r.value(QStringLiteral("DATA_PAGAMENTO")).toDate(),
                          Decimal::fromVariant(r.value(QStringLiteral("IMPORTO_RATA"))), r.value(QStringLiteral("PAGAMENTO"))};
        return out;
    }
    // Plays the caller that owns the unit: CaricaScadenziario writes inside it and the commit
    // follows only on the answer "TRUE". On a refusal the text is returned and the unit ends
    // without a commit.
    QString generate(const QString& internal) {
        UnitOfWork u;
        const QString r = CaricaScadenziario(internal);
        if (r == QLatin1String("TRUE"))
            u.commit();
        return r;
    }
    // An invoice of 1.000,00 (no VAT) on 5 March 2025 with the term.
    QString invoice(const QString& type, const QVariant& term, int number = 1) {
        // The party follows the type, a supplier for a type with FOR and a customer otherwise. One
        // piece at 1000 with rate 0 keeps the total at exactly 1000, so the instalments can be
        // worked out in the head.
        return document(type, number, type.contains(QLatin1String("FOR")) ? supplier : customer,
                        {{QStringLiteral("Vino"), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("0"),
                          QStringLiteral("N4")}},
                        term);
    }
    // Marks an instalment paid by plain SQL, so that the generation tests don't depend on the
    // tab's own actions and their questions.
    void setPaid(const QString& internal, const QString& rata, const QDate& d, const QString& note) {
        runInUnit([&] {
            DBData::instance().write(DbRole::Main,
                                     QStringLiteral("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = :D, NOTE = :NT WHERE "
                                                    "ACCOUNT = :A AND NUMERO_DOC_INTERNO = :N AND NUMERO_RATA = :R"),
                                     {{QStringLiteral("D"), d}, {QStringLiteral("NT"), note}, {QStringLiteral("A"), 100},
                                      {QStringLiteral("N"), internal}, {QStringLiteral("R"), rata}});
        });
    }
    // Sets the total on all rows of the document, since each line carries a copy of it and lines
    // that disagree would leave open which one counts.
    void setTotal(const QString& internal, const char* total) {
        runInUnit([&] {
            DBData::instance().write(DbRole::Main,
                                     QStringLiteral("UPDATE DOCUMENTI_GEST SET TOTALE_DOCUMENTO = :T WHERE ACCOUNT = :A "
                                                    "AND NUMERO_DOC_INTERNO = :N"),
                                     {{QStringLiteral("T"), QString::fromLatin1(total)}, {QStringLiteral("A"), 100},
                                      {QStringLiteral("N"), internal}});
        });
    }
};

// Term 903 is three thirds at month end: 1000 from 5 March 2025 falls due on 30 April, 31 May and
// 30 June. The supplier's invoice is used so that TIPO_SCADENZA must come out as DEBITO.
TEST_F(DueDateGeneration, WritesEveryColumnOfTheSchedule) {
    // Created before the generation, so that the statements it runs are the ones reported on.
    TenantCheck check;
    const QString internal = invoice(QStringLiteral("FATTURA FOR"), 903);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    const QList<Stored> s = stored(internal);
    ASSERT_EQ(s.size(), 3);
    const QStringList des = {QStringLiteral("a 30 giorni"), QStringLiteral("a 60 giorni"), QStringLiteral("a 90 giorni")};
    const QList<QDate> due = {{2025, 4, 30}, {2025, 5, 31}, {2025, 6, 30}};
    // Four decimals, as the stored column gives them back; the amounts themselves are already
    // whole cents.
    const QStringList amounts = {QStringLiteral("333.3000"), QStringLiteral("333.3000"), QStringLiteral("333.4000")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].des, des[i]);
        EXPECT_EQ(s[i].numero, QStringLiteral("Rata %1/3").arg(i + 1));
        EXPECT_EQ(s[i].tipoScad, QStringLiteral("DEBITO"));
        EXPECT_EQ(s[i].due, due[i]);
        EXPECT_EQ(s[i].amount.toString(), amounts[i]);
        EXPECT_FALSE(s[i].paid.isValid());
        EXPECT_EQ(s[i].pagamento.toInt(), 903);
    }
    // The document's own columns are read from one row of the schedule; they describe the invoice
    // and not the single instalment.
    const QVariantMap head = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NR_DOC_FINALE, DATA_DOC, CLI_FOR FROM "
                       "SCADENZIARIO WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :N"),
        {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}}).first();
    EXPECT_EQ(head.value(QStringLiteral("AZIENDA")).toInt(), kCompany);
    EXPECT_EQ(head.value(QStringLiteral("ANNO")).toInt(), 2025);
    EXPECT_EQ(head.value(QStringLiteral("TIPO_DOC")).toString(), QStringLiteral("FATTURA FOR"));
    EXPECT_EQ(head.value(QStringLiteral("NR_DOC_FINALE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(head.value(QStringLiteral("DATA_DOC")).toDate(), kDay);
    EXPECT_EQ(head.value(QStringLiteral("CLI_FOR")).toLongLong(), supplier);
}

// The schedule belongs to the caller's unit: replacing three rows by one must vanish together with
// the change of term that caused it.
TEST_F(DueDateGeneration, RollingBackTheUnitKeepsTheOldRows) {
    const QString internal = invoice(QStringLiteral("FATTURA"), 903);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    {
        UnitOfWork u;
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE DOCUMENTI_GEST SET PAGAMENTO = 901 WHERE ACCOUNT = :A AND "
                                                "NUMERO_DOC_INTERNO = :N"),
                                 {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}});
        // Called directly and not through generate(), which would commit a unit of its own. Term
        // 901 gives one instalment, so the count of 1 proves that the old rows were replaced
        // inside the unit before the rollback.
        ASSERT_EQ(CaricaScadenziario(internal), QStringLiteral("TRUE"));
        EXPECT_EQ(stored(internal).size(), 1);
        u.rollback();
    }
    const QList<Stored> s = stored(internal);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[2].numero, QStringLiteral("Rata 3/3"));
}

// Goes through the three outcomes for a paid instalment: kept silently when its figures are
// unchanged, kept when the user says No to a change, and written afresh as unpaid when the user
// says Yes.
TEST_F(DueDateGeneration, ReconfirmingKeepsAnUnchangedPaidInstalment) {
    const QString internal = invoice(QStringLiteral("FATTURA"), 903);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    setPaid(internal, QStringLiteral("Rata 1/3"), QDate(2025, 4, 28), QStringLiteral("Bonifico"));
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    // The new first instalment equals the paid one in date and amount, so there is nothing to ask
    // and the payment date and the note are carried over.
    EXPECT_TRUE(prompter->questions.isEmpty());
    QList<Stored> s = stored(internal);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].paid, QDate(2025, 4, 28));
    EXPECT_EQ(s[0].note, QStringLiteral("Bonifico"));
    EXPECT_FALSE(s[1].paid.isValid());

    // A new total changes the paid instalment: the user is asked; No keeps everything.
    setTotal(internal, "1200");
    // The answer is set before the call because the question comes up while the schedule is being
    // generated.
    prompter->answers = {false};
    EXPECT_EQ(generate(internal), regenerationStoppedText());
    ASSERT_EQ(prompter->questions.size(), 1);
    // The question must describe the payment that would be lost, with the old 333,30 and not the
    // new amount, so that the user can judge.
    EXPECT_TRUE(prompter->questions[0].contains(QStringLiteral("Rata 1/3 del 30/04/2025 di 333,30 € pagata il 28/04/2025")))
        << prompter->questions[0].toStdString();
    s = stored(internal);
    EXPECT_EQ(s[0].paid, QDate(2025, 4, 28));
    EXPECT_EQ(s[0].amount.toString(2), QStringLiteral("333.30"));

    prompter->answers = {true};
    EXPECT_EQ(generate(internal), QStringLiteral("TRUE"));
    s = stored(internal);
    EXPECT_FALSE(s[0].paid.isValid());
    EXPECT_TRUE(s[0].note.isEmpty());
    // 33.33 per cent of 1200 is 399.96. The payment and its note are gone, since they belonged to
    // the earlier amount.
    EXPECT_EQ(s[0].amount.toString(2), QStringLiteral("399.96"));
}

// Covers three refusals: a term that isn't in the table, no term at all and no document. The old
// rows must survive, and none may appear for a document that had none.
TEST_F(DueDateGeneration, RefusalsWriteNothing) {
    const QString internal = invoice(QStringLiteral("FATTURA"), 903);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));

    // A term that no longer exists: refused, the old rows stay.
    runInUnit([&] {
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE DOCUMENTI_GEST SET PAGAMENTO = 987654 WHERE ACCOUNT = :A AND "
                                                "NUMERO_DOC_INTERNO = :N"),
                                 {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}});
    });
    {
        // The rows are counted while the unit is still open. Counted after it, rows deleted before
        // the refusal could have come back with a rollback and the test would not notice.
        UnitOfWork u;
        EXPECT_EQ(CaricaScadenziario(internal), termNotFoundText(internal));
        EXPECT_EQ(stored(internal).size(), 3);
    }
    // No term at all.
    const QString noTerm = invoice(QStringLiteral("FATTURA"), QVariant(), 2);
    {
        UnitOfWork u;
        EXPECT_EQ(CaricaScadenziario(noTerm), termNotFoundText(noTerm));
        EXPECT_TRUE(stored(noTerm).isEmpty());
    }
    // No document.
    {
        UnitOfWork u;
        // The message carries the number asked for, which is the one thing the user can look up.
        EXPECT_EQ(CaricaScadenziario(QStringLiteral("424242")),
                  QStringLiteral("SCADENZIARIO: Non riesco a trovare il Documento 424242"));
    }
}

// A type without due dates is a success and not a refusal: the answer is "TRUE", the unit is
// committed and the schedule left from the earlier type is removed.
TEST_F(DueDateGeneration, OtherTypesGetNoRowsAndLoseOldOnes) {
    const QString internal = invoice(QStringLiteral("FATTURA"), 903);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    runInUnit([&] {
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE DOCUMENTI_GEST SET TIPO_DOC = 'DDT' WHERE ACCOUNT = :A AND "
                                                "NUMERO_DOC_INTERNO = :N"),
                                 {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}});
    });
    EXPECT_EQ(generate(internal), QStringLiteral("TRUE"));
    EXPECT_TRUE(stored(internal).isEmpty());
}

TEST_F(DueDateGeneration, AnotherAccountsRowsAreNeverTouched) {
    const QString internal = invoice(QStringLiteral("FATTURA"), 903);
    // The foreign row shares the internal number, the company, the year and the type with the
    // invoice, so a statement that forgot the account would hit it.
    insertRow(QStringLiteral("SCADENZIARIO"),
              {{QStringLiteral("ID"), 990001}, {QStringLiteral("ACCOUNT"), 101}, {QStringLiteral("AZIENDA"), kCompany},
               {QStringLiteral("ANNO"), 2025}, {QStringLiteral("TIPO_DOC"), QStringLiteral("FATTURA")},
               {QStringLiteral("NUMERO_DOC"), 1}, {QStringLiteral("NUMERO_DOC_INTERNO"), internal},
               {QStringLiteral("DATA_DOC"), kDay}, {QStringLiteral("CLI_FOR"), customer},
               {QStringLiteral("IMPORTO_RATA"), QStringLiteral("5")}});
    TenantCheck check;
    const auto before = check.snapshot(101);
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    // The second run meets rows already in place, so the replacing of a schedule is checked
    // against the other account as well as its first writing.
    ASSERT_EQ(generate(internal), QStringLiteral("TRUE"));
    EXPECT_EQ(check.snapshot(101), before);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(stored(internal).size(), 3);
}

// ---- Tab ----------------------------------------------------------------------

class DueDatesTab : public DueDateGeneration {
protected:
    // The schedules are stored and the clock is set before the tab is built, because the tab takes
    // its opening month from the clock. Invoice a falls due on 30 April, 31 May and 30 June, and b
    // in two halves of 500 in April and May. A failed ASSERT skips the test body but still runs
    // TearDown, where the empty pointer can be reset without harm.
    void SetUp() override {
        DueDateGeneration::SetUp();
        a = invoice(QStringLiteral("FATTURA"), 903, 1);
        b = invoice(QStringLiteral("FATTURA FOR"), 902, 2);
        ASSERT_EQ(generate(a), QStringLiteral("TRUE"));
        ASSERT_EQ(generate(b), QStringLiteral("TRUE"));
        Clock::set(QDateTime(QDate(2025, 4, 15), QTime(9, 0)));
        tab = std::make_unique<ScadenziarioTab>(nullptr, &state);
        state.announceShown();
    }
    // The tab goes first, while the account it reads from is still connected, and the clock is set
    // free so that the next test starts on the real date.
    void TearDown() override {
        tab.reset();
        Clock::reset();
        DueDateGeneration::TearDown();
    }
    void wholeYear() {
        // Index 0 stands for the whole year. setCurrentIndex doesn't emit activated, which Qt
        // keeps for a choice made by the user, so the signal is sent by hand before the list is
        // read again.
        tab->cbMeseScad->setCurrentIndex(0);
        tab->cbMeseScad->activated(0);
        tab->filtraSQLScadenze();
    }
    // Another row chosen as the user chooses it: a click on it.
    void clickRow(int r) {
        // The view has to be shown and laid out before its cells have rectangles that can be
        // clicked; this is done once per tab.
        if (!tab->isVisible()) {
            tab->resize(1300, 700);
            tab->show();
            QCoreApplication::processEvents();
        }
        QAbstractItemView* v = tab->list->dbg;
        v->scrollTo(v->model()->index(r, 0));
        // Hidden columns and those outside the view have no usable rectangle, so the first cell
        // with an area takes the click.
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (const QRect cell = v->visualRect(v->model()->index(r, c)); cell.width() > 0 && cell.height() > 0) {
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        // A row without a clickable cell is reported here; otherwise the test would go on with the
        // old row still chosen.
        ADD_FAILURE() << "row " << r << " not in view";
    }
    // Searches the rows the list holds at that moment and gives -1 for an instalment filtered out.
    // The index is good until the next reading of the list, so the tests ask again after an
    // action.
    int rowOf(const QString& internal, const QString& rata) {
        for (int r = 0; r < tab->list->rowCount(); ++r)
            if (tab->list->model().value(r, QStringLiteral("NUMERO_DOC_INTERNO")).toString() == internal &&
                tab->list->model().value(r, QStringLiteral("NUMERO_RATA")).toString() == rata)
                return r;
        return -1;
    }
    // Asks the colouring function with the row's values and the window's state, so that colours
    // are checked without painting or reading pixels.
    ScadenzeCellLook look(int row, const char* field) {
        return scadenzeCellLook(QString::fromLatin1(field), tab->list->model().rowValues(row), &state);
    }
    QString a, b;
    // The tab is given this object's address, so it stands before the tab in the class and
    // outlives it when the members are destroyed.
    AccountingWindowState state;
    std::unique_ptr<ScadenziarioTab> tab;
};

TEST_F(DueDatesTab, OpensOnTheCurrentMonthAndPaysAnInstalment) {
    // April 2025: the first instalment of the invoice, 30 April (the supplier's are in April and May too).
    EXPECT_EQ(tab->dtpDaDataScad->date(), QDate(2025, 4, 1));
    EXPECT_EQ(tab->dtpADataScad->date(), QDate(2025, 4, 30));
    ASSERT_EQ(tab->list->rowCount(), 2);
    EXPECT_EQ(tab->ePagatoScad->text(), QStringLiteral("0,00"));
    EXPECT_EQ(tab->eNONPagatoScad->text(), QStringLiteral("833,30"));   // 333,30 + 500,00

    wholeYear();
    // Three instalments of a and two of b, all unpaid, 2000 in all.
    ASSERT_EQ(tab->list->rowCount(), 5);
    const int r = rowOf(a, QStringLiteral("Rata 1/3"));
    ASSERT_GE(r, 0);
    // Red marks an amount still unpaid and turns green once paid, while the green of TIPO_DOC is
    // there before the payment.
    EXPECT_EQ(look(r, "IMPORTO_RATA").font, QColor(255, 0, 0));
    EXPECT_EQ(look(r, "TIPO_DOC").font, QColor(0, 128, 0));
    tab->list->selectRow(r);
    // Choosing a row proposes its due date as the payment date, and the question below repeats
    // that date.
    EXPECT_EQ(tab->dtpDataPagamento->date(), QDate(2025, 4, 30));

    prompter->answers = {false};
    tab->btPagata->click();
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("Sei SICURO di Registrare come PAGATA \nIn data 30/04/2025\nLa Rata Selezionata?"));
    EXPECT_EQ(tab->ePagatoScad->text(), QStringLiteral("0,00"));

    // The spy is attached after the refused attempt, so the single signal counted belongs to the
    // payment.
    QSignalSpy changed(&state, &AccountingWindowState::documentsChanged);
    prompter->answers = {true};
    tab->btPagata->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tab->ePagatoScad->text(), QStringLiteral("333,30"));
    // What is left of 2000 after the 333,30 paid.
    EXPECT_EQ(tab->eNONPagatoScad->text(), QStringLiteral("1.666,70"));
    // Paying reads the list again, so the row is looked up anew and must still be the current one.
    const int paid = rowOf(a, QStringLiteral("Rata 1/3"));
    EXPECT_EQ(look(paid, "IMPORTO_RATA").font, QColor(0, 128, 0));
    EXPECT_EQ(tab->list->currentRow(), paid);
    EXPECT_EQ(tab->ePagatoDoc->text(), QStringLiteral("333,30"));   // the paid row's document, in its panel

    tab->rbNONPagatiScad->setChecked(true);
    tab->Image10->click();
    // Four of the five rows remain, and the paid total drops to zero because it counts the
    // filtered rows and not the whole year.
    EXPECT_EQ(tab->list->rowCount(), 4);
    EXPECT_EQ(tab->ePagatoScad->text(), QStringLiteral("0,00"));
}

// Without rows there is nothing to edit, so the panel is hidden and the pickers fall back to the
// clock's day, 15 April 2025, rather than keep the date of the row chosen before.
TEST_F(DueDatesTab, EmptyListHidesTheEditsAndTodayInThePickers) {
    tab->cbAnnoScad->setCurrentIndex(tab->cbAnnoScad->findText(QStringLiteral("2020")));
    tab->cbAnnoScad->activated(tab->cbAnnoScad->currentIndex());
    tab->Image10->click();
    EXPECT_EQ(tab->list->rowCount(), 0);
    EXPECT_TRUE(tab->gbModificaPag->isHidden());
    // The plain "0" is what the tab shows for an empty list; a list with rows but no payment shows
    // "0,00".
    EXPECT_EQ(tab->ePagatoScad->text(), QStringLiteral("0"));
    for (QDateEdit* d : {tab->dtpDataScadenzaMOD, tab->dtpDataPagamentoMOD, tab->dtpDataPagamento})
        EXPECT_EQ(d->date(), QDate(2025, 4, 15));
    EXPECT_EQ(tab->cbAnnoScad->itemText(0), QStringLiteral("2027")) << "two years ahead of the clock";
}

TEST_F(DueDatesTab, HighlightGivesEachDocumentItsColour) {
    wholeYear();
    tab->imgEvidenziaSCAD->click();
    // One entry per document and not per instalment: five rows, two documents.
    ASSERT_EQ(state.TPListPAG.size(), 2);
    ASSERT_EQ(state.AColorsOR.size(), 2);
    const QColor a1 = look(rowOf(a, QStringLiteral("Rata 1/3")), "NOME_CLIFOR").background;
    EXPECT_TRUE(a1.isValid());
    EXPECT_EQ(look(rowOf(a, QStringLiteral("Rata 2/3")), "NOME_CLIFOR").background, a1);
    EXPECT_EQ(look(rowOf(a, QStringLiteral("Rata 3/3")), "DATA_SCADENZA").background, a1);
    EXPECT_EQ(look(rowOf(a, QStringLiteral("Rata 3/3")), "DATA_SCADENZA").font, QColor(0, 0, 0));
    // Two documents may be given the same colour, so the difference is asked for only when the
    // colours chosen do differ.
    if (state.AColorsOR[0] != state.AColorsOR[1]) {
        EXPECT_NE(look(rowOf(b, QStringLiteral("Rata 1/2")), "NOME_CLIFOR").background, a1);
    }
    // Kept across a later filter.
    tab->rbNONPagatiScad->setChecked(true);
    tab->Image10->click();
    EXPECT_EQ(look(rowOf(a, QStringLiteral("Rata 2/3")), "NOME_CLIFOR").background, a1);
}

TEST_F(DueDatesTab, AmountAndNoteAreStoredWhenTheRowIsLeft) {
    wholeYear();
    const int r = rowOf(a, QStringLiteral("Rata 2/3"));
    tab->list->selectRow(r);
    // The field holds the row's present amount, and keys typed without clearing it would be added
    // to that text.
    tab->DBEdit2->clear();
    QTest::keyClicks(tab->DBEdit2, QStringLiteral("12.5"));
    // The dot typed is turned into the decimal comma at once, so 12.5 is read as twelve and a
    // half.
    EXPECT_EQ(tab->DBEdit2->text(), QStringLiteral("12,5"));
    QTest::keyClicks(tab->DBEdit1, QStringLiteral("Assegno"));
    // The click on a row of the other document is what stores the amount and the note; nothing was
    // written while typing.
    clickRow(rowOf(b, QStringLiteral("Rata 1/2")));
    const QList<Stored> s = stored(a);
    EXPECT_EQ(s[1].amount.toString(2), QStringLiteral("12.50"));
    EXPECT_EQ(s[1].note, QStringLiteral("Assegno"));
    // Committed: another connection's view is not needed, a rollback keeps it.
    DBData::instance().rollback();
    EXPECT_EQ(stored(a)[1].amount.toString(2), QStringLiteral("12.50"));
}

// Every action on the row the panel edits (a payment, a date changed, a
// filter, the print) first posts the amount and the note typed there, and
// what follows reads them: the paid total follows 120,50. An amount the row
// cannot keep is refused naming the field, and the action does nothing.
TEST_F(DueDatesTab, EveryActionOnTheRowFirstPostsWhatIsTypedInItsPanel) {
    // The print action below must write a file and not look for a printer, so the shared report is
    // set up before the loop.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppScadenze"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("scadenziario-azioni.pdf"));
    // The order matters, since the payment state runs on from one action to the next: the first
    // pays the instalment, the second takes the payment back and the third pays it again through
    // the date field, so the totals read 120,50, then 0,00, then 120,50.
    const struct {
        const char* action;
        std::function<void(ScadenziarioTab&)> press;
        const char* paidTotal;   // the tab's «PAGATO» after it (nullptr: not looked at)
    } actions[] = {
        {"PAGATA", [](ScadenziarioTab& t) { t.btPagata->click(); }, "120,50"},
        {"NON PAGATA", [](ScadenziarioTab& t) { t.btNonPagata->click(); }, "0,00"},
        {"Data Pagamento",
         [](ScadenziarioTab& t) {
             t.dtpDataPagamentoMOD->setDate(QDate(2025, 5, 3));
             // setDate doesn't emit editingFinished, which Qt sends when the user leaves the field
             // or presses Enter, so it is emitted here to set the change going.
             emit t.dtpDataPagamentoMOD->editingFinished();
         },
         "120,50"},
        {"Data Scadenza",
         [](ScadenziarioTab& t) {
             t.dtpDataScadenzaMOD->setDate(QDate(2025, 6, 2));
             emit t.dtpDataScadenzaMOD->editingFinished();
         },
         nullptr},
        {"filtro", [](ScadenziarioTab& t) { t.Image10->click(); }, nullptr},
        {"stampa", [](ScadenziarioTab& t) { t.imgStampaSca->click(); }, nullptr},
    };
    int n = 0;
    for (const auto& a1 : actions) {
        SCOPED_TRACE(a1.action);
        wholeYear();
        tab->list->selectRow(rowOf(a, QStringLiteral("Rata 2/3")));
        // A new number each time round, so that a note left from the action before can't pass for
        // the one just typed.
        const QString note = QStringLiteral("Bonifico n. %1").arg(++n);
        tab->DBEdit2->selectAll();
        QTest::keyClicks(tab->DBEdit2, QStringLiteral("120,50"));
        tab->DBEdit1->selectAll();
        QTest::keyClicks(tab->DBEdit1, note);
        // Set anew for each action; the filter and the print go through the same loop, whether or
        // not they ask anything.
        prompter->answers = {true};
        a1.press(*tab);
        const QList<Stored> s = stored(a);
        EXPECT_EQ(s[1].amount.toString(2), QStringLiteral("120.50"));
        EXPECT_EQ(s[1].note, note);
        if (a1.paidTotal) {
            EXPECT_EQ(tab->ePagatoScad->text(), QString::fromLatin1(a1.paidTotal));
        }
        // Put back for the next action.
        ASSERT_TRUE(salvaImportoNote(tab->list->idAt(rowOf(a, QStringLiteral("Rata 2/3"))).toLongLong(),
                                     QStringLiteral("666,70"), QString()));
    }
    // Refused: the amount typed has more decimals than the row keeps (the
    // field not left, as a key pressing the button leaves it): nothing asked,
    // nothing written, the typing kept.
    wholeYear();
    tab->list->selectRow(rowOf(a, QStringLiteral("Rata 2/3")));
    tab->DBEdit2->selectAll();
    // Three decimals stay in the field because it isn't left: click() on a button doesn't move the
    // focus, so the rounding that comes with leaving the field hasn't taken place when the action
    // reads it.
    QTest::keyClicks(tab->DBEdit2, QStringLiteral("120,555"));
    // The instalment may already be paid by the loop above, so the date is compared with its
    // earlier value and not expected to be empty.
    const QDate paid = stored(a)[1].paid;
    prompter->questions.clear();
    // A Yes is ready on purpose: if the action did get as far as asking, the payment would be
    // written and the checks below would fail.
    prompter->answers = {true};
    tab->btPagata->click();
    EXPECT_TRUE(prompter->questions.isEmpty()) << prompter->questions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Importo Rata»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(stored(a)[1].paid, paid);
    // The figure the loop last put back by salvaImportoNote, not the 333.30 the engine first
    // wrote.
    EXPECT_EQ(stored(a)[1].amount.toString(2), QStringLiteral("666.70"));
    EXPECT_EQ(tab->DBEdit2->text(), QStringLiteral("120,555"));
}

// "Importo Rata" takes the cents when its field is left: what it shows is
// what the list shows and what is stored; a figure it cannot keep is
// refused naming the field, and the note stops at its column.
TEST_F(DueDatesTab, TheAmountLeftIsTheAmountShownAndStored) {
    wholeYear();
    // The first two cases fall on either side of the half cent: 12,34567 goes up to 12,35 and
    // 12,344 down to 12,34. In the third the dot parts the thousands, and the text stays as typed
    // because it already fits the cents.
    const struct {
        const char* typed;
        const char* shown;    // in the field and in the list
        const char* stored;
    } cases[] = {
        {"12,34567", "12,35", "12.35"},
        {"12,344", "12,34", "12.34"},
        {"1.234,5", "1.234,5", "1234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tab->list->selectRow(rowOf(a, QStringLiteral("Rata 2/3")));
        tab->DBEdit2->setText(QString::fromUtf8(c.typed));
        // setText doesn't count as leaving the field, so the signal that rounds or refuses the
        // text is sent by hand.
        emit tab->DBEdit2->editingFinished();
        EXPECT_EQ(tab->DBEdit2->text(), QString::fromUtf8(c.shown));
        clickRow(rowOf(b, QStringLiteral("Rata 1/2")));
        EXPECT_EQ(stored(a)[1].amount.toString(2), QString::fromLatin1(c.stored));
        // The list is read again, so the amount compared comes from the database and not from a
        // value the grid was still holding.
        tab->filtraSQLScadenze();
        const int r = rowOf(a, QStringLiteral("Rata 2/3"));
        EXPECT_EQ(Decimal::fromVariant(tab->list->model().value(r, QStringLiteral("IMPORTO_RATA"))).toString(2),
                  QString::fromLatin1(c.stored));
    }
    // No figure: refused naming the field, the field shows the stored amount again.
    tab->list->selectRow(rowOf(a, QStringLiteral("Rata 2/3")));
    tab->DBEdit2->setText(QStringLiteral("dodici"));
    emit tab->DBEdit2->editingFinished();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Importo Rata»"))) << prompter->lastMessage().toStdString();
    // The amount stored by the last case above, shown without the dot for the thousands.
    EXPECT_EQ(tab->DBEdit2->text(), QStringLiteral("1234,50"));
    // Given without its field.
    const qint64 id = tab->list->idAt(rowOf(a, QStringLiteral("Rata 2/3"))).toLongLong();
    // Called directly, without the field that rounds, the same 12,34567 is refused: the cents are
    // rounded on leaving the field, and the storing function accepts no further decimals.
    EXPECT_FALSE(salvaImportoNote(id, QStringLiteral("12,34567"), QString()));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Importo Rata»")));
    // One character more than the 200 of the column. The amount given with it, 12, is fine but
    // isn't stored either, as the unchanged 1234.50 below shows.
    EXPECT_FALSE(salvaImportoNote(id, QStringLiteral("12"), QString(201, QLatin1Char('n'))));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note Pagamento»")));
    EXPECT_EQ(stored(a)[1].amount.toString(2), QStringLiteral("1234.50"));
    EXPECT_EQ(textLimit(tab->DBEdit1), 200);
}

TEST_F(DueDatesTab, PrintsTheListWithItsLayout) {
    wholeYear();
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppScadenze"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("scadenziario.pdf"));
    ASSERT_TRUE(tab->stampa()) << prompter->lastMessage().toStdString();
    // The text drawn from the PDF breaks where the layout does, so blanks and line breaks are made
    // one before phrases are looked for.
    const QString text = flat(pdfText(rep.pdfFileName));
    EXPECT_TRUE(text.contains(QStringLiteral("SCADENZIARIO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rata 3/3"))) << text.toStdString();
    // Both invoices of 1000 are unpaid, so the foot of the print gives the whole 2.000,00.
    EXPECT_TRUE(text.contains(QStringLiteral("Non pagato €: 2.000,00"))) << text.toStdString();

    tab->cbAnnoScad->setCurrentIndex(tab->cbAnnoScad->findText(QStringLiteral("2020")));
    tab->cbAnnoScad->activated(tab->cbAnnoScad->currentIndex());
    tab->Image10->click();
    // An empty list isn't printed: stampa answers false and the user gets a message in place of an
    // empty sheet.
    EXPECT_FALSE(tab->stampa());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
}

// Runs the list's filters and two of its writing functions under the tenant check, and then
// compares account 101 with its state before them.
TEST_F(DueDatesTab, StatementsStayInTheAccount) {
    TenantCheck check;
    const auto before = check.snapshot(101);
    // Both choices of this filter are run, so that the statements behind each are looked at.
    tab->cbCausaleScad->setCurrentIndex(1);
    wholeYear();
    tab->cbCausaleScad->setCurrentIndex(0);
    wholeYear();
    const qint64 id = tab->list->idAt(0).toLongLong();
    prompter->answers = {true};
    EXPECT_TRUE(registraPagata(id, QDate(2025, 5, 1)));
    EXPECT_TRUE(salvaImportoNote(id, QStringLiteral("10,5"), QStringLiteral("nota")));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(check.snapshot(101), before);
}

TEST_F(DueDatesTab, DateChangesAskFirst) {
    wholeYear();
    const int r = rowOf(a, QStringLiteral("Rata 1/3"));
    tab->list->selectRow(r);
    const qint64 id = tab->list->idAt(r).toLongLong();
    // A No must leave the stored date alone, which is read back from the database on the next
    // line.
    prompter->answers = {false};
    EXPECT_FALSE(modificaDataScadenza(id, QDate(2025, 5, 2)));
    EXPECT_EQ(stored(a)[0].due, QDate(2025, 4, 30));
    prompter->answers = {true};
    EXPECT_TRUE(modificaDataScadenza(id, QDate(2025, 5, 2)));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("Sei SICURO di voler Modificare \nLa Data di SCADENZA?"));
    EXPECT_EQ(stored(a)[0].due, QDate(2025, 5, 2));
    prompter->answers = {true};
    EXPECT_TRUE(modificaDataPagamento(id, QDate(2025, 5, 3)));
    EXPECT_EQ(stored(a)[0].paid, QDate(2025, 5, 3));
    prompter->answers = {true};
    // Taking a payment back empties the date, so the instalment reads as unpaid again.
    EXPECT_TRUE(registraNonPagata(id));
    EXPECT_FALSE(stored(a)[0].paid.isValid());
}

// A month of more instalments than the first screen holds, many on the same
// days: every row, the second screen's too, chosen, shows in its panel its
// document's total (the first line's, by its key), paid and unpaid sums (over all its instalments,
// those outside the period too), in the list's order down to the key; the
// totals are the whole period's while the screen holds its first rows.
TEST_F(DueDatesTab, EveryScreenShowsItsDocumentsFiguresInTheListsOrder) {
    QStringList docs;
    // Each document has three instalments in April and one in June. Forty of them give 120 April
    // rows, and with the lone instalment below and the two from SetUp the month holds 123. The
    // days repeat on 1, 2 and 3 April, so much of the order rests on the later sort keys.
    for (int k = 0; k < 40; ++k) {
        const bool bought = k % 4 == 3;
        const QDate day(2025, 4, 1 + k % 3);
        QList<DocLine> lines{{QStringLiteral("Vino"), QStringLiteral("1"), QString::number(100 + k), QStringLiteral("0"),
                              QStringLiteral("N4")}};
        // The first document gets a second line: 100 plus 2 at 15 makes a total of 130, while its
        // instalments add up to 100. A panel that took the total from the instalments would be
        // found out.
        if (k == 0)
            lines << DocLine{QStringLiteral("Olio"), QStringLiteral("2"), QStringLiteral("15"), QStringLiteral("0"),
                             QStringLiteral("N4")};
        docs << document(bought ? QStringLiteral("FATTURA FOR") : QStringLiteral("FATTURA"), 100 + k,
                         bought ? supplier : (k % 2 ? customer : terCustomer), lines, 902,
                         {{day, QStringLiteral("10.00")}, {day, QStringLiteral("20.00")},
                          {QDate(2025, 4, 1 + (k + 1) % 3), QStringLiteral("30.00")},
                          {QDate(2025, 6, 10), QString::number(40 + k)}});
    }
    {
        // An instalment whose document is gone; a document whose later line
        // carries another total; every third instalment paid.
        estate::Writer w(100);
        // No document has the number 999999, so this row must show a total of 0,00 and its own
        // 5,00 as paid or unpaid.
        estate::accounting::instalment(w, kCompany, QStringLiteral("FATTURA"), 999, kDay, customer, QDate(2025, 4, 2),
                                       QStringLiteral("5.00"), {{"NUMERO_DOC_INTERNO", "999999"}});
        runInUnit([&] {
            DBData& db = DBData::instance();
            // The line with the highest key gets 999 while the first keeps 130, so taking the
            // maximum or the last line would show the wrong total.
            db.write(DbRole::Main,
                     QStringLiteral("UPDATE DOCUMENTI_GEST SET TOTALE_DOCUMENTO = 999 WHERE ACCOUNT = 100 AND ID = "
                                    "(SELECT MAX(ID) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N)"),
                     {{QStringLiteral("N"), docs.first()}});
            // Picked by key, so that paid and unpaid instalments mix within documents and across
            // both screens.
            db.write(DbRole::Main, QStringLiteral("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA "
                                                  "WHERE ACCOUNT = 100 AND MOD(ID, 3) = 0"));
        });
    }

    // What each row must show, from the stored rows read plainly.
    QHash<QString, QPair<qint64, QVariant>> firstLine;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main, QStringLiteral("SELECT ID, NUMERO_DOC_INTERNO, TOTALE_DOCUMENTO FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"))) {
        const QString n = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
        const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
        // Keeps the total of the lowest key whatever order the rows come in, since the query has
        // no ORDER BY.
        if (!firstLine.contains(n) || id < firstLine.value(n).first)
            firstLine.insert(n, {id, r.value(QStringLiteral("TOTALE_DOCUMENTO"))});
    }
    struct Expected {
        QVariantMap row;
        QString paidDoc, unpaidDoc, total;
    };
    QList<Expected> month;
    QHash<QString, QPair<Decimal, Decimal>> sums;
    // Tells whether a document has paid or unpaid instalments at all, apart from their sum, for
    // the figures made below.
    QHash<QString, QPair<bool, bool>> any;
    Decimal paid, unpaid;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main, QStringLiteral("SELECT ID, AZIENDA, TIPO_DOC, DATA_SCADENZA, CLI_FOR, NUMERO_DOC_INTERNO, "
                                          "DATA_PAGAMENTO, IMPORTO_RATA FROM SCADENZIARIO WHERE ACCOUNT = 100"))) {
        const QString n = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
        const Decimal amount = Decimal::fromVariant(r.value(QStringLiteral("IMPORTO_RATA")));
        const bool isPaid = !r.value(QStringLiteral("DATA_PAGAMENTO")).isNull();
        (isPaid ? sums[n].first : sums[n].second) += amount;
        (isPaid ? any[n].first : any[n].second) = true;
        const QDate due = r.value(QStringLiteral("DATA_SCADENZA")).toDate();
        // The document's sums are taken before this test and the period's after it, so the June
        // instalment counts in the panel's figures but not in the month's totals.
        if (due >= QDate(2025, 4, 1) && due <= QDate(2025, 4, 30)) {
            month << Expected{r, {}, {}, {}};
            (isPaid ? paid : unpaid) += amount;
        }
    }
    // As the panel shows them: none as 0,00.
    const auto figure = [](bool some, const Decimal& d) { return some ? d.toItalian(2) : QStringLiteral("0,00"); };
    for (Expected& e : month) {
        const QString n = e.row.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
        e.paidDoc = figure(any.value(n).first, sums.value(n).first);
        e.unpaidDoc = figure(any.value(n).second, sums.value(n).second);
        const QVariant t = firstLine.value(n).second;
        e.total = firstLine.contains(n) && !t.isNull() ? Decimal::fromVariant(t).toItalian(2) : QStringLiteral("0,00");
    }
    std::sort(month.begin(), month.end(), [](const Expected& x, const Expected& y) {
        const auto key = [](const QVariantMap& r) {
            // The key ends with the row's ID, so no two rows compare equal and the expected order
            // is complete. The internal number is compared as text, the form in which it is
            // stored.
            return std::make_tuple(r.value(QStringLiteral("AZIENDA")).toLongLong(), r.value(QStringLiteral("TIPO_DOC")).toString(),
                                   r.value(QStringLiteral("DATA_SCADENZA")).toDate(), r.value(QStringLiteral("CLI_FOR")).toLongLong(),
                                   r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString(), r.value(QStringLiteral("ID")).toLongLong());
        };
        return key(x.row) < key(y.row);
    });
    // The month must run past the first hundred rows, or the second screen would not be tested.
    ASSERT_GT(month.size(), 120);

    // The tab was opened before these rows existed, so it has to read again; it still stands on
    // April 2025.
    tab->filtraSQLScadenze();
    NamedQuery& q = tab->list->query();
    ASSERT_EQ(q.count(), 100) << "the first screen only";
    // Compared before the rest is fetched: the totals must cover the whole period while only a
    // hundred rows are loaded.
    EXPECT_EQ(tab->ePagatoScad->text(), paid.toItalian(2));
    EXPECT_EQ(tab->eNONPagatoScad->text(), unpaid.toItalian(2));
    while (q.canFetchMore())
        q.fetchMore();
    ASSERT_EQ(q.count(), month.size());
    const auto shown = [&](int i, const char* f) {
        // A NULL becomes "-", so it can't pass for the 0.00 that the unpaid or paid column has to
        // hold.
        const QVariant v = q.value(i, QString::fromLatin1(f));
        return v.isNull() ? QStringLiteral("-") : Decimal::fromVariant(v).toString(2);
    };
    for (int i = 0; i < month.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = month[i];
        const bool isPaid = !e.row.value(QStringLiteral("DATA_PAGAMENTO")).isNull();
        const QString amount = Decimal::fromVariant(e.row.value(QStringLiteral("IMPORTO_RATA"))).toString(2);
        // The keys are compared position by position, which checks the order and not just the set
        // of rows.
        EXPECT_EQ(q.value(i, QStringLiteral("ID")).toLongLong(), e.row.value(QStringLiteral("ID")).toLongLong());
        tab->list->selectRow(i);
        EXPECT_EQ(tab->eTotale->text(), e.total);
        EXPECT_EQ(tab->ePagatoDoc->text(), e.paidDoc);
        EXPECT_EQ(tab->eNonPagatoDoc->text(), e.unpaidDoc);
        EXPECT_EQ(shown(i, "PAGATO"), isPaid ? amount : QStringLiteral("0.00"));
        EXPECT_EQ(shown(i, "NON_PAGATO"), isPaid ? QStringLiteral("0.00") : amount);
        EXPECT_EQ(q.value(i, QStringLiteral("MESE")).toString().trimmed(), QStringLiteral("APRILE"));
    }
    // The two-line document shows its first line's total; the one without
    // lines none, and its own instalment's sums.
    const QString twoLines = Decimal::fromVariant(firstLine.value(docs.first()).second).toString(2);
    EXPECT_EQ(twoLines, QStringLiteral("130.00"));
    for (int i = 0; i < month.size(); ++i)
        if (q.value(i, QStringLiteral("NUMERO_DOC_INTERNO")).toString() == docs.first()) {
            tab->list->selectRow(i);
            EXPECT_EQ(tab->eTotale->text(), QStringLiteral("130,00"));
            break;
        }
}

// ---- Demo estate and screenshot -------------------------------------------------

TEST_F(AccountingTest, DemoEstateDueDatesComeFromTheEngine) {
    // The same day is given to the clock and to the builder, so that whatever is worked out from
    // either agrees.
    const QDate today(2025, 11, 20);
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    Clock::reset();
    // The lines repeat the document's figures, so MAX picks one value per group. The schedule is
    // summed in subqueries; a join would count each instalment once per line.
    const QList<QVariantMap> docs = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT d.NUMERO_DOC_INTERNO, MAX(d.TOTALE_DOCUMENTO) AS T, MAX(d.DATA_DOC) AS D, MAX(d.TIPO_DOC) AS TIPO,"
                       " (SELECT SUM(s.IMPORTO_RATA) FROM SCADENZIARIO s WHERE s.ACCOUNT = d.ACCOUNT"
                       " AND s.NUMERO_DOC_INTERNO = d.NUMERO_DOC_INTERNO) AS S,"
                       " (SELECT COUNT(*) FROM SCADENZIARIO s WHERE s.ACCOUNT = d.ACCOUNT"
                       " AND s.NUMERO_DOC_INTERNO = d.NUMERO_DOC_INTERNO AND s.DATA_PAGAMENTO IS NOT NULL) AS P"
                       " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = 100 GROUP BY d.ACCOUNT, d.NUMERO_DOC_INTERNO"),
        {});
    int invoices = 0, paid = 0;
    for (const QVariantMap& d : docs) {
        const QString tipo = d.value(QStringLiteral("TIPO")).toString();
        if (!hasDueDates(tipo)) {
            // SUM over no rows is NULL, so this asks for the absence of instalments and not for a
            // sum of zero.
            EXPECT_TRUE(d.value(QStringLiteral("S")).isNull()) << tipo.toStdString();
            continue;
        }
        ++invoices;
        paid += d.value(QStringLiteral("P")).toInt();
        // The instalments must add up to the total exactly, with no tolerance, since the last one
        // takes the rest of the rounding.
        EXPECT_EQ(Decimal::fromVariant(d.value(QStringLiteral("S"))), Decimal::fromVariant(d.value(QStringLiteral("T"))));
    }
    // These floors keep the loop above from passing on an estate without invoices or without
    // payments.
    EXPECT_GT(invoices, 3);
    EXPECT_GT(paid, 0);
    // The wine shop's invoice: three instalments at month end, as the engine gives them.
    const QList<QVariantMap> shop = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT s.DES_RATA, s.NUMERO_RATA, s.TIPO_SCADENZA FROM SCADENZIARIO s WHERE s.ACCOUNT = 100"
                       " AND s.PAGAMENTO = 903 ORDER BY s.ID"),
        {});
    // Three rows mean that one document alone uses term 903; a second one in the demo estate would
    // have to be reflected here.
    ASSERT_EQ(shop.size(), 3);
    EXPECT_EQ(shop[2].value(QStringLiteral("DES_RATA")).toString(), QStringLiteral("a 90 giorni"));
    EXPECT_EQ(shop[2].value(QStringLiteral("NUMERO_RATA")).toString(), QStringLiteral("Rata 3/3"));
    EXPECT_EQ(shop[0].value(QStringLiteral("TIPO_SCADENZA")).toString(), QStringLiteral("CREDITO"));
}

// The tab on the demo estate after "EVIDENZIA DATE", written when
// ORV_ACCOUNTING_SCREENSHOTS names a folder.
TEST_F(AccountingTest, DueDatesTabScreenshot) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    const QDate today(2025, 11, 20);
    // Stays set through the whole test, because the window and its tab read the date when they
    // open and filter.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.resize(1366, 768);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<ScadenziarioTab*>();
    ASSERT_NE(tab, nullptr);
    // The page is found by its caption, so the picture doesn't depend on the order of the tabs.
    for (int i = 0; i < win.PageControl1->count(); ++i)
        if (win.PageControl1->tabText(i) == QLatin1String("Scadenziario"))
            win.PageControl1->setCurrentIndex(i);
    tab->cbMeseScad->setCurrentIndex(0);
    // Sent by hand, as setCurrentIndex alone doesn't tell the tab that the user chose a month.
    tab->cbMeseScad->activated(0);
    tab->Image10->click();
    tab->imgEvidenziaSCAD->click();
    tab->list->selectRow(0);
    // The repaint after the highlighting and the selection has to run before the window is
    // grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-due-dates-tab.png"))));
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppScadenze"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = QDir(out).filePath(QStringLiteral("accounting-due-dates-list.pdf"));
    ASSERT_TRUE(tab->stampa());
    QProcess p;
    // Turns the first page into a PNG at 90 dpi with an external program. The output name has no
    // extension because pdftoppm adds .png itself, and -singlefile keeps a page number out of it.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), rep.pdfFileName,
                                         QDir(out).filePath(QStringLiteral("accounting-due-dates-list"))});
    // False as well when the program can't be started, so the test fails on a machine without it
    // once the variable is set.
    ASSERT_TRUE(p.waitForFinished(60000));
    // The PDF was just the step towards the picture and isn't kept in the folder.
    QFile::remove(rep.pdfFileName);
    Clock::reset();
}

} } // namespace ORV_FILE_NS
