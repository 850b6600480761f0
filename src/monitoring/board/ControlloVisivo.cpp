/*
 * Shows a modal board with one box per weather station or forecast place, and a detail view of one
 * station with its open reports, camera pictures and map. The first showing starts a short timer
 * that builds the boxes and then fills them with readings; the two mode buttons rebuild them for
 * stations or forecasts. Boxes and their labels are registered under names ending in the box
 * number, and the filling methods find them by these names, so building has to come before
 * filling. The detail view hides the boxes instead of deleting them, and closing it shows them
 * again. The station and place chosen with "+" and the report summary are kept as members that the
 * map and camera methods read.
 */
#include "monitoring/board/ControlloVisivo.h"
#include "toolkit/window/SteadyLayout.h"
#include "monitoring/reports/MapReason.h"
#include "toolkit/grids/EmptyNote.h"

#include "monitoring/board/CVisivoValutazione.h"
#include "monitoring/board/CameraPictures.h"
#include "monitoring/weather/Forecast.h"
#include "monitoring/board/PictureDragZoom.h"
#include "monitoring/reports/ReportQueries.h"
#include "monitoring/reports/SegnalazioniLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/net/MapView.h"
#include "toolkit/window/OwnGround.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv::monitoring {

namespace {

// A missing label is tolerated, and a file that can't be read as a picture empties the label, so
// an older picture does not stay behind.
void setPicture(QLabel* l, const QString& file) {
    if (!l)
        return;
    const QPixmap p(file);
    if (p.isNull())
        l->clear();
    else
        l->setPixmap(p);
}

void setButtonPicture(QToolButton* b, const QString& file) {
    b->setIcon(QIcon(file));
    b->setIconSize(QSize(32, 32));
}

// The full title as creaPnlBox stored it; the label on the box shows it in capitals and cut to 35
// characters.
QString boxTitle(const QWidget* box) { return box->property("title").toString(); }

// %1 takes the box's object name. QLabel is itself a QFrame, so a plain QFrame rule would draw the
// background and border on the labels inside the box as well.
const char* const kBoxStyle = "QFrame#%1 { background: #1f3a4d; border: 1px solid #6f8fa6; border-radius: 4px; }";

} // namespace

// --- the registry -----------------------------------------------------------

void BoardRegistry::add(QWidget* w) { m_controls.insert(w->objectName(), w); }

// An unknown name gives null, so callers test the result before using it.
QWidget* BoardRegistry::find(const QString& name) const { return m_controls.value(name).data(); }

// The labels, icons and strips sit in the same map; the name prefix keeps them out of this list,
// and entries whose widget is gone are skipped.
QList<QWidget*> BoardRegistry::boxes() const {
    QList<QWidget*> out;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        if (it.key().startsWith(QLatin1String("pnlBox_")) && it.value())
            out.append(it.value().data());
    return out;
}

void BoardRegistry::clear() {
    // The boxes own their contents; deleting them deletes everything.
    for (QWidget* b : boxes())
        delete b;
    // Deleting the boxes leaves the entries of their labels and buttons in the map, so it is
    // emptied as well. As widgets are deleted at once, this must not run from a signal of a widget
    // inside a box; the present callers are a timer and the mode buttons of the top bar.
    m_controls.clear();
}

// --- the board --------------------------------------------------------------

TfrmControlloVisivo::TfrmControlloVisivo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmControlloVisivo"));
    setWindowTitle(QStringLiteral("Controllo Visivo"));
    setModal(true);
    resize(1110, 700);
    // Takes up the stored window state; resizeEvent writes the current one back with setFormSize.
    setWindowState(formSize());
    mainPanel = named(new QFrame(this), QStringLiteral("mainPanel"));
    mainPanel->setGeometry(0, 0, width(), 32);
    auto* bar = new QHBoxLayout(mainPanel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(buildTopBar());
    // Started by the first showEvent. The half second lets the window appear before the station
    // list and the readings are fetched, which block the window while they run.
    tmrDisegna = named(new QTimer(this), QStringLiteral("tmrDisegna"));
    tmrDisegna->setInterval(500);
    tmrDisegna->setSingleShot(true);
    connect(tmrDisegna, &QTimer::timeout, this, [this] {
        // The boxes first: meteoStazioni2 looks up their labels by name and passes over a station
        // that has no box.
        creaPnlBox(board::kStationMode);
        tmrDisegna->stop();
        meteoStazioni2();
        raise();
        activateWindow();
    });
    // Repeats every 700 ms from the first showing until closeEvent stops it.
    tmrPrevMeteo = named(new QTimer(this), QStringLiteral("tmrPrevMeteo"));
    tmrPrevMeteo->setInterval(700);
    connect(tmrPrevMeteo, &QTimer::timeout, this, [this] { blinkInPlace({lbPrevMeteo}); });
    // The detail widgets must exist before the window is shown, because resizeEvent places them
    // without testing for null.
    buildDetail();
}

