#pragma once
#include "toolkit/window/ScreenFit.h"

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

} // namespace orv
