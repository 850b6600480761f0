/*
 * Builds the harvest dialog, loads its data when it is first shown and keeps its tabs in step. The
 * constructor creates the tabs and keeps pointers to some of their combo boxes, so that one
 * method, filtraLuoghi, can refill the place lists of three tabs at once; the tabs reach it
 * through callbacks. The first show event fills lookups and lists, then starts watching three
 * grids, whose columns eventFilter rescales from the last width it recorded. Closing passes
 * through reject, which stays in the window while an edit cannot be stored.
 */
#include "harvest/window/MainRaccolta.h"

#include "harvest/window/AppWeightsTab.h"
#include "harvest/regulations/ConsortiaTab.h"
#include "harvest/deliveries/HarvestRegisterTab.h"
#include "harvest/window/HarvestStatsTab.h"
#include "harvest/regulations/RegulationQueries.h"
#include "harvest/regulations/RegulationTab.h"
#include "harvest/ripening/RipeningTab.h"
#include "harvest/scions/ScionsTab.h"

#include "base/Prompter.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::harvest {

// The constructor takes these captions by index, so a caption moved here must move together with
// its addTab call, or a tab gets another tab's title.
QStringList TfrmMainRaccolta::tabCaptions() {
    return {QStringLiteral("Consorzi Rivendica"), QStringLiteral("Disciplinare - Prezzi"),
            QStringLiteral("Curve di Maturazione"), QStringLiteral("Informazioni da APP"), QStringLiteral("Raccolto"),
            QStringLiteral("Statistiche"), QStringLiteral("Marze"), QStringLiteral("Documenti Marze")};
}

