// The picture moved about over its window: dragged, zoomed with the wheel
// about the pointer, put back with a double click.
#include "monitoring/board/PictureDragZoom.h"
#include "monitoring/reports/SegnalazioniLogic.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv::monitoring;

TEST(PictureDragZoom, DragWheelAndDoubleClick) {
    QWidget window;
    window.resize(800, 600);
    auto* picture = new QLabel(&window);
    const QRect home(100, 100, 200, 150);
    picture->setGeometry(home);
    new PictureDragZoom(picture, &window, [home] { return home; });
    window.show();

    // Pressed at (10, 10) of the picture, moved to (300, 250) of the window.
    const QPointF inside(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, inside, picture->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &press);
    const QPointF to(300, 250);
    QMouseEvent move(QEvent::MouseMove, picture->mapFromGlobal(window.mapToGlobal(to)), window.mapToGlobal(to),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    EXPECT_EQ(picture->pos(), QPoint(290, 240));
    QMouseEvent release(QEvent::MouseButtonRelease, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &release);
    QMouseEvent after(QEvent::MouseMove, inside, picture->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &after);
    EXPECT_EQ(picture->pos(), QPoint(290, 240)) << "no drag after the release";

    // The wheel zooms about the pointer as the report browser's picture does.
    const QRect before = picture->geometry();
    const QPoint pointer(50, 40);
    QWheelEvent wheel(pointer, picture->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picture, &wheel);
    EXPECT_EQ(picture->geometry(), zoomedBounds(before, pointer, true, window.size()));
    EXPECT_NE(picture->geometry(), before);

    QMouseEvent dbl(QEvent::MouseButtonDblClick, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &dbl);
    EXPECT_EQ(picture->geometry(), home);
}

// The report browser's picture lies on a page of its window: it moves in the
// page, and the wheel over the page zooms it while it shows.
TEST(PictureDragZoom, OverAPageOfItsWindow) {
    QWidget window;
    window.resize(800, 600);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 40, 800, 560);
    auto* picture = new QLabel(page);
    const QRect home(0, 0, 200, 150);
    picture->setGeometry(home);
    (new PictureDragZoom(picture, &window, [home] { return home; }))->alsoOver(page);
    window.show();

    const QPointF inside(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, inside, picture->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &press);
    const QPointF to(300, 250);   // of the page
    QMouseEvent move(QEvent::MouseMove, to, page->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &move);
    EXPECT_EQ(picture->pos(), QPoint(290, 240));
    QMouseEvent release(QEvent::MouseButtonRelease, to, page->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(page, &release);

    // Backwards over the page, away from the picture: it shrinks.
    const QRect before = picture->geometry();
    const QPointF away(20, 20);
    QWheelEvent wheel(away, page->mapToGlobal(away), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &wheel);
    const QRect shrunk = zoomedBounds(before, picture->mapFromGlobal(page->mapToGlobal(QPoint(20, 20))), false, window.size());
    EXPECT_EQ(picture->geometry(), shrunk);
    EXPECT_NE(shrunk, before);
    picture->hide();
    QCoreApplication::sendEvent(page, &wheel);
    EXPECT_EQ(picture->geometry(), shrunk) << "a hidden picture stays as it is";
}

} } // namespace ORV_FILE_NS
