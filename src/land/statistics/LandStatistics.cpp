/*
 * Builds the statistics tab, the print menu and the summary buttons of the land browser, and fills
 * the browser's summary views. The widgets keep a pointer to the browser and read its filter panel
 * when a signal or click arrives, so the browser must outlive them. The filter goes through
 * panelFilter() to the chart, the printed reports or the lookups that write the summaries. The tab
 * and the print button are tied by the object name "imgStampa", under which the tab finds the
 * button to hide it.
 */
#include "land/statistics/LandStatistics.h"

#include "land/browser/LandBrowser.h"
#include "land/browser/LandFilterPanel.h"
#include "land/browser/LandRegisters.h"
#include "land/statistics/LandStatsTab.h"
#include "land/lookups/SurfaceLookups.h"

#include "base/Prompter.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/OpenerIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace orv::land {

namespace {

// Needs pnlFiltri to be set; riepilogo() and riepilogoPerComune() test it before they come here.
LandStatsFilter panelFilter(const TfrmMainMenuTerreni& b) {
    return statsFilter(b.pnlFiltri->filter(), b.pnlFiltri->referenceDate());
}

// Without a register or a current row the result is an empty QVariant, which reads as "" or 0. The
// callers take that as no company selected.
QVariant currentCompany(TfrmMainMenuTerreni& b, const char* field) {
    const int row = b.regAziende ? b.regAziende->currentRow() : -1;
    return row < 0 ? QVariant() : b.regAziende->model().value(row, QLatin1String(field));
}

// With selected false the code stays empty and the request goes out for no particular customer.
// With selected true an empty code ends in a warning and nothing is opened.
void printListino(TfrmMainMenuTerreni& b, bool selected, const QString& tipo) {
    QString codice;
    if (selected) {
        codice = currentCompany(b, "CODICE").toString().trimmed();
        if (codice.isEmpty()) {
            Prompter::instance().message(QStringLiteral("Selezionare un'Azienda nella scheda Aziende."),
                                         Prompter::Kind::Warning);
            return;
        }
    }
    OpenRequest r;
    r.owner = &b;
    r.args = {{QStringLiteral("codice"), codice}, {QStringLiteral("tipo"), tipo}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintListino), r);
}

// Filter and subtitle come from the same reading of the panel, so the printed heading matches the
// figures.
void printSuperfici(TfrmMainMenuTerreni& b, bool detailed) {
    const LandStatsFilter f = panelFilter(b);
    reports::stampaSuperfici(superficiFilter(f, LandStatsLogic::subtitle(f)), detailed, &b);
}

} // namespace

QWidget* createStatisticsTab(TfrmMainMenuTerreni& browser, QWidget* parent) {
    TfrmMainMenuTerreni* b = &browser;
    // The tab is given a function and not a filter, so it gets the panel's state at the time it
    // asks.
    auto* tab = new LandStatsTab([b] { return panelFilter(*b); }, parent);
    // Panel signals also arrive while another tab is shown; this test keeps them from drawing a
    // chart nobody sees.
    auto onStats = [b, tab] { return b->pcTerreni && b->pcTerreni->currentWidget() == tab; };
    LandFilterPanel* panel = browser.pnlFiltri;
    QObject::connect(panel, &LandFilterPanel::choiceMade, tab, [tab, onStats] {
        if (onStats())
            tab->attivaChart();
    });
    QObject::connect(panel, &LandFilterPanel::dateChosen, tab, [tab, onStats] {
        if (onStats())
            tab->attivaChart();
    });
    // After the browser has cleared the panel.
    QObject::connect(
        panel, &LandFilterPanel::resetRequested, tab,
        [tab, onStats] {
            if (onStats())
                tab->attivaChart();
        },
        Qt::QueuedConnection);
    // After the panel has laid itself out for the tab.
    auto loaded = std::make_shared<bool>(false);
    // The loaded flag is on the heap because the lambda is stored as a copy and has to remember
    // the first visit between calls.
    QObject::connect(
        browser.pcTerreni, &QTabWidget::currentChanged, tab,
        [b, tab, onStats, loaded] {
            // Looked up at each change, so the button may be created after this tab or be missing
            // altogether.
            auto* print = b->findChild<QWidget*>(QStringLiteral("imgStampa"));
            if (!onStats()) {
                if (print)
                    print->show();
                return;
            }
            if (print)
                print->hide();
            b->pnlFiltri->lbRiepilogo->setText(QStringLiteral("RIEPILOGO COME DA FILTRO"));
            // This slot draws the chart on the first visit only, so opening the browser does not
            // pay for it. The panel's signals redraw it afterwards.
            if (!*loaded) {
                *loaded = true;
                tab->attivaChart();
            }
        },
        Qt::QueuedConnection);
    return tab;
}

