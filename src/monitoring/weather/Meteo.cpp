/*
 * Runs the modal weather window with four tabs: charts of the installed stations, the five-day
 * forecast, the page of the Italian forecast site and the wind map. The constructor builds every
 * widget but loads no list; the first showing sets the dates and fills the combos from the
 * database. From then on each tab is driven by its own combo or buttons. The last three tabs share
 * one list of places, m_places, and their combos carry only its ids. Notes and forecast fields are
 * not all kept as members: they are found again by object name, so a name set while building must
 * match the one searched later.
 */
#include "monitoring/weather/Meteo.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/window/HintTimings.h"

#include "monitoring/weather/Forecast.h"
#include "monitoring/weather/StationLists.h"
#include "monitoring/weather/StationPanel.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/net/MapView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Used for database errors and for coordinates that cannot be read. A failed locality lookup in
// cbLuogo3BClick goes straight to Prompter instead, so its text has no "Errore " in front.
void reportError(const QString& text) { Prompter::instance().message(QStringLiteral("Errore ") + text, Prompter::Kind::Error); }

// Shared by the building of the tab and by cbFilterByLuogoClick, so going back to the blank entry
// brings back the very text the tab opened with.
QString forecastChoiceText() {
    return QStringLiteral("Scegliere la Località: qui compaiono le previsioni dei prossimi 5 giorni.");
}

// What a page tab shows before a place is chosen, in the page's room.
QLabel* placeChoiceNote(QWidget* tab, const char* name, const QString& page) {
    // The page argument completes the sentence and must start in lower case and carry no full
    // stop. With "la mappa del vento di Windy sul luogo" the note reads "Scegliere il Luogo: qui
    // compare la mappa del vento di Windy sul luogo."
    return makeEmptyNoteLabel(tab, QString::fromLatin1(name),
                              QStringLiteral("Scegliere il Luogo: qui compare ") + page + QLatin1Char('.'));
}

// The page in place of its note, once a place has opened it.
void showPage(QWidget* tab, const char* note, QWidget* page, bool shown) {
    // findChild searches all descendants, so the first argument may be the tab, as during
    // building, or the whole dialog, as in the click handlers, which have no pointer to the tab. A
    // note that is not found is skipped and the page is still switched.
    if (auto* l = tab->findChild<QLabel*>(QString::fromLatin1(note)))
        l->setVisible(!shown);
    page->setVisible(shown);
}

} // namespace

TfrmMeteo::TfrmMeteo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMeteo"));
    setWindowTitle(QStringLiteral("Meteo"));
    setModal(true);
    resize(1094, 561);
    // A changed state makes Qt send WindowStateChange at once, so changeEvent can run here, before
    // any child widget exists. That handler must therefore not touch the widget members.
    setWindowState(formSize());
    auto* lay = new QVBoxLayout(this);
    // Must exist before the four build calls, because each one creates its tab with pgMeteo as
    // parent.
    pgMeteo = named(new QTabWidget(this), QStringLiteral("pgMeteo"));
    pgMeteo->addTab(buildStationTab(), QStringLiteral("Analisi Meteo Installate"));
    pgMeteo->addTab(buildForecastTab(), QStringLiteral("Meteo Weather Underground"));
    pgMeteo->addTab(buildSiteTab(), QStringLiteral("Meteo Dettaglio 3B Meteo"));
    pgMeteo->addTab(buildWindTab(), QStringLiteral("Meteo Dettaglio Windy"));
    lay->addWidget(pgMeteo);
}

