// The actions of the TERZISTI tab on its counts: the invoicing popup and its
// routine's request, the split and merge pictures, the split of hectare
// work by end-of-work dates, the price edit from the grid, the summary mail
// and the details window. The counts lines are built by hand: each test
// names the source rows its line stands for.
#include "TenantCheck.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "contractors/billing/HectareSplit.h"
#include "contractors/billing/Invoicing.h"
#include "contractors/billing/PriceEdit.h"
#include "contractors/billing/SummaryMail.h"
#include "contractors/billing/WorkDetails.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/AccountingEstate.h"
#include "estate/LandEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/TextWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>
#include <ostream>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

namespace el = estate::land;
namespace reg = estate::registries;

// Reads a stored value straight from the Main database, so an assertion looks at what a routine
// left behind and not at what it reported.
QVariant one(const QString& sql, const QVariantMap& binds = {}) {
    return DBData::instance().scalar(DbRole::Main, sql, binds);
}

// Fixture for the whole tab. SetUp prepares an installation, freezes the clock, takes over the
// dialogs and writes the rows. Tests then pass filtri() and linea() to the action under test and
// check the prompter's record and the database. The setter hooks live outside the fixture, so
// TearDown has to clear them.
class BillingActions : public ::testing::Test {
protected:
    // The day the program believes it is. It lies after the May work, and it is the date expected
    // on a newly inserted price row.
    static inline const QDate kToday{2024, 6, 20};

    void SetUp() override {
        // Each test gets its own installation, so rows, triggers and exceptions created by one
        // test do not reach the next.
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        // Account 100 is also the account of the Writers and of the raw SQL in these tests; the
        // three must agree or the actions would not find the rows.
        inst->connectAccount(100);
        // The clock is fixed before any action runs. Without this the date of an inserted price
        // row would follow the machine's calendar.
        Clock::set(QDateTime(kToday, QTime(9, 0)));
        prompter = scriptedPrompter();
        build();
    }

    // Clears the hooks first, because many are lambdas that capture a test's locals by reference
    // and would dangle after the test body ends. The installation goes last.
    void TearDown() override {
        setSceltaDate(nullptr);
        setSceltaUnita(nullptr);
        setPassoStampa(nullptr);
        setModuloMail(nullptr);
        setCreaFatturaTER(nullptr);
        Clock::reset();
        inst.reset();
    }

