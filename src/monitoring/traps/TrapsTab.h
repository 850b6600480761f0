#pragma once
#include "monitoring/traps/TrapsLogic.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QChartView;
class QComboBox;
class QLineEdit;
class QTextEdit;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// The traps tab of the field-report browser: traps per place, the traps of
// a place, the catches of a trap, the totals per insect and the trap's
// pictures, with the hand entry of catches and the pictures' actions.
namespace orv::monitoring {

class TrapsTab : public QWidget {
    Q_OBJECT
public:
    // imageZoom: the browser's zoom picture laid over the tab. placesGiven:
    // the places that have events come from setPlaces() (the browser reads
    // them once for all its tabs); else the tab reads them itself.
    TrapsTab(QWidget* parent, QLabel* imageZoom, bool placesGiven = false);
    ~TrapsTab() override;

    // The place choices: the places that have events (id, short name), by
    // short name, after the empty choice.
    void setPlaces(const QList<QPair<qint64, QString>>& places);

    TrapPeriod period() const;
    // Lists 1 to 4 (and the pictures) read again, keeping the selection.
    void refreshAll();
    void reset();
    // The trap selected in list 2 (eventId 0: none).
    Trap currentTrap() const;
    void selectPlace(int row);
    void selectTrap(int row);
    void inserisciCatture();
    void caricaImmagine(const QString& file = {});
    void openPicture();
    void closePicture();

    NamedQuery& places() { return *m_luogo; }
    NamedQuery& traps() { return *m_analitico; }
    NamedQuery& catches() { return *m_catture; }
    NamedQuery& totals() { return *m_totali; }
    NamedQuery& pictures() { return *m_immagini; }

    QDateEdit *dtpDaDataTRAP = nullptr, *dtpADataTRAP = nullptr;
    QComboBox *cbMeseTRAP = nullptr, *cbAnnoTRAP = nullptr, *cbLuogoTRAP = nullptr;
    QTableView *dbgLuogoTRAP = nullptr, *dbgAnaliticoTRAP = nullptr, *dbgFilareCattureTRAP = nullptr,
               *dbgLuogoCattureTotTRAT = nullptr, *dbgImgEventoTRAP = nullptr;
    QLabel *lbLuogoTRAP = nullptr, *lbTrappolaTRAP = nullptr;
    QPushButton* imgChiudiImgTRAP = nullptr;
    QLabel* imageZoom = nullptr;

private:
    void refreshTraps();
    void refreshCatches();
    std::unique_ptr<NamedQuery> m_luogo, m_analitico, m_catture, m_totali, m_immagini;
    QWidget* m_lists = nullptr;
    QRect m_zoomBounds;
};

// The catches chart tab.
class CattureChartTab : public QWidget {
    Q_OBJECT
public:
    explicit CattureChartTab(QWidget* parent);
    void refresh();
    void reset();
    int bars() const { return m_bars; }
    QDateEdit *dtpDaDataCattureChart = nullptr, *dtpaDataCattureChart = nullptr;
    QComboBox *cbLuogoCattureChart = nullptr, *cbInsettoCattureChart = nullptr, *cbMese = nullptr, *cbAnno = nullptr;
    QCheckBox* cbTrattamenti = nullptr;
    QChartView* dbcCatture = nullptr;
    QLabel* lbStato = nullptr;

private:
    int m_bars = 0;
};

// The insects' reference list with the picture of the chosen one.
class InsettiTab : public QWidget {
    Q_OBJECT
public:
    explicit InsettiTab(QWidget* parent);
    void showInsect(int row);
    NamedQuery& list() { return *m_insetti; }
    QTableView* dbgConsultaInsetti = nullptr;
    QLabel* imgConsultaInsetti = nullptr;
    QLineEdit *eFamiglia = nullptr, *eMalattia = nullptr, *eNomeScientifico = nullptr;
    QTextEdit* reAzione = nullptr;

private:
    std::unique_ptr<NamedQuery> m_insetti;
};

} // namespace orv::monitoring
namespace orv {
class AreaRegistry;
}
namespace orv::monitoring {
// The colours of the traps tab's grids.
void registerTrapsGrids(AreaRegistry& areas);

} // namespace orv::monitoring
