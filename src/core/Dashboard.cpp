// The dashboard of the main menu: its options, layout, refresh order and
// interaction (its building and its panels live beside it).
#include "Dashboard.h"
#include "DashboardInternal.h"
#include "toolkit/editors/Periods.h"
#include "base/Clock.h"

namespace orv {

// buildUi() makes the widgets, but the stored options wait for applyOptions(), so until then the
// panels stay hidden and unread.
Dashboard::Dashboard(QWidget* parent) : QWidget(parent), d(new Private) {
    setObjectName(QStringLiteral("pnlDashboard"));
    buildUi();
    // What an area has just stored shows at once in the panels that add it
    // up, without waiting for its console to close.
    connect(&AreaRegistry::current(), &AreaRegistry::stored, this, &Dashboard::followStored);
}

void Dashboard::followStored(const QString& kind) {
    if (!d->on || !d->built)
        return;
    // Dropping the shared reads makes the refreshes below query the database again instead of
    // adding up rows read before the change.
    d->yearReads.reset();
    // Treatments count twice: they refresh costs and works here and the treatment alerts below.
    // Stored documents touch only the balance.
    if (kind == QLatin1String(kStoredHours) || kind == QLatin1String(kStoredContractorWorks) ||
        kind == QLatin1String(kStoredTreatments)) {
        refreshCosti();
        refreshLavorazioni();
    }
    if (kind == QLatin1String(kStoredTreatments))
        refreshAlertTratta();
    if (kind == QLatin1String(kStoredDocuments))
        refreshBilancio();
}

Dashboard::~Dashboard() { delete d; }

// ---- Options and layout -------------------------------------------------------

void Dashboard::applyOptions() {
    applyDashLook(this);
    d->drawn.clear();
    d->htmls.clear();
    d->on = Option(opt::AttivaStatistiche).isOn();
    d->fgAnimazione = Option(opt::Animazione).isOn();
    d->fgHintChart = true;

    // The chosen year must be read before clear(), because an empty box makes year() return 0.
    // With 2021 chosen, the box is refilled and setYear() selects 2021 again, adding it if the new
    // list lacks it.
    const int chosen = year() > 0 ? year() : Clock::today().year();
    d->cbAnnoSTAT->clear();
    addYearItems(d->cbAnnoSTAT, dashYears(), Clock::today());
    setYear(chosen);

    d->lbAttivaStatistiche->setText(d->on ? QStringLiteral("DISATTIVA STATISTICHE")
                                          : QStringLiteral("ATTIVA STATISTICHE"));
    // Starting a running single-shot timer only restarts its wait, so several calls within 100 ms
    // end in one full refresh, after the panels have been laid out.
    if (d->on)
        d->tmrStartStatistiche.start();
    else
        refreshKgUva();
    posizionaStatistiche();
    refreshSuperfici();
}

bool Dashboard::statisticsOn() const { return d->on; }

bool Dashboard::statisticsPending() const { return d->tmrStartStatistiche.isActive(); }

void Dashboard::toggleStatistics() {
    d->on = !d->on;
    d->lbAttivaStatistiche->setText(d->on ? QStringLiteral("DISATTIVA STATISTICHE")
                                          : QStringLiteral("ATTIVA STATISTICHE"));
    Option(opt::AttivaStatistiche).setOn(d->on);
    if (d->on)
        d->tmrStartStatistiche.start();
    posizionaStatistiche();
}

void Dashboard::posizionaStatistiche() {
    // The off state is set up first and undone below when the dashboard is on. Hiding the whole
    // set also clears away a panel that the new slot options no longer place.
    for (QGroupBox* gb : d->panels)
        gb->hide();
    d->reHint->hide();
    d->pnlStatistiche->hide();
    d->stack->setCurrentWidget(d->logoPage);
    d->lbNuoviLuoghi2->show();
    // Sent on each call, even when the state has not changed, so receivers must accept repeats.
    emit statisticsToggled(d->on);
    if (!d->on)
        return;
    d->lbNuoviLuoghi2->hide();
    d->pnlStatistiche->show();
    d->stack->setCurrentWidget(d->area);

    d->plan = planDashSlots(readDashSlotOptions());
    layoutPanels();
}

void Dashboard::layoutPanels() {
    // Also runs on a resize of the region, using the plan kept from the last option read. Slot
    // rectangles include the grid's left and top margins, while the region starts at 0,0, hence
    // the shift back.
    d->grid = DashGrid::forArea(d->area->size());
    for (int s = 0; s < kDashSlotCount; ++s) {
        if (!d->plan.inSlot[s])
            continue;
        QGroupBox* gb = d->panels[static_cast<int>(*d->plan.inSlot[s])];
        gb->setGeometry(d->grid.slotRect(s).translated(-DashGrid::kLeft, -DashGrid::kTop));
        gb->show();
    }
}

void Dashboard::setLogo(QWidget* logo) {
    // The cast relies on buildUi() giving the logo page a QVBoxLayout. Adding the logo to it makes
    // the page its parent, and so its owner.
    auto* box = static_cast<QVBoxLayout*>(d->logoPage->layout());
    box->addStretch(1);
    box->addWidget(logo, 0, Qt::AlignCenter);
    box->addStretch(1);
}

QGroupBox* Dashboard::panel(DashPanel p) const { return d->panels[static_cast<int>(p)]; }

QString Dashboard::panelError(DashPanel p) const { return d->errorTexts[static_cast<int>(p)]; }

int Dashboard::year() const { return d->cbAnnoSTAT->currentText().toInt(); }

// A year missing from the list is appended at the end, whatever its order. Selecting it from code
// does not emit activated, so nothing is read again: the caller must refresh.
void Dashboard::setYear(int year) {
    int i = d->cbAnnoSTAT->findText(QString::number(year));
    if (i < 0) {
        d->cbAnnoSTAT->addItem(QString::number(year));
        i = d->cbAnnoSTAT->count() - 1;
    }
    d->cbAnnoSTAT->setCurrentIndex(i);
}

bool Dashboard::plannedHarvest() const { return d->planned; }

void Dashboard::setPlannedHarvest(bool planned) {
    d->planned = planned;
    d->tsPrevReali->setChecked(planned);
    d->tsPrevReali->setText(planned ? QStringLiteral("Raccolto Previsto") : QStringLiteral("Raccolto Reale"));
}

// Changes the running dashboard only; the next applyOptions() takes the stored option again.
void Dashboard::setAnimation(bool on) { d->fgAnimazione = on; }

// ---- Refreshing ---------------------------------------------------------------

DashContext Dashboard::context() const {
    DashContext c;
    DBData& data = DBData::instance();
    c.db = data.main();
    // Without a connected auxiliary database, writing falls back to the main one.
    c.writeDb = data.isConnected(DbRole::MainAux) ? data.mainAux() : data.main();
    c.account = accountUtente();
    c.year = year();
    c.planned = d->planned;
    c.today = Clock::today();
    // Null outside a full refresh, since attivaSTATISTICHE() creates the shared reads and drops
    // them at its end.
    c.yearReads = d->yearReads;
    return c;
}

// Keeps a failing panel from stopping the others: a std::exception ends here, its text replaces
// the content and is kept for panelError(). The next successful run clears the text and brings the
// content back.
void Dashboard::runPanel(DashPanel p, const std::function<void()>& fn) {
    const int i = static_cast<int>(p);
    try {
        fn();
        d->errorTexts[i].clear();
        d->errors[i]->hide();
        d->contents[i]->show();
    } catch (const std::exception& e) {
        d->errorTexts[i] = QString::fromUtf8(e.what());
        d->errors[i]->setText(QStringLiteral("Impossibile leggere i dati del pannello:\n") + d->errorTexts[i]);
        d->errors[i]->setToolTip(d->errorTexts[i]);
        d->contents[i]->hide();
        d->errors[i]->show();
    }
}

// Works inside the panel's content, which runPanel() shows or hides as a whole. Empty words bring
// the chart or list back.
void Dashboard::showEmpty(DashPanel p, const QString& words) {
    const int i = static_cast<int>(p);
    d->views[i]->setVisible(words.isEmpty());
    d->empties[i]->setText(words);
    d->empties[i]->setVisible(!words.isEmpty());
}

void Dashboard::refreshAll() {
    // Switched off, the panels are not read at all.
    if (d->on)
        attivaSTATISTICHE();
    else
        d->tmrStartStatistiche.stop();
}

void Dashboard::attivaSTATISTICHE() {
    // A direct call, such as choosing a year, replaces the refresh still waiting on the timer;
    // otherwise the panels would be read twice.
    d->tmrStartStatistiche.stop();
    for (QLabel* l : d->yearLabels)
        l->setText(QString::number(year()));
    // One object per pass, handed to the panels through context(), lets them share what was read
    // for the year.
    d->yearReads = std::make_shared<DashYearReads>();
    // The pointer below owns no memory: its deleter only sets this flag back to false when the
    // function is left, by an exception too.
    d->animationNext = d->fgAnimazione;
    // Whatever way the refresh ends, a later single refresh draws its chart.
    const std::unique_ptr<bool, void (*)(bool*)> drawAgain(&d->animationNext, [](bool* f) { *f = false; });
    refreshKgUva();
    refreshAlertScadenze();
    refreshMsg();
    refreshAlertTratta();
    refreshLavorazioni();
    refreshSuperfici();
    refreshCosti();
    refreshBilancio();
    refreshMonitoraggi();
    refreshRaccolto();
    d->yearReads.reset();
    if (d->fgAnimazione) {
        playAnimations();
    } else {
        d->fgHintChart = true;
    }
}

// ---- Interaction --------------------------------------------------------------

void Dashboard::showHint(DashPanel p, const QString& html) {
    QGroupBox* gb = panel(p);
    d->reHint->clear();
    d->reHint->setHtml(html);
    d->reHint->verticalScrollBar()->setValue(0);
    // Panel and hint box are both children of the region, so the panel's position can be used
    // directly. raise() is needed because the panels are siblings that would cover the box.
    d->reHint->move(gb->pos() + QPoint(3, 3));
    d->reHint->show();
    d->reHint->raise();
}

void Dashboard::scrollText(QWidget* textBox, int lines) {
    auto* t = qobject_cast<QTextEdit*>(textBox);
    if (!t)
        return;
    const int step = t->fontMetrics().lineSpacing();
    // Positive lines move down, negative up; the scroll bar itself limits the value to its range.
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() + lines * step);
}