QWidget* TfrmMeteo::buildStationTab() {
    auto* tab = named(new QWidget(pgMeteo), QStringLiteral("tsMeteoBridge"));
    auto* lay = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    auto* g = new QGridLayout;
    cbLuoghiChart = named(new QComboBox(tab), QStringLiteral("cbLuoghiChart"));
    cbStazioni = named(new QComboBox(tab), QStringLiteral("cbStazioni"));
    cbLuoghiChart->setMinimumWidth(190);
    cbStazioni->setMinimumWidth(190);
    dtpDaDataChart = dateEdit(tab, "dtpDaDataChart");
    dtpADataChart = dateEdit(tab, "dtpADataChart");
    g->addWidget(new QLabel(QStringLiteral("Luogo"), tab), 0, 0);
    g->addWidget(cbLuoghiChart, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Stazioni"), tab), 1, 0);
    g->addWidget(cbStazioni, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Da Data"), tab), 2, 0);
    g->addWidget(dtpDaDataChart, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("A Data"), tab), 3, 0);
    g->addWidget(dtpADataChart, 3, 1);
    left->addLayout(g);
    auto* sensors = new QGroupBox(QStringLiteral("SENSORI"), tab);
    auto* sl = new QGridLayout(sensors);
    cbTempCH = named(new QCheckBox(QStringLiteral("TEMPERATURA"), sensors), QStringLiteral("cbTempCH"));
    cbUmiditaCH = named(new QCheckBox(QStringLiteral("UMIDITA' "), sensors), QStringLiteral("cbUmiditaCH"));
    cbPioggiaCH = named(new QCheckBox(QStringLiteral("PIOGGIA"), sensors), QStringLiteral("cbPioggiaCH"));
    cbFogliaCH = named(new QCheckBox(QStringLiteral("FOGLIA"), sensors), QStringLiteral("cbFogliaCH"));
    // Radio buttons exclude each other among those with the same parent widget. AVG, MIN and MAX
    // belong to the sensors box and the three period buttons to their own box, which keeps the two
    // choices independent; moving a button to another parent would break its group.
    rbAVGCH = named(new QRadioButton(QStringLiteral("AVG"), sensors), QStringLiteral("rbAVGCH"));
    rbMinCH = named(new QRadioButton(QStringLiteral("MIN"), sensors), QStringLiteral("rbMinCH"));
    rbMaxCH = named(new QRadioButton(QStringLiteral("MAX"), sensors), QStringLiteral("rbMaxCH"));
    sl->addWidget(cbTempCH, 0, 0);
    sl->addWidget(cbUmiditaCH, 1, 0);
    sl->addWidget(cbPioggiaCH, 2, 0);
    sl->addWidget(cbFogliaCH, 3, 0);
    sl->addWidget(rbAVGCH, 0, 1);
    sl->addWidget(rbMinCH, 1, 1);
    sl->addWidget(rbMaxCH, 2, 1);
    left->addWidget(sensors);
    auto* period = new QGroupBox(QStringLiteral("PERIODICITA'"), tab);
    auto* pl = new QHBoxLayout(period);
    rbOra = named(new QRadioButton(QStringLiteral("Ora"), period), QStringLiteral("rbOra"));
    rbGiorno = named(new QRadioButton(QStringLiteral("Giorno"), period), QStringLiteral("rbGiorno"));
    rbMinP = named(new QRadioButton(QStringLiteral("Min"), period), QStringLiteral("rbMinP"));
    pl->addWidget(rbOra);
    pl->addWidget(rbGiorno);
    pl->addWidget(rbMinP);
    left->addWidget(period);
    auto* buttons = new QHBoxLayout;
    imgResetAC = iconButton(tab, QStringLiteral("116_"), QStringLiteral("RESET FILTRO"), "imgResetAC");
    imgRefreshChart = iconButton(tab, QStringLiteral("118_"), QStringLiteral("REFRESH GRAFICO"), "imgRefreshChart");
    buttons->addWidget(imgResetAC);
    buttons->addWidget(imgRefreshChart);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addStretch();
    lay->addLayout(left);
    auto* right = new QVBoxLayout;
    dbcTempUmidita = named(new SensorChart(SensorChart::Kind::TempUmidita, tab), QStringLiteral("dbcTempUmidita"));
    dbcPioggiaFoglia = named(new SensorChart(SensorChart::Kind::PioggiaFoglia, tab), QStringLiteral("dbcPioggiaFoglia"));
    dbcTempUmidita->setVisible(false);
    dbcPioggiaFoglia->setVisible(false);
    right->addWidget(dbcTempUmidita, 3);
    right->addWidget(dbcPioggiaFoglia, 2);
    // The refresh button shows only its picture: the note names what is on
    // screen.
    lbGraficiVuoti = named(new QLabel(QStringLiteral("Scegliere il Luogo e la Stazione, poi premere il pulsante con le "
                                                     "due frecce in cerchio, sotto il periodo: qui compaiono i grafici "
                                                     "dei sensori."),
                                      tab),
                           QStringLiteral("lbGraficiVuoti"));
    lbGraficiVuoti->setWordWrap(true);
    lbGraficiVuoti->setAlignment(Qt::AlignCenter);
    // Stretch 5 equals the 3 + 2 of the two charts. Hidden widgets take no room in a layout and
    // showCharts shows either the charts or this note, so the note fills the space the charts
    // would have.
    right->addWidget(lbGraficiVuoti, 5);
    lay->addLayout(right, 1);

    // Designed defaults.
    for (QCheckBox* c : {cbTempCH, cbUmiditaCH, cbPioggiaCH, cbFogliaCH})
        c->setChecked(true);
    rbAVGCH->setChecked(true);
    rbGiorno->setChecked(true);

    // activated is emitted when the user picks an entry, even the same one again, and not when
    // code changes the combo. Filling the lists or resetting the filter therefore starts no
    // handler; with currentIndexChanged each refill would.
    connect(cbLuoghiChart, &QComboBox::activated, this, &TfrmMeteo::cbLuoghiChartSelect);
    connect(cbStazioni, &QComboBox::activated, this, &TfrmMeteo::cbStazioniSelect);
    connect(imgRefreshChart, &QToolButton::clicked, this, &TfrmMeteo::imgRefreshChartClick);
    connect(imgResetAC, &QToolButton::clicked, this, &TfrmMeteo::imgResetACClick);
    return tab;
}

// Builds one day's box. The object names, base plus suffix, are the contract with the forecast
// functions, which find their targets by name: the minimum temperature of the third day is
// "lbTempMin3", today's is plain "lbTempMin". A renamed base leaves its field unfilled, with
// nothing to catch it when compiling.
QGroupBox* TfrmMeteo::forecastPanel(QWidget* parent, const QString& suffix) {
    auto* gb = named(new QGroupBox(parent), QStringLiteral("gbMeteo") + suffix);
    auto* g = new QGridLayout(gb);
    g->setSpacing(2);
    auto img = [&](const char* base, int size = 28) {
        auto* l = named(new QLabel(gb), QString::fromLatin1(base) + suffix);
        l->setFixedSize(size, size);
        l->setScaledContents(true);
        return l;
    };
    auto lb = [&](const char* base) {
        // The starting "-" is also what FormatJsonStr writes for a null, so a field not yet filled
        // and a value absent from the answer look the same.
        auto* l = named(new QLabel(QStringLiteral("-"), gb), QString::fromLatin1(base) + suffix);
        l->setWordWrap(true);
        return l;
    };
    // Moon and sun.
    auto* moon = new QHBoxLayout;
    moon->addWidget(img("imgNMoon", 20));
    moon->addWidget(img("ImgMoon", 28));
    moon->addWidget(img("imgFMoon", 20));
    auto* moonText = new QVBoxLayout;
    moonText->addWidget(lb("lbCresceCala"));
    auto* moonDays = new QHBoxLayout;
    moonDays->addWidget(lb("lbNuovaLuna"));
    moonDays->addWidget(lb("lbLunaPiena"));
    moonText->addLayout(moonDays);
    moon->addLayout(moonText, 1);
    g->addLayout(moon, 0, 0, 1, 4);
    g->addWidget(img("imgSunrise", 22), 1, 0);
    g->addWidget(lb("lbSunRise"), 1, 1);
    g->addWidget(img("imgSunset", 22), 1, 2);
    g->addWidget(lb("lbSunSet"), 1, 3);
    g->addWidget(img("imgTempMin", 22), 2, 0);
    g->addWidget(lb("lbTempMin"), 2, 1);
    g->addWidget(img("imgTempMax", 22), 2, 2);
    g->addWidget(lb("lbTempMax"), 2, 3);
    // From here down columns 0 and 1 hold the day part and columns 2 and 3 the night part, each as
    // a picture followed by its text.
    auto* h1 = new QLabel(QStringLiteral("00-12"), gb);
    auto* h2 = new QLabel(QStringLiteral("12 -24"), gb);
    for (QLabel* h : {h1, h2}) {
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(QStringLiteral("font-weight: bold; background: #dde6ee; color: #1f252b;"));
    }
    g->addWidget(h1, 3, 0, 1, 2);
    g->addWidget(h2, 3, 2, 1, 2);
    auto* prevDay = img("imgPrevMattino", 44);
    auto* prevNight = img("imgPrevPom", 44);
    g->addWidget(prevDay, 4, 0, 1, 2, Qt::AlignCenter);
    g->addWidget(prevNight, 4, 2, 1, 2, Qt::AlignCenter);
    auto* descDay = lb("lbPrevDescMattino");
    auto* descNight = lb("lbPrevDescPom");
    for (QLabel* d : {descDay, descNight}) {
        d->setMinimumHeight(48);
        d->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        QFont small = d->font();
        // A label font of 10 points becomes 8.5. This relies on a font sized in points: for one
        // sized in pixels pointSizeF gives -1, which is no size to scale.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        d->setFont(small);
    }
    g->addWidget(descDay, 5, 0, 1, 2);
    g->addWidget(descNight, 5, 2, 1, 2);
    // Each row is day picture, day label, night picture, night label. The endings are irregular,
    // as in "imgPerPrecMatt" beside "lbPerPrecMat", and are looked up exactly as written, so they
    // cannot be built from a common rule.
    const char* rows[][4] = {{"imgVentoMattina", "lbVentoMattina", "imgVentoPom", "lbVentoPom"},
                             {"imgPerPrecMatt", "lbPerPrecMat", "imgPerPrecPom", "lbPerPrecPom"},
                             {"imgMMPioggiaMat", "lbMMPioggiaMat", "imgMMPioggiaPom", "lbMMPioggiaPom"},
                             {"imgUmiditaMat", "lbUmiditaMat", "imgUmiditaPom", "lbUmiditaPom"}};
    int r = 6;
    for (const auto& row : rows) {
        g->addWidget(img(row[0], 22), r, 0);
        g->addWidget(lb(row[1]), r, 1);
        g->addWidget(img(row[2], 22), r, 2);
        g->addWidget(lb(row[3]), r, 3);
        ++r;
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // After the four rows, 6 to 9, r is 10: an empty row that takes the spare height and keeps the
    // filled rows together at the top.
    g->setRowStretch(r, 1);
    gb->setVisible(false);
    return gb;
}

QWidget* TfrmMeteo::buildForecastTab() {
    auto* tab = named(new QWidget(pgMeteo), QStringLiteral("tsMeteo"));
    auto* lay = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    cbFilterByLuogo = named(new QComboBox(tab), QStringLiteral("cbFilterByLuogo"));
    cbFilterByLuogo->setMinimumWidth(200);
    imgLuogo = named(new QLabel(tab), QStringLiteral("imgLuogo"));
    imgLuogo->setFixedSize(120, 68);
    imgLuogo->setScaledContents(true);
    top->addWidget(new QLabel(QStringLiteral("Località"), tab));
    top->addWidget(cbFilterByLuogo);
    top->addWidget(imgLuogo);
    top->addStretch();
    lay->addLayout(top);
    auto* panels = new QHBoxLayout;
    for (int d = 0; d < 5; ++d) {
        // Index d stands for day d + 1: gbMeteo[0] is today without a suffix, gbMeteo[4] is day 5
        // with suffix "5". SetPnlForecast works out the same suffix from the day number, so the
        // two must change together.
        gbMeteo[d] = forecastPanel(tab, d == 0 ? QString() : QString::number(d + 1));
        panels->addWidget(gbMeteo[d], 1);
    }
    lay->addLayout(panels, 1);
    // Without the service's key one line says so, in place of five empty panels.
    // Before a locality the same line says what to choose.
    auto* noKey = named(new QLabel(forecastChoiceText(), tab), QStringLiteral("lbChiaveMeteo"));
    noKey->setWordWrap(true);
    noKey->setAlignment(Qt::AlignCenter);
    lay->addWidget(noKey, 1);
    connect(cbFilterByLuogo, &QComboBox::activated, this, &TfrmMeteo::cbFilterByLuogoClick);
    return tab;
}

QWidget* TfrmMeteo::buildSiteTab() {
    auto* tab = named(new QWidget(pgMeteo), QStringLiteral("tsPrevMeteoDettaglio3B"));
    auto* lay = new QVBoxLayout(tab);
    auto* g = new QGridLayout;
    cbLuogo3B = named(new QComboBox(tab), QStringLiteral("cbLuogo3B"));
    cbLuogo3B->setMinimumWidth(200);
    eLocalita3B = named(new QLineEdit(tab), QStringLiteral("eLocalita3B"));
    eLocalita3B->setReadOnly(true);
    img3B = named(new QLabel(tab), QStringLiteral("img3B"));
    img3B->setFixedSize(160, 90);
    img3B->setScaledContents(true);
    g->addWidget(new QLabel(QStringLiteral("Luogo"), tab), 0, 0);
    g->addWidget(cbLuogo3B, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Località"), tab), 1, 0);
    g->addWidget(eLocalita3B, 1, 1);
    g->addWidget(img3B, 0, 2, 2, 1);
    g->setColumnStretch(3, 1);
    lay->addLayout(g);
    wb3B = named(new MapView(tab), QStringLiteral("wb3B"));
    lay->addWidget(wb3B, 1);
    lay->addWidget(placeChoiceNote(tab, "lbScegliLuogo3B", QStringLiteral("la pagina di 3B Meteo della sua località")), 1);
    // Comes after the note has been created, since showPage finds it by name.
    showPage(tab, "lbScegliLuogo3B", wb3B, false);
    connect(cbLuogo3B, &QComboBox::activated, this, &TfrmMeteo::cbLuogo3BClick);
    return tab;
}

QWidget* TfrmMeteo::buildWindTab() {
    auto* tab = named(new QWidget(pgMeteo), QStringLiteral("tsPrevMeteoDettaglioWindy"));
    auto* lay = new QVBoxLayout(tab);
    auto* g = new QGridLayout;
    cbLuogoWindy = named(new QComboBox(tab), QStringLiteral("cbLuogoWindy"));
    cbLuogoWindy->setMinimumWidth(200);
    eLATWindy = named(new QLineEdit(tab), QStringLiteral("eLATWindy"));
    eLNGWindy = named(new QLineEdit(tab), QStringLiteral("eLNGWindy"));
    eLATWindy->setReadOnly(true);
    eLNGWindy->setReadOnly(true);
    imgWindy = named(new QLabel(tab), QStringLiteral("imgWindy"));
    imgWindy->setFixedSize(160, 90);
    imgWindy->setScaledContents(true);
    g->addWidget(new QLabel(QStringLiteral("Luogo"), tab), 0, 0);
    g->addWidget(cbLuogoWindy, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("LAT"), tab), 1, 0);
    g->addWidget(eLATWindy, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("LNG"), tab), 2, 0);
    g->addWidget(eLNGWindy, 2, 1);
    g->addWidget(imgWindy, 0, 2, 3, 1);
    g->setColumnStretch(3, 1);
    lay->addLayout(g);
    // A place without coordinates: the reason above the map.
    auto* noCoords = named(new QLabel(tab), QStringLiteral("lbCoordinateWindy"));
    noCoords->setWordWrap(true);
    noCoords->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; font-weight: bold; padding: 4px; }"));
    noCoords->hide();
    lay->addWidget(noCoords);
    wbWindy = named(new MapView(tab), QStringLiteral("wbWindy"));
    lay->addWidget(wbWindy, 1);
    lay->addWidget(placeChoiceNote(tab, "lbScegliLuogoWindy", QStringLiteral("la mappa del vento di Windy sul luogo")), 1);
    showPage(tab, "lbScegliLuogoWindy", wbWindy, false);
    connect(cbLuogoWindy, &QComboBox::activated, this, &TfrmMeteo::cbLuogoWindyClick);
    return tab;
}

