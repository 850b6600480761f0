// The imports of app clock events on an app fixture: operator hours (rows,
// money, marks, the second run, today's events, cancelled events, an app
// user without operator, a failing insert, a failing run) and contractor
// work (the hourly price, a place without plots, two teams at one place,
// another account's events).
#include "WorkforceFixture.h"

#include "AppPeer.h"
#include "base/Installation.h"
#include "data/Db.h"
#include "data/RowConflict.h"
#include "events/Events.h"
#include "notebook/NotebookHelpers.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include "workforce/records/WorkWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <QSqlQuery>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::clock;

namespace {

// Runs the imports that turn app clock events, 900 for an entry and 901 for an exit, into rows of
// operator hours or contractor work. A test stores events with clock(), queues the answer to the
// import's question in the prompter, runs the import and reads the tables back with hoursRow,
// marked or count. The answer is queued anew before a further run. An event counts as imported
// once its DATA_LAVORAZIONE holds the day of the run, and later runs then leave it out; by that
// mark the tests tell a handled event from one still waiting.
constexpr qint64 kMarioApp = 7001, kOrphanApp = 7002, kBianchiApp = 7101, kOtherApp = 7201;
// Two days before the fixture's today, so its events can be imported; those of today itself are
// left for a later run.
const QDate kMonday(2024, 5, 13);

// Holds one app user with an operator, one without and one of a contractor company, all in account
// 100. The requests it builds leave company and people open, so a test that needs a narrower or
// wider run changes a copy.
class ClockImportTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        appUser(kMarioApp, "OPERATORE", LandEstate::kRossi);
        appUser(kOrphanApp, "OPERATORE", LandEstate::kRossi);
        appUser(kBianchiApp, "AZIENDA", LandEstate::kBianchi);
        // kMarioApp belongs to this operator, 2104, and not to kMario, so rows imported for that
        // user carry 2104. VEN gives him 6:30 of work on Fridays, which sets the length of a
        // Friday absence. No operator holds kOrphanApp.
        operatore(2104, "BIANCO", "Piero",
                  {{"ID_UTENTE_ACC_APP", kMarioApp}, {"VEN", QTime(6, 30)}, {"COSTO_ORA", "10.00"},
                   {"RETRIBUZIONE_ORA", "9.00"}});
        // Contractor events are matched through the company that holds the app user, so Bianchi
        // needs this link before its events can become work.
        MDBData().write(DbRole::Main,
                        "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                        {{"U", kBianchiApp}, {"ID", LandEstate::kBianchi}});
    }
    static void appUser(qint64 id, const char* kind, qint64 company) {
        insertRow("UTENTE", {{"ID", id}, {"EMAIL", QStringLiteral("u%1@example.org").arg(id)},
                             {"NOME", QStringLiteral("Utente %1").arg(id)}, {"AZIENDA", company},
                             {"TIPO_UTENTE", kind}});
    }
    // Stores one app event and returns its id. Work type 100 is used unless `more` names another,
    // whereas LUOGO is set from `place` in any case, so a LUOGO given in `more` is overwritten.
    qint64 clock(int type, qint64 user, const QDateTime& when, qint64 place = LandEstate::kColle,
                 QVariantMap more = {}, int account = 100) {
        more.insert("TIPO_LAVORAZIONE", more.value("TIPO_LAVORAZIONE", 100));
        more.insert("LUOGO", place);
        return AppPeer(account).event(type, user, when, more);
    }
    static QDateTime at(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }
    // A row of Mario's stored before the run on Monday, with these times,
    // and the import rounding to quarter hours.
    static void storedMondayRow(const QTime& in, const QTime& out) {
        // The row names no place, and the import still recognises a pair clocked at Colle as its
        // duplicate, so the place takes no part in that comparison. The rounding options are set
        // after the row is stored and concern the import that follows.
        orv::workforce::HoursRow stored;
        stored.aziendaCheEsegue = stored.azienda = LandEstate::kRossi;
        stored.operatore = 2104;
        stored.data = kMonday;
        stored.oraIn = in;
        stored.oraOut = out;
        stored.tipoLavo = 100;
        stored.raggruppamento = QStringLiteral("L000001");
        orv::workforce::insertHours(stored);
        Option(opt::MinTolleranzaENT).set(15);
        Option(opt::MinTolleranzaUSC).set(15);
    }
    // The period runs from 6 May to today; the zeros and empty fields leave company and operator
    // open. The request is filled by position, so moving a field in the struct would shift these
    // values.
    OperatorImportRequest all() const { return {kMonday.addDays(-7), LandEstate::today(), 0, {}, false, 0, {}}; }
    ContractorImportRequest allContractors() const { return {kMonday.addDays(-7), LandEstate::today(), 0, {}}; }
    // Gives 1 when the event bears the mark of a run made today and 0 otherwise. The mark is the
    // day of the run: Monday's events are marked with 15 May.
    qint64 marked(qint64 id) const {
        return count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE = :D",
                     {{"ID", id}, {"D", LandEstate::today()}});
    }
    // Takes the first match by day and entry time. Without a match the map is empty and its values
    // read as null times, zeros and empty texts. The condition goes into the SQL as it stands, so
    // callers write the quotes themselves.
    QVariantMap hoursRow(const QString& where = "1 = 1") const {
        QSqlQuery q = MDBData().read(DbRole::MainAux, "SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND " + where +
                                                          " ORDER BY DATA, ORA_IN");
        return q.next() ? DBData::rowOf(q) : QVariantMap();
    }
};

