#pragma once
// The print menu of the TERZISTI tab (pmStampaTER): the three summaries of
// the counts, the four work lists and the two totals per work type. In the
// "STAMPA" mode every item previews; in the "FILE" mode (opened by the
// summary mail) the three items that can be attached write the attachment
// and return, the two that cannot are hidden, the customer lists still
// preview.
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace orv::contractors::billing {

class BillingTabLogic;
class TerzistiTab;

// The title caption of the work-list section in the "STAMPA" mode.
inline const QString kTitoloRiepilogoLavorazioni = QStringLiteral("                           RIEPILOGO LAVORAZIONI");

// The totals per work type ("TUTTE" or "EFFETTUATE").
using TotaliPerLavorazione = std::function<void(const QString& modo)>;

// The menu, a child of parent, on the tab's logic; tuttiNomiApz reads the
// "TAPZ" box at the time of the print; totali prints the totals per work
// type (null: the two items say they are not available).
QMenu* pmStampaTER(QWidget* parent, BillingTabLogic& logic, std::function<bool()> tuttiNomiApz,
                   TotaliPerLavorazione totali = {});

// The menu on the tab, opened by its print picture 150 pixels left of and
// 250 above the pointer.
void collegaStampeTER(TerzistiTab* tab);

} // namespace orv::contractors::billing
