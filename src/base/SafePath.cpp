#include "SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

QString safeFileName(const QString& name, const QString& fallback) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    if (out.isEmpty())
        return fallback;
    return out.left(200);
}

QString safeJoin(const QString& folder, const QString& name) {
    return QDir(folder).filePath(safeFileName(name));
}

bool isInside(const QString& folder, const QString& path) {
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p == base || p.startsWith(base + QLatin1Char('/'));
}

} // namespace orv
