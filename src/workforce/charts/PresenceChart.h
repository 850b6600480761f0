#pragma once
// The presence chart of the clock-event tab: the operators, or the places,
// with app clock events in the presence range, each bar in its own colour.
#include "HoursCharts.h"

#include <QWidget>
#include <functional>
#include "toolkit/window/StatusLine.h"

class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orv::workforce {

class PresenceChart : public QWidget {
    Q_OBJECT
public:
    // refilter reruns the clock-event list; today sets the list's range and
    // the presence range to today.
    PresenceChart(QWidget* parent, QDateEdit* dtpDaDataPR, QDateEdit* dtpADataPR, std::function<void()> refilter,
                  std::function<void()> today);

    void updateChartTimbri();
    // Where the bars come from (by default the operators' presenceBars); the
    // contractors console counts its companies instead.
    using BarSource = std::function<QList<PresenceBar>(PresenceBy, const QDate&, const QDate&)>;
    void setBarSource(BarSource source) { m_source = std::move(source); }
    const QList<PresenceBar>& bars() const { return m_bars; }

    QRadioButton *rbPresenza, *rbPresenzeLuoghi;
    QPushButton *btPresenzeDaA, *btPresenzeOggi;
    QChartView* dbcPresenze;
    StatusLine* lbStatusPresenze;

private:
    QDateEdit *m_from, *m_to;
    QList<PresenceBar> m_bars;
    BarSource m_source;
};

} // namespace orv::workforce
