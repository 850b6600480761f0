// The dashboard widget on the fixture estate: placement by the options,
// the switch, the year list and a panel whose statement fails.
#include "DashFixture.h"
#include "EventCount.h"

#include "core/Dashboard.h"
#include "core/MainMenu.h"
#include "core/Styles.h"
#include "toolkit/options/Options.h"

#include <QApplication>
#include <QAbstractBarSeries>
#include <QAbstractSeries>
#include <QBarSet>
#include <QChildEvent>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QXYSeries>
#include <QTest>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Starts each test with the animation switched off for this computer, so charts are drawn still.
// The two tests that need it write SI themselves before they build their animated Dashboard.
class DashWidgetTest : public DashTest {
protected:
    void SetUp() override {
        DashTest::SetUp();
        Options::SetOptionToDatabase("Animazione", "NO", GetComputerNetName());
    }
    // isVisibleTo asks whether the panel would show if the dashboard did, so it gives a useful
    // answer for a window that is never shown; isVisible would be false for every panel there.
    static bool shown(const Dashboard& w, DashPanel p) { return w.panel(p)->isVisibleTo(&w); }
};

} // namespace

TEST_F(DashWidgetTest, PanelsStandInTheSlotsTheOptionsName) {
    // The two options push out the panels that would otherwise stand there, which is why Superfici
    // and Bilancio are expected to be hidden below.
    Options::SetOptionToDatabase("cbH1", "COMUNICAZIONI");
    Options::SetOptionToDatabase("cbH8", "SCADENZE");
    Dashboard w;
    w.resize(1100, 600);
    w.applyOptions();
    EXPECT_TRUE(shown(w, DashPanel::Comunicazioni));
    EXPECT_FALSE(shown(w, DashPanel::Superfici));
    EXPECT_TRUE(shown(w, DashPanel::AlertTratta));
    EXPECT_FALSE(shown(w, DashPanel::Bilancio));   // its slot went to the deadlines
    const QGroupBox* msg = w.panel(DashPanel::Comunicazioni);
    const QGroupBox* trt = w.panel(DashPanel::AlertTratta);
    const QGroupBox* due = w.panel(DashPanel::Scadenze);
    EXPECT_EQ(msg->pos(), QPoint(0, 0));
    EXPECT_EQ(trt->x(), msg->width() + DashGrid::kGap);
    // Fourth column: three panels and three gaps stand to its left. With a width of 200 and a gap
    // of 10, x would be 630.
    EXPECT_EQ(due->x(), 3 * (msg->width() + DashGrid::kGap));
    EXPECT_GT(due->y(), msg->height());
}

TEST_F(DashWidgetTest, EveryPanelFilledAndOnePanelsErrorStaysInThatPanel) {
    Dashboard w;
    w.applyOptions();
    w.refreshAll();
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_TRUE(w.panelError(i.panel).isEmpty()) << i.objectName << ": " << qPrintable(w.panelError(i.panel));
    // Texts are compared whole, number format included: the dot groups thousands and the comma
    // marks decimals, so 10.001 is ten thousand and one.
    EXPECT_EQ(w.findChild<QLabel*>("lbSuperficieTot")->text(), "mq. 10.001");
    EXPECT_EQ(w.findChild<QLabel*>("lbCostiTot")->text(), "€. 606");
    EXPECT_EQ(w.findChild<QLabel*>("lbCostoKg")->text(), "€ 0,1477 al Kg");
    EXPECT_EQ(w.findChild<QLabel*>("lbNuoviLuoghi")->text(), "N. 1 APZ DA ASSEGNARE");
    EXPECT_EQ(w.findChild<QLabel*>("imgAlertTratta")->property("stato").toString(), "KO");

    // The deadlines statement now fails: its panel says so, the others refresh.
    db::execRaw(MDBData().main(), "ALTER TABLE ALERT ALTER COLUMN TIPO_ALERT TO TIPO_ALERT_OLD");
    // Gives the panels that still work something new to read. Without a change in the data, a
    // panel that stopped refreshing after the failure would look the same as one that refreshed.
    MDBData().write(DbRole::Main, "DELETE FROM EVENTO WHERE ID = 3");
    w.refreshAll();
    EXPECT_FALSE(w.panelError(DashPanel::Scadenze).isEmpty());
    // panelError only holds the message; this checks that the user sees it in the panel itself.
    EXPECT_TRUE(w.panel(DashPanel::Scadenze)->findChild<QLabel*>("lbErrore")->isVisibleTo(&w));
    for (const DashPanelInfo& i : dashPanels())
        if (i.panel != DashPanel::Scadenze) {
            EXPECT_TRUE(w.panelError(i.panel).isEmpty()) << i.objectName;
        }
    EXPECT_FALSE(w.findChild<QTextEdit*>("reLavorazioni")->toPlainText().contains("SFALCIO"));
    EXPECT_EQ(w.findChild<QLabel*>("lbCostiTot")->text(), "€. 606");
}

