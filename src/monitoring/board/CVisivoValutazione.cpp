/*
 * Shows a camera's pictures in a modal dialog, six views together or one large, beside the weather
 * averages of the chosen day and the works done or planned at the camera's place. The state is
 * small: m_days holds day, period and hour, m_qualeVista the view from 1 to 6, and m_quanteViste
 * the mode, 1 or 6. A control changes one of these and calls updateImg, which goes through loadImg
 * to the file and the label. m_syncing is set while controls are moved by program, so that they do
 * not answer as if the user had chosen. Camera and place have to be filled in before the dialog is
 * shown, because the first showEvent reads them.
 */
#include "monitoring/board/CVisivoValutazione.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/HintTimings.h"
#include "toolkit/window/KeptStates.h"

#include "monitoring/board/CameraPictures.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/board/PictureDragZoom.h"
#include "monitoring/reports/SegnalazioniLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OwnGround.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QStyle>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv::monitoring {

namespace {

QLineEdit* readOnly(QWidget* parent, const char* name, int width = 40) {
    auto* e = named(new QLineEdit(parent), QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMaximumWidth(width);
    return e;
}

// A file that is missing or cannot be read gives a null pixmap. The label is cleared then, so the
// picture shown before does not pass for this one.
void showFile(QLabel* l, const QString& file) {
    const QPixmap p(file);
    if (p.isNull())
        l->clear();
    else
        l->setPixmap(p);
}

// A date cell that sorts by its date, not by its "dd.mm" text.
class DateItem : public QTableWidgetItem {
public:
    // The day shows without its year: a heading's click sorts by the day.
    explicit DateItem(const QDate& d) : QTableWidgetItem(d.toString(QStringLiteral("dd.MM"))) {
        setData(Qt::UserRole, d);
        // The rows span sixty days and may cross New Year: as text "02.01" would come before
        // "30.12", while the full date kept here puts it after.
        setData(RowsModel::kSortValueRole, d);
    }
};

// The window's last view choice within the run.
int& lastView() { return keptChoice("CVisivoValutazione.vista"); }

} // namespace

TfrmCVisivoValutazione::TfrmCVisivoValutazione(QWidget* owner) : QDialog(owner), m_days(Clock::today()) {
    setObjectName(QStringLiteral("frmCVisivoValutazione"));
    setWindowTitle(QStringLiteral("Controllo Visivo Operatività"));
    setModal(true);
    resize(1180, 720);
    // Opens in the window state that resizeEvent kept last.
    setWindowState(formSize());
    // Qt holds back the resize event of a window not yet shown, so resizeEvent first runs when
    // these two builders have made the widgets it places.
    buildViews();
    m_side = buildSide();
    tmrDisegna = named(new QTimer(this), QStringLiteral("tmrDisegna"));
    tmrDisegna->setInterval(100);
    // Fires once, 100 ms after showEvent starts it, so the window can appear before pictures and
    // averages are read.
    tmrDisegna->setSingleShot(true);
    connect(tmrDisegna, &QTimer::timeout, this, [this] {
        updateImg();
        updateMeteo();
    });
    tmrLabel = named(new QTimer(this), QStringLiteral("tmrLabel"));
    // Repeats until stopped, unlike the timer above: it blinks the Play button for as long as a
    // playback runs.
    tmrLabel->setInterval(700);
    connect(tmrLabel, &QTimer::timeout, this, [this] { blinkInPlace({imgPlayAuto}); });
    // A kept choice of 0 means that no view has been chosen in this run yet, and view 1 is taken.
    // The number has to lie from 1 to 6, as it is used less one as an index.
    m_qualeVista = lastView() == 0 ? 1 : lastView();
}

void TfrmCVisivoValutazione::buildViews() {
    img = named(new QLabel(this), QStringLiteral("img"));
    img->setScaledContents(true);
    // Parked outside the window until resizeEvent gives it its real place.
    img->move(-1000, 0);
    // The bounds are passed as a function because m_orgImgBounds changes with the window's size; a
    // copy taken here would still be empty.
    new PictureDragZoom(img, this, [this] { return m_orgImgBounds; });
    lbNoImg = named(new QLabel(QStringLiteral("IMMAGINE NON DISPONIBILE"), this), QStringLiteral("lbNoImg"));
    QFont big = lbNoImg->font();
    big.setPointSize(16);
    big.setBold(true);
    lbNoImg->setFont(big);
    lbNoImg->setAlignment(Qt::AlignCenter);
    lbNoImg->setWordWrap(true);
    lbNoImg->hide();
    pnl6Viste = named(new QWidget(this), QStringLiteral("pnl6Viste"));
    auto* g = new QGridLayout(pnl6Viste);
    g->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < 6; ++i) {
        images[i] = named(new QLabel(pnl6Viste), QStringLiteral("Image%1").arg(i + 1));
        images[i]->setScaledContents(true);
        images[i]->setMinimumSize(40, 30);
        images[i]->setFrameShape(QFrame::Box);
        // A QLabel has no clicked signal, so the double click and the right click are caught in
        // eventFilter.
        images[i]->installEventFilter(this);
        labels[i] = named(new QLabel(pnl6Viste), QStringLiteral("lbImg%1").arg(i + 1));
        labels[i]->setAlignment(Qt::AlignCenter);
        labels[i]->hide();
        // Pictures lie in rows 0 and 2, their captions in rows 1 and 3. Picture 5, with i = 4,
        // goes to row 2, column 1, and its caption to row 3 below it.
        g->addWidget(images[i], i < 3 ? 0 : 2, i % 3);
        g->addWidget(labels[i], i < 3 ? 1 : 3, i % 3);
        g->setColumnStretch(i % 3, 1);
    }
    // The picture rows alone stretch, so the captions keep their own height when the window grows.
    g->setRowStretch(0, 1);
    g->setRowStretch(2, 1);

