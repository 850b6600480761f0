/*
 * Reads the board's data from the main database and turns it into plain structures and texts, with
 * no widget involved. boardBoxes supplies the boxes, boxKey makes the keys that layoutBoxes sorts
 * and places, and the resulting row count goes to BoardScroll::reset. stationReading fills a
 * station's four slots from the accessories that boardBoxes loaded, with stationSlotKinds choosing
 * the kinds. The SQL written here is limited to the current account. Only BoardScroll keeps state
 * between calls, so it has to be reset after each layout.
 */
#include "monitoring/board/ControlloVisivoLogic.h"

#include "monitoring/board/CameraPictures.h"
#include "monitoring/reports/ReportQueries.h"
#include "monitoring/weather/SensorReadings.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace orv::monitoring {

namespace {

// Takes the map by value, so a caller can pass just its own binds. ACCOUNT is inserted last and
// replaces an entry of that name.
QVariantMap withAccountControlloVisivoLogic(QVariantMap binds = {}) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return binds;
}

// NULL becomes an empty string, so a NULL flag compares unequal to "TRUE" and a joined line keeps
// its field positions.
QString text(const QSqlQuery& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }

} // namespace

// Falls back to the process's working directory when no installation is current.
QString programImageFile(const QString& relative) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/") + relative);
}

// Any mode other than kForecastMode is treated as the station mode.
QList<BoardBox> boardBoxes(const QString& modo) {
    QList<BoardBox> out;
    if (modo == board::kForecastMode) {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT NOME_BREVE, ID FROM LUOGO WHERE ACCOUNT = :ACCOUNT"), withAccountControlloVisivoLogic());
        while (q.next()) {
            BoardBox b;
            b.title = text(q, 0);
            b.number = q.value(1).toLongLong();
            // In the forecast mode a box is the place itself, so number and place are the same.
            b.place = b.number;
            b.line = b.title + QLatin1Char(';') + QString::number(b.number);
            out.append(b);
        }
    } else {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT DESCRIZIONE, ID, FILE_IMG, FILE_METEO, AZIENDA, LUOGO, MODELLO, WEBCAM, ACCE_ONBOARD "
                           "FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND TIPO_HDW = 'STAZIONE METEO' "
                           "AND ATTIVO = 'TRUE'"),
            withAccountControlloVisivoLogic());
        while (q.next()) {
            BoardBox b;
            b.title = text(q, 0);
            b.number = q.value(1).toLongLong();
            b.place = q.value(5).toLongLong();
            b.camera = text(q, 7) == QLatin1String("TRUE");
            QStringList fields;
            // Only the first eight columns form the line; ACCE_ONBOARD is kept apart in
            // accessories.
            for (int i = 0; i < 8; ++i)
                fields << text(q, i);
            b.line = fields.join(QLatin1Char(';'));
            b.accessories = text(q, 8);
            out.append(b);
        }
    }
    // The title opens the line and so leads the order; the comparison is textual, so with equal
    // titles "10" comes before "9".
    std::sort(out.begin(), out.end(), [](const BoardBox& a, const BoardBox& b) { return a.line < b.line; });
    return out;
}

// Upper case keeps letter case out of the order, and the panel name keeps two boxes with the same
// title apart.
QString boxKey(const QString& title, const QString& panelName) {
    return title.toUpper().left(25) + QLatin1Char(';') + panelName;
}

QString BoardLayout::caption() const {
    return QStringLiteral("Colonne n. %1 Righe n. %2").arg(columns).arg(rows);
}

// Fills rows from left to right. With no keys the result is 0 columns and 1 row.
BoardLayout layoutBoxes(QStringList keys, int clientWidth) {
    keys.sort();
    BoardLayout l;
    l.rows = 1;
    int left = board::kFirstLeft, top = board::kFirstTop;
    bool firstRow = true;
    for (int i = 0; i < keys.size(); ++i) {
        l.boxes.append({keys.at(i), QPoint(left, top)});
        // Columns are counted in the first row only, so a few boxes in a wide window give fewer
        // columns than would fit.
        if (firstRow)
            ++l.columns;
        // The next box would start one step further and end two steps from left, hence the factor
        // 2. At width 900 the lefts are 27, 294 and 561 (828 is below 900), then 1095 is too wide
        // and the row breaks after three boxes.
        if (clientWidth > left + 2 * board::kStepWidth) {
            left += board::kStepWidth;
        } else {
            left = board::kFirstLeft;
            top += board::kStepHeight;
            firstRow = false;
            // A row counts only if another box follows, so a last row that is exactly full adds no
            // empty one.
            if (i + 1 < keys.size())
                ++l.rows;
        }
    }
    return l;
}

