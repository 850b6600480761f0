#pragma once
#include "monitoring/devices/HardwareLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// The device editor: one field device of the account, its model with the
// sensors, connection and camera it brings, its code and live picture name,
// its SIM and battery dates (written as alerts on "Conferma") and position.
namespace orv::monitoring {

class TfrmHardware2 : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmHardware2(QWidget* owner);

    // The device ("MODIFICA" or "BROWSE"); "INSERIMENTO": a new one.
    qint64 hardwareID = 0;
    HardwareLogic logic;

    QLineEdit *eDescrizione, *eId, *eCodice, *eFileImg;
    QComboBox *cbModello, *cbAzienda, *cbLuogo, *cbConnessione;
    QLabel *imgModello, *imgConnessione;
    QPushButton *btCopiaCodice, *btCopiaFileImg;
    QCheckBox *tsAttiva, *tsTlc, *tsRemoto;
    QLabel *lbAttiva, *lbTlc, *lbRemoto, *imgAttiva, *imgTlc, *imgRemoto;
    QHash<QString, QCheckBox*> sensorBoxes;   // by code
    QHash<QString, QLabel*> sensorPictures;   // by code
    QLineEdit *eSeriale, *eSnStazione, *eSnTlc, *eSnBridge, *eDdns;
    QLineEdit *eSimTel, *eSimPin, *eSimPuk, *eSimSeriale;
    QLineEdit *eUid, *eDevEui, *eAppEui, *eAppKey;
    QLineEdit* ePeriodicitaBat;
    QHash<QString, QDateEdit*> dates;         // by column
    QHash<QString, QLabel*> dateLabels;       // by column; a double click clears
    QGroupBox* gbVisteTLC;
    QLineEdit* eVista[6];
    QLineEdit *eLat, *eLng, *eCoord;
    QPushButton* btEstrai;
    QTextEdit* eNote;
    QPushButton *btAnnulla, *btConferma;

    // The controls from the record.
    void syncControls();
    void clearDate(const QString& field);

protected:
    QVariant recordId() const override { return hardwareID; }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void fillLookups();
    void showPictures();
    void onDate(const QString& field);
    bool m_opened = false;
    bool m_syncing = false;
};

// The opener of the device editor (openers::kHardware).
int openHardware(const OpenRequest& request);

} // namespace orv::monitoring
