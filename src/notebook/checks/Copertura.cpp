/*
 * Turns groups of treatments into dated bars and shows them as a Gantt chart in a tab.
 * refreshGantt() takes the range and place from fromDate(), toDate() and place(), gets the bars
 * from coverageBars() and hands them to the chart; m_bars keeps them for the hover hint. When the
 * program supplies a station panel, those three getters read from it and the tab's own bar of
 * controls is hidden. onShow() fills the place list and gives the dates their first values, so it
 * belongs before the first refresh.
 */
#include "notebook/checks/Copertura.h"
#include "notebook/window/GanttChart.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/StationChartPanel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OwnGround.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace orv::notebook {

// --- logic ------------------------------------------------------------------

QList<CoverageBar> barsOfGroups(const QList<coverreads::Group>& groups, const QDate& from, const QDate& to) {
    QList<CoverageBar> out;
    for (const coverreads::Group& g : groups) {
        CoverageBar b;
        b.start = g.day;
        // The coverage days are added to the treatment day: 1 June with 10 days ends on 11 June.
        b.end = g.day.addDays(g.days);
        // Kept when the bar overlaps the range: it starts before its end and
        // ends after its start.
        if (b.start > to || b.end < from)
            continue;
        // Place "Vigna Nord" and pest "Peronospora" give "Vigna No - Peron.", so different places
        // or pests can share a label.
        b.label = g.place.left(8) + QStringLiteral(" - ") + g.pest.left(5) + QStringLiteral(".");
        // The cut to 260 characters falls on the end, so a long list of products loses the pest
        // and the place first.
        b.products = (g.products + QStringLiteral(" - ") + g.place.left(10) + QStringLiteral(" - ") + g.pest.left(11))
                         .left(260);
        out << b;
    }
    // Bars of one label stand together by start date; the stable sort keeps the group order where
    // both are equal.
    std::stable_sort(out.begin(), out.end(), [](const CoverageBar& a, const CoverageBar& b) {
        return a.label != b.label ? a.label < b.label : a.start < b.start;
    });
    // Numbered after filtering and sorting, so that the numbers run from 1 without gaps in the
    // order shown.
    for (int i = 0; i < out.size(); ++i)
        out[i].prog = i + 1;
    return out;
}

QList<CoverageBar> coverageBars(const QDate& from, const QDate& to, std::optional<qint64> place) {
    // Coverage is below 150 days: a treatment older than that cannot reach the range.
    return barsOfGroups(coverreads::groups(from.addDays(-150), to, place), from, to);
}

std::pair<QDate, QDate> rangeFromLatest(const QDate& latest, const QDate& today) {
    // A null date, as when there are no treatments, falls back to today. A latest treatment on 20
    // May gives 15 May to 30 May.
    const QDate d = latest.isValid() ? latest : today;
    return {d.addDays(-5), d.addDays(10)};
}

// --- the tab ----------------------------------------------------------------

CoperturaTab::CoperturaTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsAnalisiCopertura"));
    auto* lay = new QVBoxLayout(this);
    dbcAvversita = new GanttChart(this);
    dbcAvversita->setObjectName(QStringLiteral("dbcAvversita"));
    dbcAvversita->setRubberBand(QChartView::HorizontalRubberBand);   // horizontal zoom
    dbcAvversita->chart()->setTitle(QStringLiteral("Avversità"));
    dbcAvversita->hide();
    lay->addWidget(dbcAvversita, 3);
    // The hint is a child of the chart, so its position is in the chart's own coordinates.
    Panel_Hint = new QLabel(dbcAvversita);
    Panel_Hint->setObjectName(QStringLiteral("Panel_Hint"));
    setOwnGround(Panel_Hint, QColor(0xFF, 0xFF, 0xE1), QStringLiteral("border: 1px solid #808080; padding: 2px;"));
    Panel_Hint->hide();

    if (const FormFactory f = AreaRegistry::current().form(QString::fromLatin1(openers::kStationChartForm))) {
        if (QDialog* d = f(this)) {
            // The factory yields a plain QDialog; one that is not a StationChartPanel is of no use
            // here and is deleted at once, leaving the tab on its own controls.
            stationPanel = qobject_cast<StationChartPanel*>(d);
            if (!stationPanel) {
                delete d;
            } else {
                // A dialog is a window of its own by default; these flags make it an ordinary
                // child that the layout can hold.
                stationPanel->setWindowFlags(Qt::Widget);
                lay->addWidget(stationPanel, 0);
                // The panel has redrawn its own chart, or reset its choices.
                connect(stationPanel, &StationChartPanel::refreshRequested, this, [this] { refreshGantt(); });
                connect(stationPanel, &StationChartPanel::resetRequested, this, [this] { reset(); });
            }
        }
    }

    auto* bottom = new QWidget(this);
    pnlChartAvv = bottom;
    bottom->setObjectName(QStringLiteral("pnlChartAvv"));
    auto* bl = new QHBoxLayout(bottom);
    bl->addWidget(new QLabel(QStringLiteral("Località"), bottom));
    cbLuoghiChart = new QComboBox(bottom);
    cbLuoghiChart->setObjectName(QStringLiteral("cbLuoghiChart"));
    cbLuoghiChart->setMinimumWidth(160);
    bl->addWidget(cbLuoghiChart);
    bl->addWidget(new QLabel(QStringLiteral("Da Data"), bottom));
    dtpDaDataChart = new QDateEdit(bottom);
    bl->addWidget(dtpDaDataChart);
    bl->addWidget(new QLabel(QStringLiteral("A Data"), bottom));
    dtpADataChart = new QDateEdit(bottom);
    bl->addWidget(dtpADataChart);
    for (QDateEdit* d : {dtpDaDataChart, dtpADataChart}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    imgResetAC = new QPushButton(QStringLiteral("Reset"), bottom);
    imgResetAC->setObjectName(QStringLiteral("imgResetAC"));
    imgResetAC->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetAC, QStringLiteral("116_"));
    imgRefreshCop = new QPushButton(QStringLiteral("Aggiorna"), bottom);
    imgRefreshCop->setObjectName(QStringLiteral("imgRefreshCop"));
    imgRefreshCop->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshCop, QStringLiteral("118_"));
    bl->addWidget(imgResetAC);
    bl->addWidget(imgRefreshCop);
    bl->addStretch(1);
    lay->addWidget(bottom);
    // The controls exist even when hidden, because setDates(), onShow() and reset() write to them
    // in both cases.
    bottom->setVisible(!stationPanel);

    // activated comes from a choice by the user, so filling the list in onShow() starts no
    // refresh.
    connect(cbLuoghiChart, qOverload<int>(&QComboBox::activated), this, [this] { refresh(); });
    connect(imgRefreshCop, &QPushButton::clicked, this, [this] { refresh(); });
    connect(imgResetAC, &QPushButton::clicked, this, [this] { reset(); });
    dbcAvversita->onHover = [this](int index) {
        // The index is applied to m_bars, which has the order in which refreshGantt() passed the
        // bars. It is checked against the size because the pointer may be over no bar.
        const CoverageBar* b = index >= 0 && index < m_bars.size() ? &m_bars[index] : nullptr;
        // The hint appears only while one place is chosen; with all places shown it stays hidden.
        if (!b || !place()) {
            Panel_Hint->hide();
            return;
        }
        Panel_Hint->setText(b->products);
        Panel_Hint->adjustSize();
        // The width is set from the text so that the products stand on one line, with 8 pixels for
        // border and padding.
        Panel_Hint->resize(Panel_Hint->fontMetrics().horizontalAdvance(b->products) + 8, Panel_Hint->height());
        // Placed in the lower left corner of the chart, 5 pixels from both edges.
        Panel_Hint->move(5, dbcAvversita->height() - Panel_Hint->height() - 5);
        Panel_Hint->show();
        Panel_Hint->raise();
    };
}

