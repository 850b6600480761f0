/*
 * Applies the editing rules of one device row: a choice made by the user sets further fields, and
 * saving derives the dependent ones again. Choosing a model, a place or the camera ends in
 * creaCodice, which works out CODICE and FILE_IMG from what the fields hold at that moment. The
 * switches are kept as the words TRUE and FALSE, the sensors as one list of codes in ACCE_ONBOARD.
 * writeRecord compares the values with the stored row, derives code and picture name only where
 * their sources changed, writes the row and then the alerts.
 */
#include "monitoring/devices/HardwareLogic.h"
#include "base/Decimal.h"
#include "base/Latin1.h"

#include "monitoring/board/CameraPictures.h"
#include "monitoring/devices/DeviceQueries.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "registries/equipment/Devices.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::monitoring {

namespace dv = registries::devices;

namespace {

// Reads a stored flag whatever its case or surrounding blanks: " true " and "1" are on. Anything
// else, null included, counts as off.
bool isTrue(const QVariant& v) {
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("1");
}

QVariant flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

struct DateAlert {
    const char* field;
    int type;
};
const DateAlert kDateAlerts[] = {{"SIM_SCADENZA", alert::SimHardware}, {"DATA_ULT_CAMBIO_BAT", alert::BatterieHardware}};

} // namespace

