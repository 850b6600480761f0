#include "MonitoringArea.h"

#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/eventeditor/Eventi.h"
#include "monitoring/devices/Hardware2.h"
#include "monitoring/alerts/MainAlert.h"
#include "monitoring/traps/TrapsTab.h"
#include "monitoring/weather/Meteo.h"
#include "monitoring/reports/ReportsRegistration.h"
#include "monitoring/weather/StationPanel.h"

#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::monitoring {

void registerMonitoringArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(openers::kEventi), &openEventi);
    // The modes its callers open it in: the field reports, the clock events
    // and the communications of the workforce console, the app's treatment
    // events and unloads of the notebook; each new or stored.
    areas.declareWays(QString::fromLatin1(openers::kEventi), QStringLiteral("modalita"),
                      openWays({OpenMode::Insert, OpenMode::Edit},
                               {QString::fromLatin1(kModeSegnalazioni), QString::fromLatin1(kModeRisorseUmane),
                                QString::fromLatin1(kModeComunicazione), QString::fromLatin1(kModeQdcTrattamento),
                                QString::fromLatin1(kModeQdcScarico)}));
    areas.addOpener(QString::fromLatin1(openers::kHardware), &openHardware);
    areas.declareWays(QString::fromLatin1(openers::kHardware), {}, kRecordWays);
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