TEST_F(DashWidgetTest, ARefreshOfTheSameFiguresRebuildsNoChartAndNoText) {
    Dashboard w;
    w.applyOptions();
    w.refreshAll();
    // Every chart's series marked: a chart drawn again has new ones.
    auto series = [&] {
        // Collected afresh on each call, because a redraw replaces the series and pointers kept
        // from before it could dangle.
        QList<QAbstractSeries*> out;
        for (QChartView* v : w.findChildren<QChartView*>())
            out << v->chart()->series();
        return out;
    };
    for (QAbstractSeries* s : series())
        s->setProperty("segnata", true);
    // Guards the comparison below: with no series at all, kept() and series().size() would both be
    // 0 and the test would pass without proving anything.
    ASSERT_GE(series().size(), 6);
    auto kept = [&] {
        // A series without the mark returns an invalid QVariant, which toBool turns into false, so
        // only series that survived since the marking add 1.
        int n = 0;
        for (QAbstractSeries* s : series())
            n += s->property("segnata").toBool();
        return n;
    };
    auto* works = w.findChild<QTextEdit*>("reLavorazioni");
    // Created after the first refresh, so the first filling of the text is not counted.
    QSignalSpy textSet(works, &QTextEdit::textChanged);

    w.refreshAll();
    EXPECT_EQ(kept(), series().size()) << "the same figures leave every chart as it was";
    EXPECT_EQ(textSet.count(), 0);

    MDBData().write(DbRole::Main, "DELETE FROM EVENTO WHERE ID = 3");
    w.refreshAll();
    EXPECT_GT(textSet.count(), 0) << "a changed text is set again";
    EXPECT_FALSE(works->toPlainText().contains("SFALCIO"));

    // The data has not changed since the refresh just before, so the redraw can only come from
    // applying the options again.
    w.applyOptions();
    w.refreshAll();
    EXPECT_EQ(kept(), 0) << "the look applied again draws every chart anew";
}

TEST_F(DashWidgetTest, SwitchedOffShowsNoPanelAndRemembersIt) {
    Dashboard w;
    QSignalSpy spy(&w, &Dashboard::statisticsToggled);
    w.applyOptions();
    ASSERT_TRUE(w.statisticsOn());
    w.toggleStatistics();
    EXPECT_FALSE(w.statisticsOn());
    EXPECT_EQ(spy.last().at(0).toBool(), false);
    EXPECT_EQ(w.findChild<QLabel*>("lbAttivaStatistiche")->text(), "ATTIVA STATISTICHE");
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_FALSE(shown(w, i.panel)) << i.objectName;
    EXPECT_FALSE(w.findChild<QWidget*>("pnlStatistiche")->isVisibleTo(&w));
    // The cost box must stay while pnlStatistiche is hidden. A child of a hidden widget is not
    // visible to the dashboard, so this box has to live outside that panel.
    EXPECT_TRUE(w.findChild<QWidget*>("GroupBox1")->isVisibleTo(&w));
    // The switch is stored under this computer's name, as the text FALSE.
    EXPECT_EQ(Options::GetOptionFromDatabase("AttivaStatistiche", GetComputerNetName()).toString(), "FALSE");

    // A second widget, never toggled itself, must come up switched off from the stored option.
    Dashboard again;
    again.applyOptions();
    EXPECT_FALSE(again.statisticsOn());
    EXPECT_FALSE(shown(again, DashPanel::Superfici));
}