// Rounding to 15 minutes stores 7:58 and 12:03 as 8:00 and 12:00, while ORA_IN3 and ORA_OUT3 keep
// the clocked times. Money follows the rounded 4 hours: 4 x 10 = 40.00 and 4 x 9 = 36.00. Today's
// entry and the cancelled one are neither counted nor marked, so the message speaks of 2 events
// although the user has 4. Of the two notes the exit's is stored.
TEST_F(ClockImportTest, OperatorRunWritesRoundedRowsWithMoneyAndMarksTheEvents) {
    Option(opt::MinTolleranzaENT).set(15);
    Option(opt::MinTolleranzaUSC).set(15);
    const qint64 in = clock(900, kMarioApp, at(kMonday, 7, 58), LandEstate::kColle, {{"NOTE", "inizio"}});
    const qint64 out = clock(901, kMarioApp, at(kMonday, 12, 3), LandEstate::kColle, {{"NOTE", "fine"}});
    const qint64 todays = clock(900, kMarioApp, at(LandEstate::today(), 7, 0));
    const qint64 cancelled = clock(900, kMarioApp, at(kMonday, 14, 0), LandEstate::kColle,
                                   {{"DATA_ELIMINAZIONE", at(kMonday, 15, 0)}});
    prompter->answers = {true};
    ImportOutcome o;
    QList<int> seen;
    underTenantCheck([&] { o = importOperatorHours(all(), [&](int done, int) { seen << done; }); });
    EXPECT_EQ(prompter->lastMessage(), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");
    EXPECT_EQ(o.written, 1);
    // Progress counts events, not rows: one row is written and the last call says 2.
    EXPECT_EQ(seen.last(), 2);
    const QVariantMap r = hoursRow();
    EXPECT_EQ(r["ORA_IN"].toTime(), QTime(8, 0));
    EXPECT_EQ(r["ORA_OUT"].toTime(), QTime(12, 0));
    EXPECT_EQ(r["ORA_IN3"].toTime(), QTime(7, 58));
    EXPECT_EQ(r["ORA_OUT3"].toTime(), QTime(12, 3));
    EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(4, 0));
    EXPECT_EQ(r["TIPO_EU"].toString(), "EAP|UAP");
    EXPECT_EQ(r["OPERATORE"].toInt(), 2104);
    EXPECT_EQ(r["AZIENDA_CHE_ESEGUE"].toInt(), LandEstate::kRossi);
    EXPECT_EQ(r["AZIENDA"].toInt(), LandEstate::kRossi);   // the place's first farm
    EXPECT_EQ(Decimal::fromVariant(r["COSTO_GG"]).toString(2), "40.00");
    EXPECT_EQ(Decimal::fromVariant(r["RETRIBUZIONE_GG"]).toString(2), "36.00");
    // The group code ends with the place, 1201 for Colle, and the year and month of the work.
    EXPECT_EQ(r["LAVO_RAGGRUPPAMENTO"].toString(), "1101.1201.24.05");
    EXPECT_EQ(r["NOME_LUOGHI"].toString(), "Colle");
    // The events name no plots, so the row takes those of the place together with their farms.
    EXPECT_EQ(r["PODERI_IDS"].toString(), "1301,1303");
    EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString(), "1401,1402,1405");
    EXPECT_EQ(r["DA_APP"].toString(), "TRUE");
    EXPECT_EQ(r["NOTE"].toString(), "fine");
    EXPECT_EQ(marked(in) + marked(out), 2);
    EXPECT_EQ(marked(todays), 0);
    EXPECT_EQ(marked(cancelled), 0);

    // A second run finds nothing.
    prompter->answers = {true};
    importOperatorHours(all());
    EXPECT_EQ(prompter->lastMessage(), "Importazione ORE OPERATORI completata\r\nGestite 0 Entrate/Uscite.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 1);
}