void TfrmMeteo::fillPlaceCombos() {
    // Read before any combo is cleared, so a database error leaves the combos as they were. It is
    // thrown on to showEvent, which reports it.
    m_places = MeteoLogic::places();
    for (QComboBox* cb : {cbFilterByLuogo, cbLuogo3B, cbLuogoWindy}) {
        cb->clear();
        // The blank first entry carries id 0, which placeOf takes as no place, so the user can go
        // back to no choice.
        cb->addItem(QString(), 0);
        for (const MeteoPlace& p : m_places)
            cb->addItem(p.nome, p.id);
    }
}

std::optional<MeteoPlace> TfrmMeteo::placeOf(const QComboBox* cb) const {
    // An empty combo has no current data, which converts to 0 and ends as nullopt like the blank
    // entry. The match is by id and not by name, so two places with the same name stay distinct.
    const qint64 id = cb->currentData().toLongLong();
    for (const MeteoPlace& p : m_places)
        if (p.id == id && id > 0)
            return p;
    return std::nullopt;
}

void TfrmMeteo::showPlacePicture(QLabel* img, qint64 placeId) {
    // Cleared first, so the former place's picture does not stay on screen when nothing is loaded
    // for the new one.
    img->clear();
    if (placeId > 0)
        loadImgDB(img, accountUtente(), QStringLiteral("LUOGO"), 0, placeId, QStringLiteral("png"),
                  QStringLiteral("IMG1"));
}