std::optional<qint64> CoperturaTab::place() const {
    if (stationPanel) {
        // A panel id of 0 or less means that no place is chosen, as the blank row does in the
        // tab's own list.
        const qint64 id = stationPanel->placeId();
        return id > 0 ? std::optional<qint64>(id) : std::nullopt;
    }
    const QVariant v = cbLuoghiChart->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QDate CoperturaTab::fromDate() const { return stationPanel ? stationPanel->fromDate() : dtpDaDataChart->date(); }
QDate CoperturaTab::toDate() const { return stationPanel ? stationPanel->toDate() : dtpADataChart->date(); }

void CoperturaTab::setDates(const QDate& from, const QDate& to) {
    // Both sets of date fields are written, so the range is the same whichever one fromDate() and
    // toDate() read.
    dtpDaDataChart->setDate(from);
    dtpADataChart->setDate(to);
    if (stationPanel)
        stationPanel->setDates(from, to);
}

void CoperturaTab::onShow() {
    cbLuoghiChart->clear();
    // The blank first row carries a null value, which place() reads as all places.
    cbLuoghiChart->addItem(QString(), QVariant());
    try {
        for (const coverreads::Place& p : coverreads::places())
            cbLuoghiChart->addItem(p.name, p.id);
    } catch (const DbError&) {
    }
    // The month of today, as the window opens on it.
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    // The dates are set on the first showing only, so that coming back to the tab keeps the user's
    // range. The last day is found by going one month on and one day back: 1 February 2024 gives
    // 29 February.
    if (!m_datesSet) {
        setDates(first, first.addMonths(1).addDays(-1));
        m_datesSet = true;
    }
}

void CoperturaTab::refresh() {
    if (stationPanel)
        stationPanel->refreshChart();
    refreshGantt();
}

void CoperturaTab::refreshGantt() {
    try {
        m_bars = coverageBars(fromDate(), toDate(), place());
    } catch (const DbError& e) {
        // The old bars are dropped on an error, so the chart is hidden rather than left showing
        // another range.
        m_bars.clear();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    if (m_bars.isEmpty()) {
        dbcAvversita->hide();
        Prompter::instance().message(QStringLiteral("Non ho trovato nessun Trattamento con questi parametri."));
        return;
    }
    QList<GanttBar> bars;
    QMap<int, QString> rows;
    for (const CoverageBar& b : m_bars) {
        bars << GanttBar{b.prog, b.start, b.end};
        // The number keeps the row names distinct where several bars share a label, as in "Vigna
        // No - Peron. #3".
        rows.insert(b.prog, b.label + QStringLiteral(" #") + QString::number(b.prog));
    }
    dbcAvversita->setBars(bars, fromDate(), toDate(), rows);
    dbcAvversita->show();
}

void CoperturaTab::reset() {
    // Stays null if the read fails, and rangeFromLatest() then uses today.
    QDate latest;
    try {
        latest = coverreads::latestTreatment();
    } catch (const DbError&) {
    }
    const auto [from, to] = rangeFromLatest(latest, Clock::today());
    if (stationPanel)
        stationPanel->resetChoices();
    // Set after the panel's own reset, so that the computed range is the one that remains.
    setDates(from, to);
    // Setting the index by code does not emit activated, so the chart is refreshed just by the
    // call below.
    cbLuoghiChart->setCurrentIndex(0);
    refresh();
}

} // namespace orv::notebook