// Creates the bar with the scroll arrows and the forecast controls hidden. The arrows appear
// through visualizzaUpDown when there is something to scroll to, the forecast controls through
// rbPrevisioniClick.
QWidget* TfrmControlloVisivo::buildTopBar() {
    auto* w = new QWidget(mainPanel);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    imgUP = named(new QToolButton(w), QStringLiteral("imgUP"));
    imgDOWN = named(new QToolButton(w), QStringLiteral("imgDOWN"));
    imgUP->setArrowType(Qt::UpArrow);
    imgDOWN->setArrowType(Qt::DownArrow);
    imgUP->setToolTip(QStringLiteral("Scorri in Alto"));
    imgDOWN->setToolTip(QStringLiteral("Scorri in Basso"));
    imgUP->hide();
    imgDOWN->hide();
    rbStazione = named(new QRadioButton(QStringLiteral("Stazione Meteo"), w), QStringLiteral("rbStazione"));
    rbPrevisioni = named(new QRadioButton(QStringLiteral("Previsioni"), w), QStringLiteral("rbPrevisioni"));
    rbStazione->setChecked(true);
    seGG = named(new QSpinBox(w), QStringLiteral("seGG"));
    seGG->setRange(0, 5);
    seGG->setValue(1);
    lbGG = named(new QLabel(QStringLiteral("A 1 gg"), w), QStringLiteral("lbGG"));
    // Radio buttons exclude each other among the children of one parent. The two group boxes
    // therefore keep night/day, minimum/maximum and the mode pair as three independent choices;
    // with a common parent, picking "Max" would uncheck "Previsioni".
    gbPart = named(new QGroupBox(w), QStringLiteral("gbPart"));
    rb0_12 = named(new QRadioButton(QStringLiteral("Notte"), gbPart), QStringLiteral("rb0_12"));
    rb12_24 = named(new QRadioButton(QStringLiteral("Giorno"), gbPart), QStringLiteral("rb12_24"));
    rb0_12->setChecked(true);
    auto* hp = new QHBoxLayout(gbPart);
    hp->setContentsMargins(4, 0, 4, 0);
    hp->addWidget(rb0_12);
    hp->addWidget(rb12_24);
    gbTemp = named(new QGroupBox(w), QStringLiteral("gbTemp"));
    rbTMin = named(new QRadioButton(QStringLiteral("Min"), gbTemp), QStringLiteral("rbTMin"));
    rbTMax = named(new QRadioButton(QStringLiteral("Max"), gbTemp), QStringLiteral("rbTMax"));
    rbTMin->setChecked(true);
    auto* ht = new QHBoxLayout(gbTemp);
    ht->setContentsMargins(4, 0, 4, 0);
    ht->addWidget(rbTMin);
    ht->addWidget(rbTMax);
    lbPrevMeteo = named(new QLabel(QStringLiteral("METEO ATTUALE"), w), QStringLiteral("lbPrevMeteo"));
    QFont f = lbPrevMeteo->font();
    f.setBold(true);
    lbPrevMeteo->setFont(f);
    lbPrevMeteo->setMinimumWidth(180);
    for (QWidget* x : {static_cast<QWidget*>(seGG), static_cast<QWidget*>(lbGG), static_cast<QWidget*>(gbPart),
                       static_cast<QWidget*>(gbTemp), static_cast<QWidget*>(lbPrevMeteo)})
        x->hide();
    h->addWidget(imgUP);
    h->addWidget(imgDOWN);
    h->addSpacing(12);
    h->addWidget(rbStazione);
    h->addWidget(rbPrevisioni);
    h->addSpacing(12);
    h->addWidget(lbGG);
    h->addWidget(seGG);
    h->addWidget(gbPart);
    h->addWidget(gbTemp);
    h->addStretch();
    h->addWidget(lbPrevMeteo);
    connect(imgUP, &QToolButton::clicked, this, &TfrmControlloVisivo::imgUPClick);
    connect(imgDOWN, &QToolButton::clicked, this, &TfrmControlloVisivo::imgDOWNClick);
    connect(rbStazione, &QRadioButton::clicked, this, &TfrmControlloVisivo::rbStazioneClick);
    connect(rbPrevisioni, &QRadioButton::clicked, this, &TfrmControlloVisivo::rbPrevisioniClick);
    // Connected after setValue(1) above, so building the bar does not ask for a forecast. In
    // forecast mode each change of the value asks again for the places on the board.
    connect(seGG, &QSpinBox::valueChanged, this, [this](int v) {
        lbGG->setText(forecastChoice().offsetCaption());
        lbPrevMeteo->setText(forecastChoice().modeTitle());
        Q_UNUSED(v);
        Previsioni();
    });
    // clicked comes from the user and not from setChecked, so the presets above start nothing.
    for (QRadioButton* rb : {rb0_12, rb12_24, rbTMin, rbTMax})
        connect(rb, &QRadioButton::clicked, this, &TfrmControlloVisivo::Previsioni);
    return w;
}

