// The clock-event list: sorting, validity, notes, the pending events' order
// and the editor on a cancelled event.
#include "HoursFixture.h"
#include "AppPeer.h"

#include "base/Decimal.h"
#include "events/Events.h"
#include "data/StoredFigure.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursTimes.h"
#include "workforce/records/WorkWriter.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include "toolkit/sql/ListHelpers.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "toolkit/sql/ListHelpers.h"
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QFocusEvent>
#include <QTest>
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QStandardItemModel>
#include "registries/RegistriesArea.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::hours;
using namespace orv::workforce;

namespace {

// ---- Clock events --------------------------------------------------------------

TEST(ClockEventSort, PersonsAndDatesSortByValue) {
    // The two rows disagree between number order and text order on the person count: 2 comes
    // before 10 as a number, after it as text.
    const QList<QVariantMap> rows{{{"MOLTIPLICATORE", 10}, {"DATA", QDate(2024, 5, 9)}, {"NOME_UTENTE", "ROSSI  MARIO"}},
                                  {{"MOLTIPLICATORE", 2}, {"DATA", QDate(2024, 5, 10)}, {"NOME_UTENTE", "NERI  ANNA"}}};
    const struct {
        // In the cases below, 11 sorts on MOLTIPLICATORE, 5 on DATA and 4 on NOME_UTENTE.
        int column;   // "N.Per", "Data", "Operatore"
        const char* first;
    } cases[] = {{11, "NERI  ANNA"}, {11, "ROSSI  MARIO"}, {5, "ROSSI  MARIO"}, {4, "NERI  ANNA"}};   // text would put 10 before 2
    // Both the sorted list and the ColumnSort live across the cases, so the order of the table
    // matters: the second 11 is a repeated click on that column and expects 10 persons, ROSSI, on
    // top. Moved after another column it would be a first click again.
    QList<QVariantMap> sorted = rows;
    ColumnSort sort;
    for (const auto& c : cases) {
        sort.click(c.column);   // the first click ascending, a second on the same column descending
        const int col = c.column;
        sort.apply(sorted, [col](const QVariantMap& r) { return clockEventSortKey(r, col); });
        EXPECT_EQ(sorted.first().value("NOME_UTENTE").toString(), QLatin1String(c.first)) << c.column;
    }
}


// Fixture for the clock-event tests: it links the operator Mario to an app user, because events
// are stored under the app user's ID and not under the operator's. Its helpers place events on 14
// May 2024 and read them back through the list or straight from the table.
class ClockEventsTest : public HoursTest {
protected:
    static constexpr qint64 kMarioApp = 7001;
    void SetUp() override {
        HoursTest::SetUp();
        // The user must be of type OPERATORE: the tests below ask for the pending events of that
        // type, and their own query joins UTENTE on it.
        insertRow("UTENTE", {{"ID", kMarioApp}, {"EMAIL", "m@example.org"}, {"NOME", "Mario"},
                             {"AZIENDA", LandEstate::kRossi}, {"TIPO_UTENTE", "OPERATORE"}});
        // An UPDATE that matches no row changes nothing, so this needs the operator's row to be
        // there already and comes after the base SetUp.
        MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                        {{"U", kMarioApp}, {"ID", kMario}});
    }
    // Stores an event of Mario's app user at the given whole hour and returns its ID. Place and
    // work type are inserted last and replace those in the caller's map, so a test that needs
    // either one null has to call AppPeer itself.
    qint64 event(int type, int hour, QVariantMap more = {}) {
        more.insert("LUOGO", LandEstate::kColle);
        more.insert("TIPO_LAVORAZIONE", kPotatura);
        return AppPeer(100).event(type, kMarioApp, QDateTime(QDate(2024, 5, 14), QTime(hour, 0)), more);
    }
    // Looks the event up through the May list, not in the table, so a validity filter takes part
    // in the answer. The zeros leave company, operator and place unfiltered.
    QVariantMap listed(qint64 id, EventValidity v = EventValidity::All) const {
        for (const QVariantMap& r : loadClockEvents({QDate(2024, 5, 1), QDate(2024, 5, 31), 0, 0, 0, v}))
            if (r.value("ID").toLongLong() == id)
                return r;
        // An empty map means that the list does not hold the event under that validity; the tests
        // read isEmpty() as "filtered out".
        return {};
    }
    // Reads the stored column directly, so what is compared is the text written by the change and
    // not a form prepared for the list.
    QString note(qint64 id) const {
        return MDBData().scalar(DbRole::MainAux, "SELECT NOTE FROM EVENTO WHERE ID = :ID", {{"ID", id}}).toString();
    }
};

