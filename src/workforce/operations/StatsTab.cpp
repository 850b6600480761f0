/*
 * Lets the user choose a company, a place and a grouping, and draws the resulting cost bars as a
 * Qt chart. refresh drives the work: filter collects the choices, StatsLogic returns the bars and
 * the surface, and either a new chart or an explanatory note ends up on view. The period is not
 * chosen here: setPeriod stores what it is handed, and the next refresh uses it. prepare fills the
 * combo boxes, so it has to run before there is a company or a place to choose.
 */
#include "StatsTab.h"

#include "base/Clock.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/grids/EmptyNote.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::workforce::ops {

StatsTab::StatsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taStatistiche"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    cbAziendaCHART = new QComboBox(this);
    cbAziendaCHART->setObjectName(QStringLiteral("cbAziendaCHART"));
    cbAziendaCHART->setMinimumWidth(140);
    cbLuogoCHART = new QComboBox(this);
    cbLuogoCHART->setObjectName(QStringLiteral("cbLuogoCHART"));
    cbLuogoCHART->setMinimumWidth(140);
    rbLavorazioniCHART = new QRadioButton(QStringLiteral("Lavorazioni"), this);
    rbLavorazioniCHART->setObjectName(QStringLiteral("rbLavorazioniCHART"));
    rbLavorazioniCHART->setChecked(true);
    rbLuoghiCHART = new QRadioButton(QStringLiteral("Luoghi"), this);
    rbLuoghiCHART->setObjectName(QStringLiteral("rbLuoghiCHART"));
    dtpDaDataCHART = new QDateEdit(this);
    dtpDaDataCHART->setObjectName(QStringLiteral("dtpDaDataCHART"));
    dtpADataCHART = new QDateEdit(this);
    dtpADataCHART->setObjectName(QStringLiteral("dtpADataCHART"));
    for (QDateEdit* d : {dtpDaDataCHART, dtpADataCHART}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setEnabled(false);   // the works tab's period rules
    }
    imgRefreshCHART = new QToolButton(this);
    imgRefreshCHART->setObjectName(QStringLiteral("imgRefreshCHART"));
    imgRefreshCHART->setText(QStringLiteral("Aggiorna"));
    imgRefreshCHART->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshCHART, QStringLiteral("118_"));
    imgResetCHART = new QToolButton(this);
    imgResetCHART->setObjectName(QStringLiteral("imgResetCHART"));
    imgResetCHART->setText(QStringLiteral("Reset"));
    imgResetCHART->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetCHART, QStringLiteral("116_"));
    lbStatus = new StatusLine(QStringLiteral("..."), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    bar->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    bar->addWidget(cbAziendaCHART);
    bar->addWidget(new QLabel(QStringLiteral("Luogo"), this));
    bar->addWidget(cbLuogoCHART);
    bar->addWidget(rbLavorazioniCHART);
    bar->addWidget(rbLuoghiCHART);
    bar->addWidget(new QLabel(QStringLiteral("Da Data"), this));
    bar->addWidget(dtpDaDataCHART);
    bar->addWidget(new QLabel(QStringLiteral("A Data"), this));
    bar->addWidget(dtpADataCHART);
    bar->addWidget(imgRefreshCHART);
    bar->addWidget(imgResetCHART);
    bar->addWidget(lbStatus, 1);
    lay->addLayout(bar);
    // The view starts with an empty chart and stays hidden until refresh has bars to draw. View
    // and note share the same stretch and are shown in turn, so whichever is visible fills the
    // page below the options.
    dbcST = new QChartView(new QChart, this);
    dbcST->setObjectName(QStringLiteral("dbcST"));
    dbcST->setRenderHint(QPainter::Antialiasing);
    dbcST->hide();
    lay->addWidget(dbcST, 1);
    // While no chart is drawn a note holds its place and says how to get
    // one: the option row stays at the top of the page.
    lbGraficoVuoto = makeEmptyNoteLabel(this, QStringLiteral("lbGraficoVuoto"),
                                        notReadYetNote(imgRefreshCHART, QStringLiteral("Grafico dei costi"),
                                                       QStringLiteral("scegliere il periodo nella pagina delle "
                                                                      "Lavorazioni, Azienda, Luogo e cosa visualizzare")));
    lay->addWidget(lbGraficoVuoto, 1);
    connect(imgRefreshCHART, &QToolButton::clicked, this, &StatsTab::refresh);
    connect(imgResetCHART, &QToolButton::clicked, this, &StatsTab::reset);
}

