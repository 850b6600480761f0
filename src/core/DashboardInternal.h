#pragma once
// Internal to the dashboard's sources: its colours, pictures and chart helpers
// and the dashboard's private state (the main menu's dashboard).
#include "Dashboard.h"

#include "DashboardData.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/options/Options.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/charts/ChartValues.h"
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
#include <QSet>
#include <QHash>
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

// The statistics' year list, oldest first: seven years before the current
// one to two after it ("2019" to "2028" in 2026).
inline constexpr int kDashYearsBack = 7;
inline constexpr int kDashYearsAhead = 2;
inline QStringList dashYears() {
    return yearList(Clock::today(), kDashYearsBack, kDashYearsAhead, YearOrder::OldestFirst);
}

namespace dashui {

// The colours of the panels: dark under a dark style, light under a light
// one, read from the application's palette when the dashboard is built and
// whenever its options are applied again (a style chosen in the settings).
struct DashLook {
    bool dark = true;
    QColor panel, border, text, box, muted;
};

inline DashLook lookFor(bool dark) {
    if (dark)
        return {true, QColor(0x2A, 0x2D, 0x33), QColor(0x45, 0x4A, 0x53), QColor(0xFF, 0xFB, 0xF0),
                QColor(0x34, 0x37, 0x3E), QColor(0x9A, 0xA3, 0xAE)};
    return {false, QColor(0xFF, 0xFF, 0xFF), QColor(0xC9, 0xD1, 0xDA), QColor(0x1F, 0x25, 0x2B),
            QColor(0xF1, 0xF3, 0xF6), QColor(0x5F, 0x68, 0x73)};
}

inline DashLook& look() {
    static DashLook l = lookFor(true);
    return l;
}

inline bool paletteIsDark() { return !qApp || qApp->palette().color(QPalette::Window).lightness() < 128; }

// The colours of the bars, one per bar in turn.
inline const QList<QColor>& barColors() {
    static const QList<QColor> c = {QColor(0x4F, 0x9D, 0xDE), QColor(0xF2, 0xA5, 0x3A), QColor(0x7E, 0xC8, 0x50),
                                    QColor(0xE0, 0x5D, 0x5D), QColor(0xB0, 0x7C, 0xD8), QColor(0x3F, 0xC1, 0xB0),
                                    QColor(0xF0, 0xD7, 0x4A), QColor(0xC9, 0x8B, 0x5E), QColor(0x9A, 0xA8, 0xB8)};
    return c;
}

inline QString picturePath(const QString& name) {
    return QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

// A picture of the installation, or a drawn stand-in while the
// installation brings none.
inline QPixmap picture(const QString& name, int size) {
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

inline QString styleIcon(bool hover) {
    const Session& s = Session::current();
    return QStringLiteral("118_") + (hover ? s.stileIconeSEL : s.stileIcone) + QStringLiteral(".png");
}

inline QTextEdit* makeTextBox(QWidget* parent, const char* name) {
    auto* t = new QTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setProperty("dashText", true);   // coloured by the dashboard's sheet
    return t;
}

inline QChartView* makeChartView(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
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
inline bool applyDashLook(QWidget* dash) {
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
inline double niceStep(double raw) {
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
inline void fitTicks(QChartView* view) {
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

inline void fitTicks(QChart* chart) {
    if (chart->scene() && !chart->scene()->views().isEmpty())
        if (auto* v = qobject_cast<QChartView*>(chart->scene()->views().first()))
            fitTicks(v);
}

// A warning sign that blinks: it keeps its place and size while it is off,
// so that nothing around it (the charts above all) is laid out again.
inline void setBlinkIcon(QLabel* l, const QPixmap& icon) {
    l->setProperty("icona", icon);
    l->setProperty("spento", false);
    l->setFixedSize(icon.size().expandedTo(QSize(18, 18)));
    l->setPixmap(icon);
}

inline void blink(QLabel* l) {
    const bool off = !l->property("spento").toBool();
    l->setProperty("spento", off);
    l->setPixmap(off ? QPixmap() : l->property("icona").value<QPixmap>());
}

inline void setAnimation(QChart* c, bool on, int ms) {
    c->setAnimationOptions(on ? QChart::SeriesAnimations : QChart::NoAnimation);
    c->setAnimationDuration(ms);
}

} // namespace dashui

using namespace dashui;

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
    // A whole refresh whose animation draws every chart next: the panels
    // leave their charts to it rather than build them twice.
    bool animationNext = false;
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
    // The charts drawn since the look was last applied: a refresh that
    // reads the same figures leaves such a chart as it is.
    QSet<const QChart*> drawn;
    // The text boxes' last contents, set again only when they change.
    QHash<const QTextEdit*, QString> htmls;
};

} // namespace orv