TEST_F(ClockEventsTest, ValidityRadiosSplitLiveAndCancelledEvents) {
    const qint64 live = event(900, 8), gone = event(901, 12);
    // One yes for the one cancellation below; the cancelling goes on when its question is
    // accepted.
    prompter->answers = {true};
    QVariantMap r = listed(gone);
    underTenantCheck([&] { EXPECT_TRUE(modifySingleEvent(&r, QStringLiteral("ANNULLATO"))); });
    // Both events are looked up under both filters: a filter that let everything through, or
    // nothing, would pass half of these checks.
    EXPECT_FALSE(listed(live, EventValidity::Valid).isEmpty());
    EXPECT_TRUE(listed(gone, EventValidity::Valid).isEmpty());
    EXPECT_TRUE(listed(live, EventValidity::Cancelled).isEmpty());
    const QVariantMap c = listed(gone, EventValidity::Cancelled);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(eventCellColour(c, QStringLiteral("Ora")), QStringLiteral("red"));
    // The marker starts with a space even when the event had no note before it.
    EXPECT_EQ(note(gone), QStringLiteral(" ANNULLATO MAN PC"));
    EXPECT_EQ(listed(live).value("IN_OUT").toString(), QStringLiteral("ENTRA"));
    // An event without plots is listed as covering them all, while one with a list of IDs shows
    // the plots' names, one to a line.
    EXPECT_EQ(listed(live).value("NOME_APZ").toString(), QStringLiteral("TUTTI APZ"));
    const qint64 plots = event(900, 13, {{"APPEZZAMENTI_IDS", "1402,1401"}});
    EXPECT_EQ(listed(plots).value("NOME_APZ").toString(), QStringLiteral("Vigna Alta\nVigna Bassa"));
    EXPECT_EQ(listed(plots).value("NOME_ATR").toString(), QStringLiteral("NO ATTREZZATURA"));
}

TEST_F(ClockEventsTest, AnAppNoteSurvivesCancelAndReenable) {
    const qint64 id = event(900, 8, {{"NOTE", "cancello rotto"}});
    // Two answers, as the cancelling and the re-enabling each use one.
    prompter->answers = {true, true};
    QVariantMap r = listed(id);
    modifySingleEvent(&r, QStringLiteral("ANNULLATO"));
    // The marker goes in front of the app's note with nothing between them, so the stored text
    // reads " ANNULLATO MAN PCcancello rotto".
    EXPECT_EQ(note(id), QStringLiteral(" ANNULLATO MAN PC") + QStringLiteral("cancello rotto"));
    // The map still describes the event before the cancellation, so it is read again to hand the
    // re-enabling the present state.
    r = listed(id);
    modifySingleEvent(&r, QStringLiteral("RIABILITATO"));
    // The new marker takes the place of the old one: markers do not pile up in front of the note,
    // however the state changes here.
    EXPECT_EQ(note(id), QStringLiteral(" RIABILITATO MAN PC") + QStringLiteral("cancello rotto"));
    EXPECT_TRUE(listed(id).value("DATA_ELIMINAZIONE").isNull());
    // A re-enabled event is read again by the import.
    const QList<events::ClockEventRow> pending =
        events::pendingClockEvents(QStringLiteral("OPERATORE"), QDate(2024, 5, 14), QDate(2024, 5, 14), std::nullopt, false);
    EXPECT_EQ(pending.size(), 1);
}

