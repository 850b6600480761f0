// Loans, leasing, deadlines and rents on the database: the writes of the
// loans tab (insert, modify, delete, payment state, date shift, rents) and
// the cash-flow plan.
#include "AccountingFixture.h"
#include "EngineWords.h"
#include "LoanEntries.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/loans/CashFlow.h"
#include "accounting/loans/CashFlowTab.h"
#include "accounting/loans/Loans.h"
#include "accounting/loans/LoansPanel.h"
#include "accounting/loans/LoansTab.h"
#include "accounting/loans/LoanColumns.h"

#include <functional>
#include <QTest>
#include "accounting/window/MainContabilita.h"
#include "toolkit/grids/HeadingSort.h"
#include "base/Clock.h"
#include "toolkit/AreaRegistry.h"
#include "estate/Estate.h"
#include "estate/LandEstate.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "data/StoredFigure.h"
#include "data/Db.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting::loans;
namespace cf = orv::accounting::cashflow;

// Fixture for the loans tests, all run on the database as account 100. Questions are answered by a
// script: a test puts its replies into prompter->answers, or prompter->texts for typed ones, just
// before the call that asks, then reads prompter->questions and prompter->messages to see what the
// user was told. The helpers below build plan headers, write plans and rents, mark instalments
// paid and read the rows back. GoogleTest builds a new object for each test, so place and farms
// start again from zero.
class LoansTest : public AccountingTest {
protected:
    // The base set-up has to run first, since prompter is used right after it. Emptying the
    // answers means that no reply scripted before this point can answer a test's first question.
    void SetUp() override {
        AccountingTest::SetUp();
        prompter->answers.clear();
    }
    // A monthly leasing of the company with the supplier, in the entry panel.
    // A figure typed into a field entered with Tab, then left.
    static void leave(QLineEdit* e, const char* typed) {
        // The focus event is sent synchronously, so the field has handled being entered with Tab
        // before its text changes. The test needs no active window for this.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(e, &in);
        e->setText(QString::fromLatin1(typed));
        // QLineEdit::setText clears the modified flag, so the flag must be set after the text. In
        // the other order the field would look as if nobody had typed in it.
        e->setModified(true);
        // The focus never really leaves the field, so the signal Qt would send on leaving is
        // emitted by hand.
        emit e->editingFinished();
    }
    // Brings the tab to the point where a new leasing's figures can be typed: kind, company,
    // description and supplier first, then visualizza(), then the period. The dates, years and
    // instalment are left to the test. setCurrentIndex does not emit activated, which Qt keeps for
    // a user's choice, so the helper emits it for the kind and the period.
    void leasingPanel(LoansTab& tab) const {
        tab.show();
        tab.cbTipoML->setCurrentIndex(tab.cbTipoML->findText(kLeasing));
        tab.cbTipoML->activated(tab.cbTipoML->currentIndex());
        tab.cbAziendaML->setCurrentIndex(tab.cbAziendaML->findData(qint64(kCompany)));
        tab.eDescML->setText(QStringLiteral("LEASING CANTINA"));
        tab.cbCliForML->setCurrentIndex(tab.cbCliForML->findData(supplier));
        tab.visualizza();
        tab.cbPeriodicitaML->setCurrentIndex(tab.cbPeriodicitaML->findText(QStringLiteral("Mensile")));
        tab.cbPeriodicitaML->activated(tab.cbPeriodicitaML->currentIndex());
    }
    // Header of a new plan. The internal number nDocInterno stays unset, and that is what makes
    // creaMutuo insert; a test that wants to modify a stored plan fills it in afterwards. The
    // supplier's document number and date are also left unset.
    PlanHeader header(const char* description) const {
        PlanHeader h;
        h.azienda = kCompany;
        h.aziendaNome = QStringLiteral("LE CRETE");
        h.descrizione = QString::fromLatin1(description);
        h.cliFor = supplier;
        h.cliForNome = QStringLiteral("CONSORZIO");
        h.periodicita = QStringLiteral("Mensile");
        return h;
    }
    // Reads one plan's instalments in order of due date, so index 0 is the first instalment and
    // index 11 the last of a twelve-month plan. A number that account 100 does not have gives an
    // empty list, which is how the tests see that a plan is gone.
    QList<QVariantMap> rows(const QString& number) const {
        return DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT NUMERO_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, TIPO_SCADENZA, DESCRIZIONE,"
                           " NUMERO_DOC_INTERNO, TASSO_INTERESSE_ANNO FROM PIANO_FINANZIARIO WHERE ACCOUNT = :A"
                           " AND NUMERO_DOC_INTERNO = :N ORDER BY DATA_SCADENZA"),
            {{QStringLiteral("A"), 100}, {QStringLiteral("N"), number}});
    }
    // Counts instalment rows, not plans: two yearly plans with monthly instalments give 24. The
    // condition is pasted into the SQL text after AND, so it must be a literal written in the
    // test; the default 1 = 1 keeps the statement valid when there is none.
    int count(const char* where = "1 = 1") const {
        return DBData::instance()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = :A AND ") + QString::fromLatin1(where),
                    {{QStringLiteral("A"), 100}})
            .toInt();
    }
    // Writes the plan most tests start from: 10000 at 6 per cent, 12 instalments a year for 1
    // year, the first due on 31 January 2025. It scripts its own Yes, replacing any answers set
    // earlier, and returns the plan's internal number. EXPECT is used because GoogleTest's ASSERT
    // macros cannot stand in a function that returns a value.
    QString insertLoan(const char* description = "MUTUO CANTINA") {
        prompter->answers = {true};
        const Outcome o = creaMutuo(header(description), loanEntry("10000", "6", 12, 1, 12), Mode::Inserisci);
        EXPECT_TRUE(o.written);
        return o.number;
    }
    // Marks as paid, each on its own due date, the instalments due up to and including upTo. It
    // writes the column directly, so no question is asked and cambiaStatoRate is not involved. On
    // the plan of insertLoan, 31 March 2025 pays three instalments: 31 January, 28 February and 31
    // March.
    void pay(const QString& number, const QDate& upTo) {
        runInUnit([&] {
            DBData::instance().write(DbRole::Main,
                                     QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE"
                                                    " ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N AND DATA_SCADENZA <= :D"),
                                     {{QStringLiteral("N"), number}, {QStringLiteral("D"), upTo}});
        });
    }
    // Writes a plot held on rent, the source importaAffitti builds its plans from. A landlord of 0
    // is stored as null, meaning a rent with no supplier. farmUnit must have run before, because
    // it sets place; passing farmUnit(...) as the farm argument is fine, since arguments are
    // evaluated before the body reads place.
    qint64 rentPlot(qint64 farm, const char* code, qint64 landlord, const QDate& first, const QDate& end,
                    const char* periodicity, const char* amount) {
        estate::Writer w(100);
        return estate::land::plot(w, kCompany, place, farm, QString::fromLatin1(code), QString::fromLatin1(code),
                                  {{"TIPO_POSSESSO", "AFFITTO"}, {"FORNITORE", landlord > 0 ? QVariant(landlord) : QVariant()},
                                   {"DATA_PRIMO_PAG", first}, {"DATA_SCAD_CONTR_MUTUO", end},
                                   {"PERIODICITA_PAGAMENTO", periodicity}, {"IMPORTO_A_PAGARE", amount}});
    }
    // Adds a farm unit and returns its id. The units of one test share one place and get the codes
    // P1, P2 and so on from the farms counter.
    qint64 farmUnit(const QString& name) {
        estate::Writer w(100);
        // Zero means that no place has been written yet, so only the first farm unit of a test
        // creates it.
        if (place == 0)
            place = estate::land::place(w, QStringLiteral("L1"), QStringLiteral("Le Crete"), QStringLiteral("CRETE"));
        return estate::land::farm(w, kCompany, place, QStringLiteral("P%1").arg(++farms), name);
    }
    qint64 place = 0;
    int farms = 0;
};

