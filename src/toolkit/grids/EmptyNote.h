#pragma once
// A list that shows no row says why, in grey across its middle: that it has
// not been read yet and how to read it, or that the reading found nothing.
#include <QString>

class QAbstractItemView;

namespace orv {

// What an unread list says.
inline constexpr const char* kNotReadYet = "Elenco non ancora letto: premere Aggiorna";
// What a list says when a reading found no row.
inline constexpr const char* kNothingFound = "Nessun record trovato.";

// Shows `text` on the view while its model has no row; a later call changes
// the text (an empty text shows nothing).
void setEmptyNote(QAbstractItemView* view, const QString& text);
// The text the view shows while empty ("" when none).
QString emptyNote(const QAbstractItemView* view);

} // namespace orv