// Builds the hidden parts of the detail view: the panel at the left, the strip of six camera
// views, the map and the enlarged picture. They are children of the window without a common
// layout; placeDetail gives them their places and setVisibleComponentiAggiuntivi chooses between
// map and strip.
void TfrmControlloVisivo::buildDetail() {
    InfoPanel = named(new QFrame(this), QStringLiteral("InfoPanel"));
    InfoPanel->setFrameShape(QFrame::StyledPanel);
    InfoPanel->hide();
    auto* v = new QVBoxLayout(InfoPanel);
    auto* title = named(new QLabel(QStringLiteral("RIEPILOGO STAZIONI METEO INSTALLATE"), InfoPanel),
                        QStringLiteral("Label6"));
    title->setStyleSheet(QStringLiteral("color: #b8860b; font-weight: bold;"));
    title->setWordWrap(true);
    infoRE = named(new QTextEdit(InfoPanel), QStringLiteral("infoRE"));
    infoRE->setReadOnly(true);
    infoRE->setMaximumHeight(70);
    infoRE->setPlaceholderText(QStringLiteral("Scegliere una stazione sulla mappa (+): qui compaiono il suo Luogo e "
                                              "la Località."));
    auto* lbLS = named(new QLabel(QStringLiteral("Segnalazioni APERTE"), InfoPanel), QStringLiteral("lbLS"));
    lbLS->setStyleSheet(QStringLiteral("color: #b8860b; font-weight: bold;"));
    cbSegnalazioniLS = named(new QComboBox(InfoPanel), QStringLiteral("cbSegnalazioniLS"));
    dbgLS = named(new QTableWidget(0, 2, InfoPanel), QStringLiteral("dbgLS"));
    dbgLS->setHorizontalHeaderLabels({QStringLiteral("Segnalazione"), QStringLiteral("N.")});
    dbgLS->setColumnWidth(0, 136);
    dbgLS->setColumnWidth(1, 53);
    dbgLS->verticalHeader()->hide();
    dbgLS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setEmptyNote(dbgLS, QStringLiteral("Scegliere una stazione sulla mappa: qui compaiono le segnalazioni APERTE "
                                       "del suo Luogo."));
    btVediImgTLC = named(new QToolButton(InfoPanel), QStringLiteral("btVediImgTLC"));
    btVediImgTLC->setToolTip(QStringLiteral("Controllo Visivo"));
    btVediMappa = named(new QToolButton(InfoPanel), QStringLiteral("btVediMappa"));
    btVediMappa->setToolTip(QStringLiteral("Vedi in Mappa"));
    setButtonPicture(btVediMappa, programImageFile(QStringLiteral("IconeProgramma/107_") +
                                                   Session::current().stileIcone + QStringLiteral(".png")));
    btChiudibtPiu = named(new QPushButton(QStringLiteral("CHIUDI"), InfoPanel), QStringLiteral("btChiudibtPiu"));
    v->addWidget(title);
    v->addWidget(infoRE);
    v->addWidget(lbLS);
    v->addWidget(cbSegnalazioniLS);
    v->addWidget(dbgLS, 1);
    auto* hb = new QHBoxLayout;
    hb->addWidget(btVediImgTLC);
    hb->addWidget(btVediMappa);
    hb->addStretch();
    hb->addWidget(btChiudibtPiu);
    v->addLayout(hb);
    connect(btChiudibtPiu, &QPushButton::clicked, this, &TfrmControlloVisivo::btChiudibtPiuClick);
    connect(btVediImgTLC, &QToolButton::clicked, this, &TfrmControlloVisivo::btVediImgTLCClick);
    // The map area is made visible first, because VisualizzaMappa either opens the map there or
    // leaves a note in it when the station has no open reports.
    connect(btVediMappa, &QToolButton::clicked, this, [this] {
        setVisibleComponentiAggiuntivi(QStringLiteral("MAP"));
        VisualizzaMappa();
    });
    // activated is sent for a choice by the user, so filling the list in showEvent does not run
    // the report query.
    connect(cbSegnalazioniLS, &QComboBox::activated, this, &TfrmControlloVisivo::filtraEventi);

    imagePnlTLC6 = named(new QFrame(this), QStringLiteral("imagePnlTLC6"));
    imagePnlTLC6->hide();
    auto* g = named(new QGridLayout(imagePnlTLC6), QStringLiteral("gpImgTLC6"));
    g->setContentsMargins(2, 2, 2, 2);
    // Index i stands for view i + 1: eventFilter and visualizzaImmaginiTLC both rely on this
    // shift, so views[0] shows view 1.
    for (int i = 0; i < 6; ++i) {
        views[i] = named(new QLabel(imagePnlTLC6), i == 0 ? QStringLiteral("image101")
                                                         : QStringLiteral("Image10%1").arg(i + 1));
        views[i]->setScaledContents(true);
        views[i]->setProperty("Tag", i + 1);
        views[i]->setFrameShape(QFrame::Box);
        // An explicit minimum replaces the one a label derives from its picture; without it a
        // large picture would keep its column from shrinking to a sixth of the strip.
        views[i]->setMinimumSize(10, 10);
        views[i]->installEventFilter(this);
        g->addWidget(views[i], 0, i);
        g->setColumnStretch(i, 1);
    }
    wbSensori_Edge = named(new MapView(this), QStringLiteral("wbSensori_Edge"));
    wbSensori_Edge->hide();
    imageZoom = named(new QLabel(this), QStringLiteral("imageZoom"));
    imageZoom->setScaledContents(true);
    imageZoom->hide();
    // The home rectangle is handed over as a function, so it is worked out from the window's size
    // at the moment of the call.
    new PictureDragZoom(imageZoom, this, [this] { return zoomHomeBounds(); });
}

// Reads the controls afresh on each call, so no copy of the choice can fall behind them. One
// button of each pair is enough: when "Notte" is not checked, "Giorno" is.
ForecastChoice TfrmControlloVisivo::forecastChoice() const {
    ForecastChoice c;
    c.offset = seGG->value();
    c.firstHalf = rb0_12->isChecked();
    c.minimum = rbTMin->isChecked();
    return c;
}

void TfrmControlloVisivo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event again when a minimized window is restored. Without this guard the list
    // would be refilled and the board drawn anew each time.
    if (m_shown)
        return;
    m_shown = true;
    m_scroll = BoardScroll();
    cbSegnalazioniLS->clear();
    // The first entry has no value; chosenType turns it into "no type chosen", so the reports of
    // all types are asked for.
    cbSegnalazioniLS->addItem(QString(), QVariant());
    // A failure here costs the type filter but not the board: the blank entry stays and the timers
    // below still start.
    try {
        for (const ReportTypeItem& t : reportTypes())
            cbSegnalazioniLS->addItem(t.nome, t.id);
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
    tmrPrevMeteo->start();
    tmrDisegna->start();
}

