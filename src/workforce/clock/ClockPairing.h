#pragma once
// The one pairing of app clock events into work rows, shared by the import of
// operator hours and the import of contractor work. Pure logic over events
// already ordered by company, user and time: it keeps the pending values of
// the last event it did not skip and the open pair, compares the context,
// skips double taps, closes an entry on itself, and tells for every event the
// row it went into. The two imports differ only by their flavour: the values
// of ClockFlavour, never by a copy of the pairing.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orv::workforce::clock {

// ---- Flavours ------------------------------------------------------------------

// What tells the import of operator hours from the import of contractor work.
struct ClockFlavour {
    QString userKind;                 // UTENTE.TIPO_UTENTE of the app users read
    bool contextByPlotList = true;    // plots: the list APPEZZAMENTI_IDS; else the one APPEZZAMENTO
    int doubleTapMinutes = 3;         // an event fewer whole minutes after the pending one is skipped
    bool missingWorkTypeFromPending = true;   // else a missing work type is 100
    bool immediateExitRule = true;    // the installation's accounts write an opening exit at once
    bool carryNotes = true;           // else NOTE is written empty
    bool rounding = true;             // the tolerance and rounding options apply
    bool absences = true;             // absence work types take the weekday's standard time

    static ClockFlavour operators();
    static ClockFlavour contractors();
};

// ---- The pairing ---------------------------------------------------------------

// One clock event as the pairing sees it.
struct ClockEvent {
    QDateTime when;
    bool entry = true;          // "ENTRATA"; false for "USCITA"
    bool withPosition = false;  // source "AP" with a position, "MA" without
    qint64 company = 0;         // the performing company (the app user's)
    qint64 user = 0;
    qint64 place = 0;
    QString plots;              // the plot context: the list as text, or the one plot
    int workType = 0;           // 0: the event has none

    QDate day() const { return when.date(); }
    QString letter() const { return QLatin1String(entry ? "E" : "U"); }
    QString mark() const { return letter() + QLatin1String(withPosition ? "AP" : "MA"); }
};

struct PairingPolicy {
    int doubleTapMinutes = 3;
    bool missingWorkTypeFromPending = true;
    bool immediateExit = false;   // this account writes an exit that opens a pair at once
};
PairingPolicy pairingPolicy(const ClockFlavour& flavour, bool immediateExitAccount);

// A row the pairing makes, with its clocked times before any rounding: as
// minutes of the day (seconds dropped) and as the times of the events, with
// their seconds.
struct PairedRow {
    int context = -1;           // the event that opened the pair: its user, day, place, ...
    ClockEvent values;          // the opener's values as the pairing read them (work type resolved)
    int entry = 0, exit = 0;
    QTime entryClock, exitClock;
    QString origin;             // TIPO_EU
    int noteFrom = -1;          // the event whose note the row carries
    int quantityFrom = -1;      // the event whose quantity the row carries
    QList<int> events;          // every event that went into the row, skipped taps included
};

// What became of one event.
struct EventOutcome {
    int row = -1;               // the row it went into (for a skipped tap: the row of the event it repeated)
    bool doubleTap = false;     // skipped: fewer minutes after the pending event than the window
};

struct PairingResult {
    QList<PairedRow> rows;
    QList<EventOutcome> events;
};

PairingResult pairClockEvents(const QList<ClockEvent>& events, const PairingPolicy& policy);

// ---- Rounding of operator hours ------------------------------------------------

// T rounded to the nearest multiple of increment seconds (halves to the even
// multiple); an increment of 0 or less leaves T.
QTime RoundTime(const QTime& t, int incrementSeconds);

struct RoundingOptions {
    int stepIn = 0, stepOut = 0;   // MinTolleranzaENT, MinTolleranzaUSC in minutes; 0: not rounded
    bool nearest = false;          // ArrotondaAlPiuVicinoIN_OUT "SI"
};

// The stored times of a clocked pair (minutes of the day). Nearest mode:
// each side to its nearest step. Directional mode: an entry moves to the
// next multiple of its step strictly after its minute (within the hour: past
// 59 the hour goes up and the minute is 0), an exit back to the multiple at
// or before its minute. A pair whose rounding would pass 23:59 or put the
// exit before the entry keeps its clocked times.
struct RoundedPair {
    int entry = 0, exit = 0;
};
RoundedPair roundPair(int entry, int exit, const RoundingOptions& options);

// The same rounding from the clocked times with their seconds: the nearest
// mode rounds the time with its seconds (08:07:40 goes to 08:15 with a step
// of 15), the directional mode drops the seconds first; a side without a
// step keeps its clocked time, seconds included. A pair whose rounding would
// pass 23:59 or put the exit before the entry keeps its clocked times.
struct RoundedTimes {
    QTime entry, exit;
};
RoundedTimes roundClockedPair(const QTime& entry, const QTime& exit, const RoundingOptions& options);

// An absence row (wage fund, sickness, holidays): 08:00 to 08:00 plus the
// weekday's standard time, 16:00 when that is 0 (up to 23:59).
RoundedPair absencePair(int standardMinutes);

} // namespace orv::workforce::clock
