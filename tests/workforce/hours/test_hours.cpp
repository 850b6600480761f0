// The hours dialog's logic on the workforce tests' estate (operators of
// Rossi, farm Poggio of Colle with Vigna Alta and Vigna Bassa): typing
// times, the entry side and its save, the list of the period.
#include "HoursFixture.h"
#include "AppPeer.h"

#include "base/Decimal.h"
#include "events/Events.h"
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

// ---- Typing times -------------------------------------------------------------

TEST(HoursTimes, LeavingAnEditCompletesTheTime) {
    // One or two digits are an hour, and three or four end with two digits of minutes: "730" is 7
    // and 30. A lone digit after the colon counts as tens, so "14:3" is 14:30. "2460" is refused
    // because there is no hour 24, and a point is not read as a colon here.
    const struct {
        const char* typed;
        const char* kept;   // empty: refused and emptied
    } cases[] = {{"8", "08:00"}, {"14:3", "14:30"}, {"14:", "14:00"}, {"14", "14:00"}, {"25", ""}, {"8.30", ""},
                 {"23:59", "23:59"}, {"730", "07:30"}, {"0730", "07:30"}, {"1555", "15:55"}, {"930", "09:30"},
                 {"2460", ""}};
    for (const auto& c : cases) {
        // The last argument tells which edit is left: true for the entry, false for the exit.
        const PairLeave r = leavePair(QString::fromLatin1(c.typed), QString(), true);
        EXPECT_EQ(r.in, QString::fromLatin1(c.kept)) << c.typed;
        // The focus goes back exactly when the text was refused, so a completed time lets the user
        // move on.
        EXPECT_EQ(r.refocus, QByteArray(c.kept).isEmpty()) << c.typed;
    }
}

TEST(HoursTimes, AnExitBeforeItsEntryIsRefusedAndEqualTimesGiveZero) {
    // The entry is already in place when the exit is left, so the comparison happens at the exit
    // and the exit is what gets emptied.
    const PairLeave bad = leavePair(QStringLiteral("14:00"), QStringLiteral("13:00"), false);
    EXPECT_EQ(bad.message, QString::fromUtf8(kOutBeforeIn));
    EXPECT_TRUE(bad.out.isEmpty());
    // "14" is completed to 14:00 before it is compared; equal times are accepted and count zero
    // hours, with no message.
    const PairLeave same = leavePair(QStringLiteral("14:00"), QStringLiteral("14"), false);
    EXPECT_TRUE(same.message.isEmpty());
    EXPECT_EQ(same.hours, QStringLiteral("00:00"));
}

TEST(HoursTimes, TheKeyFilterTakesDigitsAndPutsTheColon) {
    // Digits stay as typed until a fourth gives hours and minutes: the text
    // is never a mask filled from the left ("730" is no "73:0").
    const struct {
        // Keys as pressed, one character each. For "8:3" the colon after a single digit pads the
        // hour to "08:", and the 3 follows it.
        const char* keys;
        const char* shown;
    } typed[] = {{"0830", "08:30"}, {"730", "730"}, {"1555", "15:55"}, {"8:3", "08:3"}, {"12:", "12:"}};
    for (const auto& c : typed) {
        // The text goes back into timeKey at each key, as it does while typing, so a wrong step
        // would carry on into the next ones.
        QString t;
        for (QChar k : QString::fromLatin1(c.keys))
            t = timeKey(t, false, k).text;
        EXPECT_EQ(t, QString::fromLatin1(c.shown)) << c.keys;
    }
    // A colon is taken after one or two digits, which can be an hour; after three digits or in an
    // empty edit it is refused.
    EXPECT_FALSE(timeKey(QStringLiteral("730"), false, QLatin1Char(':')).accepted);
    EXPECT_FALSE(timeKey(QStringLiteral("08"), false, QLatin1Char('+')).accepted);
    EXPECT_FALSE(timeKey(QString(), false, QLatin1Char(':')).accepted);
    EXPECT_EQ(timeKey(QStringLiteral("8"), false, QLatin1Char(':')).text, QStringLiteral("08:"));
    // Enter moves the focus even from an unfinished time: completing it is left to the check made
    // on leaving the edit.
    EXPECT_TRUE(timeKey(QStringLiteral("0"), false, kEnter).moveFocus);
    // A whole time waits for Tab or Enter; a further key loses nothing.
    EXPECT_FALSE(timeKey(QStringLiteral("08:3"), false, QLatin1Char('0')).moveFocus);
    // The text already has its five characters, so a further digit leaves it unchanged and the
    // focus where it is.
    const TimeKey sixth = timeKey(QStringLiteral("08:30"), false, QLatin1Char('5'));
    EXPECT_EQ(sixth.text, QStringLiteral("08:30"));
    EXPECT_FALSE(sixth.moveFocus);
}