void TfrmControlloVisivo::closeEvent(QCloseEvent* e) {
    tmrPrevMeteo->stop();
    // A window closed within the first half second would otherwise still have its board drawn.
    tmrDisegna->stop();
    QDialog::closeEvent(e);
}

// Rebuilds the board for one mode: old boxes away, one frame per row of boardBoxes, then contents,
// visibility and places. Old boxes go before the query, so an error or an empty list leaves an
// empty board with a message. The values are not filled in here; the caller follows with
// meteoStazioni2 or Previsioni.
void TfrmControlloVisivo::creaPnlBox(const QString& modo) {
    // Qt stacks override cursors, so each way out of the method has to restore once; the two early
    // returns do it before their message, which then appears with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tmrDisegna->stop();
    m_registry.clear();
    // Set before the query, since Previsioni compares it to tell whether the boxes stand for
    // forecast places.
    m_mode = modo;
    QList<BoardBox> boxes;
    try {
        boxes = boardBoxes(modo);
    } catch (const std::exception& ex) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
        return;
    }
    if (boxes.isEmpty()) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(board::kNoStation);
        return;
    }
    for (const BoardBox& b : boxes) {
        const QString name = QStringLiteral("pnlBox_%1").arg(b.number);
        auto* pnl = named(new QFrame(this), name);
        pnl->resize(240, 255);
        pnl->setStyleSheet(QString::fromLatin1(kBoxStyle).arg(name));
        // The properties carry the row's data to later steps: CreaComponenti reads number, title,
        // place and camera from them, so the rows themselves need not be kept.
        pnl->setProperty("Tag", b.number);
        pnl->setProperty("title", b.title);
        pnl->setProperty("line", b.line);
        pnl->setProperty("place", b.place);
        pnl->setProperty("camera", b.camera);
        pnl->setProperty("accessories", b.accessories);
        pnl->setAccessibleName(b.title.toUpper().left(25));
        // A new child lies on top of its older siblings. Lowering it keeps the top bar and the
        // detail widgets in front of the boxes.
        pnl->lower();
        m_registry.add(pnl);
    }
    // The boxes are shown after this unless the detail view is open. Its sign is a hidden top bar
    // in a visible window; in a window not yet visible the bar counts as hidden too, so the second
    // half of the test lets the boxes appear together with the window.
    CreaComponenti(modo);
    // Shown once filled, so that their contents show with them.
    for (QWidget* box : m_registry.boxes())
        box->setVisible(mainPanel->isVisible() || !isVisible());
    riposizionaComponenti();
    visualizzaUpDown();
    QApplication::restoreOverrideCursor();
}

// Fills each 240 x 255 box from top to bottom: title from y 4, place picture from 18 to 180, date
// line from 183 to 199, value strip from 202 to 251. Names end in the box number, which is how the
// filling methods find them again.
void TfrmControlloVisivo::CreaComponenti(const QString& modo) {
    const bool station = modo != board::kForecastMode;
    for (QWidget* box : m_registry.boxes()) {
        const qint64 n = box->property("Tag").toLongLong();
        const QString title = boxTitle(box).toUpper().left(35);
        const qint64 place = box->property("place").toLongLong();
        // A forecast box counts as having no camera, whatever its row says, because its number is
        // that of a place and not of a device.
        const bool camera = station && box->property("camera").toBool();
        auto* lb = named(new QLabel(title, box), QStringLiteral("lbTit_%1").arg(n));
        lb->move(15, 4);
        lb->resize(210, 14);
        QFont f = lb->font();
        f.setPointSize(7);
        lb->setFont(f);
        lb->setStyleSheet(QStringLiteral("color: yellow;"));
        auto* img = named(new QLabel(box), QStringLiteral("imgP_%1").arg(n));
        img->setGeometry(15, 18, 210, 162);
        img->setScaledContents(true);
        img->setProperty("Tag", n);
        img->setToolTip(title);
        setOwnGround(img, QColor(0x2b, 0x4a, 0x60));
        // A place picture that can't be loaded leaves its label empty, and the remaining boxes are
        // still built.
        try {
            loadImgDB(img, accountUtente(), QStringLiteral("LUOGO"), 0, place, QStringLiteral("png"),
                      QStringLiteral("IMG1"));
        } catch (const std::exception&) {
            img->clear();
        }
        // The filter leads a double click to the camera review, which needs a station's number;
        // pictures of forecast places therefore don't get it.
        if (station)
            img->installEventFilter(this);
        auto* data = named(new QLabel(QStringLiteral("."), box), QStringLiteral("pnlData_%1").arg(n));
        data->setGeometry(15, 183, 210, 16);
        data->setAlignment(Qt::AlignCenter);
        data->setStyleSheet(QStringLiteral("color: white; background: #16303f;"));
        auto* strip = named(new QFrame(box), QStringLiteral("pnlP_%1").arg(n));
        strip->setGeometry(15, 202, 210, 49);
        strip->setProperty("Tag", n);
        strip->setStyleSheet(QStringLiteral("QFrame#pnlP_%1 { background: #16303f; } QLabel { color: white; }").arg(n));
        for (QWidget* w : {static_cast<QWidget*>(lb), static_cast<QWidget*>(img), static_cast<QWidget*>(data),
                           static_cast<QWidget*>(strip)})
            m_registry.add(w);
        CreatePnlComp(strip, modo, QString::number(n), camera);
    }
}

