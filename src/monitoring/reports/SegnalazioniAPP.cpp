// The field-report browser window TfrmSegnalazioniAPP: its tabs and its events;
// each tab of its own is built in a file of its own.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"
#include "monitoring/board/PictureDragZoom.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"

#include <QSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// The pages are built here, but no report is read until the first showEvent, which fills the
// combos and writes the filters into the controls. The order matters: pages first, then the tab
// signal, then the event filter on the combos, which finds only those that exist by then.
TfrmSegnalazioniAPP::TfrmSegnalazioniAPP(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSegnalazioniAPP"));
    setWindowTitle(QStringLiteral("Segnalazioni da APP"));
    resize(1094, 561);
    setWindowState(formSize());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    Panel1 = new QLabel(QStringLiteral("SEGNALAZIONI DA APP"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt; padding: 4px;"));
    Panel1->installEventFilter(this);
    root->addWidget(Panel1);
    ed = new QLineEdit(this);
    ed->setObjectName(QStringLiteral("ed"));
    ed->setReadOnly(true);
    ed->hide();
    root->addWidget(ed);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    const QStringList captions = SegnalazioniLogic::tabCaptions();
    const QStringList names = SegnalazioniLogic::tabNames();
    // The index i is at once the ReportsTab value, the place in captions, names and m_pages, and
    // the tab's position in PageControl1. Reordering one of them alone would put a caption over
    // the wrong page.
    for (int i = 0; i < kReportsTabs; ++i) {
        QWidget* page = nullptr;
        switch (ReportsTab(i)) {
        case ReportsTab::TipoEvento: page = buildTypes(); break;
        case ReportsTab::LocalizzaSA: page = buildMap(); break;
        case ReportsTab::Sintetico: page = buildSummary(); break;
        case ReportsTab::ElencoSA: page = buildAnalytic(); break;
        case ReportsTab::Analizza: page = buildChart(); break;
        case ReportsTab::Trappole: {
            // The traps' lists are read when the tab is first shown; the
            // picture the traps fill is free over the tab, not in its layout.
            page = new FirstShownPage(this, [this](QWidget* p) {
                // Runs when the page is first shown, so trapsTab stays null until then and code
                // that uses it has to test it. By that time imageZoom is set, although it is
                // created further down.
                trapsTab = new TrapsTab(p, imageZoom, true);
                trapsTab->setPlaces(m_logic.trapPlaces);
                static_cast<QVBoxLayout*>(p->layout())->addWidget(trapsTab);
            });
            // The page needs this layout before it is first shown: the builder above casts
            // p->layout() to QVBoxLayout without a check.
            new QVBoxLayout(page);
            imageZoom = new QLabel(page);
            imageZoom->setObjectName(QStringLiteral("imageZoom"));
            imageZoom->setScaledContents(true);
            imageZoom->hide();
            // Dragged, zoomed within the window and put back; the wheel
            // over the tab zooms it too.
            (new PictureDragZoom(imageZoom, this, [this] { return FOrgImgBounds; }))->alsoOver(page);
            break;
        }
        case ReportsTab::CattureChart:
            page = new FirstShownPage(this, [](QWidget* p) { (new QVBoxLayout(p))->addWidget(new CattureChartTab(p)); });
            break;
        case ReportsTab::Monitoraggi:
            // Built with the window: its controls set the window's least size.
            page = new QWidget(this);
            (new QVBoxLayout(page))->addWidget(new VisitsTab(page));
            break;
        case ReportsTab::ConsultaInsetti:
            page = new FirstShownPage(this, [](QWidget* p) { (new QVBoxLayout(p))->addWidget(new InsettiTab(p)); });
            break;
        // A tab without a case of its own still gets a page here; otherwise page would be null at
        // setObjectName below.
        default: {
            page = new QWidget(this);
            auto* l = new QVBoxLayout(page);
            auto* info = new QLabel(QStringLiteral("Sezione non ancora disponibile in questa versione."), page);
            info->setAlignment(Qt::AlignCenter);
            l->addWidget(info);
            break;
        }
        }
        page->setObjectName(names[i]);
        m_pages[i] = page;
        PageControl1->addTab(page, captions[i]);
    }
    // Connected after the loop, because adding the first tab already changes the current index.
    // Until m_shown is set the handler does nothing, so the opening tab chosen in showEvent causes
    // no second reading.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_shown)
            return;
        // The order is controls to filter, filter to query, query to screen. The refresh works
        // from the filter held in m_logic, so a choice still only in the controls would be missed
        // without the read.
        if (ReportsTab(i) == ReportsTab::ElencoSA) {
            readAnalyticFilter();
            m_logic.refreshAnalytic();
            showAnalytic();
        } else if (ReportsTab(i) == ReportsTab::Sintetico) {
            readSummaryFilter();
            m_logic.refreshSummary();
            showSummary();
        }
    });

    // Shift+Esc clears every lookup combo of the window.
    for (QComboBox* cb : findChildren<QComboBox*>())
        cb->installEventFilter(this);
}

TfrmSegnalazioniAPP::~TfrmSegnalazioniAPP() = default;

// Works on the list's current report, whichever control started it. An empty record means there is
// none, and the user is told instead of the import being started.
void TfrmSegnalazioniAPP::importaCattureSelezionata() {
    const QSqlRecord r = m_logic.currentReport();
    if (r.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return;
    }
    // The traps tab, once it has read its lists, shows the imported catches.
    if (importaCatture(r.value(QStringLiteral("ID")).toLongLong(), this) && trapsTab)
        trapsTab->refreshAll();
}

