// The panels of the dashboard of the main menu: their refreshes, the charts
// they draw and the replay of their animations.
#include "Dashboard.h"
#include "DashboardInternal.h"

namespace orv {

namespace {

// Rebuilds the pie from nothing on each call, so a caller that wants to keep a running animation
// or avoid flicker must decide beforehand whether to draw; the refreshes ask toDraw for that. The
// series passes to the chart with addSeries, and the slices belong to the series.
void drawPie(QChart* chart, const QList<std::pair<QString, Decimal>>& values, bool animate) {
    clearChart(chart);
    setAnimation(chart, animate, 2000);
    auto* s = new QPieSeries;
    QPieSlice* biggest = nullptr;
    // Nothing to share out (a year without data): an empty pie, not equal
    // slices of nothing.
    bool any = false;
    for (const auto& v : values)
        any = any || v.second.sign() != 0;
    for (const auto& [label, value] : any ? values : QList<std::pair<QString, Decimal>>{}) {
        // A negative amount (a loss) is drawn by its size.
        auto* slice = s->append(label, value.abs().toDouble());
        slice->setLabelVisible(false);
        // The slice is already in the series, so count() - 1 is its own index. pieLegend takes
        // colours by the same index and the same modulo, so slices and names agree only while both
        // get the same list in the same order.
        slice->setColor(barColors().at((s->count() - 1) % barColors().size()));
        slice->setBorderColor(look().panel);
        // The strict comparison keeps the first of several equal slices as the one pulled out.
        if (!biggest || slice->value() > biggest->value())
            biggest = slice;
    }
    if (biggest)
        biggest->setExploded(true);
    s->setPieSize(0.86);
    s->setHorizontalPosition(0.5);
    chart->addSeries(s);
    chart->legend()->setVisible(false);
}

// The names of a pie's slices in their colours, one a line.
QString pieLegend(const QList<std::pair<QString, Decimal>>& values) {
    QString html;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            html += QStringLiteral("<br>");
        // Both values go into one arg call, so a percent sign followed by a digit in a label is
        // not taken for a placeholder. The label is escaped because the result is shown as HTML.
        html += QStringLiteral("<span style='color:%1'>&#9632;</span>&nbsp;%2")
                    .arg(barColors().at(i % barColors().size()).name(), values[i].first.toHtmlEscaped());
    }
    return html;
}


// Each bar gets a set of its own, because a colour belongs to a set and not to a single category.
// The value axis then follows one of two paths, whole counts or decimals, depending on the values.
void drawBars(QChart* chart, const QList<DashBar>& bars, bool animate, bool axesVisible = true) {
    clearChart(chart);
    setAnimation(chart, animate, 2000);
    auto* s = new QStackedBarSeries;
    QStringList cats;
    qreal top = 0;
    for (int i = 0; i < bars.size(); ++i) {
        auto* set = new QBarSet(bars[i].label);
        // Values 5, 2 and 7 become the sets (5,0,0), (0,2,0) and (0,0,7). Stacked, the zeros add
        // no height, so each category shows just its own bar at full width; sets placed side by
        // side would leave gaps.
        for (int j = 0; j < bars.size(); ++j)
            *set << (i == j ? bars[i].value.toDouble() : 0.0);
        set->setColor(barColors().at(i % barColors().size()));
        set->setLabelColor(look().text);
        QFont lf = set->labelFont();
        lf.setPointSizeF(7);
        set->setLabelFont(lf);
        s->append(set);
        cats << bars[i].label;
        top = std::max(top, bars[i].value.toDouble());
    }
    s->setBarWidth(0.75);
    s->setLabelsVisible(true);
    s->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(s);
    auto* x = new QBarCategoryAxis;
    // Without bars a single blank name stands in, so that the axis still has a category to span.
    x->append(cats.isEmpty() ? QStringList{QString()} : cats);
    QFont af = x->labelsFont();
    af.setPointSizeF(7);
    x->setLabelsFont(af);
    x->setGridLineVisible(false);
    // Many bars in a small panel: the names stand upright, whole, rather
    // than cut short side by side.
    if (cats.size() > 3)
        x->setLabelsAngle(-90);
    auto* y = new QValueAxis;
    bool whole = true;
    // The tolerance absorbs the rounding of the conversion to double. One fractional value is
    // enough to choose the decimal axis, while an empty list counts as whole.
    for (const DashBar& b : bars)
        whole = whole && std::abs(b.value.toDouble() - std::round(b.value.toDouble())) < 1e-9;
    // A tenth of headroom is left above the tallest bar. With nothing above zero the axis spans 4,
    // which avoids an empty range.
    const double span = top > 0 ? top * 1.1 : 4;
    if (whole) {
        // Counts: whole steps only, so that no label repeats.
        const double step = std::max(1.0, niceStep(span / 4));
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setProperty("top", span);
        y->setTickInterval(step);
        // The end is rounded up to a full step so that the last tick closes the axis. With a top
        // of 2 the span is 2.2; at a step of 1 the range becomes 0 to 3.
        y->setRange(0, std::ceil(span / step) * step);
        y->setLabelFormat(QStringLiteral("%.0f"));
    } else {
        y->setTickCount(5);
        y->setRange(0, span);
        y->applyNiceNumbers();
        y->setLabelFormat(top >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    }
    y->setLabelsFont(af);
    // The series can attach only to axes the chart already holds, so both axes are added before
    // attachAxis.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
    x->setVisible(axesVisible);
    y->setVisible(axesVisible);
    fitTicks(chart);
}

} // namespace

namespace {

// Whether a chart must be drawn now: what it shows changed, or it was not
// drawn since the look was applied; not when the animation of a whole
// refresh draws every chart next. Marks it drawn.
bool toDraw(QSet<const QChart*>& drawn, const QChart* chart, bool same, bool animationNext) {
    const bool again = !same || !drawn.contains(chart);
    // The chart is marked even when the answer is no because an animation comes next:
    // playAnimations will do that drawing, and a later refresh with the same data then leaves the
    // chart alone.
    drawn.insert(chart);
    return again && !animationNext;
}

// Sets a text box's contents only when they changed.
bool setHtmlIfChanged(QHash<const QTextEdit*, QString>& htmls, QTextEdit* box, const QString& html) {
    // The last text is remembered here rather than read back from the box, because QTextEdit
    // returns its own rewritten HTML, which would not equal what was set. An unchanged text leaves
    // the reader's scroll position alone; a new one starts at the top.
    auto it = htmls.find(box);
    if (it != htmls.end() && *it == html)
        return false;
    htmls.insert(box, html);
    box->setHtml(html);
    box->verticalScrollBar()->setValue(0);
    return true;
}

} // namespace

// Like the other chart refreshes, this loads fresh data, compares it with the stored copy,
// replaces that copy and draws only if toDraw agrees. The notice and its timer are handled outside
// runPanel, from whatever d->surfaces holds by then.
void Dashboard::refreshSuperfici() {
    runPanel(DashPanel::Superfici, [&] {
        DashSurfaces fresh = loadSurfaces(context());
        // The comparison must come before the move, which leaves fresh unusable. Only the places
        // are compared since the pie shows nothing else; the legend and total are set on every
        // refresh.
        const bool same = fresh.places == d->surfaces.places;
        d->surfaces = std::move(fresh);
        if (toDraw(d->drawn, d->dbcSuperfici->chart(), same, d->animationNext))
            drawPie(d->dbcSuperfici->chart(), d->surfaces.places, false);
        d->lgSuperfici->setText(pieLegend(d->surfaces.places));
        d->lbSuperficieTot->setText(d->surfaces.totalText());
        showEmpty(DashPanel::Superfici,
                  d->surfaces.places.isEmpty() ? QStringLiteral("Nessun terreno con superficie registrata") : QString());
    });
    const QString notice = d->surfaces.noticeText();
    d->lbNuoviLuoghi->setText(notice);
    d->lbNuoviLuoghi2->setText(notice);
    if (d->surfaces.toAssign > 0) {
        // Starting a QTimer that is already running would restart its interval, so repeated
        // refreshes would disturb the blinking.
        if (!d->tmrApzDaAss.isActive())
            d->tmrApzDaAss.start();
    } else {
        // Stopping the timer alone would leave the labels in whatever colour they last had, so
        // their fixed colours are set again.
        d->tmrApzDaAss.stop();
        d->lbNuoviLuoghi->setStyleSheet(QStringLiteral("color: #FF6B6B; font-weight: 600;"));
        d->lbNuoviLuoghi2->setStyleSheet(QStringLiteral("color: #C0392B; font-weight: 600;"));
    }
}

// Having no rows is the good state. The icon, its "stato" property and the timer all follow that
// one test and must change together.
void Dashboard::refreshAlertTratta() {
    runPanel(DashPanel::AlertTratta, [&] {
        const QList<DashCoverageRow> rows = loadCoverage(context());
        setHtmlIfChanged(d->htmls, d->reAlertTratta, dashTextToHtml(coverageText(rows), look().box));
        setBlinkIcon(d->imgAlertTratta, picture(rows.isEmpty() ? QStringLiteral("OK.png") : QStringLiteral("KO.png"), 18));
        d->imgAlertTratta->setProperty("stato", rows.isEmpty() ? QStringLiteral("OK") : QStringLiteral("KO"));
        d->imgAlertTratta->show();
        if (rows.isEmpty())
            d->tmrAlertTratta.stop();
        else if (!d->tmrAlertTratta.isActive())
            d->tmrAlertTratta.start();
    });
}

void Dashboard::refreshRaccolto() {
    runPanel(DashPanel::Raccolto, [&] {
        QList<DashBar> fresh = loadHarvest(context());
        const bool same = fresh == d->raccolto;
        d->raccolto = std::move(fresh);
        if (toDraw(d->drawn, d->dbcRaccolto->chart(), same, d->animationNext))
            drawBars(d->dbcRaccolto->chart(), d->raccolto, false);
        // The year goes into whichever of the two messages d->planned selects; with bars present
        // the text is empty.
        showEmpty(DashPanel::Raccolto, d->raccolto.isEmpty()
                                           ? (d->planned ? QStringLiteral("Nessun raccolto previsto nel %1")
                                                         : QStringLiteral("Nessun raccolto consegnato nel %1"))
                                                 .arg(year())
                                           : QString());
    });
}

void Dashboard::refreshAfterClose(int, AfterCloseFlags after) {
    if (after & AfterClose::Options) {
        // The animation switch, the slots and the on/off state are read
        // again, the panels laid out and refreshed.
        applyOptions();
        refreshAll();
        return;
    }
    // The remaining flags are tested one by one, so Deadlines together with Surfaces refreshes
    // both panels. Options has already returned by this point.
    if (after & AfterClose::Deadlines)
        refreshAlertScadenze();
    if (after & AfterClose::Surfaces)
        refreshSuperfici();
    if (after & AfterClose::Treatments)
        refreshAlertTratta();
}

void Dashboard::refreshAlertScadenze() {
    runPanel(DashPanel::Scadenze, [&] {
        QList<DashBar> fresh = loadDeadlines(context());
        const bool same = fresh == d->scadenze;
        d->scadenze = std::move(fresh);
        // Taken from the stored list, since fresh has been moved from. This one value decides the
        // axes, the message, the icon, its property and the timer; an empty list hides the axes,
        // leaving only the message.
        const bool any = !d->scadenze.isEmpty();
        if (toDraw(d->drawn, d->dbcAlertScadenze->chart(), same, d->animationNext))
            drawBars(d->dbcAlertScadenze->chart(), d->scadenze, false, any);
        showEmpty(DashPanel::Scadenze, any ? QString() : QStringLiteral("Nessuna scadenza in arrivo"));
        setBlinkIcon(d->imgAlertScadenze, picture(any ? QStringLiteral("KO.png") : QStringLiteral("OK.png"), 18));
        d->imgAlertScadenze->setProperty("stato", any ? QStringLiteral("KO") : QStringLiteral("OK"));
        d->imgAlertScadenze->show();
        if (!any)
            d->tmrAlertScadenze.stop();
        else if (!d->tmrAlertScadenze.isActive())
            d->tmrAlertScadenze.start();
    });
}

// A text panel needs no toDraw: setHtmlIfChanged makes the comparison, on the finished HTML, so a
// change of look().box that alters the HTML also counts as a change.
void Dashboard::refreshLavorazioni() {
    runPanel(DashPanel::Lavorazioni, [&] {
        setHtmlIfChanged(d->htmls, d->reLavorazioni, dashTextToHtml(worksText(loadWorks(context())), look().box));
    });
}

void Dashboard::refreshMsg() {
    runPanel(DashPanel::Comunicazioni, [&] {
        const QList<DashMessageRow> rows = loadMessages(context());
        showEmpty(DashPanel::Comunicazioni, rows.isEmpty() ? QStringLiteral("Nessun messaggio dall'APP") : QString());
        setHtmlIfChanged(d->htmls, d->reMsg, dashTextToHtml(messagesText(rows), look().box));
    });
}

void Dashboard::refreshMonitoraggi() {
    runPanel(DashPanel::Monitoraggi, [&] {
        QList<DashBar> fresh = loadMonitoring(context());
        const bool same = fresh == d->monitoraggi;
        d->monitoraggi = std::move(fresh);
        if (toDraw(d->drawn, d->dbcMonitoraggi->chart(), same, d->animationNext))
            drawBars(d->dbcMonitoraggi->chart(), d->monitoraggi, false);
        showEmpty(DashPanel::Monitoraggi,
                  d->monitoraggi.isEmpty() ? QStringLiteral("Nessun monitoraggio nel %1").arg(year()) : QString());
    });
}

namespace {

// Draws three cost lines over the months. Each entry of the table below carries a pointer to the
// DashMonthCosts field it shows, so one loop serves all three, and another line needs only another
// entry.
void drawCosts(QChart* chart, const DashCosts& costs, bool animate) {
    clearChart(chart);
    setAnimation(chart, animate, 3000);
    struct Line {
        const char* name;
        QColor color;
        Decimal DashMonthCosts::*field;
    };
    const Line lines[] = {{"Series2", QColor(Qt::yellow), &DashMonthCosts::operators},
                          {"Series3", QColor(0xFF, 0x80, 0x40), &DashMonthCosts::fito},
                          {"Series1", QColor(0x80, 0xFF, 0x00), &DashMonthCosts::ferti}};
    QFont af;
    af.setPointSizeF(6.5);
    QAbstractAxis* x = nullptr;
    const int n = int(costs.months.size());
    if (n > 6) {
        // A whole year of month names does not fit side by side in a panel:
        // one name stands for each quarter.
        auto* cx = new QCategoryAxis;
        // Month i is plotted at x = i, so half a unit is added on either side. Twelve months give
        // labels ending at 2.5, 5.5, 8.5 and 11.5, each centred over its three points and bearing
        // the first month's name. With seven months, std::min cuts the last label off at 6.5.
        cx->setRange(-0.5, n - 0.5);
        cx->setStartValue(-0.5);
        for (int i = 0; i < n; i += 3)
            cx->append(costs.months[i].name, std::min(i + 3, n) - 0.5);
        cx->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
        cx->setGridLineVisible(false);
        x = cx;
    } else {
        QStringList cats;
        for (const DashMonthCosts& m : costs.months)
            cats << m.name;
        // A category axis puts category i at position i, which is where the points of month i are
        // appended below.
        auto* bx = new QBarCategoryAxis;
        bx->append(cats.isEmpty() ? QStringList{QString()} : cats);
        bx->setGridLineVisible(false);
        x = bx;
    }
    x->setLabelsFont(af);
    auto* y = new QValueAxis;
    y->setLabelsFont(af);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTickCount(5);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double top = 0;
    for (const Line& l : lines) {
        auto* s = new QLineSeries;
        s->setName(QString::fromLatin1(l.name));
        s->setColor(l.color);
        s->setPointsVisible(true);
        for (int i = 0; i < costs.months.size(); ++i) {
            const double v = (costs.months[i].*l.field).toDouble();
            s->append(i, v);
            top = std::max(top, v);
        }
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    y->setRange(0, top > 0 ? top * 1.1 : 4);  // an empty chart still shows whole numbers
    // This rounds the range and tick count already set, so it has to follow setRange, which in
    // turn needs the highest value of all three lines.
    y->applyNiceNumbers();
    fitTicks(chart);
}

} // namespace

void Dashboard::refreshCosti() {
    runPanel(DashPanel::CostiRicavi, [&] {
        DashCosts fresh = loadCosts(context());
        const bool same = fresh == d->costs;
        d->costs = std::move(fresh);
        if (toDraw(d->drawn, d->dbcCostiRicavi->chart(), same, d->animationNext))
            drawCosts(d->dbcCostiRicavi->chart(), d->costs, false);
        d->lbCostiTot->setText(d->costs.totalText());
        // The message depends on the total and not on the number of months, so a list of months
        // without costs still counts as empty.
        showEmpty(DashPanel::CostiRicavi,
                  d->costs.total.sign() == 0 ? QStringLiteral("Nessun costo registrato nel %1").arg(year()) : QString());
    });
}

// The rows are compared as loaded, before they are converted to Decimal for drawing. When
// balanceHasYearData says no, pie and legend are emptied even if rows exist.
void Dashboard::refreshBilancio() {
    runPanel(DashPanel::Bilancio, [&] {
        auto fresh = refreshBalanceRows(context());
        const bool same = fresh == d->balance;
        d->balance = std::move(fresh);
        QList<std::pair<QString, Decimal>> values;
        for (const auto& [label, amount] : d->balance)
            values.append({label, Decimal(amount)});
        const bool any = balanceHasYearData(d->balance);
        if (toDraw(d->drawn, d->dbcBilancio->chart(), same, d->animationNext))
            drawPie(d->dbcBilancio->chart(), any ? values : QList<std::pair<QString, Decimal>>{}, false);
        d->lgBilancio->setText(any ? pieLegend(values) : QString());
        showEmpty(DashPanel::Bilancio, any ? QString() : QStringLiteral("Nessun dato di bilancio nel %1").arg(year()));
        const QList<QAbstractSeries*> drawn = d->dbcBilancio->chart()->series();
        // The cast relies on drawPie being what fills this chart, always with a QPieSeries. The
        // list may still be empty when the first drawing is left to the animation. Slice values
        // are absolute, so "importo" carries no sign.
        if (!drawn.isEmpty())
            for (QPieSlice* s : static_cast<QPieSeries*>(drawn.first())->slices())
                s->setProperty("importo", s->value());
    });
}

// These figures belong to no DashPanel, so errors are caught here and not by runPanel. The labels
// fall back to fixed texts and the tooltip carries the reason; the next successful load clears it.
void Dashboard::refreshKgUva() {
    try {
        const DashKgUva k = loadKgUva(context());
        d->lbCostoKg->setText(k.costText());
        d->lbKgQta->setText(k.qtyText());
        d->GroupBox1->setToolTip(QString());
    } catch (const std::exception& e) {
        d->lbCostoKg->setText(QStringLiteral("€ al Kg"));
        d->lbKgQta->setText(QStringLiteral("Dati non disponibili"));
        d->GroupBox1->setToolTip(QString::fromUtf8(e.what()));
    }
}

// Draws again from the data the refreshes stored in d and loads nothing, so the refreshes must
// have run first. With balanceOnly just the balance pie is replayed, and the hint timer is left as
// it is.
void Dashboard::playAnimations(bool balanceOnly) {
    if (!balanceOnly) {
        d->fgHintChart = false;
        d->tmrHintChart.start();
    }
    // Makes the same choice as refreshBilancio: without data for the year the pie gets an empty
    // list, so a replay cannot bring back slices the refresh left out.
    auto balanceValues = [&] {
        QList<std::pair<QString, Decimal>> values;
        if (!balanceHasYearData(d->balance))
            return values;
        for (const auto& [label, amount] : d->balance)
            values.append({label, Decimal(amount)});
        return values;
    };
    // A panel with an error text is passed over, here and below, so that no chart is animated from
    // data its last refresh could not renew.
    if (d->errorTexts[int(DashPanel::Bilancio)].isEmpty())
        drawPie(d->dbcBilancio->chart(), balanceValues(), true);
    if (balanceOnly)
        return;
    if (d->errorTexts[int(DashPanel::Superfici)].isEmpty())
        drawPie(d->dbcSuperfici->chart(), d->surfaces.places, true);
    if (d->errorTexts[int(DashPanel::Raccolto)].isEmpty())
        drawBars(d->dbcRaccolto->chart(), d->raccolto, true);
    // The axes stay hidden for an empty list, just as in refreshAlertScadenze.
    if (d->errorTexts[int(DashPanel::Scadenze)].isEmpty())
        drawBars(d->dbcAlertScadenze->chart(), d->scadenze, true, !d->scadenze.isEmpty());
    if (d->errorTexts[int(DashPanel::CostiRicavi)].isEmpty())
        drawCosts(d->dbcCostiRicavi->chart(), d->costs, true);
    if (d->errorTexts[int(DashPanel::Monitoraggi)].isEmpty())
        drawBars(d->dbcMonitoraggi->chart(), d->monitoraggi, true);
}

} // namespace orv
