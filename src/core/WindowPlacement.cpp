/*
 * Writes a window's placement as one text of five fields parted by semicolons and reads it back,
 * refusing the whole text when a single field is wrong.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace orv {

QString WindowPlacement::toText() const {
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(normal.x())
        .arg(normal.y())
        .arg(normal.width())
        .arg(normal.height())
        .arg(maximized ? QStringLiteral("MAX") : QStringLiteral("NORMAL"));
}

std::optional<WindowPlacement> WindowPlacement::fromText(const QString& text) {
    const QStringList f = text.trimmed().split(QLatin1Char(';'));
    if (f.size() != 5)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = f[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QString state = f[4].trimmed();
    // Sizes must be positive, while x and y may be negative, as on a screen left of the main one.
    // The state is compared with its case, so "max" is refused.
    if (v[2] <= 0 || v[3] <= 0 || (state != QLatin1String("MAX") && state != QLatin1String("NORMAL")))
        return std::nullopt;
    WindowPlacement p;
    p.normal = QRect(v[0], v[1], v[2], v[3]);
    p.maximized = state == QLatin1String("MAX");
    return p;
}

} // namespace orv
