#pragma once
#include <QDate>
#include <QDialog>

// The station panel that the coverage analysis of the field notebook shows
// under its coverage chart. The monitoring area makes it: the notebook asks
// AreaRegistry::current().form(openers::kStationChartForm) for one, embeds it
// (it comes as a plain child widget) and talks to it through this interface.
//
// The panel holds the place list ("Località"), the station list of the place
// ("Stazione"), the two dates ("Da Data", "A Data"), the sensor ticks, the
// aggregate and period choices, the reset and refresh buttons, and above them
// the sensor chart, hidden while no station is chosen.
namespace orv {

class StationChartPanel : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The chosen place (0: none) and the date range.
    virtual qint64 placeId() const = 0;
    virtual QDate fromDate() const = 0;
    virtual QDate toDate() const = 0;
    virtual void setDates(const QDate& from, const QDate& to) = 0;

    // Back to the starting choices: "GG", "AVG", temperature and humidity
    // ticked, rain and leaf wetness not, no place and no station. The dates
    // are the caller's.
    virtual void resetChoices() = 0;

    // Draws the sensor chart of the chosen station over the date range, or
    // hides it when no station is chosen.
    virtual void refreshChart() = 0;
    // Whether the sensor chart is shown.
    virtual bool chartShown() const = 0;

signals:
    // The refresh button was pressed, or a place or a station was chosen:
    // the panel has already redrawn its chart; the owner redraws its own.
    void refreshRequested();
    // The reset button was pressed: the panel has reset its choices; the
    // owner sets the dates (setDates) and refreshes.
    void resetRequested();
};

} // namespace orv