TEST(HoursTimes, EnterWalksTheDayAndStoresWhenNothingIsMissing) {
    const struct {
        const char* name;
        // The four edits in order: first entry, first exit, second entry, second exit; "at" and
        // "target" are indexes into them.
        QStringList times;
        int at, target;   // -1: store
    } cases[] = {
        {"entry typed", {"07:30", "", "", ""}, 0, 1},
        {"first pair whole", {"07:30", "12:00", "", ""}, 1, 2},
        {"morning alone", {"07:30", "12:00", "", ""}, 2, -1},
        {"second entry typed", {"07:30", "12:00", "13:00", ""}, 2, 3},
        {"whole day", {"07:30", "12:00", "13:00", "17:00"}, 3, -1},
        {"correction in the morning", {"08:00", "12:00", "13:00", "17:00"}, 0, -1},
        {"exit typed first", {"", "12:00", "", ""}, 1, 0},
    };
    // Enter goes to the edit that the day still lacks and stores once none is missing. With one
    // whole pair, Enter on the empty second entry means that there is no afternoon. On a day
    // already whole it stores from the first edit too, and an exit without its entry sends the
    // user back to index 0.
    for (const auto& c : cases)
        EXPECT_EQ(enterTarget(c.times, c.at), c.target) << c.name;
}

TEST(HoursTimes, TheCorrectionBoxReadsPointsAsColons) {
    // A text of four characters with a colon gets a zero at its end, which makes "08:3" 08:30.
    // "8.30" turns into "8:30", has the same length, becomes "8:300" and is refused, while "08.30"
    // is whole and passes. "8:" is refused too, although leaving an edit of the dialog completes
    // "14:".
    const struct {
        const char* typed;
        const char* stored;   // empty: refused
    } cases[] = {{"08.30", "08:30"}, {"8", "08:00"}, {"18", "18:00"}, {"08:3", "08:30"}, {"8.30", ""}, {"24", ""},
                 {"25", ""}, {"8:", ""}, {"730", "07:30"}, {"0730", "07:30"}, {"1555", "15:55"}, {"930", "09:30"}};
    // A refusal comes back as no value; value_or turns it into the empty text used in the table.
    for (const auto& c : cases)
        EXPECT_EQ(correctionTime(QString::fromLatin1(c.typed)).value_or(QString()), QString::fromLatin1(c.stored))
            << c.typed;
}

// ---- The entry side ------------------------------------------------------------

TEST_F(HoursTest, ThreePersonsTwoPairsGiveTheDayTotalsAndCosts) {
    // The starting entry is one person from 08:00 to 12:00 at 10,00 an hour. With the second pair
    // the day is 4:00 + 4:30 = 8:30, so the cost is 8,5 × 10 = 85,00 and the pay at 9,00 an hour
    // is 76,50.
    HoursEntry e = mario();
    e.in2 = QStringLiteral("13:00");
    e.out2 = QStringLiteral("17:30");
    e.persone = 3;
    // calcola works out one person's day; the three persons enter in the columns for all of them,
    // checked after the save.
    const DayTotals t = calcola(e);
    EXPECT_EQ(t.oreTotGG, QStringLiteral("08:30"));
    EXPECT_EQ(t.costoTotGG, QStringLiteral("85,00"));
    EXPECT_EQ(t.lbTOT, QStringLiteral("Costo GG 85,00  Retrib. GG 76,50"));
    qint64 id = 0;
    // False with ID 0 inserts a new row, while true with an ID changes that one. A returned 0
    // means that nothing was saved.
    underTenantCheck([&] { id = saveEntry(e, false, 0).id; });
    ASSERT_GT(id, 0);
    const QVariantMap r = row("ORE_OPERATORI", id);
    EXPECT_EQ(r.value("ORE_GIORNO_TOT").toTime(), QTime(8, 30));
    // 3 × 8:30 = 25:30 passes midnight, more than a time of day can hold, so the hours of all
    // persons are compared as text and those of one person as a time.
    EXPECT_EQ(r.value("ORE_GIORNO_ALL_TOT_S").toString(), QStringLiteral("25:30"));
    EXPECT_EQ(money(r.value("COSTO_GG")), QStringLiteral("85.00"));
    EXPECT_EQ(money(r.value("COSTO_GG_ALL_TOT")), QStringLiteral("255.00"));
    // The code has one half for each pair of times, divided by the bar.
    EXPECT_EQ(r.value("TIPO_EU").toString(), QStringLiteral("EUF|UUF"));
    EXPECT_EQ(r.value("APPEZZAMENTI_IDS").toString(), QStringLiteral("1401,1402"));
    EXPECT_EQ(r.value("NOME_LUOGHI").toString(), QStringLiteral("Colle"));
}