    // An own company, a customer company with its customer record and a
    // second customer without one; a place of the customer with two plots;
    // a hectare work type; hours of one operator on days 3, 5, 8 and 12 of
    // May on that place.
    void build() {
        // Ids come from the database as rows are written, so the order follows the references:
        // companies and places before the farm, the farm before its plots, the plots before the
        // hours that list them.
        estate::Writer w(100);
        // The EMAIL given here is the one the mail tests expect as the sender.
        own = el::company(w, QStringLiteral("AZ1"), QStringLiteral("Tenuta Le Crete"), QStringLiteral("LE CRETE"),
                          {{"TIPO_AZIENDA", "PROPRIA"}, {"EMAIL", "ufficio@lecrete.example"}});
        cliente = el::company(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"),
                              QStringLiteral("POGGIO BASSO"), {{"TIPO_AZIENDA", "CLIENTE"}});
        // Code C3 has no party record, unlike C2. The mail tests use it to get a summary without a
        // recipient.
        senzaAnagrafica = el::company(w, QStringLiteral("C3"), QStringLiteral("Agricola Aurora"),
                                      QStringLiteral("AURORA"), {{"TIPO_AZIENDA", "CLIENTE"}});
        // Shares code C2 with the company above. The same code is the customer key of the price
        // list, and this record's EMAIL is the expected recipient of the summary mail.
        reg::party(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"), QStringLiteral("POGGIO BASSO"),
                   QStringLiteral("CLIENTE"), {{"EMAIL", "amministrazione@poggio.example"}});
        const qint64 crop = el::cropType(w, QStringLiteral("VITE"));
        const qint64 variety = el::variety(w, crop, QStringLiteral("SANGIOVESE"));
        place = el::place(w, QStringLiteral("LU1"), QStringLiteral("Murlo"), QStringLiteral("MURLO"));
        // No hours row refers to this place; the split test uses it for a line that has no work to
        // divide.
        other = el::place(w, QStringLiteral("LU2"), QStringLiteral("Vescovado"), QStringLiteral("VESCOVADO"));
        const qint64 farm = el::farm(w, cliente, place, QStringLiteral("PO1"), QStringLiteral("Poggio"));
        // The two areas add up to 25000, which the details window shows as 2,50 Ha. The first plot
        // alone gives 1,50, the figure expected for the contractor's work.
        for (const auto& [code, mq] : {std::pair{"A1", "15000"}, std::pair{"A2", "10000"}})
            plots << el::plot(w, cliente, place, farm, QString::fromLatin1(code), QString::fromLatin1(code),
                              {{"TIPO_COLTURA", crop}, {"VARIETA_COLTURA", variety}, {"VARIETA_SPECIFICA", variety},
                               {"SUPERFICIE_VITATA", mq}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        // This id ties the hours rows, the counts line and the price list row together; all three
        // carry it.
        trinciatura = reg::workType(w, QStringLiteral("TRI"), QStringLiteral("TRINCIATURA"),
                                    QStringLiteral("MECCANICA"), true);
        // The operator has no app user yet. The account test links one when it needs an event
        // recorded through the app.
        person = reg::person(w, own, QStringLiteral("ROSSI"), QStringLiteral("MARIO"), QStringLiteral("DIPENDENTE"));
        // Appended in day order, so hours[0] to hours[3] stand for 3, 5, 8 and 12 May; later tests
        // pick rows by that index. Each row covers both plots, which is why the details report all
        // the hectares as worked.
        for (int day : {3, 5, 8, 12})
            hours << estate::workforce::hours(
                w, own, person, QDate(2024, 5, day), trinciatura,
                {{"AZIENDA", cliente}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(place)}, {"APPEZZAMENTI", 2},
                 {"APPEZZAMENTI_IDS", QStringLiteral("%1,%2").arg(plots[0]).arg(plots[1])},
                 {"ORE_GIORNO_ALL_TOT_S", "4:00"}, {"OPERATORI", 1}, {"NOTE", day == 8 ? "Erba alta" : ""}});
    }

    // Filters under which linea() may be both split and merged: detailed view and the whole of
    // May. Tests change one field of a copy to see which condition blocks an action.
    ConteggiFiltri filtri() const {
        ConteggiFiltri f;
        f.aziendaChe = own;
        f.aziendaDove = cliente;
        f.daData = QDate(2024, 5, 1);
        f.aData = QDate(2024, 5, 31);
        f.vista = Vista::Dettagliata;
        return f;
    }

    // The counts line of the hectare work on the place.
    ConteggioRiga linea() const {
        // Built by hand, not by the counts query, so the values must be kept in step with build():
        // 2.50 is the area of both plots, and 4 is the number of distinct days in the hours rows.
        ConteggioRiga r;
        r.idAzChe = own;
        r.nomeAzChe = QStringLiteral("LE CRETE");
        r.idAzDove = cliente;
        r.nomeAzDove = QStringLiteral("POGGIO BASSO");
        r.codice = QStringLiteral("C2");
        r.tipoLavo = trinciatura;
        r.idLuogo = place;
        r.idsLuoghi = QString::number(place);
        r.nomeLuogo = QStringLiteral("MURLO");
        r.descrizione = QStringLiteral("TRINCIATURA");
        r.centroDiCosto = QStringLiteral("OPERATORI");
        // The unit and the cost centre OPERATORI together make the line divisible; changing either
        // one takes the split away.
        r.um = QStringLiteral("HA");
        r.qtaCent = Decimal::fromString(QStringLiteral("2.50"));
        r.prezzo = Decimal::fromString(QStringLiteral("80"));
        r.nGiorniLav = 4;
        QStringList ids;
        // The ids are read from hours at the time of the call. A test that appends a row first, as
        // the screenshot test does, gets it in the line too, while nGiorniLav stays at 4.
        for (qint64 id : hours)
            ids << QString::number(id);
        r.ids = ids.join(QLatin1Char(','));
        return r;
    }

    // DATA_FINE_LAVORO of each hours row, "-" for none, in day order.
    QStringList fineLavoro() const {
        // The day of the month is enough to tell the rows apart, since the dates involved are all
        // in May 2024. The result has one entry per hours row, so a whole split can be compared
        // with a single list.
        QStringList out;
        for (qint64 id : hours) {
            const QVariant v = one(QStringLiteral("SELECT DATA_FINE_LAVORO FROM ORE_OPERATORI WHERE ID = :ID"),
                                   {{QStringLiteral("ID"), id}});
            out << (v.isNull() ? QStringLiteral("-") : v.toDate().toString(QStringLiteral("dd")));
        }
        return out;
    }

    std::unique_ptr<TestInstallation> inst;
    // Replaces the dialogs: texts holds what is typed into input boxes and answers holds the
    // replies to questions. It records what was shown in messages and questions, and input prompts
    // are recorded in questions too.
    std::shared_ptr<ScriptedPrompter> prompter;
    // Database ids, zero until build() has run.
    qint64 own = 0, cliente = 0, senzaAnagrafica = 0, place = 0, other = 0, trinciatura = 0, person = 0;
    QList<qint64> plots, hours;
};

// ---- Invoicing popup ----

TEST_F(BillingActions, ThePopupHasItsTitleAndEachItemPassesItsModeToTheRoutine) {
    QStringList modes;
    // The menu gets no parent, so the unique_ptr is its owner and frees it together with its
    // actions.
    std::unique_ptr<QMenu> menu(pmFatturaTER(nullptr, [&](const QString& m) { modes << m; }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), QStringLiteral("CREA FATTURA - CHIUDI LAVORAZIONI"));
    // The title is an ordinary action placed first and disabled, so it reads as a heading and
    // cannot be triggered.
    EXPECT_FALSE(actions.first()->isEnabled());
    // name is the object name by which the action is found, caption is the visible text with its
    // exact spacing, and mode is the string the callback must receive.
    const struct {
        const char* name;
        const char* caption;
        const char* mode;
    } items[] = {{"miCreaFatturaTERComeSelezione", "- Come da Selezione", "SELEZIONE"},
                 {"miCreaFatturaTERVoceUnica", "- Sintetica (Lavorazione Unica)", "VOCE UNICA"},
                 {"ChiudiLeLavorazioniSenzaFarelaFATTURA1", "- Chiudi Le Lavorazioni  (Senza Fare la FATTURA)",
                  "CHIUDI LAVORAZIONI"}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.name);
        auto* a = menu->findChild<QAction*>(QString::fromLatin1(it.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(it.caption));
        // Emptied before each trigger, so the comparison below proves that one click makes exactly
        // one call with this item's mode.
        modes.clear();
        a->trigger();
        EXPECT_EQ(modes, QStringList{QString::fromLatin1(it.mode)});
    }
}

TEST_F(BillingActions, TheRoutineGetsTheTabsRequestAndTellsWhenItIsNotThereYet) {
    // A small caller: the tab's state handed to creaFatturaTER by the item.
    RichiestaFattura base;
    base.righe = {linea()};
    // A query that can run on its own: RDB$DATABASE is Firebird's one-row system table. The
    // condition on 'OPERATORI' is true for any row and serves as a marker, looked for at the end
    // to show that the statement reached the routine.
    base.conteggi = CountsStatement{QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = 1 AND 'OPERATORI' = 'OPERATORI' "),
                                    {}};
    // The entry joins the cost centre and the line's source ids with bars; the ids are taken from
    // linea() so that they match base.righe.
    base.slConteggioCheck = {QStringLiteral("OPERATORI|") + linea().ids + QStringLiteral("|1|")};
    base.aziendaChe = own;
    base.aziendaDove = cliente;
    base.codiceAzDove = QStringLiteral("C2");
    base.daData = QDate(2024, 5, 1);
    base.aData = QDate(2024, 5, 31);
    base.dataFattura = kToday;
    base.scontoPerc = QStringLiteral("10");
    // Works on a copy of base and fills in only the mode, so one click cannot leave its mode
    // behind for the next.
    auto caller = [&](const QString& modo) {
        RichiestaFattura r = base;
        r.modo = modo;
        creaFatturaTER(r);
    };
    std::unique_ptr<QMenu> menu(pmFatturaTER(nullptr, caller));

    setCreaFatturaTER(nullptr);   // as before any area installs it
    // With no routine installed the click must still end in a message to the user, not in a call
    // through an empty function.
    menu->findChild<QAction*>(QStringLiteral("miCreaFatturaTERVoceUnica"))->trigger();
    EXPECT_EQ(prompter->lastMessage(), kFatturazioneNonDisponibile);

    QList<RichiestaFattura> got;
    // From here on the routine is present and stores a copy of each request for the checks below.
    setCreaFatturaTER([&](const RichiestaFattura& r) { got << r; });
    menu->findChild<QAction*>(QStringLiteral("ChiudiLeLavorazioniSenzaFarelaFATTURA1"))->trigger();
    // An assertion that stops the test, because the lines below index got[0].
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].modo, kModoChiudi);
    EXPECT_EQ(got[0].righe.size(), 1);
    EXPECT_EQ(got[0].codiceAzDove, QStringLiteral("C2"));
    EXPECT_EQ(got[0].scontoPerc, QStringLiteral("10"));
    EXPECT_TRUE(got[0].conteggi.sql.contains(QStringLiteral(" AND 'OPERATORI' = 'OPERATORI' ")));
}