// Both lists are read in one try block: if the companies fail, the places are not read either and
// one message is shown.
void StatsTab::prepare() {
    const int y = Clock::today().year();
    dtpDaDataCHART->setDate(QDate(y, 1, 1));
    dtpADataCHART->setDate(QDate(y, 12, 31));
    try {
        fillIdCombo(cbAziendaCHART, ListSource(QStringLiteral("AZIENDA"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                        .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbLuogoCHART, ListSource(QStringLiteral("LUOGO"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// Storing the period neither queries nor redraws; a chart already on view keeps its old period
// until refresh runs.
void StatsTab::setPeriod(const QDate& from, const QDate& to) {
    m_from = from;
    m_to = to;
}

// The period comes from m_from and m_to, not from the date fields. A combo box without a valid id
// converts to 0, which means no restriction, and the name is then left empty so that id and name
// agree.
StatsFilter StatsTab::filter() const {
    StatsFilter f;
    f.from = m_from;
    f.to = m_to;
    f.company = cbAziendaCHART->currentData().toLongLong();
    f.companyName = f.company > 0 ? cbAziendaCHART->currentText() : QString();
    f.place = cbLuogoCHART->currentData().toLongLong();
    f.placeName = f.place > 0 ? cbLuogoCHART->currentText() : QString();
    return f;
}

void StatsTab::refresh() {
    const StatsFilter f = filter();
    // Read once, so that the query, the title and the layout of the series all follow the same
    // grouping.
    const bool byPlace = rbLuoghiCHART->isChecked();
    Decimal surface;
    // Qt keeps override cursors on a stack, so each way out of the queries must restore exactly
    // once. The error path does it before the message, which would otherwise appear under the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_bars = byPlace ? costsByPlace(f) : costsByWorkType(f);
        surface = totalSurface(f);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    QApplication::restoreOverrideCursor();
    // With no bars the previous chart is only hidden, not deleted; the next successful refresh
    // replaces it.
    if (m_bars.isEmpty()) {
        dbcST->hide();
        lbStatus->setText(QStringLiteral("Nessun record Trovato."));
        lbGraficoVuoto->setText(QStringLiteral("Nessun costo di lavorazione dal %1 al %2 con i filtri scelti.")
                                    .arg(f.from.toString(QStringLiteral("dd/MM/yyyy")), f.to.toString(QStringLiteral("dd/MM/yyyy"))));
        lbGraficoVuoto->show();
        return;
    }
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->setTitle(statsTitle(f, byPlace) + QStringLiteral("\n") + statsSubtitle(f, surface, totalCost(m_bars)));
    auto* series = new QBarSeries;
    QStringList categories;
    // Values and category names are appended in the same loop because Qt matches them by position:
    // the first value of each set belongs to the first category.
    if (byPlace) {
        auto* total = new QBarSet(QStringLiteral("Costo Totale"));
        auto* perHa = new QBarSet(QStringLiteral("Costo HA"));
        for (const CostBar& b : m_bars) {
            *total << b.cost.toDouble();
            *perHa << b.costPerHa.toDouble();
            // A place can have one bar per source, and Qt's category axis drops duplicate labels.
            // The leading number keeps them apart: places in positions 3 and 4 with the same name
            // become "3 name" and "4 name".
            categories << QStringLiteral("%1 %2").arg(b.prog).arg(b.name);
        }
        series->append(total);
        series->append(perHa);
    } else {
        auto* costs = new QBarSet(QStringLiteral("Costi"));
        for (const CostBar& b : m_bars) {
            *costs << b.cost.toDouble();
            categories << b.name;
        }
        series->append(costs);
    }
    // Qt needs the series and the axis to be in the chart before attachAxis can join them, so both
    // add calls come first.
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setLabelsAngle(-60);
    axisX->setTruncateLabels(false);   // the whole names of works and places
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    moneyAxis(axisY);   // euros with their cents
    // setChart hands ownership of the previous chart back to the caller, so it is deleted here;
    // without this each refresh would leak a chart with its series and axes.
    QChart* old = dbcST->chart();
    dbcST->setChart(chart);
    delete old;
    lbGraficoVuoto->hide();
    dbcST->show();
    lbStatus->setText(QStringLiteral("..."));
}

// The period callback is optional and runs first, because the closing refresh reads the stored
// period. Changing the combo boxes starts no query by itself, so one reset costs one refresh.
void StatsTab::reset() {
    if (resetPeriod)
        resetPeriod();
    cbAziendaCHART->setCurrentIndex(0);
    cbLuogoCHART->setCurrentIndex(0);
    refresh();
}

} // namespace orv::workforce::ops
