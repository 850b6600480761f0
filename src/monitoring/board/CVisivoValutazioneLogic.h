#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// What the camera review window reads and works out without a screen: the
// archive class of the chosen day and the day scroll across the classes,
// the names of the views, the station's daily averages, the works of the
// last 60 days at the camera's place and the play-back of the stored
// pictures of one view.
namespace orv {
struct ColumnRef;
}

namespace orv::monitoring {

namespace review {
inline const QString kFutureDay =
    QStringLiteral("La data selezionata è Superiore alla data odierna.\r\nSelezione non Possibile");
inline const QString kNoPicture = QStringLiteral("Nessuna Immagine Disponibile.");
} // namespace review

// The day picker, the hour list and the day scroll bar.
class ReviewDays {
public:
    explicit ReviewDays(const QDate& today);

    // The picker's day; false (and the message told) for a day after today,
    // when nothing is to be reloaded.
    bool chooseDay(const QDate& day);
    // The day scroll bar moved to position; true when the pictures and
    // averages are to be reloaded.
    bool scrollTo(int position);

    QString period() const { return m_period; }   // ePeriodo
    QDate day() const { return m_day; }           // the picker's day
    QStringList hours() const { return m_hours; }
    QString hour() const { return m_hour; }
    void setHour(const QString& h) { m_hour = h; }
    bool hoursEnabled() const { return m_hoursEnabled; }
    bool scrollVisible() const { return m_scrollVisible; }
    int scrollMaximum() const { return m_scrollMax; }   // the bar runs from 1
    int scrollPosition() const { return m_position; }
    int monthDays() const { return m_ggMeseImg; }
    QDate monthLimit() const { return m_dataLimiteMese; }
    QDate scrollStart() const { return m_dataIniScroll; }

    // The class a picture is loaded with: "LIVE" with an hour other than
    // "00" is today's "GIORNO" picture.
    QString loadClass() const;
    int hourNumber() const { return m_hour.toInt(); }

private:
    QDate m_today, m_day, m_dataIniScroll, m_dataLimiteMese;
    // Days of the day-by-day classes count from here: the start day, or the
    // month window's first day once the weekly archive has handed over.
    QDate m_anchorDay;
    int m_anchorPosition = 1;
    QString m_period = QStringLiteral("LIVE");
    QStringList m_hours{QStringLiteral("00"), QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("17")};
    QString m_hour = QStringLiteral("00");
    bool m_hoursEnabled = true;
    bool m_scrollVisible = false;
    int m_ggMeseImg = 0, m_scrollMax = 2, m_position = 1;
};

// The play-back speed: milliseconds between pictures and the caption of a
// position of the speed bar.
int playbackInterval(int position);
QString playbackCaption(int position);

// The camera's view names (six, the default names where none is stored);
// the defaults when the camera has no row.
QStringList viewNames(qint64 camera);
// Renames a view (1 to 6) in capitals and commits; the name stored, or
// nullopt after telling "Errore " + the reason, or the refusal of a name
// longer than its column naming "Descrizione Vista".
std::optional<QString> renameView(qint64 camera, int view, const QString& name);
// The caption that names a view's name, and the column it is kept in.
QString viewNameCaption();
ColumnRef viewNameColumn(int view);

// The sensor group: four slots (temperature, humidity, wind, rain).
struct DayAverage {
    bool shown = false;   // a value to show; otherwise the slot keeps what it showed
    QString text, hint, icon;
};
struct DayAverages {
    bool blank = true;    // "--" in the four labels, no icons
    DayAverage sensors[4];
    QString title;        // "SENSORI METEO " + the day
};
DayAverages dayAverages(qint64 camera, const QDate& day);

// The works of the camera's place from..to: executed (the five sources) or
// planned.
struct WorkRow {
    QDate data;
    QString nomeLavo;
    QVariant fonte;   // "OPE", "TER", "TRA", "EVL", "EVT"; the planned works' operators
};
QList<WorkRow> executedWorks(qint64 place, const QDate& from, const QDate& to);
QList<WorkRow> plannedWorks(qint64 place, const QDate& from, const QDate& to);
// The text colour of a works cell (column "Chi", "Lavorazione" or "Op."); an
// invalid colour for the default.
QString workCellColor(const QString& column, const QVariant& value);

// The play-back of one view's stored pictures from a day on. show gets each
// local file in turn; wait lets the window work for the given milliseconds
// (the stop is heard there). False (and the message told) when there is no
// stored picture.
class Playback {
public:
    using Show = std::function<void(const QString& file)>;
    using Wait = std::function<void(int ms)>;
    bool run(const QString& name, const QDate& fromDay, int intervalMs, const Show& show, const Wait& wait);
    void stop() { m_stop = true; }
    bool running() const { return m_running; }

private:
    bool m_stop = false;
    bool m_running = false;
};

} // namespace orv::monitoring
