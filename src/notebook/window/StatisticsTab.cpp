/*
 * Draws the yearly cost of treatments as a bar chart and offers the choices that narrow it.
 * Building the tab only makes the widgets; onShow fills the choice lists, so it has to run before
 * a statistic can be asked for. From then on a click turns the choices into a StatFilter,
 * statistics() computes the rows, m_last keeps them and draw builds a new chart from them.
 * Database errors are told to the user where they are caught, and the tab stays usable.
 */
#include "notebook/window/StatisticsTab.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/editors/Periods.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {
// The cost chart's year list: six years back, two ahead.
constexpr int kChartYearsBack = 6;
// With today in 2025 the two limits give the years 2019 to 2027.
constexpr int kChartYearsAhead = 2;
} // namespace

// Makes the widgets and connects the two buttons but reads no data. Until onShow has run the year
// list is empty, so filter() gives year 0 and "Applica" does nothing.
StatisticsTab::StatisticsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsStatistiche"));
    auto* root = new QVBoxLayout(this);
    lbSottoTitolo = new QLabel(this);
    lbSottoTitolo->setObjectName(QStringLiteral("lbSottoTitolo"));
    lbSottoTitolo->setWordWrap(true);
    root->addWidget(lbSottoTitolo);
    dbcStatistiche = new QChartView(this);
    dbcStatistiche->setObjectName(QStringLiteral("dbcStatistiche"));
    dbcStatistiche->setRenderHint(QPainter::Antialiasing);
    // The chart stays hidden until draw has something to show; a search without rows hides it
    // again.
    dbcStatistiche->hide();
    root->addWidget(dbcStatistiche, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(60);
    auto* bottom = new QHBoxLayout(panel);
    root->addWidget(panel);
    auto combo = [bottom, panel](const char* caption, const char* name) {
        bottom->addWidget(new QLabel(QString::fromUtf8(caption), panel));
        auto* c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(120);
        bottom->addWidget(c);
        return c;
    };
    cbLuogoChart = combo("Luoghi", "cbLuogoChart");
    cbAnnoCHART = combo("Anno", "cbAnnoCHART");
    cbTipoColturaCHART = combo("Tipo Coltura", "cbTipoColturaCHART");
    cbAziendaCHART = combo("Azienda", "cbAziendaCHART");
    bottom->addWidget(new QLabel(QStringLiteral("Costi Totali o per HA"), panel));
    tsTotalioHaChart = new QCheckBox(QStringLiteral("Per Ettaro"), panel);
    tsTotalioHaChart->setObjectName(QStringLiteral("tsTotalioHaChart"));
    bottom->addWidget(tsTotalioHaChart);
    imgResetCHART = new QPushButton(QStringLiteral("Reset"), panel);
    imgResetCHART->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetCHART, QStringLiteral("116_"));
    imgAttiva = new QPushButton(QStringLiteral("Applica"), panel);
    imgAttiva->setToolTip(QStringLiteral("ATTIVA CHART"));
    hoverPicture(imgAttiva, QStringLiteral("118_"));
    for (QPushButton* b : {imgResetCHART, imgAttiva}) {
        // The tab sits in a dialog, where an auto-default button would be pressed by Enter typed
        // in another field.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch();
    connect(imgAttiva, &QPushButton::clicked, this, &StatisticsTab::imgAttivaClick);
    connect(imgResetCHART, &QPushButton::clicked, this, &StatisticsTab::imgResetCHARTClick);
}

