#pragma once
// Grouping on a list kept as a text blob. The engine groups, sorts and
// tells apart blobs by their reference, not by their text: two rows with
// the same list would stay two groups. A statement groups on the list's key
// instead and takes the list itself as MAX(list), which the engine compares
// by its text, or better reads it once from one row of the group (MIN(ID)
// joined back to its table), which spares comparing the texts of every row.
#include <QString>

namespace orv::db {

// "HASH(x), CHAR_LENGTH(x)": the text's key to group on.
inline QString listGroupKey(const QString& expr) {
    return QStringLiteral("HASH(%1), CHAR_LENGTH(%1)").arg(expr);
}

// "CASE WHEN OCTET_LENGTH(x) <= n THEN CAST(x AS VARCHAR(n)) END": the
// list's own text to group on where only its short lists matter (one
// place's id), NULL for a longer one. Comparing the text, not a blob, it
// costs the engine little more than a plain column; it never cuts a list.
inline QString shortListKey(const QString& expr, int bytes) {
    return QStringLiteral("CASE WHEN OCTET_LENGTH(%1) <= %2 THEN CAST(%1 AS VARCHAR(%2)) END").arg(expr).arg(bytes);
}

} // namespace orv::db
