#pragma once
// Figures on charts shown as the rest of the program shows them: money with
// two decimals on its axis and over its bars, and every bar's value whole
// (never cut by its bar or by the plot's edge).
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractBarSeries;
class QChart;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace orv {

// A stored figure's place on a chart (a double): one past what the program
// computes with from its own digits, where it is, never at 0; a null is 0;
// nullopt for a text that is no figure.
std::optional<double> chartValue(const QVariant& stored);

// Empties a chart for its next bars: its series and axes removed and deleted
// (a removed axis would otherwise stay alive, owned by nobody). Every chart the
// program fills again goes through it.
void clearChart(QChart* chart);

// A value axis of counts from 0 to just over the highest, top: whole numbers,
// a tick at every unit up to ten units, past them a round step (1, 2 or 5
// times a power of ten) giving at most ten steps. A tick is a label and a
// grid line the chart lays out: a tick per unit of a count of thousands
// costs the chart seconds at every layout.
void countAxis(QValueAxis* axis, qint64 top);

// A value axis of euros: "28.366,00" (Italian separators: the chart must
// localise its numbers, as every chart of the program does).
void moneyAxis(QValueAxis* axis);

// Writes each bar's value over it as `text` gives it for the bar's index in
// its set and its value (ftos for money), in
// place of the series' own labels: level above the bar when it fits the
// bar's slot, upright otherwise, inside a bar tall enough to hold it or
// above it. The labels follow the plot when the chart is resized; the value
// axis should leave room above the highest bar (a sixth of its range).
void barValueLabels(QChart* chart, QAbstractBarSeries* series, const std::function<QString(int bar, double value)>& text);
// Money over the bars: two decimals.
void moneyBarLabels(QChart* chart, QAbstractBarSeries* series);

// The labels barValueLabels put on the chart, in set and bar order (tests).
QList<QGraphicsSimpleTextItem*> barValueLabelItems(const QChart* chart);

} // namespace orv