// Follows one insertion through its three outcomes: refused at the question, written, and written
// again after the warning about a plan that looks the same.
TEST_F(LoansTest, InsertAsksAndWritesEveryInstalmentUnrounded) {
    TenantCheck check;
    PlanEntry e = loanEntry("10000", "6", 12, 1, 12);
    // With No, the plan must leave no row behind, not even a first instalment.
    prompter->answers = {false};
    EXPECT_FALSE(creaMutuo(header("MUTUO CANTINA"), e, Mode::Inserisci).written);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("VUOI INSERIRE QUESTO ** MUTUO **")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("\tData Inizio \t31.01.2025")));
    const QString number = insertLoan();
    const QList<QVariantMap> r = rows(number);
    ASSERT_EQ(r.size(), 12);
    // At 0.5 per cent a month over 12 months the annuity on 10000 is about 860.664. Read at four
    // decimals the stored figure is 860.6600, so the rows hold the instalment in whole cents.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("IMPORTO_RATA"))).toString(4), QStringLiteral("860.6600"));
    // The plan starts on 31 January and February 2025 has no 31st, so the second due date falls
    // back to the month's last day.
    EXPECT_EQ(r[1].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(r[0].value(QStringLiteral("TASSO_INTERESSE_ANNO")).toDouble(), 6.0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Inserimento di MUTUO CANTINA Concluso."));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    // The same plan again is only warned about; Yes writes a second plan.
    prompter->answers = {true};
    const Outcome again = creaMutuo(header("MUTUO CANTINA"), e, Mode::Inserisci);
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** MUTUO **")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("VUOI INSERIRLO COMUNQUE ?")));
    EXPECT_TRUE(again.written);
    // The second plan gets its own internal number, which keeps the two apart although header and
    // figures are equal. Together they make 2 x 12 = 24 rows.
    EXPECT_NE(again.number, number);
    EXPECT_EQ(count(), 24);
}

// Values that cannot make a plan are refused in the missing-data message and
// nothing is written: no negative plan, no overflow, no date past 9999.
TEST_F(LoansTest, ImpossiblePlansAreRefused) {
    // A leasing that is valid as it stands: 6 instalments of 500 make 3000. The cases copied from
    // it change one figure each, so the refusal can only come from that figure.
    PlanEntry leasing;
    leasing.kind = kLeasing;
    leasing.start = QDate(2025, 3, 1);
    leasing.total = QStringLiteral("3000");
    leasing.instalment = QStringLiteral("500");
    leasing.perYear = QStringLiteral("12");
    leasing.years = QStringLiteral("1");
    leasing.totalInstalments = QStringLiteral("6");
    struct Case {
        const char* name;
        PlanEntry entry;
        const char* line;
    };
    PlanEntry negativeInstalments = leasing;
    negativeInstalments.totalInstalments = QStringLiteral("-6");
    // Despite the variable's name the interest is not touched here: it is the amount of the
    // instalment that becomes zero.
    PlanEntry zeroRate = leasing;
    zeroRate.instalment = QStringLiteral("0");
    // One instalment a year, 500 of them, starting in 9800: the last would fall in 10299. The
    // count itself stays within the 500 allowed, so only the dates are at fault.
    PlanEntry farDates = loanEntry("10000", "6", 1, 500, 500);
    farDates.start = QDate(9800, 1, 1);
    // A plan of one single payment has its own amount, date and direction, and is checked through
    // those fields rather than total and instalment.
    PlanEntry singleNegative;
    singleNegative.kind = kImporto1Rata;
    singleNegative.singleAmount = QStringLiteral("-10");
    singleNegative.singleDate = QDate(2025, 5, 1);
    singleNegative.direction = QStringLiteral("DEBITO");
    // Each case names the line the message must contain. The total of a thousand million is itself
    // refused, so the bound is exclusive, and it is recognised also when written as 1e9. The case
    // with a rate of 1000 as well looks only for the line about the total; other lines may stand
    // beside it.
    const QList<Case> cases = {
        {"negative total", loanEntry("-120000", "5", 12, 10, 120), "- Importo Totale maggiore di zero"},
        {"zero total", loanEntry("0", "5", 12, 10, 120), "- Importo Totale maggiore di zero"},
        {"unreadable total", loanEntry("dieci", "5", 12, 10, 120), "- Importo Totale maggiore di zero"},
        {"total in machine form beyond the bound", loanEntry("1e9", "5", 12, 10, 120),
         "- Importo Totale inferiore a 1.000.000.000"},
        {"total beyond the bound", loanEntry("1000000000", "1000", 12, 10, 120),
         "- Importo Totale inferiore a 1.000.000.000"},
        {"rate beyond the bound", loanEntry("100000", "1000", 12, 10, 120), "- Percentuale Interesse Annuo da 0 a 100"},
        {"negative instalments", negativeInstalments, "- Numero rate TOTALI"},
        {"zero instalment amount", zeroRate, "- Importo Rata maggiore di zero"},
        {"due dates past 9999", farDates, "- Data Inizio: le scadenze superano l'anno 9999"},
        {"negative single amount", singleNegative, "- Importo maggiore di zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the last message read below cannot be one left by the case
        // before.
        prompter->messages.clear();
        EXPECT_FALSE(creaMutuo(header("X"), c.entry, Mode::Inserisci).written);
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Informazioni Mancanti \n")))
            << prompter->lastMessage().toStdString();
        // The line break added to the expected text ties the match to the end of the line, so a
        // longer line that merely begins the same way does not pass.
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.line) + QLatin1Char('\n')))
            << prompter->lastMessage().toStdString();
        // No question may have been asked: the figures are checked before the user is asked to
        // confirm.
        EXPECT_TRUE(prompter->questions.isEmpty());
        EXPECT_EQ(count(), 0);
    }
}

// What the plan's columns cannot keep as given is refused naming the field
// before anything is asked or written, never stored empty under a message
// of success.
TEST_F(LoansTest, WhatThePlanCannotKeepIsRefusedNamingTheField) {
    // A valid leasing again, 6 x 500 = 3000. Every case below starts from a fresh copy of it and
    // of the header and spoils one field; the end of the test writes it unchanged but for the
    // document number and date.
    PlanEntry leasing;
    leasing.kind = kLeasing;
    leasing.start = QDate(2025, 3, 1);
    leasing.total = QStringLiteral("3000");
    leasing.instalment = QStringLiteral("500");
    leasing.perYear = QStringLiteral("12");
    leasing.years = QStringLiteral("1");
    leasing.totalInstalments = QStringLiteral("6");
    const struct {
        const char* name;
        std::function<void(PlanHeader&, PlanEntry&)> give;
        const char* named;
    } cases[] = {
        {"document number of twelve digits", [](PlanHeader& h, PlanEntry&) { h.numeroDoc = QStringLiteral("123456789012"); },
         "«N. Doc.»"},
        {"document number with a letter", [](PlanHeader& h, PlanEntry&) { h.numeroDoc = QStringLiteral("12a"); }, "«N. Doc.»"},
        {"description too long",
         [](PlanHeader& h, PlanEntry&) {
             // The length is read from the column itself and exceeded by one character, so the
             // case stays exactly past the limit if the column is widened.
             h.descrizione = QString(columnTextLength({DbRole::Main, QStringLiteral("PIANO_FINANZIARIO"),
                                                       QStringLiteral("DESCRIZIONE")}) + 1,
                                     QLatin1Char('D'));
         },
         "«Descrizione»"},
        {"instalment past the cent", [](PlanHeader&, PlanEntry& e) { e.instalment = QStringLiteral("1234,567"); }, "«Rata»"},
        {"rate that is no figure", [](PlanHeader&, PlanEntry& e) { e.rate = QStringLiteral("5 %"); }, "«Interessi %»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanHeader h = header("LEASING TRATTORE");
        PlanEntry e = leasing;
        c.give(h, e);
        prompter->messages.clear();
        // Yes is scripted although no question may come. If a check let the value through, the
        // plan would be written and the count below would show it, instead of the test passing
        // because nobody confirmed.
        prompter->answers = {true};
        EXPECT_FALSE(creaMutuo(h, e, Mode::Inserisci).written);
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.named))) << prompter->lastMessage().toStdString();
        EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("Concluso")));
        EXPECT_TRUE(prompter->questions.isEmpty());
        EXPECT_EQ(count(), 0);
    }
    // The largest number the column holds is stored as typed.
    PlanHeader h = header("LEASING TRATTORE");
    // 2147483647 is the largest signed 32-bit integer, so this is the upper edge of what the
    // refused twelve-digit number goes past.
    h.numeroDoc = QStringLiteral("2147483647");
    h.dataDoc = QDate(2025, 2, 1);
    prompter->answers = {true};
    const Outcome o = creaMutuo(h, leasing, Mode::Inserisci);
    ASSERT_TRUE(o.written) << prompter->lastMessage().toStdString();
    // The document number is repeated on every instalment of the plan, hence 6 rows and not 1.
    EXPECT_EQ(count("NUMERO_DOC = 2147483647"), 6);
}

// The leasing instalment takes the cents when its field is left: the total
// shown is the sum of the instalments stored, and the plan ends at zero.
TEST_F(LoansTest, TheLeasingInstalmentIsTheFigureItsPlanAddsUpTo) {
    // The same figure is followed from the field to the database: typed with three decimals,
    // rounded as the field is left, shown in the total, and stored in the rows.
    LoansTab tab(nullptr, nullptr);
    leasingPanel(tab);
    tab.dtpDataInizioML->setDate(QDate(2025, 3, 1));
    tab.eDurataAnniML->setText(QStringLiteral("3"));
    tab.eDurataAnniML->editingFinished();
    tab.eImportoRataML->setText(QStringLiteral("1234,567"));
    tab.eImportoRataML->editingFinished();
    // 1234,567 becomes 1234,57 before anything is computed from it. The total is then 36 x 1234,57
    // = 44.444,52; multiplying the unrounded figure would give 44.444,41, which the stored
    // instalments would not add up to.
    EXPECT_EQ(tab.eImportoRataML->text(), QStringLiteral("1234,57"));
    EXPECT_EQ(tab.eImportoTotML->text(), QStringLiteral("44.444,52"));
    prompter->answers = {true};
    tab.btInserisciML->click();
    ASSERT_EQ(count(), 36) << prompter->lastMessage().toStdString();
    // One row of aggregates covers the whole plan, which is the only one in the account. The
    // smallest IMPORTO_RESIDUO is the balance left after the last instalment and must come to
    // zero.
    const QVariantMap sums = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT SUM(IMPORTO_RATA) AS RATE, MAX(IMPORTO_INIZIALE) AS TOTALE, MIN(IMPORTO_RESIDUO) AS ULTIMO, "
                       "MAX(IMPORTO_RATA) AS RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100"))
                                 .first();
    // Gives the figures with a point and two decimals, so the comparison does not depend on how
    // the screen writes numbers.
    auto cents = [&](const char* k) { return Decimal::fromVariant(sums.value(QString::fromLatin1(k))).toString(2); };
    EXPECT_EQ(cents("RATA"), QStringLiteral("1234.57"));
    EXPECT_EQ(cents("RATE"), QStringLiteral("44444.52"));
    EXPECT_EQ(cents("TOTALE"), QStringLiteral("44444.52"));
    EXPECT_EQ(cents("ULTIMO"), QStringLiteral("0.00"));
    // "N. Doc." takes only a whole number its column holds.
    tab.eNDocML->setText(QStringLiteral("123456789012"));
    tab.eNDocML->editingFinished();
    // The document number is refused as soon as its field is left, and the field goes back to
    // empty, which is what it held before.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«N. Doc.»")));
    EXPECT_TRUE(tab.eNDocML->text().isEmpty());
}