// The note (641 and 1.000 characters typed): refused naming the field,
// nothing saved; at the column's length it is kept whole.
TEST_F(HoursTest, ANoteLongerThanItsColumnIsRefusedNotCut) {
    // The length is read from the engine's system tables, so the test follows the column if it is
    // widened. The names there are padded with blanks, hence the trim.
    const int holds = MDBData()
                          .scalar(DbRole::Main, QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                               "where rf.rdb$relation_name = 'ORE_OPERATORI' "
                                                               "and trim(rf.rdb$field_name) = 'NOTE'"))
                          .toInt();
    // A length of 0 would mean that the column was not found, and the loop would then try lengths
    // that prove nothing.
    ASSERT_GT(holds, 0);
    HoursEntry e = mario();
    for (int typed : {holds + 1, 1000}) {
        SCOPED_TRACE(typed);
        e.note = QString(typed, QLatin1Char('n'));
        EXPECT_EQ(saveEntry(e, false, 0).id, 0);
        // The message has to give both the field and the length allowed, so the user knows how
        // much to shorten.
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")) &&
                    prompter->lastMessage().contains(QString::number(holds)))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(hoursRows(), 0);
    }
    // Exactly the column's length, with an ending of its own: a note cut by even one character
    // would lose part of " end" and fail the comparison.
    e.note = QString(holds - 4, QLatin1Char('n')) + QStringLiteral(" end");
    const qint64 id = saveEntry(e, false, 0).id;
    ASSERT_GT(id, 0) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row("ORE_OPERATORI", id).value("NOTE").toString(), e.note);
}

TEST_F(HoursTest, ACostOfFiftyPassesAndAboveItAsks) {
    HoursEntry e = mario();
    // 50,00 is still inside the limit and is saved without a question; one cent more asks for a
    // confirmation.
    e.costoOra = QStringLiteral("50,00");
    EXPECT_GT(saveEntry(e, false, 0).id, 0);
    EXPECT_TRUE(prompter->questions.isEmpty());
    // The hours differ from those just saved, so the check for duplicates cannot stop the entry
    // before the question on the cost.
    e.in = QStringLiteral("13:00");
    e.out = QStringLiteral("14:00");
    e.costoOra = QStringLiteral("50,01");
    prompter->answers = {false};
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions.first().contains(QStringLiteral("- Costo ORA € \t\t50,01")));
    // The one row is from the first save; the no has kept the second out.
    EXPECT_EQ(hoursRows(), 1);
}

