#include "Dashboard.h"

#include "DashboardData.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/options/Options.h"
#include "CoreOptions.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QBarSet>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStackedBarSeries>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace orv {

namespace {

// The colours of the panels: dark under a dark style, light under a light
// one, read from the application's palette when the dashboard is built and
// whenever its options are applied again (a style chosen in the settings).
struct DashLook {
    bool dark = true;
    QColor panel, border, text, box, muted;
};

DashLook lookFor(bool dark) {
    if (dark)
        return {true, QColor(0x2A, 0x2D, 0x33), QColor(0x45, 0x4A, 0x53), QColor(0xFF, 0xFB, 0xF0),
                QColor(0x34, 0x37, 0x3E), QColor(0x9A, 0xA3, 0xAE)};
    return {false, QColor(0xFF, 0xFF, 0xFF), QColor(0xC9, 0xD1, 0xDA), QColor(0x1F, 0x25, 0x2B),
            QColor(0xF1, 0xF3, 0xF6), QColor(0x5F, 0x68, 0x73)};
}

DashLook& look() {
    static DashLook l = lookFor(true);
    return l;
}

bool paletteIsDark() { return !qApp || qApp->palette().color(QPalette::Window).lightness() < 128; }

// The colours of the bars, one per bar in turn.
const QList<QColor>& barColors() {
    static const QList<QColor> c = {QColor(0x4F, 0x9D, 0xDE), QColor(0xF2, 0xA5, 0x3A), QColor(0x7E, 0xC8, 0x50),
                                    QColor(0xE0, 0x5D, 0x5D), QColor(0xB0, 0x7C, 0xD8), QColor(0x3F, 0xC1, 0xB0),
                                    QColor(0xF0, 0xD7, 0x4A), QColor(0xC9, 0x8B, 0x5E), QColor(0x9A, 0xA8, 0xB8)};
    return c;
}

QString picturePath(const QString& name) {
    return QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

// A picture of the installation, or a drawn stand-in while the
// installation brings none.
QPixmap picture(const QString& name, int size) {
    const QString path = picturePath(name);
    QPixmap pm;
    if (QFile::exists(path) && pm.load(path))
        return pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pm = QPixmap(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, size / 10.0);
    if (name == QLatin1String("OK.png")) {
        p.setBrush(QColor(0x2E, 0xA0, 0x5A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(size * 0.28, size * 0.52), QPointF(size * 0.44, size * 0.68),
                                  QPointF(size * 0.72, size * 0.34)}));
    } else if (name == QLatin1String("KO.png")) {
        p.setBrush(QColor(0xD9, 0x3B, 0x3B));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        p.setPen(pen);
        p.drawLine(QPointF(size / 2.0, size * 0.22), QPointF(size / 2.0, size * 0.58));
        p.drawPoint(QPointF(size / 2.0, size * 0.76));
    } else {   // the refresh and animation icons
        p.setPen(QPen(look().text, size / 9.0));
        p.drawArc(QRectF(size * 0.18, size * 0.18, size * 0.64, size * 0.64), 40 * 16, 290 * 16);
        p.setBrush(look().text);
        p.drawPolygon(QPolygonF({QPointF(size * 0.70, size * 0.08), QPointF(size * 0.86, size * 0.34),
                                 QPointF(size * 0.58, size * 0.34)}));
    }
    return pm;
}

QString styleIcon(bool hover) {
    const Session& s = Session::current();
    return QStringLiteral("118_") + (hover ? s.stileIconeSEL : s.stileIcone) + QStringLiteral(".png");
}

QTextEdit* makeTextBox(QWidget* parent, const char* name) {
    auto* t = new QTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setProperty("dashText", true);   // coloured by the dashboard's sheet
    return t;
}

QChartView* makeChartView(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->hide();
    chart->setTheme(look().dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundVisible(false);
    auto* v = new QChartView(chart, parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRenderHint(QPainter::Antialiasing);
    v->setFrameShape(QFrame::NoFrame);
    v->setStyleSheet(QStringLiteral("background: transparent;"));
    v->setMinimumSize(60, 60);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    return v;
}

// Colours the dashboard after the style in use: its sheet, and the charts'
// theme when the style turned from dark to light or back (a theme repaints
// the series, so the charts are drawn again afterwards).
bool applyDashLook(QWidget* dash) {
    const bool dark = paletteIsDark();
    const bool changed = look().dark != dark;
    look() = lookFor(dark);
    const DashLook& l = look();
    const auto hexOf = [](const QColor& c) { return c.name(QColor::HexRgb); };
    dash->setStyleSheet(
        QStringLiteral(
            "QGroupBox[dashPanel=\"true\"] { background: %1; border: 1px solid %2; border-radius: 6px; margin: 0; }"
            "QLabel[dashTitle=\"true\"] { color: %3; font-weight: 600; font-size: 9pt; }"
            "QLabel[dashYear=\"true\"] { color: %5; font-size: 8pt; }"
            "QLabel[dashError=\"true\"] { color: %6; font-size: 8pt; }"
            "QLabel[dashEmpty=\"true\"] { color: %4; font-size: 9pt; }"
            "QLabel[dashLegend=\"true\"] { color: %3; font-size: 7pt; }"
            "QLabel[dashTotal=\"true\"] { color: %3; }"
            "QTextEdit[dashText=\"true\"] { background: %7; color: %3; font-size: 9pt; }"
            "QGroupBox[dashPanel=\"true\"] QToolButton { color: %3; background: transparent; border: none; }"
            "QGroupBox[dashPanel=\"true\"] QToolButton:hover { background: %2; border-radius: 3px; }")
            .arg(hexOf(l.panel), hexOf(l.border), hexOf(l.text), hexOf(l.muted),
                 dark ? QStringLiteral("#1FC196") : QStringLiteral("#0B7A5E"),
                 dark ? QStringLiteral("#FF8080") : QStringLiteral("#B42318"), hexOf(l.box)));
    if (changed)
        for (QChartView* v : dash->findChildren<QChartView*>()) {
            v->chart()->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
            v->chart()->setBackgroundVisible(false);
        }
    return changed;
}

// A step of 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    if (raw <= 0)
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw)
            return m * p;
    return 10 * p;
}

// As many value labels as the chart's height has room for: a low chart
// gets fewer, so that none is cut.
void fitTicks(QChartView* view) {
    const int steps = view->height() < 170 ? 2 : 4;
    for (QAbstractAxis* a : view->chart()->axes(Qt::Vertical)) {
        auto* y = qobject_cast<QValueAxis*>(a);
        if (!y)
            continue;
        if (y->tickType() == QValueAxis::TicksDynamic) {
            const double step = std::max(1.0, niceStep(y->max() / steps));
            y->setTickInterval(step);
            y->setRange(0, std::max(step, std::ceil(y->property("top").toDouble() / step) * step));
        } else {
            y->setTickCount(steps + 1);
            y->applyNiceNumbers();
        }
    }
}

void fitTicks(QChart* chart) {
    if (chart->scene() && !chart->scene()->views().isEmpty())
        if (auto* v = qobject_cast<QChartView*>(chart->scene()->views().first()))
            fitTicks(v);
}

void clearChart(QChart* c) {
    c->removeAllSeries();
    const auto axes = c->axes();
    for (QAbstractAxis* a : axes) {
        c->removeAxis(a);
        delete a;
    }
}

// A warning sign that blinks: it keeps its place and size while it is off,
// so that nothing around it (the charts above all) is laid out again.
void setBlinkIcon(QLabel* l, const QPixmap& icon) {
    l->setProperty("icona", icon);
    l->setProperty("spento", false);
    l->setFixedSize(icon.size().expandedTo(QSize(18, 18)));
    l->setPixmap(icon);
}

void blink(QLabel* l) {
    const bool off = !l->property("spento").toBool();
    l->setProperty("spento", off);
    l->setPixmap(off ? QPixmap() : l->property("icona").value<QPixmap>());
}

void setAnimation(QChart* c, bool on, int ms) {
    c->setAnimationOptions(on ? QChart::SeriesAnimations : QChart::NoAnimation);
    c->setAnimationDuration(ms);
}

} // namespace