void TfrmMeteo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored, and must not reset the dates or reload the lists. m_shown is set before the
    // queries, so a failed load is not tried again at the next show.
    if (m_shown || e->spontaneous())
        return;
    m_shown = true;
    setHintTimings(100, 1000);
    const QDate today = Clock::today();
    dtpDaDataChart->setDate(today.addDays(-7));
    dtpADataChart->setDate(today);
    try {
        // Both fills share one try: if the stations' places fail to load, the combos of the other
        // three tabs stay empty too, and a single message is shown.
        fillPlacesWithDevices(cbLuoghiChart);
        fillPlaceCombos();
    } catch (const DbError& err) {
        reportError(err.text());
    }
}

void TfrmMeteo::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    QDialog::changeEvent(e);
}

// ---- Station tab ---------------------------------------------------------------------

void TfrmMeteo::cbLuoghiChartSelect() {
    // Hidden before the query, so charts of the former place's station are gone even if the new
    // station list cannot be read.
    showCharts(false);
    try {
        // The id is taken out of the entry's text, not from item data as in the other three tabs,
        // so the text of these entries cannot be changed freely.
        fillActiveDevices(cbStazioni, itemId(cbLuoghiChart->currentText()));
    } catch (const DbError& err) {
        reportError(err.text());
    }
}

