// The chart tab ("Analizza") of the field-report browser window TfrmSegnalazioniAPP.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"
#include "toolkit/editors/Periods.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// Builds the whole tab once and wires it up, but draws nothing itself. The buttons follow one
// pattern: widgets are copied into m_logic.chart, m_logic works out the bars, and drawChart paints
// what m_logic then holds. The place and report-type combos leave here empty, without even the
// blank row that choose falls back to.
QWidget* TfrmSegnalazioniAPP::buildChart() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* area = new QWidget(page);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    lbChartTitle = new QLabel(area);
    // Plain text keeps a name holding characters such as < or & from being read as rich text,
    // which QLabel would otherwise detect by itself.
    lbChartTitle->setTextFormat(Qt::PlainText);
    lbChartTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt"));
    lbChartSubtitle = new QLabel(area);
    lbChartSubtitle->setTextFormat(Qt::PlainText);
    areaLayout->addWidget(lbChartTitle);
    areaLayout->addWidget(lbChartSubtitle);
    dbcStatistiche = new QChartView(area);
    dbcStatistiche->setObjectName(QStringLiteral("dbcStatistiche"));
    dbcStatistiche->setRenderHint(QPainter::Antialiasing);
    // Hidden until drawChart finds m_logic.chartVisible set, so an empty chart frame does not show
    // before the first result.
    dbcStatistiche->hide();
    areaLayout->addWidget(dbcStatistiche);
    v->addWidget(area, 1);
    auto* pager = new QHBoxLayout;
    auto* prev = new QPushButton(QStringLiteral("<"), page);
    auto* next = new QPushButton(QStringLiteral(">"), page);
    lbChartPage = new QLabel(page);
    pager->addStretch();
    pager->addWidget(prev);
    pager->addWidget(lbChartPage);
    pager->addWidget(next);
    v->addLayout(pager);
    connect(prev, &QPushButton::clicked, this, [this] {
        if (chartPage > 0) {
            --chartPage;
            drawChart();
        }
    });
    connect(next, &QPushButton::clicked, this, [this] {
        // The next page exists if at least one bar lies beyond the current one. With 10 bars a
        // page and 20 bars, page index 0 gives 10 < 20 and moves on, while index 1 gives 20 < 20
        // and stays.
        if ((chartPage + 1) * kBarsPerPage < m_logic.chartBars.size()) {
            ++chartPage;
            drawChart();
        }
    });

    auto* g = new QGroupBox(page);
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* b = new QHBoxLayout(g);
    dtpDaDataChart = datePicker(g, "dtpDaDataChart");
    dtpADataChart = datePicker(g, "dtpADataChart");
    cbLuogoChart = combo(g, "cbLuogoChart");
    cbSegnalazioneChart = combo(g, "cbSegnalazioneChart");
    cbMeseChart = combo(g, "cbMeseChart");
    cbMeseChart->setMinimumWidth(50);
    // Two-digit texts "01" to "12"; the reset button looks the month up by text in this same
    // format, so both must change together.
    for (int m = 1; m <= 12; ++m)
        cbMeseChart->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbAnnoChart = combo(g, "cbAnnoChart");
    cbAnnoChart->setMinimumWidth(60);
    addYearItems(cbAnnoChart, SegnalazioniLogic::yearItems(Clock::today()), Clock::today());
    b->addWidget(labelled(g, QStringLiteral("Da Data"), dtpDaDataChart));
    b->addWidget(labelled(g, QStringLiteral("a Data"), dtpADataChart));
    b->addWidget(labelled(g, S("Località"), cbLuogoChart));
    b->addWidget(labelled(g, QStringLiteral("Segnalazione"), cbSegnalazioneChart));
    b->addWidget(labelled(g, QStringLiteral("Mese"), cbMeseChart));
    b->addWidget(labelled(g, QStringLiteral("Anno"), cbAnnoChart));
    auto* rg = new QVBoxLayout;
    rbNONRisolteChart = new QRadioButton(QStringLiteral("NON Risolte"), g);
    rbRisolteChart = new QRadioButton(QStringLiteral("Risolte"), g);
    rbTutteChart = new QRadioButton(QStringLiteral("Tutte"), g);
    // The three radios share the parent g, and Qt makes sibling radios exclude each other, so
    // checking one clears the others without a button group.
    rbNONRisolteChart->setChecked(true);
    rg->addWidget(rbNONRisolteChart);
    rg->addWidget(rbRisolteChart);
    rg->addWidget(rbTutteChart);
    b->addLayout(rg);
    cbNeiLuoghiChart = new QCheckBox(QStringLiteral("Mostra nei Luoghi"), g);
    cbNeiLuoghiChart->setToolTip(S("Attivabile solo se il Tipo Segnalazione è Selezionato"));
    b->addWidget(cbNeiLuoghiChart);
    imgResetChart = imageButton(g, "imgResetChart", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetChart, QStringLiteral("116_"));
    imgRefreshChart = imageButton(g, "imgRefreshChart", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshChart, QStringLiteral("118_"));
    b->addWidget(imgResetChart);
    b->addWidget(imgRefreshChart);
    lbStatus = new StatusLine(QStringLiteral("..."), g);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    b->addWidget(lbStatus);
    v->addWidget(g);

    // Turns month and year into a date range and shows it in the two pickers. It does not redraw:
    // the chart changes when the refresh button reads the pickers back.
    auto period = [this] {
        bool ok = false;
        // Takes the text before the first '-', so "03" and a longer item like "03 - x" both give
        // 3. An empty combo gives no number and the range is left as it was.
        const int month = cbMeseChart->currentText().section(QLatin1Char('-'), 0, 0).toInt(&ok);
        const int year = cbAnnoChart->currentText().toInt();
        if (!ok || year <= 0)
            return;
        m_logic.setChartMonth(month, year);
        dtpDaDataChart->setDate(m_logic.chart.from);
        dtpADataChart->setDate(m_logic.chart.to);
    };
    // The activated signal comes from the user's choice and not from code, so the reset below can
    // select month and year without running period.
    connect(cbMeseChart, &QComboBox::activated, this, period);
    connect(cbAnnoChart, &QComboBox::activated, this, period);
    connect(imgRefreshChart, &QPushButton::clicked, this, [this] {
        // The order matters: the filter must be in m_logic before attivaChart uses it, and the
        // page goes back to 0 because the old page number belongs to the previous set of bars.
        readChartFilter();
        m_logic.attivaChart(Clock::today());
        chartPage = 0;
        drawChart();
    });
    connect(imgResetChart, &QPushButton::clicked, this, [this] {
        const QDate today = Clock::today();
        choose(cbLuogoChart, std::nullopt);
        choose(cbSegnalazioneChart, std::nullopt);
        rbNONRisolteChart->setChecked(true);
        SelectItemsFromCB(cbMeseChart, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        SelectItemsFromCB(cbAnnoChart, QString::number(today.year()));
        // The pickers still hold the old dates at this point, so readChartFilter copies those too.
        // They are set from m_logic.chart after resetChart has run; setting them earlier would
        // show the old period.
        readChartFilter();
        m_logic.resetChart(today);
        dtpDaDataChart->setDate(m_logic.chart.from);
        dtpADataChart->setDate(m_logic.chart.to);
        chartPage = 0;
        drawChart();
    });
    return page;
}

