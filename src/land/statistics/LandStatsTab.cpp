/*
 * Builds the tab's controls and draws the bars from the rows that LandStatsLogic holds. Control
 * runs one way: attivaChart() reads the data and calls showPage(), which sets the page and calls
 * buildSeries() to redraw. The arrows enter at showPage() and the series switches at
 * buildSeries(), so neither reads the database. The constructor reads nothing either, and the
 * chart view stays hidden until a refresh finds rows.
 */
#include "land/statistics/LandStatsTab.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <memory>

namespace orv::land {

namespace {
// Indexed by series like LandStatsLogic::seriesNames(); a change of order there must be made here
// too.
const QColor kSeriesColors[3] = {QColor(0x3E, 0x8E, 0x41), QColor(0xD9, 0xA4, 0x41), QColor(0x4A, 0x7F, 0xB5)};
}

// The filter is kept as a function and called at each refresh, so what counts is the panel's state
// at that moment.
LandStatsTab::LandStatsTab(std::function<LandStatsFilter()> filter, QWidget* parent)
    : QWidget(parent), m_filter(std::move(filter)) {
    setObjectName(QStringLiteral("tsStatistiche"));
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    imgAttivaChart = new QPushButton(QStringLiteral("Aggiorna"), this);
    imgAttivaChart->setObjectName(QStringLiteral("imgAttivaChart"));
    imgAttivaChart->setToolTip(QStringLiteral("REFRESH CHART"));
    hoverPicture(imgAttivaChart, QStringLiteral("118_"));
    top->addWidget(imgAttivaChart);
    cbMqVitatiChart = new QCheckBox(QStringLiteral("Mq Coltivati"), this);
    cbMqVitatiChart->setObjectName(QStringLiteral("cbMqVitatiChart"));
    cbMqLiberiChart = new QCheckBox(QStringLiteral("Mq Liberi"), this);
    cbMqLiberiChart->setObjectName(QStringLiteral("cbMqLiberiChart"));
    cbNCeppiChart = new QCheckBox(QStringLiteral("Numero Ceppi"), this);
    cbNCeppiChart->setObjectName(QStringLiteral("cbNCeppiChart"));
    // The position in this array is the series index handed to the logic.
    QCheckBox* boxes[3] = {cbMqVitatiChart, cbMqLiberiChart, cbNCeppiChart};
    for (int i = 0; i < 3; ++i) {
        // Checked before the signal is connected: a toggle at this point would call buildSeries()
        // while m_chart is still null.
        boxes[i]->setChecked(m_logic.seriesVisible(i));
        top->addWidget(boxes[i]);
        connect(boxes[i], &QCheckBox::toggled, this, [this, i](bool on) {
            m_logic.setSeriesVisible(i, on);
            buildSeries();
        });
    }
    top->addStretch(1);
    lbStatusPresenze = new QLabel(QStringLiteral("..."), this);
    lbStatusPresenze->setObjectName(QStringLiteral("lbStatusPresenze"));
    lbStatusPresenze->setWordWrap(true);
    top->addWidget(lbStatusPresenze, 2);
    lay->addLayout(top);

    lbSubtitle = new QLabel(this);
    lbSubtitle->setObjectName(QStringLiteral("lbSubtitleStatistiche"));
    lbSubtitle->setWordWrap(true);
    lbSubtitle->setAlignment(Qt::AlignCenter);
    lay->addWidget(lbSubtitle);

    // The chart view below takes ownership of the chart, so m_chart is valid only as long as that
    // view.
    m_chart = new QChart;

    m_chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    m_chart->setTitle(LandStatsLogic::title());
    QFont tf = m_chart->titleFont();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 3);
    m_chart->setTitleFont(tf);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    dbcStatistiche = new QChartView(m_chart, this);
    dbcStatistiche->setObjectName(QStringLiteral("dbcStatistiche"));
    dbcStatistiche->setRenderHint(QPainter::Antialiasing);
    dbcStatistiche->setMinimumHeight(280);
    lay->addWidget(dbcStatistiche, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btPrev = new QToolButton(this);
    btPrev->setObjectName(QStringLiteral("btPaginaPrec"));
    btPrev->setArrowType(Qt::LeftArrow);
    btNext = new QToolButton(this);
    btNext->setObjectName(QStringLiteral("btPaginaSucc"));
    btNext->setArrowType(Qt::RightArrow);
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPaginaChart"));
    // Room for the page indicator before it is filled: the arrows never squeeze it.
    lbPage->setAlignment(Qt::AlignCenter);
    lbPage->setMinimumWidth(lbPage->fontMetrics().horizontalAdvance(QStringLiteral("Pagina 999 di 999")) + 8);
    bottom->addWidget(btPrev);
    bottom->addWidget(lbPage);
    bottom->addWidget(btNext);
    lay->addLayout(bottom);
    // The arrows pass the neighbouring page without a check of their own, since setPage() clamps
    // it.
    connect(btPrev, &QToolButton::clicked, this, [this] { showPage(m_logic.page() - 1); });
    connect(btNext, &QToolButton::clicked, this, [this] { showPage(m_logic.page() + 1); });
    connect(imgAttivaChart, &QPushButton::clicked, this, &LandStatsTab::attivaChart);
    dbcStatistiche->hide();
}

// Without a filter function the default filter applies, which reads all plots of the account. The
// refresh must come first, because the labels below show its outcome.
void LandStatsTab::attivaChart() {
    m_logic.refresh(m_filter ? m_filter() : LandStatsFilter{});
    lbSubtitle->setText(m_logic.subtitleText());
    lbStatusPresenze->setText(m_logic.status());
    // The empty style sheet takes away the red of an earlier failure.
    lbStatusPresenze->setStyleSheet(m_logic.failed() ? QStringLiteral("color: #FF5050; font-weight: 700;")
                                                     : QString());
    dbcStatistiche->setVisible(m_logic.hasRows());
    // Needed without rows as well: it empties the page text, disables both arrows and removes the
    // old bars.
    showPage(0);
}

// The argument may be out of range, so after setPage() the code asks the logic for the page and no
// longer uses the argument. With no pages, 0 > 0 and 1 < 0 are both false and both arrows go off.
void LandStatsTab::showPage(int page) {
    m_logic.setPage(page);
    lbPage->setText(m_logic.pageText());
    btPrev->setEnabled(m_logic.page() > 0);
    btNext->setEnabled(m_logic.page() + 1 < m_logic.pageCount());
    buildSeries();
}

// Redraws the current page from nothing. Clearing comes before the early returns, so an empty page
// or no chosen series leaves an empty chart and not the previous bars.
void LandStatsTab::buildSeries() {
    clearChart(m_chart);
    const QList<StatRow> rows = m_logic.pageRows();
    if (rows.isEmpty())
        return;
    // The chart owns the series once it shows it; one with no set shown goes.
    auto owned = std::make_unique<QBarSeries>();
    // Keeps the series reachable after release() has emptied the unique_ptr.
    QBarSeries* series = owned.get();
    int shown = 0;
    QStringList names = LandStatsLogic::seriesNames();
    double top = 0;
    for (int s = 0; s < 3; ++s) {
        if (!m_logic.seriesVisible(s))
            continue;
        auto* set = new QBarSet(names[s]);
        set->setColor(kSeriesColors[s]);
        // Bars follow the order of the rows. The hover index and the axis labels depend on that
        // same order.
        for (const StatRow& r : rows) {
            const double v = LandStatsLogic::seriesValue(r, s).toDouble();
            *set << v;
            top = std::max(top, v);
        }
        // The lambda holds its own copy of the rows, because the local list is gone by the time
        // the mouse reaches a bar. The index is relative to the page.
        connect(set, &QBarSet::hovered, this, [this, rows, s](bool status, int index) {
            if (status && index >= 0 && index < rows.size())
                QToolTip::showText(QCursor::pos(), LandStatsLogic::valueTip(rows[index], s), dbcStatistiche, {},
                                   3000);
            else
                QToolTip::hideText();
        });
        // From here the series owns the set.
        series->append(set);
        ++shown;
    }
    if (shown == 0)
        return;
    // Each series a quarter of a place's room.
    series->setBarWidth(0.25 * shown);
    // The series and each axis must be in the chart before attachAxis() can join them.
    m_chart->addSeries(owned.release());
    auto* x = new QBarCategoryAxis;
    // A repeated name gets its row number: a second "Colle" at position 5 becomes "Colle (5)". If
    // the axis dropped a duplicate, the later labels would move under the wrong bars.
    QStringList labels;
    for (const StatRow& r : rows)   // the axis needs each label once
        labels << (labels.contains(r.nomeBreve) ? r.nomeBreve + QStringLiteral(" (%1)").arg(r.prog) : r.nomeBreve);
    x->append(labels);
    m_chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves 5 percent above the highest bar, so 2000 gives 0 to 2100. When the highest value is 0
    // the range is 0 to 1, as it must not be empty.
    y->setRange(0, top > 0 ? top * 1.05 : 1);
    // Rounds the range just set, so it has to follow setRange().
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

} // namespace orv::land
