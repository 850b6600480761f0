#pragma once
#include "registries/RegistryTab.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

// The "Hardware" tab of the master-data browser: the account's field
// devices with their filters and pictures, the device editor (opened through
// the monitoring area's opener) for new and changed devices, and the
// deletion of a device with its alerts.
namespace orv::registries {

ListDef hardwareList();
// After asking, deletes the device and its alerts ("HARDWARE" and its id)
// together, or neither when the database refuses; true when they went.
bool deleteHardware(const QSqlRecord& row);
QString deleteHardwareQuestion(const QString& description);

class HardwareTab : public QWidget {
    Q_OBJECT
public:
    explicit HardwareTab(QWidget* parent = nullptr);

    RegistryTab* reg;   // dbgHdw
    QComboBox *cbFilterByAziendaHDW, *cbLuogoHdw;
    QRadioButton *rbTuttiHDW, *rbAttiviHDW, *rbNONAttiviHDW;
    QLineEdit *eHardware, *eIdHdw, *eCodHdw;
    QTextEdit* eNoteHdw;
    QLabel *imgModello, *imgConnessione, *imgTLC, *imgRiavvio;
    QHash<QString, QLabel*> sensorPictures;   // by code

    // First showing: the lists of the filters.
    void prepare();
    // The pictures and fields of the current device.
    void setSensori();
};

} // namespace orv::registries
