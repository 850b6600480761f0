// The building of the dashboard of the main menu: its statistics bar, cost box,
// panels, charts and text boxes.
#include "Dashboard.h"
#include "DashboardInternal.h"
#include "toolkit/editors/Periods.h"
#include "base/Clock.h"

namespace orv {

// ---- Building ---------------------------------------------------------------

void Dashboard::buildUi() {
    // Set before the widgets are built; eventFilter() later takes the box colours of the hints
    // from the same look().
    look() = lookFor(paletteIsDark());
    applyDashLook(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    // Top row: statistics bar, switch, cost box.
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    d->pnlStatistiche = new QWidget(this);
    d->pnlStatistiche->setObjectName(QStringLiteral("pnlStatistiche"));
    auto* bar = new QHBoxLayout(d->pnlStatistiche);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* lbTitle = new QLabel(QStringLiteral("STATISTICHE DELL' ANNO"), d->pnlStatistiche);
    lbTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    bar->addWidget(lbTitle);
    d->cbAnnoSTAT = new QComboBox(d->pnlStatistiche);
    d->cbAnnoSTAT->setObjectName(QStringLiteral("cbAnnoSTAT"));
    bar->addWidget(d->cbAnnoSTAT);
    d->tsPrevReali = new QPushButton(QStringLiteral("Raccolto Previsto"), d->pnlStatistiche);
    d->tsPrevReali->setObjectName(QStringLiteral("tsPrevReali"));
    d->tsPrevReali->setCheckable(true);
    d->tsPrevReali->setChecked(true);
    // Wide enough for either caption, so that the switch never moves.
    d->tsPrevReali->setMinimumWidth(
        d->tsPrevReali->fontMetrics().horizontalAdvance(QStringLiteral("Raccolto Previsto")) + 40);
    bar->addWidget(d->tsPrevReali);
    d->imgAttivaAnimazione = new QToolButton(d->pnlStatistiche);
    d->imgAttivaAnimazione->setObjectName(QStringLiteral("imgAttivaAnimazione"));
    d->imgAttivaAnimazione->setToolTip(QStringLiteral("ATTIVA\nANIMAZIONE"));
    d->imgAttivaAnimazione->setAutoRaise(true);
    bar->addWidget(d->imgAttivaAnimazione);
    // Hidden while the dashboard is off, it keeps its room: the switch
    // beside it stays where the user found it.
    QSizePolicy keep = d->pnlStatistiche->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    d->pnlStatistiche->setSizePolicy(keep);
    top->addWidget(d->pnlStatistiche);

    d->imgAttivaStatistiche = new QToolButton(this);
    d->imgAttivaStatistiche->setObjectName(QStringLiteral("imgAttivaStatistiche"));
    d->imgAttivaStatistiche->setToolTip(QStringLiteral("ATTIVA - DISATTIVA STATISTICHE"));
    d->imgAttivaStatistiche->setAutoRaise(true);
    d->imgAttivaStatistiche->setIcon(QIcon(picture(styleIcon(false), 22)));
    top->addWidget(d->imgAttivaStatistiche);
    // The caption is provisional: applyOptions() and toggleStatistics() set it to match the
    // switch. A QLabel has no clicked signal, so the click reaches toggleStatistics() through the
    // event filter.
    d->lbAttivaStatistiche = new QLabel(QStringLiteral("DISATTIVA STATISTICHE"), this);
    d->lbAttivaStatistiche->setObjectName(QStringLiteral("lbAttivaStatistiche"));
    d->lbAttivaStatistiche->setCursor(Qt::PointingHandCursor);
    d->lbAttivaStatistiche->installEventFilter(this);
    top->addWidget(d->lbAttivaStatistiche);

    // Twin of lbNuoviLuoghi in the surfaces panel. That one is out of sight while the dashboard is
    // off, so posizionaStatistiche() shows this one then and hides it when the dashboard is on.
    d->lbNuoviLuoghi2 = new QLabel(QStringLiteral("..."), this);
    d->lbNuoviLuoghi2->setObjectName(QStringLiteral("lbNuoviLuoghi2"));
    d->lbNuoviLuoghi2->setStyleSheet(QStringLiteral("color: #C0392B; font-weight: 600;"));
    d->lbNuoviLuoghi2->setCursor(Qt::PointingHandCursor);
    d->lbNuoviLuoghi2->installEventFilter(this);
    d->lbNuoviLuoghi2->hide();
    top->addWidget(d->lbNuoviLuoghi2);
    top->addStretch(1);

    d->GroupBox1 = new QGroupBox(this);
    d->GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    d->GroupBox1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A box without a title: no room kept above it for one.
    d->GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { margin-top: 0px; padding: 2px 4px; }"));
    auto* kg = new QVBoxLayout(d->GroupBox1);
    kg->setContentsMargins(8, 4, 8, 4);
    kg->setSpacing(0);
    d->lbCostoKg = new QLabel(QStringLiteral("€ al Kg"), d->GroupBox1);
    d->lbCostoKg->setObjectName(QStringLiteral("lbCostoKg"));
    d->lbCostoKg->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 11pt;"));
    d->lbKgQta = new QLabel(d->GroupBox1);
    d->lbKgQta->setObjectName(QStringLiteral("lbKgQta"));
    kg->addWidget(d->lbCostoKg);
    kg->addWidget(d->lbKgQta);
    top->addWidget(d->GroupBox1);
    outer->addLayout(top);

    // The panel region (the panels stand in it by hand, by the grid) or,
    // while the dashboard is off, the logo in the middle of that room.
    d->stack = new QStackedWidget(this);
    d->stack->setObjectName(QStringLiteral("pnlCentro"));
    // The region has no layout of its own: layoutPanels() sets the geometry of the panels, and a
    // layout here would fight it.
    d->area = new QWidget(d->stack);
    d->area->setObjectName(QStringLiteral("pnlPannelli"));
    // Panels below this size would cut their titles, legends and axes.
    d->area->setMinimumSize(4 * 170 + 3 * DashGrid::kGap, 2 * 135 + DashGrid::kGap);
    // The region's filter serves two events: entering the bare area hides the detail box, and a
    // resize places the panels again.
    d->area->installEventFilter(this);
    d->stack->addWidget(d->area);
    d->logoPage = new QWidget(d->stack);
    d->logoPage->setObjectName(QStringLiteral("pnlLogo"));
    // setLogo() casts this page's layout to QVBoxLayout, so the type must not change without
    // changing it there.
    auto* logoBox = new QVBoxLayout(d->logoPage);
    logoBox->setContentsMargins(0, 0, 0, 0);
    d->stack->addWidget(d->logoPage);
    outer->addWidget(d->stack, 1);

    // Gives the panels a common frame, then fills it by kind in the switch below. The enum value
    // is the index into the arrays of panels, contents, views, errors and empty labels, so these
    // must have room for the highest value.
    for (const DashPanelInfo& info : dashPanels()) {
        const int i = static_cast<int>(info.panel);
        auto* gb = new QGroupBox(d->area);
        gb->setObjectName(QString::fromLatin1(info.objectName));
        gb->setProperty("Tag", info.number);
        gb->setProperty("dashPanel", true);
        auto* v = new QVBoxLayout(gb);
        v->setContentsMargins(6, 4, 6, 6);
        v->setSpacing(2);
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(QString::fromLatin1(info.title), gb);
        title->setProperty("dashTitle", true);
        head->addWidget(title);
        head->addStretch(1);
        v->addLayout(head);
        // Two levels of swapping depend on this nesting. The error label stands beside the
        // content, so runPanel() can show one in place of the other; the empty label stands inside
        // the content, so showEmpty() swaps it with the view alone.
        auto* content = new QWidget(gb);
        auto* cv = new QVBoxLayout(content);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(2);
        v->addWidget(content, 1);
        auto* err = new QLabel(gb);
        err->setObjectName(QStringLiteral("lbErrore"));
        err->setProperty("dashError", true);
        err->setWordWrap(true);
        err->setAlignment(Qt::AlignCenter);
        err->hide();
        v->addWidget(err, 1);
        auto* empty = new QLabel(content);
        empty->setObjectName(QStringLiteral("lbVuoto"));
        empty->setProperty("dashEmpty", true);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        empty->hide();
        cv->addWidget(empty, 1);
        d->empties[i] = empty;
        d->panels[i] = gb;
        d->contents[i] = content;
        d->errors[i] = err;
        // A provisional size. The panel stays hidden until layoutPanels() finds it in a slot and
        // gives it the slot's rectangle.
        gb->resize(250, 215);
        gb->hide();

        // This helper and those below capture by reference, which holds only because they are
        // called within the same turn of the loop. Lambdas passed to connect outlive it and must
        // copy what they use.
        auto yearLabel = [&](const char* name) {
            auto* l = new QLabel(gb);
            l->setObjectName(QString::fromLatin1(name));
            l->setProperty("dashYear", true);
            // Position 1 is right after the title and before the stretch, so the year stays on the
            // left while icons added later go to the right end. attivaSTATISTICHE() writes the
            // text through yearLabels.
            head->insertWidget(1, l);
            d->yearLabels << l;
        };
        auto arrows = [&](QTextEdit* box, const char* up, const char* down) {
            auto* col = new QVBoxLayout;
            QList<QToolButton*> buttons;
            for (const char* n : {up, down}) {
                auto* b = new QToolButton(gb);
                b->setObjectName(QString::fromLatin1(n));
                // This compares pointers, not text: n is a copy of either up or down, so the two
                // names must be passed as different strings.
                b->setArrowType(n == up ? Qt::UpArrow : Qt::DownArrow);
                b->setAutoRaise(true);
                b->setFixedSize(16, 16);
                // Hidden at first, since the scroll bar reports a range only once the text or the
                // room changes.
                b->hide();
                connect(b, &QToolButton::clicked, this, [this, box, n, up] { scrollText(box, n == up ? -1 : 1); });
                col->addWidget(b);
                buttons << b;
            }
            d->arrows.append({box, buttons});
            // The arrows show only while there is more text than room.
            connect(box->verticalScrollBar(), &QScrollBar::rangeChanged, this, [buttons](int, int max) {
                // A maximum of 0 means that the whole text fits, so there is nothing to scroll to.
                for (QToolButton* b : buttons)
                    b->setVisible(max > 0);
            });
            col->addStretch(1);
            return col;
        };
        auto refreshIcon = [&](const char* name, const char* hint, void (Dashboard::*fn)()) {
            auto* b = new QToolButton(gb);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QString::fromLatin1(hint));
            b->setAutoRaise(true);
            b->setIcon(QIcon(picture(styleIcon(false), 18)));
            // The filter swaps the button's picture when the mouse enters or leaves it.
            b->installEventFilter(this);
            // A click runs the panel's refresh alone, outside a full pass, so it has no shared
            // year reads to draw on.
            connect(b, &QToolButton::clicked, this, fn);
            head->addWidget(b);
            return b;
        };
        // A pie with its legend beside it: the legend takes the room its
        // names need, the pie the rest.
        auto pieWithLegend = [&](const char* name, QLabel*& legend) {
            // The box, not the chart view, is recorded as the panel's view, so that showEmpty()
            // hides pie and legend together. The legend comes back through the reference parameter
            // and the chart view as the result.
            auto* box = new QWidget(content);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(4);
            QChartView* view = makeChartView(box, name);
            // Only the pie has a stretch factor: a longer legend narrows the pie instead of being
            // squeezed.
            row->addWidget(view, 1);
            legend = new QLabel(box);
            legend->setObjectName(QString::fromLatin1(name) + QStringLiteral("Legenda"));
            legend->setTextFormat(Qt::RichText);
            legend->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            legend->setProperty("dashLegend", true);
            row->addWidget(legend);
            cv->addWidget(box, 1);
            d->views[i] = box;
            return view;
        };
        auto chart = [&](const char* name) {
            QChartView* view = makeChartView(content, name);
            cv->addWidget(view, 1);
            // Needed by showEmpty(), which uses the entry without checking it. A new kind of panel
            // must set views[i] as well.
            d->views[i] = view;
            return view;
        };
        // The title icon of the panels whose print layouts the user may
        // change: it opens the layout designer.
        auto designerIcon = [&](const char* name) {
            // This button gets no event filter on purpose of its picture: eventFilter() would
            // replace the icon of a filtered QToolButton with the style icon as soon as the mouse
            // entered.
            auto* b = new QToolButton(gb);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QStringLiteral("PERSONALIZZA STAMPE"));
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setIconSize(QSize(16, 16));
            // The picture follows the session's icon style; if there is no file for that style, a
            // text sign stands in for it.
            const QString path = picturePath(QStringLiteral("Stampa_") + Session::current().stileIcone +
                                             QStringLiteral(".png"));
            if (QFile::exists(path))
                b->setIcon(QIcon(path));
            else
                b->setText(QStringLiteral("\u2399"));   // a printer sign
            // Signal joined to signal: the dashboard only passes the request on, and its owner
            // opens the designer.
            connect(b, &QToolButton::clicked, this, &Dashboard::templateDesignerRequested);
            head->addWidget(b);
            return b;
        };
        auto textWithArrows = [&](const char* name, const char* up, const char* down) {
            auto* holder = new QWidget(content);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            QTextEdit* box = makeTextBox(holder, name);
            // Wheel events reach the viewport, not the text box, and eventFilter() compares
            // against the viewport to scroll one line per step.
            box->viewport()->installEventFilter(this);
            row->addWidget(box, 1);
            row->addLayout(arrows(box, up, down));
            cv->addWidget(holder, 1);
            // The holder includes the arrows, so they disappear with the text when the panel shows
            // its empty words.
            d->views[i] = holder;
            return box;
        };

        switch (info.panel) {
        case DashPanel::Superfici: {
            yearLabel("lbAnnoSuperfici");
            d->dbcSuperfici = pieWithLegend("dbcSuperfici", d->lgSuperfici);
            // This row belongs to the content but not to the view: an error hides it, while
            // showEmpty() leaves the total and the notice visible under the empty words.
            auto* row = new QHBoxLayout;
            d->lbSuperficieTot = new QLabel(content);
            d->lbSuperficieTot->setObjectName(QStringLiteral("lbSuperficieTot"));
            d->lbSuperficieTot->setProperty("dashTotal", true);
            d->lbNuoviLuoghi = new QLabel(QStringLiteral("..."), content);
            d->lbNuoviLuoghi->setObjectName(QStringLiteral("lbNuoviLuoghi"));
            d->lbNuoviLuoghi->setStyleSheet(QStringLiteral("color: #FF6B6B; font-weight: 600;"));
            d->lbNuoviLuoghi->setCursor(Qt::PointingHandCursor);
            d->lbNuoviLuoghi->installEventFilter(this);
            d->lbNuoviLuoghi->setWordWrap(true);
            d->lbNuoviLuoghi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(d->lbSuperficieTot);
            row->addStretch(1);
            row->addWidget(d->lbNuoviLuoghi);
            cv->addLayout(row);
            break;
        }
        case DashPanel::Comunicazioni:
            d->imgRefreshTRAPP = refreshIcon("imgRefreshTRAPP", "REFRESH MESSAGGI UTENTE", &Dashboard::refreshMsg);
            d->reMsg = textWithArrows("reMsg", "Image14", "Image15");
            break;
        case DashPanel::Raccolto:
            yearLabel("lbAnnoRaccolto");
            designerIcon("imgStampeRaccolto");
            d->dbcRaccolto = chart("dbcRaccolto");
            break;
        case DashPanel::Scadenze:
            // The icon that the tmrAlertScadenze timer below passes to blink().
            d->imgAlertScadenze = new QLabel(gb);
            d->imgAlertScadenze->setObjectName(QStringLiteral("imgAlertScadenze"));
            head->addWidget(d->imgAlertScadenze);
            d->dbcAlertScadenze = chart("dbcAlertScadenze");
            break;
        case DashPanel::Lavorazioni:
            d->imgRefreshLavo = refreshIcon("imgRefreshLavo", "REFRESH LAVORAZIONI", &Dashboard::refreshLavorazioni);
            d->reLavorazioni = textWithArrows("reLavorazioni", "Image16", "Image17");
            break;
        case DashPanel::Monitoraggi:
            designerIcon("imgStampeMonitoraggi");
            d->dbcMonitoraggi = chart("dbcMonitoraggi");
            break;
        case DashPanel::CostiRicavi: {
            yearLabel("lbAnnoCosti");
            designerIcon("imgStampeCosti");
            d->dbcCostiRicavi = chart("dbcCostiRicavi");
            // Stands below the chart inside the content, so it remains when showEmpty() hides only
            // the chart.
            d->lbCostiTot = new QLabel(content);
            d->lbCostiTot->setObjectName(QStringLiteral("lbCostiTot"));
            d->lbCostiTot->setProperty("dashTotal", true);
            cv->addWidget(d->lbCostiTot);
            break;
        }
        case DashPanel::Bilancio:
            yearLabel("lbAnnoBilancio");
            d->dbcBilancio = pieWithLegend("dbcBilancio", d->lgBilancio);
            break;
        case DashPanel::AlertTratta:
            d->imgAlertTratta = new QLabel(gb);
            d->imgAlertTratta->setObjectName(QStringLiteral("imgAlertTratta"));
            head->addWidget(d->imgAlertTratta);
            d->reAlertTratta = textWithArrows("reAlertTratta", "Image7", "Image13");
            break;
        }
    }