// Scrolling starts again from the top. The column count is not touched here; setColumns must
// supply it, because needsLayout compares against it.
void BoardScroll::reset(int rows, int clientHeight) {
    m_laidOut = true;
    m_rows = rows;
    m_visibleRows = clientHeight / board::kStepHeight;
    m_clicks = 0;
}

// Uses the same limit as upVisible, so arrow and click agree. With 5 rows and 3 visible, three
// clicks are accepted and the fourth is refused.
bool BoardScroll::up() {
    if (m_rows - m_visibleRows < m_clicks)
        return false;
    ++m_clicks;
    return true;
}

// Refusing at zero keeps the click count from going negative.
bool BoardScroll::down() {
    if (m_clicks == 0)
        return false;
    --m_clicks;
    return true;
}

bool BoardScroll::needsLayout(int width, int height) const {
    if (!m_laidOut)
        return false;
    return width / board::kStepWidth != m_columns || height / board::kStepHeight != m_rows;
}

// Temperature and humidity are fixed. Wind wins over leaf wetness for the third slot and rain over
// battery for the fourth; a slot with no match stays empty.
QStringList stationSlotKinds(const QString& accessories) {
    QStringList k{sensor::kTemperature, sensor::kHumidity, QString(), QString()};
    if (accessories.contains(QLatin1String("VENTO")))
        k[2] = sensor::kWindspeed;
    else if (accessories.contains(QLatin1String("BAGNAFOGLIA")))
        k[2] = sensor::kWetness;
    if (accessories.contains(QLatin1String("PLUVI")))
        k[3] = sensor::kRain;
    else if (accessories.contains(QLatin1String("BATTERIA")))
        k[3] = sensor::kBattery;
    return k;
}

StationReading stationReading(qint64 station, const QString& accessories) {
    StationReading r;
    const QString ids = stationSeriesIds(station);
    bool anyLatest = false;
    if (!ids.isEmpty()) {
        QVariantMap binds = withAccountControlloVisivoLogic();
        QStringList names;
        const QStringList parts = ids.split(QLatin1Char(','));
        // One placeholder per series: ids "12,15" give ":S0, :S1", bound to 12 and 15.
        for (int i = 0; i < parts.size(); ++i) {
            names << QStringLiteral(":S%1").arg(i);
            binds.insert(QStringLiteral("S%1").arg(i), parts.at(i).toLongLong());
        }
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 a.ID FROM DATA_SERIES a, DATA_SUMMARY ds WHERE a.ID = ds.SERIES "
                           "AND a.ACCOUNT = :ACCOUNT AND ds.ACCOUNT = :ACCOUNT AND ds.PERIOD = 'L' "
                           "AND ds.SERIES IN (") +
                names.join(QStringLiteral(", ")) + QLatin1Char(')'),
            binds);
        // Only the existence of a row matters here; the values are read per slot below.
        anyLatest = q.next();
    }
    if (!anyLatest) {
        r.dataStrip = board::kNotConfigured;
        for (auto& s : r.sensors)
            s.text = QStringLiteral("--");
        return r;
    }
    r.configured = true;
    r.dataStrip = QStringLiteral(".");
    const QStringList kinds = stationSlotKinds(accessories);
    for (int i = 0; i < 4; ++i) {
        SensorSlot& s = r.sensors[i];
        s.kind = kinds.at(i);
        s.text = QStringLiteral("..");
        const QString v = s.kind.isEmpty() ? QString() : getMeteoSensValue(ids, s.kind, QStringLiteral("L"), {});
        if (v.isEmpty()) {
            r.dataStrip = board::kNoData;
            continue;
        }
        // The value arrives as text, hint and time separated by ";". QStringList::value returns an
        // empty string for a field that is absent.
        const QStringList f = v.split(QLatin1Char(';'));
        if (i == 0)
            r.dataStrip = f.value(2);
        s.text = f.value(0);
        s.hint = f.value(1);
        s.icon = getImgSensValue(s.kind, f.value(0));
        s.hasValue = true;
    }
    return r;
}

