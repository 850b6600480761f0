#pragma once
#include <QDate>
#include <QString>

class QComboBox;

// The place and station lists of the station charts.
namespace orv::monitoring {

// The place's id in a combo item written "0012-Name" (0 for none).
qint64 itemId(const QString& itemText);

// "0012-Name" items of the account's places that have an active device,
// after a blank item, ordered by name (the weather window).
void fillPlacesWithDevices(QComboBox* cb);
// "0012-Description" items of the active devices of a place, after a blank
// item, ordered by description; without a place or devices the list is
// emptied.
void fillActiveDevices(QComboBox* cb, qint64 placeId);

// Every place of the account (text: its short name, data: its id) after a
// blank item, ordered by name (the coverage analysis).
void fillPlaces(QComboBox* cb);
// The active devices of the place (text: description, data: id) after a
// blank item, ordered by description.
void fillStations(QComboBox* cb, qint64 placeId);

// A device number as the series names hold it: five digits.
QString stationNumber(qint64 hardwareId);

} // namespace orv::monitoring
