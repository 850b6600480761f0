#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::contractors {

// The ids of a stored list such as "12,15, 7": blanks trimmed, items that are
// not numbers skipped, each id once in the order first met.
inline QList<qint64> idsOfList(const QString& list) {
    QList<qint64> out;
    for (const QString& p : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = p.trimmed().toLongLong(&ok);
        if (ok && !out.contains(id))
            out << id;
    }
    return out;
}

// The same keeping only ids above 0 (the place and plot lists of the work
// records as the registers read them).
inline QList<qint64> positiveIdsOfList(const QVariant& list) {
    QList<qint64> out = idsOfList(list.toString());
    out.removeIf([](qint64 id) { return id <= 0; });
    return out;
}

} // namespace orv::contractors