struct Dashboard::Private {
    // Statistics bar, switch and cost box.
    QWidget* pnlStatistiche = nullptr;
    QComboBox* cbAnnoSTAT = nullptr;
    QPushButton* tsPrevReali = nullptr;
    QToolButton* imgAttivaAnimazione = nullptr;
    QLabel* lbAttivaStatistiche = nullptr;
    QToolButton* imgAttivaStatistiche = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* lbCostoKg = nullptr;
    QLabel* lbKgQta = nullptr;
    QLabel* lbNuoviLuoghi2 = nullptr;

    // Panels.
    QWidget* area = nullptr;
    std::array<QGroupBox*, kDashPanelCount> panels{};
    std::array<QWidget*, kDashPanelCount> contents{};
    std::array<QLabel*, kDashPanelCount> errors{};
    std::array<QString, kDashPanelCount> errorTexts;
    // The words a panel shows when it has nothing to show, and the view
    // they stand in for.
    std::array<QLabel*, kDashPanelCount> empties{};
    std::array<QWidget*, kDashPanelCount> views{};
    // The legends of the pies, beside them.
    QLabel* lgSuperfici = nullptr;
    QLabel* lgBilancio = nullptr;
    // Up and down arrows of the text boxes.
    QList<std::pair<QTextEdit*, QList<QToolButton*>>> arrows;
    QStackedWidget* stack = nullptr;
    QWidget* logoPage = nullptr;
    QChartView* dbcSuperfici = nullptr;
    QChartView* dbcRaccolto = nullptr;
    QChartView* dbcAlertScadenze = nullptr;
    QChartView* dbcMonitoraggi = nullptr;
    QChartView* dbcCostiRicavi = nullptr;
    QChartView* dbcBilancio = nullptr;
    QLabel* lbSuperficieTot = nullptr;
    QLabel* lbNuoviLuoghi = nullptr;
    QLabel* lbCostiTot = nullptr;
    QList<QLabel*> yearLabels;
    QTextEdit* reAlertTratta = nullptr;
    QTextEdit* reMsg = nullptr;
    QTextEdit* reLavorazioni = nullptr;
    QTextEdit* reHint = nullptr;
    QLabel* imgAlertTratta = nullptr;
    QLabel* imgAlertScadenze = nullptr;
    QToolButton* imgRefreshLavo = nullptr;
    QToolButton* imgRefreshTRAPP = nullptr;

