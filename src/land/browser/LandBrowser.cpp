/*
 * Runs the modal land window: four record lists with side panels, a statistics tab and a crop plan
 * tab, all served by one shared filter panel. The constructor builds the tabs and connects the
 * signals, and the first show reads the data through loadLists. From then on a choice in the
 * filter panel becomes row predicates in filtraTerreni or filtraAziende, while a change of current
 * record leads to refreshPanel, which fills that tab's labels, pictures and texts. Labels are
 * found by name in m_info, so the names given while building must match the fields read later. The
 * farms and places lists get their reference date when their tab is first opened, which m_loaded
 * holds back until the first load is done.
 */
#include "land/browser/LandBrowser.h"

#include "land/browser/LandFilterPanel.h"
#include "land/browser/LandLooks.h"
#include "land/browser/LandRegisters.h"
#include "land/statistics/LandStatistics.h"
#include "land/cropplan/PianoColturaleTab.h"
#include "land/lookups/SurfaceLookups.h"

#include "base/Clock.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/pictures/Images.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv::land {

namespace {

// Colours of the side panel titles. Red marks a dismissed place, a sold farm or an inactive plot;
// other plots are yellow-green, and the remaining titles are yellow.
const QString kYellow = QStringLiteral("color: #FFFF00; font-weight: 700;");
const QString kRed = QStringLiteral("color: #FF0000; font-weight: 700;");
const QString kYellowGreen = QStringLiteral("color: #9ACD32; font-weight: 700;");

// Without a current row the result is an invalid QVariant, which reads as 0, as empty text and as
// null. refreshPanel relies on this to blank a panel when its list has no row.
QVariant currentValue(LandRegister* reg, const char* field) {
    const int row = reg->currentRow();
    return row < 0 ? QVariant() : reg->model().value(row, QLatin1String(field));
}

QTextEdit* makeText(QWidget* parent, const char* name) {
    auto* t = new QTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setMinimumHeight(60);
    return t;
}

} // namespace

// The order is shared with the addTab calls in the constructor and with the order tables in
// currentTab and showTab. A tab that is moved or added has to change in all of them.
QStringList TfrmMainMenuTerreni::tabCaptions() {
    return {QStringLiteral("Aziende"), QStringLiteral("Appezzamento"), QStringLiteral("Poderi"),
            QStringLiteral("Luogo"), QStringLiteral("Statistiche"), QStringLiteral("PIANO COLTURALE")};
}

QString TfrmMainMenuTerreni::notAvailableText() {
    return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
}

