/*
 * Shows two bar charts side by side with a list of the first chart's names. The constructor lays
 * out the empty widgets; setBars fills them and can be called again, as it replaces both charts
 * and clears the list. Each chart is built anew by draw, which takes the bar heights from height.
 */
#include "notebook/window/Grafico.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QBarSet>

namespace orv::notebook {

namespace {

// A bar's height: a figure past what the program computes with stands where
// it is, never at 0.
double height(const QVariant& stored) {
    // A figure that could not be read as a decimal falls back to its machine value.
    const db::StoredFigure f = db::figure(stored);
    return f.isRead() ? f.read()->toDouble() : f.machine().toDouble();
}

// One bar per row, each in a colour of its own.
void draw(QChartView* view, const QString& title, const QList<ChartBar>& bars) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    chart->setTitle(title);
    chart->legend()->hide();
    auto* series = new QStackedBarSeries;
    QStringList labels;
    for (int i = 0; i < bars.size(); ++i) {
        auto* set = new QBarSet(bars[i].descrizione);
        // Each set holds a value for every category but is non-zero only at its own: with three
        // bars the second set is 0, v, 0. Stacking puts them in the same slot, so the zeros take
        // no width; side by side, each bar would shrink to a third.
        for (int j = 0; j < bars.size(); ++j)
            *set << (j == i ? height(bars[i].valore) : 0.0);
        // Steps of 47 degrees keep neighbours apart in hue: 0, 47, 94 and so on, with bar 8
        // wrapping from 376 to 16.
        set->setColor(QColor::fromHsv((i * 47) % 360, 180, 220));
        series->append(set);
        labels << bars[i].descrizione;
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(-60);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // The scale is fixed, so a bar of value 10 fills the height and both charts compare directly.
    y->setRange(0, 10);
    y->setLabelsVisible(false);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // setChart hands the previous chart back to the caller, so it is deleted here, and only after
    // the view has let go of it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

TfrmGrafico::TfrmGrafico(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmGrafico"));
    setWindowTitle(QStringLiteral("Grafico"));
    resize(1100, 600);
    auto* root = new QVBoxLayout(this);
    lbGRA = new QLabel(this);
    lbGRA->setObjectName(QStringLiteral("lbGRA"));
    QFont f = lbGRA->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbGRA->setFont(f);
    root->addWidget(lbGRA);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    dbcSI = new QChartView(this);
    dbcSI->setObjectName(QStringLiteral("dbcSI"));
    dbcNO = new QChartView(this);
    dbcNO->setObjectName(QStringLiteral("dbcNO"));
    dbcSI->setRenderHint(QPainter::Antialiasing);
    dbcNO->setRenderHint(QPainter::Antialiasing);
    reGRA = new QListWidget(this);
    reGRA->setObjectName(QStringLiteral("reGRA"));
    reGRA->setMaximumWidth(220);
    body->addWidget(dbcSI, 1);
    body->addWidget(dbcNO, 1);
    body->addWidget(reGRA);
    btChiudi = new QPushButton(QStringLiteral("CHIUDI"), this);
    // Keeps Enter from pressing the button while the focus is elsewhere in the dialog.
    btChiudi->setAutoDefault(false);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(btChiudi);
    root->addLayout(foot);
    connect(btChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmGrafico::setBars(const QList<ChartBar>& si, const QList<ChartBar>& no) {
    m_si = si;
    draw(dbcSI, QStringLiteral("PRESENTI"), si);
    draw(dbcNO, QStringLiteral("NON PRESENTI"), no);
    reGRA->clear();
    for (const ChartBar& b : si) {
        auto* item = new QListWidgetItem(b.descrizione, reGRA);
        // Only a value above zero counts as done: 10 gives green, 0 gives grey.
        const bool done = db::figure(b.valore).sign() > 0;
        item->setForeground(done ? QColor(0, 128, 0) : QColor(192, 192, 192));
    }
}

} // namespace orv::notebook