    QTimer tmrStartStatistiche, tmrAlertTratta, tmrAlertScadenze, tmrApzDaAss, tmrHintChart;

    bool built = false;
    bool on = true;
    bool fgAnimazione = true;
    // The year's costs read once while a whole refresh runs.
    std::shared_ptr<DashYearReads> yearReads;
    bool fgHintChart = true;
    DashGrid grid;
    DashSlotPlan plan = planDashSlots(DashSlotOptions{});
    bool planned = true;

    // What the charts show, kept to replay their animation.
    DashSurfaces surfaces;
    QList<DashBar> raccolto, scadenze, monitoraggi;
    DashCosts costs;
    QList<std::pair<QString, qint64>> balance;
};

Dashboard::Dashboard(QWidget* parent) : QWidget(parent), d(new Private) {
    setObjectName(QStringLiteral("pnlDashboard"));
    buildUi();
}

Dashboard::~Dashboard() { delete d; }

// ---- Building ---------------------------------------------------------------

void Dashboard::buildUi() {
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
    d->lbAttivaStatistiche = new QLabel(QStringLiteral("DISATTIVA STATISTICHE"), this);
    d->lbAttivaStatistiche->setObjectName(QStringLiteral("lbAttivaStatistiche"));
    d->lbAttivaStatistiche->setCursor(Qt::PointingHandCursor);
    d->lbAttivaStatistiche->installEventFilter(this);
    top->addWidget(d->lbAttivaStatistiche);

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
    d->area = new QWidget(d->stack);
    d->area->setObjectName(QStringLiteral("pnlPannelli"));
    // Panels below this size would cut their titles, legends and axes.
    d->area->setMinimumSize(4 * 170 + 3 * DashGrid::kGap, 2 * 135 + DashGrid::kGap);
    d->area->installEventFilter(this);
    d->stack->addWidget(d->area);
    d->logoPage = new QWidget(d->stack);
    d->logoPage->setObjectName(QStringLiteral("pnlLogo"));
    auto* logoBox = new QVBoxLayout(d->logoPage);
    logoBox->setContentsMargins(0, 0, 0, 0);
    d->stack->addWidget(d->logoPage);
    outer->addWidget(d->stack, 1);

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
        gb->resize(250, 215);
        gb->hide();

        auto yearLabel = [&](const char* name) {
            auto* l = new QLabel(gb);
            l->setObjectName(QString::fromLatin1(name));
            l->setProperty("dashYear", true);
            head->insertWidget(1, l);
            d->yearLabels << l;
        };
        auto arrows = [&](QTextEdit* box, const char* up, const char* down) {
            auto* col = new QVBoxLayout;
            QList<QToolButton*> buttons;
            for (const char* n : {up, down}) {
                auto* b = new QToolButton(gb);
                b->setObjectName(QString::fromLatin1(n));
                b->setArrowType(n == up ? Qt::UpArrow : Qt::DownArrow);
                b->setAutoRaise(true);
                b->setFixedSize(16, 16);
                b->hide();
                connect(b, &QToolButton::clicked, this, [this, box, n, up] { scrollText(box, n == up ? -1 : 1); });
                col->addWidget(b);
                buttons << b;
            }
            d->arrows.append({box, buttons});
            // The arrows show only while there is more text than room.
            connect(box->verticalScrollBar(), &QScrollBar::rangeChanged, this, [buttons](int, int max) {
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
            b->installEventFilter(this);
            connect(b, &QToolButton::clicked, this, fn);
            head->addWidget(b);
            return b;
        };
        // A pie with its legend beside it: the legend takes the room its
        // names need, the pie the rest.
        auto pieWithLegend = [&](const char* name, QLabel*& legend) {
            auto* box = new QWidget(content);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(4);
            QChartView* view = makeChartView(box, name);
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
            d->views[i] = view;
            return view;
        };
        // The title icon of the panels whose print layouts the user may
        // change: it opens the layout designer.
        auto designerIcon = [&](const char* name) {
            auto* b = new QToolButton(gb);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QStringLiteral("PERSONALIZZA STAMPE"));
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setIconSize(QSize(16, 16));
            const QString path = picturePath(QStringLiteral("Stampa_") + Session::current().stileIcone +
                                             QStringLiteral(".png"));
            if (QFile::exists(path))
                b->setIcon(QIcon(path));
            else
                b->setText(QStringLiteral("\u2399"));   // a printer sign
            connect(b, &QToolButton::clicked, this, &Dashboard::templateDesignerRequested);
            head->addWidget(b);
            return b;
        };
        auto textWithArrows = [&](const char* name, const char* up, const char* down) {
            auto* holder = new QWidget(content);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            QTextEdit* box = makeTextBox(holder, name);
            box->viewport()->installEventFilter(this);
            row->addWidget(box, 1);
            row->addLayout(arrows(box, up, down));
            cv->addWidget(holder, 1);
            d->views[i] = holder;
            return box;
        };

        switch (info.panel) {
        case DashPanel::Superfici: {
            yearLabel("lbAnnoSuperfici");
            d->dbcSuperfici = pieWithLegend("dbcSuperfici", d->lgSuperfici);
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
    d->reHint->viewport()->installEventFilter(this);
    d->reHint->hide();

    for (QChartView* v : {d->dbcRaccolto, d->dbcAlertScadenze, d->dbcMonitoraggi}) {
        v->viewport()->installEventFilter(this);
    }
    for (QChartView* v : {d->dbcRaccolto, d->dbcAlertScadenze, d->dbcMonitoraggi, d->dbcCostiRicavi})
        v->installEventFilter(this);

    d->imgAttivaAnimazione->setIcon(QIcon(picture(styleIcon(false), 22)));
    d->imgAttivaAnimazione->installEventFilter(this);

    // Timers.
    d->tmrStartStatistiche.setInterval(100);
    d->tmrStartStatistiche.setSingleShot(true);
    connect(&d->tmrStartStatistiche, &QTimer::timeout, this, [this] { attivaSTATISTICHE(); });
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
        d->lbNuoviLuoghi->setProperty("lit", lit);
        const QString css = lit ? QStringLiteral("color: #FF6B6B; font-weight: 600;")
                                : QStringLiteral("color: transparent; font-weight: 600;");
        d->lbNuoviLuoghi->setStyleSheet(css);
        d->lbNuoviLuoghi2->setStyleSheet(lit ? QStringLiteral("color: #C0392B; font-weight: 600;") : css);
    });
    d->tmrHintChart.setInterval(5000);
    d->tmrHintChart.setSingleShot(true);
    connect(&d->tmrHintChart, &QTimer::timeout, this, [this] { d->fgHintChart = true; });

    // The bar's controls.
    connect(d->cbAnnoSTAT, qOverload<int>(&QComboBox::activated), this, [this](int) { attivaSTATISTICHE(); });
    connect(d->tsPrevReali, &QPushButton::clicked, this, [this](bool checked) {
        setPlannedHarvest(checked);
        refreshBilancio();
        refreshRaccolto();
        refreshKgUva();
        if (d->fgAnimazione)
            playAnimations(true);
    });
    connect(d->imgAttivaAnimazione, &QToolButton::clicked, this, [this] { playAnimations(); });
    connect(d->imgAttivaStatistiche, &QToolButton::clicked, this, [this] { toggleStatistics(); });

    const int y = Clock::today().year();
    for (int i = std::min(2019, y - 9); i <= y + 1; ++i)
        d->cbAnnoSTAT->addItem(QString::number(i));
    setYear(y);
    d->built = true;
}

// ---- Options and layout -------------------------------------------------------

void Dashboard::applyOptions() {
    applyDashLook(this);
    d->on = Option(opt::AttivaStatistiche).isOn();
    d->fgAnimazione = Option(opt::Animazione).isOn();
    d->fgHintChart = true;

    // The year list ends in the year after the current one.
    const int y = Clock::today().year();
    const int chosen = year() > 0 ? year() : y;
    d->cbAnnoSTAT->clear();
    for (int i = std::min(2019, y - 9); i <= y + 1; ++i)
        d->cbAnnoSTAT->addItem(QString::number(i));
    setYear(chosen);

    d->lbAttivaStatistiche->setText(d->on ? QStringLiteral("DISATTIVA STATISTICHE")
                                          : QStringLiteral("ATTIVA STATISTICHE"));
    if (d->on)
        d->tmrStartStatistiche.start();
    else
        refreshKgUva();
    posizionaStatistiche();
    refreshSuperfici();
}

bool Dashboard::statisticsOn() const { return d->on; }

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
    for (QGroupBox* gb : d->panels)
        gb->hide();
    d->reHint->hide();
    d->pnlStatistiche->hide();
    d->stack->setCurrentWidget(d->logoPage);
    d->lbNuoviLuoghi2->show();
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
    auto* box = static_cast<QVBoxLayout*>(d->logoPage->layout());
    box->addStretch(1);
    box->addWidget(logo, 0, Qt::AlignCenter);
    box->addStretch(1);
}

