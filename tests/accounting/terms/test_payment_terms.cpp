// Payment terms and document reasons: the composer's rules, the insert with
// its refusals, the guarded deletes and the two editors' contracts.
#include "AccountingFixture.h"
#include "EditWays.h"
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "TenantCheck.h"

#include "accounting/duedates/DueDateEngine.h"
#include "accounting/reasons/CausaliEditor.h"
#include "accounting/reasons/Reasons.h"
#include "accounting/terms/PagamentiTab.h"
#include "accounting/terms/PaymentTermComposer.h"
#include "accounting/terms/PaymentTerms.h"
#include "base/Installation.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/AreaRegistry.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QDialog>
#include <memory>
#include <QLineEdit>
#include <QVBoxLayout>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;
using C = PaymentTermComposer;

namespace {

// Reads the source literals as UTF-8. An empty literal gives an empty string, which Qt compares
// equal to a null QString, so "" in the tables also matches an unset value.
QString it(const char* s) { return QString::fromUtf8(s); }

} // namespace

// ---- Composer ---------------------------------------------------------------

TEST(PaymentTermComposer, EqualSharesAndDescriptions) {
    // One composer scenario: steps runs on a fresh composer and the other fields hold what it must
    // then report. The steps' order counts, because each call works on the state the earlier ones
    // left.
    struct Case {
        const char* name;
        std::function<void(C&)> steps;
        const char* description;
        // The number of shares as text. It is 1 for a fixed date too, although that term fills no
        // share.
        const char* nRate;
        const char* fineMese;
        // Compared by slot index, so the order is down payment, delivery, 30, 60, 90 and 120 days.
        // An unused slot is an empty string, not a zero.
        QStringList shares;   // the six fields
        const char* sumProblem;   // nullptr: the sum passes
    };
    // The three sums mark out the tolerance on the total: 3 x 33,33 = 99,99 passes, while 6 x
    // 16,67 = 100,02 and a lone 99,5 are refused. Equal shares are rounded to cents and the
    // remainder is not moved onto one of them.
    const QList<Case> cases = {
        {"tre rate", [](C& c) { c.setSlotTicked(C::Gg30, true); c.setSlotTicked(C::Gg60, true); c.setSlotTicked(C::Gg90, true); },
         "BB 30 60 90 FM", "3", "S", {"", "", "33,33", "33,33", "33,33", ""}, nullptr},
        {"sei rate rifiutate", [](C& c) { for (int i = 0; i < C::kSlots; ++i) c.setSlotTicked(i, true); },
         // The down payment ticked first, nothing deferred yet: the document date is forced.
         "BB 16,67% Acconto  16,67% alla Consegna  - Rimanente :  30 60 90 120 DF", "6", "N",
         {"16,67", "16,67", "16,67", "16,67", "16,67", "16,67"}, "La somma della % Rate ( 100,02 ) Non e 100.\nVERIFICA"},
        {"acconto e 30 giorni", [](C& c) {
             // Manual mode comes before the typing, so that the shares are the typed 30 and 70 and
             // not an equal split of 50 each. They read back as typed, without added decimals.
             c.setManual(true);
             c.typeSlot(C::Acconto, QStringLiteral("30"));
             c.typeSlot(C::Gg30, QStringLiteral("70"));
             c.setDating(C::Dating::DataFattura);
         },
         "BB 30% Acconto  - Rimanente :  30 DF", "2", "N", {"30", "", "70", "", "", ""}, nullptr},
        {"solo acconto 100", [](C& c) { c.setSlotTicked(C::Acconto, true); },
         "BB 100% Acconto ", "1", "N", {"100", "", "", "", "", ""}, nullptr},
        {"acconto 99,5 senza rimanente", [](C& c) {
             // The field keeps 99,5 as typed while the refusal writes the sum with two decimals,
             // 99,50. With no deferred share the description leaves out the "Rimanente" part, even
             // though the total falls short of 100.
             c.setManual(true);
             c.typeSlot(C::Acconto, QStringLiteral("99,5"));
         },
         "BB 99,5% Acconto ", "1", "N", {"99,5", "", "", "", "", ""}, "La somma della % Rate ( 99,50 ) Non e 100.\nVERIFICA"},
        {"contanti alla consegna", [](C& c) {
             // The means gives the description its opening word, and a single ticked slot takes
             // the whole 100.
             c.setMeans(C::Means::Contanti);
             c.setSlotTicked(C::Consegna, true);
         },
         "Contanti 100% alla Consegna ", "1", "N", {"", "100", "", "", "", ""}, nullptr},
        {"ricevuta 30 alla consegna", [](C& c) {
             // Dating from the delivery adds no suffix after the days, unlike FM and DF, and
             // reports "N" for the end of month.
             c.setMeans(C::Means::Ricevuta);
             c.setSlotTicked(C::Gg30, true);
             c.setDating(C::Dating::Consegna);
             // Ticking a second slot and clearing it again must share out anew: the 30-day slot
             // has to end at 100 and the 60-day one empty, with no half share left behind.
             c.setSlotTicked(C::Gg60, true);
             c.setSlotTicked(C::Gg60, false);
         },
         "RB 30", "1", "N", {"", "", "100", "", "", ""}, nullptr},
        {"data fissa", [](C& c) {
             // A fixed date replaces the shares altogether: the six fields stay empty, yet the sum
             // raises no problem.
             c.setDating(C::Dating::DataFissa);
             c.setMonth(8);
             c.setDay(5);
         },
         "Data Fissa 5 AGOSTO", "1", "S", {"", "", "", "", "", ""}, nullptr},
    };
    // Each case gets its own composer, so no tick, mode or dating carries over from the case
    // before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        C c;
        k.steps(c);
        EXPECT_EQ(c.description(), it(k.description));
        EXPECT_EQ(c.nRate(), it(k.nRate));
        // The end of month flag is not compared for a fixed date, so the "S" in that row of the
        // table has no effect. The stored row leaves FINE_MESE null for such a term.
        if (c.dating() != C::Dating::DataFissa) {
            EXPECT_EQ(c.fineMese(), it(k.fineMese));
        }
        for (int i = 0; i < C::kSlots; ++i)
            EXPECT_EQ(c.slotText(i), k.shares[i]) << "share " << i;
        // An empty text means that the sum passes, hence the null sumProblem is turned into an
        // empty string.
        EXPECT_EQ(c.percentageProblem(), k.sumProblem ? it(k.sumProblem) : QString());
    }
}

