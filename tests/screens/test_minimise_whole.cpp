// The program minimises whole, under a window manager (Xvfb and Openbox at
// 1366x768): with a console open modally over the main window, minimising
// the main window (its title bar, the task bar) takes the console down with
// it and the chain stays down; restoring any window of it, the main window
// or the console, brings back both, the console on top and active; a
// window of it shown again at once as it goes down leaves it down. Started
// on no screen, the test runs itself again on a screen of its own with
// Openbox.
#include "ScreensFixture.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The window manager's word on a window: "Normal" or "Iconic".
QString wmState(const QWidget* w) {
    QProcess p;
    p.start(S("xprop"), {S("-id"), QString::number(w->winId()), S("WM_STATE")});
    p.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return out.contains(S("Iconic")) ? S("Iconic") : out.contains(S("Normal")) ? S("Normal") : out.trimmed();
}

bool down(const QWidget* w) { return (w->windowState() & Qt::WindowMinimized) && wmState(w) == S("Iconic"); }
bool up(const QWidget* w) { return w->isVisible() && !(w->windowState() & Qt::WindowMinimized) && wmState(w) == S("Normal"); }

class MinimiseWhole : public OfficeFixture {};

} // namespace

TEST_F(MinimiseWhole, TheMainWindowMinimisedUnderAConsoleTakesItDownAndBackWhole) {
    if (!onAScreen()) {
        // Again, on an X screen of its own with Openbox.
        runUnderAWindowManager(S("MinimiseWhole.*"));
        return;
    }
    owner->showMaximized();
    settle(10);
    // A console as the main menu opens it: modal over the main window.
    std::unique_ptr<QDialog> console(areas->tileConsole(105)(owner.get()));
    console->setModal(true);
    console->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(console.get(), 5000));
    settle(10);
    for (QWidget* restored : {static_cast<QWidget*>(owner.get()), static_cast<QWidget*>(console.get())}) {
        SCOPED_TRACE(restored == owner.get() ? "restored by the main window" : "restored by the console");
        // Minimised as the title bar's button or the task bar does it.
        owner->showMinimized();
        EXPECT_TRUE(QTest::qWaitFor([&] { return down(owner.get()) && down(console.get()); }, 3000))
            << wmState(owner.get()).toStdString() << " / " << wmState(console.get()).toStdString();
        // And it stays down.
        QTest::qWait(800);
        EXPECT_TRUE(down(owner.get())) << wmState(owner.get()).toStdString();
        EXPECT_TRUE(down(console.get())) << wmState(console.get()).toStdString();
        shoot(S("minimised-whole"));
        // One window restored brings back both, the console on top.
        restored->setWindowState(restored->windowState() & ~Qt::WindowMinimized);
        restored->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return up(owner.get()) && up(console.get()); }, 3000))
            << wmState(owner.get()).toStdString() << " / " << wmState(console.get()).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == console.get(); }, 3000));
        EXPECT_EQ(QApplication::activeModalWidget(), console.get());
        settle(10);
        shoot(S("restored-whole"));
    }
    // A window of the chain shown again at once after the chain went down
    // (an activation the window manager carries out late) is no restore:
    // the chain stays down, and comes back whole when restored after.
    owner->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(console->windowState() & Qt::WindowMinimized); }, 3000));
    console->setWindowState(console->windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return down(owner.get()) && down(console.get()); }, 3000))
        << wmState(owner.get()).toStdString() << " / " << wmState(console.get()).toStdString();
    QTest::qWait(800);
    EXPECT_TRUE(down(owner.get())) << wmState(owner.get()).toStdString();
    EXPECT_TRUE(down(console.get())) << wmState(console.get()).toStdString();
    owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    owner->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return up(owner.get()) && up(console.get()); }, 3000))
        << wmState(owner.get()).toStdString() << " / " << wmState(console.get()).toStdString();
    console->done(QDialog::Rejected);
}

}} // namespace
