#include "SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {

constexpr int kMaxNameBytes = 255;   // what Linux and most file systems allow for one name

int utf8Bytes(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (c.isSurrogate())
        return 2;   // half of a 4-byte character
    return 3;
}

// The longest start of s that takes at most maxBytes in UTF-8 and does not
// split a character (a surrogate pair stays whole).
QString cutUtf8(const QString& s, int maxBytes) {
    int bytes = 0;
    int i = 0;
    while (i < s.size()) {
        const int step = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        int need = 0;
        for (int k = 0; k < step; ++k)
            need += utf8Bytes(s.at(i + k));
        if (bytes + need > maxBytes)
            break;
        bytes += need;
        i += step;
    }
    return s.left(i);
}

// path made absolute with every symbolic link resolved; for a path that does
// not exist yet, its deepest existing folder is resolved and the rest added.
QString canonical(const QString& path) {
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!p.isEmpty()) {
        const QFileInfo fi(p);
        if (fi.exists()) {
            QString c = fi.canonicalFilePath();
            for (auto it = rest.crbegin(); it != rest.crend(); ++it)
                c += QLatin1Char('/') + *it;
            return QDir::cleanPath(c);
        }
        if (fi.isSymLink())
            return {};   // a dangling link leads nowhere we can check
        const QString parent = fi.path();
        if (parent == p)
            break;
        rest << fi.fileName();
        p = parent;
    }
    return {};
}

} // namespace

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
    if (out.toUtf8().size() <= kMaxNameBytes)
        return out;
    // Too long for the file system: the name is cut, its extension kept.
    const int dot = out.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot > 0 && out.size() - dot <= 16) ? out.mid(dot) : QString();
    const QString base = ext.isEmpty() ? out : out.left(dot);
    QString cut = cutUtf8(base, kMaxNameBytes - static_cast<int>(ext.toUtf8().size()));
    while (cut.endsWith(QLatin1Char('.')) || cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut.isEmpty() ? fallback : cut + ext;
}

QString safeJoin(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(safeFileName(name));
    return isInside(folder, path) ? path : QString();
}

bool isInside(const QString& folder, const QString& path) {
    const QString base = canonical(folder);
    const QString p = canonical(path);
    if (base.isEmpty() || p.isEmpty())
        return false;
    return p == base || p.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

} // namespace orv
