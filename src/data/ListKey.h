#pragma once
// Grouping on a list kept as a text blob. The engine groups, sorts and
// tells apart blobs by their reference, not by their text: two rows with
// the same list would stay two groups. A statement groups on the list's key
// instead and takes the list itself as MAX(list), which the engine compares
// by its text.
#include <QString>

namespace orv::db {

// "HASH(x), CHAR_LENGTH(x)": the text's key to group on.
inline QString listGroupKey(const QString& expr) {
    return QStringLiteral("HASH(%1), CHAR_LENGTH(%1)").arg(expr);
}

} // namespace orv::db