QGroupBox* Dashboard::panel(DashPanel p) const { return d->panels[static_cast<int>(p)]; }

QString Dashboard::panelError(DashPanel p) const { return d->errorTexts[static_cast<int>(p)]; }

int Dashboard::year() const { return d->cbAnnoSTAT->currentText().toInt(); }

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

void Dashboard::setAnimation(bool on) { d->fgAnimazione = on; }

// ---- Refreshing ---------------------------------------------------------------

DashContext Dashboard::context() const {
    DashContext c;
    DBData& data = DBData::instance();
    c.db = data.main();
    c.writeDb = data.isConnected(DbRole::MainAux) ? data.mainAux() : data.main();
    c.account = accountUtente();
    c.year = year();
    c.planned = d->planned;
    c.today = Clock::today();
    c.yearReads = d->yearReads;
    return c;
}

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
    d->tmrStartStatistiche.stop();
    for (QLabel* l : d->yearLabels)
        l->setText(QString::number(year()));
    d->yearReads = std::make_shared<DashYearReads>();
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

namespace {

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
        slice->setColor(barColors().at((s->count() - 1) % barColors().size()));
        slice->setBorderColor(look().panel);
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
        html += QStringLiteral("<span style='color:%1'>&#9632;</span>&nbsp;%2")
                    .arg(barColors().at(i % barColors().size()).name(), values[i].first.toHtmlEscaped());
    }
    return html;
}


