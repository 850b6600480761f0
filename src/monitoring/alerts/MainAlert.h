#pragma once
#include "monitoring/alerts/AlertsLogic.h"

#include <QDialog>
#include <QMap>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

class QChartView;

namespace orv {
class AreaRegistry;
class NamedQuery;
class RowPanel;
}

// The alerts and deadlines window (tile 108): the deadlines list with its
// filters, charts and print; the alert types; the sensor thresholds.
namespace orv::monitoring {

class SensorsTab;

class TfrmMainAlert : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainAlert(QWidget* owner);
    ~TfrmMainAlert() override;

    // The filter as the controls set it.
    AlertFilter filter() const;
    void FiltraAlert();
    void resetFiltro();
    void refreshChart();
    // The current alert (0: none).
    qint64 currentAlertId() const;
    void selectAlert(qint64 id);
    void sospendi(bool disattiva);
    void elimina();
    void nuovo();
    // The double click: the owner's editor, or the manual alert editor.
    void DBGAlertDblClick();
    int chartBars(bool expired) const;

    NamedQuery& alerts() { return *m_alert; }
    NamedQuery& types() { return *m_tipi; }
    AlertTypesEditor& typesEditor() { return *m_typesEditor; }
    void setModificabileTA();

    QTabWidget* tabs = nullptr;
    QTableView* DBGAlert = nullptr;
    QComboBox *cbFilterByAziendaAlert = nullptr, *cbTipoAlert = nullptr, *cbDescrizione = nullptr;
    QDateEdit *dtpDaData = nullptr, *dtpAData = nullptr;
    QRadioButton *rbTuttiAlert = nullptr, *rbScaduti = nullptr, *rbNonScaduti = nullptr, *rbScadTRA = nullptr;
    QRadioButton *rbTuttiSTATO = nullptr, *rbAttivi = nullptr, *rbNONAttivi = nullptr;
    QSpinBox* seGG = nullptr;
    QChartView *dbcAlert = nullptr, *dbcAlert15 = nullptr;
    QLabel *imgAlertMain = nullptr, *img15 = nullptr;
    // The current alert in full, under the list; the fields by column.
    QGroupBox* gbDettaglio = nullptr;
    QMap<QString, QLineEdit*> dettaglio;
    void showCurrentAlert();
    // Types tab.
    QTableView* dbgTipoAlert = nullptr;
    QComboBox *cbTabellaFiltro = nullptr, *cbTabella = nullptr;
    QLineEdit *eDescrizioneTA = nullptr, *eGGTA = nullptr, *eGGUltimo = nullptr;
    QLabel* lbNote = nullptr;
    QWidget* gbMailMsg = nullptr;
    QCheckBox *cbSendMail1 = nullptr, *cbSendMsg1 = nullptr, *cbSendMailUltimo = nullptr, *cbSendMsgUltimo = nullptr;
    QCheckBox *cbSendCall = nullptr, *cbSendMailSens = nullptr, *cbSendMsgSens = nullptr;
    // Sensors tab.
    SensorsTab* sensorsTab = nullptr;

private:
    QWidget* buildAlertTab();
    QWidget* buildTypesTab();
    void fillFilterCombos();
    void fillChart(QChartView* view, QLabel* img, const QVector<AlertBar>& bars);
    std::unique_ptr<NamedQuery> m_alert, m_tipi;
    RowPanel* m_typesRows = nullptr;   // the types tab's edit box
    QString m_alertSql;   // the list's statement without the filter
    std::unique_ptr<AlertTypesEditor> m_typesEditor;
    bool m_loading = false;
};

void registerAlertsWindow(AreaRegistry& areas);

} // namespace orv::monitoring