void TfrmMeteo::cbStazioniSelect() {
    if (cbStazioni->currentText().trimmed().isEmpty())
        showCharts(false);
}

MeteoChartRequest TfrmMeteo::chartRequest() const {
    MeteoChartRequest r;
    // The last branch is the fallback: with neither Ora nor Min checked the period is "D", and
    // with neither MAX nor MIN the aggregate is the average. The station is not checked here;
    // imgRefreshChartClick does that first.
    r.period = rbOra->isChecked() ? QStringLiteral("H") : rbMinP->isChecked() ? QStringLiteral("T")
                                                                              : QStringLiteral("D");
    r.aggregate = rbMaxCH->isChecked() ? Aggregate::Max : rbMinCH->isChecked() ? Aggregate::Min : Aggregate::Avg;
    r.station = stationNumber(itemId(cbStazioni->currentText()));
    r.from = dtpDaDataChart->date();
    r.to = dtpADataChart->date();
    r.temperature = cbTempCH->isChecked();
    r.humidity = cbUmiditaCH->isChecked();
    r.wetness = cbFogliaCH->isChecked();
    r.rain = cbPioggiaCH->isChecked();
    return r;
}

void TfrmMeteo::imgRefreshChartClick() {
    if (cbStazioni->currentText().trimmed().isEmpty() || itemId(cbStazioni->currentText()) <= 0) {
        Prompter::instance().message(MeteoLogic::noStationText(), Prompter::Kind::Warning);
        return;
    }
    try {
        // The charts are filled before they are shown, so when the first load fails the note stays
        // in place instead of two empty charts.
        attivaChartMeteo(chartRequest(), dbcTempUmidita, dbcPioggiaFoglia);
    } catch (const DbError& err) {
        reportError(err.text());
        return;
    }
    showCharts(true);
}