TfrmMainMenuTerreni::TfrmMainMenuTerreni(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainMenuTerreni"));
    setWindowTitle(QStringLiteral("GESTIONE TERRENI"));
    setModal(true);
    resize(1280, 800);
    auto* lay = new QVBoxLayout(this);
    lbCaption = new QLabel(QStringLiteral("GESTIONE TERRENI"), this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setAlignment(Qt::AlignCenter);
    QFont f = lbCaption->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    lbCaption->setFont(f);
    lbCaption->setMinimumHeight(40);
    lay->addWidget(lbCaption);
    lay->addWidget(createPrintButton(*this, this), 0, Qt::AlignRight);

    // Created before the tabs although it is laid out below them: the statistics and crop plan
    // tabs are handed this window and listen to the panel themselves, so it has to exist by then.
    pnlFiltri = new LandFilterPanel(this);
    pcTerreni = new QTabWidget(this);
    pcTerreni->setObjectName(QStringLiteral("pcTerreni"));
    pcTerreni->addTab(buildCompaniesTab(), tabCaptions()[0]);
    pcTerreni->addTab(buildPlotsTab(), tabCaptions()[1]);
    pcTerreni->addTab(buildFarmsTab(), tabCaptions()[2]);
    pcTerreni->addTab(buildPlacesTab(), tabCaptions()[3]);
    tabStatistiche = createStatisticsTab(*this, pcTerreni);
    pcTerreni->addTab(tabStatistiche, tabCaptions()[4]);
    tabPianoColturale = createCropPlanTab(*this, pcTerreni);
    pcTerreni->addTab(tabPianoColturale, tabCaptions()[5]);
    pcTerreni->setCurrentIndex(1);   // "Appezzamento"
    lay->addWidget(pcTerreni, 1);
    lay->addWidget(pnlFiltri);

    // Connected after the tabs are added and the first index is set, because both can emit
    // currentChanged. onTabChanged therefore does not run during construction, and the opening
    // layout of the filter panel is set by the layoutFor call at the end.
    connect(pcTerreni, &QTabWidget::currentChanged, this, &TfrmMainMenuTerreni::onTabChanged);
    connect(pnlFiltri, &LandFilterPanel::choiceMade, this, [this] {
        switch (currentTab()) {
        case LandTab::Companies: switchCompaniesSummary(); break;
        case LandTab::Statistics:
        case LandTab::CropPlan: break;   // their tabs hear the panel themselves
        default: filtraTerreni(); break;
        }
    });
    // Also acts on the companies tab, where the new date goes to the plots list and to whichever
    // of the farms and places lists is already open.
    connect(pnlFiltri, &LandFilterPanel::dateChosen, this, [this](const QDate& d) {
        if (currentTab() != LandTab::Statistics && currentTab() != LandTab::CropPlan)
            changeReferenceDate(d);
    });
    connect(pnlFiltri, &LandFilterPanel::searchEntered, this, [this] {
        if (currentTab() == LandTab::Companies)
            filtraAziende();
        else if (currentTab() != LandTab::Statistics && currentTab() != LandTab::CropPlan)
            filtraTerreni();
    });
    connect(pnlFiltri, &LandFilterPanel::resetRequested, this, &TfrmMainMenuTerreni::resetFiltri);
    // The tab is captured by value for each register, so a change of record refreshes the panel
    // beside that very list, whichever tab is in front.
    for (LandRegister* reg : {regAziende, regAppezzamento, regPodere, regLuogo}) {
        const LandTab tab = reg->tab();
        connect(reg, &LandRegister::currentRecordChanged, this, [this, tab] { refreshPanel(tab); });
    }
    // A plot's delete may take its farm and place along: the other lists and
    // the panel's pickers are read again.
    connect(regAppezzamento->btElimina, &QPushButton::clicked, this, [this] { rereadLandLists(false); });
    for (LandRegister* reg : {regPodere, regLuogo})
        connect(reg->btElimina, &QPushButton::clicked, pnlFiltri, &LandFilterPanel::loadLists);
    // A register without lbMulti is passed over: it gets no place for a total and its selection
    // does not trigger the summary.
    for (LandRegister* reg : {regAppezzamento, regPodere, regLuogo})
        if (reg->lbMulti) {
            reg->showTotalIn(pnlFiltri->eRiepilogo);
            connect(reg, &LandRegister::multiSelectionSwitched, this, [this] { riepilogo(*this); });
        }
    // With no plot in the list there is nothing to draw a map for, so the button hides. loadLists
    // sets the same state once for the first load.
    connect(regAppezzamento, &LandRegister::rowsChanged, this,
            [this] { btDisegnaMappa->setVisible(regAppezzamento->rowCount() > 0); });
    pnlFiltri->layoutFor(LandTab::Plots);
}

TfrmMainMenuTerreni::~TfrmMainMenuTerreni() = default;

// Gives null for the statistics and crop plan tabs, which have no register, so a caller has to
// test the result as onTabChanged and refreshPanel do.
LandRegister* TfrmMainMenuTerreni::registerOf(LandTab tab) const {
    switch (tab) {
    case LandTab::Companies: return regAziende;
    case LandTab::Plots: return regAppezzamento;
    case LandTab::Farms: return regPodere;
    case LandTab::Places: return regLuogo;
    default: return nullptr;
    }
}

// Turns the tab's position into its LandTab through a table that must follow the addTab order. A
// position outside 0 to 5, such as the -1 of an empty tab widget, counts as Plots.
LandTab TfrmMainMenuTerreni::currentTab() const {
    static const LandTab order[] = {LandTab::Companies, LandTab::Plots, LandTab::Farms,
                                    LandTab::Places, LandTab::Statistics, LandTab::CropPlan};
    const int i = pcTerreni->currentIndex();
    return i >= 0 && i < 6 ? order[i] : LandTab::Plots;
}

// The reverse of currentTab. When the position really changes, currentChanged is emitted and
// onTabChanged does the rest, including the first read of a list.
void TfrmMainMenuTerreni::showTab(LandTab tab) {
    static const LandTab order[] = {LandTab::Companies, LandTab::Plots, LandTab::Farms,
                                    LandTab::Places, LandTab::Statistics, LandTab::CropPlan};
    for (int i = 0; i < 6; ++i)
        if (order[i] == tab)
            pcTerreni->setCurrentIndex(i);
}

void TfrmMainMenuTerreni::onTabChanged(int) {
    const LandTab tab = currentTab();
    // A list whose query is not open yet gets the panel's date and then the filter, so a tab costs
    // nothing until it is visited. Companies is left out because loadLists reads it at once, and
    // before m_loaded is set the first load has still to provide the date.
    if (LandRegister* reg = registerOf(tab); reg && tab != LandTab::Companies && !reg->query().isOpen() && m_loaded) {
        reg->setReferenceDate(pnlFiltri->referenceDate());
        filtraTerreni();
    }
    pnlFiltri->layoutFor(tab);
}

// ---- Tabs ----------------------------------------------------------------------------

QLabel* TfrmMainMenuTerreni::addInfo(QWidget* panel, const QString& name, const QString& caption) {
    // The panel is expected to carry a form layout, as those from sidePanel do. With any other
    // layout the label is still created and registered, but gets no row.
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    auto* value = new QLabel(panel);
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A name as long as its column holds never widens the panel: the value
    // shows what fits of it, whole in its hint.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (form)
        form->addRow(caption, value);
    // The name is the key for setInfo, showInfo and infoLabel, so it must be unique in the whole
    // window: a second label of the same name would take the first one's place in the map. That is
    // why each tab has its own prefix.
    m_info.insert(name, value);
    return value;
}

// The picture is stretched to the label's fixed size without keeping its proportions. The event
// filter sends mouse releases on it to eventFilter, which opens the enlarged view. Placing the
// label in a layout is left to the caller.
QLabel* TfrmMainMenuTerreni::addPicture(QWidget* panel, const char* name) {
    auto* img = new QLabel(panel);
    img->setObjectName(QLatin1String(name));
    img->setFixedSize(150, 110);
    img->setScaledContents(true);
    img->setFrameShape(QFrame::Box);
    img->setCursor(Qt::PointingHandCursor);
    img->installEventFilter(this);
    return img;
}

QLabel* TfrmMainMenuTerreni::infoLabel(const QString& name) const { return m_info.value(name); }

// Hides or shows a value together with its caption, which the form layout looks up from the value;
// otherwise the caption would stay behind alone. An unknown name is ignored.
void TfrmMainMenuTerreni::showInfo(const QString& name, bool on) {
    QLabel* value = m_info.value(name);
    if (!value)
        return;
    value->setVisible(on);
    if (auto* form = qobject_cast<QFormLayout*>(value->parentWidget()->layout()))
        if (QWidget* caption = form->labelForField(value))
            caption->setVisible(on);
}

void TfrmMainMenuTerreni::setInfo(const QString& name, const QVariant& v, bool date) {
    QLabel* lb = m_info.value(name);
    if (!lb)
        return;
    if (date) {
        // A null or unreadable date leaves the label empty, so the date of the row shown before
        // does not linger.
        const QDate d = gridvalues::toDate(v);
        lb->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    } else {
        // What follows the first underscore is the field name that panelText gets:
        // "lbApz_TIPO_POSSESSO" becomes "TIPO_POSSESSO", its later underscore kept. A prefix must
        // therefore not contain an underscore itself.
        lb->setText(panelText(name.section(QLatin1Char('_'), 1, -1), v));
    }
}

namespace {
// The title label goes back through the pointer because the places, farms and plots pages keep it
// in a member, to be given a new text and colour for each row. Its horizontal size policy is
// ignored so that a long name cannot widen the panel.
QWidget* sidePanel(QWidget* parent, QLabel** title, const char* titleName) {
    auto* panel = new QWidget(parent);
    auto* form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight);
    *title = new QLabel(panel);
    (*title)->setObjectName(QLatin1String(titleName));
    (*title)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    (*title)->setStyleSheet(kYellow);
    form->addRow(*title);
    return panel;
}

// A tab's side panel scrolls within its own room, upwards and downwards
// only: the tall panel of a row (its pictures, its lists) never makes the
// whole page scroll, which would take the buttons under the grid out of view.
// It keeps the width its panel takes as the window opens, as the panel did by
// itself; a longer value later is held by the panel's labels.
class SidePanelScroll : public QScrollArea {
public:
    // The scroll area becomes a child of the panel's present parent, and setWidget then moves the
    // panel into it and takes ownership. The filter is there to catch the panel's first Show
    // event.
    explicit SidePanelScroll(QWidget* panel) : QScrollArea(panel->parentWidget()) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(panel);
        panel->installEventFilter(this);
    }
    // With the horizontal bar switched off, a narrower area would cut the panel at its edge, so
    // the minimum covers the panel, the vertical bar and both frame sides: 300 for the panel, 16
    // for the bar and no frame make 316. Before the first show the panel's present hint stands in
    // for m_width.
    QSize minimumSizeHint() const override {
        QSize s = QScrollArea::minimumSizeHint();
        if (widget())
            s.setWidth((m_width > 0 ? m_width : widget()->minimumSizeHint().width()) +
                       verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
        return s;
    }

protected:
    // The width is taken once, at the first Show, and m_width being non-zero keeps later shows
    // from changing it. updateGeometry makes the surrounding layout ask for the minimum again. The
    // event still goes on to QScrollArea, which watches its widget through this same filter to
    // keep the scroll bars right.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::Show && m_width == 0) {
            m_width = widget()->minimumSizeHint().width();
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Zero means the panel has not been shown yet.
    int m_width = 0;
};

QWidget* ownScroll(QWidget* panel) {
    auto* scroll = new SidePanelScroll(panel);
    scroll->setObjectName(QStringLiteral("scrollPannello"));
    return scroll;
}

QPushButton* imagesButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("Aggiorna le IMMAGINI"), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

QWidget* TfrmMainMenuTerreni::buildCompaniesTab() {
    auto* page = new QWidget(this);
    auto* lay = new QHBoxLayout(page);
    regAziende = new LandRegister(companiesList(), LandTab::Companies, page);
    lay->addWidget(regAziende, 3);
    QLabel* title = nullptr;
    QWidget* panel = sidePanel(page, &title, "lbAziendaR");
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    addInfo(panel, QStringLiteral("lbAz_NOME_BREVE"), QStringLiteral("Nome Breve"));
    addInfo(panel, QStringLiteral("lbAz_NOME"), QStringLiteral("Nome"));
    addInfo(panel, QStringLiteral("lbAz_LUOGHI_COUNT"), QStringLiteral("Luoghi"));
    addInfo(panel, QStringLiteral("lbAz_PODERE_COUNT"), QStringLiteral("Poderi"));
    addInfo(panel, QStringLiteral("lbAz_APPEZZAMENTO_COUNT"), QStringLiteral("Appezza."));
    addInfo(panel, QStringLiteral("lbAz_SUPERFICIE_COLTIVATA"), QStringLiteral("Mq Coltivati"));
    addInfo(panel, QStringLiteral("lbAz_N_CEPPI"), QStringLiteral("N. Ceppi"));
    addInfo(panel, QStringLiteral("lbAz_N_FILARI"), QStringLiteral("N. Filari"));
    addInfo(panel, QStringLiteral("lbAz_TIPO_AZIENDA"), QStringLiteral("Tipo Azienda"));
    imgAzienda = addPicture(panel, "imgAzienda");
    form->addRow(imgAzienda);
    auto* lbNDI = new QLabel(QStringLiteral("..."), panel);
    lbNDI->setObjectName(QStringLiteral("lbNDI"));
    auto* btImg = imagesButton(panel, "btAggiornaImgAzienda");
    form->addRow(btImg, lbNDI);
    // The record is looked up when the button is clicked, not when the tab is built, so the
    // picture fetched belongs to the row then current.
    connect(btImg, &QPushButton::clicked, this, [this, lbNDI] {
        aggiornaImgLocaliDaStorage(lbNDI, currentValue(regAziende, "ID").toLongLong(), QStringLiteral("AZIENDA"),
                                   QStringLiteral("IMG1"), imgAzienda);
    });
    form->addRow(createCompanySummaryButtons(*this, panel));
    // The label's text is also the state of the summary: switchCompaniesSummary compares it with
    // companiesTodayTitle() to know which of the two views comes next. Changing the text elsewhere
    // would upset that switch.
    lbAziendeTutte = new QLabel(companiesTodayTitle(), panel);
    lbAziendeTutte->setObjectName(QStringLiteral("lbAziendeTutte"));
    form->addRow(lbAziendeTutte);
    reAziendaTutte = makeText(panel, "reAziendaTutte");
    // Wheel events of a text edit arrive at its viewport, so a filter on the widget itself would
    // not see them before it scrolls.
    reAziendaTutte->viewport()->installEventFilter(this);
    form->addRow(reAziendaTutte);
    lay->addWidget(ownScroll(panel), 1);
    return page;
}

QWidget* TfrmMainMenuTerreni::buildPlacesTab() {
    auto* page = new QWidget(this);
    auto* lay = new QHBoxLayout(page);
    regLuogo = new LandRegister(placesList(), LandTab::Places, page);
    lay->addWidget(regLuogo, 3);
    // The title is kept in a member, unlike the companies tab's, because refreshPanel writes the
    // place's name into it and turns it red when the place is dismissed.
    QWidget* panel = sidePanel(page, &lbLuogoR, "lbLuogoR");
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    addInfo(panel, QStringLiteral("lbLuogo_NOME"), QStringLiteral("Nome"));
    addInfo(panel, QStringLiteral("lbLuogo_DATA_DISMISSIONE"), QStringLiteral("DATA DISMISSIONE"));
    imgLocalita = addPicture(panel, "imgLocalita");
    form->addRow(imgLocalita);
    // The two radio buttons share one parent, so Qt makes them exclude each other. Starting with
    // the first one checked means there is always a choice for refreshPanel, enlargeFile and the
    // button below to read.
    rbMappaLuogo = new QRadioButton(QStringLiteral("Mappa Luogo"), panel);
    rbMappaLuogo->setObjectName(QStringLiteral("rbMappaLuogo"));
    rbMappaLuogo->setChecked(true);
    rbMappaPersonalizzata = new QRadioButton(QStringLiteral("Mappa Personalizzata"), panel);
    rbMappaPersonalizzata->setObjectName(QStringLiteral("rbMappaPersonalizzata"));
    form->addRow(rbMappaLuogo, rbMappaPersonalizzata);
    lbImgMap = new QLabel(QStringLiteral("..."), panel);
    lbImgMap->setObjectName(QStringLiteral("lbImgMap"));
    form->addRow(lbImgMap);
    // clicked comes from the user and not from setChecked, so setting the initial choice above
    // loads no picture.
    connect(rbMappaLuogo, &QRadioButton::clicked, this, [this] { refreshPanel(LandTab::Places); });
    connect(rbMappaPersonalizzata, &QRadioButton::clicked, this, [this] { refreshPanel(LandTab::Places); });
    auto* lbNDI = new QLabel(QStringLiteral("..."), panel);
    lbNDI->setObjectName(QStringLiteral("lbNDI_Luogo"));
    auto* btImg = imagesButton(panel, "btAggiornaImgLuogo");
    form->addRow(btImg, lbNDI);
    // Which picture is fetched follows the radio buttons at the time of the click, with the same
    // two kinds, FILARI and LUOGO, that refreshPanel loads into this label.
    connect(btImg, &QPushButton::clicked, this, [this, lbNDI] {
        aggiornaImgLocaliDaStorage(lbNDI, currentValue(regLuogo, "ID").toLongLong(),
                                   rbMappaPersonalizzata->isChecked() ? QStringLiteral("FILARI") : QStringLiteral("LUOGO"),
                                   QStringLiteral("IMG1"), imgLocalita);
    });
    auto* btInfo = new QPushButton(QStringLiteral("Informazioni su PODERI, APPEZZAMENTI e VARIETA'"), panel);
    btInfo->setObjectName(QStringLiteral("btInfoLuogo"));
    form->addRow(btInfo);
    // The three texts below stay empty until this button is used, since their reading is left out
    // of the normal load. One click reads the lists into a map by id, so moving to another row
    // afterwards needs no new read.
    connect(btInfo, &QPushButton::clicked, this, [this] { loadNameLists(NameListLevel::Place); });
    reLuogoPoderi = makeText(panel, "reLuogoPoderi");
    form->addRow(QStringLiteral("PODERI"), reLuogoPoderi);
    reLuogoApz = makeText(panel, "reLuogoApz");
    form->addRow(QStringLiteral("APPEZZAMENTI"), reLuogoApz);
    reLuogoVarieta = makeText(panel, "reLuogoVarieta");
    form->addRow(QStringLiteral("VARIETA' - SUPERFICIE MQ"), reLuogoVarieta);
    lay->addWidget(ownScroll(panel), 1);
    return page;
}

QWidget* TfrmMainMenuTerreni::buildFarmsTab() {
    auto* page = new QWidget(this);
    auto* lay = new QHBoxLayout(page);
    regPodere = new LandRegister(farmsList(), LandTab::Farms, page);
    lay->addWidget(regPodere, 3);
    QWidget* panel = sidePanel(page, &lbPodereR, "lbPodereR");
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    addInfo(panel, QStringLiteral("lbPodere_NOME"), QStringLiteral("Nome"));
    addInfo(panel, QStringLiteral("lbPodere_LUOGO_NOME"), QStringLiteral("Luogo"));
    addInfo(panel, QStringLiteral("lbPodere_AZIENDA_NOME"), QStringLiteral("Azienda"));
    addInfo(panel, QStringLiteral("lbPodere_DATA_VENDITA"), QStringLiteral("DATA DISMISSIONE"));
    // The three pictures share one form row through a widget of their own, without margins. They
    // are reduced from addPicture's 150 by 110 to 100 by 80, so that side by side they need 300
    // pixels and the spacing instead of 450.
    auto* pics = new QWidget(panel);
    auto* pl = new QHBoxLayout(pics);
    pl->setContentsMargins(0, 0, 0, 0);
    imgPoderePodere = addPicture(pics, "imgPoderePodere");
    imgPodereAzienda = addPicture(pics, "imgPodereAzienda");
    imgPodereLocalita = addPicture(pics, "imgPodereLocalita");
    for (QLabel* i : {imgPoderePodere, imgPodereAzienda, imgPodereLocalita}) {
        i->setFixedSize(100, 80);
        pl->addWidget(i);
    }
    form->addRow(pics);
    auto* lbNDI = new QLabel(QStringLiteral("..."), panel);
    lbNDI->setObjectName(QStringLiteral("lbNDI_Pod"));
    auto* btImg = imagesButton(panel, "btAggiornaImgPodere");
    form->addRow(btImg, lbNDI);
    // Replaces the farm's own picture only; those of its company and place are refreshed from
    // their own tabs.
    connect(btImg, &QPushButton::clicked, this, [this, lbNDI] {
        aggiornaImgLocaliDaStorage(lbNDI, currentValue(regPodere, "ID").toLongLong(), QStringLiteral("PODERE"),
                                   QStringLiteral("IMG1"), imgPoderePodere);
    });
    auto* btInfo = new QPushButton(QStringLiteral("Informazioni su APPEZZAMENTI e VARIETA'"), panel);
    btInfo->setObjectName(QStringLiteral("btInfoPodere"));
    form->addRow(btInfo);
    // As on the places tab, this fills a map by id that refreshPanel reads, here with plots and
    // varieties for each farm.
    connect(btInfo, &QPushButton::clicked, this, [this] { loadNameLists(NameListLevel::Farm); });
    rePodereApz = makeText(panel, "rePodereApz");
    form->addRow(QStringLiteral("APPEZZAMENTI"), rePodereApz);
    rePodereVarieta = makeText(panel, "rePodereVarieta");
    form->addRow(QStringLiteral("VARIETA' - SUPERFICIE MQ"), rePodereVarieta);
    lay->addWidget(ownScroll(panel), 1);
    return page;
}

QWidget* TfrmMainMenuTerreni::buildPlotsTab() {
    auto* page = new QWidget(this);
    auto* lay = new QHBoxLayout(page);
    // The extra widget holds the list and its buttons in one column, so the buttons stay under the
    // grid and share its three quarters of the width.
    auto* left = new QWidget(page);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    regAppezzamento = new LandRegister(plotsList(), LandTab::Plots, left);
    ll->addWidget(regAppezzamento, 1);
    auto* buttons = new QHBoxLayout;
    btDisegnaMappa = new QPushButton(QStringLiteral("Disegna o Modifica la MAPPA"), left);
    btDisegnaMappa->setObjectName(QStringLiteral("btDisegnaMappa"));
    btClona = new QPushButton(QStringLiteral("Clona Appezzamento"), left);
    btClona->setObjectName(QStringLiteral("btClona"));
    btCambiaAzienda = new QPushButton(QStringLiteral("Cambia Azienda all'Appezzamento"), left);
    btCambiaAzienda->setObjectName(QStringLiteral("btCambiaAzienda"));
    buttons->addWidget(btDisegnaMappa);
    buttons->addWidget(btClona);
    buttons->addWidget(btCambiaAzienda);
    auto* lbNCambioAz = new QLabel(QStringLiteral("..."), left);
    lbNCambioAz->setObjectName(QStringLiteral("lbNCambioAz"));
    buttons->addWidget(lbNCambioAz);
    buttons->addStretch();
    ll->addLayout(buttons);
    lay->addWidget(left, 3);
    // Opens an editor on the current plot and waits for its result. The record id is read at the
    // time of the call, and the panel is refreshed even after a cancel or a map edit, as no list
    // is read again in those cases.
    auto openOnPlot = [this](const char* id, bool reread = false) {
        OpenRequest r;
        r.owner = this;
        r.record = currentValue(regAppezzamento, "ID").toLongLong();
        r.mode = OpenMode::Edit;
        const int done = AreaRegistry::current().open(QString::fromLatin1(id), r);
        // A clone adds a plot and a company change moves plots and their
        // farm: every list shows them at once.
        if (reread && done == QDialog::Accepted)
            rereadLandLists(true);
        refreshPanel(LandTab::Plots);
    };
    // The lambda is copied into each connection because the local one ends with this method; all
    // it holds is the window's pointer.
    connect(btDisegnaMappa, &QPushButton::clicked, this, [openOnPlot] { openOnPlot(kOpenPlotMap); });
    connect(btClona, &QPushButton::clicked, this, [openOnPlot] { openOnPlot(kOpenPlotClone, true); });
    connect(btCambiaAzienda, &QPushButton::clicked, this, [openOnPlot] { openOnPlot(kOpenPlotCompany, true); });

    QWidget* panel = sidePanel(page, &lbAppezza, "lbAppezza");
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    // Each name is "lbApz_" and a field name, and refreshPanel builds the same names from its own
    // field list. A row added here stays blank until its field is added there too.
    addInfo(panel, QStringLiteral("lbApz_LUOGO_NOME"), QStringLiteral("Luogo"));
    addInfo(panel, QStringLiteral("lbApz_PODERE_NOME"), QStringLiteral("Podere"));
    addInfo(panel, QStringLiteral("lbApz_AZIENDA_NOME"), QStringLiteral("Azienda"));
    auto* lbImp = new QLabel(QStringLiteral("INFORMAZIONI DI IMPIANTO"), panel);
    form->addRow(lbImp);
    addInfo(panel, QStringLiteral("lbApz_TIPO_POSSESSO"), QStringLiteral("POSSESSO"));
    addInfo(panel, QStringLiteral("lbApz_AFFITTO"), QStringLiteral("€"));
    addInfo(panel, QStringLiteral("lbApz_ANNO_IMPIANTO"), QStringLiteral("Anno Imp."));
    // Shown for inactive plots only: refreshPanel hides the row and its caption for the others.
    addInfo(panel, QStringLiteral("lbApz_DATA_VENDITA"), QStringLiteral("Dismesso"));
    addInfo(panel, QStringLiteral("lbApz_COLTURA_NOME"), QStringLiteral("Coltura"));
    addInfo(panel, QStringLiteral("lbApz_VARIETA_SPECIFICA_NOME"), QStringLiteral("Varietà del Apz"));
    addInfo(panel, QStringLiteral("lbApz_VARIETA_NOME"), QStringLiteral("Varietà Disciplinare"));
    addInfo(panel, QStringLiteral("lbApz_DISTANZA_FILARI"), QStringLiteral("Tra Filari"));
    addInfo(panel, QStringLiteral("lbApz_DISTANZA_VITI"), QStringLiteral("Tra Viti"));
    addInfo(panel, QStringLiteral("lbApz_N_CEPPI"), QStringLiteral("N. Ceppi"));
    addInfo(panel, QStringLiteral("lbApz_FORMA_ALLEVAMENTO"), QStringLiteral("Forma Allevamento"));
    addInfo(panel, QStringLiteral("lbApz_DA_FILARE"), QStringLiteral("Da Filare"));
    addInfo(panel, QStringLiteral("lbApz_A_FILARE"), QStringLiteral("A Filare"));
    addInfo(panel, QStringLiteral("lbApz_N_FILARI"), QStringLiteral("N. Filari"));
    addInfo(panel, QStringLiteral("lbApz_DATA_ATTIVAZIONE"), QStringLiteral("Attivazione"));
    auto* pics = new QWidget(panel);
    auto* pl = new QHBoxLayout(pics);
    pl->setContentsMargins(0, 0, 0, 0);
    imgAppezzamentoAppezzamento = addPicture(pics, "imgAppezzamentoAppezzamento");
    imgAppezzamentoAzienda = addPicture(pics, "imgAppezzamentoAzienda");
    imgAppezzamentoColtura = addPicture(pics, "imgAppezzamentoColtura");
    for (QLabel* i : {imgAppezzamentoAppezzamento, imgAppezzamentoAzienda, imgAppezzamentoColtura}) {
        i->setFixedSize(100, 80);
        pl->addWidget(i);
    }
    form->addRow(pics);
    auto* lbNDI = new QLabel(QStringLiteral("..."), panel);
    lbNDI->setObjectName(QStringLiteral("lbNDI_Apz"));
    auto* btImg = imagesButton(panel, "btAggiornaImgApz");
    form->addRow(btImg, lbNDI);
    connect(btImg, &QPushButton::clicked, this, [this, lbNDI] {
        aggiornaImgLocaliDaStorage(lbNDI, currentValue(regAppezzamento, "ID").toLongLong(),
                                   QStringLiteral("APPEZZAMENTO"), QStringLiteral("IMG1"), imgAppezzamentoAppezzamento);
    });
    lay->addWidget(ownScroll(panel), 1);
    return page;
}

// ---- Showing -----------------------------------------------------------------------------

void TfrmMainMenuTerreni::rereadLandLists(bool withPlots) {
    // Companies are read again as well, because their rows carry the numbers of places, farms and
    // plots.
    QList<LandRegister*> regs{regAziende, regPodere, regLuogo};
    if (withPlots)
        regs.prepend(regAppezzamento);
    // A list that was never opened is skipped, as it reads fresh data when its tab is first
    // visited.
    for (LandRegister* reg : regs)
        if (reg->query().isOpen())
            reg->refresh();
    // The pickers come before the filter, because filtraTerreni takes its choices from the panel
    // and must see them as they stand after the reload.
    pnlFiltri->loadLists();
    filtraTerreni();
}

// The first read of the data, in an order that matters: the panel gets today's date before the
// plots list takes its date from there, and the filter comes once the lists and pickers are
// filled. Farms and places are not read here but in onTabChanged.
void TfrmMainMenuTerreni::loadLists() {
    // Notes the grid widths as a starting point, so that the next resize compares with these and
    // not with zero.
    for (LandRegister* reg : {regAziende, regAppezzamento, regPodere, regLuogo})
        m_oldWidths[int(reg->tab())] = reg->dbg->width();
    timingLog(QStringLiteral(" SQL Start"), true);
    pnlFiltri->setReferenceDate(Clock::today());
    pnlFiltri->loadLists();
    regAppezzamento->setReferenceDate(pnlFiltri->referenceDate());
    regAziende->refresh();
    pnlFiltri->layoutFor(currentTab());
    timingLog(QStringLiteral(" SQL Fine"));
    btDisegnaMappa->setVisible(regAppezzamento->rowCount() > 0);
    // From here on onTabChanged may open lists, and showEvent does not load a second time.
    m_loaded = true;
    filtraTerreni();
    refreshPanel(currentTab());
    timingLog(QStringLiteral(" Show Fine"));
}

// Loading waits for the first show, so creating the window reads none of its four lists, and
// showing it again keeps the data already read.
void TfrmMainMenuTerreni::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_loaded)
        loadLists();
}