// Follows the day through changes of month: both setDay and setMonth bring it back within the
// month's length. It also shows that choosing the fixed date drops the shares ticked earlier.
TEST(PaymentTermComposer, FixedDateDayLimits) {
    C c;
    // Ticked before the switch so that there is a share to lose: the next call must clear both the
    // tick and its text.
    c.setSlotTicked(C::Gg30, true);
    c.setDating(C::Dating::DataFissa);
    EXPECT_FALSE(c.ticked(C::Gg30));
    EXPECT_EQ(c.slotText(C::Gg30), QString());
    EXPECT_FALSE(c.boxEnabled());
    EXPECT_TRUE(c.dayVisible());
    c.setMonth(2);
    EXPECT_EQ(c.maxDay(), 28);
    // February takes 28 days at most, so 31 becomes 28 at once instead of being refused.
    c.setDay(31);
    EXPECT_EQ(c.day(), 28);
    // January comes first because the day is now 28 and 31 would not fit February. With 31 in
    // place, moving to April must by itself lower the day to 30.
    c.setMonth(1);
    c.setDay(31);
    c.setMonth(4);
    EXPECT_EQ(c.day(), 30);
    EXPECT_EQ(c.description(), QStringLiteral("Data Fissa 30 APRILE"));
    c.setDay(5);
    c.setMonth(8);
    // Day first, then month, each padded to two digits. This is the form stored in GG_MESE and
    // read back by copyFrom.
    EXPECT_EQ(c.ggMese(), QStringLiteral("05/08"));
    // No share is filled here, so the check on the total has to be skipped for a fixed date;
    // otherwise it would report a sum of zero.
    EXPECT_EQ(c.percentageProblem(), QString());
}

