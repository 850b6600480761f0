#include "ListColumns.h"
#include "Db.h"
#include "ListKey.h"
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

const QLatin1String kCopySuffix("_BREVE");

} // namespace

QString rowCopyColumn(const QString& list) { return list + kCopySuffix; }

bool isRowCopy(const QString& column) {
    for (const RowCopy& c : kRowCopies)
        if (column.compare(rowCopyColumn(QLatin1String(c.list)), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The blob is measured by its bytes (read from its header) and cast only
// when it fits; a text of n bytes holds no more than n characters, so the
// cast never cuts. Only a plain ASCII text has as many bytes as characters:
// a copy of one byte a character then holds it as it is. Each blob is
// opened twice at most: measuring its characters too would read it whole
// once more, which costs a write many times what the row itself does.
QString rowCopyStatements(const QString& list, int chars) {
    return QStringLiteral("V = NULL; IF (OCTET_LENGTH(NEW.%1) <= %3) THEN V = CAST(NEW.%1 AS VARCHAR(%3)); "
                          "NEW.%2 = IIF(CHAR_LENGTH(V) = OCTET_LENGTH(V), V, NULL);")
        .arg(list, rowCopyColumn(list))
        .arg(chars);
}

bool isListWithCopy(const QString& column) {
    for (const RowCopy& c : kRowCopies)
        if (column.compare(QLatin1String(c.list), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TableList tableList(const QString& table, const QString& qualified) {
    const qsizetype dot = qualified.indexOf(QLatin1Char('.'));
    const QString alias = qualified.left(dot), column = qualified.mid(dot + 1);
    if (dot > 0 && isIdentifier(alias) && isIdentifier(column))
        return {table, alias, column};
    return {table, QString(), qualified};
}

QString rowCopyOf(const TableList& list) {
    bool kept = false;
    for (const char* t : kTablesWithRowCopies)
        kept = kept || list.table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    if (!kept)
        return {};
    for (const RowCopy& c : kRowCopies)
        if (list.column.compare(QLatin1String(c.list), Qt::CaseInsensitive) == 0)
            return list.expr() + kCopySuffix;
    return {};
}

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

QString shortListPart(const TableList& list, const QString& alias) {
    const QString copy = rowCopyOf(list);
    return copy.isEmpty() ? shortListPart(list.expr(), alias) : QStringLiteral("%1 AS %2").arg(copy, alias);
}

QString longListPart(const TableList& list, const QString& alias) {
    const QString copy = rowCopyOf(list);
    return copy.isEmpty() ? longListPart(list.expr(), alias)
                          : QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END AS %3").arg(copy, list.expr(), longListName(alias));
}

QString listColumns(const TableList& list, const QString& alias) {
    return shortListPart(list, alias) + QStringLiteral(", ") + longListPart(list, alias);
}

QString listGroupKey(const QString& expr) { return QStringLiteral("HASH(%1), CHAR_LENGTH(%1)").arg(expr); }

QString listGroupKey(const TableList& list) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return listGroupKey(list.expr());
    return QStringLiteral("%1, CASE WHEN %1 IS NULL THEN HASH(%2) END, CASE WHEN %1 IS NULL THEN CHAR_LENGTH(%2) END")
        .arg(copy, list.expr());
}

QString shortListKey(const QString& expr, int bytes) {
    return QStringLiteral("CASE WHEN OCTET_LENGTH(%1) <= %2 THEN CAST(%1 AS VARCHAR(%2)) END").arg(expr).arg(bytes);
}

// A copy holds a plain ASCII text whole, its length in characters that in
// bytes; where it is NULL the blob is measured as before.
QString shortListKey(const TableList& list, int bytes) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return shortListKey(list.expr(), bytes);
    return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN IIF(CHAR_LENGTH(%1) <= %3, CAST(%1 AS VARCHAR(%3) "
                          "CHARACTER SET UTF8), NULL) WHEN OCTET_LENGTH(%2) <= %3 THEN CAST(%2 AS VARCHAR(%3)) END")
        .arg(copy, list.expr())
        .arg(bytes);
}

QString columnsWithLists(const QSqlDatabase& db, const QString& table, const QString& alias, const QStringList& lists) {
    QStringList out;
    for (const QString& column : columnsOf(db, table)) {
        if (!isIdentifier(column))
            throw DbError(QStringLiteral("Colonna non valida in %1: %2").arg(table, column));
        if (isRowCopy(column))
            continue;
        const QString qualified = alias + QLatin1Char('.') + column;
        out << (lists.contains(column, Qt::CaseInsensitive) ? listColumns(TableList{table, alias, column}, column)
                                                            : qualified);
    }
    return out.join(QStringLiteral(", "));
}

QVariant listText(const QVariant& shortPart, const QVariant& longPart) {
    if (!longPart.isNull() && !shortPart.isNull())
        return textOf(shortPart) + QLatin1Char(',') + textOf(longPart);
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