// The locale is fixed to Italian whatever the system uses. Both half-day texts are nine characters
// long.
QString ForecastChoice::dataStrip(const QDate& today) const {
    return QLocale(QLocale::Italian).toString(today.addDays(offset), QStringLiteral("ddd d MMM yyyy")) +
           (firstHalf ? QStringLiteral("  (0-12) ") : QStringLiteral(" (12-24) ")) +
           (minimum ? QStringLiteral("  Min") : QStringLiteral("  Max"));
}

QString ForecastChoice::offsetCaption() const {
    return offset == 0 ? QStringLiteral("Oggi") : QStringLiteral("a %1 gg").arg(offset);
}

// Unlike offsetCaption, today has no special wording: offset 0 gives "PREVISIONI A 0 GG".
QString ForecastChoice::modeTitle() const { return QStringLiteral("PREVISIONI A %1 GG").arg(offset); }

std::optional<std::pair<double, double>> placeCoordinates(qint64 place) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT LAT, LNG FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        withAccountControlloVisivoLogic({{QStringLiteral("ID"), place}}));
    if (!q.next() || q.value(0).isNull() || q.value(1).isNull())
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const double lat = q.value(0).toString().toDouble(&ok1);
    const double lng = q.value(1).toString().toDouble(&ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    return std::make_pair(lat, lng);
}

// Filters by account and ID only, so inactive devices and other hardware types are found too,
// unlike in boardBoxes.
std::optional<DeviceRow> deviceRow(qint64 id) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT ID, LUOGO, WEBCAM FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        withAccountControlloVisivoLogic({{QStringLiteral("ID"), id}}));
    if (!q.next())
        return std::nullopt;
    return DeviceRow{q.value(0).toLongLong(), q.value(1).toLongLong(), text(q, 2) == QLatin1String("TRUE")};
}

std::optional<PlaceInfo> placeInfo(qint64 place) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT NOME, NOME_BREVE, LOCALITA FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        withAccountControlloVisivoLogic({{QStringLiteral("ID"), place}}));
    if (!q.next())
        return std::nullopt;
    return PlaceInfo{text(q, 0), text(q, 1), text(q, 2)};
}

// An unknown place gives an empty list, while a known place with NULL fields still gives both
// labels.
QStringList placeInfoLines(const std::optional<PlaceInfo>& p) {
    if (!p)
        return {};
    return {QStringLiteral("Luogo    \t") + p->nome, QStringLiteral("Località \t") + p->localita};
}

QList<ReportTypeItem> reportTypes() {
    QList<ReportTypeItem> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT a.ID, a.NOME, a.COLOR, a.NOME_BREVE FROM TIPO_EVENTO a "
                       "WHERE a.ACCOUNT = :ACCOUNT AND a.ID > 990 ORDER BY a.NOME_BREVE"),
        withAccountControlloVisivoLogic());
    while (q.next())
        out.append({q.value(0).toLongLong(), text(q, 1), text(q, 2), text(q, 3)});
    return out;
}

QList<ReportCount> openReportSummary(qint64 place, const std::optional<qint64>& type) {
    // The map tab's count of the open reports, so the board and the report
    // browser give a place the same figures.
    MapFilter f;
    f.place = place;
    f.type = type;
    f.state = ReportState::Open;
    const Statement st = sql::mapCounts(f);
    QList<ReportCount> out;
    // The statement brings its own binds, so the account helper is not used. Its columns are read
    // by position: description, colour, count.
    QSqlQuery q = DBData::instance().read(DbRole::Main, st.sql, st.binds);
    while (q.next())
        out.append({text(q, 0), text(q, 1), int(db::figureFor(q, 2).rounded(0).toInteger())});
    return out;
}

// The day is taken from the clock at each call, so a call after midnight passes on the new day.
QString liveViewName(qint64 camera, int view) {
    return buildFileImageTLC(QString::number(camera), camera::kLive, Clock::today(), 0, view);
}

} // namespace orv::monitoring
