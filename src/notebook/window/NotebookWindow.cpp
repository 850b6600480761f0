/*
 * Runs the notebook dialog: a header with the product update reminder above a set of tabs whose
 * content is registered from outside. Setups go into a shared map through setTabSetup; the
 * window's constructor asks it for the pages, and later events look up the same setups to read or
 * reload them. showEvent drives each opening: it reads the tabs, counts the products and sets the
 * reminder, while some tabs wait in m_unread until first viewed. NotebookWindowLogic holds the
 * state and texts, which the window copies into its widgets.
 */
#include "notebook/window/NotebookWindow.h"
#include "toolkit/pictures/HoverPicture.h"

#include "toolkit/window/HintTimings.h"
#include "toolkit/window/Progress.h"

#include "notebook/register/RegisterTab.h"

#include "base/Clock.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/SqlHelpers.h"
#include "base/Installation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <map>
#include <tuple>

namespace orv::notebook {

namespace {

// A static inside a function is created at the first call, so setups can be registered during
// static initialisation, whatever the order.
std::map<NotebookTab, TabSetup>& setups() {
    static std::map<NotebookTab, TabSetup> s;
    return s;
}

QWidget* placeholder(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    auto* note = new QLabel(
        QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma."), w);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    l->addWidget(note);
    return w;
}

} // namespace

// A second call for the same tab replaces its setup. Register before the window is constructed:
// the page is created only there, and a later setup would have its callbacks run on the
// placeholder.
void setTabSetup(NotebookTab tab, TabSetup setup) { setups()[tab] = std::move(setup); }

// Gives null for a tab without a setup. The pointer stays valid while other tabs are added,
// because map entries do not move.
const TabSetup* tabSetup(NotebookTab tab) {
    const auto it = setups().find(tab);
    return it == setups().end() ? nullptr : &it->second;
}

// The count is shared by all pages of a notebook window. A page hosted in some other window keeps
// its own in a dynamic property, which reads as 0 until set; a null page gives 0 too.
int windowClicks(QWidget* page) {
    if (auto* w = page ? qobject_cast<TfrmMainQDC*>(page->window()) : nullptr)
        return w->logic().nClick;
    return page ? page->property("nClick").toInt() : 0;
}

// Must choose the same place as windowClicks, or a count written here would not be read back.
void setWindowClicks(QWidget* page, int clicks) {
    if (auto* w = page ? qobject_cast<TfrmMainQDC*>(page->window()) : nullptr)
        w->logic().nClick = clicks;
    else if (page)
        page->setProperty("nClick", clicks);
}

// --- logic ------------------------------------------------------------------

QStringList NotebookWindowLogic::tabCaptions() {
    // Position is the tab's number in NotebookTab. This list and tabNames must keep the same order
    // and length, since the constructor indexes both with one counter.
    return {QStringLiteral("Fitofarmaci"),
            QStringLiteral("Fertilizzanti  e Prodotti"),
            QStringLiteral("Documenti Carico - Scarico"),
            QStringLiteral("Modelli"),
            QStringLiteral("Trattamenti Programmati"),
            QStringLiteral("SIMULATORE"),
            QStringLiteral("Riepilogo Ordini"),
            QStringLiteral("QDC"),
            QStringLiteral("Limiti  Comunali"),
            QStringLiteral("Analisi Copertura"),
            QStringLiteral("Trattamenti da APP"),
            QStringLiteral("Statistiche")};
}

QStringList NotebookWindowLogic::tabNames() {
    return {QStringLiteral("tsFito"),           QStringLiteral("tsFertilizzanti"),   QStringLiteral("tsMoviProd"),
            QStringLiteral("tsModelli"),        QStringLiteral("tsTrattamentiProg"), QStringLiteral("tsProiezioneFito"),
            QStringLiteral("tsOrdiniProd"),     QStringLiteral("tsTrattamenti"),     QStringLiteral("tsLimitiComunali"),
            QStringLiteral("tsAnalisiCopertura"), QStringLiteral("tsTrattaApp"),     QStringLiteral("tsStatistiche")};
}

QStringList NotebookWindowLogic::resizableGrids() {
    // These are object names looked up among the window's children; a grid that is renamed without
    // changing its entry here silently stops adapting its columns.
    return {QStringLiteral("DBGFito"),  QStringLiteral("dbgFerti"),  QStringLiteral("dbgTrattProgram"),
            QStringLiteral("dbgOrdini"), QStringLiteral("dbgTrattamenti"), QStringLiteral("dbgTrattaSINT"),
            QStringLiteral("dbgLimCom"), QStringLiteral("dbgEventi"), QStringLiteral("dbgScarico"),
            QStringLiteral("dbgModelli"), QStringLiteral("dbgDoc")};
}

// False puts a tab's reading off until it is first viewed. A tab not named here is read at
// opening.
bool NotebookWindowLogic::readAtOpening(NotebookTab tab) {
    switch (tab) {
    case NotebookTab::Modelli:
    case NotebookTab::LimitiComunali:
    case NotebookTab::AnalisiCopertura:
    case NotebookTab::TrattaApp:
    case NotebookTab::Statistiche: return false;
    default: return true;
    }
}

// Undoes what the last opening left behind, as the window object can be shown more than once.
void NotebookWindowLogic::show() {
    oldIDTrattaSimulatore = -1;
    fgVerificaQDCAttiva = false;
}

void NotebookWindowLogic::remind(int productRows) {
    // The result may be empty; lbProg then keeps its earlier text.
    reminder = products::registryReminderOnOpening(productRows);
    if (reminder)
        lbProg = reminder->label;
}

// A run that is not completed changes the label only and leaves the reminder as it was; a
// completed one replaces both. progress is passed on to the realignment, which reports its steps
// through it.
bool NotebookWindowLogic::realign(const std::function<void(const QString&)>& progress) {
    const products::RealignResult r = products::RiallineaFITOdaMAIN(progress);
    if (!r.done) {
        lbProg = notCompletedText();
        return false;
    }
    reminder = products::reminderAfterRealignment(r);
    lbProg = reminder->label;
    return true;
}

void NotebookWindowLogic::close() {
    slVerificaQDC.clear();
    slVerificaQDCInfo.clear();
}

// --- the window -------------------------------------------------------------

TfrmMainQDC::TfrmMainQDC(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainQDC"));
    setWindowTitle(QStringLiteral("QUADERNO DI CAMPAGNA"));
    setModal(true);
    resize(1280, 800);
    // Restores the window state that changeEvent stored at its last change.
    setWindowState(formSize());
    auto* lay = new QVBoxLayout(this);

    auto* pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnl"));
    auto* hl = new QHBoxLayout(pnl);
    auto* title = new QLabel(QStringLiteral("QUADERNO DI CAMPAGNA"), pnl);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 6);
    title->setFont(font);
    hl->addWidget(title);
    hl->addStretch(1);
    auto* sources = new QLabel(QStringLiteral("FONTI DI INFORMAZIONE"), pnl);
    hl->addWidget(sources);
    // The two sources' logos, each named by its hint.
    for (const auto& [name, picture, hint] :
         {std::tuple{"imgFonteFederbio", "FonteBio.png", QStringLiteral("FEDERBIO")},
          std::tuple{"imgFonteMinistero", "FonteMinistero.png",
                     QStringLiteral("Ministero delle Politiche Agricole Alimentari e Forestali")}}) {
        auto* logo = new QLabel(pnl);
        logo->setObjectName(QString::fromLatin1(name));
        logo->setFixedSize(32, 32);
        logo->setScaledContents(true);
        logo->setPixmap(QPixmap(iconFolderFile(QString::fromLatin1(picture))));
        logo->setToolTip(hint);
        hl->addWidget(logo);
    }
    lbProg = new QLabel(QStringLiteral("..."), pnl);
    lbProg->setObjectName(QStringLiteral("lbProg"));
    hl->addWidget(lbProg);
    imgImportaAggFito = new QToolButton(pnl);
    imgImportaAggFito->setObjectName(QStringLiteral("imgImportaAggFito"));
    imgImportaAggFito->setToolTip(QStringLiteral("IMPORTA - AGGIORNA FITOFARMACI"));
    imgImportaAggFito->setAutoRaise(true);
    imgImportaAggFito->setIconSize(QSize(32, 32));
    imgImportaAggFito->setCursor(Qt::PointingHandCursor);
    // Blinking hides it now and then: its room stays.
    QSizePolicy keep = imgImportaAggFito->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    imgImportaAggFito->setSizePolicy(keep);
    hl->addWidget(imgImportaAggFito);
    tmrAggFito = new QTimer(this);
    tmrAggFito->setObjectName(QStringLiteral("tmrAggFito"));
    tmrAggFito->setInterval(1000);
    connect(tmrAggFito, &QTimer::timeout, this, &TfrmMainQDC::tmrAggFitoTimer);
    connect(imgImportaAggFito, &QToolButton::clicked, this, &TfrmMainQDC::imgImportaAggFitoClick);
    // Needs both the button and the timer, since it sets the icon of one and starts or stops the
    // other.
    showReminderIcon();
    lay->addWidget(pnl);