    pnlViste = named(new QWidget(this), QStringLiteral("pnlViste"));
    pnlViste->hide();
    const QStringList names = camera::defaultViewNames();
    for (int i = 0; i < 6; ++i) {
        pnlbot[i] = named(new QPushButton(names.at(i), pnlViste), QStringLiteral("pnlbot%1").arg(i + 1));
        pnlbot[i]->setProperty("Tag", i + 1);
        pnlbot[i]->installEventFilter(this);
        connect(pnlbot[i], &QPushButton::clicked, this, [this, i] { CompletaInfoButton(i + 1); });
        imgEvibt[i] = named(new QLabel(pnlViste), QStringLiteral("imgEvibt%1").arg(i + 1));
        imgEvibt[i]->setScaledContents(true);
        imgEvibt[i]->setPixmap(QPixmap(iconFolderFile(QStringLiteral("HL.png"))));
        imgEvibt[i]->hide();
    }
    Label1 = named(new QLabel(QStringLiteral("Scorri  Viste"), pnlViste), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    sbSViste = named(new QScrollBar(Qt::Horizontal, pnlViste), QStringLiteral("sbSViste"));
    // The range is set before the slot is connected. Raising the minimum to 1 moves the value from
    // 0 to 1, and the slot would then use eVista, which does not exist until buildSide has run.
    sbSViste->setRange(1, 6);
    eSVistePosition = readOnly(pnlViste, "eSVistePosition", 30);
    connect(sbSViste, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_syncing)
            return;
        m_qualeVista = v;
        // lastView returns a reference, so this assignment is what keeps the choice for the next
        // time the window is opened.
        lastView() = v;
        eSVistePosition->setText(QString::number(v));
        eVista->setText(QString::number(v));
        // The range of the scroll bar, 1 to 6, keeps this index from 0 to 5.
        m_qualeVistaStr = pnlbot[v - 1]->text();
        updateImg();
    });
}