// The cast relies on the tabs having been added in the order of the enum, as the constructor does.
ReportsTab TfrmSegnalazioniAPP::currentTab() const { return ReportsTab(PageControl1->currentIndex()); }

void TfrmSegnalazioniAPP::setCurrentTab(ReportsTab tab) { PageControl1->setCurrentIndex(int(tab)); }

// --- the window ----------------------------------------------------------------------

void TfrmSegnalazioniAPP::fillCombos() {
    // Needs the lists that m_logic.show has read, and has to run before the filters are written
    // back, since a combo can only select an entry it already holds.
    SegnalazioniLogic& l = m_logic;
    QList<PickItem> placeNames, placeShort;
    // Both lists carry the same place ids and differ only in the text: three combos show the full
    // name, the map tab's combo the short one.
    for (const PlaceChoice& p : l.places) {
        placeNames << PickItem{p.id, p.nome};
        placeShort << PickItem{p.id, p.nomeBreve};
    }
    QList<PickItem> types;
    NamedQuery& t = l.types();
    for (int i = 0; i < t.count(); ++i)
        types << PickItem{t.value(i, QStringLiteral("ID")).toLongLong(), t.value(i, QStringLiteral("NOME")).toString()};
    for (QComboBox* cb : {cbLuogoES, cbLuogoSint, cbLuogoChart})
        fillChoices(cb, placeNames);
    fillChoices(cbLuogoLS, placeShort);
    // The analytic tab's type combo has its own list, with the captures; the summary, map and
    // chart combos take the plain types gathered above.
    fillChoices(cbSegnalazioneES, l.typesWithCaptures);
    for (QComboBox* cb : {cbSegnalazioneSint, cbSegnalazioniLS, cbSegnalazioneChart})
        fillChoices(cb, types);
    fillChoices(cbUtenteES, l.users);
    fillChoices(cbAziendaDoveES, l.companies);
    fillChoices(cbApzES, l.plots);
    fillChoices(cbEventoSuccessivo, l.followUps);
    // Before its page is first shown there is no traps tab to fill; its builder then takes the
    // places from m_logic itself.
    if (trapsTab)
        trapsTab->setPlaces(l.trapPlaces);
}

void TfrmSegnalazioniAPP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window is shown again. Only the first one loads, so
    // later ones keep the user's filters and tab.
    if (m_shown)
        return;
    // The day is taken once and passed on, so the filters, the year range and the chart's month
    // and year agree even around midnight.
    const QDate today = Clock::today();
    m_logic.show(today);
    fillCombos();
    writeAnalyticFilter();
    writeSummaryFilter();
    dtpDaDataChart->setDate(m_logic.chart.from);
    dtpADataChart->setDate(m_logic.chart.to);
    setYearRange(seAnnoLS, today, kMapYearsBack, kMapYearsAhead);
    // The month is matched as two digits: March gives "03", October "10".
    SelectItemsFromCB(cbMeseChart, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    SelectItemsFromCB(cbAnnoChart, QString::number(today.year()));
    showAnalytic();
    showSummary();
    showTypes();
    // Comes before m_shown is set, so the tab change is ignored; the list and the summary were
    // shown just above.
    setCurrentTab(SegnalazioniLogic::openingTab());
    m_shown = true;
}

// Qt holds back the resize event of a hidden window until it is about to be shown, so the resize
// in the constructor cannot arrive here before imageZoom exists.
void TfrmSegnalazioniAPP::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
    // The picture's home follows the window size. PictureDragZoom asks for FOrgImgBounds through a
    // function, so it gets the latest value; a picture that was dragged or zoomed goes back home
    // on a resize.
    FOrgImgBounds = zoomHome(size());
    imageZoom->setGeometry(FOrgImgBounds);
}

void TfrmSegnalazioniAPP::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }

// Serves the combos, the title panel and the place picture. Returning true ends the event here, so
// the control itself does not see it; the rest goes to QDialog.
bool TfrmSegnalazioniAPP::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* cb = qobject_cast<QComboBox*>(o);
            cb && k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
            cb->setCurrentIndex(0);
            return true;
        }
    }
    if (o == Panel1 && e->type() == QEvent::MouseButtonPress) {
        // Right click with Ctrl, Alt and Shift held and the left button down:
        // the address field shows or hides.
        auto* m = static_cast<QMouseEvent*>(e);
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // button() is the one just pressed and buttons() those held down, so the left button has
        // to be down before the right one is clicked.
        if (m->button() == Qt::RightButton && (m->modifiers() & all) == all && (m->buttons() & Qt::LeftButton)) {
            ed->setText(m_logic.ed);
            ed->setVisible(!ed->isVisible());
            return true;
        }
    }
    if (o == imgLuogoLS && e->type() == QEvent::MouseButtonRelease) {
        const auto pic = m_logic.placePicture();
        // Both tests are needed: the label may show no picture, and pic must have a value before
        // it is dereferenced below.
        if (imgLuogoLS->pixmap().isNull() || !pic) {
            Prompter::instance().message(QStringLiteral("Immagine NON Disponibile"));
            return true;
        }
        ShowImageDialog d(this);
        // The viewer opens over the left of the window, half its width plus 20 and its full
        // height: a window 1094 wide gives 547 + 20 = 567.
        d.setGeometry(geometry().left(), geometry().top(), qRound(width() / 2.0 + 20), height());
        // The file name has to be set before loadImage is called, and exec then blocks until the
        // viewer is closed.
        d.nfImg = getFileNameEPathImgDB(accountUtente(), pic->table, 0, pic->record, pic->extension,
                                        QStringLiteral("IMG1"), false);
        d.loadImage();
        d.exec();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::monitoring