QWidget* createPrintButton(TfrmMainMenuTerreni& browser, QWidget* parent) {
    TfrmMainMenuTerreni* b = &browser;
    auto* bt = new QToolButton(parent);
    // createStatisticsTab() finds the button by this name, so the two must change together.
    bt->setObjectName(QStringLiteral("imgStampa"));
    bt->setText(QStringLiteral("Stampa"));
    bt->setToolTip(QStringLiteral("Stampa"));
    // The button has no action of its own: a click opens the menu straight away.
    bt->setPopupMode(QToolButton::InstantPopup);
    // Given the button as parent because setMenu() does not take ownership.
    auto* menu = new QMenu(bt);
    menu->setObjectName(QStringLiteral("pmStampa"));
    menu->addAction(QStringLiteral("- Riepilogo Superfici"), bt, [b] { printSuperfici(*b, false); });
    menu->addAction(QStringLiteral("- Riepilogo Superfici con DETTAGLI"), bt, [b] { printSuperfici(*b, true); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("- Listino di TUTTI i Clienti"), bt,
                    [b] { printListino(*b, false, QStringLiteral("VERIFICA")); });
    menu->addAction(QStringLiteral("- Listino Cliente SELEZIONATO"), bt,
                    [b] { printListino(*b, true, QStringLiteral("VERIFICA")); });
    menu->addAction(QStringLiteral("- Listino Cliente SELEZIONATO (con INTESTAZIONE)"), bt,
                    [b] { printListino(*b, true, QStringLiteral("INTESTAZIONE")); });
    bt->setMenu(menu);
    return bt;
}

QWidget* createCompanySummaryButtons(TfrmMainMenuTerreni& browser, QWidget* parent) {
    TfrmMainMenuTerreni* b = &browser;
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* tot = new QPushButton(QStringLiteral("Riepilogo Superfici TOTALE"), box);
    tot->setObjectName(QStringLiteral("imgCalcolaSuperficie"));
    auto* comune = new QPushButton(QStringLiteral("Riepilogo Superfici PER COMUNE"), box);
    comune->setObjectName(QStringLiteral("imgCalcolaSuperficieComunale"));
    auto* cliente = new QPushButton(QStringLiteral("CREA CLIENTE DA AZIENDA"), box);
    cliente->setObjectName(QStringLiteral("btCreaClienteDaAzienda"));
    lay->addWidget(tot);
    lay->addWidget(comune);
    lay->addWidget(cliente);
    QObject::connect(tot, &QPushButton::clicked, box, [b] { riepilogo(*b); });
    QObject::connect(comune, &QPushButton::clicked, box, [b] { riepilogoPerComune(*b); });
    QObject::connect(cliente, &QPushButton::clicked, box, [b] {
        // No current company gives 0 here, which the test below catches along with invalid ids.
        const qint64 id = currentCompany(*b, "ID").toLongLong();
        if (id <= 0) {
            Prompter::instance().message(QStringLiteral("Selezionare un'Azienda."), Prompter::Kind::Warning);
            return;
        }
        OpenRequest r;
        r.owner = b;
        r.record = id;
        // The register is read again only when the opened area was accepted; after a cancel it
        // stays as it is.
        if (AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), r) ==
            QDialog::Accepted)
            b->regAziende->refresh();
    });
    return box;
}

// Reads the summary before it changes a widget, so after a failed reading the title and the
// one-line total keep their former text and the edit shows the error.
void riepilogo(TfrmMainMenuTerreni& b) {
    if (!b.reAziendaTutte || !b.pnlFiltri)
        return;
    try {
        const CompanySummary s = companySummary(summaryFilter(panelFilter(b)));
        if (b.lbAziendeTutte)
            b.lbAziendeTutte->setText(companiesTodayTitle());
        writeSummary(b.reAziendaTutte, riepilogoAziendeLines(s));
        // Shown unless every register selects several rows (their own total then).
        const bool multiEverywhere = b.regLuogo && b.regPodere && b.regAppezzamento && b.regLuogo->multiSelection() &&
                                     b.regPodere->multiSelection() && b.regAppezzamento->multiSelection();
        // The edit already shows the refusal through its lines; here the label gets it too, in
        // place of a total.
        if (!multiEverywhere && !s.refused.isEmpty())
            b.pnlFiltri->eRiepilogo->setText(s.refused);
        else if (!multiEverywhere)
            b.pnlFiltri->eRiepilogo->setText(riepilogoLine(
                b.pnlFiltri->lbRiepilogo->text(), b.regLuogo ? b.regLuogo->rowCount() : 0,
                b.regPodere ? b.regPodere->rowCount() : 0, b.regAppezzamento ? b.regAppezzamento->rowCount() : 0,
                s.mqCatastale, s.mqColtivati, s.nCeppi));
    } catch (const DbError& e) {
        b.reAziendaTutte->setPlainText(QStringLiteral("Impossibile leggere il riepilogo: ") + e.text());
    }
}

// Unlike riepilogo(), it sets the title before reading, so an error text stands under the title by
// municipality.
void riepilogoPerComune(TfrmMainMenuTerreni& b) {
    if (!b.reAziendaTutte || !b.pnlFiltri)
        return;
    if (b.lbAziendeTutte)
        b.lbAziendeTutte->setText(companiesByMunicipalityTitle());
    try {
        supericiPerComune(b.reAziendaTutte, companiesSummaryFilter(panelFilter(b)), b.pnlFiltri->eRiepilogo);
    } catch (const DbError& e) {
        b.reAziendaTutte->setPlainText(QStringLiteral("Impossibile leggere il riepilogo per comune: ") + e.text());
    }
}

} // namespace orv::land
