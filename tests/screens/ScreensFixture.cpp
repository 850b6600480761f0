/*
 * Opens the program's windows one after another on a test installation, hands each to a caller's
 * callback and closes it. everyWindow builds deferred openings for tiles, forms and openers; an
 * opener goes through requestFor and openAndLook, which catches its dialog while the opener is
 * still running, and onEveryTab shows a callback one window page by page. The fixtures depend on
 * order: the estate's day is set before the installation is built, the installation is connected
 * before the areas are registered, and the owner window goes before the registry. settleWindows
 * lets posted work and near timers run between steps, and runUnderAWindowManager repeats chosen
 * tests in a child process.
 */
#include "ScreensFixture.h"
#include "WhenShown.h"

#include <vector>

#include "accounting/AccountingArea.h"
#include "contractors/ContractorsArea.h"
#include "core/MainMenu.h"
#include "core/Styles.h"
#include "harvest/HarvestArea.h"
#include "workforce/WorkforceArea.h"
#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "reports/ListPrint.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/window/ScreenFit.h"

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QElapsedTimer>
#include <QTest>
#include <QStandardPaths>
#include <QProcess>
#include <QHash>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {
// The laptop screen, unless the run asks for a real one.
const bool kLaptopScreen = [] {
    // Runs during static initialisation, because Qt reads the variable when the application object
    // is built and a later change would have no effect. A platform the run names itself, such as
    // xcb, is left alone; a plain "offscreen" still gets the laptop's configuration.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORV_SOURCE_DIR "/tests/screens/laptop-screen.json");
    return true;
}();
} // namespace