// Each grid is adjusted from its last known width to the present one, and the new width is then
// stored. Going from 800 to 1000 and on to 900 passes 800 and 1000, then 1000 and 900; without the
// store the second step would start from 800 again. A width not yet noted counts as 0.
void TfrmMainMenuTerreni::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    for (LandRegister* reg : {regAziende, regAppezzamento, regPodere, regLuogo}) {
        const int now = reg->dbg->width();
        const int old = m_oldWidths.value(int(reg->tab()), 0);
        FixDBGridColumnsWidth(reg->dbg, old, now);
        m_oldWidths[int(reg->tab())] = now;
    }
}

void TfrmMainMenuTerreni::closeEvent(QCloseEvent* e) {
    for (LandRegister* reg : {regAziende, regAppezzamento, regPodere, regLuogo})
        reg->setPredicate({});
    QDialog::closeEvent(e);
}

// ---- Filters ------------------------------------------------------------------------------

void TfrmMainMenuTerreni::filtraTerreni() {
    // Sets the filter of places, farms and plots together, whichever tab is in front, so the three
    // lists agree when the user changes tab. Companies have their own filter in filtraAziende.
    const BrowserFilter f = pnlFiltri->filter();
    FilterLookups l;
    try {
        // The lookups are read before any predicate is replaced. If that fails, the three lists
        // keep their former rows and each shows the error, instead of some being filtered by the
        // new choices and some by the old.
        l = loadFilterLookups(f);
    } catch (const DbError& e) {
        for (LandRegister* reg : {regLuogo, regPodere, regAppezzamento}) {
            reg->lbError->setText(QStringLiteral("Impossibile applicare il filtro: ") + e.text());
            reg->lbError->show();
        }
        return;
    }
    regLuogo->setPredicate(placesPredicate(f, l));
    regPodere->setPredicate(farmsPredicate(f, l));
    regAppezzamento->setPredicate(plotsPredicate(f, l));
    regAppezzamento->dbg->viewport()->update();
    // Comes last so that the summary is worked out from the lists as they stand under the new
    // predicates.
    riepilogo(*this);
}