    // The floating detail box of the charts.
    d->reHint = makeTextBox(d->area, "reHint");
    d->reHint->setObjectName(QStringLiteral("reHint"));
    d->reHint->resize(250, 90);
    // The box is a child of the region outside any layout, which lets showHint() move it over the
    // clicked panel. Its viewport is filtered for the wheel, like the other text boxes.
    d->reHint->viewport()->installEventFilter(this);
    d->reHint->hide();

    // The three charts that answer clicks, the same as in the table of eventFilter(); a chart
    // listed in one place only would not react.
    for (QChartView* v : {d->dbcRaccolto, d->dbcAlertScadenze, d->dbcMonitoraggi}) {
        v->viewport()->installEventFilter(this);
    }
    // Here the filter goes on the view itself, because the resize handling looks for a QChartView
    // to pass to fitTicks(). The two pies are left out.
    for (QChartView* v : {d->dbcRaccolto, d->dbcAlertScadenze, d->dbcMonitoraggi, d->dbcCostiRicavi})
        v->installEventFilter(this);

    d->imgAttivaAnimazione->setIcon(QIcon(picture(styleIcon(false), 22)));
    d->imgAttivaAnimazione->installEventFilter(this);

    // Timers.
    d->tmrStartStatistiche.setInterval(100);
    // Single shot: one start gives one refresh, and statisticsPending() turns false once it has
    // fired.
    d->tmrStartStatistiche.setSingleShot(true);
    connect(&d->tmrStartStatistiche, &QTimer::timeout, this, [this] { attivaSTATISTICHE(); });
    // Only the interval and the action are set here; the blinking timers are not started by the
    // building.
    d->tmrAlertTratta.setInterval(1500);
    connect(&d->tmrAlertTratta, &QTimer::timeout, this,
            [this] { blink(d->imgAlertTratta); });
    d->tmrAlertScadenze.setInterval(1500);
    connect(&d->tmrAlertScadenze, &QTimer::timeout, this,
            [this] { blink(d->imgAlertScadenze); });
    d->tmrApzDaAss.setInterval(1000);
    connect(&d->tmrApzDaAss, &QTimer::timeout, this, [this] {
        // Blink by colour so that the row does not jump.
        const bool lit = !d->lbNuoviLuoghi->property("lit").toBool();
        // The property remembers the phase between ticks. Before the first tick it is unset and
        // reads as false, so that tick lights the text and the next makes it transparent, each
        // phase lasting one second.
        d->lbNuoviLuoghi->setProperty("lit", lit);
        const QString css = lit ? QStringLiteral("color: #FF6B6B; font-weight: 600;")
                                : QStringLiteral("color: transparent; font-weight: 600;");
        d->lbNuoviLuoghi->setStyleSheet(css);
        // Both notices change in step, each with its own red when lit; unlit, they share the
        // transparent style.
        d->lbNuoviLuoghi2->setStyleSheet(lit ? QStringLiteral("color: #C0392B; font-weight: 600;") : css);
    });
    d->tmrHintChart.setInterval(5000);
    // Five seconds after a start, clicks on the deadlines chart may show their hint again.
    d->tmrHintChart.setSingleShot(true);
    connect(&d->tmrHintChart, &QTimer::timeout, this, [this] { d->fgHintChart = true; });

    // The bar's controls.
    connect(d->cbAnnoSTAT, qOverload<int>(&QComboBox::activated), this, [this](int) { attivaSTATISTICHE(); });
    // clicked comes only from the user, so setPlannedHarvest() can set the checked state without
    // running this again. The refreshes follow it because context() passes them the new choice.
    connect(d->tsPrevReali, &QPushButton::clicked, this, [this](bool checked) {
        setPlannedHarvest(checked);
        refreshBilancio();
        refreshRaccolto();
        refreshKgUva();
        if (d->fgAnimazione)
            playAnimations(true);
    });
    // Plays on request, without looking at fgAnimazione, so it works with the animation option off
    // too.
    connect(d->imgAttivaAnimazione, &QToolButton::clicked, this, [this] { playAnimations(); });
    connect(d->imgAttivaStatistiche, &QToolButton::clicked, this, [this] { toggleStatistics(); });

    // Fills the box now so that year() has a value before applyOptions() runs and fills it again.
    addYearItems(d->cbAnnoSTAT, dashYears(), Clock::today());
    setYear(Clock::today().year());
    // Must stay last: it opens eventFilter() and followStored(), which use the widgets made above.
    d->built = true;
}

} // namespace orv