// A rate whose day's money (hours by persons) passes what the row's columns
// hold is refused naming the field typed, before anything is written.
TEST_F(HoursTest, ARateThatMakesTheDayPassItsColumnIsRefusedByItsCaption) {
    // An empty pay marks the contractor's case, where the first figure is used as the price and
    // the caption expected is that of the price.
    const struct {
        const char* costo;
        const char* retri;
        const char* named;
    } cases[] = {{"2000000,00", "9,00", "«Costo h»"}, {"10,00", "2000000,00", "«Retri h»"}, {"2000000,00", "", "«€/Ora»"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const bool contractor = !*c.retri;
        HoursEntry e = contractor ? verdi() : mario();
        // For Mario, 4 hours × 3 persons × 2.000.000 = 24.000.000, more than the 21.474.836,47
        // that the column can store.
        e.persone = 3;
        if (contractor) {
            e.prezzoTerzista = QString::fromLatin1(c.costo);
        } else {
            e.costoOra = QString::fromLatin1(c.costo);
            e.retriOra = QString::fromLatin1(c.retri);
        }
        // The list is set anew in each case, so an answer left over from one case cannot serve the
        // next.
        prompter->answers = {true};   // the rate above 50 is meant
        // Counted before the save, since the refusal has to come before a work row is written and
        // not only before the hours row.
        const qint64 works = count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100");
        EXPECT_EQ(saveEntry(e, false, 0).id, 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100"), works);
        const QString said = prompter->lastMessage();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Numero troppo grande in ") + QString::fromUtf8(c.named)))
            << said.toStdString();
        // The message is meant for the user: it speaks of the field on the dialog and not of the
        // column that would overflow.
        EXPECT_FALSE(said.contains(QStringLiteral("_TOT"))) << said.toStdString();
        EXPECT_EQ(hoursRows(), 0);
    }
}

TEST_F(HoursTest, MissingItemsAndLandAreRefusedAndNothingIsSaved) {
    HoursEntry e = mario();
    // Two items are missing at once, and the message has to list both instead of stopping at the
    // first.
    e.tipoLavo = 0;
    e.out.clear();
    saveEntry(e, false, 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Manca Chi ha Lavorato o il Tipo Lavoro\r\nNon sono state "
                                                      "inserite ORE\r\nLavorazione NON Valorizzata.\r\nInserimento Impossibile"));
    // A fresh entry for each case, so that the message belongs to the one thing removed from it.
    e = mario();
    e.appezzamenti.clear();
    saveEntry(e, false, 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile."));
    e = mario();
    // A harvest with a second unit by weight needs the weight itself; without it the save is
    // refused.
    e.tipoLavo = kRaccolta;
    e.umSecondaria = QStringLiteral("QLI");
    saveEntry(e, false, 0);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("PESO non Dichiarato ")));
    EXPECT_EQ(hoursRows(), 0);
}

TEST_F(HoursTest, ADuplicateIsFoundInTheDatabaseInBothModes) {
    // Nothing loaded in a list: the check reads the stored rows.
    ASSERT_GT(saveEntry(mario(), false, 0).id, 0);
    // The same operator, day and times a second time: the result is 0 and the message points to
    // the button for changes.
    EXPECT_EQ(saveEntry(mario(), false, 0).id, 0);
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'"));
    // The same check for a contractor, whose rows live in LAVORAZIONI and not in ORE_OPERATORI.
    ASSERT_GT(saveEntry(verdi(), false, 0).id, 0);
    EXPECT_EQ(saveEntry(verdi(), false, 0).id, 0);
    // Each mode has left one row in its own table, so neither the refused saves nor the other mode
    // have added any.
    EXPECT_EQ(hoursRows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100"), 1);
}

TEST_F(HoursTest, TheDismissedPlotsQuestionStopsOnNo) {
    HoursEntry e = mario();
    e.poderi = {LandEstate::kPiano};
    // The farm is changed together with the plot, so the entry stays consistent and the question
    // is about this plot alone.
    e.appezzamenti = {LandEstate::kVecchia};
    prompter->answers = {false};
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    // The prompt is counted before it is read: first() on an empty list is not allowed.
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions.first().contains(QStringLiteral("Vecchia")));
}

TEST_F(HoursTest, TheContractorPriceLabelsFollowThePriceList) {
    // With no row in the price list the contractor's own price is offered, and the label says so.
    const PriceLookup none = cercaPrezzoTerzista(kTerzista, kPotatura);
    EXPECT_EQ(none.label, QStringLiteral("NO LISTINO - USO € TL"));
    EXPECT_EQ(none.price, QStringLiteral("18,00"));
    insertRow("LISTINI_LAVO_CLI", {{"ID", 1}, {"ACCOUNT", 100}, {"DATA", LandEstate::today()}, {"COD_AZI_CLI", "AZ1109"},
                                   {"TIPO_LAVO", kPotatura}, {"UM", "QLI"}, {"PREZZO", "4.00"}});
    // A price by weight cannot be multiplied by hours, so the label turns red and the price
    // becomes 0 instead of falling back to the 18,00.
    const PriceLookup qli = cercaPrezzoTerzista(kTerzista, kPotatura);
    EXPECT_EQ(qli.label, QStringLiteral("LISTINO A QLI NON OK"));
    EXPECT_EQ(qli.colour, QStringLiteral("red"));
    EXPECT_EQ(qli.price, QStringLiteral("0"));
    HoursEntry e = verdi();
    // The 0 carried into the entry counts as a work without a value, so the save stops there.
    e.prezzoTerzista = qli.price;
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Lavorazione NON Valorizzata.")));
    // The same row, with its unit now the hour, becomes usable: the price is 4,00 and the label
    // confirms the unit.
    MDBData().write(DbRole::Main, "UPDATE LISTINI_LAVO_CLI SET UM = 'ORA' WHERE ID = 1 AND ACCOUNT = 100");
    EXPECT_EQ(cercaPrezzoTerzista(kTerzista, kPotatura).label, QStringLiteral("UM (ORA) LISTINO OK"));
    EXPECT_EQ(cercaPrezzoTerzista(kTerzista, kPotatura).price, QStringLiteral("4,00"));
}

