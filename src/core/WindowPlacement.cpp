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
    if (v[2] <= 0 || v[3] <= 0 || (state != QLatin1String("MAX") && state != QLatin1String("NORMAL")))
        return std::nullopt;
    WindowPlacement p;
    p.normal = QRect(v[0], v[1], v[2], v[3]);
    p.maximized = state == QLatin1String("MAX");
    return p;
}

QRect fitToArea(const QRect& wanted, const QRect& available, const QSize& minimum) {
    if (available.isEmpty())
        return wanted;
    const int w = std::max(std::min(wanted.width(), available.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), available.height()), minimum.height());
    int x = std::clamp(wanted.x(), available.left(), std::max(available.left(), available.right() + 1 - w));
    int y = std::clamp(wanted.y(), available.top(), std::max(available.top(), available.bottom() + 1 - h));
    return QRect(x, y, w, h);
}

QRect centredInArea(const QSize& preferred, const QRect& available, const QSize& minimum) {
    if (available.isEmpty())
        return QRect(QPoint(0, 0), preferred);
    // A little of the area is left for the window's frame and title.
    const QSize room(available.width() - 16, available.height() - 48);
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return fitToArea(r, available, minimum);
}

QRect availableAreaAt(const QPoint& p) {
    if (QScreen* s = QGuiApplication::screenAt(p))
        return s->availableGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

QRect availableAreaFor(const QWidget* near) {
    if (near && near->screen())
        return near->screen()->availableGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

void placeOnScreen(QWidget* window, const QSize& preferred, const QWidget* near) {
    const QRect area = availableAreaFor(near ? near->window() : nullptr);
    const QRect r = centredInArea(preferred, area, window->minimumSizeHint().expandedTo(window->minimumSize()));
    window->resize(r.size());
    window->move(r.topLeft());
}

} // namespace orv