namespace orv::test {

// The corner is in the window's coordinates, not the screen's, so a window asked about itself
// gives (0, 0).
QRect placeIn(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

void registerEveryArea(AreaRegistry& areas) {
    registerCoreArea(areas);
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    products::registerProductsArea(areas);
    notebook::registerNotebookArea(areas);
    monitoring::registerMonitoringArea(areas);
    harvest::registerHarvestArea(areas);
    workforce::registerWorkforceArea(areas);
    contractors::registerContractorsArea(areas);
    accounting::registerAccountingArea(areas);
    registerAreaGridRules(areas);
    reports::installListPrinter();
}

namespace {
// Goes by the class name alone: "QFileDialog" has a capital after the Q and counts, "Query" would
// not. A subclass without Q_OBJECT reports its base's name, so a dialog of the program derived
// straight from QDialog needs the macro to be told from Qt's own.
bool isQtsOwn(const QWidget* w) {
    const char* n = w->metaObject()->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

} // namespace

// Runs an opener; the first window it shows is looked at and closed. False
// when no window showed.
bool openAndLook(const AreaRegistry& areas, const QString& id, const OpenRequest& request,
                 const std::function<void(QDialog*)>& look) {
    // Set only by a window that reaches `look`; message boxes and Qt dialogs leave it false, so an
    // opener that shows nothing else counts as having shown no window.
    bool opened = false;
    // Each window is taken as soon as it shows, not at a timer's tick.
    WhenShown poll([&] {
        // Only the active modal dialog is taken: a window shown without being modal is neither
        // looked at nor closed here.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        if (qobject_cast<QMessageBox*>(d) || isQtsOwn(d)) {
            d->done(QDialog::Rejected);
            return;
        }
        // Later windows of the same opener are closed without a look, so that the opener can run
        // to its end.
        if (!opened) {
            opened = true;
            look(d);
        }
        // done() may delete a dialog set to delete itself on closing; the guarded pointer turns
        // null then, and the check after it does not touch freed memory.
        const QPointer<QDialog> shown(d);
        d->done(QDialog::Rejected);
        // A window that asks before it closes (an editor with nothing
        // stored) and was answered No closes all the same.
        if (shown && shown->isVisible())
            shown->QDialog::done(QDialog::Rejected);
    });
    // Started before the opener runs: a modal window keeps open() from returning until it is
    // closed, and this callback is what closes it.
    poll.start();
    areas.open(id, request);
    poll.stop();
    return opened;
}

namespace {
// Openers that run an action of their own (a print, a copy, a look-up, a
// download) rather than a window.
const QStringList kActions = {
    QString::fromLatin1(openers::kPrintListino),     QString::fromLatin1(openers::kCopiaListino),
    QString::fromLatin1(openers::kPrintDocGest),     QString::fromLatin1(openers::kNextDocNumber),
    QString::fromLatin1(openers::kCreateCompanyFromCustomer),
    QString::fromLatin1(openers::kImportaCliFor),    QString::fromLatin1(openers::kCreateCustomerFromCompany),
    QString::fromLatin1(openers::kEtichettaMinisteriale), QStringLiteral("land.plotClone"),
    QStringLiteral("land.plotCompany"),              QStringLiteral("land.plotMap"),
};

} // namespace

// The request each window opener gets: the first way it declares (a new
// record, in the mode named).
OpenRequest requestFor(const QString& id, QWidget* owner) {
    const AreaRegistry& areas = AreaRegistry::current();
    // An opener that declares no way gets a default-built one from value(0), not an out-of-range
    // access.
    return requestIn(areas, id, areas.ways(id).value(0), owner);
}

OpenRequest requestIn(const AreaRegistry& areas, const QString& id, const OpenWay& way, QWidget* owner,
                      qint64 record) {
    OpenRequest r;
    r.owner = owner;
    r.mode = way.mode;
    r.record = record;
    // The way's value travels under the argument name the registry gives for the opener; with no
    // such name it is left out and only mode and record tell the opener what to do.
    if (const QString argument = areas.wayArgument(id); !argument.isEmpty())
        r.args.insert(argument, way.value);
    return r;
}

QStringList windowOpeners(const AreaRegistry& areas) {
    QStringList out;
    for (const QString& id : areas.openerIds())
        if (!kActions.contains(id))
            out << id;
    return out;
}

// The openings hold `areas` by reference and `owner` as a plain pointer, so both must outlive the
// list; the tile number or id is copied into each.
QList<WindowOpening> everyWindow(const AreaRegistry& areas, QWidget* owner) {
    QList<WindowOpening> out;
    for (int tile : areas.tiles())
        out << WindowOpening{QStringLiteral("tile %1").arg(tile), [&areas, owner, tile](const WindowVisit& visit) {
                                 // The console belongs to this call and is deleted as it returns,
                                 // so a visit must not keep the pointer.
                                 std::unique_ptr<QDialog> d(areas.tileConsole(tile)(owner));
                                 d->show();
                                 visit(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()));
                                 d->done(QDialog::Rejected);
                                 return true;
                             }};
    for (const QString& id : areas.formIds())
        out << WindowOpening{id, [&areas, owner, id](const WindowVisit& visit) {
                                 std::unique_ptr<QDialog> d(areas.form(id)(owner));
                                 d->show();
                                 visit(d.get(), id);
                                 d->done(QDialog::Rejected);
                                 return true;
                             }};
    for (const QString& id : windowOpeners(areas))
        out << WindowOpening{id, [&areas, owner, id](const WindowVisit& visit) {
                                 // Unlike tiles and forms, which are shown here directly and
                                 // report true, an opener may show no window, and openAndLook's
                                 // false is passed on.
                                 return openAndLook(areas, id, requestFor(id, owner),
                                                    [&](QDialog* d) { visit(d, id); });
                             }};
    return out;
}

// An opening that fails is noted and the walk goes on, so one run lists them all.
QStringList forEveryWindow(const AreaRegistry& areas, QWidget* owner, const WindowVisit& visit) {
    QStringList unwalked;
    for (const WindowOpening& o : everyWindow(areas, owner))
        if (!o.open(visit))
            unwalked << o.name;
    return unwalked;
}

void ScreensFixture::SetUp() {
    (void)kLaptopScreen;
    prompter = scriptedPrompter();
    // Throws away what was recorded before this test, so that TearDown blames it only for its own
    // openings.
    AreaRegistry::takeUndeclaredOpenings();
    inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true, .demoEstate = demoEstate});
    inst->connectAccount();
    areas = std::make_unique<AreaRegistry>();
    registerEveryArea(*areas);
    // In the program's own style, as the program shows them.
    styles::apply(styles::defaultName());
}

