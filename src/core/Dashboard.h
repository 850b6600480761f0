#pragma once
#include "DashboardLayout.h"
#include "toolkit/AreaRegistry.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;

namespace orv {

struct DashContext;

// The dashboard of the main menu: the statistics bar, the cost-per-kilogram
// box and the nine panels in their eight slots. The main menu owns one.
//
// At the first show the main menu calls applyOptions(); it calls it again
// when the settings form closes (slot options may have changed), and the
// single refreshes after one of its areas closes. When the dashboard is
// switched off the main menu shows its logo instead (statisticsToggled).
class Dashboard : public QWidget {
    Q_OBJECT
public:
    explicit Dashboard(QWidget* parent = nullptr);
    ~Dashboard() override;

    // Reads the options (on/off and animation for this computer, the slot
    // options of the account), fills the year box up to the current year,
    // lays the panels out and, when the dashboard is on, refreshes every
    // panel 100 ms later (otherwise only the cost-per-kilogram box).
    void applyOptions();
    // Every panel for the chosen year, in the refresh order (nothing while
    // the dashboard is switched off).
    void refreshAll();
    // The single refreshes the main menu calls after an area closes.
    void refreshAlertScadenze();
    void refreshSuperfici();
    void refreshAlertTratta();
    void refreshLavorazioni();
    void refreshMsg();
    void refreshRaccolto();
    void refreshBilancio();
    void refreshKgUva();
    void refreshCosti();
    void refreshMonitoraggi();
    // After a tile's console closed: the refreshes its flags name (changed
    // options lay the panels out again and refresh them all).
    void refreshAfterClose(int tile, AfterCloseFlags after);
    // Rows of a kind were stored (AreaRegistry::stored): the panels that
    // add them up read again.
    void followStored(const QString& kind);

    // Shows or hides the panels by the switch and the slot options.
    void posizionaStatistiche();
    bool statisticsOn() const;
    // The panels' refresh that applyOptions put 100 ms later has not run yet.
    bool statisticsPending() const;
    // The switch: turns the dashboard on or off and stores the choice for
    // this computer.
    void toggleStatistics();

    int year() const;
    void setYear(int year);
    bool plannedHarvest() const;
    void setPlannedHarvest(bool planned);
    void setAnimation(bool on);

    // The logo that stands in the middle while the dashboard is off.
    void setLogo(QWidget* logo);

    QGroupBox* panel(DashPanel p) const;
    // The text a panel shows in place of its content after a database
    // error; empty when its last refresh went well.
    QString panelError(DashPanel p) const;

signals:
    // The dashboard was switched on or off (the logo shows while it is off).
    void statisticsToggled(bool on);
    // Double click on the deadlines chart: the alerts console should open;
    // call refreshAlertScadenze() after it closes.
    void alertConsoleRequested();
    // Click on the notice of plots awaiting assignment: the land browser
    // should open; call refreshAlertScadenze() and refreshSuperfici() after.
    void landBrowserRequested();
    // The title icon of the harvest, costs or monitoring panel: the print
    // layout designer should open.
    void templateDesignerRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    DashContext context() const;
    void buildUi();
    void layoutPanels();
    void attivaSTATISTICHE();
    void playAnimations(bool balanceOnly = false);
    void runPanel(DashPanel p, const std::function<void()>& fn);
    // The words a panel shows in place of an empty chart or list (none: the
    // chart or list shows).
    void showEmpty(DashPanel p, const QString& words);
    void showHint(DashPanel p, const QString& html);
    void scrollText(QWidget* textBox, int lines);

    struct Private;
    Private* d = nullptr;
};

} // namespace orv