void TfrmMeteo::showCharts(bool on) {
    dbcTempUmidita->setVisible(on);
    dbcPioggiaFoglia->setVisible(on);
    lbGraficiVuoti->setVisible(!on);
}

void TfrmMeteo::imgResetACClick() {
    const QDate today = Clock::today();
    dtpDaDataChart->setDate(today.addDays(-7));
    dtpADataChart->setDate(today);
    rbGiorno->setChecked(true);
    rbAVGCH->setChecked(true);
    cbTempCH->setChecked(true);
    cbUmiditaCH->setChecked(true);
    cbPioggiaCH->setChecked(false);
    cbFogliaCH->setChecked(false);
    if (cbLuoghiChart->count() > 0)
        cbLuoghiChart->setCurrentIndex(0);
    // Resetting the place from code does not run cbLuoghiChartSelect, so the station list has to
    // be emptied here; otherwise it would still offer the former place's stations.
    cbStazioni->clear();
}

// ---- Forecast tab --------------------------------------------------------------------

void TfrmMeteo::cbFilterByLuogoClick() {
    const auto place = placeOf(cbFilterByLuogo);
    auto* reason = findChild<QLabel*>(QStringLiteral("lbChiaveMeteo"));
    // Without the service's key or the place's coordinates no panel can be
    // filled: one line says which, in place of five panels of "-".
    QString missing;
    // The first reason that applies wins: no place, then no key, then no coordinates. An empty
    // text means nothing is missing, and it alone decides between the line and the panels.
    if (!place)
        missing = forecastChoiceText();
    else if (forecastServiceKey().isEmpty())
        missing = forecastKeyMissingText();
    else if (place && !MeteoLogic::hasCoordinates(*place))
        missing = MeteoLogic::missingCoordinatesText(*place, false);
    reason->setText(missing);
    reason->setVisible(!missing.isEmpty());
    for (QGroupBox* gb : gbMeteo)
        gb->setVisible(place.has_value() && missing.isEmpty());
    if (!place) {
        imgLuogo->clear();
        return;
    }
    if (missing.isEmpty())
        SetPnlForecast(*place);
    // The picture does not depend on the service, so it is loaded even when the forecast cannot
    // be.
    showPlacePicture(imgLuogo, place->id);
}