// Switched on, the panels refresh a moment after the options are applied
// (the window shows first); until then the refresh is pending, after it the
// panels hold their figures. Switched off, nothing is pending.
TEST_F(DashWidgetTest, ThePanelsRefreshAMomentAfterTheOptionsAndSaySo) {
    Dashboard w;
    w.applyOptions();
    ASSERT_TRUE(w.statisticsOn());
    // No event loop has run since applyOptions, so the delayed refresh cannot have happened yet;
    // the label checked next must still lack its figure.
    EXPECT_TRUE(w.statisticsPending());
    EXPECT_NE(w.findChild<QLabel*>("lbCostiTot")->text(), "€. 606");
    // The macro runs the event loop while it waits, which lets the delayed refresh take place. It
    // goes on as soon as the condition holds, with five seconds as the limit.
    QTRY_VERIFY_WITH_TIMEOUT(!w.statisticsPending(), 5000);
    EXPECT_EQ(w.findChild<QLabel*>("lbCostiTot")->text(), "€. 606");
    // Toggling stores the switched-off state, which the next Dashboard picks up in applyOptions.
    w.toggleStatistics();
    Dashboard off;
    off.applyOptions();
    EXPECT_FALSE(off.statisticsPending());
}

// With the animation on, a whole refresh builds each chart once (animated),
// not first still and then again; the charts show what they show without it.
TEST_F(DashWidgetTest, WithTheAnimationEachChartIsBuiltOnceAndShowsTheSame) {
    // The series the charts take while it is installed.
    class SeriesAdded : public QObject {
    public:
        // A filter on the application sees the events of every object in its thread, so series are
        // caught whichever object becomes their parent.
        SeriesAdded() { qApp->installEventFilter(this); }
        ~SeriesAdded() override { qApp->removeEventFilter(this); }
        int count = 0;

    protected:
        bool eventFilter(QObject*, QEvent* e) override {
            // Counts a series when it is given a parent as a finished object. During a constructor
            // that already names the parent, the child is still a plain QObject, so the cast would
            // fail and it would not be counted.
            if (e->type() == QEvent::ChildAdded &&
                qobject_cast<QAbstractSeries*>(static_cast<QChildEvent*>(e)->child()))
                ++count;
            // False lets the event travel on to its receiver, so counting does not disturb the
            // charts.
            return false;
        }
    };
    auto charts = [](Dashboard& w) {
        QStringList out;
        for (QChartView* v : w.findChildren<QChartView*>()) {
            for (QAbstractSeries* s : v->chart()->series()) {
                // One line for each series: the view's name, the series' name, then its values. A
                // pie with two slices gives view|series|A=3|B=5, so two dashboards can be compared
                // as plain string lists.
                QStringList line{v->objectName(), s->name()};
                if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
                    for (QBarSet* set : bars->barSets())
                        for (int i = 0; i < set->count(); ++i)
                            line << set->label() + QLatin1Char('=') + QString::number(set->at(i));
                else if (auto* pie = qobject_cast<QPieSeries*>(s))
                    for (QPieSlice* slice : pie->slices())
                        line << slice->label() + QLatin1Char('=') + QString::number(slice->value());
                else if (auto* xy = qobject_cast<QXYSeries*>(s))
                    for (const QPointF& p : xy->points())
                        line << QString::number(p.y());
                out << line.join(QLatin1Char('|'));
            }
        }
        return out;
    };
    // Filled completely while the option is still NO, so it serves as the reference without
    // animation and its series are built before the counter exists.
    Dashboard still;
    still.applyOptions();
    QTRY_VERIFY_WITH_TIMEOUT(!still.statisticsPending(), 5000);

    Options::SetOptionToDatabase("Animazione", "SI", GetComputerNetName());
    Dashboard w;
    w.applyOptions();
    // Installed after applyOptions but before the event loop runs, so it catches the whole delayed
    // refresh of w.
    SeriesAdded added;
    QTRY_VERIFY_WITH_TIMEOUT(!w.statisticsPending(), 5000);
    int held = 0;
    for (QChartView* v : w.findChildren<QChartView*>())
        held += int(v->chart()->series().size());
    EXPECT_GT(held, 0);
    // Building the charts still and then again would add more series than remain: six held would
    // come with twelve added.
    EXPECT_EQ(added.count, held) << "every series the charts hold built once";
    EXPECT_EQ(charts(w), charts(still));
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_TRUE(w.panelError(i.panel).isEmpty()) << i.objectName;
}

