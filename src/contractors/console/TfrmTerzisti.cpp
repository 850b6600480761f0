// The contractors console TfrmTerzisti: the window, its per-unit works tab and
// its showing; each other tab is built in a file of its own.
#include "TfrmTerzisti.h"
#include "TfrmTerzistiInternal.h"

#include "contractors/ConsoleControls.h"
#include "AppEvents.h"
#include "ContractorCompanies.h"
#include "CostChart.h"
#include "ContractorPrints.h"
#include "contractors/perunit/OtherWorksTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/editors/AziendaEditor.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/window/FirstShown.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/PresenceChart.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/hours/HoursRows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

namespace {

// Wraps a tab's content so it keeps its minimum size and scrolls when the page is smaller, while
// still growing with a larger page. The area takes ownership of the content. It has no parent
// itself until addTab hands it to the tab widget, so each result must be added to one.
QScrollArea* scrolled(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

} // namespace

// Builds the window in two stages: the widgets here, then the selectors' contents, the preset
// dates and the reads in FormShow, at the first showing. The tab members such as tsEntrateUscite
// hold the scroll areas, which are the pages whose first showing FormShow waits for, not the
// contents inside them.
TfrmTerzisti::TfrmTerzisti(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTerzisti"));
    setWindowTitle(QStringLiteral("Terzisti - Squadre di Lavoro"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    Panel1 = named(consoleTitle(this, QStringLiteral("TERZISTI - SQUADRE DI LAVORO")), "Panel1");
    lay->addWidget(Panel1);
    tsTerzisstiHA = named(new QTabWidget(this), "tsTerzisstiHA");
    // Each tab scrolls when the screen is smaller than its content.
    TabSheet1 = scrolled(buildCompaniesTab());
    tsTerzisstiHA->addTab(TabSheet1, QStringLiteral("Aziende - Squadre di lavoro"));
    tsEntrateUscite = scrolled(buildHourlyTab());
    tsTerzisstiHA->addTab(tsEntrateUscite, QStringLiteral("Lavorazioni  a ORA"));
    tsTerzistiHA = scrolled(buildOtherWorksTab());
    tsTerzisstiHA->addTab(tsTerzistiHA, QStringLiteral("ALTRE Lavorazioni"));
    TabSheet2 = scrolled(buildEventsTab());
    tsTerzisstiHA->addTab(TabSheet2, QStringLiteral("Lavorazioni Parti Terze - Squadre  da APP"));
    tsLocalizza = scrolled(buildLocalizzaTab());
    tsTerzisstiHA->addTab(tsLocalizza, QStringLiteral("Localizza"));
    tsStatistiche = scrolled(buildStatsTab());
    tsTerzisstiHA->addTab(tsStatistiche, QStringLiteral("Statistiche"));
    lay->addWidget(tsTerzisstiHA, 1);
    // Runs once the six tabs are built, so the controls their builders create already exist.
    setupPrintMenus();
    // The columns of the three lists follow their width.
    for (QTableView* grid : {DBGAziende, dbg1, dbgTerziAPP}) {
        // Zero means no width seen yet; eventFilter then stores the first real width without
        // scaling the columns.
        m_gridWidths.insert(grid, 0);
        grid->installEventFilter(this);
    }

    // Never larger than the screen; the window state the consoles share.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // Leaves a margin of 20 by 40 pixels on a small screen: with the fallback of 1366 x 728 the
    // window becomes 1340 x 688.
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    // Applied after the size, so a maximized window has that size to go back to. resizeEvent
    // writes the state back.
    setWindowState(formSize());
}

// ---- Per-unit works ---------------------------------------------------------------

QWidget* TfrmTerzisti::buildOtherWorksTab() {
    otherWorks = named(new OtherWorksTab(this), "tsTerzistiHAContent");
    OtherWorksTab* t = otherWorks;
    // The filter is passed as a function, so the pickers are read when it is called and not while
    // the tab is being built, before FormShow has run.
    t->imfStampaHA->setMenu(perUnitPrintMenu(
        t->imfStampaHA,
        [t] { return filterOf(t->cbAziendaDoveHAF, t->cbAziendaTerziHAF, t->cbTipoLavoHAF, t->dtpDaDataHAF, t->dtpADataHAF); },
        t->lbInfoTER));
    return otherWorks;
}

// ---- Showing ---------------------------------------------------------------------

void TfrmTerzisti::fillSelectors() {
    const ListSource contractors = ListSource(QStringLiteral("AZIENDA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                       .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                         {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")}))
                                       .orderBy(QStringLiteral("NOME_BREVE"));
    // No condition on the type: contractors and teams are listed here together with the other
    // companies.
    const ListSource companies =
        ListSource(QStringLiteral("AZIENDA")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE")).orderBy(QStringLiteral("NOME_BREVE"));
    // Own companies alone, for the selector of the company to charge.
    const ListSource own = ListSource(QStringLiteral("AZIENDA"))
                               .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                               .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                               .orderBy(QStringLiteral("NOME_BREVE"));
    const ListSource places =
        ListSource(QStringLiteral("LUOGO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
    const ListSource works =
        ListSource(QStringLiteral("TIPOLAVO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
    // Each list read once for the combos that show it.
    const auto fill = [](const ListSource& src, std::initializer_list<QComboBox*> combos) {
        // One query serves all the combos of the call, so they show the same rows in the same
        // order.
        const QList<QVariantList> rows = src.rows();
        for (QComboBox* cb : combos)
            fillIdCombo(cb, rows);
    };
    fill(contractors, {cbAziendaTerziTOT, cbAziendaCHEORA, cbAziendaDET, cbAziendaCHEChart});
    fill(companies, {cbAziendaDoveTOT, cbAziendaDoveORA, cbAziendaDoveChart});
    fill(own, {cbAddebitareAORA});
    fill(places, {cbLuogoTOT, cbLuogoORA, cbLuogoDET});
    fill(works, {cbTipoLavoTOT, cbTipoLavoORA});
}

// Runs once, from showEvent. The selectors and the company list are read at once, and a DbError
// from them ends the method and is told by showEvent. The other tabs only get their filters here;
// their reads wait for the first showing of each page, so the filters must be set before that.
void TfrmTerzisti::FormShow() {
    fgFiltraChart = true;
    const QDate today = Clock::today();
    const MonthPeriod month = monthPeriod(today.month(), today.year());
    // Two digits, as the month combos are selected by text: March gives "03".
    const QString mm = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString yyyy = QString::number(today.year());
    // A tab's read that fails tells it, as the showing does.
    const auto told = [](std::function<void()> read) {
        // The read runs after FormShow has returned, when the catch in showEvent no longer covers
        // it, so the wrapper carries its own. It owns the read, which must outlive this call.
        return [read = std::move(read)] {
            try {
                read();
            } catch (const DbError& err) {
                Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
            }
        };
    };
    fillSelectors();
    refreshCompanies();
    // Companies tab's print filters.
    dtpDaDataTOT->setDate(month.from);
    dtpADataTOT->setDate(month.to);
    selectText(cbMeseTOT, mm);
    selectText(cbAnnoTOT, yyyy);
    // Hourly works.
    selectText(cbMeseORA, mm);
    selectText(cbAnnoORA, yyyy);
    lbMeseAnnoORA->setText(getMeseNome(today.month()) + QStringLiteral("  ") + yyyy);
    dtpDaDataORA->setDate(month.from);
    dtpADataORA->setDate(month.to);
    // The lists of the tabs not shown at the opening are read when each
    // tab is first shown, with the filters set here.
    whenFirstShown(tsEntrateUscite, told([this] { filtraOre(); }));
    dtpDataPagamentoORE->setDate(today);
    // Per-unit works.
    whenFirstShown(tsTerzistiHA, told([this] { otherWorks->FormShow(); }));
    // App events and presence.
    for (QDateEdit* d : {dtpDaDataDET, dtpDaDataPR})
        d->setDate(month.from);
    for (QDateEdit* d : {dtpADataDET, dtpADataPR})
        d->setDate(month.to);
    // Chosen by position and not by text: January is index 0, so March selects index 2.
    cbMeseDET->setCurrentIndex(today.month() - 1);
    selectText(cbAnnoDET, yyyy);
    whenFirstShown(TabSheet2, told([this] { filtraEventi(); }));
    // Only the day is preset; no read is registered for this page, whose board waits for its
    // command.
    dtpDataLOC->setDate(today);
    // Statistics.
    dtpDaDataChart->setDate(month.from);
    dtpADataChart->setDate(month.to);
    // Copies the position chosen above for the hourly works, so cbMeseORA must be set first and
    // both combos must list the months in the same order.
    cbMeseChart->setCurrentIndex(cbMeseORA->currentIndex());
    selectText(cbAnnoChart, yyyy);
    whenFirstShown(tsStatistiche, told([this] { updateChart(); }));
}

void TfrmTerzisti::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    // Set before the work starts: a window hidden and shown again keeps its filters, and a
    // FormShow that failed is not run a second time.
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FormShow();
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    QApplication::restoreOverrideCursor();
}

// Maximizing or restoring the window changes its size, so the shared state is stored here for the
// next console to open with.
void TfrmTerzisti::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
}

// Scales the columns of the three lists when their width changes. It only watches: the event goes
// on to the base class and the grid still handles it.
bool TfrmTerzisti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // Only the grids entered by the constructor are found here, which is what makes the cast
        // to QTableView below valid.
        const auto it = m_gridWidths.find(o);
        if (it != m_gridWidths.end()) {
            // A list seen for the first time takes its width as it is.
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            // Going from 0 to 800 scales nothing and stores 800; going on to 1000 scales the
            // columns from 800 to 1000.
            if (*it > 0 && w > 0)
                FixDBGridColumnsWidth(static_cast<QTableView*>(o), *it, w);
            // A width of zero is not stored, so the next real width is still compared with the
            // last real one.
            if (w > 0)
                *it = w;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::contractors
