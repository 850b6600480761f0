#pragma once
// A list that shows no row says why, in grey across its middle: that it has
// not been read yet and how to read it, or that the reading found nothing.
#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QWidget;

namespace orv {

// What an unread list says, before how to read it (notReadYetNote).
inline constexpr const char* kNotReadYet = "Elenco non ancora letto";
inline constexpr const char* kNotReadYetTail = " non ancora letto";
// What a list says when a reading found no row.
inline constexpr const char* kNothingFound = "Nessun record trovato.";

// What an unread list says with the button that reads it, named as the user
// sees it: a picture button by its picture and its hint ("...: premere le
// due frecce in cerchio (REFRESH RIEPILOGO)"), a button with a caption by
// its caption.
QString notReadYetNote(const QAbstractButton* refresh, const QString& what = QStringLiteral("Elenco"));
// The same where the button's hint speaks of something else than what the
// window shows: the note says what the window needs first ("scegliere il
// periodo") and names the button by its looks and caption alone.
QString notReadYetNote(const QAbstractButton* refresh, const QString& what, const QString& needs);

// A grey note, centred, that stands where a chart shows while the chart has
// nothing to show: the window puts it in the chart's place and shows one of
// the two.
QLabel* makeEmptyNoteLabel(QWidget* parent, const QString& objectName, const QString& text);

// Shows `text` on the view while its model has no row; a later call changes
// the text (an empty text shows nothing).
void setEmptyNote(QAbstractItemView* view, const QString& text);
// The text the view shows while empty ("" when none).
QString emptyNote(const QAbstractItemView* view);

// Installs once for the program the rule that no list stays empty without a
// word: a list of records that a window gives no note of its own says
// "Elenco non ancora letto" until its rows are first read, and "Nessun record
// trovato." once a reading found none. A window's own note (how to read the
// list, what to choose first) always takes its place.
void installEmptyNotes();

} // namespace orv