// The persons come from the entry, as the exit names none: 8:00 to 16:30 is 8:30, three times that
// is 25:30, and 25.5 hours at 10 cost 255.00. Plots named by the events narrow the row to those
// plots and their farm. An absence ignores its clocked 9:12 and 10:00: it starts at 8:00 and lasts
// the operator's hours of that weekday, 6:30 on a Friday, so it ends at 14:30, and ORA_IN3 stays
// null.
TEST_F(ClockImportTest, OperatorRowsOfPlotsPersonsAndAbsences) {
    // Plots listed by the app, three persons; an absence on a Friday.
    clock(900, kMarioApp, at(kMonday, 8, 0), LandEstate::kColle,
          {{"APPEZZAMENTI_IDS", "1401,1402"}, {"MOLTIPLICATORE", 3}});
    clock(901, kMarioApp, at(kMonday, 16, 30), LandEstate::kColle, {{"APPEZZAMENTI_IDS", "1401,1402"}});
    const QDate friday = kMonday.addDays(-3);
    clock(900, kMarioApp, at(friday, 9, 12), LandEstate::kColle, {{"TIPO_LAVORAZIONE", 951}});
    clock(901, kMarioApp, at(friday, 10, 0), LandEstate::kColle, {{"TIPO_LAVORAZIONE", 951}});
    prompter->answers = {true};
    importOperatorHours(all());
    const QVariantMap a = hoursRow("TIPOLAVO = 951");
    EXPECT_EQ(a["ORA_IN"].toTime(), QTime(8, 0));
    EXPECT_EQ(a["ORA_OUT"].toTime(), QTime(14, 30));
    EXPECT_TRUE(a["ORA_IN3"].isNull());
    const QVariantMap p = hoursRow("TIPOLAVO = 100");
    EXPECT_EQ(p["OPERATORI"].toInt(), 3);
    EXPECT_EQ(p["ORE_GIORNO_ALL_TOT_S"].toString(), "25:30");
    EXPECT_EQ(p["NOME_LUOGHI"].toString(), "Colle (Vigna Alta,Vigna Bas)");   // the plots' names cut at 20
    EXPECT_EQ(p["PODERI_IDS"].toString(), "1301");
    EXPECT_EQ(p["APPEZZAMENTI_IDS"].toString(), "1401,1402");
    EXPECT_EQ(Decimal::fromVariant(p["COSTO_GG_ALL_TOT"]).toString(2), "255.00");
}

// Times are compared after rounding, or after an absence has received its fixed hours, and rows
// written earlier in the same run count too. Tuesday's second absence is therefore a duplicate
// although it was clocked at another place. Two rows remain, the stored one and the first absence.
// A duplicate's events are marked all the same, or they would come up again at the next run.
TEST_F(ClockImportTest, APairStoredAlreadyIsComparedAsItWillBeStored) {
    // A row of the same operator, performing company and day with the times
    // the pair rounds to.
    storedMondayRow(QTime(8, 0), QTime(12, 0));
    const qint64 in = clock(900, kMarioApp, at(kMonday, 7, 58));
    clock(901, kMarioApp, at(kMonday, 12, 3));
    // Two absence pairs of one day both become 08:00-16:00: the second is a
    // duplicate of the row the run has just written.
    const QDate tuesday = kMonday.addDays(1);
    clock(900, kMarioApp, at(tuesday, 9, 0), LandEstate::kColle, {{"TIPO_LAVORAZIONE", 951}});
    clock(901, kMarioApp, at(tuesday, 10, 0), LandEstate::kColle, {{"TIPO_LAVORAZIONE", 951}});
    clock(900, kMarioApp, at(tuesday, 11, 0), LandEstate::kValle, {{"TIPO_LAVORAZIONE", 951}});
    clock(901, kMarioApp, at(tuesday, 12, 0), LandEstate::kValle, {{"TIPO_LAVORAZIONE", 951}});
    prompter->answers = {true};
    const ImportOutcome o = importOperatorHours(all());
    EXPECT_EQ(o.duplicates, 2);
    EXPECT_EQ(o.written, 1);
    EXPECT_EQ(marked(in), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 2);
}