// A share an older database stored past what the program computes with:
// copied into the panel it shows whole (and is refused as a share), and the
// due dates made with the term are refused naming it, never taken as 0 %.
TEST(PaymentTermComposer, AShareStoredPastWhatTheProgramComputesWithIsWholeAndRefused) {
    // The share is about a hundred times the most a four-decimal figure holds,
    // 922337203685477.5807. It is given as text so that no conversion can alter it before the code
    // under test reads it.
    const QVariantMap row{{QStringLiteral("DESCRIZIONE"), QStringLiteral("BB 30 DF")},
                          {QStringLiteral("PERC_30GG"), QStringLiteral("92233720368547758.07")},
                          {QStringLiteral("GG_MESE"), QVariant()}};
    // The field is filled from the text, with only the decimal separator changed. Contrast the
    // refusal below, which also groups the thousands.
    C c;
    c.copyFrom(row);
    EXPECT_EQ(c.slotText(C::Gg30), QStringLiteral("92233720368547758,07"));
    EXPECT_FALSE(c.percentageProblem().isEmpty());
    // Caught by hand because the message matters as well as the type: it must name the share's
    // field, the term and the figure. Reaching the line after the call means that no exception
    // came, which is a failure too.
    try {
        accounting::DueDateTerm::fromRow(row);
        ADD_FAILURE() << "the term was read";
    } catch (const db::FigureNotRead& e) {
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("«% 30 gg» del pagamento «BB 30 DF»: la cifra 92.233.720.368.547.758,07 è oltre")))
            << e.text().toStdString();
    }
}

// Covers the way back from a stored row to the composer's state, then a second copy over the first
// and the return to the defaults. The same object is used throughout, so anything left from an
// earlier step would show.
TEST(PaymentTermComposer, CopyAndReset) {
    C c;
    c.copyFrom({{QStringLiteral("DESCRIZIONE"), QStringLiteral("AB 30 60 DF")},
                {QStringLiteral("PERC_30GG"), QStringLiteral("40.0000")},
                {QStringLiteral("PERC_60GG"), QStringLiteral("60.0000")},
                {QStringLiteral("PERC_ACCONTO"), QVariant()},
                {QStringLiteral("GG_MESE"), QVariant()}});
    // The row has no column for the means or the dating given here: they are read from the
    // description, AB for the cheque and DF for the invoice date.
    EXPECT_EQ(c.means(), C::Means::Assegno);
    EXPECT_EQ(c.dating(), C::Dating::DataFattura);
    // The database's "40.0000" becomes "40,00", with a decimal comma and two decimals. A null or
    // absent percentage leaves its slot unticked.
    EXPECT_EQ(c.slotText(C::Gg30), QStringLiteral("40,00"));
    EXPECT_EQ(c.slotText(C::Gg60), QStringLiteral("60,00"));
    EXPECT_TRUE(c.ticked(C::Gg30));
    EXPECT_FALSE(c.ticked(C::Acconto));
    EXPECT_EQ(c.description(), QStringLiteral("AB 30 60 DF"));
    // No NRATE is in the row, so the 2 has to follow from what was copied.
    EXPECT_EQ(c.nRate(), QStringLiteral("2"));
    // The next change composes again.
    c.setMeans(C::Means::Bonifico);
    // Only the prefix changes: the 30 and 60 day slots and the DF dating copied from the row are
    // kept and used in the new description.
    EXPECT_EQ(c.description(), QStringLiteral("BB 30 60 DF"));

    // Copied over a composer that still holds two shares and the invoice dating; the fixed date
    // must take their place. "05/08" is read as day 5 of month 8.
    c.copyFrom({{QStringLiteral("DESCRIZIONE"), QStringLiteral("Data Fissa 5 AGOSTO")},
                {QStringLiteral("GG_MESE"), QStringLiteral("05/08")}});
    EXPECT_EQ(c.dating(), C::Dating::DataFissa);
    EXPECT_EQ(c.day(), 5);
    EXPECT_EQ(c.month(), 8);
    EXPECT_EQ(c.description(), QStringLiteral("Data Fissa 5 AGOSTO"));

    // The defaults are bank transfer and end of month, with both the description and the number of
    // shares empty, not "0".
    c.reset();
    EXPECT_EQ(c.description(), QString());
    EXPECT_EQ(c.means(), C::Means::Bonifico);
    EXPECT_EQ(c.dating(), C::Dating::FineMese);
    EXPECT_EQ(c.fineMese(), QStringLiteral("S"));
    EXPECT_EQ(c.nRate(), QString());
}