TEST_F(BillingActions, ThePictureOpensThePopupOnlyWithTheLeftButtonAndNeverInMultiCompanyMode) {
    // The result is the point where the popup opens, 250 to the left of the click and 100 above
    // it: (600, 500) gives (350, 400). An empty result means that nothing opens.
    EXPECT_EQ(imgCreFattTERMouseUp(false, Qt::LeftButton, QPoint(600, 500)), QPoint(350, 400));
    EXPECT_FALSE(imgCreFattTERMouseUp(false, Qt::RightButton, QPoint(600, 500)));
    // The wrong button is ignored silently, whereas multi-company mode, checked next, tells the
    // user why nothing opens.
    EXPECT_TRUE(prompter->messages.isEmpty());
    EXPECT_FALSE(imgCreFattTERMouseUp(true, Qt::LeftButton, QPoint(600, 500)));
    EXPECT_EQ(prompter->lastMessage(), kMultiAzNonDisponibile);
}

// ---- Split and merge pictures ----

TEST_F(BillingActions, SplitAndMergePicturesFollowTheLineAndTheFilters) {
    // Each case changes one thing in a line that allows both actions. A single working day removes
    // only the split, since there is no earlier day to cut at; the other changes remove both.
    const struct {
        const char* name;
        std::function<void(ConteggiFiltri&, ConteggioRiga&)> change;
        bool unisci, dividi;
    } cases[] = {
        {"hectare work over several days", [](ConteggiFiltri&, ConteggioRiga&) {}, true, true},
        {"a single day: merge only", [](ConteggiFiltri&, ConteggioRiga& r) { r.nGiorniLav = 1; }, true, false},
        {"per day ticked", [](ConteggiFiltri& f, ConteggioRiga&) { f.perGiorno = true; }, false, false},
        {"closed work", [](ConteggiFiltri& f, ConteggioRiga&) { f.chiuse = true; }, false, false},
        {"synthetic view", [](ConteggiFiltri& f, ConteggioRiga&) { f.vista = Vista::Sintetica; }, false, false},
        {"priced by the hour", [](ConteggiFiltri&, ConteggioRiga& r) { r.um = QStringLiteral("ORA"); }, false, false},
        {"contractors' work",
         [](ConteggiFiltri&, ConteggioRiga& r) { r.centroDiCosto = QStringLiteral("TERZISTI"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so changes do not add up from one case to the next.
        ConteggiFiltri f = filtri();
        ConteggioRiga r = linea();
        c.change(f, r);
        const UnisciDividi v = visualizzaUnisciDividi(f, &r);
        EXPECT_EQ(v.unisci, c.unisci);
        EXPECT_EQ(v.dividi, c.dividi);
    }
    // A null line stands for a grid without a current line; no merge may be offered then.
    EXPECT_FALSE(visualizzaUnisciDividi(filtri(), nullptr).unisci);
}

// ---- The split ----

TEST_F(BillingActions, SplittingAtTwoDaysMakesTwoWorksAndAtOneDayLeavesTheRemainder) {
    // Each row takes the first ticked day that is not before its own. With 5 and 12 ticked, days 3
    // and 5 end on 05 and days 8 and 12 on 12. With 5 alone, days 8 and 12 keep no end date. The
    // first case ticks the days in reverse to show that their order does not matter.
    const struct {
        const char* name;
        QList<int> ticked;
        QStringList ends;
    } cases[] = {
        {"days 5 and 12", {12, 5}, {"05", "05", "12", "12"}},
        {"day 5 only", {5}, {"05", "05", "-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases work on the same rows. Dated rows are no longer offered, so the first case's
        // end dates have to be removed before the second runs.
        DBData::instance().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET DATA_FINE_LAVORO = NULL "
                                                              "WHERE ACCOUNT = 100"));
        // Both records are emptied because the checks below count the questions and require that
        // no message exists yet when the counts are run again.
        prompter->messages.clear();
        prompter->questions.clear();
        QList<QDate> offered;
        // Takes the place of the date picker: keeps the days it was offered for a later check and
        // returns the case's choice.
        setSceltaDate([&](const QString& explanation, const QList<QDate>& days, QWidget*) {
            EXPECT_TRUE(explanation.startsWith(QStringLiteral("TRINCIATURA")));
            offered = days;
            QList<QDate> out;
            for (int d : c.ticked)
                out << QDate(2024, 5, d);
            return out;
        });
        prompter->answers = {true};
        int reruns = 0;
        // The callback is what refreshes the counts. It must run once, after the rows are written
        // and before the user reads that the change is complete.
        ASSERT_TRUE(updateLavorazioni(filtri(), linea(), [&] {
            ++reruns;
            EXPECT_TRUE(prompter->messages.isEmpty());   // the counts run before the message
        }));
        // All four working days are offered, in ascending order, even though the picker's answer
        // may be unordered.
        EXPECT_EQ(offered, (QList<QDate>{{2024, 5, 3}, {2024, 5, 5}, {2024, 5, 8}, {2024, 5, 12}}));
        EXPECT_EQ(fineLavoro(), c.ends);
        EXPECT_EQ(reruns, 1);
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Modifica Completata"));
        ASSERT_EQ(prompter->questions.size(), 1);
        // The question counts the ticked days: two works for 5 and 12, one for 5 alone, where the
        // remainder is not counted as a work.
        EXPECT_TRUE(prompter->questions[0].startsWith(QStringLiteral("VUOI CREARE   %1   LAVORAZIONI PER")
                                                          .arg(c.ticked.size())));
        // The question also lists the chosen end dates; 5 May is ticked in both cases.
        EXPECT_TRUE(prompter->questions[0].contains(QStringLiteral("\t\t\t\t-05/05/2024")));
    }
    // After the split at day 5 only the undivided days are offered again.
    EXPECT_EQ(giorniCandidati(filtri(), linea()), (QList<QDate>{{2024, 5, 8}, {2024, 5, 12}}));
}

TEST_F(BillingActions, TheSplitRefusesClosedWorkAndChangesNothingWithoutDaysOrAnswer) {
    // Counts how often the picker opens, to prove that closed work is refused before the user is
    // asked for days.
    int asked = 0;
    setSceltaDate([&](const QString&, const QList<QDate>& days, QWidget*) {
        ++asked;
        return days.mid(0, 1);
    });
    // The same line under the filter for closed work. The refusal depends on the filter, not on
    // the state of the rows, which are still open here.
    ConteggiFiltri chiuse = filtri();
    chiuse.chiuse = true;
    EXPECT_FALSE(updateLavorazioni(chiuse, linea(), {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Record già FATTURATO.\r\nModifica NON POSSIBILE"));
    EXPECT_EQ(asked, 0);

    // Only the list of places changes while the source ids stay, so the days to offer are found
    // through the places and not through the ids alone.
    ConteggioRiga altrove = linea();
    altrove.idsLuoghi = QString::number(other);
    EXPECT_FALSE(updateLavorazioni(filtri(), altrove, {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Lavorazione Presente"));

    // A day is chosen but the question is answered No. The call after it returns no days at all,
    // and the message checked below belongs to that second call.
    prompter->answers = {false};
    EXPECT_FALSE(updateLavorazioni(filtri(), linea(), {}));
    setSceltaDate([](const QString&, const QList<QDate>&, QWidget*) { return QList<QDate>(); });
    EXPECT_FALSE(updateLavorazioni(filtri(), linea(), {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Modifica Effettuata."));
    // One look at the rows covers all four calls: none of them may have set an end date.
    EXPECT_EQ(fineLavoro(), (QStringList{"-", "-", "-", "-"}));
}

TEST_F(BillingActions, AFailureOnTheSecondDayLeavesEveryRowAsItWas) {
    // A billed row keeps its date whatever the split does.
    DBData& d = DBData::instance();
    // Gives the first row an end date beforehand, so the starting state is 03 followed by three
    // empty dates. An undo that merely blanked the column would then differ from it.
    d.write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET DATA_FINE_LAVORO = :D WHERE ID = :ID"),
            {{QStringLiteral("D"), QDate(2024, 5, 3)}, {QStringLiteral("ID"), hours[0]}});
    // The exception has to exist before the trigger that names it can be created.
    d.write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_SPLIT_FAIL 'second day refused'"));
    // Refuses an update that sets 12 May and lets other dates through. The rows for 5 May can
    // therefore be written before the failure strikes.
    d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_SPLIT_FAIL_TRG FOR ORE_OPERATORI ACTIVE BEFORE UPDATE "
                                         "POSITION 0 AS BEGIN IF (NEW.DATA_FINE_LAVORO = DATE '2024-05-12') THEN "
                                         "EXCEPTION GT_SPLIT_FAIL; END"));
    // Taken after the first row was dated, as this is the state the failed split must return to.
    const QStringList before = fineLavoro();
    setSceltaDate([](const QString&, const QList<QDate>&, QWidget*) {
        return QList<QDate>{{2024, 5, 5}, {2024, 5, 12}};
    });
    prompter->answers = {true};
    int reruns = 0;
    // Setting 5 May and setting 12 May must succeed or fail as one unit. When the second is
    // refused the first is undone, the user sees an error instead of the completion message, and
    // the counts are not run again.
    EXPECT_FALSE(updateLavorazioni(filtri(), linea(), [&] { ++reruns; }));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore ")));
    EXPECT_FALSE(prompter->messages.contains(QStringLiteral("Modifica Completata")));
    EXPECT_EQ(reruns, 0);
    EXPECT_EQ(fineLavoro(), before);
}

TEST_F(BillingActions, BilledRowsAreNeverSplit) {
    // A value in NDOC_INT_TER marks the row of 5 May as billed; the other three stay open.
    DBData::instance().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET NDOC_INT_TER = 777 WHERE ID = :ID"),
                             {{QStringLiteral("ID"), hours[1]}});
    setSceltaDate([](const QString&, const QList<QDate>&, QWidget*) {
        return QList<QDate>{{2024, 5, 8}, {2024, 5, 12}};
    });
    prompter->answers = {true};
    ASSERT_TRUE(updateLavorazioni(filtri(), linea(), {}));
    // The first work runs up to 8 May and would take in days 3, 5 and 8. The billed row of day 5
    // falls in that range and is passed over without stopping the split of the others.
    EXPECT_EQ(fineLavoro(), (QStringList{"08", "-", "08", "12"}));
}

// ---- Price edit ----

class PriceEditTest : public BillingActions {
protected:
    // Dated well before kToday on purpose: a row that was updated keeps this date, while a newly
    // inserted one carries the program's day.
    void price(const char* um, const char* prezzo) {
        estate::Writer w(100);
        // The price list is keyed by the customer's code, the same C2 that linea() carries in
        // codice, and not by the company id.
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", QDate(2023, 1, 10)}, {"COD_AZI_CLI", "C2"},
                                                      {"TIPO_LAVO", trinciatura}, {"UM", um}, {"PREZZO", prezzo}});
    }
    // Returns an empty map unless exactly one row matches, so a duplicate left by an edit is not
    // quietly read as if it were the price.
    QVariantMap row() const {
        const QList<QVariantMap> rows = DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT DATA, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100 AND COD_AZI_CLI = 'C2' "
                           "AND TIPO_LAVO = :T"),
            {{QStringLiteral("T"), trinciatura}});
        return rows.size() == 1 ? rows[0] : QVariantMap();
    }
    // Counts over the whole account, so a row written under another customer code or work type is
    // noticed as well.
    int rows() const {
        return one(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100")).toInt();
    }
};

TEST_F(PriceEditTest, TypedPricesAreReadWithEitherDecimalSignAndFourDecimals) {
    // A comma is the decimal sign, and a dot before it only groups thousands: "1.234,5" is 1234.5.
    // A dot alone is decimal, so "1.250" is 1.25 and not 1250. Blanks around the number are
    // dropped, an empty text counts as zero, and letters or a second comma refuse the input.
    const struct {
        const char* typed;
        const char* value;   // empty: refused
    } cases[] = {{"12.5", "12.5000"},   {"12,5", "12.5000"}, {"12,34567", "12.3457"}, {"", "0.0000"},
                 {" 7 ", "7.0000"},     {"1.234,5", "1234.5000"}, {"1.250", "1.2500"}, {"dodici", ""},
                 {"12,5,1", ""},        {"12 q", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The comparison below falls back to -1, a value no case expects, so an unexpected refusal
        // shows up as a mismatch instead of reading an empty optional.
        const std::optional<Decimal> d = prezzoDigitato(QString::fromUtf8(c.typed));
        if (*c.value == 0)
            EXPECT_FALSE(d.has_value());
        else
            EXPECT_EQ(d.value_or(Decimal::fromString(QStringLiteral("-1"))).toString(4), QString::fromLatin1(c.value));
    }
}

TEST_F(PriceEditTest, AnUnvaluedLineValuedByHectareAddsAPriceRowDatedByTheProgramClock) {
    // A line whose work has no price yet: the unit says so, the price is zero, and this test puts
    // no row in the list beforehand.
    ConteggioRiga r = linea();
    r.um = QStringLiteral("NON VAL");
    r.prezzo = Decimal();
    QStringList offered;
    // Takes the place of the unit picker. It is needed only because the line has no unit of its
    // own; the chosen HA then appears in the price prompt and in the stored row.
    setSceltaUnita([&](const QString& label, const QString&, const QStringList& voci, QWidget*) {
        EXPECT_EQ(label, QStringLiteral("UM Disponibili"));
        offered = voci;
        return QStringLiteral("HA");
    });
    prompter->texts = {QStringLiteral("30")};
    prompter->answers = {true};
    QString info;
    int reruns = 0;
    ASSERT_TRUE(modificaPrezzo(r, [&] { ++reruns; }, &info));
    // The first entry is empty, so the picker can start without a unit chosen.
    EXPECT_EQ(offered, (QStringList{"", "ORA", "HA", "NR", "QLI"}));
    // The input box's prompt, then the question.
    ASSERT_EQ(prompter->questions.size(), 2);
    EXPECT_TRUE(prompter->questions[0].startsWith(QStringLiteral("Inserisci il Prezzo a HA  per  TRINCIATURA")));
    EXPECT_TRUE(prompter->questions[1].startsWith(QStringLiteral("Vuoi INSERIRE nel Listino ?")));
    EXPECT_TRUE(prompter->questions[1].contains(QStringLiteral("\tNuovo Prezzo a HA €\t30,00")));
    // A non-empty result already proves that exactly one row was added.
    const QVariantMap stored = row();
    EXPECT_EQ(stored.value("UM").toString(), QStringLiteral("HA"));
    EXPECT_EQ(Decimal::fromVariant(stored.value("PREZZO")), Decimal(30));
    EXPECT_EQ(stored.value("DATA").toDate(), kToday);
    // The text for the status area names the old price, here zero because the line had none.
    EXPECT_EQ(info, QStringLiteral("INSERITO prezzo di TRINCIATURA Vecchio € 0"));
    EXPECT_EQ(reruns, 1);
}

TEST_F(PriceEditTest, ALineWithPriceZeroAsksToInsertButReplacesTheRow) {
    // The list already holds a row, but with price zero. The line shows the same zero, so from the
    // user's side it looks unpriced.
    price("HA", "0");
    ConteggioRiga r = linea();
    r.prezzo = Decimal();
    prompter->texts = {QStringLiteral("12,5")};
    prompter->answers = {true};
    QString info;
    ASSERT_TRUE(modificaPrezzo(r, {}, &info));
    // The wording follows the line's price: zero asks to insert, although what happens underneath
    // is an update.
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Vuoi INSERIRE nel Listino ?")));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Decimal::fromVariant(row().value("PREZZO")), Decimal::fromString(QStringLiteral("12.5")));
    // The old date survives, which shows that the row was changed in place and not deleted and
    // written anew.
    EXPECT_EQ(row().value("DATA").toDate(), QDate(2023, 1, 10));
    EXPECT_TRUE(info.startsWith(QStringLiteral("MODIFICATO prezzo di TRINCIATURA")));
}

// The price list keeps cents: a price typed with more decimals is asked and
// stored as the cents the list holds, rounded half away from zero (never
// through a binary figure, which would store 1,005 as 1,00).
TEST_F(PriceEditTest, APriceWithMoreDecimalsIsStoredInCents) {
    // The three cases change this one row in turn.
    price("HA", "80");
    // typed is the user's text, asked is the price as the question shows it, with a comma, and
    // stored is the value read back. 1,005 must become 1.01, so the rounding has to work on
    // decimal digits.
    const struct {
        const char* typed;
        const char* asked;
        const char* stored;
    } cases[] = {{"12,34567", "12,35", "12.35"}, {"1,005", "1,01", "1.01"}, {"10,005", "10,01", "10.01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter->texts = {QString::fromLatin1(c.typed)};
        prompter->answers = {true};
        // linea() still says 80 at each pass while the row already holds the previous case's
        // price; the edit must go by what was typed now.
        ASSERT_TRUE(modificaPrezzo(linea(), {}));
        EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("\tNuovo Prezzo a HA €\t") + QLatin1String(c.asked)));
        EXPECT_EQ(Decimal::fromVariant(row().value("PREZZO")), Decimal::fromString(QString::fromLatin1(c.stored)));
    }
}

TEST_F(PriceEditTest, RefusalsAndCancelsLeaveThePriceListAsItWas) {
    price("HA", "80");
    // typed without a value means the input box was cancelled, which differs from an entered text
    // that is not a number. An empty message means that none is expected. A typed zero changes
    // nothing, yet it still runs the counts once.
    const struct {
        const char* name;
        const char* um;
        std::optional<QString> typed;
        bool answer;
        const char* message;
        int reruns;
    } cases[] = {
        {"units differ", "UM <>", QStringLiteral("10"), true,
         "Unità di misura non corrispondente tra\r\nTerzista e Cliente\r\nLa modifica DEVE Essere gestita in\r\n"
         "FATTURAZIONE o nel Listino del CLIENTE.",
         0},
        {"input cancelled", "HA", std::nullopt, true, "Nessuna Modifica Effettuata", 0},
        {"not a number", "HA", QStringLiteral("dieci"), true, "Valore NON Valido dieci", 0},
        {"zero price", "HA", QStringLiteral("0"), true, "Nessuna Modifica Effettuata", 1},
        {"answered No", "HA", QStringLiteral("95"), false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the case answered No could see the message of the case before it and fail.
        prompter->messages.clear();
        prompter->texts = {c.typed};
        prompter->answers = {c.answer};
        ConteggioRiga r = linea();
        r.um = QString::fromLatin1(c.um);
        int reruns = 0;
        EXPECT_FALSE(modificaPrezzo(r, [&] { ++reruns; }));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(reruns, c.reruns);
        // Checked after each case, so a write is blamed on the case that made it.
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(Decimal::fromVariant(row().value("PREZZO")), Decimal(80));
    }
    // The current price is offered for a change.
    prompter->texts = {QStringLiteral("95")};
    prompter->answers = {true};
    ASSERT_TRUE(modificaPrezzo(linea(), {}));
    // A line that already has a price is asked about with MODIFICARE, in contrast to the INSERIRE
    // used for a price of zero.
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Vuoi MODIFICARE il Listino ?")));
    EXPECT_EQ(Decimal::fromVariant(row().value("PREZZO")), Decimal(95));
}

// ---- Double click and details ----

TEST_F(BillingActions, TheDoubleClickActsByColumn) {
    // Three lines that differ in one field each: hectare work of the operators, the same work by
    // the hour, and work done by contractors.
    ConteggioRiga ha = linea();
    ConteggioRiga ora = linea();
    ora.um = QStringLiteral("ORA");
    ConteggioRiga terzista = linea();
    terzista.centroDiCosto = QStringLiteral("TERZISTI");
    // The price column edits the price. "Ver" splits only the operators' hectare line and falls
    // back to the details for the other two. The selection column, an unnamed column or a missing
    // line do nothing.
    const struct {
        const char* column;
        const ConteggioRiga* line;
        DoppioClick action;
    } cases[] = {{"€", &ha, DoppioClick::Prezzo},        {"Ver", &ha, DoppioClick::Dividi},
                 {"Ver", &ora, DoppioClick::Dettagli},   {"Ver", &terzista, DoppioClick::Dettagli},
                 {"Luogo", &ha, DoppioClick::Dettagli},
                 {"Sel", &ha, DoppioClick::Nessuno},     {"", &ha, DoppioClick::Nessuno},
                 {"Importo", nullptr, DoppioClick::Nessuno}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The column name goes through UTF-8 because the euro sign does not exist in Latin-1.
        EXPECT_EQ(azioneDoppioClick(QString::fromUtf8(c.column), c.line), c.action);
    }
}

// Wants the whole text and the colour to match, so a line with the right words in the wrong colour
// does not count.
bool hasLine(const QList<RigaDettaglio>& lines, const QString& text, const QColor& colour) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const RigaDettaglio& l) { return l.testo == text && l.colore == colour; });
}

TEST_F(BillingActions, DetailsOfASplitWorkListOnlyItsOwnRows) {
    // The work split at day 5: the line of days 3 and 5.
    ConteggioRiga r = linea();
    // The ids are cut down to days 3 and 5. The details are expected to follow this list and not
    // the place, work type and period, which the other two rows share.
    r.ids = QStringLiteral("%1,%2").arg(hours[0]).arg(hours[1]);
    r.dataFineLavoro = QDate(2024, 5, 5);
    r.raggruppamento = QStringLiteral("DIVISO");
    const QList<RigaDettaglio> lines = dettagliConteggio(r);
    // Stops the test before lines[0] is read from a list that may be empty.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].testo, QStringLiteral("MURLO"));
    EXPECT_TRUE(lines[0].grassetto);
    EXPECT_TRUE(hasLine(lines, QStringLiteral("TRINCIATURA"), colori::kVerdeMare));
    EXPECT_TRUE(hasLine(lines, QStringLiteral("Murlo (Ha 2,50)"), colori::kGiallo));
    // All plots worked: the hectares agree.
    EXPECT_TRUE(hasLine(lines, QStringLiteral(" (Ha Lavorati 2,50 di 2,50 Totali)"), colori::kCiano));
    EXPECT_TRUE(hasLine(lines, QStringLiteral("TUTTI APZ"), colori::kOro));
    EXPECT_TRUE(hasLine(lines, QStringLiteral("  05/05/2024"), colori::kVerde));
    EXPECT_TRUE(hasLine(lines, QStringLiteral("  03/05/2024"), colori::kVerde));
    // Days 8 and 12 belong to the remainder of the same work, so they must not show up here.
    EXPECT_FALSE(hasLine(lines, QStringLiteral("  08/05/2024"), colori::kVerde));
    EXPECT_FALSE(hasLine(lines, QStringLiteral("  12/05/2024"), colori::kVerde));
    EXPECT_TRUE(hasLine(lines, QStringLiteral("\t- MARIO ROSSI.........\t (n.op 1 h 4:00 qta 0)"), colori::kBianco));

    ConteggioRiga vuota = r;
    // An id that matches no row gives a notice instead of an empty window. The notice depends on
    // the cost centre: a missing operator for operators' work, a missing product for treatments.
    vuota.ids = QStringLiteral("999999");
    EXPECT_TRUE(hasLine(dettagliConteggio(vuota), QStringLiteral("NESSUN OPERATORE"), colori::kArancio));
    vuota.centroDiCosto = QStringLiteral("TRATTAMENTI");
    EXPECT_TRUE(hasLine(dettagliConteggio(vuota), QStringLiteral("NESSUN PRODOTTO"), colori::kArancio));
}

// One line of each source: a treatment, a contractor's hectare work charged
// on by the own company and an item unloaded through the app, all for the
// customer; their details, the split, the price edit and the mail stay in
// the account.
TEST_F(BillingActions, EveryActionStaysInTheAccountAndEachSourceShowsItsRecords) {
    // The three lines start as copies of the operators' line. Only ids and centroDiCosto are
    // replaced, and the latter tells the details which source the ids belong to.
    ConteggioRiga trattamento = linea(), terzista = linea(), articolo = linea();
    {
        // The block ends the Writer before the TenantCheck below is created, so the preparation is
        // kept apart from the statements being checked.
        estate::Writer w(100);
        // The nested insert runs first and supplies the id of the treatment type. Quantity 2.50
        // and total 30.00 give the unit price of 12,00 expected in the product line.
        trattamento.ids = QString::number(w.insert(
            QStringLiteral("TRATTAMENTI"),
            {{"DATA", QDate(2024, 5, 9)}, {"AZIENDA_ID", cliente}, {"AZIENDA_CHE_ESEGUE", own},
             {"TIPO_TRATTAMENTO", w.insert(QStringLiteral("TIPO_TRATTAMENTO"), {{"NOME", "PERONOSPORA"}})},
             {"TP_T_RAGGRUPPAMENTO", "TP;2024-05-09;1203;1170"}, {"FITO_FERTI", "FITO"}, {"NOME_PRODOTTO", "RAMEOK"},
             {"QTA_TOT", "2.50"}, {"PREZZO_TOTALE", "30.00"}, {"NOME_OPERATORE", "MARIO ROSSI"},
             {"NOME_LUOGHI", "MURLO"}, {"LUOGHI_IDS", QString::number(place)}}));
        trattamento.centroDiCosto = QStringLiteral("TRATTAMENTI");
        const qint64 contoterzi = el::company(w, QStringLiteral("T1"), QStringLiteral("Contoterzi Val d'Arbia"),
                                              QStringLiteral("VAL D'ARBIA"), {{"TIPO_AZIENDA", "TERZISTA"}});
        // Work done by the contractor T1 for the customer and charged to the own company, 1.5
        // hectares at 60, hence the cost of 90,00 expected below.
        workforce::ContractorWorkRow cw;
        cw.hourly = false;
        cw.aziendaCheEsegue = contoterzi;
        cw.azienda = cliente;
        cw.aziendaDaAddebitare = own;
        cw.tipoLavo = int(trinciatura);
        cw.data = cw.dataInizio = cw.dataFine = QDate(2024, 5, 10);
        cw.um = QStringLiteral("HA");
        cw.quantita = Decimal::fromString(QStringLiteral("1.5"));
        cw.costo = Decimal(60);
        cw.luoghi = {place};
        // Only the first of the two plots, so the details must say 1,50 hectares worked out of
        // 2,50.
        cw.appezzamenti = {plots[0]};
        terzista.ids = QString::number(estate::workforce::contractorWork(w, cw));
        terzista.centroDiCosto = QStringLiteral("TERZISTI");
        const qint64 legacci = estate::accounting::item(w, QStringLiteral("LEG"), QStringLiteral("LEGACCI"),
                                                        {{"PREZZO", "0.50"}});
        const qint64 user = reg::appUser(w, QStringLiteral("ROSSI"), QStringLiteral("rossi@lecrete.example"));
        // The event below records an app user, not an operator. This link is what lets the details
        // print the operator's name.
        w.update(QStringLiteral("OPERATORI"), {{"ID_UTENTE_ACC_APP", user}}, QStringLiteral("ID"), person);
        // Happens on the last day of the period, at 17:00; its quantity of 40 is the figure
        // expected at the end of the item's line.
        articolo.ids = QString::number(estate::monitoring::event(
            w, QDateTime(QDate(2024, 5, 31), QTime(17, 0)), 1, user,
            {{"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", legacci}, {"LUOGO", place}, {"QUANTITA", "40"}}));
        articolo.centroDiCosto = QStringLiteral("ARTICOLI");
    }
    // Created once the rows exist. From here to the end, the statements run by the actions are
    // examined for their account.
    TenantCheck check;
    // Looks for part of a text and ignores the colour, since these checks concern the figures and
    // not the looks of the window.
    const auto has = [](const QList<RigaDettaglio>& lines, const QString& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const RigaDettaglio& l) { return l.testo.contains(part); });
    };
    const QList<RigaDettaglio> t = dettagliConteggio(trattamento);
    EXPECT_TRUE(has(t, QStringLiteral("TRATTAMENTO : \tPERONOSPORA 09/05"))) << t.size();
    EXPECT_TRUE(has(t, QStringLiteral("FITO\tRAMEOK.........\t\t..2,50\t.12,00\t...30,00")));
    const QList<RigaDettaglio> c = dettagliConteggio(terzista);
    EXPECT_TRUE(has(c, QStringLiteral("Murlo (Ha 2,50) - Costo Terzista € 90,00")));
    // No price list row exists at this point, so the work has no price for the customer. The price
    // edit further down must stay after this check.
    EXPECT_TRUE(has(c, QStringLiteral("   UM Conteggio al Cliente   = LISTINO NON VALORIZZATO")));
    EXPECT_TRUE(has(c, QStringLiteral("   (Ha Lavorati 1,50 di 2,50 Totali)")));
    const QList<RigaDettaglio> a = dettagliConteggio(articolo);
    EXPECT_TRUE(has(a, QStringLiteral("31/05\tLEGACCI.......\t\tMARIO ROSSI...\t\t....40")));

    // Ticks every day it is offered, so each working day becomes a work of its own.
    setSceltaDate([](const QString&, const QList<QDate>& days, QWidget*) { return days; });
    prompter->answers = {true};
    EXPECT_TRUE(updateLavorazioni(filtri(), linea(), {}));
    prompter->texts = {QStringLiteral("75")};
    prompter->answers = {true};
    // The line says 80 although the list holds no row. The edit has to cope with that, and its
    // statements are examined like the others.
    EXPECT_TRUE(modificaPrezzo(linea(), {}));
    AccountingWindowState state;
    // Both hooks do nothing, so no window opens. The mail action is called for the statements it
    // runs, and its result is not checked.
    setModuloMail([](const MailRiepilogo&, QWidget*) {});
    setPassoStampa([](QMenu*, const QPoint&) {});
    DatiMailRiepilogo m;
    m.aziendaChe = own;
    m.aziendaDove = cliente;
    m.righe = 1;
    imgMailROMouseUp(m, state, nullptr, Qt::LeftButton, QPoint());
    // Guards the next check: with no statement seen, an empty list of findings would prove
    // nothing.
    EXPECT_GT(check.statements(), 0);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// The details window of an operators' line with notes and equipment, at
// the size the tab gives it, written when ORV_CONTRACTORS_SCREENSHOTS names
// a folder.
TEST_F(BillingActions, DetailsWindowScreenshot) {
    // The folder is given through the environment, so an ordinary run writes no files and the test
    // is reported as skipped.
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    {
        estate::Writer w(100);
        const qint64 trattore = reg::machine(w, own, QStringLiteral("TR1"), QStringLiteral("TRATTORE FIAT 80"),
                                             QStringLiteral("TRATTRICE"));
        const qint64 trincia = reg::machine(w, own, QStringLiteral("TS1"), QStringLiteral("TRINCIA MASCHIO"),
                                            QStringLiteral("ATTREZZATURA"));
        // Gives both machines to the four existing rows, as a comma-separated list. The row added
        // afterwards is not touched and stays without equipment.
        DBData::instance().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET ATR_IDS = :A WHERE ACCOUNT = 100"),
                                 {{QStringLiteral("A"), QStringLiteral("%1,%2").arg(trattore).arg(trincia)}});
        const qint64 second = reg::person(w, own, QStringLiteral("BIANCHI"), QStringLiteral("LUCA"),
                                          QStringLiteral("DIPENDENTE"));
        // Appending to hours is enough to bring this row into linea(). It adds a second operator
        // on 12 May, with one plot only and a note of two lines, to show how the window lays such
        // cases out.
        hours << estate::workforce::hours(
            w, own, second, QDate(2024, 5, 12), trinciatura,
            {{"AZIENDA", cliente}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(place)}, {"APPEZZAMENTI", 1},
             {"APPEZZAMENTI_IDS", QString::number(plots[0])}, {"ORE_GIORNO_ALL_TOT_S", "3:30"}, {"OPERATORI", 1},
             {"NOTE", "Bordi del filare\nda ripassare"}});
    }
    const QList<RigaDettaglio> lines = dettagliConteggio(linea());
    std::unique_ptr<InfoDialog> d = finestraDettagli(lines, QRect(120, 140, 450, 560));
    d->show();
    // Lets the pending layout and paint events run, so the picture is taken of a finished window.
    QApplication::processEvents();
    // Saving a picture does not create missing folders, so the path is made first.
    QDir().mkpath(out);
    ASSERT_TRUE(d->grab().save(out + QStringLiteral("/contractors-billing-details.png")));
    d->close();
}