// The plan an instalment or the years make is held to its bounds as the
// typed field is left (a total below a thousand million, at most 500
// instalments): past them that field is refused, naming it, and goes back
// to its figure; nothing waits for INSERISCI.
TEST_F(LoansTest, AnInstalmentOrYearsWhosePlanPassesItsBoundsAreRefusedAtTheField) {
    // The cases run one after the other on the same tab and each starts from what the last one
    // left, so their order is part of the test. A refused value must leave the state that the next
    // case counts on.
    LoansTab tab(nullptr, nullptr);
    leasingPanel(tab);
    leave(tab.eDurataAnniML, "3");
    leave(tab.eImportoRataML, "1000");
    // The starting point is 3 years x 12 instalments x 1000 = 36.000,00.
    ASSERT_EQ(tab.eImportoTotML->text(), QStringLiteral("36.000,00"));
    // The bounds from both sides. 36 x 27777778 is 1000000008 and is refused, while 36 x 27777777
    // is 999999972 and stands. 42 years make 504 instalments, past 500, while 41 make 492.
    // 2147483647 years times 12 does not fit in a 32-bit integer and must still be refused, not
    // wrap round to a small count.
    const struct {
        const char* name;
        QLineEdit* field;
        const char* typed;
        const char* named;   // nullptr: it stands
        const char* total;   // «Importo Totale» after
    } cases[] = {
        {"an instalment whose 36 make a thousand million", tab.eImportoRataML, "27777778", "«Rata»", "36.000,00"},
        {"control: the largest instalment", tab.eImportoRataML, "27777777", nullptr, "999.999.972,00"},
        {"years whose total passes", tab.eDurataAnniML, "4", "«Durata Anni»", "999.999.972,00"},
        {"control: an instalment back", tab.eImportoRataML, "1000", nullptr, "36.000,00"},
        {"years of more than 500 instalments", tab.eDurataAnniML, "42", "«Durata Anni»", "36.000,00"},
        {"years past what a count holds", tab.eDurataAnniML, "2147483647", "«Durata Anni»", "36.000,00"},
        {"control: the most years", tab.eDurataAnniML, "41", nullptr, "492.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the new value is typed, since this is the figure a refused field has to
        // return to.
        const QString before = c.field->text();
        prompter->messages.clear();
        leave(c.field, c.typed);
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        if (c.named) {
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in %1").arg(QString::fromUtf8(c.named))))
                << prompter->lastMessage().toStdString();
            // Going back covers both parts: the field shows its earlier figure, and the total
            // checked below is still the one made from it.
            EXPECT_EQ(c.field->text(), before);
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
        EXPECT_EQ(tab.eImportoTotML->text(), QString::fromLatin1(c.total));
    }
    // The last case leaves 41 years, and 41 x 12 = 492. No plan was sent to be written, so the
    // table stays empty through all of this.
    EXPECT_EQ(tab.seNRateML->value(), 492);
    EXPECT_EQ(count(), 0);
}

// So is the count of instalments typed in «N. Rate Totali»: a count whose
// plan passes a thousand million is refused as the box is left, naming it,
// and the box goes back to its count.
TEST_F(LoansTest, ACountOfInstalmentsWhosePlanPassesItsBoundIsRefusedAsItIsLeft) {
    // Starts from the largest plan that 36 instalments allow, so one more instalment is enough to
    // pass the bound.
    LoansTab tab(nullptr, nullptr);
    leasingPanel(tab);
    leave(tab.eDurataAnniML, "3");
    leave(tab.eImportoRataML, "27777777");
    ASSERT_EQ(tab.seNRateML->value(), 36);
    ASSERT_EQ(tab.eImportoTotML->text(), QStringLiteral("999.999.972,00"));
    // Does for the spin box what leave does for a line edit: enter it with Tab, change the value,
    // then signal that editing is finished. The refusal belongs to the last step, so setting the
    // value alone would not be enough.
    auto leaveCount = [&](int n) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(tab.seNRateML, &in);
        tab.seNRateML->setValue(n);
        emit tab.seNRateML->editingFinished();
    };
    prompter->messages.clear();
    // 37 x 27777777 = 1027777749, over the bound by one instalment's worth.
    leaveCount(37);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in «N. Rate Totali»")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(tab.seNRateML->value(), 36);
    EXPECT_EQ(tab.eImportoTotML->text(), QStringLiteral("999.999.972,00"));
    prompter->messages.clear();
    // 30 x 27777777 = 833333310 is within the bound, so the lower count is kept without a message.
    // This shows that the box still accepts changes after a refusal.
    leaveCount(30);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(tab.seNRateML->value(), 30);
    EXPECT_EQ(count(), 0);
}

// An empty total is reported differently from a bad one: the line names the field alone, without
// "maggiore di zero". Comparing the whole message also shows that no other field is reported as
// missing.
TEST_F(LoansTest, MissingDataWritesNothing) {
    PlanEntry e = loanEntry("", "6", 12, 1, 12);
    EXPECT_FALSE(creaMutuo(header("X"), e, Mode::Inserisci).written);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Informazioni Mancanti \n- Importo Totale\n"));
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(count(), 0);
}

// A modification deletes the old rows and writes the plan anew, so payments already recorded are
// lost. The test checks that the user is told so, that No keeps them and that Yes replaces
// everything.
TEST_F(LoansTest, ModifyingAPartlyPaidPlanRecreatesItUnpaidUnderANewNumber) {
    const QString number = insertLoan();
    pay(number, QDate(2025, 3, 31));
    PlanHeader h = header("MUTUO CANTINA");
    // Giving the header the number of a stored plan is what turns the same call, still in mode
    // Inserisci, into a modification.
    h.nDocInterno = number;
    const PlanEntry e = loanEntry("12000", "6", 12, 1, 12);
    prompter->answers = {false};
    EXPECT_FALSE(creaMutuo(h, e, Mode::Inserisci).written);
    EXPECT_TRUE(prompter->questions.last().contains(
        QStringLiteral("\n\nNOTA:I pagamenti già effettuati verranno azzerati\ne dovranno essere registrati Nuovamente")));
    // After No, the three instalments paid above are still there with their payment dates.
    EXPECT_EQ(count("DATA_PAGAMENTO IS NOT NULL"), 3);
    prompter->answers = {true};
    const Outcome o = creaMutuo(h, e, Mode::Inserisci);
    ASSERT_TRUE(o.written);
    EXPECT_NE(o.number, number);
    // No row stays under the old number. Code that kept that number must take the new one from the
    // Outcome, or it will find an empty plan.
    EXPECT_TRUE(rows(number).isEmpty());
    EXPECT_EQ(rows(o.number).size(), 12);
    EXPECT_EQ(count("DATA_PAGAMENTO IS NOT NULL"), 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Modifica di MUTUO CANTINA Concluso."));
    EXPECT_EQ(o.progress, QStringLiteral("MOD. MUTUO CANTINA OK"));
}

// Two equal loans are stored, so a change meant for one document can be told from one that reaches
// all of them.
TEST_F(LoansTest, PaymentStateInItsThreeScopesAndForAllDocuments) {
    const QString a = insertLoan("MUTUO A");
    const QString b = insertLoan("MUTUO B");
    // The single-instalment change works on a row id, so the id of the second instalment of plan A
    // is looked up. NUMERO_RATA is compared as text.
    const qint64 row = DBData::instance()
                           .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100"
                                                                " AND NUMERO_DOC_INTERNO = :N AND NUMERO_RATA = '2'"),
                                   {{QStringLiteral("N"), a}})
                           .toLongLong();
    // The scope is left at its default, which acts on the row given by rowId alone and stores the
    // payment date given here.
    PaymentChange c;
    c.rowId = row;
    c.nDocInterno = a;
    c.descrizione = QStringLiteral("MUTUO A");
    c.dataPagamento = QDate(2025, 3, 3);
    EXPECT_TRUE(cambiaStatoRate(c));
    EXPECT_EQ(rows(a)[1].value(QStringLiteral("DATA_PAGAMENTO")).toDate(), QDate(2025, 3, 3));

    // The same change object is widened to all the instalments of the document due up to a day.
    // This scope asks first, and No must leave just the one payment made above.
    c.scope = Scope::FinoAData;
    c.finoA = QDate(2025, 6, 30);
    prompter->answers = {false};
    EXPECT_FALSE(cambiaStatoRate(c));
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("VUOI REGISTRARE COME PAGATO?  ") + QString(39, QLatin1Char(' ')) +
                  QStringLiteral("\nTUTTE LE SCADENZE FINO A DATA 30.06.2025?\n\n\nDEL DOCUMENTO \n\n\tMUTUO A?"));
    EXPECT_EQ(count("DATA_PAGAMENTO IS NOT NULL"), 1);
    prompter->answers = {true};
    EXPECT_TRUE(cambiaStatoRate(c));
    const QList<QVariantMap> ra = rows(a);
    // The second instalment had been paid on 3 March; in this scope the payment date becomes each
    // row's due date, and that replaces a date recorded earlier as well.
    EXPECT_EQ(ra[1].value(QStringLiteral("DATA_PAGAMENTO")).toDate(), QDate(2025, 2, 28));   // the due date
    EXPECT_TRUE(ra[6].value(QStringLiteral("DATA_PAGAMENTO")).isNull());
    // The instalments due from 31 January to 30 June are six, the limit day included. Plan B still
    // has no payment, so the document limits the change.
    EXPECT_EQ(count("DATA_PAGAMENTO IS NOT NULL"), 6);

    // With tuttiDocumenti no row or document number is needed: kind and company choose the rows.
    // Both loans match, so all 24 instalments end up paid.
    PaymentChange all;
    all.scope = Scope::Tutte;
    all.tuttiDocumenti = true;
    all.tipo = kMutuo;
    all.azienda = kCompany;
    all.aziendaNome = QStringLiteral("LE CRETE");
    prompter->answers = {true};
    EXPECT_TRUE(cambiaStatoRate(all));
    EXPECT_TRUE(prompter->questions.last().endsWith(
        QStringLiteral("***** DI TUTTI I DOCUMENTI ***** \n\n\tTipo           \tMUTUO\n\tAzienda        \tLE CRETE\n")));
    EXPECT_EQ(count("DATA_PAGAMENTO IS NULL"), 0);
    // Now payments are taken away, but for a kind that has no plan. The call still returns true
    // although no row matches, and the payments of the loans stay.
    all.pagata = false;
    all.tipo = kLeasing;
    prompter->answers = {true};
    EXPECT_TRUE(cambiaStatoRate(all));
    EXPECT_EQ(count("DATA_PAGAMENTO IS NULL"), 0);   // no leasing: nothing changes
    // An empty kind and a null company are no filter at all, so the same request now clears the
    // payments of every plan in the account.
    all.tipo.clear();
    all.azienda = QVariant();
    prompter->answers = {true};
    EXPECT_TRUE(cambiaStatoRate(all));
    EXPECT_EQ(count("DATA_PAGAMENTO IS NOT NULL"), 0);
    Q_UNUSED(b);
}