// The clocked seconds count: in the rounding to the nearest step and in the
// time of a pair that is not rounded.
TEST_F(ClockImportTest, ClockedSecondsCountInRoundingAndInUnroundedTimes) {
    const QDate tuesday = kMonday.addDays(1);
    struct Case {
        const char* name;
        QDate day;
        int step;
        QTime in, out;
        QTime wantIn, wantOut, wantDay;
        const char* wantCost;
    };
    // The middle between 8:00 and 8:15 is 8:07:30, so 8:07:40 goes up, and 8:15 to 12:00 is 3:45,
    // at 10 an hour 37.50; without its seconds 8:07 would go down. With step 0 the day is 12:00:10
    // less 8:00:50, 3:59:20, but the cost counts whole minutes: 3:59 is 3.9833 hours, hence 39.83
    // where the seconds would make it 39.89.
    const Case cases[] = {
        {"nearest, 08:07:40 goes up", kMonday, 15, QTime(8, 7, 40), QTime(12, 0), QTime(8, 15), QTime(12, 0),
         QTime(3, 45), "37.50"},
        {"no rounding keeps the seconds", tuesday, 0, QTime(8, 0, 50), QTime(12, 0, 10), QTime(8, 0, 50),
         QTime(12, 0, 10), QTime(3, 59, 20), "39.83"},
    };
    Option(opt::ArrotondaAlPiuVicinoIN_OUT).set(QStringLiteral("SI"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Option(opt::MinTolleranzaENT).set(c.step);
        Option(opt::MinTolleranzaUSC).set(c.step);
        clock(900, kMarioApp, QDateTime(c.day, c.in));
        clock(901, kMarioApp, QDateTime(c.day, c.out));
        prompter->answers = {true};
        importOperatorHours(all());
        // The cases lie on different days, so this query finds the row of the current case alone.
        const QVariantMap r = hoursRow(QStringLiteral("DATA = '%1'").arg(c.day.toString("yyyy-MM-dd")));
        EXPECT_EQ(r["ORA_IN"].toTime(), c.wantIn);
        EXPECT_EQ(r["ORA_OUT"].toTime(), c.wantOut);
        EXPECT_EQ(r["ORA_IN3"].toTime(), c.in);
        EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), c.wantDay);
        EXPECT_EQ(Decimal::fromVariant(r["COSTO_GG"]).toString(2), c.wantCost);
    }
}

// A pair whose clocked entry and exit are those of a row stored before the
// run is not written again, though rounding would store other times.
TEST_F(ClockImportTest, APairWithTheClockedTimesOfAStoredRowIsNotWrittenAgain) {
    // Rounded, the new pair becomes 8:00 to 12:00 and differs from the stored 7:58 to 12:03. The
    // import still finds the duplicate because it compares the clocked times as well, and it marks
    // the event so that it does not return.
    storedMondayRow(QTime(7, 58), QTime(12, 3));
    const qint64 in = clock(900, kMarioApp, at(kMonday, 7, 58));
    clock(901, kMarioApp, at(kMonday, 12, 3));
    prompter->answers = {true};
    const ImportOutcome o = importOperatorHours(all());
    EXPECT_EQ(o.duplicates, 1);
    EXPECT_EQ(o.written, 0);
    EXPECT_EQ(marked(in), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 1);
}

// For the accounts of this setting an exit with no entry before it becomes a row of its own. The
// default takes in 1000 and 1003 and leaves out 100. Once 100 is set, the 12:00 exit gives a row
// typed UAP|XXX, with XXX for the end that is lacking, and the events of 13:00 and 17:00 are
// joined as usual. The lone exit's row sorts first, so hoursRow finds it without a condition.
TEST_F(ClockImportTest, TheAccountsOfTheSettingWriteAnOpeningExitAtOnce) {
    EXPECT_TRUE(immediateExitAccount(1000));
    EXPECT_TRUE(immediateExitAccount(1003));
    EXPECT_FALSE(immediateExitAccount(100));
    Installation::current().setValue(kImmediateExitSetting, "100");
    clock(901, kMarioApp, at(kMonday, 12, 0));
    clock(900, kMarioApp, at(kMonday, 13, 0));
    clock(901, kMarioApp, at(kMonday, 17, 0));
    prompter->answers = {true};
    importOperatorHours(all());
    EXPECT_EQ(hoursRow()["TIPO_EU"].toString(), "UAP|XXX");
    EXPECT_EQ(hoursRow("ORA_IN = '13:00'")["TIPO_EU"].toString(), "EAP|UAP");
    // Puts the default back so that the changed setting does not outlast the test.
    Installation::current().setValue(kImmediateExitSetting, kImmediateExitDefault);
}

