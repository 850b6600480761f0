// The map tab ("Localizza Segnalazioni") of the field-report browser window TfrmSegnalazioniAPP.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"

#include "data/NamedQuery.h"
#include "base/Clock.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/net/MapView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// Lays out the filter panel on the left and the map on the right. The filter controls all end in
// mapChanged, which does the refreshing; the handlers here just say whether the place changed. The
// print button goes straight to the map view.
QWidget* TfrmSegnalazioniAPP::buildMap() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedWidth(260);   // the three states side by side
    auto* v = new QVBoxLayout(panel);
    imgLuogoLS = new QLabel(panel);
    imgLuogoLS->setObjectName(QStringLiteral("imgLuogoLS"));
    imgLuogoLS->setToolTip(QStringLiteral("Click per ingrandire l'Immagine"));
    imgLuogoLS->setFixedSize(175, 120);
    // Stretches the picture to the fixed 175 x 120 box, whatever its proportions.
    imgLuogoLS->setScaledContents(true);
    imgLuogoLS->setFrameShape(QFrame::Box);
    // QLabel has no clicked signal, so the window watches the label's events itself.
    imgLuogoLS->installEventFilter(this);
    v->addWidget(imgLuogoLS);
    cbLuogoLS = combo(panel, "cbLuogoLS");
    cbSegnalazioniLS = combo(panel, "cbSegnalazioniLS");
    v->addWidget(labelled(panel, QStringLiteral("Luogo"), cbLuogoLS));
    v->addWidget(labelled(panel, QStringLiteral("Segnalazione"), cbSegnalazioniLS));
    auto* nb = new QLabel(QStringLiteral("NB: La selezione considera 100 gg"), panel);
    nb->setWordWrap(true);   // the panel is narrower than the line
    v->addWidget(nb);
    StateRadios r;
    auto* g = stateGroup(panel, r, QStringLiteral("LS"));
    g->layout()->setContentsMargins(2, 2, 2, 2);
    // The cast holds because stateGroup creates a QHBoxLayout; a different layout there would make
    // this line invalid.
    static_cast<QHBoxLayout*>(g->layout())->setSpacing(2);
    v->addWidget(g);
    // The group box owns the radios, so the pointers stay good after the local r is gone.
    rbRisolteLS = r.closed;
    rbNONRisolteLS = r.open;
    rbTutteLS = r.all;
    dbgLS = makeGrid(panel, kMapGrid, m_logic.mapCounts(),
                     {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 120},
                      {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 40}});
    v->addWidget(dbgLS, 1);
    auto* buttons = new QHBoxLayout;
    imgStampaLS = imageButton(panel, "imgStampaLS", QStringLiteral("Mappa"), QStringLiteral("STAMPA MAPPA"));
    hoverPicture(imgStampaLS, QStringLiteral("Stampa_"));
    imgResetLS = imageButton(panel, "imgResetLS", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetLS, QStringLiteral("116_"));
    lbSpetaLS = new QLabel(QStringLiteral("....."), panel);
    buttons->addWidget(imgStampaLS);
    buttons->addWidget(imgResetLS);
    buttons->addWidget(lbSpetaLS);
    v->addLayout(buttons);
    auto* hidden = new QWidget(panel);
    hidden->setObjectName(QStringLiteral("pnlPeriodoLS"));
    auto* hl = new QHBoxLayout(hidden);
    dtpDaDataLS = new QDateEdit(hidden);
    dtpDaDataLS->setObjectName(QStringLiteral("dtpDaDataLS"));
    dtpADataLS = new QDateEdit(hidden);
    dtpADataLS->setObjectName(QStringLiteral("dtpADataLS"));
    for (QDateEdit* d : {dtpDaDataLS, dtpADataLS}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    seAnnoLS = new QSpinBox(hidden);
    seAnnoLS->setObjectName(QStringLiteral("seAnnoLS"));
    // Done before valueChanged is connected further down. If the range moved the spin's value with
    // the handler in place, mapChanged would run before the map view exists.
    setYearRange(seAnnoLS, Clock::today(), kMapYearsBack, kMapYearsAhead);
    hl->addWidget(new QLabel(QStringLiteral("Da Data"), hidden));
    hl->addWidget(dtpDaDataLS);
    hl->addWidget(new QLabel(QStringLiteral("A Data"), hidden));
    hl->addWidget(dtpADataLS);
    hl->addWidget(seAnnoLS);
    // An explicit hide also holds when the parent panel is shown later, so the period editors
    // exist and keep their values without being seen.
    hidden->hide();
    v->addWidget(hidden);
    h->addWidget(panel);
    wbMapsApp_Edge = new MapView(page);
    wbMapsApp_Edge->setObjectName(QStringLiteral("wbMapsApp_Edge"));
    wbMapsApp_Edge->setIdleNote(chooseMapPlaceText());
    h->addWidget(wbMapsApp_Edge, 1);
    tmrSpeta = new QTimer(this);
    // Ticks twice a second, so the number shown counts half seconds: 6 means about 3 seconds of
    // waiting.
    tmrSpeta->setInterval(500);
    connect(tmrSpeta, &QTimer::timeout, this, [this] { lbSpetaLS->setText(QString::number(++sSpeta)); });
    // A navigation ends the wait, successful or not.
    connect(wbMapsApp_Edge, &MapView::loadFinished, this, [this] {
        // Puts the counter back to 0 so that the next wait starts at 1, the timer handler adding
        // one before it shows the number.
        tmrSpeta->stop();
        lbSpetaLS->setText(QStringLiteral("..."));
        sSpeta = 0;
    });

    connect(cbLuogoLS, &QComboBox::activated, this, [this] { mapChanged(true); });
    connect(cbSegnalazioniLS, &QComboBox::activated, this, [this] { mapChanged(false); });
    // Listens to clicked and not toggled: switching radios toggles two of them and would refresh
    // twice, and the setChecked in the reset below would add further refreshes.
    for (QRadioButton* rb : {rbRisolteLS, rbNONRisolteLS, rbTutteLS})
        connect(rb, &QRadioButton::clicked, this, [this] { mapChanged(false); });
    // The period follows the year spin (always the current year's bounds);
    // it does not narrow the counts.
    connect(seAnnoLS, &QSpinBox::valueChanged, this, [this] {
        const int year = Clock::today().year();
        // Setting the dates from code does not emit editingFinished, so the whole change costs one
        // mapChanged, called at the end.
        dtpDaDataLS->setDate(QDate(year, 1, 1));
        dtpADataLS->setDate(QDate(year, 12, 31));
        mapChanged(false);
    });
    for (QDateEdit* d : {dtpDaDataLS, dtpADataLS})
        connect(d, &QDateEdit::editingFinished, this, [this] { mapChanged(false); });
    connect(imgResetLS, &QPushButton::clicked, this, [this] {
        // Reset clears the type and the state but keeps the chosen place. Neither call triggers a
        // refresh here, so mapChanged is called once, with false because the place is the same.
        choose(cbSegnalazioniLS, std::nullopt);
        rbNONRisolteLS->setChecked(true);
        mapChanged(false);
    });
    // The page prints itself ("window.print();").
    connect(imgStampaLS, &QPushButton::clicked, wbMapsApp_Edge, &MapView::print);
    return page;
}

