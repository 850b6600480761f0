#pragma once
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// What the monitoring board (main menu tile 106) reads and works out without
// a screen: the boxes of the grid (one per active weather station, or one per
// place in the forecast mode), their layout and scrolling, the latest
// readings of a station's box, the texts and indexes of the forecast fill,
// and the station detail's summary of open reports and its map address.
namespace orv::monitoring {

inline constexpr int kBoardTile = 106;

namespace board {
inline constexpr int kStepWidth = 267;    // modWidth
inline constexpr int kStepHeight = 269;   // modHeigth
inline constexpr int kFirstLeft = 27;
inline constexpr int kFirstTop = 42;
inline const QString kStationMode = QStringLiteral("SOLO CON STAZIONE");
inline const QString kForecastMode = QStringLiteral("TUTTI");
inline const QString kNoStation = QStringLiteral("Nessuna Stazione Meteo Configurata.");
inline const QString kNotConfigured = QStringLiteral("STAZIONE NON CONFIGURATA");
inline const QString kNoData = QStringLiteral("NESSUN DATO METEO");
inline const QString kNoReport = QStringLiteral("Nessuna SEGNALAZIONE per il filtro Impostato");
} // namespace board

// A file of the installation's ProgramImages folder ("Hardware/telecamera.png").
QString programImageFile(const QString& relative);

// One box of the grid, as its source line gives it.
struct BoardBox {
    qint64 number = 0;   // the station's device number, or the place (forecast mode)
    QString title;
    qint64 place = 0;
    bool camera = false;
    QString line;        // the whole source line, its fields joined by ";"
    QString accessories; // ACCE_ONBOARD (station mode)
};

// The boxes of a mode ("SOLO CON STAZIONE" or "TUTTI") of the current
// account, sorted as text by their source lines.
QList<BoardBox> boardBoxes(const QString& modo);

// Where the boxes stand and how many columns and rows they make. keys are
// the boxes' sort keys (the first 25 characters of the title, ";" and the
// panel's name), in any order; the result follows their text order.
struct BoxPlace {
    QString key;
    QPoint topLeft;
};
struct BoardLayout {
    QList<BoxPlace> boxes;
    int columns = 0;   // nColonne
    int rows = 0;      // nRighe
    QString caption() const;
};
BoardLayout layoutBoxes(QStringList keys, int clientWidth);
QString boxKey(const QString& title, const QString& panelName);

// The grid's scrolling state (rows scrolled and the arrows).
class BoardScroll {
public:
    void reset(int rows, int clientHeight);   // after a layout
    bool laidOut() const { return m_laidOut; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int scrolled() const { return m_clicks; }
    bool upVisible() const { return m_rows - m_visibleRows >= m_clicks; }
    bool downVisible() const { return m_clicks != 0; }
    // A click on the up arrow: true when the boxes move up by one row.
    bool up();
    bool down();
    // Whether a resize to this client size needs a new layout; never before
    // the first layout.
    bool needsLayout(int width, int height) const;
    void setColumns(int c) { m_columns = c; }

private:
    bool m_laidOut = false;
    int m_columns = 0, m_rows = 0, m_visibleRows = 0, m_clicks = 0;
};

// A slot of a station box's sensor strip: the kind read and what shows.
struct SensorSlot {
    QString kind;    // empty: no sensor for the slot
    QString text;    // the label ("--" when the station is not configured)
    QString hint;
    QString icon;    // the picture's file, empty for none
    bool hasValue = false;
};
struct StationReading {
    bool configured = false;   // series and a latest reading exist
    QString dataStrip;         // the time of the reading or the strip's message
    SensorSlot sensors[4];
};
// The kinds of the four slots for a station's accessories (ACCE_ONBOARD).
QStringList stationSlotKinds(const QString& accessories);
// The latest readings of one station (device number and accessories).
StationReading stationReading(qint64 station, const QString& accessories);

// The forecast fill's choices and what they select.
struct ForecastChoice {
    int offset = 1;        // seGG, 0 = today
    bool firstHalf = true; // rb0_12 ("Notte"), else rb12_24 ("Giorno")
    bool minimum = true;   // rbTMin, else rbTMax
    QString dataStrip(const QDate& today) const;
    int temperatureDay() const { return offset + 1 + (firstHalf ? 0 : 1); }
    int dayPartIndex() const { return 1 + 2 * offset + (firstHalf ? 0 : 1); }
    QString dayPart() const { return firstHalf ? QStringLiteral("MATTINO") : QStringLiteral("POMERIGGIO"); }
    QString temperatureKind() const { return minimum ? QStringLiteral("MIN") : QStringLiteral("MAX"); }
    QString offsetCaption() const;   // lbGG
    QString modeTitle() const;       // lbPrevMeteo
};

// A place's coordinates for the forecast; nullopt when the place is not
// found or one of them is not a number.
std::optional<std::pair<double, double>> placeCoordinates(qint64 place);

// The station detail.
struct DeviceRow {
    qint64 id = 0;
    qint64 place = 0;
    bool camera = false;
};
std::optional<DeviceRow> deviceRow(qint64 id);
struct PlaceInfo {
    QString nome, nomeBreve, localita;
};
std::optional<PlaceInfo> placeInfo(qint64 place);
// The lines of the side panel's place text ("Luogo    \t" + name, ...).
QStringList placeInfoLines(const std::optional<PlaceInfo>& p);

struct ReportTypeItem {
    qint64 id = 0;
    QString nome, color, nomeBreve;
};
// The account's report types (above 990), by short name.
QList<ReportTypeItem> reportTypes();
struct ReportCount {
    QString descrizione;
    QString color;
    int count = 0;
};
// The open reports with a position at the place, by type; with type, of
// that type only.
QList<ReportCount> openReportSummary(qint64 place, const std::optional<qint64>& type);

// The name of a live view of a camera for today.
QString liveViewName(qint64 camera, int view);

} // namespace orv::monitoring