// ---- Summary mail ----

class SummaryMailTest : public BillingActions {
protected:
    // The base part goes first, since it prepares the installation and the prompter. Then comes a
    // menu with the object names the mail action looks for, and a mail form hook that stores the
    // mail instead of opening a window.
    void SetUp() override {
        BillingActions::SetUp();
        menu = std::make_unique<QMenu>();
        for (const char* n : {"miTitoloStampaTER", "miSaldoAziendeTER", "miLavorazioniPerDataeDipTER"})
            menu->addAction(QString::fromLatin1(n))->setObjectName(QString::fromLatin1(n));
        // The leading blanks are part of the title. The action replaces this text while a print is
        // being chosen and must put it back exactly.
        menu->findChild<QAction*>(QStringLiteral("miTitoloStampaTER"))
            ->setText(QStringLiteral("                           RIEPILOGO LAVORAZIONI"));
        setModuloMail([this](const MailRiepilogo& m, QWidget*) { sent << m; });
    }
    // Takes down its own menu first; the base then clears the print and mail hooks, which capture
    // this fixture.
    void TearDown() override {
        menu.reset();
        BillingActions::TearDown();
    }
    // Input that passes all the checks of the mail action; the refusal cases start from it and
    // spoil one or more fields.
    DatiMailRiepilogo dati() const {
        DatiMailRiepilogo d;
        d.aziendaChe = own;
        d.aziendaDove = cliente;
        // Also part of the attachment's file name, so the print step has to write under the same
        // name.
        d.nomeAzDove = QStringLiteral("POGGIO BASSO");
        d.righe = 3;
        d.daData = QDate(2024, 5, 1);
        d.aData = QDate(2024, 5, 31);
        return d;
    }
    // The print step of a test: writes the attachment when write is set,
    // and checks that the menu is in file mode meanwhile.
    void printStep(bool write) {
        // Called by the mail action while the menu is switched to file output. The checks inside
        // run at that moment, because the menu's texts and visibility are back to normal once the
        // action returns.
        setPassoStampa([this, write](QMenu* m, const QPoint& pos) {
            EXPECT_EQ(m, menu.get());
            // The same shift as for the invoicing popup: a click at (600, 500) opens at (350,
            // 400).
            EXPECT_EQ(pos, QPoint(350, 400));
            EXPECT_EQ(state.stampaOFileTER, QStringLiteral("FILE"));
            EXPECT_EQ(action("miTitoloStampaTER")->text(), QStringLiteral("SELEZIONA LA STAMPA CHE VUOI ALLEGARE"));
            EXPECT_FALSE(action("miSaldoAziendeTER")->isVisible());
            ++prints;
            if (write) {
                // Uses the program's own function for the path, so the file lands where the mail
                // action looks for it afterwards.
                QFile f(allegatoRiepilogo(QStringLiteral("POGGIO BASSO")));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("%PDF-1.4 riepilogo");
            }
        });
    }
    QAction* action(const char* name) const { return menu->findChild<QAction*>(QString::fromLatin1(name)); }
    // The menu is shared with normal printing. If file mode or the hidden items stayed behind, the
    // next print would go wrong, so this is checked after a sent mail, a missing file and the
    // refusals alike.
    void expectMenuRestored() const {
        EXPECT_EQ(state.stampaOFileTER, QStringLiteral("STAMPA"));
        EXPECT_EQ(action("miTitoloStampaTER")->text(), QStringLiteral("                           RIEPILOGO LAVORAZIONI"));
        EXPECT_TRUE(action("miSaldoAziendeTER")->isVisible());
        EXPECT_TRUE(action("miLavorazioniPerDataeDipTER")->isVisible());
    }
    // Every mail test clicks with the left button at the same point, which the print step relies
    // on for its position check.
    bool mail(const DatiMailRiepilogo& d) {
        return imgMailROMouseUp(d, state, menu.get(), Qt::LeftButton, QPoint(600, 500));
    }

