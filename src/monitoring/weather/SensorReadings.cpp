/*
 * Fetches one sensor value of a station as display text and picks the icon file for its level.
 * stationSeriesIds() finds the series by the station's tag and joins their ids;
 * getMeteoSensValue() splits that list again, queries one summary row and formats it.
 * getImgSensValue() then combines the level's file name with the icon folder.
 */
#include "monitoring/weather/SensorReadings.h"

#include "monitoring/weather/StationQueries.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "toolkit/Conversions.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace orv::monitoring {

// Five digits is a minimum width, so 123456 gives "-123456-". The hyphens matter: "-00012-" is not
// contained in "-100012-", whereas the bare digits would be.
QString stationTag(qint64 hardwareId) { return QStringLiteral("-%1-").arg(hardwareId, 5, 10, QLatin1Char('0')); }

QString stationSeriesIds(qint64 hardwareId) {
    QStringList ids;
    for (qint64 id : stationdb::seriesOfStation(stationTag(hardwareId)))
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

QString getMeteoSensValue(const QString& seriesID, const QString& sensName, const QString& periodo,
                          const QString& data) {
    // A station without series gives an empty list, which fails this pattern and ends the call
    // before any query. "1,,2" and "1,2," fail as well, so the split below meets only digits and
    // blanks.
    static const QRegularExpression idList(QStringLiteral(R"(^\s*\d+(\s*,\s*\d+)*\s*$)"));
    if (!idList.match(seriesID).hasMatch() || sensName.isEmpty())
        return {};
    QList<qint64> series;
    for (const QString& s : seriesID.split(QLatin1Char(',')))
        series << s.trimmed().toLongLong();
    QDate day;
    QDateTime since;
    if (!data.trimmed().isEmpty()) {
        day = QDate::fromString(data.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!day.isValid())
            return {};
    } else if (sensName != sensor::kBattery) {
        // Only a request without a day gets this age limit. With a day, or for the battery, since
        // stays null.
        since = Clock::now().addSecs(-2 * 3600);
    }
    const auto row = stationdb::firstSummary(series, sensName, periodo, day, since);
    if (!row)
        return {};
    // A value of 12.34 in mm starts the text as "12,3;12,34 mm;". Callers split at the semicolons,
    // so the field order must hold.
    return ftosNdec(row->value, 1) + QLatin1Char(';') + ftosNdec(row->value, 2) + QLatin1Char(' ') + row->udm +
           QLatin1Char(';') + QLocale(QLocale::Italian).toString(row->dateMin, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString sensIconName(const QString& sensName, const QString& value) {
    QString t = value;
    // Dots are dropped as thousands separators, so the text needs a decimal comma: "1.234,5"
    // becomes "1234,5", but "12.5" would become "125".
    t.remove(QLatin1Char('.')).remove(QChar(0x20AC));
    const double v = stof(t);
    if (sensName == sensor::kTemperature)
        return v < 10 ? QStringLiteral("TEMP_MIN.png") : QStringLiteral("TEMP_MAX.png");
    // An edge value belongs to the lower step: 30 gives UMIDITA0 and 60 gives UMIDITA1. Wind (5
    // and 10) and wetness (10 and 50) follow the same rule.
    if (sensName == sensor::kHumidity)
        return v <= 30 ? QStringLiteral("UMIDITA0.png") : v > 60 ? QStringLiteral("UMIDITA2.png")
                                                                : QStringLiteral("UMIDITA1.png");
    if (sensName == sensor::kWindspeed)
        return v <= 5 ? QStringLiteral("VENTO0.png") : v > 10 ? QStringLiteral("VENTO2.png")
                                                              : QStringLiteral("VENTO1.png");
    if (sensName == sensor::kWetness)
        return v <= 10 ? QStringLiteral("bagnatura1.png") : v > 50 ? QStringLiteral("bagnatura3.png")
                                                                  : QStringLiteral("bagnatura2.png");
    // The limits are tested upwards, so 0.6 fails the first two and stops at 0.8 with MMPREC2.
    if (sensName == sensor::kRain) {
        if (v <= 0.2)
            return QStringLiteral("MMPREC0.png");
        if (v <= 0.5)
            return QStringLiteral("MMPREC1.png");
        if (v <= 0.8)
            return QStringLiteral("MMPREC2.png");
        return QStringLiteral("MMPREC3.png");
    }
    if (sensName == sensor::kBattery)
        return v < 10 ? QStringLiteral("108_KO.png") : QStringLiteral("108.png");
    // Kinds are compared whole, so a full series name that merely contains "rain" ends here.
    return QStringLiteral("_na.png");
}

QString meteoIconsFolder() {
    // Without a current installation the folder is sought under the working directory.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeMeteo"));
}

QString getImgSensValue(const QString& sensName, const QString& value) {
    return QDir(meteoIconsFolder()).filePath(sensIconName(sensName, value));
}

} // namespace orv::monitoring
