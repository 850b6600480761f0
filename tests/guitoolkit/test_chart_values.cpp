// A chart filled again starts empty, and what it held is freed.
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPointer>
#include <QValueAxis>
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

} } // namespace