TEST_F(HoursTest, CopyBackThenModifyChangesThatRowOnly) {
    const qint64 first = saveEntry(mario(), false, 0).id;
    HoursEntry other = mario();
    // Other times than the first row's, or the save would be refused as a duplicate.
    other.in = QStringLiteral("13:00");
    other.out = QStringLiteral("17:00");
    const qint64 second = saveEntry(other, false, 0).id;
    const QList<QVariantMap> list = loadList(HoursMode::Operators, {QDate(2024, 5, 1), QDate(2024, 5, 31)});
    ASSERT_EQ(list.size(), 2);
    // The list's order is not taken for granted: with two rows, if the first is not the one wanted
    // the other is.
    const QVariantMap picked = list.value(list.first().value("ID").toLongLong() == second ? 0 : 1);
    // copyBack gives the values in the form typed in the dialog, so the entry can be changed and
    // saved like a new one.
    HoursEntry back = copyBack(HoursMode::Operators, picked);
    EXPECT_EQ(back.in, QStringLiteral("13:00"));
    EXPECT_EQ(back.costoOra, QStringLiteral("10,00"));
    back.out = QStringLiteral("16:00");
    const SaveResult r = saveEntry(back, true, second);
    EXPECT_EQ(r.id, second);
    EXPECT_TRUE(r.caption.startsWith(QStringLiteral("MOD. ROSSI Ma - 14.05.2024 13:00-16:00")));
    EXPECT_EQ(row("ORE_OPERATORI", second).value("ORA_OUT").toTime(), QTime(16, 0));
    // The first row keeps its exit at 12:00, which shows that the change went by the ID and did
    // not touch the same person's other hours.
    EXPECT_EQ(row("ORE_OPERATORI", first).value("ORA_OUT").toTime(), QTime(12, 0));
    EXPECT_EQ(hoursRows(), 2);
    // A change with ID 0 means that no row was picked; it gives a message and does not turn into
    // an insert.
    saveEntry(back, true, 0);
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(kNoRecord));
}

// ---- The list ------------------------------------------------------------------

TEST_F(HoursTest, CorrectionsKeepEachRowsOwnRateAndMendTheMissingExit) {
    // Two rows of the same day with different rates and persons, so a correction that took the
    // rate from elsewhere would show in the money.
    HoursEntry a = mario();
    const qint64 cheap = saveEntry(a, false, 0).id;
    a.in = QStringLiteral("13:00");
    a.out = QStringLiteral("15:00");
    a.costoOra = QStringLiteral("20,00");
    a.persone = 2;
    const qint64 dear = saveEntry(a, false, 0).id;
    // The code is overwritten directly to set up a row whose second half is still open; the first
    // half must come through the correction as it is.
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET TIPO_EU = 'EAP|XXX' WHERE ACCOUNT = 100 AND ID = :ID",
                    {{"ID", dear}});
    underTenantCheck([&] {
        // 08:00 to 13:00 is 5 hours at the row's own 10,00, which makes 50,00. The point typed is
        // read as a colon.
        EXPECT_TRUE(correctTime(HoursTable::Operator, cheap, TimeColumn::Out, QStringLiteral("13.00")).stored);
        // 13:00 to 17:00 is 4 hours at 20,00, so 80,00 for one person and 160,00 for the two;
        // their hours add up to 8:00.
        EXPECT_TRUE(correctTime(HoursTable::Operator, dear, TimeColumn::Out, QStringLiteral("17:00")).stored);
    });
    const QVariantMap c = row("ORE_OPERATORI", cheap), d = row("ORE_OPERATORI", dear);
    EXPECT_EQ(money(c.value("COSTO_GG")), QStringLiteral("50.00"));
    EXPECT_EQ(money(d.value("COSTO_GG")), QStringLiteral("80.00"));
    EXPECT_EQ(money(d.value("COSTO_GG_ALL_TOT")), QStringLiteral("160.00"));
    EXPECT_EQ(d.value("ORE_GIORNO_ALL_TOT_S").toString(), QStringLiteral("8:00"));
    EXPECT_EQ(d.value("TIPO_EU").toString(), QStringLiteral("EAP|UUX"));
    // The new entry is compared with the exit already stored, 13:00 after the correction above,
    // and not with the 12:00 first saved.
    const CorrectionResult late = correctTime(HoursTable::Operator, cheap, TimeColumn::In, QStringLiteral("14:00"));
    EXPECT_FALSE(late.stored);
    EXPECT_EQ(late.message, QString::fromUtf8(kOutBeforeIn));
    // The message shows the text as it was after the point and the added zero, not as typed.
    EXPECT_EQ(correctTime(HoursTable::Operator, cheap, TimeColumn::In, QStringLiteral("8.30")).message,
              QStringLiteral("Valore non Valido 8:300"));
}