bool Dashboard::eventFilter(QObject* o, QEvent* e) {
    // Events can arrive while buildUi() is still running, when members compared below may not be
    // set yet.
    if (!d->built)
        return QWidget::eventFilter(o, e);
    // The switch label acts as the switch.
    if (o == d->lbAttivaStatistiche && e->type() == QEvent::MouseButtonRelease) {
        toggleStatistics();
        return true;
    }
    if ((o == d->lbNuoviLuoghi || o == d->lbNuoviLuoghi2) && e->type() == QEvent::MouseButtonRelease) {
        emit landBrowserRequested();
        return true;
    }
    // The icons change picture under the mouse.
    if (auto* b = qobject_cast<QToolButton*>(o)) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            b->setIcon(QIcon(picture(styleIcon(e->type() == QEvent::Enter), b->iconSize().width())));
    }
    // The bare panel region hides the detail box.
    if (o == d->area && e->type() == QEvent::Enter)
        d->reHint->hide();

    // Chart clicks.
    struct ChartRef {
        QChartView* view;
        DashPanel panel;
        const QList<DashBar>* bars;
    };
    // The bars are held by pointer, so a click reads the list as it is now. Views added here need
    // the filter on their viewport too, because mouse and wheel events arrive there.
    const ChartRef charts[] = {{d->dbcAlertScadenze, DashPanel::Scadenze, &d->scadenze},
                               {d->dbcRaccolto, DashPanel::Raccolto, &d->raccolto},
                               {d->dbcMonitoraggi, DashPanel::Monitoraggi, &d->monitoraggi}};
    for (const ChartRef& c : charts) {
        if (o != c.view->viewport())
            continue;
        if (e->type() == QEvent::MouseButtonDblClick && c.panel == DashPanel::Scadenze) {
            emit alertConsoleRequested();
            return true;
        }
        if (e->type() == QEvent::Wheel && c.panel == DashPanel::Scadenze) {
            auto* we = static_cast<QWheelEvent*>(e);
            // Turning the wheel over the deadlines chart scrolls the detail box, not the chart.
            scrollText(d->reHint, we->angleDelta().y() < 0 ? 1 : -1);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            QChart* chart = c.view->chart();
            const QPointF pt = chart->mapFromScene(c.view->mapToScene(me->position().toPoint()));
            int index = -1;
            if (chart->plotArea().contains(pt) && !c.bars->isEmpty() && !chart->series().isEmpty()) {
                const QPointF v = chart->mapToValue(pt, chart->series().first());
                // Bars are centred on whole numbers, so rounding finds the nearest: 1.7 gives bar
                // 2 and 2.3 also gives bar 2. A click outside the plot area leaves -1, which hides
                // the box.
                index = qRound(v.x());
            }
            if (index < 0 || index >= c.bars->size()) {
                d->reHint->hide();
                return false;
            }
            const DashBar& bar = c.bars->at(index);
            if (c.panel == DashPanel::Scadenze) {
                // The flag holds back the deadlines hint only; the harvest and monitoring charts
                // show theirs regardless.
                if (d->fgHintChart)
                    showHint(c.panel, dashTextToHtml(deadlineHint(bar.detail), look().box));
            } else {
                showHint(c.panel, dashTextToHtml(barHint(c.panel == DashPanel::Raccolto ? QStringLiteral("RACCOLTO")
                                                                                       : QStringLiteral("MONITORAGGI"),
                                                         bar.detail),
                                                  look().box));
            }
            return false;
        }
    }
    // One line per wheel step in the text boxes.
    if (e->type() == QEvent::Wheel) {
        for (QTextEdit* t : {d->reAlertTratta, d->reMsg, d->reLavorazioni, d->reHint}) {
            if (o == t->viewport()) {
                auto* we = static_cast<QWheelEvent*>(e);
                scrollText(t, we->angleDelta().y() < 0 ? 1 : -1);
                // Consuming the event keeps the text box from adding its own wheel scrolling to
                // the single line.
                return true;
            }
        }
    }
    if (e->type() == QEvent::Resize) {
        if (auto* v = qobject_cast<QChartView*>(o))
            fitTicks(v);
    }
    // The panels fill the region whatever its size.
    if (o == d->area && e->type() == QEvent::Resize)
        layoutPanels();
    return QWidget::eventFilter(o, e);
}

} // namespace orv