QWidget* TfrmCVisivoValutazione::buildSide() {
    auto* side = named(new QWidget(this), QStringLiteral("pnlSide"));
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(2, 2, 2, 2);

    auto* gb1 = named(new QGroupBox(QStringLiteral("VISUALIZZA IMMAGINI"), side), QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(gb1);
    imgVisUno = named(new QToolButton(gb1), QStringLiteral("imgVisUno"));
    imgVisUno->setToolTip(QStringLiteral("UNA SOLA IMMAGINE"));
    imgVisUno->setText(QStringLiteral("1"));
    hoverPicture(imgVisUno, QStringLiteral("img1_"));
    imgVis6 = named(new QToolButton(gb1), QStringLiteral("imgVis6"));
    imgVis6->setToolTip(QStringLiteral("SEI IMMAGINI"));
    imgVis6->setText(QStringLiteral("6"));
    hoverPicture(imgVis6, QStringLiteral("img6_"));
    eTLCID = readOnly(gb1, "eTLCID", 60);
    eVista = readOnly(gb1, "eVista", 30);
    ePeriodo = readOnly(gb1, "ePeriodo", 80);
    ePeriodo->setText(QStringLiteral("GIORNO"));
    dtpDataVista = named(new QDateEdit(gb1), QStringLiteral("dtpDataVista"));
    dtpDataVista->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataVista->setCalendarPopup(true);
    cbOra = named(new QComboBox(gb1), QStringLiteral("cbOra"));
    cbOra->addItems(m_days.hours());
    lbNT = named(new QLabel(QStringLiteral("Scorri Giorno"), gb1), QStringLiteral("lbNT"));
    sbGiorni = named(new QScrollBar(Qt::Horizontal, gb1), QStringLiteral("sbGiorni"));
    // A placeholder range; syncDayControls sets the real one from m_days and decides whether the
    // bar is seen.
    sbGiorni->setRange(1, 2);
    lbNT->hide();
    sbGiorni->hide();
    g1->addWidget(imgVisUno, 0, 0);
    g1->addWidget(imgVis6, 0, 1);
    g1->addWidget(eTLCID, 0, 2);
    g1->addWidget(eVista, 0, 3);
    g1->addWidget(ePeriodo, 1, 0, 1, 2);
    g1->addWidget(named(new QLabel(QStringLiteral("Da Data"), gb1), QStringLiteral("lbDataVista")), 2, 0);
    g1->addWidget(dtpDataVista, 2, 1, 1, 3);
    g1->addWidget(named(new QLabel(QStringLiteral("Ora"), gb1), QStringLiteral("Label22")), 3, 0);
    g1->addWidget(cbOra, 3, 1, 1, 3);
    g1->addWidget(lbNT, 4, 0, 1, 4);
    g1->addWidget(sbGiorni, 5, 0, 1, 4);
    v->addWidget(gb1);

    gbAuto = named(new QGroupBox(QStringLiteral("VISUALIZZA AUTOMATICAMENTE"), side), QStringLiteral("gbAuto"));
    auto* ga = new QGridLayout(gbAuto);
    imgPlayAuto = named(new QToolButton(gbAuto), QStringLiteral("imgPlayAuto"));
    imgPlayAuto->setText(QStringLiteral("Play"));
    imgPlayAuto->setToolTip(QStringLiteral("Play"));
    hoverPictureFiles(imgPlayAuto, Session::current().stileIcone + QStringLiteral("Play.png"),
                      Session::current().stileIcone + QStringLiteral("Play_SEL.png"));
    imgStopAuto = named(new QToolButton(gbAuto), QStringLiteral("imgStopAuto"));
    imgStopAuto->setText(QStringLiteral("Stop"));
    imgStopAuto->setToolTip(QStringLiteral("Stop"));
    hoverPictureFiles(imgStopAuto, QStringLiteral("RStop.png"), QStringLiteral("RStop_SEL.png"));
    imgStopAuto->hide();
    lbCambioSecondi = named(new QLabel(QStringLiteral("Cambio ogni 1,5 sec."), gbAuto), QStringLiteral("lbCambioSecondi"));
    sbCambioSecondi = named(new QScrollBar(Qt::Horizontal, gbAuto), QStringLiteral("sbCambioSecondi"));
    sbCambioSecondi->setRange(2, 20);
    // The slot is not connected yet, so this does not run playbackCaption. The caption above is
    // therefore written out for this position, and a change of the start value has to change it
    // too.
    sbCambioSecondi->setValue(6);
    sbCambioSecondi->setPageStep(2);
    ga->addWidget(imgPlayAuto, 0, 0);
    ga->addWidget(imgStopAuto, 0, 1);
    ga->addWidget(lbCambioSecondi, 1, 0, 1, 2);
    ga->addWidget(sbCambioSecondi, 2, 0, 1, 2);
    gbAuto->hide();
    v->addWidget(gbAuto);

    gbMeteo = named(new QGroupBox(QStringLiteral("SENSORI METEO (Media del Giorno)"), side), QStringLiteral("gbMeteo"));
    auto* gm = new QGridLayout(gbMeteo);
    for (int i = 0; i < 4; ++i) {
        imgS[i] = named(new QLabel(gbMeteo), QStringLiteral("imgS%1").arg(i + 1));
        imgS[i]->setFixedSize(24, 24);
        imgS[i]->setScaledContents(true);
        lbS[i] = named(new QLabel(gbMeteo), QStringLiteral("lbS%1").arg(i + 1));
        lbS[i]->setAlignment(Qt::AlignCenter);
        lbS[i]->hide();
        gm->addWidget(imgS[i], 0, i, Qt::AlignCenter);
        gm->addWidget(lbS[i], 1, i);
    }
    gm->addWidget(named(new QLabel(QStringLiteral("Media del Giorno"), gbMeteo), QStringLiteral("Label2")), 2, 0, 1, 3);
    eStazioneMeteo = readOnly(gbMeteo, "eStazioneMeteo", 60);
    gm->addWidget(eStazioneMeteo, 2, 3);
    v->addWidget(gbMeteo);

    auto* gb2 = named(new QGroupBox(QStringLiteral("LAVORAZIONI ULTIMI 60 GG"), side), QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(gb2);
    auto* hl = new QHBoxLayout;
    hl->addWidget(named(new QLabel(QStringLiteral("Luogo:"), gb2), QStringLiteral("lbLuogo")));
    lbLuogoD = named(new QLabel(gb2), QStringLiteral("lbLuogoD"));
    hl->addWidget(lbLuogoD, 1);
    g2->addLayout(hl);
    dbgNavLavo = named(new QTableWidget(0, 3, gb2), QStringLiteral("dbgNavLavo"));
    dbgNavLavo->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Lavorazione"), QStringLiteral("Chi")});
    dbgNavLavo->verticalHeader()->hide();
    dbgNavLavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setOwnGround(dbgNavLavo, QColor(0x33, 0x41, 0x4d));
    dbgNavLavo->setColumnWidth(0, 44);
    dbgNavLavo->setColumnWidth(1, 110);
    dbgNavLavo->setColumnWidth(2, 34);
    HeadingSort::install(dbgNavLavo);
    g2->addWidget(dbgNavLavo, 1);
    auto* hr = new QHBoxLayout;
    rbEffettuate = named(new QRadioButton(QStringLiteral("Effettuate"), gb2), QStringLiteral("rbEffettuate"));
    rbProgrammate = named(new QRadioButton(QStringLiteral("Programmate"), gb2), QStringLiteral("rbProgrammate"));
    // The reload hangs on clicked, which setChecked does not emit, so no works are read while the
    // window is being built.
    rbEffettuate->setChecked(true);
    hr->addWidget(rbEffettuate);
    hr->addWidget(rbProgrammate);
    g2->addLayout(hr);
    v->addWidget(gb2, 1);

    connect(imgVis6, &QToolButton::clicked, this, &TfrmCVisivoValutazione::showSix);
    connect(imgVisUno, &QToolButton::clicked, this, &TfrmCVisivoValutazione::showOne);
    connect(imgPlayAuto, &QToolButton::clicked, this, &TfrmCVisivoValutazione::imgPlayAutoClick);
    connect(imgStopAuto, &QToolButton::clicked, this, &TfrmCVisivoValutazione::imgStopAutoClick);
    connect(sbCambioSecondi, &QScrollBar::valueChanged, this, [this](int p) {
        m_interval = playbackInterval(p);
        lbCambioSecondi->setText(playbackCaption(p));
    });
    connect(dtpDataVista, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_syncing)
            chooseDay(d);
    });
    // Filling the box in syncDayControls changes its text as well; without the test the passing
    // values would be taken as the hour.
    connect(cbOra, &QComboBox::currentTextChanged, this, [this](const QString& h) {
        if (m_syncing)
            return;
        m_days.setHour(h);
        updateImg();
    });
    connect(sbGiorni, &QScrollBar::valueChanged, this, [this](int p) {
        if (!m_syncing)
            scrollDays(p);
    });
    connect(rbEffettuate, &QRadioButton::clicked, this, &TfrmCVisivoValutazione::FiltraLavorazioni);
    connect(rbProgrammate, &QRadioButton::clicked, this, &TfrmCVisivoValutazione::Programmate);
    return side;
}