// A clock event's quantity reaches the import as it was stored, whole: a
// DECIMAL(18,3) at its top is no double (1e15), nor any figure made of one.
TEST_F(ClockEventsTest, APendingEventsQuantityComesWhole) {
    // The quantity is bound as text and compared as text, so no step of the test itself passes
    // through a double.
    struct Case {
        const char* stored;
        const char* read;
    };
    // The first figure has 18 significant digits, more than a double can keep. The second is an
    // ordinary one and also shows that the column's three decimals do not come back as "12.500".
    for (const Case& c : {Case{"999999999999999.999", "999999999999999.999"}, Case{"12.5", "12.5"}}) {
        SCOPED_TRACE(c.stored);
        const qint64 id = event(900, 8, {{"QUANTITA", QString::fromLatin1(c.stored)}});
        const QList<events::ClockEventRow> pending = events::pendingClockEvents(
            QStringLiteral("OPERATORE"), QDate(2024, 5, 14), QDate(2024, 5, 14), std::nullopt, false);
        // The event is found by its ID, so the check does not depend on its position among the
        // pending ones.
        const auto r = std::find_if(pending.begin(), pending.end(), [id](const auto& e) { return e.id == id; });
        // This has to stop the test, since the next check dereferences the iterator.
        ASSERT_NE(r, pending.end());
        EXPECT_EQ(db::figure(r->quantity).machine(), QString::fromLatin1(c.read));
        // The event is removed so that the next figure starts without this one still pending.
        MDBData().write(DbRole::Main, "DELETE FROM EVENTO WHERE ID = :ID", {{"ID", id}});
    }
}

// The pending clock events come in the order the pairing relies on, the
// engine's own for the same keys (a null before any value), with and
// without the plot among the keys.
TEST_F(ClockEventsTest, PendingEventsComeInTheEnginesOrder) {
    // The peer is used directly because the fixture's event() would fill in the place and the work
    // type that some shapes leave null.
    AppPeer peer(100);
    const QDateTime at(QDate(2024, 5, 14), QTime(8, 0));
    const QVariant none;
    // The first, fourth and fifth shapes share place and work and differ in the plot alone (1402,
    // 1401, none), so adding the plot to the keys has to change their order.
    const QList<QVariantMap> shapes{
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}, {"APPEZZAMENTO", 1402}},
        {{"LUOGO", none}, {"TIPO_LAVORAZIONE", kPotatura}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", none}, {"APPEZZAMENTO", 1401}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}, {"APPEZZAMENTO", 1401}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}},
        {{"LUOGO", none}, {"TIPO_LAVORAZIONE", none}},
    };
    // The first eight events share one instant, which leaves their order to the later keys. The
    // last four run backwards, from 14:00 for i = 8 to 11:00 for i = 11, so order of time is not
    // order of insertion. With IDs rising by i, the eight come as 5, 1, 7, 2, 0, 3, 4, 6 without
    // the plot and as 5, 1, 7, 4, 2, 3, 0, 6 with it.
    for (int i = 0; i < 12; ++i)
        peer.event(i % 3 ? 901 : 900, kMarioApp, i < 8 ? at : at.addSecs(3600 * (14 - i)), shapes[i % shapes.size()]);
    for (bool byPlot : {false, true}) {
        SCOPED_TRACE(byPlot);
        // The expected order is the engine's own ORDER BY over events neither imported nor
        // cancelled. A.ID closes the keys, since rows equal on the others would otherwise come in
        // no defined order.
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT A.ID FROM EVENTO A JOIN UTENTE U ON U.ID = A.UTENTE WHERE A.ACCOUNT = 100 "
                           "AND A.DATA_LAVORAZIONE IS NULL AND A.TIPO_EVENTO IN (900, 901) "
                           "AND A.DATA_ELIMINAZIONE IS NULL AND U.TIPO_UTENTE = 'OPERATORE' ORDER BY U.AZIENDA, "
                           "A.UTENTE, A.DATA_EVENTO, A.LUOGO, ") +
                (byPlot ? QStringLiteral("A.APPEZZAMENTO, ") : QString()) + QStringLiteral("A.TIPO_LAVORAZIONE, A.ID"));
        QList<qint64> engine, read;
        while (q.next())
            engine << q.value(0).toLongLong();
        for (const events::ClockEventRow& r : events::pendingClockEvents(QStringLiteral("OPERATORE"), QDate(2024, 5, 14),
                                                                          QDate(2024, 5, 14), std::nullopt, byPlot))
            read << r.id;
        // Two empty lists would be equal as well; the count makes sure that all twelve events were
        // compared.
        EXPECT_EQ(engine.size(), 12);
        EXPECT_EQ(read, engine);
    }
}