    pgQDC = new QTabWidget(this);
    pgQDC->setObjectName(QStringLiteral("pgQDC"));
    const QStringList captions = NotebookWindowLogic::tabCaptions();
    const QStringList names = NotebookWindowLogic::tabNames();
    for (int i = 0; i < kNotebookTabs; ++i) {
        QWidget* p = nullptr;
        const NotebookTab tab = NotebookTab(i);
        // The register tab is built directly, not from a setup, because showEvent calls its start
        // through the typed pointer.
        if (tab == NotebookTab::Trattamenti) {
            tsTrattamenti = new RegisterTab(pgQDC);
            p = tsTrattamenti;
        } else if (const TabSetup* s = tabSetup(tab); s && s->page) {
            p = s->page(pgQDC);
        }
        // Covers a tab without a setup, a setup without a page function and a page function that
        // returned null, so the tab numbers stay in step with NotebookTab.
        if (!p)
            p = placeholder(pgQDC);
        p->setObjectName(names[i]);
        m_pages[size_t(i)] = p;
        pgQDC->addTab(p, captions[i]);
    }
    lay->addWidget(pgQDC, 1);
    // Connected after the tabs are added, so that adding the first one does not trigger a reading.
    // remove tells whether the tab was still waiting, which limits this reading to one per
    // opening.
    connect(pgQDC, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_unread.remove(i))
            return;
        if (const TabSetup* s = tabSetup(NotebookTab(i)); s && s->onShow)
            s->onShow(m_pages[size_t(i)]);
    });
}