HardwareLogic::HardwareLogic() : TableEditorLogic(dv::kTable, QStringLiteral("GEN_HARDWARE_ID")) {
    // The required ones first, in the order of the missing list.
    addField(latin1("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(latin1("AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
    addField(latin1("LUOGO"), FieldType::Key, QStringLiteral("Luogo"));
    addField(latin1("MODELLO"), FieldType::Text, QStringLiteral("Modello"));
    addField(latin1("CONNESSIONE"), FieldType::Text, QStringLiteral("Connessione"));
    addField(latin1("ACCE_ONBOARD"), FieldType::Text, QStringLiteral("Sensori"));
    addField(latin1("TIPO_HDW"), FieldType::Text, {}, dv::kStazioneMeteo);
    addField(latin1("ATTIVO"), FieldType::Text, {}, QStringLiteral("TRUE"));
    addField(latin1("WEBCAM"), FieldType::Text);
    addField(latin1("RIAVVIO_REMOTO"), FieldType::Text);
    // LAT and LNG are text as well: extractPosition stores them as strings with a decimal point,
    // and readRecord trims them as strings.
    for (const char* t : {"SERIALE", "NOTE", "SIM_NUM_TEL", "SIM_SERIALE", "SIM_PIN", "SIM_PUK", "DDNS", "SN_STAZIONE",
                          "SN_BRIDGE", "SN_TLC", "UID", "DEV_EUI", "APP_EUI", "APP_KEY", "CODICE", "FILE_IMG",
                          "TLC_NOME_VISTA1", "TLC_NOME_VISTA2", "TLC_NOME_VISTA3", "TLC_NOME_VISTA4",
                          "TLC_NOME_VISTA5", "TLC_NOME_VISTA6", "LAT", "LNG"})
        addField(latin1(t), FieldType::Text);
    for (const char* d : {"SIM_SCADENZA", "DATA_ULT_CAMBIO_BAT", "DATA_INSTALLAZIONE"})
        addField(latin1(d), FieldType::Date);
    addField(latin1("PERIODICITA_CAMBIO_BAT"), FieldType::Integer);
}

// Fills only what is still null, so a value set before this call is kept, and does nothing for a
// stored device.
void HardwareLogic::prepareNew() {
    if (!isNew())
        return;
    if (value(latin1("ATTIVO")).isNull())
        setValue(latin1("ATTIVO"), QStringLiteral("TRUE"));
    if (value(latin1("TIPO_HDW")).isNull())
        setValue(latin1("TIPO_HDW"), dv::kStazioneMeteo);
}

void HardwareLogic::chooseModel(const QString& model) {
    setValue(latin1("MODELLO"), model);
    const QStringList on = dv::sensorsOfModel(model);
    // The sensors outside the model come off first, then the model's go on one by one; each
    // setSensor call rewrites the whole list in ACCE_ONBOARD.
    for (const dv::Sensor& s : dv::sensors())
        if (!on.contains(s.code))
            setSensor(s.code, false);
    for (const QString& code : on)
        setSensor(code, true);
    setCamera(false);
    setRemoteRestart(false);
    if (dv::bridgeModel(model)) {
        setCamera(true);
        setRemoteRestart(true);
    }
    const QString connection = dv::connectionOfModel(model);
    if (!connection.isEmpty())
        chooseConnection(connection);
    // Needed although setCamera has already called it: chooseConnection only stores its value, and
    // FILE_IMG depends on the connection.
    creaCodice();
}

void HardwareLogic::chooseConnection(const QString& connection) { setValue(latin1("CONNESSIONE"), connection); }

void HardwareLogic::choosePlace(qint64 placeId) {
    setValue(latin1("LUOGO"), placeId > 0 ? QVariant(placeId) : QVariant());
    creaCodice();
}

void HardwareLogic::setSensor(const QString& code, bool on) {
    const QString list = value(latin1("ACCE_ONBOARD")).toString();
    setValue(latin1("ACCE_ONBOARD"), on ? dv::withCode(list, code) : dv::withoutCode(list, code));
}

bool HardwareLogic::hasSensor(const QString& code) const {
    return dv::hasCode(value(latin1("ACCE_ONBOARD")).toString(), code);
}

void HardwareLogic::setActive(bool on) { setValue(latin1("ATTIVO"), flag(on)); }
void HardwareLogic::setRemoteRestart(bool on) { setValue(latin1("RIAVVIO_REMOTO"), flag(on)); }
void HardwareLogic::setCamera(bool on) {
    setValue(latin1("WEBCAM"), flag(on));
    creaCodice();
}
bool HardwareLogic::isActive() const { return isTrue(value(latin1("ATTIVO"))); }
bool HardwareLogic::hasCamera() const { return isTrue(value(latin1("WEBCAM"))); }
bool HardwareLogic::hasRemoteRestart() const { return isTrue(value(latin1("RIAVVIO_REMOTO"))); }

// Reads the name from LUOGO at each call. No place, or a database error, gives an empty text, so a
// failed lookup does not interrupt the editing.
QString HardwareLogic::placeShortName() const {
    const qint64 place = value(latin1("LUOGO")).toLongLong();
    if (place <= 0)
        return {};
    try {
        return getFieldsWhere(latin1("NOME_BREVE"), latin1("LUOGO"), Where().eq(latin1("ID"), place)).trimmed();
    } catch (const DbError&) {
        return {};
    }
}

// Joins account, id, place and model with hyphens, the two numbers padded to five digits and the
// whole in lower case. Points, hyphens and blanks leave the place name first, so it cannot add
// separators of its own. Account 12, id 345, place "S. Anna-Est" and model "AB1" give
// 00012-00345-sannaest-ab1.
QString HardwareLogic::codeFor(qint64 id, const QString& placeShortName, const QString& model) {
    QString place = placeShortName;
    place.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return QStringLiteral("%1-%2-%3-%4")
        .arg(accountUtente(), 5, 10, QLatin1Char('0'))
        .arg(id, 5, 10, QLatin1Char('0'))
        .arg(place, model)
        .toLower();
}

void HardwareLogic::creaCodice() {
    const qint64 hid = id().toLongLong();
    const QString model = value(latin1("MODELLO")).toString();
    const QString place = placeShortName();
    // A new device has no id yet, so both fields stay empty while it is being edited; writeRecord
    // works them out once the id is drawn.
    if (isNew() || hid <= 0 || model.isEmpty() || value(latin1("LUOGO")).toLongLong() <= 0) {
        setValue(latin1("CODICE"), QVariant());
        setValue(latin1("FILE_IMG"), QVariant());
        return;
    }
    setValue(latin1("CODICE"), codeFor(hid, place, model));
    // With any other connection FILE_IMG keeps the value it had.
    if (value(latin1("CONNESSIONE")).toString() == dv::kMeteoBridge) {
        if (hasCamera())
            setValue(latin1("FILE_IMG"), buildFileImageTLC(QString::number(hid), camera::kLive, Clock::today(), 0, 1).toLower());
        else
            setValue(latin1("FILE_IMG"), QVariant());
    }
}

void HardwareLogic::setDate(const QString& field, const QDate& date) {
    setValue(field, date.isValid() ? QVariant(date) : QVariant());
}

QString HardwareLogic::noPointText() {
    return QStringLiteral("La posizione incollata non contiene un punto decimale: latitudine e longitudine non "
                          "sono state cambiate.");
}

bool HardwareLogic::extractPosition(const QString& pasted) {
    const QString t = pasted.trimmed();
    // The untouched hint from pasteHint contains this word, so it counts as nothing pasted.
    if (t.isEmpty() || t.contains(QLatin1String("Incolla"))) {
        setValue(latin1("LAT"), QVariant());
        setValue(latin1("LNG"), QVariant());
        return true;
    }
    if (!t.contains(QLatin1Char('.'))) {
        Prompter::instance().message(noPointText(), Prompter::Kind::Warning);
        return false;
    }
    // "45,1234;9,5": Italian form; kept in machine form.
    const QString both = getLAT_LNG_FromString(t);
    auto machine = [](QString s) { return s.replace(QLatin1Char(','), QLatin1Char('.')); };
    const QString lat = machine(both.section(QLatin1Char(';'), 0, 0));
    const QString lng = machine(both.section(QLatin1Char(';'), 1, 1));
    bool okLat = false, okLng = false;
    lat.toDouble(&okLat);
    lng.toDouble(&okLng);
    if (!okLat || !okLng) {
        Prompter::instance().message(noPointText(), Prompter::Kind::Warning);
        return false;
    }
    setValue(latin1("LAT"), lat);
    setValue(latin1("LNG"), lng);
    return true;
}

// writeRecord also reads the stored row through here for its comparison. A stored 45.1200 arrives
// as 45.12, and an empty value as null.
std::optional<QVariantMap> HardwareLogic::readRecord(const QVariant& id) {
    auto rec = TableEditorLogic::readRecord(id);
    if (rec)
        for (const char* c : {"LAT", "LNG"}) {
            // Decimals as stored, without the trailing zeros of the column.
            const QString v = Decimal::withoutTrailingZeros(rec->value(latin1(c)).toString());
            (*rec)[latin1(c)] = v.isEmpty() ? QVariant() : QVariant(v);
        }
    return rec;
}

// The order matters: the id must exist before the code that contains it, the stored row must be
// read before it is overwritten, and the alerts refer to the device by its id. A database error is
// not caught here, so it reaches the caller and the later steps do not run.
QVariant HardwareLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    QVariantMap v = values;
    qint64 hid = id.toLongLong();
    const bool isInsert = id.isNull();
    if (isInsert)
        hid = db::nextId(DBData::instance().main(), QStringLiteral("GEN_HARDWARE_ID"));
    // A stored device is written again only where the user changed it: what
    // follows a field follows it only when that field changed.
    const std::optional<QVariantMap> stored = isInsert ? std::nullopt : readRecord(id);
    // True for each column of an insert, and when no stored row was found. Otherwise a column
    // counts as changed when just one side is null or the trimmed texts differ: "AB1 " against
    // "AB1" is no change.
    const auto changed = [&](const char* column) {
        if (!stored)
            return true;
        const QVariant a = v.value(latin1(column)), b = stored->value(latin1(column));
        return a.isNull() != b.isNull() || a.toString().trimmed() != b.toString().trimmed();
    };
    // The code and picture name follow the id, the place and the model.
    const QString model = v.value(latin1("MODELLO")).toString();
    if (changed("MODELLO") || changed("LUOGO")) {
        QString place;
        if (v.value(latin1("LUOGO")).toLongLong() > 0)
            place = getFieldsWhere(latin1("NOME_BREVE"), latin1("LUOGO"), Where().eq(latin1("ID"), v.value(latin1("LUOGO")))).trimmed();
        v[latin1("CODICE")] = model.isEmpty() || place.isEmpty() ? QString() : codeFor(hid, place, model);
    }
    // With neither field changed the name passes through as it came, so a later save does not
    // build it again with another day's date.
    if (v.value(latin1("CONNESSIONE")).toString() == dv::kMeteoBridge && (changed("CONNESSIONE") || changed("WEBCAM")))
        v[latin1("FILE_IMG")] = isTrue(v.value(latin1("WEBCAM")))
                               ? QVariant(buildFileImageTLC(QString::number(hid), camera::kLive, Clock::today(), 0, 1)
                                              .toLower())
                               : QVariant();
    if (isInsert) {
        QStringList cols;
        for (const EditorField& fld : fields())
            cols << fld.name;
        devicedb::insertDevice(hid, cols, v);
    } else {
        TableEditorLogic::writeRecord(v, id);
    }
    // The SIM and battery alerts, now that the device has its id.
    const bool owner = changed("DESCRIZIONE") || changed("AZIENDA");
    for (const DateAlert& a : kDateAlerts) {
        const QDate date = v.value(latin1(a.field)).toDate();
        if (!date.isValid() || (!owner && !changed(a.field)))
            continue;
        writeDeadlineAlert(v.value(latin1("DESCRIZIONE")).toString(), dv::kTable, QString(), date, hid, 0, a.type,
                           v.value(latin1("AZIENDA")), Decimal(), QString(), QString());
        updateDocumentiAlert(dv::kTable, QString::number(hid), a.type, date);
    }
    return hid;
}

QStringList HardwareLogic::furtherMissingItems() const {
    if (hasCamera() && value(latin1("DDNS")).toString().trimmed().isEmpty())
        return {QStringLiteral("DDNS")};
    return {};
}

} // namespace orv::monitoring
