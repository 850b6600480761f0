#pragma once
#include "monitoring/weather/WeatherCharts.h"

#include "toolkit/pictures/StationChartPanel.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QToolButton;

// The station panel under the coverage analysis of the field notebook
// (pnlChartAvv): place, station, dates, sensors, aggregate and period, the
// reset and refresh buttons, and the sensor chart above them.
namespace orv::monitoring {

// An image button of the program's icons ("116_", "118_" ...) whose picture
// turns to the highlighted style while the mouse is over it.
QToolButton* iconButton(QWidget* parent, const QString& picture, const QString& hint, const char* objectName);

class CoverageStationPanel : public StationChartPanel {
    Q_OBJECT
public:
    explicit CoverageStationPanel(QWidget* parent = nullptr);

    qint64 placeId() const override;
    QDate fromDate() const override;
    QDate toDate() const override;
    void setDates(const QDate& from, const QDate& to) override;
    void resetChoices() override;
    void refreshChart() override;
    bool chartShown() const override;

    // The chosen station (0: none) and the request the chart is drawn with.
    qint64 stationId() const;
    MeteoChartRequest request() const;

    QComboBox *cbLuoghiChart, *cbStazioni;
    QDateEdit *dtpDaDataChart, *dtpADataChart;
    QCheckBox *cbTemperatura, *cbUmidita, *cbPioggia, *cbFoglia;
    QRadioButton *rbAVG, *rbMin, *rbMax;
    QRadioButton *rbOra, *rbGiorno, *rbMinP;
    QToolButton *imgResetAC, *imgRefreshCop;
    SensorChart* dbcTempUmidita;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void placeChosen();
    bool m_loaded = false;
};

} // namespace orv::monitoring