QString TfrmSegnalazioniAPP::chooseMapPlaceText() {
    return QStringLiteral("Scegliere il Luogo: qui compare la mappa delle sue segnalazioni.");
}

// Copies place, type and state; the hidden period editors are not read.
void TfrmSegnalazioniAPP::readMapFilter() {
    m_logic.ls.place = chosen(cbLuogoLS);
    m_logic.ls.type = chosen(cbSegnalazioniLS);
    m_logic.ls.state = stateOf(rbRisolteLS, rbTutteLS);
}

// Single path for any filter change. The widgets must be read first, because the picture, the
// counts and the map are all asked of m_logic and not of the widgets. Picture and counts are
// renewed even without a place; the map part needs one.
void TfrmSegnalazioniAPP::mapChanged(bool placeChanged) {
    readMapFilter();
    wbMapsApp_Edge->setIdleNote(m_logic.ls.place ? QString() : chooseMapPlaceText());
    // A new place calls keepInvisible at once, before the slower steps. A change of type or state
    // leaves the view alone until VisualizzaMappa has answered.
    if (placeChanged)
        wbMapsApp_Edge->keepInvisible();
    showPlacePicture();
    m_logic.refreshMapCounts();
    if (!m_logic.ls.place)
        return;
    lbSpetaLS->setText(QStringLiteral("..."));
    // Paints the label right now. VisualizzaMappa runs before control returns to the event loop,
    // so an ordinary update would appear after it.
    lbSpetaLS->repaint();
    sSpeta = 0;
    if (!m_logic.VisualizzaMappa()) {
        // The map's place says why it is empty, as the message did.
        wbMapsApp_Edge->setIdleNote(QStringLiteral("Nessuna SEGNALAZIONE per il filtro Impostato"));
        wbMapsApp_Edge->keepInvisible();
        return;
    }
    // Read after VisualizzaMappa has reported success; the same text is put in the ed widget and
    // opened as the map's address.
    ed->setText(m_logic.ed);
    // The timer is stopped by loadFinished, so it starts only when open() reports true. Starting
    // it regardless could leave it counting with no load to end it.
    if (wbMapsApp_Edge->open(QUrl(m_logic.ed)))
        tmrSpeta->start();
}

void TfrmSegnalazioniAPP::showPlacePicture() {
    // Cleared first, so a place without a picture does not keep showing the previous one.
    imgLuogoLS->clear();
    if (const auto pic = m_logic.placePicture())
        loadImgDB(imgLuogoLS, accountUtente(), pic->table, 0, pic->record, pic->extension, QStringLiteral("IMG1"));
}

} // namespace orv::monitoring
