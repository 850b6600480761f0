/*
 * Sorts device models, connections and sensors by their texts and gives the picture that goes with
 * each. The model functions upper-case their input and look for parts of it, so the order of their
 * tests decides which rule wins. The picture functions return bare file names, which picturePath
 * turns into a full path under the installation's folder. The code functions treat a string as a
 * list joined by "|" and return a new one, so the caller has to store the result.
 */
#include "registries/equipment/Devices.h"

#include "base/Installation.h"

#include <QDir>

namespace orv::registries::devices {

QStringList models() {
    return {QStringLiteral("PRO 2"), QStringLiteral("PRO 2 SIM"), QStringLiteral("PRO 2 LORA"), QStringLiteral("VUE"),
            QStringLiteral("LEAF"),  QStringLiteral("ESSENTIAL"), QStringLiteral("SOIL")};
}

QStringList connections() {
    return {QStringLiteral("SIM"), QStringLiteral("LORAWAN HELIUM"), QStringLiteral("LORAWAN TTN"), kMeteoBridge};
}

const QList<Sensor>& sensors() {
    // Built on the first call and kept, so the returned reference stays valid. The on-board grid
    // of the device tab follows this order.
    static const QList<Sensor> list{
        {QStringLiteral("TEMP"), 101, QStringLiteral("TEMPERATURA")},
        {QStringLiteral("VENTO"), 102, QStringLiteral("ANEMOMETRO")},
        {QStringLiteral("UMIDITA"), 103, QStringLiteral("UMIDITA'")},
        {QStringLiteral("PLUVI"), 104, QStringLiteral("PLUVIOMETRO")},
        {QStringLiteral("UMIDITERR"), 105, QStringLiteral("UMIDITA' TERRENO")},
        {QStringLiteral("TEMTERR"), 106, QStringLiteral("TEMPERATURA TERRENO")},
        {QStringLiteral("BAGNAFOGLIA"), 107, QStringLiteral("BAGNATURA FOGLIA")},
        {QStringLiteral("BATTERIA"), 108, QStringLiteral("STATO BATTERIA")},
    };
    return list;
}

QStringList sensorsOfModel(const QString& model) {
    const QString m = model.toUpper();
    // A part of the name is enough: "PRO 2 LORA" gets these five sensors like a plain "PRO 2". A
    // model that meets no test gets an empty list.
    if (m.contains(QLatin1String("PRO")) || m.contains(QLatin1String("VUE")))
        return {QStringLiteral("TEMP"), QStringLiteral("VENTO"), QStringLiteral("UMIDITA"), QStringLiteral("PLUVI"),
                QStringLiteral("BATTERIA")};
    if (m.contains(QLatin1String("LEAF")))
        return {QStringLiteral("TEMP"), QStringLiteral("UMIDITA"), QStringLiteral("BATTERIA"),
                QStringLiteral("BAGNAFOGLIA")};
    if (m.contains(QLatin1String("SOIL")))
        return {QStringLiteral("BATTERIA"), QStringLiteral("UMIDITERR"), QStringLiteral("TEMTERR")};
    if (m.contains(QLatin1String("ESSENTIAL")))
        return {QStringLiteral("TEMP"), QStringLiteral("UMIDITA"), QStringLiteral("BATTERIA")};
    return {};
}

QString connectionOfModel(const QString& model) {
    const QString m = model.toUpper();
    // Tested first: "PRO 2 SIM" ends here, "PRO 2 LORA" in the loop below, and "VUE" reaches
    // bridgeModel.
    if (m.contains(QLatin1String("SIM")))
        return QStringLiteral("SIM");
    for (const char* w : {"LORA", "LEAF", "SOIL", "ESSENTIAL"})
        if (m.contains(QLatin1String(w)))
            return QStringLiteral("LORAWAN HELIUM");
    if (bridgeModel(m))
        return kMeteoBridge;
    return {};
}

bool bridgeModel(const QString& model) {
    const QString m = model.toUpper();
    if (m.contains(QLatin1String("SIM")))
        return false;
    for (const char* w : {"LORA", "LEAF", "SOIL", "ESSENTIAL"})
        if (m.contains(QLatin1String(w)))
            return false;
    // "PRO 2" must match whole, while "VUE" may be part of a longer name.
    return m.contains(QLatin1String("VUE")) || m == QLatin1String("PRO 2");
}

QString modelPicture(const QString& model) {
    const QString m = model.trimmed().toUpper();
    if (m.isEmpty())
        return {};
    // The variants share one picture: "PRO 2 SIM" gives "PRO2.png", while "leaf" gives "LEAF.png".
    if (m.startsWith(QLatin1String("PRO 2")))
        return QStringLiteral("PRO2.png");
    return m + QStringLiteral(".png");
}

QString connectionPicture(const QString& connection) {
    const QString c = connection.trimmed().toUpper();
    if (c == QLatin1String("SIM"))
        return QStringLiteral("sim.png");
    if (c == QLatin1String("LORAWAN HELIUM"))
        return QStringLiteral("loraHelium.png");
    if (c == QLatin1String("LORAWAN TTN"))
        return QStringLiteral("loraTTN.png");
    if (c == kMeteoBridge)
        return QStringLiteral("bridge.png");
    return {};
}

QString sensorPicture(const Sensor& s, bool present) {
    // Picture 101 gives "101.png" when present and "101_OFF.png" when absent.
    return QString::number(s.picture) + (present ? QStringLiteral(".png") : QStringLiteral("_OFF.png"));
}

QString picturePath(const QString& file) {
    if (file.isEmpty())
        return {};
    // Without a current installation the pictures are looked for under the working directory.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/Hardware/") + file);
}

bool hasCode(const QString& list, const QString& code) {
    // Whole codes are compared, case included: "TEMP|VENTO" holds "TEMP" but not "TEM".
    return list.split(QLatin1Char('|'), Qt::SkipEmptyParts).contains(code);
}

QString withCode(const QString& list, const QString& code) {
    // A code already there is not added twice. "VENTO" added to "TEMP" gives "TEMP|VENTO".
    if (hasCode(list, code))
        return list;
    return list.isEmpty() ? code : list + QLatin1Char('|') + code;
}

QString withoutCode(const QString& list, const QString& code) {
    QStringList codes = list.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Repeated codes go together: "TEMP|VENTO|TEMP" without "TEMP" leaves "VENTO".
    codes.removeAll(code);
    return codes.join(QLatin1Char('|'));
}

} // namespace orv::registries::devices
