/*
 * Formats the import stamp, builds the live-row condition and parses comma-separated id lists,
 * where one bad part refuses the whole list.
 */
#include "Events.h"

#include "toolkit/sql/SqlHelpers.h"

namespace orv::events {

QString importStamp(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

bool isValidIdList(const QString& ids) {
    for (const QChar c : ids)
        if (!c.isDigit() && c != QLatin1Char(','))
            return false;
    return true;
}

std::optional<QList<qint64>> idList(const QVariant& ids) {
    const QString text = ids.isNull() ? QString() : ids.toString();
    if (!isValidIdList(text))
        return std::nullopt;
    QList<qint64> out;
    // Stray commas are harmless: ",3,,12" gives 3 and 12.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        // A number too big for qint64 passes the character check but fails here.
        if (!ok)
            return std::nullopt;
        out << id;
    }
    return out;
}

// A malformed list answers false, like one lacking the id.
bool listContains(const QVariant& ids, qint64 id) {
    const std::optional<QList<qint64>> list = idList(ids);
    return list && list->contains(id);
}

Where live() { return Where().isNull(QStringLiteral("DATA_ELIMINAZIONE")); }

} // namespace orv::events
