#include "MonitoringArea.h"

#include "ControlloVisivo.h"
#include "Eventi.h"
#include "Hardware2.h"
#include "MainAlert.h"
#include "TrapsTab.h"
#include "Meteo.h"
#include "ReportsRegistration.h"
#include "StationPanel.h"

#include "toolkit/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::monitoring {

void registerMonitoringArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(openers::kEventi), &openEventi);
    areas.addOpener(QString::fromLatin1(openers::kHardware), &openHardware);
    // The station panel under the notebook's coverage analysis.
    areas.addForm(QString::fromLatin1(openers::kStationChartForm),
                  [](QWidget* owner) -> QDialog* { return new CoverageStationPanel(owner); });
    registerReportBrowser(areas);
    // The alerts and deadlines window.
    registerAlertsWindow(areas);
    // The traps tab of the report browser.
    registerTrapsGrids(areas);
    // The weather window.
    areas.addTile(kWeatherTile, formClass<TfrmMeteo>());
    // The monitoring board.
    areas.addTile(kBoardTile, formClass<TfrmControlloVisivo>());
}

} // namespace orv::monitoring