// Six events make four candidate rows and three fail: the pair of a user without operator, the
// lone entry whose plot list has a letter O among its digits, and the pair whose insert the
// trigger refuses. Tuesday's entry has no exit and is written all the same. A failed candidate
// costs only itself: its events stay unmarked for a later run, and the rest is committed.
TEST_F(ClockImportTest, PairsThatCannotBecomeRowsStayForTheNextRun) {
    const qint64 orphanIn = clock(900, kOrphanApp, at(kMonday, 8, 0));
    const qint64 orphanOut = clock(901, kOrphanApp, at(kMonday, 12, 0));
    const qint64 badList = clock(900, kMarioApp, at(kMonday, 7, 0), LandEstate::kColle, {{"APPEZZAMENTI_IDS", "14O1"}});
    const qint64 failing = clock(900, kMarioApp, at(kMonday, 13, 0), LandEstate::kValle, {{"NOTE", "GUASTO"}});
    const qint64 failingOut = clock(901, kMarioApp, at(kMonday, 17, 0), LandEstate::kValle, {{"NOTE", "GUASTO"}});
    const qint64 good = clock(900, kMarioApp, at(kMonday.addDays(1), 8, 0));
    // The table refuses a row with this note.
    MDBData().write(DbRole::Main,
                    "CREATE TRIGGER GT_ORE_GUASTO FOR ORE_OPERATORI ACTIVE BEFORE INSERT POSITION 0 AS "
                    "DECLARE X INTEGER; BEGIN IF (NEW.NOTE = 'GUASTO') THEN X = 1 / 0; END");
    prompter->answers = {true};
    // The rows are written one insert each, with no savepoint around them:
    // the refused insert is undone by the engine alone.
    int savepoints = 0;
    // Counts savepoints in the statements as they are sent. One per row would exceed the bound of
    // one, as more than one insert is tried.
    db::setStatementTrace([&savepoints](const QString&, const QString& sql, const QVariantMap&) {
        if (sql.startsWith(QLatin1String("SAVEPOINT")))
            ++savepoints;
    });
    const ImportOutcome o = importOperatorHours(all());
    // The trace refers to a local counter, so it has to be removed before the test returns.
    db::setStatementTrace({});
    EXPECT_LE(savepoints, 1) << "at most the run's own, never one per row";
    EXPECT_EQ(o.failed, 3);
    EXPECT_EQ(o.written, 1);
    EXPECT_EQ(prompter->lastMessage(),
              "Importazione ORE OPERATORI completata\r\nGestite 6 Entrate/Uscite.\r\n"
              "Coppie Entrata/Uscita non importate: 3 (restano da importare).");
    for (qint64 id : {orphanIn, orphanOut, badList, failing, failingOut})
        EXPECT_EQ(marked(id), 0) << id;
    EXPECT_EQ(marked(good), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND NOTE = 'GUASTO'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 1);
}

// Clock events of an impossible day (a device without its date) make no
// hours row; they stay unimported, told among the pairs left.
TEST_F(ClockImportTest, ImplausibleDaysMakeNoRow) {
    const QDate never(1, 1, 1);
    const qint64 in = clock(900, kMarioApp, at(never, 8, 0));
    const qint64 out = clock(901, kMarioApp, at(never, 12, 0));
    prompter->answers = {true};
    OperatorImportRequest r = all();
    // The period is stretched back to the events' own day. With the usual start they would fall
    // outside it, and the run would never reach the check on the day.
    r.from = never;
    const ImportOutcome o = importOperatorHours(r);
    EXPECT_EQ(o.written, 0);
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 0);
    EXPECT_EQ(marked(in), 0);
    EXPECT_EQ(marked(out), 0);
}

// The trigger breaks the marking and leaves the insert alone: it divides by zero when an update
// fills DATA_LAVORAZIONE. Rows and marks share one transaction, so the failure takes the hours row
// back too; otherwise a stored row would remain beside events that still look new. The import
// reports this through `committed` and a message and lets no exception out.
TEST_F(ClockImportTest, AFailingRunLeavesNoRowAndNoMark) {
    const qint64 in = clock(900, kMarioApp, at(kMonday, 8, 0));
    clock(901, kMarioApp, at(kMonday, 12, 0));
    MDBData().write(DbRole::Main,
                    "CREATE TRIGGER GT_EVENTO_GUASTO FOR EVENTO ACTIVE BEFORE UPDATE POSITION 0 AS "
                    "DECLARE X INTEGER; BEGIN IF (NEW.DATA_LAVORAZIONE IS NOT NULL) THEN X = 1 / 0; END");
    prompter->answers = {true};
    const ImportOutcome o = importOperatorHours(all());
    EXPECT_FALSE(o.committed);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 0);
    EXPECT_EQ(marked(in), 0);
}