// Creates the slots for temperature, humidity, wind and rain, the camera icon and the "+" button
// of one strip. Station readings and forecasts both write into these same slots, found as
// lblPN_number_slot and imgPN_number_slot; for box 12 the humidity text is lblPN_12_2.
void TfrmControlloVisivo::CreatePnlComp(QWidget* pnl, const QString& modo, const QString& idStazione, bool haTlc) {
    const bool station = modo != board::kForecastMode;
    for (int k = 1; k <= 4; ++k) {
        auto* lb = named(new QLabel(QStringLiteral(".."), pnl), QStringLiteral("lblPN_%1_%2").arg(idStazione).arg(k));
        // Slots are 40 apart, so the texts start at 9, 49, 89 and 129. The 20 wide icon of slot 1
        // starts at 18 and has its middle at 28, the same as the 38 wide text below it.
        lb->setGeometry(9 + 40 * (k - 1), 25, 38, 13);
        lb->setAlignment(Qt::AlignCenter);
        QFont f = lb->font();
        f.setPointSize(7);
        lb->setFont(f);
        m_registry.add(lb);
    }
    for (int k : {1, 2, 3, 4, 6}) {
        auto* img = named(new QLabel(pnl), QStringLiteral("imgPN_%1_%2").arg(idStazione).arg(k));
        img->setGeometry(18 + 40 * (k - 1), 4, 20, 20);
        img->setScaledContents(true);
        img->setProperty("Tag", idStazione.toLongLong());
        m_registry.add(img);
    }
    auto* tele = named(new QLabel(pnl), QStringLiteral("imgTele_") + idStazione);
    tele->setGeometry(178, 4, 20, 20);
    tele->setScaledContents(true);
    tele->setProperty("Tag", idStazione.toLongLong());
    // The event filter is installed just for a box with a camera, so a click on the "na" icon does
    // not open the review.
    if (haTlc) {
        setPicture(tele, programImageFile(QStringLiteral("Hardware/telecamera.png")));
        tele->setToolTip(QStringLiteral("Vedi Immagini Telecamera"));
        tele->setCursor(Qt::PointingHandCursor);
        tele->installEventFilter(this);
    } else {
        setPicture(tele, programImageFile(QStringLiteral("IconeMeteo/na.png")));
        // In forecast mode no box has a camera icon, so the hint would say nothing about the
        // place.
        if (rbStazione->isChecked())
            tele->setToolTip(QStringLiteral("Telecamera NON presente"));
    }
    m_registry.add(tele);
    // meteoStazioni2 finds this button by its name and hides it for a station that is not
    // configured.
    auto* plus = named(new QPushButton(QStringLiteral("+"), pnl), QStringLiteral("btnPN_%1_6").arg(idStazione));
    plus->setGeometry(175, 25, 26, 18);
    plus->setProperty("Tag", idStazione.toLongLong());
    plus->setToolTip(QStringLiteral("Per avere più Informazioni sui Sensori"));
    // Forecast boxes are places, not stations: they have no detail view.
    plus->setVisible(station);
    // The number is copied into the lambda, because idStazione is gone by the time of the click.
    // The connection ends with the button when the board is rebuilt.
    const qint64 box = idStazione.toLongLong();
    connect(plus, &QPushButton::clicked, this, [this, box] { btPiuClick(box); });
    m_registry.add(plus);
}

// Gives each box its place for the current width. layoutBoxes works on text keys and byKey leads
// back to the widgets. Keys must differ from box to box, or one widget would replace another in
// byKey and the replaced one would stay where it was.
void TfrmControlloVisivo::riposizionaComponenti() {
    QStringList keys;
    QHash<QString, QWidget*> byKey;
    for (QWidget* box : m_registry.boxes()) {
        const QString key = boxKey(boxTitle(box), box->objectName());
        keys << key;
        byKey.insert(key, box);
    }
    const BoardLayout l = layoutBoxes(keys, width());
    // The lookup is used without a null test: the layout has to return just the keys it was given.
    for (const BoxPlace& p : l.boxes)
        byKey.value(p.key)->move(p.topLeft);
    setWindowTitle(l.caption());
    // The layout puts the boxes back to their unscrolled places, so the scroll state has to start
    // anew with them; otherwise the arrows would count from a position the boxes no longer have.
    m_scroll.reset(l.rows, height());
    m_scroll.setColumns(l.columns);
    visualizzaUpDown();
}

void TfrmControlloVisivo::visualizzaUpDown() {
    imgUP->setVisible(m_scroll.upVisible());
    imgDOWN->setVisible(m_scroll.downVisible());
}

// Moves the boxes by one step relative to where they stand. It is to be called after m_scroll has
// accepted the step, otherwise boxes and scroll state drift apart. "Up" lowers y, which brings the
// lower rows into view.
void TfrmControlloVisivo::scrollVerticale(bool up) {
    for (QWidget* box : m_registry.boxes())
        box->move(box->x(), box->y() + (up ? -board::kStepHeight : board::kStepHeight));
}

void TfrmControlloVisivo::imgUPClick() {
    // The scroll state decides whether there is a step left. The arrows are refreshed in either
    // case, the boxes move when it agreed.
    const bool moved = m_scroll.up();
    visualizzaUpDown();
    if (moved)
        scrollVerticale(true);
}

void TfrmControlloVisivo::imgDOWNClick() {
    const bool moved = m_scroll.down();
    visualizzaUpDown();
    if (moved)
        scrollVerticale(false);
}