void TfrmMeteo::SetPnlForecast(const MeteoPlace& place) {
    auto* noKey = findChild<QLabel*>(QStringLiteral("lbChiaveMeteo"));
    const bool keyMissing = forecastServiceKey().isEmpty();
    if (noKey) {
        noKey->setText(forecastKeyMissingText());
        noKey->setVisible(keyMissing);
    }
    if (keyMissing) {
        for (QGroupBox* gb : gbMeteo)
            gb->hide();
        return;
    }
    QString error;
    const auto point = MeteoLogic::coordinates(place, &error);
    if (!point) {
        reportError(error);
        return;
    }
    // Qt stacks override cursors, so this call needs exactly one restore. A return added between
    // the two would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto answer = GetJSonResponse(point->first, point->second);
    QApplication::restoreOverrideCursor();
    const QDate today = Clock::today();
    // One answer serves all five days. Day 1 goes to gbMeteo[0] with an empty suffix, day 2 to
    // gbMeteo[1] with "2", and so on. GetWeatherForecast reports a missing answer itself, so no
    // message is needed here.
    for (int day = 1; day <= 5; ++day) {
        gbMeteo[day - 1]->setTitle(MeteoLogic::panelCaption(day, today));
        GetWeatherForecast(day, QStringLiteral("ALL"), this, day == 1 ? QString() : QString::number(day), answer);
        if (!answer)
            break;   // one message for a request that failed
    }
}

// ---- Forecast site and wind map ------------------------------------------------------

void TfrmMeteo::cbLuogo3BClick() {
    const auto place = placeOf(cbLuogo3B);
    eLocalita3B->setText(place ? place->localita : QString());
    if (!place)
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto id = MeteoLogic::lookUpLocality(place->localita, &error);
    QApplication::restoreOverrideCursor();
    // Only a successful lookup replaces the note with the page; after a failure whichever of the
    // two was visible stays. The place's picture is loaded in both cases.
    if (!id) {
        Prompter::instance().message(error, Prompter::Kind::Error);
    } else {
        showPage(this, "lbScegliLuogo3B", wb3B, true);
        wb3B->open(QUrl(MeteoLogic::localityPageUrl(*id)));
    }
    showPlacePicture(img3B, place->id);
}

void TfrmMeteo::cbLuogoWindyClick() {
    const auto place = placeOf(cbLuogoWindy);
    eLATWindy->setText(place ? place->lat : QString());
    eLNGWindy->setText(place ? place->lng : QString());
    auto* noCoords = findChild<QLabel*>(QStringLiteral("lbCoordinateWindy"));
    // Decided before the early return, so going back to the blank entry also removes a warning
    // left by the former place.
    noCoords->setVisible(place && !MeteoLogic::hasCoordinates(*place));
    if (!place)
        return;
    // Set for every chosen place, also when the label is hidden; what the user sees depends only
    // on the visibility set above. The map opens in either case, with the warning over it when
    // coordinates are missing.
    noCoords->setText(MeteoLogic::missingCoordinatesText(*place, true));
    showPlacePicture(imgWindy, place->id);
    showPage(this, "lbScegliLuogoWindy", wbWindy, true);
    wbWindy->open(QUrl(MeteoLogic::windMapPageUrl(place->lat, place->lng)));
}

} // namespace orv::monitoring