// A run of more than a few hundred events marks them in one statement; an
// event that another program holds open (its event editor, say) stops it:
// the user is told in Italian to try again, and nothing is written.
TEST_F(ClockImportTest, AnEventHeldElsewhereIsToldAndNothingIsWritten) {
    QList<qint64> ids;
    // Pairs start 7 minutes apart and last 5, so none overlap, and the last ends at 17:45, still
    // on Monday. The 101 pairs give the 202 events expected as marked at the end.
    for (int k = 0; k < 101; ++k) {
        const QDateTime in = at(kMonday, 6, 0).addSecs(7 * 60 * k);
        ids << clock(900, kMarioApp, in) << clock(901, kMarioApp, in.addSecs(5 * 60));
    }
    QSqlDatabase other = db::open(QStringLiteral("clockHeld"), MDBData().params(DbRole::Main));
    ASSERT_TRUE(other.transaction());
    // The second connection changes an event and leaves its transaction open, which keeps the row
    // locked. Entries and exits alternate in ids, so ids[100] is the entry of the 51st pair, in
    // the middle of the run.
    db::exec(other, "UPDATE EVENTO SET NOTE = 'in modifica' WHERE ID = :ID", {{"ID", ids[100]}});
    prompter->answers = {true};
    const ImportOutcome o = importOperatorHours(all());
    other.rollback();
    // The handle is emptied before the connection is closed by name, because Qt wants no
    // QSqlDatabase object left on a connection that is being removed.
    other = QSqlDatabase();
    db::close(QStringLiteral("clockHeld"));
    EXPECT_FALSE(o.committed);
    EXPECT_EQ(prompter->lastMessage(), RowConflict::busyText());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NOT NULL"), 0);
    // Once the other program let it go, the same run goes through.
    prompter->answers = {true};
    EXPECT_TRUE(importOperatorHours(all()).committed) << prompter->lastMessage().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NOT NULL"), 202);
}

// A refusal returns with `started` false and leaves the event for another run. The question spells
// out the request: a company or operator left open reads as all of them, and the dates are those
// of all(), 6 to 15 May.
TEST_F(ClockImportTest, TheQuestionStopsBeforeAnythingIsWritten) {
    const qint64 in = clock(900, kMarioApp, at(kMonday, 8, 0));
    prompter->answers = {false};
    EXPECT_FALSE(importOperatorHours(all()).started);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions.last(),
              "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  \r\n\r\n"
              " DI TUTTI GLI OPERATORI  \r\n\r\n - Da data 06/05/2024\r\n - A  data 15/05/2024 ?");
    EXPECT_EQ(marked(in), 0);
}

// A plot made in the app and still waiting for its company stops only the
// runs whose events name it; the works of its place leave it out.
TEST_F(ClockImportTest, APlotWaitingForItsCompanyStopsOnlyTheEventsThatNameIt) {
    // The plot lies at Colle and has a large vine area, but its company is the id kept for plots
    // not yet assigned. If it counted among the plots of the place, its id or that company could
    // end up in the work row.
    insertRow("APPEZZAMENTO", {{"ID", 1499}, {"ACCOUNT", 100}, {"AZIENDA", orv::notebook::kAziendaDaAssegnare},
                               {"LUOGO", LandEstate::kColle}, {"PODERE", LandEstate::kPoggio}, {"CODICE", "APP1"},
                               {"NOME", "Da App"}, {"TIPO_COLTURA", LandEstate::kVite},
                               {"SUPERFICIE_VITATA", "9000.00"}, {"DATA_ATTIVAZIONE", kMonday.addYears(-1)}});
    const qint64 in = clock(900, kBianchiApp, at(kMonday, 8, 0));
    clock(901, kBianchiApp, at(kMonday, 12, 0));
    prompter->answers = {true};
    EXPECT_TRUE(importContractorHours(allContractors()).committed);
    EXPECT_EQ(marked(in), 1);
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 "SELECT APPEZZAMENTI_IDS, AZIENDA FROM LAVORAZIONI WHERE ACCOUNT = 100 "
                                 "AND LUOGHI_IDS = :P",
                                 {{"P", QString::number(LandEstate::kColle)}});
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(events::listContains(q.value(0), 1499)) << q.value(0).toString().toStdString();
    EXPECT_NE(q.value(1).toInt(), orv::notebook::kAziendaDaAssegnare);

    // By its plot, or in a list of plots, an operator's or a contractor's: the message and no question.
    const std::function<bool()> operators = [this] { return importOperatorHours(all()).started; };
    const std::function<bool()> contractors = [this] { return importContractorHours(allContractors()).started; };
    const struct {
        const char* column;
        QVariant value;
        qint64 user;
        const std::function<bool()>& run;
    } named[] = {{"APPEZZAMENTO", 1499, kMarioApp, operators},
                 {"APPEZZAMENTI_IDS", "1301,1499", kMarioApp, operators},
                 {"APPEZZAMENTI_IDS", "1301,1499", kBianchiApp, contractors}};
    int day = 1;
    for (const auto& c : named) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.column)).arg(c.user).toStdString());
        const qint64 next = clock(900, c.user, at(kMonday.addDays(-day), 8, 0), LandEstate::kColle,
                                  {{c.column, c.value}});
        // The day moves on only in this call, after its value is used, so entry and exit share a
        // day and the next case takes the day before: 12, 11 and 10 May.
        clock(901, c.user, at(kMonday.addDays(-day++), 12, 0), LandEstate::kColle, {{c.column, c.value}});
        // The questions are counted before the run because the refusal has to come before the user
        // is asked; the queued yes stays unused.
        const qsizetype asked = prompter->questions.size();
        prompter->answers = {true};
        EXPECT_FALSE(c.run());
        EXPECT_TRUE(prompter->lastMessage().contains("APPEZZAMENTI CREATI DA APP da ASSEGNARE.\r\n\r\n\t - Da App"))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(prompter->questions.size(), asked);
        EXPECT_EQ(marked(next), 0);
        // Cancels the user's events, since one that still names the plot would stop the next
        // case's run in place of that case's own events.
        MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ACCOUNT = 100 "
                                      "AND UTENTE = :U", {{"U", c.user}});
    }
}

