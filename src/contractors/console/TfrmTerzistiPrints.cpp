// The print menus of the contractors console: the first tab's prints, its
// works file and the price list, the hourly tab's prints, and the menu of
// the per-unit prints that the "ALTRE Lavorazioni" tab hangs on its image.
#include "ContractorPrints.h"
#include "TfrmTerzisti.h"

#include "base/Prompter.h"
#include "contractors/pricelists/PriceListPrint.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

namespace orv::contractors {

namespace {

// A missing combo counts as one with nothing chosen, so filterOf can be called for tabs that lack
// one of the fields.
qint64 comboId(const QComboBox* cb) { return cb ? cb->currentData().toLongLong() : 0; }

// A group caption: a disabled entry whose text begins with blanks.
void caption(QMenu* m, const QString& text) { m->addAction(text)->setEnabled(false); }

} // namespace

// Takes a snapshot of the fields for the prints. Any of the pointers may be null: a missing combo
// gives id 0 with no name, and a missing date field gives an invalid date.
TerziFilter filterOf(QComboBox* dove, QComboBox* che, QComboBox* tipo, QDateEdit* from, QDateEdit* to) {
    TerziFilter f;
    f.aziendaDove = comboId(dove);
    f.aziendaChe = comboId(che);
    f.tipoLavo = comboId(tipo);
    // An id above 0 proves that the combo exists, so the pointer is followed only in that case. It
    // also keeps the text of a general entry out of the print.
    f.aziendaDoveText = f.aziendaDove > 0 ? dove->currentText() : QString();
    f.aziendaCheText = f.aziendaChe > 0 ? che->currentText() : QString();
    f.tipoLavoText = f.tipoLavo > 0 ? tipo->currentText() : QString();
    f.from = from ? from->date() : QDate();
    f.to = to ? to->date() : QDate();
    return f;
}

// The filter comes as a function and is called at each click, so a print uses what the fields hold
// then and not when the menu was built. owner is the parent of the menu and the context of the
// connections, which end with it.
QMenu* perUnitPrintMenu(QWidget* owner, std::function<TerziFilter()> filter, QLabel* status) {
    auto* pm = new QMenu(owner);
    pm->setObjectName(QStringLiteral("pmStampaTerziHA"));
    caption(pm, QStringLiteral("      TERZISTI LAVORO A HA"));
    // The label is optional, and without one the outcome is not shown. The pointer is copied into
    // the entries, so the label has to live as long as the menu.
    auto show = [status](const TerziOutcome& o) {
        if (status)
            status->setText(o.status());
    };
    // The copies of filter, show and owner are needed, as the entries are triggered long after
    // this function has returned.
    QObject::connect(pm->addAction(QStringLiteral("- Con Dettaglio LAVORI")), &QAction::triggered, owner,
                     [=] { show(StampaOre(filter(), QStringLiteral("ESTESO HA"), owner)); });
    QObject::connect(pm->addAction(QStringLiteral("- Distibuzione su Podere")), &QAction::triggered, owner,
                     [=] { show(StampaDistibuzionesuPodere(filter(), QStringLiteral("PODERE HA"), owner)); });
    QObject::connect(pm->addAction(QStringLiteral("- Incidenza HA")), &QAction::triggered, owner,
                     [=] { show(StampaIncidenza(filter(), QStringLiteral("INCIDENZA HA"), owner)); });
    return pm;
}

// Needs the tabs to be built already: it adds to the menu of imgStampaTOT and places new buttons
// beside widgets that exist.
void TfrmTerzisti::setupPrintMenus() {
    // Both functions read their tab's fields only when an entry is clicked. The order of arguments
    // matters: first the company where the work was done, then the one that did it.
    auto tot = [this] { return filterOf(cbAziendaDoveTOT, cbAziendaTerziTOT, cbTipoLavoTOT, dtpDaDataTOT, dtpADataTOT); };
    auto ora = [this] { return filterOf(cbAziendaDoveORA, cbAziendaCHEORA, cbTipoLavoORA, dtpDaDataORA, dtpADataORA); };
    auto show = [this](const TerziOutcome& o) {
        if (lbStatus)
            lbStatus->setText(o.status());
    };

    // The first tab: its prints above the credentials, the price list after them.
    QMenu* pm = imgStampaTOT->menu();
    // The entry already in the menu is the mark before which the prints go. With an empty menu
    // this is null, and insertAction then adds at the end.
    QAction* cred = pm->actions().value(0);
    // Inserting always before the same entry keeps the order of the calls: the first one made
    // stays on top. The function holds references to locals, so it must not be kept after this
    // method.
    auto before = [&](const QString& text) {
        auto* a = new QAction(text, pm);
        pm->insertAction(cred, a);
        return a;
    };
    before(QStringLiteral("          ORE TERZISTI TOTALE"))->setEnabled(false);
    // tot and show are local objects and are copied into the slot, which runs after this method
    // has ended.
    connect(before(QStringLiteral("- Con Dettaglio LAVORI")), &QAction::triggered, this,
            [=, this] { show(StampaOre(tot(), QStringLiteral("ESTESO TOTALE"), this)); });
    connect(before(QStringLiteral("- Distibuzione su Podere")), &QAction::triggered, this,
            [=, this] { show(StampaDistibuzionesuPodere(tot(), QStringLiteral("PODERE TOTALE"), this)); });
    connect(before(QStringLiteral("- Incidenza HA")), &QAction::triggered, this,
            [=, this] { show(StampaIncidenza(tot(), QStringLiteral("INCIDENZA TOTALE"), this)); });
    pm->insertSeparator(cred)->setText(QStringLiteral(".."));
    // addAction puts the price list at the end, below the entry used as the mark.
    QAction* listino = pm->addAction(QStringLiteral("- Listino Fornitore"));
    listino->setObjectName(QStringLiteral("miListinoFornitore"));
    connect(listino, &QAction::triggered, this, [this] {
        // The company is looked up at the click, so it is the row current at that time. Without a
        // code the user gets a message and nothing is printed.
        const QString codice = currentCompanyRow().value(QStringLiteral("CODICE")).toString();
        if (codice.isEmpty()) {
            showMessage(QStringLiteral("Nessuna Azienda selezionata."));
            return;
        }
        PrintListino(codice, QString(), QStringLiteral("VERIFICA"), this);
    });

    // The works file of the first tab.
    auto* exc = named(imageButton(imgStampaTOT->parentWidget(), QStringLiteral("Excel"), QStringLiteral("ESPORTA")), "imgEXCTer");
    hoverPicture(exc, QStringLiteral("EXC_"));
    auto* pe = named(new QMenu(exc), "pmEsportaLavoTER");
    caption(pe, QStringLiteral("     ESPORTA  ORE TERZISTI"));
    auto* lbInfoExc = named(new StatusLine(imgStampaTOT->parentWidget()), "lbInfoExc");
    // The export gets its own label beside the button, while its outcome goes to lbStatus like
    // that of the prints.
    connect(pe->addAction(QStringLiteral("- Con Dettaglio LAVORI")), &QAction::triggered, this,
            [=] { show(EsportaLavoTER(tot(), QStringLiteral("DETTAGLIO"), lbInfoExc)); });
    exc->setMenu(pe);
    exc->setPopupMode(QToolButton::InstantPopup);
    for (auto* row : imgStampaTOT->parentWidget()->findChildren<QHBoxLayout*>())
        if (int at = row->indexOf(imgStampaTOT); at >= 0) {
            // The button goes right after the print image and its label after the button. The loop
            // ends at the first row that holds the image, so they are inserted once.
            row->insertWidget(at + 1, exc);
            row->insertWidget(at + 2, lbInfoExc);
            break;
        }

    // The hourly tab.
    auto* img = named(imageButton(imgUtilityAPP->parentWidget(), QStringLiteral("Stampa"), QStringLiteral("STAMPE")),
                      "imgStampaTerziORA");
    hoverPicture(img, QStringLiteral("Stampa_"));
    auto* po = named(new QMenu(img), "pmStampaTerziORA");
    caption(po, QStringLiteral("      TERZISTI  A ORA"));
    connect(po->addAction(QStringLiteral("- Sintetica")), &QAction::triggered, this,
            [=, this] { show(StampaOreAziende(ora(), QStringLiteral("CHE ESEGUONO"), this)); });
    // The text passed on is not the menu's wording: "- Dettaglio" asks for "SINTETICO ORA", and "-
    // Con Dettaglio LAVORI" for "ESTESO ORA". Changing a label must leave these texts alone.
    connect(po->addAction(QStringLiteral("- Dettaglio")), &QAction::triggered, this,
            [=, this] { show(StampaOre(ora(), QStringLiteral("SINTETICO ORA"), this)); });
    connect(po->addAction(QStringLiteral("- Ore Totali Giorno")), &QAction::triggered, this,
            [=, this] { show(OreTotaliORA(ora(), this)); });
    connect(po->addAction(QStringLiteral("- Con Dettaglio LAVORI")), &QAction::triggered, this,
            [=, this] { show(StampaOre(ora(), QStringLiteral("ESTESO ORA"), this)); });
    connect(po->addAction(QStringLiteral("- Distibuzione su Podere")), &QAction::triggered, this,
            [=, this] { show(StampaDistibuzionesuPodere(ora(), QStringLiteral("PODERE ORA"), this)); });
    connect(po->addAction(QStringLiteral("- Incidenza HA")), &QAction::triggered, this,
            [=, this] { show(StampaIncidenza(ora(), QStringLiteral("INCIDENZA ORA"), this)); });
    img->setMenu(po);
    img->setPopupMode(QToolButton::InstantPopup);
    // Remembers whether a box layout with the utility button was found, since only a box can take
    // a widget at a given place.
    bool placed = false;
    for (auto* row : imgUtilityAPP->parentWidget()->findChildren<QBoxLayout*>())
        if (int at = row->indexOf(imgUtilityAPP); at >= 0) {
            row->insertWidget(at + 1, img);
            placed = true;
            break;
        }
    // buildHourlyTab puts the utility button in a grid, so the search above finds no box with it
    // and the print button is added here to the group's own layout.
    if (!placed)
        if (QLayout* l = imgUtilityAPP->parentWidget()->layout())
            l->addWidget(img);
}

} // namespace orv::contractors
