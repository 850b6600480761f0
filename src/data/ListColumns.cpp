#include "ListColumns.h"
#include "Db.h"
#include "ExactValues.h"

#include <QSqlQuery>
#include <algorithm>

namespace orv::db {

namespace {

const QLatin1String kLongSuffix("$L");

QString textOf(const QVariant& v) {
    // A text blob comes as its bytes in UTF-8.
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

} // namespace

QString longListName(const QString& alias) { return alias + kLongSuffix; }

// The length in bytes is the blob's own, read without its text; a text of n
// bytes holds no more than n characters, so the cast never cuts.
QString shortListPart(const QString& expr, const QString& alias) {
    return QStringLiteral("CASE WHEN OCTET_LENGTH(%1) <= %3 THEN CAST(%1 AS VARCHAR(%3)) END AS %2")
        .arg(expr, alias)
        .arg(kInlineListBytes);
}

QString longListPart(const QString& expr, const QString& alias) {
    return QStringLiteral("CASE WHEN OCTET_LENGTH(%1) > %3 THEN %1 END AS %2")
        .arg(expr, longListName(alias))
        .arg(kInlineListBytes);
}

QString listColumns(const QString& expr, const QString& alias) {
    return shortListPart(expr, alias) + QStringLiteral(", ") + longListPart(expr, alias);
}

QString columnsWithLists(const QSqlDatabase& db, const QString& table, const QString& alias, const QStringList& lists) {
    QStringList out;
    for (const QString& column : columnsOf(db, table)) {
        if (!isIdentifier(column))
            throw DbError(QStringLiteral("Colonna non valida in %1: %2").arg(table, column));
        const QString qualified = alias + QLatin1Char('.') + column;
        out << (lists.contains(column, Qt::CaseInsensitive) ? listColumns(qualified, column) : qualified);
    }
    return out.join(QStringLiteral(", "));
}

QVariant listText(const QVariant& shortPart, const QVariant& longPart) {
    if (!longPart.isNull())
        return textOf(longPart);
    if (shortPart.isNull())
        return shortPart;
    return textOf(shortPart);
}

ListPairs::ListPairs(const QSqlRecord& layout) {
    for (int i = 0; i < layout.count(); ++i) {
        const QString name = layout.fieldName(i);
        if (!name.endsWith(kLongSuffix, Qt::CaseInsensitive))
            continue;
        const int list = layout.indexOf(name.left(name.size() - kLongSuffix.size()));
        if (list < 0 || list == i)
            continue;
        m_pairs.emplace_back(list, i);
        m_longs.push_back(i);
    }
}

bool ListPairs::isLongPart(int i) const { return std::find(m_longs.begin(), m_longs.end(), i) != m_longs.end(); }

QVariant ListPairs::value(const QSqlQuery& q, int i, const QSqlRecord* layout) const {
    for (const auto& [list, longPart] : m_pairs)
        if (list == i)
            return listText(q.value(list), q.value(longPart));
    return db::value(q, i, layout);
}

void joinListColumns(QVariantMap& row) {
    for (auto it = row.begin(); it != row.end();) {
        const QString& name = it.key();
        if (name.endsWith(kLongSuffix, Qt::CaseInsensitive)) {
            const QString list = name.left(name.size() - kLongSuffix.size());
            auto own = row.find(list);
            if (own != row.end()) {
                *own = listText(*own, *it);
                it = row.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace orv::db
