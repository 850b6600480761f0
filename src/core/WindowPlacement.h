#pragma once
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace orv {

// Where a window stands: its normal rectangle (frame excluded) and whether
// it is maximised. Kept per computer as text.
struct WindowPlacement {
    QRect normal;
    bool maximized = false;

    // "x;y;width;height;MAX" or "...;NORMAL".
    QString toText() const;
    // Nullopt for a text that is not one (missing, damaged, empty sizes).
    static std::optional<WindowPlacement> fromText(const QString& text);
};

// A window rectangle moved and shrunk so that it lies inside the available
// area of a screen, never below the window's minimum size (a minimum larger
// than the area is kept and the window starts at the area's top left).
QRect fitToArea(const QRect& wanted, const QRect& available, const QSize& minimum = {});

// The rectangle of a window opening for the first time: its preferred size,
// at most the available area less a margin, centred in the area.
QRect centredInArea(const QSize& preferred, const QRect& available, const QSize& minimum = {});

// The available area of the screen that shows `near` (or holds the point),
// else of the primary screen.
QRect availableAreaFor(const QWidget* near);
QRect availableAreaAt(const QPoint& p);

// Sizes a top-level window to its preferred size within the screen it opens
// on and centres it there.
void placeOnScreen(QWidget* window, const QSize& preferred, const QWidget* near = nullptr);

} // namespace orv
