/*
 * Holds the rules and queries behind the camera review window. ReviewDays turns a chosen day into
 * an archive class, an hour list and a scroll range; chooseDay sets the starting point and anchor
 * that scrollTo then moves from, so a day is chosen before scrolling. The other functions read and
 * rename the six view names, gather a day's sensor averages, list executed and planned works for a
 * place and pick the colours of their cells. Playback loads stored pictures one by one and hands
 * them to callbacks supplied by the caller, so no widget is touched here.
 */
#include "monitoring/board/CVisivoValutazioneLogic.h"

#include "monitoring/board/CameraPictures.h"
#include "monitoring/weather/SensorReadings.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>

namespace orv::monitoring {

namespace {

// Adds the session's account to the binds. The statements in this file filter on :ACCOUNT, so
// their binds go through here to stay within the current account's rows.
QVariantMap withAccount(QVariantMap binds = {}) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return binds;
}

bool before(const QDate& a, const QDate& b) { return a < b; }

} // namespace

// --- days, hours and the day scroll ------------------------------------------

ReviewDays::ReviewDays(const QDate& today)
    : m_today(today), m_day(today), m_dataIniScroll(today), m_anchorDay(today) {
    // The month window is as long as the previous calendar month. On 15 March 2023 that month is
    // February, so the window is 28 days and the limit is 15 February. A day at most m_ggMeseImg
    // days old is therefore a day on or after m_dataLimiteMese.
    const QDate prev = today.addMonths(-1);
    m_ggMeseImg = prev.daysInMonth();
    m_dataLimiteMese = today.addDays(-m_ggMeseImg);
}

// Hour "00" of today keeps the live class. A fixed hour of today is loaded as a day picture
// instead, while m_period itself stays live.
QString ReviewDays::loadClass() const {
    if (m_period == camera::kLive && m_hour != QLatin1String("00"))
        return camera::kGiorno;
    return m_period;
}

// Classifies the day by its age and resets hours, scroll range and anchor together, since scrollTo
// depends on all of them. A future day falls back to today and returns false before that reset, so
// hours and scroll range keep their earlier values.
bool ReviewDays::chooseDay(const QDate& chosen) {
    if (chosen > m_today) {
        Prompter::instance().message(review::kFutureDay);
        m_day = m_today;
        m_period = camera::kLive;
        return false;
    }
    m_day = chosen;
    m_hours = {QStringLiteral("00"), QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("17")};
    m_hour = QStringLiteral("12");
    m_hoursEnabled = false;
    m_scrollVisible = true;
    const qint64 n = chosen.daysTo(m_today);
    int range = 1;
    if (n == 0) {
        m_period = camera::kLive;
        // Must be "00" for today, because loadClass leaves the live class for any other hour.
        m_hour = QStringLiteral("00");
        m_scrollVisible = false;
    } else if (n <= 7) {
        m_hours = {QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("17")};
        m_hour = QStringLiteral("12");
        m_hoursEnabled = true;
        m_period = camera::kGiorno;
        // With scrollMax one above the range, the last position is today: for a day 5 days old the
        // range is 5, position 1 is that day and position 6 is 5 days later.
        range = int(n);
    } else if (n <= m_ggMeseImg) {
        m_period = camera::kMese;
        range = int(n);
    } else {
        m_period = camera::kAnno;
        // Forward to the first Friday on or after the day.
        const int dow = chosen.dayOfWeek();   // Monday 1
        // Monday gives 4 and Friday 0. Saturday is past this week's Friday, so 12 - 6 moves it 6
        // days on, and Sunday moves 5.
        const int toFriday = dow <= 5 ? 5 - dow : 12 - dow;
        m_day = chosen.addDays(toFriday);
        // The weekly archive keeps Fridays, and Wednesdays from March to
        // September, up to the month window.
        const qint64 m = m_day.daysTo(m_dataLimiteMese);
        const bool summer = m_day.month() >= 3 && m_day.month() <= 9;
        // Counts archive days from the starting Friday up to, but not including, the limit. If
        // that Friday already reaches or passes the limit, m is zero or negative and the count
        // stays 0.
        int count = 0;
        for (qint64 i = 0; i < m; ++i) {
            const int d = m_day.addDays(i).dayOfWeek();
            if (d == 5 || (summer && d == 3))
                ++count;
        }
        // Archive days and month days share one scroll bar: 10 archive days and a 30-day window
        // give a range of 41 and a scroll maximum of 42.
        range = count + m_ggMeseImg + 1;
    }
    // The start is the floor for scrolling back. The anchor pairs a day with a position so that
    // scrollTo can work out later days from the position alone.
    m_dataIniScroll = m_day;
    m_anchorDay = m_day;
    m_anchorPosition = 1;
    m_scrollMax = range + 1;
    m_position = 1;
    return true;
}

