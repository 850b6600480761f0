// A chart filled again starts empty, and what it held is freed.
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QPointer>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(ClearChart, TakesOffAndFreesSeriesAndAxes) {
    QChart chart;
    for (int round = 0; round < 2; ++round) {
        auto* set = new QBarSet(QString());
        *set << 1 << 2;
        auto* series = new QBarSeries;
        series->append(set);
        chart.addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append({QStringLiteral("a"), QStringLiteral("b")});
        auto* y = new QValueAxis;
        chart.addAxis(x, Qt::AlignBottom);
        chart.addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        const QPointer<QObject> seriesLeft(series), xLeft(x), yLeft(y);

        clearChart(&chart);

        EXPECT_TRUE(chart.series().isEmpty());
        EXPECT_TRUE(chart.axes().isEmpty());
        // Nobody owns a removed axis: left alive it would never be freed.
        EXPECT_TRUE(seriesLeft.isNull());
        EXPECT_TRUE(xLeft.isNull());
        EXPECT_TRUE(yLeft.isNull());
    }
}

// A count's axis: whole steps past the highest bar, a tick a unit for small
// counts and never more than eleven ticks for large ones.
TEST(CountAxis, WholeRoundStepsPastTheHighestBar) {
    struct Case {
        qint64 top;
        double max;
        int ticks;
    };
    for (const Case& c : {Case{0, 1, 2}, Case{3, 4, 5}, Case{9, 10, 11}, Case{10, 12, 7}, Case{19, 20, 11},
                          Case{45, 50, 11}, Case{99, 100, 11}, Case{100, 120, 7}, Case{2470, 2500, 6},
                          Case{20000, 25000, 6}, Case{-3, 1, 2}}) {
        QValueAxis y;
        countAxis(&y, c.top);
        EXPECT_EQ(y.min(), 0) << c.top;
        EXPECT_EQ(y.max(), c.max) << c.top;
        EXPECT_EQ(y.tickCount(), c.ticks) << c.top;
        EXPECT_GT(y.max(), double(c.top)) << c.top;
        // Every tick on a whole number: the labels are whole.
        const double step = y.max() / (y.tickCount() - 1);
        EXPECT_EQ(step, std::floor(step)) << c.top;
        EXPECT_EQ(y.labelFormat(), QStringLiteral("%.0f"));
    }
}

// On a chart that localises its numbers, as every chart of the program does,
// the count's axis draws its labels (a "%d" format drew none).
TEST(CountAxis, ALocalisedChartDrawsItsLabels) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);
    auto* set = new QBarSet(QStringLiteral("A"));
    *set << 2470;
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* y = new QValueAxis;
    countAxis(y, 2470);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    QChartView view(chart);
    view.resize(320, 240);
    view.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QStringList labels;
    static const QRegularExpression figure(QStringLiteral("^[0-9][0-9.,]*$"));
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && item->isVisible())
            if (const QString t = text->toPlainText(); figure.match(t).hasMatch())
                labels << t;
    EXPECT_EQ(labels.size(), y->tickCount()) << labels.join(QLatin1Char(' ')).toStdString();
}

} } // namespace
