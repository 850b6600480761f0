/*
 * Turns a list of clock events into work rows and rounds the times of such rows. The pairing walks
 * the events once, in list order, holding at most one open row and the last event that was not
 * skipped; each new event is compared with that one to decide whether it is skipped, closes the
 * row, opens another or does both. Rows and events refer to each other by index, so callers can go
 * from a row to its events and back. The rounding functions keep no state and return the unrounded
 * pair when the rounded one would be unusable.
 */
#include "ClockPairing.h"

#include "workforce/records/WorkRules.h"

#include <QTime>

namespace orv::workforce::clock {

ClockFlavour ClockFlavour::operators() {
    return {QStringLiteral("OPERATORE"), true, 3, true, true, true, true, true};
}

ClockFlavour ClockFlavour::contractors() {
    return {QStringLiteral("AZIENDA"), false, 5, false, false, false, false, false};
}

// The immediate exit needs both the flavour's rule and the account's flag, so contractors never
// get it, whatever the account.
PairingPolicy pairingPolicy(const ClockFlavour& flavour, bool immediateExitAccount) {
    return {flavour.doubleTapMinutes, flavour.missingWorkTypeFromPending,
            flavour.immediateExitRule && immediateExitAccount};
}

namespace {

int minutesOfEvent(const ClockEvent& e) { return minutesOf(e.when.time()); }

// Good for one run only, because the state is not reset. The event list is held by reference and
// must outlive the object.
class Pairing {
public:
    Pairing(const QList<ClockEvent>& events, const PairingPolicy& policy) : m_events(events), m_policy(policy) {
        // One outcome per event at the same index, so step() can write to events[i] directly.
        m_result.events.resize(events.size());
    }

    PairingResult run() {
        for (int i = 0; i < m_events.size(); ++i)
            step(i);
        if (m_open) {
            // The run ends with an entry open: it closes on itself.
            const int last = int(m_events.size()) - 1;
            m_origin += m_events[last].letter() + QStringLiteral("AP");
            closeOnItself(last, last);
        }
        return m_result;
    }

private:
    void step(int i) {
        ClockEvent cur = m_events[i];
        // The resolved type is stored in m_pending, so several events in a row without one can
        // inherit it from each other.
        if (cur.workType <= 0)
            cur.workType = m_policy.missingWorkTypeFromPending && m_havePending ? m_pending.workType
                                                                                 : kWorkTypeAppDefault;
        // An exit never changes the plots of the pair it closes.
        const QString plots = cur.entry || !m_havePending ? cur.plots : m_pending.plots;

        // Whole minutes are compared: with a limit of 3, a tap after 2:59 is skipped and one after
        // 3:00 counts. Entry or exit makes no difference. A skipped tap does not become the
        // pending event, so the time still runs from the last event that counted.
        if (m_havePending && cur.day() == m_pending.day() && cur.user == m_pending.user &&
            m_pending.when.secsTo(cur.when) / 60 < m_policy.doubleTapMinutes) {
            EventOutcome& o = m_result.events[i];
            o.doubleTap = true;
            o.row = m_open ? m_row : m_result.events[m_pendingIndex].row;
            if (o.row >= 0)
                m_result.rows[o.row].events << i;
            return;
        }

        bool opened = false;
        if (m_open) {
            if (cur.company != m_pending.company || cur.day() != m_pending.day() || cur.user != m_pending.user) {
                closeOnItself(m_pendingIndex, m_pendingIndex);
                open(i, cur);
                opened = true;
            } else if (cur.place != m_pending.place || plots != m_pending.plots ||
                       cur.workType != m_pending.workType) {
                // A change of place, plots or work type closes the pair at this event.
                PairedRow& r = m_result.rows[m_row];
                r.exit = minutesOfEvent(cur);
                r.exitClock = cur.when.time();
                m_origin += cur.letter() + QStringLiteral("AP");
                finish(m_pendingIndex, m_pendingIndex);
                if (cur.entry) {
                    // open() appends to the rows and may move them in memory, so r must not be
                    // used after this call.
                    open(i, cur);
                    opened = true;
                } else {
                    attach(i, m_lastRow);
                }
            } else if (cur.entry) {
                // The previous entry had no exit.
                closeOnItself(i, m_pendingIndex);
                open(i, cur);
                opened = true;
            } else {
                PairedRow& r = m_result.rows[m_row];
                r.exit = minutesOfEvent(cur);
                r.exitClock = cur.when.time();
                m_origin += cur.mark();
                attach(i, m_row);
                finish(i, i);
            }
        } else {
            // An exit can open a row too; unless the policy closes it at once, it waits for the
            // next event as an entry would.
            open(i, cur);
            opened = true;
        }
        if (opened && !cur.entry && m_policy.immediateExit)
            closeOnItself(i, i);

        m_pending = cur;
        m_pending.plots = m_events[i].plots;   // as the event holds them
        m_pendingIndex = i;
        m_havePending = true;
    }

