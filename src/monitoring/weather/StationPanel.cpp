/*
 * Builds a panel with one sensor chart above its filter bar and redraws the chart as the choices
 * change. The widgets themselves hold the choices: request() reads them into a MeteoChartRequest
 * and refreshChart() hands that on. Places are loaded on the first show, and the stations follow
 * once a place is chosen. The signals go out after the panel has updated itself, so a listener
 * finds the new state. Database errors in these handlers end as a message to the user.
 */
#include "monitoring/weather/StationPanel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/editors/NamedWidgets.h"

#include "monitoring/weather/StationLists.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

QDateEdit* dateEditStationPanel(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

QToolButton* iconButton(QWidget* parent, const QString& picture, const QString& hint, const char* objectName) {
    auto* b = named(new QToolButton(parent), objectName);
    b->setToolTip(hint);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    hoverPicture(b, picture);
    return b;
}

CoverageStationPanel::CoverageStationPanel(QWidget* parent) : StationChartPanel(parent) {
    setObjectName(QStringLiteral("pnlChartAvv"));
    // Qt::Widget makes the panel lie inside its parent instead of standing as a window of its own.
    setWindowFlags(Qt::Widget);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    dbcTempUmidita = named(new SensorChart(SensorChart::Kind::TempUmidita, this, QStringLiteral("BAGNATURA FOGLIA %")),
                           "dbcTempUmidita");
    dbcTempUmidita->setMinimumHeight(220);
    // Hidden at the start, as no station is chosen yet; chartShown() reports false until the chart
    // is made visible.
    dbcTempUmidita->setVisible(false);
    lay->addWidget(dbcTempUmidita, 1);

    auto* bar = new QHBoxLayout;
    cbLuoghiChart = named(new QComboBox(this), "cbLuoghiChart");
    cbLuoghiChart->setMinimumWidth(150);
    cbStazioni = named(new QComboBox(this), "cbStazioni");
    cbStazioni->setMinimumWidth(150);
    dtpDaDataChart = dateEditStationPanel(this, "dtpDaDataChart");
    dtpADataChart = dateEditStationPanel(this, "dtpADataChart");
    auto* left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("Località"), this), 0, 0);
    left->addWidget(cbLuoghiChart, 0, 1);
    left->addWidget(new QLabel(QStringLiteral("Da Data"), this), 0, 2);
    left->addWidget(dtpDaDataChart, 0, 3);
    left->addWidget(new QLabel(QStringLiteral("Stazione"), this), 1, 0);
    left->addWidget(cbStazioni, 1, 1);
    left->addWidget(new QLabel(QStringLiteral("A Data"), this), 1, 2);
    left->addWidget(dtpADataChart, 1, 3);
    bar->addLayout(left);

    auto* sensors = new QGroupBox(QStringLiteral("SENSORI"), this);
    auto* sl = new QGridLayout(sensors);
    cbTemperatura = named(new QCheckBox(QStringLiteral("TEMPERATURA"), sensors), "cbTemperatura");
    cbUmidita = named(new QCheckBox(QStringLiteral("UMIDITA' "), sensors), "cbUmidita");
    cbPioggia = named(new QCheckBox(QStringLiteral("PIOGGIA"), sensors), "cbPioggia");
    cbFoglia = named(new QCheckBox(QStringLiteral("FOGLIA"), sensors), "cbFoglia");
    // Radio buttons exclude each other within one parent. These three belong to the sensors box
    // and the period buttons to another box; under a shared parent, choosing a period would clear
    // the aggregate.
    rbAVG = named(new QRadioButton(QStringLiteral("AVG"), sensors), "rbAVG");
    rbMin = named(new QRadioButton(QStringLiteral("MIN"), sensors), "rbMin");
    rbMax = named(new QRadioButton(QStringLiteral("MAX"), sensors), "rbMax");
    sl->addWidget(cbTemperatura, 0, 0);
    sl->addWidget(cbUmidita, 0, 1);
    sl->addWidget(cbPioggia, 1, 0);
    sl->addWidget(cbFoglia, 1, 1);
    sl->addWidget(rbAVG, 0, 2);
    sl->addWidget(rbMin, 1, 2);
    sl->addWidget(rbMax, 2, 2);
    bar->addWidget(sensors);

    auto* period = new QGroupBox(QStringLiteral("PERIODICITA'"), this);
    auto* pl = new QVBoxLayout(period);
    rbOra = named(new QRadioButton(QStringLiteral("Ora"), period), "rbOra");
    rbGiorno = named(new QRadioButton(QStringLiteral("GG"), period), "rbGiorno");
    rbMinP = named(new QRadioButton(QStringLiteral("Min"), period), "rbMinP");
    pl->addWidget(rbOra);
    pl->addWidget(rbGiorno);
    pl->addWidget(rbMinP);
    bar->addWidget(period);

    imgResetAC = iconButton(this, QStringLiteral("116_"), QStringLiteral("RESET FILTRO"), "imgResetAC");
    imgRefreshCop = iconButton(this, QStringLiteral("118_"), QStringLiteral("REFRESH GRAFICO"), "imgRefreshCop");
    bar->addWidget(imgResetAC);
    bar->addWidget(imgRefreshCop);
    bar->addStretch();
    lay->addLayout(bar);

    // The starting range runs from five days back to ten days ahead, 16 days with both ends. It is
    // set here and not in resetChoices(), so a reset keeps the dates the user has chosen.
    const QDate today = Clock::today();
    dtpDaDataChart->setDate(today.addDays(-5));
    dtpADataChart->setDate(today.addDays(10));
    // Must come after all the widgets it touches have been created. The place list is still empty
    // here, so only the check marks and radio buttons change.
    resetChoices();

    // activated() fires only when the user picks an item, so the setCurrentIndex() calls in
    // showEvent() and resetChoices() do not start a refresh.
    connect(cbLuoghiChart, &QComboBox::activated, this, [this] { placeChosen(); });
    connect(cbStazioni, &QComboBox::activated, this, [this] {
        // The chart is brought up to date first, so a listener that asks chartShown() gets the
        // answer for the new station.
        refreshChart();
        emit refreshRequested();
    });
    connect(imgRefreshCop, &QToolButton::clicked, this, [this] {
        refreshChart();
        emit refreshRequested();
    });
    connect(imgResetAC, &QToolButton::clicked, this, [this] {
        resetChoices();
        emit resetRequested();
    });
}