// Moves part of a plan a year ahead and back again. Month ends are where this could go wrong: a
// date shortened in February must not drag the later ones to the 28th.
TEST_F(LoansTest, ShiftingDatesBackAndForthKeepsMonthEnds) {
    const QString number = insertLoan();
    // The two typed replies are taken in order: the number of months, then the day to start from.
    // The Yes answers the confirmation that follows.
    prompter->texts = {QStringLiteral("12"), QStringLiteral("28/02/2025")};
    prompter->answers = {true};
    EXPECT_TRUE(spostaDate(number, QDate(2025, 2, 28)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Spostamento Completato"));
    QList<QVariantMap> r = rows(number);
    // Due before 28 February, so this instalment stays where it is. The one due on the starting
    // day itself is moved.
    EXPECT_EQ(r[0].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2025, 1, 31));
    EXPECT_EQ(r[1].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2026, 2, 28));
    // 31 March moves to 31 March 2026, keeping its own month end.
    EXPECT_EQ(r[2].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2026, 3, 31));
    // From 1 January 2026 on there are just the eleven instalments moved before. Going back twelve
    // months must bring them to the dates the plan was written with: 28 February, 30 April, 31
    // December.
    prompter->texts = {QStringLiteral("-12"), QStringLiteral("01/01/2026")};
    prompter->answers = {true};
    EXPECT_TRUE(spostaDate(number, QDate(2026, 1, 1)));
    r = rows(number);
    EXPECT_EQ(r[1].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(r[3].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2025, 4, 30));
    EXPECT_EQ(r[11].value(QStringLiteral("DATA_SCADENZA")).toDate(), QDate(2025, 12, 31));
    // Bad answers stop before the question.
    auto shiftQuestions = [this] {
        return prompter->questions.filter(QStringLiteral("VUOI SPOSTARE LE RATE")).size();
    };
    const auto asked = shiftQuestions();
    // Only one reply is scripted: text that is no number of months has to end the shift at once,
    // before the starting day matters.
    prompter->texts = {QStringLiteral("dodici")};   // refused naming the question
    EXPECT_FALSE(spostaDate(number, QDate(2025, 1, 31)));
    EXPECT_EQ(prompter->lastMessage(), db::notAFigureMessage(QStringLiteral("Di quanti MESI"), QStringLiteral("dodici")));
    // 31 February does not exist. The months are valid here, so it is the day that stops the
    // shift.
    prompter->texts = {QStringLiteral("1"), QStringLiteral("31/02/2025")};
    EXPECT_FALSE(spostaDate(number, QDate(2025, 1, 31)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data non valida."));
    EXPECT_EQ(shiftQuestions(), asked);
}

// A shift that would carry the dates out of the calendar, or that finds no
// instalment to move (another account's plan, a day after the last one), is
// told in Italian and writes nothing; never "Spostamento Completato".
TEST_F(LoansTest, AShiftThatCannotMoveAnythingSaysWhy) {
    const QString number = insertLoan();
    const QList<QVariantMap> before = rows(number);
    // Creates account 200 if it is missing. Firebird's UPDATE OR INSERT with MATCHING can be
    // repeated without failing on a row already there.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (200) MATCHING (ID)"));
    estate::Writer w(200);
    // The other account's plan takes its number from the database generator, so the case below can
    // ask for a number that really exists, only not in account 100.
    const QString other = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    w.insert(QStringLiteral("PIANO_FINANZIARIO"),
             {{"NUMERO_DOC_INTERNO", other}, {"DATA_SCADENZA", QDate(2025, 3, 1)}, {"DESCRIZIONE", "ALTRUI"},
              {"AZIENDA", kCompany}, {"TIPO_SCADENZA", "DEBITO"}, {"NUMERO_PAGAMENTI_ANNO", 12},
              {"IMPORTO_RATA", "10.00"}});
    // 99999 months are over 8333 years, past 9999; -30000 months are 2500 years back, before the
    // year 1. The own plan ends on 31 December 2025, so nothing is due from 2027 on. The other
    // plan has an instalment due after 1 January 2025, so only its account keeps it out.
    const struct {
        const char* plan;
        const char *months, *from;
        QString message;
    } cases[] = {
        {"own", "99999", "28/02/2025", shiftRangeText(99999)},
        {"own", "-30000", "28/02/2025", shiftRangeText(-30000)},
        {"own", "12", "01/01/2027", shiftNothingText(QDate(2027, 1, 1))},
        {"other", "12", "01/01/2025", shiftNothingText(QDate(2025, 1, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plan) + " " + c.months + " " + c.from);
        prompter->messages.clear();
        prompter->texts = {QString::fromLatin1(c.months), QString::fromLatin1(c.from)};
        // Yes is ready in case the question is asked, so a shift that wrongly went ahead would
        // show in the rows.
        prompter->answers = {true};
        EXPECT_FALSE(spostaDate(QString::fromLatin1(c.plan) == QLatin1String("own") ? number : other, QDate(2025, 2, 28)));
        // Comparing the whole list demands exactly one message, which also rules out a success
        // message after the reason.
        EXPECT_EQ(prompter->messages, QStringList{c.message});
        EXPECT_EQ(rows(number), before);
    }
    // The other account's row is read directly, since rows() sees account 100 only. Its due date
    // must be the one written above.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT DATA_SCADENZA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 200"))
                  .toDate(),
              QDate(2025, 3, 1));
}

// Payments do not protect a plan from deletion: two instalments are paid here, and after Yes none
// of the twelve rows is left.
TEST_F(LoansTest, DeleteAsksAndRemovesPaidRowsToo) {
    const QString number = insertLoan();
    pay(number, QDate(2025, 2, 28));
    prompter->answers = {false};
    EXPECT_FALSE(eliminaPiano(number, QStringLiteral("MUTUO CANTINA")));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("SEI SICURO DI VOLER ELIMINARE MUTUO CANTINA?"));
    EXPECT_EQ(count(), 12);
    prompter->answers = {true};
    EXPECT_TRUE(eliminaPiano(number, QStringLiteral("MUTUO CANTINA")));
    EXPECT_EQ(count(), 0);
    // Already gone: nothing deleted is told, not a success.
    prompter->answers = {true};
    // A second deletion finds no row. It must return false, so that a caller can tell it from one
    // that removed something.
    EXPECT_FALSE(eliminaPiano(number, QStringLiteral("MUTUO CANTINA")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun piano eliminato: MUTUO CANTINA non esiste più."));
}

// Plots become rent plans grouped by farm unit, landlord and payment terms. The test checks the
// grouping and the dates, then imports again after a payment.
TEST_F(LoansTest, RentsFromThePlots) {
    const qint64 colle = farmUnit(QStringLiteral("COLLE")), valle = farmUnit(QStringLiteral("VALLE"));
    // A1 and A2 share farm unit, landlord, dates and period, so they make one plan whose
    // instalment is 700 + 300 = 1000, due three times from 2024 to 2026.
    rentPlot(colle, "A1", supplier, {2024, 1, 1}, {2026, 12, 31}, "ANNUALE", "700.00");
    rentPlot(colle, "A2", supplier, {2024, 1, 1}, {2026, 12, 31}, "ANNUALE", "300.00");
    // Monthly from 15 January 2025 to 15 January 2026 makes 12 instalments, the last on 15
    // December 2025: the closing day itself has none. With no landlord the description carries "No
    // For" in the supplier's place.
    rentPlot(valle, "B1", 0, {2025, 1, 15}, {2026, 1, 15}, "MENSILE", "50.00");
    // The same farm unit and landlord under another first payment: its own plan.
    rentPlot(colle, "A3", supplier, {2025, 6, 1}, {2026, 5, 31}, "SEMESTRALE", "400.00");
    TenantCheck check;
    prompter->answers = {true};
    Outcome o = importaAffitti({}, false, {});
    ASSERT_TRUE(o.written);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Inserimento AFFITTI PASSIVI Concluso."));
    // Three yearly instalments of 1000, twelve monthly of 50 and two half-yearly of 400, each
    // linked to its farm unit.
    EXPECT_EQ(count("TIPO_INSERIMENTO = 'AFFITTI PASSIVI' AND PODERE IS NOT NULL"), 3 + 12 + 2);
    const QList<QVariantMap> plans = listRows({});
    ASSERT_EQ(plans.size(), 3);
    QStringList names;
    for (const QVariantMap& p : plans)
        names << p.value(QStringLiteral("DESCRIZIONE")).toString();
    EXPECT_TRUE(names.contains(QStringLiteral("AFFITTO - No For - VALLE")));
    EXPECT_EQ(count("DESCRIZIONE = 'AFFITTO - CONSORZIO - COLLE' AND IMPORTO_RATA = 1000"), 3);
    EXPECT_EQ(count("DESCRIZIONE = 'AFFITTO - No For - VALLE' AND DATA_SCADENZA = '2025-12-15'"), 1);

    // Paying the first year and importing again keeps the paid instalment.
    runInUnit([&] {
        // Amount and instalment number together pick out a single row, the first yearly rent, and
        // its payment day differs from the due day so that it can be recognised later.
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-01-10' WHERE ACCOUNT = 100"
                                                " AND IMPORTO_RATA = 1000 AND NUMERO_RATA = '1'"));
    });
    // The second import meets plans that already exist and reports a modification. The row counts
    // must not grow, and the recorded payment must survive, unlike in creaMutuo, where a
    // modification clears the payments.
    prompter->answers = {true};
    o = importaAffitti({}, false, {});
    ASSERT_TRUE(o.written);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Modifica AFFITTI PASSIVI Concluso."));
    EXPECT_EQ(count("IMPORTO_RATA = 1000"), 3);
    EXPECT_EQ(count("DATA_PAGAMENTO = '2024-01-10'"), 1);
    EXPECT_EQ(listRows({}).size(), 3);
}

// The progress callback is called once per instalment. The test checks its texts and, through the
// number of rows stored at that moment, when it is called.
TEST_F(LoansTest, EachInstalmentIsToldBeforeItIsGenerated) {
    QStringList told;
    QList<int> stored;
    const auto record = [&](const QString& text) {
        told << text;
        // Counting inside the callback records how many rows existed when the text was told, which
        // is what gives the order of telling and writing.
        stored << count();
    };
    QStringList twelve;
    for (int j = 1; j <= 12; ++j)
        twelve << QStringLiteral("%1 di 12").arg(j);
    const PlanEntry e = loanEntry("10000", "6", 12, 1, 12);
    // A preview runs through all twelve instalments and tells each one, yet writes nothing and
    // returns written as false. No answer is scripted for it.
    EXPECT_FALSE(creaMutuo(header("MUTUO CANTINA"), e, Mode::Visualizza, record).written);
    EXPECT_EQ(told, twelve);
    // "No" generates nothing and tells nothing.
    told.clear();
    stored.clear();
    prompter->answers = {false};
    EXPECT_FALSE(creaMutuo(header("MUTUO CANTINA"), e, Mode::Inserisci, record).written);
    EXPECT_TRUE(told.isEmpty());
    // Writing: each instalment is told before its row.
    prompter->answers = {true};
    ASSERT_TRUE(creaMutuo(header("MUTUO CANTINA"), e, Mode::Inserisci, record).written);
    EXPECT_EQ(told, twelve);
    ASSERT_EQ(stored.size(), 12);
    // Before the first row there are 0 and before the twelfth 11. If an instalment were told after
    // its row was written, these would be 1 and 12.
    EXPECT_EQ(stored.first(), 0);
    EXPECT_EQ(stored.last(), 11);
    // The rents count each plan's instalments on their own.
    rentPlot(farmUnit(QStringLiteral("COLLE")), "A1", supplier, {2024, 1, 1}, {2026, 12, 31}, "ANNUALE", "700.00");
    told.clear();
    prompter->answers = {true};
    ASSERT_TRUE(importaAffitti({}, false, {}, record).written);
    EXPECT_EQ(told, (QStringList{QStringLiteral("1 di 3"), QStringLiteral("2 di 3"), QStringLiteral("3 di 3")}));
}