// Two persons from 7:58 to 12:03 work 4:05 each, 8:10 together or 8.1667 hours. A list row in ORA
// sets the price, 20.00; a row in HA is passed over for the work type's 15.00, and an unknown work
// type falls back to 10.00. Totals use the exact hours: 15 x 8.1667 = 122.50, where the rounded
// quantity 8.17 would give 122.55.
TEST_F(ClockImportTest, ContractorHourlyPriceChoices) {
    struct P {
        const char* name;
        const char* listUm;   // nullptr: no list row
        int workType;
        const char* price;
        const char* total;
    };
    // The seeded work type 100 has no hourly price of 15: give it one.
    MDBData().write(DbRole::Main, "UPDATE TIPOLAVO SET PREZZO_ORA = 15 WHERE ID = 100 AND ACCOUNT = 100");
    const P cases[] = {{"no list row", nullptr, 100, "15.00", "122.50"},
                       {"list row in ORA", "ORA", 100, "20.00", "163.33"},
                       {"list row in HA", "HA", 100, "15.00", "122.50"},
                       {"unknown work type", nullptr, 4321, "10.00", "81.67"}};
    int day = 0;
    for (const P& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list so that the row of an earlier case cannot set the price of this one.
        MDBData().write(DbRole::Main, "DELETE FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100");
        // The list row is dated Monday while the work of the ORA case falls on the day before, and
        // its price still applies.
        if (c.listUm)
            insertRow("LISTINI_LAVO_CLI", {{"ID", 90 + day}, {"ACCOUNT", 100}, {"DATA", kMonday}, {"COD_AZI_CLI", "AZ1102"},
                                           {"TIPO_LAVO", c.workType}, {"UM", c.listUm}, {"PREZZO", "20.00"}});
        const QDate d = kMonday.addDays(-day++);
        clock(900, kBianchiApp, at(d, 7, 58), LandEstate::kColle,
              {{"TIPO_LAVORAZIONE", c.workType}, {"MOLTIPLICATORE", 2}});
        // The exit is sent with a null LAT, and the expected TIPO_EU ends in UMA where the
        // operator's exits above end in UAP.
        clock(901, kBianchiApp, at(d, 12, 3), LandEstate::kColle,
              {{"TIPO_LAVORAZIONE", c.workType}, {"LAT", QVariant()}});
        prompter->answers = {true};
        underTenantCheck([&] { importContractorHours(allContractors()); });
        EXPECT_EQ(prompter->lastMessage(), "Importazione ORE TERZISTI completata\r\nGestite 2 Entrate/Uscite.");
        // Here DATA_LAVORAZIONE is the day worked, whereas the column of the same name in EVENTO
        // holds the day of the import.
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     "SELECT COSTO, COSTO_TOTALE, QUANTITA, ORE_GIORNO_ALL_TOT_S, TIPO_EU, OPERATORI "
                                     "FROM LAVORAZIONI WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE = :D",
                                     {{"D", d}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(2), c.price);
        EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(2), c.total);
        EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(2), "8.17");
        EXPECT_EQ(q.value(3).toString(), "8:10");
        EXPECT_EQ(q.value(4).toString(), "EAP|UMA");
        EXPECT_EQ(q.value(5).toInt(), 2);
    }
}