// A correction goes through the rules of every writer of the hours: a day's
// money past what its columns keep (DECIMAL(8,2) is kept in 32 bits: past
// 21.474.836,47 the driver would store −21.474.836,48) is refused naming the
// rate's field, and the row stays as it was; past the declared 999.999,99
// it is stored.
TEST_F(HoursTest, ACorrectionWhoseDayCostsTooMuchIsRefusedAndTheRowKept) {
    // From 08:00 to 19:00 there are 11 hours: × 20 × 99.999 = 21.999.780 is refused, × 20 × 5.000
    // = 1.100.000 is stored, and × 20 × 4.545,45 = 999.999 still fits the declared size.
    const struct {
        const char* name;
        const char* rate;
        bool stored;
        const char* allPersons;   // COSTO_GG_ALL_TOT after it
    } cases[] = {
        {"20 persons at 99.999 €/h to 19:00: past the 32 bits", "99999", false, "800.00"},
        {"20 persons at 5.000 €/h: past the declared 999.999,99", "5000", true, "1100000.00"},
        {"20 persons at 4.545,45 €/h: 999.999,00", "4545.45", true, "999999.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = saveEntry(mario(), false, 0).id;
        // Rate and persons are written straight to the row, which avoids the dialog's own checks.
        // The 800 is a known starting amount: finding it again after a refusal proves that the
        // money was not touched.
        MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET COSTO_ORA = :R, OPERATORI = 20, COSTO_GG_ALL_TOT = 800 "
                                      "WHERE ACCOUNT = 100 AND ID = :ID",
                        {{"R", QString::fromLatin1(c.rate)}, {"ID", id}});
        const CorrectionResult r = correctTime(HoursTable::Operator, id, TimeColumn::Out, QStringLiteral("19:00"));
        EXPECT_EQ(r.stored, c.stored) << r.message.toStdString();
        if (!c.stored) {
            EXPECT_TRUE(r.message.contains(QStringLiteral("«Costo h»"))) << r.message.toStdString();
        }
        const QVariantMap after = row("ORE_OPERATORI", id);
        // Time and money go together: a refusal leaves both as they were, so no row is left with a
        // new exit and an old cost.
        EXPECT_EQ(after.value("ORA_OUT").toTime(), c.stored ? QTime(19, 0) : QTime(12, 0));
        EXPECT_EQ(money(after.value("COSTO_GG_ALL_TOT")), QString::fromLatin1(c.allPersons));
        // The next case saves the same entry again and would be refused as a duplicate if this row
        // stayed.
        MDBData().write(DbRole::Main, "DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    }
}

// A rate stored past what the program computes with (an older database kept
// DECIMAL(18,2) at its top) is shown whole in the dialog; neither a time's
// correction nor a save of the row computes a day's money from it as 0: each
// is refused naming the rate, and the row stays as it was.
TEST_F(HoursTest, ARateStoredPastWhatTheProgramComputesWithIsShownWholeAndNeverWrittenBack) {
    const qint64 id = saveEntry(mario(), false, 0).id;
    MDBData().write(DbRole::Main,
                    "UPDATE ORE_OPERATORI SET COSTO_ORA = 9999999999999999.99 WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    // The whole row is kept for comparison, so a refusal that changed any column, not just the
    // money, would be noticed.
    const QVariantMap stored = row("ORE_OPERATORI", id);
    const QString whole = QStringLiteral("9.999.999.999.999.999,99");

    // The refusal quotes the rate in full beside its caption, so the user can see which figure has
    // to be mended.
    const CorrectionResult r = correctTime(HoursTable::Operator, id, TimeColumn::Out, QStringLiteral("13:00"));
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(r.message.contains(QStringLiteral("«Costo h»")) && r.message.contains(whole)) << r.message.toStdString();
    EXPECT_EQ(row("ORE_OPERATORI", id), stored);

    const QList<QVariantMap> list = loadList(HoursMode::Operators, {QDate(2024, 5, 1), QDate(2024, 5, 31)});
    ASSERT_EQ(list.size(), 1);
    HoursEntry back = copyBack(HoursMode::Operators, list.first());
    EXPECT_EQ(back.costoOra, whole);
    // The total says that it cannot be computed; a 0 here would look like a real cost.
    EXPECT_EQ(calcola(back).costoTotGG, QStringLiteral("non calcolabile"));
    back.out = QStringLiteral("13:00");
    // The save refuses the row in change mode too, so copying it back and storing it does not get
    // round the correction's refusal.
    EXPECT_EQ(saveEntry(back, true, id).id, 0);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Costo h"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row("ORE_OPERATORI", id), stored);
}

// A contractor's day of 100 persons for 10 hours keeps 1.000 hours in
// QUANTITA: past its declared DECIMAL(5,2) (999,99), within what the engine
// stores (32 bits, 21.474.836,47). It is saved and corrected through
// «Modifica ORE» (the control: 3 persons); a day's money past the 32 bits
// is still refused by the rate's caption.
TEST_F(HoursTest, AContractorsDayOfAHundredPersonsIsSavedAndCorrected) {
    // After the correction the day has 11 hours: 3 × 11 = 33 and 100 × 11 = 1.100, the latter past
    // the declared 999,99 but still stored.
    const struct {
        int persons;
        const char* hours;   // QUANTITA after the correction to 19:00
    } cases[] = {{3, "33.00"}, {100, "1100.00"}};
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.persons);
        HoursEntry e = verdi();
        // Each case takes a day of its own, because the same contractor at the same times would be
        // found as a duplicate.
        e.data = e.data.addDays(day++);
        e.persone = c.persons;
        e.in = QStringLiteral("08:00");
        e.out = QStringLiteral("18:00");
        const qint64 id = saveEntry(e, false, 0).id;
        ASSERT_GT(id, 0) << prompter->lastMessage().toStdString();
        // QUANTITA keeps hours by persons: 10 hours give 30,00 for three persons and 1000,00 for a
        // hundred.
        EXPECT_EQ(money(row("LAVORAZIONI", id).value("QUANTITA")),
                  QString::number(c.persons * 10) + QStringLiteral(".00"));
        // The table has to be named because the ID is that of a LAVORAZIONI row.
        const CorrectionResult r = correctTime(HoursTable::Contractor, id, TimeColumn::Out, QStringLiteral("19:00"));
        EXPECT_TRUE(r.stored) << r.message.toStdString();
        EXPECT_EQ(money(row("LAVORAZIONI", id).value("QUANTITA")), QString::fromLatin1(c.hours));
    }
}

TEST_F(HoursTest, ABilledRowIsNeitherCorrectedNorDeleted) {
    const qint64 id = saveEntry(mario(), false, 0).id;
    // A document number on the row is what makes it billed; it is set directly here, without going
    // through the billing.
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 7 WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    EXPECT_EQ(correctTime(HoursTable::Operator, id, TimeColumn::Out, QStringLiteral("13:00")).message,
              QString::fromUtf8(kBilledRow));
    QString why;
    // The deletion reports its reason through the pointer, with the same text as the correction.
    EXPECT_FALSE(deleteHoursRow(HoursTable::Operator, id, &why));
    EXPECT_EQ(why, QString::fromUtf8(kBilledRow));
    HoursEntry e = mario();
    // The third way to change the row, a save in change mode, is refused as well.
    EXPECT_EQ(saveEntry(e, true, id).id, 0);
    EXPECT_EQ(row("ORE_OPERATORI", id).value("ORA_OUT").toTime(), QTime(12, 0));
}

TEST_F(HoursTest, ListColoursPointAtOddDays) {
    // The row holds just the day's hours and the code of the two pairs, which is enough for the
    // colour to be chosen.
    auto r = [](QTime t, const char* code) { return QVariantMap{{"ORE_GIORNO_TOT", t}, {"TIPO_EU", code}}; };
    // With the details on, the code takes part too: 8 hours are red or lime according to it.
    const HoursLook plain, details{1, 10, true};
    EXPECT_EQ(oreGGColour(r(QTime(0, 0), "EUF|UUF"), plain), QStringLiteral("red"));
    EXPECT_EQ(oreGGColour(r(QTime(0, 30), "EUF|UUF"), plain), QStringLiteral("yellow"));
    // The upper limit is exact: 10:30 is yellow, while 10:00 has no colour.
    EXPECT_EQ(oreGGColour(r(QTime(10, 30), "EUF|UUF"), plain), QStringLiteral("yellow"));
    EXPECT_EQ(oreGGColour(r(QTime(10, 0), "EUF|UUF"), plain), QString());
    EXPECT_EQ(oreGGColour(r(QTime(8, 0), "EAP|XXX"), details), QStringLiteral("red"));
    EXPECT_EQ(oreGGColour(r(QTime(8, 0), "EUF|UUF"), details), QStringLiteral("lime"));
    EXPECT_EQ(noteIcon({{"NOTE", "3 ha"}, {"SUPERFICIE", QVariant()}}), 21);
    EXPECT_EQ(noteIcon({{"NOTE", "fatto"}, {"SUPERFICIE", 12}}), 20);
    // A note made of blanks counts as no note and gets no icon.
    EXPECT_EQ(noteIcon({{"NOTE", " "}}), -1);
}

TEST_F(HoursTest, ListTotalsAndTheOriginFilter) {
    HoursEntry e = mario();
    // Two persons for 4 hours at 10,00: the totals count all persons, so 8 hours and 80,00.
    e.persone = 2;
    saveEntry(e, false, 0);
    const qint64 app = saveEntry(verdi(), false, 0).id;
    const ListFilter may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    const ListTotals t = listTotals(HoursMode::Operators, may);
    EXPECT_EQ(t.hours(), QStringLiteral("08:00"));
    EXPECT_EQ(t.cost.toString(2), QStringLiteral("80.00"));
    // The same period in the other mode gives the contractors' money alone; the operators' 80,00
    // is not mixed in.
    EXPECT_EQ(listTotals(HoursMode::Contractors, may).cost.toString(2), QStringLiteral("120.00"));
    ListFilter fromApp = may;
    // The row was entered through the dialog's save, so a filter on another origin has to leave
    // the list empty.
    fromApp.origin = QStringLiteral("AP");
    EXPECT_TRUE(loadList(HoursMode::Operators, fromApp).isEmpty());
    EXPECT_EQ(loadList(HoursMode::Contractors, may).value(0).value("ID").toLongLong(), app);
    // The label is built from the listed row, so it has to be made while the row can still be
    // read.
    const SaveResult label = deletionLabel(loadList(HoursMode::Operators, may).value(0));
    EXPECT_EQ(label.caption, QStringLiteral("CANC. ROSSI Ma - 14.05.2024 08:00-12:00"));
}

TEST_F(HoursTest, EveryReadOfTheListsStaysInTheAccount) {
    saveEntry(mario(), false, 0);
    saveEntry(verdi(), false, 0);
    const ListFilter may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    RegisterFilter reg{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    reg.apzAtr = true;
    // The reads run inside the check, while the two saves that prepare the rows stay outside it.
    underTenantCheck([&] {
        for (HoursMode m : {HoursMode::Operators, HoursMode::Contractors}) {
            EXPECT_EQ(loadList(m, may).size(), 1);
            // The totals are thrown away on purpose: what matters here is that their statements
            // run under the check.
            listTotals(m, may);
        }
        EXPECT_EQ(loadRegister(reg, kFirstScreenRows).size(), 1);
        // Company, operator and place are all set, so the conditions that zeros would leave out
        // are part of the statements too.
        const ClockEventFilter clock{QDate(2024, 5, 1), QDate(2024, 5, 31), LandEstate::kRossi, kMario, LandEstate::kColle};
        loadClockEvents(clock);
        // The panel's values are read row by row, with statements apart from the list's own, so
        // they are run here as well.
        for (const ClockEventRow& r : loadClockEventScreen(clock, kFirstScreenRows))
            clockEventDetail(r);
        cercaPrezzoTerzista(kTerzista, kPotatura);
        readStandardDay();
    });
}

} // namespace

} } // namespace ORV_FILE_NS