TfrmMainQDC::~TfrmMainQDC() = default;

QWidget* TfrmMainQDC::page(NotebookTab tab) const { return m_pages[size_t(tab)]; }

NotebookTab TfrmMainQDC::currentTab() const { return NotebookTab(pgQDC->currentIndex()); }

// Takes the widths that resizeEvent compares with. Names without a grid are passed over.
void TfrmMainQDC::storeGridWidths() {
    m_gridWidths.clear();
    for (const QString& name : NotebookWindowLogic::resizableGrids())
        if (auto* g = findChild<QTableView*>(name))
            m_gridWidths.append({g, g->width()});
}

void TfrmMainQDC::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window; the tabs must not be read again for it.
    if (e->spontaneous())
        return;
    setHintTimings(NotebookWindowLogic::kHintPauseMs, NotebookWindowLogic::kHintHidePauseMs);
    m_logic.show();
    storeGridWidths();
    int productRows = 0;
    bool counted = false;
    // Refilled at each opening, so a tab viewed last time is read afresh when it is next selected.
    m_unread.clear();
    for (int i = 0; i < kNotebookTabs; ++i)
        if (const TabSetup* s = tabSetup(NotebookTab(i))) {
            if (s->onShow && !NotebookWindowLogic::readAtOpening(NotebookTab(i)))
                m_unread.insert(i);
            else if (s->onShow)
                s->onShow(m_pages[size_t(i)]);
            // Asked after onShow, so that a page read at opening counts the rows it has just
            // loaded.
            if (s->productRows) {
                productRows += s->productRows(m_pages[size_t(i)]);
                // Kept apart from the sum because 0 rows is a valid answer and must not lead to
                // the query below.
                counted = true;
            }
        }
    // Until the products tab is in the window, the account's products are
    // what it would list.
    if (!counted) {
        try {
            productRows = int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"),
                                              QStringLiteral("FITOFARMACI"))
                              .toInteger());
        } catch (const DbError&) {
            // A failed count does not stop the window from opening; the reminder is then worked
            // out as for no products.
            productRows = 0;
        }
    }
    tsTrattamenti->start();
    // Order matters: remind needs the count, and the label and icon show what remind has set.
    m_logic.remind(productRows);
    lbProg->setText(m_logic.lbProg);
    showReminderIcon();
    // If this changes the tab, currentChanged fires at once and takes the tab out of m_unread, so
    // the check below does not read it twice. If the tab is already current no signal comes, and
    // the check below does the reading.
    pgQDC->setCurrentIndex(int(NotebookWindowLogic::openingTab()));
    // A tab the window was already on is read now.
    if (const int i = pgQDC->currentIndex(); m_unread.remove(i))
        tabSetup(NotebookTab(i))->onShow(m_pages[size_t(i)]);
}

