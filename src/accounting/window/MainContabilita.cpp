/*
 * Builds the accounting window from pages that other areas supply. The constructor makes the
 * shared state, asks the AreaRegistry for a hook per tab caption, and puts a disabled placeholder
 * where no page comes back. The first show resets the shared state, starts watching the known
 * grids and then announces itself to the tabs through that state. From then on eventFilter
 * compares each grid's new width with the last one recorded and has the columns scaled.
 */
#include "MainContabilita.h"

#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::accounting {

// The captions are also the keys the constructor looks tab hooks up by, so a changed text no
// longer finds its hook. Positions must agree with tabNames() and with kTerzistiTab, where index 7
// is "TERZISTI".
QStringList TfrmMainContabilita::tabCaptions() {
    return {QStringLiteral("Pagamenti"),
            QStringLiteral("Causali"),
            QStringLiteral("Clienti e Fornitori"),
            QStringLiteral("Articoli"),
            QStringLiteral("Benzine Agricole"),
            QStringLiteral("Movimenti di Magazzino"),
            QStringLiteral("Documenti"),
            QStringLiteral("TERZISTI"),
            QStringLiteral("Scadenziario"),
            QStringLiteral("Mutui - Leasing - Scadenze"),
            QStringLiteral("Piano Finanziario"),
            QStringLiteral("Statistiche")};
}

// Parallel to tabCaptions(): the constructor reads both lists with the same index, so they need
// the same length and order.
QStringList TfrmMainContabilita::tabNames() {
    return {QStringLiteral("TabSheet1"),      QStringLiteral("tsCausali"),     QStringLiteral("tsCliFor"),
            QStringLiteral("Articoli"),       QStringLiteral("tsBenzineAgricole"), QStringLiteral("tsMagazzino"),
            QStringLiteral("tsDocumenti"),    QStringLiteral("tsCTerzi"),      QStringLiteral("tsScadenziario"),
            QStringLiteral("tsMutuiLeasing"), QStringLiteral("TabSheet2"),     QStringLiteral("tsStatistiche")};
}

// Object names searched for at the first show. A name with no matching QTableView is passed over
// without a message.
QStringList TfrmMainContabilita::gridNames() {
    return {QStringLiteral("dbgPagamenti"), QStringLiteral("dbgCausali"), QStringLiteral("DBGCliFor"),
            QStringLiteral("dbgArticoli"),  QStringLiteral("dbgMag"),     QStringLiteral("dbgDoc"),
            QStringLiteral("dbgScad"),      QStringLiteral("dbgConteggio"), QStringLiteral("dbgML"),
            QStringLiteral("dbgDettML"),    QStringLiteral("dbgPFT")};
}