// The window has no layout of its own, so bar, boxes and detail widgets are placed by hand here.
// The boxes are laid out anew when m_scroll asks for it, which also takes the scrolling back to
// its start.
void TfrmControlloVisivo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
    mainPanel->setGeometry(0, 0, width(), 32);
    if (m_scroll.needsLayout(width(), height()))
        riposizionaComponenti();
    placeDetail();
}

// For a window of 1110 x 700 the panel takes 257 x 700 at the left, the camera strip 853 x 153
// from y 547, and the map 853 x 700 beside the panel. Map and strip overlap, which is harmless as
// long as just one of them is shown.
void TfrmControlloVisivo::placeDetail() {
    InfoPanel->setGeometry(0, 0, 257, height());
    imagePnlTLC6->setGeometry(257, height() - 153, width() - 257, 153);
    imageZoom->setGeometry(zoomHomeBounds());
    wbSensori_Edge->setGeometry(257, 0, width() - 257, height());   // the free area beside the panel
}

QRect TfrmControlloVisivo::zoomHomeBounds() const {
    // The second point is the bottom right corner and not a size. At 1110 x 700 the corners are
    // (263, 0) and (853, 549), and since QRect counts both, the picture is 591 wide and 550 high.
    return QRect(QPoint(263, 0), QPoint(width() - 257, height() - 151));
}

// Writes the current readings into the station boxes. It asks for the station list again and
// matches by number, so a station without a box is passed over. One that can't be read keeps the
// dots it was built with, and the loop goes on to the next.
void TfrmControlloVisivo::meteoStazioni2() {
    QList<BoardBox> stations;
    try {
        stations = boardBoxes(board::kStationMode);
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
        return;
    }
    if (stations.isEmpty()) {
        tmrDisegna->stop();
        return;   // creaPnlBox has told the user
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const BoardBox& s : stations) {
        const QString n = QString::number(s.number);
        if (!m_registry.find(QStringLiteral("pnlBox_") + n))
            continue;
        StationReading r;
        try {
            r = stationReading(s.number, s.accessories);
        } catch (const std::exception&) {
            continue;
        }
        if (auto* data = m_registry.get<QLabel>(QStringLiteral("pnlData_") + n))
            data->setText(r.dataStrip);
        if (auto* plus = m_registry.find(QStringLiteral("btnPN_%1_6").arg(n)))
            plus->setVisible(r.configured);
        for (int k = 1; k <= 4; ++k) {
            const SensorSlot& slot = r.sensors[k - 1];
            auto* lb = m_registry.get<QLabel>(QStringLiteral("lblPN_%1_%2").arg(n).arg(k));
            auto* img = m_registry.get<QLabel>(QStringLiteral("imgPN_%1_%2").arg(n).arg(k));
            if (!lb || !img)
                continue;
            lb->setText(slot.text);
            // The text is replaced in each case, the icon is not: an unconfigured station loses
            // it, while a configured one without a value in this slot keeps the icon and hint it
            // had.
            if (!r.configured)
                img->clear();
            if (slot.hasValue) {
                lb->setToolTip(slot.hint);
                img->setToolTip(slot.hint);
                setPicture(img, slot.icon);
            }
        }
    }
    QApplication::restoreOverrideCursor();
}

// Fills the boxes with the forecast for the chosen day, half day and temperature kind. The
// controls of the top bar call it directly, so it first makes sure that the boxes stand for places
// and that a service key is there. A place that gives no answer is passed over and the others are
// still filled.
void TfrmControlloVisivo::Previsioni() {
    if (m_mode != board::kForecastMode)
        return;
    // The mark is a property of the window, set before the message, so a further call during or
    // after it returns silently.
    if (forecastServiceKey().isEmpty()) {
        // Said once for the board, not as dashes in every box.
        if (!property("chiaveMeteoDetta").toBool()) {
            setProperty("chiaveMeteoDetta", true);
            Prompter::instance().message(forecastKeyMissingText(), Prompter::Kind::Warning);
        }
        return;
    }
    // Choice and day are read once for the whole pass, so the boxes agree with each other even
    // when midnight falls into it.
    const ForecastChoice c = forecastChoice();
    const QDate today = Clock::today();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget* box : m_registry.boxes()) {
        const qint64 n = box->property("Tag").toLongLong();
        // The date line is written before the first reason to skip a box, so a place without
        // coordinates still shows which day was chosen.
        if (auto* data = m_registry.get<QLabel>(QStringLiteral("pnlData_%1").arg(n)))
            data->setText(c.dataStrip(today));
        std::optional<std::pair<double, double>> point;
        try {
            point = placeCoordinates(n);
        } catch (const std::exception&) {
            continue;
        }
        if (!point)
            continue;   // a place without a position has no forecast
        const auto answer = GetJSonResponse(point->first, point->second);
        if (!answer)
            continue;   // the boxes keep what they show
        // Makes the names CreatePnlComp gave to the slots: for box 12, slotName("lblPN", 3) is
        // "lblPN_12_3".
        const auto slotName = [n](const char* kind, int k) { return QStringLiteral("%1_%2_%3").arg(QLatin1String(kind)).arg(n).arg(k); };
        GetWeatherForecastTEMPERATURE(c.temperatureDay(), *answer, box, QString(), slotName("lblPN", 1),
                                      slotName("imgPN", 1), c.temperatureKind());
        // Temperature was taken from the answer as a whole; humidity, wind and rain come from the
        // first element of "daypart". When that is missing, toArray gives an empty array and the
        // box gets its temperature alone.
        const QJsonArray parts = answer->value(QStringLiteral("daypart")).toArray();
        if (parts.isEmpty())
            continue;
        const QJsonObject part = parts.first().toObject();
        GetWeatherForecastHUMIDITY(c.dayPartIndex(), part, box, QString(), slotName("lblPN", 2), slotName("imgPN", 2),
                                   c.dayPart());
        GetWeatherForecastWIND(c.dayPartIndex(), part, box, QString(), slotName("lblPN", 3), slotName("imgPN", 3),
                               c.dayPart());
        GetWeatherForecastPRECIPCHANCE(c.dayPartIndex(), part, box, QString(), slotName("lblPN", 4),
                                       slotName("imgPN", 4), c.dayPart());
    }
    QApplication::restoreOverrideCursor();
}

