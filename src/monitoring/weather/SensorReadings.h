#pragma once
#include <QDate>
#include <QString>

// The readings of a weather station's sensors as the board and the camera
// review show them, and the icon of a reading's level.
namespace orv::monitoring {

namespace sensor {
// The sensor kinds: a series belongs to a kind when its name holds the word.
inline const QString kTemperature = QStringLiteral("temperature");
inline const QString kHumidity = QStringLiteral("humidity");
inline const QString kWindspeed = QStringLiteral("windspeed");
inline const QString kWetness = QStringLiteral("wetness");
inline const QString kRain = QStringLiteral("rain");
inline const QString kBattery = QStringLiteral("battery");
} // namespace sensor

// The tag a station's series carry in their names: its device number with
// five digits between hyphens ("-00012-").
QString stationTag(qint64 hardwareId);
// The ids of the account's series of a station, joined by commas (what the
// callers pass to getMeteoSensValue).
QString stationSeriesIds(qint64 hardwareId);

// One sensor's reading for one period: seriesID the comma-separated series of
// a station, sensName a kind, periodo "L" (the latest reading) or "D" (one
// day), data empty or the day written "dd.mm.yyyy". The latest reading counts
// only when taken in the last two hours, except the battery's. The result is
// "value with one decimal;value with two decimals and the unit;time of the
// reading" (numbers in Italian form), or empty when no row qualifies or the
// list is empty or not a list of ids.
QString getMeteoSensValue(const QString& seriesID, const QString& sensName, const QString& periodo,
                          const QString& data);

// The icon file (full path under ProgramImages/IconeMeteo) for a kind and the
// first field of a reading; the file's existence is not checked.
QString getImgSensValue(const QString& sensName, const QString& value);
// Only the file name ("TEMP_MIN.png").
QString sensIconName(const QString& sensName, const QString& value);

// The folder ProgramImages/IconeMeteo of the installation.
QString meteoIconsFolder();

} // namespace orv::monitoring
