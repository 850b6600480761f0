#pragma once
// Keeps every window of the program inside the screen it opens on: used by
// the application object for each dialog it shows and by the main window.
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace orv {

// Dynamic property of a push button that shows a single sign ("+", "T"):
// the style sheet gives it little padding. fitToScreen sets it.
inline constexpr const char* kSignButton = "orvSegno";

// A window rectangle moved and shrunk so that it lies inside the available
// area of a screen, never below the window's minimum size (a minimum larger
// than the area is kept and the window starts at the area's top left).
QRect fitToArea(const QRect& wanted, const QRect& available, const QSize& minimum = {});

// The rectangle of a window opening for the first time: its preferred size,
// at most the available area less a margin, centred in the area.
QRect centredInArea(const QSize& preferred, const QRect& available, const QSize& minimum = {});

// Where a window's frame opens: where its caller put it when that lies on
// the area, else centred on its owner's frame (empty: on the area), always
// inside the area.
QRect placedFrame(const QRect& frame, bool placedByCaller, const QRect& owner, const QRect& area);

// The available area of the screen that shows `near` (or holds the point),
// else of the primary screen.
QRect availableAreaFor(const QWidget* near);
QRect availableAreaAt(const QPoint& p);

// Sizes a top-level window to its preferred size within the screen it opens
// on and centres it there.
void placeOnScreen(QWidget* window, const QSize& preferred, const QWidget* near = nullptr);

// The room a window has on an available area once its frame and title bar
// are counted.
QSize windowRoom(const QRect& available);

// Fits a dialog into the screen it opens on, once, as it is first shown:
// when its smallest size does not fit, its body goes into a scroll area and
// the row of buttons at its foot stays below it, always in reach; minimum
// sizes larger than the screen are dropped; the window is no larger than the
// screen and opens centred on its owner's window (or where its caller put
// it), title bar in sight. Qt's own dialogs are only kept inside the screen.
void fitToScreen(QWidget* window);

// The scroll area fitToScreen put around a window's body, or null.
QScrollArea* fittedBody(const QWidget* window);

// Installs on the application the filter that fits every dialog as it is
// first shown; later calls do nothing.
void installScreenFit();

} // namespace orv