// Shows or hides bar and boxes together. creaPnlBox reads the bar's visibility to tell whether the
// detail view is open, so the two have to change together.
void TfrmControlloVisivo::setVisibleControlloMeteo(bool visible) {
    mainPanel->setVisible(visible);
    for (QWidget* box : m_registry.boxes())
        box->setVisible(visible);
}

void TfrmControlloVisivo::rbStazioneClick() {
    lbPrevMeteo->setText(QStringLiteral("METEO ATTUALE"));
    for (QWidget* w : {static_cast<QWidget*>(gbTemp), static_cast<QWidget*>(gbPart), static_cast<QWidget*>(lbGG),
                       static_cast<QWidget*>(seGG)})
        w->hide();
    // The boxes are rebuilt and not just refilled, because station numbers and place numbers are
    // different sets.
    creaPnlBox(board::kStationMode);
    meteoStazioni2();
}

void TfrmControlloVisivo::rbPrevisioniClick() {
    // The controls keep their values while hidden, so both captions are taken from them again
    // before they are shown.
    lbPrevMeteo->setText(forecastChoice().modeTitle());
    lbGG->setText(forecastChoice().offsetCaption());
    for (QWidget* w : {static_cast<QWidget*>(gbTemp), static_cast<QWidget*>(gbPart), static_cast<QWidget*>(lbGG),
                       static_cast<QWidget*>(seGG)})
        w->show();
    creaPnlBox(board::kForecastMode);
    Previsioni();
}

// --- the detail view --------------------------------------------------------

void TfrmControlloVisivo::btPiuClick(qint64 box) {
    // Opens the detail view for one station. The number is kept because the camera strip and the
    // enlarged picture load by it later.
    m_idTLC = QString::number(box);
    setVisibleControlloMeteo(false);
    placeDetail();
    InfoPanel->show();
    InfoPanel->raise();
    std::optional<DeviceRow> dev;
    // A failed read counts as no device: the place stays empty, the report list shows its hint and
    // the camera button is disabled.
    try {
        dev = deviceRow(box);
    } catch (const std::exception&) {
    }
    // Has to be set before filtraEventi, which reads it to choose the reports.
    m_idLuogo = dev ? QString::number(dev->place) : QString();
    filtraEventi();
    m_haTLC = dev && dev->camera;
    btVediImgTLC->setEnabled(m_haTLC);
    m_cameraButtonPicture = m_haTLC ? QStringLiteral("106_") + Session::current().stileIcone + QStringLiteral(".png")
                                    : QStringLiteral("106_OFF.png");
    setButtonPicture(btVediImgTLC, programImageFile(QStringLiteral("IconeProgramma/") + m_cameraButtonPicture));
    // Emptied before the query, so that a failure does not leave the previous station's place on
    // show.
    infoRE->clear();
    try {
        if (dev)
            infoRE->setPlainText(placeInfoLines(placeInfo(dev->place)).join(QLatin1Char('\n')));
    } catch (const std::exception&) {
    }
}