// ---- Storing and deleting -----------------------------------------------------

class TermsTest : public AccountingTest {
protected:
    // Counts instead of testing for presence, so that a duplicate let through shows as 2. The
    // filter on account 100 leaves out equal descriptions of other accounts.
    int termsNamed(const QString& d) {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND DESCRIZIONE = :D"),
                    {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("D"), d}})
            .toInt();
    }
    // A refused insert returns a null id, which converts to 0 here, so the lookup is then made for
    // id 0.
    QVariantMap row(const QVariant& id) { return paymentTermRow(id.toLongLong()); }
};

// Stores one term of each kind, by equal shares, by down payment alone and by fixed date, and
// reads the rows back. The columns a kind does not use must be null.
TEST_F(TermsTest, InsertStoresTheComposedTerm) {
    TenantCheck check;
    C c;
    c.setSlotTicked(C::Gg30, true);
    c.setSlotTicked(C::Gg60, true);
    c.setSlotTicked(C::Gg90, true);
    const QVariant id = insertPaymentTerm(c);
    // Fatal, because the reads that follow need the id; the last prompt is printed since it holds
    // the reason for a refusal.
    ASSERT_FALSE(id.isNull()) << prompter->lastMessage().toStdString();
    // New terms take ids from 1000 up, apart from the system terms such as 902 and 904.
    EXPECT_GE(id.toLongLong(), 1000);
    EXPECT_EQ(termsNamed(QStringLiteral("BB 30 60 90 FM")), 1);
    const QVariantMap r = row(id);
    EXPECT_EQ(r.value(QStringLiteral("NRATE")).toInt(), 3);
    EXPECT_EQ(r.value(QStringLiteral("FINE_MESE")).toString(), QStringLiteral("S"));
    // Compared as decimals, so trailing zeros from the column's scale make no difference.
    EXPECT_EQ(Decimal::fromVariant(r.value(QStringLiteral("PERC_60GG"))), Decimal::fromString(QStringLiteral("33.33")));
    // An unticked share is stored as null and not as 0, which is what lets copyFrom leave the slot
    // unticked later.
    EXPECT_TRUE(r.value(QStringLiteral("PERC_ACCONTO")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("GG_MESE")).isNull());

    // The same description again is refused.
    EXPECT_TRUE(insertPaymentTerm(c).isNull());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Tipo di pagamento già Esistente."));
    EXPECT_EQ(termsNamed(QStringLiteral("BB 30 60 90 FM")), 1);

    // 100 % down payment: trimmed description, one share, not end of month.
    C a;
    a.setSlotTicked(C::Acconto, true);
    const QVariantMap r2 = row(insertPaymentTerm(a));
    EXPECT_EQ(r2.value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("BB 100% Acconto"));
    EXPECT_EQ(r2.value(QStringLiteral("NRATE")).toInt(), 1);
    EXPECT_EQ(r2.value(QStringLiteral("FINE_MESE")).toString(), QStringLiteral("N"));

    // A fixed date.
    C f;
    f.setDating(C::Dating::DataFissa);
    f.setMonth(8);
    f.setDay(5);
    const QVariantMap r3 = row(insertPaymentTerm(f));
    EXPECT_EQ(r3.value(QStringLiteral("GG_MESE")).toString(), QStringLiteral("05/08"));
    EXPECT_EQ(r3.value(QStringLiteral("NRATE")).toInt(), 1);
    // With a fixed date neither "S" nor "N" applies, so the flag stays null.
    EXPECT_TRUE(r3.value(QStringLiteral("FINE_MESE")).isNull());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// Counts the rows before and after a run of refused inserts. The count has no account filter, so a
// row stored under any account would be noticed.
TEST_F(TermsTest, RefusalsStoreNothing) {
    const int before = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI")).toInt();
    C six;
    for (int i = 0; i < C::kSlots; ++i)
        six.setSlotTicked(i, true);
    // The composer accepts six ticks without complaint; it is the insert that turns the 100,02
    // away.
    EXPECT_TRUE(insertPaymentTerm(six).isNull());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("La somma della % Rate ( 100,02 ) Non e 100.\nVERIFICA"));

    // Nothing ticked: the sum is checked first, as the tab does.
    C none;
    none.setMeans(C::Means::Assegno);
    EXPECT_TRUE(insertPaymentTerm(none).isNull());
    // The insert stops at the zero sum and does not get as far as listing the missing items,
    // although this composer lacks its shares as well.
    EXPECT_EQ(prompter->lastMessage(), C::sumMessage(Decimal()));

    // A fixed date without a description is missing it.
    C fixed;
    fixed.setDating(C::Dating::DataFissa);
    // Choosing the fixed date is enough for missingItems: it asks neither for a description nor
    // for shares. Choosing a means, as done above, supplies the description but leaves the shares
    // missing.
    EXPECT_EQ(fixed.missingItems(), QString());
    EXPECT_EQ(none.missingItems(), QStringLiteral("- Rate\n"));
    C blank;
    blank.reset();
    // After a reset both are missing, one line for each, the description first.
    EXPECT_EQ(blank.missingItems(), QStringLiteral("- Descrizione\n- Rate\n"));

    // A share typed by hand that is no figure is refused naming its field,
    // never stored as a 0 % share.
    const struct {
        // The second text ends in the letter O, not a zero, and the third begins with a valid
        // number. Reading only the leading digits would turn them into 5 and 12, so the whole text
        // has to be a figure.
        int slot;
        const char* typed;
        const char* field;
    } notFigures[] = {{C::Acconto, "abc", "«Acconto»"}, {C::Gg60, "5O", "«60 gg»"}, {C::Gg120, "12 q", "«120 gg»"}};
    for (const auto& n : notFigures) {
        SCOPED_TRACE(n.typed);
        C manual;
        manual.setManual(true);
        // The 30-day share already makes 100. If the bad text counted as 0 the total would pass,
        // so only a check of the text itself can refuse these terms.
        manual.typeSlot(C::Gg30, QStringLiteral("100"));
        manual.typeSlot(n.slot, QString::fromLatin1(n.typed));
        EXPECT_TRUE(insertPaymentTerm(manual).isNull());
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(n.field))) << prompter->lastMessage().toStdString();
    }
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI")).toInt(), before);
}

