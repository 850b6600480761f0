/*
 * Builds the pieces of SQL that test, join on, sort and gather lists of ids; nothing here runs a
 * statement. Each function on a TableList first asks rowCopyOf() for the list's short copy: an
 * empty answer means the SQL works on list.expr() alone, otherwise the copy is used and the list's
 * own expression serves the rows whose copy is NULL. The callers paste the returned text into a
 * larger statement, so expressions and aliases must already be valid SQL.
 */
#include "ListMatch.h"

namespace orv::db {

QString onList(const TableList& list, const std::function<QString(const QString&)>& condition) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return QStringLiteral("(%1)").arg(condition(list.expr()));
    // The three texts go in through one arg() call, which replaces in a single pass: a percent
    // sign inside a condition, as in a LIKE pattern, is not taken for a place marker.
    return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END)")
        .arg(copy, condition(copy), condition(list.expr()));
}

QString onListParts(const QString& shortPart, const QString& longPart,
                    const std::function<QString(const QString&)>& condition) {
    return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END)")
        .arg(shortPart, condition(shortPart), condition(longPart));
}

QString listHolds(const QString& expr, const QString& idText) {
    // Commas are put around both sides so that the first and last ids match too: "12, 7" becomes
    // ",12,7,", which holds ",12," and ",7," but not ",2,".
    return QStringLiteral("((',' || REPLACE(%1, ' ', '') || ',') LIKE ('%,' || %2 || ',%'))").arg(expr, idText);
}

QString listHolds(const TableList& list, const QString& idText) {
    return onList(list, [&](const QString& e) { return listHolds(e, idText); });
}

QString listEquals(const TableList& list, const QString& text) {
    return onList(list, [&](const QString& e) { return QStringLiteral("%1 = %2").arg(e, text); });
}

namespace {
// A CASE without ELSE gives NULL for a text that is not one id, so the comparison joins no row and
// the CAST never meets a text it cannot convert. At most 18 digits pass, which fit a BIGINT; "12 "
// gives 12, while "012" and "1,2" give NULL.
QString oneIdOf(const QString& e, bool withLeadingBlanks) {
    return QStringLiteral("CASE WHEN %1 SIMILAR TO '%2(0|[1-9][0-9]{0,17}) *' THEN CAST(TRIM(%1) AS BIGINT) END")
        .arg(e, withLeadingBlanks ? QStringLiteral(" *") : QString());
}
} // namespace

QString listIsId(const QString& expr, const QString& idColumn, bool withLeadingBlanks) {
    return QStringLiteral("%1 = %2").arg(idColumn, oneIdOf(expr, withLeadingBlanks));
}

QString listIsId(const TableList& list, const QString& idColumn, bool withLeadingBlanks) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return listIsId(list.expr(), idColumn, withLeadingBlanks);
    return QStringLiteral("%1 = (CASE WHEN %2 IS NOT NULL THEN %3 END)")
        .arg(idColumn, copy, oneIdOf(copy, withLeadingBlanks));
}

QString groupList(const TableList& list, const QString& alias) {
    const QString copy = rowCopyOf(list);
    // Chained arg() calls fill the lowest marker still left, so the order here matters: expression
    // and alias, then the byte limit, then the long column's name.
    if (copy.isEmpty())
        return QStringLiteral("MAX(CASE WHEN OCTET_LENGTH(%1) <= %3 THEN CAST(%1 AS VARCHAR(%3)) END) AS %2, "
                              "MAX(CASE WHEN OCTET_LENGTH(%1) > %3 THEN %1 END) AS %4")
            .arg(list.expr(), alias)
            .arg(kInlineListBytes)
            .arg(longListName(alias));
    return QStringLiteral("MAX(%1) AS %3, MAX(CASE WHEN %1 IS NULL THEN %2 END) AS %4")
        .arg(copy, list.expr(), alias, longListName(alias));
}

QString groupListOrder(const TableList& list, int chars) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return QStringLiteral("CAST(SUBSTRING(MAX(%1) FROM 1 FOR %2) AS VARCHAR(%2))").arg(list.expr()).arg(chars);
    // MAX skips NULLs, so the first part is NULL only when no row of the group has a copy, and
    // COALESCE then sorts by the blob's first characters.
    return QStringLiteral("COALESCE(CAST(SUBSTRING(MAX(%1) FROM 1 FOR %3) AS VARCHAR(%3) CHARACTER SET UTF8), "
                          "CAST(SUBSTRING(MAX(CASE WHEN %1 IS NULL THEN %2 END) FROM 1 FOR %3) AS VARCHAR(%3)))")
        .arg(copy, list.expr())
        .arg(chars);
}

QString listsOfGroupShort(const TableList& list) {
    const QString copy = rowCopyOf(list);
    return QStringLiteral("LIST(DISTINCT %1, ',')").arg(copy.isEmpty() ? list.expr() : copy);
}

QString listsOfGroupLong(const TableList& list) {
    const QString copy = rowCopyOf(list);
    // A typed NULL keeps the second column in place for a list with no copy, so that the statement
    // has the same shape in both cases.
    if (copy.isEmpty())
        return QStringLiteral("CAST(NULL AS VARCHAR(1))");
    return QStringLiteral("LIST(CASE WHEN %1 IS NULL THEN %2 END, ',')").arg(copy, list.expr());
}

QString listsOfGroup(const TableList& list, const QString& alias) {
    return QStringLiteral("%1 AS %2, %3 AS %4")
        .arg(listsOfGroupShort(list), alias, listsOfGroupLong(list), longListName(alias));
}

QString listsOfGroupText(const TableList& list) {
    const QString copy = rowCopyOf(list);
    if (copy.isEmpty())
        return QStringLiteral("LIST(DISTINCT %1, ',')").arg(list.expr());
    // With both parts missing only the comma is left, and NULLIF turns it into NULL. Short lists
    // "1,2" alone give "1,2,", and a long list alone starts with a comma, so readers must accept
    // empty elements.
    return QStringLiteral("NULLIF(COALESCE(LIST(DISTINCT %1, ','), '') || ',' || "
                          "COALESCE(LIST(CASE WHEN %1 IS NULL THEN %2 END, ','), ''), ',')")
        .arg(copy, list.expr());
}

} // namespace orv::db
