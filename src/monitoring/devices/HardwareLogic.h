#pragma once
#include "toolkit/editors/EditorLogic.h"

#include <QDate>
#include <QString>

// One field device of the account (HARDWARE): its model and what the model
// brings (sensors, connection, camera and remote restart), its code and the
// name of its camera's live picture, its dates with their alerts (the SIM
// expiry, type 1059, and the battery date, type 1060) and its position.
namespace orv::monitoring {

class HardwareLogic : public TableEditorLogic {
public:
    HardwareLogic();

    // A new device takes the account's defaults: active, a weather station.
    void prepareNew();

    // A chosen model: its sensors switched on in the model's order and the
    // others off, camera and remote restart off (and on again for the models
    // of the weather-station bridge), its connection; then the code.
    void chooseModel(const QString& model);
    void chooseConnection(const QString& connection);
    void choosePlace(qint64 placeId);
    // An on-board sensor switched on (appended) or off (removed).
    void setSensor(const QString& code, bool on);
    bool hasSensor(const QString& code) const;

    void setActive(bool on);
    void setCamera(bool on);
    void setRemoteRestart(bool on);
    bool isActive() const;
    bool hasCamera() const;
    bool hasRemoteRestart() const;

    // CODICE and, for a bridge device, FILE_IMG from the device's id, its
    // place's short name and its model. Without an id, a place or a model
    // the code is empty and the file name cleared.
    void creaCodice();
    // The code and file name the device would get with this id.
    static QString codeFor(qint64 id, const QString& placeShortName, const QString& model);
    QString placeShortName() const;

    // A picked or cleared date (its alert is written on confirming).
    void setDate(const QString& field, const QDate& date);

    // "Estrai Posizione": the pasted text turned into LAT and LNG (the
    // initial text, or nothing, empties them). A text without a decimal
    // point is refused with a message and changes nothing; false then.
    bool extractPosition(const QString& pasted);
    static QString pasteHint() { return QStringLiteral("Incolla_Posizione_Rilevata_da_Maps"); }
    static QString noPointText();

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;
    QStringList furtherMissingItems() const override;
};

} // namespace orv::monitoring
