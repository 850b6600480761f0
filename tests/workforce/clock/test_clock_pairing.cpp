// The one pairing of app clock events, without a database: a table of cases
// per flavour (operators and contractors), and the rounding of operator
// hours as one table.
#include "workforce/clock/ClockPairing.h"
#include "workforce/records/WorkRules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace { namespace ORV_FILE_NS {

using namespace orv::workforce;
using namespace orv::workforce::clock;

namespace {

// One event: "E" or "U" (lower case: without position), day offset, time
// "hh:mm" or "hh:mm:ss", user, place, plots, work type (0: none).
struct Ev {
    const char* kind;
    int day;
    const char* time;
    // With the defaults from here on a case can give just kind, day and time. describe() prints
    // nothing for user 1 and work type 20.
    qint64 user = 1;
    qint64 place = 10;
    const char* plots = "";
    int workType = 20;
};

QList<ClockEvent> make(const std::vector<Ev>& evs) {
    QList<ClockEvent> out;
    for (const Ev& e : evs) {
        ClockEvent c;
        const QString k = QString::fromLatin1(e.kind);
        // Anything but E or e becomes an exit, and the case of the letter alone sets the position
        // flag, so "u" is an exit without position.
        c.entry = k.toUpper() == QLatin1String("E");
        c.withPosition = k.isUpper();
        const QString t = QString::fromLatin1(e.time);
        // A text longer than five characters is read with seconds, as "08:02:59" is. Qt takes
        // midnight for an invalid time on a valid date, so a mistyped time shows up as a wrong
        // row, not as an invalid event.
        c.when = QDateTime(QDate(2024, 5, 6).addDays(e.day),
                           QTime::fromString(t, t.size() > 5 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm")));
        c.company = 500;
        c.user = e.user;
        c.place = e.place;
        c.plots = QString::fromLatin1(e.plots);
        c.workType = e.workType;
        out << c;
    }
    return out;
}

// A row as "place hh:mm-hh:mm CODE", with " wt" when its work type is not 20.
QStringList describe(const PairingResult& r) {
    QStringList out;
    for (const PairedRow& p : r.rows) {
        QString s = QStringLiteral("%1 %2-%3 %4")
                        .arg(p.values.place)
                        .arg(timeOfMinutes(p.entry).toString(QStringLiteral("hh:mm")),
                             timeOfMinutes(p.exit).toString(QStringLiteral("hh:mm")), p.origin);
        // Suffixes appear just for values that differ from the defaults of Ev, work type before
        // user; the expected texts must keep that order.
        if (p.values.workType != 20)
            s += QStringLiteral(" wt%1").arg(p.values.workType);
        if (p.values.user != 1)
            s += QStringLiteral(" u%1").arg(p.values.user);
        out << s;
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Ev> events;
    QStringList rows;
    int skipped = 0;
    bool immediateExit = false;
};

// Each case gets its own policy and pairing, so nothing carries over. The checks are EXPECTs: a
// failing case is reported under its name and the next ones still run.
void runCases(const ClockFlavour& flavour, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PairingResult r = pairClockEvents(make(c.events), pairingPolicy(flavour, c.immediateExit));
        EXPECT_EQ(describe(r), c.rows);
        int skipped = 0;
        for (const EventOutcome& o : r.events) {
            // A double tap is counted as skipped, yet it must point at a row like the other
            // events.
            skipped += o.doubleTap ? 1 : 0;
            EXPECT_GE(o.row, 0) << "every event goes into a row";
        }
        EXPECT_EQ(skipped, c.skipped);
    }
}

QStringList L(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromLatin1(s);
    return out;
}

// An origin is the opening event's code, a bar and how the row ended. The window is three minutes:
// 08:02:59 after 08:00 is a double tap, while 08:03 closes the first entry on itself with XXX and
// opens its own row. An entry with another place, work type or plots closes the pending row at its
// own time and opens the next, whereas an exit at another place just closes. A new day or user
// closes the pending row on itself.
TEST(ClockPairing, OperatorsTable) {
    runCases(ClockFlavour::operators(), {
        {"entry and exit", {{"E", 0, "07:58"}, {"U", 0, "12:03"}}, L({"10 07:58-12:03 EAP|UAP"})},
        {"exit without position", {{"E", 0, "07:58"}, {"u", 0, "12:03"}}, L({"10 07:58-12:03 EAP|UMA"})},
        {"double tap inside the window", {{"E", 0, "08:00"}, {"E", 0, "08:02:59"}, {"U", 0, "12:00"}},
         L({"10 08:00-12:00 EAP|UAP"}), 1},
        {"second entry at the window's edge closes the first on itself",
         {{"E", 0, "08:00"}, {"E", 0, "08:03"}, {"U", 0, "12:00"}},
         L({"10 08:00-08:00 EAP|XXX", "10 08:03-12:00 EAP|UAP"})},
        {"entry open at the end", {{"E", 0, "08:00"}}, L({"10 08:00-08:00 EAP|EAPXXX"})},
        {"place change by an entry", {{"E", 0, "07:00", 1, 10}, {"E", 0, "10:00", 1, 11}, {"U", 0, "12:00", 1, 11}},
         L({"10 07:00-10:00 EAP|EAP", "11 10:00-12:00 EAP|UAP"})},
        {"place change by an exit", {{"E", 0, "07:00", 1, 10}, {"U", 0, "12:00", 1, 11}},
         L({"10 07:00-12:00 EAP|UAP"})},
        {"work type change", {{"E", 0, "07:00", 1, 10, "", 20}, {"E", 0, "09:00", 1, 10, "", 21}, {"U", 0, "11:00", 1, 10, "", 21}},
         L({"10 07:00-09:00 EAP|EAP", "10 09:00-11:00 EAP|UAP wt21"})},
        {"a missing work type is the pending one", {{"E", 0, "07:00"}, {"u", 0, "11:00", 1, 10, "", 0}},
         L({"10 07:00-11:00 EAP|UMA"})},
        {"plots change by an entry", {{"E", 0, "07:00", 1, 10, "1,2"}, {"E", 0, "09:00", 1, 10, "3"}, {"U", 0, "11:00", 1, 10, "3"}},
         L({"10 07:00-09:00 EAP|EAP", "10 09:00-11:00 EAP|UAP"})},
        {"an exit never changes the plots", {{"E", 0, "07:00", 1, 10, "1,2"}, {"U", 0, "11:00", 1, 10, "3"}},
         L({"10 07:00-11:00 EAP|UAP"})},
        {"day change", {{"E", 0, "08:00"}, {"E", 1, "08:00"}}, L({"10 08:00-08:00 EAP|XXX", "10 08:00-08:00 EAP|EAPXXX"})},
        {"user change two minutes apart", {{"E", 0, "08:00", 1}, {"E", 0, "08:02", 2}, {"U", 0, "12:00", 2}},
         L({"10 08:00-08:00 EAP|XXX", "10 08:02-12:00 EAP|UAP u2"})},
        {"an exit opens the run", {{"U", 0, "12:00"}}, L({"10 12:00-12:00 UAP|UAPXXX"})},
        {"the set accounts write an opening exit at once", {{"U", 0, "12:00"}, {"E", 0, "13:00"}, {"U", 0, "17:00"}},
         L({"10 12:00-12:00 UAP|XXX", "10 13:00-17:00 EAP|UAP"}), 0, true},
        {"the set accounts: an exit that closes stays a close", {{"E", 0, "08:00"}, {"U", 0, "12:00"}},
         L({"10 08:00-12:00 EAP|UAP"}), 0, true},
    });
}

// The window is five minutes: 08:04 after 08:00 is skipped, 08:05 is a second entry. That entry
// has no position and stays open, yet its row ends in EAPXXX, as it would with a position. Work
// type 0 counts as 100 and differs from the pending 20, so the exit without position ends the row
// with UAP instead of UMA, and the row keeps work type 20.
TEST(ClockPairing, ContractorsTable) {
    runCases(ClockFlavour::contractors(), {
        {"entry and exit", {{"E", 0, "07:58"}, {"u", 0, "12:03"}}, L({"10 07:58-12:03 EAP|UMA"})},
        {"double tap under five minutes", {{"E", 0, "08:00"}, {"E", 0, "08:04"}, {"U", 0, "12:00"}},
         L({"10 08:00-12:00 EAP|UAP"}), 1},
        {"second entry at five minutes", {{"E", 0, "08:00"}, {"e", 0, "08:05"}},
         L({"10 08:00-08:00 EAP|XXX", "10 08:05-08:05 EMA|EAPXXX"})},
        {"two teams two minutes apart", {{"E", 0, "08:00", 1}, {"E", 0, "08:02", 2}},
         L({"10 08:00-08:00 EAP|XXX", "10 08:02-08:02 EAP|EAPXXX u2"})},
        {"place change", {{"E", 0, "07:00", 1, 10}, {"E", 0, "10:00", 1, 11}, {"U", 0, "12:00", 1, 11}},
         L({"10 07:00-10:00 EAP|EAP", "11 10:00-12:00 EAP|UAP"})},
        {"a missing work type is 100, a change of context", {{"E", 0, "07:00"}, {"u", 0, "11:00", 1, 10, "", 0}},
         L({"10 07:00-11:00 EAP|UAP"})},
        {"an opening exit is not written at once", {{"U", 0, "12:00"}, {"E", 0, "13:00"}},
         L({"10 12:00-12:00 UAP|XXX", "10 13:00-13:00 EAP|EAPXXX"}), 0, true},
    });
}

// Event 1 follows event 0 by a minute at the same place and joins row 0 as a double tap. Event 2
// is at place 11: its time ends row 0, but it is listed under row 1, which it opens.
TEST(ClockPairing, EventsTellTheirRowAndTheRowsTheirSources) {
    const QList<ClockEvent> evs = make({{"E", 0, "07:00", 1, 10}, {"E", 0, "07:01", 1, 10}, {"E", 0, "10:00", 1, 11},
                                        {"U", 0, "12:00", 1, 11}});
    const PairingResult r = pairClockEvents(evs, pairingPolicy(ClockFlavour::operators(), false));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.events[0].row, 0);
    EXPECT_TRUE(r.events[1].doubleTap);
    EXPECT_EQ(r.events[1].row, 0);
    EXPECT_EQ(r.rows[0].events, QList<int>({0, 1}));
    EXPECT_EQ(r.rows[1].events, QList<int>({2, 3}));
    // A change of context carries the previous event's note; a close, the closing event's.
    EXPECT_EQ(r.rows[0].noteFrom, 0);
    EXPECT_EQ(r.rows[1].noteFrom, 3);
    // An index into the input list, like noteFrom: the closing exit supplies the quantity.
    EXPECT_EQ(r.rows[1].quantityFrom, 3);
}

TEST(ClockRounding, Table) {
    struct R {
        const char* name;
        // Two step lengths in minutes, then whether to round to the nearest multiple; false rounds
        // by direction.
        RoundingOptions o;
        const char *in, *out, *wantIn, *wantOut;
    };
    // By direction an entry moves up even from a multiple (08:00 to 08:15), while an exit moves
    // back but stays on one (12:00). To the nearest, 08:05 is half way between steps of ten and
    // goes to the even one, 08:00; 16:15 goes to 16:20. A pair that would leave the day or turn
    // round keeps both times: 23:50 would become 24:00, and 08:01-08:10 would become 08:15-08:00.
    const R cases[] = {
        {"directional", {15, 15, false}, "07:58", "12:03", "08:00", "12:00"},
        {"directional: an entry on a multiple moves on", {15, 15, false}, "08:00", "17:14", "08:15", "17:00"},
        {"directional: exit back", {15, 15, false}, "08:10", "16:59", "08:15", "16:45"},
        {"directional: past the hour", {15, 15, false}, "08:50", "12:00", "09:00", "12:00"},
        {"nearest down", {15, 15, true}, "08:07", "16:52", "08:00", "16:45"},
        {"nearest up", {15, 15, true}, "08:08", "16:53", "08:15", "17:00"},
        {"nearest half to even", {10, 10, true}, "08:05", "16:15", "08:00", "16:20"},
        {"no steps", {0, 0, false}, "07:58", "12:03", "07:58", "12:03"},
        {"no steps, nearest", {0, 0, true}, "07:58", "12:03", "07:58", "12:03"},
        {"entry in the last step of the day keeps its times", {15, 15, false}, "23:50", "23:58", "23:50", "23:58"},
        {"nearest exit past midnight keeps its times", {15, 15, true}, "22:00", "23:55", "22:00", "23:55"},
        {"a pair shorter than a step keeps its times", {15, 15, false}, "08:01", "08:10", "08:01", "08:10"},
    };
    for (const R& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = [](const char* t) { return minutesOf(QTime::fromString(QString::fromLatin1(t), QStringLiteral("hh:mm"))); };
        const RoundedPair p = roundPair(m(c.in), m(c.out), c.o);
        EXPECT_EQ(timeOfMinutes(p.entry).toString(QStringLiteral("hh:mm")), QString::fromLatin1(c.wantIn));
        EXPECT_EQ(timeOfMinutes(p.exit).toString(QStringLiteral("hh:mm")), QString::fromLatin1(c.wantOut));
    }
    // The step here is in seconds, 900 being 15 minutes. 08:07:29 lies 449 seconds past 08:00,
    // below the half of 450, and 08:07:31 lies 451 past it. A step of 0 keeps the time.
    EXPECT_EQ(RoundTime(QTime(8, 7, 29), 900), QTime(8, 0));
    EXPECT_EQ(RoundTime(QTime(8, 7, 31), 900), QTime(8, 15));
    EXPECT_EQ(RoundTime(QTime(8, 7, 31), 0), QTime(8, 7, 31));
    // From the clocked times with their seconds.
    EXPECT_EQ(roundClockedPair(QTime(8, 7, 40), QTime(16, 52, 40), {15, 15, true}).entry, QTime(8, 15));
    // 16:52:40 is 460 seconds past 16:45, over the half of 450, so it goes up; in whole minutes
    // 16:52 went down.
    EXPECT_EQ(roundClockedPair(QTime(8, 7, 40), QTime(16, 52, 40), {15, 15, true}).exit, QTime(17, 0));
    EXPECT_EQ(roundClockedPair(QTime(8, 0, 50), QTime(12, 0, 10), {0, 0, true}).entry, QTime(8, 0, 50));
    EXPECT_EQ(roundClockedPair(QTime(8, 0, 50), QTime(12, 0, 10), {15, 15, false}).entry, QTime(8, 15));
    // Absences: the weekday's standard time from 08:00, 16:00 without one.
    EXPECT_EQ(absencePair(6 * 60 + 30).exit, 14 * 60 + 30);
    // A standard time of 390 minutes runs from 480 to 870, which is 14:30. Zero counts as having
    // none and gives 480 minutes, not an empty pair.
    EXPECT_EQ(absencePair(0).entry, 8 * 60);
    EXPECT_EQ(absencePair(0).exit, 16 * 60);
}

} // namespace

} } // namespace ORV_FILE_NS