// Moves the day to match a new scroll position and updates the archive class. Returns false when
// the position is unchanged or the scroll is held at an end, in which case the day stays as it was
// and there is nothing new to load.
bool ReviewDays::scrollTo(int position) {
    if (position == m_position)
        return false;
    const bool back = position < m_position;
    const QDate d = m_day;
    // Scrolling back stops at the chosen start: on that day the position snaps to 1 and the day is
    // kept.
    if (back && before(d.addDays(-1), m_dataIniScroll)) {
        m_position = 1;
        return false;
    }
    if (!back && before(d.addDays(1), m_dataIniScroll)) {
        m_position = m_scrollMax;
        return false;
    }
    // Measured from the day held before the move, so the branches below start from where the
    // scroll stands now.
    const qint64 n = d.daysTo(m_today);
    bool moved = false;
    if (n <= 7) {
        m_period = camera::kGiorno;
    } else if (n <= m_ggMeseImg) {
        m_period = camera::kMese;
        // True only when the current day is the limit itself, so one more step back leaves the
        // daily pictures for the weekly archive.
        if (back && before(d.addDays(-1), m_dataLimiteMese)) {
            m_period = camera::kAnno;
            // The nearest Wednesday or Friday among the week before the limit.
            for (int i = 1; i <= 7; ++i) {
                // Seven days back always include a Wednesday and a Friday, so the loop finds a
                // day. With the limit on a Monday it passes Sunday and Saturday and takes Friday,
                // 3 days earlier.
                const QDate c = m_dataLimiteMese.addDays(-i);
                if (c.dayOfWeek() == 3 || c.dayOfWeek() == 5) {
                    m_day = c;
                    break;
                }
            }
            moved = true;
        }
    } else {
        m_period = camera::kAnno;
        // Days to the next archive day: 2 from a Wednesday to Friday, 7 from Friday to Friday. It
        // only decides whether the limit is crossed; the move itself is worked out further down.
        const int step = d.dayOfWeek() == 3 ? 2 : d.dayOfWeek() == 5 ? 7 : 5;
        // From a Friday 3 days before the limit, 7 days on would pass it, so the scroll lands on
        // the limit exactly and no day of the month window is skipped.
        if (!back && d.addDays(step) > m_dataLimiteMese) {
            m_period = camera::kMese;
            m_day = m_dataLimiteMese;
            // Further moves in the month window go day by day from here.
            m_anchorDay = m_day;
            m_anchorPosition = position;
            moved = true;
        }
    }
    if (!moved) {
        if (m_period == camera::kAnno) {
            // k is the current day's offset from the start, so the new day is one week earlier or
            // later, however many positions the bar moved.
            const qint64 k = m_dataIniScroll.daysTo(d);
            m_day = m_dataIniScroll.addDays(k + (back ? -7 : 7));
        } else {
            // Worked out from the anchor rather than step by step, so dragging over several
            // positions lands on the right day: from anchor position 1, position 3 is the anchor
            // day plus 2.
            m_day = m_anchorDay.addDays(position - m_anchorPosition);
        }
    }
    m_position = position;
    return true;
}

// Each position is half a second. Multiplying before dividing keeps the odd halves: position 3
// gives 1500 ms, where 3 / 2 * 1000 would give 1000.
int playbackInterval(int position) { return position * 1000 / 2; }

// Shows the same half-second steps with the Italian decimal comma: position 3 reads "1,5" and
// position 4 reads "2".
QString playbackCaption(int position) {
    const double s = std::round(position / 2.0 * 100) / 100;
    return QStringLiteral("Cambio ogni + ") + QLocale(QLocale::Italian).toString(s, 'g', 6) + QStringLiteral(" sec.");
}

// --- view names ------------------------------------------------------------