void ScreensFixture::TearDown() {
    // Every opening asked in a way its opener declares.
    const QStringList undeclared = AreaRegistry::takeUndeclaredOpenings();
    // An expectation, not an assertion: the registry and the style sheet below must be cleared
    // even when this fails.
    EXPECT_TRUE(undeclared.isEmpty()) << "aperture in un modo non dichiarato: "
                                      << undeclared.join(QStringLiteral("; ")).toStdString();
    // The registry goes while the installation still stands, since `inst` is released only with
    // the fixture itself.
    areas.reset();
    qApp->setStyleSheet(QString());
}

namespace {

// The pages of the tab widgets inside `within` (only the outermost ones: an
// inner one is walked when its page shows), each looked at in turn.
void walkTabs(QWidget* window, QWidget* within, const QString& where, const WindowLook& look, QStringList& out) {
    for (QTabWidget* tabs : within->findChildren<QTabWidget*>()) {
        // Tab widgets on a page not in front are invisible and are skipped here; the recursion
        // meets them once their page has been brought forward.
        if (!tabs->isVisible())
            continue;
        // findChildren goes down through all levels, so a tab widget inside another's page is
        // found too. Climbing from it to `within` meets the outer one and leaves it to the
        // recursion, where `within` is that page and the climb stops sooner.
        bool nested = false;
        for (QWidget* p = tabs->parentWidget(); p && p != within; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p))
                nested = true;
        if (nested)
            continue;
        // Put back after the loop, so the window is left on the page it opened with.
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            const QString here = where + QStringLiteral(" / ") + tabs->tabText(i);
            out << look(window, here);
            // Must follow setCurrentIndex: the inner tab widgets are visible only while their page
            // is in front.
            walkTabs(window, tabs->widget(i), here, look, out);
        }
        tabs->setCurrentIndex(was);
    }
}

} // namespace

// The page in front at opening is looked at twice, once under the window's name and once under its
// own caption; findings with the same text are kept once.
QStringList onEveryTab(QWidget* window, const QString& name, const WindowLook& look) {
    QStringList out = look(window, name);
    walkTabs(window, window, name, look, out);
    out.removeDuplicates();
    return out;
}

void OfficeFixture::SetUp() {
    // Must come before the base SetUp, which passes the day to the installation as it builds it.
    demoEstate = QDate::currentDate();
    ScreensFixture::SetUp();
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Calverra"));
    // Leaves 30 pixels free above the window: an area of 1366 x 728 at (0, 0) gives 1366 x 698 at
    // (0, 30).
    owner->setGeometry(availableAreaFor(nullptr).adjusted(0, 30, 0, 0));
    owner->show();
}

void OfficeFixture::TearDown() {
    owner.reset();
    ScreensFixture::TearDown();
}

// The caller owns the console and should let it go before TearDown deletes `owner`.
std::unique_ptr<QDialog> OfficeFixture::tile(int id) {
    std::unique_ptr<QDialog> d(areas->tileConsole(id)(owner.get()));
    d->show();
    settle();
    return d;
}

QWidget* OfficeFixture::page(QWidget* w, const QString& caption) {
    // The first tab widget found with the caption wins. The tab's text is trimmed before
    // comparing, `caption` is not.
    for (QTabWidget* t : w->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).trimmed() == caption) {
                // Climbs from the tab widget to `w`. QTabWidget keeps its pages in an inner stack,
                // so a page's tab widget is its grandparent; indexOf confirms that `p` really is a
                // page before it is brought forward.
                for (QWidget* p = t; p && p != w; p = p->parentWidget()) {
                    QWidget* stack = p->parentWidget();
                    if (auto* outer = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr))
                        if (outer->indexOf(p) >= 0)
                            outer->setCurrentWidget(p);
                }
                t->setCurrentIndex(i);
                settle();
                return t->widget(i);
            }
    return nullptr;
}

