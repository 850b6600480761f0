#pragma once
// Grouping on a list kept as a text blob. The engine groups, sorts and
// tells apart blobs by their reference, not by their text: two rows with
// the same list would stay two groups. A statement groups on the list's key
// instead and takes the list itself as MAX(list), which the engine compares
// by its text, or better reads it once from one row of the group (MIN(ID)
// joined back to its table), which spares comparing the texts of every row.
#include "ListColumns.h"

#include <QString>

namespace orv::db {

// "HASH(x), CHAR_LENGTH(x)": the text's key to group on. For a list with a
// copy in its row (ListColumns.h) the key is the copy, and the hash and
// length of the blob only where the copy is NULL: the same groups, with no
// blob opened for a list its copy holds.
QString listGroupKey(const QString& expr);
QString listGroupKey(const TableList& list);

// "CASE WHEN OCTET_LENGTH(x) <= n THEN CAST(x AS VARCHAR(n)) END": the
// list's own text to group on where only its short lists matter (one
// place's id), NULL for a longer one. Comparing the text, not a blob, it
// costs the engine little more than a plain column; it never cuts a list.
// A list with a copy in its row is taken from its copy.
QString shortListKey(const QString& expr, int bytes);
QString shortListKey(const TableList& list, int bytes);

} // namespace orv::db
