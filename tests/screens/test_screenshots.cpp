// Pictures of every window the areas register, on the demo estate, written
// when ORV_WINDOW_SCREENSHOTS names a folder: scripts/screenshots.sh runs this under
// Xvfb and Openbox at 1366x768, so that the pictures show the window manager's
// frame and the whole screen.
#include "ScreensFixture.h"

#include "toolkit/window/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Lets the window manager place and draw the window, then takes the screen.
void shoot(const QString& folder, const QString& name) {
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QThread::msleep(40);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString fileName(QString id) { return id.replace(QLatin1Char('.'), QLatin1Char('-')); }

class Screenshots : public DemoEstateFixture {};

} // namespace

TEST_F(Screenshots, EveryWindow) {
    const QString out = qEnvironmentVariable("ORV_WINDOW_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_WINDOW_SCREENSHOTS not set";
    QDir().mkpath(out);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Calverra"));
    owner.setGeometry(availableAreaFor(nullptr).adjusted(0, 30, 0, 0));
    owner.show();

    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        shoot(out, QStringLiteral("window-tile-%1").arg(tile));
        // Each tab of the console's first row of tabs.
        if (auto* tabs = d->findChild<QTabWidget*>()) {
            for (int i = 1; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                shoot(out, QStringLiteral("window-tile-%1-tab-%2").arg(tile).arg(i + 1));
            }
        }
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        shoot(out, QStringLiteral("window-") + fileName(id));
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas))
        openAndLook(*areas, id, requestFor(id, &owner),
                    [&](QDialog*) { shoot(out, QStringLiteral("window-") + fileName(id)); });
}

} } // namespace ORV_FILE_NS