QStringList viewNames(qint64 camera) {
    // The defaults stay for a missing device row and for each null column; an empty but non-null
    // name does replace its default.
    QStringList names = camera::defaultViewNames();
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT TLC_NOME_VISTA1, TLC_NOME_VISTA2, TLC_NOME_VISTA3, TLC_NOME_VISTA4, TLC_NOME_VISTA5, "
                       "TLC_NOME_VISTA6 FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        withAccount({{QStringLiteral("ID"), camera}}));
    if (q.next())
        for (int i = 0; i < 6; ++i)
            if (!q.value(i).isNull())
                names[i] = q.value(i).toString();
    return names;
}

QString viewNameCaption() { return QStringLiteral("Descrizione Vista"); }

ColumnRef viewNameColumn(int view) {
    return ColumnRef{DbRole::Main, QStringLiteral("HARDWARE"), QStringLiteral("TLC_NOME_VISTA%1").arg(view)};
}

// Returns the name as stored, in upper case, or nullopt when nothing was written, so a caller
// should display the returned text and not the typed one.
std::optional<QString> renameView(qint64 camera, int view, const QString& name) {
    static const char* const columns[] = {"TLC_NOME_VISTA1", "TLC_NOME_VISTA2", "TLC_NOME_VISTA3",
                                          "TLC_NOME_VISTA4", "TLC_NOME_VISTA5", "TLC_NOME_VISTA6"};
    // Must come before anything uses the view number, because it indexes the column list with view
    // - 1.
    if (view < 1 || view > 6)
        return std::nullopt;
    // The upper-case form is the one stored, so it is the one measured; it can be longer than the
    // input, as "ß" becomes "SS".
    const QString upper = name.toUpper();
    // A name longer than its column is refused naming the field, never cut.
    if (const QString no = overlongForColumn(viewNameCaption(), upper, viewNameColumn(view)); !no.isEmpty()) {
        Prompter::instance().message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
        return std::nullopt;
    }
    try {
        runInUnit([&] {
            // A column name cannot be a bind parameter, so it is taken from the fixed list; the
            // name itself is bound.
            DBData::instance().write(DbRole::Main,
                                     QStringLiteral("UPDATE HARDWARE SET ") + QString::fromLatin1(columns[view - 1]) +
                                         QStringLiteral(" = :NOME WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     withAccount({{QStringLiteral("NOME"), upper}, {QStringLiteral("ID"), camera}}));
        });
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return std::nullopt;
    }
    return upper;
}

// --- the sensor group --------------------------------------------------------

DayAverages dayAverages(qint64 camera, const QDate& day) {
    // Each early return below hands back the title with no sensor filled in; blank is cleared only
    // once a daily summary is known to exist.
    DayAverages out;
    const QString dayText = day.toString(QStringLiteral("dd.MM.yyyy"));
    out.title = QStringLiteral("SENSORI METEO ") + dayText;
    const QVariant exists = DBData::instance().scalar(
        DbRole::Main, QStringLiteral("SELECT ID FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        withAccount({{QStringLiteral("ID"), camera}}));
    if (!exists.isValid())
        return out;   // a camera without its device row shows "--"
    const QString ids = stationSeriesIds(camera);
    if (ids.isEmpty())
        return out;
    QVariantMap binds = withAccount({{QStringLiteral("GIORNO"), day}});
    QStringList names;
    const QStringList parts = ids.split(QLatin1Char(','));
    // One placeholder per series: ids "12,15" give ":S0, :S1" with 12 and 15 bound to them.
    for (int i = 0; i < parts.size(); ++i) {
        names << QStringLiteral(":S%1").arg(i);
        binds.insert(QStringLiteral("S%1").arg(i), parts.at(i).toLongLong());
    }
    // Only asks whether any daily summary exists for that day, so one row is enough.
    const QVariant any = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 ds.SERIES FROM DATA_SUMMARY ds WHERE ds.ACCOUNT = :ACCOUNT AND ds.PERIOD = 'D' "
                       "AND CAST(ds.DATE_MIN AS DATE) = :GIORNO AND ds.SERIES IN (") +
            names.join(QStringLiteral(", ")) + QLatin1Char(')'),
        binds);
    if (!any.isValid())
        return out;
    out.blank = false;
    const QString kinds[] = {sensor::kTemperature, sensor::kHumidity, sensor::kWindspeed, sensor::kRain};
    for (int i = 0; i < 4; ++i) {
        // The reply is split at semicolons; value() gives an empty string for a missing field, so
        // a short reply does not fail. A sensor without a reply keeps its default entry.
        const QString v = getMeteoSensValue(ids, kinds[i], QStringLiteral("D"), dayText);
        if (v.isEmpty())
            continue;
        const QStringList f = v.split(QLatin1Char(';'));
        out.sensors[i] = {true, f.value(0), f.value(1), getImgSensValue(kinds[i], f.value(0))};
    }
    return out;
}

// --- the works ---------------------------------------------------------------

QList<WorkRow> executedWorks(qint64 place, const QDate& from, const QDate& to) {
    // Each part of the union carries the account; a row belongs to the place
    // when its place list is exactly that one place, compared on its copy in
    // the row (data/ListMatch.h).
    const auto onePlace = [](const char* table) {
        return db::listEquals(db::TableList{QLatin1String(table), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                              QStringLiteral("CAST(:LUOGOIDS AS VARCHAR(20))"));
    };
    // Five sources, each tagged with a three-letter code that workCellColor reads. UNION drops
    // repeats within a source, but the same work from two sources stays as two rows because the
    // codes differ. Work type 101 is kept out of the first two parts and comes only from the EVT
    // part. %1 to %3 take the place conditions, which rely on the alias a.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT a.DATA, tl.NOME AS NOME_LAVO, CAST('OPE' AS CHAR(3)) AS FONTE "
        "FROM ORE_OPERATORI a, TIPOLAVO tl WHERE a.ACCOUNT = :ACCOUNT AND tl.ACCOUNT = :ACCOUNT "
        "AND a.TIPOLAVO = tl.ID AND a.TIPOLAVO NOT IN (950, 951, 952, 101) "
        "AND a.DATA BETWEEN :DADATA AND :ADATA AND %1 "
        "UNION "
        "SELECT DISTINCT a.DATA_LAVORAZIONE, tl.NOME, CAST('TER' AS CHAR(3)) "
        "FROM LAVORAZIONI a, TIPOLAVO tl WHERE a.ACCOUNT = :ACCOUNT AND tl.ACCOUNT = :ACCOUNT "
        "AND a.TIPOLAVO = tl.ID AND a.TIPOLAVO <> 101 "
        "AND a.DATA_LAVORAZIONE BETWEEN :DADATA AND :ADATA AND %2 "
        "UNION "
        "SELECT DISTINCT a.DATA, CAST('TRATTAMENTO' AS VARCHAR(128)), CAST('TRA' AS CHAR(3)) "
        "FROM TRATTAMENTI a WHERE a.ACCOUNT = :ACCOUNT "
        "AND a.DATA BETWEEN :DADATA AND :ADATA AND %3 "
        "UNION "
        "SELECT DISTINCT CAST(a.DATA_EVENTO AS DATE), tl.NOME, CAST('EVL' AS CHAR(3)) "
        "FROM EVENTO a, TIPOLAVO tl WHERE a.ACCOUNT = :ACCOUNT AND tl.ACCOUNT = :ACCOUNT "
        "AND a.TIPO_LAVORAZIONE = tl.ID AND a.DATA_LAVORAZIONE IS NULL AND a.TIPO_EVENTO IN (900, 901) "
        "AND a.TIPO_LAVORAZIONE NOT IN (950, 951, 952, 101) AND a.DATA_ELIMINAZIONE IS NULL "
        "AND CAST(a.DATA_EVENTO AS DATE) BETWEEN :DADATA AND :ADATA AND a.LUOGO = :LUOGO "
        "UNION "
        "SELECT DISTINCT CAST(a.DATA_EVENTO AS DATE), tl.NOME, CAST('EVT' AS CHAR(3)) "
        "FROM EVENTO a, TIPOLAVO tl WHERE a.ACCOUNT = :ACCOUNT AND tl.ACCOUNT = :ACCOUNT "
        "AND a.TIPO_LAVORAZIONE = tl.ID AND a.TP_IMPORTATO IS NULL AND a.TIPO_EVENTO IN (900, 901) "
        "AND a.TIPO_LAVORAZIONE = 101 AND a.DATA_ELIMINAZIONE IS NULL "
        "AND CAST(a.DATA_EVENTO AS DATE) BETWEEN :DADATA AND :ADATA AND a.LUOGO = :LUOGO "
        "ORDER BY 1 DESC, 2")
                            .arg(onePlace("ORE_OPERATORI"), onePlace("LAVORAZIONI"), onePlace("TRATTAMENTI"));
    QList<WorkRow> out;
    // The place is bound twice: as text for the parts that compare a place list, as a number for
    // EVENTO, which has a single place column.
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql,
                                          withAccount({{QStringLiteral("DADATA"), from},
                                                       {QStringLiteral("ADATA"), to},
                                                       {QStringLiteral("LUOGOIDS"), QString::number(place)},
                                                       {QStringLiteral("LUOGO"), place}}));
    // The code is trimmed because CHAR columns can arrive padded, and workCellColor compares it
    // exactly.
    while (q.next())
        out.append({q.value(0).toDate(), q.value(1).toString(), q.value(2).toString().trimmed()});
    return out;
}

// Unlike executedWorks, a row counts when its place list contains the place, even among others.
// The third column carries OPERATORI instead of a source code and is passed on unconverted.
QList<WorkRow> plannedWorks(qint64 place, const QDate& from, const QDate& to) {
    const QString sql = QStringLiteral(
        "SELECT r.DATA_ESEC_PREVISTA AS DATA, tl.NOME AS NOME_LAVO, r.OPERATORI AS FONTE "
        "FROM LAVORAZIONI_PROG r, TIPOLAVO tl WHERE r.ACCOUNT = :ACCOUNT AND tl.ACCOUNT = :ACCOUNT "
        "AND r.TIPOLAVO = tl.ID AND r.DATA_ESEC_PREVISTA BETWEEN :DADATA AND :ADATA "
        "AND %1 ORDER BY 1 DESC, 2")
                            .arg(db::listHolds(db::TableList{QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("r"),
                                                             QStringLiteral("LUOGHI_IDS")},
                                               QStringLiteral("CAST(:LUOGO AS VARCHAR(20))")));
    QList<WorkRow> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql,
                                          withAccount({{QStringLiteral("DADATA"), from},
                                                       {QStringLiteral("ADATA"), to},
                                                       {QStringLiteral("LUOGO"), QString::number(place)}}));
    while (q.next())
        out.append({q.value(0).toDate(), q.value(1).toString(), q.value(2)});
    return out;
}