// A place without plots still gives a work row, with a surface of 10000 and a row length of 3, no
// crop and zero for farm and plot. Two contractors with the same times at Colle keep a row each,
// so equal place and times alone do not make a duplicate. The message counts 6 events, two at the
// bare place and four at Colle, and so leaves out the other account's.
TEST_F(ClockImportTest, ContractorPlaceWithoutPlotsTwoTeamsAndAnotherAccount) {
    // A place of the account without farms or plots.
    insertRow("LUOGO", {{"ID", 1209}, {"ACCOUNT", 100}, {"CODICE", "LU1209"}, {"NOME", "Nuda"}, {"NOME_BREVE", "Nuda"}});
    clock(900, kBianchiApp, at(kMonday, 8, 0), 1209);
    clock(901, kBianchiApp, at(kMonday, 12, 0), 1209);
    // A second team of another contractor at Colle with the same times as the first.
    constexpr qint64 kVerdiApp = 7102;
    insertRow("AZIENDA", {{"ID", 1109}, {"ACCOUNT", 100}, {"CODICE", "AZ1109"}, {"NOME", "Verdi Servizi"},
                          {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "TERZISTA"}, {"ID_UTENTE_ACC_APP", kVerdiApp}});
    appUser(kVerdiApp, "AZIENDA", 1109);
    for (qint64 u : {kBianchiApp, kVerdiApp}) {
        clock(900, u, at(kMonday.addDays(1), 8, 0));
        clock(901, u, at(kMonday.addDays(1), 12, 0));
    }
    appUser(kOtherApp, "AZIENDA", 2101);
    // The event has the kind of user and the day of those the run takes, so it is the account that
    // has to keep it out.
    const qint64 foreign = clock(900, kOtherApp, at(kMonday, 8, 0), 2201, {}, 200);
    prompter->answers = {true};
    underTenantCheck([&] { importContractorHours(allContractors()); });
    EXPECT_EQ(prompter->lastMessage(), "Importazione ORE TERZISTI completata\r\nGestite 6 Entrate/Uscite.");
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 "SELECT SUPERFICIE, LUNGHEZZA_FILARI, TIPO_COLTURA, PODERI, APPEZZAMENTI, PODERI_IDS, "
                                 "AZIENDA, NUMERO_DOC_INTERNO FROM LAVORAZIONI WHERE ACCOUNT = 100 AND LUOGHI_IDS = '1209'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(0), "10000");
    EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(0), "3");
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toString(), "");
    EXPECT_EQ(q.value(6).toInt(), LandEstate::kBianchi);   // no plot, seat or surface: the performing company
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND LUOGHI_IDS = '1201'"), 2);
    // Asking for the event with a null mark also proves that it exists, which a zero from marked()
    // would not.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NULL", {{"ID", foreign}}), 1);
}

// Goes through the window to check that its choices reach the request. Company and operator are
// found by the id stored with the item, so the order of the lists does not matter.
TEST_F(ClockImportTest, TheHoursTabRunsTheImportWithItsCompanyOperatorAndPeriod) {
    clock(900, kMarioApp, at(kMonday, 8, 0));
    clock(901, kMarioApp, at(kMonday, 12, 0));
    orv::workforce::TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    w.cbAzienda->setCurrentIndex(w.cbAzienda->findData(LandEstate::kRossi));
    w.cbOperatore->setCurrentIndex(w.cbOperatore->findData(2104));
    w.rbAzDoveDipendente->setChecked(true);
    prompter->answers = {true};
    w.imgImportaOreAPP->click();
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions[0].contains(" - Dell'Azienda  ROSSI\r\n\r\n - Dell'Operatore  BIANCO"))
        << prompter->questions[0].toStdString();
    // The window's period is the whole of May, so the question runs to the 31st although today is
    // the 15th.
    EXPECT_TRUE(prompter->questions[0].endsWith(" - Da data 01/05/2024\r\n - A  data 31/05/2024 ?"));
    EXPECT_EQ(prompter->lastMessage(), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");
    // After the run the label keeps the last progress figures, events done and events in all.
    EXPECT_EQ(w.lbInfo->text(), "2/2");
    // The register shows the imported row at once, without "REFRESH RIEPILOGO".
    ASSERT_NE(w.registro, nullptr);
    EXPECT_EQ(w.registro->dbg1->model()->rowCount(), 1);
    // The window's contents must allow it to shrink to a screen 1366 wide.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    w.close();
}

} // namespace

} } // namespace ORV_FILE_NS