void TfrmMainMenuTerreni::filtraAziende() { regAziende->setPredicate(companiesPredicate(pnlFiltri->filter())); }

// Drops the predicates, clears the panel, and only then filters again, because the new filter is
// read from the panel and would otherwise bring the old choices back.
void TfrmMainMenuTerreni::resetFiltri() {
    for (LandRegister* reg : {regAziende, regAppezzamento, regPodere, regLuogo})
        reg->setPredicate({});
    pnlFiltri->clear();
    const LandTab tab = currentTab();
    if (tab == LandTab::Statistics || tab == LandTab::CropPlan)
        return;   // their tabs hear the reset themselves
    if (tab == LandTab::Companies)
        filtraAziende();
    else
        filtraTerreni();
}

// Plots always take the new date. Farms and places take it only when already open; the others find
// it in the panel when onTabChanged opens them.
void TfrmMainMenuTerreni::changeReferenceDate(const QDate& d) {
    for (LandRegister* reg : {regLuogo, regPodere, regAppezzamento})
        if (reg->query().isOpen() || reg == regAppezzamento)
            reg->setReferenceDate(d);
    // The name lists were read for the old date, so they count as not loaded and their texts go
    // blank at the next refresh, until the user asks for them again.
    m_placeListsLoaded = m_farmListsLoaded = false;
    filtraTerreni();
}