// An empty result means no colour of its own, as for null values and other columns. The column is
// matched by its visible title, so renaming a header means changing it here too.
QString workCellColor(const QString& column, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    if (column == QLatin1String("Chi")) {
        const QString f = value.toString();
        if (f == QLatin1String("OPE"))
            return QStringLiteral("lime");
        if (f == QLatin1String("TER"))
            return QStringLiteral("red");
        if (f == QLatin1String("EVL") || f == QLatin1String("EVT"))
            return QStringLiteral("aqua");
        // Reached by treatments ("TRA") and by any code not listed above.
        return QStringLiteral("yellow");
    }
    if (column == QLatin1String("Lavorazione"))
        return value.toString().contains(QLatin1String("TRATTA")) ? QStringLiteral("yellow")
                                                                  : QStringLiteral("#fffbf0");
    // toInt gives 0 for text that is not a whole number, so such a value gets the pale colour,
    // like zero.
    if (column == QLatin1String("Op."))
        return value.toInt() <= 0 ? QStringLiteral("#fffbf0") : QStringLiteral("lime");
    return {};
}

// --- play-back ----------------------------------------------------------------

bool Playback::run(const QString& name, const QDate& fromDay, int intervalMs, const Show& show, const Wait& wait) {
    // An empty list ends here with a message, before the running flag is set.
    const QList<StoredPicture> rows = storedPicturesOfView(name, fromDay);
    if (rows.isEmpty()) {
        Prompter::instance().message(review::kNoPicture);
        return false;
    }
    m_stop = false;
    m_running = true;
    for (const StoredPicture& r : rows) {
        QElapsedTimer t;
        t.start();
        const CameraPicture p = loadCameraPictureAnyDate(r.key);
        if (p.accepted)
            show(p.path);
        // Loading and showing count towards the interval: with 1500 ms and 400 ms spent, 1100
        // remain. A picture that is not accepted is not shown but still takes its interval.
        const int rest = intervalMs - int(t.elapsed());
        // Called even with 0, so the callback gets its turn after slow loads too. The stop flag is
        // read right after it, so a stop takes effect once the current wait returns.
        wait(rest > 0 ? rest : 0);
        if (m_stop)
            break;
    }
    m_running = false;
    return true;
}

} // namespace orv::monitoring