// The label reads number, hyphen, name, as openCameraReview writes it: "12-NORD" gives "12". For
// an unknown device the label is just "-", the result is empty, and toLongLong makes it 0 for the
// works' queries.
QString TfrmCVisivoValutazione::place() const { return lbLuogoD->text().section(QLatin1Char('-'), 0, 0).trimmed(); }

void TfrmCVisivoValutazione::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come again while the dialog lives, for instance after it was minimised. The
    // setup below runs for the first one, so that the user's view and day are not reset.
    if (m_shown)
        return;
    m_shown = true;
    setHintTimings(100, 3000);
    // The camera's own view names replace the default ones that buildViews put on the buttons.
    const QStringList names = viewNames(eTLCID->text().toLongLong());
    for (int i = 0; i < 6; ++i)
        pnlbot[i]->setText(names.at(i));
    m_qualeVistaStr = pnlbot[m_qualeVista - 1]->text();
    gbMeteo->setTitle(QStringLiteral("SENSORI METEO ") + Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    lastImgLoaded().clear();
    m_quanteViste = 6;
    eVista->setText(QStringLiteral("1"));
    eSVistePosition->setText(QStringLiteral("1"));
    imgEvibt[0]->show();
    syncDayControls();
    FiltraLavorazioni();
    // The slower reading of pictures is left to the timer, after the controls have their values.
    tmrDisegna->start();
}