void OfficeFixture::shoot(const QString& name) {
    const QString out = qEnvironmentVariable("ORV_OFFICE_SCREENSHOTS");
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    settle(15);
    // Window 0 stands for the whole screen, so the picture holds the owner and any dialogs over
    // it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(name + QStringLiteral(".png")));
}

// The rounds once slept 20 ms each: what the program posts runs, and so do
// the timers of the windows shown that fall due within that time (a board
// drawn 100 ms after it opens); nothing else is waited for. On a real
// display the window manager and the server answer in their own time: there
// each round still lasts its 20 ms.
void settleWindows(int rounds) {
    // Worked out once, at the first call, so the application object must exist by then.
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (!offscreen) {
        for (int i = 0; i < rounds; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        return;
    }
    QElapsedTimer spent;
    spent.start();
    // The time budget: 10 rounds give 200 ms. It is a ceiling, not a wait, as the loop returns
    // once no timer falls due within it.
    const qint64 span = qint64(rounds) * 20;
    for (;;) {
        for (int i = 0; i < rounds; ++i) {
            QApplication::processEvents();
            // processEvents alone may leave objects handed to deleteLater() alive; they are
            // deleted here, before the timers are searched.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QTimer* next = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QTimer* t : top->findChildren<QTimer*>()) {
                // Finds the timer due soonest within what is left of the budget. With 200 ms, one
                // due in 100 ms is waited for; if it repeats every 150 ms, its next firing at
                // about 250 ms is not. As `spent` keeps growing, even a timer that fires without
                // pause cannot hold the loop for ever.
                const int left = t->isActive() ? t->remainingTime() : -1;
                if (left >= 0 && spent.elapsed() + left <= span && (!next || left < next->remainingTime()))
                    next = t;
            }
        }
        if (!next)
            return;
        bool fired = false;
        // The wait ends as soon as the timer fires, or after `span` if it is stopped or deleted
        // meanwhile. The connection refers to the local `fired`, so it is cut before that goes out
        // of scope.
        const QMetaObject::Connection c = QObject::connect(next, &QTimer::timeout, [&fired] { fired = true; });
        (void)QTest::qWaitFor([&] { return fired; }, int(span));
        QObject::disconnect(c);
    }
}

bool onAScreen() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void runUnderAWindowManager(const QString& filter) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                  openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    ASSERT_FALSE(xvfb.isEmpty() || openbox.isEmpty()) << "xvfb-run and openbox are needed (scripts/install-deps.sh)";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#if defined(__SANITIZE_ADDRESS__)
    // (Mesa's OpenGL driver unloaded before the leak check: see ModalMinimise.)
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
#endif
    // Inherited from a sharded run, these would make the child run only its share of the filtered
    // tests, or write its results over the parent's files.
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    // readAll() below reads standard output only; merging brings the error output into the failure
    // message too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // sh takes the argument after the script as $0, here the test program, and the filter as $1.
    // Openbox runs in the background and gets a second to start; the tests' exit code is kept in
    // rc, so stopping Openbox does not replace it.
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"), QStringLiteral("sh"),
                   QStringLiteral("-c"),
                   QStringLiteral("openbox >/dev/null 2>&1 & sleep 1; \"$0\" \"$@\"; rc=$?; kill $! 2>/dev/null; exit $rc"),
                   QApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    // Waits up to 15 minutes for the whole child run.
    ASSERT_TRUE(p.waitForFinished(900000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough: a filter that matches nothing, or tests that skip
    // themselves, also end with 0. So the output must report passed tests, not "0 tests", and no
    // skipped one.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ]")) && !out.contains(QStringLiteral("[  PASSED  ] 0 tests")) &&
                !out.contains(QStringLiteral("[  SKIPPED ]")))
        << out.toStdString();
}

} // namespace orv::test
