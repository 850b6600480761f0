#pragma once
#include "monitoring/board/ControlloVisivoLogic.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;

// The monitoring board (main menu tile 106): a grid of boxes, one per active
// weather station with its latest readings, or one per place with the
// forecast of a chosen day; the "+" of a station's box opens its detail (the
// open reports at its place, the live views of its camera and the map of the
// reports), its camera icon and place picture open the camera review.
namespace orv {
class MapView;
}

namespace orv::monitoring {

// The run-time controls of the grid, found by name.
class BoardRegistry {
public:
    void add(QWidget* w);
    QWidget* find(const QString& name) const;
    template <class T>
    T* get(const QString& name) const {
        return qobject_cast<T*>(find(name));
    }
    // The box panels ("pnlBox_" + number), in no particular order.
    QList<QWidget*> boxes() const;
    // Destroys every control of the grid.
    void clear();

private:
    QHash<QString, QPointer<QWidget>> m_controls;
};

class TfrmControlloVisivo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControlloVisivo(QWidget* owner = nullptr);

    // The top bar.
    QFrame* mainPanel;
    QToolButton *imgUP, *imgDOWN;
    QRadioButton *rbStazione, *rbPrevisioni;
    QSpinBox* seGG;
    QLabel* lbGG;
    QGroupBox *gbPart, *gbTemp;
    QRadioButton *rb0_12, *rb12_24, *rbTMin, *rbTMax;
    QLabel* lbPrevMeteo;
    QTimer *tmrDisegna, *tmrPrevMeteo;
    // The detail view.
    QFrame* InfoPanel;
    QTextEdit* infoRE;
    QTableWidget* dbgLS;
    QComboBox* cbSegnalazioniLS;
    QPushButton* btChiudibtPiu;
    QToolButton *btVediImgTLC, *btVediMappa;
    QFrame* imagePnlTLC6;
    QLabel* views[6];   // image101 .. Image106
    QLabel* imageZoom;
    MapView* wbSensori_Edge;   // the map of the station's open reports

    BoardRegistry& registry() { return m_registry; }
    const BoardScroll& scroll() const { return m_scroll; }
    ForecastChoice forecastChoice() const;

    void creaPnlBox(const QString& modo);
    void riposizionaComponenti();
    void visualizzaUpDown();
    void scrollVerticale(bool up);
    void meteoStazioni2();
    void Previsioni();
    void setVisibleControlloMeteo(bool visible);
    void rbStazioneClick();
    void rbPrevisioniClick();
    void imgUPClick();
    void imgDOWNClick();

    // The detail view.
    void btPiuClick(qint64 box);
    void filtraEventi();
    void setVisibleComponentiAggiuntivi(const QString& chiVedo);
    void btChiudibtPiuClick();
    void btVediImgTLCClick();
    void VisualizzaMappa();
    void visualizzaImmaginiTLC();
    void caricaImgZoom(int view);
    void OpenFormValutazione(qint64 box);
    QString idTLC() const { return m_idTLC; }
    QString idLuogo() const { return m_idLuogo; }
    bool haTLC() const { return m_haTLC; }
    QString cameraButtonPicture() const { return m_cameraButtonPicture; }
    QList<ReportCount> summary() const { return m_summary; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildTopBar();
    void buildDetail();
    void CreaComponenti(const QString& modo);
    void CreatePnlComp(QWidget* pnl, const QString& modo, const QString& idStazione, bool haTlc);
    QRect zoomHomeBounds() const;
    void placeDetail();
    std::optional<qint64> chosenType() const;

    BoardRegistry m_registry;
    BoardScroll m_scroll;
    QString m_mode;
    QString m_idTLC, m_idLuogo, m_cameraButtonPicture;
    bool m_haTLC = false;
    bool m_shown = false;
    QList<ReportCount> m_summary;
};

} // namespace orv::monitoring
