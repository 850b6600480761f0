// The main window and the settings fit a small screen, and the main window
// comes back where it was closed on this computer.
#include "TestInstallation.h"

#include "core/CoreOptions.h"
#include "core/Dashboard.h"
#include "core/ImpostazioniForm.h"
#include "core/MainMenu.h"
#include "core/Styles.h"
#include "core/WindowPlacement.h"
#include "data/Session.h"
#include "toolkit/options/Options.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// 1280 x 720 at 150 %: 853 x 480 logical pixels, less a title bar.
const QSize kSmallScreenRoom(853, 480 - 32);

class FitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

} // namespace

TEST(WindowPlacementRule, TextRoundTripAndDamagedTexts) {
    const WindowPlacement p{QRect(-1200, 40, 1100, 700), true};
    const auto back = WindowPlacement::fromText(p.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal, p.normal);
    EXPECT_TRUE(back->maximized);
    for (const char* bad : {"", "1;2;3;4", "1;2;0;4;MAX", "a;2;3;4;NORMAL", "1;2;3;4;GRANDE", "1;2;3;-4;NORMAL"})
        EXPECT_FALSE(WindowPlacement::fromText(QString::fromLatin1(bad))) << bad;
}

TEST(WindowPlacementRule, FitsTheAvailableArea) {
    const QRect area(0, 0, 1280, 690);   // a task bar below
    const struct {
        const char* name;
        QRect wanted;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"inside stays", QRect(100, 50, 800, 600), {}, QRect(100, 50, 800, 600)},
        {"too large shrinks", QRect(0, 0, 1920, 1040), {}, QRect(0, 0, 1280, 690)},
        {"off the right edge moves back", QRect(1000, 100, 800, 500), {}, QRect(480, 100, 800, 500)},
        {"on a screen no longer there", QRect(-1900, -300, 1000, 600), {}, QRect(0, 0, 1000, 600)},
        {"never below the minimum", QRect(50, 50, 300, 200), QSize(600, 400), QRect(50, 50, 600, 400)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitToArea(c.wanted, area, c.minimum), c.expected) << c.name;
    // A first opening: the preferred size if there is room, centred.
    const QRect first = centredInArea(QSize(1280, 800), QRect(0, 0, 1920, 1040));
    EXPECT_EQ(first.size(), QSize(1280, 800));
    EXPECT_EQ(first.center(), QRect(0, 0, 1920, 1040).center());
    const QRect small = centredInArea(QSize(1280, 800), QRect(0, 0, 853, 480));
    EXPECT_TRUE(QRect(0, 0, 853, 480).contains(small));
}

TEST(WindowPlacementRule, WindowsOpenCentredOnALargeScreen) {
    // 1920 x 1080 with a task bar below; a console's frame of 1356 x 748.
    const QRect area(0, 0, 1920, 1040);
    const QRect console(0, 0, 1356, 748);
    const struct {
        const char* name;
        QRect frame;
        bool placed;
        QRect owner;
        QPoint centre;
    } cases[] = {
        {"over the main window: the screen's middle", console, false, {}, area.center()},
        {"over a window in a corner: on that window", QRect(0, 0, 400, 300), false, QRect(0, 0, 900, 700),
         QRect(0, 0, 900, 700).center()},
        {"where the caller put it", QRect(100, 80, 400, 300), true, {}, QRect(100, 80, 400, 300).center()},
        {"a caller's place off the screen: the middle", QRect(3000, 80, 400, 300), true, {}, area.center()},
        {"an owner on a screen gone: the middle", console, false, QRect(-1900, 0, 1366, 768), area.center()},
    };
    for (const auto& c : cases) {
        const QRect r = placedFrame(c.frame, c.placed, c.owner, area);
        EXPECT_EQ(r.size(), c.frame.size()) << c.name;
        EXPECT_LE((r.center() - c.centre).manhattanLength(), 1) << c.name;
        EXPECT_TRUE(area.contains(r)) << c.name;
    }
    // Centred on an owner near the edge, a large window stays on the screen.
    const QRect edge = placedFrame(console, false, QRect(1500, 700, 400, 300), area);
    EXPECT_TRUE(area.contains(edge));
}