// Goes through the reasons for keeping a term, a system term under another master account, a term
// in use and a question answered no, and then the two deletes that succeed.
TEST_F(TermsTest, GuardedDeletes) {
    C c;
    c.setSlotTicked(C::Gg120, true);
    const qint64 own = insertPaymentTerm(c).toLongLong();
    C u;
    u.setMeans(C::Means::Ricevuta);
    u.setSlotTicked(C::Gg90, true);
    const qint64 used = insertPaymentTerm(u).toLongLong();
    // The document is made with this term, which is what counts as its being in use. The other
    // term stays unreferenced.
    document(QStringLiteral("FATTURA"), 3, customer, {{QStringLiteral("Vino"), QStringLiteral("1"), QStringLiteral("10"),
                                                       QStringLiteral("22")}},
             used);
    TenantCheck check;
    // Looks in account 100 for the system terms too, since their rows belong to that account.
    auto exists = [](qint64 id) {
        return MDBData()
                   .scalar(DbRole::MainAux,
                           QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                           {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("ID"), id}})
                   .toInt() == 1;
    };

    // Another master account: the system term is not ours to delete.
    Installation::current().setValue(QString::fromLatin1(kMasterAccountKey), 300);
    // The refusal has to come before the confirmation: the user is not asked about a delete that
    // cannot take place, hence the check that no question was put.
    EXPECT_FALSE(deletePaymentTerm(902, QStringLiteral("BB 30 60 FM")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("RECORD NON MODIFICABILE"));
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_TRUE(exists(902));
    // Put back to 100 before going on, because the last delete below succeeds only for the master
    // account.
    Installation::current().setValue(QString::fromLatin1(kMasterAccountKey), 100);

    EXPECT_FALSE(deletePaymentTerm(used, QStringLiteral("RB 90 FM")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("ID movimentato.\nEliminazione Impossibile."));
    EXPECT_TRUE(exists(used));

    // The answer is queued before the call that asks. A no leaves the row, and the question shows
    // the description passed by the caller.
    prompter->answers = {false};
    EXPECT_FALSE(deletePaymentTerm(own, QStringLiteral("BB 120 FM")));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI CANCELLARE \nIl Pagamento BB 120 FM?"));
    EXPECT_TRUE(exists(own));
    prompter->answers = {true};
    EXPECT_TRUE(deletePaymentTerm(own, QStringLiteral("BB 120 FM")));
    EXPECT_FALSE(exists(own));

    // The master account may remove a system term nobody uses.
    prompter->answers = {true};
    // The same kind of term that was refused above can now go: account 100 is the master account
    // and no document uses this one.
    EXPECT_TRUE(deletePaymentTerm(904, QStringLiteral("BB 30 DF")));
    EXPECT_FALSE(exists(904));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// The two refusal functions return an empty text when the action is allowed and the message to
// show otherwise. A system reason is refused by both whatever the master account, unlike a system
// payment term.
TEST_F(TermsTest, ReasonGuards) {
    estate::Writer w(100);
    const qint64 free = w.insert(QStringLiteral("CAUSALI"), {{"DESCRIZIONE", "OMAGGIO"}});
    const qint64 used = w.insert(QStringLiteral("CAUSALI"), {{"DESCRIZIONE", "CAMPIONATURA"}});
    document(QStringLiteral("DDT"), 4, customer, {{QStringLiteral("Vino"), QStringLiteral("1"), QStringLiteral("10"),
                                                   QStringLiteral("22")}});
    // The document is created without this reason, so it is linked afterwards. The update touches
    // every document of account 100.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE DOCUMENTI_GEST SET CAUSALE = :C WHERE ACCOUNT = 100"),
                    {{QStringLiteral("C"), used}});
    TenantCheck check;
    // A system reason stays as it is for every account: the master account
    // (100, also the demo's) as much as any other.
    for (int master : {100, 300}) {
        // Both passes must give the same results, which shows that the master account plays no
        // part in these guards.
        Installation::current().setValue(QString::fromLatin1(kMasterAccountKey), master);
        for (qint64 id : {900, 905, 909, 998}) {
            EXPECT_EQ(reasonChangeRefusal(id), QStringLiteral("Record non Modificabile")) << master << " " << id;
            EXPECT_EQ(reasonDeleteRefusal(id), QStringLiteral("Record non Modificabile")) << master << " " << id;
        }
        EXPECT_EQ(reasonChangeRefusal(free), QString());
        EXPECT_EQ(reasonDeleteRefusal(free), QString());
        // A reason of the account's own becomes undeletable once a document refers to it, with the
        // same text as a payment term in use.
        EXPECT_EQ(reasonDeleteRefusal(used), QStringLiteral("ID movimentato.\nEliminazione Impossibile."));

        // The navigator's edit of a system reason never opens the editor.
        OpenRequest r;
        r.record = 900;
        r.mode = OpenMode::Edit;
        // Cleared because the earlier pass leaves the very same message, which would satisfy the
        // check below even if this call said nothing.
        prompter->messages.clear();
        EXPECT_EQ(openCausale(r), QDialog::Rejected);
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Record non Modificabile"));
    }
    // The loop ends with 300 as the master account, so the setting is returned to 100.
    Installation::current().setValue(QString::fromLatin1(kMasterAccountKey), 100);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// ---- The editors' contracts ---------------------------------------------------

ORV_EDITOR_CONTRACT(reason) {
    // The case is a set of callbacks for the shared contract: prepare the data, open the form,
    // fill it, then count what was stored and read the other account's rows.
    EditorCase c;
    c.name = QStringLiteral("TfrmCausale");
    c.upgraded = true;
    c.prepare = [] {
        insertRow(QStringLiteral("CAUSALI"), {{"ID", 7001}, {"ACCOUNT", kOtherAccount}, {"DESCRIZIONE", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmCausale(owner);
        // Puts the form in insert mode; the state is set by hand because the form is built
        // directly here, without going through openCausale.
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    // The cast holds because open above creates exactly this type. The text must match the one
    // counted by committed below.
    c.fill = [](EditorForm* e) { static_cast<TfrmCausale*>(e)->eDescrizione->setText(QStringLiteral("OMAGGIO")); };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM CAUSALI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'OMAGGIO'"))
            .toInt();
    };
    // Joins ids and descriptions into a single string, so a row added, removed or renamed in the
    // other account changes the result.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM CAUSALI WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("CAUSALI");
    return c;
}

namespace {

// The tab in a dialog of its own, as the contract drives windows.
QDialog* termsDialog(QWidget* owner) {
    // With an owner, Qt deletes the dialog along with it; called with a null owner, the caller has
    // to delete it. The tab is a child of the dialog and goes with it in both cases.
    auto* d = new QDialog(owner);
    auto* lay = new QVBoxLayout(d);
    auto* tab = new PagamentiTab(d);
    lay->addWidget(tab);
    tab->prepare();
    return d;
}

// Finds the tab through Qt's child tree, so the callbacks need only the dialog. The result is null
// if the dialog was not built by termsDialog.
PagamentiTab* termsTab(QDialog* d) { return d->findChild<PagamentiTab*>(); }

} // namespace

ORV_ACTION_EDITOR_CONTRACT(paymentTerms) {
    ActionEditorCase c;
    c.name = QStringLiteral("Pagamenti");
    c.upgraded = true;
    c.prepare = [] {
        // A complete term of the other account, a single share of 100 at 30 days, there to be
        // compared through otherRows.
        insertRow(QStringLiteral("PAGAMENTI"), {{"ID", 7001}, {"ACCOUNT", kOtherAccount}, {"DESCRIZIONE", kOtherAccountMark},
                                                {"NRATE", 1}, {"FINE_MESE", "N"}, {"PERC_30GG", 100}});
    };
    c.open = &termsDialog;
    c.fill = [](QDialog* d) {
        PagamentiTab* t = termsTab(d);
        // Clicks on the boxes run the tab's own handlers, as a user's would. With the default
        // means and dating the three give "BB 30 60 90 FM", the description that committed looks
        // for.
        t->cbSlot[C::Gg30]->click();
        t->cbSlot[C::Gg60]->click();
        t->cbSlot[C::Gg90]->click();
    };
    c.act = [](QDialog* d) { return termsTab(d)->inserisci(); };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'BB 30 60 90 FM'"))
            .toInt();
    };
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM PAGAMENTI WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("PAGAMENTI");
    return c;
}

// In manual mode a share's field takes only a figure: a pasted text that is
// no figure is refused at "INSERISCI" naming the field, and nothing is
// stored; the shares typed as figures are stored as typed.
TEST_F(TermsTest, ManualSharesAreFigures) {
    std::unique_ptr<QDialog> d(termsDialog(nullptr));
    PagamentiTab* t = termsTab(d.get());
    // The switch to manual mode goes first; the share fields must be enabled after it, and the
    // test stops here if they are not.
    t->cbImpostaPercManualmente->click();
    ASSERT_TRUE(t->eSlot[C::Acconto]->isEnabled());
    // A QLineEdit's validator does not hold back setText, so the text reaches inserisci. With 100
    // in the 30-day field the sum would pass if "abc" were taken as 0.
    t->eSlot[C::Acconto]->setText(QStringLiteral("abc"));
    t->eSlot[C::Gg30]->setText(QStringLiteral("100"));
    EXPECT_FALSE(t->inserisci());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Acconto»"))) << prompter->lastMessage().toStdString();
    // The refused text stays in the field, so the user can see and correct it.
    EXPECT_EQ(t->eSlot[C::Acconto]->text(), QStringLiteral("abc"));
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100 "
                                                               "AND PERC_ACCONTO IS NOT NULL")).toInt(),
              0);
    // The same tab is used again after the refusal, so a failed attempt must not block the next.
    // The shares make 33,5 + 66,5 = 100 and are stored unrounded.
    t->eSlot[C::Acconto]->setText(QStringLiteral("33,5"));
    t->eSlot[C::Gg30]->setText(QStringLiteral("66,5"));
    EXPECT_TRUE(t->inserisci()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100 "
                                                               "AND PERC_ACCONTO = 33.5 AND PERC_30GG = 66.5")).toInt(),
              1);
}