TEST_F(ClockEventsTest, AnImportedEventCannotBeCancelledAndAnEmptyListSaysSo) {
    const qint64 id = event(900, 8);
    events::markClockImported({id}, LandEstate::today());
    // Loaded after the import mark, so the row handed to the cancelling already shows the event as
    // imported.
    QVariantMap r = listed(id);
    EXPECT_FALSE(modifySingleEvent(&r, QStringLiteral("ANNULLATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Evento già IMPORTATO Annullamento Impossibile."));
    // The refusal comes before the confirmation: the user is not asked about something that cannot
    // be done.
    EXPECT_TRUE(prompter->questions.isEmpty());
    // A null row stands for an empty list and gets a message of its own instead of being
    // dereferenced.
    EXPECT_FALSE(modifySingleEvent(nullptr, QStringLiteral("ANNULLATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Presente."));
    // The lower level refuses too, with an exception, so the rule does not rest on the row the
    // caller had loaded.
    EXPECT_THROW(events::cancelClockEvent(id, QDateTime::currentDateTime()), DbError);
    prompter->answers = {false};
    // The editor treats an imported event more mildly than the cancelling does: it warns with a
    // question, and a no keeps it closed.
    EXPECT_FALSE(beforeEventEditor(r));
    EXPECT_EQ(prompter->questions.value(0), QString::fromUtf8(kImportedWarning));
}

TEST_F(ClockEventsTest, TheEditorOnACancelledEventOffersReenablingFirst) {
    const qint64 id = event(900, 8);
    // Cancelled through the events layer, which puts no question to the prompter, so the first
    // question recorded is the editor's.
    events::cancelClockEvent(id, QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
    prompter->answers = {false};
    EXPECT_FALSE(beforeEventEditor(listed(id)));
    EXPECT_EQ(prompter->questions.value(0), QString::fromUtf8(kReenableQuestion));
    // A no must leave the event cancelled as well as keep the editor shut.
    EXPECT_FALSE(listed(id).value("DATA_ELIMINAZIONE").isNull());
    prompter->answers = {true};
    // The row is read again for the second attempt; a yes clears the cancellation and lets the
    // editor open.
    EXPECT_TRUE(beforeEventEditor(listed(id)));
    EXPECT_TRUE(listed(id).value("DATA_ELIMINAZIONE").isNull());
}

// The first screen, read from the period's last days, is the whole period's
// first rows: a boundary day kept whole, a week short of the screen, days
// after today, a period ending in the coming months, the order by user, two
// operators of one app login (each event listed once for each).
TEST_F(ClockEventsTest, TheFirstScreenIsTheWholePeriodsFirstRows) {
    // With Luca on the same login, the join to the operators doubles the rows: 9 events become 18.
    MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                    {{"U", kMarioApp}, {"ID", kLuca}});
    AppPeer peer(100);
    const QVariantMap at{{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}};
    // Today is 15 May. May 31: 2 events, May 20: 1, May 9 (the week's first day up to today): 3, May 2: 2,
    // April 30: 1.
    for (const auto& [day, n] : QList<std::pair<int, int>>{{31, 2}, {20, 1}, {9, 3}, {2, 2}, {-1, 1}})
        for (int i = 0; i < n; ++i)
            peer.event(i % 2 ? 901 : 900, kMarioApp,
                       QDateTime(day < 0 ? QDate(2024, 4, 30) : QDate(2024, 5, day), QTime(8 + i, 0)), at);
    for (const QDate& to : {QDate(2024, 5, 31), QDate(2024, 12, 31)})
        for (bool byUser : {false, true})
            for (int screen : {1, 2, 11, 12, 13, 16, 40}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(to.toString(Qt::ISODate)).arg(byUser).arg(screen).toStdString());
                ClockEventFilter f{QDate(2024, 4, 1), to, 0, 0, 0, EventValidity::All};
                f.byUser = byUser;
                // The load without a limit is the reference for both limited ones below.
                const QList<qint64> whole = rowIds(loadClockEvents(f));
                ASSERT_EQ(whole.size(), 18);
                // mid() gives what there is when fewer rows are left, so a screen of 40 is
                // compared with all 18.
                EXPECT_EQ(rowIds(loadClockEvents(f, screen)), whole.mid(0, screen));
                EXPECT_EQ(screenIds(loadClockEventScreen(f, screen)), whole.mid(0, screen));
            }
}

// The screen keeps only what the list shows and its actions read; with the
// row's panel it gives the whole row's values (those the prints read): a
// note, plots and equipment, a cancelled, an imported and a manual event.
TEST_F(ClockEventsTest, TheScreenAndItsPanelGiveTheWholeRowsValues) {
    insertRow("ATTREZZATURE", {{"ID", 2601}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "T1"},
                               {"DESCRIZIONE", "Trattore Verde"}, {"TIPO_ATTREZZATURA", "TRATTORE"}});
    // This is the earliest event of the day, which puts it last in the list; the checks at the end
    // rely on that.
    event(900, 7, {{"NOTE", "cancello rotto"}, {"APPEZZAMENTI_IDS", "1402,1401"}, {"ATTREZZATURE_IDS", "2601"}});
    events::cancelClockEvent(event(901, 12, {{"MOLTIPLICATORE", 3}}), QDateTime(QDate(2024, 5, 14), QTime(13, 0)));
    const qint64 imported = event(900, 14);
    // A filled DATA_LAVORAZIONE is what marks an event as imported, as the pending events' query
    // above shows.
    MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_LAVORAZIONE = :D, LAT = NULL WHERE ID = :ID",
                    {{"D", QDate(2024, 5, 14)}, {"ID", imported}});
    const ClockEventFilter f{QDate(2024, 5, 1), QDate(2024, 5, 31), 0, 0, 0, EventValidity::All};
    const QList<QVariantMap> whole = loadClockEvents(f);
    const QList<ClockEventRow> screen = loadClockEventScreen(f, kFirstScreenRows);
    // The loops below pair the two lists by index, so they make sense only once the IDs are equal
    // in the same order.
    ASSERT_EQ(screenIds(screen), rowIds(whole));
    // What the grid, the panel, the actions' questions and the checks before a change read.
    const QStringList read{"ID",        "IMPORTATO",   "NOTE",     "NOME_AZ",     "COLORE_AZ",         "NOME_UTENTE",
                           "DATA",      "ORA",         "IN_OUT",   "NOME_LUOGO",  "NOME_LAVORO",       "FONTE",
                           "TIPO_EVENTO", "MOLTIPLICATORE", "ID_AZ_DOVE", "NOME_AZ_DOVE", "DATA_ELIMINAZIONE",
                           "DATA_LAVORAZIONE", "NOME_APZ", "NOME_ATR"};
    for (int i = 0; i < whole.size(); ++i) {
        const QVariantMap shown = clockEventDetail(screen[i]);
        for (const QString& name : read) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(whole[i].value("ID").toString(), name).toStdString());
            // A missing name gives an invalid QVariant, and two invalid ones compare equal;
            // without this check a value absent on both sides would pass.
            ASSERT_TRUE(shown.contains(name));
            EXPECT_EQ(shown.value(name), whole[i].value(name));
        }
        // These are the values the short row carries by itself, compared before any panel is read.
        for (const QString& name : ClockEventRow::names())
            EXPECT_EQ(screen[i].value(name), whole[i].value(name)) << name.toStdString();
        // The same key from both kinds of row means that a click on a heading orders the screen as
        // it would order the whole rows.
        for (int column = 0; column < 12; ++column)
            EXPECT_EQ(clockEventSortKey(screen[i], column), clockEventSortKey(whole[i], column)) << column;
    }
    const QVariantMap noted = clockEventDetail(screen.last());
    EXPECT_EQ(noted.value("NOTE").toString(), QStringLiteral("cancello rotto"));
    EXPECT_EQ(noted.value("NOME_APZ").toString(), QStringLiteral("Vigna Alta\nVigna Bassa"));
    EXPECT_EQ(noted.value("NOME_ATR").toString(), QStringLiteral("Trattore Verde"));
}

} // namespace

} } // namespace ORV_FILE_NS