void drawBars(QChart* chart, const QList<DashBar>& bars, bool animate, bool axesVisible = true) {
    clearChart(chart);
    setAnimation(chart, animate, 2000);
    auto* s = new QStackedBarSeries;
    QStringList cats;
    qreal top = 0;
    for (int i = 0; i < bars.size(); ++i) {
        auto* set = new QBarSet(bars[i].label);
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
    for (const DashBar& b : bars)
        whole = whole && std::abs(b.value.toDouble() - std::round(b.value.toDouble())) < 1e-9;
    const double span = top > 0 ? top * 1.1 : 4;
    if (whole) {
        // Counts: whole steps only, so that no label repeats.
        const double step = std::max(1.0, niceStep(span / 4));
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setProperty("top", span);
        y->setTickInterval(step);
        y->setRange(0, std::ceil(span / step) * step);
        y->setLabelFormat(QStringLiteral("%.0f"));
    } else {
        y->setTickCount(5);
        y->setRange(0, span);
        y->applyNiceNumbers();
        y->setLabelFormat(top >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    }
    y->setLabelsFont(af);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
    x->setVisible(axesVisible);
    y->setVisible(axesVisible);
    fitTicks(chart);
}

} // namespace

void Dashboard::refreshSuperfici() {
    runPanel(DashPanel::Superfici, [&] {
        d->surfaces = loadSurfaces(context());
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
        if (!d->tmrApzDaAss.isActive())
            d->tmrApzDaAss.start();
    } else {
        d->tmrApzDaAss.stop();
        d->lbNuoviLuoghi->setStyleSheet(QStringLiteral("color: #FF6B6B; font-weight: 600;"));
        d->lbNuoviLuoghi2->setStyleSheet(QStringLiteral("color: #C0392B; font-weight: 600;"));
    }
}

void Dashboard::refreshAlertTratta() {
    runPanel(DashPanel::AlertTratta, [&] {
        const QList<DashCoverageRow> rows = loadCoverage(context());
        d->reAlertTratta->setHtml(dashTextToHtml(coverageText(rows), look().box));
        d->reAlertTratta->verticalScrollBar()->setValue(0);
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
        d->raccolto = loadHarvest(context());
        drawBars(d->dbcRaccolto->chart(), d->raccolto, false);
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
    if (after & AfterClose::Deadlines)
        refreshAlertScadenze();
    if (after & AfterClose::Surfaces)
        refreshSuperfici();
    if (after & AfterClose::Treatments)
        refreshAlertTratta();
}

void Dashboard::refreshAlertScadenze() {
    runPanel(DashPanel::Scadenze, [&] {
        d->scadenze = loadDeadlines(context());
        const bool any = !d->scadenze.isEmpty();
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

void Dashboard::refreshLavorazioni() {
    runPanel(DashPanel::Lavorazioni, [&] {
        d->reLavorazioni->setHtml(dashTextToHtml(worksText(loadWorks(context())), look().box));
        d->reLavorazioni->verticalScrollBar()->setValue(0);
    });
}

void Dashboard::refreshMsg() {
    runPanel(DashPanel::Comunicazioni, [&] {
        const QList<DashMessageRow> rows = loadMessages(context());
        showEmpty(DashPanel::Comunicazioni, rows.isEmpty() ? QStringLiteral("Nessun messaggio dall'APP") : QString());
        d->reMsg->setHtml(dashTextToHtml(messagesText(rows), look().box));
        d->reMsg->verticalScrollBar()->setValue(0);
    });
}

void Dashboard::refreshMonitoraggi() {
    runPanel(DashPanel::Monitoraggi, [&] {
        d->monitoraggi = loadMonitoring(context());
        drawBars(d->dbcMonitoraggi->chart(), d->monitoraggi, false);
        showEmpty(DashPanel::Monitoraggi,
                  d->monitoraggi.isEmpty() ? QStringLiteral("Nessun monitoraggio nel %1").arg(year()) : QString());
    });
}

namespace {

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
    y->applyNiceNumbers();
    fitTicks(chart);
}

} // namespace

void Dashboard::refreshCosti() {
    runPanel(DashPanel::CostiRicavi, [&] {
        d->costs = loadCosts(context());
        drawCosts(d->dbcCostiRicavi->chart(), d->costs, false);
        d->lbCostiTot->setText(d->costs.totalText());
        showEmpty(DashPanel::CostiRicavi,
                  d->costs.total.sign() == 0 ? QStringLiteral("Nessun costo registrato nel %1").arg(year()) : QString());
    });
}

void Dashboard::refreshBilancio() {
    runPanel(DashPanel::Bilancio, [&] {
        d->balance = refreshBalanceRows(context());
        QList<std::pair<QString, Decimal>> values;
        for (const auto& [label, amount] : d->balance)
            values.append({label, Decimal(amount)});
        drawPie(d->dbcBilancio->chart(), values, false);
        d->lgBilancio->setText(pieLegend(values));
        bool any = false;
        for (const auto& v : values)
            any = any || v.second.sign() != 0;
        showEmpty(DashPanel::Bilancio, any ? QString() : QStringLiteral("Nessun dato di bilancio nel %1").arg(year()));
        for (QPieSlice* s : static_cast<QPieSeries*>(d->dbcBilancio->chart()->series().first())->slices())
            s->setProperty("importo", s->value());
    });
}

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

void Dashboard::playAnimations(bool balanceOnly) {
    if (!balanceOnly) {
        d->fgHintChart = false;
        d->tmrHintChart.start();
    }
    auto balanceValues = [&] {
        QList<std::pair<QString, Decimal>> values;
        for (const auto& [label, amount] : d->balance)
            values.append({label, Decimal(amount)});
        return values;
    };
    if (d->errorTexts[int(DashPanel::Bilancio)].isEmpty())
        drawPie(d->dbcBilancio->chart(), balanceValues(), true);
    if (balanceOnly)
        return;
    if (d->errorTexts[int(DashPanel::Superfici)].isEmpty())
        drawPie(d->dbcSuperfici->chart(), d->surfaces.places, true);
    if (d->errorTexts[int(DashPanel::Raccolto)].isEmpty())
        drawBars(d->dbcRaccolto->chart(), d->raccolto, true);
    if (d->errorTexts[int(DashPanel::Scadenze)].isEmpty())
        drawBars(d->dbcAlertScadenze->chart(), d->scadenze, true, !d->scadenze.isEmpty());
    if (d->errorTexts[int(DashPanel::CostiRicavi)].isEmpty())
        drawCosts(d->dbcCostiRicavi->chart(), d->costs, true);
    if (d->errorTexts[int(DashPanel::Monitoraggi)].isEmpty())
        drawBars(d->dbcMonitoraggi->chart(), d->monitoraggi, true);
}

// ---- Interaction --------------------------------------------------------------

void Dashboard::showHint(DashPanel p, const QString& html) {
    QGroupBox* gb = panel(p);
    d->reHint->clear();
    d->reHint->setHtml(html);
    d->reHint->verticalScrollBar()->setValue(0);
    d->reHint->move(gb->pos() + QPoint(3, 3));
    d->reHint->show();
    d->reHint->raise();
}

void Dashboard::scrollText(QWidget* textBox, int lines) {
    auto* t = qobject_cast<QTextEdit*>(textBox);
    if (!t)
        return;
    const int step = t->fontMetrics().lineSpacing();
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() + lines * step);
}

bool Dashboard::eventFilter(QObject* o, QEvent* e) {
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
                index = qRound(v.x());
            }
            if (index < 0 || index >= c.bars->size()) {
                d->reHint->hide();
                return false;
            }
            const DashBar& bar = c.bars->at(index);
            if (c.panel == DashPanel::Scadenze) {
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