// An import covers many plans but must succeed or fail as one. A valid plan is imported, then a
// second import is made to fail on another group, and the first plan has to be found as it was.
TEST_F(LoansTest, ARentImportThatFailsLeavesEverythingAsBefore) {
    const qint64 colle = farmUnit(QStringLiteral("COLLE"));
    rentPlot(colle, "A1", supplier, {2024, 1, 1}, {2026, 12, 31}, "ANNUALE", "700.00");
    prompter->answers = {true};
    ASSERT_TRUE(importaAffitti({}, false, {}).written);
    EXPECT_EQ(count(), 3);
    // A second group the engine refuses (a trigger stands in for any failure
    // of the database).
    const qint64 refused = farmUnit(QStringLiteral("RIFIUTATO"));
    rentPlot(refused, "Z1", supplier, {2024, 1, 1}, {2026, 12, 31}, "ANNUALE", "10.00");
    // The exception has to exist before the trigger that names it can be created.
    db::exec(DBData::instance().main(), QStringLiteral("CREATE EXCEPTION E_RIFIUTO 'rifiutato'"));
    // The trigger refuses rows of one farm unit only, so the rents of COLLE could be written in
    // the same run. Their old rows must come back even if they had already been replaced when the
    // refusal came.
    db::exec(DBData::instance().main(),
             QStringLiteral("CREATE TRIGGER T_RIFIUTO FOR PIANO_FINANZIARIO BEFORE INSERT AS BEGIN "
                            "IF (NEW.PODERE = %1) THEN EXCEPTION E_RIFIUTO; END")
                 .arg(refused));
    runInUnit([&] {
        // Raising the rent from 700 to 900 gives the second import a real change to make to the
        // first plan. Without it, an import that was not undone would look the same as one that
        // was.
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE APPEZZAMENTO SET IMPORTO_A_PAGARE = 900 WHERE ACCOUNT = 100"
                                                " AND CODICE = 'A1'"));
    });
    prompter->answers = {true};
    EXPECT_FALSE(importaAffitti({}, false, {}).written);
    EXPECT_EQ(count(), 3);
    // Three rows still at 700 show that neither the new amount nor the removal of the old rows has
    // remained.
    EXPECT_EQ(count("IMPORTO_RATA = 700"), 3);
}

// Covers the list with its balances and the summary text, then reads a stored plan back into the
// entry it was made from.
TEST_F(LoansTest, ListWithBalances) {
    const QString a = insertLoan("MUTUO A");
    pay(a, QDate(2025, 3, 31));
    ListFilter f;
    f.vediSaldi = true;
    f.direction = QStringLiteral("DEBITO");
    QList<QVariantMap> r = listRows(f);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("IMPORTO_INIZIALE"))).toString(2), QStringLiteral("10000.00"));
    // Three instalments are paid, and 3 x 860.66 = 2581.98.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("IMPORTO_PAGATO_RATA"))).toString(2), QStringLiteral("2581.98"));
    const QList<SummaryLine> s = balanceSummary(f, r);
    EXPECT_EQ(s[0].text, QStringLiteral("**  RIEPILOGO CAPITALE **"));
    EXPECT_EQ(s[1].text, QStringLiteral(" - C.INIZIALE\t......10.000,00   ↓"));
    // "Pagati" sums only the paid rows.
    f.paid = ListFilter::Paid::Pagati;
    r = listRows(f);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("IMPORTO_INIZIALE_RATA"))).toString(2), QStringLiteral("2581.98"));
    // Debts and credits are not added together: without a direction the summary asks for one
    // instead of showing figures.
    f.direction.clear();
    EXPECT_EQ(balanceSummary(f, r)[2].text, QStringLiteral("SELEZIONA DEBITO O CREDITO"));
    // A stored plan loads back with its length.
    PlanEntry e = loanEntry("10000", "6", 12, 1, 12);
    // The entry is given plusOne and a start on the last day of April, so the load below has to
    // work both back out from the stored plan.
    e.plusOne = true;
    e.start = QDate(2025, 4, 30);
    prompter->answers = {true};
    ASSERT_TRUE(creaMutuo(header("MUTUO B"), e, Mode::Inserisci).written);
    // The list now holds two plans; only MUTUO B carries the entry changed above.
    for (const QVariantMap& row : listRows({})) {
        if (row.value(QStringLiteral("DESCRIZIONE")).toString() != QLatin1String("MUTUO B"))
            continue;
        const LoadedPlan l = loadPlan(row);
        EXPECT_TRUE(l.entry.plusOne);
        // 30 April is a month's last day, and the loaded plan takes it as a plan that follows
        // month ends.
        EXPECT_TRUE(l.entry.endOfMonth);
        EXPECT_EQ(l.entry.totalInstalments, QStringLiteral("12"));
        EXPECT_EQ(l.entry.rate, QStringLiteral("6"));
    }
}

// Each plan's balances are those of all its instalments, whatever the
// list's filters: the same as summing each plan's instalments by itself
// (one plan partly paid, one wholly, one not at all; only the paid rows
// listed).
TEST_F(LoansTest, BalancesAreEachPlansWholeInstalmentsUnderEveryFilter) {
    // The three plans stand for the three payment states: 3 of 12 instalments paid, all 12, and
    // none.
    const QString partly = insertLoan("MUTUO PARTE");
    pay(partly, QDate(2025, 3, 31));
    const QString whole = insertLoan("MUTUO TUTTO");
    pay(whole, QDate(2030, 1, 1));
    insertLoan("MUTUO NIENTE");
    // Works out the expected balance with a separate query on one plan, so the list is not checked
    // against its own SQL. COALESCE turns the missing sum of a plan with no paid, or no unpaid,
    // rows into 0.
    auto ownSum = [](const QString& number, const char* column, bool paid) {
        return db::figure(DBData::instance().scalar(
                              DbRole::Main,
                              QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND"
                                             " NUMERO_DOC_INTERNO = :N AND DATA_PAGAMENTO IS %2NULL")
                                  .arg(QLatin1String(column), paid ? QStringLiteral("NOT ") : QString()),
                              {{QStringLiteral("N"), number}}))
            .shown(2);
    };
    // The same plan must show the same four balances under each filter. For example, MUTUO PARTE
    // listed among the paid still has the capital of its nine unpaid instalments as residue.
    for (const ListFilter::Paid paid : {ListFilter::Paid::Tutti, ListFilter::Paid::Pagati, ListFilter::Paid::NonPagati}) {
        ListFilter f;
        f.vediSaldi = true;
        f.paid = paid;
        const QList<QVariantMap> r = listRows(f);
        ASSERT_FALSE(r.isEmpty());
        for (const QVariantMap& row : r) {
            const QString n = row.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
            SCOPED_TRACE(row.value(QStringLiteral("DESCRIZIONE")).toString().toStdString());
            const auto got = [&](const char* field) { return db::figure(row.value(QLatin1String(field))).shown(2); };
            EXPECT_EQ(got("IMPORTO_RESIDUO_CAPITALE"), ownSum(n, "RATA_CAPITALE", false));
            EXPECT_EQ(got("IMPORTO_PAGATO_CAPITALE"), ownSum(n, "RATA_CAPITALE", true));
            EXPECT_EQ(got("IMPORTO_RESIDUO_RATA"), ownSum(n, "IMPORTO_RATA", false));
            EXPECT_EQ(got("IMPORTO_PAGATO_RATA"), ownSum(n, "IMPORTO_RATA", true));
        }
    }
}

// The list of plans sorts on a click of «Data Fine» by the day the plans
// end and of «€ Rata» by the instalment, a second click the other way.
TEST_F(LoansTest, TheListSortsByItsEndDayAndItsInstalmentBothWays) {
    // The figures are chosen so that the two orders differ. The plans end on 31 December 2027 (A),
    // 31 January 2034 (B) and 31 December 2025 (C); the instalments are about 2738, 815 and 7764.
    const struct {
        const char* description;
        const char* total;
        int perYear, years;
    } plans[] = {{"MUTUO A", "90000", 12, 3}, {"MUTUO B", "6000", 1, 10}, {"MUTUO C", "90210", 12, 1}};
    for (const auto& p : plans) {
        prompter->answers = {true};
        ASSERT_TRUE(creaMutuo(header(p.description), loanEntry(p.total, "6", p.perYear, p.years, p.perYear * p.years),
                              Mode::Inserisci)
                        .written);
    }
    LoansTab tab(nullptr, nullptr);
    tab.resize(1340, 640);
    tab.show();
    tab.filtra();
    ASSERT_EQ(tab.dbgML->rowCount(), 3);
    // Reads the grid from top to bottom as one word made of the last letter of each description,
    // so CAB means C first, then A, then B.
    const auto order = [&] {
        QStringList out;
        for (int r = 0; r < tab.dbgML->rowCount(); ++r)
            out << tab.dbgML->item(r, 2)->text().right(1);
        return out.join(QString());
    };
    const int end = 5, rata = 7;
    // The clicks below use column positions, so the headings are checked first: a column moved in
    // the list fails here and not as a puzzling order.
    ASSERT_EQ(tab.dbgML->horizontalHeaderItem(end)->text(), QStringLiteral("Data Fine"));
    ASSERT_EQ(tab.dbgML->horizontalHeaderItem(rata)->text(), QStringLiteral("€ Rata"));
    HeadingSort::of(tab.dbgML)->click(end);
    // By day the order is 2025, 2027, 2034. Sorted as text, the day and month would come before
    // the year.
    EXPECT_EQ(order(), QStringLiteral("CAB"));
    HeadingSort::of(tab.dbgML)->click(end);
    EXPECT_EQ(order(), QStringLiteral("BAC"));
    HeadingSort::of(tab.dbgML)->click(rata);
    // The smallest instalment comes first: 815, 2738, 7764. As text, 2.7 and 7.7 thousand would
    // both come before 815.
    EXPECT_EQ(order(), QStringLiteral("BAC"));
    HeadingSort::of(tab.dbgML)->click(rata);
    EXPECT_EQ(order(), QStringLiteral("CAB"));
    // The order chosen holds when the list is read again.
    tab.filtra();
    EXPECT_EQ(order(), QStringLiteral("CAB"));
}