void TfrmCVisivoValutazione::syncDayControls() {
    // Clearing and refilling the hours, setting the date and moving the scroll bar all emit
    // signals. With the flag set their slots return without reloading or changing m_days.
    m_syncing = true;
    dtpDataVista->setDate(m_days.day());
    ePeriodo->setText(m_days.period());
    cbOra->clear();
    cbOra->addItems(m_days.hours());
    cbOra->setCurrentText(m_days.hour());
    cbOra->setEnabled(m_days.hoursEnabled());
    lbNT->setVisible(m_days.scrollVisible());
    sbGiorni->setVisible(m_days.scrollVisible());
    // The range has to come before the value: a scroll bar clamps, so position 9 set while the
    // maximum was still 5 would end up at 5.
    sbGiorni->setRange(1, m_days.scrollMaximum());
    sbGiorni->setValue(m_days.scrollPosition());
    m_syncing = false;
}

// m_days takes the day and tells whether anything has to be read again. The controls are set in
// either case, so that they show what m_days holds after the choice.
void TfrmCVisivoValutazione::chooseDay(const QDate& day) {
    const bool reload = m_days.chooseDay(day);
    syncDayControls();
    if (!reload)
        return;
    updateImg();
    updateMeteo();
}

// Works as chooseDay does, with a position of the scroll bar in place of a date; the date picker
// follows through syncDayControls.
void TfrmCVisivoValutazione::scrollDays(int position) {
    const bool reload = m_days.scrollTo(position);
    syncDayControls();
    if (!reload)
        return;
    updateMeteo();
    updateImg();
}

void TfrmCVisivoValutazione::updateImg() {
    if (m_quanteViste == 1) {
        // In the single view the bar above a button marks the view on show, so the other five are
        // hidden here.
        for (int i = 0; i < 6; ++i)
            imgEvibt[i]->setVisible(i + 1 == m_qualeVista);
        loadImg(m_qualeVista);
    } else {
        for (int v = 1; v <= 6; ++v)
            loadImg(v);
    }
}