TEST(WindowPlacementRule, AConsoleOverAMainWindowInACornerOpensInTheMiddle) {
    const QRect area = availableAreaFor(nullptr);
    QMainWindow main;
    main.setGeometry(QRect(area.topLeft() + QPoint(0, 30), area.size() / 3));
    main.show();
    QDialog console(&main);
    console.resize(area.size() / 4);
    console.show();
    QApplication::processEvents();
    EXPECT_LE((console.frameGeometry().center() - area.center()).manhattanLength(), 40)
        << console.frameGeometry().center().x() << "," << console.frameGeometry().center().y();
    // A dialog over the console stays on the console.
    QDialog question(&console);
    question.resize(area.size() / 8);
    question.show();
    QApplication::processEvents();
    EXPECT_LE((question.frameGeometry().center() - console.frameGeometry().center()).manhattanLength(), 40);
}

TEST_F(FitFixture, MainWindowAndSettingsFitASmallScreen) {
    // In the program's own style, as the program shows them.
    styles::apply(styles::defaultName());
    MainMenu menu;
    menu.AbilitaModuli();
    menu.dashboard->applyOptions();
    const QSize menuMin = menu.minimumSizeHint().expandedTo(menu.minimumSize());
    EXPECT_LE(menuMin.width(), kSmallScreenRoom.width()) << menuMin.width();
    EXPECT_LE(menuMin.height(), kSmallScreenRoom.height()) << menuMin.height();

    ImpostazioniForm f(&menu);
    const QSize formMin = f.minimumSizeHint().expandedTo(f.minimumSize());
    EXPECT_LE(formMin.width(), kSmallScreenRoom.width());
    EXPECT_LE(formMin.height(), kSmallScreenRoom.height());
    // Squeezed to that room, the groups scroll and the buttons stay in sight.
    f.resize(kSmallScreenRoom);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(QRect(QPoint(0, 0), f.size()).contains(f.btConferma->geometry()));
    EXPECT_TRUE(QRect(QPoint(0, 0), f.size()).contains(f.btAnnulla->geometry()));
    f.reject();
    qApp->setStyleSheet(QString());
}

TEST_F(FitFixture, MainWindowComesBackWhereItWasClosed) {
    // A size the test screen has room for, above the window's minimum.
    const QSize wanted = MainMenu().minimumSizeHint().expandedTo(QSize(700, 500)) + QSize(4, 0);
    {
        MainMenu menu;
        menu.restorePlacement();   // nothing stored: the preferred size within the screen
        const QRect area = availableAreaFor(nullptr);
        EXPECT_TRUE(area.contains(menu.geometry())) << menu.width() << "x" << menu.height();
        EXPECT_GE(menu.geometry().top(), area.top() + 30);   // room for the title bar
        menu.show();
        QApplication::processEvents();
        menu.move(area.topLeft() + QPoint(1, 40));
        menu.resize(wanted);
        QApplication::processEvents();
        menu.close();
    }
    const auto stored = WindowPlacement::fromText(Option(opt::FinestraPrincipale).text());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->normal.size(), wanted);
    EXPECT_FALSE(stored->maximized);
    {
        MainMenu menu;
        menu.restorePlacement();
        EXPECT_EQ(menu.size(), wanted);
        EXPECT_EQ(menu.geometry().topLeft(), stored->normal.topLeft());
        EXPECT_FALSE(menu.windowState() & Qt::WindowMaximized);
    }
    // Closed maximised: it opens maximised, over its last normal place.
    Option(opt::FinestraPrincipale).set(WindowPlacement{stored->normal, true}.toText());
    {
        MainMenu menu;
        menu.restorePlacement();
        EXPECT_TRUE(menu.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(menu.size(), wanted);
    }
}

} } // namespace ORV_FILE_NS