TfrmMainRaccolta::TfrmMainRaccolta(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainRaccolta"));
    setWindowTitle(QStringLiteral("Raccolta - Disciplinari"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    pnlTitolo = consoleTitle(this, QStringLiteral("DISCIPLINARI E GESTIONE RACCOLTO"));
    lay->addWidget(pnlTitolo);

    pcRaccolta = named(new QTabWidget(this), "pcRaccolta");
    const QStringList captions = tabCaptions();
    tsConsorzi = new ConsortiaTab(pcRaccolta);
    tsDisciplinare = new RegulationTab(pcRaccolta);
    pcRaccolta->addTab(tsConsorzi, captions[0]);
    pcRaccolta->addTab(tsDisciplinare, captions[1]);
    tsMaturazione = new RipeningTab(pcRaccolta);
    // Reset passes company 0, which lifts the company restriction; the callback refills the lists
    // of the other tabs, as this one's own place list is not among the three.
    tsMaturazione->onReset = [this] { filtraLuoghi(0); };
    pcRaccolta->addTab(tsMaturazione, captions[2]);
    tsInfoAPP = new AppWeightsTab(pcRaccolta);
    tsRaccolta = new HarvestRegisterTab(pcRaccolta);
    // These combo boxes belong to their tabs; the window only borrows the pointers. All three
    // place pointers must be set before filtraLuoghi runs, because it uses them without a null
    // check.
    cbLuogoAPP = tsInfoAPP->cbLuogoAPP;
    cbAziendaRAC = tsRaccolta->cbAziendaRAC;
    cbLuogoRAC = tsRaccolta->cbLuogoRAC;
    tsRaccolta->onCompany = [this](qint64 company) { filtraLuoghi(company); };
    tsInfoAPP->onReset = [this](qint64 company) { filtraLuoghi(company); };
    pcRaccolta->addTab(tsInfoAPP, captions[3]);
    pcRaccolta->addTab(tsRaccolta, captions[4]);
    tsStatistiche = new HarvestStatsTab(pcRaccolta);
    cbAziendaChart = tsStatistiche->cbAziendaCHART;
    cbLuogoChart = tsStatistiche->cbLuogoChart;
    tsStatistiche->onReset = [this] { filtraLuoghi(0); };
    pcRaccolta->addTab(tsStatistiche, captions[5]);
    tsMarze = new ScionsRegisterTab(pcRaccolta);
    tsDocMarze = new ScionDocumentsTab(pcRaccolta);
    pcRaccolta->addTab(tsMarze, captions[6]);
    pcRaccolta->addTab(tsDocMarze, captions[7]);
    pcRaccolta->setCurrentWidget(tsDisciplinare);
    lay->addWidget(pcRaccolta, 1);

    cbAziendaChart->setObjectName(QStringLiteral("cbAziendaCHART"));
    cbLuogoChart->setObjectName(QStringLiteral("cbLuogoChart"));
    // The activated signal comes from a choice by the user, not from filling the list in code, so
    // the loading in showEvent does not set off filtraLuoghi here. A row without an id converts to
    // 0, meaning every company.
    for (QComboBox* company : {cbAziendaChart})
        connect(company, qOverload<int>(&QComboBox::activated), this,
                [this, company] { filtraLuoghi(company->currentData().toLongLong()); });

    // Never larger than the screen; the window state the forms share.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // With the fallback area of 1366 x 728 the width is min(1340, 1346) = 1340 and the height
    // min(700, 688) = 688.
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    setWindowState(formSize());
}

// The places are read before any list is cleared, so a DbError from the query leaves the three
// filters as they were. A company chosen in one tab also clears the place chosen in the other two.
void TfrmMainRaccolta::filtraLuoghi(qint64 company) {
    try {
        const QList<QPair<qint64, QString>> places = harvestPlaces(company);
        for (QComboBox* cb : {cbLuogoRAC, cbLuogoAPP, cbLuogoChart}) {
            cb->clear();
            // The blank first row carries no id and is the one selected below, so after each
            // refill no place is chosen.
            cb->addItem(QString(), QVariant());
            for (const auto& [id, name] : places)
                cb->addItem(name, id);
            cb->setCurrentIndex(0);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Qt sends a show event each time the window reappears, but the loading runs only for the first;
// later ones keep the filters and rows as they are.
void TfrmMainRaccolta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An error here skips the remaining lookups of this block, is told to the user, and the
    // loading goes on with the places.
    try {
        const ListSource companies = ListSource(QStringLiteral("AZIENDA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                         .orderBy(QStringLiteral("NOME_BREVE"));
        fillIdCombo(cbAziendaChart, companies);
        tsRaccolta->fillLookups();
        tsStatistiche->fillLookups();
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    filtraLuoghi(0);
    tsConsorzi->refresh();
    tsDisciplinare->fillLookups();
    tsDisciplinare->resetFilters();
    // The register from 1 January (or 30 days ago) to tomorrow, the app
    // weights the same.
    tsRaccolta->openRegister();
    tsInfoAPP->list->refresh();
    tsInfoAPP->resetFilters();
    // Ripening samples of this year, the scions register and this year's
    // scion documents.
    tsMaturazione->fillLookups();
    tsMaturazione->filtraMaturazione();
    tsMarze->refresh();
    tsDocMarze->filtraDoc();
    // These widths are the baselines for scaling and are read before the event filter is
    // installed. A baseline of 0 means no width is known yet: eventFilter then records the first
    // one without scaling.
    m_oldDiscSize = tsDisciplinare->dbgDisciplinare->width();
    // The grids of the tabs not shown yet take their first width when they
    // are first laid out.
    m_oldRaccSize = tsRaccolta->list->dbg->isVisible() ? tsRaccolta->list->dbg->width() : 0;
    m_oldAPPSize = tsInfoAPP->list->dbg->isVisible() ? tsInfoAPP->list->dbg->width() : 0;
    for (QWidget* g : {static_cast<QWidget*>(tsDisciplinare->dbgDisciplinare), static_cast<QWidget*>(tsRaccolta->list->dbg),
                       static_cast<QWidget*>(tsInfoAPP->list->dbg)})
        g->installEventFilter(this);
    QApplication::restoreOverrideCursor();
}

// Stops at the first grid or weight that cannot be settled, leaving the later ones untouched.
void TfrmMainRaccolta::reject() {
    for (GridCellEdits* cells : {tsConsorzi->cells, tsMaturazione->cells, tsMarze->cells})
        if (!cells->settle())
            return;
    // A weight typed in the app weights' tab is posted before the window goes.
    if (!tsInfoAPP->correggiPeso())
        return;
    QDialog::reject();
}

// Maximising and restoring also resize the window, so the stored state follows them and the
// constructor applies it next time.
void TfrmMainRaccolta::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
}

bool TfrmMainRaccolta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // The columns follow the grid's width (more than 5 pixels of change).
        const QList<QPair<QTableView*, int*>> grids{{tsDisciplinare->dbgDisciplinare, &m_oldDiscSize},
                                                   {tsRaccolta->list->dbg, &m_oldRaccSize},
                                                   {tsInfoAPP->list->dbg, &m_oldAPPSize}};
        for (const auto& [grid, old] : grids) {
            if (o != grid)
                continue;
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            // For example, a baseline of 800 and a new width of 1000 pass 800 and 1000 to the
            // scaling, then 1000 becomes the baseline.
            if (*old > 0 && w > 0 && grid->isVisible())
                FixDBGridColumnsWidth(grid, *old, w);
            // Written through the pointer into the window's member. A hidden grid keeps its old
            // baseline, so its next visible resize is measured from the last width seen.
            if (w > 0 && grid->isVisible())
                *old = w;
        }
    }
    // The event is only observed: it goes on to the grid, which still needs it for its own layout.
    return QDialog::eventFilter(o, e);
}

} // namespace orv::harvest