// Adds to the loans fixture what the cash-flow tests need: single open items written directly and
// queries over a period. It inherits the helpers of LoansTest but not its tests, because TEST_F
// binds each test to the one fixture it names.
class CashFlowTest : public LoansTest {
protected:
    // Writes one instalment as a plan of its own, bypassing creaMutuo, so any direction and due
    // day can be used without a question. DATA_PAGAMENTO is not given, so the item is open. The
    // kind also serves as the description shown in the list.
    void plan(const char* kind, const char* direction, const QDate& due, const char* amount) {
        estate::Writer w(100);
        w.insert(QStringLiteral("PIANO_FINANZIARIO"),
                 {{"DESCRIZIONE", QString::fromLatin1(kind)}, {"AZIENDA", kCompany}, {"TIPO_SCADENZA", direction},
                  {"NUMERO_DOC_INTERNO", QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")))},
                  {"NUMERO_PAGAMENTI_ANNO", 1}, {"DATA_SCADENZA", due}, {"IMPORTO_RATA", amount},
                  {"TIPO_INSERIMENTO", kind}});
    }
    // The available cash is given with a decimal point, as Decimal::fromString reads it. No
    // company is set, so the query covers all of them.
    cf::Query query(const QDate& da, const QDate& a, const char* cash) const {
        cf::Query q;
        q.da = da;
        q.a = a;
        q.disponibilita = Decimal::fromString(QString::fromLatin1(cash));
        return q;
    }
    static QString dec(const QVariant& v) { return Decimal::fromVariant(v).toString(2); }
};

TEST_F(CashFlowTest, ChartAndListOfTheOpeningCashAndOpenItems) {
    // The items are laid around this first day: a credit before it, a debit on it and a preventive
    // debit after it, so each one tests a different rule.
    const QDate day(2025, 5, 1);
    plan("IMPORTO 1 RATA", "CREDITO", QDate(2025, 4, 20), "200");
    plan("IMPORTO 1 RATA", "DEBITO", QDate(2025, 5, 1), "500");
    plan("IMPORTO 1 RATA", "DEBITO PREVENTIVO", QDate(2025, 5, 10), "90");
    // Paid, and another account's: never counted.
    insertRow(QStringLiteral("SCADENZIARIO"),
              {{QStringLiteral("ID"), 990001}, {QStringLiteral("ACCOUNT"), 101}, {QStringLiteral("AZIENDA"), kCompany},
               {QStringLiteral("ANNO"), 2025}, {QStringLiteral("TIPO_DOC"), QStringLiteral("FATTURA FOR")},
               {QStringLiteral("TIPO_SCADENZA"), QStringLiteral("DEBITO")}, {QStringLiteral("NUMERO_DOC"), 1},
               {QStringLiteral("NUMERO_DOC_INTERNO"), QStringLiteral("X1")}, {QStringLiteral("DATA_DOC"), QDate(2025, 5, 1)},
               {QStringLiteral("CLI_FOR"), supplier}, {QStringLiteral("DATA_SCADENZA"), QDate(2025, 5, 12)},
               {QStringLiteral("IMPORTO_RATA"), QStringLiteral("999")}});
    // Due within the period and distinguished by its amount, which is how the update below finds
    // it to mark it paid.
    plan("IMPORTO 1 RATA", "CREDITO", QDate(2025, 5, 13), "77");
    runInUnit([] {
        DBData::instance().write(DbRole::Main, QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA"
                                                              " WHERE ACCOUNT = 100 AND IMPORTO_RATA = 77"));
    });
    TenantCheck check;
    const cf::Query q = query(day, QDate(2025, 5, 31), "1000");
    const QList<cf::ChartRow> c = cf::chartRows(q);
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].descrizione, QStringLiteral("Saldo Ini."));
    EXPECT_EQ(c[0].mese, 4);
    // The credit of 200 due on 20 April falls before the period, so it joins the cash: 1000 + 200
    // = 1200. The row is placed in month 4, the month before the period.
    EXPECT_EQ(c[0].crediti.toString(2), QStringLiteral("1200.00"));
    EXPECT_EQ(c[0].debiti.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(c[0].deltaProg.toString(2), QStringLiteral("1200.00"));
    EXPECT_EQ(c[1].descrizione, QStringLiteral("5  2025"));
    // The debit due on the first day belongs to May and not to the opening balance, so the running
    // balance is 1200 - 500 = 700.
    EXPECT_EQ(c[1].debiti.toString(2), QStringLiteral("500.00"));   // the preventive debit never counts here
    EXPECT_EQ(c[1].delta.toString(2), QStringLiteral("-500.00"));
    EXPECT_EQ(c[1].deltaProg.toString(2), QStringLiteral("700.00"));
    EXPECT_EQ(cf::chartTitle(q, c), QStringLiteral("PIANO FINANZIARIO      DI TUTTE LE AZIENDE      SALDO AL 31.05.2025 € 700,00"));

    const QList<cf::ListRow> l = cf::listRows(q);
    // The rows run from the latest item to the opening cash, so the running balance is read from
    // the bottom up: 1200, then 700 after the debit of 500, then 610 after the preventive 90. The
    // opening row shows apart the 200 carried in from before the period.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("IMPORTO 1 RATA"));
    EXPECT_EQ(dec(l[0].value(QStringLiteral("DELTA"))), QStringLiteral("610.00"));   // with the preventive debit
    EXPECT_EQ(dec(l[1].value(QStringLiteral("IMPORTO_RATA"))), QStringLiteral("0.00"));
    EXPECT_EQ(l[1].value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Saldo Iniziale"));
    EXPECT_EQ(dec(l[1].value(QStringLiteral("DELTA"))), QStringLiteral("200.00"));
    EXPECT_EQ(dec(l[2].value(QStringLiteral("DELTA"))), QStringLiteral("700.00"));   // the debit due on the first day
    EXPECT_EQ(l[3].value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Disponibilità"));
    EXPECT_EQ(dec(l[3].value(QStringLiteral("DELTA"))), QStringLiteral("1200.00"));
    cf::Query noPrev = q;
    noPrev.debiti = false;
    EXPECT_EQ(cf::listRows(noPrev).size(), 3);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// The plan's year list runs from two years after the program's clock down
// to six before it.
TEST_F(CashFlowTest, TheYearListReachesTwoYearsAhead) {
    // The clock is set before the tab is built, because the tab fills its list of years from it.
    Clock::set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    cf::CashFlowTab tab(nullptr, nullptr);
    // Reset at once: the list is already filled, and a later test must not run on this date.
    Clock::reset();
    // An empty entry and the nine years from 2028 down to 2020 make ten.
    ASSERT_EQ(tab.cbAnnoPF->count(), 10);
    EXPECT_TRUE(tab.cbAnnoPF->itemText(0).isEmpty());
    EXPECT_EQ(tab.cbAnnoPF->itemText(1), QStringLiteral("2028"));
    EXPECT_EQ(tab.cbAnnoPF->itemText(9), QStringLiteral("2020"));
}

TEST_F(CashFlowTest, AnyPeriodHasItsMonths) {
    plan("IMPORTO 1 RATA", "CREDITO", QDate(2041, 2, 10), "300");
    const QList<cf::ChartRow> c = cf::chartRows(query(QDate(2041, 1, 1), QDate(2041, 12, 31), "0"));
    // One opening row and twelve months, empty months included, in a year far from the present.
    // Index 0 is the opening, so February is at index 2.
    ASSERT_EQ(c.size(), 13);
    EXPECT_EQ(c[2].crediti.toString(2), QStringLiteral("300.00"));
    EXPECT_EQ(c[12].deltaProg.toString(2), QStringLiteral("300.00"));
    // The first argument is the month and the second the year. Year 0 takes the year of the day
    // given, here 2025; month 0 means the whole year.
    const auto p = cf::period(2, 0, QDate(2025, 7, 1));
    EXPECT_EQ(p.first, QDate(2025, 2, 1));
    EXPECT_EQ(p.second, QDate(2025, 2, 28));
    EXPECT_EQ(cf::period(0, 2024, QDate(2025, 7, 1)).second, QDate(2024, 12, 31));
}

// The opening cash typed into the tab, left, stored: a balance may be an
// overdraft; one shown with its thousands keeps them when edited. The first
// row stores the figure shown untouched.
TEST_F(CashFlowTest, TheOpeningCashTypedIsStoredAsShown) {
    // The risk lies in the point for thousands: "1.500,25" less its last three characters is
    // "1.500", which must be stored as 1500 and not as one and a half.
    const struct {
        const char* name;
        int backspaces;     // from the end of "1.500,25"; -1: typed over
        const char* keys;
        const char* stored;
    } cases[] = {
        {"untouched", 0, "", "1500.25"},
        {"less its decimals", 3, "", "1500.00"},
        {"an overdraft", -1, "-1500.5", "-1500.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again for each case, so every row starts from 1500,25 and not from the figure the
        // last one left.
        ASSERT_TRUE(cf::storeOpeningCash(kCompany, QStringLiteral("1500,25")));
        cf::CashFlowTab tab(nullptr, nullptr);
        tab.cbAziendaPF->setCurrentIndex(tab.cbAziendaPF->findData(qint64(kCompany)));
        // The company's cash is loaded when the choice is made by the user, and setCurrentIndex
        // does not emit activated.
        emit tab.cbAziendaPF->activated(tab.cbAziendaPF->currentIndex());
        ASSERT_EQ(tab.eLiquiditaPF->text(), QStringLiteral("1.500,25"));
        // Selecting everything makes the first key replace the figure; otherwise the cursor goes
        // to the end without a selection, so each backspace removes one character.
        if (c.backspaces < 0)
            tab.eLiquiditaPF->selectAll();
        else
            tab.eLiquiditaPF->end(false);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(tab.eLiquiditaPF, Qt::Key_Backspace);
        QTest::keyClicks(tab.eLiquiditaPF, QString::fromLatin1(c.keys));
        emit tab.eLiquiditaPF->editingFinished();
        // Read from storage and not from the field, so the whole path is checked: keys, reading of
        // the number, writing.
        EXPECT_EQ(cf::openingCash(kCompany, {}).toString(2), QString::fromLatin1(c.stored))
            << prompter->lastMessage().toStdString();
    }
}

// A liquidity typed past what the field takes, with points for its
// thousands, is told too large quoting what was typed (never a text with two
// commas that no one typed), and the figure stored stays the one before.
TEST_F(CashFlowTest, ALiquidityTypedTooLargeIsToldAsTyped) {
    // This valid figure must still be stored and shown after the refusal.
    ASSERT_TRUE(cf::storeOpeningCash(kCompany, QStringLiteral("1500,25")));
    cf::CashFlowTab tab(nullptr, nullptr);
    tab.cbAziendaPF->setCurrentIndex(tab.cbAziendaPF->findData(qint64(kCompany)));
    emit tab.cbAziendaPF->activated(tab.cbAziendaPF->currentIndex());
    tab.eLiquiditaPF->selectAll();
    prompter->messages.clear();
    QTest::keyClicks(tab.eLiquiditaPF, QStringLiteral("999.999.999.999.999"));
    // Both steps of leaving are given by hand, first the loss of focus and then the end of
    // editing. Either may lead to a message, so the checks below look at the first one and then at
    // them all.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(tab.eLiquiditaPF, &out);
    emit tab.eLiquiditaPF->editingFinished();
    ASSERT_FALSE(prompter->messages.isEmpty());
    EXPECT_TRUE(prompter->messages.first().startsWith(
        QStringLiteral("Numero troppo grande in «Liquidità»: \"999.999.999.999\"")))
        << prompter->messages.first().toStdString();
    for (const QString& m : prompter->messages) {
        EXPECT_FALSE(m.contains(QStringLiteral("non è un numero"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral(",999,"))) << m.toStdString();
    }
    EXPECT_EQ(cf::openingCash(kCompany, {}).toString(2), QStringLiteral("1500.25"));
    // The field goes back to the stored figure, so what is shown and what the plan uses do not
    // drift apart.
    EXPECT_EQ(tab.eLiquiditaPF->text(), QStringLiteral("1.500,25"));
}

// With no company chosen, as the plan opens, a liquidity typed is the one
// the plan starts from: the refresh keeps it in the field. A company's own
// is stored and read back.
TEST_F(CashFlowTest, ALiquidityTypedForEveryCompanyIsUsed) {
    ASSERT_TRUE(cf::storeOpeningCash(kCompany, QStringLiteral("63500")));
    cf::CashFlowTab tab(nullptr, nullptr);
    tab.show();
    // Index 0 is the entry with no company chosen. The field then shows the sum over the
    // companies, here just the 63.500,00 stored above.
    ASSERT_EQ(tab.cbAziendaPF->currentIndex(), 0);
    ASSERT_EQ(tab.eLiquiditaPF->text(), QStringLiteral("63.500,00"));
    tab.eLiquiditaPF->setFocus();
    tab.eLiquiditaPF->selectAll();
    QTest::keyClicks(tab.eLiquiditaPF, QStringLiteral("100000"));
    emit tab.eLiquiditaPF->editingFinished();
    // The refresh must not replace the typed figure with the stored sum again.
    tab.refresh();
    // The field writes numbers the Italian way, so the points are removed and the comma turned
    // into a point before Decimal reads them: "100.000,00" becomes "100000.00".
    EXPECT_EQ(Decimal::fromString(tab.eLiquiditaPF->text().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'))).toString(2), QStringLiteral("100000.00"))
        << tab.eLiquiditaPF->text().toStdString();
    EXPECT_EQ(tab.currentQuery().disponibilita.toString(2), QStringLiteral("100000.00"));
    // The typed amount belongs to no single company, so it serves the plan on screen only and
    // leaves the company's stored cash alone.
    EXPECT_EQ(cf::openingCash(kCompany, {}).toString(2), QStringLiteral("63500.00"));   // no company's own
    // A company chosen reads its own again.
    tab.cbAziendaPF->setCurrentIndex(tab.cbAziendaPF->findData(qint64(kCompany)));
    emit tab.cbAziendaPF->activated(tab.cbAziendaPF->currentIndex());
    tab.refresh();
    EXPECT_EQ(tab.eLiquiditaPF->text(), QStringLiteral("63.500,00"));
}

TEST_F(CashFlowTest, OpeningCashPerCompanyAndTheirSum) {
    EXPECT_TRUE(cf::storeOpeningCash(kCompany, QStringLiteral("1.500,25")));
    // Cash is kept per company, so there is nowhere to store it for a null one, and the call says
    // so by returning false.
    EXPECT_FALSE(cf::storeOpeningCash(QVariant(), QStringLiteral("9")));
    EXPECT_EQ(cf::openingCash(kCompany, {}).toString(2), QStringLiteral("1500.25"));
    // A null company asks for the sum over the ids listed. Company 99 has no stored cash and
    // counts as zero, so it neither fails nor changes the sum.
    EXPECT_EQ(cf::openingCash(QVariant(), {kCompany, 99}).toString(2), QStringLiteral("1500.25"));
    EXPECT_EQ(cf::openingCash(99, {}).toString(2), QStringLiteral("0.00"));
}

// Takes one leasing through the whole tab in the order a user would: enter, preview, insert, open
// the instalments, sort them, print. Each step relies on what the one before left on screen.
TEST_F(LoansTest, TheTabPreviewsInsertsAndPrintsAPlan) {
    LoansTab tab(nullptr, nullptr);
    tab.resize(1340, 640);
    tab.show();
    tab.cbTipoML->setCurrentIndex(tab.cbTipoML->findText(kLeasing));
    tab.cbTipoML->activated(tab.cbTipoML->currentIndex());
    tab.cbAziendaML->setCurrentIndex(tab.cbAziendaML->findData(qint64(kCompany)));
    tab.eDescML->setText(QStringLiteral("LEASING VENDEMMIATRICE"));
    tab.cbCliForML->setCurrentIndex(tab.cbCliForML->findData(supplier));
    tab.visualizza();
    EXPECT_TRUE(tab.gbValoriML->isVisibleTo(&tab));
    // In a leasing the total follows from the instalment and the number of payments, so it can be
    // read but not typed.
    EXPECT_TRUE(tab.eImportoTotML->isReadOnly());
    tab.dtpDataInizioML->setDate(QDate(2025, 3, 1));
    tab.cbPeriodicitaML->setCurrentIndex(tab.cbPeriodicitaML->findText(QStringLiteral("Trimestrale")));
    tab.cbPeriodicitaML->activated(tab.cbPeriodicitaML->currentIndex());
    tab.eDurataAnniML->setText(QStringLiteral("2"));
    tab.eDurataAnniML->editingFinished();
    tab.eImportoRataML->setText(QStringLiteral("1000"));
    tab.eImportoRataML->editingFinished();
    // Quarterly payments are 4 a year, so 2 years make 8 instalments and 8 x 1000 = 8.000,00.
    EXPECT_EQ(tab.eNRateAnnoML->text(), QStringLiteral("4"));
    EXPECT_EQ(tab.eImportoTotML->text(), QStringLiteral("8.000,00"));
    tab.btVisualizzaML->click();
    EXPECT_EQ(tab.right->currentWidget(), tab.mmAmmortamento);
    EXPECT_EQ(tab.btVisualizzaML->text(), QStringLiteral("NASCONDI"));
    // The eighth quarterly due date is 21 months after 1 March 2025, that is 1 December 2026.
    EXPECT_TRUE(tab.mmAmmortamento->toPlainText().contains(QStringLiteral("008/008\t\t01/12/2026")));
    EXPECT_EQ(tab.lbProgML->text(), QStringLiteral("8 di 8"));
    prompter->answers = {true};
    tab.btInserisciML->click();
    EXPECT_EQ(count(), 8);
    // The tab now holds a stored plan, so the same button would modify it from here on.
    EXPECT_EQ(tab.btInserisciML->text(), QStringLiteral("MODIFICA"));
    ASSERT_EQ(tab.dbgML->rowCount(), 1);
    EXPECT_EQ(tab.dbgML->item(0, 2)->text(), QStringLiteral("LEASING VENDEMMIATRICE"));
    EXPECT_FALSE(tab.cbTipoML->isEnabled());   // a stored plan keeps its kind
    tab.btDettagliML->click();
    EXPECT_EQ(tab.dbgDettML->rowCount(), 8);
    // A click on "Data Rata" sorts the instalments by day across the years,
    // a second the other way, a third back.
    const auto days = [&] {
        QStringList out;
        for (int r = 0; r < tab.dbgDettML->rowCount(); ++r)
            out << tab.dbgDettML->item(r, 1)->text();
        return out.join(QLatin1Char(' '));
    };
    const QString byDay = QStringLiteral("01/03/2025 01/06/2025 01/09/2025 01/12/2025 01/03/2026 01/06/2026 "
                                         "01/09/2026 01/12/2026");
    // Sorted as text, 01/03/2026 would come right after 01/03/2025; the expected order goes
    // through one year before the next.
    HeadingSort::of(tab.dbgDettML)->click(1);
    EXPECT_EQ(days(), byDay);
    HeadingSort::of(tab.dbgDettML)->click(1);
    EXPECT_EQ(days(), QStringLiteral("01/12/2026 01/09/2026 01/06/2026 01/03/2026 01/12/2025 01/09/2025 "
                                     "01/06/2025 01/03/2025"));
    HeadingSort::of(tab.dbgDettML)->click(1);
    EXPECT_EQ(days(), byDay);
    // The instalments show their euros with cents; the list keeps its "#,0.0".
    EXPECT_EQ(tab.dbgDettML->item(0, 3)->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(tab.dbgML->item(0, 7)->text(), QStringLiteral("1.000,0"));
    // The report is taken by reference, so the device and file set here are the ones the tab's own
    // print uses. The output goes to a PDF whose text can be searched.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppMutuiSint"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("mutui.pdf"));
    ASSERT_TRUE(tab.stampaRiepilogo()) << prompter->lastMessage().toStdString();
    const QString text = flat(pdfText(rep.pdfFileName));
    EXPECT_TRUE(text.contains(QStringLiteral("RIEPILOGO MUTUI - LEASING"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LEASING VENDEMMIATRICE"))) << text.toStdString();
    reports::Report& det = reports::MDBReport().report(QStringLiteral("ppMutuoDett"));
    det.device = reports::Report::Device::Pdf;
    det.pdfFileName = pdfPath(QStringLiteral("mutuo.pdf"));
    ASSERT_TRUE(tab.stampaDettaglio());
    EXPECT_TRUE(flat(pdfText(det.pdfFileName)).contains(QStringLiteral("008/008")));
}

// A plan loaded again shows its total with its thousands ("44.444,52");
// edited by keys and left, it keeps them thousands: VISUALIZZA takes it and
// MODIFICA stores what the field shows. The first row stores it untouched.
TEST_F(LoansTest, AGroupedTotalEditedAndLeftIsStoredAsShown) {
    const struct {
        const char* name;
        int backspaces;
        const char *shown, *stored;
    } cases[] = {
        {"untouched", 0, "44.444,52", "44444.52"},
        {"less its decimals", 3, "44.444", "44444.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no plan, so the list has exactly one row, and the new loan does
        // not meet an equal one that would bring up the duplicate warning.
        runInUnit([] {
            DBData::instance().write(DbRole::Main, QStringLiteral("DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100"));
        });
        prompter->answers = {true};
        const Outcome o = creaMutuo(header("MUTUO CANTINA"), loanEntry("44444,52", "6", 12, 1, 12), Mode::Inserisci);
        ASSERT_TRUE(o.written);
        LoansTab tab(nullptr, nullptr);
        tab.resize(1340, 640);
        tab.show();
        // Key events move the focus only in an active window. Without this, the Tab below might
        // not make the field lose its focus, and nothing would be read from it.
        QApplication::setActiveWindow(&tab);
        tab.filtra();
        ASSERT_EQ(tab.dbgML->rowCount(), 1);
        // Moving to a row is what loads its plan into the entry fields.
        tab.dbgML->setCurrentCell(0, 1);
        ASSERT_EQ(tab.eImportoTotML->text(), QStringLiteral("44.444,52"));
        tab.eImportoTotML->setFocus();
        tab.eImportoTotML->end(false);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(tab.eImportoTotML, Qt::Key_Backspace);
        // The field is left by a real key press, so the usual reading and rewriting of the figure
        // takes place. "44.444" must stay forty-four thousand and not become 44,444.
        QTest::keyClick(tab.eImportoTotML, Qt::Key_Tab);   // left
        EXPECT_EQ(tab.eImportoTotML->text(), QString::fromLatin1(c.shown));
        prompter->messages.clear();
        tab.btVisualizzaML->click();
        EXPECT_EQ(tab.right->currentWidget(), tab.mmAmmortamento) << prompter->lastMessage().toStdString();
        // The second click closes the preview again before the plan is stored.
        tab.btVisualizzaML->click();
        prompter->answers = {true};
        tab.btInserisciML->click();
        // A changed number proves that the plan was really written again. Without this check the
        // query below could read the old rows and pass in the untouched case.
        EXPECT_NE(tab.enDocIntML->text().trimmed(), o.number) << prompter->lastMessage().toStdString();
        EXPECT_EQ(Decimal::fromVariant(DBData::instance().scalar(
                                           DbRole::Main,
                                           // (MODIFICA writes the plan again under a new number.)
                                           QStringLiteral("SELECT MAX(IMPORTO_INIZIALE) FROM PIANO_FINANZIARIO "
                                                          "WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                                           {{QStringLiteral("N"), tab.enDocIntML->text().trimmed()}}))
                      .toString(2),
                  QString::fromLatin1(c.stored))
            << prompter->lastMessage().toStdString();
    }
}

TEST_F(LoansTest, UntickingVediSaldiKeepsTheChosenDirection) {
    // One debt and one credit are stored, so the number of rows listed tells whether the direction
    // filter is in force.
    insertLoan("MUTUO A");
    PlanEntry credit;
    credit.kind = kImportoRate;
    credit.direction = QStringLiteral("CREDITO");
    credit.start = QDate(2025, 2, 1);
    credit.total = QStringLiteral("600");
    credit.instalment = QStringLiteral("100");
    credit.perYear = QStringLiteral("12");
    credit.years = QStringLiteral("1");
    credit.totalInstalments = QStringLiteral("6");
    prompter->answers = {true};
    ASSERT_TRUE(creaMutuo(header("AFFITTO ATTIVO"), credit, Mode::Inserisci).written);
    LoansTab tab(nullptr, nullptr);
    tab.filtra();
    EXPECT_EQ(tab.dbgML->rowCount(), 2);
    // The direction is chosen while the balances are shown, and the filter then leaves the loan
    // alone in the list.
    tab.cbVediSaldiML->setChecked(true);
    tab.cbCreditoDebitoFML->setCurrentIndex(tab.cbCreditoDebitoFML->findText(QStringLiteral("DEBITO")));
    tab.filtra();
    ASSERT_EQ(tab.dbgML->rowCount(), 1);
    // Unticking does not read the list again by itself, so the count here says nothing about the
    // filter. The call to filtra() that follows shows whether DEBITO is still in force.
    tab.cbVediSaldiML->setChecked(false);
    EXPECT_EQ(tab.dbgML->rowCount(), 1);   // not read again
    tab.filtra();
    ASSERT_EQ(tab.dbgML->rowCount(), 1);
    EXPECT_EQ(tab.dbgML->item(0, 2)->text(), QStringLiteral("MUTUO A"));
}

// The plans' list in the accounting window on a laptop: every figure column
// (its largest figures, a long description beside them) whole and in view.
// (With the balances beside it the list keeps a third of its width and
// scrolls sideways.)
TEST_F(LoansTest, EveryFigureColumnOfTheListIsWholeAndInView) {
    prompter->answers = {true};
    // A long description competes for width with the figures, and the loan below is close to the
    // largest total allowed, so the amounts are about as wide as they get.
    PlanHeader h = header("MUTUO CANTINA NUOVA CON TETTOIA, IMPIANTO FOTOVOLTAICO E CELLA FRIGORIFERA PER LE UVE");
    ASSERT_TRUE(creaMutuo(h, loanEntry("99999999", "12,5", 12, 30, 360), Mode::Inserisci).written);
    AreaRegistry areas;
    // The area is registered before the window is built, and the loans tab is then looked up
    // inside the window.
    accounting::registerAccountingArea(areas);
    accounting::TfrmMainContabilita win(nullptr);
    win.resize(1366, 728);
    win.show();
    auto* loans = win.findChild<LoansTab*>();
    ASSERT_NE(loans, nullptr);
    win.PageControl1->setCurrentWidget(loans);
    // Lets Qt carry out the pending layout, because the widths measured below are final only after
    // that.
    QApplication::processEvents();
    const QList<LoanColumn>& cols = loanListColumns();
    for (bool balances : {false}) {
        loans->cbVediSaldiML->setChecked(balances);
        loans->filtra();
        QApplication::processEvents();
        QTableWidget* list = loans->dbgML;
        ASSERT_GT(list->rowCount(), 0);
        QStringList cut;
        for (int c = 0; c < cols.size(); ++c) {
            // Text columns may be cut short and hidden ones have no width to judge; only the
            // visible figures must be whole.
            if (list->isColumnHidden(c) || cols[c].kind == LoanColumn::Text)
                continue;
            // QTableView makes its sizeHintForColumn protected while the base class keeps it
            // public, so the call goes through QAbstractItemView. Being virtual, it still runs the
            // table's own version.
            const int need = static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c), right = list->columnViewportPosition(c) + list->columnWidth(c);
            // A column fails in three ways: narrower than its contents, starting left of the
            // visible area, or ending right of it.
            if (list->columnWidth(c) < need || list->columnViewportPosition(c) < 0 || right > list->viewport()->width())
                cut << QStringLiteral("%1: %2..%3 px, i testi ne vogliono %4, la griglia ne mostra %5")
                           .arg(QString::fromUtf8(cols[c].title))
                           .arg(list->columnViewportPosition(c))
                           .arg(right)
                           .arg(need)
                           .arg(list->viewport()->width());
        }
        // The comparison is made on the joined text, so a failure prints which columns are cut and
        // by how many pixels.
        EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "");
    }
}

// Uses the plain accounting fixture, because the plans come from the generated demo estate and not
// from the loan helpers.
TEST_F(AccountingTest, DemoEstateHasLoansRentsAndOpeningCash) {
    const QDate today(2025, 11, 20);
    // The same day goes to the clock and to buildEstate, so the demo data and the code that asks
    // for the present day agree.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    QStringList kinds;
    for (const QVariantMap& r : listRows({}))
        kinds << r.value(QStringLiteral("TIPO_INSERIMENTO")).toString();
    EXPECT_TRUE(kinds.contains(kMutuo));
    EXPECT_TRUE(kinds.contains(kLeasing));
    EXPECT_TRUE(kinds.contains(kAffitti));
    cf::Query q;
    q.da = QDate(2025, 1, 1);
    q.a = QDate(2025, 12, 31);
    // With no company chosen, openingCash adds up the companies it is given, so all those of the
    // account are collected first.
    QList<qint64> ids;
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, QStringLiteral("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100")))
        ids << r.value(QStringLiteral("ID")).toLongLong();
    q.disponibilita = cf::openingCash(QVariant(), ids);
    EXPECT_GT(q.disponibilita, Decimal());
    // The opening row and the twelve months of 2025.
    EXPECT_EQ(cf::chartRows(q).size(), 13);

    // The window is built and its pictures are saved only when this variable names a folder; an
    // ordinary run ends with the checks above.
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        AreaRegistry areas;
        accounting::registerAccountingArea(areas);
        accounting::TfrmMainContabilita win(nullptr);
        win.resize(1366, 728);
        win.show();
        QApplication::processEvents();
        auto* loans = win.findChild<LoansTab*>();
        auto* flow = win.findChild<cf::CashFlowTab*>();
        ASSERT_NE(loans, nullptr);
        ASSERT_NE(flow, nullptr);
        win.PageControl1->setCurrentWidget(loans);
        loans->cbVediSaldiML->setChecked(true);
        loans->cbCreditoDebitoFML->setCurrentIndex(loans->cbCreditoDebitoFML->findText(QStringLiteral("DEBITO")));
        loans->filtra();
        QApplication::processEvents();
        EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-loans-list.png"))));
        // The position in the grid need not match the position in listRowsShown, so each row's
        // first cell carries its index under Qt::UserRole. The loop does not stop at the first
        // loan, so the last one in the grid ends up selected.
        for (int r = 0; r < loans->dbgML->rowCount(); ++r)
            if (loans->listRowsShown.value(loans->dbgML->item(r, 0)->data(Qt::UserRole).toInt())
                    .value(QStringLiteral("TIPO_INSERIMENTO")) == kMutuo)
                loans->dbgML->setCurrentCell(r, 0);
        loans->btDettagliML->click();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-loans-instalments.png"))));
        win.PageControl1->setCurrentWidget(flow);
        // The tab is refreshed before each picture, here for the list and again after switching to
        // the chart, so that each shows current data.
        flow->refresh();
        flow->evidenzia();
        QApplication::processEvents();
        EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-cash-flow-list.png"))));
        flow->rbGraficoPF->setChecked(true);
        flow->refresh();
        QApplication::processEvents();
        EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-cash-flow-chart.png"))));
    }
    // Gives the real time back to the tests that run after this one in the same process.
    Clock::reset();
}

} } // namespace ORV_FILE_NS
