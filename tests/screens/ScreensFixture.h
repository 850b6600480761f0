#pragma once
// The whole program's areas registered as its main does, on a laptop screen
// of 1366 x 768 less a task bar (a virtual screen of 1366 x 728), for the
// tests of what every window shows.
#include "TestInstallation.h"
#include "WhenShown.h"

#include "toolkit/AreaRegistry.h"

#include <QDate>
#include <QRect>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QDialog;
class QImage;
class QWidget;

namespace orv::test {

inline const QRect kLaptopArea(0, 0, 1366, 728);

// A text of the program written in a test (accents in UTF-8).
inline QString S(const char* s) { return QString::fromUtf8(s); }
// Where a widget stands in its window, and how wide and high it is.
QRect placeIn(const QWidget* w);

// Registers the areas in the program's order.
void registerEveryArea(AreaRegistry& areas);

// The openers of the registry that show a window (the others run an action:
// a print, a copy, a download).
QStringList windowOpeners(const AreaRegistry& areas);
// The request each of them gets: the first way the opener declares (a new
// record, in the mode it needs).
OpenRequest requestFor(const QString& id, QWidget* owner);
// The request of an opening in one of the opener's declared ways, on a
// record (0: none).
OpenRequest requestIn(const AreaRegistry& areas, const QString& id, const OpenWay& way, QWidget* owner,
                      qint64 record = 0);
// Runs an opener; the first window it shows is looked at and closed (and
// any message or Qt dialog before it; a window that asks before closing is
// closed whatever the answer). False when no window showed.
bool openAndLook(const AreaRegistry& areas, const QString& id, const OpenRequest& request,
                 const std::function<void(QDialog*)>& look);

// Every window of the program as the walks open it, over `owner`: each
// tile's console, each registered form, each opener's window (a new record,
// as requestFor asks it). Each opening shows its window, gives it to `visit`
// with its name (a tile "tile <n> <title>" or an id) and closes it after;
// false when no window showed. They may be opened again, in any order.
using WindowVisit = std::function<void(QDialog* window, const QString& name)>;
struct WindowOpening {
    QString name;
    std::function<bool(const WindowVisit&)> open;
};
QList<WindowOpening> everyWindow(const AreaRegistry& areas, QWidget* owner);
// Opens them all in turn; gives the openers that showed no window.
QStringList forEveryWindow(const AreaRegistry& areas, QWidget* owner, const WindowVisit& visit);

// What `look` finds in a window as it opens and on each page of its tabs,
// the tabs inside a page in turn (each page named after the window, " / "
// and its caption), without repeats.
using WindowLook = std::function<QStringList(QWidget* window, const QString& where)>;
QStringList onEveryTab(QWidget* window, const QString& name, const WindowLook& look);

// The contrast a painted text reaches in a patch of a picture: the colour
// most of the patch shows is its ground, the pixel farthest from it is the
// text; 1 when the patch holds one colour only (no text painted), which
// oneColour tells apart from a text as light as its ground.
double patchContrast(const QImage& img, const QRect& patch, bool* oneColour = nullptr);

// Lets the event loop run `rounds` rounds: what the program posted runs, and
// the timers of the windows shown that fall due within 20 ms a round fire.
void settleWindows(int rounds = 10);

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The day of the demo estate the installation holds from the start
    // (none: an empty account), as writeDemoEstate writes it.
    QDate demoEstate{};
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<AreaRegistry> areas;
};

// The same over the demo estate of today, written once for the test program.
class DemoEstateFixture : public ScreensFixture {
protected:
    DemoEstateFixture() { demoEstate = QDate::currentDate(); }
};

// A new office user's day on the demo estate: the consoles open as the main
// menu opens them, over an owner window titled like the program's.
class OfficeFixture : public ScreensFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a tile's console over the owner, shown and settled.
    std::unique_ptr<QDialog> tile(int id);
    // Brings the page of a tab with this caption forward, anywhere in w (the
    // pages holding its tab widget too); null when no tab has it.
    static QWidget* page(QWidget* w, const QString& caption);
    // A picture of the screen, when ORV_OFFICE_SCREENSHOTS names a folder.
    static void shoot(const QString& name);
    // Lets the event loop run a few rounds (settleWindows).
    static void settle(int rounds = 10) { settleWindows(rounds); }

    std::unique_ptr<QWidget> owner;
};

// Whether the test runs on a screen of its own (Xvfb with Openbox), where
// the program's own message boxes take the focus as they do for a user.
bool onAScreen();
// Runs this test program again on a screen of its own at 1366x768, with
// Openbox, for the tests the filter names (which skip themselves on no
// screen): their failures are this test's.
void runUnderAWindowManager(const QString& filter);

} // namespace orv::test