TEST_F(DashWidgetTest, YearListFollowsTheCurrentYear) {
    // The date is fixed before the widget is built, so the list does not depend on the day the
    // test runs. It runs from 2024 to two years past the current one: 2033 - 2024 + 1 = 10
    // entries.
    Clock::set(QDateTime(QDate(2031, 2, 1), QTime(9, 0)));
    Dashboard w;
    w.applyOptions();
    const auto* box = w.findChild<QComboBox*>("cbAnnoSTAT");
    EXPECT_EQ(box->currentText(), "2031");
    EXPECT_EQ(box->itemText(box->count() - 1), "2033");
    EXPECT_EQ(box->itemText(0), "2024");
    EXPECT_EQ(box->count(), 10);
}

TEST_F(DashWidgetTest, PanelsGrowWithTheWindow) {
    Dashboard w;
    w.applyOptions();
    w.resize(1000, 600);
    w.show();
    // The new size reaches the panels through events, so these must be processed before a width is
    // read.
    QApplication::processEvents();
    const int small = w.panel(DashPanel::Superfici)->width();
    w.resize(1400, 800);
    QApplication::processEvents();
    const int big = w.panel(DashPanel::Superfici)->width();
    EXPECT_GT(big, small);
    // The treatments panel grows with the others and no two panels overlap.
    EXPECT_EQ(w.panel(DashPanel::AlertTratta)->width(), big);
    EXPECT_FALSE(w.panel(DashPanel::Superfici)->geometry().intersects(w.panel(DashPanel::AlertTratta)->geometry()));
}

// Writes the picture of the main menu with a filled dashboard when
// ORV_DASH_SCREENSHOT names the file.
TEST_F(DashWidgetTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_DASH_SCREENSHOT");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_DASH_SCREENSHOT not set";
    MainMenu menu;
    menu.resize(1240, 760);
    menu.AbilitaModuli();
    menu.show();
    menu.dashboard->applyOptions();
    // Refreshes at once instead of waiting for the delayed refresh, so the picture holds the
    // figures.
    menu.dashboard->refreshAll();
    QApplication::processEvents();
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QFileInfo(out).absolutePath());
    ASSERT_TRUE(menu.grab().save(out));
}

namespace {

// Panels inside the region, apart from each other, the same size.
void expectPanelsFillTheRegion(const Dashboard& w) {
    const QWidget* area = w.findChild<QWidget*>("pnlPannelli");
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(area);
    QList<QRect> shown;
    for (const DashPanelInfo& i : dashPanels())
        if (w.panel(i.panel)->isVisibleTo(&w))
            shown << w.panel(i.panel)->geometry();
    ASSERT_EQ(shown.size(), kDashSlotCount);
    for (int a = 0; a < shown.size(); ++a) {
        EXPECT_TRUE(area->rect().contains(shown[a])) << a;
        EXPECT_EQ(shown[a].size(), shown[0].size());
        for (int b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a].intersects(shown[b])) << a << "/" << b;
    }
    // The bottom row reaches down to the region's bottom.
    int bottom = 0;
    for (const QRect& r : shown)
        bottom = std::max(bottom, r.bottom());
    // QRect::bottom() is y + height - 1. In a region 500 high a flush panel ends at 499, and the
    // check accepts 497 or more, leaving two pixels for rounding.
    EXPECT_GE(bottom, area->height() - 3);
}