    // One object shared by the mail action, which switches the output mode, and the print step,
    // which reads it during the call.
    AccountingWindowState state;
    std::unique_ptr<QMenu> menu;
    QList<MailRiepilogo> sent;
    int prints = 0;
};

TEST_F(SummaryMailTest, TheChosenPrintWritesTheAttachmentBeforeTheMailFormOpens) {
    printStep(true);
    ASSERT_TRUE(mail(dati()));
    ASSERT_EQ(sent.size(), 1);
    const MailRiepilogo& m = sent[0];
    // The sender and the recipient come from the records of the two companies; the input carries
    // only their ids.
    EXPECT_EQ(m.mittente, QStringLiteral("ufficio@lecrete.example"));
    EXPECT_EQ(m.destinatario, QStringLiteral("amministrazione@poggio.example"));
    // Dates are written with dots and the supplier appears under its short name, here and in the
    // body.
    EXPECT_EQ(m.oggetto,
              QStringLiteral("Lavorazioni per Vs Conto  da Data 01.05.2024  a Data  31.05.2024  Fornitore LE CRETE"));
    EXPECT_EQ(m.corpo, QStringLiteral("In allegato troverete il Riepilogo delle  \r\n\r\nLavorazioni Effettuate per Vs "
                                      "Conto. \r\n\r\n  da Data 01.05.2024\r\n  a Data  31.05.2024\r\n\r\n  Fornitore "
                                      "LE CRETE\r\n\r\nCordiali Saluti"));
    // The name carries the account as well as the customer, so equal customer names in two
    // accounts do not share a file.
    EXPECT_EQ(QFileInfo(m.allegato).fileName(), QStringLiteral("(100_POGGIO BASSO) - Riepilogo Lavori.pdf"));
    EXPECT_TRUE(QFile::exists(m.allegato));
    expectMenuRestored();
}