// Writes straight into m_logic.chart through the reference. Place and type are stored twice, as
// the id (nullopt for the blank row) and as the text the user sees.
void TfrmSegnalazioniAPP::readChartFilter() {
    ChartFilter& f = m_logic.chart;
    f.from = dtpDaDataChart->date();
    f.to = dtpADataChart->date();
    f.place = chosen(cbLuogoChart);
    f.placeText = cbLuogoChart->currentText();
    f.type = chosen(cbSegnalazioneChart);
    f.typeText = cbSegnalazioneChart->currentText();
    f.state = stateOf(rbRisolteChart, rbTutteChart);
    f.byPlace = cbNeiLuoghiChart->isChecked();
}

// Paints the bars m_logic already holds and runs no new search, so the page buttons can call it
// freely. Each call builds a new QChart instead of altering the old one.
void TfrmSegnalazioniAPP::drawChart() {
    lbStatus->setText(m_logic.lbStatus);
    lbChartTitle->setVisible(m_logic.chartVisible);
    lbChartSubtitle->setVisible(m_logic.chartVisible);
    if (!m_logic.chartVisible) {
        dbcStatistiche->hide();
        lbChartPage->clear();
        return;
    }
    const QList<ChartBar>& bars = m_logic.chartBars;
    // Division rounded up: with 10 bars a page, 25 bars give 34 / 10 = 3 pages, 20 give 29 / 10 =
    // 2, and none gives 9 / 10 = 0.
    const int pages = (int(bars.size()) + kBarsPerPage - 1) / kBarsPerPage;
    // Brings the page back into range if there are fewer bars than before. The inner max keeps the
    // upper bound at 0 when there are no pages, since clamp needs low <= high.
    chartPage = std::clamp(chartPage, 0, std::max(0, pages - 1));
    const int first = chartPage * kBarsPerPage;
    const int last = std::min<int>(first + kBarsPerPage, bars.size());

    auto* chart = new QChart;

    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    lbChartTitle->setText(SegnalazioniLogic::chartTitle());
    lbChartSubtitle->setText(m_logic.chartSubtitle);
    chart->legend()->hide();
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.6);
    QStringList categories;
    double top = 0;
    static const QList<QColor> palette = {QColor(0x3E, 0x5C, 0x2B), QColor(0xC0, 0x39, 0x2B), QColor(0x29, 0x80, 0xB9),
                                          QColor(0xD3, 0x8B, 0x11), QColor(0x8E, 0x44, 0xAD), QColor(0x16, 0xA0, 0x85),
                                          QColor(0x7F, 0x8C, 0x8D)};
    // One set per bar, with zeros in the other categories, so that each bar can have its own
    // colour. Bars of 5, 2 and 7 become the sets 5 0 0, 0 2 0 and 0 0 7. Stacking places them at
    // full width, where a grouped series would reserve a thin slot for each set.
    for (int i = first; i < last; ++i) {
        const ChartBar& bar = bars[i];
        categories << bar.name;
        auto* set = new QBarSet(bar.name);
        for (int j = first; j < last; ++j)
            *set << (j == i ? bar.count.toDouble() : 0.0);
        // Uses the index in the full list, not in the page, so a bar keeps its colour wherever
        // paging puts it. The seven colours repeat: index 7 takes the first again.
        set->setColor(palette[i % palette.size()]);
        series->append(set);
        top = std::max(top, bar.count.toDouble());
    }
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The series and each axis must belong to the chart before attachAxis, or Qt refuses to link
    // them.
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setLabelsAngle(-30);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    // Leaves 15% above the tallest bar of this page for its label: a top of 20 gives 23, which
    // applyNiceNumbers may then widen. The minimum of 1 avoids a zero-height axis when the counts
    // are all 0.
    axisY->setRange(0, std::max(1.0, top * 1.15));
    axisY->setLabelFormat(QStringLiteral("%.0f"));   // "%d" shows nothing on a chart that localises its numbers
    axisY->applyNiceNumbers();
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // The view takes ownership of the new chart and hands the previous one back to the caller, so
    // it is deleted here or it would leak at each redraw. Deleting it after the swap keeps the
    // view from pointing at a dead chart.
    QChart* old = dbcStatistiche->chart();
    dbcStatistiche->setChart(chart);
    delete old;
    dbcStatistiche->show();
    lbChartPage->setText(QStringLiteral("Pagina %1 di %2").arg(chartPage + 1).arg(std::max(1, pages)));
}

} // namespace orv::monitoring