// A share the tab shows with its decimals, the decimals deleted by keys and
// the field left, is the share stored: "100,0000" less its ",0000" is 100.
TEST_F(TermsTest, AShareEditedByKeysIsStoredAsShown) {
    std::unique_ptr<QDialog> d(termsDialog(nullptr));
    // Shown because Qt gives the keyboard focus only to a visible widget, and the edit below is
    // made by keys and by leaving the field.
    d->show();
    PagamentiTab* t = termsTab(d.get());
    // (By cheque from the invoice's date: the fixture holds the others at 30 days.)
    t->rbAssegno->click();
    // Means and dating are chosen before the share is edited; they give this term a description
    // different from those already stored, which the insert would refuse as a duplicate.
    t->rbDataFattura->click();
    t->cbImpostaPercManualmente->click();
    QLineEdit* e = t->eSlot[C::Gg30];
    ASSERT_TRUE(e->isEnabled());
    // The decimals come from the field itself, so the starting text has the form it would show,
    // 100,0000 when it holds four.
    e->setText(groupedFigure(100, heldFigureDecimals(e)));
    // Starts the field as unmodified, so that only the key strokes that follow mark it as edited
    // by the user.
    e->setModified(false);
    deleteDecimalsAndLeave(e);
    // Checked before the insert, to tell a wrong text in the field from a wrong reading of it.
    // Losing the comma alone would leave 1000000.
    EXPECT_EQ(e->text(), QStringLiteral("100"));
    EXPECT_TRUE(t->inserisci()) << prompter->lastMessage().toStdString();
    // Takes the account's highest id, which is the term just inserted, since new ids grow.
    const QVariant stored = MDBData().scalar(
        DbRole::MainAux, QStringLiteral("SELECT FIRST 1 PERC_30GG FROM PAGAMENTI WHERE ACCOUNT = 100 ORDER BY ID DESC"));
    EXPECT_EQ(Decimal::fromVariant(stored), Decimal(100));
}

} } // namespace ORV_FILE_NS