// Gives the type to filter by, or nullopt for the blank first entry. A list without entries gives
// the same, since its current data is invalid too.
std::optional<qint64> TfrmControlloVisivo::chosenType() const {
    const QVariant v = cbSegnalazioniLS->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// Refreshes the list of open reports for the chosen place and type. The summary is emptied first
// because VisualizzaMappa opens the map according to it; after an error it stays empty and does
// not hold the previous station's reports.
void TfrmControlloVisivo::filtraEventi() {
    m_summary.clear();
    dbgLS->setRowCount(0);
    if (m_idLuogo.isEmpty()) {
        setEmptyNote(dbgLS, QStringLiteral("Scegliere una stazione sulla mappa: qui compaiono le segnalazioni APERTE "
                                           "del suo Luogo."));
        return;
    }
    try {
        m_summary = openReportSummary(m_idLuogo.toLongLong(), chosenType());
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
        return;
    }
    // Looks up why the list is empty, such as the type filter leaving reports out. If the counts
    // can't be read, the fixed sentence is shown.
    if (m_summary.isEmpty()) {
        QString why;
        try {
            why = emptyMapReason(mapSelectionCounts(m_idLuogo.toLongLong(), chosenType(), ReportState::Open),
                                 chosenType().has_value(), ReportState::Open);
        } catch (const std::exception&) {
        }
        setEmptyNote(dbgLS, why.isEmpty() ? QStringLiteral("Nessuna segnalazione APERTA da mostrare.") : why);
    }
    // The rows must exist before setItem, which has no effect for a row beyond the count. The
    // table takes over the items.
    dbgLS->setRowCount(m_summary.size());
    for (int r = 0; r < m_summary.size(); ++r) {
        dbgLS->setItem(r, 0, new QTableWidgetItem(m_summary.at(r).descrizione));
        auto* c = new QTableWidgetItem(QString::number(m_summary.at(r).count));
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbgLS->setItem(r, 1, c);
    }
}

// Switches between the board, the camera strip ("TLC") and the map, which is what any other value
// means. The enlarged picture goes in each case, as it belongs to the view being left. The left
// panel is hidden for the board alone.
void TfrmControlloVisivo::setVisibleComponentiAggiuntivi(const QString& chiVedo) {
    imageZoom->hide();
    if (chiVedo == QLatin1String("CONTROLLO VISIVO")) {
        imagePnlTLC6->hide();
        InfoPanel->hide();
        wbSensori_Edge->keepInvisible();
        wbSensori_Edge->hide();
    } else if (chiVedo == QLatin1String("TLC")) {
        placeDetail();
        wbSensori_Edge->keepInvisible();
        wbSensori_Edge->hide();
        imagePnlTLC6->show();
        imagePnlTLC6->raise();
    } else {
        imagePnlTLC6->hide();
        placeDetail();
        wbSensori_Edge->show();
        wbSensori_Edge->raise();
    }
}

void TfrmControlloVisivo::btChiudibtPiuClick() {
    setVisibleControlloMeteo(true);
    setVisibleComponentiAggiuntivi(QStringLiteral("CONTROLLO VISIVO"));
}

void TfrmControlloVisivo::btVediImgTLCClick() {
    // The strip is shown before loading, so that the repaint after each view can bring the
    // pictures up one by one.
    setVisibleComponentiAggiuntivi(QStringLiteral("TLC"));
    visualizzaImmaginiTLC();
}

// Opens the map of the open reports, or says why there is none. It relies on the summary
// filtraEventi left behind and does not query the reports again.
void TfrmControlloVisivo::VisualizzaMappa() {
    if (m_summary.isEmpty()) {
        // The map's place says it too, not only the message.
        wbSensori_Edge->setIdleNote(board::kNoReport);
        wbSensori_Edge->keepInvisible();
        // The fixed message, and which filter left the reports out.
        QString text = board::kNoReport;
        if (!m_idLuogo.isEmpty()) {
            try {
                text = emptyMapMessage(m_idLuogo.toLongLong(), chosenType(), ReportState::Open);
            } catch (const std::exception&) {
            }
        }
        Prompter::instance().message(text);
        return;
    }
    // The place is known here: filtraEventi fills the summary after it has found m_idLuogo set. A
    // new type chosen by the user runs filtraEventi too, so list and map use the same filter.
    wbSensori_Edge->open(mapUrl(m_idLuogo.toLongLong(), chosenType(), ReportState::Open));
}

// Loads today's live picture of the six views. A view whose picture is missing, from another day
// or fails to load is emptied, so an old picture is not taken for a current one.
void TfrmControlloVisivo::visualizzaImmaginiTLC() {
    if (m_idTLC.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int v = 1; v <= 6; ++v) {
        CameraPicture p;
        try {
            p = loadCameraPicture(liveViewName(m_idTLC.toLongLong(), v), camera::kLive, Clock::today());
        } catch (const std::exception&) {
        }
        if (p.accepted)
            setPicture(views[v - 1], p.path);
        else
            views[v - 1]->clear();
        // The loop does not return to the event loop, so without an immediate repaint the views
        // would change together at the end.
        views[v - 1]->repaint();
    }
    QApplication::restoreOverrideCursor();
}

// Shows one live view enlarged, loading it by the same rule as the strip. A refused picture leaves
// an empty label in place of the one enlarged before.
void TfrmControlloVisivo::caricaImgZoom(int view) {
    if (m_idTLC.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Immagine non Disponibile"));
        return;
    }
    CameraPicture p;
    try {
        p = loadCameraPicture(liveViewName(m_idTLC.toLongLong(), view), camera::kLive, Clock::today());
    } catch (const std::exception&) {
    }
    if (p.accepted)
        setPicture(imageZoom, p.path);
    else
        imageZoom->clear();
    // Starts from the home rectangle again, in case the previous picture was moved or enlarged.
    imageZoom->setGeometry(zoomHomeBounds());
    imageZoom->show();
    imageZoom->raise();
}

void TfrmControlloVisivo::OpenFormValutazione(qint64 box) { openCameraReview(this, box); }

// Handles the mouse for the picture labels, which have no click signals. A double click on one of
// the six views enlarges it; a click on a camera icon or a double click on a place picture opens
// the camera review. Returning true ends the handling of the event, and other events go on to
// QDialog.
bool TfrmControlloVisivo::eventFilter(QObject* o, QEvent* e) {
    for (int i = 0; i < 6; ++i)
        if (o == views[i] && e->type() == QEvent::MouseButtonDblClick) {
            caricaImgZoom(i + 1);
            return true;
        }
    auto* w = qobject_cast<QWidget*>(o);
    if (w && (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)) {
        const bool tele = w->objectName().startsWith(QLatin1String("imgTele_")) &&
                          e->type() == QEvent::MouseButtonRelease;
        // The underscore matters: "imgP_12" is a place picture, while the slot icon "imgPN_12_1"
        // does not match this prefix.
        const bool place = w->objectName().startsWith(QLatin1String("imgP_")) &&
                           e->type() == QEvent::MouseButtonDblClick;
        if (tele || place) {
            // Tag holds the box number, which is the station's number here, since the filter is
            // installed on these labels in station mode.
            OpenFormValutazione(w->property("Tag").toLongLong());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::monitoring