// Each call shows the other of two summaries, per company or per municipality, read with the
// panel's present choices. On the companies tab this is what a choice in the panel leads to, while
// the search text filters the list itself.
void TfrmMainMenuTerreni::switchCompaniesSummary() {
    const BrowserFilter bf = pnlFiltri->filter();
    LandFilter f;
    // Company and crop are optional in the panel's filter; when unset, the fields keep the default
    // of LandFilter.
    if (bf.company)
        f.aziende << *bf.company;
    if (bf.crop)
        f.coltura = *bf.crop;
    // The first entry of the combo box, and no entry at all, mean no municipality: index 0 or -1
    // gives empty text, index 1 and above the name shown.
    f.comune = pnlFiltri->cbComune->currentIndex() > 0 ? pnlFiltri->cbComune->currentText() : QString();
    f.stato = bf.activity == BrowserFilter::Activity::Active     ? LandFilter::State::Active
              : bf.activity == BrowserFilter::Activity::Inactive ? LandFilter::State::Inactive
                                                                 : LandFilter::State::All;
    f.dataRif = pnlFiltri->referenceDate();
    try {
        // The caption tells which view is on screen. If it is the one for today, the municipality
        // view comes next; any other text leads back to today's.
        if (lbAziendeTutte->text() == companiesTodayTitle()) {
            lbAziendeTutte->setText(companiesByMunicipalityTitle());
            supericiPerComune(reAziendaTutte, f, pnlFiltri->eRiepilogo);
        } else {
            lbAziendeTutte->setText(companiesTodayTitle());
            riepilogoAziende(reAziendaTutte, f, pnlFiltri->eRiepilogo);
        }
    } catch (const DbError& e) {
        reAziendaTutte->setPlainText(QStringLiteral("Impossibile leggere il riepilogo: ") + e.text());
    }
}