// Loads one view, from 1 to 6. The mode decides where it goes: the large picture with lbNoImg as
// its message, or one of the six small ones with its caption. The file name is then built from
// camera, class, day, hour and view. In the six-view mode the number is used less one as an index,
// so 0 is accepted for the single view alone, where it stands for view 1.
void TfrmCVisivoValutazione::loadImg(int view) {
    QLabel* target;
    QLabel* label;
    QString name;
    if (m_quanteViste == 1) {
        img->setGeometry(m_orgImgBounds);
        img->show();
        pnl6Viste->hide();
        target = img;
        label = lbNoImg;
        if (view == 0)
            view = 1;
    } else {
        pnl6Viste->setGeometry(m_orgImgBounds);
        pnl6Viste->show();
        img->hide();
        lbNoImg->hide();
        target = images[view - 1];
        label = labels[view - 1];
        name = pnlbot[view - 1]->text();
    }
    const QDate day = m_days.day();
    const QString file = buildFileImageTLC(eTLCID->text(), m_days.loadClass(), day, m_days.hourNumber(), view);
    CameraPicture p;
    // A load that throws is not reported to the user; p stays as declared above, and p.accepted
    // alone decides what is shown.
    try {
        // The date test follows the class shown ("LIVE" needs today's file).
        p = loadCameraPicture(file, m_days.period(), day);
    } catch (const std::exception&) {
    }
    if (p.accepted) {
        showFile(target, p.path);
        if (m_quanteViste == 1)
            lbNoImg->hide();
        else
            label->setText(name);
        // The time in the title is the file's modification time less one hour: a file last written
        // at 14:30:00 is titled 13:30:00.
        const QDateTime taken = QFileInfo(p.path).lastModified().addSecs(-3600);
        setWindowTitle(lbLuogoD->text().toUpper() + QLatin1Char(' ') + m_qualeVistaStr + QLatin1Char(' ') +
                       taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    } else {
        target->clear();
        if (m_quanteViste == 1) {
            label->setText(QStringLiteral("IMG NON DISPONIBILE ") + m_qualeVistaStr + QStringLiteral(" ORE ") +
                           m_days.hour() + QStringLiteral("  ") + day.toString(QStringLiteral("dd/MM/yyyy")));
            // The message covers the picture's whole area and is raised, because both are children
            // of the dialog and the picture could otherwise lie over it.
            label->setGeometry(m_orgImgBounds);
            label->raise();
            setWindowTitle(QStringLiteral("CONTROLLO VISIVO VALUTAZIONE - IMMAGINE NON DISPONIBILE ") + m_qualeVistaStr);
        } else {
            label->setText(name + QStringLiteral(" - IMG NON DISP."));
        }
    }
    // In the six-view mode the caption is visible with or without a picture, since it carries the
    // view's name. In the single view the label is a message and shows when the picture was not
    // accepted.
    label->setVisible(!(m_quanteViste == 1 && p.accepted));
    // Paints at once instead of waiting for the event loop, so the six pictures appear one by one
    // while updateImg is still loading the rest.
    target->repaint();
}

void TfrmCVisivoValutazione::updateMeteo() {
    DayAverages a;
    try {
        a = dayAverages(eTLCID->text().toLongLong(), m_days.day());
    } catch (const std::exception&) {
    }
    for (int i = 0; i < 4; ++i) {
        // Without averages for the day all four places show "--" and lose their icons, so that
        // nothing of the day shown before remains.
        if (a.blank) {
            lbS[i]->setText(QStringLiteral("--"));
            lbS[i]->show();
            imgS[i]->clear();
            continue;
        }
        const DayAverage& s = a.sensors[i];
        if (!s.shown)
            continue;
        lbS[i]->setText(s.text);
        lbS[i]->setToolTip(s.hint);
        lbS[i]->show();
        imgS[i]->setToolTip(s.hint);
        showFile(imgS[i], s.icon);
    }
    gbMeteo->setTitle(a.title);
}

// Fills the table for both the works done and those planned. The third title is more than a
// heading: it also goes into workCellColor and so takes part in choosing the colour of the third
// column.
void TfrmCVisivoValutazione::showWorks(const QList<WorkRow>& rows, const QString& thirdTitle) {
    // The rows have to exist before setItem can fill them. The table owns the items it is given
    // and deletes the ones they replace.
    dbgNavLavo->setRowCount(rows.size());
    dbgNavLavo->setHorizontalHeaderItem(2, new QTableWidgetItem(thirdTitle));
    for (int r = 0; r < rows.size(); ++r) {
        const WorkRow& w = rows.at(r);
        auto* d = new DateItem(w.data);
        auto* n = new QTableWidgetItem(w.nomeLavo);
        auto* f = new QTableWidgetItem(w.fonte.isNull() ? QString() : w.fonte.toString());
        const QString cn = workCellColor(QStringLiteral("Lavorazione"), w.nomeLavo);
        const QString cf = workCellColor(thirdTitle, w.fonte);
        // An empty colour name means that the cell keeps the table's usual text colour.
        if (!cn.isEmpty())
            n->setForeground(QColor(cn));
        if (!cf.isEmpty())
            f->setForeground(QColor(cf));
        d->setForeground(QColor(QStringLiteral("#fffbf0")));
        dbgNavLavo->setItem(r, 0, d);
        dbgNavLavo->setItem(r, 1, n);
        dbgNavLavo->setItem(r, 2, f);
    }
    // The statement's order until a title is clicked, the order clicked after.
    HeadingSort::of(dbgNavLavo)->apply();
}

void TfrmCVisivoValutazione::FiltraLavorazioni() {
    const QDate today = Clock::today();
    try {
        // The works are read before showWorks is entered, so when the query throws the table keeps
        // its rows and the message is all that changes. Sixty days back from 1 March is 31
        // December in a year without a leap day.
        showWorks(executedWorks(place().toLongLong(), today.addDays(-60), today), QStringLiteral("Chi"));
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
}

// The same sixty days as FiltraLavorazioni, read from the planned works, with "Op." as the third
// title.
void TfrmCVisivoValutazione::Programmate() {
    const QDate today = Clock::today();
    try {
        showWorks(plannedWorks(place().toLongLong(), today.addDays(-60), today), QStringLiteral("Op."));
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
}

// The chosen view is left in m_qualeVista, so that showOne can return to it.
void TfrmCVisivoValutazione::showSix() {
    gbAuto->hide();
    m_quanteViste = 6;
    pnlViste->hide();
    updateImg();
}

void TfrmCVisivoValutazione::showOne() {
    gbAuto->show();
    m_quanteViste = 1;
    pnlViste->show();
    updateImg();
}

// Enlarges one view, reached from its button or from a double click on its small picture. It sets
// every place that holds the view number, because none of them follows another by itself here.
void TfrmCVisivoValutazione::CompletaInfoButton(int view) {
    m_qualeVista = view;
    lastView() = view;
    m_quanteViste = 1;
    gbAuto->show();
    pnlViste->show();
    // With the flag set the scroll bar's slot returns at once; otherwise the picture would be
    // loaded there and again at the end of this method.
    m_syncing = true;
    sbSViste->setValue(view);
    m_syncing = false;
    eSVistePosition->setText(QString::number(view));
    eVista->setText(QString::number(view));
    m_qualeVistaStr = pnlbot[view - 1]->text();
    updateImg();
}

void TfrmCVisivoValutazione::UpdateNomeVista(int view) {
    const auto text = askTextForColumn(QStringLiteral("Inserisci Descrizione Vista"),
                                       QStringLiteral("Inserire la descrizione  da\r\nvisualizzare per questa Vista"),
                                       monitoring::viewNameCaption(), monitoring::viewNameColumn(view),
                                       labels[view - 1]->text().toUpper());
    // No text came back, so the name stays as it was and nothing is stored.
    if (!text)
        return;
    renameView(view, *text);
}

void TfrmCVisivoValutazione::renameView(int view, const QString& name) {
    // The name is put in capitals first, so that the text stored, the text measured against the
    // column and the text shown are the same.
    const QString upper = name.toUpper();
    // The namespace has to be written out: inside the class the bare name would find this method
    // and not the function that stores the name.
    const bool stored = monitoring::renameView(eTLCID->text().toLongLong(), view, upper).has_value();
    // The labels show the new name also when the commit failed, never a
    // name refused as too long.
    if (!stored && !overlongForColumn(monitoring::viewNameCaption(), upper, monitoring::viewNameColumn(view)).isEmpty())
        return;
    // Caption and button both change, because loadImg takes the name from the button whenever it
    // writes the caption again.
    labels[view - 1]->setText(upper);
    pnlbot[view - 1]->setText(upper);
}

// The whole playback runs inside this click: m_playback.run returns when the pictures are through
// or Stop was pressed. It is given two functions, one that shows a file and one that waits between
// pictures while keeping the window alive.
void TfrmCVisivoValutazione::imgPlayAutoClick() {
    img->setGeometry(m_orgImgBounds);
    img->show();
    pnl6Viste->hide();
    // Text that is no number reads as 0, and view 1 is taken instead.
    const int view = eVista->text().toInt() > 0 ? eVista->text().toInt() : 1;
    const QString name = buildFileImageTLC(eTLCID->text(), ePeriodo->text(), m_days.day(), 0, view);
    lbNoImg->hide();
    tmrLabel->start();
    imgStopAuto->show();
    m_playback.run(
        name, m_days.day(), m_interval,
        [this](const QString& file) {
            showFile(img, file);
            img->repaint();
        },
        [this](int ms) {
            QElapsedTimer t;
            t.start();
            // Waits in short rounds: up to 20 ms of events, then a sleep of 10 ms. With a pause of
            // 1500 ms a click on Stop is so noticed within about 30 ms and not at the end of the
            // pause. The body runs at least once, so events are handled even for a pause of 0.
            do {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                if (!m_playback.running())
                    break;
                if (t.elapsed() < ms)
                    QThread::msleep(10);
            } while (t.elapsed() < ms);
        });
    // The blinking ends before the Play button is shown, so that a last blink cannot leave it
    // hidden.
    tmrLabel->stop();
    imgPlayAuto->show();
    imgStopAuto->hide();
}

// During a playback this runs from within the wait in imgPlayAutoClick, as that method has not
// returned yet. It marks the playback as stopped; the wait then sees running() turn false and run
// comes to its end there.
void TfrmCVisivoValutazione::imgStopAutoClick() {
    tmrLabel->stop();
    imgStopAuto->hide();
    m_playback.stop();
    QApplication::processEvents();
}

void TfrmCVisivoValutazione::ResizeAndPositionBT() {
    // Six view buttons, then two parts' room for the caption, the scroll bar
    // and its position.
    const int w = qRound(pnlViste->width() / 8.0);
    // For a panel 965 pixels wide w is 121: the buttons start at 4, 125, 246 and so on, 119 wide,
    // and the caption follows at 4 + 6 * 121 = 730.
    for (int i = 0; i < 6; ++i)
        pnlbot[i]->setGeometry(4 + i * w, 10, w - 2, pnlViste->height() - 12);
    const int caption = Label1->sizeHint().width();
    Label1->setGeometry(4 + 6 * w, 10, caption, pnlViste->height() - 14);
    const int bar = 4 + 6 * w + caption + 6;
    const int position = pnlViste->width() - 4 - 28;
    // The scroll bar takes what is left between the caption and the position field. In a narrow
    // window that could fall below zero, so it keeps at least 20 pixels.
    sbSViste->setGeometry(bar, 10, std::max(20, position - 4 - bar), pnlViste->height() - 14);
    eSVistePosition->setGeometry(position, 10, 28, pnlViste->height() - 14);
    // The smaller of two widths is used for the marks. At 965 pixels these are 161 - 20 = 141 and
    // 121 - 12 = 109, so 109 is taken; the first one wins only below a panel width of about 192.
    const int w6 = qRound(pnlViste->width() / 6.0);
    for (int i = 0; i < 6; ++i)
        imgEvibt[i]->setGeometry(4 + i * w + 5, 2, w6 - 20 > w - 12 ? w - 12 : w6 - 20, 6);
}

void TfrmCVisivoValutazione::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The second point is the last pixel inside the rectangle. A window of 1180 by 720 gives (965,
    // 687), so the picture fills rows 0 to 687 and the strip of view buttons starts right below,
    // at 720 - 32 = 688.
    m_orgImgBounds = QRect(QPoint(0, 0), QPoint(width() - 215, height() - 33));
    img->setGeometry(m_orgImgBounds);
    if (pnl6Viste->isVisible() || m_quanteViste == 6)
        pnl6Viste->setGeometry(m_orgImgBounds);
    if (m_quanteViste == 1)
        lbNoImg->setGeometry(m_orgImgBounds);
    m_side->setGeometry(width() - 213, 0, 213, height());
    pnlViste->setGeometry(0, height() - 32, width() - 215, 32);
    // Has to come after pnlViste has its new size, from which the places of its children are
    // computed.
    ResizeAndPositionBT();
    setFormSize(windowState());
}

// Serves the small pictures and the view buttons. A double click or a right press on a picture is
// used up here by returning true; the hover of a button is merely watched and goes on to the base
// class, so the button still reacts as usual.
bool TfrmCVisivoValutazione::eventFilter(QObject* o, QEvent* e) {
    for (int i = 0; i < 6; ++i) {
        if (o == images[i]) {
            if (e->type() == QEvent::MouseButtonDblClick) {
                CompletaInfoButton(i + 1);
                return true;
            }
            if (e->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                UpdateNomeVista(i + 1);
                return true;
            }
        }
        if (o == pnlbot[i]) {
            // The mark appears while the mouse is over a button. On leaving it goes away again,
            // unless the position field shows that this is the chosen view.
            if (e->type() == QEvent::Enter)
                imgEvibt[i]->show();
            else if (e->type() == QEvent::Leave && eSVistePosition->text() != QString::number(i + 1))
                imgEvibt[i]->hide();
        }
    }
    return QDialog::eventFilter(o, e);
}

void openCameraReview(QWidget* owner, qint64 camera) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<DeviceRow> dev;
    std::optional<PlaceInfo> info;
    // A failed lookup does not keep the window from opening: the place is then left without number
    // or name, and the pictures need just the camera's number.
    try {
        dev = deviceRow(camera);
        if (dev)
            info = placeInfo(dev->place);
    } catch (const std::exception&) {
    }
    auto* f = new TfrmCVisivoValutazione(owner);
    // The dialog deletes itself when it closes, so f must not be used after exec has returned.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowTitle(QStringLiteral("Controllo Visivo Operatività"));
    // The hyphen matters, as place() cuts the text at it to get the number back. This and the
    // camera's number are set before exec, because showEvent reads both.
    f->lbLuogoD->setText((dev ? QString::number(dev->place) : QString()) + QLatin1Char('-') +
                         (info ? info->nomeBreve.toUpper() : QString()));
    f->eTLCID->setText(QString::number(camera));
    f->eStazioneMeteo->setText(QString::number(camera));
    f->idStazione = camera;
    // Restored before exec, which returns when the dialog is closed; the wait cursor would
    // otherwise stay for as long as the window is open.
    QApplication::restoreOverrideCursor();
    f->exec();
}

} // namespace orv::monitoring
