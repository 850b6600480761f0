#pragma once
// The tab "Configura Alert Sensori" of the alerts window (tile 108): the
// sensors' list and the panel that edits the current sensor's thresholds,
// over SensorThresholds.
#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace orv {
class NamedQuery;
class RowPanel;
}

namespace orv::monitoring {

class SensorThresholds;

class SensorsTab : public QWidget {
    Q_OBJECT
public:
    explicit SensorsTab(QWidget* parent);
    ~SensorsTab() override;

    NamedQuery& sensors() { return *m_sensori; }
    SensorThresholds& thresholds() { return *m_logic; }
    // The current sensor into the panel (loadImgSensori).
    void loadImgSensori();
    // The associable sensors, after the window shows and every switch.
    void fillSensoriAssociati();
    void sensoreAttivo(bool on);
    void associazioniCambiate();
    void confermaSensori();
    void annullaSensori();
    // Makes a sensor current, as a click in the list does.
    bool selectSensor(qint64 id);
    RowPanel* rows() const { return m_rows; }

    QTableView* dbgSensori = nullptr;
    QLabel *imgSensori = nullptr, *lbSensoriAssociati = nullptr, *lbSensATT = nullptr, *imgSensAttivo = nullptr;
    QLineEdit *eSensore = nullptr, *eUM = nullptr, *eSensoriAssociati = nullptr;
    QCheckBox* tsSensoreAttivo = nullptr;
    QListWidget* clbSensoriAssociati = nullptr;
    QLineEdit *eMinDi = nullptr, *eMagDi = nullptr, *eQuanteVolteAlGG = nullptr;
    // The spin buttons: sbMinDi and sbMagDi (one up, one down each) and
    // tsQuanteVolteAlGG.
    QWidget *sbMinDi = nullptr, *sbMagDi = nullptr, *tsQuanteVolteAlGG = nullptr;
    QDateEdit *dtpDaDataSens = nullptr, *dtpADataSens = nullptr;
    QRadioButton *rbAttuale = nullptr, *rbMedio = nullptr;
    QPushButton *btConfermaSensori = nullptr, *btAnnullaSensori = nullptr;

private:
    void currentRowChanged(int row);
    void showRow(int sourceRow);
    std::unique_ptr<NamedQuery> m_sensori;
    std::unique_ptr<SensorThresholds> m_logic;
    RowPanel* m_rows = nullptr;
    bool m_loading = false;
    int m_shownRow = -1;
};

} // namespace orv::monitoring