// ---- Panels --------------------------------------------------------------------------------

void TfrmMainMenuTerreni::loadNameLists(NameListLevel level) {
    // Reads the lists for the panel's reference date and shows them for the current row at once.
    // The flag is set after a successful read, so a failure on the first try leaves the lists
    // marked as not loaded, and the error appears in the plots text of that tab.
    try {
        if (level == NameListLevel::Place) {
            // The namespace is needed because inside this method the plain name would find the
            // method itself, not the free function.
            m_placeLists = land::loadNameLists(level, pnlFiltri->referenceDate());
            m_placeListsLoaded = true;
            refreshPanel(LandTab::Places);
        } else {
            m_farmLists = land::loadNameLists(level, pnlFiltri->referenceDate());
            m_farmListsLoaded = true;
            refreshPanel(LandTab::Farms);
        }
    } catch (const DbError& e) {
        (level == NameListLevel::Place ? reLuogoApz : rePodereApz)
            ->setPlainText(QStringLiteral("Impossibile leggere gli elenchi: ") + e.text());
    }
}

// Fills the side panel of the given tab from its list's current row. With no current row the
// labels and titles turn blank and the pictures are cleared without loading others. Tabs without a
// register are ignored.
void TfrmMainMenuTerreni::refreshPanel(LandTab tab) {
    LandRegister* reg = registerOf(tab);
    if (!reg)
        return;
    auto v = [reg](const char* f) { return currentValue(reg, f); };
    switch (tab) {
    case LandTab::Companies: {
        // Each name serves twice: as the field read from the row and, behind the prefix, as the
        // label written to.
        for (const char* f : {"NOME_BREVE", "NOME", "LUOGHI_COUNT", "PODERE_COUNT", "APPEZZAMENTO_COUNT",
                              "SUPERFICIE_COLTIVATA", "N_CEPPI", "N_FILARI", "TIPO_AZIENDA"})
            setInfo(QStringLiteral("lbAz_") + QLatin1String(f), v(f));
        // Cleared first because nothing is loaded when there is no current row, and the last
        // company's picture would remain.
        imgAzienda->clear();
        if (reg->currentRow() >= 0)
            loadImgLOCAL(imgAzienda, QStringLiteral("AZIENDA"), 0, v("ID").toLongLong(), v("FORMATO_FILE"),
                         QStringLiteral("IMG1"));
        break;
    }
    case LandTab::Places: {
        setInfo(QStringLiteral("lbLuogo_NOME"), v("NOME"));
        // An empty date in the row and a missing row both come out as not dismissed, so the title
        // stays yellow and the date row is hidden.
        const bool dismissed = !v("DATA_DISMISSIONE").isNull() && v("DATA_DISMISSIONE").isValid();
        setInfo(QStringLiteral("lbLuogo_DATA_DISMISSIONE"), v("DATA_DISMISSIONE"), true);
        showInfo(QStringLiteral("lbLuogo_DATA_DISMISSIONE"), dismissed);
        lbLuogoR->setText(v("NOME_BREVE").toString());
        lbLuogoR->setStyleSheet(dismissed ? kRed : kYellow);
        const qint64 id = v("ID").toLongLong();
        const QString mappa = v("MAPPA_PATH").toString();
        imgLocalita->clear();
        if (reg->currentRow() >= 0) {
            const bool custom = rbMappaPersonalizzata->isChecked();
            // The custom map has two sources: the file named by the row, when it exists on disk,
            // and otherwise the stored picture of kind FILARI. With the other radio button the
            // place's own picture is loaded.
            const QString customFile = customMapPath(mappa);
            if (custom && !customFile.isEmpty() && QFileInfo::exists(customFile))
                imgLocalita->setPixmap(QPixmap(customFile));
            else if (custom)
                loadImgLOCAL(imgLocalita, QStringLiteral("FILARI"), 0, id, mapExtension(mappa), QStringLiteral("IMG1"));
            else
                loadImgLOCAL(imgLocalita, QStringLiteral("LUOGO"), 0, id, mapExtension(mappa), QStringLiteral("IMG1"));
            lbImgMap->setText(placeMapCaption(custom, mappa, id));
        }
        // Lists not loaded, or a place missing from them, give an empty entry that clears the
        // three texts, so names of another place are never left standing.
        const NameLists n = m_placeListsLoaded ? m_placeLists.value(id) : NameLists{};
        reLuogoPoderi->setPlainText(n.poderi);
        reLuogoApz->setPlainText(n.apz);
        reLuogoVarieta->setPlainText(n.varieta);
        break;
    }
    case LandTab::Farms: {
        for (const char* f : {"NOME", "LUOGO_NOME", "AZIENDA_NOME"})
            setInfo(QStringLiteral("lbPodere_") + QLatin1String(f), v(f));
        const bool sold = !v("DATA_VENDITA").isNull() && v("DATA_VENDITA").isValid();
        setInfo(QStringLiteral("lbPodere_DATA_VENDITA"), v("DATA_VENDITA"), true);
        showInfo(QStringLiteral("lbPodere_DATA_VENDITA"), sold);
        lbPodereR->setText(v("NOME").toString());
        lbPodereR->setStyleSheet(sold ? kRed : kYellow);
        // The three are cleared together, before the check for a row, for the same reason as on
        // the other tabs.
        for (QLabel* i : {imgPoderePodere, imgPodereAzienda, imgPodereLocalita})
            i->clear();
        if (reg->currentRow() >= 0) {
            const qint64 company = v("AZIENDA").toLongLong();
            // A farm's picture is found by company and id, while those of companies and places
            // pass 0 for the company. enlargeFile uses the same kinds and ids for the farm and
            // place pictures, so a change here has to be made there too.
            loadImgLOCAL(imgPoderePodere, QStringLiteral("PODERE"), company, v("ID").toLongLong(),
                         QStringLiteral("png"), QStringLiteral("IMG1"));
            loadImgLOCAL(imgPodereAzienda, QStringLiteral("AZIENDA"), 0, company, QStringLiteral("png"),
                         QStringLiteral("IMG1"));
            loadImgLOCAL(imgPodereLocalita, QStringLiteral("LUOGO"), 0, v("LUOGO").toLongLong(), QStringLiteral("png"),
                         QStringLiteral("IMG1"));
        }
        const NameLists n = m_farmListsLoaded ? m_farmLists.value(v("ID").toLongLong()) : NameLists{};
        rePodereApz->setPlainText(n.apz);
        rePodereVarieta->setPlainText(n.varieta);
        break;
    }
    case LandTab::Plots: {
        for (const char* f : {"LUOGO_NOME", "PODERE_NOME", "AZIENDA_NOME", "TIPO_POSSESSO", "AFFITTO",
                              "ANNO_IMPIANTO", "COLTURA_NOME", "VARIETA_SPECIFICA_NOME", "VARIETA_NOME",
                              "DISTANZA_FILARI", "DISTANZA_VITI", "N_CEPPI", "FORMA_ALLEVAMENTO", "DA_FILARE",
                              "A_FILARE", "N_FILARI"})
            setInfo(QStringLiteral("lbApz_") + QLatin1String(f), v(f));
        setInfo(QStringLiteral("lbApz_DATA_VENDITA"), v("DATA_VENDITA"), true);
        setInfo(QStringLiteral("lbApz_DATA_ATTIVAZIONE"), v("DATA_ATTIVAZIONE"), true);
        // The ATTIVO text decides, not the date: a plot with a DATA_VENDITA that is not marked
        // "FALSE" keeps its yellow-green title and shows no date. With no row the text is empty,
        // which also counts as not inactive.
        const bool inactive = v("ATTIVO").toString() == QLatin1String("FALSE");
        showInfo(QStringLiteral("lbApz_DATA_VENDITA"), inactive);
        lbAppezza->setText(v("NOME").toString());
        lbAppezza->setStyleSheet(inactive ? kRed : kYellowGreen);
        for (QLabel* i : {imgAppezzamentoAppezzamento, imgAppezzamentoAzienda, imgAppezzamentoColtura})
            i->clear();
        if (reg->currentRow() >= 0) {
            const qint64 company = v("AZIENDA").toLongLong();
            loadImgLOCAL(imgAppezzamentoAppezzamento, QStringLiteral("APPEZZAMENTO"), company, v("ID").toLongLong(),
                         QStringLiteral("png"), QStringLiteral("IMG1"));
            loadImgLOCAL(imgAppezzamentoAzienda, QStringLiteral("AZIENDA"), 0, company, v("FORMATO_FILE"),
                         QStringLiteral("IMG1"));
            // The crop's picture is looked up by the value of TIPO_COLTURA and not by a record id,
            // unlike the two above.
            loadImgNAME(imgAppezzamentoColtura, QString(), v("TIPO_COLTURA"), QStringLiteral("TC"));
        }
        break;
    }
    default: break;
    }
}

