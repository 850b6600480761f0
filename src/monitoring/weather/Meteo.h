#pragma once
#include "monitoring/weather/MeteoLogic.h"
#include "monitoring/weather/WeatherCharts.h"

#include <QDialog>
#include <QJsonObject>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The weather window (main menu tile 105): the charts of the stations, the
// five-day forecast of a place, and the Italian forecast site's and the wind
// map's pages of a place, shown in their tabs.
namespace orv {
class MapView;
}

namespace orv::monitoring {

inline constexpr int kWeatherTile = 105;

class TfrmMeteo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMeteo(QWidget* owner = nullptr);

    QTabWidget* pgMeteo;
    // "Analisi Meteo Installate"
    QComboBox *cbLuoghiChart, *cbStazioni;
    QDateEdit *dtpDaDataChart, *dtpADataChart;
    QCheckBox *cbTempCH, *cbUmiditaCH, *cbPioggiaCH, *cbFogliaCH;
    QRadioButton *rbAVGCH, *rbMinCH, *rbMaxCH, *rbOra, *rbGiorno, *rbMinP;
    QToolButton *imgResetAC, *imgRefreshChart;
    SensorChart *dbcTempUmidita, *dbcPioggiaFoglia;
    // In the charts' place until they are read: what to choose first.
    QLabel* lbGraficiVuoti = nullptr;
    // "Meteo Weather Underground"
    QComboBox* cbFilterByLuogo;
    QLabel* imgLuogo;
    QGroupBox* gbMeteo[5];
    // "Meteo Dettaglio 3B Meteo"
    QComboBox* cbLuogo3B;
    QLineEdit* eLocalita3B;
    QLabel* img3B;
    MapView* wb3B;
    // "Meteo Dettaglio Windy"
    QComboBox* cbLuogoWindy;
    QLineEdit *eLATWindy, *eLNGWindy;
    QLabel* imgWindy;
    MapView* wbWindy;

    // The handlers, by tab.
    void cbLuoghiChartSelect();
    void cbStazioniSelect();
    void imgRefreshChartClick();
    void imgResetACClick();
    void cbFilterByLuogoClick();
    // Fills the five panels from one request for the place's coordinates.
    void SetPnlForecast(const MeteoPlace& place);
    void cbLuogo3BClick();
    void cbLuogoWindyClick();

    // The chart request as the station tab's choices stand.
    MeteoChartRequest chartRequest() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QWidget* buildStationTab();
    QWidget* buildForecastTab();
    QWidget* buildSiteTab();
    QWidget* buildWindTab();
    QGroupBox* forecastPanel(QWidget* parent, const QString& suffix);
    void fillPlaceCombos();
    std::optional<MeteoPlace> placeOf(const QComboBox* cb) const;
    void showPlacePicture(QLabel* img, qint64 placeId);
    // The station tab's charts, or the note in their place.
    void showCharts(bool on);
    QList<MeteoPlace> m_places;
    bool m_shown = false;
};

} // namespace orv::monitoring