// Does nothing unless ORV_DASH_PICTURES names a folder. That folder must already exist, and a
// failed save does not fail the test.
void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ORV_DASH_PICTURES");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name));
}

} // namespace

TEST_F(DashWidgetTest, GeometryWhenSwitchedOffAfterAStyleChangeAndAtTheSmallestSize) {
    MainMenu menu;
    menu.AbilitaModuli();
    menu.resize(1100, 680);
    menu.show();
    menu.dashboard->applyOptions();
    menu.dashboard->refreshAll();
    QApplication::processEvents();
    Dashboard& w = *menu.dashboard;
    expectPanelsFillTheRegion(w);
    auto* box = w.findChild<QGroupBox*>("GroupBox1");
    auto* sw = w.findChild<QToolButton*>("imgAttivaStatistiche");
    const QRect boxOn = box->geometry();
    const QPoint switchOn = sw->pos();
    savePicture(&menu, "on.png");

    // Off: the logo in the middle of the room, the cost box and the switch as they were.
    w.toggleStatistics();
    QApplication::processEvents();
    auto* logo = menu.findChild<QLabel*>("imgMir");
    auto* room = w.findChild<QStackedWidget*>("pnlCentro");
    ASSERT_TRUE(logo->isVisibleTo(&menu));
    // The logo's centre is converted to the coordinates of pnlCentro, which must be one of its
    // ancestors for mapTo. The two pixels of tolerance absorb the rounding of odd sizes.
    const QPoint logoCentre = logo->mapTo(room, logo->rect().center());
    EXPECT_LE(std::abs(logoCentre.x() - room->rect().center().x()), 2);
    EXPECT_LE(std::abs(logoCentre.y() - room->rect().center().y()), 2);
    EXPECT_EQ(box->geometry(), boxOn);
    EXPECT_EQ(sw->pos(), switchOn);
    savePicture(&menu, "off.png");
    // Switched on again, because the later geometry checks need every slot filled.
    w.toggleStatistics();

    // Another style while the program runs: the panels are laid out again.
    styles::apply(QStringLiteral("Light"));
    QApplication::processEvents();
    menu.resize(1180, 700);
    QApplication::processEvents();
    expectPanelsFillTheRegion(w);
    // The height must follow the size hint of the new style, not stay as it was under the previous
    // one.
    EXPECT_EQ(box->height(), box->sizeHint().height());
    savePicture(&menu, "light.png");

    // The smallest window: still every panel whole, the bottom row included.
    menu.resize(menu.minimumSizeHint());
    QApplication::processEvents();
    expectPanelsFillTheRegion(w);
    savePicture(&menu, "smallest.png");
    for (const char* arrow : {"Image7", "Image13", "Image16", "Image17"}) {
        auto* b = w.findChild<QToolButton*>(arrow);
        // This box is the text edit beside the arrow and hides the outer box of the cost group
        // inside the loop.
        auto* box = b->parentWidget()->findChild<QTextEdit*>();
        // A scroll bar maximum of 0 means the whole text fits, so the arrow must be hidden;
        // anything above 0 requires it.
        EXPECT_EQ(b->isVisible(), box->verticalScrollBar()->maximum() > 0) << arrow;
    }
    // Puts the default style back for the tests that run after this one in the same process.
    styles::apply(styles::defaultName());
}

