#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The field devices' models, connections and on-board sensors, and the
// pictures that show them (ProgramImages/Hardware), shared by the device tab
// of the master-data browser and the device editor.
namespace orv::registries::devices {

inline const QString kTable = QStringLiteral("HARDWARE");
inline const QString kStazioneMeteo = QStringLiteral("STAZIONE METEO");
inline const QString kMeteoBridge = QStringLiteral("METEO BRIDGE");

// The editor's lists.
QStringList models();        // "PRO 2", "PRO 2 SIM", "PRO 2 LORA", "VUE", "LEAF", "ESSENTIAL", "SOIL"
QStringList connections();   // "SIM", "LORAWAN HELIUM", "LORAWAN TTN", "METEO BRIDGE"

// An on-board sensor: its code in ACCE_ONBOARD, the number of its pictures
// and the pictures' hint.
struct Sensor {
    QString code;
    int picture;
    QString hint;
};
const QList<Sensor>& sensors();

// What a model brings: its sensors in the order they are switched on, its
// connection (empty: none), whether camera and remote restart come on.
QStringList sensorsOfModel(const QString& model);
QString connectionOfModel(const QString& model);
bool bridgeModel(const QString& model);

// Picture files (names only): the model's, the connection's, a sensor's
// present or absent.
QString modelPicture(const QString& model);
QString connectionPicture(const QString& connection);
QString sensorPicture(const Sensor& s, bool present);
// A picture of ProgramImages/Hardware with its full path (empty for none).
QString picturePath(const QString& file);

// ACCE_ONBOARD: codes joined by "|" without blanks, in switch-on order.
bool hasCode(const QString& list, const QString& code);
QString withCode(const QString& list, const QString& code);
QString withoutCode(const QString& list, const QString& code);

} // namespace orv::registries::devices