// Gives the file to enlarge for a clicked picture. Company and crop pictures, and any other label,
// give an empty name, which tells eventFilter to leave the click alone.
QString TfrmMainMenuTerreni::enlargeFile(QLabel* picture) const {
    const int account = accountUtente();
    auto v = [](LandRegister* reg, const char* f) { return currentValue(reg, f); };
    if (picture == imgLocalita) {
        // The custom map is taken from the path in the row. When that is empty the result is empty
        // too, and the click opens nothing.
        if (rbMappaPersonalizzata->isChecked())
            return customMapPath(v(regLuogo, "MAPPA_PATH").toString());
        return getFileNameEPathImgDB(account, QStringLiteral("LUOGO"), 0, v(regLuogo, "ID").toLongLong(),
                                     QStringLiteral("png"), QStringLiteral("IMG1"), false);
    }
    // The place's id comes from the farm's row and not from the places list, which may stand on
    // another place or not be open at all.
    if (picture == imgPodereLocalita)
        return getFileNameEPathImgDB(account, QStringLiteral("LUOGO"), 0, v(regPodere, "LUOGO").toLongLong(),
                                     QStringLiteral("png"), QStringLiteral("IMG1"), false);
    if (picture == imgPoderePodere)
        return getFileNameEPathImgDB(account, QStringLiteral("PODERE"), v(regPodere, "AZIENDA").toLongLong(),
                                     v(regPodere, "ID").toLongLong(), QStringLiteral("png"), QStringLiteral("IMG1"), false);
    if (picture == imgAppezzamentoAppezzamento)
        return getFileNameEPathImgDB(account, QStringLiteral("APPEZZAMENTO"), v(regAppezzamento, "AZIENDA").toLongLong(),
                                     v(regAppezzamento, "ID").toLongLong(), QStringLiteral("png"), QStringLiteral("IMG1"),
                                     false);
    return {};
}

// Serves two kinds of watched objects: the picture labels, for the enlarged view, and the viewport
// of the companies summary, for the wheel. Returning true ends the event here; everything else
// goes on to QDialog.
bool TfrmMainMenuTerreni::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto* img = qobject_cast<QLabel*>(o)) {
            const QString file = enlargeFile(img);
            if (!file.isEmpty()) {
                ingrandisciImmagine(this, img, file);
                return true;
            }
        }
    }
    // The pointer is tested first because imgAzienda gets this filter before the text edit is
    // created, so events can pass through here in between.
    if (reAziendaTutte && o == reAziendaTutte->viewport() && e->type() == QEvent::Wheel) {
        // One line per notch: down when the wheel turns towards the user.
        const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
        // Only the direction of the turn counts: -120 and -240 both move one step down. setValue
        // keeps within the bar's range, so the top and bottom need no test. Returning true keeps
        // the text edit from adding its own, longer scroll.
        QScrollBar* sb = reAziendaTutte->verticalScrollBar();
        sb->setValue(sb->value() + (dy < 0 ? sb->singleStep() : -sb->singleStep()));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::land
