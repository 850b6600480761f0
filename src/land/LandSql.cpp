/*
 * Turns id lists into checked numbers and builds statements whose values travel as named
 * parameters. A caller gets placeholder text from bind() or inIds(), appends it with operator<<,
 * and run() sends text and values together.
 */
#include "LandSql.h"

#include <QRegularExpression>

#include <algorithm>

namespace orv::land {

QList<qint64> parseIds(const QString& ids) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9,\\s]*$"));
    if (!allowed.match(ids).hasMatch())
        throw DbError(QStringLiteral("Elenco di identificativi non valido: ") + ids.left(40));
    QList<qint64> out;
    for (const QString& part : ids.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // The conversion fails on a number beyond 64 bits and on blanks inside an element, so "12
        // 15" is refused.
        if (!ok || t.contains(QLatin1Char(' ')))
            throw DbError(QStringLiteral("Elenco di identificativi non valido: ") + ids.left(40));
        out << v;
    }
    return out;
}

QList<qint64> parseIds(const QVariant& ids) {
    // No value gives an empty list, which inIds turns into a condition matching nothing; a caller
    // that wants no filter must leave the condition out.
    if (ids.isNull() || !ids.isValid())
        return {};
    return parseIds(ids.toString());
}

QString joinIds(const QList<qint64>& ids) {
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

QString SqlText::bind(const QVariant& value) {
    // The counter only grows, so no placeholder replaces an earlier one in m_binds.
    const QString name = QStringLiteral("L%1").arg(++m_n);
    m_binds[name] = value;
    return QLatin1Char(':') + name;
}

QString SqlText::inIds(const QString& column, const QList<qint64>& ids) {
    if (ids.isEmpty())
        return QStringLiteral("(1 = 0)");
    // Up to this many ids each id is a parameter of its own (the index
    // serves); beyond it the list travels as one text.
    constexpr int kMaxParams = 200;
    if (ids.size() <= kMaxParams) {
        QStringList ph;
        for (qint64 id : ids)
            ph << bind(id);
        return QStringLiteral("(%1 IN (%2))").arg(column, ph.join(QStringLiteral(", ")));
    }
    // The added commas limit the match to whole elements: ",12,15," contains ",15," but not ",5,".
    return QStringLiteral("((',' || CAST(%2 AS VARCHAR(32000) CHARACTER SET ASCII) || ',') LIKE ('%,' || %1 || ',%'))")
        .arg(column, bind(joinIds(ids)));
}

QSqlQuery SqlText::run(DbRole role) const { return DBData::instance().read(role, m_text, m_binds); }

} // namespace orv::land