// Reads the choice lists again at each call, which puts every choice back to its first entry and
// the year to the current one. The per-hectare box is left as it was.
void StatisticsTab::onShow() {
    auto fill = [](QComboBox* cb, ListSource src) {
        cb->clear();
        // The blank first entry carries id 0, meaning no choice. The reset button relies on it
        // being at index 0.
        cb->addItem(QString(), qint64(0));
        for (const QVariantList& r : src.rows())
            cb->addItem(r.value(1).toString().trimmed(), r.value(0).toLongLong());
    };
    // The three lists share one try: when reading one fails, those after it keep what they held.
    // The year list needs no database and is filled in any case.
    try {
        ListSource places(QStringLiteral("LUOGO"), QStringLiteral("L"));
        places.columns(QStringLiteral("L.ID"), QStringLiteral("L.NOME_BREVE"))
            .join(QStringLiteral("APPEZZAMENTO"), QStringLiteral("AP"), Where().eqColumn(QStringLiteral("AP.LUOGO"), QStringLiteral("L.ID")))
            .orderBy(QStringLiteral("L.NOME_BREVE"));
        fill(cbLuogoChart, places);
        ListSource crops(QStringLiteral("TIPO_COLTURA"));
        crops.columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
        fill(cbTipoColturaCHART, crops);
        ListSource companies(QStringLiteral("AZIENDA"));
        companies.columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE")).orderBy(QStringLiteral("NOME_BREVE"));
        fill(cbAziendaCHART, companies);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // Newest first, showing the current year.
    cbAnnoCHART->clear();
    addYearItems(cbAnnoCHART, yearList(Clock::today(), kChartYearsBack, kChartYearsAhead), Clock::today());
    SelectItemsFromCB(cbAnnoCHART, QString::number(Clock::today().year()));
}

// Takes a snapshot of the choices. A year text that is no number becomes 0, and so does the id of
// a list with nothing selected, the same as its blank entry.
StatFilter StatisticsTab::filter() const {
    StatFilter f;
    f.year = cbAnnoCHART->currentText().toInt();
    f.company = cbAziendaCHART->currentData().toLongLong();
    f.place = cbLuogoChart->currentData().toLongLong();
    f.crop = cbTipoColturaCHART->currentData().toLongLong();
    f.perHectare = tsTotalioHaChart->isChecked();
    return f;
}

void StatisticsTab::imgAttivaClick() {
    const StatFilter f = filter();
    // Without a usable year nothing is asked, and the chart on screen stays.
    if (f.year <= 0)
        return;
    try {
        // When statistics() throws, the assignment does not happen: m_last and the chart both keep
        // the previous result.
        m_last = statistics(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    if (m_last.rows.isEmpty()) {
        dbcStatistiche->hide();
        lbSottoTitolo->clear();
        showMessage(QStringLiteral("Nessun record Trovato"));
        return;
    }
    // The flag comes from the same snapshot as the figures, so the bars agree with the subtitle
    // even if the box is changed later.
    draw(m_last, f.perHectare);
}

// Puts the lists back to blank and the year to the current one, then applies at once. The
// per-hectare box is not touched, so the new chart keeps the mode in use.
void StatisticsTab::imgResetCHARTClick() {
    cbAziendaCHART->setCurrentIndex(0);
    cbLuogoChart->setCurrentIndex(0);
    cbTipoColturaCHART->setCurrentIndex(0);
    SelectItemsFromCB(cbAnnoCHART, QString::number(Clock::today().year()));
    imgAttivaClick();
}

// Builds a whole new chart each time and swaps it in at the end. Series index i means the same
// thing in statisticsSeries, statisticsValue and statisticsTip: 0 total, 1 products, 2
// fertilisers.
void StatisticsTab::draw(const Statistics& s, bool perHectare) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    chart->setTitle(QStringLiteral("RIEPILOGO COSTO TRATTAMENTI PER LUOGO"));
    auto* series = new QBarSeries;
    series->setBarWidth(0.6);
    const QStringList names = statisticsSeries(perHectare);
    QBarSet* sets[3];
    for (int i = 0; i < 3; ++i) {
        sets[i] = new QBarSet(names[i]);
        series->append(sets[i]);
        // The marks tip: the bar's label and value, for three seconds.
        connect(sets[i], &QBarSet::hovered, this, [this, rows = s.rows, i, perHectare](bool on, int index) {
            // The handler holds its own copy of the rows, because s refers to m_last, which the
            // next search replaces. The index is checked since it is used directly on that list.
            if (on && index >= 0 && index < rows.size())
                QToolTip::showText(QCursor::pos(), statisticsTip(rows[index], i, perHectare), dbcStatistiche, {}, 3000);
        });
    }
    QStringList labels;
    double top = 0;
    for (const StatRow& r : s.rows) {
        for (int i = 0; i < 3; ++i) {
            const double v = statisticsValue(r, i, perHectare).toDouble();
            *sets[i] << v;
            top = std::max(top, v);
        }
        labels << r.nomeLuogoColtura;
    }
    // The series must be in the chart before an axis can be attached to it, and each axis is added
    // to the chart before it is attached.
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(-45);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // A tenth of headroom above the tallest bar: a top of 200 gives an axis to 220. Without any
    // cost the axis runs from 0 to 1, so that its range is not empty.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    moneyAxis(y);   // euros with their cents
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignTop);
    QChart* old = dbcStatistiche->chart();
    dbcStatistiche->setChart(chart);
    // setChart hands the previous chart back to the caller, so it has to be deleted here. Its
    // series and bar sets go with it, and so do their hover connections.
    delete old;
    lbSottoTitolo->setText(s.subTitle);
    dbcStatistiche->show();
}

QWidget* makeStatisticsTab(QWidget* parent) { return new StatisticsTab(parent); }

} // namespace orv::notebook
