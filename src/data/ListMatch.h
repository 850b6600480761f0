#pragma once
// Conditions and aggregates on a list kept as a text blob. Every touch of a
// blob in a statement (TRIM, REPLACE, LIKE, a concatenation, a cast, a
// comparison, LIST, MAX) makes the engine open it, and most of those make a
// temporary blob of the result, one a row. A list with a copy in its row
// (ListColumns.h) is therefore tested, compared and gathered on its copy,
// and its blob is opened only for the rows whose copy is NULL: the same
// answers, with no blob opened for a list its copy holds.
#include "ListColumns.h"

#include <QString>
#include <functional>

namespace orv::db {

// A condition on a list, written once by `condition` for the text it is
// given. For a list with a copy in its row:
//   CASE WHEN copy IS NOT NULL THEN condition(copy) ELSE condition(list) END
// which the engine evaluates branch by branch, so the blob is read only
// where the copy is NULL; any other list is condition(list). `condition` is
// called once for each branch: it must bind its values before, not inside.
QString onList(const TableList& list, const std::function<QString(const QString&)>& condition);

// The same condition on a list read as its two columns (a group's list as
// groupList reads it, a derived table's): "CASE WHEN shortPart IS NOT NULL
// THEN condition(shortPart) ELSE condition(longPart) END".
QString onListParts(const QString& shortPart, const QString& longPart,
                    const std::function<QString(const QString&)>& condition);

// The list holds the id as a whole element (12 never matches 112), blanks
// in the list aside. idText is an expression of the id's digits as text: a
// bound parameter, or "CAST(lu.ID AS VARCHAR(12))".
QString listHolds(const TableList& list, const QString& idText);
// The same on any text expression (a list of another table, a column with
// no copy).
QString listHolds(const QString& expr, const QString& idText);

// The list is the text ("list = text"): a list of exactly one id compared
// with that id's text.
QString listEquals(const TableList& list, const QString& text);

// A row's list that is one id, joined by that id: "idColumn = <the id the
// list names>", which an index on idColumn serves, in place of a join on
// the id made text (every row of the other table compared by text). The
// list names an id when it is its digits (no zero in front of them), trailing
// blanks aside as the engine compares texts; withLeadingBlanks takes
// blanks in front too (a list compared after TRIM). A list with a copy in
// its row is read on its copy: one longer than the copy names several ids.
QString listIsId(const TableList& list, const QString& idColumn, bool withLeadingBlanks = false);
// The same on a plain text column (no copy).
QString listIsId(const QString& expr, const QString& idColumn, bool withLeadingBlanks = false);

// The list of a group whose rows all hold the same list (grouped on
// listGroupKey), as its two columns for the data layer's readers:
// "MAX(copy) AS alias, MAX(CASE WHEN copy IS NULL THEN list END) AS alias$L".
// A list with no copy is read as listColumns reads it, inside MAX.
QString groupList(const TableList& list, const QString& alias);

// The first `chars` characters of that list of a group, as a text to sort
// the groups by (the engine sorts a blob by its reference, not its text).
QString groupListOrder(const TableList& list, int chars);

// The lists of a group's rows gathered with LIST(..., ','), as two columns:
// the short lists, each text once, and the long ones, whose blobs only are
// opened. listText joins the two into one text of ids, in which a reader
// takes each id once.
QString listsOfGroup(const TableList& list, const QString& alias);
// Each of the two alone (without its alias), for a statement that gathers
// them in two sub-selects: the short lists, each text once, and the long
// ones. Named as listsOfGroup names them, the readers join them likewise.
QString listsOfGroupShort(const TableList& list);
QString listsOfGroupLong(const TableList& list);
// The same as one expression for a statement that goes on working on it:
// the short lists, a comma and the long ones (NULL when the group has no
// list), for readers that take its ids as whole elements.
QString listsOfGroupText(const TableList& list);

} // namespace orv::db