TEST_F(DashWidgetTest, EmptyPanelsSayItInWords) {
    Dashboard w;
    w.resize(1100, 600);
    w.setYear(2019);   // nothing harvested or spent that year
    w.applyOptions();
    // Set once more after applyOptions, so the refresh works on 2019 whatever year the options
    // select.
    w.setYear(2019);
    w.refreshAll();
    // The balance too: today's rents and the delta they make alone say nothing of 2019.
    for (DashPanel p : {DashPanel::Raccolto, DashPanel::CostiRicavi, DashPanel::Bilancio}) {
        const auto* words = w.panel(p)->findChild<QLabel*>("lbVuoto");
        EXPECT_TRUE(words->isVisibleTo(&w)) << dashPanelInfo(p).objectName;
        EXPECT_TRUE(words->text().contains("2019")) << qPrintable(words->text());
    }
    // The counterpart: a panel that has figures must not show the words, so the label cannot
    // simply be on everywhere.
    EXPECT_FALSE(w.panel(DashPanel::Superfici)->findChild<QLabel*>("lbVuoto")->isVisibleTo(&w));
    auto* pie = w.findChild<QChartView*>("dbcBilancio");
    ASSERT_TRUE(pie);
    // The chart keeps its pie series even when empty; first() relies on there being one.
    EXPECT_EQ(static_cast<QPieSeries*>(pie->chart()->series().first())->count(), 0) << "no slices of nothing";
    // Arrows only where the text does not fit.
    w.show();
    QApplication::processEvents();
    for (const char* arrow : {"Image7", "Image13", "Image16", "Image17"}) {
        auto* b = w.findChild<QToolButton*>(arrow);
        auto* box = b->parentWidget()->findChild<QTextEdit*>();
        EXPECT_EQ(b->isVisible(), box->verticalScrollBar()->maximum() > 0) << arrow;
    }
}

TEST_F(DashWidgetTest, TitleIconsOfThreePanelsOpenTheLayoutDesigner) {
    Dashboard w;
    QSignalSpy spy(&w, &Dashboard::templateDesignerRequested);
    const struct {
        DashPanel panel;
        const char* icon;
    } icons[] = {{DashPanel::Raccolto, "imgStampeRaccolto"},
                 {DashPanel::CostiRicavi, "imgStampeCosti"},
                 {DashPanel::Monitoraggi, "imgStampeMonitoraggi"}};
    for (const auto& i : icons) {
        // Searched inside the panel and not in the whole dashboard, so an icon placed in the wrong
        // panel fails here.
        auto* b = w.panel(i.panel)->findChild<QToolButton*>(i.icon);
        ASSERT_TRUE(b) << i.icon;
        b->click();
    }
    EXPECT_EQ(spy.count(), 3);
}

// With deadlines due, the dashboard's warning signs blink; the charts, idle,
// are not drawn again (a chart laid out anew would replay its animation).
TEST_F(DashWidgetTest, AnIdleDashboardDoesNotRedrawItsCharts) {
    Options::SetOptionToDatabase("Animazione", "SI", GetComputerNetName());
    Dashboard w;
    w.resize(1100, 600);
    w.applyOptions();
    w.refreshAll();
    w.show();
    // Without a deadline due the sign would not blink, and the quiet charts below would prove
    // nothing.
    ASSERT_EQ(w.findChild<QLabel*>("imgAlertScadenze")->property("stato").toString(), "KO");
    QTest::qWait(3500);   // the opening animations end
    EventCount counter(QEvent::Paint);
    // A chart view paints on its viewport, so the paint events arrive there and not at the view
    // itself.
    for (QChartView* v : w.findChildren<QChartView*>())
        v->viewport()->installEventFilter(&counter);
    QTest::qWait(5000);
    // Two stray repaints are tolerated; a replayed animation would paint many frames within the
    // five seconds.
    EXPECT_LE(counter.count, 2);
    // The sign still blinks, in its place.
    EXPECT_TRUE(w.findChild<QLabel*>("imgAlertScadenze")->isVisible());
}

} } // namespace ORV_FILE_NS