void CoverageStationPanel::showEvent(QShowEvent* e) {
    StationChartPanel::showEvent(e);
    if (m_loaded)
        return;
    // Set before the query, so the list is read at most once: later shows keep the user's choice,
    // and a failed read is not repeated each time the panel appears.
    m_loaded = true;
    try {
        // The id must be taken before fillPlaces() clears the combo. If it is not in the new list,
        // findData() gives -1 and the blank first row is selected.
        const qint64 place = placeId();
        fillPlaces(cbLuoghiChart);
        const int i = cbLuoghiChart->findData(place);
        cbLuoghiChart->setCurrentIndex(i < 0 ? 0 : i);
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
}

// After the refill the blank station is current, so refreshChart() hides the chart until a station
// is picked. The same holds when the query fails, because fillStations() adds the blank item
// before reading.
void CoverageStationPanel::placeChosen() {
    try {
        fillStations(cbStazioni, placeId());
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    refreshChart();
    emit refreshRequested();
}

// An empty combo has no current data and converts to 0, the same id the blank item carries, so one
// test for a positive id covers both cases.
qint64 CoverageStationPanel::placeId() const { return cbLuoghiChart->currentData().toLongLong(); }
qint64 CoverageStationPanel::stationId() const { return cbStazioni->currentData().toLongLong(); }
QDate CoverageStationPanel::fromDate() const { return dtpDaDataChart->date(); }
QDate CoverageStationPanel::toDate() const { return dtpADataChart->date(); }

// Changes the range only. Nothing is connected to the date fields, so the chart keeps its old
// range until the next refresh.
void CoverageStationPanel::setDates(const QDate& from, const QDate& to) {
    dtpDaDataChart->setDate(from);
    dtpADataChart->setDate(to);
}

void CoverageStationPanel::resetChoices() {
    // Checking one radio button clears the others of its box, so the default is all that needs
    // setting.
    rbGiorno->setChecked(true);
    rbAVG->setChecked(true);
    cbTemperatura->setChecked(true);
    cbUmidita->setChecked(true);
    cbPioggia->setChecked(false);
    cbFoglia->setChecked(false);
    // Before the first show there is no blank row to return to. The station list is emptied
    // completely below, which stationId() also reads as 0.
    if (cbLuoghiChart->count() > 0)
        cbLuoghiChart->setCurrentIndex(0);
    cbStazioni->clear();
}

MeteoChartRequest CoverageStationPanel::request() const {
    MeteoChartRequest r;
    // Days and the average are the fallbacks when neither alternative is checked. The names are
    // close: rbMinP is the "Min" period, while rbMin is the minimum as aggregate.
    r.period = rbOra->isChecked() ? QStringLiteral("H") : rbMinP->isChecked() ? QStringLiteral("T")
                                                                              : QStringLiteral("D");
    r.aggregate = rbMax->isChecked() ? Aggregate::Max : rbMin->isChecked() ? Aggregate::Min : Aggregate::Avg;
    // Without a station this gives "00000", which is why refreshChart() tests stationId() before
    // building a request.
    r.station = stationNumber(stationId());
    r.from = fromDate();
    r.to = toDate();
    r.temperature = cbTemperatura->isChecked();
    r.humidity = cbUmidita->isChecked();
    r.wetness = cbFoglia->isChecked();
    r.rain = cbPioggia->isChecked();
    return r;
}

void CoverageStationPanel::refreshChart() {
    if (stationId() <= 0) {
        dbcTempUmidita->setVisible(false);
        return;
    }
    try {
        // The panel has a single chart, so the last argument is null.
        attivaChartMeteo(request(), dbcTempUmidita, nullptr);
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
}

// isHidden() looks only at the chart's own hidden flag. isVisible() would also be false whenever
// the panel around it is off screen, even with a chart ready to be seen.
bool CoverageStationPanel::chartShown() const { return !dbcTempUmidita->isHidden(); }

} // namespace orv::monitoring