TEST_F(SummaryMailTest, AnOldAttachmentIsRemovedSoAPrintThatWritesNothingSendsNoMail) {
    {
        // Leaves a file from an earlier run at the very path the action checks. If it were not
        // removed before printing, its mere presence would let an outdated summary go out.
        QFile old(allegatoRiepilogo(QStringLiteral("POGGIO BASSO")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 vecchio");
    }
    printStep(false);   // a print that only previews
    EXPECT_FALSE(mail(dati()));
    // The print step was reached, so the refusal comes from the missing file and not from an
    // earlier check.
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non trovo NESSUN file Allegato"));
    expectMenuRestored();
}

TEST_F(SummaryMailTest, ACompanyWithoutCustomerRecordLeavesTheRecipientEmpty) {
    printStep(true);
    DatiMailRiepilogo d = dati();
    // Only the id changes, so the attachment is still found under the usual name and the recipient
    // is the one thing that differs.
    d.aziendaDove = senzaAnagrafica;
    d.nomeAzDove = QStringLiteral("POGGIO BASSO");   // the file name the print step writes
    ASSERT_TRUE(mail(d));
    ASSERT_EQ(sent.size(), 1);
    // An unknown recipient does not stop the mail: the form opens with the field blank and the
    // sender filled in.
    EXPECT_TRUE(sent[0].destinatario.isEmpty());
    EXPECT_EQ(sent[0].mittente, QStringLiteral("ufficio@lecrete.example"));
}

TEST_F(SummaryMailTest, RefusalsOpenNeitherThePrintMenuNorTheMail) {
    // Installed so that a case wrongly let through would be counted in prints and would find an
    // attachment to send.
    printStep(true);
    // Missing data is gathered into one message with a line for each reason, so the last case
    // shows three at once. Multi-company mode has a message of its own.
    const struct {
        const char* name;
        std::function<void(DatiMailRiepilogo&)> change;
        const char* message;
    } cases[] = {
        {"multi company", [](DatiMailRiepilogo& d) { d.multiAz = true; },
         "Operazione NON disponibile in modalità MULTIAZIENDA."},
        {"no invoicing company", [](DatiMailRiepilogo& d) { d.aziendaChe.reset(); },
         "Invio Impossibile :\r\n\r\n- Devi scegliere l'Azienda che FATTURA\r\n"},
        {"nothing at all",
         [](DatiMailRiepilogo& d) {
             d.aziendaChe.reset();
             d.aziendaDove.reset();
             d.righe = 0;
         },
         "Invio Impossibile :\r\n\r\n- Devi scegliere l'Azienda che FATTURA\r\n- Devi scegliere a chi FATTURARE\r\n"
         "- Nessun Lavoro Effettuato nel Periodo\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DatiMailRiepilogo d = dati();
        c.change(d);
        EXPECT_FALSE(mail(d));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(c.message));
    }
    // Checked after the loop, so the totals cover all the cases together.
    EXPECT_EQ(prints, 0);
    EXPECT_TRUE(sent.isEmpty());
    expectMenuRestored();
}

} // namespace

} } // namespace ORV_FILE_NS