    void open(int i, const ClockEvent& cur) {
        PairedRow r;
        r.context = i;
        r.values = cur;
        r.entry = r.exit = minutesOfEvent(cur);
        r.entryClock = r.exitClock = cur.when.time();
        m_result.rows << r;
        m_row = int(m_result.rows.size()) - 1;
        m_origin = cur.mark() + QLatin1Char('|');
        m_open = true;
        attach(i, m_row);
    }

    void attach(int i, int row) {
        m_result.events[i].row = row;
        if (!m_result.rows[row].events.contains(i))
            m_result.rows[row].events << i;
    }

    void closeOnItself(int noteFrom, int quantityFrom) {
        PairedRow& r = m_result.rows[m_row];
        r.exit = r.entry;
        r.exitClock = r.entryClock;
        m_origin += QStringLiteral("XXX");
        finish(noteFrom, quantityFrom);
    }

    // Callers set the exit and complete m_origin first, since the text is copied here and then
    // cleared for the next row.
    void finish(int noteFrom, int quantityFrom) {
        PairedRow& r = m_result.rows[m_row];
        r.origin = m_origin;
        r.noteFrom = noteFrom;
        r.quantityFrom = quantityFrom;
        m_lastRow = m_row;
        m_open = false;
        m_origin.clear();
    }

    const QList<ClockEvent>& m_events;
    PairingPolicy m_policy;
    PairingResult m_result;
    ClockEvent m_pending;
    int m_pendingIndex = -1;
    bool m_havePending = false;
    bool m_open = false;
    int m_row = -1, m_lastRow = -1;
    QString m_origin;
};

} // namespace

PairingResult pairClockEvents(const QList<ClockEvent>& events, const PairingPolicy& policy) {
    return Pairing(events, policy).run();
}

// An exact half goes to the even multiple: with 15 minutes, 08:07:30 gives 08:00 and 08:22:30
// gives 08:30. A result of 24:00 is returned as an invalid time, since QTime cannot hold it.
QTime RoundTime(const QTime& t, int incrementSeconds) {
    if (!t.isValid() || incrementSeconds <= 0)
        return t;
    const int secs = t.msecsSinceStartOfDay() / 1000;
    int q = secs / incrementSeconds;
    const int r = secs % incrementSeconds;
    if (2 * r > incrementSeconds || (2 * r == incrementSeconds && q % 2 == 1))
        ++q;
    const int rounded = q * incrementSeconds;
    return rounded >= 86400 ? QTime() : QTime(0, 0).addSecs(rounded);
}

RoundedPair roundPair(int entry, int exit, const RoundingOptions& o) {
    RoundedPair p{entry, exit};
    if (o.nearest) {
        if (o.stepIn > 0) {
            const QTime t = RoundTime(timeOfMinutes(entry), o.stepIn * 60);
            p.entry = t.isValid() ? minutesOf(t) : 1440;
        }
        if (o.stepOut > 0) {
            const QTime t = RoundTime(timeOfMinutes(exit), o.stepOut * 60);
            p.exit = t.isValid() ? minutesOf(t) : 1440;
        }
    } else {
        if (o.stepIn > 0) {
            int h = entry / 60, m = entry % 60;
            // The entry always moves forward, even from an exact step: with 15, 08:00 becomes
            // 08:15 and 08:50 becomes 09:00.
            m = m / o.stepIn * o.stepIn + o.stepIn;
            if (m > 59) {
                ++h;
                m = 0;
            }
            p.entry = h * 60 + m;
        }
        if (o.stepOut > 0)
            p.exit = exit / 60 * 60 + (exit % 60) / o.stepOut * o.stepOut;
    }
    // With both steps at 15, 08:05-08:10 would become 08:15-08:00, so both original times are
    // kept. The same happens when either end reaches midnight.
    if (p.entry >= 1440 || p.exit >= 1440 || p.exit < p.entry)
        return {entry, exit};
    return p;
}

// Seconds count in nearest mode: with 15 minutes, 08:07:40 goes to 08:15, while roundPair given
// 08:07 goes to 08:00.
RoundedTimes roundClockedPair(const QTime& entry, const QTime& exit, const RoundingOptions& o) {
    QTime in = entry, out = exit;
    if (o.nearest) {
        if (o.stepIn > 0)
            in = RoundTime(entry, o.stepIn * 60);
        if (o.stepOut > 0)
            out = RoundTime(exit, o.stepOut * 60);
    } else {
        if (o.stepIn > 0) {
            int h = entry.hour(), m = entry.minute() / o.stepIn * o.stepIn + o.stepIn;
            if (m > 59) {
                ++h;
                m = 0;
            }
            in = h < 24 ? QTime(h, m) : QTime();
        }
        if (o.stepOut > 0)
            out = QTime(exit.hour(), exit.minute() / o.stepOut * o.stepOut);
    }
    if (!in.isValid() || !out.isValid() || out < in)
        return {entry, exit};
    return {in, out};
}

RoundedPair absencePair(int standardMinutes) {
    constexpr int kEight = 8 * 60;
    const int length = standardMinutes > 0 ? standardMinutes : 8 * 60;
    // The end is capped at 23:59 to stay within the day: 450 minutes gives 08:00-15:30, and
    // anything above 959 is cut.
    return {kEight, std::min(kEight + length, 1439)};
}

} // namespace orv::workforce::clock