TfrmMainContabilita::TfrmMainContabilita(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainContabilita"));
    setWindowTitle(QStringLiteral("Contabilità Aziendale"));
    setModal(true);
    // Made before the tabs because every hook receives it; as a child of the dialog it is deleted
    // with it.
    state = new AccountingWindowState(this);
    // A document confirmed anywhere (the form opened from any tab, a
    // billing) is a change of the window's documents: its lists read again.
    AreaRegistry::current().whenStored(QString::fromLatin1(kStoredDocuments), state,
                                       [s = state] { emit s->documentsChanged(); });
    state->setObjectName(QStringLiteral("MainContabilitaState"));

    auto* lay = new QVBoxLayout(this);
    Panel1 = named(new QLabel(QStringLiteral("CONTABILITA' AZIENDALE"), this), "Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    QFont f = Panel1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    Panel1->setFont(f);
    lay->addWidget(Panel1);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    const QStringList captions = tabCaptions();
    const QStringList names = tabNames();
    // The tabs are made in the order of their show-time set-up (the billing
    // tab's company list comes first), then placed in the tab order.
    QList<int> order{kTerzistiTab};
    // Gives the creation order 7, 0, 1 ... 6, 8 ... 11.
    for (int i = 0; i < captions.size(); ++i)
        if (i != kTerzistiTab)
            order << i;
    // Indexed by tab position, not by creation order, so the second loop can add the pages from
    // left to right.
    QVector<QWidget*> pages(captions.size(), nullptr);
    QVector<bool> ready(captions.size(), false);
    const AreaRegistry& areas = AreaRegistry::current();
    for (int i : order) {
        const TabHook hook = areas.tab(QString::fromLatin1(kAccountingWindow), captions[i]);
        QWidget* page = hook ? hook(PageControl1, state) : nullptr;
        // A missing hook and a hook that returns null are treated alike: the tab gets the
        // placeholder and stays disabled. A page that already has an object name keeps it.
        ready[i] = page != nullptr;
        if (!page)
            page = pendingTab(names[i], captions[i]);
        else if (page->objectName().isEmpty())
            page->setObjectName(names[i]);
        pages[i] = page;
    }
    // A separate pass, since addTab appends at the end and the pages were made in another order.
    for (int i = 0; i < captions.size(); ++i) {
        PageControl1->addTab(pages[i], captions[i]);
        PageControl1->setTabEnabled(i, ready[i]);
    }
    PageControl1->setCurrentIndex(kTerzistiTab);
    lay->addWidget(PageControl1, 1);

    // The contractors console, opened from the billing tab; it belongs to a
    // higher area, so the registry opens it.
    Image8 = named(new QToolButton(PageControl1), "Image8");
    Image8->setText(QStringLiteral("Terzisti"));
    Image8->setToolTip(QStringLiteral("Terzisti - Squadre di Lavoro"));
    Image8->setCursor(Qt::PointingHandCursor);
    hoverPicture(Image8, QStringLiteral("110_"));
    PageControl1->setCornerWidget(Image8, Qt::TopRightCorner);
    connect(Image8, &QToolButton::clicked, this, &TfrmMainContabilita::Image8Click);
    // The button shows only while the billing tab is current. The tab was selected before this
    // connection exists, so followTab is called once by hand for the starting state.
    const auto followTab = [this](int index) { Image8->setVisible(index == kTerzistiTab); };
    connect(PageControl1, &QTabWidget::currentChanged, this, followTab);
    followTab(PageControl1->currentIndex());

    // Never larger than the screen; the window state the consoles share.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // Leaves a margin of 20 by 40 pixels. With the fallback of 1366 x 728 the window becomes 1340
    // x 688: the width keeps its wish, the height is cut from 700.
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    setWindowState(formSize());
}

void TfrmMainContabilita::Image8Click() {
    OpenRequest r;
    r.owner = this;
    AreaRegistry::current().open(QString::fromLatin1(openers::kContractorsConsole), r);
}

// Page for a tab without a usable hook. Its label is named after the tab, as in
// "TabSheet2_nonDisponibile", so it can be found by name.
QWidget* TfrmMainContabilita::pendingTab(const QString& name, const QString& caption) {
    auto* w = new QWidget(PageControl1);
    w->setObjectName(name);
    auto* lay = new QVBoxLayout(w);
    auto* label = new QLabel(caption + QStringLiteral("\n\n") + notReadyText(), w);
    label->setObjectName(name + QStringLiteral("_nonDisponibile"));
    label->setAlignment(Qt::AlignCenter);
    lay->addWidget(label, 1);
    return w;
}

void TfrmMainContabilita::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The set-up runs at the first show only; hiding and showing the window again keeps the shared
    // state as the tabs left it. The flag is set before the work, so a show event arriving
    // meanwhile does not repeat it.
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The shared state first, then each tab's own set-up.
    state->bloccaEsportazioni = false;
    state->stampaOFileTER = QStringLiteral("STAMPA");
    state->PuoiCreareDescrizione = true;
    state->fgRicalcolaML = true;
    // The search goes down through all pages, including those of tabs not selected. Only grids
    // that exist by now are followed.
    for (const QString& name : gridNames()) {
        if (auto* grid = PageControl1->findChild<QTableView*>(name)) {
            // A grid on a tab not shown yet has no width of its own: it
            // takes the first one it gets without scaling its columns.
            m_grids.insert(grid, name);
            m_oldSizes.insert(name, grid->isVisible() ? grid->width() : 0);
            grid->installEventFilter(this);
        }
    }
    // Comes last, so the tabs' own set-up finds the state values assigned and the grids already
    // watched.
    state->announceShown();
    QApplication::restoreOverrideCursor();
}

void TfrmMainContabilita::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Remembers the window state at each resize, for the constructor's formSize() to apply to the
    // next window.
    setFormSize(windowState());
}

bool TfrmMainContabilita::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // Looked up by object, so resizes of anything but a registered grid pass through
        // untouched.
        const auto it = m_grids.constFind(o);
        if (it != m_grids.constEnd()) {
            // The columns follow the grid's width (more than 5 pixels of
            // change, an open list).
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            const int old = m_oldSizes.value(*it);
            // A recorded width of 0 means the grid had none yet. Going from 0 to 800 only records
            // 800; a later change to 1000 scales the columns from 800 to 1000.
            if (old > 0 && w > 0)
                FixDBGridColumnsWidth(static_cast<QTableView*>(o), old, w);
            // A width of 0 is not recorded, so the next scaling still starts from the last real
            // width.
            if (w > 0)
                m_oldSizes[*it] = w;
        }
    }
    // The event is only observed, not consumed: the grid still has to handle its own resize.
    return QDialog::eventFilter(o, e);
}

} // namespace orv::accounting
