/*
 * Builds the tabbed master-data window and puts off the loading of each page until its tab is
 * first shown. The constructor fills the slots with placeholders, then setPage() swaps in each
 * real page with a callback that prepares it. tabShown() runs that callback once and marks it in
 * m_prepared; showEvent() clears the marks, so a reopened window prepares its pages again. The
 * enum, the captions, the two arrays and the tab widget share one index, so a tab added or moved
 * has to change in all of them.
 */
#include "registries/browser/Anagrafiche.h"
#include "toolkit/window/HintTimings.h"

#include "registries/browser/AnagraficheTabs.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "registries/statistics/EquipmentStatsTab.h"
#include "registries/operators/OperatoriTab.h"
#include "registries/customers/ClientiTab.h"
#include "registries/equipment/HardwareTab.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FormOpen.h"

#include <QEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace orv::registries {

namespace {

// Holds a slot until setPage() replaces it. The constructor replaces all nine, so the note would
// show for a new tab that has no page yet.
QWidget* placeholder(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    auto* note = new QLabel(TfrmAnagrafiche::notAvailableText(), w);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    l->addWidget(note);
    return w;
}

// A list already open keeps the rows it has. The error is told here because the callers run inside
// Qt event handling, which an exception must not leave.
void openList(RegistryTab* reg) {
    try {
        if (!reg->query().isOpen())
            reg->refresh();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

} // namespace

QStringList TfrmAnagrafiche::tabCaptions() {
    // The order is that of AnagraficheTab, since setPage() takes the caption by the tab's number:
    // Coltura is 4 and gets the fifth text.
    return {QStringLiteral("Aziende"),     QStringLiteral("Operatori"),       QStringLiteral("Clienti - Fornitori"),
            QStringLiteral("Attrezzature"), QStringLiteral("Coltura"),        QStringLiteral("Tipo Lavorazioni"),
            QStringLiteral("Hardware"),     QStringLiteral("Connetti con Attrezzatura 4.0"),
            QStringLiteral("Statistiche ATTREZZATURA")};
}

QString TfrmAnagrafiche::notAvailableText() {
    return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
}

TfrmAnagrafiche::TfrmAnagrafiche(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAnagrafiche"));
    setWindowTitle(QStringLiteral("ANAGRAFICHE DI BASE"));
    setModal(true);
    resize(1280, 800);
    // Takes up the window state that changeEvent() last stored; the size set above serves when
    // that state is the normal one.
    setWindowState(formSize());
    auto* lay = new QVBoxLayout(this);
    lbTitolo = new QLabel(QStringLiteral("ANAGRAFICHE DI BASE"), this);
    lbTitolo->setObjectName(QStringLiteral("lbTitolo"));
    lbTitolo->setAlignment(Qt::AlignCenter);
    QFont font = lbTitolo->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 6);
    lbTitolo->setFont(font);
    lbTitolo->setMinimumHeight(40);
    lay->addWidget(lbTitolo);
    pgArchivi = new QTabWidget(this);
    pgArchivi->setObjectName(QStringLiteral("pgArchivi"));
    const QStringList captions = tabCaptions();
    // Every slot has to exist before the pages go in, because they are set out of order: Coltura
    // (4) comes before Attrezzature (3), and an index past the end would be appended instead.
    for (int i = 0; i < kAnagraficheTabs; ++i)
        pgArchivi->addTab(placeholder(pgArchivi), captions[i]);
    lay->addWidget(pgArchivi, 1);

    tsAzienda = new CompaniesTab(pgArchivi);
    setPage(AnagraficheTab::Aziende, tsAzienda, [this] { tsAzienda->loadLocalities(); });
    auto* tsOperatori = new OperatoriTab(pgArchivi);
    setPage(AnagraficheTab::Operatori, tsOperatori, [tsOperatori] { tsOperatori->prepare(); });
    addCompanyPriceListMenus(tsAzienda);
    tsCliFor = new ClientiTab(pgArchivi);
    setPage(AnagraficheTab::CliFor, tsCliFor, [this] { tsCliFor->prepare(); });
    tsColtura = new CropTab(pgArchivi);
    setPage(AnagraficheTab::Coltura, tsColtura, [this] {
        // The list is opened first; otherwise the picture update would run on a closed list.
        openList(tsColtura->regTipoColtura);
        tsColtura->UpdateImgColture();
    });
    tsTipoLavo = new TipoLavoTab(pgArchivi);
    setPage(AnagraficheTab::TipoLavo, tsTipoLavo, [this] {
        tsTipoLavo->prepare();
        openList(tsTipoLavo->reg);
    });
    tsAttrezzature = new AttrezzatureTab(pgArchivi);
    setPage(AnagraficheTab::Attrezzature, tsAttrezzature, [this] {
        tsAttrezzature->prepare();
        openList(tsAttrezzature->reg);
        tsAttrezzature->updatePictures();
    });
    tsAtr40 = new Atr40Tab(pgArchivi);
    setPage(AnagraficheTab::Atr40, tsAtr40, [this] { tsAtr40->refresh(); });
    // An edit of the equipment refreshes this page at once, even if its tab has not been shown
    // yet.
    connect(tsAttrezzature, &AttrezzatureTab::equipmentEdited, tsAtr40, &Atr40Tab::refresh);
    tsHardware = new HardwareTab(pgArchivi);
    setPage(AnagraficheTab::Hardware, tsHardware, [this] {
        tsHardware->prepare();
        openList(tsHardware->reg);
        tsHardware->setSensori();
    });

    tsStatisticheATR = new EquipmentStatsTab(pgArchivi);
    setPage(AnagraficheTab::StatisticheATR, tsStatisticheATR, [this] { tsStatisticheATR->prepare(); });

    connect(pgArchivi, &QTabWidget::currentChanged, this, &TfrmAnagrafiche::tabShown);
}

TfrmAnagrafiche::~TfrmAnagrafiche() = default;

QWidget* TfrmAnagrafiche::page(AnagraficheTab tab) const { return pgArchivi->widget(int(tab)); }

// Replaces the page of a slot and takes over the old one's deletion. The new page counts as
// unprepared, so firstShow runs the next time tabShown() gets this index.
void TfrmAnagrafiche::setPage(AnagraficheTab tab, QWidget* page, std::function<void()> firstShow) {
    const int i = int(tab);
    const bool current = pgArchivi->currentIndex() == i;
    QWidget* old = pgArchivi->widget(i);
    {
        // Removing the current tab makes the widget select a neighbour. With its signals blocked
        // that passing change does not reach tabShown(), which would otherwise prepare a page
        // nobody opened.
        const QSignalBlocker block(pgArchivi);
        pgArchivi->removeTab(i);
        pgArchivi->insertTab(i, page, tabCaptions()[i]);
        if (current)
            pgArchivi->setCurrentIndex(i);
    }
    // removeTab() does not delete the widget, so it is done here, later, in case one of its own
    // events is still running.
    if (old && old != page)
        old->deleteLater();
    m_firstShow[size_t(i)] = std::move(firstShow);
    m_prepared[size_t(i)] = false;
}

void TfrmAnagrafiche::showTab(AnagraficheTab tab) { pgArchivi->setCurrentIndex(int(tab)); }

AnagraficheTab TfrmAnagrafiche::currentTab() const { return AnagraficheTab(pgArchivi->currentIndex()); }

void TfrmAnagrafiche::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // tabs keep their state then.
    if (e->spontaneous())
        return;
    setHintTimings(100, 1000);
    // Every showing of the window prepares its tabs again at their first showing.
    m_prepared.fill(false);
    m_shown = true;
    // currentChanged is emitted only when the index changes, so tabShown() is called directly when
    // the companies are already in front. m_shown has to be set before either way, or tabShown()
    // returns at once.
    if (pgArchivi->currentIndex() != int(AnagraficheTab::Aziende))
        showTab(AnagraficheTab::Aziende);   // tabShown follows
    else
        tabShown(int(AnagraficheTab::Aziende));
    tsAzienda->riepilogoTotale();
}

void TfrmAnagrafiche::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    QDialog::changeEvent(e);
}

void TfrmAnagrafiche::tabShown(int index) {
    // Before the first showing nothing is loaded. An index of -1 is what the tab widget reports
    // when it has no current tab.
    if (!m_shown || index < 0 || index >= kAnagraficheTabs)
        return;
    if (!m_prepared[size_t(index)]) {
        // Marked before the callback runs, so a callback that leads back here is not started
        // twice.
        m_prepared[size_t(index)] = true;
        if (m_firstShow[size_t(index)])
            m_firstShow[size_t(index)]();
    }
    // The companies refresh their list and picture at every showing.
    if (index == int(AnagraficheTab::Aziende)) {
        openList(tsAzienda->reg);
        tsAzienda->updateImgAzienda();
    }
}

} // namespace orv::registries
