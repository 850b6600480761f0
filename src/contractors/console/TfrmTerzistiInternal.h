/*
 * Turns the contents of the console's fields into values and values into what the user sees. The
 * combo helpers work in pairs: one fills a list and another reads month, year or id back from the
 * current item, so the text format of both sides must agree. cellText is the single place where a
 * field's name decides how its value is written, for grid and detail alike. chartView makes an
 * empty chart once, and showChart refills it at every call. The functions keep no state of their
 * own.
 */
#pragma once
// The contractors console's shared helpers (TfrmTerzisti): month and year
// combos, captions, read-only fields, cell text and the bar charts its tabs use.
#include "toolkit/Conversions.h"
#include "toolkit/charts/ChartValues.h"
#include "workforce/charts/WholeLabels.h"
#include "toolkit/grids/GridValues.h"
#include "base/Clock.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/editors/NamedWidgets.h"
#include "contractors/ConsoleControls.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTime>
#include <QValueAxis>

#include <algorithm>
#include <functional>

namespace orv::contractors::consoleview {

inline void monthsTwoDigits(QComboBox* cb) {
    for (int m = 1; m <= 12; ++m)
        cb->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
}
// The number comes first and takes two digits, which is what monthOf relies on.
inline void monthsWithName(QComboBox* cb) {
    for (int m = 1; m <= 12; ++m)
        cb->addItem(QStringLiteral("%1- ").arg(m, 2, 10, QLatin1Char('0')) + getMeseNome(m).toUpper());
}
// The year lists of the console's tabs, built around the current year.
inline void years(QComboBox* cb) { addYearItems(cb, contractorYears(Clock::today()), Clock::today()); }
// Selects the item of the text; none when missing.
inline void selectText(QComboBox* cb, const QString& text) { cb->setCurrentIndex(cb->findText(text)); }
// The first two characters serve both kinds of list: "03" and "03- MARZO" give 3. An empty combo
// gives 0, which callers take as no month.
inline int monthOf(const QComboBox* cb) { return cb->currentText().left(2).toInt(); }
inline int yearOf(const QComboBox* cb) { return cb->currentText().toInt(); }
// 0 when nothing is selected or the item carries no id.
inline qint64 idOf(const QComboBox* cb) { return cb->currentData().toLongLong(); }
// Empty for an item without an id, so the text of a general entry is not taken for a name.
inline QString textOf(const QComboBox* cb) { return idOf(cb) > 0 ? cb->currentText() : QString(); }

inline QLabel* caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

inline QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFrame(false);
    return e;
}

inline QString cellText(const QVariant& v, const QString& field) {
    if (v.isNull() || !v.isValid())
        return {};
    // Has to come before the test on "DATA", which would match this field too. 5 March 2024
    // becomes " 05.03 mar".
    if (field == QLatin1String("DATA_LAVORAZIONE"))
        return QLocale(QLocale::Italian).toString(v.toDate(), QStringLiteral(" dd.MM ddd"));
    if (field.startsWith(QLatin1String("DATA")))
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // "ORA" covers ORA_IN as well as ORA_OUT2. Other fields starting with "ORE" fall through to
    // the last line.
    if (field.startsWith(QLatin1String("ORA")) || field == QLatin1String("ORE_GIORNO_TOT"))
        return v.toTime().toString(QStringLiteral("hh:mm"));
    return gridvalues::yesNoShown(v.toString(), field);
}

// The bars of a chart with each figure whole over its bar: money with its
// cents unless `text` writes a bar's figure otherwise (whole hours).
inline void showChart(QChartView* view, const QStringList& labels, const QList<double>& values, const QString& title,
               bool valuesShown = true, std::function<QString(int bar, double value)> text = {}) {
    QChart* c = view->chart();
    // The chart is used again at every call, so the old series and axes must go first.
    clearChart(c);
    c->setTitle(title);
    auto* set = new QBarSet(QString());
    // Starting at 1 keeps the axis from having no height when all values are 0.
    double top = 1;
    for (double v : values) {
        *set << v;
        top = std::max(top, v);
    }
    set->setColor(QColor(0x3e, 0x5c, 0x2b));
    set->setLabelColor(Qt::black);
    auto* series = new QBarSeries;
    series->append(set);
    c->addSeries(series);
    if (valuesShown) {
        if (text)
            barValueLabels(c, series, text);
        else
            moneyBarLabels(c, series);
    }
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // A series can be attached only to an axis that its chart already holds; the same goes for the
    // other axis below.
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    workforce::showWholeCategoryLabels(c, x);
    auto* y = new QValueAxis;
    // A fifth more than the highest bar leaves room for the figure above it: 200 gives an axis up
    // to 240.
    y->setRange(0, top * 1.2);
    if (text)
        y->setLabelFormat(QStringLiteral("%.0f"));
    else
        moneyAxis(y);
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

inline QChartView* chartView(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->legend()->hide();
    auto* v = named(new QChartView(chart, parent), name);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

} // namespace orv::contractors::consoleview
