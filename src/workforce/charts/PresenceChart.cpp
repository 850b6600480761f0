/*
 * Draws the presence bars under two radio buttons and two range buttons. A click on any of them
 * ends in the same redraw, which reads the kind and the dates from the widgets at that moment, so
 * a button's callback has to run before it. The bars come from the source set by the owner or else
 * from the database, and the chart is emptied and rebuilt whenever there are some. A failed read
 * leaves the former bars and chart standing; an empty one hides the chart.
 */
#include "PresenceChart.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"

#include "WholeLabels.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace orv::workforce {

PresenceChart::PresenceChart(QWidget* parent, QDateEdit* dtpDaDataPR, QDateEdit* dtpADataPR,
                             std::function<void()> refilter, std::function<void()> today)
    : QWidget(parent), m_from(dtpDaDataPR), m_to(dtpADataPR) {
    setObjectName(QStringLiteral("frPresenze"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    rbPresenza = new QRadioButton(QStringLiteral("Presenze"), this);
    rbPresenza->setObjectName(QStringLiteral("rbPresenza"));
    rbPresenzeLuoghi = new QRadioButton(QStringLiteral("Presenze nei LUOGHI"), this);
    rbPresenzeLuoghi->setObjectName(QStringLiteral("rbPresenzeLuoghi"));
    group->addButton(rbPresenza);
    group->addButton(rbPresenzeLuoghi);
    rbPresenza->setChecked(true);
    btPresenzeDaA = new QPushButton(QStringLiteral("Presenze da Data a Data"), this);
    btPresenzeOggi = new QPushButton(QStringLiteral("Presenze di Oggi"), this);
    row->addWidget(rbPresenza);
    row->addWidget(rbPresenzeLuoghi);
    row->addWidget(btPresenzeDaA);
    row->addWidget(btPresenzeOggi);
    row->addStretch();
    lay->addLayout(row);
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("PRESENZE"));
    dbcPresenze = new QChartView(chart, this);
    dbcPresenze->setObjectName(QStringLiteral("dbcPresenze"));
    dbcPresenze->setMinimumHeight(180);
    lay->addWidget(dbcPresenze, 1);
    lbStatusPresenze = new StatusLine(this);
    lbStatusPresenze->setObjectName(QStringLiteral("lbStatusPresenze"));
    lay->addWidget(lbStatusPresenze);

    // The clicked signal answers the user and not setChecked, so checking rbPresenza above draws
    // nothing; the first chart needs a click or a call to updateChartTimbri.
    connect(rbPresenza, &QRadioButton::clicked, this, &PresenceChart::updateChartTimbri);
    connect(rbPresenzeLuoghi, &QRadioButton::clicked, this, &PresenceChart::updateChartTimbri);
    connect(btPresenzeDaA, &QPushButton::clicked, this, [this, refilter] {
        // Either callback may be empty, and calling an empty std::function would throw.
        if (refilter)
            refilter();
        updateChartTimbri();
    });
    connect(btPresenzeOggi, &QPushButton::clicked, this, [this, today] {
        if (today)
            today();
        updateChartTimbri();
    });
}

void PresenceChart::updateChartTimbri() {
    const PresenceBy by = rbPresenzeLuoghi->isChecked() ? PresenceBy::Places : PresenceBy::Operators;
    const QDate from = m_from->date(), to = m_to->date();
    try {
        m_bars = m_source ? m_source(by, from, to) : presenceBars(by, from, to, Clock::today());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    if (m_bars.isEmpty()) {
        dbcPresenze->setVisible(false);
        lbStatusPresenze->setText(QStringLiteral("Nessun record Trovato."));
        return;
    }
    dbcPresenze->setVisible(true);
    lbStatusPresenze->setText(QStringLiteral("..."));
    QChart* c = dbcPresenze->chart();
    clearChart(c);
    // One set per bar, each in its own colour, on one category each.
    // Thin bars: a tenth of a category each.
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.1);
    QStringList labels;
    // Starts at 1, so that a chart with no presence still gets an axis from 0 to 2.
    int top = 1;
    const int n = m_bars.size();
    for (int i = 0; i < n; ++i) {
        labels << m_bars[i].label;
        auto* set = new QBarSet(m_bars[i].label);
        // Each set spans the n categories and can be non-zero only in its own: with three bars the
        // second set reads 0, v, 0. Stacked, the zeros take no room, so each bar stands centred on
        // its name.
        for (int j = 0; j < n; ++j)
            *set << (j == i && m_bars[i].value ? *m_bars[i].value : 0);
        // Steps of 47 degrees keep neighbours apart in hue: 0, 47, 94, and after 329 comes 376 %
        // 360 = 16.
        set->setColor(QColor::fromHsv((i * 47) % 360, 200, 220));
        set->setLabelColor(Qt::black);
        series->append(set);
        top = std::max(top, m_bars[i].value.value_or(0));
    }
    series->setLabelsVisible(presenceShowsValues(by, from, to));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // The chart takes ownership of the series and axes added to it; a series can be attached to an
    // axis only once both belong to the chart.
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    showWholeCategoryLabels(c, x);
    auto* y = new QValueAxis;
    // One unit of air above the tallest bar. A top of 12 gives 0 to 13 with ticks at 0, 5 and 10;
    // up to a top of 10 there is a tick per unit.
    y->setRange(0, top + 1);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(top > 10 ? 5 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

} // namespace orv::workforce