// Brings icon and blinking in line with m_logic.reminder, so it has to be called after each change
// to it. Without an installation the picture path is relative to the working directory.
void TfrmMainQDC::showReminderIcon() {
    const bool on = m_logic.reminder && m_logic.reminder->on;
    const QString picture = m_logic.reminder ? m_logic.reminder->icon : products::reminderIconOff();
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    imgImportaAggFito->setIcon(
        QIcon(QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + picture)));
    imgImportaAggFito->setProperty("picture", picture);
    if (on) {
        tmrAggFito->start();
    } else {
        tmrAggFito->stop();
        // The timer may have stopped while the button was hidden, which would leave it out of
        // reach.
        imgImportaAggFito->setVisible(true);
    }
}

// Each tick flips the button, so it is shown for a second and hidden for a second.
void TfrmMainQDC::tmrAggFitoTimer() { imgImportaAggFito->setVisible(!imgImportaAggFito->isVisible()); }

// Runs the realignment inside a block of its own, so that the progress object is gone before the
// label, the icon and the tabs are refreshed.
void TfrmMainQDC::imgImportaAggFitoClick() {
    bool done = false;
    {
        // Hundreds of products are read again from the national list: the
        // progress window tells how far it is.
        WorkProgress progress(this, QStringLiteral("Aggiornamento dei Fitofarmaci dal Ministero"));
        done = m_logic.realign([this](const QString& step) {
            // A step such as "12 di 340" splits into two parts and moves the count to 12 of 340;
            // any other text is shown as it is.
            lbProg->setText(step);
            // The step is "n di N".
            const QStringList counts = step.split(QStringLiteral(" di "));
            if (counts.size() == 2)
                progressStep(QStringLiteral("Prodotti aggiornati"), counts[0].toInt(), counts[1].toInt());
            else
                progressStep(step);
        });
    }
    // Written in both cases, as realign sets the text on failure too, and this replaces the last
    // progress step.
    lbProg->setText(m_logic.lbProg);
    if (!done)
        return;   // told by the realignment; the reminder stays as it was
    showReminderIcon();
    // The product list shows the realigned data.
    for (int i = 0; i < kNotebookTabs; ++i)
        if (const TabSetup* s = tabSetup(NotebookTab(i)); s && s->reload)
            s->reload(m_pages[size_t(i)]);
}

void TfrmMainQDC::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Each grid's columns are fitted from the width last seen to the present one, and old is
    // written back into the list: after 1000 to 1200, the next change starts from 1200. Before the
    // first showing the list is empty and nothing is done.
    for (auto& [grid, old] : m_gridWidths) {
        const int now = grid->width();
        FixDBGridColumnsWidth(grid, old, now);
        old = now;
    }
}

void TfrmMainQDC::changeEvent(QEvent* e) {
    // Only a change such as maximising is stored, for the next window's constructor; plain
    // resizing is not.
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    QDialog::changeEvent(e);
}

void TfrmMainQDC::closeEvent(QCloseEvent* e) {
    // Stops the blinking while the window is closed; the reminder itself is kept, and the next
    // showEvent starts the timer again if it is still on.
    tmrAggFito->stop();
    m_logic.close();
    QDialog::closeEvent(e);
}

} // namespace orv::notebook
